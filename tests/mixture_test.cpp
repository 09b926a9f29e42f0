// The chance a mixture of runs in any order is weighed against: the least span of a run's lines
// that counts, for files that hold each value of the table c times, as tests/mixture_chance.py
// works it out in 60-digit decimal arithmetic (one line less is within chance), with the few
// lines a part may lack.
#include "mixture.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LeastMixedSpan, IsTheBoundWorkedOutExactly) {
    struct Row {
        std::int32_t each; // the file's lines of every value
        std::int32_t least;
    };
    for (const Row& row : {Row{0, 66}, Row{1, 2107}, Row{2, 7926}, Row{3, 16898}, Row{5, 41399},
                           Row{64, powerlaw::N + 1}}) {
        const powerlaw::DrawCounts counts(powerlaw::rand_max + 1, row.each);
        EXPECT_EQ(powerlaw::least_mixed_span(counts), row.least) << row.each << " lines a value";
    }
}

} // namespace
