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

// The clause that names the lines between the run's: "every 2nd line is another line between
// the run's lines (299992 of them)".
std::string between_clause(const Between& b) {
    return "every " + ordinal(b.step) + " line" +
           (b.first == b.step ? "" : " from line " + num(b.first)) +
           " is another line between the run's lines (" + num(b.count) + " of them)";
}

// The clauses that lead a verdict: the file's encoding and form, if they are not the run's, the
// lines between the run's, if any, and how its lines end, if not as the run's do.
std::vector<std::string> lead(const FileLines& t, const Quotes& quotes,
                              const Between& between = {}) {
    std::vector<std::string> clauses;
    if (const char* e = encoding_clause(t.form.encoding)) clauses.emplace_back(e);
    if (t.form.values) clauses.push_back(form_clause(t.form, quotes));
    if (between.step > 0) clauses.push_back(between_clause(between));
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
    std::vector<std::string> clauses = lead(t, quotes, a.between);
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
std::string piece_list(const std::vector<Piece>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        out += (i == 0 ? "lines " : "; lines ") + num(p.file_line) + " to " +
               num(p.file_line + p.file_lines - 1) + " are seed " + num(p.seed) + "'s lines " +
               num(p.run_line) + " to " + num(p.run_line + p.run_lines - 1);
        if (p.map.reversed) out += ", in reverse order";
        if (p.alike > 0)
            out += " (one of " + num(p.alike + 1) + " seeds whose runs hold them alike)";
    }
    return out;
}

// Pieces none of which a run holds beyond chance: how many, the fewest runs that hold them, and
// the most that one holds; then, where there are only a few, the pieces `listed`, each with the
// runs that hold it.
std::string many_runs(const Pieces& pieces, const std::vector<Piece>& listed) {
    std::string out = "pieces of several runs: " + count_text(pieces.count, " piece", " pieces") +
                      ", which take at least " + count_text(pieces.runs, " run", " runs") +
                      "; the most that one run holds, " + num(pieces.most_held) +
                      ", is within chance";
    return listed.empty() ? out : out + ": " + piece_list(listed);
}

// Pieces in order of one run or several: each named with its lines and its run's, the first
// max_pieces_named of them, then the file's lines in none of them.
std::string of_pieces(const FileLines& t, const Quotes& quotes, const Judgement& j) {
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out = j.runs > 1 ? "it is pieces of " + num(j.runs) + " runs: "
                                 : "it is " + num(j.piece_count) + " pieces of one run: ";
    out += piece_list(j.pieces);
    const auto named = static_cast<std::int32_t>(j.pieces.size());
    if (j.piece_count > named)
        out += ", and " + count_text(j.piece_count - named, " more piece", " more pieces") +
               " of " + count_text(j.more_runs, " run", " runs");
    clauses.push_back(out);
    if (const std::int32_t rest = j.other.count; rest > 0)
        clauses.push_back(count_text(rest, " other line", " other lines") +
                          " in none of these pieces");
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

// The last of the run's lines a piece is of.
std::int32_t last_run_line(const Piece& p) { return p.run_line + p.run_lines - 1; }

// "; and N of its lines are not in that pattern, the first line D": the file's lines that no
// piece at the step holds (a header aside).
std::string out_of_pattern(const OtherLines& o) {
    return num(o.count) + " of its lines " + (o.count == 1 ? "is" : "are") +
           " not in that pattern, the first line " + num(o.first);
}

// A run's lines at a step, "every 5th line of seed S's run, from its line E to its line F", or,
// where its stretches do not follow the run's order, the least and the most of them; `whose`
// names the run ("the run" or "seed S's run").
std::string step_lines(const Piece& p, const std::string& whose) {
    const std::string step = ordinal(p.map.step);
    return p.map.runs_order ? "every " + step + " line of " + whose + ", from its line " +
                                  num(p.run_line) + " to its line " + num(last_run_line(p))
                            : "pieces of every " + step + " line of " + whose +
                                  ", not in its order, between its lines " + num(p.run_line) +
                                  " and " + num(last_run_line(p));
}

// Pieces at a step past 1. One run's: its run's lines of its first and last lines and how many
// lines of that pattern between them it lacks. Several runs': each piece as pieces in order are
// told, with its lines (which it "holds" where another's lie among them), its run's at the step,
// the lines of that pattern it lacks and the seeds whose runs hold it alike. Then how many of the
// file's lines are in none of them, with the first.
std::string at_a_step(const FileLines& t, const Quotes& quotes, const Judgement& j) {
    std::vector<std::string> clauses = lead(t, quotes);
    if (j.pieces.size() == 1) {
        const Piece& p = j.pieces.front();
        std::string out = "holds " + step_lines(p, "the run");
        if (p.missing > 0)
            out += "; lacks " + num(p.missing) + " of those lines, the first its line " +
                   num(p.first_missing);
        if (j.other.count > 0) out += "; " + out_of_pattern(j.other);
        clauses.push_back(std::move(out));
        return joined(clauses);
    }
    // A piece whose lines have another's among them holds its run's lines, not is them.
    const auto among = [&](const Piece& p) {
        return std::any_of(j.pieces.begin(), j.pieces.end(), [&](const Piece& q) {
            return &q != &p && q.file_line > p.file_line &&
                   q.file_line < p.file_line + p.file_lines;
        });
    };
    std::string out = "it is pieces of " + num(j.runs) + " runs: ";
    for (std::size_t i = 0; i < j.pieces.size(); ++i) {
        const Piece& p = j.pieces[i];
        out += (i == 0 ? "" : "; ") + lines_text(p.file_line, p.file_lines) +
               (p.map.runs_order && !among(p) ? " are " : " hold ") +
               step_lines(p, "seed " + num(p.seed) + "'s run");
        if (p.missing > 0)
            out += ", lacking " + num(p.missing) + " of those lines, the first its line " +
                   num(p.first_missing);
        if (p.alike > 0)
            out += " (one of " + num(p.alike + 1) + " seeds whose runs hold them alike)";
    }
    clauses.push_back(std::move(out));
    if (j.other.count > 0) clauses.push_back(out_of_pattern(j.other));
    return joined(clauses);
}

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

namespace {

// "one of K seeds that fit alike: S1 from its line A1, ...", of `count` seeds of which `seeds`
// are the first, or with `places` false, "one of K seeds whose runs hold as many of its
// lines: S1, ...".
std::string alike_words(const std::vector<SeedFit>& seeds, std::size_t count, bool places) {
    std::string out =
        "one of " + num(static_cast<std::int64_t>(count)) +
        (places ? " seeds that fit alike:" : " seeds whose runs hold as many of its lines:");
    for (std::size_t i = 0; i < seeds.size() && i < max_listed; ++i) {
        out += std::string(i > 0 ? "," : "") + " " + num(seeds[i].seed);
        if (places) out += " from its line " + num(seeds[i].first.run_line);
    }
    if (count > max_listed)
        out += ", and " + num(static_cast<std::int64_t>(count - max_listed)) + " more";
    return out;
}

} // namespace

std::string fit_alike(const std::vector<SeedFit>& seeds) {
    return alike_words(seeds, seeds.size(), true);
}

namespace {

// A value listed, as the words show it.
std::string shown(const ListedValue& v) {
    return v.quoted ? quoted(v.text.data(), v.text.size()) : v.text;
}

// "; missing: v1, v2 (3 lines), and N more lines" for `n` lines, of which those of `values`
// are named, each value with its lines where there are several.
std::string value_list(const char* what, std::int64_t n, const std::vector<ListedValue>& values) {
    if (n == 0) return "";
    std::string out = std::string("; ") + what + ": ";
    if (values.empty()) return out + count_text(n, " line", " lines"); // values not told
    std::int64_t listed = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i > 0 ? ", " : "") + shown(values[i]);
        if (values[i].lines > 1) out += " (" + num(values[i].lines) + " lines)";
        listed += values[i].lines;
    }
    if (n > listed) out += ", and " + count_text(n - listed, " more line", " more lines");
    return out;
}

// One run's counts in any order: how many of its lines, in which order, and the values of the
// run's lines the file lacks and of its lines that are not the run's, followed by where the read
// ended, if the file goes on: what it lacks may lie past it.
std::string in_any_order(const FileLines& t, const Quotes& quotes, const Judgement& j) {
    const Piece& p = j.pieces.front();
    std::vector<std::string> clauses = lead(t, quotes);
    clauses.push_back("holds " + num(p.held) + " of the run's " + num(p.run_length) + " lines, " +
                      order_text(p.map.order) + value_list("missing", p.missing, p.missing_values) +
                      value_list("not the run's", j.other.count, j.other.values));
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

// Several runs' lines together in any order: how many of each run's lines it holds, which of
// its lines where it holds some, in which order, and its lines that none holds.
std::string runs_together(const FileLines& t, const Quotes& quotes, const Judgement& j) {
    const std::vector<Piece>& runs = j.pieces;
    std::vector<std::string> clauses = lead(t, quotes);
    std::string out = "holds the lines of " + num(static_cast<std::int64_t>(runs.size())) +
                      " runs together, " + order_text(runs.front().map.order) + ": ";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Piece& r = runs[i];
        if (i > 0) out += i + 1 == runs.size() ? " and " : ", ";
        out += (r.sample ? "at least " : "") + num(r.held) + " of seed " + num(r.seed) + "'s ";
        out += r.sample ? num(r.run_length) + " lines"
               : r.run_line == 1 && r.run_lines == r.run_length
                   ? num(r.run_length) + (i == 0 ? " lines" : "")
                   : "lines " + num(r.run_line) + " to " + num(last_run_line(r));
        if (r.alike > 0)
            out += " (one of " + num(r.alike + 1) + " seeds whose runs hold them alike)";
    }
    if (j.missing > 0)
        out +=
            "; " + count_text(j.missing, " of those lines is", " of those lines are") + " missing";
    if (j.other.count > 0)
        out += "; " + count_text(j.other.count, " other line", " other lines") +
               (runs.size() == 2 ? " in neither" : " in none of them");
    clauses.push_back(out);
    if (t.past_read) clauses.push_back(past_read_text(t));
    return joined(clauses);
}

// Why no run is named.
std::string why_words(const Judgement& j) {
    const Why& w = j.why;
    std::string why = "no run holds " + num(w.needed) + " of its lines in a row";
    if (w.short_ones) why += ", nor enough shorter pieces close together to tell one";
    switch (w.kind) {
    case Unexplained::none:
        return "";
    case Unexplained::no_lines:
        return no_lines();
    case Unexplained::not_text:
        return not_text();
    case Unexplained::one_line:
        return one_line_file(w.ends);
    case Unexplained::two_lines:
        return two_lines_file(w.ends);
    case Unexplained::coarse:
        return coarse_not_found(j.form);
    case Unexplained::within_chance:
        return many_runs(w.chance_pieces, j.pieces);
    case Unexplained::not_told:
        break;
    }
    if (!w.counted) return why;
    if (w.common_values)
        return why + "; and its values are ones nearly every run writes: no run holds more of "
                     "them than chance";
    return why + "; and no run holds more of its lines, in any order, than chance";
}

} // namespace

std::string details_of(const FileLines& t, const Quotes& quotes, const Judgement& j) {
    if (j.verdict == Verdict::unknown) return why_words(j);
    if (j.verdict == Verdict::ok) return "";
    const Piece& p = j.pieces.front();
    if (p.alignment) return describe(t, quotes, *p.alignment);
    switch (p.map.kind) {
    case MapKind::in_order:
        return p.map.step > 1 ? at_a_step(t, quotes, j) : of_pieces(t, quotes, j);
    case MapKind::any_order:
        if (j.pieces.size() == 1) return in_any_order(t, quotes, j);
        break;
    case MapKind::together:
        break;
    }
    return runs_together(t, quotes, j);
}

std::string others_of(const Judgement& j) {
    if (j.verdict != Verdict::changed || j.alike_count <= 1) return "";
    // Pieces of several runs at a step each name their seeds alike, as pieces in order do.
    const Piece& first = j.pieces.front();
    if (first.map.kind == MapKind::in_order && first.map.step > 1 && j.pieces.size() > 1) return "";
    return alike_words(j.alike, j.alike_count, first.map.kind == MapKind::in_order);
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
