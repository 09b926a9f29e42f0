// A file's bytes as text: as they are, after a UTF-8 byte-order mark, or decoded from UTF-16
// (little- or big-endian) that a byte-order mark names, into UTF-8. Decoding goes chunk by
// chunk into the caller's buffer, so a file is never held twice.
#pragma once

#include <cstddef>
#include <cstdint>

namespace powerlaw {

enum class Encoding : std::uint8_t { plain, utf8_bom, utf16le, utf16be };

// The most first bytes that encoding_of looks at: the UTF-8 mark's three.
constexpr std::size_t max_mark = 3;

// The encoding that the first n bytes at head name by a byte-order mark, and the mark's
// length in `mark`; plain, and 0, where they start with none.
Encoding encoding_of(const char* head, std::size_t n, std::size_t& mark);

// UTF-16 being decoded: a byte of a code unit not yet whole, and a high surrogate not yet
// followed by its low one, carried from one chunk to the next.
struct Utf16Decoder {
    bool big_endian;
    int held = -1;          // the first byte of a code unit, or -1
    std::uint32_t high = 0; // a high surrogate waiting for its pair, or 0
};

// Decodes the n bytes at in into UTF-8 at out, at most room bytes; returns the bytes written.
// A code unit that is not part of a well-formed character becomes U+FFFD, which no line of a
// run holds. Where the room runs out, the rest is dropped, like a file read no further.
std::size_t decode_utf16(Utf16Decoder& d, const char* in, std::size_t n, char* out,
                         std::size_t room);

// At the end of the input: a dangling byte or high surrogate, as U+FFFD; returns the bytes
// written to out (room bytes).
std::size_t finish_utf16(Utf16Decoder& d, char* out, std::size_t room);

// A whole file in memory, n bytes at raw, as text into out (at most room bytes): without its
// byte-order mark, and decoded if that names UTF-16.
struct Decoded {
    std::size_t size;
    Encoding encoding;
};
Decoded decode_text(const char* raw, std::size_t n, char* out, std::size_t room);

} // namespace powerlaw
