// Several runs' lines together in any order, from the file's counts of draws. Each round screens
// every seed on the counts not yet explained, walks the few nearest, and takes the run whose span
// of lines those counts hold the longest; its span's counts are then taken away, and the next
// round looks at what is left.
#include "mixture.hpp"

#include "cycle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>

namespace powerlaw {

namespace {

// Seeds walked each round, from each of the two scores of the screen (below): as many as the
// search by counts of one run counts whole, where the run sought is among the first few.
constexpr std::size_t walked = 16;

// The lines of each end of a part found that are not taken off the counts left until every part
// is found: a part found while other runs' lines are still counted goes on past its own lines
// as long as those hold its values too, some hundreds of lines in a file that holds each value
// 9 times (it stops at the first value none of them has left, e^-6 of the values in such a
// file), and the next run's lines would break where it took their copies. Once all are found,
// the parts are settled with each other (settle).
constexpr std::int32_t end_margin = 4096;

// The lines of a part that the file may lack: a run's lines in a mixture with a few lost or
// changed, each a line the others' lines may hold no copy of, are one part, not pieces too
// short to count. Its share of chance: least_mixed_span.
constexpr std::int32_t lost_lines = 8;
static_assert(fewest_mixed_lines == 2 * (least_span_of_any - lost_lines));

// A run's lines in order, by draw, one at a time as it writes them: the walk below reads each
// twice, from two of these, and holds none of the run's lines.
struct RunLines {
    std::uint32_t state;
    std::uint16_t next() {
        for (;;)
            if (const int k = rand_draw(state = rand_next(state)); k != 0)
                return static_cast<std::uint16_t>(k);
    }
};

// The longest span of `seed`'s run's lines whose counts by draw lie within the counts left but
// for at most lost_lines of its lines, lines first to end - 1: two pointers over the lines,
// each line met twice.
struct Span {
    std::int32_t first = 0, end = 0;
    std::int32_t lacking = 0; // its lines that `left` does not hold (cut at a run's last line
                              // by longest_spans: those of the span it was cut from)
    std::int32_t lines() const { return end - first; }
};

// The longest span of the run's n lines from the state `before` on, as above, its lines
// counted from `base`.
Span longest_of(std::uint32_t before, std::int32_t n, std::int32_t base,
                std::vector<std::int16_t>& slack) {
    // slack: the counts left less the span's, one small array for the walk to keep near.
    Span best;
    RunLines ahead{before}, behind{before};
    std::int32_t end = 0, lacking = 0;
    std::uint16_t at_end = n > 0 ? ahead.next() : 0; // line end's draw, while end < n
    const auto step_end = [&] {
        if (++end < n) at_end = ahead.next();
    };
    for (std::int32_t first = 0; first < n; ++first) {
        const std::uint16_t at_first = behind.next();
        for (; end < n; step_end()) {
            const bool lacks = slack[at_end] <= 0;
            if (lacking + lacks > lost_lines) break;
            lacking += lacks, --slack[at_end];
        }
        if (end - first > best.lines()) best = {base + first, base + end, lacking};
        if (end == first) {
            step_end(); // this line alone lacks more than may be lacked: the next span starts after
                        // it
            continue;
        }
        lacking -= ++slack[at_first] <= 0;
    }
    return best;
}

// The places 1 to `places` after the state `before` (a run's: its seed and N), where a span of
// `least` lines or more may lie: blocks of a third of that many places, each stretch of two blocks
// from a block's first place counted until it lacks more than lost_lines of its lines on its own. A
// span of three blocks' lines or more spans as many places, so every stretch within it, the first
// less than a block from its first place and the last less than one from its last, lacks no
// more than the span does and passes: the span lies within the places of stretches in a row
// that pass and a block on each side. Where no span is long, a stretch lacks too many within
// some hundreds of lines, and the next one's first state is a jump away; after a stretch that
// passes, the next one drops its first block and counts one more. `drawn` holds the two
// blocks' draws counted, to give them back to `slack`.
struct Places {
    std::int32_t lo, hi;
};
std::vector<Places> room_for_spans(std::uint32_t before, std::int32_t places, std::int32_t least,
                                   std::vector<std::int16_t>& slack,
                                   std::vector<std::uint16_t>& drawn) {
    const std::int32_t block = least / 3;
    const RandJump to_next = rand_jump(static_cast<std::uint32_t>(block));
    std::vector<Places> room;
    std::int32_t lacking = 0;
    std::size_t second = 0; // where the second block's draws begin in `drawn`
    // Counts the block of places after `state` until too many are lacked.
    const auto count_block = [&](std::uint32_t state) {
        for (std::int32_t d = 0; d < block && lacking <= lost_lines; ++d) {
            const int k = rand_draw(state = rand_next(state));
            if (k == 0) continue;
            lacking += slack[static_cast<std::size_t>(k)] <= 0;
            --slack[static_cast<std::size_t>(k)];
            drawn.push_back(static_cast<std::uint16_t>(k));
        }
    };
    bool counted = false;      // whether the first block's draws are counted, from the last stretch
    std::uint32_t at = before; // the state before the stretch's first place
    for (std::int32_t from = 0; from + 2 * block <= places; from += block, at = to_next(at)) {
        if (counted) {
            for (std::size_t i = 0; i < second; ++i) lacking -= ++slack[drawn[i]] <= 0;
            drawn.erase(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(second));
            second = drawn.size();
            if (lacking <= lost_lines) count_block(to_next(at));
        } else {
            // After a stretch that does not pass, its second block is counted first, alone:
            // where it lacks too many, so do this stretch and the next one, which both hold it
            // (a stretch lacks no fewer than a block within it: a line lacks where the lines
            // counted hold more of its value than the counts left), and neither is counted. So
            // where no span is long, one block's some hundreds of lines are counted for two
            // stretches, not one stretch's. Otherwise the first block is counted too, its draws
            // put first: a stretch's lines lacked are the same in any order, so the stretches
            // that pass, and the room, are those of counting each from its first block.
            drawn.clear(), lacking = 0;
            count_block(to_next(at));
            if (lacking > lost_lines) {
                for (const std::uint16_t k : drawn) ++slack[k];
                from += block, at = to_next(at);
                continue;
            }
            const std::size_t of_second = drawn.size();
            count_block(at);
            std::rotate(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(of_second),
                        drawn.end());
            second = drawn.size() - of_second;
        }
        counted = lacking <= lost_lines;
        if (!counted) {
            for (const std::uint16_t k : drawn) ++slack[k];
            continue;
        }
        const Places p{std::max(1, from + 1 - block), std::min(places, from + 3 * block)};
        if (!room.empty() && p.lo <= room.back().hi + 1)
            room.back().hi = p.hi;
        else
            room.push_back(p);
    }
    if (counted)
        for (const std::uint16_t k : drawn) ++slack[k];
    return room;
}

// The longest span of each run of `seeds`, as longest_of gives it over the whole run, where it
// is `least` lines or more; where it is shorter, maybe none, or a shorter one (a round takes
// none of those). Only the room for such spans is walked (room_for_spans), each part of it
// alone, in order. Runs that overlap on the cycle (seeds alike, which share most of their
// places) are walked together, once over the places of them all, not once each: a span of a
// run is a span of those places, so the room of them all holds every long span of each run;
// and for each first line, the longest span from it within a run is the longest within them
// all, cut at the run's last line. Of equal spans, each run's first is kept, as longest_of
// keeps it; so each run's span is the one its own walk gives.
std::vector<Span> longest_spans(const std::vector<std::uint16_t>& seeds, std::int32_t least,
                                std::vector<std::int16_t>& slack,
                                std::vector<std::uint16_t>& drawn) {
    std::vector<Span> best(seeds.size());
    if (least < 3) {
        for (std::size_t i = 0; i < seeds.size(); ++i)
            best[i] = longest_of(seeds[i], run_lines(seeds[i]), 0, slack);
        return best;
    }
    std::vector<std::int64_t> start(seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) start[i] = run_of(seeds[i]).start;
    std::vector<std::size_t> order(seeds.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return start[x] < start[y]; });
    // A run's lines in a part of the room, from the part's first: a to b - 1, the run's lines
    // before them `base`.
    struct Member {
        std::size_t i; // in seeds
        std::int32_t a, b, base;
    };
    std::vector<Member> in;
    for (std::size_t g = 0, h = 0; g < order.size(); g = h) {
        // The runs from order[g] on that overlap the one before: places before + 1 to
        // before + places.
        for (h = g + 1; h < order.size() && start[order[h]] < start[order[h - 1]] + N;) ++h;
        const std::int64_t before = start[order[g]];
        const auto places = static_cast<std::int32_t>(start[order[h - 1]] + N - before);
        for (const Places& p : room_for_spans(state_at(before), places, least, slack, drawn)) {
            const std::int64_t lo = before + p.lo, hi = before + p.hi;
            const auto n = static_cast<std::int32_t>(hi - lo + 1 - zeros_in(lo, hi));
            in.clear();
            for (std::size_t m = g; m < h; ++m) {
                const std::int64_t s = start[order[m]];
                const std::int64_t from = std::max(lo, s + 1), to = std::min(hi, s + N);
                if (from > to) continue;
                const auto a = static_cast<std::int32_t>(from - lo - zeros_in(lo, from - 1));
                const auto b = static_cast<std::int32_t>(a + (to - from + 1) - zeros_in(from, to));
                if (a == b) continue; // no line of it here
                const auto base =
                    static_cast<std::int32_t>(from - (s + 1) - zeros_in(s + 1, from - 1));
                in.push_back({order[m], a, b, base});
            }
            // The walk of longest_of over the part's n lines, and for each first line `first`
            // the end of the longest span from it. The runs' lines that begin at or before
            // `first` and end after it are in[low] to in[high - 1] (a and b grow with the runs'
            // starts); each one's span from `first` ends at its own last line, or before. While
            // the runs among them stay the same and none is cut, the longest from `first` is
            // the same for them all: the longest since then is kept once (`since`), and given
            // to each as the runs among them change.
            RunLines ahead{state_at(lo - 1)}, behind{state_at(lo - 1)};
            std::int32_t end = 0, lacking = 0;
            std::uint16_t at_end = n > 0 ? ahead.next() : 0;
            const auto step_end = [&] {
                if (++end < n) at_end = ahead.next();
            };
            struct Since {
                std::int32_t first = 0, end = 0, lacking = 0;
                bool any = false;
            } since;
            std::size_t low = 0, high = 0;
            const auto give = [&] {
                if (!since.any) return;
                for (std::size_t m = low; m < high; ++m) {
                    Span& x = best[in[m].i];
                    if (since.end - since.first > x.lines())
                        x = {in[m].base + since.first - in[m].a, in[m].base + since.end - in[m].a,
                             since.lacking};
                }
                since.any = false;
            };
            for (std::int32_t first = 0; first < n; ++first) {
                const std::uint16_t at_first = behind.next();
                for (; end < n; step_end()) {
                    const bool lacks = slack[at_end] <= 0;
                    if (lacking + lacks > lost_lines) break;
                    lacking += lacks, --slack[at_end];
                }
                // Runs whose lines end before `first`, then those that begin there.
                if (low < high && in[low].b <= first) {
                    give();
                    while (low < high && in[low].b <= first) ++low;
                }
                if (high < in.size() && in[high].a <= first) {
                    give();
                    while (high < in.size() && in[high].a <= first) ++high;
                }
                // Runs whose last line comes before the span's end: theirs ends there, the
                // longest they have from `first` on.
                if (low < high && in[low].b < end) {
                    give();
                    for (; low < high && in[low].b < end; ++low) {
                        Span& x = best[in[low].i];
                        if (in[low].b - first > x.lines())
                            x = {in[low].base + first - in[low].a,
                                 in[low].base + in[low].b - in[low].a, lacking};
                    }
                }
                if (!since.any || end - first > since.end - since.first)
                    since = {first, end, lacking, true};
                if (end == first) {
                    step_end(); // this line alone lacks more than may be lacked: the next span
                                // starts after it
                    continue;
                }
                lacking -= ++slack[at_first] <= 0;
            }
            give();
        }
    }
    return best;
}

// The seeds nearest the counts left on the values weighed, each seed's counts of them in
// `of_seed` (a value's counts one row): the `walked` least of the sums of |c - r| and of
// |c - f r|, as the search for one run screens them, f the share of a run's lines left.
std::vector<std::uint16_t> nearest(const std::vector<int>& values,
                                   const std::vector<std::vector<std::uint8_t>>& of_seed,
                                   const DrawCounts& left) {
    std::int64_t lines = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) lines += std::max(0, left[k]);
    const double share = double(lines) / double(N);
    // One sum at a time, in one buffer.
    std::vector<double> score(seed_count);
    std::vector<std::uint16_t> order(seed_count);
    std::vector<std::uint16_t> out;
    // What a run's r lines of each value add, for each r a run can have: the same double as
    // worked out for each seed, looked up, not worked out 65536 times.
    std::vector<std::array<double, 256>> add(values.size());
    for (const bool scaled : {false, true}) {
        for (std::size_t v = 0; v < values.size(); ++v) {
            const double c = std::max(0, left[static_cast<std::size_t>(values[v])]);
            const double f = scaled ? share : 1.0;
            for (int r = 0; r < 256; ++r) add[v][static_cast<std::size_t>(r)] = std::abs(c - f * r);
        }
        // Each seed's sum taken whole, value after value in the same order, from 0.
        for (std::uint32_t seed = 0; seed < seed_count; ++seed) {
            double s = 0.0;
            for (std::size_t v = 0; v < values.size(); ++v) s += add[v][of_seed[v][seed]];
            score[seed] = s;
        }
        std::iota(order.begin(), order.end(), std::uint16_t{0});
        std::partial_sort(order.begin(), order.begin() + walked, order.end(),
                          [&](std::uint16_t x, std::uint16_t y) {
                              return score[x] < score[y] || (score[x] == score[y] && x < y);
                          });
        for (std::size_t i = 0; i < walked; ++i)
            if (std::find(out.begin(), out.end(), order[i]) == out.end()) out.push_back(order[i]);
    }
    return out;
}

// A span of the cycle whose lines the file holds: its lines near each end, where it may reach
// past the span of its runs' lines that the file holds, each with its place, outermost first;
// the lines between them are taken off the counts left.
struct Part {
    std::uint16_t seed;       // the run it was found in
    std::int64_t first_place; // of its lines, unwrapped as the run's start is
    std::int64_t last_place;
    std::int32_t lines;   // all of them, the ends' included
    std::int32_t lacking; // those the counts left did not hold when it was found
    bool low_pinned = false, high_pinned = false; // ends settled at a run's first or last line
    struct End {
        std::vector<std::uint16_t> draw;
        std::vector<std::int64_t> place;
        std::size_t cut = 0; // the lines of it cut off so far
    } low, high;
    std::int64_t quiet_at = -1; // settle_rounds: the parts' changes when it was last grown and
                                // did not move; -1 where it moved
};

// Steps from `state` at `place` one place on (or back), to the next place that writes a line.
struct Walker {
    std::uint32_t state;
    std::int64_t place;
    int next_line(bool forward) {
        for (;;) {
            state = forward ? rand_next(state) : rand_prev(state);
            place += forward ? 1 : -1;
            if (const int k = rand_draw(state); k != 0) return k;
        }
    }
};

// The place of line i (from 0) of the run from `start`: the least place start + d at which the
// run has written i + 1 lines, d = i + 1 + its draws of 0 up to d. From d = i + 1 up, each d
// from the draws of 0 up to the one before is at most that least one, and the draws of 0 in a
// run are some few (the seeds' places within it), so this takes as many steps, not a walk of
// the run; the least such d is never a draw of 0 (were it one, d - 1 would be such a d too).
std::int64_t place_of_line(std::int64_t start, std::int32_t i) {
    std::int64_t d = i + 1;
    for (std::int64_t next; (next = i + 1 + zeros_in(start + 1, start + d)) != d;) d = next;
    return start + d;
}

// The part of the cycle around a run's lines `s` (of `seed`'s run, from `start`) that
// the counts left hold: the span itself, grown a line at a time at each end in turn while the
// counts left hold the next line's value, along the cycle and not only the run, as the lines
// held may go on in another run's. At most a run's length past each end.
Part part_around(std::uint16_t seed, Span s, const DrawCounts& left,
                 std::vector<std::int32_t>& in) {
    const std::int64_t start = run_of(seed).start;
    // The places of the span's first and last lines.
    const std::int64_t first = place_of_line(start, s.first),
                       last = place_of_line(start, s.end - 1);
    // The span's lines counted into `in` (by 1) or back out (by -1), walked from its first.
    const auto count_span = [&](int by) {
        Walker w{state_at(first), first};
        in[static_cast<std::size_t>(rand_draw(w.state))] += by;
        for (std::int32_t i = 1; i < s.lines(); ++i)
            in[static_cast<std::size_t>(w.next_line(true))] += by;
    };
    count_span(1);
    Walker down{state_at(first), first}, up{state_at(last), last};
    std::vector<std::uint16_t> below, above;
    std::vector<std::int64_t> below_at, above_at;
    bool more_down = true, more_up = true;
    const std::int32_t lacking = s.lacking;
    // Whether the next line, of value k, is held: past the span, none is lacked, as a span's
    // end is where it is lacked.
    const auto held = [&](int k) {
        return in[static_cast<std::size_t>(k)] < left[static_cast<std::size_t>(k)];
    };
    while (more_down || more_up) {
        if (more_down) {
            Walker w = down;
            const int k = w.next_line(false);
            more_down = first - w.place <= N && held(k);
            if (more_down)
                ++in[static_cast<std::size_t>(k)], down = w,
                                                   below.push_back(static_cast<std::uint16_t>(k)),
                                                   below_at.push_back(w.place);
        }
        if (more_up) {
            Walker w = up;
            const int k = w.next_line(true);
            more_up = w.place - last <= N && held(k);
            if (more_up)
                ++in[static_cast<std::size_t>(k)], up = w,
                                                   above.push_back(static_cast<std::uint16_t>(k)),
                                                   above_at.push_back(w.place);
        }
    }
    Part p{seed,     down.place,
           up.place, s.lines() + static_cast<std::int32_t>(below.size() + above.size()),
           lacking,  false,
           false,    {},
           {}};
    // The ends: a margin of lines from each, outermost first, from the lines grown and then
    // the span's own.
    const auto n = static_cast<std::size_t>(p.lines);
    const std::size_t margin = std::min<std::size_t>(end_margin, n / 4);
    const auto line_at_index = [&](std::size_t i, std::uint16_t& k, std::int64_t& place) {
        // The room's line i, from its first: grown below, then the span's, then grown above.
        if (i < below.size()) {
            k = below[below.size() - 1 - i], place = below_at[below.size() - 1 - i];
            return;
        }
        i -= below.size();
        if (i < static_cast<std::size_t>(s.lines())) {
            k = 0, place = -1; // the span's own: walked to below
            return;
        }
        i -= static_cast<std::size_t>(s.lines());
        k = above[i], place = above_at[i];
    };
    // Places of the span's own lines near its ends, stepped from its first and last.
    Walker from_first{state_at(first), first}, from_last{state_at(last), last};
    for (std::size_t i = 0; i < margin; ++i) {
        std::uint16_t k;
        std::int64_t place;
        line_at_index(i, k, place);
        if (place < 0 && i == below.size())
            k = static_cast<std::uint16_t>(rand_draw(from_first.state)), place = first;
        else if (place < 0)
            k = static_cast<std::uint16_t>(from_first.next_line(true)), place = from_first.place;
        p.low.draw.push_back(k), p.low.place.push_back(place);
    }
    for (std::size_t i = 0; i < margin; ++i) {
        std::uint16_t k;
        std::int64_t place;
        line_at_index(n - 1 - i, k, place);
        if (place < 0 && i == above.size())
            k = static_cast<std::uint16_t>(rand_draw(from_last.state)), place = last;
        else if (place < 0)
            k = static_cast<std::uint16_t>(from_last.next_line(false)), place = from_last.place;
        p.high.draw.push_back(k), p.high.place.push_back(place);
    }
    // The counts of the span and its growth back to 0.
    count_span(-1);
    for (const std::uint16_t k : below) --in[k];
    for (const std::uint16_t k : above) --in[k];
    return p;
}

// Whether the places lo..hi meet a part's.
bool meets(const std::vector<Part>& parts, std::int64_t lo, std::int64_t hi) {
    return std::any_of(parts.begin(), parts.end(), [&](const Part& p) {
        const std::int64_t from = steps_from(p.first_place, lo), to = steps_from(p.first_place, hi);
        const std::int64_t length = p.last_place - p.first_place;
        return from <= length || to <= length || from > to;
    });
}

// Parts of one span of the cycle with a few lines between them, which the file lacks, are
// one: a line lost from a run's lines in a mixture breaks its span where no other run's lines
// hold a line of its value. Two parts that are other runs' lie as close by chance about once in
// 2^31 / most_lost pairs.
constexpr std::int64_t most_lost = 64;
// Takes the lines at places first..last off `left` (by -1) or gives them back (by +1); the
// number of them.
std::int32_t take(DrawCounts& left, std::int64_t first, std::int64_t last, int by) {
    Walker w{state_at(first - 1), first - 1};
    std::int32_t lines = 0;
    for (int k = w.next_line(true); w.place <= last; k = w.next_line(true))
        left[static_cast<std::size_t>(k)] += by, ++lines;
    return lines;
}

// The span of the cycle grown from place `from` both ways, a line at a time at each end in
// turn, while `left` holds the next line's value or fewer than lost_lines are lacked, and at
// most a run's length; its lines taken off `left`. Its ends are then cut back while their
// values are lacked: a span lacks lines within it, not past its ends. An end pinned stays
// where it is, and the span grows from it the other way alone.
// The lines within which a part grown lacks at most lost_lines, each way: within its run's
// lines it lacks some here and there, where other parts' ends reach a few lines past their own
// onto copies of its values until each is settled in turn, and where the file lost lines (every
// 50th line dropped lacks up to 1 line in 12 near the ends of a part grown from its middle, as
// the other copies of the values lost are taken first, and 8 of 16 such lines are lacked about
// once in 10^5); past its own end, where the others' lines are settled, most lines are lacked,
// and 8 of 16 within some tens of lines even where the counts left hold a line of 3 values in 4.
constexpr std::int64_t lack_window = 16;
void grow(Part& p, DrawCounts& left, std::int64_t from) {
    if (p.low_pinned && p.high_pinned) {
        p.lines = take(left, p.first_place, p.last_place, -1);
        return;
    }
    if (p.low_pinned) from = p.first_place;
    if (p.high_pinned) from = p.last_place + 1;
    Walker down{state_at(from), from}, up{state_at(from - 1), from - 1};
    std::int64_t lo = from, hi = from - 1;
    std::int32_t lines = 0;
    // Each way's lines grown, and the lines at which its last lost_lines lacked lines were.
    struct Side {
        std::int64_t grown = 0, lacked[lost_lines] = {};
        std::size_t lacks = 0;
    } below, above;
    const auto takes = [&](Side& side, int k) {
        auto& c = left[static_cast<std::size_t>(k)];
        std::int64_t& oldest = side.lacked[side.lacks % lost_lines];
        if (c <= 0 && side.lacks >= lost_lines && side.grown - oldest < lack_window) return false;
        if (c <= 0) oldest = side.grown, ++side.lacks;
        --c, ++lines, ++side.grown;
        return true;
    };
    for (bool more_down = !p.low_pinned, more_up = !p.high_pinned; more_down || more_up;) {
        if (more_down) {
            Walker w = down;
            const int k = w.next_line(false);
            if ((more_down = hi - w.place < N && takes(below, k))) down = w, lo = w.place;
        }
        if (more_up) {
            Walker w = up;
            const int k = w.next_line(true);
            if ((more_up = w.place - lo < N && takes(above, k))) up = w, hi = w.place;
        }
    }
    // The ends cut back past lines lacked.
    for (Walker w{state_at(lo), lo};
         !p.low_pinned && lines > 0 && left[static_cast<std::size_t>(rand_draw(w.state))] < 0;) {
        ++left[static_cast<std::size_t>(rand_draw(w.state))], --lines;
        w.next_line(true), lo = w.place;
    }
    for (Walker w{state_at(hi), hi};
         !p.high_pinned && lines > 0 && left[static_cast<std::size_t>(rand_draw(w.state))] < 0;) {
        ++left[static_cast<std::size_t>(rand_draw(w.state))], --lines;
        w.next_line(false), hi = w.place;
    }
    p.first_place = lo, p.last_place = hi, p.lines = lines;
}

// The parts found settled with each other: each in turn given back and grown again from its
// middle, against what the others hold, a few times over, as a part found before another
// reached past its own lines onto the other's copies of their values; parts that then meet, or
// lie a few places apart, are one. Until none moves, or `most_settled` times.
constexpr int most_settled = 6;
// A part is grown again only where some part has changed since it was last grown (`changes`
// counts each change to a part's places or ends pinned): grown from the same place, with the
// same ends pinned, against the same counts left (the file's less every other part's lines, as
// each is taken off), it is grown to the same places, and gives the same lines back. So is the
// part `grown` (an index into parts), where given: just grown against the counts left, with an
// end pinned, from which grow grows it whatever its other end and the place it is given.
void settle_rounds(std::vector<Part>& parts, DrawCounts& left,
                   std::size_t grown = std::numeric_limits<std::size_t>::max()) {
    std::int64_t changes = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i].quiet_at =
            i == grown && (parts[i].low_pinned || parts[i].high_pinned) ? changes : -1;
    for (int round = 0; round < most_settled; ++round) {
        bool moved = false;
        for (Part& p : parts) {
            if (p.quiet_at == changes) continue;
            const std::int64_t first = p.first_place, last = p.last_place;
            take(left, p.first_place, p.last_place, +1);
            grow(p, left, p.first_place + (p.last_place - p.first_place) / 2);
            const bool its = p.first_place != first || p.last_place != last;
            moved = moved || its;
            if (its) ++changes;
            p.quiet_at = its ? -1 : changes;
        }
        for (Part& p : parts) {
            const std::int64_t length = p.last_place - p.first_place;
            const std::int64_t first = steps_from(0, p.first_place);
            if (first != p.first_place) ++changes;
            p.first_place = first, p.last_place = p.first_place + length;
        }
        std::sort(parts.begin(), parts.end(),
                  [](const Part& x, const Part& y) { return x.first_place < y.first_place; });
        std::vector<Part> out;
        for (Part& p : parts) {
            if (!out.empty() && p.first_place - out.back().last_place <= most_lost) {
                Part& q = out.back();
                take(left, q.first_place, q.last_place, +1);
                take(left, p.first_place, p.last_place, +1);
                const std::int64_t last = std::max(q.last_place, p.last_place);
                if (p.last_place > q.last_place) q.high_pinned = p.high_pinned;
                q.last_place = last;
                grow(q, left, q.first_place + (last - q.first_place) / 2);
                moved = true, ++changes, q.quiet_at = -1;
                continue;
            }
            out.push_back(std::move(p));
        }
        parts = std::move(out);
        if (!moved) break;
    }
}

// The lines the counts left do not explain: those the file holds that no part does, and those
// the parts hold that the file lacks.
std::int64_t unexplained(const DrawCounts& left) {
    std::int64_t sum = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) sum += std::abs(left[k]);
    return sum;
}

// How far from a part's end a run's first or last line may lie for the end to be tried there.
// Settling leaves a part's ends off by up to some thousands of lines where the parts took each
// other's copies of a value as they grew, and a run's first line so far from where a part of
// it is found is still where its lines start. A run's end lies that near a given place by
// chance once in 2^31 / (2^16 (2 snap_reach + 1)), about one end in 4, so the end is moved only
// where the counts say so (snap_ends).
constexpr std::int64_t snap_reach = 4096;
// The ends tried at most: a part's two, twice, each at the few runs' ends within reach.
constexpr int most_snaps_tried = 8 * static_cast<int>(most_mixed_runs);

// The ends of parts: lines of a part past a run's first or last line are said to be the file's
// only where the counts left hold them beyond chance. Where a run's lines are not all found
// (too few to count, or lines of other text), the counts left hold some of every value, and a
// part grows past its run's end onto lines of those values: each next line held with the share
// q of the values the counts left hold. Lines past a run's end, `held` of `lines` of them held,
// are beyond chance where P(Bin(lines, q) >= held) is at most 1 / (end_odds most_end_tests):
// each part's two ends once at its run's nearest end within it, once where they are cut back
// to what the counts tell (trim_ends), and each end tried outward, in one file in end_odds
// (tests/mixture_chance.py works the boundary out exactly).
constexpr std::uint64_t end_odds = mixture_quarter_odds;
constexpr int most_end_tests = 4 * static_cast<int>(most_mixed_runs) + most_snaps_tried;

// The share of values the counts hold a line of.
double share_held(const DrawCounts& left) {
    std::int32_t held = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) held += left[k] > 0;
    return double(held) / rand_max;
}

} // namespace

double chance_held(std::int32_t lines, std::int32_t held, double q) {
    if (held <= 0) return 1;
    if (held > lines || q <= 0) return 0;
    if (q >= 1) return 1;
    // The terms from j = held up, in logarithms, added from the largest.
    const double lq = std::log(q), lp = std::log1p(-q);
    const auto log_term = [&](std::int32_t j) {
        return std::lgamma(lines + 1.0) - std::lgamma(j + 1.0) - std::lgamma(lines - j + 1.0) +
               j * lq + (lines - j) * lp;
    };
    double most = -INFINITY;
    for (std::int32_t j = held; j <= lines; ++j) most = std::max(most, log_term(j));
    double sum = 0;
    for (std::int32_t j = held; j <= lines; ++j) sum += std::exp(log_term(j) - most);
    return std::min(1.0, std::exp(most) * sum);
}

bool held_beyond_chance(std::int32_t lines, std::int32_t held, double q) {
    return chance_held(lines, held, q) * double(end_odds) * most_end_tests <= 1;
}

namespace {

// The lines at places first..last given back to `left`, and how many of them the counts then
// hold, matched one at a time: those the file holds past what the other parts take.
std::int32_t held_of(DrawCounts& left, std::int64_t first, std::int64_t last, std::int32_t& lines) {
    lines = take(left, first, last, +1);
    DrawCounts& c = left;
    std::int32_t held = 0;
    Walker w{state_at(first - 1), first - 1};
    std::vector<std::uint16_t> matched;
    for (int k = w.next_line(true); w.place <= last; k = w.next_line(true))
        if (c[static_cast<std::size_t>(k)] > 0)
            --c[static_cast<std::size_t>(k)], ++held,
                matched.push_back(static_cast<std::uint16_t>(k));
    for (const std::uint16_t k : matched) ++c[k];
    return held;
}

void settle(std::vector<Part>& parts, DrawCounts& left) {
    // At first each holds the lines taken off as it was found: all but its ends.
    for (Part& p : parts) {
        if (!p.low.place.empty()) p.first_place = p.low.place.back() + 1;
        if (!p.high.place.empty()) p.last_place = p.high.place.back() - 1;
    }
    settle_rounds(parts, left);
}

// Each part's ends settled at a run's first or last line where one lies within snap_reach of
// it and the parts, settled again with that end held there, leave no more of the file's lines
// unexplained than before: a file made of runs' first lines (head) starts each part at one,
// and the part is that run's. It spends none of mixture_share: the part is beyond chance as it
// was found (least_mixed_span), and its end chooses, of the runs that draw its states, the one
// whose first or last line it is. Nearness alone says nothing (snap_reach); the counts do: a
// wrong end moves lines of a part to the file's other lines or takes lines the file lacks, one
// unexplained line each, which the other parts take up only where their ends move by lines of
// the same values, so where the parts explain the file wholly no wrong end is kept.
void snap_ends(std::vector<Part>& parts, DrawCounts& left) {
    std::int64_t least = unexplained(left);
    int tried = 0;
    // Twice over: an end settled while another part was still far off its lines may be at a
    // run's end that only fits the counts better until that part is settled too.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (const bool low : {true, false}) {
                if (i >= parts.size()) break;
                const Part& p = parts[i];
                const bool pinned = low ? p.low_pinned : p.high_pinned;
                if (pass == 0 && pinned) continue;
                const std::int64_t at = low ? p.first_place : p.last_place;
                std::vector<std::int64_t> ends;
                for_each_run_over(at - snap_reach, at + snap_reach, [&](const RunOver& r) {
                    const std::int64_t end = low ? r.start + 1 : r.start + N;
                    if (std::abs(end - at) <= snap_reach && !(pinned && end == at))
                        ends.push_back(end);
                });
                std::sort(ends.begin(), ends.end(), [&](std::int64_t x, std::int64_t y) {
                    return std::abs(x - at) < std::abs(y - at);
                });
                // Of the ends within reach, the one that leaves the fewest lines unexplained.
                std::optional<std::pair<std::vector<Part>, DrawCounts>> best;
                for (const std::int64_t end : ends) {
                    if (tried++ == most_snaps_tried) break;
                    std::vector<Part> trial = parts;
                    DrawCounts trial_left = left;
                    Part& q = trial[i];
                    take(trial_left, q.first_place, q.last_place, +1);
                    (low ? q.first_place : q.last_place) = end;
                    (low ? q.low_pinned : q.high_pinned) = true;
                    if (q.last_place <= q.first_place || q.last_place - q.first_place >= N)
                        continue;
                    grow(q, trial_left, q.first_place + (q.last_place - q.first_place) / 2);
                    settle_rounds(trial, trial_left, i);
                    // An end moved out holds the lines it gains beyond chance, or is not kept.
                    if (low ? end < at : end > at) {
                        std::int32_t lines = 0;
                        const std::int64_t from = low ? end : at + 1, to = low ? at - 1 : end;
                        const std::int32_t held = held_of(trial_left, from, to, lines);
                        const double q = share_held(trial_left);
                        take(trial_left, from, to, -1);
                        if (!held_beyond_chance(lines, held, q)) continue;
                    }
                    if (const std::int64_t u = unexplained(trial_left); u <= least)
                        least = u, best.emplace(std::move(trial), std::move(trial_left));
                }
                if (best) parts = std::move(best->first), left = std::move(best->second);
            }
        }
}

// Each part's ends cut back to the nearest run's first line (for its first end) or last line
// within snap_reach inside it, where the part's lines past it are not beyond chance as the
// file's: a run's lines whose end the counts left hold some lines past by chance.
void pin_ends(std::vector<Part>& parts, DrawCounts& left) {
    for (Part& p : parts)
        for (const bool low : {true, false}) {
            if (low ? p.low_pinned : p.high_pinned) continue;
            const std::int64_t at = low ? p.first_place : p.last_place;
            std::optional<std::int64_t> nearest;
            for_each_run_over(at - snap_reach, at + snap_reach + N, [&](const RunOver& r) {
                const std::int64_t end = low ? r.start + 1 : r.start + N;
                const std::int64_t in = low ? end - at : at - end; // places inside the part
                if (in > 0 && in <= snap_reach && end > p.first_place && end < p.last_place &&
                    (!nearest || in < std::abs(*nearest - at)))
                    nearest = end;
            });
            if (!nearest) continue;
            const std::int64_t from = low ? at : *nearest + 1, to = low ? *nearest - 1 : at;
            std::int32_t lines = 0;
            const std::int32_t held = held_of(left, from, to, lines);
            if (held_beyond_chance(lines, held, share_held(left))) {
                take(left, from, to, -1);
                continue;
            }
            (low ? p.first_place : p.last_place) = *nearest;
            (low ? p.low_pinned : p.high_pinned) = true;
            p.lines -= lines;
        }
}

// A part's end that is not at a run's end is where its lines stop being the file's, and the
// counts say that only as far as the lines near it are beyond chance: where much of the file
// is left unexplained, or other runs' lines hold copies of its values, a part grows on past its
// lines onto them (each next line held with the share q of the values the counts left hold),
// some tens of lines in a file the parts explain, thousands in one they do not, taking lines
// the file lacks here and there. So each end not at a run's end is cut back past the innermost
// line the file lacks, within trim_window of it, where the part's lines out from there are not
// beyond chance (as held_beyond_chance, by Chernoff's bound on the binomial tail, which is
// larger than the tail and so cuts no less): the lines cut are other lines, and a part holds
// no more lines than the counts tell. An end whose lines the file all holds stays: those lines
// are the file's, and cut they would be other lines of the very values the run draws there. Each
// end is tested once at its last place (the lines past its true end are those of one test): two of
// most_end_tests for each part.
constexpr std::int32_t trim_window = 4096;

// Whether `held` of `lines` held with chance q each are beyond chance, by Chernoff's bound
// exp(-lines KL(held / lines, q)) on P(Bin(lines, q) >= held).
bool beyond_chance_bound(std::int32_t lines, std::int32_t held, double q) {
    if (lines <= 0 || held <= 0) return false;
    const double a = double(held) / lines;
    if (a <= q) return false;
    if (q <= 0) return true;
    const double kl = a * std::log(a / q) + (a < 1 ? (1 - a) * std::log((1 - a) / (1 - q)) : 0);
    return lines * kl >= std::log(double(end_odds) * most_end_tests);
}

// The lines cut off one end of p, at most trim_window of them (or half the part): its lines
// walked inward, each held where the counts hold it past what the other parts take, and q for
// the outermost n lines the share of values the counts hold with those n given back, as
// pin_ends weighs the lines past a run's end.
std::int32_t trim_end(Part& p, DrawCounts& left, bool low) {
    const std::int32_t most = std::min(trim_window, p.lines / 2);
    if (most <= 0) return 0;
    std::vector<std::int64_t> place;
    std::vector<std::uint16_t> draw;
    Walker w = low ? Walker{state_at(p.first_place - 1), p.first_place - 1}
                   : Walker{state_at(p.last_place + 1), p.last_place + 1};
    while (std::ssize(draw) < most) {
        draw.push_back(static_cast<std::uint16_t>(w.next_line(low)));
        place.push_back(w.place);
    }
    // c: the counts with the lines walked matched one at a time, as held_of does; given: with
    // them given back, whose share of values held is q for the lines walked so far.
    DrawCounts c = left, given = left;
    std::int32_t positive = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) positive += given[k] > 0;
    const bool mostly_left = 2 * positive >= std::int32_t{rand_max};
    bool& pinned = low ? p.low_pinned : p.high_pinned;
    if (pinned && !mostly_left) return 0;
    std::int32_t held = 0, cut = 0;
    for (std::int32_t n = 1; n <= most; ++n) {
        const std::uint16_t k = draw[static_cast<std::size_t>(n - 1)];
        const bool holds = c[k] >= 0; // the file holds it past the other parts' lines
        held += holds, c[k] += !holds;
        positive += given[k]++ == 0;
        if ((!holds || mostly_left) && !beyond_chance_bound(n, held, double(positive) / rand_max))
            cut = n;
    }
    if (cut == 0) return 0;
    pinned = false;
    const std::int64_t edge = place[static_cast<std::size_t>(cut - 1)];
    if (low)
        take(left, p.first_place, edge, +1), p.first_place = edge + 1;
    else
        take(left, edge, p.last_place, +1), p.last_place = edge - 1;
    p.lines -= cut;
    return cut;
}

// A part cut back to fewer lines than a span that counts on what the others leave
// (least_mixed_span, its lines given back) is not beyond chance on its own: it is let go, its
// lines given back as other lines, and its run is not named.
void trim_ends(std::vector<Part>& parts, DrawCounts& left) {
    for (Part& p : parts)
        for (const bool low : {true, false})
            while (trim_end(p, left, low) == trim_window) {
            }
    std::erase_if(parts, [&](const Part& p) {
        DrawCounts without = left;
        take(without, p.first_place, p.last_place, +1);
        if (p.lines >= least_mixed_span(without)) return false;
        left = std::move(without);
        return true;
    });
}

// Parts that one run's lines all hold are that run's, with the lines between them lost: the
// fewest runs are named. A run's lines with some changed, in any order, break where a line of
// a value lost is one more than the others' lines can stand for (lost_lines), and are still
// one run's file. Parts of two runs lie within a run's length of each other on the cycle by
// chance about once in 2^31 / (2 N) pairs.
// Whether a run's first line lies at `place` (first) or its last (not first).
bool run_end_at(std::int64_t place, bool first) {
    bool found = false;
    for_each_run_in(place, place, [&](const RunIn& in) {
        found = found || (first ? in.has_first : in.has_last);
    });
    return found;
}

// Whether one run holds the lines of parts a and b, unless where they face each other one of
// them meets a run's end: a part that starts at a run's first line, or ends at its last, is
// that run's (a place other lines meet about once in 300000).
bool one_run_holds(const Part& a, const Part& b) {
    // b's places unwrapped on a's turn of the cycle, then the lower part first.
    const std::int64_t from = steps_from(a.first_place, b.first_place);
    const std::int64_t b_first =
        from <= cycle_length / 2 ? a.first_place + from : a.first_place - (cycle_length - from);
    const std::int64_t b_last = b_first + (b.last_place - b.first_place);
    const bool a_low = a.first_place <= b_first;
    const std::int64_t lo = std::min(a.first_place, b_first), hi = std::max(a.last_place, b_last);
    if (hi - lo >= N) return false;
    if (run_end_at(a_low ? a.last_place : b_last, false) ||
        run_end_at(a_low ? b_first : a.first_place, true))
        return false;
    bool held = false;
    for_each_run_over(
        lo, hi, [&](const RunOver& r) { held = held || (r.start < lo && r.start + N >= hi); });
    return held;
}

void one_run_each(std::vector<Part>& parts) {
    std::vector<Part> out;
    for (Part& p : parts) {
        if (!out.empty() && one_run_holds(out.back(), p)) {
            Part& q = out.back();
            q.last_place = std::max(q.last_place, p.last_place), q.lines += p.lines;
            continue;
        }
        out.push_back(std::move(p));
    }
    parts = std::move(out);
}

// The run named for a part: of the runs that hold all its lines, those whose first or last
// line it holds the most of, the one whose end lies nearest it, the one it was found in where
// that is one of them.
std::optional<MixedRun> named(const Part& p) {
    struct Holder {
        RunIn in;
        int ends;
    };
    std::vector<Holder> holders;
    std::int32_t most_lines = 0;
    for_each_run_in(p.first_place, p.last_place, [&](const RunIn& in) {
        most_lines = std::max(most_lines, in.lines);
        holders.push_back({in, int{in.has_first} + int{in.has_last}});
    });
    std::erase_if(holders, [&](const Holder& h) { return h.in.lines < most_lines; });
    int most = 0;
    for (const Holder& h : holders) most = std::max(most, h.ends);
    std::erase_if(holders, [&](const Holder& h) { return h.ends < most; });
    if (holders.empty()) return std::nullopt; // places that no run draws, between two seeds
    // Of those, the one whose first or last line lies nearest the part: where an end is not
    // moved to a run's end a line or so off, as the lines it would gain are not beyond chance,
    // that run is still the one named.
    const auto off = [&](const Holder& x) {
        return std::min(x.in.first_line - 1,
                        run_lines(x.in.seed) - (x.in.first_line + x.in.lines - 1));
    };
    std::int32_t nearest = N;
    for (const Holder& x : holders) nearest = std::min(nearest, off(x));
    auto h = std::find_if(holders.begin(), holders.end(), [&](const Holder& x) {
        return x.in.seed == p.seed && off(x) == nearest;
    });
    if (h == holders.end())
        h = std::find_if(holders.begin(), holders.end(),
                         [&](const Holder& x) { return off(x) == nearest; });
    return MixedRun{h->in.seed,
                    p.lines,
                    h->in.first_line,
                    h->in.first_line + h->in.lines - 1,
                    run_lines(h->in.seed),
                    static_cast<std::int32_t>(holders.size()) - 1};
}

} // namespace

std::int32_t least_mixed_span(const DrawCounts& left) {
    // A run of random draws writes L lines in a row, each of the rand_max values alike: L balls
    // in rand_max bins, X_v of value v. That they lack at most lost_lines of the file's c_v,
    // sum over v of Y_v = max(0, X_v - c_v) <= lost_lines, is an event that fewer balls only
    // make likelier, so its chance is at most twice that with independent Poisson X_v of mean
    // L / rand_max (Mitzenmacher and Upfal, Probability and Computing, corollary 5.11), and by
    // Chernoff's bound at most 2 e^(s lost_lines) prod over v of E e^(-s Y_v) for any s > 0,
    // the least over the s of `tried`. Over every seed, every first line of its run, and
    // every run a mixture adds, that is below half its share, one in mixture_half_odds, where its
    // logarithm is at most -ln(seed_count N most_mixed_runs odds). Values of more than `terms`
    // lines are left out of the product (each factor is at most 1), which only makes it larger.
    // tests/mixture_chance.py works the same bound out in 60-digit decimals.
    constexpr int terms = 64;
    constexpr double tried[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
    std::vector<std::int64_t> of_count(terms + 1, 0); // the values of each count
    for (std::size_t k = 1; k <= rand_max; ++k)
        if (left[k] <= terms) ++of_count[static_cast<std::size_t>(std::max(0, left[k]))];
    const double allowed = -std::log(2.0 * double(seed_count) * double(N) *
                                     double(most_mixed_runs) * double(mixture_half_odds));
    // 1 - e^(-s m) for each s tried and each m = j - c, worked out once, not once a term of each
    // span tried: the same doubles, as each is the same call on the same argument.
    constexpr std::size_t top = 3 * terms; // P(X = j) for j up to it, far past where any counts
    constexpr std::size_t n_tried = std::size(tried);
    std::vector<double> gone(n_tried * (top + 1)); // gone[i (top + 1) + m]
    for (std::size_t i = 0; i < n_tried; ++i)
        for (std::size_t m = 0; m <= top; ++m)
            gone[i * (top + 1) + m] = -std::expm1(-tried[i] * double(m));
    std::vector<double> p(top + 1), below_one(terms + 1);
    std::size_t counts_to = 0; // the counts c below it that some value has: only theirs are summed
    for (std::size_t c = 0; c <= terms; ++c)
        if (of_count[c] != 0) counts_to = c + 1;
    const auto log_chance = [&](std::int32_t lines) {
        const double lambda = double(lines) / rand_max;
        p[0] = std::exp(-lambda);
        for (std::size_t j = 1; j <= top; ++j) p[j] = p[j - 1] * lambda / double(j);
        double least = 0;
        for (std::size_t i = 0; i < n_tried; ++i) {
            // 1 - E e^(-s Y) for each count c: the sum over j > c of P(X = j) (1 - e^(-s (j -
            // c))), each sum taken from the largest j down, as a loop over j for each c would, but
            // every c's at once, j by j, so that the sums are not one chain of additions after
            // another: each c's sum is the same additions in the same order, so the same double.
            const double* g = gone.data() + i * (top + 1);
            std::fill(below_one.begin(), below_one.end(), 0.0);
            for (std::size_t j = top; j > 0; --j) {
                const std::size_t cs = std::min(j, counts_to); // the c below j
                for (std::size_t c = 0; c < cs; ++c) below_one[c] += p[j] * g[j - c];
            }
            double sum = tried[i] * lost_lines;
            for (std::size_t c = 0; c < counts_to; ++c)
                if (of_count[c] != 0) sum += double(of_count[c]) * std::log1p(-below_one[c]);
            least = std::min(least, sum);
        }
        return least;
    };
    if (log_chance(N) > allowed) return N + 1;
    std::int32_t lo = 1, hi = N; // log_chance(hi) <= allowed, and it falls as the span grows
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (log_chance(mid) <= allowed)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

double least_sample_excess(std::int32_t lines, double variance, double widest) {
    // Under chance, a run's lines are draws of values alike, each adding the file's count of its
    // value less the mean: terms of mean 0, variance `variance`, within `widest` of it.
    // Bernstein's inequality bounds the chance of a sum t or more by
    // exp(-t^2 / (2 (lines variance + widest t / 3))), which is 1 / (65536 runs odds) at
    // t = widest g / 3 + sqrt((widest g / 3)^2 + 2 g lines variance), g = ln(65536 runs odds).
    const double g = std::log(double(seed_count) * double(most_mixed_runs) *
                              double(mixture_quarter_odds)),
                 third = widest * g / 3;
    return third + std::sqrt(third * third + 2 * g * double(lines) * variance);
}

namespace {

// The file's lines of the values `seed`'s run draws, less the mean, over its lines at places
// no span of `taken` holds (a run found before, and those that share its places), and those
// lines: the excess of the file's lines of the run's values over chance.
// And the same for each quarter of the run's draws: a sample from all through the run has an
// excess in each, where a run that shares places with spans of runs' lines has none past them.
constexpr int quarters = 4;
struct Excess {
    double excess = 0;
    std::int32_t lines = 0;
    double in_quarter[quarters] = {};
    std::int32_t quarter_lines[quarters] = {};
};
// With `whole` false, only the first quarter is walked (the rest left 0): a run is named only
// where each quarter beats chance, so one whose first fails is not walked further.
Excess excess_of(std::uint16_t seed, const std::vector<std::int32_t>& counts, double mean,
                 const std::vector<std::int64_t>& taken, bool whole = true) {
    // The draws 1 to N of the run that no run of `taken` draws, as ranges of draws: each taken
    // run's places, start + 1 to start + N, meet this run's at its first draws or its last.
    const std::int64_t start = run_of(seed).start;
    std::vector<std::pair<std::int32_t, std::int32_t>> off; // draws first to last not counted
    for (const std::int64_t s : taken) {
        const std::int64_t o = steps_from(s + 1, start + 1);
        if (o < N) off.emplace_back(1, static_cast<std::int32_t>(N - o));
        if (o > cycle_length - N)
            off.emplace_back(static_cast<std::int32_t>(cycle_length - o + 1), N);
    }
    std::sort(off.begin(), off.end());
    // Sums of the file's counts over the draws, and the draws of 0 (which write no line and
    // count 0: counts[0] is 0), in whole numbers, so that the order of adding does not matter.
    std::int64_t sum[quarters] = {}, zeros[quarters] = {}, draws[quarters] = {};
    const auto walk = [&](std::int32_t from, std::int32_t to) { // draws from to to, one quarter
        const std::size_t q = static_cast<std::size_t>((from - 1) / (N / quarters));
        std::uint32_t state = rand_jump(static_cast<std::uint32_t>(from - 1))(seed);
        std::int64_t x = 0, z = 0;
        for (std::int32_t d = from; d <= to; ++d) {
            const auto k = static_cast<std::size_t>(rand_draw(state = rand_next(state)));
            x += counts[k], z += k == 0;
        }
        sum[q] += x, zeros[q] += z, draws[q] += to - from + 1;
    };
    if (!whole) {
        // The first quarter of draws, less those of `taken`.
        std::int32_t at = 1;
        for (const auto& [first, last] : off) {
            if (first - 1 >= at) walk(at, std::min(first - 1, N / quarters));
            at = std::max(at, last + 1);
        }
        if (at <= N / quarters) walk(at, N / quarters);
    } else if (off.empty()) {
        // The four quarters stepped side by side: four chains of steps for the processor to
        // overlap, not one.
        static_assert(N % quarters == 0);
        constexpr std::uint32_t quarter = N / quarters;
        const RandJump jump = rand_jump(quarter);
        std::uint32_t st[quarters] = {seed};
        for (std::size_t q = 1; q < quarters; ++q) st[q] = jump(st[q - 1]);
        for (std::uint32_t d = 0; d < quarter; ++d)
            for (std::size_t q = 0; q < quarters; ++q) {
                const auto k = static_cast<std::size_t>(rand_draw(st[q] = rand_next(st[q])));
                sum[q] += counts[k], zeros[q] += k == 0;
            }
        for (std::int64_t& d : draws) d = quarter;
    } else {
        std::int32_t at = 1; // the first draw not yet walked or passed over
        const auto walk_to = [&](std::int32_t to) {
            for (; at <= to;) {
                const std::int32_t end =
                    std::min(to, (at - 1) / (N / quarters) * (N / quarters) + N / quarters);
                walk(at, end), at = end + 1;
            }
        };
        for (const auto& [first, last] : off) {
            walk_to(first - 1);
            at = std::max(at, last + 1);
        }
        walk_to(N);
    }
    Excess e;
    for (std::size_t q = 0; q < quarters; ++q) {
        const auto lines = static_cast<std::int32_t>(draws[q] - zeros[q]);
        e.in_quarter[q] = double(sum[q]) - mean * lines, e.quarter_lines[q] = lines;
        e.excess += e.in_quarter[q], e.lines += lines;
    }
    return e;
}

// Values weighed for samples (sampled_nearest): the file's lines of a value less the mean, times
// a run's, summed over the values the file holds most often, is the excess of those values. A
// run sampled one line in 30 with another as sampled ranks among the first 10 or so by that sum
// on 64 values, where the distance of the counts of 16 (nearest) leaves it among some hundreds
// or thousands, and on 128 values a third run as sampled ranks within some tens more often (as
// measured on random.sample's samples of 10000 lines of each of two or three runs): a sweep of
// each value's 65536 places each.
constexpr std::size_t sample_values = 64;
// Seeds from that screen walked on their first quarter of draws, the greatest first: a quarter
// walk each, where a run whose first quarter beats chance is walked whole.
constexpr std::size_t sample_walked = 128;

// The seeds of the greatest excess on the sample_values values the file holds most often: the
// excess each seed's run has on them, one sweep a value.
std::vector<std::uint16_t> sampled_nearest(const DrawCounts& counts) {
    // The excess times 32767 (the mean is the file's lines over 32767), in whole numbers.
    std::int64_t lines = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) lines += std::max(0, counts[k]);
    std::vector<int> values; // those held more often than the mean
    for (int k = 1; k <= rand_max; ++k)
        if (rand_max * std::int64_t{counts[static_cast<std::size_t>(k)]} > lines)
            values.push_back(k);
    const std::size_t n = std::min(sample_values, values.size());
    // The most often held first, the lower value first among equals.
    std::partial_sort(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end(),
                      [&](int x, int y) {
                          const std::int32_t a = counts[static_cast<std::size_t>(x)],
                                             b = counts[static_cast<std::size_t>(y)];
                          return a > b || (a == b && x < y);
                      });
    values.resize(n);
    std::vector<std::int64_t> weights;
    for (const int k : values)
        weights.push_back(rand_max * std::int64_t{counts[std::size_t(k)]} - lines);
    const std::vector<std::int64_t> score = weighted_run_counts(values, weights);
    std::vector<std::uint16_t> order(seed_count);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    const std::size_t m = std::min(sample_walked, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(m), order.end(),
                      [&](std::uint16_t x, std::uint16_t y) {
                          return score[x] > score[y] || (score[x] == score[y] && x < y);
                      });
    order.resize(m);
    return order;
}

// A file of runs' lines drawn from all over them (shuf -n of each, then shuffled together):
// no span of a run's lines fits its counts, but the file holds more lines of the values each
// run draws, about one more for each of the run's lines it holds. Of the seeds of the greatest
// excess on the values it holds most often (sampled_nearest), those whose excess beats chance
// (least_sample_excess), the greatest first, each taken on the places no run found before draws, so
// that a run that shares places with one found is not found again for the lines they share, and
// only where each quarter of its draws beats chance too (a sample from all through it, not spans of
// runs' lines that share some of its places); and of the runs over a run's places, the one of the
// greatest excess, as the seeds nearest may be one that shares places with the run sampled. One or
// more, or nothing (one alone is told by the caller as a run's lines in any order). What each is
// said to hold is the least its excess tells beyond chance.
std::optional<Mixture> find_sampled(const DrawCounts& counts) {
    std::int64_t lines = 0;
    double widest = 0, variance = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) lines += std::max(0, counts[k]);
    const double mean = double(lines) / rand_max;
    std::int32_t most = 0; // the most lines of one value
    for (std::size_t k = 1; k <= rand_max; ++k) {
        const double d = std::max(0, counts[k]) - mean;
        variance += d * d / rand_max, widest = std::max(widest, std::abs(d));
        most = std::max(most, std::max(0, counts[k]));
    }
    // No run's excess can beat chance where even its lines all of the most common value would
    // not: the excess of n lines is at most n (most - mean), and the least that beats chance
    // grows as a + sqrt(a^2 + b n), concave in n, so their difference is convex and largest at
    // n = 0 (where it is below 0) or n = N. Then no seed is walked (excess_of, a run's N
    // steps each), as none would pass the first test below. The sums there, of N terms within
    // `widest` of 0, are off the exact excess by under N^2 2^-52 widest, some 2 10^-5 widest:
    // the margin, `widest` and one, covers it.
    if (double{N} * (most - mean) + widest + 1 <= least_sample_excess(N, variance, widest))
        return std::nullopt;
    struct Tried {
        Excess e;
        std::uint16_t seed;
    };
    // Each seed's excess on the places no run found before draws, worked out once while those
    // runs are the same: the runs over a seed's places are mostly the same runs for seeds alike,
    // and each is a walk of a run.
    std::vector<std::int32_t> held(rand_max + 1, 0); // the counts, none below 0, none of 0
    for (std::size_t k = 1; k <= rand_max; ++k) held[k] = std::max(0, counts[k]);
    std::vector<std::int64_t> taken;
    std::vector<std::pair<std::uint16_t, Excess>> known; // for the runs now in `taken`
    // Whether a run's first quarter beats chance, on all its places: where it does not, no
    // quarter of fewer places does, and the run is not walked whole.
    std::vector<std::pair<std::uint16_t, bool>> first_quarter;
    const auto may_pass = [&](std::uint16_t seed) {
        const auto at = std::find_if(first_quarter.begin(), first_quarter.end(),
                                     [&](const auto& k) { return k.first == seed; });
        if (at != first_quarter.end()) return at->second;
        const Excess e = excess_of(seed, held, mean, {}, false);
        return first_quarter
            .emplace_back(seed, e.in_quarter[0] >
                                    least_sample_excess(e.quarter_lines[0], variance, widest))
            .second;
    };
    // The candidates' first quarters, four runs stepped side by side.
    const auto first_quarters = [&](const std::vector<std::uint16_t>& seeds) {
        constexpr std::size_t side = 4;
        for (std::size_t i = 0; i < seeds.size(); i += side) {
            const std::size_t n = std::min(side, seeds.size() - i);
            std::uint32_t st[side] = {};
            std::int64_t sum[side] = {}, zeros[side] = {};
            for (std::size_t j = 0; j < n; ++j) st[j] = seeds[i + j];
            for (std::int32_t d = 0; d < N / quarters; ++d)
                for (std::size_t j = 0; j < side; ++j) {
                    const auto k = static_cast<std::size_t>(rand_draw(st[j] = rand_next(st[j])));
                    sum[j] += held[k], zeros[j] += k == 0;
                }
            for (std::size_t j = 0; j < n; ++j) {
                const auto q_lines = static_cast<std::int32_t>(N / quarters - zeros[j]);
                const double x = double(sum[j]) - mean * q_lines;
                first_quarter.emplace_back(seeds[i + j],
                                           x > least_sample_excess(q_lines, variance, widest));
            }
        }
    };
    const auto excess = [&](std::uint16_t seed) {
        const auto at = std::find_if(known.begin(), known.end(),
                                     [&](const auto& k) { return k.first == seed; });
        if (at != known.end()) return at->second;
        return known.emplace_back(seed, excess_of(seed, held, mean, taken)).second;
    };
    // The seeds of the greatest excess on the values the file holds most often: the spans'
    // screen, by the distance of a run's counts from the file's, keeps a run sampled one line
    // in 30 among its nearest seldom.
    const std::vector<std::uint16_t> candidates = sampled_nearest(counts);
    first_quarters(candidates);
    std::vector<Tried> order;
    for (const std::uint16_t seed : candidates)
        if (may_pass(seed)) order.push_back({excess(seed), seed});
    std::stable_sort(order.begin(), order.end(),
                     [](const Tried& x, const Tried& y) { return x.e.excess > y.e.excess; });
    Mixture m{{}, 0, 0, false, false};
    double alone_allows = 0; // the most lines the first run named may have given the file
    for (const Tried& x : order) {
        if (m.runs.size() == most_mixed_runs) break;
        Excess e = excess(x.seed);
        if (e.excess <= least_sample_excess(e.lines, variance, widest)) continue;
        // A run that shares most of its places with the run sampled has an excess of the lines
        // they share: of the runs over its places, the one of the greatest excess is named.
        std::uint16_t seed = x.seed;
        const std::int64_t start = run_of(x.seed).start;
        for_each_run_over(start + 1, start + N, [&](const RunOver& r) {
            if (r.seed == x.seed || !may_pass(r.seed)) return;
            if (const Excess o = excess(r.seed); o.excess > e.excess) e = o, seed = r.seed;
        });
        if (std::any_of(m.runs.begin(), m.runs.end(),
                        [&](const MixedRun& r) { return r.seed == seed; }))
            continue;
        const double least = least_sample_excess(e.lines, variance, widest);
        if (e.excess <= least) continue;
        bool each = true;
        for (int q = 0; q < quarters; ++q)
            each =
                each && e.in_quarter[q] > least_sample_excess(e.quarter_lines[q], variance, widest);
        if (!each) continue;
        if (m.runs.empty()) alone_allows = e.excess + least;
        m.runs.push_back({seed, static_cast<std::int32_t>(e.excess - least), 1, run_lines(seed),
                          run_lines(seed), 0, true});
        // Only the runs that share places with it have less excess now.
        const std::int64_t start_taken = run_of(seed).start;
        taken.push_back(start_taken);
        std::erase_if(known, [&](const auto& k) {
            const std::int64_t o = steps_from(start_taken + 1, run_of(k.first).start + 1);
            return o < N || o > cycle_length - N;
        });
    }
    // One run alone is told as the file's run, its lines in any order, only where its excess
    // allows for all the file's lines: where the file holds more than its excess and the bound
    // together, some are beyond chance another's (a sample of several runs, the others not
    // found), and the run's lines would be said to hold them.
    if (m.runs.empty() || (m.runs.size() == 1 && alone_allows < double(lines))) return std::nullopt;
    std::sort(m.runs.begin(), m.runs.end(),
              [](const MixedRun& x, const MixedRun& y) { return x.seed < y.seed; });
    return m;
}

// Whether the file's lines that tell their draw go up, or down, all but one in a hundred.
void set_order(const FileLines& t, Mixture& m) {
    const DrawOrder order = order_of_draws(t);
    m.sorted = order.sorted, m.reversed = order.reversed;
}

} // namespace

std::optional<Mixture> find_mixture(const FileLines& t, const DrawCounts& counts,
                                    WeighedCounts screened) {
    std::vector<int> values;
    std::vector<std::vector<std::uint8_t>> of_seed;
    // The values weighed, those the counts `of` hold most often, and each seed's counts of
    // them, a byte each: no run draws a value more than 35 times.
    const auto weigh = [&](const DrawCounts& of) {
        values = values_to_weigh(of), of_seed = {};
        of_seed = run_counts_of(values);
    };
    // Where the file's lines are fewer than the shortest span that beats chance, no part can
    // be found: nothing is weighed or walked, so that a small file costs what its lines do.
    std::int64_t file_lines = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) file_lines += std::max(0, counts[k]);
    if (file_lines < least_mixed_span(counts)) return std::nullopt;
    // The first weighing is of the file's own counts, as the screen of the counts in any order
    // weighed them: the same values, and each seed's counts of them made from the same places.
    if (!screened.values.empty() && screened.values == values_to_weigh(counts))
        values = std::move(screened.values), of_seed = std::move(screened.of_seed);
    else
        weigh(counts);
    screened = {};
    if (values.empty()) return std::nullopt;
    // Whether the values weighed are the counts left's own: the values the file holds most
    // often are the runs' found first, and where the others hold fewer lines of those (a third
    // run's 50000 lines with two others' as many), their seeds are not among the nearest.
    bool weighed_left = true;
    DrawCounts left = counts;
    std::vector<Part> parts;
    std::vector<std::int32_t> in(rand_max + 1, 0);
    std::vector<std::uint16_t> drawn; // room_for_spans's room for a block's draws
    // A round that finds no part weighs the counts left again, and looks again with the same
    // counts and parts: the seeds it walked then would give the same spans and the same parts,
    // each meeting a part found, so they are not walked again, nor is the least span worked out.
    std::vector<std::uint16_t> walked_on_left;
    std::int32_t least_on_left = 0; // 0: not yet worked out for the counts left
    while (parts.size() < most_mixed_runs) {
        const std::int32_t least = least_on_left > 0 ? least_on_left : least_mixed_span(left);
        least_on_left = least;
        // Where the lines left, but those near the parts' ends, are fewer, none is a part.
        std::int64_t lines_left = 0;
        for (std::size_t k = 1; k <= rand_max; ++k) lines_left += std::max(0, left[k]);
        for (const Part& p : parts)
            lines_left -= std::int64_t(p.low.draw.size() + p.high.draw.size());
        if (lines_left < least) break;
        // The runs nearest, longest span first; the first whose span meets no part found.
        struct Tried {
            std::uint16_t seed;
            Span span;
        };
        std::vector<Tried> tried;
        std::vector<std::int16_t> slack(rand_max + 1);
        for (std::size_t k = 1; k <= rand_max; ++k)
            slack[k] = static_cast<std::int16_t>(std::clamp(left[k], -32768, 32767));
        const std::vector<std::uint16_t> near = nearest(values, of_seed, left);
        std::vector<std::uint16_t> to_walk;
        for (const std::uint16_t seed : near)
            if (std::find(walked_on_left.begin(), walked_on_left.end(), seed) ==
                walked_on_left.end())
                to_walk.push_back(seed);
        const std::vector<Span> spans = longest_spans(to_walk, least, slack, drawn);
        for (std::size_t i = 0; i < to_walk.size(); ++i) tried.push_back({to_walk[i], spans[i]});
        std::stable_sort(tried.begin(), tried.end(), [](const Tried& x, const Tried& y) {
            return x.span.lines() > y.span.lines();
        });
        std::optional<Part> part;
        for (const Tried& x : tried) {
            if (x.span.lines() < least) break;
            // A part grown around a span holds its places: where they meet a part found, so
            // would the part, and it is not grown.
            const std::int64_t start = run_of(x.seed).start;
            if (meets(parts, place_of_line(start, x.span.first),
                      place_of_line(start, x.span.end - 1)))
                continue;
            Part p = part_around(x.seed, x.span, left, in);
            if (meets(parts, p.first_place, p.last_place)) continue;
            part = std::move(p);
            break;
        }
        if (!part && !weighed_left) {
            walked_on_left.insert(walked_on_left.end(), near.begin(), near.end());
            weigh(left), weighed_left = true;
            continue;
        }
        if (!part) break;
        weighed_left = false;
        // Its lines but its ends are taken off the counts left. Lines near the ends may be
        // other runs' lines of the same values, not yet found.
        const std::int64_t cut_first =
            part->low.place.empty() ? part->first_place : part->low.place.back() + 1;
        const std::int64_t cut_last =
            part->high.place.empty() ? part->last_place : part->high.place.back() - 1;
        Walker w{state_at(cut_first - 1), cut_first - 1};
        while (true) {
            const int k = w.next_line(true);
            if (w.place > cut_last) break;
            --left[static_cast<std::size_t>(k)];
        }
        walked_on_left.clear(), least_on_left = 0;
        // A part that one run holds with a part found before is more of that run's lines, as a
        // run's lines with some changed break into, or a run's found short while another's
        // lines were still counted: such parts are one run's (one_run_each). Where one run
        // holds every part found, the file is that run's with lines changed, no mixture, and
        // the search ends; where other runs are found too, it goes on while what is left holds
        // a part.
        const auto one_run_with_first = [&](const Part& q) {
            return &q == &parts.front() || one_run_holds(parts.front(), q);
        };
        const bool one_run = !parts.empty() && one_run_with_first(*part) &&
                             std::all_of(parts.begin(), parts.end(), one_run_with_first);
        parts.push_back(std::move(*part));
        if (one_run) break;
    }
    // Where no two spans are found, the runs may be samples of runs' lines.
    const auto sampled = [&]() -> std::optional<Mixture> {
        of_seed = {}; // let go before the samples' screen, which sweeps values of its own
        std::optional<Mixture> s = find_sampled(counts);
        if (s) set_order(t, *s);
        return s;
    };
    if (parts.size() < 2) return sampled();
    of_seed = {}; // let go before the parts are settled, which hold copies of them and the counts
    settle(parts, left);
    snap_ends(parts, left);
    pin_ends(parts, left);
    trim_ends(parts, left);
    one_run_each(parts);
    // Lines of a value that the parts hold more of than the file are lines the file lacks,
    // which the counts alone do not place where two of the runs write that value.
    Mixture m{{}, 0, 0, false, false};
    for (std::size_t k = 1; k <= rand_max; ++k) m.missing += std::max(0, -left[k]);
    std::int32_t lines_held = -m.missing;
    for (const Part& p : parts) {
        if (const std::optional<MixedRun> r = named(p)) {
            lines_held += r->held, m.runs.push_back(*r);
            m.missing += r->last_line - r->first_line + 1 - r->held; // lost between its parts
        }
    }
    if (m.runs.size() < 2) return std::nullopt;
    std::sort(m.runs.begin(), m.runs.end(),
              [](const MixedRun& x, const MixedRun& y) { return x.seed < y.seed; });
    m.others = t.lines() - (t.form.header ? 1 : 0) - lines_held;
    set_order(t, m);
    return m;
}

} // namespace powerlaw
