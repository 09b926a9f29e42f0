// The bytes of a pipe, held as they are read so that they can be read again from the start: a
// pipe cannot be. The run's lines, d.dddddd and CR LF or LF, are held in four bytes each, the
// other text of numbers (digits, point, comma, line ends, UTF-16's zero bytes) two bytes to a
// byte, and any other bytes as they are: a pipe of a run's lines takes 40% of its size, and one
// of values to two decimals about half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace powerlaw {

struct HeldBytes {
    // Appends the n bytes at p.
    void add(const char* p, std::size_t n);
    // Back to the first byte held.
    void restart();
    // The next up to n bytes held into out, in order from the start (restart); 0 past the last.
    std::size_t read(char* out, std::size_t n);
    // The bytes added.
    std::size_t size() const { return added; }
    // The bytes of memory that hold them.
    std::size_t held() const { return blocks.size() * block; }

    // Where the held bytes are: blocks of `block` bytes, the last filled to `end`; a record is
    // a tag, then a line's number (3 bytes), as many bytes as the tag says, or a count and
    // that many bytes two to a byte.
    static constexpr std::size_t block = std::size_t{1} << 16;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    std::size_t end = block;
    std::size_t added = 0;
    std::uint8_t* open_tag = nullptr;   // the tag of the last record of bytes as they are
    std::uint8_t* open_count = nullptr; // the count of the last record of bytes packed
    // The last few bytes added, not yet told from the start of a line.
    std::uint8_t waiting[16];
    std::size_t n_waiting = 0;

    // Reading back: the next byte of the records, and what is left of the record read.
    std::size_t at_block = 0, at = 0, read_bytes = 0;
    std::uint8_t line[10];
    std::size_t line_n = 0, line_at = 0;
    std::size_t copy_left = 0;
    std::size_t packed_left = 0;
    std::uint8_t pair = 0; // the byte of two packed, its second still to read where low_next
    bool low_next = false;
    std::size_t waiting_at = 0;

    void put(std::uint8_t b);
    std::uint8_t get();
    std::size_t encode(const std::uint8_t* s, std::size_t n);
};

} // namespace powerlaw
