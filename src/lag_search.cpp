// The search for lines in a row, at a step of k lines: a pair of the file's lines in a row fixes
// the state of the first but for a few, worked out from the lattice of the map of k steps
// (step_lattice.hpp), and with the third line, nearly always none at once; the following lines
// confirm one. Tried only where lines in a row found nothing, one step after another.
#include "lag_search.hpp"

#include "cover.hpp"
#include "cycle.hpp"
#include "pair_table.hpp"
#include "seed_search.hpp"
#include "step_lattice.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace powerlaw {

namespace {

// The states of a pair of lines: a few in place, any more in `more`.
struct States {
    // The points looked at for a step up to max_lag (lattice_cells), each kept or not in place.
    static constexpr std::uint32_t lanes = 16;
    std::uint32_t few[lanes];
    std::size_t n = 0;
    std::vector<std::uint32_t> more;
    const std::uint32_t* begin() const { return more.empty() ? few : more.data(); }
    const std::uint32_t* end() const { return begin() + n; }
};

// The map of `step` steps, and of twice as many (to a pair's third line), with the lattice of
// its states (step_lattice.hpp): made by the compiler for the steps up to max_lag, and for each
// step past them as it is tried. No table: nothing is built, and nothing held.
struct StepMap {
    int step = 0;
    RandJump jump{1, 0};
    RandJump twice{1, 0};
    StepLattice lattice{};
    // Where the points looked at are at most States::lanes: each one's place from the point
    // nearest the square's centre, and past them, places outside the square.
    bool in_lanes = false;
    std::int32_t dx[States::lanes] = {}, dy[States::lanes] = {};
    // For the steps up to max_lag: the cube of a pair and a third line that tells its draw,
    // which rules out nearly every pair at once.
    bool has_cube = false;
    StepCube cube{};

    // The states, low 31 bits, of draw k1 whose state `step` steps on draws k2: s = k1 * 2^16
    // + x goes to jump(k1 * 2^16) + a x modulo 2^31, whose bits 16 to 30 are k2 where a x lies
    // in one window of 2^16 values. A draw of 0 among those steps puts the next line a step
    // further; the lines after such a pair are found from the next pair.
    std::uint32_t window(int k1, int k2) const {
        const std::uint32_t base = jump(static_cast<std::uint32_t>(k1) << 16) & rand_low31;
        return ((static_cast<std::uint32_t>(k2) << 16) - base) & rand_low31;
    }
    // Of those, the states whose draw two maps on lies in lo..hi: the third line's. In the order
    // of a x modulo 2^31 by its bits 16 to 30 from the window's first, then of x, as a table
    // sorted so gave them.
    void states(int k1, int k2, int lo, int hi, States& out) const {
        const std::uint32_t high = static_cast<std::uint32_t>(k1) << 16;
        const std::uint32_t want = window(k1, k2);
        // Draws lo..hi are the states from lo 2^16 on, (hi - lo + 1) 2^16 of them (none where
        // hi < lo): one unsigned comparison.
        const std::uint32_t from = static_cast<std::uint32_t>(lo) << 16;
        const std::uint32_t width = hi < lo ? 0 : static_cast<std::uint32_t>(hi - lo + 1) << 16;
        const auto third = [&](std::uint32_t s) {
            return ((twice(s) & rand_low31) - from) < width;
        };
        out.more.clear();
        out.n = 0;
        if (width == 0) return;
        // twice(high | x) = twice(high) + a2 x modulo 2^32.
        if (has_cube && width == low_parts &&
            !cube_may_hold(cube, want, (from - twice(high)) & rand_low31))
            return;
        std::size_t kept = 0;
        if (in_lanes) {
            // Every lane looked at, and kept or not, without a branch, as nearly all are not:
            // the point nearest the centre lies within 2^19 of it, and its lanes as near.
            const LatticePoint p = nearest_to_centre(lattice, want);
            const auto x0 = static_cast<std::int32_t>(p.x), y0 = static_cast<std::int32_t>(p.y);
            std::uint32_t s[States::lanes];
            bool keep[States::lanes];
            for (std::uint32_t m = 0; m < States::lanes; ++m) {
                const auto x = static_cast<std::uint32_t>(x0 + dx[m]);
                const auto y = static_cast<std::uint32_t>(y0 + dy[m]);
                s[m] = high | (x & (low_parts - 1));
                keep[m] = (x < low_parts) & (y < low_parts) & third(s[m]);
            }
            for (std::uint32_t m = 0; m < States::lanes; ++m) out.few[kept] = s[m], kept += keep[m];
        } else {
            each_low_part(lattice, want, [&](std::uint32_t x) {
                if (third(high | x)) out.more.push_back(high | x);
            });
            kept = out.more.size();
        }
        out.n = kept;
        std::uint32_t* const st = out.more.empty() ? out.few : out.more.data();
        const auto key = [&](std::uint32_t state) {
            const std::uint32_t x = state & (low_parts - 1);
            const std::uint32_t bucket = ((jump.a * x) & rand_low31) >> 16;
            return ((bucket - (want >> 16)) & (buckets - 1)) << 16 | x;
        };
        for (std::size_t i = 1; i < kept; ++i)
            for (std::size_t j = i; j > 0 && key(st[j]) < key(st[j - 1]); --j)
                std::swap(st[j], st[j - 1]);
    }
};

constexpr StepMap step_map(int step, bool with_cube = false) {
    const RandJump jump = rand_jump(static_cast<std::uint32_t>(step));
    StepMap m{step, jump, rand_jump(2 * static_cast<std::uint32_t>(step)), step_lattice(jump.a)};
    if (with_cube) m.has_cube = true, m.cube = step_cube(m.jump.a, m.twice.a);
    const StepLattice& l = m.lattice;
    m.in_lanes = lattice_cells(l) <= States::lanes;
    if (!m.in_lanes) return m;
    std::uint32_t n = 0;
    for (std::int64_t di = -l.ri; di <= l.ri; ++di)
        for (std::int64_t dj = -l.rj; dj <= l.rj; ++dj, ++n)
            m.dx[n] = static_cast<std::int32_t>(di * l.ux + dj * l.vx),
            m.dy[n] = static_cast<std::int32_t>(di * l.uy + dj * l.vy);
    for (; n < States::lanes; ++n) m.dx[n] = -(std::int32_t{1} << 30), m.dy[n] = 0;
    return m;
}

// The maps of the steps up to max_lag, made by the compiler.
constexpr auto near_step_maps = [] {
    std::array<StepMap, max_lag + 1> maps{};
    for (int n = min_lag; n <= max_lag; ++n) maps[static_cast<std::size_t>(n)] = step_map(n, true);
    return maps;
}();
static_assert([] {
    for (int n = min_lag; n <= max_lag; ++n)
        if (const StepMap& m = near_step_maps[static_cast<std::size_t>(n)];
            !m.in_lanes || !step_cube_holds(m.cube, m.jump.a, m.twice.a))
            return false;
    return true;
}());

// Lines of the file, every `step` lines of a run from the state of its first: rows first..last
// (from 0), numbers of other text among them passed over.
struct LagStretch {
    std::uint32_t state;
    std::int32_t first, last;
    std::int32_t lines;
    std::int32_t steps; // from the first line's state to the last line's: about `step` a line
};

// The maps of 1 to max_lag steps, made by the compiler.
constexpr auto near_maps = [] {
    std::array<RandJump, max_lag + 1> maps{};
    for (std::uint32_t n = 0; n <= max_lag; ++n) maps[n] = rand_jump(n);
    return maps;
}();

// The stretch from row i whose state is `state`: each next line `step` of the run's lines on,
// over its draws of 0.
LagStretch extend(const FileLines& t, std::uint32_t state, std::int32_t i, int step) {
    LagStretch st{state, i, i, 0, 0};
    std::int32_t d = 0;
    for (; i < t.lines(); i = t.next_line(i)) {
        const int k = rand_draw(state);
        if (!t.holds(i, k) && !t.other_end(i, k)) break;
        ++st.lines, st.last = i, st.steps = d;
        if (step <= max_lag) {
            // The states of the next `step` steps each from this one, not one after another,
            // and taken at once where none of them draws 0, as nearly always.
            bool zero = false;
            for (int n = 1; n <= step; ++n)
                zero |= rand_draw(near_maps[static_cast<std::size_t>(n)](state)) == 0;
            if (!zero) {
                state = near_maps[static_cast<std::size_t>(step)](state), d += step;
                continue;
            }
        }
        for (int n = 0; n < step; ++n) {
            do state = rand_next(state), ++d;
            while (rand_draw(state) == 0);
        }
    }
    return st;
}

// The stretch taken back over the lines before it, as far as row `after` (not taken): a pair
// over a draw of 0 gives no state, and the stretch is found from the next pair.
LagStretch back(const FileLines& t, LagStretch st, int step, std::int32_t after) {
    for (std::int32_t i = st.first - 1; i > after; --i) {
        if (t.other_number(i)) continue;
        std::uint32_t state = st.state;
        std::int32_t d = 0;
        for (int n = 0; n < step; ++n) {
            do state = rand_prev(state) & rand_low31, ++d;
            while (rand_draw(state) == 0);
        }
        const int k = rand_draw(state);
        if (!t.holds(i, k) && !t.other_end(i, k)) break;
        st.state = state, st.first = i, ++st.lines, st.steps += d;
    }
    return st;
}

// The draws a pair's third line, row c, may hold, lo..hi: its own where it is a whole line (or,
// in a file of values, a value ended as the file ends its lines), none where it is not; any past
// the table's end.
std::pair<int, int> third_line_draws(const FileLines& t, std::int32_t c) {
    if (c >= t.lines()) return {0, rand_max};
    const Row& r = t.rows[static_cast<std::size_t>(c)];
    const bool ends = r.end() == t.end || r.end() != End::none;
    // The row is packed: its fields copied out, as no reference may bind to them.
    const int first = r.first, last = r.last;
    return {first, (r.text() || t.form.values) && ends ? last : 0};
}

// Calls f(LagStretch) for each stretch at `step` that counts, in the file's order, until it
// returns false, and returns how many: each pair of lines in a row, or one pair in `stride`
// (below), the search going on past the end of each stretch found. They are not kept here, as
// a file can hold some hundred thousand of them.
template <typename F>
std::int32_t each_stretch(const FileLines& t, const StepMap& map, int step, int needed, F f,
                          int stride = 1) {
    std::int32_t count = 0;
    States states;
    const std::int32_t n = t.lines();
    std::int32_t found_end = -1; // the last row of the stretches found
    std::int32_t a = t.next_line(-1);
    if (a >= n) return 0;
    std::int32_t b = t.next_line(a);
    int k0 = t.draw(a);
    while (b < n) {
        const int k = t.draw(b);
        const std::int32_t c = t.next_line(b);
        const auto on = [&](std::int32_t row) { // the next pair from `row`
            a = row, b = a < n ? t.next_line(a) : n, k0 = a < n ? t.draw(a) : -1;
        };
        if (k0 <= 0 || k <= 0) {
            a = b, b = c, k0 = k;
            continue;
        }
        // Most states fail at the third line: the map of `step` steps tells them at once, and
        // only those whose draw there it holds, with a line end, are walked line by line.
        const auto [lo, hi] = third_line_draws(t, c);
        map.states(k0, k, lo, hi, states);
        std::int32_t furthest = -1;
        for (const std::uint32_t s : states) {
            const LagStretch st = back(t, extend(t, s, a, step), step, found_end);
            if (st.lines < needed) continue;
            ++count;
            if (!f(st)) return count;
            furthest = std::max(furthest, st.last);
        }
        if (furthest >= 0) {
            found_end = furthest;
            on(t.next_line(furthest));
        } else if (stride == 1) {
            a = b, b = c, k0 = k;
        } else {
            std::int32_t row = b;
            for (int i = 1; i < stride && row < n; ++i) row = t.next_line(row);
            on(row);
        }
    }
    return count;
}

// The rows an exclusion pass skips (may_hold_stretches): a stretch of m lines, each telling its
// draw, holds m - 2 pairs whose third line is its own, and one pair in `stride` of them is
// tried, two at least where m - 2 >= 2 stride. A draw of 0 between two lines of the stretch
// hides from the map of `step` steps the two pairs whose three lines hold both; pairs two or
// more apart hold no two lines in a row in common, so no single draw of 0 hides both of them.
int exclusion_stride(int needed) { return std::max(1, (needed - 2) / 2); }

// Whether each line that fits some draw fits only one, so that every pair of a stretch's lines
// is tried (each_stretch passes over a pair whose lines do not tell their draws).
bool every_fit_tells(const FileLines& t) {
    for (std::int32_t i = t.next_line(-1); i < t.lines(); i = t.next_line(i)) {
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        if (r.first < r.last && (r.text() || t.form.values)) return false;
    }
    return true;
}

// Whether the file may hold a stretch that counts at each step of `maps` (the first `count`):
// false only where the whole search (each_stretch) finds none, as it then tries each pair the
// way it is tried here, but for a stretch whose pairs tried are all hidden by draws of 0. One
// pair in `stride` tried. A step's pass stops at its first stretch, so until then every step
// tries the same pairs, and the walk from one to the next and the reading of its lines are
// made once for all of them.
template <std::size_t M>
std::array<bool, M> may_hold_stretches(const FileLines& t,
                                       const std::array<const StepMap*, M>& maps, std::size_t count,
                                       int needed, int stride) {
    std::array<bool, M> may{};
    std::size_t left = count;
    States states;
    const std::int32_t n = t.lines();
    std::int32_t a = t.next_line(-1);
    if (a >= n) return may;
    std::int32_t b = t.next_line(a);
    int k0 = t.draw(a);
    while (b < n && left > 0) {
        const int k = t.draw(b);
        const std::int32_t c = t.next_line(b);
        if (k0 <= 0 || k <= 0) {
            a = b, b = c, k0 = k;
            continue;
        }
        const auto [lo, hi] = third_line_draws(t, c);
        for (std::size_t m = 0; m < count; ++m) {
            if (may[m]) continue;
            const StepMap& map = *maps[m];
            map.states(k0, k, lo, hi, states);
            for (const std::uint32_t s : states)
                if (back(t, extend(t, s, a, map.step), map.step, -1).lines >= needed) {
                    may[m] = true, --left;
                    break;
                }
        }
        std::int32_t row = b;
        for (int i = 1; i < stride && row < n; ++i) row = t.next_line(row);
        a = row, b = a < n ? t.next_line(a) : n, k0 = a < n ? t.draw(a) : -1;
    }
    return may;
}

// The steps tried in one exclusion pass: the walk over the file's pairs and the reading of their
// lines made once for them all, and no more steps tried than a file of a run's every 2nd line
// needs before its search finds it.
constexpr int steps_a_pass = 4;

// The runs the stretches of a fit meet, one row each, before a row for every seed is made
// (768 KiB): 48 KiB.
constexpr std::size_t few_runs_met = 4096;

// A seed's share of the stretches: the run's lines over their spans, and its line of the first.
struct Share {
    std::uint16_t seed;
    std::int32_t lines; // at most the stretches' draws, some ten million in a file read
    std::int32_t first_run_line;
};

// Whether line i could be a run's line at some step: it fits a draw and has a line end, as every
// line of a stretch does (extend).
bool may_be_stretch_line(const FileLines& t, std::int32_t i) {
    const Row& r = t.rows[static_cast<std::size_t>(i)];
    return r.first <= r.last && (r.text() || t.form.values) && r.end() != End::none;
}

// Whether some `needed` lines in a row, numbers of other text passed over, could each be a
// run's line at some step (may_be_stretch_line); and whether two lines in a row tell their
// draws, as the pair a stretch is found from does (each_stretch, far_pairs_of). A file without
// both, as one of values with too few decimals to tell a draw, has no stretch at any step, and
// no step is tried.
bool can_hold_stretch(const FileLines& t, int needed) {
    int in_row = 0;
    bool lines = false, pair = false, told = false; // told: the line before tells its draw
    for (std::int32_t i = t.next_line(-1); i < t.lines() && !(lines && pair); i = t.next_line(i)) {
        in_row = may_be_stretch_line(t, i) ? in_row + 1 : 0;
        lines |= in_row >= needed;
        const bool tells = t.draw(i) > 0;
        pair |= told && tells, told = tells;
    }
    return lines && pair;
}

// The pairs of lines in a row that tell their draws tried at the far steps: the first, and
// the first from the middle of the file on, each where `needed` lines from it could be a
// stretch's, as one found from it at a far step goes on from it (far_stretch_at). Rows of their
// first lines.
std::vector<std::int32_t> far_pairs_of(const FileLines& t, int needed) {
    std::vector<std::int32_t> out;
    const std::int32_t n = t.lines();
    const auto lines_follow = [&](std::int32_t a) {
        int m = 0;
        for (std::int32_t i = a; i < n && m < needed && may_be_stretch_line(t, i);
             i = t.next_line(i))
            ++m;
        return m == needed;
    };
    for (const std::int32_t from : {-1, n / 2 - 1}) {
        for (std::int32_t a = t.next_line(from); a < n; a = t.next_line(a)) {
            const std::int32_t b = t.next_line(a);
            if (b >= n) break;
            if (t.draw(a) > 0 && t.draw(b) > 0) {
                if ((out.empty() || out.back() != a) && lines_follow(a)) out.push_back(a);
                break;
            }
        }
    }
    return out;
}

// Whether a pair from row a gives a stretch at the step of `map` that counts: the few states of
// its first line's draw whose state that step on draws the second line's (StepMap::window),
// each whose third line fits walked on.
bool far_stretch_at(const FileLines& t, std::int32_t a, const StepMap& map, int needed) {
    const std::int32_t b = t.next_line(a), c = t.next_line(b);
    const std::uint32_t high = static_cast<std::uint32_t>(t.draw(a)) << 16;
    bool found = false;
    each_low_part(map.lattice, map.window(t.draw(a), t.draw(b)), [&](std::uint32_t x) {
        if (found) return;
        const std::uint32_t s = high | x;
        if (c < t.lines()) {
            const int k2 = rand_draw(map.twice(s));
            if (!t.holds(c, k2) && !t.other_end(c, k2)) return;
        }
        found = extend(t, s, a, map.step).lines >= needed;
    });
    return found;
}

} // namespace

void add_step_stretch(const FileLines& t, std::int32_t from, std::int32_t to, std::int32_t first,
                      std::int32_t last, LagFit& fit, StepSpan& span, std::vector<bool>& held) {
    if (fit.first_file_line == 0) {
        fit.first_file_line = from + 1, fit.first_run_line = first;
    } else if (first <= fit.last_run_line) {
        fit.in_order = false;
    } else if ((first - fit.last_run_line) % fit.step == 0) {
        const std::int32_t gap = (first - fit.last_run_line) / fit.step - 1;
        const std::int32_t between = from - span.last_row - 1;
        if (gap > between) {
            if (fit.missing == 0) fit.first_missing = fit.last_run_line + fit.step;
            fit.missing += gap - between;
        }
    }
    fit.last_run_line = last, span.last_row = to;
    fit.last_file_line = std::max(fit.last_file_line, to + 1);
    span.least = std::min(span.least, first), span.most = std::max(span.most, last);
    for (std::int32_t i = from; i <= to; ++i)
        if (!t.other_number(i) && !held[static_cast<std::size_t>(i)])
            held[static_cast<std::size_t>(i)] = true, ++fit.held;
}

void end_step_stretches(LagFit& fit, const StepSpan& span) {
    if (fit.in_order) return;
    fit.missing = fit.first_missing = 0;
    fit.first_run_line = span.least, fit.last_run_line = span.most;
}

namespace {

// A stretch that counts at the step tried, its first line's place worked out once: what the fits
// at that step read again, once for each run they name.
struct StepStretch {
    std::uint32_t place;
    std::int32_t first, last; // rows
    std::int32_t steps;
};

// The stretches kept at a step, 16 bytes each: 128 KiB, less than the 192 KiB table of a step
// that the lattice (step_lattice.hpp) took the place of, so that no file's peak grows, and far
// more than the runs' every k-th lines joined give. A file of more, pieces at a step of many runs,
// is searched again for each fit.
constexpr std::size_t most_kept = std::size_t{1} << 13;

// The stretches at one step, in the file's order: those kept, or, where they were more than
// most_kept, the search made again.
struct AtStep {
    const FileLines& t;
    const StepMap& map;
    int step, needed;
    const std::vector<StepStretch>* kept; // nullptr where the search is made again

    template <typename F> void each(F f) const {
        if (kept != nullptr) {
            for (const StepStretch& st : *kept) f(st);
            return;
        }
        each_stretch(t, map, step, needed, [&](const LagStretch& st) {
            f(StepStretch{place_of(st.state), st.first, st.last, st.steps});
            return true;
        });
    }
};

// Whether one of the runs `named` holds the stretch whole.
bool named_holds(const std::vector<RunOver>& named, const StepStretch& st) {
    return std::any_of(named.begin(), named.end(), [&](const RunOver& r) {
        return line_at(r, st.place) != 0 && line_at(r, std::int64_t{st.place} + st.steps) != 0;
    });
}

// The fit at one step: the seed whose run holds the most of the lines of the stretches that
// none of the runs `named` holds, nothing where none counts. The file's lines that its
// stretches hold are marked in `held`; `others` is left to the caller.
std::optional<LagFit> fit_at(const FileLines& t, const AtStep& at,
                             const std::vector<RunOver>& named, std::vector<bool>& held) {
    // Each seed whose run draws some of them, with its lines over their spans: a row for each
    // run a stretch meets while they are few (a file of a few stretches), then a row a seed.
    std::vector<Share> met, by_seed;
    const auto add = [&](const Share& x) {
        Share& y = by_seed[x.seed];
        y.seed = x.seed, y.lines += x.lines;
        y.first_run_line = std::min(y.first_run_line, x.first_run_line);
    };
    at.each([&](const StepStretch& st) {
        if (named_holds(named, st)) return;
        for_each_run_in(st.place, std::int64_t{st.place} + st.steps, [&](const RunIn& r) {
            if (!by_seed.empty()) return add({r.seed, r.lines, r.first_line});
            met.push_back({r.seed, r.lines, r.first_line});
            if (met.size() < few_runs_met) return;
            by_seed.assign(seed_count, Share{0, 0, INT32_MAX});
            for (const Share& x : met) add(x);
            met = {};
        });
    });
    std::vector<Share> merged; // the seeds that draw some of them, in their order
    if (!by_seed.empty()) {
        for (const Share& x : by_seed)
            if (x.lines > 0) merged.push_back(x);
    } else {
        std::sort(met.begin(), met.end(),
                  [](const Share& x, const Share& y) { return x.seed < y.seed; });
        for (const Share& x : met) {
            if (merged.empty() || merged.back().seed != x.seed) {
                merged.push_back(x);
                continue;
            }
            Share& y = merged.back();
            y.lines += x.lines, y.first_run_line = std::min(y.first_run_line, x.first_run_line);
        }
        std::erase_if(merged, [](const Share& x) { return x.lines <= 0; });
    }
    if (merged.empty()) return std::nullopt;
    // Runs alike over the stretches: the one where they start earliest in its file first.
    std::sort(merged.begin(), merged.end(), [](const Share& x, const Share& y) {
        return x.lines != y.lines ? x.lines > y.lines : x.first_run_line < y.first_run_line;
    });
    const Share best = merged.front();
    const RunOver r = run_of(best.seed);
    LagFit fit{at.step, best.seed, run_lines(best.seed), 0, 0, 0, 0, 0, 0, 0, 0, true, {}};
    StepSpan span;
    // The stretches again, for the seed's alone.
    at.each([&](const StepStretch& st) {
        const std::int32_t first = line_at(r, st.place);
        const std::int32_t last = line_at(r, std::int64_t{st.place} + st.steps);
        if (first == 0 || last == 0 || named_holds(named, st)) return;
        add_step_stretch(t, st.first, st.last, first, last, fit, span, held);
    });
    end_step_stretches(fit, span);
    for (const Share& x : merged)
        if (x.lines == best.lines)
            fit.alike.push_back({x.seed, fit.held, {fit.first_file_line, x.first_run_line}});
    if (fit.held > 0) return fit;
    return std::nullopt;
}

// The fit at one step and the other runs whose stretches at it hold as many of the file's lines
// as a piece of several runs needs (cover.hpp), each from the stretches none before it holds,
// at most max_pieces_named runs; then the file's lines in none of them. The stretches are found
// once, into `kept` (its room reserved by the caller), and read again for each run.
std::optional<LagFit> fits_at(const FileLines& t, const StepMap& map, int step, int needed,
                              std::vector<StepStretch>& kept) {
    kept.clear();
    bool all_kept = true;
    const std::int32_t count = each_stretch(t, map, step, needed, [&](const LagStretch& st) {
        if (!all_kept) return true;
        if (kept.size() == most_kept) {
            all_kept = false, kept.clear();
            return true;
        }
        kept.push_back({place_of(st.state), st.first, st.last, st.steps});
        return true;
    });
    if (count == 0) return std::nullopt;
    const AtStep at{t, map, step, needed, all_kept ? &kept : nullptr};
    std::vector<bool> held(static_cast<std::size_t>(t.lines()), false);
    std::vector<RunOver> named;
    std::optional<LagFit> fit = fit_at(t, at, named, held);
    if (!fit) return fit;
    named.push_back(run_of(fit->seed));
    const std::int32_t least = std::max(needed, t.lines() / piece_share);
    while (fit->more.size() + 1 < max_pieces_named) {
        std::optional<LagFit> other = fit_at(t, at, named, held);
        if (!other || other->held < least) break;
        named.push_back(run_of(other->seed));
        fit->more.push_back(std::move(*other));
    }
    // A header names the form, and is no line out of the pattern.
    for (std::int32_t i = t.form.header ? 1 : 0; i < t.lines(); ++i)
        if (!held[static_cast<std::size_t>(i)]) {
            ++fit->others;
            if (fit->first_other == 0) fit->first_other = i + 1;
        }
    return fit;
}

} // namespace

int far_lag_limit(std::int32_t telling) {
    return static_cast<int>(
        std::clamp<std::int64_t>(2 * std::int64_t{N} / std::max(telling, 1), max_far_lag, N / 4));
}

int lag_needed_lines(std::int32_t telling) {
    return needed_lines(static_cast<std::size_t>(std::max(telling, 1)) * lags_tried +
                            std::size_t{far_pairs} *
                                static_cast<std::size_t>(far_lag_limit(telling) - max_lag),
                        step_share);
}

std::optional<LagFit> find_lag(const FileLines& t) {
    const int needed = lag_needed_lines(t.telling);
    if (!can_hold_stretch(t, needed)) return std::nullopt;
    // Pages reserved and not written are not mapped in.
    std::vector<StepStretch> kept;
    kept.reserve(most_kept);
    const auto near = [](int step) -> const StepMap& {
        return near_step_maps[static_cast<std::size_t>(step)];
    };
    // Each step that holds no stretch is told so by a pass over some of the pairs, where that
    // finds the same as a pass over all of them.
    const int stride = every_fit_tells(t) ? exclusion_stride(needed) : 1;
    if (stride == 1) {
        for (int step = min_lag; step <= max_lag; ++step)
            if (std::optional<LagFit> fit = fits_at(t, near(step), step, needed, kept)) return fit;
    } else {
        for (int step = min_lag; step <= max_lag; step += steps_a_pass) {
            const std::size_t count =
                static_cast<std::size_t>(std::min(steps_a_pass, max_lag - step + 1));
            std::array<const StepMap*, static_cast<std::size_t>(steps_a_pass)> maps{};
            for (std::size_t m = 0; m < count; ++m) maps[m] = &near(step + static_cast<int>(m));
            const auto may = may_hold_stretches(t, maps, count, needed, stride);
            for (std::size_t m = 0; m < count; ++m)
                if (may[m])
                    if (std::optional<LagFit> fit =
                            fits_at(t, *maps[m], step + static_cast<int>(m), needed, kept))
                        return fit;
        }
    }
    // A file with fewer lines that tell their draw than a stretch needs holds none.
    const std::vector<std::int32_t> pairs =
        t.telling >= needed ? far_pairs_of(t, needed) : std::vector<std::int32_t>{};
    if (pairs.empty()) return std::nullopt;
    // Each far step's map one step on from the one before, and its lattice: the points the
    // search at that step would look at are made only where a pair finds a stretch.
    RandJump jump = rand_jump(max_lag);
    for (int step = max_lag + 1, last = far_lag_limit(t.telling); step <= last; ++step) {
        jump = {rand_multiplier * jump.a, rand_multiplier * jump.c + rand_increment};
        const StepMap map{
            step, jump, {jump.a * jump.a, jump.a * jump.c + jump.c}, step_lattice(jump.a)};
        for (const std::int32_t a : pairs)
            if (far_stretch_at(t, a, map, needed)) {
                if (std::optional<LagFit> fit = fits_at(t, step_map(step), step, needed, kept))
                    return fit;
                break;
            }
    }
    return std::nullopt;
}

} // namespace powerlaw
