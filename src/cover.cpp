// Each long stretch meets a few runs on the cycle, those that hold most of its lines; the
// fewest runs that hold them all name the pieces. Pieces of one seed's run that follow each other
// in the file and in the run, with no line between them on either side, are one piece; any lines
// lost, put in or changed between two pieces keep them apart, so that the numbers of each say them.
#include "cover.hpp"

#include "cycle.hpp"

#include <algorithm>

namespace powerlaw {

namespace {

// A run that holds as many of a stretch's lines as any: where, and whether its first or last
// line is among them (a place that lines from elsewhere in a run meet about once in 300000).
struct Holder {
    std::uint16_t seed;
    std::int32_t run_line, lines, span_line;
    bool end;
    std::int64_t lead; // its first place before the stretch's: the first on the cycle leads most
};

// A seed that holds some stretches: the key it is chosen by, and its stretches.
struct Candidate {
    std::int64_t lines = 0; // of the stretches not yet given a run, the lines it holds
    std::int32_t ends = 0;  // of those, the ones whose first or last line is its run's
    bool best = false;      // the seed whose run holds the most of the file
    std::int64_t lead = 0;  // as Holder's, at the first stretch it holds
    std::vector<std::pair<std::size_t, std::size_t>> held; // each stretch, its holder's row
};

bool before(const Candidate& a, const Candidate& b) {
    if (a.lines != b.lines) return a.lines > b.lines;
    if (a.ends != b.ends) return a.ends > b.ends;
    if (a.best != b.best) return a.best;
    return a.lead > b.lead;
}

// The run for each stretch, so that the fewest runs hold them all: the seed that holds the most
// lines of the stretches not yet given one takes all it holds, and so on, each holding as many
// of each stretch's lines as any run (a greedy cover, which names the run that made most of
// the file first; each seed's count only falls, so it is worked out again only where it leads).
// Of seeds that hold as many, those whose first or last line the stretches hold go first, then
// the seed whose run holds the most of the file (`best`), then the first on the cycle. Seeds
// that hold the same stretches alike are counted with each piece. Returns a piece a stretch,
// none where no run holds it.
std::vector<CoverPiece> pieces_of(const std::vector<Stretch>& stretches, std::uint16_t best) {
    std::vector<Holder> holders;
    std::vector<std::size_t> first_holder; // of each stretch, then one past the last
    for (const Stretch& st : stretches) {
        first_holder.push_back(holders.size());
        const std::size_t from = holders.size();
        std::int32_t most = 0;
        for_each_run_in(st.place, std::int64_t{st.place} + st.draws - 1, [&](const RunIn& r) {
            holders.push_back({r.seed, r.first_line, r.lines, r.span_line,
                               r.has_first || r.has_last, std::int64_t{st.place} - r.start});
            most = std::max(most, r.lines);
        });
        holders.erase(std::remove_if(holders.begin() + static_cast<std::ptrdiff_t>(from),
                                     holders.end(),
                                     [&](const Holder& h) { return h.lines < most; }),
                      holders.end());
    }
    first_holder.push_back(holders.size());
    std::vector<std::int32_t> slot(seed_count, -1);
    std::vector<Candidate> cands;
    for (std::size_t s = 0; s + 1 < first_holder.size(); ++s)
        for (std::size_t h = first_holder[s]; h < first_holder[s + 1]; ++h) {
            std::int32_t& at = slot[holders[h].seed];
            if (at < 0) {
                at = static_cast<std::int32_t>(cands.size());
                cands.push_back({0, 0, holders[h].seed == best, holders[h].lead, {}});
            }
            Candidate& c = cands[static_cast<std::size_t>(at)];
            c.lines += holders[h].lines, c.ends += holders[h].end, c.held.push_back({s, h});
        }
    std::vector<bool> given(stretches.size(), false);
    const auto recount = [&](Candidate& c) {
        c.lines = 0, c.ends = 0;
        for (const auto& [s, h] : c.held)
            if (!given[s]) c.lines += holders[h].lines, c.ends += holders[h].end;
    };
    const auto later = [&](std::size_t a, std::size_t b) { return before(cands[b], cands[a]); };
    std::vector<std::size_t> heap;
    for (std::size_t i = 0; i < cands.size(); ++i) heap.push_back(i);
    std::make_heap(heap.begin(), heap.end(), later);
    std::vector<CoverPiece> out(stretches.size(), CoverPiece{0, 0, 0, 0, 0, -1});
    std::vector<std::int32_t> met(cands.size(), 0); // how many of a seed's stretches hold it
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const std::size_t i = heap.back();
        heap.pop_back();
        Candidate& c = cands[i];
        const Candidate old = {c.lines, c.ends, c.best, c.lead, {}};
        recount(c);
        if (c.lines == 0) continue;
        if (c.lines != old.lines || c.ends != old.ends) {
            heap.push_back(i), std::push_heap(heap.begin(), heap.end(), later);
            continue;
        }
        // Its stretches, and the seeds that hold every one of them and no other not yet given.
        std::vector<std::size_t> taken;
        for (const auto& [s, h] : c.held)
            if (!given[s]) taken.push_back(s);
        std::vector<std::size_t> seen;
        for (const std::size_t s : taken)
            for (std::size_t h = first_holder[s]; h < first_holder[s + 1]; ++h) {
                const auto k = static_cast<std::size_t>(slot[holders[h].seed]);
                if (k != i && met[k]++ == 0) seen.push_back(k);
            }
        std::int32_t alike = 0;
        for (const std::size_t k : seen) {
            if (met[k] == static_cast<std::int32_t>(taken.size())) {
                Candidate& y = cands[k];
                recount(y);
                alike += y.lines == c.lines && y.ends == c.ends;
            }
            met[k] = 0;
        }
        for (const auto& [s, h] : c.held) {
            if (given[s]) continue;
            given[s] = true;
            const Stretch& st = stretches[s];
            const Holder& x = holders[h];
            const bool whole = x.lines == st.lines;
            out[s] = {st.first_line + (whole ? 0 : x.span_line),
                      whole ? st.rows : x.lines,
                      x.seed,
                      x.run_line,
                      x.lines,
                      alike};
        }
    }
    std::erase_if(out, [](const CoverPiece& p) { return p.alike < 0; });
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
    Cover c;
    const std::vector<CoverPiece> all =
        pieces_of_stretches(found.stretches, found.seeds.front().seed);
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
