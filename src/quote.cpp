#include "quote.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace powerlaw {

namespace {

// The length of the printable UTF-8 character at s[i] (of n bytes), or 0 for a control
// character, a byte that is not well-formed UTF-8, or a character that breaks the line it is
// in or reorders the text around it.
std::size_t printable_at(const unsigned char* s, std::size_t n, std::size_t i) {
    const unsigned c = s[i];
    if (c < 0x80) return c >= 0x20 && c < 0x7F ? 1 : 0;
    // Lead byte: the sequence's length and the least code point it may encode (no overlong
    // forms); surrogates and code points past U+10FFFF are not UTF-8.
    std::size_t len;
    std::uint32_t cp, least;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (len > n - i) return 0;
    for (std::size_t j = 1; j < len; ++j) {
        if ((s[i + j] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (s[i + j] & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (cp < 0xA0) return 0;                                                        // C1 controls
    if (cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029) return 0;     // marks, breaks
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return 0; // bidi
    return len;
}

} // namespace

bool put_name(std::FILE* out, const char* name, bool quotes) {
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    const std::size_t n = std::strlen(name);
    bool plain = n > 0;
    for (std::size_t i = 0, len; plain && i < n; i += len)
        plain = (len = printable_at(s, n, i)) > 0 && s[i] != '\'';
    if (plain) {
        if (quotes) std::fputc('\'', out);
        std::fwrite(name, 1, n, out);
        if (quotes) std::fputc('\'', out);
        return !std::ferror(out);
    }
    std::fputs(n == 0 ? "'" : "$'", out);
    for (std::size_t i = 0; i < n;) {
        if (const std::size_t len = printable_at(s, n, i); len > 0) {
            if (s[i] == '\'' || s[i] == '\\') std::fputc('\\', out);
            std::fwrite(s + i, 1, len, out);
            i += len;
            continue;
        }
        const unsigned c = s[i++];
        switch (c) {
        case '\n':
            std::fputs("\\n", out);
            break;
        case '\t':
            std::fputs("\\t", out);
            break;
        case '\r':
            std::fputs("\\r", out);
            break;
        case 0x1B:
            std::fputs("\\e", out);
            break;
        default:
            std::fprintf(out, "\\x%02x", c);
        }
    }
    std::fputc('\'', out);
    return !std::ferror(out);
}

} // namespace powerlaw
