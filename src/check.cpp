#include "check.hpp"

#include "align.hpp"
#include "any_order.hpp"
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
    for_each_line_of(seed, [&](int k) { ++run[static_cast<std::size_t>(k)]; });
    std::int32_t n = 0;
    for (std::size_t k = 1; k <= rand_max; ++k) n += std::min(file[k], run[k]);
    return n;
}

// Counts of held lines that differ by less than this say nothing: the lines are met by chance
// about equally often, give or take some times the square root of how many can differ. That is
// at most the file's lines, and where two runs draw `apart` draws of each other's (runs whose
// places on the cycle are that close), at most the draws that only one of them makes.
std::int32_t held_margin(std::int32_t file_lines, std::int64_t apart = N) {
    const double differ = static_cast<double>(std::min<std::int64_t>({file_lines, apart, N}));
    return static_cast<std::int32_t>(4 * std::sqrt(differ)) + 1;
}

// The draws between two seeds' places on the cycle, the shorter way round.
std::int64_t apart(std::uint16_t a, std::uint16_t b) {
    const std::int64_t d = steps_from(seed_place(b), seed_place(a));
    return std::min(d, cycle_length - d);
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

// Where no line of a file of values tells its draw: why, or nullptr. Values 27 millionths
// apart or more are told by five decimals (six significant digits in exponent form); with
// fewer, a value fits several draws, and is only compared.
const char* too_few_digits(const Form& form) {
    if (!form.values || form.zeros_dropped) return nullptr;
    if (form.exponent)
        return form.digits < 6 ? "its values have too few digits to tell the seed: 6 significant "
                                 "digits are needed"
                               : nullptr;
    return form.digits < 5
               ? "its values have too few digits to tell the seed: 5 decimals are needed"
               : nullptr;
}

// Of the seeds whose runs hold as many of the file's stretches, `alike`, those whose runs hold
// the most of the file's lines at all (one pass over each run, where the alignment of a file
// out of order would be a long search), then those whose first or last line the stretches
// hold, then those whose alignment has the most lines in place: each step is cheaper than the
// next, and leaves fewer to align. Leaves them in `alike`, the
// most held first, and returns the alignment of the first.
Alignment weigh(const File& f, const std::vector<Stretch>& stretches, std::int32_t file_lines,
                std::vector<SeedFit>& alike) {
    std::vector<Weighed> w;
    for (const SeedFit& fit : alike) w.push_back({fit, {}, 0});
    // Each run holds the lines of the stretches, so the counts can differ by the file's other
    // lines at most: where those are fewer than any margin, the runs are not counted.
    std::int64_t closest = N;
    for (const SeedFit& x : alike)
        for (const SeedFit& y : alike)
            if (x.seed != y.seed) closest = std::min(closest, apart(x.seed, y.seed));
    if (file_lines - alike.front().lines >= held_margin(file_lines, closest)) {
        const std::vector<std::int32_t> counts = draw_counts(f);
        for (Weighed& x : w) x.held = held(counts, x.fit.seed);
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
        x.a = align(f, x.fit.seed, stretches);
        most = std::max(most, x.a.in_place);
    }
    std::erase_if(w, [&](const Weighed& x) { return x.a.in_place < most; });
    alike.clear();
    for (const Weighed& x : w) alike.push_back(x.fit);
    return std::move(w.front().a);
}

// The differences kept, as plain data: their places, and the texts of the first line each
// names in the file, without the file's line end, and in the run.
std::vector<KeptDifference> kept(const File& f, const Alignment& a) {
    std::vector<KeptDifference> out;
    for (const Difference& d : a.differences) {
        KeptDifference k{d.kind, d.file_line, d.file_lines, d.run_line, d.run_lines, {}, {}};
        if (d.file_lines > 0) {
            const std::size_t end = f.line_end(d.pos);
            std::size_t n = end - d.pos;
            if (n >= f.end->n && f.end->at(f.data + end - f.end->n)) n -= f.end->n;
            if (n > max_kept_text) {
                n = max_kept_text; // at the start of a character, where the bytes are UTF-8
                for (int back = 0; back < 3 && (f.data[d.pos + n] & 0xC0) == 0x80; ++back) --n;
            }
            k.file_text.emplace(f.data + d.pos, n);
        }
        if (d.run_lines > 0 && d.draw > 0) {
            char text[sizeof(Line)];
            k.run_text.emplace(text, text_of_draw(d.draw, text));
        }
        out.push_back(std::move(k));
    }
    return out;
}

// A judgement made elsewhere, with the facts of the file that `facts` holds.
Judgement with_facts(Judgement j, const Judgement& facts) {
    j.line_end = facts.line_end;
    j.file_lines = facts.file_lines;
    return j;
}

} // namespace

Judgement judge(const char* data, std::size_t size, Encoding encoding) {
    if (size == 0) {
        Judgement j{Verdict::unknown, 0, 0, "no lines", ""};
        j.file_lines = 0;
        return j;
    }
    File f = file_of(data, size);
    f.form.encoding = encoding;
    if (f.end == nullptr) return {Verdict::unknown, 0, 0, "not this program's text", ""};
    Found found = find_seeds(f);
    Judgement j{Verdict::unknown, 0, 0, "", "", f.form};
    j.line_end = f.end->name;
    j.file_lines = found.file_lines;
    if (found.one_line) {
        j.details = one_line_file(found.seeds);
        return j;
    }
    if (found.seeds.empty() && too_few_digits(f.form)) {
        j.details = too_few_digits(f.form);
        return j;
    }
    if (found.seeds.empty()) return with_facts(judge_in_any_order(f, found, draw_counts(f)), j);
    if (no_run_leads(found)) {
        j.details = many_runs(found.pieces);
        return j;
    }
    std::vector<SeedFit>& alike = found.seeds;
    const Alignment a = alike.size() > 1 && alike.size() <= most_weighed
                            ? weigh(f, found.stretches, found.file_lines, alike)
                            : align(f, alike.front().seed, found.stretches);
    const SeedFit& best = alike.front();
    j.seed = best.seed, j.lines = a.run_lines;
    j.alike_count = alike.size();
    j.alike.assign(alike.begin(), alike.begin() + std::min(alike.size(), max_listed));
    const bool plain = encoding == Encoding::plain && !f.form.values;
    if (a.count == 0 && f.end == crlf && plain) {
        j.verdict = Verdict::ok;
        return j;
    }
    // A file with fewer than half its lines in place is told by its counts of draws, as a
    // whole and not as a list, where those tell a seed.
    if (2 * a.in_place < found.file_lines)
        if (Judgement o = judge_in_any_order(f, found, draw_counts(f));
            o.verdict == Verdict::changed)
            return with_facts(std::move(o), j);
    j.verdict = Verdict::changed;
    j.differences = kept(f, a);
    j.difference_count = a.count;
    j.details = describe(f, a);
    if (alike.size() > 1) j.others = fit_alike(alike);
    return j;
}

} // namespace powerlaw
