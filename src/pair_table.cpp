// The pair tables, worked out by the compiler: counting sorts of 2^16 values into 2^15 buckets,
// one pass to count and one to place. Nothing here runs when the program does.
#include "pair_table.hpp"

#include "lines.hpp"

#include <algorithm>
#include <iterator>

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

constexpr PairTable made_pairs = make_pair_table();
constexpr ZeroTable made_zeros = make_zero_table();

// The most states that pair_states can give: those of two buckets of the pair table, and one
// of the zero table.
constexpr int most_pair_states() {
    std::uint32_t most_two = 0, most_zero = 0;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        const std::uint32_t next = (b + 1) % buckets;
        most_two = std::max(most_two, made_pairs.start[b + 1] - made_pairs.start[b] +
                                          made_pairs.start[next + 1] - made_pairs.start[next]);
        most_zero = std::max(most_zero, made_zeros.start[b + 1] - made_zeros.start[b]);
    }
    return static_cast<int>(most_two + most_zero);
}
static_assert(most_pair_states() <= max_pair_states, "pair_states could write past its array");

} // namespace

// The counting sort at run time, with no cursors on the stack: each bucket's start is its
// cursor while the values are placed, then shifted back one bucket.
void sort_low_parts(std::uint32_t a, std::uint32_t c, JumpTable& out) {
    constexpr std::uint32_t shift = 31 - 12;
    static_assert(jump_buckets == 1u << 12);
    const auto bucket = [a](std::uint32_t x) { return ((a * x) & rand_low31) >> shift; };
    out.a = a, out.c = c;
    std::fill(std::begin(out.start), std::end(out.start), 0u);
    for (std::uint32_t x = 0; x < low_parts; ++x) ++out.start[bucket(x) + 1];
    for (std::uint32_t b = 0; b < jump_buckets; ++b) out.start[b + 1] += out.start[b];
    for (std::uint32_t x = 0; x < low_parts; ++x)
        out.x[out.start[bucket(x)]++] = static_cast<std::uint16_t>(x);
    for (std::uint32_t b = jump_buckets; b > 0; --b) out.start[b] = out.start[b - 1];
    out.start[0] = 0;
}

namespace {

// The window's buckets, each once even where it wraps round them all: bucket b holds the x
// whose a * x modulo 2^31 lies in [b * 2^31 / n, (b + 1) * 2^31 / n).
template <std::uint32_t n>
void mapped_into(const std::uint32_t (&start)[n + 1], const std::uint16_t (&xs)[low_parts],
                 std::uint32_t a, std::uint32_t c, int k, int first, int last,
                 std::vector<std::uint32_t>& out, bool sorted = true) {
    constexpr std::uint32_t size = (rand_low31 / n) + 1; // 2^31 / n
    const std::size_t from = out.size();
    const std::uint32_t high = static_cast<std::uint32_t>(k) << 16;
    const std::uint32_t base = (a * high + c) & rand_low31;
    const std::uint32_t want = ((static_cast<std::uint32_t>(first) << 16) - base) & rand_low31;
    const std::uint32_t span = static_cast<std::uint32_t>(last - first + 1) << 16;
    const std::uint32_t touched = std::min<std::uint32_t>(((want % size) + span - 1) / size + 1, n);
    for (std::uint32_t b = want / size, i = 0; i < touched; ++i, b = (b + 1) % n)
        for (std::uint32_t j = start[b]; j < start[b + 1]; ++j) {
            const std::uint32_t x = xs[j];
            if (((a * x - want) & rand_low31) < span) out.push_back(high | x);
        }
    if (sorted) std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

} // namespace

void states_mapped_into(const JumpTable& sorted, int k, int first, int last,
                        std::vector<std::uint32_t>& out) {
    mapped_into<jump_buckets>(sorted.start, sorted.x, sorted.a, sorted.c, k, first, last, out);
}

void states_mapped_into(const PairTable& sorted, int k, int first, int last,
                        std::vector<std::uint32_t>& out) {
    mapped_into<buckets>(sorted.start, sorted.x, rand_multiplier, rand_increment, k, first, last,
                         out);
}

void states_mapped_into_unsorted(const PairTable& table, int k, int first, int last,
                                 std::vector<std::uint32_t>& out) {
    mapped_into<buckets>(table.start, table.x, rand_multiplier, rand_increment, k, first, last, out,
                         false);
}

#ifdef POWERLAW_TABLES_AT_LOAD
// Worked out when the page's module loads (at_load, lines.hpp).
const PairTable pair_table = at_load(make_pair_table);
const ZeroTable zero_table = at_load(make_zero_table);
#else
constinit const PairTable pair_table = made_pairs;
constinit const ZeroTable zero_table = made_zeros;
#endif

// Two lines in a row, of draws k1 and k2: the state s1 of the first has k1 in bits 16 to 30,
// so s1 = k1 * 2^16 + x for one of 65536 low parts x, and the next state is a s1 + 1 modulo
// 2^31 (bit 31 never reaches a draw), whose bits 16 to 30 must be k2. That asks a x modulo
// 2^31 to lie in one window of 2^16 values, fixed by k1 and k2; the x sorted once by bits 16
// to 30 of a x give the few that do from two buckets. With a draw of 0 between the lines, the
// state between is one of the 2^16 seeds, sorted once by the draw before it.
int pair_states(int k1, int k2, std::uint32_t (&out)[max_pair_states]) {
    int n = 0;
    // One step apart: s = k1 * 2^16 + x, and the next state a s + 1 = base + a x modulo 2^31
    // must have k2 in bits 16 to 30, so a x must lie in [want, want + 2^16), two buckets.
    const std::uint32_t high = static_cast<std::uint32_t>(k1) << 16;
    const std::uint32_t base = rand_next(high) & rand_low31;
    const std::uint32_t want = ((static_cast<std::uint32_t>(k2) << 16) - base) & rand_low31;
    for (std::uint32_t b = want >> 16, i = 0; i < 2; ++i, b = (b + 1) % buckets) {
        for (std::uint32_t j = pair_table.start[b]; j < pair_table.start[b + 1]; ++j) {
            const std::uint32_t x = pair_table.x[j];
            if (((rand_multiplier * x - want) & rand_low31) < low_parts) out[n++] = high | x;
        }
    }
    // A draw of 0 between: the states z of draw 0 whose state before draws k1 and after k2.
    const auto k = static_cast<std::uint32_t>(k1);
    for (std::uint32_t j = zero_table.start[k]; j < zero_table.start[k + 1]; ++j) {
        const std::uint32_t z = zero_table.z[j];
        if (rand_draw(rand_next(z)) == k2) out[n++] = rand_prev(z) & rand_low31;
    }
    return n;
}

} // namespace powerlaw
