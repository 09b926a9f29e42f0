// The table that turns two lines in a row into the generator's states: for the map of one step
// and of two (over a draw of 0 between the lines), the 2^16 low parts x of a state sorted by
// bits 16 to 30 of a * x modulo 2^31. Constant data, made by the compiler.
#pragma once

#include "random.hpp"

#include <cstdint>

namespace powerlaw {

constexpr std::uint32_t low_parts = 1u << 16; // the x of a state k * 2^16 + x
constexpr std::uint32_t buckets = 1u << 15;   // the values of bits 16 to 30

// Bucket b holds x[start[b]] to x[start[b + 1] - 1]: about two low parts to a bucket.
struct PairTable {
    RandJump map; // one step, or two
    std::uint32_t start[buckets + 1];
    std::uint16_t x[low_parts];
};

// pair_tables[0] for lines one step apart, pair_tables[1] for two.
extern const PairTable pair_tables[2];

} // namespace powerlaw
