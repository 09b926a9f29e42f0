// The seed search's contract: the seeds whose files hold the file's lines, and where. The
// expectations come from the reference generator stepped one draw at a time and the reference
// files searched as text, not from anything the search works out.
#include "file_edits.hpp"
#include "pair_table.hpp"
#include "reference.hpp"
#include "seed_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

powerlaw::FileLines lines_of_text(const std::string& text) {
    powerlaw::MemorySource src(text.data(), text.size());
    return powerlaw::read_lines(src);
}

using edits::lines_of;

powerlaw::Found search(const std::string& text) {
    return powerlaw::find_seeds(lines_of_text(text));
}

using reference::Expected;

// The lines of seed's reference file.
int runs_lines(std::uint16_t seed) {
    const std::string file = reference::file_for_seed(seed);
    return static_cast<int>(std::count(file.begin(), file.end(), '\n'));
}

// The line numbers in seed's file of its k-th draw of 0 that has at least `before` lines
// before it and `after` after it: the line after it is returned.
int line_after_zero(std::uint16_t seed, int before, int after) {
    const std::vector<int> d = reference::draws_for_seed(seed);
    int line = 0, L = 0;
    for (int i = 1; i <= reference::draws_per_run; ++i) L += d[static_cast<std::size_t>(i)] != 0;
    for (int i = 1; i <= reference::draws_per_run; ++i) {
        if (d[static_cast<std::size_t>(i)] != 0)
            ++line;
        else if (line >= before && L - line >= after && line > 1000)
            return line + 1;
    }
    return -1;
}

// A stretch of a file alone: every seed that holds it whole is found, at its place, with all
// of its lines; seeds that hold only some of them are found with fewer.
TEST(SeedSearch, FindsEverySeedThatHoldsAStretchAndWhere) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int zero = line_after_zero(seed, 3, 3); // a draw of 0 between lines zero - 1 and zero
    ASSERT_GT(zero, 0);
    struct Case {
        const char* what;
        int first, last;
    };
    const Case cases[] = {
        {"5 lines from the middle", 150001, 150005},
        {"4 lines, a draw of 0 before the last", zero - 3, zero},
        {"4 lines across a draw of 0", zero - 2, zero + 1},
        {"lines 101 to 200000", 101, 200000},
    };
    for (const auto& c : cases) {
        const std::string text = lines_of(file, c.first, c.last);
        const int n = c.last - c.first + 1;
        const powerlaw::Found found = search(text);
        EXPECT_EQ(found.file_lines, n) << c.what;
        std::vector<Expected> whole;
        for (const auto& s : found.seeds) {
            EXPECT_LE(s.lines, n) << c.what << ", seed " << s.seed;
            if (s.lines < n) continue;
            EXPECT_EQ(s.first.file_line, 1) << c.what << ", seed " << s.seed;
            whole.push_back(
                {s.seed, s.first.run_line, s.first.run_line + n - 1 == runs_lines(s.seed)});
        }
        const auto by_seed = [](const Expected& a, const Expected& b) {
            return a.seed != b.seed ? a.seed < b.seed : a.run_line < b.run_line;
        };
        std::vector<Expected> want = reference::holders(text, n);
        std::sort(whole.begin(), whole.end(), by_seed),
            std::sort(want.begin(), want.end(), by_seed);
        EXPECT_EQ(whole, want) << c.what;
        EXPECT_NE(std::find_if(
                      whole.begin(), whole.end(),
                      [&](const Expected& e) { return e.seed == seed && e.run_line == c.first; }),
                  whole.end())
            << c.what;
    }
}

// A whole file: its seed holds every line, from its first to its last; so does a stretch found
// anywhere, among lines of the table in no run's order, at its place.
TEST(SeedSearch, PlacesOfWholeFilesAndOfStretchesAnywhere) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int L = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
    // Lines of the table, in no run's order.
    const std::string reversed = edits::reversed(lines_of(reference::file_for_seed(777), 1, 7000));
    struct Case {
        const char* what;
        std::string text;
        powerlaw::Place place; // the seed's first
        int lines;             // its lines that the file holds
    };
    const Case cases[] = {
        {"the whole file", file, {1, 1}, L},
        {"100 lines among 7000 in no run's order",
         lines_of(reversed, 1, 3000) + lines_of(file, 5001, 5100) + lines_of(reversed, 3001, 7000),
         {3001, 5001},
         100},
        {"200 copies of one line in front",
         edits::repeated("1.000027\r\n", 200) + file,
         {201, 1},
         L},
        {"the whole file twice: each line counts once", file + file, {1, 1}, L},
    };
    for (const auto& c : cases) {
        const powerlaw::Found found = search(c.text);
        const auto it = std::find_if(found.seeds.begin(), found.seeds.end(),
                                     [&](const powerlaw::SeedFit& s) { return s.seed == seed; });
        ASSERT_NE(it, found.seeds.end()) << c.what;
        EXPECT_EQ(it->lines, c.lines) << c.what;
        EXPECT_EQ(it->first.file_line, c.place.file_line) << c.what;
        EXPECT_EQ(it->first.run_line, c.place.run_line) << c.what;
    }
}

// No five lines in a row of a run's file, but threes in their hundreds on one run's length:
// together they count, and the seed is found from its first line.
TEST(SeedSearch, ShortStretchesTogetherCount) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    for (const std::string& text :
         {edits::every_nth_changed(file, 4), edits::every_nth_lost(file, 4)}) {
        const powerlaw::Found found = search(text);
        const auto it = std::find_if(found.seeds.begin(), found.seeds.end(),
                                     [&](const powerlaw::SeedFit& s) { return s.seed == seed; });
        ASSERT_NE(it, found.seeds.end());
        EXPECT_EQ(it->first.file_line, 1);
        EXPECT_EQ(it->first.run_line, 1);
        EXPECT_GE(it->lines, 12);
        // No other seed holds more; those whose runs pass the same draws hold as many at most.
        for (const auto& s : found.seeds) EXPECT_LE(s.lines, it->lines) << s.seed;
    }
}

// Stretches that meet on the cycle, the same run's lines, are counted once each and as one
// piece, however the file repeats or parts them; one across place 0 of the cycle (the run of
// the seed found by stepping back from state 0) is two pieces, one each side.
TEST(SeedSearch, StretchesThatMeetAreCountedOnce) {
    const std::string file = reference::file_for_seed(12345);
    const std::string other = "total\r\n"; // a line of no number between two stretches
    reference::Lcg g{0};
    int to_zero = 0; // the draws from the seed's state to state 0
    while ((g.state & 0x7FFFFFFFu) >= 1u << 16 || to_zero < 1000) g.back(), ++to_zero;
    const auto across = static_cast<std::uint16_t>(g.state & 0xFFFFu);
    ASSERT_LT(to_zero, reference::draws_per_run - 1000);
    const std::vector<int> draws = reference::draws_for_seed(across);
    const int line = static_cast<int>(std::count_if(draws.begin() + 1, draws.begin() + to_zero + 1,
                                                    [](int k) { return k != 0; }));
    const std::string wraps = reference::file_for_seed(across);
    struct Case {
        const char* what;
        std::string text;
        int lines, pieces;
    };
    const Case cases[] = {
        {"a stretch twice", lines_of(file, 1001, 1100) + lines_of(file, 1001, 1100), 100, 1},
        {"two that meet, parted in the file",
         lines_of(file, 1001, 1100) + other + lines_of(file, 1101, 1200), 200, 1},
        {"two that overlap", lines_of(file, 1001, 1100) + other + lines_of(file, 1051, 1150), 150,
         1},
        {"two far apart", lines_of(file, 1001, 1100) + other + lines_of(file, 201001, 201100), 200,
         2},
        {"one across place 0", lines_of(wraps, line - 300, line + 300), 601, 2},
    };
    for (const auto& c : cases) {
        const powerlaw::Found found = search(c.text);
        ASSERT_FALSE(found.seeds.empty()) << c.what;
        for (const auto& s : found.seeds) EXPECT_EQ(s.lines, c.lines) << c.what << ", " << s.seed;
        EXPECT_EQ(found.pieces.most_held, c.pieces) << c.what;
    }
}

// Lines of the table shuffled: chance gives no stretch long enough, so no seed is found.
TEST(SeedSearch, ShuffledLinesFitNoSeed) {
    const std::string shuffled = edits::shuffled(reference::file_for_seed(12345));
    const powerlaw::Found found = search(shuffled);
    EXPECT_TRUE(found.seeds.empty())
        << found.seeds.size() << " seeds, the first " << found.seeds[0].seed;
    EXPECT_EQ(found.needed, 5);
}

// One line of a run among other lines is no evidence: nearly every line of the table is the
// first or the last line of some seed's file. Only a file of one line is looked for so.
TEST(SeedSearch, ALoneLineAmongOtherLinesNamesNoSeed) {
    const std::string line = lines_of(reference::file_for_seed(12345), 150000, 150000);
    std::string numbers, words;
    for (int i = 1; i <= 5000; ++i) numbers += std::to_string(i) + "\n";
    for (int i = 0; i < 5000; ++i) words += "hello\r\n";
    for (const std::string& text : {numbers + line + numbers, words + line + words, line + words}) {
        const powerlaw::Found found = search(text);
        EXPECT_TRUE(found.seeds.empty()) << found.seeds.size() << " seeds";
        EXPECT_FALSE(found.one_line);
    }
    const powerlaw::Found alone = search(line);
    EXPECT_TRUE(alone.one_line);
    for (const auto& s : alone.seeds) EXPECT_TRUE(s.has_first || s.has_last) << s.seed;
}

// Two lines give away every state that draws them, next to each other or over a draw of 0; the
// states come from the reference generator's steps.
TEST(PairStates, EveryStateThatDrawsAPair) {
    for (const std::uint16_t seed : {1, 12345, 65535}) {
        reference::Lcg g{seed};
        for (int i = 0; i < 20000; ++i) {
            int k1 = g.next();
            if (k1 == 0) continue;
            const std::uint32_t s = g.state & 0x7FFFFFFFu;
            const reference::Lcg at = g;
            int k2;
            while ((k2 = g.next()) == 0) {
            }
            std::uint32_t states[powerlaw::max_pair_states];
            const int n = powerlaw::pair_states(k1, k2, states);
            ASSERT_NE(std::find(states, states + n, s), states + n) << seed << ", draw " << i;
            for (int j = 0; j < n; ++j) { // and every state given draws the pair
                reference::Lcg h{states[j]};
                ASSERT_EQ(h.draw(), k1);
                int next;
                while ((next = h.next()) == 0) {
                }
                ASSERT_EQ(next, k2);
            }
            g = at;
        }
    }
}

// The states of one draw that n steps take into a range of draws are all those that do, in
// their order, against every one of the draw's 65536 states stepped n times by the reference
// generator: ranges of one draw, a few, ones that wrap past the top of the states, and all.
TEST(StatesMappedInto, EveryStateOfADrawThatLandsInARange) {
    std::vector<std::uint32_t> got, want;
    for (const int steps : {1, 3, 16}) {
        // The map of `steps` steps, a * state + c, read off the reference generator.
        reference::Lcg zero{0}, one{1};
        for (int i = 0; i < steps; ++i) zero.next(), one.next();
        const std::uint32_t c = zero.state, a = one.state - zero.state;
        auto sorted = std::make_unique<powerlaw::JumpTable>();
        powerlaw::sort_low_parts(a, c, *sorted);
        struct Range {
            int first, last;
        };
        for (const int k : {1, 777, 32767})
            for (const Range r : {Range{5, 5}, Range{100, 103}, Range{30000, 32767},
                                  Range{1, 32767}, Range{32767, 32767}}) {
                got.clear(), want.clear();
                powerlaw::states_mapped_into(*sorted, k, r.first, r.last, got);
                for (std::uint32_t x = 0; x < 65536; ++x) {
                    reference::Lcg g{static_cast<std::uint32_t>(k) << 16 | x};
                    int d = 0;
                    for (int i = 0; i < steps; ++i) d = g.next();
                    if (r.first <= d && d <= r.last)
                        want.push_back(static_cast<std::uint32_t>(k) << 16 | x);
                }
                ASSERT_EQ(got, want)
                    << steps << " steps, draw " << k << " into " << r.first << ".." << r.last;
                if (steps != 1) continue;
                got.clear(); // one step has the pair table
                powerlaw::states_mapped_into(powerlaw::pair_table, k, r.first, r.last, got);
                ASSERT_EQ(got, want)
                    << "pair table, draw " << k << " into " << r.first << ".." << r.last;
            }
    }
}

// The lines a stretch needs: the least m with tries * 2 * odds <= 32767^(m - 2), odds = 4 * 10^6
// for a stretch in a row, just below and just above each step as tests/chance_bounds.py works
// them out: 32767^2 / (8 * 10^6) = 134.2, 32767^3 / (8 * 10^6) = 4397643.3.
TEST(NeededLines, FromTheNumberOfTries) {
    struct Case {
        std::size_t tries;
        int needed;
    };
    const Case cases[] = {{1, 4}, {134, 4}, {135, 5}, {4397643, 5}, {4397644, 6}};
    for (const auto& c : cases) EXPECT_EQ(powerlaw::needed_lines(c.tries), c.needed) << c.tries;
    // A file of two or three lines is looked for at every seed's ends: 2 * 65536 / 32767^m is
    // 1.2 * 10^-4 for two, 3.7 * 10^-9 for three, against one in 3.2 * 10^7.
    EXPECT_EQ(powerlaw::end_lines_needed(), 3);
}

// Short stretches together: the least m with n C(n - 1, m - 1) (N / 2^31)^(m - 1) < 1 / (8 *
// 10^6), at the counts of places where it steps up, as tests/chance_bounds.py works them out
// exactly.
TEST(TogetherNeeded, FromTheCountOfPlaces) {
    struct Case {
        std::size_t distinct;
        int needed;
    };
    const Case cases[] = {{1, 2},  {3, 3},  {4, 4},   {24, 4},    {25, 5},
                          {97, 5}, {98, 6}, {258, 6}, {2167, 10}, {2168, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(powerlaw::together_needed(c.distinct), c.needed) << c.distinct;
}

// The pieces one run must hold to be more than chance: tests/chance_bounds.py works them out
// in 60-digit arithmetic, and gives the counts of six-place pieces at which they step up.
TEST(PiecesNeeded, FromTheCountOfPieces) {
    struct Case {
        std::int32_t pieces;
        std::int64_t draws;
        int needed;
    };
    const Case cases[] = {{1, 6, 3},    {2, 12, 4},   {18, 108, 4}, {19, 114, 5},
                          {84, 504, 5}, {85, 510, 6}, {20, 120, 5}, {50000, 300000, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(powerlaw::pieces_needed(c.pieces, c.draws), c.needed) << c.pieces;
}

} // namespace
