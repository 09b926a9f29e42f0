#include "cycle.hpp"

namespace powerlaw {

constinit const CycleTable cycle_table = {
#include "cycle_table.inc"
};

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

std::uint32_t last_line_state(std::uint16_t seed) {
    const std::uint32_t end = rand_jump(N)(seed);
    return rand_draw(end) != 0 ? end : rand_prev_line(end);
}

} // namespace powerlaw
