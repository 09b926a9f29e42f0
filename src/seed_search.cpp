// Every stretch found is a span of places on the cycle. The spans that count, merged so that a
// place counts once however often the file repeats its lines, give each seed whose run draws
// them its exact number of lines: a range of the cycle's table for each span.
#include "seed_search.hpp"

#include "cycle.hpp"
#include "pair_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace powerlaw {

namespace {

// The shortest stretch kept as a short one: two lines fit a few states, so a third is the
// first that says anything.
constexpr int short_lines = 3;

// The draws of a stretch, as a span of places: from its first line's to its last line's.
struct Span {
    std::uint32_t place;
    std::uint32_t draws;
};

// A stretch of short_lines up to `needed` lines, evidence only with others near it: its place
// and, packed in one word, its first line (below 2^24: a file read holds fewer lines) and its
// draws (below 2^8: a few lines and the rare draws of 0 between them). Eight bytes, as a file
// can hold some hundred thousand of them.
struct Short {
    std::uint32_t place;
    std::uint32_t line_and_draws;
    std::int32_t first_line() const { return static_cast<std::int32_t>(line_and_draws >> 8); }
    std::uint32_t draws() const { return line_and_draws & 0xFFu; }
};

// The stretch from line i (from 0) whose state is `state`, but for its place: that costs 31
// rounds (place_of), and is worked out only for a stretch kept.
Stretch extend(const FileLines& t, std::uint32_t state, std::int32_t i) {
    Stretch stretch{0, i + 1, 0, 0, 0, true};
    std::int32_t d = 0; // draws from the first line's
    for (const std::int32_t first = i; i < t.lines(); ++i) {
        if (t.other_number(i)) {
            stretch.exact = false;
            continue;
        }
        if (!t.holds(i, rand_draw(state))) {
            if (!t.other_end(i, rand_draw(state))) break;
            stretch.exact = false;
        }
        ++stretch.lines;
        stretch.rows = i - first + 1;
        stretch.draws = d + 1;
        for (state = rand_next(state), ++d; rand_draw(state) == 0; state = rand_next(state), ++d) {
        }
    }
    return stretch;
}

// Whether the stretch is the whole file, but for a last line with no line end, and long
// enough to count as such: one place, where chance gives needed_lines(1) lines.
bool is_whole_file(const FileLines& t, const Stretch& stretch) {
    const std::int32_t past = stretch.first_line - 1 + stretch.rows;
    return stretch.first_line == 1 && stretch.lines >= needed_lines(1) &&
           (past == t.lines() || (past == t.lines() - 1 && t.rows.back().end() == End::none));
}

// calloc's memory: pages that are never written are never mapped in, so a table by seed costs
// only the pages of the seeds that some stretch names.
struct Freed {
    void operator()(void* p) const { std::free(p); }
};

// A seed's lines so far, and its first place; first.file_line is 0 until a stretch names it.
// 16 bytes.
struct SeedCount {
    std::int32_t lines;
    Place first;
    std::uint32_t pieces : 30; // fewer than the file's lines
    std::uint32_t has_first : 1, has_last : 1;
};

// Past this many pieces a run meets, the count says no more: far past the most chance gives.
constexpr std::uint32_t most_pieces_told = 0xFFFF;

// Keeps of the short stretches, sorted by place with one at each, those of which at least m
// lie within one run's length on the circle of places; drops the rest.
void keep_together(std::vector<Short>& shorts, std::size_t m) {
    const std::size_t n = shorts.size();
    if (n < m) {
        shorts.clear();
        return;
    }
    // Round the circle twice, so that a run's length across place 0 is seen whole.
    const auto at = [&](std::size_t j) {
        return std::int64_t{shorts[j % n].place} + (j >= n ? cycle_length : 0);
    };
    std::vector<bool> together(n, false);
    for (std::size_t i = 0, j = 0, marked = 0; j < 2 * n; ++j) {
        while (at(j) - at(i) >= N) ++i;
        if (j - i + 1 < m) continue;
        for (std::size_t k = std::max(i, marked); k <= j; ++k) together[k % n] = true;
        marked = j + 1;
    }
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j)
        if (together[j]) shorts[kept++] = shorts[j];
    shorts.resize(kept);
}

struct Search {
    const FileLines& t;
    Found found{};
    std::unique_ptr<SeedCount[], Freed> by_seed{
        static_cast<SeedCount*>(std::calloc(seed_count, sizeof(SeedCount)))};
    std::vector<std::uint16_t> named; // the seeds named, in the order they were first
    std::vector<Span> spans;          // of the stretches that count alone
    std::vector<Short> shorts;        // in the file's order, none starting in the one before
    std::int32_t covered = 0;         // the file's last line that a counted stretch holds
    std::vector<RunIn> runs;          // those over one stretch, as place_runs counts them

    explicit Search(const FileLines& table) : t(table) {
        if (!by_seed) throw std::bad_alloc();
        // Room for as many as the file could hold, so that no growth copies them. Pages
        // reserved and not used are not mapped in.
        spans.reserve(static_cast<std::size_t>(t.lines()) / 4 + 1);
        shorts.reserve(static_cast<std::size_t>(t.lines()) / short_lines + 1);
    }

    SeedCount& fit(std::uint16_t seed, const Place& p) {
        SeedCount& c = by_seed[seed];
        if (c.first.file_line == 0) {
            c.first = p;
            named.push_back(seed);
        } else if (p.file_line < c.first.file_line) {
            c.first = p;
        }
        return c;
    }

    // The runs that draw some line of the stretch of `draws` draws from `place`, its line
    // first_line: each gets the first of them as a place, and the stretch's lines and one
    // piece, as count_lines counts a stretch that no other one meets.
    void place_runs(std::int64_t place, std::int64_t draws, std::int32_t first_line) {
        // The runs first, their rows asked for as they come, then each row counted: the rows lie
        // anywhere in the table's MiB, so that asking for each only when it is counted waited
        // for each in turn. A stretch's draws are fewer than max_lines' and a run's lines, so
        // some 30 runs at most.
        runs.clear();
        for_each_run_in(place, place + draws - 1, [&](const RunIn& r) {
            __builtin_prefetch(&by_seed[r.seed]);
            runs.push_back(r);
        });
        for (const RunIn& r : runs) {
            SeedCount& c = fit(r.seed, {first_line + r.span_line, r.first_line});
            if (r.has_first) c.has_first = 1;
            if (r.has_last) c.has_last = 1;
            c.lines += r.lines, ++c.pieces;
        }
    }

    // Takes back what place_runs counted for a stretch.
    void unplace_runs(std::int64_t place, std::int64_t draws) {
        for_each_run_in(place, place + draws - 1, [&](const RunIn& r) {
            SeedCount& c = by_seed[r.seed];
            c.lines -= r.lines, --c.pieces;
        });
    }

    void add_stretch(const Stretch& st) {
        // The file's lines it holds that none before it does: stretches come in the file's
        // order, those found at one line with several states at the same lines.
        const std::int32_t last = st.first_line + st.rows - 1;
        for (std::int32_t line = std::max(st.first_line, covered + 1); line <= last; ++line)
            found.pieces.file_lines += !t.other_number(line - 1);
        covered = std::max(covered, last);
        spans.push_back({st.place, static_cast<std::uint32_t>(st.draws)});
        place_runs(st.place, st.draws, st.first_line);
        if (st.lines >= known_lines) found.stretches.push_back(st);
        if (found.first_stretches.size() < first_stretches_kept)
            found.first_stretches.push_back(st);
    }

    // The short stretches that lie together: at least together_needed of their distinct places
    // within one run's length, on the circle. The rest are dropped.
    void keep_shorts_together() {
        std::sort(shorts.begin(), shorts.end(), [](const Short& a, const Short& b) {
            return a.place != b.place ? a.place < b.place : a.line_and_draws < b.line_and_draws;
        });
        shorts.erase(std::unique(shorts.begin(), shorts.end(),
                                 [](const Short& a, const Short& b) { return a.place == b.place; }),
                     shorts.end());
        found.short_places = shorts.size();
        keep_together(shorts, static_cast<std::size_t>(together_needed(shorts.size())));
        for (const Short& sh : shorts) {
            place_runs(sh.place, sh.draws(), sh.first_line());
            // Short ones start where none before them ends, so their lines are the file's once.
            found.pieces.file_lines += static_cast<std::int32_t>(
                sh.draws() - zeros_in(sh.place, std::int64_t{sh.place} + sh.draws() - 1));
        }
    }

    // Every seed's lines: the spans of the counted stretches merged in the order of their
    // places, each place counted once, and each merged span's lines in every run that draws
    // some of them. A span across place 0 is taken in two.
    void count_lines() {
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.place < b.place; });
        std::vector<Span> past_zero; // the parts of spans past place 0, from place 0
        const auto part_past_zero = [&](std::uint32_t place, std::uint32_t draws) {
            const std::int64_t last = std::int64_t{place} + draws - 1;
            if (last >= cycle_length)
                past_zero.push_back({0, static_cast<std::uint32_t>(last - cycle_length + 1)});
        };
        for (const Span& sp : spans) part_past_zero(sp.place, sp.draws);
        for (const Short& sh : shorts) part_past_zero(sh.place, sh.draws());
        // The three in the order of their first places (the parts past place 0 all start
        // there), each part ending by the cycle's end.
        std::size_t i = 0, j = 0, k = 0;
        const auto next = [&](std::int64_t& a, std::int64_t& b) {
            std::uint32_t place, draws;
            if (k < past_zero.size()) {
                place = past_zero[k].place, draws = past_zero[k++].draws;
            } else if (j == shorts.size() ||
                       (i < spans.size() && spans[i].place < shorts[j].place)) {
                if (i == spans.size()) return false;
                place = spans[i].place, draws = spans[i++].draws;
            } else {
                place = shorts[j].place, draws = shorts[j++].draws();
            }
            a = place, b = std::min<std::int64_t>(a + draws - 1, cycle_length - 1);
            return true;
        };
        std::int64_t a = 0, b = 0, a2 = 0, b2 = 0;
        struct Taken {
            std::size_t i, j, k;
        };
        Taken before{0, 0, 0}; // how far the three were taken before the piece's first part
        bool more = next(a, b);
        // The fewest runs' lengths that meet every piece, laid greedily from place 0: each from
        // the last place of the first piece not yet met. That is the least where the gap across
        // place 0 is N places or more, as no run's length then meets pieces on both sides of
        // it, and one more than the least at most otherwise, so that one less is then given.
        Pieces& p = found.pieces;
        std::int64_t first = -1, last = 0, reach = -1; // places: the pieces' first and last, and
                                                       // the last that a run's length laid meets
        while (more) {
            const Taken from = before;
            for (;;) {
                before = {i, j, k};
                if (!(more = next(a2, b2)) || a2 > b + 1) break;
                b = std::max(b, b2);
            }
            // A piece that is one stretch, within the cycle, was counted by place_runs; the
            // stretches of any other are taken back, and the piece counted whole.
            const bool one =
                before.i + before.j - from.i - from.j == 1 && before.k == from.k &&
                b - a + 1 == (before.i > from.i ? spans[from.i].draws : shorts[from.j].draws());
            if (!one) {
                for (std::size_t x = from.i; x < before.i; ++x)
                    unplace_runs(spans[x].place, spans[x].draws);
                for (std::size_t x = from.j; x < before.j; ++x)
                    unplace_runs(shorts[x].place, shorts[x].draws());
                for_each_run_in(a, b, [&](const RunIn& r) {
                    SeedCount& c = by_seed[r.seed];
                    if (c.first.file_line > 0) c.lines += r.lines, ++c.pieces;
                });
            }
            ++p.count, p.draws += b - a + 1;
            if (first < 0) first = a;
            if (a > reach) ++p.runs, reach = b + N - 1;
            last = b;
            a = a2, b = b2;
        }
        if (p.runs > 1 && first + cycle_length - last < N) --p.runs;
    }

    std::int32_t pieces_of(std::uint16_t seed) const {
        return static_cast<std::int32_t>(
            std::min(std::uint32_t{by_seed[seed].pieces}, most_pieces_told));
    }

    // The seeds with the most lines, in the order of their places.
    void best_seeds() {
        std::int32_t most = 0;
        for (const std::uint16_t seed : named) most = std::max(most, by_seed[seed].lines);
        for (const std::uint16_t seed : named)
            if (by_seed[seed].lines == most && most > 0)
                found.seeds.push_back({seed, most, by_seed[seed].first,
                                       by_seed[seed].has_first != 0, by_seed[seed].has_last != 0,
                                       pieces_of(seed)});
        for (const std::uint16_t seed : named)
            found.pieces.most_held = std::max(found.pieces.most_held, pieces_of(seed));
        std::sort(found.seeds.begin(), found.seeds.end(), [](const SeedFit& x, const SeedFit& y) {
            if (x.first.file_line != y.first.file_line)
                return x.first.file_line < y.first.file_line;
            if (x.first.run_line != y.first.run_line) return x.first.run_line < y.first.run_line;
            return x.seed < y.seed;
        });
    }
};

// A file of one line: 2^16 states remain, so it is looked for as the first and the last line
// of every seed's file, the places where it needs one difference.
void one_line(Search& search, std::int32_t line, int k) {
    for (std::uint32_t seed = 0; seed < seed_count; ++seed) {
        const auto z = static_cast<std::uint16_t>(seed);
        const bool first = rand_draw(rand_next_line(z)) == k;
        if (!first && rand_draw(last_line_state(z)) != k) continue;
        SeedCount& c = search.fit(z, {line, first ? 1 : run_lines(z)});
        c.lines = 1;
        if (first)
            c.has_first = 1;
        else
            c.has_last = 1;
    }
}

// The most lines a file is looked for as at a seed's ends: past them, a whole file counts as
// a stretch.
constexpr int most_end_lines = 3;

// The least m for which 2 * 65536 / 32767^m <= 1 / odds, the two ends of every seed's run, in
// integers: a file of fewer is listed at the ends, and one of as many names the seeds there.
constexpr int least_end_lines() {
    const std::uint64_t chance = 2 * std::uint64_t{seed_count} * ends_share.odds();
    int m = 1;
    for (std::uint64_t power = rand_max; power < chance; power *= rand_max) ++m;
    return m;
}
static_assert(least_end_lines() == most_end_lines && most_end_lines < 4,
              "two lines at a seed's ends are listed, three name it, four are a whole stretch");

// A file of a few lines of the table, draws k[0] to k[n - 1], too few to count as a stretch
// (about 18 runs write any two lines of the table in a row: 65536 runs of N pairs over 32767^2
// pairs), looked for as the first n and the last n lines of every seed's file.
void end_lines(Search& search, const int (&k)[most_end_lines], int n) {
    for (std::uint32_t seed = 0; seed < seed_count; ++seed) {
        const auto z = static_cast<std::uint16_t>(seed);
        bool first = true, last = true;
        std::uint32_t s = rand_next_line(z);
        for (int i = 0; i < n && first; ++i, s = rand_next_line(s)) first = rand_draw(s) == k[i];
        s = last_line_state(z);
        for (int i = n - 1; i >= 0 && last; --i, s = rand_prev_line(s)) last = rand_draw(s) == k[i];
        if (!first && !last) continue;
        SeedCount& c = search.fit(z, {1, first ? 1 : run_lines(z) - n + 1});
        c.lines = n;
        if (first)
            c.has_first = 1;
        else
            c.has_last = 1;
    }
}

} // namespace

int needed_lines(std::size_t tries, const ChanceShare& share) {
    // tries * 2 / 32767^(m - 2) <= 1 / odds, in integers: tries * 2 * odds <= 32767^(m - 2),
    // which stays below 2^64 for any file read, at every step tried.
    const std::uint64_t chance = std::uint64_t{tries} * 2 * share.odds();
    int m = 3;
    for (std::uint64_t power = rand_max; power < chance; power *= rand_max) ++m;
    return m;
}

int end_lines_needed() { return least_end_lines(); }

int together_needed(std::size_t distinct) {
    // n places, each anywhere on the cycle: m of them fall within N of the first of them with
    // a chance below n C(n - 1, m - 1) q^(m - 1), q = N / 2^31. The terms are carried in
    // double, each a product of factors below n; the bound is a union bound, so the m it gives
    // errs on the side of more. No product is ever exactly the bound (5 divides the odds, and
    // no power of q's numerator 9375 makes a power of two), so rounding tips none.
    const double n = static_cast<double>(distinct), q = double{N} / double(cycle_length);
    const double allowed = 1.0 / double(together_share.odds());
    double chance = n;
    int m = 1;
    for (; chance > allowed && m < static_cast<int>(distinct); ++m) chance *= (n - m) * q / m;
    return chance > allowed ? static_cast<int>(distinct) + 1 : m;
}

int pieces_needed(std::int32_t pieces, std::int64_t draws) {
    // The Poisson terms p_j = e^-mean mean^j / j!, then their sums from the top down: the
    // terms past mean + 200 are below 10^-60 for the means a file gives (below 60).
    const double mean =
        (static_cast<double>(pieces) * (N - 1) + static_cast<double>(draws)) / double(cycle_length);
    const int top = static_cast<int>(mean) + 200;
    std::vector<double> p(static_cast<std::size_t>(top) + 1);
    p[0] = std::exp(-mean);
    for (int j = 1; j <= top; ++j)
        p[static_cast<std::size_t>(j)] = p[static_cast<std::size_t>(j - 1)] * mean / j;
    const double allowed = 1.0 / double(pieces_share.odds());
    double tail = 0; // P(X >= m)
    int m = top + 1;
    while (m > 0 && seed_count * (tail + p[static_cast<std::size_t>(m - 1)]) < allowed)
        tail += p[static_cast<std::size_t>(--m)];
    return m;
}

Found find_seeds(const FileLines& t) {
    Search search(t);
    const std::int32_t n_lines = t.lines();
    search.found.needed = needed_lines(static_cast<std::size_t>(std::max(t.telling, 1)));
    bool any_pair = false;
    std::int32_t short_end = 0; // the line past the last short stretch kept
    std::vector<std::uint64_t>& no_third = search.found.no_third_fits;
    no_third.resize(static_cast<std::size_t>(n_lines) / 64 + 1);
    // Each pair of lines in a row, numbers of other text passed over: a, then b.
    for (std::int32_t a = t.next_line(-1); a < n_lines;) {
        const std::int32_t b = t.next_line(a);
        if (b >= n_lines) break;
        const int k0 = t.draw(a), k = t.draw(b);
        if (k0 <= 0 || k <= 0) {
            a = b;
            continue;
        }
        any_pair = true;
        const std::int32_t c = t.next_line(b);
        const int k_after = c < n_lines ? t.draw(c) : -1;
        std::uint32_t states[max_pair_states];
        const int n = pair_states(k0, k, states);
        std::int32_t furthest = 0; // the line past the longest stretch found here
        bool any_third = false;
        for (int j = 0; j < n; ++j) {
            // Most states that fit a pair by chance fail at the line after it; a pair alone is
            // no stretch, as some 18 runs write any two lines of the table in a row.
            const std::uint32_t third = rand_next_line(rand_next_line(states[j]));
            if (rand_draw(third) != k_after) continue;
            any_third = true;
            Stretch stretch = extend(t, states[j], a);
            const std::int32_t past = stretch.first_line - 1 + stretch.rows;
            if (stretch.lines < search.found.needed && !is_whole_file(t, stretch)) {
                // A short one that starts inside the one before says nothing more.
                if (stretch.lines >= short_lines && stretch.first_line - 1 >= short_end) {
                    search.shorts.push_back(
                        {place_of(states[j]), static_cast<std::uint32_t>(stretch.first_line) << 8 |
                                                  static_cast<std::uint32_t>(stretch.draws)});
                    short_end = past;
                }
                continue;
            }
            furthest = std::max(furthest, past);
            stretch.place = place_of(states[j]);
            search.add_stretch(stretch);
        }
        if (!any_third && c < n_lines)
            no_third[static_cast<std::size_t>(a) / 64] |= std::uint64_t{1} << (a % 64);
        // Past a stretch that counts, the search starts again at its end, as a new first line.
        a = furthest > 0 ? t.next_line(furthest - 1) : b;
    }
    search.found.file_lines = n_lines;
    search.keep_shorts_together();
    search.count_lines();
    // One line among other lines is no evidence: nearly every line of the table is some seed's
    // first or last, so only a file of one line is looked for so, and likewise a file of two or
    // three, too short to count as a stretch: two are no more than chance at a seed's ends
    // either, and are listed as such, three are more (end_lines_needed). A last line cut short
    // besides them (head -c) takes none away: with no line end, it tells no draw for sure.
    std::int32_t whole = n_lines;
    if (whole > 0 && t.rows.back().end() == End::none) --whole;
    int k[most_end_lines] = {};
    for (std::int32_t i = 0; i < std::min(whole, std::int32_t{most_end_lines}); ++i)
        k[i] = t.draw(i);
    if (!any_pair && whole == 1 && k[0] > 0) {
        search.found.one_line = true;
        one_line(search, 1, k[0]);
    } else if (search.spans.empty() && whole >= 2 && whole <= most_end_lines &&
               std::all_of(k, k + whole, [](int d) { return d > 0; })) {
        search.found.two_lines = whole < end_lines_needed();
        end_lines(search, k, whole);
    }
    search.best_seeds();
    return std::move(search.found);
}

} // namespace powerlaw
