#include "file_lines.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace powerlaw {

namespace {

// Lines read at each of a few places in the file to tell how its lines end; where fewer than
// three in four of those read are the table's lines with one line end, every line is read.
constexpr int end_sample = 64;
constexpr int end_places = 8;

// Whether the line [pos, end) of f is a line of the table ending in f's line end.
bool is_table_line(const File& f, std::size_t pos, std::size_t end) {
    std::size_t len;
    const int k = draw_at(f, pos, end);
    return k > 0 && line_is(f, pos, k, len) && len == end - pos;
}

// The line end that most of the lines read at a few places in the file have, with how many
// of them were read and had it.
const LineEnd* sample_line_end(const char* data, std::size_t size, int& best_count, int& read) {
    const LineEnd* best = nullptr;
    best_count = 0, read = 0;
    for (const LineEnd& e : line_ends) {
        const File f{data, size, &e, false};
        int count = 0, lines = 0;
        for (int place = 0; place < end_places; ++place) {
            std::size_t pos = size / end_places * static_cast<std::size_t>(place);
            if (place > 0) pos = f.line_end(pos); // from the next whole line
            for (int i = 0; i < end_sample && pos < size; ++i, ++lines) {
                const std::size_t end = f.line_end(pos);
                count += is_table_line(f, pos, end);
                pos = end;
            }
        }
        read = std::max(read, lines);
        if (count > best_count) best = &e, best_count = count;
    }
    return best;
}

// The line end that most of the file's lines of the table have, all of them read: a pass over
// the lines split at LF, and where none of them is a line of the table, at CR.
const LineEnd* count_line_ends(const char* data, std::size_t size) {
    std::size_t count[std::size(line_ends)] = {};
    for (const LineEnd* split : {&line_ends[1], &line_ends[3]}) {
        const File f{data, size, split, false};
        for (std::size_t pos = 0, end; pos < size; pos = end) {
            end = f.line_end(pos);
            const LineEnd* e = ending_of(data + pos, end - pos);
            if (e == nullptr || e->bytes[e->n - 1] != split->bytes[0]) continue;
            if (draw_of_text(data + pos, end - pos - e->n) > 0) ++count[e - line_ends];
        }
        if (count[0] + count[1] + count[2] > 0) break;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < std::size(line_ends); ++i)
        if (count[i] > count[best]) best = i;
    return count[best] > 0 ? &line_ends[best] : nullptr;
}

// The line end most of the file's lines of the table have; CR LF where they tie; nullptr if no
// line is a line of the table with any of them.
const LineEnd* tell_line_end(const char* data, std::size_t size) {
    int best_count, read;
    const LineEnd* sampled = sample_line_end(data, size, best_count, read);
    if (sampled != nullptr && 4 * best_count >= 3 * read) return sampled;
    return count_line_ends(data, size);
}

} // namespace

std::size_t File::line_end(std::size_t pos) const {
    const auto* p = static_cast<const char*>(std::memchr(data + pos, separator(), size - pos));
    return p == nullptr ? size : static_cast<std::size_t>(p - data) + 1;
}

File file_of(const char* data, std::size_t size) {
    File f{data, size, tell_line_end(data, size), size > max_file_size};
    find_form(f);
    if (f.past_read && f.end != nullptr) {
        // Only the whole lines of what was read are judged: the last one read is cut by the
        // read, not by the file.
        std::size_t last = max_file_size;
        while (last > 0 && data[last - 1] != f.separator()) --last;
        f.size = last > 0 ? last : max_file_size;
    }
    return f;
}

int draw_of_text(const char* text, std::size_t n) {
    const std::size_t top_len = line_table.top.size - 2u; // "10.000000" without its CR LF
    if (n == top_len) return std::memcmp(text, line_table.top.text, n) == 0 ? rand_max : -1;
    if (n != sizeof(std::uint64_t) || text[1] != '.') return -1;
    // The text is d.dddddd: m = E * 10^6, to within half a unit of the print's last digit.
    std::int64_t m = 0;
    for (std::size_t i = 0; i < 8; i += i == 0 ? 2 : 1) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        m = m * 10 + digit;
    }
    // E = 1 / (1 - 0.9 k / 32767) gives k = 32767 (1 - 1 / E) / 0.9 = 327670 (m - 10^6) / (9 m),
    // in 64-bit integers (327670 * 9 * 10^6 < 2^42). The print and the rounding to single move E
    // by about 10^-6 at most, and k moves by at most 0.037 per 10^-6 of E (dk/dE = 36408 / E^2,
    // E >= 1), so the draw is the estimate or one either side of it; its text says which.
    if (m <= 1000000) return -1;
    const std::int64_t estimate = 327670 * (m - 1000000) / (9 * m);
    std::uint64_t got;
    std::memcpy(&got, text, sizeof got);
    for (std::int64_t k = std::max<std::int64_t>(1, estimate - 1);
         k <= std::min<std::int64_t>(rand_max - 1, estimate + 1); ++k)
        if (line_table.head[k] == got) return static_cast<int>(k);
    return -1;
}

const LineEnd* ending_of(const char* line, std::size_t n) {
    const LineEnd* best = nullptr;
    for (const LineEnd& e : line_ends)
        if (e.n <= n && e.at(line + n - e.n) && (best == nullptr || e.n > best->n)) best = &e;
    return best;
}

std::size_t text_length(const File& f, std::size_t pos, std::size_t end) {
    const LineEnd* e = ending_of(f.data + pos, end - pos);
    return end - pos - (e != nullptr ? e->n : 0);
}

int draw_at(const File& f, std::size_t pos, std::size_t end) {
    if (end == pos || f.data[end - 1] != f.separator()) return -1;
    const int k = draw_of_text(f.data + pos, text_length(f, pos, end));
    return k > 0 || !f.form.values ? k : value_draw(f, pos, end);
}

std::size_t text_of_draw(int k, char (&out)[sizeof(Line)]) {
    return put_line(static_cast<std::size_t>(k), out) - 2;
}

} // namespace powerlaw
