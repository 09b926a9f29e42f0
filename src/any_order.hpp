// A file that holds a run's lines in another order (sorted, reversed, shuffled, with lines lost,
// put in or changed), traced by how many times it holds each draw. A run's draws are fixed, so
// its counts of a few values already single out its seed among the 65536; one pass over each
// of the few best runs then counts every line, which tells apart runs that share all but a draw.
#pragma once

#include "file_lines.hpp"
#include "judgement.hpp"
#include "seed_search.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace powerlaw {

// How many of a file's lines hold each draw's line: index 1 to rand_max (index 0 is unused).
using DrawCounts = std::vector<std::int32_t>;

// Every seed's count of `draw` (1..rand_max) in its run, indexed by seed: the 65536 states of
// that draw, their places on the cycle sorted, met in one sweep with the seeds' places.
std::vector<std::uint16_t> run_counts_of(int draw);

// The file's lines that `seed`'s run holds anywhere, given the file's counts by draw: the two
// as multisets of draws, each of the run's lines matched to at most one, in one pass over it.
std::int32_t held_by_run(const DrawCounts& counts, std::uint16_t seed);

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
                  // file in a million
};

// The seeds whose runs hold the most of the file's lines in any order, from `counts`, and the
// chance they are weighed against. A few tens of milliseconds, about 1 MiB, for any counts.
CountsFound seeds_by_counts(const DrawCounts& counts);

// The order of the file's lines that the run holds, each pair of them in a row.
enum class Order {
    sorted,            // by value, increasing, as sort -n leaves them
    sorted_in_reverse, // by value, decreasing
    runs_order,        // as the run wrote them, some lines between them lost
    reverse_order,     // as the run wrote them, last first, as tac leaves them
    other,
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

// Compares the file's lines with fit.seed's run, in one pass over each; the texts of the lines
// that are not the run's are read again from src.
InAnyOrder compare_in_any_order(const FileLines& t, ByteSource& src, const CountFit& fit);

// Two whole runs' lines together in any order (cat a.txt b.txt | sort -n): a file of more lines
// than a run writes, whose counts no one run explains. The file's counts of the values weighed
// are then the sums of the two runs' counts, so each seed's counts taken from the file's leave
// the other's, looked up among every seed's; each pair found is counted whole.
struct TwoRuns {
    CountFit a, b;         // the file's lines each holds, a's counted first
    std::int32_t others;   // the file's lines that neither holds, a header aside
    bool sorted, reversed; // all but one in a hundred of its lines in a row go up (or down)
};
std::optional<TwoRuns> two_runs_in_any_order(const FileLines& t, const DrawCounts& counts);

// The judgement of a file from its counts of draws (draw_counts: counts of its lines by draw),
// where the search found no seed or most of the file's lines out of order: CHANGED with the
// seed told and how the file holds its run's lines, or UNKNOWN with why, after `found`'s why.
Judgement judge_in_any_order(const FileLines& t, ByteSource& src, const Found& found,
                             const DrawCounts& counts);

// A file of values too coarse for a line to tell its draw (2 or 1 decimals), in any order
// (sort -n of a rounded run): each value fits a range of draws, and the ranges the file's
// lines fit, overlapping ones joined, are the bins its lines are counted in. The seed whose run
// has the same counts in the bins, but for a few lines, is told where no run of random draws
// comes as near in fewer than one file in a million. CHANGED with the seed, or nothing.
// `forms`: the forms the file is tried in, each a hypothesis weighed against chance.
std::optional<Judgement> judge_coarse_in_any_order(const FileLines& t, ByteSource& src, int forms);

// A bin of coarse values' counts: the draws it spans, and the file's lines in it.
struct CoarseBin {
    int draws;
    std::int32_t lines;
};
// Whether differences of `a` lines or fewer from the file's counts in `bins` (in the order of
// their values, so the first and last are taken as cut) beat chance, for the best of the 65536
// seeds in each of `forms`: the rule judge_coarse_in_any_order weighs a seed by.
bool coarse_counts_beat_chance(const std::vector<CoarseBin>& bins, std::int64_t a, int forms);

} // namespace powerlaw
