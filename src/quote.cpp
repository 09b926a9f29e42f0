#include "quote.hpp"

#include <cstdint>
#include <cstring>

namespace powerlaw {

Utf8Char utf8_at(const unsigned char* s, std::size_t n, std::size_t i) {
    const unsigned c = s[i];
    if (c < 0x80) return {1, c};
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
        return {0, 0};
    }
    if (len > n - i) return {0, 0};
    for (std::size_t j = 1; j < len; ++j) {
        if ((s[i + j] & 0xC0) != 0x80) return {0, 0};
        cp = cp << 6 | (s[i + j] & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {len, cp};
}

bool shown_as_is(std::uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false; // C0, DEL and C1 controls
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029)
        return false; // marks, breaks
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false; // bidi
    if (cp == 0x200B || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF) return false; // zero-width
    return true;
}

namespace {

// The length of the character at s[i] (of n bytes) where it is well-formed and shown as it
// is, or 0.
std::size_t printable_at(const unsigned char* s, std::size_t n, std::size_t i) {
    const Utf8Char c = utf8_at(s, n, i);
    return c.bytes > 0 && shown_as_is(c.code_point) ? c.bytes : 0;
}

// One character or byte of s at i, written to out (room for 4 bytes) inside quotes of `quote`:
// printable as it is, after a backslash if it is the quote or a backslash; anything else as
// bash's $'...' and C's string escapes write it. Sets `len` to the bytes of s taken; returns
// the bytes written.
std::size_t escape_at(const unsigned char* s, std::size_t n, std::size_t i, char quote, char* out,
                      std::size_t& len) {
    if ((len = printable_at(s, n, i)) > 0) {
        std::size_t w = 0;
        if (s[i] == static_cast<unsigned char>(quote) || s[i] == '\\') out[w++] = '\\';
        std::memcpy(out + w, s + i, len);
        return w + len;
    }
    len = 1;
    const char* named = nullptr;
    switch (s[i]) {
    case '\n':
        named = "\\n";
        break;
    case '\t':
        named = "\\t";
        break;
    case '\r':
        named = "\\r";
        break;
    case 0x1B:
        named = "\\e";
        break;
    default:
        break;
    }
    if (named != nullptr) {
        std::memcpy(out, named, 2);
        return 2;
    }
    constexpr char hex[] = "0123456789abcdef";
    out[0] = '\\', out[1] = 'x', out[2] = hex[s[i] >> 4], out[3] = hex[s[i] & 15];
    return 4;
}

// Whether name can be written as it is: printable UTF-8 only, and no quote.
bool plain(const unsigned char* s, std::size_t n) {
    for (std::size_t i = 0, len; i < n; i += len)
        if ((len = printable_at(s, n, i)) == 0 || s[i] == '\'') return false;
    return n > 0;
}

bool put(std::FILE* out, const char* name, bool in_quotes) {
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    const std::size_t n = std::strlen(name);
    if (plain(s, n)) {
        if (in_quotes) std::fputc('\'', out);
        std::fwrite(name, 1, n, out);
        if (in_quotes) std::fputc('\'', out);
        return !std::ferror(out);
    }
    std::fputs(n == 0 ? "'" : "$'", out);
    char buf[4];
    for (std::size_t i = 0, len; i < n; i += len)
        std::fwrite(buf, 1, escape_at(s, n, i, '\'', buf, len), out);
    std::fputc('\'', out);
    return !std::ferror(out);
}

} // namespace

bool put_name(std::FILE* out, const char* name) { return put(out, name, false); }

bool put_quoted(std::FILE* out, const char* arg) { return put(out, arg, true); }

std::size_t shell_word(const char* name, char* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    const std::size_t n = std::strlen(name);
    const auto plain_ascii = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::memchr("_./+-,:@%", c, 9) != nullptr;
    };
    bool bare = n > 0 && s[0] != '-' && s[0] != '~';
    for (std::size_t i = 0, len; bare && i < n; i += len) {
        len = printable_at(s, n, i);
        bare = len > 1 || (len == 1 && plain_ascii(s[i]));
    }
    if (bare) return std::memcpy(out, name, n), n;
    std::size_t w = 0;
#ifdef _WIN32
    out[w++] = '"';
    std::memcpy(out + w, name, n), w += n;
    out[w++] = '"';
#else
    out[w++] = '$', out[w++] = '\'';
    for (std::size_t i = 0, len; i < n; i += len) w += escape_at(s, n, i, '\'', out + w, len);
    out[w++] = '\'';
#endif
    return w;
}

std::size_t quote_text(const char* text, std::size_t n, char* out) {
    constexpr int shown = 40; // characters
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t w = 0, i = 0, len;
    out[w++] = '"';
    for (int c = 0; c < shown && i < n; ++c, i += len) w += escape_at(s, n, i, '"', out + w, len);
    if (i < n) std::memcpy(out + w, "...", 3), w += 3;
    out[w++] = '"';
    return w;
}

} // namespace powerlaw
