// The counts of a few values the file holds, compared with every seed's counts of them, give a
// short list of seeds; each of those runs is then counted whole against the file, and weighed
// against what a run of random draws would hold of the same lines.
#include "any_order.hpp"

#include "chance.hpp"
#include "cycle.hpp"
#include "pair_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>

namespace powerlaw {

namespace {

// Values whose counts are compared for every seed (values_to_weigh says which). Each draw is
// made by exactly 65536 states, so a run draws each value about 9 times, give or take 3; 16 of
// the values a file holds most often leave the true seed's counts far closer to the file's
// than any other run's but those that share most of its draws, even for a file that holds one
// in five of the run's lines (as measured on shuf's samples of whole runs).
constexpr std::size_t values_weighed = 16;

// Seeds counted whole from each of the two scores of the screen (below): the true seed and the
// few whose runs share most of its draws come first, far ahead of the rest.
constexpr std::size_t screened = 16;

// The most times that any run draws one value: 35, by seed 47856, as every run stepped draw by
// draw shows (tests/data/most_of_one_value.cpp). So no run holds more of the file's lines than
// the sum over values of min(c, 35), for the file's c lines of each.
constexpr std::int32_t most_of_one_value = 35;

// The values weighed whose counts key a seed where two runs' lines are looked for together: the
// first 10, 6 bits each (no run draws a value more than 35 times) in one 64-bit key. A key
// that is no pair's is met by chance some few times a file, and each pair met is counted whole.
constexpr std::size_t keyed = 10;

// A run's lines, about: N draws less the ones of 0, one in 32768 of them.
constexpr std::int64_t typical_lines = N - N / (rand_max + 1);

// The places of the 65536 states of draw d, d * 2^16 + x for the low parts x (modulo 2^31), in
// increasing order (places_of_draw, below). The low 16 bits of the states run through their
// 65536 values in as many steps, so the states at places n = 0 to 65535 give every low part x
// the low half n of its places. The map of 2^16 steps keeps a state's low part and adds to its
// high part (bits 16 to 30) a step of its own, delta(x), odd, modulo 2^15: it is s -> A s + C
// with A = 1 + 2^16 alpha and C = 2^16 gamma (modulo 2^32), so delta(x) = alpha x + gamma. From
// the state at place n, of high part y, the state of draw d is then j = (d - y) / delta(x)
// (modulo 2^15) maps on, at place n + 2^16 j: a multiply by delta's inverse, not 15 rounds of
// place_of. As the places come in order of their low half, one stable counting sort on their
// high half sorts them.
constexpr int low_rounds = 16;
constexpr RandJump by_low_parts = rand_jump(low_parts);
static_assert((by_low_parts.a & 0xFFFFu) == 1 && (by_low_parts.c & 0xFFFFu) == 0 &&
                  (by_low_parts.a >> 16) % 2 == 0 && (by_low_parts.c >> 16) % 2 == 1,
              "2^16 steps keep the low part, and add an odd step to the high part");

// That multiply is most of a draw's places: on x86-64 it is made twice, with AVX2's eight
// 32-bit multiplies a step and without, and the one the processor can run is chosen as the
// program starts (an ifunc, which ELF systems have; not under AddressSanitizer, which must be
// set up before any such choice is made).
#if defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define POWERLAW_SWEEP_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#else
#define POWERLAW_SWEEP_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef POWERLAW_SWEEP_CLONES
#define POWERLAW_SWEEP_CLONES
#endif

// Of a draw's low_parts places, spread over the cycle's 2^31, those within a run's N of its
// start: about 9, and past 64 in far fewer than one draw in 10^20 (more still fit, at a copy).
// A buffer for places_of_draw is made with room for them, so that they do not double it.
constexpr std::size_t places_past_end = 64;

// The places looked at side by side where a run's start or end falls among them (at_most): a
// high half holds about two of a draw's places, and more than four of those below a given
// place one time in some tens, for which the look goes on one by one.
constexpr std::size_t side_by_side = 4;

// The high halves a run's places reach, past the cycle's end: a run ends by 2^31 + N.
constexpr std::uint32_t high_halves = ((std::uint32_t{1} << 31) + std::uint32_t{N}) >> low_rounds;

// A draw's places, sorted (places_of_draw), and where each high half of them begins, so that
// the places up to any place are found at once, not by a sweep; with room for them made once.
struct DrawPlaces {
    // Sorted, then the same places a turn on that a run reaches past the cycle's end, then
    // side_by_side places past every run's end.
    std::vector<std::uint32_t> place = std::vector<std::uint32_t>(low_parts + places_past_end);
    // first[h]: how many of them lie below h * 2^16, for h up to high_halves.
    std::vector<std::uint32_t> first = std::vector<std::uint32_t>(high_halves + 2);
    std::vector<std::uint16_t> high = std::vector<std::uint16_t>(low_parts);

    // How many of the places are at most p, for p below 2^31 + N: those of the high halves below
    // p's, then those of its own up to p, side_by_side of them compared at once without a branch
    // (the places past them, of higher halves or past the end, are above p).
    std::uint32_t at_most(std::uint32_t p) const {
        const std::uint32_t from = first[p >> low_rounds];
        const std::uint32_t* q = place.data() + from;
        std::uint32_t n = from;
        for (std::size_t j = 0; j < side_by_side; ++j) n += q[j] <= p;
        if (q[side_by_side - 1] <= p)
            for (std::size_t j = side_by_side; q[j] <= p; ++j) ++n;
        return n;
    }
};

POWERLAW_SWEEP_CLONES
void places_of_draw(int d, DrawPlaces& out) {
    // The states at places 0 to 65535, eight runs of them stepped side by side. Then the high
    // half of each one's place of draw d, without a branch: delta's inverse modulo 2^15 by
    // Newton's steps, each doubling the bits it is right in (3 of them for any odd delta).
    std::vector<std::uint32_t>& state = out.place;
    state.resize(low_parts);
    constexpr std::uint32_t lanes = 8, lane = low_parts / lanes;
    {
        std::uint32_t s[lanes] = {0};
        const RandJump to_next_lane = rand_jump(lane);
        for (std::uint32_t j = 1; j < lanes; ++j) s[j] = to_next_lane(s[j - 1]);
        for (std::uint32_t n = 0; n < lane; ++n)
            for (std::uint32_t j = 0; j < lanes; ++j)
                state[j * lane + n] = s[j], s[j] = rand_next(s[j]);
    }
    constexpr std::uint32_t alpha = by_low_parts.a >> 16, gamma = by_low_parts.c >> 16;
    constexpr std::uint32_t high_mask = 0x7FFFu;
    const auto draw = static_cast<std::uint32_t>(d);
    for (std::uint32_t n = 0; n < low_parts; ++n) {
        const std::uint32_t s = state[n];
        const std::uint32_t delta = alpha * (s & 0xFFFFu) + gamma;   // odd
        std::uint32_t inverse = delta;                               // right in 3 bits
        for (int i = 0; i < 3; ++i) inverse *= 2u - delta * inverse; // 6, 12, 24 bits
        out.high[n] =
            static_cast<std::uint16_t>(((draw - (s >> low_rounds)) * inverse) & high_mask);
    }
    // The places come in order of their low half, n: one stable counting sort by the high half,
    // whose counts, summed, say where each high half begins.
    std::vector<std::uint32_t>& first = out.first;
    std::fill(first.begin(), first.end(), 0u);
    for (const std::uint16_t h : out.high) ++first[h + 1u];
    for (std::uint32_t h = 1; h <= buckets; ++h) first[h] += first[h - 1];
    for (std::uint32_t n = 0; n < low_parts; ++n)
        out.place[first[out.high[n]]++] = std::uint32_t{out.high[n]} << low_rounds | n;
    for (std::uint32_t h = buckets; h > 0; --h) first[h] = first[h - 1];
    first[0] = 0;
    // Then those a run can reach past the cycle's end, a turn on (below 2^32), the high halves
    // they lie in, and places past every run's end, for at_most.
    std::vector<std::uint32_t>& places = out.place;
    for (std::uint32_t j = 0; places[j] < std::uint32_t{N}; ++j)
        places.push_back(places[j] + (1u << 31));
    for (std::uint32_t h = buckets + 1, j = low_parts; h < first.size(); ++h) {
        while (j < places.size() && places[j] >> low_rounds < h) ++j;
        first[h] = j;
    }
    places.insert(places.end(), side_by_side, 0xFFFFFFFFu);
}

// Calls f(i, r) for each row i of the cycle's table with the count r of the places given
// (places_of_draw's) that its run draws, of its draws from + 1 to `to` (0 <= from < to <= N):
// places place[i] + from + 1 to place[i] + to, past the cycle's end onto its start.
template <typename F>
void for_each_count(const DrawPlaces& p, F f, std::uint32_t from = 0, std::uint32_t to = N) {
    for (std::size_t i = 0; i < seed_count; ++i) {
        const std::uint32_t start = cycle_table.place[i];
        f(i, static_cast<std::int32_t>(p.at_most(start + to) - p.at_most(start + from)));
    }
}

} // namespace

// The values the screen compares: the values_weighed that the file holds most often, those of
// as many lines spread evenly over the range of values. A run of random draws holds that many
// lines of a value seldom (a run draws each value about 9 times, and the file's most common
// ones 18 times or more where it holds a whole run), so each of them sets the seed's run apart
// from most others; a file that holds some of each of a run's values holds most copies of
// its most common ones; and lines changed to one value throughout take one of them.
std::vector<int> values_to_weigh(const DrawCounts& counts) {
    std::vector<std::int32_t> held; // the counts of the values the file holds
    for (std::size_t k = 1; k <= rand_max; ++k)
        if (counts[k] > 0) held.push_back(counts[k]);
    std::vector<int> out;
    if (held.empty()) return out;
    const std::size_t n = std::min(values_weighed, held.size());
    std::nth_element(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(n - 1), held.end(),
                     std::greater<>());
    const std::int32_t least = held[n - 1]; // the count of the last value taken
    std::vector<int> at_least;
    for (int k = 1; k <= rand_max; ++k) {
        const std::int32_t c = counts[static_cast<std::size_t>(k)];
        if (c > least) out.push_back(k);
        if (c == least) at_least.push_back(k);
    }
    const std::size_t rest = n - out.size();
    for (std::size_t i = 0; i < rest; ++i)
        out.push_back(at_least[(2 * i + 1) * at_least.size() / (2 * rest)]);
    return out;
}

namespace {

// The chance that the counts are weighed against: a run of random draws draws each value X
// times, X Poisson with mean lambda = N / 32768, and holds min(c, X) of the file's c lines of
// it. Their sum over the values has mean mu and variance v (sums of P(X >= j) and of
// (2j - 1) P(X >= j) for j up to c); each term lies within b = the largest c of its mean.
// Bernstein's inequality bounds the chance that one run holds mu + t or more by
// exp(-t^2 / (2 (v + b t / 3))); that is at most 1 / (65536 odds), for the best of all the
// seeds in one file in counts_share.odds(), where t = b g / 3 + sqrt((b g / 3)^2 + 2 g v),
// g = ln(65536 odds).
struct Chance {
    double mean, bound;
};

// Bernstein's bound above for a file's counts against draws X Poisson of mean lambda, at g =
// ln(hypotheses' odds). The tails are clamped at 0, where P(X < j) summed in doubles passes 1.
Chance bernstein_chance(const DrawCounts& counts, double lambda, double g) {
    constexpr int terms = 64; // P(X >= 64) is below 10^-25 for lambda near 9: min(c, X) <= 64
    double sum[terms + 1] = {0}, square[terms + 1] = {0}; // of P(X >= j), of (2j - 1) P(X >= j)
    double p = std::exp(-lambda), below = p;              // P(X = j), P(X < j + 1)
    for (int j = 1; j <= terms; ++j) {
        const double tail = std::max(0.0, 1 - below); // P(X >= j)
        sum[j] = sum[j - 1] + tail;
        square[j] = square[j - 1] + (2 * j - 1) * tail;
        p *= lambda / j;
        below += p;
    }
    double mean = 0, variance = 0, b = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) {
        const int c = std::min(counts[k], terms);
        mean += sum[c];
        variance += square[c] - sum[c] * sum[c];
        b = std::max(b, double(c));
    }
    const double third = b * g / 3;
    return {mean, third + std::sqrt(third * third + 2 * g * std::max(0.0, variance))};
}

Chance chance_of(const DrawCounts& counts) {
    return bernstein_chance(counts, double{N} / (rand_max + 1),
                            std::log(double{seed_count} * double(counts_share.odds())));
}

// The N draws of `seed`'s run counted by value into `run` (rand_max + 1 counts), its four
// quarters stepped side by side: four chains of steps, not one, for the processor to overlap.
void count_run(std::uint16_t seed, std::vector<std::int32_t>& run) {
    static_assert(N % 4 == 0);
    constexpr std::uint32_t quarter = N / 4;
    std::fill(run.begin(), run.end(), 0);
    const RandJump jump = rand_jump(quarter);
    std::uint32_t s[4] = {seed};
    for (int q = 1; q < 4; ++q) s[q] = jump(s[q - 1]);
    for (std::uint32_t d = 0; d < quarter; ++d)
        for (std::uint32_t& x : s) ++run[static_cast<std::size_t>(rand_draw(x = rand_next(x)))];
}

} // namespace

std::int32_t held_by_run(const DrawCounts& counts, std::uint16_t seed) {
    std::vector<std::int32_t> run(rand_max + 1);
    count_run(seed, run);
    std::int32_t held = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) held += std::min(counts[k], run[k]);
    return held;
}

namespace {

// The runs of the seeds at `rows` of the cycle's table against the file's counts, in the order
// of `rows`. Runs that overlap on the cycle, as those of seeds alike do, are counted in one
// walk: the first whole, and each next one from the one before it, the draws between their
// starts taken off the start and put on past the end, so that they cost the draws between them
// and not a run's each.
std::vector<CountFit> fits_of(const DrawCounts& counts, const std::vector<std::uint32_t>& rows) {
    std::vector<std::uint32_t> by_place = rows; // the table's rows are in the order of places
    std::sort(by_place.begin(), by_place.end());
    std::vector<CountFit> fit(rows.size());
    const auto put = [&](std::uint32_t row, CountFit f) {
        fit[static_cast<std::size_t>(std::find(rows.begin(), rows.end(), row) - rows.begin())] = f;
    };
    std::vector<std::int32_t> run(rand_max + 1);
    const RandJump past_run = rand_jump(std::uint32_t{N});
    for (std::size_t i = 0; i < by_place.size();) {
        const std::uint16_t seed = cycle_table.seed[by_place[i]];
        count_run(seed, run);
        std::int32_t held = 0;
        for (std::size_t k = 1; k <= rand_max; ++k) held += std::min(counts[k], run[k]);
        put(by_place[i], {seed, held, N - run[0]});
        // The states at the run's start and at its end, walked on together to the next run's.
        std::uint32_t from = seed, to = past_run(seed);
        for (++i; i < by_place.size(); ++i) {
            const std::uint32_t gap =
                cycle_table.place[by_place[i]] - cycle_table.place[by_place[i - 1]];
            if (gap > std::uint32_t{N}) break;
            for (std::uint32_t d = 0; d < gap; ++d) {
                const auto off = static_cast<std::size_t>(rand_draw(from = rand_next(from)));
                const auto on = static_cast<std::size_t>(rand_draw(to = rand_next(to)));
                const std::int32_t left = --run[off], before = run[on]++; // draws of 0 count too
                held -= off != 0 && left < counts[off];
                held += on != 0 && before < counts[on];
            }
            put(by_place[i], {cycle_table.seed[by_place[i]], held, N - run[0]});
        }
    }
    return fit;
}

// Keeps the `screened` rows of least score seen, the least first; a row's place breaks ties,
// never its seed's number.
struct Least {
    std::uint16_t score[screened];
    std::uint32_t row[screened];
    std::size_t n = 0;
    void see(std::uint16_t s, std::uint32_t r) {
        if (n == screened && s >= score[n - 1]) return;
        std::size_t i = n < screened ? n++ : n - 1;
        for (; i > 0 && score[i - 1] > s; --i) score[i] = score[i - 1], row[i] = row[i - 1];
        score[i] = s, row[i] = r;
    }
};

// The rows whose runs' counts of the values weighed come nearest the file's: as they are, for a
// file that holds all of a run's lines of those values, and scaled by the file's share of a
// run's lines, for one that holds some of each: the sums of |c - r| and of |c - f r| over the
// values, for the file's c and the run's r lines of a value, f = the file's lines / a run's,
// kept in 16ths. Each value adds at most 4095 sixteenths, as a run 256 lines off is as far
// off as any: 16 of them fit 16 bits.
std::vector<std::uint32_t> screen(const DrawCounts& counts, std::int64_t lines,
                                  WeighedCounts* weighed) {
    constexpr std::int64_t unit = 16, most = 4095;
    static_assert(values_weighed * most <= 0xFFFF);
    const std::int64_t share = (lines * unit + typical_lines / 2) / typical_lines; // f, in 16ths
    DrawPlaces places;
    std::vector<std::uint16_t> as_is(seed_count, 0), scaled(seed_count, 0);
    const std::vector<int> values = values_to_weigh(counts);
    if (weighed) weighed->values = values, weighed->of_seed.assign(values.size(), {});
    for (std::size_t v = 0; v < values.size(); ++v) {
        const int d = values[v];
        places_of_draw(d, places);
        const std::int64_t c = counts[static_cast<std::size_t>(d)];
        // Each seed's count as run_counts_of gives it, for the mixture, from the same sweep.
        std::uint8_t* by_seed = nullptr;
        if (weighed) weighed->of_seed[v].resize(seed_count), by_seed = weighed->of_seed[v].data();
        // What a run's r lines of the value add to each score, worked out once for each r a
        // run can have (most_of_one_value at most).
        std::uint16_t add_as_is[most_of_one_value + 1], add_scaled[most_of_one_value + 1];
        for (std::int64_t r = 0; r <= most_of_one_value; ++r) {
            add_as_is[r] = static_cast<std::uint16_t>(std::min(most, std::abs(c - r) * unit));
            add_scaled[r] =
                static_cast<std::uint16_t>(std::min(most, std::abs(c * unit - share * r)));
        }
        for_each_count(places, [&](std::size_t i, std::int32_t r) {
            const auto at = static_cast<std::size_t>(std::min(r, most_of_one_value)); // it is r
            as_is[i] = static_cast<std::uint16_t>(as_is[i] + add_as_is[at]);
            scaled[i] = static_cast<std::uint16_t>(scaled[i] + add_scaled[at]);
            if (by_seed) by_seed[cycle_table.seed[i]] = static_cast<std::uint8_t>(r);
        });
    }
    Least a, b;
    for (std::uint32_t i = 0; i < seed_count; ++i) a.see(as_is[i], i), b.see(scaled[i], i);
    std::vector<std::uint32_t> rows(a.row, a.row + a.n);
    for (std::size_t i = 0; i < b.n; ++i)
        if (std::find(rows.begin(), rows.end(), b.row[i]) == rows.end()) rows.push_back(b.row[i]);
    return rows;
}

} // namespace

std::vector<std::uint16_t> run_counts_of(int draw) {
    DrawPlaces places;
    places_of_draw(draw, places);
    // The high halves are done with once the places are sorted: their room, one count a seed,
    // is the seeds' counts, each written once (the table's seeds are every seed once).
    static_assert(low_parts == seed_count);
    std::vector<std::uint16_t> by_seed = std::move(places.high);
    for_each_count(places, [&](std::size_t i, std::int32_t r) {
        by_seed[cycle_table.seed[i]] = static_cast<std::uint16_t>(r);
    });
    return by_seed;
}

std::vector<std::vector<std::uint8_t>> run_counts_of(const std::vector<int>& draws) {
    static_assert(most_of_one_value <= 0xFF);
    DrawPlaces places;
    std::vector<std::vector<std::uint8_t>> out;
    for (const int d : draws) {
        places_of_draw(d, places);
        std::vector<std::uint8_t>& by_seed = out.emplace_back(seed_count);
        for_each_count(places, [&](std::size_t i, std::int32_t r) {
            by_seed[cycle_table.seed[i]] = static_cast<std::uint8_t>(r);
        });
    }
    return out;
}

std::vector<std::int64_t> weighted_run_counts(const std::vector<int>& draws,
                                              const std::vector<std::int64_t>& weights) {
    DrawPlaces places;
    // Summed in the order of the table's rows, the seeds' places, and put by seed once.
    std::vector<std::int64_t> by_row(seed_count, 0);
    for (std::size_t v = 0; v < draws.size(); ++v) {
        places_of_draw(draws[v], places);
        const std::int64_t w = weights[v];
        for_each_count(places, [&](std::size_t i, std::int32_t r) { by_row[i] += w * r; });
    }
    std::vector<std::int64_t> out(seed_count);
    for (std::size_t i = 0; i < seed_count; ++i) out[cycle_table.seed[i]] = by_row[i];
    return out;
}

namespace {

// How far past the best seed's differences from the file another's may be and still fit it
// alike, e being the share of their lines that the file and the best run differ in (below).
double alike_margin(std::uint16_t seed, std::uint16_t best, double e) {
    const auto a = static_cast<double>(std::min<std::int64_t>(apart(seed, best), N));
    const double g = std::log(double(counts_apart_share.odds())), third = 2 * g / 3;
    return std::min(a, third + std::sqrt(third * third + 16 * g * a * e));
}

// The file's lines that `seed`'s first `lines` lines hold, or its last, whichever hold more: a
// part of a run as head or tail leaves it is held whole at an end of its own run only, though
// every run that draws the same span holds it as well.
std::int32_t held_at_an_end(const DrawCounts& counts, std::uint16_t seed, std::int32_t lines) {
    std::vector<std::uint16_t> draws(N);
    std::uint32_t s = seed;
    for (std::uint16_t& d : draws) d = static_cast<std::uint16_t>(rand_draw(s = rand_next(s)));
    // A draw of 0 writes no line: the ends are counted in lines, as head and tail cut them.
    const auto held_by = [&](auto from, auto to) {
        std::vector<std::int32_t> run(rand_max + 1, 0);
        std::int32_t taken = 0;
        for (; from != to && taken < lines; ++from)
            if (*from != 0) ++run[*from], ++taken;
        std::int32_t held = 0;
        for (std::size_t k = 1; k <= rand_max; ++k) held += std::min(counts[k], run[k]);
        return held;
    };
    return std::max(held_by(draws.begin(), draws.end()), held_by(draws.rbegin(), draws.rend()));
}

// The log-likelihood that the file's lines `fit.held` of its run's are a sample of them taken
// at random, without regard to order (shuf -n): the product over the values of C(r, c) of the
// run's r lines and the file's c of each, the lines not held left out, over C(run's lines, held).
// Runs that share most of their draws hold a sample alike as a multiset, but where one lacks a
// copy of a value the file holds many of, it is the less likely to have given them.
double sample_likelihood(const DrawCounts& counts, const CountFit& fit) {
    std::vector<std::int32_t> run(rand_max + 1);
    count_run(fit.seed, run);
    const auto log_choose = [](double n, double k) {
        return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
    };
    double sum = -log_choose(fit.run_lines, fit.held);
    for (std::size_t k = 1; k <= rand_max; ++k)
        if (const std::int32_t c = std::min(counts[k], run[k]); c > 0) sum += log_choose(run[k], c);
    return sum;
}

// The seeds alike this many at most are weighed at their ends, a run's steps each; past them,
// the first that holds the most is named.
constexpr std::size_t ends_weighed = 2 * screened;

// Of seeds alike, the one named is one whose run holds the most of the file's lines: their
// order in the file tells nothing of a run where it is not the run's. Of those, the one whose
// first or last lines hold the most, then the first found. It is put first; the rest keep their
// order.
void name_most_held(const DrawCounts& counts, CountsFound& found) {
    std::vector<CountFit>& alike = found.seeds;
    if (alike.size() < 2) return;
    std::int32_t most = 0;
    for (const CountFit& x : alike) most = std::max(most, x.held);
    std::vector<std::size_t> top;
    for (std::size_t i = 0; i < alike.size(); ++i)
        if (alike[i].held == most) top.push_back(i);
    std::size_t named = top.front();
    if (top.size() > 1 && top.size() <= ends_weighed) {
        std::int32_t best = -1;
        for (const std::size_t i : top)
            if (const std::int32_t h = held_at_an_end(counts, alike[i].seed, found.lines); h > best)
                best = h, named = i;
        // Where no run's end holds them all, the lines are drawn from all through a run (shuf
        // -n): runs that share most of its draws may hold every one of them too, and the one
        // whose run the file is likeliest a sample of is named.
        if (best < most) {
            double likeliest = -INFINITY;
            for (const std::size_t i : top)
                if (const double l = sample_likelihood(counts, alike[i]); l > likeliest)
                    likeliest = l, named = i;
        }
    }
    std::rotate(alike.begin(), alike.begin() + static_cast<std::ptrdiff_t>(named),
                alike.begin() + static_cast<std::ptrdiff_t>(named) + 1);
}

} // namespace

CountsFound seeds_by_counts(const DrawCounts& counts, WeighedCounts* weighed) {
    CountsFound found{{}, 0, 0, 0};
    for (std::size_t k = 1; k <= rand_max; ++k) found.lines += counts[k];
    const Chance chance = chance_of(counts);
    found.chance = chance.mean, found.bound = chance.bound;
    // Where even a run that held every line it could would hold no more than chance gives,
    // nothing can be told, and nothing is counted.
    std::int64_t most_held = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) most_held += std::min(counts[k], most_of_one_value);
    if (static_cast<double>(most_held) <= chance.mean + chance.bound) return found;
    std::vector<CountFit> fits = fits_of(counts, screen(counts, found.lines, weighed));
    // The seed whose run differs from the file by the fewest lines, either way.
    const auto differences = [&](const CountFit& x) {
        return std::int64_t{found.lines} + x.run_lines - 2 * std::int64_t{x.held};
    };
    std::stable_sort(fits.begin(), fits.end(), [&](const CountFit& x, const CountFit& y) {
        return differences(x) < differences(y);
    });
    const CountFit best = fits.front();
    if (best.held <= chance.mean + chance.bound) return found;
    // Others are alike with it where their differences from the file exceed its by less than
    // chance moves them. Two runs a draws apart (a at most N, where they share none) differ
    // only in the 2a draws that one of them makes, each of which moves the differences by 2
    // at most, and by chance about as often as the file and the best run differ, a share e of
    // their lines: Bernstein's bound for that sum at one in counts_apart_share.odds(), t_a =
    // 2 g / 3 + sqrt((2 g / 3)^2 + 16 g a e), g = ln odds. Nor is a margin more than a, where the
    // file sides with one run on as many lines as there are draws between them (seeds 0 and 1: one
    // draw), or more than twice the bound on a count (a line held more is one difference
    // fewer on each side).
    const double e = double(differences(best)) / (found.lines + best.run_lines);
    for (const CountFit& x : fits) {
        const double margin = std::min(alike_margin(x.seed, best.seed, e), 2 * chance.bound);
        // In a part of a run, where the nearest lacks more of its own lines than the margin, a
        // run that holds as many of the file's lines is alike too: the lines past the part
        // that each run writes tell nothing of which made it.
        const bool part = double(best.run_lines - best.held) >= margin;
        if (x.seed == best.seed || double(differences(x) - differences(best)) < margin ||
            (part && x.held >= best.held))
            found.seeds.push_back(x);
    }
    name_most_held(counts, found);
    return found;
}

namespace {

// Lines of the run at most this many apart count as neighbours, for the order of a file that
// keeps the run's order (or its reverse) with some lines lost between. Two lines of the run
// that are no neighbours of theirs are neighbours by chance about once in 250 pairs: each is
// one of about 9 lines of its value, and 16 of 300000 lines follow a line.
constexpr std::int32_t near_lines = 16;

// The pairs of lines in a row that are compared with the run's order: as many, spread evenly
// over the file, tell the share that keeps it to within a few hundredths.
constexpr std::size_t sampled_pairs = 1024;

// Whether some line of the run in b (line numbers, increasing) comes 1 to near_lines lines
// after some line in a.
bool follows(const std::int32_t* a, const std::int32_t* a_end, const std::int32_t* b,
             const std::int32_t* b_end) {
    for (; a != a_end; ++a) {
        while (b != b_end && *b <= *a) ++b;
        if (b == b_end) return false;
        if (*b - *a <= near_lines) return true;
    }
    return false;
}

// Whether n pairs keep an order but for one in a hundred: lines in no order keep each of these
// about one time in two at most, and pieces of the run moved about keep its order within
// each piece, and break it between them.
bool most(std::int64_t kept, std::int64_t n) { return n > 0 && 100 * kept >= 99 * n; }

// Of the pairs sampled (draws in a row, in the file's order), those whose later line is the
// run's near after the earlier one, and those where it is near before it, from one pass over
// `seed`'s run for the line numbers of the draws they hold.
std::pair<std::int64_t, std::int64_t> near_pairs(std::uint16_t seed,
                                                 const std::vector<std::pair<int, int>>& sample) {
    std::vector<bool> needed(rand_max + 1, false);
    for (const auto& [a, b] : sample)
        needed[static_cast<std::size_t>(a)] = true, needed[static_cast<std::size_t>(b)] = true;
    std::vector<std::pair<int, std::int32_t>> at; // (draw, line number), in the run's order
    std::uint32_t s = seed;
    for (std::int32_t d = 0, n = 0; d < N; ++d) {
        const int k = rand_draw(s = rand_next(s));
        if (k == 0) continue; // writes no line
        ++n;
        if (needed[static_cast<std::size_t>(k)]) at.push_back({k, n});
    }
    // The line numbers by draw, then line: as they come in order of their lines, each draw's
    // are put in order from where its own begin, a counting sort. from[k] is where draw k's
    // begin, then, as each is put, where the next one goes: once all are, where they end.
    std::vector<std::int32_t> from(rand_max + 1, 0), line(at.size());
    for (const auto& [k, n] : at)
        if (k < rand_max) ++from[static_cast<std::size_t>(k) + 1];
    for (std::size_t k = 1; k < from.size(); ++k) from[k] += from[k - 1];
    for (const auto& [k, n] : at)
        line[static_cast<std::size_t>(from[static_cast<std::size_t>(k)]++)] = n;
    const auto lines_of = [&](int k) { // draw k's begin where draw k - 1's end
        const auto u = static_cast<std::size_t>(k);
        return std::pair{line.data() + from[u - 1], line.data() + from[u]};
    };
    std::int64_t forward = 0, backward = 0;
    for (const auto& [prev, k] : sample) {
        const auto [a, a_end] = lines_of(prev);
        const auto [b, b_end] = lines_of(k);
        forward += follows(a, a_end, b, b_end);
        backward += follows(b, b_end, a, a_end);
    }
    return {forward, backward};
}

} // namespace

InAnyOrder compare_in_any_order(const FileLines& t, ByteSource& src, const CountFit& fit) {
    InAnyOrder o{fit, Order::other, 0, {}, 0, {}};
    std::vector<std::int32_t> left(rand_max + 1); // the run's lines of each draw not yet met
    count_run(fit.seed, left);
    // The pairs of the file's lines in a row that the run holds: all are compared by value,
    // an even sample with the run's order.
    std::int64_t pairs = 0, up = 0, down = 0;
    const std::int64_t stride = std::max<std::int64_t>(1, fit.held / std::int64_t{sampled_pairs});
    std::int64_t to_sample = stride;
    std::vector<std::pair<int, int>> sample;
    std::vector<bool> other(static_cast<std::size_t>(t.lines()), false);
    std::int32_t last_other = 0; // the file's last line that is not the run's, from 1
    int prev = 0;
    for (std::int32_t i = t.form.header ? 1 : 0; i < t.lines(); ++i) { // a header: with the form
        const int k = t.draw(i);
        if (k <= 0 || left[static_cast<std::size_t>(k)] == 0) {
            ++o.other_lines;
            other[static_cast<std::size_t>(i)] = true, last_other = i + 1;
            continue;
        }
        --left[static_cast<std::size_t>(k)];
        if (prev != 0) {
            ++pairs;
            up += k >= prev, down += k <= prev;
            if (--to_sample == 0) { // each stride-th pair, counted down: no division a line
                to_sample = stride;
                if (sample.size() < sampled_pairs) sample.push_back({prev, k});
            }
        }
        prev = k;
    }
    // The lines not the run's, by their texts: read again, as the table holds no text.
    each_line_text(
        src, last_other,
        [&](std::int32_t line) { return other[static_cast<std::size_t>(line - 1)]; },
        [&](std::int32_t line, std::string_view text) {
            const auto same = std::find_if(o.others.begin(), o.others.end(),
                                           [&](const Listed& x) { return x.text == text; });
            if (same != o.others.end())
                ++same->lines;
            else if (o.others.size() < max_values)
                o.others.push_back({static_cast<std::size_t>(line), 1, std::string(text)});
        });
    for (std::size_t k = 1; k <= rand_max; ++k) {
        if (left[k] == 0) continue;
        o.missing_lines += left[k];
        if (o.missing.size() < max_values) o.missing.push_back({k, left[k]});
    }
    left = {}, other = {}; // let go before the run is walked again for the order
    if (most(up, pairs))
        o.order = Order::sorted;
    else if (most(down, pairs))
        o.order = Order::sorted_in_reverse;
    else if (const auto [forward, backward] = near_pairs(fit.seed, sample);
             most(forward, static_cast<std::int64_t>(sample.size())))
        o.order = Order::runs_order;
    else if (most(backward, static_cast<std::int64_t>(sample.size())))
        o.order = Order::reverse_order;
    return o;
}

std::optional<TwoRuns> two_runs_in_any_order(const FileLines& t, const DrawCounts& counts) {
    std::int32_t lines = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) lines += counts[k];
    const std::vector<int> values = values_to_weigh(counts);
    if (lines <= N || values.size() < keyed) return std::nullopt;
    // Each seed's counts of the values keyed, 6 bits each, as one key, made one value at a
    // time; the seeds sorted by their keys.
    std::vector<std::uint64_t> key(seed_count, 0);
    for (std::size_t i = 0; i < keyed; ++i) {
        const std::vector<std::uint16_t> c = run_counts_of(values[i]);
        for (std::uint32_t seed = 0; seed < seed_count; ++seed)
            key[seed] |= std::uint64_t{c[seed]} << (6 * i);
    }
    std::vector<std::uint16_t> order(seed_count);
    for (std::uint32_t seed = 0; seed < seed_count; ++seed)
        order[seed] = static_cast<std::uint16_t>(seed);
    std::sort(order.begin(), order.end(),
              [&](std::uint16_t x, std::uint16_t y) { return key[x] < key[y]; });
    // Each pair whose counts add up to the file's, counted whole: the pair that holds the most.
    std::optional<TwoRuns> best;
    std::int64_t best_held = 0;
    std::vector<std::int32_t> run_a, run_b; // made at the first pair found
    for (std::uint32_t a = 0; a < seed_count; ++a) {
        // The counts the file has left once a's are taken, as a key.
        std::uint64_t want = 0;
        bool fits = true;
        for (std::size_t i = 0; i < keyed && fits; ++i) {
            const auto left = static_cast<std::int32_t>(
                counts[static_cast<std::size_t>(values[i])] - ((key[a] >> (6 * i)) & 63));
            fits = left >= 0 && left <= most_of_one_value;
            want |= std::uint64_t(left & 63) << (6 * i);
        }
        if (!fits) continue;
        for (auto it = std::partition_point(order.begin(), order.end(),
                                            [&](std::uint16_t x) { return key[x] < want; });
             it != order.end() && key[*it] == want; ++it) {
            if (*it <= a) continue; // each pair once, the lower seed first
            run_a.resize(rand_max + 1), run_b.resize(rand_max + 1);
            count_run(static_cast<std::uint16_t>(a), run_a);
            count_run(*it, run_b);
            std::int32_t held_a = 0, held_b = 0;
            for (std::size_t k = 1; k <= rand_max; ++k) {
                const std::int32_t from_a = std::min(counts[k], run_a[k]);
                held_a += from_a, held_b += std::min(counts[k] - from_a, run_b[k]);
            }
            if (held_a + held_b <= best_held) continue;
            best_held = held_a + held_b;
            best = TwoRuns{{static_cast<std::uint16_t>(a), held_a, N - run_a[0]},
                           {*it, held_b, N - run_b[0]},
                           t.lines() - (t.form.header ? 1 : 0) - held_a - held_b,
                           false,
                           false};
        }
    }
    // The two must hold nearly all of the file's lines: a pair of runs of random draws holds
    // some nine in ten.
    if (!best || 100 * best_held < 99 * std::int64_t{lines}) return std::nullopt;
    const DrawOrder lines_order = order_of_draws(t);
    best->sorted = lines_order.sorted, best->reversed = lines_order.reversed;
    return best;
}

DrawOrder order_of_draws(const FileLines& t) {
    std::int64_t up = 0, down = 0, pairs = 0;
    for (std::int32_t i = 0, prev = -1; i < t.lines(); ++i) {
        const int k = t.draw(i);
        if (k <= 0) continue;
        if (prev > 0) ++pairs, up += k >= prev, down += k <= prev;
        prev = k;
    }
    const bool sorted = 100 * up >= 99 * pairs;
    return {sorted, !sorted && 100 * down >= 99 * pairs};
}

DrawCounts draw_counts(const FileLines& t) {
    DrawCounts count(rand_max + 1, 0);
    for (std::int32_t i = 0; i < t.lines(); ++i)
        if (const int k = t.draw(i); k > 0) ++count[static_cast<std::size_t>(k)];
    return count;
}

namespace {

// The chance that a window of L lines of random draws, at any of the cycle's 2^31 places, holds
// as many of the file's lines as one that does: it draws each value X times, X Poisson of
// mean L / 32767 (twice the chance at most of L balls in 32767 bins, as holding more is an event
// that more balls make likelier: Mitzenmacher and Upfal, corollary 5.11), and holds min(c, X) of
// the file's c lines of it. Bernstein's bound as for whole runs (chance_of), with g =
// ln(2 2^31 odds), at one in span_share.odds() for the best of the windows.
Chance span_chance(const DrawCounts& counts, std::int32_t lines) {
    return bernstein_chance(counts, double(lines) / rand_max,
                            std::log(2 * double(cycle_length) * double(span_share.odds())));
}

// The file's lines a span of the cycle can be looked for in at most: past them, each value is
// held so often that a window of random draws holds nearly as many of them as the span, and the
// whole runs' counts tell such a part (seeds_by_counts).
constexpr std::int32_t most_span_lines = N / 4;

// The lines walked from each of a value's 65536 states, each way, that a screen may take, and
// the candidates it keeps to be counted whole (below).
constexpr std::int32_t most_walked = 128;
constexpr std::size_t span_candidates = 8;

// ln P(Bin(n, q) >= m), summed from m up.
double log_binomial_tail(int n, int m, double q) {
    double sum = 0;
    for (int j = m; j <= n; ++j)
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) +
                        j * std::log(q) + (n - j) * std::log1p(-q));
    return std::log(sum);
}

// The span of the cycle, in any order, whose window of the file's `lines` lines holds the most
// of them, where that beats chance (span_chance): the file is a part of the cycle's lines,
// shuffled or sorted (head -n 1000 | shuf, sed -n a,bp | sort -n), too few for whole runs'
// counts to tell. The span holds the states of every value the file holds, so one of the 65536
// states of the value the file holds most often is among its lines: from each, the lines a few
// on either way are walked, and a side whose lines the file holds but for one in 16 keeps the
// state, as lines of random draws are held only one time in 1 / q (q the share of values the
// file holds; the lines walked are as many as leave one state in 4 of the 131072 sides kept by
// chance). Each state kept is counted whole: the window moved along its lines, its first line
// from lines - 1 before the state to the state, the most held kept. The first place of the
// window and its last, or nothing.
struct SpanFound {
    std::int64_t lo, hi;
    std::int32_t held;
};
std::optional<SpanFound> span_in_any_order(const DrawCounts& counts, std::int32_t lines,
                                           const Chance& chance) {
    if (lines < 2 || lines > most_span_lines || double(lines) <= chance.mean + chance.bound)
        return std::nullopt;
    int anchor = 1, values = 0;
    for (int k = 1; k <= rand_max; ++k) {
        values += counts[static_cast<std::size_t>(k)] > 0;
        if (counts[static_cast<std::size_t>(k)] > counts[static_cast<std::size_t>(anchor)])
            anchor = k;
    }
    const double q = double(values) / rand_max;
    if (q >= 1) return std::nullopt; // every line of random draws is held: no side tells
    const std::int32_t most_side = std::min(most_walked, (lines - 1) / 2);
    std::int32_t walk = 0, lacks = 0;
    for (std::int32_t w = 1; w <= most_side && walk == 0; w = w < 4 ? w + 1 : w * 2) {
        const std::int32_t a = w / 16;
        if (std::log(2.0 * seed_count) + log_binomial_tail(w, w - a, q) < std::log(0.25))
            walk = w, lacks = a;
    }
    if (walk == 0) return std::nullopt;
    std::vector<std::uint8_t> holds(rand_max + 1);
    for (std::size_t k = 1; k <= rand_max; ++k) holds[k] = counts[k] > 0;
    // The states kept, by the lines held on their better side.
    std::vector<std::pair<std::int32_t, std::uint32_t>> kept;
    for (std::uint32_t x = 0; x < low_parts; ++x) {
        const std::uint32_t s0 = static_cast<std::uint32_t>(anchor) << low_rounds | x;
        std::int32_t best = -1;
        for (const bool forward : {true, false}) {
            std::uint32_t s = s0;
            std::int32_t held = 0, missed = 0;
            for (std::int32_t n = 0; n < walk && missed <= lacks; ++n) {
                s = forward ? rand_next_line(s) : rand_prev_line(s);
                const bool h = holds[static_cast<std::size_t>(rand_draw(s))] != 0;
                held += h, missed += !h;
            }
            if (missed <= lacks) best = std::max(best, held);
        }
        if (best < 0) continue;
        kept.push_back({best, s0});
        if (kept.size() > 4 * span_candidates) {
            std::sort(kept.begin(), kept.end(), std::greater<>());
            kept.resize(span_candidates);
        }
    }
    std::sort(kept.begin(), kept.end(), std::greater<>());
    if (kept.size() > span_candidates) kept.resize(span_candidates);
    std::optional<SpanFound> found;
    std::uint32_t found_first = 0;
    std::vector<std::int32_t> in(rand_max + 1);
    for (const auto& [score, s0] : kept) {
        std::fill(in.begin(), in.end(), 0);
        std::int32_t held = 0;
        const auto move = [&](std::uint32_t s, int by) {
            const auto k = static_cast<std::size_t>(rand_draw(s));
            if (by > 0)
                held += in[k]++ < counts[k];
            else
                held -= --in[k] < counts[k];
        };
        std::uint32_t head = s0;
        for (std::int32_t n = 1; n < lines; ++n) head = rand_prev_line(head);
        std::uint32_t tail = head;
        move(head, 1);
        for (std::int32_t n = 1; n < lines; ++n) tail = rand_next_line(tail), move(tail, 1);
        std::int32_t most = held;
        std::uint32_t first = head;
        for (std::int32_t n = 1; n < lines; ++n) {
            move(head, -1), head = rand_next_line(head);
            tail = rand_next_line(tail), move(tail, 1);
            if (held > most) most = held, first = head;
        }
        if (!found || most > found->held) found = SpanFound{0, 0, most}, found_first = first;
    }
    // The rule span_beats_chance states; and the span must explain the file, holding all but
    // one in a hundred of its lines: spans of several runs' lines together (head of each, sorted
    // together) are a mixture's, and one of them alone says nothing of the rest.
    if (!found || double(found->held) <= chance.mean + chance.bound ||
        100 * std::int64_t{found->held} < 99 * std::int64_t{lines})
        return std::nullopt;
    // The window cut back at each end past lines the file holds no more of: where the file lacks
    // some of the span's lines or holds others, the window reaches past the span, and the runs
    // that hold the span whole are those that made it. Then its places: its first line's, to
    // its last line's, draws of 0 between counted.
    std::fill(in.begin(), in.end(), 0);
    std::uint32_t last = found_first;
    ++in[static_cast<std::size_t>(rand_draw(last))];
    for (std::int32_t n = 1; n < lines; ++n)
        last = rand_next_line(last), ++in[static_cast<std::size_t>(rand_draw(last))];
    std::int32_t kept_lines = lines;
    const auto past_file = [&](std::uint32_t s) {
        const auto k = static_cast<std::size_t>(rand_draw(s));
        return in[k] > counts[k] ? (--in[k], true) : false;
    };
    while (kept_lines > 1 && past_file(found_first))
        found_first = rand_next_line(found_first), --kept_lines;
    while (kept_lines > 1 && past_file(last)) last = rand_prev_line(last), --kept_lines;
    std::int64_t draws = 1;
    for (std::uint32_t s = found_first; s != last; s = rand_next(s)) ++draws;
    found->lo = place_of(found_first & rand_low31), found->hi = found->lo + draws - 1;
    return found;
}

// The runs that hold a span found whole, as seeds alike (they draw the same lines), the one
// named first: the first whose first or last line the span holds, as head and tail leave a
// part of its own run; else the first of those that hold the most of the file's lines.
CountsFound seeds_of_span(const DrawCounts& counts, const SpanFound& span, CountsFound found) {
    std::vector<std::uint32_t> rows;
    std::vector<bool> at_an_end;
    for_each_run_over(span.lo, span.hi, [&](const RunOver& r) {
        if (r.start >= span.lo || r.start + N < span.hi) return; // not the whole span
        const RunIn in = run_in(r, span.lo, span.hi);
        rows.push_back(r.row), at_an_end.push_back(in.has_first || in.has_last);
    });
    const std::vector<CountFit> fits = fits_of(counts, rows);
    std::size_t named = 0;
    for (std::size_t i = 1; i < fits.size(); ++i)
        if (at_an_end[i] != at_an_end[named] ? at_an_end[i] : fits[i].held > fits[named].held)
            named = i;
    if (fits.empty()) return found;
    found.seeds.push_back(fits[named]);
    for (std::size_t i = 0; i < fits.size(); ++i)
        if (i != named) found.seeds.push_back(fits[i]);
    return found;
}

} // namespace

bool span_beats_chance(const DrawCounts& counts, std::int32_t lines, std::int32_t held) {
    const Chance c = span_chance(counts, lines);
    return double(held) > c.mean + c.bound;
}

CountsFit find_in_any_order(const FileLines& t, ByteSource& src, const DrawCounts& counts) {
    CountsFit out{{}, {}, {}, {}};
    out.counts = seeds_by_counts(counts, &out.weighed);
    if (out.counts.seeds.empty())
        if (const std::optional<SpanFound> span =
                span_in_any_order(counts, out.counts.lines, span_chance(counts, out.counts.lines)))
            out.counts = seeds_of_span(counts, *span, std::move(out.counts));
    if (out.counts.seeds.empty())
        out.two = two_runs_in_any_order(t, counts);
    else
        out.one = compare_in_any_order(t, src, out.counts.seeds.front());
    return out;
}

} // namespace powerlaw

namespace powerlaw {

namespace {

// The draws whose states the coarse screen places on the cycle at most, the narrowest bins'
// first (places_of_draws). At 2 decimals, a few tens of bins near 10; at 1, the
// three top ones, whose counts already leave the run's seed among the few nearest the file's.
constexpr int coarse_screen_draws = 96;

// Seeds counted whole from the coarse screen: the nearest, as in the screen of draws.
constexpr std::size_t coarse_screened = 2 * screened;

// What the bins screened at the runs' ends need to tell at least, in bits, where fewer will
// do: a run's count of a bin of mean l matches the file's by chance with probability about
// 1 / sqrt(2 pi l), so bins of log2(sqrt(2 pi l)) bits each leave one seed's end in 2^40 as near
// as the run's, far fewer than the 32 kept of the 131072 ends; and the margin keeps in the
// screen the end of a run that starts some lines off a span the file holds (spans_near).
// A bin of l below 1 / (2 pi) tells nothing by that measure, not less than nothing; a file whose
// narrowest bin is so (L lines, l = w L / 32767 for its w draws: L below 5216 / w) cannot reach
// 40 bits anyway, as its other 15 bins, of 95 draws at most, tell at most 15 times
// log2(sqrt(95 / 15 / w)), some 20 bits: it screens the same bins either way, all the caps allow.
constexpr double part_screen_bits = 40;

// The lines of the file that fit a range of draws, and the bins those ranges make.
struct Bins {
    std::vector<std::uint16_t> of_draw;     // each draw's bin, from 1; 0: in none
    std::vector<std::pair<int, int>> range; // each bin's draws, first..last
    std::vector<std::int32_t> count;        // the file's lines in each
};

// Row i's bin, from 0; -1: in none. Worked out where it is wanted, not held, as the rows are.
std::int32_t bin_of_row(const Bins& b, const FileLines& t, std::int32_t i) {
    const Row& r = t.rows[static_cast<std::size_t>(i)];
    if (t.other_number(i) || r.first > r.last || r.first == 0) return -1;
    return b.of_draw[r.first] - 1;
}

Bins bins_of(const FileLines& t) {
    Bins b;
    if (!t.form.values) return b;
    // The ranges by their first draw, the furthest last of each: then joined in one sweep.
    std::vector<std::uint16_t> last_of(rand_max + 1, 0);
    for (std::int32_t i = t.form.header ? 1 : 0; i < t.lines(); ++i) {
        const Row& r = t.rows[static_cast<std::size_t>(i)];
        const std::uint16_t first = r.first, last = r.last; // copies: Row is packed
        if (!t.other_number(i) && first <= last && first > 0)
            last_of[first] = std::max(last_of[first], last);
    }
    for (int k = 1; k <= rand_max; ++k) {
        const int last = last_of[static_cast<std::size_t>(k)];
        if (last == 0) continue;
        if (!b.range.empty() && k <= b.range.back().second)
            b.range.back().second = std::max(b.range.back().second, last);
        else
            b.range.push_back({k, last});
    }
    b.of_draw.assign(rand_max + 1, 0);
    for (std::size_t n = 0; n < b.range.size(); ++n)
        for (int k = b.range[n].first; k <= b.range[n].second; ++k)
            b.of_draw[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(n + 1);
    b.count.assign(b.range.size(), 0);
    for (std::int32_t i = t.form.header ? 1 : 0; i < t.lines(); ++i)
        if (const std::int32_t n = bin_of_row(b, t, i); n >= 0)
            ++b.count[static_cast<std::size_t>(n)];
    return b;
}

// Whether bin n is the file's first or its last: a file of a run's values below or above some
// value (sort -n | head, or tail) holds only part of the run's lines of the value it stops at,
// so there a run's lines past the file's are no difference.
bool at_an_end(const Bins& b, std::size_t n) { return n == 0 || n + 1 == b.range.size(); }

// The lines of a run the file's coarse values are weighed against: the whole run, or as many
// lines as the file's from its start or up to its end (head or tail of the run, then shuffled
// or sorted), or from some line of it (a span: sed -n a,bp).
enum class RunEnd { none, first, last, span };
struct RunPart {
    RunEnd end = RunEnd::none;
    std::int32_t lines = 0;      // at an end or in a span, how many
    std::int32_t first_line = 0; // of a span, the run's line it starts at, from 1
};

// The draws of the n states after `state` counted by value into `run` (added to it; draws of 0
// at run[0]), four quarters of them stepped side by side, as count_run does a whole run.
void add_draws(std::uint32_t state, std::uint32_t n, std::vector<std::int32_t>& run) {
    const std::uint32_t quarter = n / 4;
    const RandJump jump = rand_jump(quarter);
    std::uint32_t s[4] = {state};
    for (int q = 1; q < 4; ++q) s[q] = jump(s[q - 1]);
    for (std::uint32_t d = 0; d < quarter; ++d)
        for (std::uint32_t& x : s) ++run[static_cast<std::size_t>(rand_draw(x = rand_next(x)))];
    for (std::uint32_t d = 4 * quarter; d < n; ++d)
        ++run[static_cast<std::size_t>(rand_draw(s[3] = rand_next(s[3])))];
}

// The draws of part p of `seed`'s run counted by value into `run` (rand_max + 1 counts; where
// the run has fewer lines than the part, none). At an end, as many draws as the part's lines
// are counted side by side (add_draws), then a line more for each draw of 0 among them.
void count_part(std::uint16_t seed, const RunPart& p, std::vector<std::int32_t>& run) {
    if (p.end == RunEnd::none) return count_run(seed, run);
    std::fill(run.begin(), run.end(), 0);
    const std::int32_t skipped = p.end == RunEnd::span ? p.first_line - 1 : 0;
    if (skipped < 0 || skipped + p.lines > run_lines(seed)) return;
    const auto lines = static_cast<std::uint32_t>(p.lines);
    if (p.end == RunEnd::first) {
        add_draws(seed, lines, run);
        for (std::uint32_t s = rand_jump(lines)(seed); run[0] > 0; --run[0])
            s = rand_next_line(s), ++run[static_cast<std::size_t>(rand_draw(s))];
        return;
    }
    if (p.end == RunEnd::span) {
        std::uint32_t s = seed;
        for (std::int32_t n = 0; n < skipped; ++n) s = rand_next_line(s);
        for (std::int32_t n = 0; n < p.lines; ++n)
            s = rand_next_line(s), ++run[static_cast<std::size_t>(rand_draw(s))];
        return;
    }
    // The last: the run's draws N - lines + 1 to N, then lines back from draw N - lines.
    const std::uint32_t before = rand_jump(N - lines)(seed); // the state of draw N - lines
    add_draws(before, lines, run);
    for (std::uint32_t s = before; run[0] > 0; s = rand_prev(s))
        if (const int k = rand_draw(s); k != 0) --run[0], ++run[static_cast<std::size_t>(k)];
}

// A run's lines in each bin, and in none, from its counts by draw.
struct BinFit {
    std::uint16_t seed;
    std::int64_t differences; // the lines by which the file's bins and the run's differ, in
                              // the bins the file has lines in
    std::int32_t held, run_lines;
    std::vector<std::int32_t> in_bin;
    RunPart part;
};

BinFit bin_fit(const Bins& b, std::uint16_t seed, const RunPart& part,
               std::vector<std::int32_t>& run) {
    count_part(seed, part, run);
    const std::int32_t lines = part.end == RunEnd::none ? N - run[0] : run_lines(seed);
    BinFit f{seed, 0, 0, lines, std::vector<std::int32_t>(b.range.size(), 0), part};
    for (std::size_t k = 1; k <= rand_max; ++k)
        if (const std::uint16_t n = b.of_draw[k]; n > 0) f.in_bin[n - 1u] += run[k];
    for (std::size_t n = 0; n < b.range.size(); ++n) {
        const std::int32_t c = b.count[n], r = f.in_bin[n];
        f.differences += at_an_end(b, n) ? std::max(0, c - r) : std::abs(c - r);
        f.held += std::min(c, r);
    }
    return f;
}

// The state of the first line of `fit`'s part at one end of its run.
std::uint32_t first_line_state(const BinFit& fit) {
    if (fit.part.end == RunEnd::first) return rand_next_line(fit.seed);
    std::uint32_t s = rand_jump(N)(fit.seed); // the run's last state, its last line's or after it
    if (rand_draw(s) == 0) s = rand_prev_line(s);
    for (std::int32_t n = 1; n < fit.part.lines; ++n) s = rand_prev_line(s);
    return s;
}

// A part found at one end of a run that differs from the file by some lines may be a span of
// the lines on the cycle near it, which runs starting a little before or after hold whole (sed
// -n a,bp of a run, shuffled: the run found is the one whose start lies nearest a). The
// window of as many lines, moved line by line from as many lines before the part to as many
// after, its differences from the file's bins kept as it goes (a line in, a line out), the
// nearest first; then the runs that hold that window whole, each fitted as such. None where
// no window comes nearer than the part, or no run holds the nearest whole.
std::vector<BinFit> spans_near(const Bins& b, const BinFit& fit, std::vector<std::int32_t>& run) {
    const std::int32_t lines = fit.part.lines;
    std::vector<std::int32_t> in(b.range.size(), 0);
    const auto term = [&](std::size_t n) -> std::int64_t {
        const std::int32_t c = b.count[n], w = in[n];
        return at_an_end(b, n) ? std::max(0, c - w) : std::abs(c - w);
    };
    std::int64_t d = 0;
    for (std::size_t n = 0; n < b.range.size(); ++n) d += term(n);
    const auto move = [&](std::uint32_t state, int by) {
        if (const std::uint16_t n = b.of_draw[static_cast<std::size_t>(rand_draw(state))]; n > 0)
            d -= term(n - 1u), in[n - 1u] += by, d += term(n - 1u);
    };
    std::uint32_t head = first_line_state(fit);
    for (std::int32_t n = 0; n < lines; ++n) head = rand_prev_line(head);
    std::uint32_t tail = head;
    move(head, 1);
    for (std::int32_t n = 1; n < lines; ++n) tail = rand_next_line(tail), move(tail, 1);
    std::int64_t least = d;
    std::uint32_t at = head;
    for (std::int32_t shift = 1 - lines; shift <= lines; ++shift) {
        move(head, -1), head = rand_next_line(head);
        tail = rand_next_line(tail), move(tail, 1);
        if (d < least) least = d, at = head;
    }
    std::vector<BinFit> out;
    if (least >= fit.differences) return out;
    // The window's places: its first line's, to its last line's, draws of 0 between them
    // counted.
    std::int64_t draws = 1;
    for (std::uint32_t s = at, n = 1; n < static_cast<std::uint32_t>(lines); ++n) {
        do s = rand_next(s), ++draws;
        while (rand_draw(s) == 0);
    }
    const std::int64_t lo = place_of(at & rand_low31), hi = lo + draws - 1;
    for_each_run_in(lo, hi, [&](const RunIn& r) {
        if (r.lines != lines) return;
        BinFit f = bin_fit(b, r.seed, {RunEnd::span, lines, r.first_line}, run);
        if (f.differences == least) out.push_back(std::move(f));
    });
    return out;
}

// The chance that a run of random draws comes within a differences of the file's bins: it
// draws each value X times, X Poisson of mean lambda = N / 32768, so X_b lines in a bin of w
// draws, Poisson of mean w lambda, the bins independent; its differences are D = sum over
// bins of Y_b = |c_b - X_b| (its lines of values the file has none of are not counted, so that
// a file of the run's values above some value, as sort -n | tail leaves, is told). Chernoff's
// bound, for any s > 0: P(D <= a) <= e^(s a) prod_b E e^(-s Y_b), each factor summed from the
// Poisson terms out from the mode until they are past counting, the mass left out added whole
// (e^(-s Y) <= 1), so that it is bounded from above. The least over a few s, from one pass over the
// terms: ln P(D <= a) <= least over s of s a + L(s).
struct CoarseChance {
    static constexpr double s[] = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 0.25, 0.5, 1, 2, 4};
    double log_factor[std::size(s)] = {}; // L(s)

    // ln of the bound on P(D <= a).
    double log_at_most(std::int64_t a) const {
        double least = 0;
        for (std::size_t i = 0; i < std::size(s); ++i)
            least = std::min(least, s[i] * double(a) + log_factor[i]);
        return least;
    }
};

// The lines a run of N draws holds of each draw, on average; a part of L of its lines, L / 32767.
constexpr double whole_run_per_draw = double{N} / (rand_max + 1);

CoarseChance coarse_chance(const Bins& b, double lambda = whole_run_per_draw) {
    CoarseChance out;
    constexpr std::size_t n_s = std::size(CoarseChance::s);
    const auto add_bin = [&](double l, std::int64_t c, bool one_sided) {
        const auto m = static_cast<std::int64_t>(l);
        const double at_mode = std::exp(-l + double(m) * std::log(l) - std::lgamma(double(m) + 1));
        // The terms kept, j from lo to hi, found first: those of P(X = j) above 10^-300.
        std::int64_t lo = m, hi = m;
        for (double p = at_mode; p > 1e-300; ++hi) p *= l / double(hi + 1);
        for (double p = at_mode; lo > 0 && p * double(lo) / l > 1e-300; --lo) p *= double(lo) / l;
        // Each sum is e^(-s y(near)) times one over e^(-s (y(j) - y(near))), y(j) = |c - j|
        // (or at an end of the bins, (c - j)^+), near the j kept nearest c, so that the term of
        // near is P(X = near) and no sum underflows; from near out either way, y grows by one
        // a term (or, past c at an end, stays 0).
        const std::int64_t near = std::clamp(c, lo, hi - 1);
        const double at_near =
            std::exp(-l + double(near) * std::log(l) - std::lgamma(double(near) + 1));
        double sum[n_s], step[n_s];
        for (std::size_t i = 0; i < n_s; ++i)
            sum[i] = at_near, step[i] = std::exp(-CoarseChance::s[i]);
        for (const int way : {1, -1}) {
            double p = at_near, f[n_s];
            std::fill(f, f + n_s, 1.0);
            for (std::int64_t j = near + way; j >= lo && j < hi; j += way) {
                p *= way > 0 ? l / double(j) : double(j + 1) / l; // P(X = j) from its neighbour
                const bool grows = !(one_sided && j >= c);
                for (std::size_t i = 0; i < n_s; ++i)
                    f[i] *= grows ? step[i] : 1, sum[i] += p * f[i];
                // Past the mode the terms on fall faster than a geometric series of the next
                // ratio q, and each e^(-s y) is at most this one's: the rest of each sum is at
                // most p f q / (1 - q). Where that is below 2^-60 of every sum it is added
                // whole and the terms are not summed, so each factor stays a bound from above,
                // within 2^-60 of the one summed out to 10^-300 (some 4 in 5 of the terms).
                const double q = way > 0 ? l / double(j + 1) : double(j) / l;
                if ((j - near) % 16 != 0 || q >= 1) continue;
                const double rest = p * q / (1 - q);
                bool small = true;
                for (std::size_t i = 0; i < n_s; ++i) small &= rest * f[i] < 0x1p-60 * sum[i];
                if (!small) continue;
                for (std::size_t i = 0; i < n_s; ++i) sum[i] += rest * f[i];
                break;
            }
        }
        // The mass left out, each term of it at most 1: past a term below 10^-300 the terms
        // fall at least as fast as a geometric series of ratio 1 - 37 / sqrt(lambda).
        constexpr double log_left = -667.0; // ln 10^-290
        const auto far = static_cast<double>(one_sided ? std::max<std::int64_t>(0, c - near)
                                                       : std::abs(c - near));
        for (std::size_t i = 0; i < n_s; ++i) {
            const double kept = -CoarseChance::s[i] * far + std::log(sum[i]);
            const double top = std::max(kept, log_left);
            out.log_factor[i] +=
                std::min(0.0, top + std::log(std::exp(kept - top) + std::exp(log_left - top)));
        }
    };
    for (std::size_t n = 0; n < b.range.size(); ++n)
        add_bin((b.range[n].second - b.range[n].first + 1) * lambda, b.count[n], at_an_end(b, n));
    return out;
}

// Whether differences of a or fewer beat chance: the best of the 65536 seeds in each of the
// `forms` comes that near in fewer than one file in coarse_counts_share.odds(); or, for a part
// of a run, the best of them at either of its ends, in coarse_part_share.odds().
bool coarse_beats(const CoarseChance& c, std::int64_t a, int forms, bool part = false) {
    const double tries = part ? double{seed_count} * 2 * double(coarse_part_share.odds())
                              : double{seed_count} * double(coarse_counts_share.odds());
    return c.log_at_most(a) + std::log(tries * forms) < 0;
}

} // namespace

bool coarse_counts_beat_chance(const std::vector<CoarseBin>& bins, std::int64_t a, int forms,
                               std::int32_t part_lines) {
    Bins b;
    int first = 1;
    for (const CoarseBin& x : bins) {
        b.range.push_back({first, first + x.draws - 1});
        b.count.push_back(x.lines);
        first += x.draws;
    }
    if (part_lines == 0) return coarse_beats(coarse_chance(b), a, forms);
    return coarse_beats(coarse_chance(b, double(part_lines) / rand_max), a, forms, true);
}

namespace {

// The most lines a part of a run at one of its ends is looked for in: 15 in 16 of a run's
// draws. A file of more is as near a whole run as a part, and weighed as one with lines
// missing; and values of no run, as many as a run's, are not screened twice more.
constexpr std::int32_t most_part_lines = N - N / 16;

// The differences of the file's bins from the nearest counts a part of a run with `per_draw`
// lines of each draw can have: a run's count in a bin of mean lambda lies within
// 8 sqrt(lambda) + 8 of it but in about one bin in 10^15, so a file whose counts lie further
// off is no such part's. And the lines the part has of the file's values, on average.
struct Reach {
    std::int64_t least;
    double expected;
};
Reach reach_of(const Bins& b, double per_draw) {
    Reach r{0, 0};
    for (std::size_t n = 0; n < b.range.size(); ++n) {
        const double l = (b.range[n].second - b.range[n].first + 1) * per_draw;
        const double off = double(b.count[n]) - l;
        r.least += static_cast<std::int64_t>(
            std::max(0.0, (at_an_end(b, n) ? off : std::abs(off)) - 8 * std::sqrt(l) - 8));
        r.expected += l;
    }
    return r;
}

std::optional<CountsFit> coarse_fit(const FileLines& t, ByteSource& src, int forms, const Bins& b,
                                    std::initializer_list<RunPart> parts,
                                    const CoarseChance& chance);

} // namespace

std::optional<CountsFit> find_coarse_in_any_order(const FileLines& t, ByteSource& src, int forms) {
    const Bins b = bins_of(t);
    if (b.range.empty()) return std::nullopt;
    // Where even the nearest counts a run can have would be within chance, no seed is looked
    // for. Nor where the file holds fewer than half the lines a run has of its values: of so
    // few, any run holds nearly as many as the run that made them. Where no whole run tells
    // them, and they are fewer than a run's, they may be a part of a run at either of its
    // ends, as many lines as the file's: weighed as such, from a share of their own.
    std::int32_t held = 0;
    for (const std::int32_t c : b.count) held += c;
    if (const Reach whole = reach_of(b, whole_run_per_draw); 2 * double(held) >= whole.expected) {
        const CoarseChance chance = coarse_chance(b);
        if (coarse_beats(chance, whole.least, forms))
            if (std::optional<CountsFit> c = coarse_fit(t, src, forms, b, {RunPart{}}, chance))
                return c;
    }
    if (held > most_part_lines) return std::nullopt;
    const double per_draw = double(held) / rand_max;
    const CoarseChance chance = coarse_chance(b, per_draw);
    if (!coarse_beats(chance, reach_of(b, per_draw).least, forms, true)) return std::nullopt;
    return coarse_fit(t, src, forms, b, {{RunEnd::first, held}, {RunEnd::last, held}}, chance);
}

namespace {

// Each low half n of a place on the cycle (0 to 65535), as places_of_draw finds it: the high
// half y of the state there, and the inverse of its step delta modulo 2^15, so that its place
// of draw d is (d - y) * inverse maps of 2^16 steps on. Found once for all the draws screened,
// not once a draw.
struct LowHalves {
    std::vector<std::uint16_t> y = std::vector<std::uint16_t>(low_parts);
    std::vector<std::uint16_t> inverse = std::vector<std::uint16_t>(low_parts);
};

LowHalves low_halves() {
    LowHalves out;
    constexpr std::uint32_t alpha = by_low_parts.a >> 16, gamma = by_low_parts.c >> 16;
    std::uint32_t s = 0;
    for (std::uint32_t n = 0; n < low_parts; ++n, s = rand_next(s)) {
        const std::uint32_t delta = alpha * (s & 0xFFFFu) + gamma;
        std::uint32_t inverse = delta;
        for (int i = 0; i < 3; ++i) inverse *= 2u - delta * inverse;
        out.y[n] = static_cast<std::uint16_t>(s >> low_rounds);
        out.inverse[n] = static_cast<std::uint16_t>(inverse & 0x7FFFu);
    }
    return out;
}

// The most draws in a row whose places are sorted together (ChunkPlaces): a run's lines in a
// bin of that many draws are then two look-ups, where they were two a draw; a high half then
// holds about 2 places a draw.
constexpr int chunk_draws = 4;

// The places looked at side by side in a high half: more than 16 of a chunk's one time in
// some hundreds, for which the look goes on one by one.
constexpr std::size_t chunk_lanes = 16;

// The places of a few draws in a row, sorted, as a DrawPlaces holds one draw's: then those a
// run reaches past the cycle's end, a turn on, and chunk_lanes places past every run's end.
struct ChunkPlaces {
    // Room made once for the most a chunk has, and some thousands past the cycle's end (about
    // 2 a draw in each of the 5 high halves a run reaches past it): grown, it would double.
    std::vector<std::uint32_t> place = [] {
        std::vector<std::uint32_t> room;
        room.reserve(chunk_draws * low_parts + 4096 + chunk_lanes);
        return room;
    }();
    std::vector<std::uint32_t> first = std::vector<std::uint32_t>(high_halves + 2);

    // How many of the places are at most p, for p below 2^31 + N, as DrawPlaces::at_most.
    std::uint32_t at_most(std::uint32_t p) const {
        const std::uint32_t from = first[p >> low_rounds];
        const std::uint32_t* q = place.data() + from;
        std::uint32_t n = from;
        for (std::size_t j = 0; j < chunk_lanes; ++j) n += q[j] <= p;
        if (q[chunk_lanes - 1] <= p)
            for (std::size_t j = chunk_lanes; q[j] <= p; ++j) ++n;
        return n;
    }
};

// The places of draws d to d + w - 1 into out, w at most chunk_draws: a counting sort by high
// half, as places_of_draw's, of w places for each low half, low half by low half so that each
// high half's come in order.
void places_of_draws(const LowHalves& h, int d, int w, ChunkPlaces& out) {
    constexpr std::uint32_t high_mask = 0x7FFFu;
    std::vector<std::uint32_t>& first = out.first;
    std::fill(first.begin(), first.end(), 0u);
    const auto draw = static_cast<std::uint32_t>(d);
    const auto tw = static_cast<std::uint32_t>(w);
    for (std::uint32_t n = 0; n < low_parts; ++n) {
        const std::uint32_t inverse = h.inverse[n], at = (draw - h.y[n]) * inverse;
        for (std::uint32_t t = 0; t < tw; ++t) ++first[((at + t * inverse) & high_mask) + 1];
    }
    for (std::uint32_t k = 1; k <= buckets; ++k) first[k] += first[k - 1];
    const std::uint32_t total = first[buckets];
    constexpr std::uint32_t past = high_halves - buckets + 1; // the high halves a run reaches again
    std::vector<std::uint32_t>& places = out.place;
    places.resize(total);
    for (std::uint32_t n = 0; n < low_parts; ++n) {
        const std::uint32_t inverse = h.inverse[n], at = (draw - h.y[n]) * inverse;
        for (std::uint32_t t = 0; t < tw; ++t) {
            const std::uint32_t high = (at + t * inverse) & high_mask;
            places[first[high]++] = high << low_rounds | n;
        }
    }
    for (std::uint32_t k = buckets; k > 0; --k) first[k] = first[k - 1];
    first[0] = 0;
    for (std::uint32_t j = 0; j < total && places[j] < std::uint32_t{N}; ++j)
        places.push_back(places[j] + (1u << 31));
    for (std::uint32_t k = 0, j = total; k <= past; ++k) {
        while (j < places.size() && places[j] >> low_rounds < buckets + k) ++j;
        first[buckets + k] = j;
    }
    places.insert(places.end(), chunk_lanes, 0xFFFFFFFFu);
}

// The screen's scores, one a seed's row for each part screened, and how many draws it took.
struct CoarseScreen {
    std::vector<std::vector<std::int32_t>> score;
    int draws = 0;
};

// The spans' draws, for each chunk of the bins screened, at or below which each seed's run is
// stepped through them, as many draws for every seed, rather than the bins' places swept chunk
// by chunk: a chunk's sweep costs about as many instructions as stepping some 40 draws of every
// seed (callgrind of 150 to 700 coarse lines, docs/performance.md). A file of a few lines at a
// run's ends so costs in proportion to its lines.
constexpr std::uint32_t direct_draws_per_chunk = 32;

// The screen's scores, as screen_coarse's sweep makes them, from each seed's own draws from[j] + 1
// to to[j]: the same counts of the same bins (`taken`).
void screen_by_stepping(const Bins& b, const std::vector<std::size_t>& taken, std::size_t n_parts,
                        const std::uint32_t* from, const std::uint32_t* to, CoarseScreen& out) {
    // Each draw's place among the bins taken, from 1; 0: in none.
    std::vector<std::uint8_t> slot(rand_max + 1, 0);
    static_assert(values_weighed < 0xFF);
    for (std::size_t k = 0; k < taken.size(); ++k)
        for (int d = b.range[taken[k]].first; d <= b.range[taken[k]].second; ++d)
            slot[static_cast<std::size_t>(d)] = static_cast<std::uint8_t>(k + 1);
    // Seeds stepped side by side, lanes at a time, so that their steps overlap.
    constexpr std::size_t lanes = 4;
    static_assert(seed_count % lanes == 0);
    std::int32_t in_bin[lanes][values_weighed + 1];
    for (std::size_t j = 0; j < n_parts; ++j) {
        const RandJump jump = rand_jump(from[j]);
        for (std::size_t i = 0; i < seed_count; i += lanes) {
            std::uint32_t s[lanes];
            for (std::size_t q = 0; q < lanes; ++q) {
                std::fill(std::begin(in_bin[q]), std::end(in_bin[q]), 0);
                s[q] = jump(cycle_table.seed[i + q]);
            }
            for (std::uint32_t k = from[j]; k < to[j]; ++k)
                for (std::size_t q = 0; q < lanes; ++q)
                    ++in_bin[q][slot[static_cast<std::size_t>(rand_draw(s[q] = rand_next(s[q])))]];
            for (std::size_t q = 0; q < lanes; ++q) {
                std::int32_t score = 0;
                for (std::size_t k = 0; k < taken.size(); ++k)
                    score += std::abs(b.count[taken[k]] - in_bin[q][k + 1]);
                out.score[j][i + q] = score;
            }
        }
    }
}

// Every seed's counts of the narrowest bins (`order`: the bins, narrowest first) in each of
// n_parts spans of its run's draws, from[j] + 1 to to[j]: the sum over them of |c - r| for the
// file's c and the run's r lines of each. At the runs' ends (`part_lines` their lines), as
// many bins as tell part_screen_bits, else as many as the values of counts by draw; at most
// coarse_screen_draws draws. A bin's draws are sorted together, chunk_draws at a time, so
// that its count in a span is two look-ups, the same count as the sum of its draws' counts.
POWERLAW_SWEEP_CLONES
CoarseScreen screen_coarse(const Bins& b, const std::vector<std::size_t>& order,
                           std::size_t n_parts, const std::uint32_t* from, const std::uint32_t* to,
                           std::int32_t part_lines) {
    CoarseScreen out;
    out.score.assign(n_parts, std::vector<std::int32_t>(seed_count, 0));
    const auto width = [&](std::size_t n) { return b.range[n].second - b.range[n].first + 1; };
    std::vector<std::size_t> taken; // as many as the values of counts by draw, at most
    double bits = 0;                // at the runs' ends, what the bins screened tell, as below
    int chunks_taken = 0;
    for (const std::size_t n : order) {
        if (out.draws + width(n) > coarse_screen_draws || taken.size() == values_weighed ||
            bits >= part_screen_bits)
            break;
        taken.push_back(n);
        out.draws += width(n);
        chunks_taken += (width(n) + chunk_draws - 1) / chunk_draws;
        if (part_lines > 0) {
            const double l = width(n) * double(part_lines) / rand_max;
            bits += std::max(0.0, 0.5 * std::log2(2 * std::numbers::pi * l));
        }
    }
    std::uint32_t span_draws = 0;
    for (std::size_t j = 0; j < n_parts; ++j) span_draws += to[j] - from[j];
    if (span_draws <= direct_draws_per_chunk * std::uint32_t(chunks_taken)) {
        screen_by_stepping(b, taken, n_parts, from, to, out);
        return out;
    }
    const LowHalves halves = low_halves();
    ChunkPlaces places;
    // A run's lines in the bin: at most 35 a draw (most_of_one_value), so 16 bits hold them.
    static_assert(coarse_screen_draws * most_of_one_value <= 0xFFFF);
    std::vector<std::vector<std::uint16_t>> in_bin(n_parts, std::vector<std::uint16_t>(seed_count));
    for (const std::size_t n : taken) {
        for (std::vector<std::uint16_t>& x : in_bin) std::fill(x.begin(), x.end(), 0);
        const int chunks = (width(n) + chunk_draws - 1) / chunk_draws;
        for (int c = 0, d = b.range[n].first; c < chunks; ++c) {
            const int w = (b.range[n].second + 1 - d) / (chunks - c); // as even as they go
            places_of_draws(halves, d, w, places);
            d += w;
            for (std::size_t i = 0; i < seed_count; ++i) {
                const std::uint32_t start = cycle_table.place[i];
                for (std::size_t j = 0; j < n_parts; ++j)
                    in_bin[j][i] =
                        static_cast<std::uint16_t>(in_bin[j][i] + places.at_most(start + to[j]) -
                                                   places.at_most(start + from[j]));
            }
        }
        for (std::size_t j = 0; j < n_parts; ++j)
            for (std::size_t i = 0; i < seed_count; ++i)
                out.score[j][i] += std::abs(b.count[n] - std::int32_t{in_bin[j][i]});
    }
    return out;
}

// The file's bins against the runs' parts `parts` (the whole runs, or their two ends): for
// each part, the seeds screened by the narrowest bins, then each counted whole; the nearest of
// them all told where it beats chance.
std::optional<CountsFit> coarse_fit(const FileLines& t, ByteSource& src, int forms, const Bins& b,
                                    std::initializer_list<RunPart> parts,
                                    const CoarseChance& chance) {
    const bool at_end = parts.begin()->end != RunEnd::none;
    // The screen: the narrowest bins' counts for every seed, the draws of each placed on the
    // cycle and swept with the runs, as for the draws of a file of the run's text.
    std::vector<std::size_t> order(b.range.size());
    for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
    const auto width = [&](std::size_t n) { return b.range[n].second - b.range[n].first + 1; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return width(x) < width(y); });
    // The seeds the screen keeps, its buffers let go before the fits are made, as the file's
    // bins and its rows are held throughout; nothing is found where no bin is narrow enough to
    // screen the seeds by.
    // The draws of each part screened: all the run's, or as many as its lines from one end.
    // The parts are screened together, each bin's places found once for them.
    const std::size_t n_parts = parts.size();
    std::uint32_t from[2] = {}, to[2] = {};
    for (std::size_t j = 0; j < n_parts; ++j) {
        const RunPart& part = parts.begin()[j];
        const auto lines = static_cast<std::uint32_t>(part.lines);
        from[j] = part.end == RunEnd::last ? N - lines : 0;
        to[j] = part.end == RunEnd::first ? lines : N;
    }
    const CoarseScreen screened =
        screen_coarse(b, order, n_parts, from, to, at_end ? parts.begin()->lines : 0);
    const std::vector<std::vector<std::int32_t>>& score = screened.score;
    const int draws = screened.draws;
    if (draws == 0) return std::nullopt;
    std::vector<BinFit> fits;
    std::vector<std::int32_t> run(rand_max + 1);
    for (std::size_t j = 0; j < n_parts; ++j) {
        std::vector<std::uint32_t> rows(seed_count);
        for (std::uint32_t i = 0; i < seed_count; ++i) rows[i] = i;
        const std::vector<std::int32_t>& sc = score[j];
        std::partial_sort(rows.begin(), rows.begin() + coarse_screened, rows.end(),
                          [&](std::uint32_t x, std::uint32_t y) {
                              return sc[x] != sc[y] ? sc[x] < sc[y] : x < y;
                          });
        // Each fit's lines by bin let go once its differences are known, as a file of values
        // to 4 decimals has some 30000 bins: they are counted again for the one named.
        for (std::size_t i = 0; i < coarse_screened; ++i) {
            fits.push_back(bin_fit(b, cycle_table.seed[rows[i]], parts.begin()[j], run));
            fits.back().in_bin = std::vector<std::int32_t>();
        }
    }
    std::stable_sort(fits.begin(), fits.end(), [](const BinFit& x, const BinFit& y) {
        return x.differences != y.differences ? x.differences < y.differences : x.seed < y.seed;
    });
    if (!coarse_beats(chance, fits.front().differences, forms, at_end)) return std::nullopt;
    // A part at an end that differs from the file: a span near it, where one comes nearer.
    if (at_end && fits.front().differences > 0) {
        std::vector<std::int32_t> run(rand_max + 1);
        std::vector<BinFit> near = spans_near(b, fits.front(), run);
        for (BinFit& f : near) f.in_bin = std::vector<std::int32_t>();
        fits.insert(fits.begin(), std::make_move_iterator(near.begin()),
                    std::make_move_iterator(near.end()));
    }
    const BinFit& best = fits.front();
    // Seeds alike with it, as for counts by draw: runs that share all but a few of its draws.
    std::int64_t file_lines = 0;
    for (const std::int32_t c : b.count) file_lines += c;
    const double e = double(best.differences) / double(file_lines + best.run_lines);
    std::vector<SeedFit> alike;
    for (const BinFit& x : fits)
        if ((x.seed == best.seed ||
             double(x.differences - best.differences) < alike_margin(x.seed, best.seed, e)) &&
            std::none_of(alike.begin(), alike.end(),
                         [&](const SeedFit& y) { return y.seed == x.seed; }))
            alike.push_back({x.seed, x.held, {}}); // a seed's nearer end, where both are
    // Of seeds alike, the one named is one whose run holds the most of the file's lines: a run
    // starting later on the cycle may come nearer the counts of another's last lines, yet hold
    // fewer of them, and the file's order tells nothing of a run where it is not the run's. Of
    // those, the nearest, as the part at a run's end is weighed against that end.
    if (alike.size() > 1) {
        std::int32_t most_held = -1;
        std::size_t top = 0;
        for (std::size_t i = 0; i < alike.size(); ++i)
            if (alike[i].lines > most_held) most_held = alike[i].lines, top = i;
        std::rotate(alike.begin(), alike.begin() + static_cast<std::ptrdiff_t>(top),
                    alike.begin() + static_cast<std::ptrdiff_t>(top) + 1);
    }
    const BinFit& named = *std::find_if(
        fits.begin(), fits.end(), [&](const BinFit& x) { return x.seed == alike.front().seed; });
    // The file against the run: its lines past the run's in their bins, or in none, are not
    // the run's; the run's past the file's are missing. The order, from the bins of the lines
    // held in a row, as the values go up or down.
    InAnyOrder o{{named.seed, named.held, named.run_lines}, Order::other, 0, {}, 0, {}};
    std::vector<std::int32_t> left = bin_fit(b, named.seed, named.part, run).in_bin;
    std::vector<bool> other(static_cast<std::size_t>(t.lines()), false);
    std::int32_t last_other = 0;
    std::int64_t pairs = 0, up = 0, down = 0;
    for (std::int32_t i = t.form.header ? 1 : 0, prev = -1; i < t.lines(); ++i) {
        const std::int32_t n = bin_of_row(b, t, i);
        if (n < 0 || left[static_cast<std::size_t>(n)] == 0) {
            ++o.other_lines;
            other[static_cast<std::size_t>(i)] = true, last_other = i + 1;
            continue;
        }
        --left[static_cast<std::size_t>(n)];
        if (prev >= 0) ++pairs, up += n >= prev, down += n <= prev;
        prev = n;
    }
    o.missing_lines = named.run_lines - named.held;
    each_line_text(
        src, last_other,
        [&](std::int32_t line) { return other[static_cast<std::size_t>(line - 1)]; },
        [&](std::int32_t line, std::string_view text) {
            const auto same = std::find_if(o.others.begin(), o.others.end(),
                                           [&](const Listed& x) { return x.text == text; });
            if (same != o.others.end())
                ++same->lines;
            else if (o.others.size() < max_values)
                o.others.push_back({static_cast<std::size_t>(line), 1, std::string(text)});
        });
    if (most(up, pairs))
        o.order = Order::sorted;
    else if (most(down, pairs))
        o.order = Order::sorted_in_reverse;
    CountsFit c{};
    for (const SeedFit& x : alike) c.counts.seeds.push_back({x.seed, x.lines, 0});
    c.counts.lines = static_cast<std::int32_t>(file_lines);
    c.one = std::move(o);
    return c;
}

} // namespace

} // namespace powerlaw
