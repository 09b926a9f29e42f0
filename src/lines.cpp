// The table of lines, worked out by the compiler. Nothing here runs when the program does.
#include "lines.hpp"

namespace powerlaw {

namespace {

// The eight bytes at p as a word that, stored to memory, puts them back in the same order.
constexpr std::uint64_t bytes_in_memory_order(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const int at = std::endian::native == std::endian::little ? i : 7 - i;
        v |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * at);
    }
    return v;
}

constexpr LineTable make_line_table() {
    LineTable t{};
    const float p0 = power_end(x0);
    const float p1 = power_end(x1);
    for (int k = 1; k <= rand_max; ++k) {
        char text[sizeof(Line)] = {};
        const int n = format_line(sample(uniform(k), p0, p1), text);
        if (k == rand_max) {
            // The largest sample is 10, the only line with two digits before the point.
            if (n != 11) throw "the line of k = rand_max is not 10.000000";
            for (int i = 0; i < n; ++i) t.top.text[i] = text[i];
            t.top.size = static_cast<std::uint8_t>(n);
        } else {
            // A throw here stops the build: the draws copy every other line as head, CR LF.
            if (n != 10) throw "a line other than the top one is not ten bytes";
            t.head[k] = bytes_in_memory_order(text);
        }
    }
    return t;
}

} // namespace

#ifdef POWERLAW_TABLES_AT_LOAD
const LineTable line_table = at_load(make_line_table);
#else
constinit const LineTable line_table = make_line_table();
#endif

} // namespace powerlaw
