// A file that holds a run's lines in another order (sorted, reversed, shuffled, with lines lost,
// put in or changed), traced by how many times it holds each draw. A run's draws are fixed, so
// its counts of a few values already single out its seed among the 65536; one pass over each
// of the few best runs then counts every line, which tells apart runs that share all but a draw.
#pragma once

#include "explanation.hpp"
#include "file_lines.hpp"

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

// The same for each of `draws`, a byte a seed (no run draws one value more than 35 times), one
// row a draw: one room for the places of them all, not one each.
std::vector<std::vector<std::uint8_t>> run_counts_of(const std::vector<int>& draws);

// Every seed's sum over `draws` of each one's weight times its run's count of it, indexed by
// seed: a sweep a draw, as run_counts_of, with no table of counts kept.
std::vector<std::int64_t> weighted_run_counts(const std::vector<int>& draws,
                                              const std::vector<std::int64_t>& weights);

// The values whose counts single out a run: the 16 that the file holds most often, those of
// as many lines spread evenly over the range of values; fewer where the file holds fewer.
std::vector<int> values_to_weigh(const DrawCounts& counts);

// The file's lines that `seed`'s run holds anywhere, given the file's counts by draw: the two
// as multisets of draws, each of the run's lines matched to at most one, in one pass over it.
std::int32_t held_by_run(const DrawCounts& counts, std::uint16_t seed);

// The seeds whose runs hold the most of the file's lines in any order, from `counts`, and the
// chance they are weighed against. A few tens of milliseconds, about 1 MiB, for any counts.
// Where `weighed` is given, each seed's counts of the values screened are put there (1 MiB more).
CountsFound seeds_by_counts(const DrawCounts& counts, WeighedCounts* weighed = nullptr);

// Compares the file's lines with fit.seed's run, in one pass over each; the texts of the lines
// that are not the run's are read again from src.
InAnyOrder compare_in_any_order(const FileLines& t, ByteSource& src, const CountFit& fit);

// Two whole runs' lines together in any order (cat a.txt b.txt | sort -n): a file of more lines
// than a run writes, whose counts no one run explains. The file's counts of the values weighed
// are then the sums of the two runs' counts, so each seed's counts taken from the file's leave
// the other's, looked up among every seed's; each pair found is counted whole.
std::optional<TwoRuns> two_runs_in_any_order(const FileLines& t, const DrawCounts& counts);

// How many of the file's lines hold each draw's line.
DrawCounts draw_counts(const FileLines& t);

// Whether the file's lines that tell their draw go up (sorted), or else down, all but one pair
// in a hundred, as the words of lines in any order say them.
struct DrawOrder {
    bool sorted, reversed;
};
DrawOrder order_of_draws(const FileLines& t);

// Whether a window of `lines` lines of the cycle that holds `held` of the file's lines, its
// counts by draw `counts`, beats chance for the best of the windows at the cycle's 2^31 places,
// in fewer than one file in span_share.odds(): a span of the cycle's lines in any order, too
// few for whole runs' counts to tell (head -n 1000 | shuf), is told where it does
// (tests/chance_bounds.py: 27 lines of distinct values do, 26 do not).
bool span_beats_chance(const DrawCounts& counts, std::int32_t lines, std::int32_t held);

// What the file's counts of draws tell: the seeds by counts, or, where no whole run is told, the
// runs that hold a span of the cycle's lines that holds them (span_beats_chance), and the file
// against the run of the one told first; where none is told, two runs together, if two explain
// it.
CountsFit find_in_any_order(const FileLines& t, ByteSource& src, const DrawCounts& counts);

// A file of values too coarse for a line to tell its draw (2 or 1 decimals), in any order
// (sort -n of a rounded run): each value fits a range of draws, and the ranges the file's
// lines fit, overlapping ones joined, are the bins its lines are counted in. The seed whose run
// has the same counts in the bins, but for a few lines, is told where no run of random draws
// comes as near in fewer than one file in coarse_counts_share.odds(); or, where none is and
// the file holds fewer lines than a run, the seed whose run's first or last lines, as many as
// the file's, have them (head or tail of a run, shuffled or sorted), where no run of random
// draws comes as near at either end in fewer than one file in coarse_part_share.odds(): the
// file against that run, and the seeds alike, the one named first; nothing where none is told.
// `forms`: the forms the file is tried in, each a hypothesis weighed against chance. The lines
// that are not the run's are read again from src, to list them.
std::optional<CountsFit> find_coarse_in_any_order(const FileLines& t, ByteSource& src, int forms);

// A bin of coarse values' counts: the draws it spans, and the file's lines in it.
struct CoarseBin {
    int draws;
    std::int32_t lines;
};
// Whether differences of `a` lines or fewer from the file's counts in `bins` (in the order of
// their values, so the first and last are taken as cut) beat chance, for the best of the 65536
// seeds in each of `forms`: the rule find_coarse_in_any_order weighs a seed by. With
// `part_lines`, for the best of them at either end of its run, that many of its lines.
bool coarse_counts_beat_chance(const std::vector<CoarseBin>& bins, std::int64_t a, int forms,
                               std::int32_t part_lines = 0);

} // namespace powerlaw
