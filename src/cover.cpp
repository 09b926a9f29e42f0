// Each long stretch meets a few runs on the cycle, those that hold most of its lines; the runs
// that hold the most of all the stretches name the pieces, so the fewest runs are named. Pieces of
// one seed's run that follow each other in the file and in the run, with no line between them on
// either side, are one piece; any lines lost, put in or changed between two pieces keep them apart,
// so that the numbers of each say them.
#include "cover.hpp"

#include "cycle.hpp"

#include <algorithm>

namespace powerlaw {

namespace {

// The runs that hold as many of the stretch's lines as any, in the order of their places (the
// first on the cycle first): each with where it holds them.
std::vector<RunIn> holders_of(const Stretch& st) {
    std::vector<RunIn> out;
    std::int32_t most = 0;
    for_each_run_in(st.place, std::int64_t{st.place} + st.draws - 1, [&](const RunIn& r) {
        out.push_back(r);
        most = std::max(most, r.lines);
    });
    std::erase_if(out, [&](const RunIn& r) { return r.lines < most; });
    return out;
}

// The run for each stretch, so that the fewest runs hold them all: each seed is weighed by the
// lines of all the stretches it holds as many of as any run, and each stretch is given the
// heaviest of its holders, so that a run that made several of the file's pieces is given all
// of them, and a run that holds one of them by overlapping it on the cycle is not named for it.
// Of seeds as heavy, those whose first or last line the stretches hold (a place that lines
// from elsewhere in a run meet about once in 300000) go first, then the seed whose run holds
// the most of the file (`best`), then the first on the cycle; those as heavy and with as many
// ends are counted as alike. Two passes over the stretches, each meeting a few runs.
std::vector<CoverPiece> pieces_of(const std::vector<Stretch>& stretches, std::uint16_t best) {
    std::vector<std::int32_t> weight(seed_count, 0), ends(seed_count, 0);
    for (const Stretch& st : stretches)
        for (const RunIn& r : holders_of(st))
            weight[r.seed] += r.lines, ends[r.seed] += r.has_first || r.has_last;
    std::vector<CoverPiece> out;
    for (const Stretch& st : stretches) {
        const std::vector<RunIn> holders = holders_of(st);
        if (holders.empty()) continue;
        const auto before = [&](const RunIn& x, const RunIn& y) {
            if (weight[x.seed] != weight[y.seed]) return weight[x.seed] > weight[y.seed];
            if (ends[x.seed] != ends[y.seed]) return ends[x.seed] > ends[y.seed];
            return x.seed == best && y.seed != best;
        };
        const RunIn* chosen = &holders.front();
        for (const RunIn& r : holders)
            if (before(r, *chosen)) chosen = &r;
        std::int32_t alike = 0;
        for (const RunIn& r : holders)
            alike += &r != chosen && weight[r.seed] == weight[chosen->seed] &&
                     ends[r.seed] == ends[chosen->seed];
        const bool whole = chosen->lines == st.lines;
        out.push_back({st.first_line + (whole ? 0 : chosen->span_line),
                       whole ? st.rows : chosen->lines, chosen->seed, chosen->first_line,
                       chosen->lines, alike});
    }
    return out;
}

// Whether b goes on where a ends, in the same seed's run, at its next line in the file and in
// the run: a merged piece spans no line that its run lacks there.
bool goes_on(const CoverPiece& a, const CoverPiece& b) {
    return a.seed == b.seed && b.file_line == a.file_line + a.file_lines &&
           b.run_line == a.run_line + a.run_lines;
}

void merge_into(std::vector<CoverPiece>& out, const CoverPiece& p) {
    if (!out.empty() && goes_on(out.back(), p)) {
        CoverPiece& a = out.back();
        a.file_lines = p.file_line + p.file_lines - a.file_line;
        a.run_lines = p.run_line + p.run_lines - a.run_line;
        a.alike = std::min(a.alike, p.alike);
        return;
    }
    out.push_back(p);
}

} // namespace

std::vector<CoverPiece> pieces_of_stretches(const std::vector<Stretch>& stretches,
                                            std::uint16_t best) {
    std::vector<CoverPiece> all;
    for (const CoverPiece& p : pieces_of(stretches, best)) merge_into(all, p);
    return all;
}

Cover find_cover(const Found& found) {
    const std::vector<CoverPiece> all =
        pieces_of_stretches(found.stretches, found.seeds.front().seed);
    const std::int32_t least = std::max(found.needed, found.file_lines / piece_share);
    std::vector<CoverPiece> large;
    for (const CoverPiece& p : all)
        if (p.file_lines >= least) merge_into(large, p);
    std::vector<std::uint16_t> seeds;
    for (const CoverPiece& p : large) seeds.push_back(p.seed);
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    // One run's lines held twice, as cat of a run's file with itself, are two pieces too.
    bool again = false;
    for (std::size_t i = 0; i < large.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            again |= large[k].seed == large[i].seed &&
                     large[i].run_line < large[k].run_line + large[k].run_lines &&
                     large[k].run_line < large[i].run_line + large[i].run_lines;
    if (seeds.size() < 2 && !again) return Cover{};
    return cover_of(std::move(large));
}

Cover cover_of(std::vector<CoverPiece> large) {
    Cover c;
    std::vector<std::uint16_t> seeds;
    for (const CoverPiece& p : large) seeds.push_back(p.seed);
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    c.count = static_cast<std::int32_t>(large.size());
    c.runs = static_cast<std::int32_t>(seeds.size());
    for (const CoverPiece& p : large) c.file_lines += p.file_lines;
    std::vector<std::int32_t> held(seed_count, 0);
    for (const CoverPiece& p : large) held[p.seed] += p.file_lines;
    for (const CoverPiece& p : large)
        if (held[p.seed] > c.top_lines) c.top = p, c.top_lines = held[p.seed];
    std::vector<std::uint16_t> rest;
    for (std::size_t i = max_pieces_named; i < large.size(); ++i) rest.push_back(large[i].seed);
    std::sort(rest.begin(), rest.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    c.more_runs = static_cast<std::int32_t>(rest.size());
    large.resize(std::min(large.size(), max_pieces_named));
    c.pieces = std::move(large);
    return c;
}

} // namespace powerlaw
