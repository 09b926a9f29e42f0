// The pair tables, worked out by the compiler: counting sorts of 2^16 values into 2^15 buckets,
// one pass to count and one to place. Nothing here runs when the program does.
#include "pair_table.hpp"

namespace powerlaw {

namespace {

// The values 0..2^16 - 1 sorted by bucket(v): start[b] is where bucket b begins in out.
template <typename Bucket>
constexpr void counting_sort(Bucket bucket, std::uint32_t (&start)[buckets + 1],
                             std::uint16_t (&out)[low_parts]) {
    for (std::uint32_t v = 0; v < low_parts; ++v) ++start[bucket(v) + 1];
    for (std::uint32_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    std::uint32_t next[buckets] = {};
    for (std::uint32_t b = 0; b < buckets; ++b) next[b] = start[b];
    for (std::uint32_t v = 0; v < low_parts; ++v)
        out[next[bucket(v)]++] = static_cast<std::uint16_t>(v);
}

constexpr PairTable make_pair_table() {
    PairTable t{};
    counting_sort([](std::uint32_t x) { return ((rand_multiplier * x) & rand_low31) >> 16; },
                  t.start, t.x);
    return t;
}

constexpr ZeroTable make_zero_table() {
    ZeroTable t{};
    counting_sort(
        [](std::uint32_t z) { return static_cast<std::uint32_t>(rand_draw(rand_prev(z))); },
        t.start, t.z);
    return t;
}

} // namespace

constinit const PairTable pair_table = make_pair_table();
constinit const ZeroTable zero_table = make_zero_table();

} // namespace powerlaw
