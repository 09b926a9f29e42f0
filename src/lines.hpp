// The table of lines: every line a draw can put in r.txt, worked out once, at compile time.
// The transform, the precision of each of its steps and the decimal text are all here.
#pragma once

#include "random.hpp"

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace powerlaw {

constexpr float alpha = -2.0f; // exponent of the density
constexpr float x0 = 1.0f;     // lower end of the sample range
constexpr float x1 = 10.0f;    // upper end of the sample range

constexpr std::uint32_t pow10_6 = 1000000; // "%f" writes six fraction digits

// x raised to alpha + 1 is x^-1 (alpha + 1 is exactly -1 in single), and x^-1 is 1 / x: a
// division in double is correctly rounded, so it is a power function whose error is below
// half a unit in the last place. Every power this program takes lies over 14000 such units
// from a rounding boundary of single, so any power function within 1000 units gives the same
// single result as this one; and unlike pow, the division is a constant expression.
static_assert(alpha + 1.0f == -1.0f, "the power is a division only for alpha = -2");
constexpr double power(double x) { return 1.0 / x; }

// Rounds x to binary32, to nearest with ties to even.
// The rounding happens even where float arithmetic is carried in wider registers (x87).
constexpr float to_single(double x) {
    if (std::is_constant_evaluated() || FLT_EVAL_METHOD == 0) {
        // A compiler rounds constants exactly as the type says; and where floats are carried
        // as floats, the conversion itself rounds.
        return static_cast<float>(x);
    } else {
        // Carried wider (x87): a store to memory is where the rounding happens, and volatile
        // keeps the compiler from skipping it.
        volatile float rounded = static_cast<float>(x);
        return rounded;
    }
}

// x raised to alpha + 1, in double, rounded to single: the run's p0 and p1.
// p0 is 1 and p1 is 0.1 rounded to single, 0.100000001490116119384765625.
constexpr float power_end(float x) { return to_single(power(static_cast<double>(x))); }

// The uniform value of draw k: k / 32767 rounded to single, so 0 for k = 0 and 1 for k = 32767.
// k and 32767 are exact in double and the quotient is rounded once to double; for every k that
// double rounds to the same single as the exact quotient does.
constexpr float uniform(int k) {
    return to_single(static_cast<double>(k) / static_cast<double>(rand_max));
}

// The sample for a uniform value r in (0, 1]: the inverse CDF at r, rounded to single.
// p0 and p1 are power_end(x0) and power_end(x1).
constexpr float sample(float r, float p0, float p1) {
    // Carried in double, in this order: subtract, multiply by r, add p0. p1 - p0 needs 27
    // significant bits and r 24, so the difference and the product are exact in double; only
    // the addition rounds, and a fused multiply-add gives the same base. Carried in extended
    // instead (x87), the base and the power round to the same single in the end.
    const double base =
        (static_cast<double>(p1) - static_cast<double>(p0)) * static_cast<double>(r) +
        static_cast<double>(p0);
    return to_single(power(base));
}

// E * 10^6 rounded to an integer like "%f" rounds: to nearest, ties to even. E in [1, 100).
constexpr std::uint32_t micros_of(float E) {
    // E is exactly M * 2^(e - 23) with a 24-bit M; E * 10^6 = M * 10^6 / 2^(23 - e) is then
    // worked out in 64-bit integers (M * 10^6 < 2^44). No floating-point step is involved.
    const auto bits = std::bit_cast<std::uint32_t>(E);
    const int e = static_cast<int>((bits >> 23) & 0xFFu) - 127; // 0..6 for E in [1, 100)
    const std::uint64_t M = (bits & 0x7FFFFFu) | 0x800000u;
    const int shift = 23 - e;
    const std::uint64_t scaled = M * pow10_6;
    const std::uint64_t micros = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // Up when above half, or at half with micros odd. The largest single below 100 gives
    // 99999992, so the result fits in 32 bits with room.
    return static_cast<std::uint32_t>(micros + (rest + (micros & 1u) > half));
}

// The eight decimal digits of n < 10^8 as ASCII, most significant in the lowest byte. The
// digits are split in parallel within one 64-bit word, halving lane by lane: 4 + 4 digits in
// 32-bit lanes, 2 + 2 in 16-bit lanes, 1 + 1 in bytes. Each multiply-shift divides exactly
// over its lane's range (by 100 for n < 10^4, by 10 for n < 100) and no lane spills.
constexpr std::uint64_t decimal_digits(std::uint32_t n) {
    std::uint64_t v = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    std::uint64_t q = ((v * 5243) >> 19) & 0x0000007F0000007Full;
    v = q | ((v - q * 100) << 16);
    q = ((v * 103) >> 10) & 0x000F000F000F000Full;
    v = q | ((v - q * 10) << 8);
    return v + 0x3030303030303030ull; // '0' in every byte
}

// Writes E as printf's "%f" would (six fraction digits, rounded to nearest, ties to even)
// followed by CR LF, into out, which has room for 11 bytes. Returns the bytes written.
// E must lie in [1, 100).
constexpr int format_line(float E, char* out) {
    // Eight digits, two before the point, of which the first is a leading zero when E < 10
    // and is left out.
    const std::uint64_t digits = decimal_digits(micros_of(E));
    int n = 0;
    if (static_cast<char>(digits) != '0') out[n++] = static_cast<char>(digits);
    out[n++] = static_cast<char>(digits >> 8);
    out[n++] = '.';
    for (int i = 2; i < 8; ++i) out[n++] = static_cast<char>(digits >> (8 * i));
    // CR LF on every platform: r.txt is written as bytes, never through a text-mode stream.
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

// One line in full: its text, and in the last byte its length. Every line fits in 15 bytes
// (the longest, "10.000000\r\n", takes 11), so it is copied with one 16-byte move.
struct Line {
    char text[15];
    std::uint8_t size; // bytes of text to write
};

// Every line a run can write, indexed by the draw k. All lines but two take ten bytes: eight,
// then CR LF. The table keeps just their first eight bytes, so that the part the draws read is
// 256 KiB and stays in a processor's cache. The two others have head 0 (no line starts with a
// NUL): k = 0, which writes no line, and k = rand_max, whose line "10.000000" is kept whole.
struct LineTable {
    std::uint64_t head[rand_max + 1]; // the line's first bytes in memory order, not a number
    Line top;                         // the line of k = rand_max
};

// The table, made by the compiler: constant data in the program, read-only.
extern const LineTable line_table;

#ifdef POWERLAW_TABLES_AT_LOAD
// The page's module works its tables out when it loads, where carrying them would make the
// page six times as large (web/module.cmake): make() called through a pointer the compiler
// cannot follow, so that the table's initialization is done at run time, and the table takes
// no room in the module.
template <typename Table> Table at_load(Table (*make)()) {
    Table (*volatile call)() = make;
    return call();
}
#endif

// Copies the line of draw k to out, which has room for sizeof(Line) bytes; returns its length.
inline std::size_t put_line(std::size_t k, char* out) {
    if (const std::uint64_t head = line_table.head[k]; head != 0) [[likely]] {
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + sizeof head, "\r\n", 2);
        return sizeof head + 2;
    }
    if (k == 0) return 0; // r = 0 writes no line, though the draw still counts
    std::memcpy(out, &line_table.top, sizeof(Line));
    return line_table.top.size;
}

} // namespace powerlaw
