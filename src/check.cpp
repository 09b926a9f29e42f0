#include "check.hpp"

#include "align.hpp"
#include "seed_search.hpp"
#include "wording.hpp"

#include <algorithm>
#include <tuple>
#include <vector>

namespace powerlaw {

namespace {

// The cuts with which a seed's file explains the file: before its first place, one for lines
// of the file there and one for lines of the run; after its last place the same. A file that
// starts with lines of its own and then the run's first line is one cut from the run's file,
// where the same lines standing for other lines of another run are two.
int cuts(const SeedFit& fit, std::int32_t file_lines) {
    return (fit.first.file_line > 1) + (fit.first.run_line > 1) + !fit.last.at_run_end +
           (fit.last.file_line + fit.last.lines - 1 < file_lines);
}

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

} // namespace

Judgement judge(const char* data, std::size_t size, Encoding encoding) {
    if (size == 0) return {Verdict::unknown, 0, 0, "no lines", ""};
    File f = file_of(data, size);
    f.form.encoding = encoding;
    if (f.end == nullptr) return {Verdict::unknown, 0, 0, "not this program's text", ""};
    Found found = find_seeds(f);
    if (found.seeds.empty() && too_few_digits(f.form))
        return {Verdict::unknown, 0, 0, too_few_digits(f.form), "", f.form};
    if (found.seeds.empty())
        return {Verdict::unknown, 0, 0,
                found.one_line ? "too few lines to tell the seed: no seed's file begins or ends "
                                 "with this one"
                               : "no seed's file holds these lines",
                ""};

    // The seed whose file explains most of the file's lines; of those alike, the one that needs
    // the fewest cuts; seeds still alike are all named, in the order of seed.
    const auto rank = [&](const SeedFit& s) {
        return std::make_tuple(-s.lines, cuts(s, found.file_lines));
    };
    std::stable_sort(found.seeds.begin(), found.seeds.end(),
                     [&](const SeedFit& a, const SeedFit& b) { return rank(a) < rank(b); });
    const SeedFit& best = found.seeds.front();
    const Alignment a = align(f, best.seed, found.stretches);
    const bool plain = encoding == Encoding::plain && !f.form.values;
    if (a.count == 0 && f.end == crlf && plain)
        return {Verdict::ok, best.seed, a.run_lines, "", ""};
    Judgement j{Verdict::changed, best.seed, a.run_lines, describe(f, a), "", f.form};
    std::size_t ties = 1;
    while (ties < found.seeds.size() && rank(found.seeds[ties]) == rank(best)) ++ties;
    if (ties > 1) {
        found.seeds.resize(ties);
        j.others = fit_alike(found.seeds);
    }
    return j;
}

} // namespace powerlaw
