#include "random.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct FirstDraws {
    std::uint16_t seed;
    std::array<int, 6> draws; // published first draws of this generator
};

const FirstDraws first_draws[] = {
    {0, {0, 346, 130, 10982, 1090, 11656}},
    {1, {346, 130, 10982, 1090, 11656, 7117}},
    {12345, {15301, 24996, 10921, 23577, 19316, 10386}},
};

TEST(Rand, FirstDrawsOfKnownSeeds) {
    for (const auto& c : first_draws) {
        powerlaw::srand(c.seed);
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            EXPECT_EQ(powerlaw::rand(), c.draws[i]) << "seed " << c.seed << ", draw " << i;
    }
}

// The first step takes state 0 to 1, so seed 0 runs one draw behind seed 1 for ever after.
TEST(Rand, SeedZeroRunsOneDrawBehindSeedOne) {
    std::array<int, 1000> one{};
    powerlaw::srand(1);
    for (auto& k : one) k = powerlaw::rand();
    powerlaw::srand(0);
    EXPECT_EQ(powerlaw::rand(), 0);
    for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(powerlaw::rand(), one[i]) << i;
}

// Stepping back and jumping ahead, which the checker leans on, against the published step
// taken one at a time.
TEST(Rand, StepBackAndJumpAheadAgreeWithTheSteps) {
    for (const std::uint32_t start : {0u, 1u, 12345u, 65535u, 0xFFFFFFFFu}) {
        reference::Lcg g{start};
        std::uint32_t before = start;
        for (std::uint32_t n = 1; n <= 300000; ++n) {
            g.next();
            ASSERT_EQ(powerlaw::rand_prev(g.state), before) << start << ", step " << n;
            before = g.state;
            if (n % 9973 == 0 || n < 3 || n == 300000) {
                ASSERT_EQ(powerlaw::rand_jump(n)(start), g.state) << start << ", " << n;
            }
        }
    }
    EXPECT_EQ(powerlaw::rand_jump(0)(7), 7u);
}

// The distance between two states, in steps modulo 2^31, against steps taken one at a time;
// and, for distances too long to step, against the jump it undoes.
TEST(Rand, DistanceCountsTheStepsBetweenTwoStates) {
    for (const std::uint32_t start : {0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu}) {
        reference::Lcg g{start};
        EXPECT_EQ(powerlaw::rand_distance(start, start), 0u);
        for (std::uint32_t n = 1; n <= 300000; ++n) {
            g.next();
            if (n < 40 || n % 7919 == 0) {
                ASSERT_EQ(powerlaw::rand_distance(start, g.state), n) << start << ", " << n;
            }
        }
        // Bit 31 does not count: the two states that differ only there are 0 steps apart.
        EXPECT_EQ(powerlaw::rand_distance(start, start ^ 0x80000000u), 0u);
        // Backwards is the way round the 2^31-state cycle.
        reference::Lcg b{start};
        b.back();
        EXPECT_EQ(powerlaw::rand_distance(start, b.state), 0x7FFFFFFFu) << start;
        for (const std::uint32_t n : {1u << 20, 1u << 30, 0x7FFFFFFFu, 1234567891u})
            EXPECT_EQ(powerlaw::rand_distance(start, powerlaw::rand_jump(n)(start)), n);
    }
}

// The next line's state passes over draws of 0: seed 0's first draw is 0, its first line the
// draw 346; seed 1's first draw writes a line.
TEST(Rand, NextLinePassesOverDrawsOfZero) {
    EXPECT_EQ(powerlaw::rand_draw(powerlaw::rand_next_line(0)), 346);
    EXPECT_EQ(powerlaw::rand_next_line(0), powerlaw::rand_next(1));
    EXPECT_EQ(powerlaw::rand_draw(powerlaw::rand_next_line(1)), 346);
}

// The seed is the clock's low 16 bits; these catch a clock cut to 32 bits, or sign trouble.
TEST(ClockSeed, LowSixteenBitsOfTheClock) {
    struct Case {
        std::int64_t seconds;
        std::uint16_t seed;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {1797940800, 26176}, // 2026-12-22 12:00:00 UTC
        {2147483648, 0},     // 2038-01-19 03:14:08, one past the 32-bit clock
        {4102444800, 22272}, // 2100-01-01
        {-1, 65535},         // a clock set before 1970
        {-65537, 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(powerlaw::clock_seed(c.seconds), c.seed) << c.seconds;
        EXPECT_EQ(powerlaw::clock_seed(c.seconds + 65536), c.seed) << c.seconds << " + 65536";
        EXPECT_EQ(powerlaw::clock_seed(c.seconds + 7 * 65536), c.seed)
            << c.seconds << " + 7 * 65536";
    }
}

} // namespace
