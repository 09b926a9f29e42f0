// What the ways find, as plain data: stretches and their seeds, pieces, and alignments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powerlaw {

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
    // By line (from 0), bit i % 64 of word i / 64: set where the search found that no state of
    // the pair of lines from there fits the line after them, as there is one. Lines it did not
    // try are not set. The alignment need not work out those pairs' states again.
    std::vector<std::uint64_t> no_third_fits;
};

// A piece of the file: its lines file_line.. are the lines run_line.. of seed's run.
struct CoverPiece {
    std::int32_t file_line, file_lines; // counting from 1
    std::uint16_t seed;
    std::int32_t run_line, run_lines; // counting from 1
    std::int32_t alike;               // the seeds whose runs hold the piece as well, besides seed
    bool reversed = false;            // the file's lines are the run's last first, as tac writes
};

// Pieces named in full; past them, how many more there are and of how many runs.
constexpr std::size_t max_pieces_named = 8;
static_assert(first_stretches_kept == max_pieces_named + 1, "the search keeps one more");

struct Cover {
    std::vector<CoverPiece> pieces; // the first max_pieces_named, in the file's order
    std::int32_t count = 0;         // all of them
    std::int32_t runs = 0;          // the seeds they name
    std::int32_t more_runs = 0;     // the seeds that only the pieces past the first are of
    std::int32_t file_lines = 0;    // the file's lines that they hold
    CoverPiece top{};               // the first piece of the seed whose pieces, all of them, hold
                                    // the most of the file's lines (the first such in the file)
    std::int32_t top_lines = 0;     // the file's lines that that seed's pieces hold
};

struct Difference {
    enum class Kind {
        missing,   // the run's lines run_line.. (run_lines) are not in the file, before its
                   // line file_line
        added,     // the file's lines file_line.. (file_lines) are not the run's
        changed,   // the file's lines file_line.. (file_lines) stand in place of as many of the
                   // run's, from run_line, each one otherwise; draw is the first's
        swapped,   // the file's lines file_line and file_line + 1 are the run's run_line + 1
                   // and run_line
        replaced,  // the file's lines file_line.. (file_lines) stand where the run wrote its
                   // lines run_line.. (run_lines), not as many
        line_end,  // the file's line file_line is the run's run_line but for its line end
        cut_short, // the file's last line, file_line, is only the start of the run's run_line
        ends,      // the file ends before its line file_line, the run's line run_line
        goes_on,   // the file goes on, from its line file_line, after the run's last line
        past_read, // the file goes on past the bytes read, from its line file_line, the run's
                   // line run_line
    };
    Kind kind;
    std::int32_t file_line, file_lines;
    std::int32_t run_line, run_lines;
    int draw; // the run's draw at its line run_line
};

// The differences kept in full; the rest are only counted.
constexpr std::size_t max_kept = 16;

// Lines that are not the run's, one at a time at a step through the file, as a tool writes a
// number after each of the run's lines, or after every few: every step-th line of the file,
// count of them from its line first. A step of 0: none.
struct Between {
    std::int32_t step = 0, first = 0, count = 0;
};

struct Alignment {
    std::int32_t run_lines;              // the lines of the seed's file
    std::vector<Difference> differences; // the first max_kept of them, in the file's order, the
                                         // lines between set aside
    std::int64_t count;                  // all of them
    std::int32_t in_place;               // the file's lines that are the run's, in place
    Between between{};                   // where the file has them, the lines between
};

} // namespace powerlaw
