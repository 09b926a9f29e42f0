#include "any_order.hpp"
#include "coarse_search.hpp"
#include "file_lines.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

namespace {

// A run's lines without their line ends, from the reference run.
std::vector<std::string> run_values(std::uint16_t seed) {
    const std::string file = reference::file_for_seed(seed);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        out.push_back(file.substr(at, end - at)), at = end + 2;
    }
    return out;
}

// A value's text at `decimals` decimals, as a spreadsheet's "0.00" format rounds it (half away
// from zero, in whole millionths, so exactly), or cut short as cut -c leaves it.
std::string coarse(const std::string& six, int decimals, bool cut) {
    if (cut) return six.substr(0, six.find('.') + 1 + static_cast<std::size_t>(decimals));
    const std::size_t point = six.find('.');
    const long millionths =
        std::stol(six.substr(0, point)) * 1000000 + std::stol(six.substr(point + 1));
    const long unit = decimals == 2 ? 10000 : 100000, q = (millionths + unit / 2) / unit;
    const long per = decimals == 2 ? 100 : 10;
    char text[16];
    std::snprintf(text, sizeof text, decimals == 2 ? "%ld.%02ld" : "%ld.%ld", q / per, q % per);
    return text;
}

} // namespace

// A part of a run at 2 or 1 decimals, in any order: its first or last lines, shuffled (a fixed
// shuffle) or sorted, are told as the run's by their counts, the file holding as many of its
// lines as the part has and the rest missing. A span from its middle is found from the run
// whose end lies nearest, and told as the span of the lines on the cycle there: the run it was
// made from is named, or listed among the runs that hold the same lines whole. Each case is
// made here from the reference run: its lines `first` to `first + lines - 1` (from 1; 0: its
// last `lines`), rounded or cut.
TEST(CoarsePartInAnyOrder, IsToldAsTheLinesOfTheRunsThatHoldThem) {
    struct Case {
        std::uint16_t seed;
        int first, lines, decimals;
        bool cut, sorted;
    };
    const Case cases[] = {
        {26176, 1, 1000, 2, false, false},       // head -n 1000 | shuf
        {26176, 1, 100000, 2, false, true},      // head -n 100000 | sort -n
        {4242, 0, 10000, 2, false, false},       // tail -n 10000 | shuf
        {4242, 0, 50000, 1, false, false},       // tail -n 50000 | shuf
        {4242, 0, 200000, 1, false, true},       // tail -n 200000 | sort -n
        {777, 1, 50000, 2, true, false},         // cut -c1-4 | head -n 50000 | shuf
        {26176, 100001, 50000, 2, false, false}, // sed -n 100001,150000p | shuf
        {4242, 30001, 100000, 2, false, true},   // sed -n 30001,130000p | sort -n
    };
    for (const Case& c : cases) {
        const std::vector<std::string> run = run_values(c.seed);
        const int from = c.first > 0 ? c.first : static_cast<int>(run.size()) - c.lines + 1;
        std::vector<std::string> part;
        for (int i = from; i < from + c.lines; ++i)
            part.push_back(coarse(run[static_cast<std::size_t>(i - 1)], c.decimals, c.cut));
        if (c.sorted)
            std::sort(part.begin(), part.end(), [](const std::string& x, const std::string& y) {
                return std::stod(x) < std::stod(y);
            });
        else
            std::shuffle(part.begin(), part.end(), std::mt19937(7));
        std::string text;
        for (const std::string& v : part) text += v + "\r\n";
        powerlaw::MemorySource src(text.data(), text.size());
        powerlaw::FileLines t = powerlaw::read_lines(src);
        if (c.cut) {
            ASSERT_TRUE(powerlaw::swap_cut(t, src));
        }
        const std::optional<powerlaw::CountsFit> fit =
            powerlaw::find_coarse_in_any_order(t, src, powerlaw::coarse_forms);
        const std::string what = std::to_string(c.seed) + " from " + std::to_string(from) + ", " +
                                 std::to_string(c.lines) + " lines";
        ASSERT_TRUE(fit && fit->one) << what;
        const std::vector<powerlaw::CountFit>& seeds = fit->counts.seeds;
        EXPECT_TRUE(std::any_of(seeds.begin(), seeds.end(),
                                [&](const powerlaw::CountFit& x) { return x.seed == c.seed; }))
            << what << ": named " << fit->one->fit.seed;
        if (c.first == 1 || c.first == 0) {
            EXPECT_EQ(fit->one->fit.seed, c.seed) << what;
        }
        EXPECT_EQ(fit->one->fit.held, c.lines) << what;
        const int run_lines = fit->one->fit.run_lines;
        if (fit->one->fit.seed == c.seed) {
            EXPECT_EQ(run_lines, static_cast<int>(run.size())) << what;
        }
        EXPECT_EQ(fit->one->missing_lines, run_lines - c.lines) << what;
        EXPECT_EQ(fit->one->other_lines, 0) << what;
        EXPECT_EQ(fit->one->order, c.sorted ? powerlaw::Order::sorted : powerlaw::Order::other)
            << what;
    }
}
