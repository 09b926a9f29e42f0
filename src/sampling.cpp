#include "sampling.hpp"

#include <cmath>
#include <cstring>

namespace powerlaw {

namespace {

// Lines are gathered here and written in chunks of about this size, so that a run makes a
// few dozen write calls in all.
constexpr int out_chunk = 64 * 1024;

constexpr std::uint32_t pow10_6 = 1000000; // "%f" writes six fraction digits

// Writes n bytes of buf to OUT; false, with errno set, when the stream takes fewer.
bool write_all(std::FILE* OUT, const char* buf, std::size_t n) {
    return std::fwrite(buf, 1, n, OUT) == n;
}

} // namespace

float to_single(double x) {
    // A store to memory is where x87 code rounds; volatile keeps the compiler from skipping it.
    volatile float rounded = static_cast<float>(x);
    return rounded;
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
    // E is exactly M * 2^(e - 23) with a 24-bit M; E * 10^6 = M * 10^6 / 2^(23 - e) is then
    // worked out in 64-bit integers (M * 10^6 < 2^44) and rounded like "%f": to nearest,
    // ties to even. No floating-point step is involved, so the text is the same everywhere.
    std::uint32_t bits;
    std::memcpy(&bits, &E, sizeof bits);
    const int e = static_cast<int>((bits >> 23) & 0xFFu) - 127; // 0..22 for E in [1, 2^23)
    const std::uint64_t M = (bits & 0x7FFFFFu) | 0x800000u;
    const int shift = 23 - e;
    const std::uint64_t scaled = M * pow10_6;
    std::uint64_t micros = scaled >> shift;
    const std::uint64_t rest = scaled - (micros << shift);
    const std::uint64_t half = (std::uint64_t{1} << shift) >> 1; // 0 when shift is 0: exact
    if (shift > 0 && (rest > half || (rest == half && (micros & 1u) != 0))) ++micros;

    auto whole = static_cast<std::uint32_t>(micros / pow10_6);
    auto fraction = static_cast<std::uint32_t>(micros % pow10_6);
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    char* p = out;
    while (n > 0) *p++ = digits[--n];
    *p++ = '.';
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    p += 6;
    *p++ = '\r'; // CR LF on every platform: the stream is binary and writes bytes as they are
    *p++ = '\n';
    return static_cast<int>(p - out);
}

void make_lines(LineTable& lines) {
    const float p0 = power_end(x0);
    const float p1 = power_end(x1);
    std::memset(&lines, 0, sizeof lines);
    for (int k = 0; k <= rand_max; ++k) {
        const float r = uniform(k);
        if (r == 0.0f) continue; // no line, though the draw still counts towards N
        lines.size[k] = static_cast<std::uint8_t>(format_line(sample(r, p0, p1), lines.text[k]));
    }
}

bool write_draws(std::FILE* OUT, const LineTable& lines) {
    // A chunk plus one slot, so that a whole slot can be copied past the chunk's end.
    char buf[out_chunk + line_slot];
    char* p = buf;
    for (std::int32_t i = 0; i < N; ++i) {
        const int k = rand();
        std::memcpy(p, lines.text[k], line_slot);
        p += lines.size[k];
        if (p >= buf + out_chunk) {
            if (!write_all(OUT, buf, static_cast<std::size_t>(p - buf))) return false;
            p = buf;
        }
    }
    return write_all(OUT, buf, static_cast<std::size_t>(p - buf));
}

} // namespace powerlaw
