#include "file_lines.hpp"

#include <algorithm>
#include <cstring>

namespace powerlaw {

namespace {

// Lines read at each of a few places in the file to tell how its lines end.
constexpr int end_sample = 64;
constexpr int end_places = 8;

// The line end most of the lines read at a few places in the file have; CR LF where they tie;
// nullptr if no line read is a line of the table with any of them.
const LineEnd* tell_line_end(const char* data, std::size_t size) {
    const LineEnd* best = nullptr;
    int best_count = 0;
    for (const LineEnd& e : line_ends) {
        const File f{data, size, &e, false};
        int count = 0;
        for (int place = 0; place < end_places; ++place) {
            std::size_t pos = size / end_places * static_cast<std::size_t>(place);
            if (place > 0) pos = f.line_end(pos); // from the next whole line
            for (int i = 0; i < end_sample && pos < size; ++i) {
                const std::size_t end = f.line_end(pos);
                std::size_t len;
                const int k = draw_at(f, pos, end);
                count += k > 0 && line_is(f, pos, k, len) && len == end - pos;
                pos = end;
            }
        }
        if (count > best_count) best = &e, best_count = count;
    }
    return best;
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

std::size_t text_length(const File& f, std::size_t pos, std::size_t end) {
    std::size_t n = end - pos;
    while (n > 0 && (f.data[pos + n - 1] == '\r' || f.data[pos + n - 1] == '\n')) --n;
    return n;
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
