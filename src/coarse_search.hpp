// The seed search for a file whose values have too few decimals for a line to tell its draw:
// each line fits a range of draws, narrow where the value is high. A pair of lines in a row
// with narrow ranges leaves few states of the generator, and the lines around them pin one.
#pragma once

#include "file_lines.hpp"
#include "lag_search.hpp"
#include "seed_search.hpp"

#include <cstdint>
#include <optional>

namespace powerlaw {

// The candidate states the search tries at most: every state of each draw of a pair's first
// line, 65536 a draw, summed over the pairs tried. Chance is weighed against this many.
constexpr std::int64_t max_coarse_states = std::int64_t{1} << 26;

// The forms the search is made in at most: values rounded, and cut short.
constexpr std::int64_t coarse_forms = 2;

// The states tried at each step of the search at a step (every 2nd line to every
// max_lag-th), in the form the file was read in: a pair of lines at 1 decimal near 10 takes
// some 2^20. The states every way tried, which chance is weighed against, are these and those of
// the search of lines in a row in each form.
constexpr std::int64_t coarse_lag_states = std::int64_t{1} << 21;
constexpr std::int64_t coarse_states_in_all =
    max_coarse_states * coarse_forms + coarse_lag_states * lags_tried;

// Whether a stretch of lines is more than chance: the first line's states are among the
// coarse_states_in_all tried, and each further line of w draws fits by chance with probability
// w / 32767, so the stretch counts where their product times the product of these is below
// 1 / coarse_share.odds(). `log2_fit` is the sum over its further lines of log2(w / 32767).
bool coarse_beats_chance(double log2_fit);

// The stretches of a file of coarse values that beat chance, and the seeds whose runs hold the
// most of their lines, as find_seeds gives them; no seeds where none does. Each stretch is
// grown both ways as far as its lines fit the run's. At most max_coarse_states states tried.
Found find_coarse_seeds(const FileLines& t);

// The same search in each form the file's values may be in: as read, then, where that finds
// none, cut short (swap_cut); none where the values are all in their order (sorted), which no
// run's lines in a row are. t is left in the form that found the seeds, or as read. `in_cut`:
// whether the cut form found them; `cut_unread`: whether the values may be cut short, a reading
// that found no seed or was not searched.
struct CoarseFound {
    Found found;
    bool in_cut = false;
    bool cut_unread = false;
};
CoarseFound find_coarse_seeds(FileLines& t, ByteSource& src);

// The search at a step: every k-th line of a run, k from min_lag to max_lag, its values
// coarse. The first step at which a stretch counts, the seed whose run holds the most of the
// file's lines so, and those alike, the one with the most lines in place first; nothing where
// none counts, or where the file's values are in their order (sorted, told by their counts).
std::optional<LagFit> find_coarse_lag(const FileLines& t);

} // namespace powerlaw
