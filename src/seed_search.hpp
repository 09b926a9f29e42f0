// The seed search: which runs' files hold the file's lines, and where. A run's file is fixed by
// its seed, one of 65536. Two lines in a row give away the generator's state but for a few
// candidates, a third pins it; the state's place on the cycle gives every seed whose run draws
// it, and at which line.
#pragma once

#include "chance.hpp"
#include "file_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powerlaw {

// The lines a stretch of the file must have to count alone, for `tries` places it may start
// at: the least m for which chance would give one in fewer than one in share.odds() files of
// lines of the table in no run's order, tries * 2 / 32767^(m - 2) <= 1 / share.odds(). A pair
// fits about two states, and each further line fits one in 32767 by chance. The whole file is
// one place: needed_lines(1) lines.
int needed_lines(std::size_t tries, const ChanceShare& share = stretch_share);

// The lines a file of a few lines needs to be told as a run's first or last lines: the least m
// for which 2 * 65536 / 32767^m <= 1 / ends_share.odds(), the two ends of every seed's run.
int end_lines_needed();

// Short stretches (3 lines up to `needed`) count together where at least this many of the
// `distinct` places found lie within one run's length on the cycle: the least m for which
// n C(n - 1, m - 1) (N / 2^31)^(m - 1) < 1 / together_share.odds(), n = `distinct`, a union
// bound on m of n places anywhere on the cycle of 2^31 lying within N of the first of them.
int together_needed(std::size_t distinct);

// The pieces one run must write lines of to be more than chance, for a file of `pieces`
// pieces of `draws` places in all: the least m for which 65536 P(X >= m) <
// 1 / pieces_share.odds(), X a Poisson count of mean (pieces (N - 1) + draws) / 2^31, the
// pieces that one run meets where each lies anywhere on the cycle.
int pieces_needed(std::int32_t pieces, std::int64_t draws);

// Stretches of at least this many lines are handed to the alignment (Found::stretches), which
// passes over them without comparing their lines again; shorter ones it compares as fast as it
// would pass them.
constexpr int known_lines = 32;

// The stretches of any length that the search keeps in the file's order: one past the pieces a
// verdict names (max_pieces_named), so that a file of more is told as such.
constexpr std::size_t first_stretches_kept = 9;

// A stretch of the file: its lines first_line.. are, line for line, the lines of the
// generator's sequence from the state at `place`, so the lines of every seed whose run draws
// that place.
struct Stretch {
    std::uint32_t place;     // of its first line's state
    std::int32_t first_line; // the file's number of its first line
    std::int32_t lines;      // the run's lines it holds
    std::int32_t rows;       // the file's lines it spans: those, and numbers of other text among
                             // them (an integer after each of them), which it passes over
    std::int32_t draws;      // from its first line's draw to its last line's, both counted
    bool exact;              // every line ends as the file's lines do
};

// Where a seed's file holds lines of the file: the file's line file_line is its line run_line.
struct Place {
    std::int32_t file_line; // counting from 1
    std::int32_t run_line;  // counting from 1
};

// A seed whose file holds lines of the file that count as evidence.
struct SeedFit {
    std::uint16_t seed;
    std::int32_t lines;      // the run's lines that the counted stretches hold, each once
    Place first;             // the first of them in the file's order
    bool has_first = false;  // they hold the run's first line
    bool has_last = false;   // they hold the run's last line
    std::int32_t pieces = 0; // the pieces (below) that its run writes some line of
};

// The pieces of a file: the counted stretches merged on the cycle, each a span of places that
// the file's lines follow, however often and in whatever order the file holds them.
struct Pieces {
    std::int32_t count = 0;
    std::int64_t draws = 0;      // the places of all of them
    std::int32_t file_lines = 0; // the file's lines that they hold, each once
    std::int32_t runs = 0;       // the fewest runs' lengths on the cycle that meet them all
    std::int32_t most_held = 0;  // the most of them that one run writes lines of
};

// What the search found.
struct Found {
    std::vector<SeedFit> seeds;           // those with the most lines, in the order of their places
    std::vector<Stretch> stretches;       // those that count alone, of 32 lines or more, in the
                                          // file's order: the alignment passes over them
    std::vector<Stretch> first_stretches; // the first few that count alone, of any length, in
                                          // the file's order: a file of a few pieces lists them
    std::int32_t file_lines;              // the lines of the file, the last one cut short or not
    int needed;                           // lines a stretch needed, unless it was the whole file
    std::size_t short_places;             // distinct places of short stretches found
    Pieces pieces;
    bool one_line;          // the file is one line of the table, looked for as a
                            // seed's first or last: seeds are those whose file has it so
    bool two_lines = false; // likewise, two lines of the table, looked for as a seed's first
                            // two or last two
};

// The seeds whose files hold the most lines of the stretches of the file that count (a whole
// file, `needed` lines in a row, or short ones together), with their lines. Linear in the
// file's lines.
Found find_seeds(const FileLines& t);

} // namespace powerlaw
