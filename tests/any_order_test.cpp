// Files that hold a run's lines in another order, made from real runs' lines (worked out without
// the code under test): sorted, reversed, shuffled, with lines lost, put in or changed, and
// samples that no run's counts tell.
#include "any_order.hpp"
#include "check.hpp"
#include "file_edits.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using powerlaw::Verdict;

std::int32_t count_lines(const std::string& file) {
    return static_cast<std::int32_t>(std::count(file.begin(), file.end(), '\n'));
}

powerlaw::Judgement judge(const std::string& file) {
    return powerlaw::judge(file.data(), file.size());
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l;
    return out;
}

// The line without its CR LF.
std::string text(const std::string& line) { return line.substr(0, line.find('\r')); }

// "; WHAT: t1, t2 (3 lines), and N more lines": the texts grouped by text, in the order of their
// first line, six of them at most, as the verdict lists values.
std::string listed(const char* what, const std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, std::size_t>> groups;
    for (const auto& t : texts) {
        const auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == t; });
        if (it != groups.end())
            ++it->second;
        else
            groups.push_back({t, 1});
    }
    std::string out = std::string("; ") + what + ": ";
    std::size_t shown = 0;
    for (std::size_t i = 0; i < groups.size() && i < 6; ++i) {
        out += (i > 0 ? ", " : "") + groups[i].first;
        if (groups[i].second > 1) out += " (" + std::to_string(groups[i].second) + " lines)";
        shown += groups[i].second;
    }
    if (texts.size() > shown)
        out += ", and " + std::to_string(texts.size() - shown) +
               (texts.size() - shown == 1 ? " more line" : " more lines");
    return out;
}

// Whether the text is a line of the table, the text of some draw.
bool is_table_text(const std::string& t) {
    const auto& all = reference::lines().text;
    return std::find(all.begin(), all.end(), t + "\r\n") != all.end();
}

// Every seed's count of a draw in its run, as the generator's own steps count it; and the same
// for several draws at once, a byte a seed, from one room for their places (each draw's places
// made over the last one's).
TEST(RunCountsOf, EverySeedsCountOfADraw) {
    const std::vector<int> draws = {1, 2, 12345, 16384, 32767};
    const std::vector<std::vector<std::uint8_t>> rows = powerlaw::run_counts_of(draws);
    ASSERT_EQ(rows.size(), draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const int draw = draws[i];
        const std::vector<std::uint16_t> counts = powerlaw::run_counts_of(draw);
        ASSERT_EQ(counts.size(), 65536u);
        ASSERT_EQ(rows[i].size(), 65536u);
        for (const std::uint16_t seed : {0, 1, 2, 777, 12345, 26176, 65535}) {
            const std::vector<int> d = reference::draws_for_seed(seed);
            const auto stepped = std::count(d.begin() + 1, d.end(), draw);
            EXPECT_EQ(counts[seed], stepped) << "seed " << seed << ", draw " << draw;
            EXPECT_EQ(rows[i][seed], stepped) << "seed " << seed << ", draw " << draw;
        }
    }
}

// The most that a run draws one value, which bounds what any run can hold of a file: seed
// 47856's run draws one value 35 times, and tests/data/most_of_one_value.cpp, stepping every
// run, finds none that draws one more often.
TEST(RunCountsOf, TheMostThatARunDrawsOneValue) {
    const std::vector<int> d = reference::draws_for_seed(47856);
    std::vector<int> count(32768, 0);
    for (auto k = d.begin() + 1; k != d.end(); ++k) ++count[static_cast<std::size_t>(*k)];
    const auto most = std::max_element(count.begin() + 1, count.end());
    EXPECT_EQ(*most, 35);
    EXPECT_EQ(powerlaw::run_counts_of(static_cast<int>(most - count.begin()))[47856], 35);
}

// A whole run's lines in each order a user's tools leave them: named with the seed, how many
// of the run's lines the file holds, and in which order.
TEST(InAnyOrder, AWholeRunInEachOrder) {
    for (const std::uint16_t seed : {12345, 26176}) {
        const std::string file = reference::file_for_seed(seed);
        const std::string L = std::to_string(count_lines(file));
        const std::string sorted = edits::sorted(file);
        struct Case {
            const char* how;
            std::string file;
            const char* order;
        };
        const Case cases[] = {
            {"sort -n", sorted, "sorted"},
            {"sort -g -r", edits::reversed(sorted), "sorted in reverse"},
            {"tac", edits::reversed(file), "in reverse order"},
            {"a fixed shuffle", edits::shuffled(file), "in another order"},
            {"runs of neighbours moved about", edits::runs_shuffled(file, 3), "in another order"},
        };
        for (const auto& c : cases) {
            const auto j = judge(c.file);
            EXPECT_EQ(j.verdict, Verdict::changed) << c.how;
            EXPECT_EQ(j.seed, seed) << c.how;
            EXPECT_EQ(j.details, "holds " + L + " of the run's " + L + " lines, " + c.order)
                << c.how;
            EXPECT_EQ(j.others, "") << c.how;
        }
    }
}

// A sorted run with lines lost, put in or changed: the values the run wrote that the file
// lacks, and the file's lines that are not the run's, are named as values, in the order made.
TEST(InAnyOrder, LinesLostAddedOrChangedAreNamedAsValues) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const std::int32_t L = count_lines(file);
    const std::vector<std::string> sorted = edits::split(edits::sorted(file));
    const std::string held_all =
        "holds " + std::to_string(L) + " of the run's " + std::to_string(L) + " lines, sorted";
    struct Case {
        const char* how;
        std::string file;
        std::string details;
    };
    std::vector<Case> cases;
    {
        // Every 20th line of the sorted file lost, listed by value.
        std::vector<std::string> kept, lost;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            (i % 20 == 19 ? lost : kept).push_back(sorted[i]);
        std::vector<std::string> lost_texts;
        for (const auto& l : lost) lost_texts.push_back(text(l));
        cases.push_back({"every 20th line lost", joined(kept),
                         "holds " + std::to_string(L - static_cast<std::int32_t>(lost.size())) +
                             " of the run's " + std::to_string(L) + " lines, sorted" +
                             listed("missing", lost_texts)});
    }
    {
        // After it, a line of no run, one of the run's values once more than it wrote it, and
        // an empty line.
        cases.push_back({"lines put after it", joined(sorted) + "hello\r\n" + sorted[100] + "\r\n",
                         held_all + "; not the run's: \"hello\", " + text(sorted[100]) + ", \"\""});
    }
    {
        // Two lines changed in place: one digit each.
        std::vector<std::string> changed = sorted;
        std::vector<std::string> was, now;
        for (const std::size_t i : {std::size_t{1000}, std::size_t{200000}}) {
            was.push_back(text(changed[i]));
            changed[i] = edits::digit_changed(changed[i], 1);
            const std::string t = text(changed[i]);
            now.push_back(is_table_text(t) ? t : "\"" + t + "\"");
        }
        // The run's values, by value; the file's lines, in the file's order.
        std::sort(was.begin(), was.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        cases.push_back({"two lines changed", joined(changed),
                         "holds " + std::to_string(L - 2) + " of the run's " + std::to_string(L) +
                             " lines, sorted; missing: " + was[0] + ", " + was[1] +
                             "; not the run's: " + now[0] + ", " + now[1]});
    }
    {
        // Lines of no run after it, past all that is read (the checker reads 600000 lines, and
        // a line more shows that a file goes on): those within the read are named.
        const std::int32_t read = 600000;
        cases.push_back({"lines put after it, past the read",
                         joined(sorted) + edits::repeated("x\r\n", read + 1 - L),
                         held_all + "; not the run's: \"x\" (" + std::to_string(read - L) +
                             " lines); and goes on past its first 600000 lines, all that is read"});
    }
    for (const auto& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.how;
        EXPECT_EQ(j.seed, seed) << c.how;
        EXPECT_EQ(j.details, c.details) << c.how;
        EXPECT_EQ(j.others, "") << c.how;
    }
}

// Seeds 0 and 1 draw the same but for one draw at each end (seed 1's state is the one after
// seed 0's, whose first draw is 0), so seed 1's file is seed 0's and one more line: each one's
// sorted file names it alone.
TEST(InAnyOrder, RunsOneDrawApartAreToldApart) {
    const std::string zero = reference::file_for_seed(0), one = reference::file_for_seed(1);
    ASSERT_EQ(one.substr(0, zero.size()), zero);
    ASSERT_EQ(count_lines(one), count_lines(zero) + 1);
    for (const std::uint16_t seed : {0, 1}) {
        const std::string file = seed == 0 ? zero : one;
        const std::string L = std::to_string(count_lines(file));
        const auto j = judge(edits::sorted(file));
        EXPECT_EQ(j.verdict, Verdict::changed);
        EXPECT_EQ(j.seed, seed);
        EXPECT_EQ(j.details, "holds " + L + " of the run's " + L + " lines, sorted");
        EXPECT_EQ(j.others, "") << seed;
    }
}

// Files whose values every run writes about as often: sort -u of a run (each value once) and
// a sample of a thousand of its lines in no order. No run holds more of them than chance, and
// the verdict says so.
TEST(InAnyOrder, WhatChanceGivesIsUnknown) {
    const std::string file = reference::file_for_seed(12345);
    std::vector<std::string> unique = edits::split(edits::sorted(file));
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    const std::vector<std::string> shuffled = edits::split(edits::shuffled(file));
    std::string sample;
    for (std::size_t i = 0; i < shuffled.size(); i += 300) sample += shuffled[i];
    const std::string why = "; and its values are ones nearly every run writes: no run holds "
                            "more of them than chance";
    for (const std::string& f : {joined(unique), sample}) {
        const auto j = judge(f);
        EXPECT_EQ(j.verdict, Verdict::unknown) << count_lines(f) << " lines: " << j.details;
        ASSERT_GE(j.details.size(), why.size());
        EXPECT_EQ(j.details.substr(j.details.size() - why.size()), why);
    }
}

// Half a run's lines in no order: every run that shares most of its draws holds as many of
// them, and all are named, the true seed among them.
TEST(InAnyOrder, HalfARunNamesTheRunsThatHoldItAlike) {
    const std::uint16_t seed = 12345;
    const std::string shuffled = edits::shuffled(reference::file_for_seed(seed));
    const std::string half = edits::lines_of(shuffled, 1, 150000);
    const auto j = judge(half);
    EXPECT_EQ(j.verdict, Verdict::changed);
    EXPECT_EQ(j.details.rfind("holds 150000 of the run's ", 0), 0u) << j.details;
    const std::string named = std::string(" ").append(std::to_string(seed));
    EXPECT_TRUE(j.seed == seed || j.others.find(named) != std::string::npos)
        << j.seed << " " << j.others;
}

// The seeds that half a run's lines name alike, whose runs overlap on the cycle: each with the
// lines its own run holds of them, and its run's lines, as the reference generator's draws of
// that seed count them, run by run.
TEST(InAnyOrder, EachSeedAlikeHoldsWhatItsOwnRunHolds) {
    const std::vector<int> d = reference::draws_for_seed(12345);
    powerlaw::DrawCounts counts(32768, 0);
    for (std::size_t i = 1, line = 0; i < d.size(); ++i)
        if (d[i] != 0 && line++ % 2 == 0) ++counts[static_cast<std::size_t>(d[i])];
    const powerlaw::CountsFound found = powerlaw::seeds_by_counts(counts);
    ASSERT_GE(found.seeds.size(), 2u);
    for (const powerlaw::CountFit& f : found.seeds) {
        const std::vector<int> r = reference::draws_for_seed(f.seed);
        std::vector<std::int32_t> run(32768, 0);
        for (std::size_t i = 1; i < r.size(); ++i) ++run[static_cast<std::size_t>(r[i])];
        std::int32_t held = 0;
        for (std::size_t k = 1; k < run.size(); ++k) held += std::min(counts[k], run[k]);
        EXPECT_EQ(f.held, held) << "seed " << f.seed;
        EXPECT_EQ(f.run_lines, static_cast<std::int32_t>(r.size()) - 1 - run[0]) << f.seed;
    }
}

} // namespace

// The differences from coarse values' counts that beat chance, at the boundary that
// tests/chance_bounds.py works out (coarse_counts_boundary), and one past it: 16 and 40 bins of
// 4 draws with 37 lines each (2 decimals near 10), and the top 3 bins at 1 decimal, which no
// differences make more than chance; and for a part of a run at one of its ends, 40 bins of 4
// draws with 12 lines each of a part of 100000 lines, and 16 with 1 line each of 10000.
TEST(CoarseCountsBeatChance, AtTheBoundary) {
    using powerlaw::CoarseBin;
    struct Case {
        std::vector<CoarseBin> bins;
        std::int64_t most;           // -1: none
        std::int32_t part_lines = 0; // 0: the whole run
    };
    const Case cases[] = {{std::vector<CoarseBin>(16, {4, 37}), 3},
                          {std::vector<CoarseBin>(40, {4, 37}), 49},
                          {{{18, 165}, {37, 339}, {38, 348}}, -1},
                          {std::vector<CoarseBin>(40, {4, 12}), 26, 100000},
                          {std::vector<CoarseBin>(16, {4, 1}), -1, 10000}};
    for (const Case& c : cases) {
        if (c.most >= 0) {
            EXPECT_TRUE(powerlaw::coarse_counts_beat_chance(c.bins, c.most, 2, c.part_lines))
                << c.most;
        }
        EXPECT_FALSE(powerlaw::coarse_counts_beat_chance(c.bins, c.most + 1, 2, c.part_lines))
            << c.most;
    }
}

// A window of the cycle's lines holding a file's lines in any order, at the boundaries
// tests/chance_bounds.py works out (span): n lines of distinct values, all held, beat chance
// from 27 lines; a window of 1000 lines of 1000 distinct values from 94 held, of 30000 from
// 18766.
TEST(SpanBeatsChance, AtTheBoundary) {
    struct Case {
        std::int32_t lines, least_held;
    };
    for (const Case c : {Case{27, 27}, Case{1000, 94}, Case{30000, 18766}}) {
        powerlaw::DrawCounts counts(powerlaw::rand_max + 1, 0);
        for (std::int32_t k = 1; k <= c.lines; ++k) counts[static_cast<std::size_t>(k)] = 1;
        EXPECT_TRUE(powerlaw::span_beats_chance(counts, c.lines, c.least_held)) << c.lines;
        EXPECT_FALSE(powerlaw::span_beats_chance(counts, c.lines, c.least_held - 1)) << c.lines;
    }
    powerlaw::DrawCounts counts(powerlaw::rand_max + 1, 0);
    for (std::int32_t k = 1; k <= 26; ++k) counts[static_cast<std::size_t>(k)] = 1;
    EXPECT_FALSE(powerlaw::span_beats_chance(counts, 26, 26));
}

// A span of a run's lines in any order, too few for the whole runs' counts: its run's first n
// lines shuffled or sorted (seed 26176's first 27 are distinct values, as its file shows), from the
// boundary up, name the run, whose first line they hold; 26 lines are within chance. A span
// from a run's middle, sorted, names a run that holds it whole, the run that made it listed
// alike, as the whole runs' counts name a part.
TEST(SpanInAnyOrder, NamesTheRunDownToTheBoundary) {
    const std::uint16_t seed = 26176;
    const std::string file = reference::file_for_seed(seed);
    for (const std::int32_t n : {27, 1000, 10000, 30000, 50000}) {
        // Sorted where so few lines that the fixed shuffle's step would keep them in order.
        const std::string lines = edits::lines_of(file, 1, n);
        const std::string part = n < 1000 ? edits::sorted(lines) : edits::shuffled(lines);
        const auto j = judge(part);
        EXPECT_EQ(j.verdict, Verdict::changed) << n << ": " << j.details;
        EXPECT_EQ(j.seed, seed) << n;
        EXPECT_EQ(j.details.rfind("holds " + std::to_string(n) + " of the run's ", 0), 0u)
            << j.details;
    }
    // A run's first lines last first, then 4 lines of another run: the run whose first line
    // they hold, though the window of the file's lines reaches past it.
    const auto other =
        judge(edits::reversed(edits::lines_of(reference::file_for_seed(777), 1, 1000)) +
              edits::lines_of(file, 150001, 150004));
    EXPECT_EQ(other.verdict, Verdict::changed) << other.details;
    EXPECT_EQ(other.seed, 777) << other.details;
    // Three runs' first 5000 lines sorted together: a window holds one run's span, a third of
    // the file, and no one run is named for all of it.
    const auto three = judge(edits::sorted(
        edits::lines_of(file, 1, 5000) + edits::lines_of(reference::file_for_seed(1234), 1, 5000) +
        edits::lines_of(reference::file_for_seed(777), 1, 5000)));
    EXPECT_EQ(three.details.find(" of the run's "), std::string::npos) << three.details;
    const auto below = judge(edits::sorted(edits::lines_of(file, 1, 26)));
    EXPECT_EQ(below.verdict, Verdict::unknown) << below.details;
    const std::string middle = edits::sorted(edits::lines_of(file, 123457, 133456));
    const auto j = judge(middle);
    EXPECT_EQ(j.verdict, Verdict::changed) << j.details;
    EXPECT_EQ(j.details.rfind("holds 10000 of the run's ", 0), 0u) << j.details;
    EXPECT_TRUE(j.seed == seed || j.others.find(" " + std::to_string(seed)) != std::string::npos)
        << j.seed << " " << j.others;
}
