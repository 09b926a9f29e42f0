// The words of a verdict, from the judgement's model of the file and the file's facts: how it
// differs from its runs' files, and which seeds fit alike.
#pragma once

#include "file_lines.hpp"
#include "findings.hpp"
#include "judgement.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace powerlaw {

// Clauses listed in full; past them, the last clause is "and N more differences".
constexpr std::int64_t max_clauses = 6;

// The texts of the file's lines that a verdict quotes, read again from the file (line_texts).
struct Quotes {
    std::vector<std::int32_t> lines; // in increasing order
    std::vector<std::string> texts;  // of each of them, without its line end
    // The text of the file's line `line`, or nothing where it was not read.
    std::string of(std::int32_t line) const;
};

// The lines that the words of the alignment quote: the header, and the changed lines named.
std::vector<std::int32_t> quoted_lines(const FileLines& t, const Alignment& a);

// The differences of the file from the seed's file as clauses joined by "; and ", in the
// file's order, led by the file's encoding and form, and its line end if it is not CR LF.
std::string describe(const FileLines& t, const Quotes& quotes, const Alignment& a);

// The file has no lines; none of its lines is the run's text or value.
std::string no_lines();
std::string not_text();

// Where no line of a file of values tells its draw as its digits are too few: what they are;
// nothing otherwise.
std::string too_few_digits(const Form& form);

// Where a file's values have too few decimals for one to tell its draw, and the search of
// stretches of them (find_coarse_seeds) found none beyond chance: what they are, and that.
std::string coarse_not_found(const Form& form);

// A file of one line, which says little: the seeds whose files begin with it, then those
// whose files end with it, at most max_listed in all.
std::string one_line_file(const std::vector<SeedFit>& seeds);

// Likewise for a file of two lines of the table, which some runs write in a row: the seeds
// whose file begins or ends with both.
std::string two_lines_file(const std::vector<SeedFit>& seeds);

// "one of K seeds that fit alike: S1 from its line A1, ...", in the order of `seeds`. At most
// max_listed are named, then how many more there are.
constexpr std::size_t max_listed = 128;
std::string fit_alike(const std::vector<SeedFit>& seeds);

// The words of a verdict's details, from the judgement's model alone, whatever way found it:
// for changed, the file's encoding, form and line end, where they are not the run's, then its
// pieces (a piece aligned line for line as its differences, in the file's order; pieces in
// order, each with its lines and its run's; at a step, the step and the run's lines; in any
// order, the lines each run holds and how they stand), then its other lines; for unknown, why
// no run is named. `quotes` holds the lines they quote (quoted_lines, and the header).
std::string details_of(const FileLines& t, const Quotes& quotes, const Judgement& j);

// For changed, where other seeds' runs hold the file's pieces alike: "one of K seeds that fit
// alike: S1 from its line A1, ..." for pieces in order, "one of K seeds whose runs hold as many
// of its lines: S1, ..." in any order; nothing otherwise.
std::string others_of(const Judgement& j);

// When the run that wrote a file judged OK started, as its verdict tells it from the file's
// modification time `mtime` (seconds since 1970-01-01 00:00:00 UTC), which is the end of the
// run, its start within a second or so of it: the latest second not after it whose low 16 bits
// are the seed, as "YYYY-MM-DD hh:mm:ss". Nothing for another verdict, for no time, or for a
// time outside the years 1 to 9999 (a modification time set far off by hand).
std::optional<std::string> run_start(const Judgement& j, std::optional<std::int64_t> mtime);

// That start as JSON gives it, "YYYY-MM-DDThh:mm:ssZ"; nothing for nothing.
std::optional<std::string> iso_time(std::optional<std::string> start);

// A verdict's words after the file's name, without a line end: ": OK seed S, L lines; ...",
// ": CHANGED seed S (...): ..." or ": UNKNOWN: ...". `start` is when the run started, from
// the file's modification time, where there is one to tell; an OK verdict says so, and gives
// the command that writes the file again as `file` (UTF-8), a word of the shell's.
std::string verdict_words(const Judgement& j, const std::optional<std::string>& start,
                          const char* file);

} // namespace powerlaw
