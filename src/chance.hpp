// The one budget for chance. Nothing is said that chance gives in more than one file in
// chance_odds, over every hypothesis every way of finding a run tries in the file: each place
// and state a stretch may start at, each step, each seed counted, each state of coarse values.
// Each way's rule spends its share, and the shares add up to the budget at most, so a file of
// lines in no run's order is told as a run's in fewer than one in chance_odds files, whichever
// ways it goes through. A form or a field is chosen from the shape of the file's lines (how
// many hold a value, in which field, with how many decimals), which says nothing of their
// draws or their order, so a way's bound holds for the reading chosen, and a reading costs
// nothing; a way that tried several readings against the runs would count each as a try.
#pragma once

#include <cstdint>

namespace powerlaw {

// One file in a million: a user who checks a file a day is told something chance made up
// once in some 2700 years.
constexpr std::uint64_t chance_odds = 1'000'000;

// The budget in parts: a way with `parts` of them may be wrong by chance in one in odds()
// files. Parts are powers of two, so each way's odds are whole numbers.
constexpr std::uint64_t budget_parts = 64;

struct ChanceShare {
    std::uint64_t parts;
    constexpr std::uint64_t odds() const { return chance_odds * budget_parts / parts; }
};

// A stretch of lines in a row (needed_lines): the file's places, two states a pair of lines
// fits, each further line one in 32767; the whole file is one place. The most used of the
// rules, so the largest share with the steps.
inline constexpr ChanceShare stretch_share{16};
// Every k-th line (lag_needed_lines): the places at each step tried.
inline constexpr ChanceShare step_share{16};
// Short stretches together (together_needed): m of the distinct places found within one run's
// length.
inline constexpr ChanceShare together_share{8};
// Pieces of several runs (pieces_needed): one of the 65536 runs meeting m of the pieces.
inline constexpr ChanceShare pieces_share{8};
// Coarse values in a row or at a step (coarse_beats_chance): the coarse_states_in_all states
// tried.
inline constexpr ChanceShare coarse_share{2};
// Coarse values in any order (coarse_counts_beat_chance): one of the 65536 runs, in each form,
// coming as near the file's counts in their ranges of draws.
inline constexpr ChanceShare coarse_counts_share{1};
// A part of a run's coarse values in any order, as many lines as the file's from the run's
// start or up to its end (coarse_counts_beat_chance at an end): one of the 65536 runs at either
// end, in each form, coming as near.
inline constexpr ChanceShare coarse_part_share{1};
// The counts in any order (seeds_by_counts): one of the 65536 runs holding more of the file's
// lines than a run of random draws.
inline constexpr ChanceShare counts_share{4};
// Runs told apart by their counts (seeds_by_counts): a run said to fit worse than the best.
inline constexpr ChanceShare counts_apart_share{2};
// A file of a few lines that is a run's first or last lines (end_lines_needed): the 65536
// runs, each at its two ends. One part is enough for its bound of 3 lines, as 2 were
// (tests/chance_bounds.py), so the other is the span's.
inline constexpr ChanceShare ends_share{1};
// A span of the cycle's lines in any order (span_beats_chance): a window of as many lines as
// the file's at each of the cycle's 2^31 places, holding more of its lines than random draws.
inline constexpr ChanceShare span_share{1};
// Runs that hold the same stretches told apart by the rest of the file (weigh, in check.cpp):
// a run said to hold more of its lines than another.
inline constexpr ChanceShare alike_share{2};
// The search again over the file's lines last first (cover_with_reversed): its pieces.
inline constexpr ChanceShare reversed_share{1};
// Several runs together in any order (least_mixed_span): each run a mixture adds. A way added
// takes its parts from the others' shares.
inline constexpr ChanceShare mixture_share{1};

inline constexpr ChanceShare all_shares[] = {
    stretch_share, step_share,          together_share,    pieces_share, coarse_share,
    counts_share,  counts_apart_share,  ends_share,        alike_share,  reversed_share,
    mixture_share, coarse_counts_share, coarse_part_share, span_share};

constexpr bool shares_fit() {
    std::uint64_t sum = 0;
    for (const ChanceShare& s : all_shares) {
        if (s.parts == 0 || (s.parts & (s.parts - 1)) != 0 || budget_parts % s.parts != 0)
            return false;
        sum += s.parts;
    }
    return sum == budget_parts;
}
// Exactly the budget: a share left out of the list, or one added without taking its parts from
// the others, fails here.
static_assert(shares_fit(), "the ways' shares of chance add up to the budget");

} // namespace powerlaw
