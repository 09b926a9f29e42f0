// Judging a file against the 65536 files that runs can write: find the seed from the draws
// its first lines show, then compare it with that seed's file line by line.
#include "check.hpp"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace powerlaw {

namespace {

// Lines read from the start of a file to find its seed: with most of them damaged, or a line
// added or lost among them, the rest still tell the seed.
constexpr int window = 16;
// In the wider search a file's line may be this many lines off its place in the seed's file,
// for lines lost or added at its start.
constexpr int slack = 8;
// Seeds compared with the whole file, at most: more than a handful tie only for junk.
constexpr int max_candidates = 8;

// The draws of the first lines of a file: k, or -1 where the line is not a line of the table.
struct Start {
    int k[window];
    int n = 0;     // lines seen, up to window
    int valid = 0; // of them, lines of the table
};

Start read_start(const char* data, std::size_t size) {
    Start s;
    for (std::size_t pos = 0; pos < size && s.n < window;) {
        const auto* nl = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t end = nl == nullptr ? size : static_cast<std::size_t>(nl - data);
        std::size_t len = end - pos;
        if (len > 0 && data[pos + len - 1] == '\r') --len; // CR LF, or LF alone after a copy
        const int k = draw_of_text(data + pos, len);
        s.k[s.n++] = k;
        s.valid += k >= 0;
        pos = end + 1;
    }
    return s;
}

// The first n draws of seed's file that write a line (draws of 0 write none).
void first_draws(std::uint16_t seed, int* out, int n) {
    std::uint32_t state = seed;
    for (int i = 0; i < n;) {
        state = rand_next(state);
        const int k = rand_draw(state);
        if (k != 0) out[i++] = k;
    }
}

// How many of the first n lines of the file are, within `off` places, lines of the seed's
// file, whose first n + off draws that write a line are at draws.
int score(const int* draws, const Start& s, int n, int off) {
    // Matched in order, each of the seed's lines at most once, as a file's lines stay in order
    // through any damage.
    int matches = 0, next = 0;
    for (int i = 0; i < n; ++i) {
        if (s.k[i] < 0) continue;
        for (int j = std::max(next, i - off); j <= i + off; ++j) {
            if (draws[j] == s.k[i]) {
                ++matches;
                next = j + 1;
                break;
            }
        }
    }
    return matches;
}

struct Candidates {
    std::uint16_t seed[max_candidates];
    int n = 0;
    int best = 0;
};

// Seeds whose best score reaches `least`, scoring all seeds or just `among`.
Candidates best_seeds(const Start& s, int lines, int off, int least, const Candidates* among) {
    // Draws that are among the file's lines: a seed with fewer than `least` of them cannot
    // score enough, and most seeds have none, so they are passed over at once.
    std::bitset<rand_max + 1> in_file;
    for (int i = 0; i < s.n; ++i)
        if (s.k[i] >= 0) in_file.set(static_cast<std::size_t>(s.k[i]));
    Candidates c;
    int draws[window + slack];
    const int count = among != nullptr ? among->n : 65536;
    for (int i = 0; i < count; ++i) {
        const auto seed = among != nullptr ? among->seed[i] : static_cast<std::uint16_t>(i);
        first_draws(seed, draws, lines + off);
        int hits = 0;
        for (int j = 0; j < lines + off; ++j) hits += in_file[static_cast<std::size_t>(draws[j])];
        if (hits < least) continue;
        const int sc = score(draws, s, lines, off);
        if (sc < least || sc < c.best) continue;
        if (sc > c.best) c = Candidates{{}, 0, sc};
        if (c.n < max_candidates) c.seed[c.n++] = seed;
    }
    return c;
}

// The first lines' seeds: the quick search on the first lines, then, if the first lines are
// damaged, the wide one.
Candidates find_seeds(const Start& s) {
    // Every seed whose first or second line is the file's, then the best of those over all
    // the lines read. This first pass over all 65536 seeds is kept to a few steps each.
    Candidates c;
    for (int i = 0; i < 65536; ++i) {
        const auto seed = static_cast<std::uint16_t>(i);
        int d[2];
        first_draws(seed, d, 2);
        if ((d[0] == s.k[0] || (s.n > 1 && d[1] == s.k[1])) && c.n < max_candidates)
            c.seed[c.n++] = seed;
    }
    // A seed is named on two lines in their places, or one if that is all the file has.
    if (c.n > 0) c = best_seeds(s, s.n, 0, std::min(2, s.valid), &c);
    if (c.n > 0) return c;
    return best_seeds(s, s.n, slack, 3, nullptr);
}

// Text for a message: printable ASCII as it is, the rest escaped, cut after a few dozen bytes.
std::string quoted(const char* p, std::size_t n) {
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < n && i < shown; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (n > shown) out += "...";
    return out + "\"";
}

// How line n at rest (rest_n > 0 bytes to the end of the file) differs from the run's line,
// len bytes at line with its line end (LF alone where lf).
std::string difference(const char* rest, std::size_t rest_n, const char* line, std::size_t len,
                       std::int32_t n, bool lf) {
    const std::size_t text_len = len - (lf ? 1 : 2);
    const std::string where = "line " + std::to_string(n);
    const auto* nl = static_cast<const char*>(std::memchr(rest, '\n', rest_n));
    std::size_t got = nl == nullptr ? rest_n : static_cast<std::size_t>(nl - rest);
    if (nl == nullptr && rest_n < len && std::memcmp(rest, line, rest_n) == 0)
        return where + " is cut short";
    if (!lf && nl != nullptr && got == text_len && std::memcmp(rest, line, text_len) == 0)
        return where + " ends in LF, not CR LF";
    if (!lf && nl != nullptr && got > 0 && rest[got - 1] == '\r') --got;
    return where + " is " + quoted(rest, got) + " where the run wrote " + quoted(line, text_len);
}

// The file against seed's: the line of the first difference (lines + 1 when the file goes on,
// N + 1 when it is whole), with the verdict.
struct Comparison {
    std::int32_t at;
    Judgement judgement;
};

Comparison compare(std::uint16_t seed, const char* data, std::size_t size) {
    // A file whose first line ends in LF alone was most likely copied as text: it is compared
    // with LF line ends, so that its seed and any further damage are still told.
    const auto* first_nl = static_cast<const char*>(std::memchr(data, '\n', size));
    const bool lf = first_nl != nullptr && first_nl > data && first_nl[-1] != '\r';
    std::uint32_t state = seed;
    std::size_t pos = 0;
    std::int32_t n = 0, at = 0;
    std::string details;
    bool ended = false;
    for (std::int32_t i = 0; i < N; ++i) {
        state = rand_next(state);
        const int k = rand_draw(state);
        if (k == 0) continue;
        ++n;
        if (at != 0) continue; // past the first difference, only counting the lines
        // Ten-byte lines (all but two) are compared as their head and line end.
        if (const std::uint64_t head = line_table.head[k]; head != 0 && size - pos >= 10) {
            std::uint64_t got;
            std::memcpy(&got, data + pos, sizeof got);
            if (got == head &&
                (lf ? data[pos + 8] == '\n' : data[pos + 8] == '\r' && data[pos + 9] == '\n')) {
                pos += lf ? 9 : 10;
                continue;
            }
        }
        char line[sizeof(Line)];
        std::size_t len = put_line(static_cast<std::size_t>(k), line);
        if (lf) line[len-- - 2] = '\n'; // CR LF becomes LF
        if (size - pos >= len && std::memcmp(data + pos, line, len) == 0) {
            pos += len;
        } else {
            at = n;
            ended = pos == size;
            if (!ended) details = difference(data + pos, size - pos, line, len, n, lf);
        }
    }
    const std::int32_t lines = n;
    if (ended)
        details = "ends after line " + std::to_string(at - 1) + " of " + std::to_string(lines);
    if (at == 0 && pos < size) {
        at = lines + 1;
        details = "goes on after line " + std::to_string(lines);
    }
    if (lf) details = "lines end in LF, not CR LF" + (at == 0 ? "" : "; and " + details);
    if (at == 0 && !lf) return {N + 1, {Verdict::ok, seed, lines, ""}};
    return {at == 0 ? N + 1 : at, {Verdict::changed, seed, lines, details}};
}

} // namespace

int draw_of_text(const char* text, std::size_t n) {
    char top[sizeof(Line)];
    const std::size_t top_len = put_line(rand_max, top) - 2;
    if (n == top_len) return std::memcmp(text, top, n) == 0 ? rand_max : -1;
    if (n != sizeof(std::uint64_t)) return -1;
    // Lines 1..rand_max - 1 grow with k and all have the form d.dddddd, so their text sorts
    // as their values do: a binary search over the heads.
    int lo = 1, hi = rand_max - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = std::memcmp(&line_table.head[mid], text, n);
        if (c == 0) return mid;
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

std::int32_t lines_of_seed(std::uint16_t seed) {
    std::uint32_t state = seed;
    std::int32_t lines = 0;
    for (std::int32_t i = 0; i < N; ++i) {
        state = rand_next(state);
        lines += rand_draw(state) != 0;
    }
    return lines;
}

Judgement judge(const char* data, std::size_t size) {
    if (size == 0) return {Verdict::unknown, 0, 0, "no lines"};
    const Start s = read_start(data, size);
    if (s.valid == 0) return {Verdict::unknown, 0, 0, "not this program's text"};
    const Candidates c = find_seeds(s);
    if (c.n == 0) return {Verdict::unknown, 0, 0, "no seed's file begins with these lines"};
    // Seeds that fit alike (seed 0's file is seed 1's without its last line): the file is the
    // one's whose first difference comes last.
    Comparison best = compare(c.seed[0], data, size);
    for (int i = 1; i < c.n && best.judgement.verdict != Verdict::ok; ++i) {
        Comparison other = compare(c.seed[i], data, size);
        if (other.at > best.at) best = std::move(other);
    }
    return best.judgement;
}

} // namespace powerlaw
