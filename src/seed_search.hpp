// The seed search: which runs' files hold the file's lines, and where. A run's file is fixed by
// its seed, one of 65536. Two lines in a row give away the generator's state but for a few
// candidates, a third pins it; the state's place on the cycle gives every seed whose run draws
// it, and at which line.
#pragma once

#include "chance.hpp"
#include "file_lines.hpp"
#include "findings.hpp"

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

// The seeds whose files hold the most lines of the stretches of the file that count (a whole
// file, `needed` lines in a row, or short ones together), with their lines. Linear in the
// file's lines.
Found find_seeds(const FileLines& t);

} // namespace powerlaw
