// Two lines in a row, of draws k1 and k2: the state s1 of the first has k1 in bits 16 to 30,
// so s1 = k1 * 2^16 + x for one of 65536 low parts x, and the next state is a s1 + 1 modulo
// 2^31 (bit 31 never reaches a draw), whose bits 16 to 30 must be k2. That asks a x modulo
// 2^31 to lie in one window of 2^16 values, fixed by k1 and k2; the x sorted once by bits 16
// to 30 of a x give the few that do from two buckets. With a draw of 0 between the lines, the
// state between is one of the 2^16 seeds, sorted once by the draw before it.
//
// On the generator's cycle of 2^31 states (modulo 2^31), the states with draw 0 are exactly the
// 65536 seeds, so a walk along the cycle finds, at once, every seed whose run passes a stretch
// of lines and the draws of 0 that number its lines. Stretches near each other on the cycle
// share one walk: rand_distance places a stretch on a walk already made.
#include "seed_search.hpp"

#include "pair_table.hpp"

#include <algorithm>
#include <utility>

namespace powerlaw {

namespace {

// Walks at most this many stretches apart on the cycle: each is two runs' lengths of steps.
constexpr int max_walks = 64;

// The steps from state `from` to state `to` on the cycle of 2^31, as an offset within half
// the cycle either way: negative where `to` comes before.
std::int64_t offset_on_cycle(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t d = rand_distance(from, to);
    return d < (1u << 30) ? std::int64_t{d} : std::int64_t{d} - (std::int64_t{1} << 31);
}

// The stretch from the line at pos (the file's line `line`) whose state is s.
Stretch extend(const File& f, std::uint32_t s, std::size_t pos, std::int32_t line) {
    Stretch st{s, line, 0, 0, 0, pos, pos, true, {}};
    std::int32_t d = 0; // draws from the first line's
    std::size_t len;
    while (st.end < f.size) {
        if (!holds(f, st.end, rand_draw(s), len)) {
            if (!other_end_is(f, st.end, rand_draw(s), len)) break;
            st.exact = false;
        }
        st.end += len;
        ++st.lines;
        st.draws = d + 1;
        // On to the next line's state, over the draws of 0 between.
        st.zeros_after = 0;
        for (s = rand_next(s), ++d; rand_draw(s) == 0; s = rand_next(s), ++d) {
            ++st.zeros_after;
            st.zeros.emplace_back(d, static_cast<std::uint16_t>(s));
        }
    }
    // The draws of 0 after the last line are not between its lines.
    st.zeros.resize(st.zeros.size() - static_cast<std::size_t>(st.zeros_after));
    return st;
}

// The draws of 0 that a walk along the cycle met, at positions counted from a base state.
struct Walk {
    std::uint32_t base;
    std::int64_t lo, hi;                                       // positions walked, both included
    std::vector<std::pair<std::int64_t, std::uint16_t>> zeros; // position and seed, in order

    std::uint32_t state_at(std::int64_t pos) const {
        return rand_jump(static_cast<std::uint32_t>(pos))(base);
    }
    // Adds the draws of 0 at positions from..to. Four chains take four steps at a time, so
    // that no step waits for the one before it.
    void add(std::int64_t from, std::int64_t to) {
        constexpr RandJump four = rand_jump(4);
        std::uint32_t x[4];
        std::uint32_t s = state_at(from - 1);
        for (std::uint32_t& xi : x) xi = s = rand_next(s);
        std::int64_t pos = from;
        const auto note = [&](std::uint32_t state, std::int64_t at) {
            if (rand_draw(state) == 0) zeros.emplace_back(at, static_cast<std::uint16_t>(state));
        };
        for (; to - pos + 1 >= 4; pos += 4) {
            for (int i = 0; i < 4; ++i) note(x[i], pos + i);
            for (std::uint32_t& xi : x) xi = four(xi);
        }
        for (int i = 0; pos <= to; ++i, ++pos) note(x[i], pos);
    }
    // Walks on so that positions from..to are all walked, where the stretch st lies at q: its
    // own draws of 0 are known, and only the draws outside it are walked.
    void cover(std::int64_t from, std::int64_t to, const Stretch& st, std::int64_t q) {
        if (from < lo) add(from, lo - 1), lo = from;
        if (to > hi) {
            if (hi + 1 < q) add(hi + 1, std::min(q - 1, to));
            for (const auto& [d, seed] : st.zeros)
                if (q + d > hi) zeros.emplace_back(q + d, seed);
            hi = to;
        }
        std::sort(zeros.begin(), zeros.end());
    }
    // The draws of 0 at positions from..to.
    std::int64_t zeros_in(std::int64_t from, std::int64_t to) const {
        if (to < from) return 0;
        const auto at = [&](std::int64_t p) {
            return std::lower_bound(zeros.begin(), zeros.end(),
                                    std::make_pair(p, std::uint16_t{0}));
        };
        return at(to + 1) - at(from);
    }
};

// Short stretches, of 3 lines up to the length a stretch needs, count together: this many of
// them, apart in the file, within one run's length of each other on the cycle. A file of
// random lines of the table has about twenty by chance, each anywhere on the cycle of 2^31, so
// that four of them fall within a run's length of one another in about one such file in ten
// million.
constexpr std::size_t short_together = 4;
constexpr int short_lines = 3;
// Short stretches kept: enough to tell a seed, and few enough to keep the memory small.
constexpr std::size_t max_short = 1024;

struct Search {
    const File& f;
    Found found;
    std::vector<Walk> walks;
    std::vector<std::int32_t> fit_of; // by seed: its index in found.seeds, or -1
    std::vector<Stretch> short_ones;  // the first max_short too short to count alone

    // Where no stretch counts alone: the short ones that lie together, within a run's length
    // on the cycle, if there are short_together of them apart in the file, count as stretches.
    void add_short_ones() {
        if (short_ones.size() < short_together) return;
        std::vector<std::pair<std::int64_t, std::size_t>> at; // position on the cycle, index
        for (std::size_t i = 0; i < short_ones.size(); ++i)
            at.emplace_back(offset_on_cycle(short_ones[0].state, short_ones[i].state), i);
        std::sort(at.begin(), at.end());
        std::size_t best_from = 0, best_to = 0; // the most of them within a run's length
        for (std::size_t from = 0, to = 0; to < at.size(); ++to) {
            while (at[to].first - at[from].first > N) ++from;
            if (to - from > best_to - best_from) best_from = from, best_to = to;
        }
        std::vector<std::size_t> together;
        for (std::size_t i = best_from; i <= best_to; ++i) together.push_back(at[i].second);
        std::sort(together.begin(), together.end()); // the file's order
        std::vector<const Stretch*> apart;
        for (const std::size_t i : together)
            if (apart.empty() || short_ones[i].begin >= apart.back()->end)
                apart.push_back(&short_ones[i]);
        if (apart.size() < short_together) return;
        for (const Stretch* st : apart) {
            add_stretch(*st);
            if (found.stretches.size() < max_stretches) found.stretches.push_back(*st);
        }
    }

    // The walk that the stretch lies on, walked so far that every seed whose run holds any of
    // its lines is known; its position there. nullptr past max_walks.
    Walk* walk_for(const Stretch& st, std::int64_t& q, bool may_walk_anew) {
        for (Walk& w : walks) {
            q = offset_on_cycle(w.base, st.state);
            const std::int64_t from = q - N, to = q + st.draws - 1;
            if (std::max<std::int64_t>(0, w.lo - from) + std::max<std::int64_t>(0, to - w.hi) <=
                N) {
                w.cover(from, to, st, q);
                return &w;
            }
        }
        if (!may_walk_anew || walks.size() == max_walks) return nullptr;
        q = 0;
        walks.push_back({st.state, 0, -1, {}});
        walks.back().cover(-N, st.draws - 1, st, 0);
        return &walks.back();
    }

    void add_place(std::uint16_t seed, const Place& p) {
        std::int32_t& i = fit_of[seed];
        if (i < 0) {
            i = static_cast<std::int32_t>(found.seeds.size());
            found.seeds.push_back({seed, p.lines, p, p});
        } else {
            SeedFit& fit = found.seeds[static_cast<std::size_t>(i)];
            fit.lines += p.lines;
            if (p.file_line < fit.first.file_line) fit.first = p;
            if (p.file_line > fit.last.file_line) fit.last = p;
        }
    }

    // Every seed whose run holds lines of the stretch: the seed z (a draw of 0 at position z)
    // draws positions z + 1 to z + N. A stretch that lies on no walk made yet is walked for
    // only if may_walk_anew; false if it was not.
    bool add_stretch(const Stretch& st, bool may_walk_anew = true) {
        std::int64_t q;
        const Walk* w = walk_for(st, q, may_walk_anew);
        if (w == nullptr) return false;
        const std::int64_t last = q + st.draws - 1;
        const auto from = std::lower_bound(w->zeros.begin(), w->zeros.end(),
                                           std::make_pair(q - N, std::uint16_t{0}));
        for (auto it = from; it != w->zeros.end() && it->first < last; ++it) {
            const std::int64_t z = it->first;
            const std::int64_t a = std::max(z + 1, q), b = std::min(z + N, last);
            const auto lines = (b - a + 1) - w->zeros_in(a, b);
            if (lines <= 0) continue;
            Place p{};
            p.file_line =
                st.first_line + static_cast<std::int32_t>((a - q) - w->zeros_in(q, a - 1));
            p.run_line = static_cast<std::int32_t>((a - z - 1) - w->zeros_in(z + 1, a - 1) + 1);
            p.lines = static_cast<std::int32_t>(lines);
            p.at_run_end = z + N <= last + st.zeros_after;
            add_place(it->second, p);
        }
        return true;
    }

    // Where stretches count alone, the short ones that lie on their walks add to the lines of
    // the seeds they fit, once each: they are evidence only with them.
    void add_short_ones_on_walks() {
        std::sort(short_ones.begin(), short_ones.end(),
                  [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
        std::size_t end = 0;
        for (const Stretch& st : short_ones) {
            if (st.begin < end || !add_stretch(st, false)) continue;
            end = st.end;
            if (found.stretches.size() < max_stretches) found.stretches.push_back(st);
        }
        std::sort(found.stretches.begin(), found.stretches.end(),
                  [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
    }
};

// Whether the stretch is the whole file, but for a last line with no line end.
bool is_whole_file(const File& f, const Stretch& st) {
    return st.begin == 0 && (st.end == f.size ||
                             (f.line_end(st.end) == f.size && f.data[f.size - 1] != f.separator()));
}

// The file's only kind of evidence when no two lines of the table stand in a row: its first
// such line, alone. With one line 2^16 states remain, so it is looked for as the first and the
// last line of every seed's file, the places where it needs one difference.
void one_line(Search& s, std::int32_t line, int k) {
    for (std::uint32_t seed = 0; seed < low_parts; ++seed) {
        const bool first = rand_draw(rand_next_line(seed)) == k;
        const bool last = rand_draw(last_line_state(static_cast<std::uint16_t>(seed))) == k;
        if (!first && !last) continue;
        const std::int32_t L = zeros_of_run(static_cast<std::uint16_t>(seed)).lines;
        const Place p{line, first ? 1 : L, 1, !first || L == 1};
        s.add_place(static_cast<std::uint16_t>(seed), p);
    }
}

} // namespace

int pair_states(int k1, int k2, std::uint32_t (&out)[max_pair_states]) {
    int n = 0;
    // One step apart: s = k1 * 2^16 + x, and the next state a s + 1 = base + a x modulo 2^31
    // must have k2 in bits 16 to 30, so a x must lie in [want, want + 2^16), two buckets.
    const std::uint32_t high = static_cast<std::uint32_t>(k1) << 16;
    const std::uint32_t base = rand_next(high) & rand_low31;
    const std::uint32_t want = ((static_cast<std::uint32_t>(k2) << 16) - base) & rand_low31;
    for (std::uint32_t b = want >> 16, i = 0; i < 2; ++i, b = (b + 1) % buckets) {
        for (std::uint32_t j = pair_table.start[b]; j < pair_table.start[b + 1]; ++j) {
            const std::uint32_t x = pair_table.x[j];
            if (((rand_multiplier * x - want) & rand_low31) < low_parts && n < max_pair_states)
                out[n++] = high | x;
        }
    }
    // A draw of 0 between: the states z of draw 0 whose state before draws k1 and after k2.
    const auto k = static_cast<std::uint32_t>(k1);
    for (std::uint32_t j = zero_table.start[k]; j < zero_table.start[k + 1]; ++j) {
        const std::uint32_t z = zero_table.z[j];
        if (rand_draw(rand_next(z)) == k2 && n < max_pair_states)
            out[n++] = rand_prev(z) & rand_low31;
    }
    return n;
}

int needed_lines(std::size_t tries) {
    // tries * 2 / 32767^(m - 2) <= 10^-6, in integers: tries * 2 * 10^6 <= 32767^(m - 2).
    const std::uint64_t chance = std::uint64_t{tries} * 2'000'000u;
    int m = 3;
    for (std::uint64_t power = rand_max; power < chance; power *= rand_max) ++m;
    return m;
}

std::int32_t RunZeros::lines_before(std::int32_t d) const {
    return (d - 1) -
           static_cast<std::int32_t>(std::lower_bound(at.begin(), at.end(), d) - at.begin());
}

RunZeros zeros_of_run(std::uint16_t seed) {
    RunZeros z{{}, N};
    std::uint32_t s = seed;
    for (std::int32_t d = 1; d <= N; ++d) {
        s = rand_next(s);
        if (rand_draw(s) == 0) z.at.push_back(d);
    }
    z.lines -= static_cast<std::int32_t>(z.at.size());
    return z;
}

std::uint32_t last_line_state(std::uint16_t seed) {
    const std::uint32_t end = rand_jump(N)(seed);
    return rand_draw(end) != 0 ? end : rand_prev_line(end);
}

Found find_seeds(const File& f) {
    Search s{f, {}, {}, std::vector<std::int32_t>(low_parts, -1), {}};
    // A line of the table is at least its eight characters and its line end.
    s.found.needed = needed_lines(f.size / (8 + f.end->n));
    struct Seen {
        std::size_t pos;
        std::int32_t line;
        int k;
    } prev{0, 0, -1}, single{0, 0, -1};
    bool any_pair = false;
    std::size_t pos = 0;
    std::int32_t line = 1;
    // The line at pos, [pos, end), and the one after it, [end, after), with their draws: each
    // line is read once.
    std::size_t end = 0, after = 0;
    int k = -1, k_after = -1;
    const auto read_after = [&] {
        after = end < f.size ? f.line_end(end) : end;
        k_after = end < f.size ? draw_at(f, end, after) : -1;
    };
    const auto next_line = [&] {
        pos = end, end = after, k = k_after;
        read_after();
    };
    const auto jump_to = [&](std::size_t p) {
        pos = p;
        if (pos >= f.size) return;
        end = f.line_end(pos), k = draw_at(f, pos, end);
        read_after();
    };
    jump_to(0);
    while (pos < f.size) {
        if (k > 0 && single.k < 0) single = {pos, line, k};
        if (k > 0 && prev.k > 0) {
            any_pair = true;
            std::uint32_t states[max_pair_states];
            const int n = pair_states(prev.k, k, states);
            std::size_t furthest = 0; // the end of the longest stretch found here
            std::int32_t line_after = 0;
            for (int i = 0; i < n; ++i) {
                // Most states that fit a pair by chance fail at the line after it; a pair alone
                // counts only as a whole file.
                const std::uint32_t third = rand_next_line(rand_next_line(states[i]));
                if (rand_draw(third) != k_after &&
                    !(prev.pos == 0 && (end == f.size || after == f.size)))
                    continue;
                Stretch st = extend(f, states[i], prev.pos, prev.line);
                if (st.lines < s.found.needed && !is_whole_file(f, st)) {
                    if (st.lines >= short_lines && s.short_ones.size() < max_short)
                        s.short_ones.push_back(std::move(st));
                    continue;
                }
                s.add_stretch(st);
                if (st.end > furthest) furthest = st.end, line_after = st.first_line + st.lines;
                if (s.found.stretches.size() < max_stretches)
                    s.found.stretches.push_back(std::move(st));
            }
            if (furthest > 0) {
                line = line_after;
                jump_to(furthest);
                prev.k = -1;
                continue;
            }
        }
        prev = {pos, line, k};
        next_line();
        ++line;
    }
    s.found.file_lines = line - 1;
    if (s.found.seeds.empty()) {
        s.add_short_ones();
    } else {
        s.add_short_ones_on_walks();
    }
    if (!any_pair && single.k > 0) {
        s.found.one_line = true;
        one_line(s, single.line, single.k);
    }
    std::sort(s.found.seeds.begin(), s.found.seeds.end(),
              [](const SeedFit& a, const SeedFit& b) { return a.seed < b.seed; });
    return s.found;
}

} // namespace powerlaw
