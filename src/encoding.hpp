// A file's bytes as text, chunk by chunk: as they are, after a UTF-8 byte-order mark, or decoded
// from UTF-16 (little- or big-endian), named by a byte-order mark or told without one by the
// zero bytes of its first chunk, into UTF-8. The one decoder of every file the checker reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace powerlaw {

enum class Encoding : std::uint8_t {
    plain,
    utf8_bom,
    utf16le,
    utf16be,
    utf16le_bare,
    utf16be_bare
};

// The bytes of the first chunk that tell UTF-16 without a mark: enough code units for the
// pattern of zero bytes to be plain, few enough to look at at once.
constexpr std::size_t first_chunk = 1 << 12;

// The encoding that the first n bytes at head name by a byte-order mark, and the mark's
// length in `mark`; plain, and 0, where they start with none.
Encoding encoding_of(const char* head, std::size_t n, std::size_t& mark);

// UTF-16 without a mark, told by its zero bytes: ASCII text in UTF-16LE has a zero at every odd
// byte and none at an even one. Nine in ten units so, at least two, and no zero on the other
// side: plain text holds no zero bytes, so the rule errs on the side of plain.
Encoding bare_utf16_of(const char* head, std::size_t n);

// A file being decoded: its encoding once told from the first chunk, and for UTF-16 a byte of a
// code unit not yet whole and a high surrogate not yet followed by its low one.
struct Decoder {
    Encoding encoding = Encoding::plain;
    bool told = false;      // the first chunk has been seen
    int held = -1;          // the first byte of a code unit, or -1
    std::uint32_t high = 0; // a high surrogate waiting for its pair, or 0
};

// Text decoded from a chunk: n bytes at data, the chunk's own bytes where no decoding is
// needed, else the caller's buffer.
struct Text {
    const char* data;
    std::size_t size;
};

// The most bytes decode writes for a chunk of n bytes: UTF-16's 2 bytes make at most 3, and a
// unit held from the chunk before or a lone surrogate makes U+FFFD's 3.
constexpr std::size_t decoded_room(std::size_t n) { return 2 * n + 8; }

// Decodes the file's next n bytes, into out (decoded_room(n) bytes) where they need decoding.
// The first call tells the encoding from its bytes: give it the file's first first_chunk bytes
// where it has them. A code unit that is not part of a well-formed character becomes U+FFFD,
// which no line of a run holds.
Text decode(Decoder& d, const char* in, std::size_t n, char* out);

// At the end of the file: a dangling byte or high surrogate, as U+FFFD, into out (8 bytes).
Text finish(Decoder& d, char* out);

// Whether the encoding is UTF-16, with a mark or without.
constexpr bool is_utf16(Encoding e) { return e >= Encoding::utf16le; }

} // namespace powerlaw
