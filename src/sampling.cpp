#include "sampling.hpp"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace powerlaw {

namespace {

// Lines are gathered and written in chunks of this size, a dozen write calls for a run. The
// kernel takes a 256 KiB write at a lower cost per byte than 64 KiB ones, measurably so in
// bench/run; beyond that the gain is lost in the noise.
constexpr int out_chunk = 256 * 1024;

// Draws are made in groups of this many, all from the group's starting state (see write_draws).
constexpr int group = 4;

constexpr std::uint32_t pow10_6 = 1000000; // "%f" writes six fraction digits

// The eight decimal digits of n < 10^8 as ASCII, most significant in the lowest byte. The
// digits are split in parallel within one 64-bit word, halving lane by lane: 4 + 4 digits in
// 32-bit lanes, 2 + 2 in 16-bit lanes, 1 + 1 in bytes. Each multiply-shift divides exactly
// over its lane's range (by 100 for n < 10^4, by 10 for n < 100) and no lane spills into the
// next.
std::uint64_t decimal_digits(std::uint32_t n) {
    std::uint64_t v = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    std::uint64_t q = ((v * 5243) >> 19) & 0x0000007F0000007Full;
    v = q | ((v - q * 100) << 16);
    q = ((v * 103) >> 10) & 0x000F000F000F000Full;
    v = q | ((v - q * 10) << 8);
    return v + 0x3030303030303030ull; // '0' in every byte
}

// Writes n bytes of buf to OUT; false, with errno set, when the stream takes fewer.
bool write_all(std::FILE* OUT, const char* buf, std::size_t n) {
    return std::fwrite(buf, 1, n, OUT) == n;
}

// Writes the eight bytes of v to p, lowest byte first, whatever the machine's byte order.
void put_bytes(char* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
    }
}

// E * 10^6 rounded to an integer like "%f" rounds: to nearest, ties to even. E in [1, 100).
std::uint32_t micros_of(float E) {
    // E is exactly M * 2^(e - 23) with a 24-bit M; E * 10^6 = M * 10^6 / 2^(23 - e) is then
    // worked out in 64-bit integers (M * 10^6 < 2^44). No floating-point step is involved,
    // so the text is the same everywhere.
    std::uint32_t bits;
    std::memcpy(&bits, &E, sizeof bits);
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

} // namespace

float to_single(double x) {
    if constexpr (FLT_EVAL_METHOD == 0) {
        return static_cast<float>(x); // floats are carried as floats: the conversion rounds
    } else {
        // Carried wider (x87): a store to memory is where the rounding happens, and volatile
        // keeps the compiler from skipping it.
        volatile float rounded = static_cast<float>(x);
        return rounded;
    }
}

float power_end(float x) {
    // alpha + 1 is -1 exactly in single.
    return to_single(std::pow(static_cast<double>(x), static_cast<double>(alpha + 1.0f)));
}

float uniform(int k) {
    // k and 32767 are exact in double and the quotient is rounded once to double; for every k
    // that double rounds to the same single as the exact quotient does.
    return to_single(static_cast<double>(k) / static_cast<double>(rand_max));
}

float sample(float r, float p0, float p1) {
    // Carried in double, in this order: subtract, multiply by r, add p0. p1 - p0 needs 27
    // significant bits and r 24, so the difference and the product are exact in double; only
    // the addition rounds, and a fused multiply-add gives the same base.
    const double exponent = 1.0 / (static_cast<double>(alpha) + 1.0); // -1 exactly
    const double base =
        (static_cast<double>(p1) - static_cast<double>(p0)) * static_cast<double>(r) +
        static_cast<double>(p0);
    // The exact power lies far from every rounding boundary of single (over 14000 units in the
    // last place of double), so pow's own error cannot change the single result.
    return to_single(std::pow(base, exponent));
}

int format_line(float E, char* out) {
    // Eight digits, two before the point, of which the first is a leading zero when E < 10
    // and is left out.
    const std::uint64_t digits = decimal_digits(micros_of(E));
    char* p = out;
    if (static_cast<char>(digits) != '0') *p++ = static_cast<char>(digits);
    *p++ = static_cast<char>(digits >> 8);
    *p++ = '.';
    // The six fraction digits and CR LF make eight bytes. CR LF on every platform: the stream
    // is binary and writes bytes as they are.
    put_bytes(p, (digits >> 16) | std::uint64_t{'\r'} << 48 | std::uint64_t{'\n'} << 56);
    return static_cast<int>(p + 8 - out);
}

void make_lines(LineTable& lines) {
    const float p0 = power_end(x0);
    const float p1 = power_end(x1);
    // Two passes, the samples and then their text: each loop's body is short enough that the
    // processor works on several draws at once, which one long body would not allow. Between
    // the passes head[k] holds the sample's bits, or 0 for a draw that writes no line.
    for (int k = 0; k <= rand_max; ++k) {
        const float r = uniform(k);
        const float E = r == 0.0f ? 0.0f : sample(r, p0, p1); // r = 0 still counts towards N
        std::uint32_t bits;
        std::memcpy(&bits, &E, sizeof bits);
        lines.head[k] = bits;
    }
    for (int k = 0; k <= rand_max; ++k) {
        const auto bits = static_cast<std::uint32_t>(lines.head[k]);
        float E;
        std::memcpy(&E, &bits, sizeof E);
        const std::uint32_t micros = bits == 0 ? 0 : micros_of(E);
        if (micros >= pow10_6 && micros < 10 * pow10_6) {
            // One digit before the point: the line is "d.dddddd" and CR LF, and its first
            // eight bytes are made here in a register, as format_line would write them.
            const std::uint64_t digits = decimal_digits(micros); // "0d" and six digits
            const std::uint64_t head = (digits & ~std::uint64_t{0xFFFF}) | ((digits >> 8) & 0xFF) |
                                       (std::uint64_t{'.'} << 8);
            put_bytes(reinterpret_cast<char*>(&lines.head[k]), head);
        } else {
            lines.head[k] = 0;
            Line& line = lines.other[k];
            line.size = static_cast<std::uint8_t>(bits == 0 ? 0 : format_line(E, line.text));
        }
    }
}

bool write_draws(std::FILE* OUT, const LineTable& lines) {
    // A chunk plus room for a group of whole Lines copied past its end. Writes are whole chunks at
    // offsets that are multiples of the chunk size: the kernel's page cache takes aligned writes in
    // large folios, and a file written unaligned costs more to write and later to truncate.
    static char buf[out_chunk + group * sizeof(Line)]; // too large for some threads' stacks
    char* const end = buf + out_chunk;
    char* p = buf;
    const auto put = [&](std::uint32_t state) {
        p += put_line(lines, static_cast<std::size_t>(rand_draw(state)), p);
    };
    const auto write_full_chunk = [&] {
        if (p < end) return true;
        const bool ok = write_all(OUT, buf, out_chunk);
        const auto spill = static_cast<std::size_t>(p - end); // lines past the chunk's end
        std::memcpy(buf, end, spill);
        p = buf + spill;
        return ok;
    };

    // The state is stepped in a local and stored back at the end: kept in rand_state itself,
    // it would go through memory on every draw, as the compiler cannot tell it apart from
    // the buffer's bytes. Each draw of a group is one multiply-add from the group's starting
    // state, so the draws do not wait for each other, and the next group waits on one step.
    std::uint32_t state = rand_state;
    bool ok = true;
    static_assert(group == 4, "a group is the four draws below");
    static_assert(N % group == 0, "the draws come in whole groups");
    for (std::int32_t i = 0; i < N && ok; i += group) {
        put(rand_skip<1>(state));
        put(rand_skip<2>(state));
        put(rand_skip<3>(state));
        state = rand_skip<4>(state);
        put(state);
        ok = write_full_chunk();
    }
    rand_state = state;
    return ok && write_all(OUT, buf, static_cast<std::size_t>(p - buf));
}

} // namespace powerlaw
