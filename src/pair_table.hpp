// The tables that turn two lines in a row into the generator's states: for lines one step
// apart, the 2^16 low parts x of a state sorted by bits 16 to 30 of a * x modulo 2^31; for
// lines over a draw of 0, the 2^16 states of draw 0 sorted by the draw before them. Constant
// data, made by the compiler.
#pragma once

#include "random.hpp"

#include <cstdint>
#include <vector>

namespace powerlaw {

constexpr std::uint32_t low_parts = 1u << 16; // the x of a state k * 2^16 + x
constexpr std::uint32_t buckets = 1u << 15;   // the values of bits 16 to 30

// Bucket b holds x[start[b]] to x[start[b + 1] - 1]: about two low parts to a bucket.
struct PairTable {
    std::uint32_t start[buckets + 1];
    std::uint16_t x[low_parts];
};

// For lines one step apart.
extern const PairTable pair_table;

// For lines with a draw of 0 between them: that state is one of the 2^16 seeds z (its bits 16
// to 30 are 0), so the first line's state is the one before z. Bucket k holds the z whose state
// before draws k: z[start[k]] to z[start[k + 1] - 1], about two to a bucket.
struct ZeroTable {
    std::uint32_t start[buckets + 1];
    std::uint16_t z[low_parts];
};
extern const ZeroTable zero_table;

// The most states that two lines in a row can leave: the pair fits about two states a step
// apart, and some over a draw of 0 between them; no pair fits more than a few.
constexpr int max_pair_states = 16; // pair_table.cpp asserts that none gives more

// The states, in their low 31 bits, whose draw is k1 and whose next line's draw is k2, either
// at the next step or over one draw of 0, for draws k1 and k2 of 1..rand_max. Writes them to
// out and returns how many; no state is left out that fits.
int pair_states(int k1, int k2, std::uint32_t (&out)[max_pair_states]);

// For the map of a jump, state -> a * state + c: the same sort as the pair table's, in 2^12
// coarser buckets of bits 19 to 30 of a * x modulo 2^31, so that it takes 144 kB where it is
// made at run time. Bucket b holds x[start[b]] to x[start[b + 1] - 1], some 16 low parts.
constexpr std::uint32_t jump_buckets = 1u << 12;
struct JumpTable {
    std::uint32_t a, c;
    std::uint32_t start[jump_buckets + 1];
    std::uint16_t x[low_parts];
};
void sort_low_parts(std::uint32_t a, std::uint32_t c, JumpTable& out);

// The states k * 2^16 + x, x increasing, whose image under the table's map (one step for the
// pair table) draws one of first..last, of 1..rand_max: appended to out. The image is base + a x
// modulo 2^31 with base fixed by k, so a x must lie in one window of (last - first + 1) * 2^16
// values, whose buckets hold the x that do and a few that do not.
void states_mapped_into(const JumpTable& sorted, int k, int first, int last,
                        std::vector<std::uint32_t>& out);
void states_mapped_into(const PairTable& sorted, int k, int first, int last,
                        std::vector<std::uint32_t>& out);
// The same states in no order, for a caller that keeps a few of them and sorts those.
void states_mapped_into_unsorted(const PairTable& table, int k, int first, int last,
                                 std::vector<std::uint32_t>& out);

} // namespace powerlaw
