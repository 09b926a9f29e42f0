// The chance a mixture of runs in any order is weighed against: the least span of a run's lines
// that counts, for files that hold each value of the table c times, as tests/mixture_chance.py
// works it out in 60-digit decimal arithmetic (one line less is within chance), with the few
// lines a part may lack.
#include "mixture.hpp"

#include "check.hpp"
#include "file_edits.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LeastMixedSpan, IsTheBoundWorkedOutExactly) {
    struct Row {
        std::int32_t each; // the file's lines of every value
        std::int32_t least;
    };
    for (const Row& row : {Row{0, 70}, Row{1, 2185}, Row{2, 8128}, Row{3, 17236}, Row{5, 41998},
                           Row{64, powerlaw::N + 1}}) {
        const powerlaw::DrawCounts counts(powerlaw::rand_max + 1, row.each);
        EXPECT_EQ(powerlaw::least_mixed_span(counts), row.least) << row.each << " lines a value";
    }
}

// A run's lines sorted, one in 500 of them changed to another run's line there: a file that
// one run holds but for those, as it breaks into spans at the lines lost wherever no other line
// holds their values. It is that run's, not several runs' together.
TEST(Mixture, OneRunWithLinesChangedIsNoMixture) {
    const std::vector<std::string> own = edits::split(reference::file_for_seed(26176));
    const std::vector<std::string> other = edits::split(reference::file_for_seed(1234));
    std::string file;
    for (std::size_t i = 0; i < own.size(); ++i) file += (i + 1) % 500 == 0 ? other[i] : own[i];
    const std::string sorted = edits::sorted(file);
    const powerlaw::Judgement j = powerlaw::judge(sorted.data(), sorted.size());
    EXPECT_EQ(j.verdict, powerlaw::Verdict::changed);
    EXPECT_EQ(j.seed, 26176);
    EXPECT_EQ(j.details.find("runs together"), std::string::npos) << j.details;
}

} // namespace
