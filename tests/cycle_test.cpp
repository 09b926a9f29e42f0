// The cycle's table and the run facts read from it, against the reference generator stepped
// one draw at a time.
#include "cycle.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using powerlaw::cycle_table;

// Every row: the places rise, and the state at each place is its seed, which draws 0.
TEST(CycleTable, EveryRowIsItsSeedsPlace) {
    std::vector<bool> seen(1u << 16, false);
    for (std::uint32_t i = 0; i < powerlaw::seed_count; ++i) {
        const std::uint32_t place = cycle_table.place[i];
        const std::uint16_t seed = cycle_table.seed[i];
        ASSERT_LT(place, 1u << 31);
        if (i > 0) {
            ASSERT_LT(cycle_table.place[i - 1], place) << i;
        }
        // The map of `place` steps from state 0, as a product of steps of 2^b.
        std::uint32_t s = 0, a = 22695477u, c = 1u;
        for (std::uint32_t n = place; n != 0; n >>= 1) {
            if (n & 1u) s = a * s + c;
            c = a * c + c, a = a * a;
        }
        ASSERT_EQ(s & 0x7FFFFFFFu, seed) << "row " << i;
        ASSERT_FALSE(seen[seed]) << seed;
        seen[seed] = true;
    }
    // The first steps from state 0, one at a time: 0 and 1 both draw 0.
    reference::Lcg g{0};
    std::uint32_t zeros = 0;
    for (std::uint32_t p = 0; p < 2'000'000; ++p, g.next())
        if (g.draw() == 0) {
            ASSERT_EQ(cycle_table.place[zeros], p);
            ASSERT_EQ(cycle_table.seed[zeros], g.state & 0x7FFFFFFFu);
            ++zeros;
        }
}

// The most runs that draw one state: the most places within N before one place.
// As the page's module works the table out when it loads, from the generator in C++, it is
// the table src/make_cycle_table.py made, row for row.
TEST(CycleTable, WorkedOutAtLoadIsTheTableCarried) {
    const std::unique_ptr<const powerlaw::CycleTable> t(powerlaw::work_out_cycle_table());
    for (std::uint32_t i = 0; i < powerlaw::seed_count; ++i) {
        ASSERT_EQ(t->place[i], cycle_table.place[i]) << i;
        ASSERT_EQ(t->seed[i], cycle_table.seed[i]) << i;
    }
}

TEST(CycleTable, MostRunsThroughOneState) {
    int most = 0;
    for (std::uint32_t i = 0, j = 0; i < powerlaw::seed_count; ++i) {
        const auto at = [](std::uint32_t k) {
            return std::int64_t{cycle_table.place[k % powerlaw::seed_count]} +
                   (k >= powerlaw::seed_count ? std::int64_t{1} << 31 : 0);
        };
        while (at(j) - at(i) < reference::draws_per_run) ++j;
        most = std::max(most, static_cast<int>(j - i));
    }
    EXPECT_EQ(most, powerlaw::most_runs_through);
}

// The line that `seed`'s run writes from `state`, as the search and the alignment read it:
// 0 outside the run or at a draw of 0.
std::int32_t line_in_run(std::uint16_t seed, std::uint32_t state) {
    return powerlaw::line_at(powerlaw::run_of(seed), powerlaw::place_of(state & 0x7FFFFFFFu));
}

// A run's lines, its last line and the line of each of its states, from the table, against
// the reference run; seed 0 draws 0 twice at its start.
TEST(RunFacts, LinesOfARunFromTheTable) {
    for (const std::uint16_t seed : {0, 1, 26176, 65535}) {
        reference::Lcg g{seed};
        int line = 0;
        std::uint32_t last = 0;
        for (int d = 1; d <= reference::draws_per_run; ++d) {
            const bool writes = g.next() != 0;
            line += writes;
            if (writes) last = g.state;
            // Every 997th draw, and the first and last few.
            if (d % 997 == 0 || d < 4 || d > reference::draws_per_run - 3) {
                ASSERT_EQ(line_in_run(seed, g.state), writes ? line : 0) << seed << ", draw " << d;
            }
        }
        EXPECT_EQ(powerlaw::run_lines(seed), line) << seed;
        EXPECT_EQ(powerlaw::last_line_state(seed) & 0x7FFFFFFFu, last & 0x7FFFFFFFu) << seed;
        // A state just before the run, and just after it, is not the run's.
        reference::Lcg before{seed};
        EXPECT_EQ(line_in_run(seed, before.state), 0);
        g.next();
        EXPECT_EQ(line_in_run(seed, g.state), 0);
    }
}

// The runs over a span of places, with their lines there, against the reference generator:
// every state of the N places before the span that is a seed starts a run over it, and each
// such run is stepped one draw at a time. Spans are named by a seed's place and offsets from
// it, so that the reference reaches them by steps from that seed's state.
TEST(RunFacts, TheRunsOverASpanOfPlaces) {
    struct Case {
        std::uint16_t anchor;
        std::int64_t from, to; // the span: the anchor's place plus from..to
    };
    const std::int64_t n = reference::draws_per_run;
    const Case cases[] = {{12345, 1, 5},           {12345, n - 10, n + 10}, {12345, -1000, 1000},
                          {12345, 150000, 150000}, {0, -500, 500},          {65535, 1, n}};
    struct Facts {
        std::uint16_t seed;
        std::int32_t first_line, lines, span_line;
        bool has_first, has_last;
        bool operator==(const Facts&) const = default;
    };
    for (const auto& c : cases) {
        const std::int64_t anchor = powerlaw::place_of(c.anchor);
        const std::int64_t lo = anchor + c.from, hi = anchor + c.to;
        // The state at place lo - N, by steps back from the anchor's.
        reference::Lcg g{c.anchor};
        for (std::int64_t p = anchor; p > lo - n; --p) g.back();
        std::vector<Facts> want;
        for (std::int64_t p = lo - n; p < hi; ++p, g.next()) {
            if ((g.state & 0x7FFFFFFFu) >= 1u << 16) continue; // not a seed
            const auto seed = static_cast<std::uint16_t>(g.state & 0xFFFFu);
            reference::Lcg run{seed};
            Facts f{seed, 0, 0, 0, false, false};
            std::int32_t line = 0, last_line = 0;
            for (std::int64_t q = p + 1; q <= p + n; ++q) {
                if (run.next() == 0) continue;
                ++line;
                if (q < lo) continue;
                if (q <= hi) {
                    if (f.lines++ == 0) f.first_line = line;
                    last_line = line;
                } else if (f.first_line == 0) {
                    f.first_line = line; // no line in the span: the next one
                }
            }
            if (f.lines == 0) continue;
            f.has_first = f.first_line == 1;
            f.has_last = last_line == line;
            // The span's lines before the run's first place, p + 1.
            reference::Lcg span = g;
            for (std::int64_t q = p; q > lo; --q) span.back();
            for (std::int64_t q = lo; q <= p; ++q, span.next()) f.span_line += span.draw() != 0;
            want.push_back(f);
        }
        std::vector<Facts> got;
        powerlaw::for_each_run_in(lo, hi, [&](const powerlaw::RunIn& r) {
            got.push_back({r.seed, r.first_line, r.lines, r.span_line, r.has_first, r.has_last});
        });
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size()) << c.anchor << " " << c.from << ".." << c.to;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].seed, want[i].seed) << c.anchor << " " << c.from << ", run " << i;
            EXPECT_EQ(got[i].first_line, want[i].first_line) << c.anchor << " " << c.from;
            EXPECT_EQ(got[i].lines, want[i].lines) << c.anchor << " " << c.from;
            EXPECT_EQ(got[i].span_line, want[i].span_line) << c.anchor << " " << c.from;
            EXPECT_EQ(got[i].has_first, want[i].has_first) << c.anchor << " " << c.from;
            EXPECT_EQ(got[i].has_last, want[i].has_last) << c.anchor << " " << c.from;
        }
    }
}

// The draws of 0 in a span of places, across the cycle's end too: counted by stepping.
TEST(RunFacts, ZerosInASpanOfPlaces) {
    struct Case {
        std::int64_t lo, hi;
    };
    const std::int64_t turn = std::int64_t{1} << 31;
    const Case cases[] = {{0, 0},
                          {0, 1},
                          {1, 1},
                          {2, 53139},
                          {2, 53140},
                          {0, 1'000'000},
                          {turn - 500'000, turn + 500'000},
                          {-500'000, 1000},
                          {5, 4}};
    for (const auto& c : cases) {
        std::int64_t want = 0;
        reference::Lcg g{0};
        // The state at place lo: from state 0, lo steps on, or back; a place past the cycle's
        // end is as many steps back from its start.
        const std::int64_t on = c.lo >= turn / 2 ? c.lo - turn : c.lo;
        for (std::int64_t p = 0; p < on; ++p) g.next();
        for (std::int64_t p = 0; p > on; --p) g.back();
        for (std::int64_t p = c.lo; p <= c.hi; ++p, g.next()) want += g.draw() == 0;
        EXPECT_EQ(powerlaw::zeros_in(c.lo, c.hi), want) << c.lo << ".." << c.hi;
    }
}

} // namespace
