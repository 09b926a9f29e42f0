// The pseudo-random source: a 32-bit linear congruential generator yielding 15-bit draws.
//
// One process-wide state word, used by one thread. The names match the C library's, so they
// live in this namespace and are always called qualified.
#pragma once

#include <cstdint>

namespace powerlaw {

// Largest draw. The line table maps the top draw to a uniform value of exactly 1, as the
// samples are k / rand_max.
constexpr int rand_max = 32767;

// Step constants of the generator (multiplier is 1 mod 4 and the increment odd, so the state
// runs through all 2^32 values before it repeats, and its low 31 bits through all 2^31).
constexpr std::uint32_t rand_multiplier = 22695477u;
constexpr std::uint32_t rand_increment = 1u;

// The process-wide state, set by srand and advanced by rand.
inline std::uint32_t rand_state = 0;

// Sets the state to seed, with its upper 16 bits zero.
// The same seed always gives the same sequence of draws.
inline void srand(std::uint16_t seed) { rand_state = seed; }

// The state that follows `state`: state * 22695477 + 1 modulo 2^32.
// rand() is this step on the process-wide state; a loop may carry a copy in a local.
constexpr std::uint32_t rand_next(std::uint32_t state) {
    return static_cast<std::uint32_t>(state * rand_multiplier + rand_increment);
}

// The multiplier's inverse modulo 2^32 (it is odd), by Newton's iteration x = x (2 - a x),
// which doubles the correct low bits each time. It starts from x = a, already right in 3 bits
// (a * a = 1 mod 8 for odd a): 3, 6, 12, 24, 48 bits after five rounds.
constexpr std::uint32_t inverse_of(std::uint32_t a) {
    std::uint32_t x = a;
    for (int i = 0; i < 5; ++i) x = static_cast<std::uint32_t>(x * (2u - a * x));
    return x;
}
constexpr std::uint32_t rand_inverse = inverse_of(rand_multiplier);
static_assert(static_cast<std::uint32_t>(rand_multiplier * rand_inverse) == 1u);

// The state that `state` follows: the step run backwards, rand_next(rand_prev(s)) == s.
// A state's past is as fixed as its future, so a file's lines lead back to their seed.
constexpr std::uint32_t rand_prev(std::uint32_t state) {
    return static_cast<std::uint32_t>((state - rand_increment) * rand_inverse);
}

// The step n times over as one map, state -> a * state + c modulo 2^32: the only way this
// program jumps ahead. rand_jump(n)(s) is n calls of rand_next on s.
struct RandJump {
    std::uint32_t a, c;
    constexpr std::uint32_t operator()(std::uint32_t state) const {
        return static_cast<std::uint32_t>(a * state + c);
    }
};

// The map of n steps, in about 2 log2(n) multiplications: the step's map composed with itself
// by repeated squaring. As the state runs through all 2^32 values, n = 2^32 - m is m steps back.
constexpr RandJump rand_jump(std::uint32_t n) {
    RandJump f{1, 0};
    std::uint32_t a = rand_multiplier, c = rand_increment; // the map 2^i times over
    for (; n != 0; n >>= 1) {
        if (n & 1u)
            f = {static_cast<std::uint32_t>(a * f.a), static_cast<std::uint32_t>(a * f.c + c)};
        c = static_cast<std::uint32_t>(a * c + c);
        a = static_cast<std::uint32_t>(a * a);
    }
    return f;
}

// Draws never see bit 31 of the state, so a file's lines tell states only modulo 2^31; on
// those the step is the same map, and they too run through all 2^31 values.
constexpr std::uint32_t rand_low31 = 0x7FFFFFFFu;

// The number of steps, modulo 2^31, from state `from` to state `to`, both taken modulo 2^31:
// rand_jump(rand_distance(f, t))(f) equals t in its low 31 bits. 31 rounds, one a bit: the map
// of 2^i steps keeps the low i bits of a state and flips bit i (the low i + 1 bits run through
// all their values in 2^(i+1) steps), so bit i of the distance is whether bit i still differs.
constexpr std::uint32_t rand_distance(std::uint32_t from, std::uint32_t to) {
    std::uint32_t a = rand_multiplier, c = rand_increment, n = 0;
    for (std::uint32_t bit = 1; bit != 1u << 31; bit <<= 1) {
        if (((from ^ to) & bit) != 0) {
            from = static_cast<std::uint32_t>(a * from + c);
            n |= bit;
        }
        c = static_cast<std::uint32_t>(a * c + c);
        a = static_cast<std::uint32_t>(a * a);
    }
    return n;
}

// The draw that a state yields: bits 16 to 30, so 0..rand_max; bit 31 is dropped.
constexpr int rand_draw(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }

// The next state whose draw writes a line (is not 0), after `state`: a draw of 0 writes
// nothing, so a run's consecutive lines are the draws of consecutive such states.
constexpr std::uint32_t rand_next_line(std::uint32_t state) {
    do {
        state = rand_next(state);
    } while (rand_draw(state) == 0);
    return state;
}

// The last state before `state` whose draw writes a line: rand_next_line run backwards.
constexpr std::uint32_t rand_prev_line(std::uint32_t state) {
    do {
        state = rand_prev(state);
    } while (rand_draw(state) == 0);
    return state;
}

// Advances the process-wide state one step and returns the draw of the new state.
// The result lies in 0..rand_max.
inline int rand() {
    rand_state = rand_next(rand_state);
    return rand_draw(rand_state);
}

// The seed for a calendar time of `seconds` since 1970-01-01 00:00:00 UTC: its low 16 bits.
// Times that differ by a multiple of 65536 s (18 h 12 min 16 s) give the same seed.
std::uint16_t clock_seed(std::int64_t seconds);

// Seeds from the calendar clock: srand(clock_seed(now)).
// Two runs in the same second, or 65536 s apart, draw the same sequence.
void randomize();

} // namespace powerlaw
