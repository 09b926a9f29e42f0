// The seed search: which runs' files hold the file's lines, and where. A run's file is fixed by
// its seed, one of 65536. Two lines in a row give away the generator's state but for a few
// candidates, a third pins it; from the state, every seed whose run passes through it is found
// on the generator's cycle, with the place of the lines in that seed's file.
#pragma once

#include "file_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powerlaw {

// The most states that two lines in a row can leave: the pair fits about two states a step
// apart, and some over a draw of 0 between them; no pair fits more than a few.
constexpr int max_pair_states = 16;

// The states, in their low 31 bits, whose draw is k1 and whose next line's draw is k2, either
// at the next step or over one draw of 0, for draws k1 and k2 of 1..rand_max. Writes them to
// out and returns how many; no state is left out that fits.
int pair_states(int k1, int k2, std::uint32_t (&out)[max_pair_states]);

// The lines a stretch of the file must have to count as a run's, for `tries` places it may
// start at: the least number for which chance would give one in fewer than a million files of
// lines of the table in no run's order. A pair fits about two states, and each further line
// fits one in 32767 by chance. A stretch that is the whole file counts at any length.
int needed_lines(std::size_t tries);

// A stretch of the file: its lines first_line.. are, line for line, the lines of the
// generator's sequence from `state`, so the lines of every seed whose run passes it.
struct Stretch {
    std::uint32_t state;      // of its first line, low 31 bits
    std::int32_t first_line;  // the file's number of its first line
    std::int32_t lines;       // at least `needed`, unless it is the whole file
    std::int32_t draws;       // from its first line's draw to its last line's, both counted
    std::int32_t zeros_after; // draws of 0 right after its last line's
    std::size_t begin, end;   // its bytes
    bool exact;               // every line ends as the file's lines do
    // The draws of 0 between its lines: the draw, counted from its first line's (0), and the
    // seed that the state there is.
    std::vector<std::pair<std::int32_t, std::uint16_t>> zeros;
};

// Where a seed's file holds lines of the file: its lines run_line.. are the file's lines
// file_line.., `lines` of them in a row.
struct Place {
    std::int32_t file_line; // counting from 1
    std::int32_t run_line;  // counting from 1
    std::int32_t lines;
    bool at_run_end; // the last of them is the seed's last line
};

// A seed whose file holds some of the file's lines, in one or more places.
struct SeedFit {
    std::uint16_t seed;
    std::int32_t lines; // of the file's lines, over all its places
    Place first, last;  // its first and last places in the file's order (the same if one)
};

// Stretches kept for the alignment; past them, the rest are only used to find seeds.
constexpr std::size_t max_stretches = 4096;

// What the search found.
struct Found {
    std::vector<SeedFit> seeds;     // by seed
    std::vector<Stretch> stretches; // the first max_stretches found, in the file's order
    std::int32_t file_lines;        // the lines of the file, the last one cut short or not
    int needed;                     // lines a stretch needed, unless it was the whole file
    bool one_line;                  // the file had no two lines of the table in a row: its
                                    // first such line was looked for as a seed's first or last
};

// Every seed whose file holds a stretch of the file (a whole file, or `needed` lines in a row
// found anywhere in it), with their places. Linear in the file's size; a bounded number of
// walks along the generator's cycle, each a run's length.
Found find_seeds(const File& f);

// The zeros of a seed's run: the indices (1..N) of its draws of 0, in order, and its lines.
struct RunZeros {
    std::vector<std::int32_t> at;
    std::int32_t lines; // N less the draws of 0
    // The lines the run writes before its draw d (1..N + 1).
    std::int32_t lines_before(std::int32_t d) const;
};
RunZeros zeros_of_run(std::uint16_t seed);

// The state of the last line a run seeded with `seed` writes.
std::uint32_t last_line_state(std::uint16_t seed);

} // namespace powerlaw
