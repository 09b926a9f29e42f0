// Judging a file against the 65536 files that runs can write. Three lines in a row give away
// the generator's state: a line's draw k is bits 16 to 30 of the state after its step, which
// leaves 2^16 states for the low bits; the next draw cuts them to about two, and the third to
// one. Bit 31 never reaches a draw, so states are worked modulo 2^31. From the state the
// sequence is walked both ways: the file's lines that follow it make a stretch, and every
// state below 65536 met within N draws is a seed whose file holds the stretch (it is also a
// draw of 0, which writes no line). Each such seed is ranked by how many of the file's lines
// its file explains, then by how few differences explain the rest.
#include "check.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace powerlaw {

namespace {

// A state whose draw is 0 (bits 16 to 30 clear); also, modulo 2^31, a seed.
constexpr bool is_low(std::uint32_t state) { return (state & 0x7FFFFFFFu) < 65536u; }

// Anchors (three lines in a row) tried from the start of the file; then some more, spread
// evenly over what is left of it. Each costs about a millisecond, most of it the walk.
constexpr int max_attempts = 48;
constexpr int spread_attempts = 16;
// Lines read at each of a few places in the file to tell how its lines end.
constexpr int style_sample = 64;
constexpr int style_places = 8;
// Seeds named when several fit alike.
constexpr int max_listed = 32;

// A way lines can end: the run's CR LF; LF alone, after a copy in text mode; CR CR LF, after a
// text-mode stream wrote lines that already end in CR LF; CR alone, an old Mac's text.
struct Style {
    const char* bytes;
    std::size_t n;
    const char* name;
};
constexpr Style styles[] = {
    {"\r\n", 2, "CR LF"}, {"\n", 1, "LF"}, {"\r\r\n", 3, "CR CR LF"}, {"\r", 1, "CR"}};

// The file, split into lines by the last byte of its line end.
struct File {
    const char* data;
    std::size_t size;
    const Style* style;

    char sep() const { return style->bytes[style->n - 1]; }
    // Just past the separator of the line that starts at pos, or size if it has none.
    std::size_t line_end(std::size_t pos) const {
        const auto* p = static_cast<const char*>(std::memchr(data + pos, sep(), size - pos));
        return p == nullptr ? size : static_cast<std::size_t>(p - data) + 1;
    }
    // The draw of the line [pos, end) if it is a line of the table with this line end, or -1.
    int draw_at(std::size_t pos, std::size_t end) const {
        const std::size_t len = end - pos;
        if (len < style->n || std::memcmp(data + end - style->n, style->bytes, style->n) != 0)
            return -1;
        return draw_of_text(data + pos, len - style->n);
    }
};

// The run's line of draw k (not 0) with the file's line end, into out; returns its length.
std::size_t expected_line(const File& f, int k, char (&out)[24]) {
    const std::size_t text = put_line(static_cast<std::size_t>(k), out) - 2;
    std::memcpy(out + text, f.style->bytes, f.style->n);
    return text + f.style->n;
}

// Whether the file's line end is at p, which has room for it.
inline bool style_at(const File& f, const char* p) {
    const char* e = f.style->bytes;
    return p[0] == e[0] && (f.style->n < 2 || p[1] == e[1]) && (f.style->n < 3 || p[2] == e[2]);
}

// Whether the run's line of draw k, with the file's line end, starts at pos; its length.
inline bool matches_at(const File& f, std::size_t pos, int k, std::size_t& len) {
    // Ten-byte lines (all but one) are compared as their head, then the line end.
    if (const std::uint64_t head = line_table.head[k]; head != 0) [[likely]] {
        len = sizeof head + f.style->n;
        if (f.size - pos < len) return false;
        std::uint64_t got;
        std::memcpy(&got, f.data + pos, sizeof got);
        return got == head && style_at(f, f.data + pos + sizeof head);
    }
    char line[24];
    len = expected_line(f, k, line);
    return f.size - pos >= len && std::memcmp(f.data + pos, line, len) == 0;
}

// Whether the run's line of draw k is the whole line that ends just before end; its length.
bool matches_before(const File& f, std::size_t end, int k, std::size_t& len) {
    char line[24];
    len = expected_line(f, k, line);
    return end >= len && std::memcmp(f.data + end - len, line, len) == 0 &&
           (end == len || f.data[end - len - 1] == f.sep());
}

// The style most of the lines read at a few places in the file have; CR LF where styles tie;
// nullptr if no line read is a line of the table in any style.
const Style* tell_style(const char* data, std::size_t size) {
    const Style* best = nullptr;
    int best_count = 0;
    for (const Style& s : styles) {
        const File f{data, size, &s};
        int count = 0;
        for (int place = 0; place < style_places; ++place) {
            std::size_t pos = size / style_places * static_cast<std::size_t>(place);
            if (place > 0) pos = f.line_end(pos); // from the next whole line
            for (int i = 0; i < style_sample && pos < size; ++i) {
                const std::size_t end = f.line_end(pos);
                count += f.draw_at(pos, end) >= 0;
                pos = end;
            }
        }
        if (count > best_count) best = &s, best_count = count;
    }
    return best;
}

// A stretch of the file's lines that are, line for line, the draws of the generator's
// sequence from an anchor state (index 0), with the draws of 0 met within N of it.
struct Stretch {
    std::int32_t ta, tb; // indices of the draws of its first and last lines
    std::int32_t fa, fb; // the file's numbers of those lines, counting from 1
    std::size_t pb;      // just past its last line
    // (index, state) of the draws of 0 at indices in [-N, N], in order of index.
    std::vector<std::pair<std::int32_t, std::uint32_t>> lows;

    // Draws of 0 at indices in (from, to].
    std::int32_t zeros_in(std::int32_t from, std::int32_t to) const {
        const auto after = [&](std::int32_t t) {
            return std::partition_point(lows.begin(), lows.end(),
                                        [t](const auto& low) { return low.first <= t; });
        };
        return static_cast<std::int32_t>(after(to) - after(from));
    }
};

// The draws of 0 among the `count` states that follow `state` (at index `from`), added to s.
// Four chains take four steps at a time, so that no step waits for the one before it.
void find_lows(std::uint32_t state, std::int32_t from, std::int32_t count, Stretch& s) {
    constexpr RandSteps four = rand_steps(4);
    std::uint32_t x[4];
    for (std::uint32_t& xi : x) xi = state = rand_next(state);
    std::int32_t t = from + 1;
    for (; count >= 4; count -= 4, t += 4) {
        for (int i = 0; i < 4; ++i)
            if (is_low(x[i])) s.lows.emplace_back(t + i, x[i]);
        for (std::uint32_t& xi : x) xi = four.a * xi + four.c;
    }
    for (int i = 0; i < count; ++i)
        if (is_low(x[i])) s.lows.emplace_back(t + i, x[i]);
}

// The stretch around the line at pos (the file's line `line`) whose draw is the anchor
// state's.
Stretch walk(const File& f, std::uint32_t anchor, std::size_t pos, std::int32_t line) {
    Stretch s{0, 0, line, line - 1, pos, {}};
    // Backwards while the lines match, then only the draws of 0, from N before the anchor.
    std::uint32_t state = anchor;
    std::int32_t t = 0;
    std::size_t pa = pos, len;
    while (t > -N) {
        state = rand_prev(state);
        --t;
        if (is_low(state)) {
            s.lows.emplace_back(t, state);
            continue;
        }
        if (pa == 0 || !matches_before(f, pa, rand_draw(state), len)) break;
        pa -= len;
        s.ta = t;
        --s.fa;
    }
    const auto back = static_cast<std::uint32_t>(t + N + 1); // to index -N - 1
    find_lows(rand_advance(state, 0u - back), -N - 1, t + N, s);
    // Forwards from the anchor's own line in the same way, to N after it.
    state = anchor;
    for (t = 0;; state = rand_next(state), ++t) {
        if (is_low(state)) {
            s.lows.emplace_back(t, state);
        } else if (s.pb < f.size && matches_at(f, s.pb, rand_draw(state), len)) {
            s.pb += len;
            s.tb = t;
            ++s.fb;
        } else {
            break;
        }
        if (t == N) break;
    }
    find_lows(state, t, N - t, s);
    std::sort(s.lows.begin(), s.lows.end());
    return s;
}

// One seed's file against a stretch of the file: the file's lines fa..fb are that file's
// lines ra..rb, of its L.
struct Fit {
    std::uint16_t seed;
    std::int32_t fa, fb, ra, rb, L;
    std::int32_t ib;           // the draw (1..N) of line rb in the seed's run
    std::size_t pb;            // just past the file's line fb
    bool goes_on;              // the file's line fb + 1 goes on with the generator's sequence
    std::int32_t coverage = 0; // lines of the file the seed's file explains, over all stretches
};

// The seeds whose runs hold the anchor's `least` lines of the stretch, and where.
void add_fits(const Stretch& s, int least, std::vector<Fit>& fits) {
    for (const auto& [z, low] : s.lows) { // the seed's state; its run draws z + 1 .. z + N
        if (z >= 0 || z + N < least - 1) continue;
        const std::int32_t ta = std::max(s.ta, z + 1), tb = std::min(s.tb, z + N);
        Fit fit{};
        fit.seed = static_cast<std::uint16_t>(low & 0xFFFFu);
        // The first line at or after ta; ta itself may be a draw of 0 where the run starts.
        fit.ra = 1 + (ta - 1 - z) - s.zeros_in(z, ta - 1);
        fit.rb = (tb - z) - s.zeros_in(z, tb);
        fit.L = N - s.zeros_in(z, z + N);
        fit.fa = s.fa + (ta - s.ta) - s.zeros_in(s.ta - 1, ta - 1);
        fit.fb = s.fb - ((s.tb - tb) - s.zeros_in(tb, s.tb));
        fit.ib = tb - z;
        fit.pb = s.pb;
        fit.goes_on = tb < s.tb;
        fits.push_back(fit);
    }
}

// The number of differences with which a fit explains the file: one for anything before its
// stretch, one for anything after it.
int differences(const Fit& fit, std::size_t size) {
    const bool front = fit.fa > 1 || fit.ra > 1;
    const bool tail = fit.goes_on || fit.rb < fit.L || fit.pb < size;
    return front + tail;
}

std::string num(std::int64_t n) { return std::to_string(n); }
std::string lines_text(std::int32_t a, std::int32_t b) {
    return a == b ? "line " + num(a) : "lines " + num(a) + " to " + num(b);
}
std::string count_text(std::int32_t n, const char* one, const char* many) {
    return num(n) + (n == 1 ? one : many);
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
        } else if (c == '\n') {
            out += "\\n";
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

// A line end spelt out: "CR LF", "LF", "CR CR LF".
std::string ending_name(const char* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += std::string(i > 0 ? " " : "") + (p[i] == '\r' ? "CR" : "LF");
    return out;
}

// How the file's line at pos (its line `line`) differs from the run's line `run_line`, the
// line of draw k. The file has a byte at pos.
std::string difference(const File& f, std::size_t pos, int k, std::int32_t line,
                       std::int32_t run_line) {
    const std::string where = "line " + num(line);
    const std::string whose = line == run_line ? "" : " (the run's line " + num(run_line) + ")";
    char want[24];
    const std::size_t want_len = expected_line(f, k, want), want_text = want_len - f.style->n;
    const char* rest = f.data + pos;
    const std::size_t end = f.line_end(pos), got = end - pos;
    const bool has_sep = f.data[end - 1] == f.sep();
    if (!has_sep && got < want_len && std::memcmp(rest, want, got) == 0)
        return where + " is cut short" + whose;
    // The text, without the CRs and LFs it ends in.
    std::size_t text = got;
    while (text > 0 && (rest[text - 1] == '\r' || rest[text - 1] == '\n')) --text;
    if (has_sep && text == want_text && std::memcmp(rest, want, text) == 0)
        return where + " ends in " + ending_name(rest + text, got - text) + ", not " +
               f.style->name + whose;
    std::size_t shown = got;
    if (has_sep && got >= f.style->n &&
        std::memcmp(rest + got - f.style->n, f.style->bytes, f.style->n) == 0)
        shown -= f.style->n;
    return where + " is " + quoted(rest, shown) + " where the run wrote " +
           quoted(want, want_text) + whose;
}

// The first of the file's lines 1..m that is not the seed's line of the same number, with its
// place and the run's draw there; line 0 if they all are.
struct First {
    std::int32_t line;
    std::size_t pos;
    int k;
};
First first_difference(const File& f, std::uint16_t seed, std::int32_t m) {
    std::uint32_t state = seed;
    std::size_t pos = 0;
    for (std::int32_t line = 1; line <= m;) {
        state = rand_next(state);
        const int k = rand_draw(state);
        if (k == 0) continue;
        std::size_t len;
        if (pos >= f.size || !matches_at(f, pos, k, len)) return {line, pos, k};
        pos += len;
        ++line;
    }
    return {0, 0, 0};
}

// How the file differs from the seed's file, in the fit's terms.
std::string describe(const File& f, const Fit& fit) {
    std::vector<std::string> parts;
    if (f.style != &styles[0])
        parts.push_back(std::string("lines end in ") + f.style->name + ", not CR LF");
    const bool missing = fit.fa == 1 && fit.ra > 1;
    const bool ends = !fit.goes_on && fit.rb < fit.L && fit.pb == f.size;
    const bool offset = fit.fa != fit.ra;
    if (missing && ends) {
        parts.push_back("holds only lines " + num(fit.ra) + " to " + num(fit.rb) +
                        " of the run's " + num(fit.L));
    } else {
        if (missing) {
            parts.push_back(fit.ra == 2
                                ? "the run's first line is missing"
                                : "the run's first " + num(fit.ra - 1) + " lines are missing");
            parts.back() += ": the file starts at the run's line " + num(fit.ra);
        } else if (fit.fa > 1 && fit.ra == 1) {
            parts.push_back(count_text(fit.fa - 1, " line", " lines") +
                            " in front that the run did not write");
        } else if (fit.fa > 1) {
            // Compared in place from the start: the first lines may be the run's, and only
            // some lost, added or changed.
            const First d = first_difference(f, fit.seed, std::min(fit.fa, fit.ra));
            if (d.line > 1 || (d.line == 1 && !offset)) {
                std::string text = difference(f, d.pos, d.k, d.line, d.line);
                if (!offset && fit.fa - 1 > d.line)
                    text = lines_text(d.line, fit.fa - 1) + " differ from the run's: " + text;
                parts.push_back(text);
            } else {
                parts.push_back(lines_text(1, fit.fa - 1) + " stand where the run wrote its " +
                                lines_text(1, fit.ra - 1));
            }
        }
        if (ends) {
            parts.push_back("ends after " + std::string(offset ? "the run's " : "") + "line " +
                            num(fit.rb) + " of " + num(fit.L));
        } else if (fit.rb == fit.L && (fit.goes_on || fit.pb < f.size)) {
            parts.push_back(offset ? "goes on after the run's last line, line " + num(fit.L)
                                   : "goes on after line " + num(fit.L));
        } else if (fit.rb < fit.L) {
            // The run's next line, after draw ib.
            std::uint32_t state = rand_advance(fit.seed, static_cast<std::uint32_t>(fit.ib));
            int k;
            do {
                state = rand_next(state);
            } while ((k = rand_draw(state)) == 0);
            parts.push_back(difference(f, fit.pb, k, fit.fb + 1, fit.rb + 1));
        }
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; and ") + p;
    return out;
}

// The file's first line of the table, alone (no two such lines in a row anywhere): with one
// line 2^16 states remain, so it is looked for as the first and as the last line of every
// seed's file, the places where it needs one difference.
void single_fits(std::size_t end, std::int32_t line, int k, std::vector<Fit>& fits) {
    for (std::uint32_t seed = 0; seed < 65536; ++seed) {
        std::uint32_t state = seed;
        std::int32_t first = 0;
        do {
            state = rand_next(state);
            ++first;
        } while (rand_draw(state) == 0);
        std::uint32_t last_state = rand_advance(seed, N);
        std::int32_t last = N;
        while (rand_draw(last_state) == 0) last_state = rand_prev(last_state), --last;
        const bool is_first = rand_draw(state) == k, is_last = rand_draw(last_state) == k;
        if (!is_first && !is_last) continue;
        const std::int32_t L = lines_of_seed(static_cast<std::uint16_t>(seed));
        Fit fit{static_cast<std::uint16_t>(seed), line, line, 1, 1, L, first, end, false};
        if (is_first) fits.push_back(fit);
        if (is_last && L > 1) {
            fit.ra = fit.rb = L;
            fit.ib = last;
            fits.push_back(fit);
        }
    }
}

// Everything found out about the file: its stretches' fits, and what its lines allow.
struct Search {
    const File& f;
    std::vector<Fit> fits;
    bool any_triple = false;
    std::size_t reached = 0;       // just past the furthest stretch found
    std::int32_t reached_line = 0; // the file's line there
    int attempts = 0;

    // Tries the three lines from pos (the file's line `line`), of draws k1, k2, k3 (k3 -1 for
    // a pair); true if they are a stretch of the sequence.
    bool anchor(std::size_t pos, std::int32_t line, int k1, int k2, int k3) {
        ++attempts;
        bool found = false;
        const std::uint32_t high = static_cast<std::uint32_t>(k1) << 16;
        for (std::uint32_t low = 0; low < 65536; ++low) {
            const std::uint32_t s1 = high | low, s2 = rand_next(s1);
            if (rand_draw(s2) != k2 || (k3 >= 0 && rand_draw(rand_next(s2)) != k3)) continue;
            const Stretch s = walk(f, s1, pos, line);
            add_fits(s, k3 >= 0 ? 3 : 2, fits);
            if (s.pb > reached) reached = s.pb, reached_line = s.fb + 1;
            found = true;
        }
        return found;
    }
};

// The last lines read, while they are lines of the table in a row.
struct Row {
    struct Seen {
        std::size_t pos;
        std::int32_t line;
        int k;
    } seen[3] = {};
    int n = 0;
    void push(std::size_t pos, std::int32_t line, int k) {
        if (k < 0) {
            n = 0;
            return;
        }
        if (n == 3) seen[0] = seen[1], seen[1] = seen[2], n = 2;
        seen[n++] = {pos, line, k};
    }
};

void scan(Search& s) {
    const File& f = s.f;
    Row row, first_pair, first_single;
    std::size_t pos = 0;
    std::int32_t line = 1;
    const auto tried = [&](const Row& r) {
        s.any_triple = true;
        return s.anchor(r.seen[0].pos, r.seen[0].line, r.seen[0].k, r.seen[1].k, r.seen[2].k);
    };
    // From the start, three lines at a time, going on after each stretch found.
    while (pos < f.size && s.attempts < max_attempts) {
        const std::size_t end = f.line_end(pos);
        row.push(pos, line, f.draw_at(pos, end));
        if (row.n == 1 && first_single.n == 0) first_single = row;
        if (row.n == 2 && first_pair.n == 0) first_pair = row;
        pos = end;
        ++line;
        if (row.n == 3 && tried(row)) {
            if (s.reached > pos) pos = s.reached, line = s.reached_line;
            row.n = 0;
        }
    }
    // Anchors spread over the rest, for a file whose first lines are lines of the table in an
    // order no run draws them: at each, the first three lines in a row within a few.
    const std::size_t from = pos;
    for (int i = 0; i < spread_attempts && pos < f.size; ++i) {
        const std::size_t target =
            from + (f.size - from) / spread_attempts * static_cast<std::size_t>(i);
        if (s.reached > pos) pos = s.reached, line = s.reached_line;
        for (; pos < target && pos < f.size; pos = f.line_end(pos)) ++line;
        row.n = 0;
        for (int j = 0; j < 16 && pos < f.size && row.n < 3; ++j) {
            const std::size_t end = f.line_end(pos);
            row.push(pos, line, f.draw_at(pos, end));
            pos = end;
            ++line;
        }
        if (row.n == 3) tried(row);
    }
    if (s.any_triple) return;
    // Too few lines in a row for three anywhere: two, or one.
    if (first_pair.n == 2) {
        const auto& p = first_pair.seen;
        s.anchor(p[0].pos, p[0].line, p[0].k, p[1].k, -1);
    } else if (first_single.n == 1) {
        const auto& p = first_single.seen[0];
        single_fits(f.line_end(p.pos), p.line, p.k, s.fits);
    }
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
    if (size == 0) return {Verdict::unknown, 0, 0, "no lines", ""};
    const Style* style = tell_style(data, size);
    if (style == nullptr) return {Verdict::unknown, 0, 0, "not this program's text", ""};
    const File f{data, size, style};
    Search s{f, {}};
    scan(s);
    if (s.fits.empty())
        return {Verdict::unknown, 0, 0,
                s.any_triple ? "no seed's file holds these lines"
                             : "too few lines to tell the seed: no seed's file begins or ends "
                               "with this one",
                ""};

    // Per seed, its first stretch in the file tells how it explains the file; all its
    // stretches count to how much of the file it explains.
    std::sort(s.fits.begin(), s.fits.end(), [](const Fit& a, const Fit& b) {
        return a.seed != b.seed ? a.seed < b.seed : a.fa < b.fa;
    });
    std::vector<Fit> seeds;
    for (const Fit& fit : s.fits) {
        if (seeds.empty() || seeds.back().seed != fit.seed) seeds.push_back(fit);
        seeds.back().coverage += fit.fb - fit.fa + 1;
    }
    // The seed whose file explains most of the file's lines; of seeds that explain as many,
    // the one that needs the fewest differences (a stretch that reaches its run's first or last
    // line needs one cut, one from the middle two). Seeds still alike are all named.
    const auto rank = [&](const Fit& a) {
        return std::make_pair(-a.coverage, differences(a, size));
    };
    std::stable_sort(seeds.begin(), seeds.end(),
                     [&](const Fit& a, const Fit& b) { return rank(a) < rank(b); });
    const Fit& best = seeds.front();
    if (differences(best, size) == 0 && style == &styles[0])
        return {Verdict::ok, best.seed, best.L, "", ""};
    Judgement j{Verdict::changed, best.seed, best.L, describe(f, best), ""};
    std::size_t ties = 1;
    while (ties < seeds.size() && rank(seeds[ties]) == rank(best)) ++ties;
    if (ties > 1) {
        j.others = "one of " + num(static_cast<std::int64_t>(ties)) + " seeds that fit alike:";
        for (std::size_t i = 0; i < ties && i < max_listed; ++i)
            j.others += std::string(i > 0 ? "," : "") + " " + num(seeds[i].seed) +
                        " from its line " + num(seeds[i].ra);
        if (ties > max_listed) j.others += ", ...";
    }
    return j;
}

} // namespace powerlaw
