// A file made of several runs: its long stretches as pieces in the file's order, each the lines
// of one seed's run (or of several seeds' runs alike), the rest of the file other text.
#pragma once

#include "seed_search.hpp"

#include <cstdint>
#include <vector>

namespace powerlaw {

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

// A piece is named where it holds this share of the file's lines at least (and a stretch that
// counts alone, and at least 32 lines): one in a hundred.
constexpr std::int32_t piece_share = 100;

// The file's pieces of at least a share of its lines, where they are of two runs or more that
// no one run holds alike, or hold some of one run's lines twice; none otherwise. Each piece is a
// stretch that counts alone, so the chance rules of the search hold for each. Linear in the
// stretches, as each meets a few runs, twice: once to weigh the seeds, once to choose.
Cover find_cover(const Found& found);

// The cover of the pieces given, in the file's order, as find_cover tells them.
Cover cover_of(std::vector<CoverPiece> pieces);

// The pieces of the stretches given, each of the fewest runs that hold them all, as find_cover
// gives them to each stretch, and merged where one goes on from the one before; `best` is the
// seed whose run holds the most of the file.
std::vector<CoverPiece> pieces_of_stretches(const std::vector<Stretch>& stretches,
                                            std::uint16_t best);

} // namespace powerlaw
