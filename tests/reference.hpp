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

// The published generator: state * 22695477 + 1 mod 2^32, draw = bits 16..30.
struct Lcg {
    std::uint32_t state;
    int next() {
        state = state * 22695477u + 1u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// The whole file a run seeded with `seed` must write.
inline std::string file_for_seed(std::uint16_t seed) {
    Lcg g{seed};
    std::string out;
    for (int i = 0; i < draws_per_run; ++i)
        if (const int k = g.next(); k != 0) out += lines().line(k);
    return out;
}

} // namespace reference
