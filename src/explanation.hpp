// What explains a file, as the ways found it (ways.hpp): each way's findings as plain data, and
// which of them the file is told as. It sits below every way and above the plain findings it holds
// (findings.hpp); the judgement is built from it, and the words and the JSON read that one
// judgement.
#pragma once

#include "findings.hpp"
#include "judgement.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace powerlaw {

// A seed whose run holds the file's lines every `step` lines.
struct LagFit {
    int step;
    std::uint16_t seed;
    std::int32_t run_lines;          // the lines of the seed's file
    std::int32_t first_run_line;     // the run's line of the first line held
    std::int32_t last_run_line;      // and of the last
    std::int32_t first_file_line;    // the file's first line held, from 1
    std::int32_t held;               // the file's lines the stretches of the seed hold
    std::int32_t others;             // the file's lines that are not in them, nor in those of the
                                     // runs in `more`, a header aside
    std::int32_t first_other;        // the first of those, from 1; 0 where there is none
    std::int32_t missing;            // the lines of the pattern between those held that the
                                     // file has no line for
    std::int32_t first_missing;      // the run's first of them; 0 where there is none
    bool in_order;                   // the stretches follow the run's order; where they do not,
                                     // the first and last lines are the least and the most
    std::vector<SeedFit> alike;      // the seeds whose runs hold the stretches as well, this one
                                     // first, each from its line of the first line held
    std::int32_t last_file_line = 0; // the file's last line held, from 1
    std::vector<LagFit> more{};      // other runs whose lines at the same step the file holds,
                                     // each in as many of its lines as a piece of several runs
                                     // needs, the most first: their fields as above, but others
};

// A seed whose run holds the file's lines, counted as multisets of draws.
struct CountFit {
    std::uint16_t seed;
    std::int32_t held;      // the file's lines its run holds, each of the run's lines met once
    std::int32_t run_lines; // the lines of its file
};

struct CountsFound {
    std::vector<CountFit> seeds; // the seed told first, then those alike with it; empty where
                                 // no run holds more of the file's lines than chance
    std::int32_t lines;          // the file's lines of the table
    double chance;               // the lines of those that a run of random draws holds, mean
    double bound; // how far past `chance` one of the 65536 runs goes by chance in fewer than one
                  // file in counts_share.odds()
};

// The most values listed of the run's lines a file lacks, and of its lines not the run's.
constexpr std::size_t max_values = 6;

// Lines of one value listed: a draw, or the file's first line of them (from 1) with its text
// without its line end, and how many lines there are.
struct Listed {
    std::size_t at;
    std::int32_t lines;
    std::string text{};
};

// The file against the run of fit.seed, as multisets, and the order of the lines it holds.
struct InAnyOrder {
    CountFit fit;
    Order order;
    std::int32_t missing_lines;  // the run's lines the file does not hold
    std::vector<Listed> missing; // the first max_values values of them by value, by draw
    std::int32_t other_lines;    // the file's lines that are not the run's, a header aside
    std::vector<Listed> others;  // the first max_values texts of them in the file's order, by
                                 // the first line of each, with all its lines
};

// Two whole runs' lines together in any order, each with the file's lines it holds.
struct TwoRuns {
    CountFit a, b;         // the file's lines each holds, a's counted first
    std::int32_t others;   // the file's lines that neither holds, a header aside
    bool sorted, reversed; // all but one in a hundred of its lines in a row go up (or down)
};

// What the counts of the file's draws tell: the seeds by counts, and where one is told, the file
// against its run; where none is, two runs together, if two explain the file.
// Each seed's counts of the values the screen weighed (values_to_weigh of the file's counts), a
// byte a seed, one row a value: kept for the mixture, which weighs the same values first; empty
// where none were made, or once the mixture is not wanted.
struct WeighedCounts {
    std::vector<int> values;
    std::vector<std::vector<std::uint8_t>> of_seed;
};

struct CountsFit {
    CountsFound counts;
    std::optional<InAnyOrder> one;
    std::optional<TwoRuns> two;
    WeighedCounts weighed{};
};

// The most runs a mixture names: each added run spends a share of the file's chance.
constexpr std::size_t most_mixed_runs = 8;

// One run's lines in a mixture: `held` of its lines first_line to last_line, all of them but
// for the mixture's lines missing.
struct MixedRun {
    std::uint16_t seed;
    std::int32_t held;
    std::int32_t first_line, last_line; // counting from 1
    std::int32_t run_lines;             // the lines of its file
    std::int32_t alike;                 // the seeds whose runs hold the same lines as well
    bool sample = false; // held is the least number of its lines the file holds, which may be
                         // any of them (a sample of the run, shuf -n): no span is said
};

struct Mixture {
    std::vector<MixedRun> runs; // the lower seed first
    std::int32_t missing;       // of those lines, the ones the file lacks
    std::int32_t others;        // the file's lines that none of them holds, a header aside
    bool sorted, reversed;      // all but one in a hundred of its lines in a row go up (or down)
};

// What the file is told as: the way that settled it, and which of its findings.
enum class Told {
    nothing,          // no way has settled it yet
    own_file,         // the run's own bytes (own_seed)
    no_lines,         // the line table holds no line
    not_text,         // none of its lines is the run's text or value
    one_line,         // one line of the table (found.seeds: at the ends of their files)
    two_lines,        // two lines of the table, likewise
    coarse_not_found, // values too coarse to tell a draw, and no stretch of them beyond chance
    pieces,           // pieces of several runs (cover)
    many_runs,        // pieces none of which a run holds beyond chance (found.pieces, listed)
    whole,            // the leading run's file, aligned, every line in place (aligned, alike)
    aligned,          // the leading run, aligned with its differences (aligned, alike)
    every_kth,        // every k-th line of a run (every_kth)
    in_any_order,     // a run's lines in any order (counts.one)
    two_runs,         // two runs' lines together in any order (counts.two)
    mixture,          // several runs' lines together in any order (mixture)
    not_told,         // no run holds the lines in order or by counts beyond chance (counts)
};

struct Explanation {
    Told told = Told::nothing;
    std::uint64_t chance_parts = 0; // the parts of the budget for chance (chance.hpp) that
                                    // the ways that looked spent, added up
    std::uint16_t own_seed = 0;
    std::int32_t file_lines = 0; // the file's lines, the last cut short or not, as the first
                                 // search of stretches counts them
    Found found{};               // the stretches in order, or those of coarse values
    bool coarse = false;         // found by the search of coarse values
    bool cut_unread = false;     // coarse values that read as cut short too, a reading searched
                                 // in a row but not held, to be read again for their counts
    Cover cover{};
    std::vector<CoverPiece> listed{};     // for many_runs: each piece with the runs that hold it,
                                          // where there are only a few
    std::optional<Alignment> alignment{}; // of found.seeds.front(), weighed among found.seeds
    std::optional<LagFit> every_kth{};
    std::optional<CountsFit> counts{};
    std::optional<Mixture> mixture{};
};

} // namespace powerlaw
