// A file's lines as the checker reads them: how they end, where each one is, and which draw's
// line of the table (if any) each one holds.
#pragma once

#include "forms.hpp"
#include "lines.hpp"
#include "sampling.hpp"

#include <cstddef>
#include <cstdint>

namespace powerlaw {

// The longest file a run could write, were every line the 11-byte one. The checker reads no
// more than this and one byte more: the extra byte shows that a file goes on.
constexpr std::size_t max_file_size = std::size_t{N} * 11;

// A way lines can end: the run's CR LF; LF alone, after a copy in text mode; CR CR LF, after a
// text-mode stream wrote lines that already end in CR LF; CR alone, an old Mac's text. Every
// part reads a line's end from its row: to compare it, to strip it and to name it.
struct LineEnd {
    const char* bytes;
    std::size_t n; // 1 to 3
    const char* name;

    // Whether the bytes at p are this line end; p has at least n bytes.
    constexpr bool at(const char* p) const {
        return p[0] == bytes[0] && (n < 2 || p[1] == bytes[1]) && (n < 3 || p[2] == bytes[2]);
    }
};
inline constexpr LineEnd line_ends[] = {
    {"\r\n", 2, "CR LF"}, {"\n", 1, "LF"}, {"\r\r\n", 3, "CR CR LF"}, {"\r", 1, "CR"}};
inline constexpr const LineEnd* crlf = &line_ends[0];

// The line end that the n bytes at line end in, the longest of those that fit, or nullptr.
const LineEnd* ending_of(const char* line, std::size_t n);

// The bytes judged, split into lines by the last byte of their line end.
struct File {
    const char* data;
    std::size_t size;   // the bytes judged: all that was read, or, past_read, its whole lines
    const LineEnd* end; // how most of its lines end
    bool past_read;     // the file goes on past the max_file_size bytes read
    Form form{};        // how it writes the run's lines: as the run's text, or as values

    char separator() const { return end->bytes[end->n - 1]; }
    // Just past the separator of the line that starts at pos, or size if it has none.
    std::size_t line_end(std::size_t pos) const;
};

// The file of the size bytes at data, all that was read of it (at most max_file_size + 1), with
// the line end most of the lines read at a few places have; end is nullptr if none of them is
// a line of the table with any of the line ends.
File file_of(const char* data, std::size_t size);

// The draw k whose line has the text (without its line end) of the n bytes at text, or -1.
int draw_of_text(const char* text, std::size_t n);

// The length of the line [pos, end) without the line end it ends in (ending_of).
std::size_t text_length(const File& f, std::size_t pos, std::size_t end);

// The draw of the line [pos, end) if its text is a line of the table and it ends in its
// separator, however its line end differs from the file's; otherwise -1. In a file of values,
// also a line whose value fits one draw alone.
int draw_at(const File& f, std::size_t pos, std::size_t end);

// Whether the run's line of draw k (not 0), with the file's line end, starts at pos; its
// length. Ten-byte lines, all but one, take one 8-byte comparison and the line end.
inline bool line_is(const File& f, std::size_t pos, int k, std::size_t& len) {
    if (const std::uint64_t head = line_table.head[k]; head != 0) [[likely]] {
        len = sizeof head + f.end->n;
        if (f.size - pos < len) return false;
        std::uint64_t got;
        std::memcpy(&got, f.data + pos, sizeof got);
        return got == head && f.end->at(f.data + pos + sizeof head);
    }
    len = line_table.top.size - 2 + f.end->n;
    return f.size - pos >= len &&
           std::memcmp(f.data + pos, line_table.top.text, len - f.end->n) == 0 &&
           f.end->at(f.data + pos + len - f.end->n);
}

// Whether the line at pos, which line_is found not to be the run's line of draw k (not 0), has
// that line's text and ends in the file's separator, but with another line end; its length.
inline bool other_end_is(const File& f, std::size_t pos, int k, std::size_t& len) {
    const std::size_t end = f.line_end(pos);
    len = end - pos;
    return draw_at(f, pos, end) == k;
}

// Whether the line at pos holds the run's line of draw k (not 0) with the file's line end: its
// text, or in a file of values, its value in the file's form; its length.
inline bool holds(const File& f, std::size_t pos, int k, std::size_t& len) {
    return line_is(f, pos, k, len) || (f.form.values && value_is(f, pos, k, len));
}

// The run's line of draw k (not 0) without its line end, into out; returns its length.
std::size_t text_of_draw(int k, char (&out)[sizeof(Line)]);

} // namespace powerlaw
