// A file's lines as the checker reads them: one pass over its bytes, decoded chunk by chunk,
// makes one row a line, with the draws its value fits, the line end it ends in and whether it
// is the run's text. Everything above this reads the rows; only the words of a verdict go back
// to a line's text, to quote it, by reading the file again.
#pragma once

#include "encoding.hpp"
#include "forms.hpp"
#include "lines.hpp"
#include "sampling.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace powerlaw {

// The lines read of a file: two runs' worth, so that a whole run in any form, or two runs
// joined, is judged whole. One more line shows that the file goes on.
constexpr std::int32_t max_lines = 2 * N;
// The bytes of text read at most: 64 a line, past any form of a run's value (numpy's %.18e
// writes 26), so that a file of endless lines is judged at once.
constexpr std::size_t max_text_bytes = std::size_t{64} * max_lines;
// The bytes of a pipe held at most, as it cannot be read again for the words of the verdict:
// past all that a reading of a file takes (max_text_bytes of text, from two bytes each at most
// in UTF-16, and the chunk read with the last), so that a pipe is judged as the same bytes in a
// file are. One more shows that it goes on.
constexpr std::size_t max_held_bytes = 3 * max_text_bytes + 1;

// A way lines can end: the run's CR LF; LF alone, after a copy in text mode; CR CR LF, after a
// text-mode stream wrote lines that already end in CR LF; CR alone, an old Mac's text; and
// none, for a last line that stops before its line end. The one list of them.
enum class End : std::uint8_t { crlf, lf, crcrlf, cr, none };
struct LineEnd {
    const char* bytes;
    std::size_t n;
    const char* name;
};
inline constexpr LineEnd line_ends[] = {
    {"\r\n", 2, "CR LF"}, {"\n", 1, "LF"}, {"\r\r\n", 3, "CR CR LF"}, {"\r", 1, "CR"}, {"", 0, ""}};
constexpr const LineEnd& line_end(End e) { return line_ends[static_cast<int>(e)]; }

// One line: the draws its value fits, first..last (one for the run's text, none where first >
// last), its line end, whether it is the run's text byte for byte, and what kind of number it
// holds. Five bytes, as a file read holds up to max_lines of them.
#pragma pack(push, 1)
struct Row {
    std::uint16_t first = 1, last = 0;
    std::uint8_t bits = static_cast<std::uint8_t>(End::none); // the End, then is_text, ...
    static constexpr std::uint8_t end_mask = 7, is_text = 8, is_value = 16, is_short = 32,
                                  is_number = 64, is_between = 128;
    // is_value: one of the run's values, with decimals: evidence of a form. is_short: fewer than
    // six decimals, its exponent applied: a value whose trailing zeros a tool may have dropped,
    // as 2.5, 10, 10.0 or 1e1 for 2.500000 and 10.000000. is_number: a number that is no value of
    // the run's, an integer or one outside 1 to 10: other text, which the search and the resync
    // pass over, as a tool that writes it after each of the run's values puts it between them.
    // is_between: a number of fewer decimals than the values it stands between, so other text
    // in every reading of the file.
    bool fits(int k) const { return first <= k && k <= last; }
    bool text() const { return (bits & is_text) != 0; }
    End end() const { return static_cast<End>(bits & end_mask); }
    void set_end(End e) {
        bits = static_cast<std::uint8_t>((bits & ~end_mask) | static_cast<std::uint8_t>(e));
    }
};
#pragma pack(pop)
static_assert(sizeof(Row) == 5);

// A file of coarse values read both as rounded and as cut short (swap_cut): how each row of one
// reading reads in the other, as pairs of rows (their draws and bits, the line end aside), where
// the two readings map one to one.
struct OtherReading {
    enum class Pairs : std::uint8_t { untried, paired, unpaired };
    Pairs pairs = Pairs::untried;
    std::vector<std::uint64_t> rounded, cut; // rounded[i] in one reading is cut[i] in the other
};

// The lines of a file and what they say of its form.
struct FileLines {
    std::vector<Row> rows;
    End end = End::none;        // how most of its lines of the run end; none if no line is one
    Form form{};                // how it writes the run's lines, its encoding among them
    bool past_read = false;     // the file goes on past what was read
    std::size_t past_bytes = 0; // where the read stopped at a number of bytes, that number
    std::string tail;           // the last line's bytes, where it has no line end and is short
    std::int32_t telling = 0;   // lines that tell their draw (draw), the places a stretch may start
    OtherReading other{};       // where its values may be cut short, their other reading

    std::int32_t lines() const { return static_cast<std::int32_t>(rows.size()); }
    // Whether line i (from 0) holds draw k's value, as the run's text or in the file's form.
    bool fits(std::int32_t i, int k) const {
        const Row& r = rows[static_cast<std::size_t>(i)];
        return r.fits(k) && (r.text() || form.values);
    }
    // Whether line i holds draw k's line with the file's line end.
    bool holds(std::int32_t i, int k) const {
        return fits(i, k) && rows[static_cast<std::size_t>(i)].end() == end;
    }
    // Whether line i holds draw k's line but ends in another line end.
    bool other_end(std::int32_t i, int k) const {
        const End e = rows[static_cast<std::size_t>(i)].end();
        return fits(i, k) && e != end && e != End::none;
    }
    // Whether line i is a number of other text (Row::is_number).
    bool other_number(std::int32_t i) const {
        return (rows[static_cast<std::size_t>(i)].bits & Row::is_number) != 0;
    }
    // The first line after line i (-1 for the first of the file) that is no number of other
    // text, or lines() where there is none.
    std::int32_t next_line(std::int32_t i) const {
        do ++i;
        while (i < lines() && other_number(i));
        return i;
    }
    // The draw line i tells alone, if it has a line end: its text's, or in a file of values, the
    // one its value fits; otherwise -1.
    int draw(std::int32_t i) const {
        const Row& r = rows[static_cast<std::size_t>(i)];
        if (r.end() == End::none || r.first != r.last || !(r.text() || form.values)) return -1;
        return r.first;
    }
};

// Where a file's bytes come from: read in order, and read again from the start for the words
// of a verdict.
struct ByteSource {
    virtual ~ByteSource() = default;
    // Up to n more bytes into out; 0 at the end or after an error.
    virtual std::size_t read(char* out, std::size_t n) = 0;
    // Back to the first byte; false where it cannot go back.
    virtual bool restart() = 0;
    // Whether the file goes on past its last byte read: a pipe held as far as max_held_bytes.
    virtual bool goes_on() const { return false; }
    // The file's bytes where they are known, to make room for its lines at once; 0 otherwise.
    virtual std::size_t size() const { return 0; }
};

// Bytes in memory, all of the file or, where goes_on, all that was held of it.
struct MemorySource final : ByteSource {
    const char* data;
    std::size_t bytes;
    bool more = false;
    std::size_t at = 0;
    MemorySource(const char* d, std::size_t n, bool goes_on = false)
        : data(d), bytes(n), more(goes_on) {}
    std::size_t read(char* out, std::size_t n) override;
    bool restart() override { return at = 0, true; }
    bool goes_on() const override { return more; }
    std::size_t size() const override { return bytes; }
};

// The file's lines, read once to max_lines or max_text_bytes, with its form and line end. In a
// file of fields, the field its first lines show is read from then on, and those lines again by
// it where the whole file shows the same (otherwise the whole file is read again); a file with
// numbers between its values or its lines folded is read once more, to hold each such line to
// the form, as is one with trailing zeros dropped where its lines of fewer decimals than most
// are more than are kept as it is read. Memory: the rows, those kept, and one chunk.
FileLines read_lines(ByteSource& src);

// Whether a file of values with fewer than six decimals may be the run's values cut short
// there, not rounded (cut -c1-4): the form it was read in, where its lines fit the run's values
// rounded about as well, says rounded, as few decimals fit both.
bool may_be_cut(const Form& form);

// Turns t's rows, in place, into the other reading of its values: from rounded (as read) into
// cut short, its form cut, or back. The first time, the file is read again, and how each row
// reads in the other form kept (t.other); after that, t's rows are only rewritten. false, t as
// it was, where its values may not be cut (may_be_cut) or src cannot be read again. Memory: a
// pair of rows for each kind of row the file holds (a few hundred at 2 decimals), up to
// max_row_pairs. Past them, or where two kinds of row read alike in one form, the file is read
// again for each turn instead (read_lines, to turn back), and the one table held.
bool swap_cut(FileLines& t, ByteSource& src);

// The kinds of row paired at most: the values to 3 decimals, and then some.
constexpr std::size_t max_row_pairs = std::size_t{1} << 14;

// The bytes of a line's text kept as it is read: past any value, and past the longest quote of
// a line a verdict keeps (1024 bytes), by one, which tells whether a character starts there.
constexpr std::size_t max_line_text = 1025;

// The texts of lines `wanted` (numbers from 1, in increasing order), without their line ends,
// each to its first max_line_text bytes: the file read again. Empty texts where it cannot be.
std::vector<std::string> line_texts(ByteSource& src, const std::vector<std::int32_t>& wanted);

// Calls f(line, text) for each of lines 1..last (numbers from 1) where wanted(line), the file
// read again, each text without its line end and to its first max_line_text bytes; false, and
// no call, where it cannot be read again.
bool each_line_text(ByteSource& src, std::int32_t last,
                    const std::function<bool(std::int32_t)>& wanted,
                    const std::function<void(std::int32_t, std::string_view)>& f);

// The draw k whose line has the text (without its line end) of the n bytes at text, or -1.
int draw_of_text(const char* text, std::size_t n);

// The run's line of draw k (not 0) without its line end, into out; returns its length.
std::size_t text_of_draw(int k, char (&out)[sizeof(Line)]);

} // namespace powerlaw
