// A file made of several runs: its long stretches as pieces in the file's order, each the lines
// of one seed's run (or of several seeds' runs alike), the rest of the file other text.
#pragma once

#include "findings.hpp"

#include <cstdint>
#include <vector>

namespace powerlaw {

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
