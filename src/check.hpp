// Judging a file: which run of powerlaw wrote it, and is it whole? A run's file is fixed by its
// seed, one of 65536. Any few lines of it in a row give away the generator's state, and from
// that the seeds whose files hold them; the file is judged against the seed that explains it
// with the fewest differences.
#pragma once

#include "sampling.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace powerlaw {

// The longest file a run could write, were every line the 11-byte one. A checker never needs
// more than this and one byte more to judge a file: the extra byte shows that it goes on.
constexpr std::size_t max_file_size = std::size_t{N} * 11;

enum class Verdict { ok, changed, unknown };

struct Judgement {
    Verdict verdict;
    std::uint16_t seed;  // for ok and changed: the seed whose file this is, or was
    std::int32_t lines;  // for ok and changed: the lines of that seed's file
    std::string details; // for changed: how the file differs from that seed's; for unknown: why
    std::string others;  // for changed, where other seeds' files fit the file as well: all of
                         // them with their places, "one of K seeds ...: S1 from its line A1, ..."
};

// Judges the size bytes at data, any bytes at all, as a file that a run may have written.
// Reads no byte past data + size; its time is linear in size, at most max_file_size + 1, and
// a bounded number of passes over the generator's sequence.
Judgement judge(const char* data, std::size_t size);

// The line count of the file that a run seeded with seed writes.
std::int32_t lines_of_seed(std::uint16_t seed);

// The draw k whose line has the text (without its line end) of the n bytes at text, or -1.
int draw_of_text(const char* text, std::size_t n);

} // namespace powerlaw
