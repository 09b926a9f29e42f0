// The line reader on small files made here from a run's first lines, each as a tool writes them:
// the form, field and line end it names, and for every line of the run the draw it tells. The
// files are made by string and integer operations on the run's six-decimal text, so each
// expectation is how the fixture was made, not what the reader works out.
#include "file_lines.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using powerlaw::Encoding;
using powerlaw::End;

constexpr int fixture_lines = 200;

// The first lines of seed 12345's file: their text without line ends, and their draws.
struct Run {
    std::vector<std::string> text;
    std::vector<int> draws;
};
const Run& run() {
    static const Run r = [] {
        Run out;
        reference::Lcg g{12345};
        while (static_cast<int>(out.text.size()) < fixture_lines) {
            const int k = g.next();
            if (k == 0) continue;
            const std::string& line = reference::lines().line(k);
            out.text.push_back(line.substr(0, line.size() - 2));
            out.draws.push_back(k);
        }
        return out;
    }();
    return r;
}

// The value's millionths, from its text d.dddddd or 10.000000.
std::int64_t micros(const std::string& text) {
    std::int64_t m = 0;
    for (const char c : text)
        if (c != '.') m = m * 10 + (c - '0');
    return m;
}

// Millionths m as text with `decimals` decimals, its last digits dropped (cut) or rounded half
// up, and the point or comma given.
std::string fixed(std::int64_t m, int decimals, bool cut, char point = '.') {
    std::int64_t unit = 1;
    for (int i = decimals; i < 6; ++i) unit *= 10;
    const std::int64_t q = cut ? m / unit : (m + unit / 2) / unit;
    std::string digits = std::to_string(q);
    while (static_cast<int>(digits.size()) <= decimals) digits.insert(digits.begin(), '0');
    if (decimals == 0) return digits;
    return digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) + point +
           digits.substr(digits.size() - static_cast<std::size_t>(decimals));
}

// A file of the run's lines: a header, then line i (from 0) as `line` writes it, each ended in
// `end`.
std::string file_of(const std::string& header,
                    const std::function<std::string(int, const std::string&)>& line,
                    const char* end) {
    std::string out = header;
    for (int i = 0; i < fixture_lines; ++i)
        out += line(i, run().text[static_cast<std::size_t>(i)]) + end;
    return out;
}

// The text with its trailing zeros dropped, and its point where no decimal is left, as %g and
// many tools write a number: 2.5 for 2.500000, 10 for 10.000000.
std::string zeros_dropped(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string utf16le(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

powerlaw::FileLines read(const std::string& bytes) {
    powerlaw::MemorySource src(bytes.data(), bytes.size());
    return powerlaw::read_lines(src);
}

TEST(FileLines, FormsAndFieldsOfSmallFiles) {
    struct Case {
        const char* made_as;
        std::string file;
        bool values;         // its lines are read as values
        std::int32_t field;  // the field that holds them, 0 for the whole line
        char separator;      // between its fields
        std::int32_t digits; // the decimals named
        bool cut, comma, header;
        End end;
        Encoding encoding;
        int first_run_line; // the file's line that holds the run's line 1
    };
    const auto same = [](int, const std::string& t) { return t; };
    const auto index_comma = [](int i, const std::string& t) {
        return std::to_string(i) + "," + t;
    };
    const Case cases[] = {
        {"the run's text", file_of("", same, "\r\n"), false, 0, 0, 6, false, false, false,
         End::crlf, Encoding::plain, 1},
        {"nl r.txt",
         file_of(
             "",
             [](int i, const std::string& t) {
                 std::string n = std::to_string(i + 1);
                 return std::string(6 - n.size(), ' ') + n + "\t" + t + "\r";
             },
             "\n"),
         true, 2, '\t', 6, false, false, false, End::crlf, Encoding::plain, 1},
        {"awk '{print NR\",\"$0}' after tr -d '\\r'",
         file_of(
             "", [](int i, const std::string& t) { return std::to_string(i + 1) + "," + t; }, "\n"),
         true, 2, ',', 6, false, false, false, End::lf, Encoding::plain, 1},
        {"pandas to_csv, index and header", file_of(",0\n", index_comma, "\n"), true, 2, ',', 6,
         false, false, true, End::lf, Encoding::plain, 2},
        {"R write.csv, row names and header",
         file_of(
             "\"\",\"x\"\n",
             [](int i, const std::string& t) {
                 std::string out = "\"";
                 out += std::to_string(i + 1);
                 out += "\",";
                 return out + t;
             },
             "\n"),
         true, 2, ',', 6, false, false, true, End::lf, Encoding::plain, 2},
        {"value;index with a decimal comma",
         file_of(
             "",
             [](int i, const std::string& t) {
                 return fixed(micros(t), 6, false, ',') + ";" + std::to_string(i + 1);
             },
             "\r\n"),
         true, 1, ';', 6, false, true, false, End::crlf, Encoding::plain, 1},
        {"the value beside its square",
         file_of(
             "",
             [](int, const std::string& t) {
                 const std::int64_t m = micros(t);
                 return t + "," + fixed((m * m + 500000) / 1000000, 6, false);
             },
             "\n"),
         true, 1, ',', 6, false, false, false, End::lf, Encoding::plain, 1},
        {"cut -c1-7",
         file_of(
             "", [](int, const std::string& t) { return t.substr(0, 7); }, "\n"),
         true, 0, 0, 5, true, false, false, End::lf, Encoding::plain, 1},
        {"rounded to 5 decimals",
         file_of(
             "", [](int, const std::string& t) { return fixed(micros(t), 5, false); }, "\r\n"),
         true, 0, 0, 5, false, false, false, End::crlf, Encoding::plain, 1},
        {"iconv -t UTF-16LE, no mark", utf16le(file_of("", same, "\r\n")), false, 0, 0, 6, false,
         false, false, End::crlf, Encoding::utf16le_bare, 1},
        {"an integer after each line",
         file_of(
             "", [](int i, const std::string& t) { return t + "\r\n" + std::to_string(i); },
             "\r\n"),
         false, 0, 0, 6, false, false, false, End::crlf, Encoding::plain, 1},
        {"numbers outside the run's values among its lines",
         file_of(
             "",
             [](int i, const std::string& t) {
                 return t + "\r\n" + std::to_string(20 + i) + ".5\r\n0." + std::to_string(i);
             },
             "\r\n"),
         false, 0, 0, 6, false, false, false, End::crlf, Encoding::plain, 1},
        // A quantity to one decimal on a line after each value to two: the values' form, and
        // the quantities other text, though each reads as a value to one decimal.
        {"rounded to 2 decimals, a 1-decimal number after each line",
         file_of(
             "",
             [](int i, const std::string& t) {
                 return fixed(micros(t), 2, false) + "\r\n" + std::to_string(1 + i % 9) + "." +
                        std::to_string(i % 10);
             },
             "\r\n"),
         true, 0, 0, 2, false, false, false, End::crlf, Encoding::plain, 1},
        // paste of two files of CR LF lines, values to two decimals and numbers to one: each
        // line's CR before the separator.
        {"paste -d, of two files of CR LF lines",
         file_of(
             "",
             [](int i, const std::string& t) {
                 return fixed(micros(t), 2, false) + "\r," + std::to_string(1 + i % 9) + "." +
                        std::to_string(i % 10) + "\r";
             },
             "\n"),
         true, 1, ',', 2, false, false, false, End::crlf, Encoding::plain, 1},
        // fold -w 5: the first five characters of each line on a line of their own; the rest,
        // other text, on the next.
        {"fold -w 5",
         file_of(
             "", [](int, const std::string& t) { return t.substr(0, 5) + "\n" + t.substr(5); },
             "\r\n"),
         true, 0, 0, 6, false, false, false, End::lf, Encoding::plain, 1},
        // Trailing zeros dropped, whole lines and in a field: a line of fewer decimals held to
        // six. printf's %g: six significant digits, then its zeros dropped, held to five.
        {"trailing zeros dropped",
         file_of(
             "", [](int, const std::string& t) { return zeros_dropped(t); }, "\r\n"),
         true, 0, 0, 6, false, false, false, End::crlf, Encoding::plain, 1},
        {"printf %g",
         file_of(
             "",
             [](int, const std::string& t) { return zeros_dropped(fixed(micros(t), 5, false)); },
             "\n"),
         true, 0, 0, 5, false, false, false, End::lf, Encoding::plain, 1},
        {"PowerShell's Export-Csv -Delimiter `t of the line number and the value, UTF-16LE",
         "\xff\xfe" +
             utf16le(file_of(
                 "",
                 [](int i, const std::string&
                               t) { return std::to_string(i + 1) + "\t" + zeros_dropped(t); },
                 "\r\n")),
         true, 2, '\t', 6, false, false, false, End::crlf, Encoding::utf16le, 1},
    };
    for (const Case& c : cases) {
        const powerlaw::FileLines t = read(c.file);
        EXPECT_EQ(t.form.values, c.values) << c.made_as;
        EXPECT_EQ(t.form.field, c.field) << c.made_as;
        EXPECT_EQ(t.form.separator, c.separator) << c.made_as;
        EXPECT_EQ(t.form.digits, c.digits) << c.made_as;
        EXPECT_EQ(t.form.cut, c.cut) << c.made_as;
        EXPECT_EQ(t.form.comma, c.comma) << c.made_as;
        EXPECT_EQ(t.form.header, c.header) << c.made_as;
        EXPECT_EQ(t.end, c.end) << c.made_as;
        EXPECT_EQ(t.form.encoding, c.encoding) << c.made_as;
        // The run's lines hold their draws, one a line, where the fixture put them: every
        // line, or every other one where other lines follow each.
        const int step = (t.lines() - c.first_run_line + 1) / fixture_lines;
        for (int i = 0; i < fixture_lines; ++i) {
            const std::int32_t row = c.first_run_line - 1 + step * i;
            const int k = run().draws[static_cast<std::size_t>(i)];
            EXPECT_TRUE(t.fits(row, k)) << c.made_as << ": line " << row + 1;
            if (!c.cut && c.digits >= 5) {
                EXPECT_EQ(t.draw(row), k) << c.made_as << ": line " << row + 1;
            }
            for (std::int32_t other = row + 1; other < row + step; ++other)
                EXPECT_TRUE(t.other_number(other)) << c.made_as << ": line " << other + 1;
        }
    }
}

// A run's lines folded at any width that leaves two lines of each (fold -w 4 to 7): the width
// named, each line's draw on its first line; and not where the lines do not join into the
// run's, or where the first of each pair ends in CR LF, as fold never writes it.
TEST(FileLines, FoldedLines) {
    for (const std::size_t width : {4, 5, 6, 7}) {
        const auto folded = [width](int, const std::string& t) {
            return t.substr(0, width) + "\n" + t.substr(width);
        };
        const powerlaw::FileLines t = read(file_of("", folded, "\r\n"));
        EXPECT_EQ(t.form.folded, static_cast<std::int32_t>(width));
        EXPECT_EQ(t.draw(0), run().draws[0]) << "fold -w " << width;
    }
    const auto swapped = [](int, const std::string& t) {
        return t.substr(5) + "\n" + t.substr(0, 5);
    };
    const auto crlf = [](int, const std::string& t) {
        return t.substr(0, 5) + "\r\n" + t.substr(5);
    };
    EXPECT_EQ(read(file_of("", swapped, "\r\n")).form.folded, 0);
    EXPECT_EQ(read(file_of("", crlf, "\r\n")).form.folded, 0);
}

// The field read is the whole file's, however its first lines hold the values: 1500 lines of an
// index and the value, then 6000 of the value alone (the whole line is read), of two numbers and
// the value (the third field is), or of an index and the value (the second is). Line i holds
// the fixture's line i % fixture_lines; a row fits its draw where its value is in that field.
TEST(FileLines, TheFieldReadIsTheWholeFiles) {
    const struct {
        const char* rest; // what the last 6000 lines write before the value
        std::int32_t field;
        bool first_fit; // the first 1500 lines' values are in that field
    } cases[] = {{"", 0, false}, {"7,8,", 3, false}, {"9,", 2, true}};
    for (const auto& c : cases) {
        std::string file;
        for (int i = 0; i < 7500; ++i) {
            const std::string& v = run().text[static_cast<std::size_t>(i % fixture_lines)];
            file += (i < 1500 ? std::to_string(i) + "," : std::string(c.rest)) + v + "\r\n";
        }
        const powerlaw::FileLines t = read(file);
        EXPECT_EQ(t.form.field, c.field) << c.rest;
        for (std::int32_t i = 0; i < 7500; ++i) {
            const int k = run().draws[static_cast<std::size_t>(i % fixture_lines)];
            const bool fits = i >= 1500 || c.first_fit;
            const powerlaw::Row& row = t.rows[static_cast<std::size_t>(i)];
            ASSERT_EQ(fits ? t.draw(i) == k : row.first > row.last, true)
                << c.rest << ": line " << i + 1;
        }
    }
}

// Files of other text: no lines, no run's lines, and text that reads as numbers by chance.
TEST(FileLines, OtherText) {
    struct Case {
        std::string file;
        std::int32_t lines;
        End end;
    };
    const Case cases[] = {
        {"", 0, End::none},
        {"hello\r\n7\r\n", 2, End::none},
        {std::string(1000, '\0'), 1, End::none},
        {"12.5\r\n0.25\r\n100.000000\r\n", 3, End::none},
    };
    for (const Case& c : cases) {
        const powerlaw::FileLines t = read(c.file);
        EXPECT_EQ(t.lines(), c.lines) << c.file;
        EXPECT_EQ(t.end, c.end) << c.file;
        EXPECT_FALSE(t.form.values) << c.file;
    }
}

// Lines split at every line end, whatever the file's: each row's end is the one it was given,
// and a last line with none keeps its bytes, CRs and all, to be told cut short.
TEST(FileLines, EachLineItsOwnEnd) {
    const std::string a = run().text[0], b = run().text[1], c = run().text[2];
    const powerlaw::FileLines t = read(a + "\r\n" + b + "\n" + c + "\r\r\n" + a + "\r" + b + "\r");
    ASSERT_EQ(t.lines(), 5);
    const End ends[] = {End::crlf, End::lf, End::crcrlf, End::cr, End::none};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.rows[static_cast<std::size_t>(i)].end(), ends[i]);
    EXPECT_EQ(t.tail, b + "\r");
    EXPECT_EQ(t.draw(4), -1); // no line end: it tells no draw
}

// Every draw's line, in a file of them all with CR LF and with LF line ends, is told as that
// draw's text; each value a millionth either side of it, where that is no draw's line, is no
// run's text, and one that is, is told as that draw's.
TEST(FileLines, EveryDrawsLineAndItsNeighbours) {
    const int top = 32767; // the last draw, 10.000000, the only line of other length
    std::vector<int> draw_of_micros(10000001, 0);
    for (int k = 1; k <= top; ++k) {
        const std::string& line = reference::lines().line(k);
        draw_of_micros[static_cast<std::size_t>(micros(line.substr(0, line.size() - 2)))] = k;
    }
    for (const char* end : {"\r\n", "\n"}) {
        for (const int offset : {0, -1, 1}) {
            std::string file;
            std::vector<int> want;
            for (int k = 1; k <= top; ++k) {
                const std::string& line = reference::lines().line(k);
                const std::int64_t m = micros(line.substr(0, line.size() - 2)) + offset;
                if (m > 9999999) continue;
                file += fixed(m, 6, false) + end;
                want.push_back(draw_of_micros[static_cast<std::size_t>(m)]);
            }
            const powerlaw::FileLines t = read(file);
            ASSERT_EQ(t.lines(), static_cast<std::int32_t>(want.size()));
            int wrong = 0;
            for (std::size_t i = 0; i < want.size(); ++i) {
                const powerlaw::Row& r = t.rows[i];
                const int got = r.text() && r.first == r.last ? r.first : 0;
                wrong += got != want[i];
            }
            EXPECT_EQ(wrong, 0) << "offset " << offset << ", end "
                                << (end[0] == '\r' ? "CR LF" : "LF");
        }
    }
}

// Trailing zeros dropped in many lines, of the fixture's lines that end in 0, among the others:
// 10% of 100000 lines, 20% of 200000, 45% of 160000 and, written by %g (held to five decimals),
// all of 160000.
// However many lines have fewer decimals than most, each is held to most, and fits its draw
// alone.
TEST(FileLines, TrailingZerosDroppedInManyLines) {
    std::vector<int> ending_in_0, others;
    for (int i = 0; i < fixture_lines; ++i)
        (run().text[static_cast<std::size_t>(i)].back() == '0' ? ending_in_0 : others).push_back(i);
    ASSERT_FALSE(ending_in_0.empty());
    const struct {
        int lines, short_in_20; // of every 20 lines, those of a text ending in 0
        int digits;             // the decimals written, before the zeros are dropped
    } cases[] = {{100000, 2, 6}, {200000, 4, 6}, {160000, 9, 6}, {160000, 20, 5}};
    for (const auto& c : cases) {
        std::string file;
        std::vector<int> draws;
        for (int i = 0; i < c.lines; ++i) {
            const std::vector<int>& from = i % 20 < c.short_in_20 ? ending_in_0 : others;
            const int at = from[static_cast<std::size_t>(i / 20) % from.size()];
            const std::string& t = run().text[static_cast<std::size_t>(at)];
            file += zeros_dropped(c.digits == 6 ? t : fixed(micros(t), c.digits, false)) + "\r\n";
            draws.push_back(run().draws[static_cast<std::size_t>(at)]);
        }
        const powerlaw::FileLines t = read(file);
        const std::string what = std::to_string(c.short_in_20) + " in 20 of " +
                                 std::to_string(c.lines) + " lines to " + std::to_string(c.digits);
        EXPECT_TRUE(t.form.zeros_dropped) << what;
        EXPECT_EQ(t.form.digits, c.digits) << what;
        ASSERT_EQ(t.lines(), c.lines) << what;
        int wrong = 0;
        for (std::int32_t i = 0; i < c.lines; ++i)
            wrong += t.draw(i) != draws[static_cast<std::size_t>(i)];
        EXPECT_EQ(wrong, 0) << what;
    }
}

// A file of more lines than are read: the first max_lines, and that it goes on.
TEST(FileLines, TheReadStopsAtItsLines) {
    const std::string line = run().text[0] + "\r\n";
    std::string file;
    for (int i = 0; i < powerlaw::max_lines; ++i) file += line;
    EXPECT_FALSE(read(file).past_read);
    const powerlaw::FileLines more = read(file + "x");
    EXPECT_TRUE(more.past_read);
    EXPECT_EQ(more.lines(), powerlaw::max_lines);
    EXPECT_EQ(more.past_bytes, 0u);
}

} // namespace

// A run's values cut short to 2 and to 1 decimals (cut -c1-4, cut -c1-3) read again as cut:
// each line then fits exactly the draws whose text begins with it, its own draw among them,
// where read as rounded it fits others; and turned back, the rows are those first read, however
// often the readings are swapped. Every 10th line an integer with its point kept (cut -c1-2 of
// a value), "5." or "7.": two texts that read alike as rounded (other text) and as cut fit other
// draws, so the rows are not paired by kind, and the file is read again instead. A file of
// the run's text, or of values to six decimals, is no value cut short, and is not read again.
TEST(FileLines, ReadAgainAsCut) {
    struct Case {
        int decimals;
        bool points; // every 10th line "5." or "7."
    };
    for (const Case c : {Case{2, false}, Case{1, false}, Case{2, true}}) {
        const auto text_of = [&](int i, const std::string& s) {
            if (c.points && i % 10 == 9) return std::string(i % 20 == 9 ? "5." : "7.");
            return fixed(micros(s), c.decimals, true);
        };
        const std::string bytes = file_of("", text_of, "\n");
        const std::string what = std::to_string(c.decimals) + (c.points ? " with points" : "");
        powerlaw::MemorySource src(bytes.data(), bytes.size());
        powerlaw::FileLines t = powerlaw::read_lines(src);
        ASSERT_TRUE(t.form.values) << what;
        const std::vector<powerlaw::Row> rounded = t.rows;
        const powerlaw::FileLines as_read = t;
        ASSERT_TRUE(powerlaw::swap_cut(t, src)) << what;
        EXPECT_TRUE(t.form.cut);
        EXPECT_EQ(t.form.digits, c.decimals);
        EXPECT_EQ(t.other.pairs, c.points ? powerlaw::OtherReading::Pairs::unpaired
                                          : powerlaw::OtherReading::Pairs::paired)
            << what;
        int fit_rounded = 0;
        for (int i = 0; i < fixture_lines; ++i) {
            const std::string text = text_of(i, run().text[static_cast<std::size_t>(i)]);
            int first = 0, last = 0;
            for (int k = 1; k <= 32767; ++k)
                if (reference::lines().line(k).compare(0, text.size(), text) == 0)
                    last = k, first = first == 0 ? k : first;
            const powerlaw::Row& r = t.rows[static_cast<std::size_t>(i)];
            EXPECT_EQ(int{r.first}, first) << what << ": " << text;
            EXPECT_EQ(int{r.last}, last) << what << ": " << text;
            fit_rounded += as_read.fits(i, run().draws[static_cast<std::size_t>(i)]);
        }
        EXPECT_LT(fit_rounded, fixture_lines) << what; // the reason to read it again
        const std::vector<powerlaw::Row> cut = t.rows;
        const std::int32_t cut_telling = t.telling;
        const auto same = [](const std::vector<powerlaw::Row>& x,
                             const std::vector<powerlaw::Row>& y) {
            return x.size() == y.size() &&
                   std::memcmp(x.data(), y.data(), x.size() * sizeof(powerlaw::Row)) == 0;
        };
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(powerlaw::swap_cut(t, src)) << what;
            EXPECT_FALSE(t.form.cut);
            EXPECT_TRUE(same(t.rows, rounded)) << what << ", round " << round;
            EXPECT_EQ(t.telling, as_read.telling) << what;
            ASSERT_TRUE(powerlaw::swap_cut(t, src)) << what;
            EXPECT_TRUE(same(t.rows, cut)) << what << ", round " << round;
            EXPECT_EQ(t.telling, cut_telling) << what;
        }
    }
    const std::string six = file_of(
        "", [](int, const std::string& s) { return s; }, "\n");
    powerlaw::MemorySource src(six.data(), six.size());
    powerlaw::FileLines t = powerlaw::read_lines(src);
    EXPECT_FALSE(powerlaw::swap_cut(t, src));
}
