// A file of every k-th line of a run (awk 'NR % 10 == 0', sed -n '3~7p'): its lines in a row
// are k of the run's lines apart, so k draws apart, or k + 1 over a draw of 0. The same search
// as for lines in a row, with the map of k steps in place of one, tried for k = 2 to max_lag.
#pragma once

#include "explanation.hpp"
#include "file_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace powerlaw {

// The steps tried: every 2nd line up to every max_lag-th, each at every pair of lines.
constexpr int min_lag = 2, max_lag = 16;
constexpr int lags_tried = max_lag - min_lag + 1;

// Past them, every k-th line up to every far_lag_limit-th, as a run thinned by 100, by 1000 or
// more to plot: at each, only far_pairs pairs of the file's lines (its first, and the first from
// its middle on) are tried, the few states of its first line's draw that fit the second found
// directly, and the whole search is made at the first step at which one gives a stretch that
// counts.
constexpr int max_far_lag = 1000, far_pairs = 2;

// The last step tried for a file of `telling` lines that tell their draw: 1000, or past it as
// far as a run's every k-th line gives twice as many lines (N / k), so that a file of a run's
// every k-th line, some lines of other text among them, is tried at its k; and at most
// N / 4, past which a run has fewer than 5 lines at that step, as many as a stretch needs.
int far_lag_limit(std::int32_t telling);

// The lines a stretch at any lag needs to count, for a file of `telling` lines that tell
// their draw: needed_lines at step_share's odds over the places and the lags the search
// tries, telling * lags_tried + far_pairs * (far_lag_limit(telling) - max_lag).
int lag_needed_lines(std::int32_t telling);

// The first step, from min_lag, at which some stretch of the file counts (lag_needed_lines),
// and the seed whose run holds the most of its lines so; nothing where no step gives one.
// Each step up to max_lag costs a pass over the file's lines (over every other pair of them
// where each line tells its draw and the step holds no stretch), some 20 multiplies a pair,
// and the step that fits one more pass; each past it, a lattice reduced (some ten rounds of
// Lagrange's) and a few points looked at for each of far_pairs pairs. Nothing is built or
// held for any step.
std::optional<LagFit> find_lag(const FileLines& t);

// A fit's stretches at its step, added one by one in the file's order: the row the one before
// ended at, and the least and the most of the run's lines they hold.
struct StepSpan {
    std::int32_t last_row = 0, least = INT32_MAX, most = 0;
};

// Adds to `fit` the stretch of the file's rows from..to that is its run's lines first to last:
// the fit's first and last lines, whether the stretches keep the run's order, and the lines
// of the pattern between it and the stretch before that the file has no line for, those it
// lacks; the file's lines it holds are marked in `held` and counted once.
void add_step_stretch(const FileLines& t, std::int32_t from, std::int32_t to, std::int32_t first,
                      std::int32_t last, LagFit& fit, StepSpan& span, std::vector<bool>& held);

// After the last stretch: where they were out of the run's order, what lies between them is
// not lost, and only their span is told.
void end_step_stretches(LagFit& fit, const StepSpan& span);

} // namespace powerlaw
