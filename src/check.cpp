#include "check.hpp"

#include "align.hpp"
#include "cycle.hpp"
#include "seed_search.hpp"
#include "wording.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace powerlaw {

namespace {

// Seeds alike on the search's evidence are weighed on the rest of the file, each aligned and
// its run counted: at most this many, as many as hold a short stretch (most_runs_through draw
// any one state, and a few more start within the stretch). Past them, the tie stands.
constexpr std::size_t most_weighed = 32;

// How many of the file's lines hold each draw's line.
std::vector<std::int32_t> draw_counts(const File& f) {
    std::vector<std::int32_t> count(rand_max + 1, 0);
    for (std::size_t pos = 0, end; pos < f.size; pos = end) {
        end = f.line_end(pos);
        if (const int k = draw_at(f, pos, end); k > 0) ++count[static_cast<std::size_t>(k)];
    }
    return count;
}

// The file's lines that `seed`'s run holds anywhere, each of the run's lines matched to at
// most one of them: the two as multisets of draws, met in one pass over the run.
std::int32_t held(const std::vector<std::int32_t>& file, std::uint16_t seed) {
    std::vector<std::int32_t> run(rand_max + 1, 0);
    std::uint32_t s = seed;
    for (std::int32_t d = 0; d < N; ++d)
        ++run[static_cast<std::size_t>(rand_draw(s = rand_next(s)))];
    std::int32_t n = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) n += std::min(file[k], run[k]);
    return n;
}

// The lines of the file that a run of random draws would hold by chance, on average: a run
// draws each k about lambda = N / 32768 times, a Poisson count X, and holds min(c, X) of the c
// lines of draw k, whose mean is P(X >= 1) + ... + P(X >= c). Carried in double: a bound to
// compare with, not a count.
double chance_held(const std::vector<std::int32_t>& file) {
    constexpr int terms = 64; // P(X >= 64) is below 10^-25 for lambda near 9
    const double lambda = double{N} / (rand_max + 1);
    double tail[terms + 1], p = std::exp(-lambda), below = 0; // p: P(X = j)
    for (int j = 0; j <= terms; ++j) {
        tail[j] = 1 - below; // P(X >= j)
        below += p;
        p *= lambda / (j + 1);
    }
    double sum_of_tails[terms + 1] = {0};
    for (int c = 1; c <= terms; ++c) sum_of_tails[c] = sum_of_tails[c - 1] + tail[c];
    double held = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) held += sum_of_tails[std::min(file[k], terms)];
    return held;
}

// Counts of held lines that differ by less than this say nothing: lines of the file that no
// stretch explains are met in any run by chance about equally often, give or take some times
// the square root of their number.
std::int32_t held_margin(std::int32_t file_lines) {
    return static_cast<std::int32_t>(4 * std::sqrt(static_cast<double>(file_lines))) + 1;
}

struct Weighed {
    SeedFit fit;
    Alignment a;
    std::int32_t held;
};

} // namespace

Judgement judge(const char* data, std::size_t size) {
    if (size == 0) return {Verdict::unknown, 0, 0, "no lines", ""};
    const File f = file_of(data, size);
    if (f.end == nullptr) return {Verdict::unknown, 0, 0, "not this program's text", ""};
    const Found found = find_seeds(f);
    if (found.seeds.empty()) return {Verdict::unknown, 0, 0, not_found(found), ""};

    // The seeds whose runs hold the most of the file's stretches; where several do, those of
    // them whose alignment has the most lines in place, then those whose runs hold the most of
    // the file's lines at all, then those whose first or last line the file holds in place.
    std::size_t ties = 1;
    while (ties < found.seeds.size() && found.seeds[ties].lines == found.seeds[0].lines) ++ties;
    std::vector<Weighed> alike;
    for (std::size_t i = 0; i < ties; ++i) alike.push_back({found.seeds[i], {}, 0});
    if (ties > 1 && ties <= most_weighed) {
        std::int32_t most = 0;
        for (Weighed& w : alike) {
            w.a = align(f, w.fit.seed, found.stretches);
            most = std::max(most, w.a.in_place);
        }
        std::erase_if(alike, [&](const Weighed& w) { return w.a.in_place < most; });
        if (alike.size() > 1) {
            const std::vector<std::int32_t> counts = draw_counts(f);
            std::int32_t top = 0;
            for (Weighed& w : alike) top = std::max(top, w.held = held(counts, w.fit.seed));
            const std::int32_t margin = held_margin(found.file_lines);
            std::erase_if(alike, [&](const Weighed& w) { return w.held + margin <= top; });
            std::stable_sort(alike.begin(), alike.end(),
                             [](const Weighed& a, const Weighed& b) { return a.held > b.held; });
        }
        // Lines in place that start where a run starts, or end where it ends, meet a place
        // that lines from elsewhere in a run would meet about once in 300000.
        const auto ends = [](const Weighed& w) { return w.a.has_first + w.a.has_last; };
        int most_ends = 0;
        for (const Weighed& w : alike) most_ends = std::max(most_ends, ends(w));
        std::erase_if(alike, [&](const Weighed& w) { return ends(w) < most_ends; });
    } else {
        alike[0].a = align(f, alike[0].fit.seed, found.stretches);
    }
    const Weighed& best = alike.front();
    const Alignment& a = best.a;
    if (a.count == 0 && f.end == crlf) return {Verdict::ok, best.fit.seed, a.run_lines, "", ""};
    Judgement j{Verdict::changed, best.fit.seed, a.run_lines, "", ""};
    // A file that holds most of the run's lines out of order, far more of them than a run
    // holds by chance, is told as that, not as a list.
    if (a.count > max_clauses) {
        const std::vector<std::int32_t> counts = draw_counts(f);
        const std::int32_t h = held(counts, best.fit.seed);
        if (2 * h >= a.run_lines && 2 * a.in_place < h &&
            h > chance_held(counts) + held_margin(found.file_lines))
            j.details = out_of_order(f, a, h);
    }
    if (j.details.empty()) j.details = describe(f, a);
    if (alike.size() > 1) {
        std::vector<SeedFit> fits;
        for (const Weighed& w : alike) fits.push_back(w.fit);
        j.others = fit_alike(fits);
    }
    return j;
}

} // namespace powerlaw
