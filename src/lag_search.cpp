// The search for lines in a row, at a step of k lines: a pair of the file's lines in a row fixes
// the state of the first but for a few, from a table of the 2^16 low parts of a state sorted by
// the draw that k steps later gives, built at run time for each k tried; the following lines
// confirm one. Tried only where lines in a row found nothing, one step after another.
#include "lag_search.hpp"

#include "cover.hpp"
#include "cycle.hpp"
#include "pair_table.hpp"
#include "seed_search.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace powerlaw {

namespace {

// The states of a pair of lines: a few in place, any more in `more`.
struct States {
    static constexpr std::uint32_t lanes = 5;
    std::uint32_t few[lanes];
    std::size_t n = 0;
    std::vector<std::uint32_t> more;
    const std::uint32_t* begin() const { return more.empty() ? few : more.data(); }
    const std::uint32_t* end() const { return begin() + n; }
};

// The low parts x of a state k * 2^16 + x sorted by bits 16 to 30 of a x modulo 2^31, a the
// multiplier of `jump`: pair_table's for one step, for the map of several. Each bucket's first
// x is kept modulo 2^16, as a bucket holds far fewer than 2^16 of them: 192 KiB in all, read at
// random for each pair of lines, so that more of it stays in the processor's caches. Kept from
// one step to the next.
struct LagTable {
    int step = 0;
    RandJump jump{1, 0};
    RandJump twice{1, 0}; // the map of two steps' lines: to the third line's state
    // Both empty until the first build, so that a table not yet used holds no memory.
    std::vector<std::uint16_t> start;
    // The x of two buckets are looked at `lanes` at a time, past the last bucket too, where
    // they are zeros.
    static constexpr std::uint32_t lanes = States::lanes;
    std::vector<std::uint16_t> x;

    std::uint32_t bucket(std::uint32_t v) const { return ((jump.a * v) & rand_low31) >> 16; }
    // The x in buckets b to c - 1.
    std::uint32_t count(std::uint32_t b, std::uint32_t c) const {
        return static_cast<std::uint16_t>(start[c] - start[b]);
    }

    // A counting sort in place, modulo 2^16: one pass to count, the sums to each bucket's end,
    // and one pass from the last x down that puts each before the last put in its bucket, so
    // that each bucket's start is left where its first x is, and its x in increasing order.
    void build(int step_tried) {
        step = step_tried;
        jump = rand_jump(static_cast<std::uint32_t>(step));
        twice = rand_jump(2 * static_cast<std::uint32_t>(step));
        start.assign(buckets + 1, 0);
        x.resize(low_parts + lanes);
        for (std::uint32_t v = 0; v < low_parts; ++v) ++start[bucket(v)];
        for (std::uint32_t b = 1; b < buckets; ++b) start[b] += start[b - 1];
        start[buckets] = static_cast<std::uint16_t>(low_parts);
        for (std::uint32_t v = low_parts; v-- > 0;)
            x[--start[bucket(v)]] = static_cast<std::uint16_t>(v);
    }

    // The states, low 31 bits, of draw k1 whose state `step` steps on draws k2: s = k1 * 2^16
    // + x goes to jump(k1 * 2^16) + a x modulo 2^31, whose bits 16 to 30 are k2 where a x lies
    // in one window of 2^16 values, two buckets. A draw of 0 among those steps puts the next
    // line a step further; the lines after such a pair are found from the next pair.
    std::uint32_t window(int k1, int k2) const {
        const std::uint32_t base = jump(static_cast<std::uint32_t>(k1) << 16) & rand_low31;
        return ((static_cast<std::uint32_t>(k2) << 16) - base) & rand_low31;
    }
    // Of those, the states whose draw two maps on lies in lo..hi: the third line's.
    void states(int k1, int k2, int lo, int hi, States& out) const {
        const std::uint32_t high = static_cast<std::uint32_t>(k1) << 16;
        const std::uint32_t want = window(k1, k2);
        const std::uint32_t b = want >> 16;
        // A bucket's x lie near 2 b, its place were every bucket as full as the mean: asked
        // for together with the bucket's start, not after it.
        __builtin_prefetch(&x[2 * b]);
        // Draws lo..hi are the states from lo 2^16 on, (hi - lo + 1) 2^16 of them (none where
        // hi < lo): one unsigned comparison, as is the window's.
        const std::uint32_t from = static_cast<std::uint32_t>(lo) << 16;
        const std::uint32_t width = hi < lo ? 0 : static_cast<std::uint32_t>(hi - lo + 1) << 16;
        const auto fits = [&](std::uint32_t s, std::uint32_t j) {
            const bool in_window = ((jump.a * x[j] - want) & rand_low31) < low_parts;
            const bool third = ((twice(s) & rand_low31) - from) < width;
            return static_cast<std::uint32_t>(in_window) & static_cast<std::uint32_t>(third);
        };
        out.more.clear();
        if (b + 1 < buckets && count(b, b + 2) <= lanes) {
            // The two buckets lie together and hold a few x, as nearly always: a fixed number
            // of them looked at, each kept or not without a branch, as most are not. Those past
            // the two are of later buckets, or the zeros past the last, whose a x lie 2^16 or
            // more past `want`: outside the window.
            std::size_t kept = 0;
            for (std::uint32_t m = 0, j = start[b]; m < lanes; ++m, ++j) {
                const std::uint32_t s = high | x[j];
                out.few[kept] = s;
                kept += fits(s, j);
            }
            out.n = kept;
            return;
        }
        for (std::uint32_t c = b, i = 0; i < 2; ++i, c = (c + 1) % buckets)
            for (std::uint32_t j = start[c], m = 0, n = count(c, c + 1); m < n; ++m, ++j)
                if (fits(high | x[j], j)) out.more.push_back(high | x[j]);
        out.n = out.more.size();
    }
};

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
std::int32_t each_stretch(const FileLines& t, const LagTable& table, int step, int needed, F f,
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
        table.states(k0, k, lo, hi, states);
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
// hides from the table of `step` steps the two pairs whose three lines hold both; pairs two or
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

// Whether the file may hold a stretch that counts at each step of `tables` (the first `count`):
// false only where the whole search (each_stretch) finds none, as it then tries each pair the
// way it is tried here, but for a stretch whose pairs tried are all hidden by draws of 0. One
// pair in `stride` tried. A step's pass stops at its first stretch, so until then every step
// tries the same pairs, and the walk from one to the next and the reading of its lines are
// made once for all of them.
template <std::size_t M>
std::array<bool, M> may_hold_stretches(const FileLines& t, const std::array<LagTable, M>& tables,
                                       std::size_t count, int needed, int stride) {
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
            const LagTable& table = tables[m];
            table.states(k0, k, lo, hi, states);
            for (const std::uint32_t s : states)
                if (back(t, extend(t, s, a, table.step), table.step, -1).lines >= needed) {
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

// The steps tried in one exclusion pass: their tables, 192 KiB each, are no more than the
// search at a step holds besides its one table (the stretches kept, a row a seed, the lines
// held), so that the pass sets no file's peak.
constexpr int steps_a_pass = 4;

// A seed's share of the stretches: the run's lines over their spans, and its line of the first.
struct Share {
    std::uint16_t seed;
    std::int32_t lines; // at most the stretches' draws, some ten million in a file read
    std::int32_t first_run_line;
};

// Whether some `needed` lines in a row, numbers of other text passed over, could each be a
// run's line at some step: each fits a draw and has a line end, as every line of a stretch
// does (extend); and whether two lines in a row tell their draws, as the pair a stretch is
// found from does (each_stretch, far_pairs_of). A file without both, as one of values with too
// few decimals to tell a draw, has no stretch at any step, and no step is tried.
bool can_hold_stretch(const FileLines& t, int needed) {
    int in_row = 0;
    bool lines = false, pair = false, told = false; // told: the line before tells its draw
    for (std::int32_t i = t.next_line(-1); i < t.lines() && !(lines && pair); i = t.next_line(i)) {
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        const bool can = r.first <= r.last && (r.text() || t.form.values) && r.end() != End::none;
        in_row = can ? in_row + 1 : 0;
        lines |= in_row >= needed;
        const bool tells = t.draw(i) > 0;
        pair |= told && tells, told = tells;
    }
    return lines && pair;
}

// The pairs of lines in a row that tell their draws tried at the far steps: the first, and
// the first from the middle of the file on. Rows of their first lines.
std::vector<std::int32_t> far_pairs_of(const FileLines& t) {
    std::vector<std::int32_t> out;
    const std::int32_t n = t.lines();
    for (const std::int32_t from : {-1, n / 2 - 1}) {
        for (std::int32_t a = t.next_line(from); a < n; a = t.next_line(a)) {
            const std::int32_t b = t.next_line(a);
            if (b >= n) break;
            if (t.draw(a) > 0 && t.draw(b) > 0) {
                if (out.empty() || out.back() != a) out.push_back(a);
                break;
            }
        }
    }
    return out;
}

// The least x >= 0 with l <= a x mod m <= r (0 <= l <= r < m, 0 <= a < m), or -1 where there is
// none: where no multiple of a lands in [l, r] before the first wrap, the wraps y that let one
// are the same question modulo a, (-m y) mod a in [-r, -l] mod a, so the steps are Euclid's,
// some 45 at most for m = 2^31. Every product is below 2^63.
std::int64_t least_in(std::int64_t a, std::int64_t m, std::int64_t l, std::int64_t r) {
    if (l == 0) return 0;
    if (a == 0) return -1;
    if (const std::int64_t x = (l + a - 1) / a; a * x <= r) return x;
    const std::int64_t y = least_in(m % a, a, (a - r % a) % a, (a - l % a) % a);
    if (y < 0) return -1;
    const std::int64_t x = (l + m * y + a - 1) / a;
    return a * x - m * y > r ? -1 : x;
}

// Whether a pair from row a gives a stretch at `step` that counts. The states of its first
// line's draw are high | x, x below 2^16, and the state `step` steps on, base + a x modulo 2^31
// (a the map's multiplier), draws the second line's k1 where base + a x - k1 2^16 modulo 2^31
// is below 2^16: some two values of x, found one after another by least_in, not by trying all.
bool far_stretch_at(const FileLines& t, std::int32_t a, int step, int needed) {
    const RandJump jump = rand_jump(static_cast<std::uint32_t>(step));
    const std::int32_t b = t.next_line(a), c = t.next_line(b);
    const std::uint32_t high = static_cast<std::uint32_t>(t.draw(a)) << 16;
    const std::int64_t m = cycle_length, mul = jump.a & rand_low31, window = low_parts;
    const std::int64_t off =
        ((jump(high) & rand_low31) - (static_cast<std::int64_t>(t.draw(b)) << 16) + m) % m;
    for (std::int64_t x = 0; x < low_parts;) {
        const std::int64_t v = (mul * x + off) % m;
        if (v >= window) {
            const std::int64_t d = least_in(mul, m, m - v, m - v + window - 1);
            if (d < 0) break;
            x += d;
            continue;
        }
        const std::uint32_t s = high | static_cast<std::uint32_t>(x++);
        if (c < t.lines()) {
            const int k2 = rand_draw(jump(jump(s)));
            if (!t.holds(c, k2) && !t.other_end(c, k2)) continue;
        }
        if (extend(t, s, a, step).lines >= needed) return true;
    }
    return false;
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

// The stretches kept at a step, 16 bytes each: 128 KiB, less than the k-step table saves by
// keeping its buckets' starts in 16 bits, so that no file's peak grows, and far more than the
// runs' every k-th lines joined give. A file of more, pieces at a step of many runs, is searched
// again for each fit.
constexpr std::size_t most_kept = std::size_t{1} << 13;

// The stretches at one step, in the file's order: those kept, or, where they were more than
// most_kept, the search made again.
struct AtStep {
    const FileLines& t;
    const LagTable& table;
    int step, needed;
    const std::vector<StepStretch>* kept; // nullptr where the search is made again

    template <typename F> void each(F f) const {
        if (kept != nullptr) {
            for (const StepStretch& st : *kept) f(st);
            return;
        }
        each_stretch(t, table, step, needed, [&](const LagStretch& st) {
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
    // Each seed whose run draws some of them, with its lines over their spans: a row a seed,
    // made at the first stretch found.
    std::vector<Share> by_seed;
    at.each([&](const StepStretch& st) {
        if (named_holds(named, st)) return;
        if (by_seed.empty()) by_seed.assign(seed_count, Share{0, 0, INT32_MAX});
        for_each_run_in(st.place, std::int64_t{st.place} + st.steps, [&](const RunIn& r) {
            Share& x = by_seed[r.seed];
            x.seed = r.seed, x.lines += r.lines;
            x.first_run_line = std::min(x.first_run_line, r.first_line);
        });
    });
    if (by_seed.empty()) return std::nullopt;
    std::vector<Share> merged; // the seeds that draw some of them
    for (const Share& x : by_seed)
        if (x.lines > 0) merged.push_back(x);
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
std::optional<LagFit> fits_at(const FileLines& t, const LagTable& table, int step, int needed,
                              std::vector<StepStretch>& kept) {
    kept.clear();
    bool all_kept = true;
    const std::int32_t count = each_stretch(t, table, step, needed, [&](const LagStretch& st) {
        if (!all_kept) return true;
        if (kept.size() == most_kept) {
            all_kept = false, kept.clear();
            return true;
        }
        kept.push_back({place_of(st.state), st.first, st.last, st.steps});
        return true;
    });
    if (count == 0) return std::nullopt;
    const AtStep at{t, table, step, needed, all_kept ? &kept : nullptr};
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
    LagTable table;
    // Pages reserved and not written are not mapped in.
    std::vector<StepStretch> kept;
    kept.reserve(most_kept);
    // Each step that holds no stretch is told so by a pass over some of the pairs, where that
    // finds the same as a pass over all of them.
    const int stride = every_fit_tells(t) ? exclusion_stride(needed) : 1;
    if (stride == 1) {
        for (int step = min_lag; step <= max_lag; ++step) {
            table.build(step);
            if (std::optional<LagFit> fit = fits_at(t, table, step, needed, kept)) return fit;
        }
    } else {
        for (int step = min_lag; step <= max_lag; step += steps_a_pass) {
            const std::size_t count =
                static_cast<std::size_t>(std::min(steps_a_pass, max_lag - step + 1));
            std::array<bool, static_cast<std::size_t>(steps_a_pass)> may{};
            {
                // Freed before the search at a step that may hold a stretch, whose own memory
                // they would add to.
                std::array<LagTable, static_cast<std::size_t>(steps_a_pass)> tables;
                for (std::size_t m = 0; m < count; ++m) tables[m].build(step + static_cast<int>(m));
                may = may_hold_stretches(t, tables, count, needed, stride);
            }
            for (std::size_t m = 0; m < count; ++m) {
                if (!may[m]) continue;
                table.build(step + static_cast<int>(m));
                if (std::optional<LagFit> fit =
                        fits_at(t, table, step + static_cast<int>(m), needed, kept))
                    return fit;
            }
        }
    }
    // A file with fewer lines that tell their draw than a stretch needs holds none.
    const std::vector<std::int32_t> pairs =
        t.telling >= needed ? far_pairs_of(t) : std::vector<std::int32_t>{};
    for (int step = max_lag + 1, last = far_lag_limit(t.telling); step <= last; ++step)
        for (const std::int32_t a : pairs)
            if (far_stretch_at(t, a, step, needed)) {
                table.build(step);
                if (std::optional<LagFit> fit = fits_at(t, table, step, needed, kept)) return fit;
                break;
            }
    return std::nullopt;
}

} // namespace powerlaw
