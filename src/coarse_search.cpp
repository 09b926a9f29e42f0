// Pairs of lines in a row are tried narrowest first: every state that draws a value the first
// line fits, kept where its next line's draw fits the second and the lines after it fit too.
// A state that survives is grown into a stretch both ways and weighed against chance.
#include "coarse_search.hpp"

#include "align.hpp"
#include "cycle.hpp"
#include "pair_table.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace powerlaw {

namespace {

// The states that draw one value: bits 16 to 30 are the draw, the 16 below it anything.
constexpr std::uint32_t states_per_draw = 1u << 16;

// Lines after a pair that a surviving state must fit before it is grown: past them a state
// that fits by chance is rare (each fits a range of a few hundred draws in 32767 at most).
constexpr int confirm_lines = 10;

// The pairs tried at most, the narrowest: a whole run holds thousands of narrow ones, and a
// stretch found from one passes over the rest of its lines.
constexpr std::size_t most_pairs = 4096;

int width(const Row& r) { return r.last - r.first + 1; }

// The states of draw k, in their order, whose next line's draw row r fits (r.first > 0) and
// that `keep` holds to: at the next step, from the buckets of the pair table r's draws span, or
// over a draw of 0, from the zero table's bucket k. Those kept are sorted, not all of them: a
// pair of 1-decimal lines has some hundreds of states a draw, of which the line after keeps a
// few, and the states tried are the same ones in the same order.
template <class Keep>
void states_followed_by(int k, const Row& r, Keep keep, std::vector<std::uint32_t>& out) {
    states_mapped_into_unsorted(pair_table, k, r.first, r.last, out);
    out.erase(std::remove_if(out.begin(), out.end(), [&](std::uint32_t s) { return !keep(s); }),
              out.end());
    const auto draw = static_cast<std::uint32_t>(k);
    for (std::uint32_t j = zero_table.start[draw]; j < zero_table.start[draw + 1]; ++j) {
        const std::uint32_t z = zero_table.z[j];
        if (!r.fits(rand_draw(rand_next(z)))) continue;
        if (const std::uint32_t s = rand_prev(z) & rand_low31; keep(s)) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
}

// Whether line i holds a value of the run's, as a range of draws.
bool has_range(const FileLines& t, std::int32_t i) {
    const Row& r = t.rows[static_cast<std::size_t>(i)];
    return !t.other_number(i) && r.first <= r.last && r.first > 0 && t.form.values;
}

double log2_fit(const Row& r) { return std::log2(width(r) / double(rand_max)); }

// log2_fit of the rows met, kept by their width: a coarse file's lines have some hundreds of
// widths, where can_count and the stretches grown took a logarithm a line (in the page's module,
// whose C library's log2 takes twice the time, 15 % of a 2-decimal file's check). A slot for
// each value of a width's low 10 bits, with the width it holds: 12 KiB.
struct Log2Fits {
    static constexpr std::size_t slots = 1024;
    std::int32_t held[slots] = {}; // 0: none
    double fit[slots];
    double of(const Row& r) {
        const std::int32_t w = width(r);
        if (w <= 0) return log2_fit(r);
        const std::size_t at = static_cast<std::size_t>(w) % slots;
        if (held[at] != w) held[at] = w, fit[at] = log2_fit(r);
        return fit[at];
    }
};

// The line before line i (numbers of other text passed over), or -1.
std::int32_t prev_line(const FileLines& t, std::int32_t i) {
    do --i;
    while (i >= 0 && t.other_number(i));
    return i;
}

// Whether the lines after line b fit the states after `state` (line b's), confirm_lines of them
// or to the file's end.
bool lines_after_fit(const FileLines& t, std::int32_t b, std::uint32_t state) {
    std::int32_t i = b;
    for (int n = 0; n < confirm_lines; ++n) {
        if ((i = t.next_line(i)) >= t.lines()) return true;
        state = rand_next_line(state);
        if (!t.fits(i, rand_draw(state))) return false;
    }
    return true;
}

// The stretch through line a, whose state is `state`, grown both ways; log2 of the chance
// that its lines other than line a fit by chance, into `chance`.
Stretch grow(const FileLines& t, std::int32_t a, std::uint32_t state, Log2Fits& fits,
             double& chance) {
    std::int32_t first = a;
    for (std::int32_t p; (p = prev_line(t, first)) >= 0;) {
        const std::uint32_t before = rand_prev_line(state);
        if (!t.fits(p, rand_draw(before))) break;
        first = p, state = before;
    }
    Stretch st{place_of(state & rand_low31), first + 1, 0, 0, 0, true};
    chance = -fits.of(t.rows[static_cast<std::size_t>(a)]);
    std::int32_t d = 0; // draws from the first line's
    for (std::int32_t i = first; i < t.lines(); ++i) {
        if (t.other_number(i)) {
            st.exact = false;
            continue;
        }
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        if (!t.fits(i, rand_draw(state))) break;
        if (r.end() != t.end) st.exact = false;
        chance += fits.of(r);
        ++st.lines;
        st.rows = i - first + 1;
        st.draws = d + 1;
        for (state = rand_next(state), ++d; rand_draw(state) == 0; state = rand_next(state), ++d) {
        }
    }
    return st;
}

// Whether a stretch of all the file's values that fit a range, the widest the one whose states
// are tried, would count: where it would not, no stretch does, and none is looked for.
bool can_count(const FileLines& t, Log2Fits& fits) {
    double sum = 0, widest = -1e300;
    for (std::int32_t i = 0; i < t.lines(); ++i)
        if (has_range(t, i)) {
            const double f = fits.of(t.rows[static_cast<std::size_t>(i)]);
            sum += f, widest = std::max(widest, f);
        }
    return widest > -1e300 && coarse_beats_chance(sum - widest);
}

// Whether a stretch through line a could count, were it every line around a that fits a
// range (grow stops at the first that fits none): the lines out from a, until their chance
// beats it; at most bound_lines each way, past which the pair is tried.
constexpr std::int32_t bound_lines = 1024;
bool lines_around_may_count(const FileLines& t, std::int32_t a) {
    const auto may_fit = [&](std::int32_t i) {
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        return r.first <= r.last && (r.text() || t.form.values);
    };
    double sum = 0;
    std::int32_t n = 0;
    for (std::int32_t i = t.next_line(a); i < t.lines() && may_fit(i); i = t.next_line(i)) {
        if (++n > bound_lines ||
            coarse_beats_chance(sum += log2_fit(t.rows[static_cast<std::size_t>(i)])))
            return true;
    }
    for (std::int32_t i = prev_line(t, a); i >= 0 && may_fit(i); i = prev_line(t, i)) {
        if (++n > 2 * bound_lines ||
            coarse_beats_chance(sum += log2_fit(t.rows[static_cast<std::size_t>(i)])))
            return true;
    }
    return false;
}

// What a search that finds no stretch gives: the file's lines, and the stretch length the seed
// search would need of it.
Found none_found(const FileLines& t) {
    Found found{};
    found.file_lines = t.lines();
    found.needed = needed_lines(static_cast<std::size_t>(std::max(t.telling, 1)));
    found.short_places = 0;
    found.one_line = false;
    return found;
}

// The seeds whose runs hold the most of the stretches' lines, as the seed search names them.
void name_seeds(Found& found) {
    std::vector<SeedFit> all;
    for (const Stretch& st : found.stretches)
        for_each_run_in(st.place, std::int64_t{st.place} + st.draws - 1, [&](const RunIn& r) {
            all.push_back({r.seed,
                           r.lines,
                           {st.first_line + r.span_line, r.first_line},
                           r.has_first,
                           r.has_last,
                           1});
        });
    std::sort(all.begin(), all.end(), [](const SeedFit& x, const SeedFit& y) {
        if (x.seed != y.seed) return x.seed < y.seed;
        return x.first.file_line < y.first.file_line;
    });
    std::vector<SeedFit> merged;
    for (const SeedFit& f : all) {
        if (!merged.empty() && merged.back().seed == f.seed) {
            SeedFit& m = merged.back();
            m.lines += f.lines, m.has_first |= f.has_first, m.has_last |= f.has_last;
            ++m.pieces;
        } else {
            merged.push_back(f);
        }
    }
    std::int32_t most = 0;
    for (const SeedFit& f : merged) {
        most = std::max(most, f.lines);
        found.pieces.most_held = std::max(found.pieces.most_held, f.pieces);
    }
    for (const SeedFit& f : merged)
        if (f.lines == most && most > 0) found.seeds.push_back(f);
    std::sort(found.seeds.begin(), found.seeds.end(), [](const SeedFit& x, const SeedFit& y) {
        if (x.first.file_line != y.first.file_line) return x.first.file_line < y.first.file_line;
        if (x.first.run_line != y.first.run_line) return x.first.run_line < y.first.run_line;
        return x.seed < y.seed;
    });
}

} // namespace

bool coarse_beats_chance(double log2_fit) {
    // In bits: log2(states) + log2_fit < -log2(odds). The sum of a stretch's logarithms is never
    // within rounding of the bound, which is no sum of logarithms of whole widths over 32767.
    return std::log2(double(coarse_states_in_all)) + log2_fit <
           -std::log2(double(coarse_share.odds()));
}

Found find_coarse_seeds(const FileLines& t) {
    Found found = none_found(t);
    const auto fits = std::make_unique<Log2Fits>();
    if (!can_count(t, *fits)) return found;
    // The pairs, narrowest first: the product of their widths, then the first line. The
    // most_pairs narrowest are kept, so memory stays small: the pairs are gathered into room for
    // twice as many, and each time it fills, the narrowest half is kept (nth_element, in a time
    // linear in the pairs, where a heap would take a step of its height for each pair of a
    // file that grows narrower as it goes, as a sorted one does).
    // A pair wider than all those kept is never among the narrowest, and is not gathered.
    std::vector<std::uint64_t> pairs;
    pairs.reserve(2 * most_pairs);
    std::uint64_t widest_kept = ~std::uint64_t{0};
    const auto keep_narrowest = [&] {
        if (pairs.size() <= most_pairs) return;
        std::nth_element(pairs.begin(), pairs.begin() + most_pairs, pairs.end());
        pairs.resize(most_pairs);
        widest_kept = *std::max_element(pairs.begin(), pairs.end());
    };
    for (std::int32_t a = t.next_line(-1); a < t.lines();) {
        const std::int32_t b = t.next_line(a);
        if (b >= t.lines()) break;
        if (has_range(t, a) && has_range(t, b)) {
            const auto wa = static_cast<std::uint64_t>(width(t.rows[static_cast<std::size_t>(a)]));
            const auto wb = static_cast<std::uint64_t>(width(t.rows[static_cast<std::size_t>(b)]));
            const std::uint64_t pair = (wa * wb) << 32 | static_cast<std::uint32_t>(a);
            if (pair < widest_kept) {
                if (pairs.size() == 2 * most_pairs) keep_narrowest();
                pairs.push_back(pair);
            }
        }
        a = b;
    }
    keep_narrowest();
    std::sort(pairs.begin(), pairs.end());
    std::vector<bool> covered(static_cast<std::size_t>(t.lines()), false);
    std::vector<std::uint32_t> candidates;
    std::int64_t tried = 0;
    for (const std::uint64_t pair : pairs) {
        const auto a = static_cast<std::int32_t>(pair & 0xFFFFFFFFu);
        if (covered[static_cast<std::size_t>(a)]) continue;
        const Row& ra = t.rows[static_cast<std::size_t>(a)];
        const std::int32_t b = t.next_line(a);
        const std::int64_t states = std::int64_t{width(ra)} * states_per_draw;
        if (tried + states > max_coarse_states) continue; // a narrower one may still fit
        tried += states;
        // A pair whose stretch could not count is passed, its states counted as tried.
        if (!lines_around_may_count(t, a)) continue;
        const Row& rb = t.rows[static_cast<std::size_t>(b)];
        // Whether the pair's first line has `state`, one whose next line's draw line b fits:
        // a stretch grown from it, kept where it beats chance.
        // The states whose lines after the pair do not fit are none, and are not kept.
        const auto lines_after = [&](std::uint32_t state) {
            return lines_after_fit(t, b, rand_next_line(state));
        };
        const auto from_state = [&](std::uint32_t state) {
            double chance = 0;
            const Stretch st = grow(t, a, state, *fits, chance);
            if (!coarse_beats_chance(chance)) return false;
            for (std::int32_t i = st.first_line - 1; i < st.first_line - 1 + st.rows; ++i)
                covered[static_cast<std::size_t>(i)] = true;
            found.stretches.push_back(st);
            found.pieces.file_lines += st.lines;
            found.pieces.draws += st.draws;
            return true;
        };
        bool found_here = false;
        for (int k = ra.first; k <= ra.last && !found_here; ++k) {
            candidates.clear();
            states_followed_by(k, rb, lines_after, candidates);
            for (const std::uint32_t state : candidates)
                if ((found_here = from_state(state))) break;
        }
    }
    std::sort(found.stretches.begin(), found.stretches.end(),
              [](const Stretch& x, const Stretch& y) { return x.first_line < y.first_line; });
    found.pieces.count = static_cast<std::int32_t>(found.stretches.size());
    found.pieces.runs = found.stretches.empty() ? 0 : 1;
    name_seeds(found);
    return found;
}

namespace {

// The state `lines` lines of a run after `state`, and before it.
std::uint32_t lines_on(std::uint32_t state, int lines, std::int32_t& steps) {
    for (int n = 0; n < lines; ++n) {
        do state = rand_next(state), ++steps;
        while (rand_draw(state) == 0);
    }
    return state;
}
std::uint32_t lines_back(std::uint32_t state, int lines) {
    for (int n = 0; n < lines; ++n) state = rand_prev_line(state);
    return state;
}

// A stretch at a step: its first row and its last, the state of its first line, its lines and
// the steps of the generator from its first line to its last.
struct StepStretch {
    std::uint32_t state;
    std::int32_t first, last, lines, steps;
};

// The stretch through row a, whose state is `state`, at `step`, grown both ways; log2 of the
// chance that its lines other than row a fit by chance, into `chance`.
StepStretch grow_at(const FileLines& t, std::int32_t a, std::uint32_t state, int step,
                    double& chance) {
    std::int32_t first = a;
    for (std::int32_t p; (p = prev_line(t, first)) >= 0;) {
        const std::uint32_t before = lines_back(state, step);
        if (!t.fits(p, rand_draw(before))) break;
        first = p, state = before;
    }
    StepStretch st{state, first, first, 0, 0};
    chance = -log2_fit(t.rows[static_cast<std::size_t>(a)]);
    std::int32_t d = 0;
    for (std::int32_t i = first; i < t.lines(); i = t.next_line(i)) {
        if (!t.fits(i, rand_draw(state))) break;
        chance += log2_fit(t.rows[static_cast<std::size_t>(i)]);
        ++st.lines, st.last = i, st.steps = d;
        state = lines_on(state, step, d);
    }
    return st;
}

// Whether the values of the lines that tell some range of draws go up, or down, but for one
// pair in a hundred: sorted values, which no step gives.
bool in_value_order(const FileLines& t) {
    std::int64_t up = 0, down = 0, pairs = 0;
    int before = 0;
    for (std::int32_t i = 0; i < t.lines(); ++i) {
        if (!has_range(t, i)) continue;
        const int k = t.rows[static_cast<std::size_t>(i)].first;
        if (before > 0) ++pairs, up += k >= before, down += k <= before;
        before = k;
    }
    return pairs > 0 && (100 * up >= 99 * pairs || 100 * down >= 99 * pairs);
}

// The pairs of lines in a row tried at each step, the narrowest.
constexpr std::size_t most_step_pairs = 64;

// The most_step_pairs narrowest pairs (widths' product, first row), narrowest first; the same
// at every step. Kept as a heap with the widest on top: a few bytes, where all the file's
// pairs would take 16 bytes a line.
using StepPair = std::pair<std::uint64_t, std::int32_t>;
std::vector<StepPair> narrowest_pairs(const FileLines& t) {
    std::vector<StepPair> pairs;
    pairs.reserve(most_step_pairs + 1);
    for (std::int32_t a = t.next_line(-1); a < t.lines();) {
        const std::int32_t b = t.next_line(a);
        if (b >= t.lines()) break;
        if (has_range(t, a) && has_range(t, b)) {
            const StepPair pair{
                static_cast<std::uint64_t>(width(t.rows[static_cast<std::size_t>(a)])) *
                    static_cast<std::uint64_t>(width(t.rows[static_cast<std::size_t>(b)])),
                a};
            if (pairs.size() < most_step_pairs || pair < pairs.front()) {
                pairs.push_back(pair);
                std::push_heap(pairs.begin(), pairs.end());
                if (pairs.size() > most_step_pairs)
                    std::pop_heap(pairs.begin(), pairs.end()), pairs.pop_back();
            }
        }
        a = b;
    }
    std::sort_heap(pairs.begin(), pairs.end());
    return pairs;
}

// The stretches at `step` that count, from the narrowest pairs, at most coarse_lag_states
// states tried; `sorted` is the room to sort the low parts in for the step's multiplier.
// A pair whose stretch could not count (may_count, the same at every step) is passed, its
// states counted as tried, as in a row: a stretch at a step is lines in a row of the file too,
// and its chance is that of some of the lines around its pair.
std::vector<StepStretch> stretches_at(const FileLines& t, int step,
                                      const std::vector<StepPair>& pairs,
                                      const std::vector<bool>& may_count, JumpTable& sorted) {
    const RandJump jump = rand_jump(static_cast<std::uint32_t>(step));
    sort_low_parts(jump.a, jump.c, sorted);
    std::vector<std::uint32_t> candidates;
    std::vector<StepStretch> out;
    std::vector<bool> covered(static_cast<std::size_t>(t.lines()), false);
    std::int64_t tried = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const std::int32_t a = pairs[p].second;
        if (covered[static_cast<std::size_t>(a)]) continue;
        const Row& ra = t.rows[static_cast<std::size_t>(a)];
        const std::int64_t states = std::int64_t{width(ra)} * states_per_draw;
        if (tried + states > coarse_lag_states) continue;
        tried += states;
        if (!may_count[p]) continue;
        const std::int32_t b = t.next_line(a);
        const Row& rb = t.rows[static_cast<std::size_t>(b)];
        bool found_here = false;
        for (int k = ra.first; k <= ra.last && !found_here; ++k) {
            // The states of draw k that the map of `step` steps takes into line b's draws, a
            // draw of 0 among them aside: such a pair is passed, and the stretch found from
            // another.
            candidates.clear();
            states_mapped_into(sorted, k, rb.first, rb.last, candidates);
            for (std::size_t j = 0; j < candidates.size() && !found_here; ++j) {
                const std::uint32_t state = candidates[j];
                std::int32_t d = 0;
                const std::uint32_t next = lines_on(state, step, d);
                if (!rb.fits(rand_draw(next))) continue;
                bool fit = true;
                std::uint32_t s = next;
                for (std::int32_t i = t.next_line(b), m = 0;
                     fit && i < t.lines() && m < confirm_lines; i = t.next_line(i), ++m)
                    s = lines_on(s, step, d), fit = t.fits(i, rand_draw(s));
                if (!fit) continue;
                double chance = 0;
                const StepStretch st = grow_at(t, a, state, step, chance);
                if (!coarse_beats_chance(chance)) continue;
                for (std::int32_t i = st.first; i <= st.last; ++i)
                    covered[static_cast<std::size_t>(i)] = true;
                out.push_back(st);
                found_here = true;
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const StepStretch& x, const StepStretch& y) { return x.first < y.first; });
    return out;
}

// The fit of the stretches at `step`: the seed whose run holds the most of their lines, and
// where they lie in its file.
std::optional<LagFit> fit_of_stretches(const FileLines& t, int step,
                                       const std::vector<StepStretch>& stretches) {
    struct Share {
        std::int32_t lines = 0, first_run_line = INT32_MAX;
    };
    std::vector<std::pair<std::uint16_t, Share>> shares;
    for (const StepStretch& st : stretches) {
        const std::int64_t place = place_of(st.state & rand_low31);
        for_each_run_in(place, place + st.steps, [&](const RunIn& r) {
            auto it = std::find_if(shares.begin(), shares.end(),
                                   [&](const auto& x) { return x.first == r.seed; });
            if (it == shares.end()) it = shares.insert(shares.end(), {r.seed, Share{}});
            it->second.lines += r.lines;
            it->second.first_run_line = std::min(it->second.first_run_line, r.first_line);
        });
    }
    if (shares.empty()) return std::nullopt;
    std::int32_t most = 0;
    for (const auto& x : shares) most = std::max(most, x.second.lines);
    std::vector<std::uint16_t> alike;
    for (const auto& x : shares)
        if (x.second.lines == most) alike.push_back(x.first);
    // Of those alike, the one with the most of the file's lines in place is named.
    std::uint16_t seed = alike.front();
    if (alike.size() > 1 && alike.size() <= 32) {
        std::int32_t best = -1;
        for (const std::uint16_t x : alike)
            if (const std::int32_t in = align(t, x).in_place; in > best) best = in, seed = x;
    }
    std::rotate(alike.begin(), std::find(alike.begin(), alike.end(), seed),
                std::find(alike.begin(), alike.end(), seed) + 1);
    const RunOver r = run_of(seed);
    LagFit fit{step, seed, run_lines(seed), 0, 0, 0, 0, 0, 0, 0, 0, true, {}};
    std::vector<bool> held(static_cast<std::size_t>(t.lines()), false);
    StepSpan span;
    for (const StepStretch& st : stretches) {
        const std::int64_t place = place_of(st.state & rand_low31);
        const std::int32_t first = line_at(r, place), last = line_at(r, place + st.steps);
        if (first == 0 || last == 0) continue;
        add_step_stretch(t, st.first, st.last, first, last, fit, span, held);
    }
    if (fit.held == 0) return std::nullopt;
    end_step_stretches(fit, span);
    for (const std::uint16_t x : alike) {
        const auto it =
            std::find_if(shares.begin(), shares.end(), [&](const auto& y) { return y.first == x; });
        fit.alike.push_back({x, fit.held, {fit.first_file_line, it->second.first_run_line}});
    }
    for (std::int32_t i = t.form.header ? 1 : 0; i < t.lines(); ++i)
        if (!held[static_cast<std::size_t>(i)]) {
            ++fit.others;
            if (fit.first_other == 0) fit.first_other = i + 1;
        }
    return fit;
}

} // namespace

std::optional<LagFit> find_coarse_lag(const FileLines& t) {
    if (!t.form.values || in_value_order(t) || !can_count(t, *std::make_unique<Log2Fits>()))
        return std::nullopt;
    const std::vector<StepPair> pairs = narrowest_pairs(t);
    // Where no pair's stretch could count, none is found at any step, and no step's low parts
    // are sorted (two passes over 65536 of them a step, whatever the file's lines).
    std::vector<bool> may_count(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p)
        may_count[p] = lines_around_may_count(t, pairs[p].second);
    if (std::find(may_count.begin(), may_count.end(), true) == may_count.end()) return std::nullopt;
    // The low parts sorted for each step's map in turn: 144 kB, made once a file.
    const auto sorted = std::make_unique<JumpTable>();
    for (int step = min_lag; step <= max_lag; ++step)
        if (const std::vector<StepStretch> st = stretches_at(t, step, pairs, may_count, *sorted);
            !st.empty())
            return fit_of_stretches(t, step, st);
    return std::nullopt;
}

namespace {

// The lines of values that fit a range a file needs, all in the order of their values, for the
// search in a row to be spared: a run's 100 values in a row are so, up or down, in some 2 in
// 10^98 of its stretches at 1 decimal (h_100 of the values' chances, the sum over every sorted
// multiset of them), fewer at 2, so such a file (sort -n, or sort -r) holds no stretch in a
// row, and is told by its counts.
constexpr std::int32_t least_sorted_lines = 100;

bool wholly_in_value_order(const FileLines& t) {
    bool up = true, down = true;
    std::int32_t lines = 0;
    int before = 0;
    for (std::int32_t i = 0; i < t.lines() && (up || down); ++i) {
        if (!has_range(t, i)) continue;
        const int k = t.rows[static_cast<std::size_t>(i)].first;
        if (before > 0) up = up && before <= k, down = down && before >= k;
        before = k, ++lines;
    }
    return (up || down) && lines >= least_sorted_lines;
}

} // namespace

CoarseFound find_coarse_seeds(FileLines& t, ByteSource& src) {
    CoarseFound out{};
    if (wholly_in_value_order(t)) {
        out.found = none_found(t);
        out.cut_unread = may_be_cut(t.form);
        return out;
    }
    out.found = find_coarse_seeds(t);
    if (!out.found.seeds.empty() || !swap_cut(t, src)) return out;
    if (Found f = find_coarse_seeds(t); !f.seeds.empty()) {
        out.found = std::move(f), out.in_cut = true;
        return out;
    }
    swap_cut(t, src); // as read again, for the ways after
    out.cut_unread = true;
    return out;
}

} // namespace powerlaw
