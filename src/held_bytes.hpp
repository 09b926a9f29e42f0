// The bytes of a pipe, held as they are read so that they can be read again from the start: a
// pipe cannot be. The run's lines, d.dddddd and CR LF or LF, are held as their draws: a byte
// where the draw is near the line's before, a byte for up to 32 lines of the same draw, two
// bytes otherwise; other lines of that shape in four; a short line just as the one before it
// as a count; the other text of numbers (digits, point, comma, line ends, tabs, UTF-16's zero
// bytes) two bytes to a byte; and any other bytes as they are. A pipe of a run's lines takes a
// fifth of its size, sorted less than a tenth, and one of values to two decimals about half.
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
    // a tag, then as many bytes as the tag says; a count and that many bytes two to a byte; a
    // count of lines and their draws; a line's number (3 bytes); or a count and a short line's
    // bytes.
    static constexpr std::size_t block = std::size_t{1} << 16;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    std::size_t end = block;
    std::size_t added = 0;
    std::uint8_t* open_tag = nullptr;   // the tag of the last record of bytes as they are
    std::uint8_t* open_count = nullptr; // the count of the last record of bytes packed
    std::uint8_t* open_lines = nullptr; // the count of the last record of run's lines
    std::uint8_t open_lines_tag = 0;    // and its tag, which says their line end
    std::uint8_t* open_same = nullptr;  // its last code, where it is the draw before again
    std::uint8_t* open_again = nullptr; // the count of the last record of a line again
    int last_draw = 0;                  // of the run's line added last
    bool line_start = true;             // the next byte added starts a line
    std::uint8_t last_line[10];         // the short line that started there last
    std::size_t last_line_n = 0;
    // The last few bytes added, not yet told from the start of a line.
    std::uint8_t waiting[16];
    std::size_t n_waiting = 0;

    // Reading back: the next byte of the records, and what is left of the record read.
    std::size_t at_block = 0, at = 0, read_bytes = 0;
    std::uint8_t line[10];
    std::size_t line_n = 0, line_at = 0;
    std::size_t copy_left = 0;
    std::size_t packed_left = 0;
    std::size_t lines_left = 0, again_left = 0, same_left = 0;
    bool lines_crlf = false;
    int read_draw = 0; // of the run's line read last
    std::uint8_t again[10];
    std::size_t again_n = 0;
    std::uint8_t pair = 0; // the byte of two packed, its second still to read where low_next
    bool low_next = false;
    std::size_t waiting_at = 0;

    void put(std::uint8_t b);
    std::uint8_t get();
    std::size_t encode(const std::uint8_t* s, std::size_t n);
    void add_line(int draw, bool crlf);
    bool add_again(const std::uint8_t* q);
};

} // namespace powerlaw
