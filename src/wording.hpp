// The words of a verdict: how a file differs from its seed's file, and which seeds fit alike.
#pragma once

#include "align.hpp"
#include "cover.hpp"
#include "explanation.hpp"
#include "file_lines.hpp"
#include "judgement.hpp"
#include "seed_search.hpp"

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

// Why no seed was named: what was looked for and not found.
std::string not_found(const Found& found);

// The file has no lines; none of its lines is the run's text or value.
std::string no_lines();
std::string not_text();

// Where no line of a file of values tells its draw as its digits are too few: what they are;
// nothing otherwise.
std::string too_few_digits(const Form& form);

// Where a file's values have too few decimals for one to tell its draw, and the search of
// stretches of them (find_coarse_seeds) found none beyond chance: what they are, and that.
std::string coarse_not_found(const Form& form);

// A file of pieces of several runs, none of which holds more of them than chance gives one:
// how many pieces, the fewest runs that hold them, and the most that one holds; then, where
// there are only a few, the pieces `listed`, each with the runs that hold it.
std::string many_runs(const Pieces& pieces, const std::vector<CoverPiece>& listed = {});

// A file of pieces of several runs: each piece named with its lines and its run's, the first
// max_pieces_named of them, led as describe leads, then the file's lines in none of them.
std::string of_pieces(const FileLines& t, const Quotes& quotes, const Cover& c);

// A file of one line, which says little: the seeds whose files begin with it, then those
// whose files end with it, at most max_listed in all.
std::string one_line_file(const std::vector<SeedFit>& seeds);

// Likewise for a file of two lines of the table, which some runs write in a row: the seeds
// whose file begins or ends with both.
std::string two_lines_file(const std::vector<SeedFit>& seeds);

// A file that holds the run's lines in another order: how many, in which order, and the values
// of the run's lines it lacks and of its lines that are not the run's, led by the file's form
// and line end as describe leads, and followed by where the read ended, if the file goes on.
std::string in_any_order(const FileLines& t, const Quotes& quotes, const InAnyOrder& o);

// Why no seed was named where the file's counts of draws were weighed too: not_found's words,
// then, for a file of more lines than a stretch needs, that no run holds more of them, in any
// order, than chance.
std::string not_told(const Found& found, const CountsFound& counts);

// A file of two whole runs' lines together in any order: how many of each run's lines it
// holds, in which order, and its lines that neither holds, led as describe leads.
std::string two_runs_together(const FileLines& t, const Quotes& quotes, const TwoRuns& two);

// A file of several runs' lines together in any order: how many of each run's lines it holds,
// which of its lines where it holds some, in which order, and its lines that none holds, led as
// describe leads.
std::string runs_together(const FileLines& t, const Quotes& quotes, const Mixture& m);

// A file of every k-th line of a run: the step, the run's lines of the first and last lines
// held, then how many lines of that pattern between them it lacks and how many of the file's
// lines are not in it (a header aside), with the first of each; led as describe leads.
std::string every_kth_line(const FileLines& t, const Quotes& quotes, const LagFit& fit);

// "one of K seeds whose runs hold as many of its lines: S1, S2, ...", in the order of `seeds`,
// at most max_listed of them, then how many more there are.
std::string alike_in_any_order(const std::vector<CountFit>& seeds);

// "one of K seeds that fit alike: S1 from its line A1, ...", in the order of `seeds`. At most
// max_listed are named, then how many more there are.
constexpr std::size_t max_listed = 128;
std::string fit_alike(const std::vector<SeedFit>& seeds);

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
