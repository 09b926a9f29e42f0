// Expectations made without the code under test: the lines worked out in exact rational
// arithmetic by data/make_lines.py, and the generator's step written out once more.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace reference {

constexpr int draws_per_run = 300000;

// line(k) for k in 1..32767: the text of draw k with its CR LF.
struct Lines {
    std::vector<std::string> text;
    const std::string& line(int k) const { return text.at(static_cast<std::size_t>(k - 1)); }
};

inline const Lines& lines() {
    static const Lines all = [] {
        Lines l;
        std::ifstream in(POWERLAW_LINES);
        for (std::string s; std::getline(in, s);) l.text.push_back(s + "\r\n");
        if (l.text.size() != 32767) throw std::runtime_error("cannot read " POWERLAW_LINES);
        return l;
    }();
    return all;
}

// The published generator: state * 22695477 + 1 mod 2^32, draw = bits 16..30. The step back
// uses the multiplier's inverse modulo 2^32 as Python gives it, pow(22695477, -1, 2**32).
struct Lcg {
    static constexpr std::uint32_t inverse = 690295837u;
    std::uint32_t state;
    int next() {
        state = state * 22695477u + 1u;
        return draw();
    }
    int back() {
        state = (state - 1u) * inverse;
        return draw();
    }
    int draw() const { return static_cast<int>((state >> 16) & 0x7FFF); }
};
static_assert(22695477u * Lcg::inverse == 1u);

// The draws of a run seeded with `seed`, 1..N (index 0 unused).
inline std::vector<int> draws_for_seed(std::uint16_t seed) {
    Lcg g{seed};
    std::vector<int> d(draws_per_run + 1, 0);
    for (int i = 1; i <= draws_per_run; ++i) d[static_cast<std::size_t>(i)] = g.next();
    return d;
}

// The whole file a run seeded with `seed` must write.
inline std::string file_for_seed(std::uint16_t seed) {
    Lcg g{seed};
    std::string out;
    for (int i = 0; i < draws_per_run; ++i)
        if (const int k = g.next(); k != 0) out += lines().line(k);
    return out;
}

// A seed whose file holds a text, and where: from its line run_line; at_end if the text's last
// line is its last.
struct Expected {
    std::uint16_t seed;
    int run_line;
    bool at_end;
    bool operator==(const Expected&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Expected& e) {
    return o << e.seed << " from its line " << e.run_line;
}

// Every seed whose reference file holds `text` (n lines) whole, at a line boundary, and where.
// The seeds tried are those whose runs pass, within a run's length, a state that draws the
// text's first three lines (or all, if fewer): the states are found by trying all 2^16 low
// parts under the first line's draw, and the seeds by stepping the reference generator back
// and forth from each.
inline std::vector<Expected> holders(const std::string& text, int n) {
    std::vector<int> k;
    for (std::size_t p = 0; p < text.size() && k.size() < 3; p = text.find('\n', p) + 1) {
        const std::string line = text.substr(p, text.find('\r', p) - p);
        for (int d = 1; d <= 32767; ++d)
            if (reference::lines().line(d) == line + "\r\n") k.push_back(d);
    }
    std::vector<std::uint16_t> tried;
    for (std::uint32_t x = 0; x < 65536; ++x) {
        reference::Lcg g{static_cast<std::uint32_t>(k[0]) << 16 | x};
        bool fits = true;
        for (std::size_t i = 1; i < k.size() && fits; ++i) {
            int next;
            while ((next = g.next()) == 0) {
            }
            fits = next == k[i];
        }
        if (!fits) continue;
        g.state = static_cast<std::uint32_t>(k[0]) << 16 | x;
        const std::uint32_t at = g.state;
        for (int i = 0; i < reference::draws_per_run; ++i)
            if (g.back() == 0) tried.push_back(static_cast<std::uint16_t>(g.state));
        g.state = at;
        for (int line = 1; line < n;)
            if (g.next() == 0)
                tried.push_back(static_cast<std::uint16_t>(g.state));
            else
                ++line;
    }
    std::sort(tried.begin(), tried.end());
    tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
    std::vector<Expected> out;
    for (const std::uint16_t s : tried) {
        const std::string file = reference::file_for_seed(s);
        for (std::size_t p = file.find(text); p != std::string::npos; p = file.find(text, p + 1))
            if (p == 0 || file[p - 1] == '\n')
                out.push_back(
                    {s,
                     static_cast<int>(std::count(
                         file.begin(), file.begin() + static_cast<std::ptrdiff_t>(p), '\n')) +
                         1,
                     p + text.size() == file.size()});
    }
    return out;
}

} // namespace reference
