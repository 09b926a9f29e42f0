// The reading of a line as a value, its fit with the run's values at the line's own precision,
// and the decoding of UTF-16. The expectations are worked out by hand from the decimal text, or
// read from the table of lines that data/make_lines.py made in exact arithmetic.
#include "check.hpp"
#include "encoding.hpp"
#include "file_edits.hpp"
#include "file_lines.hpp"
#include "forms.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using powerlaw::Fit;
using powerlaw::Reading;

TEST(ReadValue, TheFormsOfANumber) {
    struct Case {
        const char* text;
        bool comma, quoted, padded, exponent;
        std::int64_t decimals;
    };
    const Case cases[] = {
        {"1.104881", false, false, false, false, 6},
        {"1,104881", true, false, false, false, 6},
        {"2.5", false, false, false, false, 1},
        {"10", false, false, false, false, 0},
        {"10.", false, false, false, false, 0},
        {".5", false, false, false, false, 1},
        {"1.104881000000000029e+00", false, false, false, true, 18},
        {"1.10488E-1", false, false, false, true, 6},
        {"11.0488e-1", false, false, false, true, 5},
        {"1e1", false, false, false, true, -1},
        {"\"1.104881\"", false, true, false, false, 6},
        {" \t\" 1,5 \" ", true, true, true, false, 1},
        {"  7.25\t", false, false, true, false, 2},
    };
    for (const Case& c : cases) {
        Reading r;
        ASSERT_TRUE(powerlaw::read_value(c.text, std::strlen(c.text), r)) << c.text;
        EXPECT_EQ(r.comma, c.comma) << c.text;
        EXPECT_EQ(r.quoted, c.quoted) << c.text;
        EXPECT_EQ(r.padded, c.padded) << c.text;
        EXPECT_EQ(r.exponent_form, c.exponent) << c.text;
        EXPECT_EQ(powerlaw::decimals_of(r), c.decimals) << c.text;
    }
    for (const char* text : {"", " ", ".", "value", "1.2.3", "1,2,3", "-1.5", "+1.5", "1.5x",
                             "\"1.5", "1.5\"", "1e", "1e+", "e5", "1 5", "\"\""}) {
        Reading r;
        EXPECT_FALSE(powerlaw::read_value(text, std::strlen(text), r)) << '"' << text << '"';
    }
}

// Millionths, by hand: six decimals and more round to one m, ties to even; fewer fit every m
// within half their last unit, both ends included.
TEST(FitOf, TheRunsValuesALineFits) {
    struct Case {
        const char* text;
        std::int64_t precision, lo, hi;
    };
    const Case cases[] = {
        {"1.104881", 6, 1104881, 1104881},
        {"1.1048805", 7, 1104880, 1104880}, // a tie, to the even neighbour
        {"1.1048815", 7, 1104882, 1104882}, // a tie, to the even neighbour
        {"1.10488050001", 11, 1104881, 1104881},
        {"1.1048804999", 10, 1104880, 1104880},
        {"1.104881000000000029e+00", 18, 1104881, 1104881},
        {"1.104880999999999971e+00", 18, 1104881, 1104881},
        {"110.4881e-2", 6, 1104881, 1104881},
        {"0.0001104881e4", 6, 1104881, 1104881},
        {"9.9999995", 7, 10000000, 10000000},
        {"1.10488", 5, 1104875, 1104885},
        {"2.5", 1, 2450000, 2550000},
        {"2.5", 6, 2500000, 2500000}, // trailing zeros dropped: held to six decimals
        {"10", 0, 9500000, 10500000},
        {"0010.000000", 6, 10000000, 10000000},
        {"1e1", -1, 1, 0}, // no digit below the tens
        {"100", 0, 1, 0},  // past every run's value
        {"1e999999999", 0, 1, 0},
    };
    for (const Case& c : cases) {
        Reading r;
        ASSERT_TRUE(powerlaw::read_value(c.text, std::strlen(c.text), r)) << c.text;
        const Fit f = powerlaw::fit_of(r, c.precision);
        EXPECT_EQ(f.lo, c.lo) << c.text << " at " << c.precision;
        EXPECT_EQ(f.hi, c.hi) << c.text << " at " << c.precision;
        // From its value exactly, where it has no more decimals than the precision and six.
        if (powerlaw::decimals_of(r) <= std::min<std::int64_t>(c.precision, 6)) {
            const Fit g = powerlaw::fit_at(powerlaw::fit_of(r, 6), c.precision);
            EXPECT_EQ(g.lo, c.lo) << c.text << " at " << c.precision << ", from six";
            EXPECT_EQ(g.hi, c.hi) << c.text << " at " << c.precision << ", from six";
        }
    }
}

// The draws in a fit, against every line of the table read as an integer by the test itself.
TEST(DrawsIn, AreTheDrawsWhoseValueLiesInTheFit) {
    std::vector<std::int64_t> m(32768, 0);
    for (int k = 1; k <= 32767; ++k) {
        const std::string& line = reference::lines().line(k);
        std::int64_t v = 0;
        for (const char c : line)
            if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        m[static_cast<std::size_t>(k)] = v;
        ASSERT_EQ(powerlaw::micros_of_draw(k), v) << line;
    }
    const Fit fits[] = {
        {1000027, 1000027}, {1000000, 1000026},  {1000000, 1000100},   {1104875, 1104885},
        {2450000, 2550000}, {9500000, 10500000}, {10000000, 10000000}, {5, 4},
        {0, 20000000},      {1000028, 1000054},  {4992300, 4992310},   {9999990, 9999999}};
    for (const Fit& fit : fits) {
        int first = 0, last = -1;
        for (int k = 1; k <= 32767; ++k) {
            if (m[static_cast<std::size_t>(k)] < fit.lo || m[static_cast<std::size_t>(k)] > fit.hi)
                continue;
            if (first == 0) first = k;
            last = k;
        }
        // Alone, and among the draws of fits that hold it: the same draws, whether those are
        // few or many.
        std::vector<powerlaw::Draws> found{powerlaw::draws_in(fit)};
        for (const Fit outer : {fit, Fit{fit.lo - 30, fit.hi + 30}, Fit{fit.lo, fit.hi + 80},
                                Fit{fit.lo - 3000, fit.hi}})
            found.push_back(powerlaw::draws_in(fit, powerlaw::draws_in(outer)));
        for (const powerlaw::Draws d : found) {
            if (first == 0) {
                EXPECT_GT(d.first, d.last) << fit.lo << ".." << fit.hi;
            } else {
                EXPECT_EQ(d.first, first) << fit.lo << ".." << fit.hi;
                EXPECT_EQ(d.last, last) << fit.lo << ".." << fit.hi;
            }
        }
    }
}

std::string utf16(const std::u16string& text, bool big_endian) {
    std::string out = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// The text of a file as the reader decodes it, chunk by chunk, from `raw`, fed `cut` bytes at a
// time after the first chunk.
std::string decoded(const std::string& raw, std::size_t cut, powerlaw::Encoding& e) {
    powerlaw::Decoder d;
    std::string out;
    std::vector<char> room(powerlaw::decoded_room(raw.size()));
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t n =
            at == 0 ? std::min(raw.size(), powerlaw::first_chunk) : std::min(cut, raw.size() - at);
        const powerlaw::Text t = powerlaw::decode(d, raw.data() + at, n, room.data());
        out.append(t.data, t.size);
        at += n;
    }
    const powerlaw::Text t = powerlaw::finish(d, room.data());
    out.append(t.data, t.size);
    e = d.encoding;
    return out;
}

// UTF-8 written out by hand: σ is CF 83, U+1F600 is F0 9F 98 80, U+FFFD is EF BF BD.
TEST(Decode, UTF16BecomesUTF8) {
    struct Case {
        std::string raw;
        std::string text;
        powerlaw::Encoding encoding;
    };
    using powerlaw::Encoding;
    const Case cases[] = {
        {"1.104881\r\n", "1.104881\r\n", Encoding::plain},
        {"\xef\xbb\xbf"
         "1.5\r\n",
         "1.5\r\n", Encoding::utf8_bom},
        {utf16(u"1.5\r\n\u03c3", false), "1.5\r\n\xcf\x83", Encoding::utf16le},
        {utf16(u"1.5\r\n\u03c3", true), "1.5\r\n\xcf\x83", Encoding::utf16be},
        {utf16(u"\U0001F600", false), "\xf0\x9f\x98\x80", Encoding::utf16le},
        {utf16(u"a\xdc00"
               "b",
               false),
         "a\xef\xbf\xbd"
         "b",
         Encoding::utf16le},
        {utf16(u"a\xd83d"
               "b",
               true),
         "a\xef\xbf\xbd"
         "b",
         Encoding::utf16be},
        {utf16(u"a", false) + "x", "a\xef\xbf\xbd", Encoding::utf16le},
        // A unit with a zero byte that is no ASCII: U+00E9 is C3 A9, U+0100 is C4 80.
        {utf16(u"1\u00e9\u0100"
               "2",
               false),
         "1\xc3\xa9\xc4\x80"
         "2",
         Encoding::utf16le},
        {utf16(u"1\u00e9\u0100"
               "2",
               true),
         "1\xc3\xa9\xc4\x80"
         "2",
         Encoding::utf16be},
        // Without a mark, told by the zero bytes: every other byte of ASCII text.
        {utf16(u"1.5\r\n2.25\r\n", false).substr(2), "1.5\r\n2.25\r\n", Encoding::utf16le_bare},
        {utf16(u"1.5\r\n2.25\r\n", true).substr(2), "1.5\r\n2.25\r\n", Encoding::utf16be_bare},
        {utf16(u"7\n", false).substr(2), "7\n", Encoding::utf16le_bare},
        // Too few units, zeros on both sides, or NUL bytes in plain text: plain.
        {utf16(u"7", false).substr(2), std::string("7\0", 2), Encoding::plain},
        {std::string("\0\0\0\0\0\0", 6), std::string("\0\0\0\0\0\0", 6), Encoding::plain},
        {std::string("1.5\0\r\n2.5\r\n", 11), std::string("1.5\0\r\n2.5\r\n", 11), Encoding::plain},
    };
    for (const Case& c : cases) {
        // In chunks split anywhere after the first, the same.
        for (const std::size_t cut :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}}) {
            std::string raw = c.raw;
            // The first chunk is what tells the encoding; the rest comes as it may.
            powerlaw::Encoding e;
            EXPECT_EQ(decoded(raw, cut, e), c.text) << "cut " << cut;
            EXPECT_EQ(e, c.encoding);
        }
    }
    // A file past the first chunk, fed a byte at a time and in odd pieces, ASCII and not: the
    // same text.
    std::u16string many;
    std::string want;
    for (int i = 0; i < 3000; ++i)
        many += u"\u03c31.5\r\n", want += "\xcf\x83"
                                          "1.5\r\n";
    for (const bool big_endian : {true, false})
        for (const std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{4097}}) {
            powerlaw::Encoding e;
            EXPECT_EQ(decoded(utf16(many, big_endian), cut, e), want) << "cut " << cut;
            EXPECT_EQ(e, big_endian ? Encoding::utf16be : Encoding::utf16le);
        }
    // Long stretches of ASCII, each of another length, then a unit that is not: U+0080 (C2 80,
    // a zero high byte), U+0100 (C4 80, a zero low byte), U+00E9 (C3 A9) or U+1F600 (F0 9F 98
    // 80, a pair).
    const struct {
        std::u16string unit;
        const char* utf8;
    } others[] = {{u"\u0080", "\xc2\x80"},
                  {u"\u0100", "\xc4\x80"},
                  {u"\u00e9", "\xc3\xa9"},
                  {u"\U0001F600", "\xf0\x9f\x98\x80"}};
    std::u16string stretches;
    std::string stretches_want;
    for (int i = 0; i < 400; ++i) {
        const std::string ascii = std::string(static_cast<std::size_t>(i % 41), '7') + "\r\n";
        stretches += std::u16string(ascii.begin(), ascii.end()) + others[i % 4].unit;
        stretches_want += ascii + others[i % 4].utf8;
    }
    for (const bool big_endian : {true, false})
        for (const std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{17}}) {
            powerlaw::Encoding e;
            EXPECT_EQ(decoded(utf16(stretches, big_endian), cut, e), stretches_want)
                << "cut " << cut;
        }
}

// A file with its trailing zeros dropped holds every line to six decimals, so a line that lost
// a digit is told as changed; one to six significant digits holds its lines to five.
TEST(Judge, ValuesAreComparedAtTheFormsPrecision) {
    const std::string file = reference::file_for_seed(12345);
    std::string dropped;
    std::vector<std::string> lines = edits::split(file);
    for (std::string& line : lines) {
        std::string t = line.substr(0, line.size() - 2);
        std::string z = t;
        while (z.back() == '0') z.pop_back();
        if (z.back() == '.') z.pop_back();
        dropped += z + "\r\n";
    }
    const std::string line5 = edits::line_text(file, 5); // 1.362629 ends in a nonzero digit
    ASSERT_NE(line5.back(), '0');
    const std::string cut5 = line5.substr(0, line5.size() - 1);
    const std::string damaged = edits::lines_of(dropped, 1, 4) + cut5 + "\r\n" +
                                dropped.substr(edits::end_of_line(dropped, 5));
    const auto j = powerlaw::judge(damaged.data(), damaged.size());
    EXPECT_EQ(j.verdict, powerlaw::Verdict::changed);
    EXPECT_EQ(j.seed, 12345);
    EXPECT_EQ(j.details, "its lines are the run's values with trailing zeros dropped; and line 5 "
                         "is \"" +
                             cut5 + "\" where the run wrote \"" + line5 + "\"");
    EXPECT_TRUE(j.form.values && j.form.zeros_dropped);
}

} // namespace
