// Expectations made without the code under test: the lines worked out in exact rational
// arithmetic by data/make_lines.py, and the generator's step written out once more.
#pragma once

#include <cstdint>
#include <fstream>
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

} // namespace reference
