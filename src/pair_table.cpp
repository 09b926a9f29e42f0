// The pair tables, worked out by the compiler: a counting sort of the low parts by bucket, in
// one pass to count and one to place. Nothing here runs when the program does.
#include "pair_table.hpp"

namespace powerlaw {

namespace {

constexpr PairTable make_pair_table(std::uint32_t steps) {
    PairTable t{};
    t.map = rand_jump(steps);
    const auto bucket = [&](std::uint32_t x) { return ((t.map.a * x) & rand_low31) >> 16; };
    for (std::uint32_t x = 0; x < low_parts; ++x) ++t.start[bucket(x) + 1];
    for (std::uint32_t b = 0; b < buckets; ++b) t.start[b + 1] += t.start[b];
    std::uint32_t next[buckets] = {};
    for (std::uint32_t b = 0; b < buckets; ++b) next[b] = t.start[b];
    for (std::uint32_t x = 0; x < low_parts; ++x)
        t.x[next[bucket(x)]++] = static_cast<std::uint16_t>(x);
    return t;
}

} // namespace

constinit const PairTable pair_tables[2] = {make_pair_table(1), make_pair_table(2)};

} // namespace powerlaw
