// The alignment of a file with one seed's file: every way the file differs from it, in the
// file's order. Lines that no difference names are the run's, line for line.
#pragma once

#include "file_lines.hpp"
#include "findings.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace powerlaw {

// What the search for a place to meet again works out from the file alone, whatever the seed:
// for each pair of lines with a third after it, the states that fit all three, and their
// places. Kept across the alignments of one file with several seeds (`shared`), so that each
// pair's states are worked out once, not once a seed; a seed's run only decides which of them
// it holds, and where. Up to most_entries of them; pairs past that are worked out each time,
// as without it.
struct SyncPlaces {
    // 12 bytes an entry: 384 KiB, a small share of the checker's 8 MiB.
    static constexpr std::size_t most_entries = std::size_t{1} << 15;
    struct Entry {
        std::int32_t line; // the pair's first line, from 0
        std::uint32_t state, place;
    };
    std::vector<Entry> entries; // in the order of their lines
    // The lines whose pairs are in `entries` (or fit no third line), from..to, to not in it: in
    // order, apart.
    std::vector<std::pair<std::int32_t, std::int32_t>> covered;
};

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
// pairs of lines no place to meet again can start at. `shared`, or none: the states of pairs
// already worked out for this file, added to as the search works out more.
Alignment align(const FileLines& t, std::uint16_t seed, const std::vector<Stretch>& stretches = {},
                const std::vector<std::uint64_t>& no_third_fits = {}, SyncPlaces* shared = nullptr);

} // namespace powerlaw
