#include "encoding.hpp"

#include <bit>
#include <cstring>

namespace powerlaw {

namespace {

// Writes code point cp (at most U+10FFFF, no surrogate) as UTF-8; returns its length.
std::size_t put_utf8(std::uint32_t cp, char* out) {
    unsigned char b[4];
    std::size_t n;
    if (cp < 0x80) {
        b[0] = static_cast<unsigned char>(cp), n = 1;
    } else if (cp < 0x800) {
        b[0] = static_cast<unsigned char>(0xC0 | cp >> 6), n = 2;
    } else if (cp < 0x10000) {
        b[0] = static_cast<unsigned char>(0xE0 | cp >> 12), n = 3;
    } else {
        b[0] = static_cast<unsigned char>(0xF0 | cp >> 18), n = 4;
    }
    for (std::size_t i = 1; i < n; ++i)
        b[i] = static_cast<unsigned char>(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
    std::memcpy(out, b, n);
    return n;
}

constexpr std::uint32_t replacement = 0xFFFD;

// The 8 bytes of ASCII that the 8 UTF-16 units at b are, in order, or all_but_ascii where any
// unit is not ASCII: each word of four units checked at once, its low bytes gathered by shifts.
constexpr std::uint64_t all_but_ascii = ~std::uint64_t{0};
std::uint64_t ascii_units(const unsigned char* b, bool big_endian) {
    std::uint64_t half[2];
    std::memcpy(half, b, sizeof half);
    // Each unit's low byte at its even byte, the first unit's lowest: as the file's bytes stand
    // on a little-endian machine.
    const std::uint64_t not_ascii = big_endian ? 0x80FF80FF80FF80FFu : 0xFF80FF80FF80FF80u;
    std::uint64_t out = 0;
    for (int h = 0; h < 2; ++h) {
        std::uint64_t x = half[h];
        if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
        if ((x & not_ascii) != 0) return all_but_ascii;
        if (big_endian) x >>= 8;
        x = (x | x >> 8) & 0x0000FFFF0000FFFFu;
        x = (x | x >> 16) & 0xFFFFFFFFu;
        out |= x << (32 * h);
    }
    if constexpr (std::endian::native == std::endian::big) out = __builtin_bswap64(out);
    return out;
}

// The n bytes at in, UTF-16 of the decoder's order, as UTF-8 into out.
std::size_t decode_utf16(Decoder& d, const char* in, std::size_t n, char* out) {
    const bool big_endian = d.encoding == Encoding::utf16be || d.encoding == Encoding::utf16be_bare;
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    const std::size_t low = big_endian ? 1 : 0; // of a unit's two bytes, the low one's place
    std::size_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Units of ASCII, as a file of numbers is all but its mark: one byte each, with no
        // surrogate or byte waiting, the loop a compiler can keep tight.
        if (d.held < 0 && d.high == 0) {
            std::size_t j = i;
            while (j + 16 <= n) {
                const std::uint64_t ascii = ascii_units(b + j, big_endian);
                if (ascii == all_but_ascii) break;
                std::memcpy(out + w, &ascii, 8);
                w += 8, j += 16;
            }
            while (j + 1 < n && b[j + 1 - low] == 0 && b[j + low] < 0x80)
                out[w++] = static_cast<char>(b[j + low]), j += 2;
            i = j;
            if (i == n) break;
        }
        const unsigned byte = b[i];
        if (d.held < 0) {
            d.held = static_cast<int>(byte);
            continue;
        }
        const auto first = static_cast<std::uint32_t>(d.held);
        d.held = -1;
        const std::uint32_t unit = big_endian ? first << 8 | byte : byte << 8 | first;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // A low surrogate: the second half of a pair, or a stray one.
            const std::uint32_t cp =
                d.high != 0 ? 0x10000 + ((d.high - 0xD800) << 10) + (unit - 0xDC00) : replacement;
            d.high = 0;
            w += put_utf8(cp, out + w);
            continue;
        }
        if (d.high != 0) { // a high surrogate with no low one after it
            d.high = 0;
            w += put_utf8(replacement, out + w);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            d.high = unit;
        } else {
            w += put_utf8(unit, out + w);
        }
    }
    return w;
}

} // namespace

Encoding encoding_of(const char* head, std::size_t n, std::size_t& mark) {
    const auto* b = reinterpret_cast<const unsigned char*>(head);
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return mark = 3, Encoding::utf8_bom;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return mark = 2, Encoding::utf16le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return mark = 2, Encoding::utf16be;
    return mark = 0, Encoding::plain;
}

Encoding bare_utf16_of(const char* head, std::size_t n) {
    std::size_t units = 0, le = 0, be = 0, zero_both = 0;
    for (std::size_t i = 0; i + 1 < n && i < first_chunk; i += 2, ++units) {
        const bool z0 = head[i] == 0, z1 = head[i + 1] == 0;
        le += z1 && !z0, be += z0 && !z1, zero_both += z0 && z1;
    }
    if (units < 2 || zero_both * 10 > units) return Encoding::plain;
    if (be == 0 && 10 * le >= 9 * units) return Encoding::utf16le_bare;
    if (le == 0 && 10 * be >= 9 * units) return Encoding::utf16be_bare;
    return Encoding::plain;
}

Text decode(Decoder& d, const char* in, std::size_t n, char* out) {
    if (!d.told) {
        d.told = true;
        std::size_t mark;
        d.encoding = encoding_of(in, n, mark);
        if (d.encoding == Encoding::plain) d.encoding = bare_utf16_of(in, n);
        in += mark, n -= mark;
    }
    if (!is_utf16(d.encoding)) return {in, n};
    return {out, decode_utf16(d, in, n, out)};
}

Text finish(Decoder& d, char* out) {
    const bool dangling = d.held >= 0 || d.high != 0;
    d.held = -1, d.high = 0;
    return {out, dangling ? put_utf8(replacement, out) : 0};
}

} // namespace powerlaw
