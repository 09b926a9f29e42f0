// Each way's entry, and the one list of them. A way looks where the ways before it leave the
// file unsettled, or, for the counts, where the run they lead to aligns with few of its lines.
#include "ways.hpp"

#include "any_order.hpp"
#include "coarse_search.hpp"
#include "in_order.hpp"
#include "lag_search.hpp"
#include "mixture.hpp"
#include "own_file.hpp"
#include "reversed.hpp"
#include "seed_search.hpp"

#include <cstdint>
#include <iterator>
#include <optional>

namespace powerlaw {

namespace {

bool unsettled(const WayInput&, const Explanation& e) { return e.told == Told::nothing; }

// The run's own file, byte for byte: one pass, before any table of lines.
void own_file(const WayInput& in, Explanation& e) {
    if (const auto seed = own_file_seed(in.src)) e.own_seed = *seed, e.told = Told::own_file;
}

// Stretches in order, as a run wrote them.
void stretches(const WayInput& in, Explanation& e) {
    e.found = find_seeds(*in.lines);
    e.file_lines = e.found.file_lines;
    if (e.found.one_line) e.told = Told::one_line;
    if (e.found.two_lines) e.told = Told::two_lines;
}

// Coarse values: each fits several draws. Three ways, one after the other, each where the one
// before found nothing: stretches in a row, then at a step, then the counts in any order.
// What they share is plain data in the explanation: that the values are coarse (e.coarse),
// and whether they read as cut short too, a reading the first searched in a row and the last
// counts again (e.cut_unread).
bool coarse_wanted(const WayInput& in, const Explanation& e) {
    return e.told == Told::nothing && e.found.seeds.empty() &&
           too_few_digits_for_a_draw(in.lines->form);
}

// Stretches found from pairs of narrow values, rounded, then cut short. The chance share is
// that of the states tried in a row and at a step alike (coarse_states_in_all), spent here as
// the search at a step only follows this one.
void coarse_in_a_row(const WayInput& in, Explanation& e) {
    CoarseFound c = find_coarse_seeds(*in.lines, in.src); // the lines left cut where so found
    e.found = std::move(c.found);
    e.coarse = true;
    e.cut_unread = c.cut_unread;
}

// The ways after the search in a row, where it found no seed.
bool coarse_unsettled(const WayInput&, const Explanation& e) {
    return e.coarse && e.told == Told::nothing && e.found.seeds.empty();
}

// Every k-th line of a run, its values coarse, in the reading the search in a row left.
void coarse_at_a_step(const WayInput& in, Explanation& e) {
    if ((e.every_kth = find_coarse_lag(*in.lines))) e.told = Told::every_kth;
}

// The values counted in the ranges of draws they fit, in any order: rounded, then cut. Where
// neither tells a run, the coarse values are said to be no run's.
void coarse_in_any_order(const WayInput& in, Explanation& e) {
    if ((e.counts = find_coarse_in_any_order(*in.lines, in.src, coarse_forms))) {
        e.told = Told::in_any_order;
        return;
    }
    if (e.cut_unread && swap_cut(*in.lines, in.src)) {
        if ((e.counts = find_coarse_in_any_order(*in.lines, in.src, coarse_forms))) {
            e.told = Told::in_any_order;
            return;
        }
        swap_cut(*in.lines, in.src); // as read, for the words
    }
    e.told = Told::coarse_not_found;
}

// Lines that tell their draw, in the order of their values, that a run's lines in any order
// but sorted give in fewer than one file in chance_odds: n lines are so, up or down, with a
// chance of 2 / n!, and 2 / 10! < 10^-6; or in the order of their texts, as sort without -n
// leaves them, 11 lines, so that either comes by chance in fewer than 2 / 10! + 2 / 11!. This
// spends none of the budget, as it names no run: it only spares the steps, and the counts still
// tell such a file.
constexpr std::int32_t least_sorted = 10, least_sorted_as_text = 11;
static_assert(2 * chance_odds * (39916800 + 3628800) < 3628800 * std::uint64_t{39916800},
              "2 / 10! + 2 / 11! is below 1 / chance_odds");

// The last draw whose line starts 1.: the lines sort as text in the order of their draws, as
// every line but the top one is d.dddddd, and the top one (10.000000) just after that draw's.
int last_of_one() {
    int last = 0;
    char text[sizeof(Line)];
    for (int lo = 1, hi = rand_max - 1; lo <= hi;) { // the lines of 1. come first
        const int mid = lo + (hi - lo) / 2;
        text_of_draw(mid, text);
        if (text[0] == '1' && text[1] == '.')
            last = mid, lo = mid + 1;
        else
            hi = mid - 1;
    }
    return last;
}

// Whether the file's lines that tell their draw are least_sorted or more, in the order of their
// values, up or down, as sort -n writes them (a draw's value grows with the draw), or
// least_sorted_as_text or more in the order of their texts, as sort writes them: a run's lines
// k apart are not, beyond chance, so the steps are not tried, and the counts are taken at once.
bool in_value_order(const FileLines& t) {
    const int after = last_of_one();
    const auto text = [&](int k) { return k == rand_max ? 2 * after + 1 : 2 * k; }; // its place
    bool up = true, down = true, text_up = true, text_down = true;
    std::int32_t telling = 0;
    int before = 0;
    for (std::int32_t i = 0; i < t.lines() && (up || down || text_up || text_down); ++i) {
        const int k = t.draw(i);
        if (k <= 0) continue;
        ++telling;
        if (before > 0) {
            up = up && before <= k, down = down && before >= k;
            const int a = text(before), b = text(k);
            text_up = text_up && a <= b, text_down = text_down && a >= b;
        }
        before = k;
    }
    return ((up || down) && telling >= least_sorted) ||
           ((text_up || text_down) && telling >= least_sorted_as_text);
}

// Every k-th line of a run, where no lines are in a row.
bool step_wanted(const WayInput& in, const Explanation& e) {
    return e.told == Told::nothing && e.found.seeds.empty() && !in_value_order(*in.lines);
}

void step_k(const WayInput& in, Explanation& e) {
    e.every_kth = find_lag(*in.lines);
    if (e.every_kth) e.told = Told::every_kth;
}

// Pieces in reverse order as well as in order (a run followed by itself reversed): the search
// again over the rows last first, where the pieces in order leave lines unexplained.
bool stretches_wanted(const WayInput&, const Explanation& e) {
    return e.told == Told::nothing && !e.found.seeds.empty();
}

void reversed_pieces(const WayInput& in, Explanation& e) {
    if (std::optional<Cover> c = cover_with_reversed(*in.lines, e.found))
        e.cover = std::move(*c), e.told = Told::pieces;
}

// The runs of the stretches found: several runs' pieces, or the one that leads, aligned.
void runs_in_order(const WayInput& in, Explanation& e) { tell_in_order(*in.lines, e); }

// Counts in any order: where no lines are in a row, or where the run they lead to has fewer
// than half the file's lines in place.
bool poorly_aligned(const Explanation& e) {
    return e.told == Told::aligned && 2 * e.alignment->in_place < e.found.file_lines;
}

// Or where every k-th line of the runs found holds fewer than half the file's lines: a shuffle
// leaves a few lines of a run k apart now and then, and the counts may tell the rest.
std::int32_t held_at_a_step(const LagFit& fit) {
    std::int32_t held = fit.held;
    for (const LagFit& m : fit.more) held += m.held;
    return held;
}

bool poorly_stepped(const Explanation& e) {
    return e.told == Told::every_kth && e.every_kth &&
           2 * held_at_a_step(*e.every_kth) < e.found.file_lines;
}

bool counts_wanted(const WayInput&, const Explanation& e) {
    return (e.told == Told::nothing && e.found.seeds.empty()) || poorly_aligned(e) ||
           poorly_stepped(e);
}

bool mixture_wanted(const WayInput& in, const Explanation& e);

void counts_in_any_order(const WayInput& in, Explanation& e) {
    CountsFit c = find_in_any_order(*in.lines, in.src, draw_counts(*in.lines));
    const Told told = c.one ? Told::in_any_order : c.two ? Told::two_runs : Told::not_told;
    // A file aligned with its run is told by its counts instead, as a whole and not as a list,
    // where they tell a seed whose run holds twice as many of the file's lines as are in place:
    // lines of other text around the run's lines in its order are told by the alignment.
    // So is a file of which every k-th line of runs holds a few lines, where the counts tell a
    // seed whose run holds twice as many.
    const std::int32_t held = c.one ? c.one->fit.held : c.two ? c.two->a.held : 0;
    if (e.told == Told::aligned && (told == Told::not_told || 2 * e.alignment->in_place >= held))
        return;
    if (e.told == Told::every_kth &&
        (told == Told::not_told || 2 * held_at_a_step(*e.every_kth) >= held))
        return;
    e.counts = std::move(c);
    e.told = told;
    // The seeds' counts of the values screened are the mixture's first weighing, and let go
    // here where it does not run.
    if (!mixture_wanted(in, e)) e.counts->weighed = {};
}

// Several runs' lines together in any order: where the counts name no run, or one that holds
// fewer than all but one in a thousand of the file's lines. Past a run's lines, two whole runs
// are told as such first; one run told there holds at most a run's lines of the file, and in a
// file that holds each value many times it may be a run that shares a span with one of the
// runs that made it and holds the rest of its lines by chance. A file of fewer lines than two
// parts hold is none.
bool mixture_wanted(const WayInput& in, const Explanation& e) {
    if (!e.counts || !e.found.seeds.empty() ||
        (e.told != Told::in_any_order && e.told != Told::two_runs && e.told != Told::not_told))
        return false;
    const CountsFit& c = *e.counts;
    const std::int32_t held = c.one ? c.one->fit.held : c.two ? c.two->a.held : 0;
    const std::int32_t telling = in.lines->telling;
    if (telling < fewest_mixed_lines) return false;
    if (telling > N && e.told == Told::two_runs) return false;
    return 1000 * std::int64_t{held} < 999 * std::int64_t{telling};
}

// A sample of one run alone (shuf -n of it) is that run's lines in any order, told as the
// counts tell one run, against that run.
void runs_together(const WayInput& in, Explanation& e) {
    std::optional<Mixture> m =
        find_mixture(*in.lines, draw_counts(*in.lines), std::move(e.counts->weighed));
    if (!m) return;
    if (m->runs.size() > 1) {
        e.mixture = std::move(*m), e.told = Told::mixture;
        return;
    }
    const MixedRun& r = m->runs.front();
    const CountFit fit{r.seed, held_by_run(draw_counts(*in.lines), r.seed), r.run_lines};
    e.counts->counts.seeds = {fit};
    e.counts->one = compare_in_any_order(*in.lines, in.src, fit);
    e.counts->two.reset();
    e.told = Told::in_any_order;
}

constexpr Way list[] = {
    {"the run's own file", false, unsettled, own_file, 0},
    {"stretches in order", true, unsettled, stretches,
     stretch_share.parts + together_share.parts + ends_share.parts},
    {"coarse values in a row", true, coarse_wanted, coarse_in_a_row, coarse_share.parts},
    {"coarse values at a step", true, coarse_unsettled, coarse_at_a_step, 0},
    {"coarse values in any order", true, coarse_unsettled, coarse_in_any_order,
     coarse_counts_share.parts + coarse_part_share.parts},
    {"every k-th line", true, step_wanted, step_k, step_share.parts},
    {"pieces in reverse order", true, stretches_wanted, reversed_pieces, reversed_share.parts},
    {"the runs of the stretches", true, stretches_wanted, runs_in_order,
     pieces_share.parts + alike_share.parts},
    {"counts in any order", true, counts_wanted, counts_in_any_order,
     counts_share.parts + counts_apart_share.parts + span_share.parts},
    {"several runs in any order", true, mixture_wanted, runs_together, mixture_share.parts},
};

constexpr bool spends_the_budget() {
    std::uint64_t parts = 0;
    for (const Way& way : list) parts += way.chance_parts;
    return parts == budget_parts;
}
// The ways of the list spend the budget for chance, all of it and no more.
static_assert(spends_the_budget(), "the ways spend the budget for chance, each its share");

} // namespace

std::span<const Way> ways() { return list; }

} // namespace powerlaw
