#include "wording.hpp"

#include "cycle.hpp"
#include "quote.hpp"
#include "sampling.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace powerlaw {

namespace {

using Kind = Difference::Kind;

std::string num(std::int64_t n) { return std::to_string(n); }

// "line 5", "lines 5 to 9": the n lines from `first`.
std::string lines_text(std::int32_t first, std::int32_t n) {
    return n == 1 ? "line " + num(first) : "lines " + num(first) + " to " + num(first + n - 1);
}

std::string count_text(std::int64_t n, const char* one, const char* many) {
    return num(n) + (n == 1 ? one : many);
}

std::string quoted(const char* text, std::size_t n) {
    char out[quoted_text_max];
    return std::string(out, quote_text(text, n, out));
}

// " (the run's line M)" where the run's numbering is not the file's.
std::string whose(const Difference& d) {
    return d.file_line == d.run_line ? "" : " (the run's line " + num(d.run_line) + ")";
}

// The file's line, shown without its line end, against the run's line there.
std::string changed_line(const Quotes& quotes, const Difference& d) {
    const std::string text = quotes.of(d.file_line);
    char want[sizeof(Line)];
    const std::size_t want_n = text_of_draw(d.draw, want);
    return "line " + num(d.file_line) + " is " + quoted(text.data(), text.size()) +
           " where the run wrote " + quoted(want, want_n) + whose(d);
}

// Where the read ended, for a file that goes on past it.
std::string past_read_text(const FileLines& t) {
    return t.past_bytes > 0
               ? "goes on past the first " + num(static_cast<std::int64_t>(t.past_bytes)) +
                     " bytes, all that is read"
               : "goes on past its first " + num(max_lines) + " lines, all that is read";
}

std::string clause(const FileLines& t, const Quotes& quotes, const Difference& d,
                   std::int32_t run_lines) {
    const bool head = d.file_line == 1 && d.run_line == 1;
    switch (d.kind) {
    case Kind::missing:
        if (head)
            return (d.run_lines == 1
                        ? std::string("the run's first line is missing")
                        : "the run's first " + num(d.run_lines) + " lines are missing") +
                   ": the file starts at the run's line " + num(d.run_lines + 1);
        return d.run_lines == 1 ? "the run's line " + num(d.run_line) + " is missing"
                                : "the run's lines " + num(d.run_line) + " to " +
                                      num(d.run_line + d.run_lines - 1) + " are missing";
    case Kind::added:
        if (head)
            return count_text(d.file_lines, " line", " lines") +
                   " in front that the run did not write";
        return lines_text(d.file_line, d.file_lines) + (d.file_lines == 1 ? " is" : " are") +
               " not the run's";
    case Kind::changed:
        if (d.file_lines == 1) return changed_line(quotes, d);
        return lines_text(d.file_line, d.file_lines) +
               " differ from the run's: " + changed_line(quotes, d);
    case Kind::swapped:
        return "lines " + num(d.file_line) + " and " + num(d.file_line + 1) + " are swapped" +
               (d.file_line == d.run_line
                    ? ""
                    : " (the run's lines " + num(d.run_line) + " and " + num(d.run_line + 1) + ")");
    case Kind::replaced:
        return lines_text(d.file_line, d.file_lines) + (d.file_lines == 1 ? " stands" : " stand") +
               " where the run wrote its " + lines_text(d.run_line, d.run_lines);
    case Kind::line_end:
        return "line " + num(d.file_line) + " ends in " +
               line_end(t.rows[static_cast<std::size_t>(d.file_line - 1)].end()).name + ", not " +
               line_end(t.end).name + whose(d);
    case Kind::cut_short:
        return "line " + num(d.file_line) + " is cut short" + whose(d);
    case Kind::ends:
        return "ends after " + std::string(d.file_line == d.run_line ? "" : "the run's ") +
               "line " + num(d.run_line - 1) + " of " + num(run_lines);
    case Kind::goes_on:
        return d.file_line - 1 == run_lines
                   ? "goes on after line " + num(run_lines)
                   : "goes on after the run's last line, line " + num(run_lines);
    case Kind::past_read:
        return past_read_text(t);
    }
    return "";
}

// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", ..., "21st".
std::string ordinal(std::int64_t n) {
    const std::int64_t last = n % 10, tens = n / 10 % 10;
    const char* suffix = tens == 1 || last == 0 || last > 3 ? "th"
                         : last == 1                        ? "st"
                         : last == 2                        ? "nd"
                                                            : "rd";
    return num(n) + suffix;
}

// The clause that names the file's encoding, where it is not the run's bytes.
const char* encoding_clause(Encoding e) {
    switch (e) {
    case Encoding::plain:
        return nullptr;
    case Encoding::utf8_bom:
        return "starts with a UTF-8 byte-order mark";
    case Encoding::utf16le:
        return "written as UTF-16LE text, as Windows PowerShell's > writes";
    case Encoding::utf16be:
        return "written as UTF-16BE text";
    case Encoding::utf16le_bare:
        return "written as UTF-16LE text without a byte-order mark";
    case Encoding::utf16be_bare:
        return "written as UTF-16BE text without a byte-order mark";
    }
    return nullptr;
}

// The clause that names the file's form, where it is not the run's text: "its lines are the
// run's values with trailing zeros dropped", and so on.
std::string form_clause(const Form& form, const Quotes& quotes) {
    if (form.folded > 0)
        return "its lines are the run's lines folded after " + num(form.folded) +
               " characters, the rest of each on the next line";
    std::vector<std::string> ways;
    const std::string d = num(form.digits);
    if (form.exponent) {
        ways.push_back("in exponent form to " + d + " significant digits");
    } else if (form.zeros_dropped) {
        ways.push_back(form.digits == 6 ? "with trailing zeros dropped"
                                        : "to " + num(form.digits + 1) +
                                              " significant digits with trailing zeros dropped");
    } else if (form.digits < 6) {
        ways.push_back((form.cut ? "cut to " : "rounded to ") + d +
                       (form.digits == 1 ? " decimal" : " decimals"));
    } else if (form.digits > 6) {
        ways.push_back("with " + d + " decimals");
    }
    if (form.comma) ways.emplace_back("written with a decimal comma");
    if (form.quoted) ways.emplace_back("in double quotes");
    if (form.padded) ways.emplace_back("with spaces around them");
    if (form.header) {
        const std::string header = quotes.of(1);
        ways.push_back("after a header line " + quoted(header.data(), header.size()));
    }
    std::string clause = form.field > 0
                             ? "its " + ordinal(form.field) + " field holds the run's values"
                             : "its lines are the run's values";
    for (std::size_t i = 0; i < ways.size(); ++i) clause += (i > 0 ? ", " : " ") + ways[i];
    return clause;
}

// The clauses that lead a verdict: the file's encoding and form, if they are not the run's,
// and how its lines end, if not as the run's do.
std::vector<std::string> lead(const FileLines& t, const Quotes& quotes) {
    std::vector<std::string> clauses;
    if (const char* e = encoding_clause(t.form.encoding)) clauses.emplace_back(e);
    if (t.form.values) clauses.push_back(form_clause(t.form, quotes));
    if (t.end != End::crlf)
        clauses.push_back(std::string("lines end in ") + line_end(t.end).name + ", not CR LF");
    return clauses;
}

std::string joined(const std::vector<std::string>& clauses) {
    std::string out;
    for (const auto& c : clauses) out += (out.empty() ? "" : "; and ") + c;
    return out;
}

} // namespace

std::string Quotes::of(std::int32_t line) const {
    const auto at = std::lower_bound(lines.begin(), lines.end(), line);
    if (at == lines.end() || *at != line) return "";
    return texts[static_cast<std::size_t>(at - lines.begin())];
}

std::vector<std::int32_t> quoted_lines(const FileLines& t, const Alignment& a) {
    std::vector<std::int32_t> out;
    if (t.form.header) out.push_back(1);
    for (std::size_t i = 0; i < a.differences.size() && i <= max_clauses; ++i)
        if (a.differences[i].kind == Kind::changed) out.push_back(a.differences[i].file_line);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string not_found(const Found& found) {
    std::string why = "no run holds " + num(found.needed) + " of its lines in a row";
    if (found.short_places > 0) why += ", nor enough shorter pieces close together to tell one";
    return why;
}

std::string no_lines() { return "no lines"; }

std::string not_text() { return "not this program's text"; }

std::string coarse_not_found(const Form& form) {
    const std::string n = num(form.digits);
    const std::string what = form.exponent      ? " significant digits"
                             : form.digits == 1 ? " decimal"
                                                : " decimals";
    return "its values have " + n + what +
           ", and no run holds enough of them in a row to be more than chance";
}

std::string too_few_digits(const Form& form) {
    if (!too_few_digits_for_a_draw(form)) return "";
    const std::string n = num(form.digits);
    if (form.exponent)
        return "its values have " + n + " significant digits, too few to tell the seed";
    return "its values have " + n + (form.digits == 1 ? " decimal" : " decimals") +
           ", too few to tell the seed";
}

std::string describe(const FileLines& t, const Quotes& quotes, const Alignment& a) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::int64_t total = a.count + static_cast<std::int64_t>(clauses.size());
    const auto& d = a.differences;
    if (a.count == 2 && d[0].kind == Kind::missing && d[0].file_line == 1 && d[0].run_line == 1 &&
        d[1].kind == Kind::ends) {
        // Lines from the middle of the run's file, and nothing else.
        clauses.push_back("holds only lines " + num(d[0].run_lines + 1) + " to " +
                          num(d[1].run_line - 1) + " of the run's " + num(a.run_lines));
        --total;
    } else {
        for (const Difference& diff : d) {
            if (t.form.header && diff.kind == Kind::added && diff.file_line == 1 &&
                diff.file_lines == 1) {
                --total; // the header, named with the form
                continue;
            }
            if (static_cast<std::int64_t>(clauses.size()) == max_clauses) break;
            clauses.push_back(clause(t, quotes, diff, a.run_lines));
        }
    }
    std::string out = joined(clauses);
    if (const std::int64_t more = total - static_cast<std::int64_t>(clauses.size()); more > 0)
        out += "; and " + count_text(more, " more difference", " more differences");
    return out;
}

namespace {

// Each piece with its lines and its run's, and the seeds whose runs hold it alike.
std::string piece_list(const std::vector<CoverPiece>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const CoverPiece& p = pieces[i];
        out += (i == 0 ? "lines " : "; lines ") + num(p.file_line) + " to " +
               num(p.file_line + p.file_lines - 1) + " are seed " + num(p.seed) + "'s lines " +
               num(p.run_line) + " to " + num(p.run_line + p.run_lines - 1);
        if (p.reversed) out += ", in reverse order";
        if (p.alike > 0)
            out += " (one of " + num(p.alike + 1) + " seeds whose runs hold them alike)";
    }
    return out;
}

} // namespace

std::string many_runs(const Pieces& pieces, const std::vector<CoverPiece>& listed) {
    std::string out = "pieces of several runs: " + count_text(pieces.count, " piece", " pieces") +
                      ", which take at least " + count_text(pieces.runs, " run", " runs") +
                      "; the most that one run holds, " + num(pieces.most_held) +
                      ", is within chance";
    return listed.empty() ? out : out + ": " + piece_list(listed);
}

std::string of_pieces(const FileLines& t, const Quotes& quotes, const Cover& c) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out = c.runs > 1 ? "it is pieces of " + num(c.runs) + " runs: "
                                 : "it is " + num(c.count) + " pieces of one run: ";
    out += piece_list(c.pieces);
    const auto named = static_cast<std::int32_t>(c.pieces.size());
    if (c.count > named)
        out += ", and " + count_text(c.count - named, " more piece", " more pieces") + " of " +
               count_text(c.more_runs, " run", " runs");
    clauses.push_back(out);
    if (const std::int32_t rest = t.lines() - c.file_lines; rest > 0)
        clauses.push_back(count_text(rest, " other line", " other lines") +
                          " in none of these pieces");
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

std::string every_kth_line(const FileLines& t, const Quotes& quotes, const LagFit& fit) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out =
        fit.in_order ? "holds every " + ordinal(fit.step) + " line of the run, from its line " +
                           num(fit.first_run_line) + " to its line " + num(fit.last_run_line)
                     : "holds pieces of every " + ordinal(fit.step) +
                           " line of the run, not in its order, between its lines " +
                           num(fit.first_run_line) + " and " + num(fit.last_run_line);
    if (fit.missing > 0)
        out += "; lacks " + num(fit.missing) + " of those lines, the first its line " +
               num(fit.first_missing);
    // Other runs' lines at the same step, each with where the file holds them.
    for (const LagFit& m : fit.more)
        out += "; and lines " + num(m.first_file_line) + " to " + num(m.last_file_line) +
               (m.in_order ? " are every " + ordinal(fit.step) + " line of seed " + num(m.seed) +
                                 "'s run, from its line " + num(m.first_run_line) +
                                 " to its line " + num(m.last_run_line)
                           : " hold pieces of every " + ordinal(fit.step) + " line of seed " +
                                 num(m.seed) + "'s run, not in its order, between its lines " +
                                 num(m.first_run_line) + " and " + num(m.last_run_line));
    if (fit.others > 0)
        out += "; " + num(fit.others) + " of its lines " + (fit.others == 1 ? "is" : "are") +
               " not in that pattern, the first line " + num(fit.first_other);
    clauses.push_back(std::move(out));
    return joined(clauses);
}

namespace {

// The seeds whose file begins with the file's lines, then those whose file ends with them, as
// a file of `them` ("it" or "them") lists them.
std::string at_the_ends(const std::vector<SeedFit>& seeds, const std::string& them) {
    if (seeds.empty()) return ", and no seed's file begins or ends with " + them;
    std::string out;
    std::size_t listed = 0;
    for (const bool first : {true, false}) {
        std::string these;
        for (const SeedFit& s : seeds)
            if ((first ? s.has_first : s.has_last) && listed < max_listed)
                these += (these.empty() ? "" : ", ") + num(s.seed), ++listed;
        if (!these.empty())
            out += std::string(first ? "; seeds whose file begins with "
                                     : "; seeds whose file ends with ") +
                   them + ": " + these;
    }
    if (seeds.size() > listed)
        out += ", and " + num(static_cast<std::int64_t>(seeds.size() - listed)) + " more";
    return out;
}

} // namespace

std::string one_line_file(const std::vector<SeedFit>& seeds) {
    // A run writes each of the table's lines about N / 32767 times, and leaves one out with
    // a chance of e^-9, about 1 in 10000.
    return "too few lines to tell the seed: it is one line, which nearly every run writes "
           "about " +
           num((N + rand_max / 2) / rand_max) + " times" + at_the_ends(seeds, "it");
}

std::string two_lines_file(const std::vector<SeedFit>& seeds) {
    // 65536 runs write N pairs of lines in a row each, of 32767^2 pairs.
    const std::int64_t runs =
        (std::int64_t{seed_count} * N + std::int64_t{rand_max} * rand_max / 2) /
        (std::int64_t{rand_max} * rand_max);
    return "too few lines to tell the seed: it is 2 lines, which about " + num(runs) +
           " runs write in a row" + at_the_ends(seeds, "them");
}

std::string fit_alike(const std::vector<SeedFit>& seeds) {
    std::string out =
        "one of " + num(static_cast<std::int64_t>(seeds.size())) + " seeds that fit alike:";
    for (std::size_t i = 0; i < seeds.size() && i < max_listed; ++i)
        out += std::string(i > 0 ? "," : "") + " " + num(seeds[i].seed) + " from its line " +
               num(seeds[i].first.run_line);
    if (seeds.size() > max_listed)
        out += ", and " + num(static_cast<std::int64_t>(seeds.size() - max_listed)) + " more";
    return out;
}

namespace {

// A value of the run's, as the run writes it.
std::string value_text(int k) {
    char text[sizeof(Line)];
    return std::string(text, text_of_draw(k, text));
}

// "; missing: v1, v2 (3 lines), and N more lines" for `n` lines, of which those of `shown`
// are named, each value with its lines where there are several.
std::string value_list(const char* what, std::int64_t n,
                       const std::vector<std::pair<std::string, std::int32_t>>& shown) {
    if (n == 0) return "";
    std::string out = std::string("; ") + what + ": ";
    if (shown.empty()) return out + count_text(n, " line", " lines"); // values not told
    std::int64_t listed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        out += (i > 0 ? ", " : "") + shown[i].first;
        if (shown[i].second > 1) out += " (" + num(shown[i].second) + " lines)";
        listed += shown[i].second;
    }
    if (n > listed) out += ", and " + count_text(n - listed, " more line", " more lines");
    return out;
}

const char* order_text(Order order) {
    switch (order) {
    case Order::sorted:
        return "sorted";
    case Order::sorted_in_reverse:
        return "sorted in reverse";
    case Order::runs_order:
        return "in the run's order";
    case Order::reverse_order:
        return "in reverse order";
    case Order::other:
        break;
    }
    return "in another order";
}

} // namespace

std::string in_any_order(const FileLines& t, const Quotes& quotes, const InAnyOrder& o) {
    std::vector<std::pair<std::string, std::int32_t>> missing, others;
    for (const Listed& m : o.missing)
        missing.push_back({value_text(static_cast<int>(m.at)), m.lines});
    for (const Listed& x : o.others) {
        const int k = t.draw(static_cast<std::int32_t>(x.at) - 1);
        others.push_back({k > 0 ? value_text(k) : quoted(x.text.data(), x.text.size()), x.lines});
    }
    std::vector<std::string> clauses = lead(t, quotes);
    clauses.push_back("holds " + num(o.fit.held) + " of the run's " + num(o.fit.run_lines) +
                      " lines, " + order_text(o.order) +
                      value_list("missing", o.missing_lines, missing) +
                      value_list("not the run's", o.other_lines, others));
    if (t.past_read) clauses.push_back(past_read_text(t)); // what it lacks may lie past it
    return joined(clauses);
}

std::string two_runs_together(const FileLines& t, const Quotes& quotes, const TwoRuns& two) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out = "holds the lines of 2 runs together, " +
                      std::string(two.sorted     ? "sorted"
                                  : two.reversed ? "sorted in reverse"
                                                 : "in another order") +
                      ": " + num(two.a.held) + " of seed " + num(two.a.seed) + "'s " +
                      num(two.a.run_lines) + " lines and " + num(two.b.held) + " of seed " +
                      num(two.b.seed) + "'s " + num(two.b.run_lines);
    if (two.others > 0)
        out += "; " + count_text(two.others, " other line", " other lines") + " in neither";
    clauses.push_back(out);
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

std::string runs_together(const FileLines& t, const Quotes& quotes, const Mixture& m) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out = "holds the lines of " + num(static_cast<std::int64_t>(m.runs.size())) +
                      " runs together, " +
                      std::string(m.sorted     ? "sorted"
                                  : m.reversed ? "sorted in reverse"
                                               : "in another order") +
                      ": ";
    for (std::size_t i = 0; i < m.runs.size(); ++i) {
        const MixedRun& r = m.runs[i];
        if (i > 0) out += i + 1 == m.runs.size() ? " and " : ", ";
        out += num(r.held) + " of seed " + num(r.seed) + "'s ";
        out += r.first_line == 1 && r.last_line == r.run_lines
                   ? num(r.run_lines) + (i == 0 ? " lines" : "")
                   : "lines " + num(r.first_line) + " to " + num(r.last_line);
        if (r.alike > 0)
            out += " (one of " + num(r.alike + 1) + " seeds whose runs hold them alike)";
    }
    if (m.missing > 0)
        out +=
            "; " + count_text(m.missing, " of those lines is", " of those lines are") + " missing";
    if (m.others > 0)
        out += "; " + count_text(m.others, " other line", " other lines") +
               (m.runs.size() == 2 ? " in neither" : " in none of them");
    clauses.push_back(out);
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

std::string not_told(const Found& found, const CountsFound& counts) {
    std::string why = not_found(found);
    if (counts.lines <= found.needed) return why;
    // A run of random draws holds nearly all of them: values nearly every run writes.
    if (100 * counts.chance >= 99.0 * counts.lines)
        return why + "; and its values are ones nearly every run writes: no run holds more of "
                     "them than chance";
    return why + "; and no run holds more of its lines, in any order, than chance";
}

std::string alike_in_any_order(const std::vector<CountFit>& seeds) {
    std::string out = "one of " + num(static_cast<std::int64_t>(seeds.size())) +
                      " seeds whose runs hold as many of its lines:";
    for (std::size_t i = 0; i < seeds.size() && i < max_listed; ++i)
        out += std::string(i > 0 ? "," : "") + " " + num(seeds[i].seed);
    if (seeds.size() > max_listed)
        out += ", and " + num(static_cast<std::int64_t>(seeds.size() - max_listed)) + " more";
    return out;
}

std::optional<std::string> run_start(const Judgement& j, std::optional<std::int64_t> mtime) {
    if (j.verdict != Verdict::ok || !mtime) return std::nullopt;
    const std::int64_t back = ((*mtime - j.seed) % 65536 + 65536) % 65536;
    const std::int64_t t = *mtime - back;
    constexpr std::int64_t first = -62135596800, last = 253402300799; // 0001-01-01, 9999-12-31
    if (t < first || t > last) return std::nullopt;
    using namespace std::chrono;
    const auto day = floor<days>(sys_seconds{seconds{t}});
    const year_month_day date{day};
    const hh_mm_ss time{sys_seconds{seconds{t}} - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<std::string> iso_time(std::optional<std::string> start) {
    if (start) (*start)[10] = 'T', *start += 'Z';
    return start;
}

std::string verdict_words(const Judgement& j, const std::optional<std::string>& start,
                          const char* file) {
    const std::string seed = std::to_string(j.seed);
    switch (j.verdict) {
    case Verdict::ok: {
        std::string words = ": OK seed " + seed + ", " + std::to_string(j.lines) + " lines; ";
        // The time is the file's, which a copy or --print sets to its own: the verdict says
        // what it rests on.
        if (start)
            words += "if its modification time is when the run wrote it, the run started at " +
                     *start + " UTC, or a multiple of 65536 s before; ";
        // Written by the program itself, whole or not at all, where a shell's > would cut the
        // file short on a failure (and Windows PowerShell's would write it as UTF-16).
        std::string word(shell_word_room(std::strlen(file)), '\0');
        word.resize(shell_word(file, word.data()));
        return words + "repeat it with: powerlaw-check --print " + seed + " --output " + word;
    }
    case Verdict::changed:
        return ": CHANGED seed " + seed + (j.others.empty() ? "" : " (" + j.others + ")") + ": " +
               j.details;
    case Verdict::unknown:
        break;
    }
    return ": UNKNOWN: " + j.details;
}

} // namespace powerlaw
