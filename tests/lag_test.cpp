// Files of every k-th line of a run, as awk 'NR % k == 0' and sed -n 'F~kp' make them, whole,
// damaged, and as a short stretch among lines of no run: each named with its seed, its step and
// the run's lines it starts and ends at, from how the file was made.
#include "check.hpp"
#include "file_edits.hpp"
#include "lag_search.hpp"
#include "reference.hpp"
#include "step_lattice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using powerlaw::Verdict;

powerlaw::Judgement judge(const std::string& file) {
    return powerlaw::judge(file.data(), file.size());
}

// Lines first, first + step, ... of the run's lines, `count` of them (all there are for -1).
std::string every(const std::vector<std::string>& run, int step, int first, int count = -1) {
    std::string out;
    for (int line = first; line <= static_cast<int>(run.size()) && count != 0;
         line += step, --count)
        out += run[static_cast<std::size_t>(line - 1)];
    return out;
}

// The run's last line of the pattern: the last of first, first + step, ... that it writes.
int last_of(int lines, int step, int first) { return first + (lines - first) / step * step; }

// The file with its CRs taken out, as tr -d '\r' leaves it.
std::string without_cr(std::string file) {
    std::erase(file, '\r');
    return file;
}

// The run's first line after a draw of 0 past its line 1000, by the reference generator's steps.
int line_after_zero(std::uint16_t seed) {
    reference::Lcg g{seed};
    for (int i = 0, line = 0; i < reference::draws_per_run; ++i) {
        if (g.next() != 0)
            ++line;
        else if (line > 1000)
            return line + 1;
    }
    return -1;
}

TEST(EveryKthLine, NamesSeedStepAndFirstLine) {
    struct Case {
        std::uint16_t seed;
        int step, first;
        const char* ordinal;
    };
    const Case cases[] = {
        {12345, 2, 2, "2nd"},   // awk 'NR % 2 == 0'
        {26176, 3, 1, "3rd"},   // sed -n '1~3p'
        {777, 10, 10, "10th"},  // awk 'NR % 10 == 0'
        {4242, 16, 7, "16th"},  // sed -n '7~16p'
        {65535, 7, 3, "7th"},   // sed -n '3~7p'
        {12345, 10, 0, "10th"}, // from 5 lines before a draw of 0
        // Steps whose map leaves some buckets of its table far fuller than the rest.
        {8965, 4, 1, "4th"},   // sed -n '1~4p'
        {4242, 14, 2, "14th"}, // sed -n '2~14p'
    };
    for (const Case& c : cases) {
        const std::vector<std::string> run = edits::split(reference::file_for_seed(c.seed));
        // From 5 lines before a draw of 0: the file's first two lines are 11 draws apart.
        const int first = c.first > 0 ? c.first : line_after_zero(c.seed) - 5;
        ASSERT_GT(first, 0);
        const int L = static_cast<int>(run.size());
        const auto j = judge(every(run, c.step, first));
        EXPECT_EQ(j.verdict, Verdict::changed) << c.seed;
        EXPECT_EQ(j.seed, c.seed);
        EXPECT_EQ(j.lines, L) << c.seed;
        EXPECT_EQ(j.details, std::string("holds every ") + c.ordinal +
                                 " line of the run, from its line " + std::to_string(first) +
                                 " to its line " + std::to_string(last_of(L, c.step, first)));
    }
}

// Every 10th line of seed 12345's run from its line 1279 to its end: seeds whose runs start
// between its first state and the file's first line's hold the file too, if they reach its
// last line. The reference generator's steps find them: a seed's state is the seed.
TEST(EveryKthLine, SeedsAlikeAreListed) {
    const std::vector<std::string> run = edits::split(reference::file_for_seed(12345));
    const std::string file = every(run, 10, 1279);
    const int lines = static_cast<int>(edits::split(file).size());
    std::vector<std::pair<std::uint16_t, int>> holders; // each with its line of the first
    reference::Lcg g{12345};
    for (int line = 0; line < 1279;) {
        if (g.next() != 0) ++line;
        if ((g.state & 0x7FFFFFFFu) < 65536 && line < 1279) {
            const auto seed = static_cast<std::uint16_t>(g.state);
            const std::vector<std::string> other = edits::split(reference::file_for_seed(seed));
            if (every(other, 10, 1279 - line, lines) == file)
                holders.push_back({seed, 1279 - line});
        }
    }
    ASSERT_EQ(holders.size(), 1u); // one such seed: 17743, from its line 6
    const auto j = judge(file);
    EXPECT_EQ(j.verdict, Verdict::changed);
    EXPECT_EQ(j.seed, holders[0].first);
    EXPECT_EQ(j.alike_count, 2u);
    EXPECT_EQ(j.others, "one of 2 seeds that fit alike: " + std::to_string(holders[0].first) +
                            " from its line " + std::to_string(holders[0].second) +
                            ", 12345 from its line 1279");
}

// Lines lost from the pattern, and lines not in it: a changed line, a header, lines put in.
TEST(EveryKthLine, NamesLinesLostAndLinesOutOfPattern) {
    const std::vector<std::string> run = edits::split(reference::file_for_seed(777));
    const std::string last = std::to_string(last_of(static_cast<int>(run.size()), 10, 10));
    const std::string file = every(run, 10, 10);
    // Line 500 holds the run's line 5000; lines 1001 to 1100 its lines 10010 to 11000.
    const std::string changed = edits::digit_changed(file, 500);
    const std::string lost =
        edits::lines_of(changed, 1, 1000) +
        edits::lines_of(changed, 1101, static_cast<int>(edits::split(changed).size()));
    struct Case {
        const char* what;
        std::string file, details;
    };
    const Case cases[] = {
        {"a header", "value\r\n" + file,
         "holds every 10th line of the run, from its line 10 to its line " + last +
             "; 1 of its lines is not in that pattern, the first line 1"},
        {"lines end in LF", without_cr(file),
         "lines end in LF, not CR LF; and holds every 10th line of the run, from its line 10 to "
         "its line " +
             last},
        {"its lines 20010 to 21000 before its lines 10 to 1000",
         every(run, 10, 20010, 100) + every(run, 10, 10, 100),
         "holds pieces of every 10th line of the run, not in its order, between its lines 10 "
         "and 21000"},
        {"cut after line 5000", edits::lines_of(file, 1, 5000),
         "holds every 10th line of the run, from its line 10 to its line 50000"},
        {"line 500 changed and lines 1001 to 1100 lost", lost,
         "holds every 10th line of the run, from its line 10 to its line " + last +
             "; lacks 100 of those lines, the first its line 10010; 1 of its lines is not in "
             "that pattern, the first line 500"},
    };
    for (const Case& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        EXPECT_EQ(j.seed, 777) << c.what;
        EXPECT_EQ(j.details, c.details) << c.what;
    }
}

// The lines a stretch at some step needs, just below and just above where it steps up from 5
// to 6: (T * 15 + 2 * 984) * 2 * 4 * 10^6 <= 32767^3 up to T = 293045 (tests/chance_bounds.py),
// past a whole run's every 2nd line (150000); and for a file of 1000 lines, 5.
TEST(EveryKthLine, LinesNeededAtTheBound) {
    const struct {
        std::int32_t telling;
        int needed;
    } cases[] = {{1, 5}, {1000, 5}, {150000, 5}, {293045, 5}, {293046, 6}, {600000, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(powerlaw::lag_needed_lines(c.telling), c.needed) << c.telling;
}

// A stretch of the fewest lines that count, 6 in a file of this many, with a draw of 0 among the
// steps between each two of its lines in turn, after 293046 lines of draws in no run's order
// (consecutive values of a multiplicative hash): a step that holds it is not passed over where
// only some of its pairs are tried, the one a draw of 0 hides among them.
TEST(EveryKthLine, ShortStretchOverADrawOfZero) {
    const std::vector<std::string> run = edits::split(reference::file_for_seed(12345));
    const int zero = line_after_zero(12345); // a draw of 0 between lines zero - 1 and zero
    ASSERT_GT(zero, 0);
    constexpr int others = 293046, step = 5, lines = 6;
    std::string filler;
    for (std::uint32_t i = 0; i < others; ++i)
        filler += reference::lines().line(1 + static_cast<int>((i * 2654435761u >> 7) % 32767));
    for (int gap = 0; gap + 1 < lines; ++gap) {
        const int first = zero - 1 - gap * step;
        const auto j = judge(filler + every(run, step, first, lines));
        EXPECT_EQ(j.verdict, Verdict::changed) << gap;
        EXPECT_EQ(j.seed, 12345) << gap;
        EXPECT_EQ(j.details, "holds every 5th line of the run, from its line " +
                                 std::to_string(first) + " to its line " +
                                 std::to_string(first + (lines - 1) * step) + "; " +
                                 std::to_string(others) +
                                 " of its lines are not in that pattern, the first line 1")
            << gap;
    }
}

// A short stretch at a step among 1000 lines of no run's order counts where it has the lines
// that chance over all its places and steps needs: 5 (tests/lag_chance.py). With 4 it is not
// named; the file's own run still gives lag 1 the verdict.
TEST(EveryKthLine, ChanceRule) {
    // Lines from all through another run, shuffled: no span of a run holds them.
    const std::string other =
        edits::lines_of(edits::shuffled(reference::file_for_seed(4321)), 1, 1000);
    const std::vector<std::string> run = edits::split(reference::file_for_seed(12345));
    for (const int lines : {4, 5}) {
        const std::string file = edits::lines_of(other, 1, 500) + every(run, 3, 1000, lines) +
                                 edits::lines_of(other, 501, 1000);
        const auto j = judge(file);
        if (lines < 5) {
            EXPECT_EQ(j.details.find("holds every"), std::string::npos) << j.details;
            continue;
        }
        EXPECT_EQ(j.verdict, Verdict::changed);
        EXPECT_EQ(j.seed, 12345);
        EXPECT_EQ(j.details, "holds every 3rd line of the run, from its line 1000 to its line "
                             "1012; 1000 of its lines are not in that pattern, the first line 1");
    }
    const std::string whole = reference::file_for_seed(12345);
    EXPECT_EQ(judge(whole).verdict, Verdict::ok);
    const auto cut = judge(edits::lines_of(whole, 1, 5000));
    EXPECT_EQ(cut.seed, 12345);
    EXPECT_EQ(cut.details.find("every"), std::string::npos) << cut.details;
}

// The map of n steps, s -> a s + c modulo 2^32, from the reference generator stepped n times
// from the states 0 and 1.
struct Map {
    std::uint32_t a, c;
};
Map map_of_steps(int n) {
    reference::Lcg zero{0}, one{1};
    for (int i = 0; i < n; ++i) zero.next(), one.next();
    return {one.state - zero.state, zero.state};
}

// The x below 2^16 whose a x - want modulo 2^31 is below 2^16, each tried.
std::vector<std::uint32_t> low_parts_tried(std::uint32_t a, std::uint32_t want) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t x = 0; x < 1u << 16; ++x)
        if (((a * x - want) & 0x7FFFFFFFu) < 1u << 16) out.push_back(x);
    return out;
}

// The steps up to 16, whose pairs the search at a step tries (4 and 14 have short lattice
// vectors: a pair's states lie on one line of up to 13), and far ones up to a quarter of a run.
const int lattice_steps[] = {2,  3,  4,  5,  6,  7,  8,    9,     10,   11,
                             12, 13, 14, 15, 16, 17, 1000, 20000, 75000};

// Each x found once, and every x found, at the square's edges (x and a x - want at 0 and at
// 2^16 - 1, made so) and at random windows, for each step.
TEST(StepLattice, FindsEveryLowPartOfAPair) {
    std::mt19937 random(7);
    for (const int step : lattice_steps) {
        const Map m = map_of_steps(step);
        const std::uint32_t a = m.a & 0x7FFFFFFFu;
        const powerlaw::StepLattice l = powerlaw::step_lattice(m.a);
        std::vector<std::uint32_t> wants;
        for (const std::uint32_t x : {0u, 65535u, 12345u})
            for (const std::uint32_t y : {0u, 65535u}) wants.push_back((a * x - y) & 0x7FFFFFFFu);
        for (int i = 0; i < 3; ++i)
            wants.push_back(static_cast<std::uint32_t>(random() & 0x7FFFFFFFu));
        for (const std::uint32_t want : wants) {
            std::vector<std::uint32_t> found;
            powerlaw::each_low_part(l, want, [&](std::uint32_t x) { found.push_back(x); });
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, low_parts_tried(a, want)) << "step " << step << ", want " << want;
        }
    }
}

// A pair and its third line, n and 2n steps on, ruled out only where no state of the first draw
// has both: never where one has, at the cube's corners and at random states; and the cube's
// basis is one of the lattice.
TEST(StepLattice, CubeKeepsEveryPairAndThirdLineThatFit) {
    std::mt19937 random(11);
    for (int step = powerlaw::min_lag; step <= powerlaw::max_lag; ++step) {
        const Map m = map_of_steps(step), m2 = map_of_steps(2 * step);
        const std::uint32_t a = m.a & 0x7FFFFFFFu, a2 = m2.a & 0x7FFFFFFFu;
        const powerlaw::StepCube c = powerlaw::step_cube(m.a, m2.a);
        ASSERT_TRUE(powerlaw::step_cube_holds(c, m.a, m2.a)) << step;
        struct Point {
            std::uint32_t x, y, z;
        };
        std::vector<Point> points;
        for (const std::uint32_t x : {0u, 65535u})
            for (const std::uint32_t y : {0u, 65535u})
                for (const std::uint32_t z : {0u, 65535u}) points.push_back({x, y, z});
        for (int i = 0; i < 20; ++i)
            points.push_back({static_cast<std::uint32_t>(random() & 0xFFFFu),
                              static_cast<std::uint32_t>(random() & 0xFFFFu),
                              static_cast<std::uint32_t>(random() & 0xFFFFu)});
        for (const Point& p : points) {
            const std::uint32_t want = (a * p.x - p.y) & 0x7FFFFFFFu;
            const std::uint32_t want2 = (a2 * p.x - p.z) & 0x7FFFFFFFu;
            EXPECT_TRUE(powerlaw::cube_may_hold(c, want, want2)) << step << " " << p.x;
        }
        // A random state's draws at 0, n and 2n steps: the states of its draw whose pair and
        // third line fit it are there.
        for (int i = 0; i < 20; ++i) {
            reference::Lcg g{static_cast<std::uint32_t>(random())};
            const std::uint32_t high = g.state & 0x7FFF0000u;
            for (int n = 0; n < step; ++n) g.next();
            const std::uint32_t want = ((g.state & 0x7FFF0000u) - (m.a * high + m.c)) & 0x7FFFFFFFu;
            for (int n = 0; n < step; ++n) g.next();
            const std::uint32_t want2 =
                ((g.state & 0x7FFF0000u) - (m2.a * high + m2.c)) & 0x7FFFFFFFu;
            EXPECT_TRUE(powerlaw::cube_may_hold(c, want, want2)) << step;
        }
    }
}

} // namespace
