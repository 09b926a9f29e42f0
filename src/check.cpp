#include "check.hpp"

#include "cycle.hpp"
#include "ways.hpp"
#include "wording.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace powerlaw {

namespace {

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

// The header's text, where the file has one: the form's clause quotes it.
Quotes header_quote(const FileLines& t, ByteSource& src) {
    Quotes quotes;
    if (t.form.header) quotes.lines = {1}, quotes.texts = line_texts(src, quotes.lines);
    return quotes;
}

// The seeds alike as the judgement keeps them, the first max_listed, and how many there are.
void keep_alike(Judgement& j, const std::vector<SeedFit>& alike) {
    j.alike.assign(alike.begin(), alike.begin() + std::min(alike.size(), max_listed));
    j.alike_count = alike.size();
}

// A file of several runs' pieces, told as the pieces: the seed chosen is the one whose pieces
// hold the most of the file's lines.
void of_several_runs(const FileLines& t, ByteSource& src, Judgement& j, const Cover& c) {
    const CoverPiece& first = c.top;
    j.verdict = Verdict::changed;
    j.seed = first.seed, j.lines = run_lines(first.seed);
    j.alike = {SeedFit{
        first.seed, c.top_lines, {first.file_line, first.run_line}, first.run_line == 1, false, 0}};
    j.alike_count = 1;
    j.details = of_pieces(t, header_quote(t, src), c);
    j.pieces = c.pieces;
    j.piece_count = c.count;
}

// The leading run, aligned with the file: OK where every line is in place, as the run wrote it.
void of_one_run(const FileLines& t, ByteSource& src, Judgement& j, const Explanation& e) {
    const Alignment& a = *e.alignment;
    const std::vector<SeedFit>& alike = e.found.seeds;
    j.seed = alike.front().seed, j.lines = a.run_lines;
    keep_alike(j, alike);
    if (e.told == Told::whole) {
        j.verdict = Verdict::ok;
        return;
    }
    const Quotes quotes = quotes_of(t, src, a);
    j.verdict = Verdict::changed;
    j.aligned = true;
    j.differences = kept(t, quotes, a);
    j.difference_count = a.count;
    j.details = describe(t, quotes, a);
    if (alike.size() > 1) j.others = fit_alike(alike);
}

void of_every_kth(const FileLines& t, ByteSource& src, Judgement& j, const LagFit& fit) {
    j.verdict = Verdict::changed;
    j.seed = fit.seed, j.lines = fit.run_lines;
    j.details = every_kth_line(t, header_quote(t, src), fit);
    keep_alike(j, fit.alike);
    if (fit.alike.size() > 1) j.others = fit_alike(fit.alike);
}

void of_counts(const FileLines& t, ByteSource& src, Judgement& j, const Explanation& e) {
    const CountsFit& c = *e.counts;
    if (c.one) {
        const InAnyOrder& o = *c.one;
        const std::vector<CountFit>& seeds = c.counts.seeds;
        j.verdict = Verdict::changed;
        j.seed = o.fit.seed, j.lines = o.fit.run_lines;
        j.details = in_any_order(t, header_quote(t, src), o);
        if (seeds.size() > 1) j.others = alike_in_any_order(seeds);
        // The seeds as data, each with the file's lines its run holds.
        for (std::size_t i = 0; i < seeds.size() && i < max_listed; ++i)
            j.alike.push_back({seeds[i].seed, seeds[i].held, {}});
        j.alike_count = seeds.size();
    } else if (c.two) {
        j.verdict = Verdict::changed;
        j.seed = c.two->a.seed, j.lines = c.two->a.run_lines;
        j.details = two_runs_together(t, header_quote(t, src), *c.two);
        j.alike = {{c.two->a.seed, c.two->a.held, {}}};
        j.alike_count = 1;
    } else {
        j.details = not_told(e.found, c.counts);
    }
}

// Several runs' lines together in any order: the first run named as the seed, with the file's
// lines it holds.
void of_mixture(const FileLines& t, ByteSource& src, Judgement& j, const Mixture& m) {
    const MixedRun& first = m.runs.front();
    j.verdict = Verdict::changed;
    j.seed = first.seed, j.lines = first.run_lines;
    j.details = runs_together(t, header_quote(t, src), m);
    j.alike = {{first.seed, first.held, {}}};
    j.alike_count = 1;
    j.mixed = m.runs;
}

// The one builder of a judgement, from what the ways found: its verdict, its words and its
// facts as data, from the file's line table and the lines its words quote, read again from src.
Judgement judgement_of(const FileLines* lines, ByteSource& src, const Explanation& e) {
    if (e.told == Told::own_file) return own_file_judgement(e.own_seed);
    const FileLines& t = *lines; // made for every way past the first
    Judgement j{Verdict::unknown, 0, 0, "", "", t.form};
    if (e.told == Told::no_lines) {
        j.details = no_lines();
        j.file_lines = 0;
        return j;
    }
    if (e.told == Told::not_text) {
        j.details = not_text();
        return j;
    }
    j.line_end = line_end(t.end).name;
    j.file_lines = e.file_lines;
    switch (e.told) {
    case Told::one_line:
        j.details = one_line_file(e.found.seeds);
        break;
    case Told::two_lines:
        j.details = two_lines_file(e.found.seeds);
        break;
    case Told::coarse_not_found:
        j.details = coarse_not_found(t.form);
        break;
    case Told::pieces:
        of_several_runs(t, src, j, e.cover);
        break;
    case Told::many_runs:
        j.details = many_runs(e.found.pieces, e.listed);
        break;
    case Told::whole:
    case Told::aligned:
        of_one_run(t, src, j, e);
        break;
    case Told::every_kth:
        of_every_kth(t, src, j, *e.every_kth);
        break;
    case Told::in_any_order:
    case Told::two_runs:
    case Told::not_told:
        of_counts(t, src, j, e);
        break;
    case Told::mixture:
        of_mixture(t, src, j, *e.mixture);
        break;
    case Told::nothing:
    case Told::own_file:
    case Told::no_lines:
    case Told::not_text:
        break;
    }
    return j;
}

} // namespace

Judgement judge(ByteSource& src) {
    Explanation e;
    std::optional<FileLines> t; // read once, before the first way that needs it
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
        if (way.wanted(in, e)) way.look(in, e);
    }
    return judgement_of(t ? &*t : nullptr, src, e);
}

Judgement judge(const char* data, std::size_t size) {
    MemorySource src(data, size);
    return judge(src);
}

} // namespace powerlaw
