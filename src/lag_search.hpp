// A file of every k-th line of a run (awk 'NR % 10 == 0', sed -n '3~7p'): its lines in a row
// are k of the run's lines apart, so k draws apart, or k + 1 over a draw of 0. The same search
// as for lines in a row, with the map of k steps in place of one, tried for k = 2 to max_lag.
#pragma once

#include "file_lines.hpp"
#include "judgement.hpp"
#include "seed_search.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace powerlaw {

// The steps tried: every 2nd line up to every max_lag-th, each at every pair of lines.
constexpr int min_lag = 2, max_lag = 16;
constexpr int lags_tried = max_lag - min_lag + 1;

// Past them, every k-th line up to every max_far_lag-th, as a run thinned by 100 or by 1000 to
// plot: at each, only far_pairs pairs of the file's lines (its first, and the first from its
// middle on) are tried, the few states of its first line's draw that fit the second found
// directly, and the whole search is made at the first step at which one gives a stretch that
// counts.
constexpr int max_far_lag = 1000, far_pairs = 2;
constexpr int far_lags_tried = max_far_lag - max_lag;

// The lines a stretch at any lag needs to count, for a file of `telling` lines that tell
// their draw: needed_lines over the places and the lags the search tries, telling * lags_tried
// + far_pairs * far_lags_tried.
int lag_needed_lines(std::int32_t telling);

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

// The first step, from min_lag, at which some stretch of the file counts (lag_needed_lines),
// and the seed whose run holds the most of its lines so; nothing where no step gives one.
// Each step up to max_lag costs a sort of 2^16 values and a pass over the file's lines; each
// past it, some 45 steps of Euclid's for each of far_pairs pairs.
std::optional<LagFit> find_lag(const FileLines& t);

// The judgement of a file whose lines a run holds every k-th line: CHANGED with the seed, or
// nothing where find_lag finds none. A header's text is read again from src, to name the form.
std::optional<Judgement> judge_lag(const FileLines& t, ByteSource& src);

// The judgement of a file whose lines a run holds every k-th line, as `fit` finds them.
Judgement lag_judgement(const FileLines& t, ByteSource& src, const LagFit& fit);

} // namespace powerlaw
