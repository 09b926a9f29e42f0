// A file that holds several runs' lines together in any order (the first 100000 lines of three
// runs sorted together, two whole runs shuffled): its counts of draws are the sums of spans of
// those runs' lines, each span's counts a run's lines from one line to another. The runs are
// found one after another, each the run whose span the file's counts left over hold the longest,
// while that span is longer than chance gives any run's. Where no two spans are found, the runs
// may be samples of runs' lines (shuf -n), each told by the excess of the file's lines of the
// values it draws.
#pragma once

#include "any_order.hpp"
#include "chance.hpp"
#include "explanation.hpp"
#include "file_lines.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace powerlaw {

// The mixture's share of the budget for chance: half for the spans that count
// (least_mixed_span), a quarter for the lines said past a run's first or last line at a span's
// ends (held_beyond_chance), a quarter for runs whose lines the file holds a sample of
// (sample_beats_chance).
constexpr std::uint64_t mixture_half_odds = 2 * mixture_share.odds();
constexpr std::uint64_t mixture_quarter_odds = 4 * mixture_share.odds();

// Whether a run's `lines` lines, whose values the file holds `excess` more lines of than a run
// of random draws would (the sum over its lines of the file's count of the line's value, less
// the mean count), beat chance, for a file whose counts by value have variance `variance` and
// lie within `widest` of their mean: for one of the 65536 seeds, in each of the runs a mixture
// adds, in fewer than one file in mixture_quarter_odds. The least excess that does.
double least_sample_excess(std::int32_t lines, double variance, double widest);

// The least span of a run's lines that a mixture counts, where `left` are the file's counts
// not yet explained: no run's span of as many lines fits within them by chance, over every
// seed, every first line and every run added, in fewer than one file in mixture_half_odds.
std::int32_t least_mixed_span(const DrawCounts& left);

// The least span for any counts: that of a file of no lines, as each value's factor in the
// bound grows with its count (tests/mixture_chance.py, c = 0).
constexpr std::int32_t least_span_of_any = 71;
// The fewest lines that tell their draw a file of a mixture holds: two parts, each a span of
// least_span_of_any lines or more, of which the file may lack 8 (the lines a part may lack).
constexpr std::int32_t fewest_mixed_lines = 2 * (least_span_of_any - 8);

// The chance that `lines` random draws have `held` or more of their values held by counts that
// hold a share q of the values: P(Bin(lines, q) >= held).
double chance_held(std::int32_t lines, std::int32_t held, double q);

// Whether a part's lines past a run's end, `held` of `lines` of them held by counts that hold a
// share q of the values, are beyond chance: chance_held at most the share of each end tested.
bool held_beyond_chance(std::int32_t lines, std::int32_t held, double q);

// The runs of a mixture in the file whose counts of draws are `counts`: two or more, each
// beyond chance; or one run alone whose lines the file holds a sample of (shuf -n of a run,
// too few lines for its counts to tell it: sample true); nothing where none is found.
// `screened`: each seed's counts of the values the counts in any order weighed, where it holds
// them, used as the first weighing where its values are this one's.
std::optional<Mixture> find_mixture(const FileLines& t, const DrawCounts& counts,
                                    WeighedCounts screened = {});

} // namespace powerlaw
