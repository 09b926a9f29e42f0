// The sampling run: draws from the pseudo-random source, maps each through the inverse CDF of
// the density proportional to x^alpha on [x0, x1], and writes one fixed-point line per sample.
#pragma once

#include "random.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace powerlaw {

constexpr std::int32_t N = 300000; // draws per run, including those that write no line
constexpr float alpha = -2.0f;     // exponent of the density
constexpr float x0 = 1.0f;         // lower end of the sample range
constexpr float x1 = 10.0f;        // upper end of the sample range
constexpr char outname[] = "r.txt";

// One line in full: its text, and in the last byte its length. A line fits in 15 bytes (the
// longest this run writes, "10.000000\r\n", takes 11), so it is copied with one 16-byte move.
struct Line {
    char text[15];
    std::uint8_t size; // bytes of text to write; 0 when the draw writes no line
};

// Every line a run can write, indexed by the draw k that produces it. All lines but two
// ("10.000000" and the empty line of k = 0) take ten bytes: eight, then CR LF. Those keep just
// their first eight bytes, in head, so that the table the draws read is 256 KiB and stays in
// a processor's cache; the others have head 0 (no line starts with a NUL) and are kept whole
// in other, whose unused entries are never touched and so take no memory.
struct LineTable {
    std::uint64_t head[rand_max + 1]; // bytes in order as in memory, not a number
    Line other[rand_max + 1];
};

// Copies the line of draw k to out, which has room for sizeof(Line) bytes; returns its length.
inline std::size_t put_line(const LineTable& lines, std::size_t k, char* out) {
    if (const std::uint64_t head = lines.head[k]; head != 0) [[likely]] {
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + sizeof head, "\r\n", 2);
        return sizeof head + 2;
    }
    std::memcpy(out, &lines.other[k], sizeof(Line));
    return lines.other[k].size;
}

// Rounds x to binary32, to nearest with ties to even.
// The rounding happens even where float arithmetic is carried in wider registers (x87).
float to_single(double x);

// x raised to alpha + 1 (through pow in double), rounded to single: the run's p0 and p1.
float power_end(float x);

// The uniform value of draw k: k / 32767 rounded to single, so 0 for k = 0 and 1 for k = 32767.
float uniform(int k);

// The sample for a uniform value r in (0, 1]: the inverse CDF at r, rounded to single.
// p0 and p1 are power_end(x0) and power_end(x1).
float sample(float r, float p0, float p1);

// Writes E as printf's "%f" would (six fraction digits, rounded to nearest, ties to even)
// followed by CR LF, into out, which has room for a Line's text. Returns the bytes written.
// E must lie in [1, 100).
int format_line(float E, char* out);

// Fills lines with the line of every draw 0..rand_max.
void make_lines(LineTable& lines);

// Makes N draws from the pseudo-random source, the same as N calls of rand() and leaving its
// state as they would, and writes the line of each to OUT, in draw order. Returns false, with
// errno set, at the first write that fails; nothing is written after it.
bool write_draws(std::FILE* OUT, const LineTable& lines);

} // namespace powerlaw
