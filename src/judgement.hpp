// A judgement of a file: its verdict, the seed and the facts of how the file differs from that
// seed's file, as every way of finding the seed gives it and every writer of a verdict reads it.
#pragma once

#include "align.hpp"
#include "cover.hpp"
#include "explanation.hpp"
#include "forms.hpp"
#include "seed_search.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace powerlaw {

enum class Verdict { ok, changed, unknown };

// The checker's exit status for a verdict, the same from the command line and the page: the
// file whole; changed; unknown (or, for the command, unreadable).
constexpr int exit_ok = 0, exit_changed = 1, exit_unknown = 2;
constexpr int exit_status(Verdict v) {
    return v == Verdict::ok ? exit_ok : v == Verdict::changed ? exit_changed : exit_unknown;
}

// A difference as the verdict keeps it: where it lies in the file and in the run, and the text
// of the first line it names on each side, without the file's line end (none where it names
// no line on that side). A line of the file is kept to its first max_kept_text bytes, cut
// where a character starts: longer ones are no run's line, and would make a verdict as long
// as the file.
constexpr std::size_t max_kept_text = 1024;
struct KeptDifference {
    Difference::Kind kind;
    std::int32_t file_line, file_lines;
    std::int32_t run_line, run_lines;
    std::optional<std::string> file_text, run_text;
};

struct Judgement {
    Verdict verdict;
    std::uint16_t seed;  // for ok and changed: the seed whose file this is, or was
    std::int32_t lines;  // for ok and changed: the lines of that seed's file
    std::string details; // for changed: how the file differs from that seed's; for unknown: why
    std::string others;  // for changed, where other seeds' files fit the file as well: all of
                         // them with their places, "one of K seeds ...: S1 from its line A1, ..."
    Form form{};         // how the file writes the run's lines
    // The same facts as plain data, for whatever writes the verdict out.
    const char* line_end = nullptr; // how most of its lines end (LineEnd::name), if any is a
                                    // line of the table
    std::int32_t file_lines = -1;   // the file's lines, the last cut short or not; -1 where
                                    // they were not counted (no line of this program's text)
    std::vector<SeedFit> alike{};   // for ok and changed: the seeds that fit alike, the seed
                                    // chosen first, at most max_listed of them
    std::size_t alike_count = 0;    // all of them
    std::vector<KeptDifference> differences{}; // for changed: the first max_kept, in the file's
                                               // order
    std::int64_t difference_count = 0;         // all of them
    std::vector<CoverPiece> pieces{}; // for changed, a file of several runs' pieces: the first
                                      // max_pieces_named, in the file's order
    std::int32_t piece_count = 0;     // all of them
    std::vector<MixedRun> mixed{}; // for changed, several runs' lines together in any order: each
                                   // run, the lower seed first
    bool aligned = false; // for changed: told by its alignment with one run, line for line, so
                          // that the differences above are every way it differs
};

} // namespace powerlaw
