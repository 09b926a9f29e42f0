#include "cycle.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace powerlaw {

const CycleTable* work_out_cycle_table() {
    std::vector<std::uint64_t> rows(seed_count); // place, then seed, in one number to sort
    for (std::uint32_t seed = 0; seed < seed_count; ++seed)
        rows[seed] = std::uint64_t{place_of(seed)} << 16 | seed;
    std::sort(rows.begin(), rows.end());
    auto* t = new CycleTable;
    for (std::uint32_t i = 0; i < seed_count; ++i) {
        t->place[i] = static_cast<std::uint32_t>(rows[i] >> 16);
        t->seed[i] = static_cast<std::uint16_t>(rows[i] & 0xFFFF);
    }
    return t;
}

#ifdef POWERLAW_TABLES_AT_LOAD
// Worked out when the page's module loads, as the other tables are (at_load, lines.hpp).
const CycleTable cycle_table = *std::unique_ptr<const CycleTable>(work_out_cycle_table());
#else
constinit const CycleTable cycle_table = {
#include "cycle_table.inc"
};
#endif

namespace {

// The seeds at places 0..x - 1 of the cycle, for x from 0 to 2^32: past the cycle's end the
// count goes on from the top.
std::int64_t zeros_before(std::int64_t x) {
    const std::int64_t turns = x / cycle_length;
    const auto rest = static_cast<std::uint32_t>(x - turns * cycle_length);
    return turns * seed_count +
           (std::lower_bound(std::begin(cycle_table.place), std::end(cycle_table.place), rest) -
            std::begin(cycle_table.place));
}

} // namespace

std::int64_t zeros_in(std::int64_t lo, std::int64_t hi) {
    if (hi < lo) return 0;
    // Shift both by whole turns so that lo lies on the first turn.
    const std::int64_t shift = turn_of(lo) * cycle_length;
    lo -= shift, hi -= shift;
    return zeros_before(hi + 1) - zeros_before(lo);
}

RunOver run_of(std::uint16_t seed) {
    const std::uint32_t place = place_of(seed);
    const auto row =
        std::lower_bound(std::begin(cycle_table.place), std::end(cycle_table.place), place) -
        std::begin(cycle_table.place);
    return {seed, place, static_cast<std::uint32_t>(row)};
}

RunIn run_in(const RunOver& r, std::int64_t lo, std::int64_t hi) {
    const std::int64_t last_place = r.start + N;
    const std::int64_t a = std::max(lo, r.start + 1), b = std::min(hi, last_place);
    // The run's draws of 0 before a, up to b, and in all: one pass over the rows after its own.
    std::int64_t before_a = 0, through_b = 0, all = 0;
    std::int64_t base = r.start - cycle_table.place[r.row]; // the unwrapped place 0
    for (std::uint32_t i = r.row + 1;; ++i) {
        if (i == seed_count) i = 0, base += cycle_length;
        const std::int64_t p = base + cycle_table.place[i];
        if (p > last_place) break;
        before_a += p < a;
        through_b += p <= b;
        ++all;
    }
    RunIn in{};
    in.seed = r.seed;
    in.start = r.start;
    in.first_line = static_cast<std::int32_t>((a - 1 - r.start) - before_a + 1);
    in.lines = b < a ? 0 : static_cast<std::int32_t>((b - a + 1) - (through_b - before_a));
    in.span_line = a > lo ? static_cast<std::int32_t>((a - lo) - zeros_in(lo, a - 1)) : 0;
    in.has_first = in.first_line == 1 && in.lines > 0;
    // Its last line lies in the span if it draws only 0 after b.
    in.has_last = in.lines > 0 && last_place - b == all - through_b;
    return in;
}

std::int32_t line_at(const RunOver& r, std::int64_t place) {
    const std::int64_t d = steps_from(r.start, place);
    if (d < 1 || d > N) return 0;
    const RunIn in = run_in(r, r.start + d, r.start + d);
    return in.lines == 1 ? in.first_line : 0;
}

std::uint32_t last_line_state(std::uint16_t seed) {
    const std::uint32_t end = rand_jump(N)(seed);
    return rand_draw(end) != 0 ? end : rand_prev_line(end);
}

} // namespace powerlaw
