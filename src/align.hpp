// The alignment of a file with one seed's file: every way the file differs from it, in the
// file's order. Lines that no difference names are the run's, line for line.
#pragma once

#include "file_lines.hpp"
#include "findings.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powerlaw {

// Aligns the file with the file of `seed`: the lines are matched in order, and where they part,
// they meet again at the nearest place (the least lines of the file, then of the run, passed
// over) where three lines in a row (fewer only at an end) are the run's again. Lines passed
// over on both sides, as many on each, are compared one for one; where no such place is left,
// the rest is compared one for one if two lines in a row are still the run's in place, and is
// otherwise one difference. Stretches found by the seed search that lie in the seed's run
// are passed over without comparing their lines again. Lines added one at a time at a small
// step through the file, most of the lines at that step, are the lines between (Between), set
// aside from the differences. Linear in the file's lines, for any file: each line is looked at
// a bounded number of times. `no_third_fits`, the search's (Found::no_third_fits), or none: the
// pairs of lines no place to meet again can start at.
Alignment align(const FileLines& t, std::uint16_t seed, const std::vector<Stretch>& stretches = {},
                const std::vector<std::uint64_t>& no_third_fits = {});

} // namespace powerlaw
