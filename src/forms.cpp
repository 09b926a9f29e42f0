#include "forms.hpp"

#include "lines.hpp"
#include "sampling.hpp"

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

// 10^n for 0 <= n <= 7, in 64 bits: a digit's place below the point, or a precision's unit.
constexpr std::int64_t powers_of_10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
std::int64_t pow10(std::int64_t n) { return powers_of_10[static_cast<std::size_t>(n)]; }

// The value of draw 1, the least a run writes: 1.000027 (the test of micros_of_draw checks it).
constexpr std::int64_t smallest_micros = 1000027;

// The widest fit, in millionths, whose draws are walked from its first to its last: four draws
// at most, as the run's values are at least 27 apart.
constexpr std::int64_t walked_fit = 100;

// The most draws of a fit that holds another whose draws are found among them, one by one: as
// many as a fit walked holds, near the least values.
constexpr int few_draws = 4;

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

Fit fit_of(const Reading& r, std::int64_t precision, bool cut) {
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
    // Digits past the precision are 0 (it is at least the number's own decimals): v6 is the
    // value exactly.
    if (precision < run_decimals) return fit_at(Fit{v6, v6}, precision, cut);
    // Rounded to six decimals, ties to even.
    const bool up = next > 5 || (next == 5 && (rest || (v6 & 1) != 0));
    return {v6 + up, v6 + up};
}

Fit fit_at(const Fit& exact, std::int64_t precision, bool cut) {
    if (exact.lo > exact.hi || precision >= run_decimals) return exact;
    if (precision < 0) return Fit{1, 0};
    // m fits when it lies within half a unit of the value, or cut, from it up to a unit on.
    const std::int64_t unit = pow10(run_decimals - precision);
    if (cut) return {exact.lo, exact.lo + unit - 1};
    return {exact.lo - unit / 2, exact.lo + unit / 2};
}

std::int64_t micros_of_draw(int k) {
    if (k == rand_max) return 10 * std::int64_t{pow10_6};
    // The text d.dddddd as one word, its first byte low, the point made a '0': the eight digits
    // d0 * 10^7 + the six decimals, combined in three multiplies, not one a digit.
    const auto* text = reinterpret_cast<const unsigned char*>(&line_table.head[k]);
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = w << 8 | text[i];
    w = ((w & ~std::uint64_t{0xFF00}) | 0x3000) - 0x3030303030303030u;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFu;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFu;
    w = (w * 10000 + (w >> 32)) & 0xFFFFFFFFu;
    return static_cast<std::int64_t>(w) - 9000000 * (text[0] - '0');
}

Draws draws_in(const Fit& fit) {
    // The first draw whose value is more than `bound`: from the value's inverse, E = 1 / (1 -
    // 0.9 k / 32767) gives k = 327670 (E - 1) / (9 E), within a draw or two of it, then a step
    // or two along the increasing values to the draw itself.
    const auto first_above = [](std::int64_t bound) {
        if (bound < smallest_micros) return 1;
        if (bound >= 10 * std::int64_t{pow10_6}) return rand_max + 1;
        // In double: a 64-bit integer division costs far more, and the walk below corrects it.
        auto k = static_cast<int>(327670.0 * static_cast<double>(bound - 1000000) /
                                  (9.0 * static_cast<double>(bound)));
        k = std::clamp(k, 1, rand_max);
        while (k > 1 && micros_of_draw(k - 1) > bound) --k;
        while (k <= rand_max && micros_of_draw(k) <= bound) ++k;
        return k;
    };
    const int first = first_above(fit.lo - 1);
    // A narrow fit's last draw is a step or two on from its first: no second estimate.
    if (fit.hi - fit.lo >= walked_fit) return {first, first_above(fit.hi) - 1};
    int k = first;
    while (k <= rand_max && micros_of_draw(k) <= fit.hi) ++k;
    return {first, k - 1};
}

Draws draws_in(const Fit& fit, const Draws& near) {
    if (near.last - near.first >= few_draws) return draws_in(fit);
    Draws d = near;
    while (d.first <= d.last && micros_of_draw(d.first) < fit.lo) ++d.first;
    while (d.last >= d.first && micros_of_draw(d.last) > fit.hi) --d.last;
    return d;
}

Fit fit_in(const Form& form, const Reading& r) {
    return fit_of(r, precision_of(form, r), form.cut);
}

std::int64_t precision_of(const Form& form, const Reading& r) {
    const std::int64_t own = decimals_of(r);
    return form.zeros_dropped ? std::max<std::int64_t>(own, form.digits) : own;
}

bool too_few_digits_for_a_draw(const Form& form) {
    return form.values && !form.zeros_dropped && form.digits < (form.exponent ? 6 : 5);
}

} // namespace powerlaw
