#include "coarse_search.hpp"

#include <gtest/gtest.h>

#include <cmath>

// A stretch of coarse values counts where S (w / 32767)^L < 1 / (32 * 10^6), its share of the
// budget, S = 2 * 2^26 + 15 * 2^21 the states tried (two forms in a row, and fifteen steps), for
// L further lines of w draws each: the least such L, as tests/chance_bounds.py works it out
// exactly, counts, and one line fewer does not. Widths of a line at 2 decimals near 10 (4) and
// near 1 (364), and at 1
// decimal near 10 (36) and near 1 (3641).
TEST(CoarseBeatsChance, AtTheLeastLinesThatCount) {
    struct Case {
        int width, lines;
    };
    const Case cases[] = {{4, 5}, {36, 6}, {364, 9}, {3641, 17}};
    for (const Case& c : cases) {
        const double line = std::log2(c.width / 32767.0);
        EXPECT_TRUE(powerlaw::coarse_beats_chance(c.lines * line)) << c.width;
        EXPECT_FALSE(powerlaw::coarse_beats_chance((c.lines - 1) * line)) << c.width;
    }
}
