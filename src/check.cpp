#include "check.hpp"

#include "cycle.hpp"
#include "ways.hpp"
#include "wording.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace powerlaw {

namespace {

// The OK verdict of a run's own file, byte for byte: one piece, the whole run, as it wrote it.
Judgement own_file_judgement(std::uint16_t seed) {
    Judgement j{Verdict::ok, seed, run_lines(seed), "", "", Form{}};
    j.line_end = line_end(End::crlf).name;
    j.file_lines = j.lines;
    j.alike = {SeedFit{seed, j.lines, Place{1, 1}, true, true}};
    j.alike_count = 1;
    j.pieces = {Piece{
        seed, j.lines, {}, 1, j.lines, 1, j.lines, j.lines, 0, Alignment{j.lines, {}, 0, j.lines}}};
    j.piece_count = 1, j.runs = 1;
    return j;
}

// The seeds alike as the judgement keeps them, the first max_listed, and how many there are.
void keep_alike(Judgement& j, const std::vector<SeedFit>& alike) {
    j.alike.assign(alike.begin(), alike.begin() + std::min(alike.size(), max_listed));
    j.alike_count = alike.size();
}

// The seeds of a list alike besides the first.
std::int32_t others_alike(std::size_t seeds) {
    return seeds > 0 ? static_cast<std::int32_t>(seeds - 1) : 0;
}

// A run's lines first to last, both included, as a piece's span of them.
void set_run_span(Piece& p, std::int32_t first, std::int32_t last) {
    p.run_line = first, p.run_lines = last - first + 1;
}

// Pieces in order at step 1, as the cover tells them: each of the file's lines it spans.
Piece piece_of(const CoverPiece& c) {
    Piece p;
    p.seed = c.seed, p.run_length = run_lines(c.seed);
    p.map.reversed = c.reversed;
    p.file_line = c.file_line, p.file_lines = c.file_lines;
    p.run_line = c.run_line, p.run_lines = c.run_lines;
    p.held = c.file_lines;
    p.alike = c.alike;
    return p;
}

// A file of several runs' pieces: the seed chosen is the one whose pieces hold the most of the
// file's lines.
void of_several_runs(const FileLines& t, Judgement& j, const Cover& c) {
    const CoverPiece& first = c.top;
    j.verdict = Verdict::changed;
    j.seed = first.seed, j.lines = run_lines(first.seed);
    j.alike = {SeedFit{
        first.seed, c.top_lines, {first.file_line, first.run_line}, first.run_line == 1, false, 0}};
    j.alike_count = 1;
    for (const CoverPiece& p : c.pieces) j.pieces.push_back(piece_of(p));
    j.piece_count = c.count, j.runs = c.runs, j.more_runs = c.more_runs;
    // A header names the form, and is none of the other lines, as with every other map.
    j.other.count = t.lines() - (t.form.header ? 1 : 0) - c.file_lines;
}

// The leading run, aligned with the file line for line: one piece, the whole file. OK where
// every line is in place, as the run wrote it.
void of_one_run(Judgement& j, const Explanation& e) {
    const Alignment& a = *e.alignment;
    const std::vector<SeedFit>& alike = e.found.seeds;
    j.seed = alike.front().seed, j.lines = a.run_lines;
    keep_alike(j, alike);
    Piece p;
    p.seed = j.seed, p.run_length = a.run_lines;
    p.file_line = 1, p.file_lines = e.file_lines;
    p.run_line = 1, p.run_lines = a.run_lines;
    p.held = a.in_place;
    p.alike = others_alike(alike.size());
    p.alignment = a;
    j.pieces = {std::move(p)};
    j.piece_count = 1, j.runs = 1;
    j.verdict = e.told == Told::whole ? Verdict::ok : Verdict::changed;
    j.aligned = j.verdict == Verdict::changed;
}

// The seeds besides fit's whose runs hold its lines as well. The search at a step lists every
// seed that holds as many of the lines of the stretches it weighed, and where several runs each
// hold a piece, those are other runs' pieces of as many lines: a run holds fit's lines only where
// it draws the same states, fewer than N draws from fit's seed on the cycle.
std::int32_t alike_at_a_step(const LagFit& fit) {
    std::int32_t n = 0;
    for (const SeedFit& x : fit.alike)
        if (x.seed != fit.seed && apart(x.seed, fit.seed) < N) ++n;
    return n;
}

// A run's lines at a step, as the search at a step found them.
Piece piece_of(const LagFit& fit) {
    Piece p;
    p.seed = fit.seed, p.run_length = fit.run_lines;
    p.map.step = fit.step, p.map.runs_order = fit.in_order;
    p.file_line = fit.first_file_line;
    p.file_lines = fit.last_file_line > 0 ? fit.last_file_line - fit.first_file_line + 1 : 0;
    set_run_span(p, fit.first_run_line, fit.last_run_line);
    p.held = fit.held;
    p.alike = alike_at_a_step(fit);
    p.missing = fit.missing, p.first_missing = fit.first_missing;
    return p;
}

void of_every_kth(Judgement& j, const LagFit& fit) {
    j.verdict = Verdict::changed;
    j.seed = fit.seed, j.lines = fit.run_lines;
    keep_alike(j, fit.alike);
    j.pieces.push_back(piece_of(fit));
    for (const LagFit& m : fit.more) {
        j.pieces.push_back(piece_of(m));
        j.pieces.back().map.step = fit.step; // the same step, whatever the search kept
    }
    j.piece_count = static_cast<std::int32_t>(j.pieces.size());
    j.runs = j.piece_count;
    j.other = {fit.others, fit.first_other, {}};
}

// A run's value as the run writes it.
std::string value_text(int k) {
    char text[sizeof(Line)];
    return std::string(text, text_of_draw(k, text));
}

// A whole run's counts, in any order.
Piece piece_of(const CountFit& fit, Order order) {
    Piece p;
    p.seed = fit.seed, p.run_length = fit.run_lines;
    p.map.kind = MapKind::any_order, p.map.order = order;
    p.run_line = 1, p.run_lines = fit.run_lines;
    p.held = fit.held;
    return p;
}

Order order_of(bool sorted, bool reversed) {
    return sorted ? Order::sorted : reversed ? Order::sorted_in_reverse : Order::other;
}

void of_counts(const FileLines& t, Judgement& j, const Explanation& e) {
    const CountsFit& c = *e.counts;
    if (c.one) {
        const InAnyOrder& o = *c.one;
        const std::vector<CountFit>& seeds = c.counts.seeds;
        j.verdict = Verdict::changed;
        j.seed = o.fit.seed, j.lines = o.fit.run_lines;
        // The seeds as data, each with the file's lines its run holds.
        for (std::size_t i = 0; i < seeds.size() && i < max_listed; ++i)
            j.alike.push_back({seeds[i].seed, seeds[i].held, {}});
        j.alike_count = seeds.size();
        Piece p = piece_of(o.fit, o.order);
        p.alike = others_alike(seeds.size());
        p.missing = o.missing_lines;
        for (const Listed& m : o.missing)
            p.missing_values.push_back({value_text(static_cast<int>(m.at)), false, m.lines});
        j.pieces = {std::move(p)};
        j.other.count = o.other_lines;
        if (!o.others.empty()) j.other.first = static_cast<std::int32_t>(o.others.front().at);
        for (const Listed& x : o.others) {
            const int k = t.draw(static_cast<std::int32_t>(x.at) - 1);
            j.other.values.push_back(k > 0 ? ListedValue{value_text(k), false, x.lines}
                                           : ListedValue{x.text, true, x.lines});
        }
    } else if (c.two) {
        const TwoRuns& two = *c.two;
        j.verdict = Verdict::changed;
        j.seed = two.a.seed, j.lines = two.a.run_lines;
        j.alike = {{two.a.seed, two.a.held, {}}};
        j.alike_count = 1;
        const Order order = order_of(two.sorted, two.reversed);
        // Counted together over the same lines of the file, as a mixture's runs are.
        j.pieces = {piece_of(two.a, order), piece_of(two.b, order)};
        for (Piece& p : j.pieces) p.map.kind = MapKind::together;
        j.other.count = two.others;
    } else {
        const Found& f = e.found;
        j.why.kind = Unexplained::not_told;
        j.why.needed = f.needed, j.why.short_ones = f.short_places > 0;
        j.why.counted = c.counts.lines > f.needed;
        // A run of random draws holds nearly all of them: values nearly every run writes.
        j.why.common_values = 100 * c.counts.chance >= 99.0 * c.counts.lines;
        return;
    }
    j.piece_count = j.runs = static_cast<std::int32_t>(j.pieces.size());
}

// Several runs' lines together in any order: the first run named as the seed, with the file's
// lines it holds.
void of_mixture(Judgement& j, const Mixture& m) {
    const MixedRun& first = m.runs.front();
    j.verdict = Verdict::changed;
    j.seed = first.seed, j.lines = first.run_lines;
    j.alike = {{first.seed, first.held, {}}};
    j.alike_count = 1;
    const Order order = order_of(m.sorted, m.reversed);
    for (const MixedRun& r : m.runs) {
        Piece p;
        p.seed = r.seed, p.run_length = r.run_lines;
        p.map.kind = MapKind::together, p.map.order = order;
        set_run_span(p, r.first_line, r.last_line);
        p.held = r.held;
        p.alike = r.alike;
        p.sample = r.sample;
        j.pieces.push_back(std::move(p));
    }
    j.piece_count = j.runs = static_cast<std::int32_t>(j.pieces.size());
    j.missing = m.missing;
    j.other.count = m.others;
}

// Pieces none of which a run holds beyond chance: a few listed, each with the runs that hold it.
void of_many_runs(Judgement& j, const Explanation& e) {
    j.why.kind = Unexplained::within_chance;
    j.why.chance_pieces = e.found.pieces;
    for (const CoverPiece& p : e.listed) j.pieces.push_back(piece_of(p));
    j.piece_count = static_cast<std::int32_t>(j.pieces.size());
}

// The model of the file, from what the ways found: its pieces, the other lines and the seeds
// alike, or why no run is named. Nothing here words them.
Judgement model_of(const FileLines& t, const Explanation& e) {
    Judgement j{Verdict::unknown, 0, 0, "", "", t.form};
    if (e.told == Told::no_lines) {
        j.why.kind = Unexplained::no_lines;
        j.file_lines = 0;
        return j;
    }
    if (e.told == Told::not_text) {
        j.why.kind = Unexplained::not_text;
        return j;
    }
    j.line_end = line_end(t.end).name;
    j.file_lines = e.file_lines;
    switch (e.told) {
    case Told::one_line:
    case Told::two_lines:
        j.why.kind = e.told == Told::one_line ? Unexplained::one_line : Unexplained::two_lines;
        j.why.ends = e.found.seeds;
        break;
    case Told::coarse_not_found:
        j.why.kind = Unexplained::coarse;
        break;
    case Told::pieces:
        of_several_runs(t, j, e.cover);
        break;
    case Told::many_runs:
        of_many_runs(j, e);
        break;
    case Told::whole:
    case Told::aligned:
        of_one_run(j, e);
        break;
    case Told::every_kth:
        of_every_kth(j, *e.every_kth);
        break;
    case Told::in_any_order:
    case Told::two_runs:
    case Told::not_told:
        of_counts(t, j, e);
        break;
    case Told::mixture:
        of_mixture(j, *e.mixture);
        break;
    case Told::nothing:
    case Told::own_file:
    case Told::no_lines:
    case Told::not_text:
        break;
    }
    return j;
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
        if (d.run_lines > 0 && d.draw > 0) k.run_text.emplace(value_text(d.draw));
        out.push_back(std::move(k));
    }
    return out;
}

// The lines that the words quote, with their texts read again from src: the header, where the
// file has one, and for a piece aligned line for line, those its clauses name and the first
// line of each difference kept.
Quotes quotes_of(const FileLines& t, ByteSource& src, const Judgement& j) {
    Quotes quotes;
    const Alignment* a = j.aligned ? &*j.pieces.front().alignment : nullptr;
    if (a == nullptr) {
        if (t.form.header) quotes.lines = {1};
    } else {
        quotes.lines = quoted_lines(t, *a);
        for (const Difference& d : a->differences)
            if (d.file_lines > 0) quotes.lines.push_back(d.file_line);
        std::sort(quotes.lines.begin(), quotes.lines.end());
        quotes.lines.erase(std::unique(quotes.lines.begin(), quotes.lines.end()),
                           quotes.lines.end());
    }
    if (!quotes.lines.empty()) quotes.texts = line_texts(src, quotes.lines);
    return quotes;
}

} // namespace

Judgement judgement_of(const FileLines* lines, ByteSource& src, const Explanation& e) {
    if (e.told == Told::own_file) return own_file_judgement(e.own_seed);
    const FileLines& t = *lines; // made for every way past the first
    Judgement j = model_of(t, e);
    if (j.verdict == Verdict::ok) return j;
    const Quotes quotes = quotes_of(t, src, j);
    if (j.aligned) {
        const Alignment& a = *j.pieces.front().alignment;
        j.differences = kept(t, quotes, a);
        j.difference_count = a.count;
        j.form.between = a.between.step;
    }
    j.details = details_of(t, quotes, j);
    j.others = others_of(j);
    return j;
}

namespace {

// The ways in their order, each where the ones before leave the file unsettled: their findings
// in e, the line table in t, read once, before the first way that needs it.
void look(ByteSource& src, std::optional<FileLines>& t, Explanation& e) {
    for (const Way& way : ways()) {
        if (way.needs_lines && !t) {
            if (e.told != Told::nothing) break;
            // Where it cannot go back, it failed to read, and the verdict is not given.
            src.restart();
            t = read_lines(src);
            if (t->rows.empty() && !t->past_read)
                e.told = Told::no_lines;
            else if (t->end == End::none)
                e.told = Told::not_text;
            if (e.told != Told::nothing) break;
        }
        const WayInput in{src, t ? &*t : nullptr};
        if (way.wanted(in, e)) way.look(in, e), e.chance_parts += way.chance_parts;
    }
}

} // namespace

Judgement judge(ByteSource& src) {
    Explanation e;
    std::optional<FileLines> t;
    look(src, t, e);
    return judgement_of(t ? &*t : nullptr, src, e);
}

Judgement judge(ByteSource& src, Searched& searched) {
    searched = {};
    look(src, searched.lines, searched.explanation);
    const std::optional<FileLines>& t = searched.lines;
    return judgement_of(t ? &*t : nullptr, src, searched.explanation);
}

Judgement judge(const char* data, std::size_t size) {
    MemorySource src(data, size);
    return judge(src);
}

} // namespace powerlaw
