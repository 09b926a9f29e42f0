// The alignment of a damaged file with its seed's file: each damage is found as the difference
// it is, at the lines where it was made. The files are made from the reference files.
#include "align.hpp"
#include "cycle.hpp"
#include "file_edits.hpp"
#include "reference.hpp"
#include "seed_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

powerlaw::FileLines lines_of_text(const std::string& text) {
    powerlaw::MemorySource src(text.data(), text.size());
    return powerlaw::read_lines(src);
}

using Kind = powerlaw::Difference::Kind;

using edits::digit_changed;
using edits::end_of_line;
using edits::lines_of;

// A difference as the test states it: its kind and where it is on either side.
struct Where {
    Kind kind;
    int file_line, file_lines, run_line, run_lines;
    bool operator==(const Where&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Where& w) {
    return o << "{kind " << static_cast<int>(w.kind) << ", file " << w.file_line << " +"
             << w.file_lines << ", run " << w.run_line << " +" << w.run_lines << "}";
}

struct Aligned {
    std::vector<Where> where;
    std::int64_t count;
    std::int32_t run_lines;
};
Aligned aligned(const std::string& text, std::uint16_t seed) {
    const auto a = powerlaw::align(lines_of_text(text), seed);
    Aligned out{{}, a.count, a.run_lines};
    for (const auto& d : a.differences)
        out.where.push_back({d.kind, d.file_line, d.file_lines, d.run_line, d.run_lines});
    return out;
}

TEST(Align, EachDamageIsTheDifferenceItIs) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int L = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
    const std::string other = reference::file_for_seed(777);
    const int other_L = static_cast<int>(std::count(other.begin(), other.end(), '\n'));
    std::string swapped = lines_of(file, 1, 9) + lines_of(file, 11, 11) + lines_of(file, 10, 10) +
                          lines_of(file, 12, L);
    ASSERT_NE(lines_of(file, 10, 10), lines_of(file, 11, 11));
    const std::string every_100th_lost = edits::every_nth_lost(file, 100);
    struct Case {
        const char* damage;
        std::string text;
        std::vector<Where> where;
    };
    const Case cases[] = {
        {"none", file, {}},
        {"line 10 lost",
         lines_of(file, 1, 9) + lines_of(file, 11, L),
         {{Kind::missing, 10, 0, 10, 1}}},
        {"lines 10 to 19 lost",
         lines_of(file, 1, 9) + lines_of(file, 20, L),
         {{Kind::missing, 10, 0, 10, 10}}},
        {"a line added before line 10",
         lines_of(file, 1, 9) + "junk\r\n" + lines_of(file, 10, L),
         {{Kind::added, 10, 1, 10, 0}}},
        {"line 10 changed", digit_changed(file, 10), {{Kind::changed, 10, 1, 10, 1}}},
        {"lines 10 to 14 changed",
         digit_changed(
             digit_changed(digit_changed(digit_changed(digit_changed(file, 10), 11), 12), 13), 14),
         {{Kind::changed, 10, 5, 10, 5}}},
        {"lines 5 and 7 changed, line 6 not",
         digit_changed(digit_changed(file, 5), 7),
         {{Kind::changed, 5, 1, 5, 1}, {Kind::changed, 7, 1, 7, 1}}},
        {"lines 10 and 11 swapped", swapped, {{Kind::swapped, 10, 2, 10, 2}}},
        {"line 7's CR lost",
         file.substr(0, end_of_line(file, 7) - 2) + file.substr(end_of_line(file, 7) - 1),
         {{Kind::line_end, 7, 1, 7, 1}}},
        {"cut in line 1001",
         file.substr(0, end_of_line(file, 1000) + 4),
         {{Kind::cut_short, 1001, 1, 1001, 1}}},
        {"cut between CR and LF",
         file.substr(0, end_of_line(file, 1000) - 1),
         {{Kind::cut_short, 1000, 1, 1000, 1}}},
        {"cut after line 1000", lines_of(file, 1, 1000), {{Kind::ends, 1001, 0, 1001, 0}}},
        {"a line after the last", file + "1.000027\r\n", {{Kind::goes_on, L + 1, 0, L + 1, 0}}},
        {"the first 5 lines lost", lines_of(file, 6, L), {{Kind::missing, 1, 0, 1, 5}}},
        {"2 lines in front", "junk\r\n\x01\r\n" + file, {{Kind::added, 1, 2, 1, 0}}},
        {"20 lines standing for 30",
         lines_of(other, 1, 20) + lines_of(file, 31, L),
         {{Kind::replaced, 1, 20, 1, 30}}},
        {"the first 1000 lines, then another run's file",
         lines_of(file, 1, 1000) + other,
         {{Kind::replaced, 1001, other_L, 1001, L - 1000}}},
        {"lines 101 to 200 alone",
         lines_of(file, 101, 200),
         {{Kind::missing, 1, 0, 1, 100}, {Kind::ends, 101, 0, 201, 0}}},
    };
    for (const auto& c : cases) {
        const Aligned a = aligned(c.text, seed);
        EXPECT_EQ(a.run_lines, L) << c.damage;
        EXPECT_EQ(a.where, c.where) << c.damage;
        EXPECT_EQ(a.count, static_cast<std::int64_t>(c.where.size())) << c.damage;
    }

    // Every third line changed: no three lines in a row are the run's anywhere, but pairs still
    // are in place, so the lines are compared one for one, each change its own difference.
    const Aligned thirds = aligned(edits::every_nth_changed(file, 3), seed);
    EXPECT_EQ(thirds.count, L / 3);
    ASSERT_EQ(thirds.where.size(), powerlaw::max_kept);
    EXPECT_EQ(thirds.where[0], (Where{Kind::changed, 3, 1, 3, 1}));
    EXPECT_EQ(thirds.where[1], (Where{Kind::changed, 6, 1, 6, 1}));

    // Every 100th line lost: each one a difference of its own, all of them counted.
    const Aligned a = aligned(every_100th_lost, seed);
    EXPECT_EQ(a.count, L / 100);
    ASSERT_EQ(a.where.size(), powerlaw::max_kept);
    EXPECT_EQ(a.where[0], (Where{Kind::missing, 100, 0, 100, 1}));
    EXPECT_EQ(a.where[1], (Where{Kind::missing, 199, 0, 200, 1}));
}

// A file longer than the read is judged on its lines read: nothing is said of where it ends.
// A file is read to max_lines; a source that holds only part of it (a pipe held as far as
// max_held_bytes; here, to its first 3300000 bytes), to its whole lines there.
TEST(Align, PastTheReadNoEndIsClaimed) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int L = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
    const int most = powerlaw::max_lines;
    const std::string junk = edits::repeated("junk\r\n", most);
    const std::string head = lines_of(file, 1, 1000);
    // A pipe's bytes held: the whole lines after the first 1000, in the bytes held but the one
    // that shows it goes on.
    const std::size_t held = 3300000;
    const int junk_held = static_cast<int>((held - head.size()) / 6);
    const std::string in_front = junk.substr(0, 6 * 400000);
    struct Case {
        const char* what;
        std::string text;
        bool pipe;
        std::vector<Where> where;
    };
    const Case cases[] = {
        {"two copies: the run ends within the read",
         file + file,
         false,
         {{Kind::goes_on, L + 1, 0, L + 1, 0}}},
        {"the run's lines, then one line longer than a pipe's read",
         file + std::string(400000, 'x'),
         true,
         {{Kind::goes_on, L + 1, 0, L + 1, 0}}},
        {"the run's lines, then more lines than are read",
         head + junk,
         false,
         {{Kind::added, 1001, most - 1000, 1001, 0}, {Kind::past_read, most + 1, 0, 1001, 0}}},
        {"the run's lines, then more bytes than a pipe holds",
         head + junk,
         true,
         {{Kind::added, 1001, junk_held, 1001, 0},
          {Kind::past_read, 1001 + junk_held, 0, 1001, 0}}},
        {"lines in front, then the run's lines past the read",
         in_front + file,
         false,
         {{Kind::added, 1, 400000, 1, 0}, {Kind::past_read, most + 1, 0, most - 400000 + 1, 0}}},
    };
    for (const auto& c : cases) {
        const bool cut = c.pipe && c.text.size() > held;
        powerlaw::MemorySource src(c.text.data(), cut ? held : c.text.size(), cut);
        const auto a = powerlaw::align(powerlaw::read_lines(src), seed);
        std::vector<Where> where;
        for (const auto& d : a.differences)
            where.push_back({d.kind, d.file_line, d.file_lines, d.run_line, d.run_lines});
        EXPECT_EQ(where, c.where) << c.what;
    }
}

// The pairs of lines the seed search found no third line for are not worked out again: the
// alignment is the same as one that works out every pair's states, on files that part from
// the run often (shuffles, lines of other runs between), and where the run's last two lines
// stand before a line of another run, where two lines meet the run again. The same holds where
// the pairs' states are kept from the alignments with other seeds before.
TEST(Align, PairsTheSearchRuledOutAreNoPlaceToMeetAgain) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int L = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
    const std::string other = reference::file_for_seed(777);
    // Pieces of 1 to 4 lines from all over the run, some ahead of the one before, some behind.
    const std::vector<std::string> run_lines = edits::split(file);
    std::string pieces;
    for (int p = 0; p < 3000; ++p) {
        const auto first = static_cast<std::size_t>((std::int64_t{p} * 104729) % (L - 4));
        for (std::size_t i = first; i <= first + static_cast<std::size_t>(p % 4); ++i)
            pieces += run_lines[i];
    }
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"pieces of a few lines", pieces},
        {"runs of neighbours shuffled, then pieces",
         edits::runs_shuffled(lines_of(file, 1, 20000), 7) + pieces},
        {"shuffled, then the run's first lines",
         edits::shuffled(lines_of(file, 1, 20000)) + lines_of(file, 1, 500)},
        {"pieces with another run's lines between",
         lines_of(file, 1, 3000) + lines_of(other, 100, 900) + lines_of(file, 5000, 5003) +
             lines_of(other, 2000, 2100) + lines_of(file, 9000, L)},
        {"the run's last two lines before another run's",
         lines_of(file, 1, 2000) + lines_of(other, 10, 400) + lines_of(file, L - 1, L) +
             lines_of(other, 500, 700)},
    };
    // The seeds whose runs hold the run's middle, as weighing seeds alike aligns them, and
    // another: aligned one after another with the places to meet again kept from those before,
    // each twice over, they align as each does alone.
    std::vector<std::uint16_t> alike;
    const std::int64_t middle = powerlaw::run_of(seed).start + 150000;
    powerlaw::for_each_run_over(middle, middle + 5,
                                [&](const powerlaw::RunOver& r) { alike.push_back(r.seed); });
    ASSERT_GE(alike.size(), 4u);
    alike.push_back(777);
    const auto same = [](const powerlaw::Alignment& x, const powerlaw::Alignment& y) {
        if (x.count != y.count || x.in_place != y.in_place || x.run_lines != y.run_lines ||
            x.differences.size() != y.differences.size())
            return false;
        for (std::size_t i = 0; i < x.differences.size(); ++i) {
            const auto &a = x.differences[i], &b = y.differences[i];
            if ((Where{a.kind, a.file_line, a.file_lines, a.run_line, a.run_lines}) !=
                    (Where{b.kind, b.file_line, b.file_lines, b.run_line, b.run_lines}) ||
                a.draw != b.draw)
                return false;
        }
        return true;
    };
    for (const auto& c : cases) {
        const powerlaw::FileLines t = lines_of_text(c.text);
        const powerlaw::Found found = powerlaw::find_seeds(t);
        ASSERT_FALSE(found.no_third_fits.empty()) << c.what;
        powerlaw::SyncPlaces kept;
        for (int pass = 0; pass < 2; ++pass)
            for (const std::uint16_t s : alike)
                EXPECT_TRUE(
                    same(powerlaw::align(t, s, found.stretches, found.no_third_fits),
                         powerlaw::align(t, s, found.stretches, found.no_third_fits, &kept)))
                    << c.what << ", seed " << s << ", pass " << pass;
        const auto told = powerlaw::align(t, seed, found.stretches, found.no_third_fits);
        const auto every_pair = powerlaw::align(t, seed, found.stretches);
        EXPECT_EQ(told.count, every_pair.count) << c.what;
        EXPECT_EQ(told.in_place, every_pair.in_place) << c.what;
        ASSERT_EQ(told.differences.size(), every_pair.differences.size()) << c.what;
        for (std::size_t i = 0; i < told.differences.size(); ++i) {
            const auto &x = told.differences[i], &y = every_pair.differences[i];
            EXPECT_EQ((Where{x.kind, x.file_line, x.file_lines, x.run_line, x.run_lines}),
                      (Where{y.kind, y.file_line, y.file_lines, y.run_line, y.run_lines}))
                << c.what << ", difference " << i;
        }
    }
}

} // namespace
