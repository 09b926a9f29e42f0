// The chance a mixture of runs in any order is weighed against: the least span of a run's lines
// that counts, for files that hold each value of the table c times, as tests/mixture_chance.py
// works it out in 60-digit decimal arithmetic (one line less is within chance), with the few
// lines a part may lack.
#include "mixture.hpp"

#include "check.hpp"
#include "file_edits.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LeastMixedSpan, IsTheBoundWorkedOutExactly) {
    struct Row {
        std::int32_t each; // the file's lines of every value
        std::int32_t least;
    };
    for (const Row& row : {Row{0, 71}, Row{1, 2197}, Row{2, 8161}, Row{3, 17290}, Row{5, 42095},
                           Row{64, powerlaw::N + 1}}) {
        const powerlaw::DrawCounts counts(powerlaw::rand_max + 1, row.each);
        EXPECT_EQ(powerlaw::least_mixed_span(counts), row.least) << row.each << " lines a value";
    }
}

// No counts give a span shorter than a file of no lines does: a file of fewer lines than two
// such spans hold is no mixture, and its way is not tried.
TEST(LeastMixedSpan, IsNoShorterThanForAFileOfNoLines) {
    EXPECT_EQ(powerlaw::least_mixed_span(powerlaw::DrawCounts(powerlaw::rand_max + 1, 0)),
              powerlaw::least_span_of_any);
    struct Row {
        std::int32_t value, count; // one value held, the rest not, or held once
        std::int32_t others;
    };
    for (const Row& row : {Row{1, 300000, 0}, Row{32767, 40, 0}, Row{5, 1, 1}, Row{7, -50, 1}}) {
        powerlaw::DrawCounts counts(powerlaw::rand_max + 1, row.others);
        counts[static_cast<std::size_t>(row.value)] = row.count;
        EXPECT_GE(powerlaw::least_mixed_span(counts), powerlaw::least_span_of_any)
            << row.count << " lines of " << row.value;
    }
}

// A part's lines past a run's first or last line, some of them held by counts that hold a share
// of the values, are the file's only where chance holds as many in fewer than its share of
// tests: the least number held, as tests/mixture_chance.py works it out in exact fractions (one
// fewer is within chance; more than the lines where none is enough).
TEST(EndLines, AreBeyondChanceAsTheBoundWorkedOutExactly) {
    struct Row {
        std::int32_t lines;
        int values_held; // of the 32767
        std::int32_t least;
    };
    for (const Row& row : {Row{1, 1, 2}, Row{3, 8, 3}, Row{8, 16384, 9}, Row{40, 20480, 41},
                           Row{100, 16384, 82}, Row{30, 4096, 20}, Row{2000, 32256, 1998}}) {
        const double q = double(row.values_held) / powerlaw::rand_max;
        EXPECT_FALSE(powerlaw::held_beyond_chance(row.lines, row.least - 1, q))
            << row.lines << " lines, " << row.values_held << " values held";
        if (row.least <= row.lines) {
            EXPECT_TRUE(powerlaw::held_beyond_chance(row.lines, row.least, q))
                << row.lines << " lines, " << row.values_held << " values held";
        }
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

// Three runs' first 100000 lines and another's first 8000, sorted together: the fourth run's
// lines are too few to count among the others', and the counts they leave hold some lines past
// the other runs' first lines by chance. Each run named is one that made the file, from its
// line 1, with all the lines it made.
// The pieces of a judgement counted together with others.
std::vector<powerlaw::Piece> together(const powerlaw::Judgement& j) {
    std::vector<powerlaw::Piece> out;
    for (const powerlaw::Piece& p : j.pieces)
        if (p.map.kind == powerlaw::MapKind::together) out.push_back(p);
    return out;
}

TEST(Mixture, RunsNamedFromTheirFirstLinesWhereLinesOfARunNotFoundAreLeft) {
    std::string file;
    for (const auto& [seed, lines] : {std::pair{26176, 100000}, std::pair{1234, 100000},
                                      std::pair{5, 100000}, std::pair{777, 8000}}) {
        const std::vector<std::string> run =
            edits::split(reference::file_for_seed(static_cast<std::uint16_t>(seed)));
        for (int i = 0; i < lines; ++i) file += run[static_cast<std::size_t>(i)];
    }
    const std::string sorted = edits::sorted(file);
    const powerlaw::Judgement j = powerlaw::judge(sorted.data(), sorted.size());
    std::vector<int> seeds;
    for (const powerlaw::Piece& r : together(j)) {
        seeds.push_back(r.seed);
        EXPECT_EQ(r.run_line, 1) << r.seed;
        EXPECT_GE(r.run_line + r.run_lines - 1, 100000) << r.seed;
    }
    EXPECT_EQ(seeds, (std::vector<int>{5, 1234, 26176})) << j.details;
}

// A sample of each of two runs' lines, from all through them (one line in 6, as shuf -n 50000
// takes), shuffled together: no span of either, but both runs are named as samples, each with
// no more lines than the file holds of it. Values drawn alike from the whole table, as many,
// name no run.
TEST(Mixture, SamplesOfRunsAreNamedWithNoMoreLinesThanTheyHold) {
    std::string file;
    std::vector<int> taken;
    for (const std::uint16_t seed : {std::uint16_t{26176}, std::uint16_t{1234}}) {
        const std::vector<std::string> run = edits::split(reference::file_for_seed(seed));
        int n = 0;
        for (std::size_t i = 0; i < run.size(); ++i)
            if ((i * 2654435761u + seed) % 6 == 0) file += run[i], ++n;
        taken.push_back(n);
    }
    const std::string mixed = edits::shuffled(file);
    const powerlaw::Judgement j = powerlaw::judge(mixed.data(), mixed.size());
    const std::vector<powerlaw::Piece> runs = together(j);
    ASSERT_EQ(runs.size(), 2u) << j.details;
    EXPECT_EQ(runs[0].seed, 1234);
    EXPECT_EQ(runs[1].seed, 26176);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(runs[i].sample);
        EXPECT_GT(runs[i].held, 0);
        EXPECT_LE(runs[i].held, taken[1 - i]) << j.details;
    }

    std::mt19937 source(4);
    std::uniform_int_distribution<int> value(1, powerlaw::rand_max);
    std::string alike;
    for (int i = 0; i < 100000; ++i) alike += reference::lines().line(value(source));
    const powerlaw::Judgement none = powerlaw::judge(alike.data(), alike.size());
    EXPECT_TRUE(together(none).empty()) << none.details;
}

// Runs' first or last lines, sorted together, with one run's too few among the others' to be
// found: its lines are left over, and hold copies of the values the others draw past where
// their lines stop. Each run named made the file, with no line it did not make: its lines lie
// within those the file was made of.
TEST(Mixture, RunsNamedHoldNoLinesTheyDidNotGive) {
    struct Made {
        std::uint16_t seed;
        std::int32_t lines;
        bool last; // the run's last lines (tail), else its first (head)
    };
    const std::vector<Made> made = {{16145, 129672, false},
                                    {8070, 78136, true},
                                    {16263, 80866, false},
                                    {57006, 93151, true},
                                    {28890, 132094, false}};
    std::string file;
    std::vector<std::pair<std::int32_t, std::int32_t>> given; // each run's lines in the file
    for (const Made& m : made) {
        const std::vector<std::string> run = edits::split(reference::file_for_seed(m.seed));
        const std::int32_t n = static_cast<std::int32_t>(run.size());
        const std::int32_t first = m.last ? n - m.lines + 1 : 1;
        for (std::int32_t i = first; i < first + m.lines; ++i)
            file += run[static_cast<std::size_t>(i - 1)];
        given.emplace_back(first, first + m.lines - 1);
    }
    const std::string sorted = edits::sorted(file);
    const powerlaw::Judgement j = powerlaw::judge(sorted.data(), sorted.size());
    const std::vector<powerlaw::Piece> runs = together(j);
    EXPECT_GE(runs.size(), 2u) << j.details;
    for (const powerlaw::Piece& r : runs) {
        const auto m =
            std::find_if(made.begin(), made.end(), [&](const Made& x) { return x.seed == r.seed; });
        ASSERT_NE(m, made.end()) << r.seed << " made none of it: " << j.details;
        const auto [first, last] = given[static_cast<std::size_t>(m - made.begin())];
        EXPECT_GE(r.run_line, first) << r.seed << ": " << j.details;
        EXPECT_LE(r.run_line + r.run_lines - 1, last) << r.seed << ": " << j.details;
        EXPECT_LE(r.held, m->lines) << r.seed;
    }
}

} // namespace
