// Each long stretch meets a few runs on the cycle: the one that holds most of its lines names
// the piece. Pieces of one seed's run that follow each other in the file and in the run, with
// no line between them on either side, are one piece; any lines lost, put in or changed
// between two pieces keep them apart, so that the numbers of each say them.
#include "cover.hpp"

#include "cycle.hpp"

#include <algorithm>

namespace powerlaw {

namespace {

// The run that holds most of the stretch's lines: of those that hold as many, the seed whose
// run holds the most of the file (`best`), then the seed named before, then those whose first or
// last line it holds (a place that lines from elsewhere in a run meet about once in 300000), then
// the first on the cycle.
CoverPiece piece_of(const Stretch& st, std::uint16_t best, std::uint16_t before, bool has_before) {
    CoverPiece out{0, 0, 0, 0, 0, 0};
    int best_rank = -1;
    std::int32_t most = 0;
    struct Held {
        std::uint16_t seed;
        std::int32_t lines, run_line, span_line;
        int rank;
    };
    std::vector<Held> runs;
    for_each_run_in(st.place, std::int64_t{st.place} + st.draws - 1, [&](const RunIn& r) {
        const int rank =
            8 * (r.seed == best) + 4 * (has_before && r.seed == before) + r.has_first + r.has_last;
        runs.push_back({r.seed, r.lines, r.first_line, r.span_line, rank});
        most = std::max(most, r.lines);
    });
    std::int32_t alike = 0;
    for (const Held& h : runs) {
        if (h.lines < most) continue;
        if (h.rank > best_rank) {
            best_rank = h.rank, alike = 0;
            const bool whole = h.lines == st.lines;
            out = {st.first_line + (whole ? 0 : h.span_line),
                   whole ? st.rows : h.lines,
                   h.seed,
                   h.run_line,
                   h.lines,
                   0};
        } else if (h.rank == best_rank) {
            ++alike;
        }
    }
    out.alike = alike;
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

Cover find_cover(const Found& found) {
    Cover c;
    std::vector<CoverPiece> all;
    for (const Stretch& st : found.stretches)
        merge_into(all, piece_of(st, found.seeds.front().seed, all.empty() ? 0 : all.back().seed,
                                 !all.empty()));
    const std::int32_t least = std::max(found.needed, found.file_lines / piece_share);
    std::vector<CoverPiece> large;
    for (const CoverPiece& p : all)
        if (p.file_lines >= least) merge_into(large, p);
    std::vector<std::uint16_t> seeds, first_seeds;
    for (std::size_t i = 0; i < large.size(); ++i) {
        seeds.push_back(large[i].seed);
        if (i < max_pieces_named) first_seeds.push_back(large[i].seed);
    }
    for (auto* v : {&seeds, &first_seeds}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // One run's lines held twice, as cat of a run's file with itself, are two pieces too.
    bool again = false;
    for (std::size_t i = 0; i < large.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            again |= large[k].seed == large[i].seed &&
                     large[i].run_line < large[k].run_line + large[k].run_lines &&
                     large[k].run_line < large[i].run_line + large[i].run_lines;
    if (seeds.size() < 2 && !again) return c;
    c.count = static_cast<std::int32_t>(large.size());
    c.runs = static_cast<std::int32_t>(seeds.size());
    for (const CoverPiece& p : large) c.file_lines += p.file_lines;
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
