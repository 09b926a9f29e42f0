#include "forms.hpp"

#include "file_lines.hpp"
#include "quote.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace powerlaw {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Past the digits from p, at most to end.
const char* digits_from(const char* p, const char* end) {
    while (p < end && is_digit(*p)) ++p;
    return p;
}

// The largest exponent kept: any number with a larger one is far outside 1..10 either way, so
// holding it there changes no comparison, and no sum overflows.
constexpr std::int64_t max_exponent = 1000000;

// 10^n for 0 <= n <= 7, in 64 bits.
std::int64_t pow10(std::int64_t n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The decimals the lines are told by: places 1 to 6 make m; place 7 and on only round it.
constexpr std::int64_t run_decimals = 6;

} // namespace

bool read_value(const char* text, std::size_t n, Reading& r) {
    const char* p = text;
    const char* end = text + n;
    r = Reading{};
    const auto blanks = [&] {
        const char* from = p;
        while (p < end && is_blank(*p)) ++p;
        r.padded = r.padded || p != from;
    };
    blanks();
    if (p < end && *p == '"') r.quoted = true, ++p, blanks();
    r.whole = p;
    p = digits_from(p, end);
    r.whole_n = static_cast<std::size_t>(p - r.whole);
    r.fraction = p;
    if (p < end && (*p == '.' || *p == ',')) {
        r.comma = *p == ',';
        r.fraction = ++p;
        p = digits_from(p, end);
        r.fraction_n = static_cast<std::size_t>(p - r.fraction);
    }
    if (r.whole_n + r.fraction_n == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        const char* from = p;
        for (; p < end && is_digit(*p); ++p)
            r.exponent = std::min(max_exponent, r.exponent * 10 + (*p - '0'));
        if (p == from) return false;
        if (negative) r.exponent = -r.exponent;
        r.exponent_form = true;
    }
    blanks();
    if (r.quoted) {
        if (p == end || *p != '"') return false;
        ++p;
        blanks();
    }
    return p == end;
}

std::int64_t decimals_of(const Reading& r) {
    return static_cast<std::int64_t>(r.fraction_n) - r.exponent;
}

Fit fit_of(const Reading& r, std::int64_t precision) {
    constexpr Fit none{1, 0};
    if (precision < 0) return none; // no digit below the tens: it tells nothing
    // One pass over the digits as written, each at the place of the value it stands for (1 the
    // first decimal, 0 the units, -1 the tens): the value to six decimals, truncated, in
    // millionths, and what lies past them. All in 64-bit integers, so exact for any number of
    // digits. A nonzero digit at the hundreds or above puts the value at 100 or more, past
    // every run's value (at most 10).
    std::int64_t v6 = 0;
    int next = 0;      // the digit at place 7
    bool rest = false; // any nonzero digit past it
    const auto take = [&](char c, std::int64_t place) {
        const int digit = c - '0';
        if (place < -1) return digit == 0;
        if (place <= run_decimals) {
            v6 += digit * pow10(run_decimals - place);
        } else if (place == run_decimals + 1) {
            next = digit;
        } else {
            rest = rest || digit != 0;
        }
        return true;
    };
    const auto whole_n = static_cast<std::int64_t>(r.whole_n);
    for (std::int64_t i = 0; i < whole_n; ++i)
        if (!take(r.whole[i], i - (whole_n - 1) - r.exponent)) return none;
    for (std::size_t j = 0; j < r.fraction_n; ++j)
        if (!take(r.fraction[j], static_cast<std::int64_t>(j) + 1 - r.exponent)) return none;
    if (precision < run_decimals) {
        // Digits past the precision are 0 (it is at least the number's own decimals): v6 is
        // the value exactly, and m fits when it lies within half a unit of it.
        const std::int64_t half = pow10(run_decimals - precision) / 2;
        return {v6 - half, v6 + half};
    }
    // Rounded to six decimals, ties to even.
    const bool up = next > 5 || (next == 5 && (rest || (v6 & 1) != 0));
    return {v6 + up, v6 + up};
}

std::int64_t micros_of_draw(int k) {
    if (k == rand_max) return 10 * std::int64_t{pow10_6};
    char text[sizeof(std::uint64_t)]; // d.dddddd
    std::memcpy(text, &line_table.head[k], sizeof text);
    std::int64_t m = text[0] - '0';
    for (int i = 2; i < 8; ++i) m = m * 10 + (text[i] - '0');
    return m;
}

Draws draws_in(const Fit& fit) {
    // The first draw whose value is more than `bound`, by bisection over the increasing values:
    // 15 steps, however many draws the fit holds.
    const auto first_above = [](std::int64_t bound) {
        int lo = 1, hi = rand_max + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (micros_of_draw(mid) <= bound) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    };
    return {first_above(fit.lo - 1), first_above(fit.hi) - 1};
}

std::int64_t precision_of(const Form& form, const Reading& r) {
    const std::int64_t own = decimals_of(r);
    return form.zeros_dropped && !r.exponent_form ? std::max<std::int64_t>(own, form.digits) : own;
}

int value_draw(const File& f, std::size_t pos, std::size_t end) {
    if (end == pos || f.data[end - 1] != f.separator()) return -1;
    Reading r;
    if (!read_value(f.data + pos, text_length(f, pos, end), r)) return -1;
    const Draws d = draws_in(fit_of(r, precision_of(f.form, r)));
    return d.first == d.last ? d.first : -1;
}

bool value_is(const File& f, std::size_t pos, int k, std::size_t& len) {
    const std::size_t end = f.line_end(pos);
    len = end - pos;
    const std::size_t text = text_length(f, pos, end);
    if (end - pos - text != f.end->n ||
        std::memcmp(f.data + pos + text, f.end->bytes, f.end->n) != 0)
        return false;
    Reading r;
    if (!read_value(f.data + pos, text, r)) return false;
    const Fit fit = fit_of(r, precision_of(f.form, r));
    const std::int64_t m = micros_of_draw(k);
    return fit.lo <= m && m <= fit.hi;
}

namespace {

// Lines read at each of a few places to see whether a file is the run's text throughout.
constexpr int sample_lines = 64;
constexpr int sample_places = 8;

// Whether every line read at a few places is a line of the table with the file's line end.
bool sampled_lines_are_text(const File& f) {
    for (int place = 0; place < sample_places; ++place) {
        std::size_t pos = f.size / sample_places * static_cast<std::size_t>(place);
        if (place > 0) pos = f.line_end(pos);
        for (int i = 0; i < sample_lines && pos < f.size; ++i) {
            const std::size_t end = f.line_end(pos);
            std::size_t len;
            const int k = draw_at(f, pos, end);
            if (k <= 0 || !line_is(f, pos, k, len) || len != end - pos) return false;
            pos = end;
        }
    }
    return true;
}

// The line end of a file none of whose lines is the table's text: the one most of its first
// line ends are; nullptr where it has none.
const LineEnd* line_end_of_values(const char* data, std::size_t size) {
    constexpr int looked_at = 256;
    int count[std::size(line_ends)] = {};
    int seen = 0;
    for (std::size_t i = 0; i < size && seen < looked_at; ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        // The longest line end that starts here, of CR CR LF, CR LF, LF and CR.
        std::size_t best = 0, best_n = 0;
        for (std::size_t e = 0; e < std::size(line_ends); ++e)
            if (line_ends[e].n > best_n && size - i >= line_ends[e].n &&
                std::memcmp(data + i, line_ends[e].bytes, line_ends[e].n) == 0)
                best = e, best_n = line_ends[e].n;
        ++count[best], ++seen;
        i += best_n - 1;
    }
    if (seen == 0) return nullptr;
    std::size_t most = 0;
    for (std::size_t e = 1; e < std::size(line_ends); ++e)
        if (count[e] > count[most]) most = e;
    return &line_ends[most];
}

// Decimals counted up to this many; more count as this many.
constexpr std::int64_t max_counted = 31;

// What the file's lines look like, counted over all of them.
struct Tally {
    std::int64_t values = 0; // lines that read as numbers, the run's text among them
    std::int64_t text = 0;   // lines that are the run's text
    std::int64_t comma = 0, quoted = 0, padded = 0, exponent = 0;
    std::int64_t digits[max_counted + 1] = {}; // decimals, or significant digits in exponent form
    bool first_is_value = true;
};

std::int64_t counted(std::int64_t n) { return std::clamp<std::int64_t>(n, 0, max_counted); }

// The value with its trailing zeros dropped: its last digit is not a 0.
bool zeros_dropped_in(const Reading& r) {
    const char last = r.fraction_n > 0 ? r.fraction[r.fraction_n - 1] : '1';
    return last != '0';
}

std::int64_t mode_of(const std::int64_t (&counts)[max_counted + 1]) {
    std::int64_t best = 0;
    for (std::int64_t i = 1; i <= max_counted; ++i)
        if (counts[i] > counts[best]) best = i;
    return best;
}

} // namespace

void find_form(File& f) {
    const LineEnd* told = f.end;
    if (f.end == nullptr) f.end = line_end_of_values(f.data, f.size);
    if (f.end == nullptr || (told != nullptr && sampled_lines_are_text(f))) {
        f.end = told;
        return;
    }
    Tally t;
    bool first = true;
    for (std::size_t pos = 0; pos < f.size; first = false) {
        const std::size_t end = f.line_end(pos);
        const std::size_t n = text_length(f, pos, end);
        Reading r;
        if (!read_value(f.data + pos, n, r)) {
            if (first) t.first_is_value = false;
        } else {
            ++t.values;
            t.text += draw_of_text(f.data + pos, n) > 0;
            t.comma += r.comma, t.quoted += r.quoted, t.padded += r.padded;
            t.exponent += r.exponent_form;
            ++t.digits[counted(r.exponent_form ? static_cast<std::int64_t>(r.whole_n + r.fraction_n)
                                               : decimals_of(r))];
        }
        pos = end;
    }
    Form& form = f.form;
    const auto most = [&](std::int64_t n) { return 2 * n > t.values; };
    form.comma = most(t.comma), form.quoted = most(t.quoted), form.padded = most(t.padded);
    form.exponent = most(t.exponent);
    form.digits = static_cast<std::int32_t>(mode_of(t.digits));
    if (!form.exponent && t.values > t.text) {
        // Trailing zeros dropped: lines with fewer decimals than most, their last digit not a
        // 0, whose value at the decimals of most is a run's value. A line damaged into that is
        // rare, so one in 64 lines of them tells the form; a run's file has about one in ten.
        std::int64_t dropped = 0;
        form.zeros_dropped = true;
        for (std::size_t pos = 0; pos < f.size; pos = f.line_end(pos)) {
            Reading r;
            if (!read_value(f.data + pos, text_length(f, pos, f.line_end(pos)), r) ||
                r.exponent_form || decimals_of(r) >= form.digits || !zeros_dropped_in(r))
                continue;
            const Draws d = draws_in(fit_of(r, form.digits));
            dropped += d.first <= d.last;
        }
        form.zeros_dropped = dropped > 0 && dropped >= t.values / 64;
    }
    form.values = t.values > t.text && (form.comma || form.quoted || form.padded || form.exponent ||
                                        form.zeros_dropped || form.digits != 6);
    form.header = form.values && !t.first_is_value;
    if (!form.values) {
        const Encoding e = form.encoding;
        form = Form{};
        form.encoding = e;
        f.end = told;
    }
}

std::vector<std::string> form_clauses(const File& f) {
    std::vector<std::string> out;
    switch (f.form.encoding) {
    case Encoding::plain:
        break;
    case Encoding::utf8_bom:
        out.emplace_back("starts with a UTF-8 byte-order mark");
        break;
    case Encoding::utf16le:
        out.emplace_back("written as UTF-16LE text, as Windows PowerShell's > writes");
        break;
    case Encoding::utf16be:
        out.emplace_back("written as UTF-16BE text");
        break;
    }
    const Form& form = f.form;
    if (!form.values) return out;
    std::vector<std::string> ways;
    const std::string d = std::to_string(form.digits);
    if (form.exponent) {
        ways.push_back("in exponent form to " + d + " significant digits");
    } else if (form.zeros_dropped) {
        ways.push_back(form.digits == 6 ? "with trailing zeros dropped"
                                        : "to " + std::to_string(form.digits + 1) +
                                              " significant digits with trailing zeros dropped");
    } else if (form.digits < 6) {
        ways.push_back("rounded to " + d + (form.digits == 1 ? " decimal" : " decimals"));
    } else if (form.digits > 6) {
        ways.push_back("with " + d + " decimals");
    }
    if (form.comma) ways.emplace_back("written with a decimal comma");
    if (form.quoted) ways.emplace_back("in double quotes");
    if (form.padded) ways.emplace_back("with spaces around them");
    if (form.header) {
        const std::size_t end = f.line_end(0);
        char q[quoted_text_max];
        ways.push_back("after a header line " +
                       std::string(q, quote_text(f.data, text_length(f, 0, end), q)));
    }
    std::string clause = "its lines are the run's values";
    for (std::size_t i = 0; i < ways.size(); ++i) clause += (i > 0 ? ", " : " ") + ways[i];
    out.push_back(clause);
    return out;
}

} // namespace powerlaw
