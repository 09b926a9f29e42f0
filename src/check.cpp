#include "check.hpp"

#include "align.hpp"
#include "any_order.hpp"
#include "coarse_search.hpp"
#include "cover.hpp"
#include "cycle.hpp"
#include "lag_search.hpp"
#include "own_file.hpp"
#include "seed_search.hpp"
#include "wording.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace powerlaw {

namespace {

// Seeds alike on the search's evidence are weighed on the rest of the file, each aligned and
// its run counted: at most this many, as many as hold a short stretch (most_runs_through draw
// any one state, and a few more start within the stretch). Past them, the tie stands.
constexpr std::size_t most_weighed = 32;

// How many of the file's lines hold each draw's line.
std::vector<std::int32_t> draw_counts(const FileLines& t) {
    std::vector<std::int32_t> count(rand_max + 1, 0);
    for (std::int32_t i = 0; i < t.lines(); ++i)
        if (const int k = t.draw(i); k > 0) ++count[static_cast<std::size_t>(k)];
    return count;
}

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

// Counts of held lines that differ by less than this say nothing: the lines are met by chance
// about equally often, give or take some times the square root of how many can differ. That is
// at most the file's lines, and where two runs draw `apart` draws of each other's (runs whose
// places on the cycle are that close), at most the draws that only one of them makes.
std::int32_t held_margin(std::int32_t file_lines, std::int64_t apart = N) {
    const double differ = static_cast<double>(std::min<std::int64_t>({file_lines, apart, N}));
    return static_cast<std::int32_t>(4 * std::sqrt(differ)) + 1;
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
Alignment weigh(const FileLines& t, const std::vector<Stretch>& stretches, std::int32_t file_lines,
                std::vector<SeedFit>& alike) {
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
    std::int32_t most = 0;
    for (Weighed& x : w) {
        x.a = align(t, x.fit.seed, stretches);
        most = std::max(most, x.a.in_place);
    }
    std::erase_if(w, [&](const Weighed& x) { return x.a.in_place < most; });
    alike.clear();
    for (const Weighed& x : w) alike.push_back(x.fit);
    return std::move(w.front().a);
}

// The differences kept, as plain data: their places, and the texts of the first line each
// names in the file, without the file's line end, and in the run.
std::vector<KeptDifference> kept(const FileLines& t, const Quotes& quotes, const Alignment& a) {
    static_assert(max_line_text > max_kept_text, "a kept text is cut where a character starts");
    std::vector<KeptDifference> out;
    for (const Difference& d : a.differences) {
        KeptDifference k{d.kind, d.file_line, d.file_lines, d.run_line, d.run_lines, {}, {}};
        if (d.file_lines > 0) {
            // A line end other than the file's is part of the line's text.
            const End e = t.rows[static_cast<std::size_t>(d.file_line - 1)].end();
            std::string text = quotes.of(d.file_line);
            if (e != t.end) text += line_end(e).bytes;
            std::size_t n = text.size();
            if (n > max_kept_text) {
                n = max_kept_text; // at the start of a character, where the bytes are UTF-8
                for (int back = 0; back < 3 && (text[n] & 0xC0) == 0x80; ++back) --n;
            }
            k.file_text.emplace(text, 0, n);
        }
        if (d.run_lines > 0 && d.draw > 0) {
            char text[sizeof(Line)];
            k.run_text.emplace(text, text_of_draw(d.draw, text));
        }
        out.push_back(std::move(k));
    }
    return out;
}

// The file's lines that the run of a judgement by counts holds.
std::int32_t held_by(const Judgement& o) { return o.alike.empty() ? 0 : o.alike.front().lines; }

// A judgement made elsewhere, with the facts of the file that `facts` holds.
Judgement with_facts(Judgement j, const Judgement& facts) {
    j.line_end = facts.line_end;
    j.file_lines = facts.file_lines;
    return j;
}

// A file of several runs' pieces, told as the pieces: the seed chosen is the one whose pieces
// hold the most of the file's lines.
Judgement of_several_runs(const FileLines& t, ByteSource& src, Judgement j, const Cover& c) {
    const CoverPiece& first = c.top;
    j.verdict = Verdict::changed;
    j.seed = first.seed, j.lines = run_lines(first.seed);
    j.alike = {SeedFit{
        first.seed, c.top_lines, {first.file_line, first.run_line}, first.run_line == 1, false, 0}};
    j.alike_count = 1;
    Quotes quotes;
    if (t.form.header) quotes.lines = {1}, quotes.texts = line_texts(src, quotes.lines);
    j.details = of_pieces(t, quotes, c);
    j.pieces = c.pieces;
    j.piece_count = c.count;
    return j;
}

} // namespace

namespace {

// Lines that tell their draw, in the order of their values, that a run's lines in any order
// but sorted give in fewer than one file in a million: n lines are so, up or down, with a
// chance of 2 / n!, and 2 / 10! < 10^-6.
constexpr std::int32_t least_sorted = 10;

// Whether the file's lines that tell their draw are least_sorted or more, in the order of their
// values, up or down, as sort writes them (a draw's value grows with the draw): a run's lines k
// apart are not, beyond chance, so the steps are not tried, and the counts are taken at once.
bool in_value_order(const FileLines& t) {
    bool up = true, down = true;
    std::int32_t telling = 0;
    int before = 0;
    for (std::int32_t i = 0; i < t.lines() && (up || down); ++i) {
        const int k = t.draw(i);
        if (k <= 0) continue;
        ++telling;
        if (before > 0) up = up && before <= k, down = down && before >= k;
        before = k;
    }
    return (up || down) && telling >= least_sorted;
}

// The OK verdict of a run's own file, byte for byte.
Judgement own_file_judgement(std::uint16_t seed) {
    Judgement j{Verdict::ok, seed, run_lines(seed), "", "", Form{}};
    j.line_end = line_end(End::crlf).name;
    j.file_lines = j.lines;
    j.alike = {SeedFit{seed, j.lines, Place{1, 1}, true, true}};
    j.alike_count = 1;
    return j;
}

// The lines that the words of the alignment `a` quote, with their texts read again from src:
// those the clauses name, and the first line of each difference kept.
Quotes quotes_of(const FileLines& t, ByteSource& src, const Alignment& a) {
    Quotes quotes;
    quotes.lines = quoted_lines(t, a);
    for (const Difference& d : a.differences)
        if (d.file_lines > 0) quotes.lines.push_back(d.file_line);
    std::sort(quotes.lines.begin(), quotes.lines.end());
    quotes.lines.erase(std::unique(quotes.lines.begin(), quotes.lines.end()), quotes.lines.end());
    quotes.texts = line_texts(src, quotes.lines);
    return quotes;
}

// The verdict where the search names seeds of one run: the one that explains the file best,
// weighed among those alike, and how the file differs from its file. j holds the file's facts.
Judgement of_one_run(const FileLines& t, ByteSource& src, Found& found, Judgement j) {
    std::vector<SeedFit>& alike = found.seeds;
    const Alignment a = alike.size() > 1 && alike.size() <= most_weighed
                            ? weigh(t, found.stretches, found.file_lines, alike)
                            : align(t, alike.front().seed, found.stretches);
    const SeedFit& best = alike.front();
    j.seed = best.seed, j.lines = a.run_lines;
    j.alike_count = alike.size();
    j.alike.assign(alike.begin(), alike.begin() + std::min(alike.size(), max_listed));
    const bool plain = t.form.encoding == Encoding::plain && !t.form.values;
    if (a.count == 0 && t.end == End::crlf && plain) {
        j.verdict = Verdict::ok;
        return j;
    }
    // A file with fewer than half its lines in place is told by its counts of draws, as a
    // whole and not as a list, where those tell a seed whose run holds twice as many of the
    // file's lines as are in place: lines of other text around the run's lines in its order
    // are told by the alignment.
    if (2 * a.in_place < found.file_lines)
        if (Judgement o = judge_in_any_order(t, src, found, draw_counts(t));
            o.verdict == Verdict::changed && 2 * a.in_place < held_by(o))
            return with_facts(std::move(o), j);
    const Quotes quotes = quotes_of(t, src, a);
    j.verdict = Verdict::changed;
    j.aligned = true;
    j.differences = kept(t, quotes, a);
    j.difference_count = a.count;
    j.details = describe(t, quotes, a);
    if (alike.size() > 1) j.others = fit_alike(alike);
    return j;
}

} // namespace

Judgement judge(ByteSource& src) {
    // Most files checked are a run's own: told in one pass, before any table of lines.
    if (const auto seed = own_file_seed(src)) return own_file_judgement(*seed);
    src.restart(); // where it cannot go back, it failed to read, and the verdict is not given
    FileLines t = read_lines(src);
    if (t.rows.empty() && !t.past_read) {
        Judgement j{Verdict::unknown, 0, 0, no_lines(), "", t.form};
        j.file_lines = 0;
        return j;
    }
    if (t.end == End::none) return {Verdict::unknown, 0, 0, not_text(), "", t.form};
    Found found = find_seeds(t);
    Judgement j{Verdict::unknown, 0, 0, "", "", t.form};
    j.line_end = line_end(t.end).name;
    j.file_lines = found.file_lines;
    if (found.one_line || found.two_lines) {
        j.details = found.one_line ? one_line_file(found.seeds) : two_lines_file(found.seeds);
        return j;
    }
    if (found.seeds.empty() && !too_few_digits(t.form).empty()) {
        // Each value fits several draws: the runs are found from stretches of narrow ones.
        CoarseFound c = find_coarse_seeds(t, src);
        found = std::move(c.found);
        if (c.in_cut) t = std::move(*c.cut); // values cut short, not rounded
        if (found.seeds.empty()) {
            // Or every k-th line of a run, or in any order: the values counted in the ranges of
            // draws they fit.
            if (const std::optional<LagFit> lag = find_coarse_lag(t))
                return with_facts(lag_judgement(t, src, *lag), j);
            for (const FileLines* f : {&t, c.cut ? &*c.cut : nullptr})
                if (f != nullptr)
                    if (std::optional<Judgement> o =
                            judge_coarse_in_any_order(*f, src, coarse_forms))
                        return with_facts(std::move(*o), j);
            j.details = coarse_not_found(t.form);
            return j;
        }
    }
    if (found.seeds.empty()) {
        // Lines none of them in a row: every k-th line of a run, or a run's lines in any order.
        if (!in_value_order(t))
            if (std::optional<Judgement> lag = judge_lag(t, src))
                return with_facts(std::move(*lag), j);
        return with_facts(judge_in_any_order(t, src, found, draw_counts(t)), j);
    }
    // Long pieces of several runs are each evidence alone: the file is told as them.
    if (const Cover c = find_cover(found); c.count > 0)
        return of_several_runs(t, src, std::move(j), c);
    if (no_run_leads(found)) {
        // A few pieces are listed, each with the runs that hold it, as none is named.
        j.details = many_runs(
            found.pieces, found.first_stretches.size() <= max_pieces_named
                              ? pieces_of_stretches(found.first_stretches, found.seeds.front().seed)
                              : std::vector<CoverPiece>{});
        return j;
    }
    return of_one_run(t, src, found, std::move(j));
}

Judgement judge(const char* data, std::size_t size) {
    MemorySource src(data, size);
    return judge(src);
}

} // namespace powerlaw
