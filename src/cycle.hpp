// A run's facts on the generator's cycle. Taken modulo 2^31 (bit 31 never reaches a draw), the
// states form one cycle of 2^31 steps, and a state's place is its number of steps from state 0.
// The states whose draw is 0 are exactly the 65536 seeds, so one sorted table of the seeds'
// places tells, for any state, every run that draws it and at which of its lines, and where a
// run's draws of 0 are: a binary search, and no walk along the cycle.
#pragma once

#include "random.hpp"
#include "sampling.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace powerlaw {

constexpr std::int64_t cycle_length = std::int64_t{1} << 31;
constexpr std::uint32_t seed_count = 1u << 16;

// The seeds' places in increasing order, and the seed at each. Constant data, made by
// src/make_cycle_table.py; a test checks every row against the generator.
struct CycleTable {
    std::uint32_t place[seed_count];
    std::uint16_t seed[seed_count];
};
extern const CycleTable cycle_table;

// The same table worked out from the generator, each seed's place by place_of, sorted: how the
// page's module makes it when it loads (POWERLAW_TABLES_AT_LOAD, as the table of lines), in
// some milliseconds. A new table, for the caller to keep.
const CycleTable* work_out_cycle_table();

// The most runs that draw one state: seeds within N places before it. The table's test checks
// the figure.
constexpr int most_runs_through = 24;

// The turn of the cycle that an unwrapped place lies on: place / 2^31, rounded down.
constexpr std::int64_t turn_of(std::int64_t place) {
    return place >= 0 ? place / cycle_length : -((-place - 1) / cycle_length) - 1;
}

// The steps forward on the cycle from place `from` to place `to` (both taken modulo 2^31): the
// draw at `to`, counted in the run from `from`, where it is 1 to N.
constexpr std::int64_t steps_from(std::int64_t from, std::int64_t to) {
    return ((to - from) % cycle_length + cycle_length) % cycle_length;
}

// The maps of 2^i steps, i = 0 to 30, made by the compiler.
inline constexpr auto doubling_maps = [] {
    std::array<RandJump, 31> maps{};
    RandJump f{rand_multiplier, rand_increment};
    for (RandJump& m : maps) {
        m = f;
        f = {static_cast<std::uint32_t>(f.a * f.a), static_cast<std::uint32_t>(f.a * f.c + f.c)};
    }
    return maps;
}();

// The place of `state`, taken modulo 2^31: rand_distance from state 0, 31 rounds, one a bit of
// the distance, each taken or not without a branch, as a state's bits are as likely one as the
// other and a branch on them is mispredicted half the time.
constexpr std::uint32_t place_of(std::uint32_t state) {
    std::uint32_t from = 0, n = 0;
    for (std::uint32_t i = 0; i < 31; ++i) {
        const std::uint32_t differs = ((from ^ state) >> i) & 1u;
        from ^= (doubling_maps[i](from) ^ from) & (0u - differs);
        n |= differs << i;
    }
    return n;
}
static_assert(place_of(0) == 0 && place_of(1) == 1 &&
                  place_of(0x12345678u) == rand_distance(0, 0x12345678u) &&
                  place_of(0xFFFFFFFFu) == rand_distance(0, 0xFFFFFFFFu),
              "place_of is rand_distance from state 0");

// The state at `place` (taken modulo 2^31), low 31 bits.
constexpr std::uint32_t state_at(std::int64_t place) {
    return rand_jump(static_cast<std::uint32_t>(place & (cycle_length - 1)))(0) & rand_low31;
}

// The draws of 0 at places lo..hi, both counted; places may be given past either end of the
// cycle, as long as hi - lo < 2^31. Two binary searches of the table.
std::int64_t zeros_in(std::int64_t lo, std::int64_t hi);

// A run that draws places lo..hi, or some of them: its seed, its seed's place, unwrapped
// so that the run draws places start + 1 to start + N and these overlap lo..hi, and the row
// of the cycle's table that holds its seed.
struct RunOver {
    std::uint16_t seed;
    std::int64_t start;
    std::uint32_t row;
};

// Calls f(RunOver) for every run that draws some place of lo..hi (lo <= hi, hi - lo < 2^31 -
// N), in the order of their places: the seeds at places lo - N to hi - 1. A binary search, then
// one row of the table a run.
template <typename F> void for_each_run_over(std::int64_t lo, std::int64_t hi, F f) {
    const std::int64_t from = lo - N, to = hi - 1;
    std::int64_t base = turn_of(from) * cycle_length; // the unwrapped place of the cycle's place 0
    const auto first = std::lower_bound(std::begin(cycle_table.place), std::end(cycle_table.place),
                                        static_cast<std::uint32_t>(from - base));
    for (auto i = static_cast<std::uint32_t>(first - std::begin(cycle_table.place));;) {
        if (i == seed_count) i = 0, base += cycle_length;
        const std::int64_t start = base + cycle_table.place[i];
        if (start > to) return;
        f(RunOver{cycle_table.seed[i], start, i});
        ++i;
    }
}

// The run of `seed`, from its place on the cycle's first turn.
RunOver run_of(std::uint16_t seed);

// What a run writes at places lo..hi: the lines there, the first of them, and whether they
// take in its first or its last line.
struct RunIn {
    std::uint16_t seed;
    std::int64_t start;      // as in RunOver
    std::int32_t first_line; // the run's number of its first line at or after lo
    std::int32_t lines;      // its lines at places lo..hi
    std::int32_t span_line;  // the lines at lo..hi before the run's first place: where its
                             // first line there stands among the span's lines, from 0
    bool has_first;          // its first line lies in lo..hi
    bool has_last;           // its last line lies in lo..hi
};

// The facts of run r over places lo..hi (lo <= hi, unwrapped as r.start is, the two
// overlapping). Its draws of 0 are the rows after its own, at most most_runs_through of them.
RunIn run_in(const RunOver& r, std::int64_t lo, std::int64_t hi);

// Calls f(RunIn) for every run that writes some line at places lo..hi, in the order of their
// places, as for_each_run_over gives them: the one way the checker works out the lines of the
// runs over a span, each run's facts those run_in gives. The seeds from the first run's on are
// taken in the order of their places, and each count of draws of 0 is how far along them a
// place lies, found by marks that only move forward: about twice the runs' rows in all, where a
// run_in for each would pass over the rows after each run's.
template <typename F> void for_each_run_in(std::int64_t lo, std::int64_t hi, F f) {
    const std::int64_t from = lo - N;
    const std::int64_t base = turn_of(from) * cycle_length; // the unwrapped place of place 0
    const auto i0 = std::lower_bound(std::begin(cycle_table.place), std::end(cycle_table.place),
                                     static_cast<std::uint32_t>(from - base)) -
                    std::begin(cycle_table.place);
    // The place of the n-th seed from the first run's, unwrapped, and its seed.
    const auto place = [&](std::int64_t n) {
        const std::int64_t i = i0 + n;
        return base + i / seed_count * cycle_length + cycle_table.place[i % seed_count];
    };
    // The first seed from the m-th on whose place is x or past it.
    const auto first_from = [&](std::int64_t m, std::int64_t x) {
        while (place(m) < x) ++m;
        return m;
    };
    const std::int64_t at_lo = first_from(0, lo);
    std::int64_t at_a = 0, past_b = 0, past_end = 0;
    for (std::int64_t n = 0;; ++n) {
        const std::int64_t start = place(n);
        if (start > hi - 1) return;
        // As run_in: the run's places in the span a..b, and the draws of 0 after its seed's
        // place before a, up to b, and up to its last place.
        const std::int64_t last_place = start + N;
        const std::int64_t a = std::max(lo, start + 1), b = std::min(hi, last_place);
        at_a = first_from(std::max(at_a, n + 1), a);
        past_b = first_from(std::max(past_b, n + 1), b + 1);
        past_end = first_from(std::max(past_end, n + 1), last_place + 1);
        const std::int64_t before_a = at_a - n - 1, through_b = past_b - n - 1;
        const std::int64_t all = past_end - n - 1;
        RunIn in{};
        in.seed = cycle_table.seed[(i0 + n) % seed_count];
        in.start = start;
        in.first_line = static_cast<std::int32_t>((a - 1 - start) - before_a + 1);
        in.lines = static_cast<std::int32_t>((b - a + 1) - (through_b - before_a));
        if (in.lines <= 0) continue;
        // The seeds at lo..a - 1 are those from at_lo up to this run's own.
        in.span_line = a > lo ? static_cast<std::int32_t>((a - lo) - (n + 1 - at_lo)) : 0;
        in.has_first = in.first_line == 1;
        in.has_last = last_place - b == all - through_b;
        f(in);
    }
}

// The run's line at `place` (taken modulo 2^31): 0 where the run does not draw it, or draws 0.
std::int32_t line_at(const RunOver& r, std::int64_t place);

// The place of state s, worked out from the state last asked for where s is a few steps
// after it: the lines of a stretch follow each other, so along one only its first line costs
// a whole place_of.
struct PlaceNear {
    std::uint32_t state = 0;
    std::int64_t place = -1;
    std::int64_t of(std::uint32_t s) {
        std::uint32_t t = state;
        for (std::int64_t i = 1; place >= 0 && i <= 4; ++i)
            if ((t = rand_next(t) & rand_low31) == s) {
                state = s, place = (place + i) % cycle_length;
                return place;
            }
        state = s, place = place_of(s);
        return place;
    }
};

// The place of `seed`'s state, where its run starts.
inline std::int64_t seed_place(std::uint16_t seed) { return place_of(seed); }

// The draws between two seeds' places on the cycle, the shorter way round: where they are
// fewer than N, their runs draw the same states but for that many at each end.
inline std::int64_t apart(std::uint16_t a, std::uint16_t b) {
    const std::int64_t d = steps_from(seed_place(b), seed_place(a));
    return std::min(d, cycle_length - d);
}

// The lines of `seed`'s file: N less its draws of 0.
inline std::int32_t run_lines(std::uint16_t seed) {
    const RunOver r = run_of(seed);
    return run_in(r, r.start + 1, r.start + N).lines;
}

// The state of the last line `seed`'s run writes.
std::uint32_t last_line_state(std::uint16_t seed);

} // namespace powerlaw
