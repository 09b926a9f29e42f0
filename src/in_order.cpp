#include "in_order.hpp"

#include "align.hpp"
#include "any_order.hpp"
#include "chance.hpp"
#include "cover.hpp"
#include "cycle.hpp"
#include "seed_search.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace powerlaw {

namespace {

// Seeds alike on the search's evidence are weighed on the rest of the file, each aligned and
// its run counted: at most this many, as many as hold a short stretch (most_runs_through draw
// any one state, and a few more start within the stretch). Past them, the tie stands.
constexpr std::size_t most_weighed = 32;

// Runs weighed in one walk where the file holds at most this many distinct draws: the walk
// notes each place that draws one of them, some 2 N / 32 of those places at most.
constexpr std::int32_t most_distinct_for_one_walk = 1024;

// held for each of `seeds`. Where their runs lie within a run's length of each other on the
// cycle and the file holds few distinct draws, one walk over all of them notes where the
// file's draws fall, and each run is counted from the places in its span; otherwise each run is
// walked.
std::vector<std::int32_t> held_alike(const std::vector<std::int32_t>& file,
                                     const std::vector<std::uint16_t>& seeds) {
    std::int32_t distinct = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) distinct += file[k] > 0;
    const std::int64_t base = seed_place(seeds.front());
    std::vector<std::int64_t> from; // each run's start, from base, the shorter way round
    std::int64_t lo = 0, hi = 0;
    for (const std::uint16_t seed : seeds) {
        std::int64_t d = steps_from(base, seed_place(seed));
        if (d > cycle_length / 2) d -= cycle_length;
        from.push_back(d), lo = std::min(lo, d), hi = std::max(hi, d);
    }
    std::vector<std::int32_t> out;
    if (distinct > most_distinct_for_one_walk || hi - lo > N) {
        for (const std::uint16_t seed : seeds) out.push_back(held_by_run(file, seed));
        return out;
    }
    struct Seen {
        std::int32_t at; // steps from base + lo
        std::uint16_t k;
    };
    std::vector<Seen> seen;
    // The file's draws as bits, tested four steps at a time: most steps draw none of them.
    std::uint64_t in_file[(rand_max + 1) / 64] = {};
    for (std::size_t k = 1; k <= rand_max; ++k)
        if (file[k] > 0) in_file[k / 64] |= std::uint64_t{1} << (k % 64);
    const auto has = [&](int k) { return in_file[k / 64] >> (k % 64) & 1; };
    std::uint32_t state = state_at(base + lo);
    const std::int32_t steps = static_cast<std::int32_t>(hi - lo + N);
    for (std::int32_t at = 1; at <= steps; at += 4) {
        int k[4];
        for (int j = 0; j < 4; ++j) k[j] = rand_draw(state = rand_next(state));
        if ((has(k[0]) | has(k[1]) | has(k[2]) | has(k[3])) == 0) continue;
        for (int j = 0; j < 4 && at + j <= steps; ++j)
            if (has(k[j])) seen.push_back({at + j, static_cast<std::uint16_t>(k[j])});
    }
    std::vector<std::int32_t> used(rand_max + 1, 0);
    for (const std::int64_t d : from) {
        const auto first = static_cast<std::int32_t>(d - lo); // the run draws first + 1.. + N
        auto i = std::lower_bound(seen.begin(), seen.end(), first + 1,
                                  [](const Seen& x, std::int32_t at) { return x.at < at; });
        std::int32_t n = 0;
        const auto begin = i;
        for (; i != seen.end() && i->at <= first + N; ++i) n += used[i->k]++ < file[i->k];
        for (auto j = begin; j != i; ++j) used[j->k] = 0;
        out.push_back(n);
    }
    return out;
}

// Counts of held lines that differ by less than this say nothing: each line that can differ
// moves the difference by 1 at most, either way, and chance moves the sum of n of them past t
// in at most exp(-t^2 / 2n) (Hoeffding), so t = sqrt(2 n ln(odds)), odds alike_share's over
// the most_weighed runs compared. n is at most the file's lines, and where two runs draw `apart`
// draws of each other's (runs whose places on the cycle are that close), at most the draws
// that only one of them makes.
std::int32_t held_margin(std::int32_t file_lines, std::int64_t apart = N) {
    const double differ = static_cast<double>(std::min<std::int64_t>({file_lines, apart, N}));
    const double g = std::log(double(most_weighed) * double(alike_share.odds()));
    return static_cast<std::int32_t>(std::sqrt(2 * g * differ)) + 1;
}

// Whether no seed leads on the file's pieces: where no run holds most of the file's lines that
// they hold, and no one run's length on the cycle meets them all, the file is pieces of
// several runs, and one is named only where it writes lines of more of them than chance puts
// in one run.
bool no_run_leads(const Found& found) {
    const Pieces& p = found.pieces;
    return 2 * found.seeds.front().lines < p.file_lines && p.runs >= 2 &&
           p.most_held < pieces_needed(p.count, p.draws);
}

struct Weighed {
    SeedFit fit;
    Alignment a;
    std::int32_t held;
};

// Of the seeds whose runs hold as many of the file's stretches, `alike`, those whose runs hold
// the most of the file's lines at all (one pass over each run, where the alignment of a file
// out of order would be a long search), then those whose first or last line the stretches
// hold, then those whose alignment has the most lines in place: each step is cheaper than the
// next, and leaves fewer to align. Leaves them in `alike`, the
// most held first, and returns the alignment of the first.
Alignment weigh(const FileLines& t, const Found& found, std::vector<SeedFit>& alike) {
    const std::int32_t file_lines = found.file_lines;
    std::vector<Weighed> w;
    for (const SeedFit& fit : alike) w.push_back({fit, {}, 0});
    // Each run holds the lines of the stretches, so the counts can differ by the file's other
    // lines of the table at most: where those are fewer than any margin, the runs are not counted.
    std::int64_t closest = N;
    for (const SeedFit& x : alike)
        for (const SeedFit& y : alike)
            if (x.seed != y.seed) closest = std::min(closest, apart(x.seed, y.seed));
    // Only the file's lines that tell a draw can be held, so the counts differ by those outside
    // the stretches at most.
    if (t.telling - alike.front().lines >= held_margin(file_lines, closest)) {
        const std::vector<std::int32_t> counts = draw_counts(t);
        std::vector<std::uint16_t> seeds;
        for (const Weighed& x : w) seeds.push_back(x.fit.seed);
        const std::vector<std::int32_t> h = held_alike(counts, seeds);
        for (std::size_t i = 0; i < w.size(); ++i) w[i].held = h[i];
        const Weighed top = *std::max_element(
            w.begin(), w.end(), [](const Weighed& x, const Weighed& y) { return x.held < y.held; });
        std::erase_if(w, [&](const Weighed& x) {
            return x.held + held_margin(file_lines, apart(x.fit.seed, top.fit.seed)) <= top.held;
        });
        std::stable_sort(w.begin(), w.end(),
                         [](const Weighed& x, const Weighed& y) { return x.held > y.held; });
    }
    // Stretches that start where a run starts, or end where it ends, meet a place that lines
    // from elsewhere in a run would meet about once in 300000.
    const auto ends = [](const Weighed& x) { return x.fit.has_first + x.fit.has_last; };
    int most_ends = 0;
    for (const Weighed& x : w) most_ends = std::max(most_ends, ends(x));
    std::erase_if(w, [&](const Weighed& x) { return ends(x) < most_ends; });
    // The seeds' runs hold much the same places, so the places to meet again that the file's
    // pairs of lines can be are worked out once, for all of them: each alignment is the one it
    // would be alone, as which of those places a run holds is still asked of each run.
    SyncPlaces places;
    std::int32_t most = 0;
    for (Weighed& x : w) {
        x.a = align(t, x.fit.seed, found.stretches, found.no_third_fits, &places);
        most = std::max(most, x.a.in_place);
    }
    std::erase_if(w, [&](const Weighed& x) { return x.a.in_place < most; });
    alike.clear();
    for (const Weighed& x : w) alike.push_back(x.fit);
    return std::move(w.front().a);
}

} // namespace

void tell_in_order(const FileLines& t, Explanation& e) {
    Found& found = e.found;
    // Long pieces of several runs are each evidence alone: the file is told as them.
    if (Cover c = find_cover(found); c.count > 0) {
        e.cover = std::move(c);
        e.told = Told::pieces;
        return;
    }
    if (no_run_leads(found)) {
        // A few pieces are listed, each with the runs that hold it, as none is named.
        if (found.first_stretches.size() <= max_pieces_named)
            e.listed = pieces_of_stretches(found.first_stretches, found.seeds.front().seed);
        e.told = Told::many_runs;
        return;
    }
    std::vector<SeedFit>& alike = found.seeds;
    e.alignment = alike.size() > 1 && alike.size() <= most_weighed
                      ? weigh(t, found, alike)
                      : align(t, alike.front().seed, found.stretches, found.no_third_fits);
    const bool plain = t.form.encoding == Encoding::plain && !t.form.values;
    e.told =
        e.alignment->count == 0 && e.alignment->between.step == 0 && t.end == End::crlf && plain
            ? Told::whole
            : Told::aligned;
}

} // namespace powerlaw
