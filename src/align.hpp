// The alignment of a file with one seed's file: every way the file differs from it, in the
// file's order. Lines that no difference names are the run's, line for line.
#pragma once

#include "file_lines.hpp"
#include "seed_search.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powerlaw {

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

struct Alignment {
    std::int32_t run_lines;              // the lines of the seed's file
    std::vector<Difference> differences; // the first max_kept of them, in the file's order
    std::int64_t count;                  // all of them
    std::int32_t in_place;               // the file's lines that are the run's, in place
};

// Aligns the file with the file of `seed`: the lines are matched in order, and where they part,
// they meet again at the nearest place (the least lines of the file, then of the run, passed
// over) where three lines in a row (fewer only at an end) are the run's again. Lines passed
// over on both sides, as many on each, are compared one for one; where no such place is left,
// the rest is compared one for one if two lines in a row are still the run's in place, and is
// otherwise one difference. Stretches found by the seed search that lie in the seed's run
// are passed over without comparing their lines again. Linear in the file's lines, for any file:
// each line is looked at a bounded number of times.
Alignment align(const FileLines& t, std::uint16_t seed, const std::vector<Stretch>& stretches = {});

} // namespace powerlaw
