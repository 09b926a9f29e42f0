#include "encoding.hpp"

#include <algorithm>
#include <cstring>

namespace powerlaw {

namespace {

// Writes code point cp (at most U+10FFFF, no surrogate) as UTF-8, as much of it as fits.
std::size_t put_utf8(std::uint32_t cp, char* out, std::size_t room) {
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
    const std::size_t w = std::min(n, room);
    std::memcpy(out, b, w);
    return w;
}

constexpr std::uint32_t replacement = 0xFFFD;

} // namespace

Encoding encoding_of(const char* head, std::size_t n, std::size_t& mark) {
    const auto* b = reinterpret_cast<const unsigned char*>(head);
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return mark = 3, Encoding::utf8_bom;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return mark = 2, Encoding::utf16le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return mark = 2, Encoding::utf16be;
    return mark = 0, Encoding::plain;
}

std::size_t decode_utf16(Utf16Decoder& d, const char* in, std::size_t n, char* out,
                         std::size_t room) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < n && w < room; ++i) {
        const unsigned byte = static_cast<unsigned char>(in[i]);
        if (d.held < 0) {
            d.held = static_cast<int>(byte);
            continue;
        }
        const auto first = static_cast<std::uint32_t>(d.held);
        d.held = -1;
        const std::uint32_t unit = d.big_endian ? first << 8 | byte : byte << 8 | first;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // A low surrogate: the second half of a pair, or a stray one.
            const std::uint32_t cp =
                d.high != 0 ? 0x10000 + ((d.high - 0xD800) << 10) + (unit - 0xDC00) : replacement;
            d.high = 0;
            w += put_utf8(cp, out + w, room - w);
            continue;
        }
        if (d.high != 0) { // a high surrogate with no low one after it
            d.high = 0;
            w += put_utf8(replacement, out + w, room - w);
            if (w == room) break;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            d.high = unit;
        } else {
            w += put_utf8(unit, out + w, room - w);
        }
    }
    return w;
}

std::size_t finish_utf16(Utf16Decoder& d, char* out, std::size_t room) {
    const bool dangling = d.held >= 0 || d.high != 0;
    d.held = -1, d.high = 0;
    return dangling ? put_utf8(replacement, out, room) : 0;
}

Decoded decode_text(const char* raw, std::size_t n, char* out, std::size_t room) {
    std::size_t mark;
    const Encoding e = encoding_of(raw, n, mark);
    if (e == Encoding::plain || e == Encoding::utf8_bom) {
        const std::size_t size = std::min(n - mark, room);
        std::memcpy(out, raw + mark, size);
        return {size, e};
    }
    Utf16Decoder d{e == Encoding::utf16be};
    std::size_t size = decode_utf16(d, raw + mark, n - mark, out, room);
    if (size < room) size += finish_utf16(d, out + size, room - size);
    return {size, e};
}

} // namespace powerlaw
