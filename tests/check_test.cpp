// Judging files made from real runs' lines (worked out without the code under test), whole
// and damaged in each way that copies and cuts damage them.
#include "check.hpp"
#include "cycle.hpp"
#include "file_edits.hpp"
#include "reference.hpp"
#include "seed_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using powerlaw::Verdict;

std::int32_t count_lines(const std::string& file) {
    return static_cast<std::int32_t>(std::count(file.begin(), file.end(), '\n'));
}

using edits::digit_changed;
using edits::end_of_line;
using edits::line_text;
using edits::lines_of;

powerlaw::Judgement judge(const std::string& file) {
    return powerlaw::judge(file.data(), file.size());
}

// Each damaged file is named CHANGED with the seed, that seed's line count, the details
// given, and no other seed.
struct Damage {
    const char* fault;
    std::string file;
    std::string details;
};
template <std::size_t n>
void expect_changed(std::uint16_t seed, std::int32_t L, const Damage (&cases)[n]) {
    for (const auto& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.fault;
        EXPECT_EQ(j.seed, seed) << c.fault;
        EXPECT_EQ(j.lines, L) << c.fault;
        EXPECT_EQ(j.details, c.details) << c.fault;
        EXPECT_EQ(j.others, "") << c.fault;
    }
}

// Each seed's whole file is named OK with that seed, including seeds 0 and 1, whose files are
// the same but for seed 1's last line.
TEST(Judge, WholeFilesNameTheirSeed) {
    for (const std::uint16_t seed : {0, 1, 2, 12345, 26176, 65535}) {
        const std::string file = reference::file_for_seed(seed);
        const auto j = judge(file);
        EXPECT_EQ(j.verdict, Verdict::ok) << "seed " << seed << ": " << j.details;
        EXPECT_EQ(j.seed, seed);
        EXPECT_EQ(j.lines, count_lines(file)) << "seed " << seed;
    }
}

// A run's whole file is told in one pass over its bytes; one byte more or other at its very
// end, or a pipe that goes on past them, is not the run's file, whatever the pass has seen.
TEST(Judge, OnlyTheRunsOwnBytesAreOk) {
    const std::string file = reference::file_for_seed(12345);
    std::string last_changed = file;
    last_changed[file.size() - 3] = last_changed[file.size() - 3] == '9' ? '8' : '9';
    for (const std::string& text : {file + "x", last_changed, file.substr(0, file.size() - 1)}) {
        const auto j = judge(text);
        EXPECT_EQ(j.verdict, Verdict::changed) << j.details;
        EXPECT_EQ(j.seed, 12345);
    }
    powerlaw::MemorySource pipe(file.data(), file.size(), true);
    const auto j = powerlaw::judge(pipe);
    EXPECT_EQ(j.verdict, Verdict::changed) << j.details;
    EXPECT_EQ(j.seed, 12345);
}

TEST(Judge, DamageIsNamedWithTheSeed) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const std::int32_t L = count_lines(file);
    const std::string L_text = std::to_string(L);
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += file;
    twenty.resize(3300001); // a file longer than a run's, cut inside a line
    const Damage cases[] = {
        {"a digit changed on line 1", digit_changed(file, 1),
         "line 1 is \"2.724933\" where the run wrote \"1.724933\""},
        {"a digit changed further in", digit_changed(file, 200000),
         "line 200000 is \"" + digit_changed(line_text(file, 200000), 1) +
             "\" where the run wrote \"" + line_text(file, 200000) + "\""},
        {"the first five lines damaged",
         digit_changed(digit_changed(digit_changed(digit_changed(digit_changed(file, 1), 2), 3), 4),
                       5),
         "lines 1 to 5 differ from the run's: line 1 is \"2.724933\" where the run wrote "
         "\"1.724933\""},
        {"cut at a line end", file.substr(0, end_of_line(file, 1000)),
         "ends after line 1000 of " + L_text},
        {"cut in the middle of a line", file.substr(0, end_of_line(file, 1000) + 4),
         "line 1001 is cut short"},
        {"cut before the CR LF", file.substr(0, end_of_line(file, 1000) - 2),
         "line 1000 is cut short"},
        {"a line added at the end", file + "1.000027\r\n", "goes on after line " + L_text},
        {"a line inserted first", "1.000027\r\n" + file,
         "1 line in front that the run did not write"},
        {"the first five lines lost", file.substr(end_of_line(file, 5)),
         "the run's first 5 lines are missing: the file starts at the run's line 6"},
        {"lines of junk before the first", "junk\r\n\x01\x02\r\n" + file,
         "2 lines in front that the run did not write"},
        {"a line lost", file.substr(0, end_of_line(file, 9)) + file.substr(end_of_line(file, 10)),
         "the run's line 10 is missing"},
        {"one line's CR lost",
         file.substr(0, end_of_line(file, 7) - 2) + file.substr(end_of_line(file, 7) - 1),
         "line 7 ends in LF, not CR LF"},
        {"text-mode write, CR CR LF",
         file.substr(0, end_of_line(file, 2) - 2) + "\r" + file.substr(end_of_line(file, 2) - 2),
         "line 2 ends in CR CR LF, not CR LF"},
        {"a NUL byte in a line", file.substr(0, 3) + '\0' + file.substr(4),
         "line 1 is \"1.7\\x004933\" where the run wrote \"1.724933\""},
        {"a line added further in", lines_of(file, 1, 5000) + "junk\r\n" + lines_of(file, 5001, L),
         "line 5001 is not the run's"},
        {"two lines changed far apart", digit_changed(digit_changed(file, 5000), 200000),
         "line 5000 is \"" + digit_changed(line_text(file, 5000), 1) + "\" where the run wrote \"" +
             line_text(file, 5000) + "\"; and line 200000 is \"" +
             digit_changed(line_text(file, 200000), 1) + "\" where the run wrote \"" +
             line_text(file, 200000) + "\""},
        {"two lines swapped",
         lines_of(file, 1, 4999) + lines_of(file, 5001, 5001) + lines_of(file, 5000, 5000) +
             lines_of(file, 5002, L),
         "lines 5000 and 5001 are swapped"},
        {"every 100th line lost", edits::every_nth_lost(file, 100),
         "the run's line 100 is missing; and the run's line 200 is missing; and the run's line 300 "
         "is missing; and the run's line 400 is missing; and the run's line 500 is missing; and "
         "the "
         "run's line 600 is missing; and " +
             std::to_string(L / 100 - 6) + " more differences"},
        // No five lines in a row are the run's, but many threes are, on one run's length.
        {"every 4th line changed", edits::every_nth_changed(file, 4),
         [&] {
             std::string words;
             for (int n = 4; n <= 24; n += 4)
                 words += (n > 4 ? "; and line " : "line ") + std::to_string(n) + " is \"" +
                          digit_changed(line_text(file, n), 1) + "\" where the run wrote \"" +
                          line_text(file, n) + "\"";
             return words + "; and " + std::to_string(L / 4 - 6) + " more differences";
         }()},
        {"twenty files joined", twenty,
         // The run's lines twice, the second time to the last whole line held, then the start
         // of one cut short.
         "it is 2 pieces of one run: lines 1 to " + L_text + " are seed 12345's lines 1 to " +
             L_text + "; lines " + std::to_string(L + 1) + " to " +
             std::to_string(count_lines(twenty)) + " are seed 12345's lines 1 to " +
             std::to_string(count_lines(twenty) - L) +
             "; and 1 other line in none of these pieces"},
    };
    expect_changed(seed, L, cases);
}

// The judgement's plain data: each difference with its places on both sides and the texts of
// the first line it names there (without the file's line end, so a line that ends otherwise
// shows its own), as the damage was made; the seeds alike; the line counts.
TEST(Judge, DifferencesAsData) {
    using Kind = powerlaw::Difference::Kind;
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const std::int32_t L = count_lines(file);
    const auto line = [&](int n) { return line_text(file, n); };
    struct Case {
        const char* fault;
        std::string file;
        powerlaw::KeptDifference want;
    };
    const std::string changed = digit_changed(file, 5);
    // A line of "x" and 1000 e acutes (2 bytes each) is kept to its first 1024 bytes, cut where
    // a character starts: byte 1024 is the second of an e acute, so 1023 bytes are kept, the x
    // and 511 of them.
    std::string long_line = "x", kept_start = "x";
    for (int i = 0; i < 1000; ++i) long_line += "\xc3\xa9", kept_start += i < 511 ? "\xc3\xa9" : "";
    const Case cases[] = {
        {"a digit changed on line 5",
         changed,
         {Kind::changed, 5, 1, 5, 1, line_text(changed, 5), line(5)}},
        {"line 777 lost",
         lines_of(file, 1, 776) + lines_of(file, 778, L),
         {Kind::missing, 777, 0, 777, 1, std::nullopt, line(777)}},
        {"a line put in after line 10",
         lines_of(file, 1, 10) + "hello\r\n" + lines_of(file, 11, L),
         {Kind::added, 11, 1, 11, 0, "hello", std::nullopt}},
        {"a long line put in after line 10",
         lines_of(file, 1, 10) + long_line + "\r\n" + lines_of(file, 11, L),
         {Kind::added, 11, 1, 11, 0, kept_start, std::nullopt}},
        {"lines 3 and 4 swapped",
         lines_of(file, 1, 2) + lines_of(file, 4, 4) + lines_of(file, 3, 3) + lines_of(file, 5, L),
         {Kind::swapped, 3, 2, 3, 2, line(4), line(3)}},
        {"line 8 ending in LF",
         lines_of(file, 1, 7) + line(8) + "\n" + lines_of(file, 9, L),
         {Kind::line_end, 8, 1, 8, 1, line(8) + "\n", line(8)}},
        {"cut after line 100",
         lines_of(file, 1, 100),
         {Kind::ends, 101, 0, 101, 0, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.fault;
        EXPECT_EQ(j.file_lines, count_lines(c.file)) << c.fault;
        ASSERT_EQ(j.difference_count, 1) << c.fault << ": " << j.details;
        ASSERT_EQ(j.differences.size(), 1u) << c.fault;
        const powerlaw::KeptDifference& d = j.differences[0];
        EXPECT_EQ(d.kind, c.want.kind) << c.fault;
        EXPECT_EQ(d.file_line, c.want.file_line) << c.fault;
        EXPECT_EQ(d.file_lines, c.want.file_lines) << c.fault;
        EXPECT_EQ(d.run_line, c.want.run_line) << c.fault;
        EXPECT_EQ(d.run_lines, c.want.run_lines) << c.fault;
        EXPECT_EQ(d.file_text, c.want.file_text) << c.fault;
        EXPECT_EQ(d.run_text, c.want.run_text) << c.fault;
        EXPECT_EQ(j.alike_count, 1u) << c.fault;
        ASSERT_EQ(j.alike.size(), 1u) << c.fault;
        EXPECT_EQ(j.alike[0].seed, seed) << c.fault;
    }
    const auto whole = judge(file);
    EXPECT_EQ(whole.verdict, Verdict::ok);
    EXPECT_EQ(whole.file_lines, L);
    EXPECT_EQ(std::string(whole.line_end), "CR LF");
    EXPECT_EQ(whole.difference_count, 0);
    ASSERT_EQ(whole.alike.size(), 1u);
    EXPECT_EQ(whole.alike[0].lines, L);
    EXPECT_EQ(whole.alike[0].first.file_line, 1);
    EXPECT_EQ(whole.alike[0].first.run_line, 1);
    const auto none = judge("hello\r\n");
    EXPECT_EQ(none.verdict, Verdict::unknown);
    EXPECT_EQ(none.file_lines, -1);
    EXPECT_EQ(none.line_end, nullptr);
    EXPECT_TRUE(none.alike.empty());
}

// Any stretch of a run's file, from anywhere in it, names the seed and the place. The
// expectations are the lines' places in the reference files, not anything the checker reads.
TEST(Judge, StretchesNameTheirSeedAndPlace) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const std::int32_t L = count_lines(file);
    const std::string other = reference::file_for_seed(777);
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    std::string junk;
    for (int i = 0; i < 1000; ++i) junk += "junk\r\n";
    const Damage cases[] = {
        {"9 lines lost at the start", file.substr(end_of_line(file, 9)),
         "the run's first 9 lines are missing: the file starts at the run's line 10"},
        {"1000 lines lost at the start", file.substr(end_of_line(file, 1000)),
         "the run's first 1000 lines are missing: the file starts at the run's line 1001"},
        {"10000 lines lost at the start", file.substr(end_of_line(file, 10000)),
         "the run's first 10000 lines are missing: the file starts at the run's line 10001"},
        {"only the last 100 lines", file.substr(end_of_line(file, L - 100)),
         "the run's first " + n(L - 100) +
             " lines are missing: the file starts at the run's line " + n(L - 99)},
        {"the first 1000 lines replaced by other text", junk + file.substr(end_of_line(file, 1000)),
         "lines 1 to 1000 differ from the run's: line 1 is \"junk\" where the run wrote "
         "\"1.724933\""},
        {"the first 1000 lines replaced by another run's",
         lines_of(other, 1, 1000) + file.substr(end_of_line(file, 1000)),
         "lines 1 to 1000 differ from the run's: line 1 is \"" + line_text(other, 1) +
             "\" where the run wrote \"1.724933\""},
        {"20 lines of another run in front", lines_of(other, 500, 519) + file,
         "20 lines in front that the run did not write"},
        {"another run's first lines, then the whole file", lines_of(other, 1, 50) + file,
         "50 lines in front that the run did not write"},
        {"lines in front, and a line changed further on",
         lines_of(other, 1, 20) + digit_changed(file, 1000),
         "20 lines in front that the run did not write; and line 1020 is \"" +
             digit_changed(line_text(file, 1000), 1) + "\" where the run wrote \"" +
             line_text(file, 1000) + "\" (the run's line 1000)"},
        {"a line lost after lines lost at the start",
         lines_of(file, 11, 99) + lines_of(file, 101, L),
         "the run's first 10 lines are missing: the file starts at the run's line 11; and the "
         "run's line 100 is missing"},
        {"the first three lines", lines_of(file, 1, 3), "ends after line 3 of " + n(L)},
        {"200 copies of one line in front", edits::repeated("1.000027\r\n", 200) + file,
         "200 lines in front that the run did not write"},
        // Past the lines read nothing is said of the file's end, nor of a cut.
        {"lines in front, the run's lines past the read",
         edits::repeated("junk\r\n", 310000) + file,
         "310000 lines in front that the run did not write; and goes on past its first 600000 "
         "lines, all that is read"},
    };
    expect_changed(seed, L, cases);
}

// A source that holds only part of a file, as a pipe is held as far as max_held_bytes, is
// judged on its whole lines there; past them nothing is said of its end, nor of a cut. Here a
// pipe held to its first 3300000 bytes.
TEST(Judge, APipePastWhatIsHeld) {
    const std::string file = reference::file_for_seed(12345);
    const std::string other = reference::file_for_seed(777);
    const struct {
        std::string text;
        std::string details;
    } cases[] = {
        // Lines of 10 bytes: 329999 whole ones are held, 60171 of them in front of the run's.
        {lines_of(other, 1, 60170) + "######\r\n" + file,
         "it is pieces of 2 runs: lines 1 to 60170 are seed 777's lines 1 to 60170; lines 60172 "
         "to 329999 are seed 12345's lines 1 to 269828; and 1 other line in none of these "
         "pieces; and goes on past the first 3300000 bytes, all that is read"},
        {lines_of(other, 1, 40000) + file,
         "it is pieces of 2 runs: lines 1 to 40000 are seed 777's lines 1 to 40000; lines 40001 "
         "to 329999 are seed 12345's lines 1 to 289999; and goes on past the first 3300000 "
         "bytes, all that is read"},
    };
    for (const auto& c : cases) {
        const std::size_t held = 3300000;
        ASSERT_GT(c.text.size(), held);
        powerlaw::MemorySource pipe(c.text.data(), held, true);
        const auto j = powerlaw::judge(pipe);
        EXPECT_EQ(j.verdict, Verdict::changed);
        EXPECT_EQ(j.seed, 12345);
        EXPECT_EQ(j.details, c.details);
    }
}

// The line numbers in seed's file of the line after one of its draws of 0, with lines enough
// on either side.
int line_after_zero(const std::string& file, std::uint16_t seed) {
    reference::Lcg g{seed};
    const int L = count_lines(file);
    for (int i = 0, line = 0; i < reference::draws_per_run; ++i) {
        if (g.next() != 0)
            ++line;
        else if (line > 1000 && line < L - 1000)
            return line + 1;
    }
    return -1;
}

// Where several seeds' files hold the file's lines equally well, all of them are listed with
// their places, exactly those that the reference files hold the lines at and with as few cuts.
TEST(Judge, StretchesThatSeveralSeedsHoldListThemAll) {
    const std::string file = reference::file_for_seed(12345);
    const int zero = line_after_zero(file, 12345);
    ASSERT_GT(zero, 0);
    // Lines of the table, in no run's order (a run's lines last first are a piece of it too, and
    // a span of them in any order is told as one): from all through a run, shuffled.
    const std::string no_order = lines_of(edits::shuffled(reference::file_for_seed(777)), 1, 5000);
    struct Case {
        const char* what;
        int first, last;   // the lines of seed 12345's file held
        std::string front; // lines of no run before them, and after them
        std::string back;
    };
    const Case cases[] = {
        {"5 lines from the middle", 150001, 150005, "", ""},
        {"4 lines from the middle", 7001, 7004, "", ""},
        {"4 lines, a draw of 0 before the last", zero - 3, zero, "", ""},
        {"4 lines across a draw of 0", zero - 2, zero + 1, "", ""},
        {"lines 101 to 200000", 101, 200000, "", ""},
        {"100 lines among 5000 in no run's order", 5001, 5100, lines_of(no_order, 1, 3000),
         lines_of(no_order, 3001, 5000)},
    };
    for (const auto& c : cases) {
        const std::string held = lines_of(file, c.first, c.last);
        const auto j = judge(c.front + held + c.back);
        // The seeds that hold the lines and need the fewest cuts: none before the lines in the
        // seed's file, and none after them.
        std::vector<reference::Expected> all = reference::holders(held, c.last - c.first + 1), best;
        const auto cuts = [](const reference::Expected& e) { return (e.run_line > 1) + !e.at_end; };
        for (const auto& e : all)
            if (cuts(e) ==
                cuts(*std::min_element(all.begin(), all.end(), [&](const auto& x, const auto& y) {
                    return cuts(x) < cuts(y);
                })))
                best.push_back(e);
        ASSERT_GT(best.size(), 1u) << c.what;
        // The list, in whatever order, names each of them once, and the seed named first.
        std::vector<std::string> want, got;
        for (const auto& e : best)
            want.push_back(std::to_string(e.seed) + " from its line " + std::to_string(e.run_line));
        const std::string head =
            "one of " + std::to_string(best.size()) + " seeds that fit alike: ";
        ASSERT_EQ(j.others.rfind(head, 0), 0u) << c.what << ": " << j.others;
        for (std::size_t p = head.size(), comma; p < j.others.size(); p = comma + 2) {
            comma = std::min(j.others.find(", ", p), j.others.size());
            got.push_back(j.others.substr(p, comma - p));
        }
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        ASSERT_FALSE(got.empty()) << c.what;
        EXPECT_EQ(got[0].substr(0, got[0].find(' ')), std::to_string(j.seed)) << c.what;
        std::sort(want.begin(), want.end()), std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.what;
        EXPECT_NE(
            std::find(got.begin(), got.end(), "12345 from its line " + std::to_string(c.first)),
            got.end())
            << c.what;
    }
    // Five lines from the middle: every seed listed holds them, neither first nor last.
    EXPECT_EQ(judge(lines_of(file, 150001, 150005)).details.rfind("holds only lines ", 0), 0u);
}

// A copy in text mode turns CR LF into LF throughout, a text-mode stream writing lines that
// already end in CR LF doubles the CR; the seed is still found, and so is any further damage.
TEST(Judge, LineEndsAreToldFromTheLines) {
    const auto lf_copy = [](std::string file) {
        file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
        return file;
    };
    const std::string crlf = reference::file_for_seed(12345);
    const std::string file = lf_copy(crlf);
    const std::string L = std::to_string(count_lines(file));
    // The LF copy with each LF made `end`.
    const auto with_ends = [](const std::string& lf, const std::string& end) {
        std::string out;
        for (const char c : lf) c == '\n' ? out += end : out += c;
        return out;
    };
    struct Case {
        const char* what;
        std::uint16_t seed;
        std::string file;
        std::string details;
    };
    const Case cases[] = {
        {"whole", 12345, file, "lines end in LF, not CR LF"},
        // Seed 1's file is seed 0's with one more line: whole, it is told apart.
        {"whole, seed 1", 1, lf_copy(reference::file_for_seed(1)), "lines end in LF, not CR LF"},
        {"cut", 12345, file.substr(0, end_of_line(file, 1000)),
         "lines end in LF, not CR LF; and ends after line 1000 of " + L},
        {"changed", 12345, digit_changed(file, 5),
         "lines end in LF, not CR LF; and line 5 is \"" + digit_changed(line_text(file, 5), 1) +
             "\" where the run wrote \"" + line_text(file, 5) + "\""},
        // The style is the lines', not the first line's: one line that ends otherwise is a
        // difference at that line, whichever the style.
        {"one CR LF line in a copy", 12345,
         file.substr(0, end_of_line(file, 6) - 1) + "\r" + file.substr(end_of_line(file, 6) - 1),
         "lines end in LF, not CR LF; and line 6 ends in CR LF, not LF"},
        {"only the first line copied", 12345,
         lf_copy(crlf.substr(0, end_of_line(crlf, 1))) + crlf.substr(end_of_line(crlf, 1)),
         "line 1 ends in LF, not CR LF"},
        {"written in text mode: CR CR LF", 12345, with_ends(file, "\r\r\n"),
         "lines end in CR CR LF, not CR LF"},
        {"CR CR LF, cut", 12345, with_ends(file.substr(0, end_of_line(file, 1000)), "\r\r\n"),
         "lines end in CR CR LF, not CR LF; and ends after line 1000 of " + L},
        {"CR alone", 12345, with_ends(file, "\r"), "lines end in CR, not CR LF"},
    };
    for (const auto& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        EXPECT_EQ(j.seed, c.seed) << c.what;
        EXPECT_EQ(j.details, c.details) << c.what;
    }
}

TEST(Judge, UnknownFiles) {
    struct Case {
        const char* what;
        std::string file;
        const char* details;
    };
    const Case cases[] = {
        {"empty", "", "no lines"},
        {"text of another kind", "hello\r\nworld\r\n", "not this program's text"},
        {"NUL bytes", std::string(100000, '\0'), "not this program's text"},
        // A word and an integer: no value of the run's, so no form of its values either.
        {"printf 'hello\\r\\n7\\r\\n'", "hello\r\n7\r\n", "not this program's text"},
        // 1.000028 lies between the table's first two values: no run's value, so other text.
        {"a value that no run writes", "1.0000280\r\n", "not this program's text"},
        // Lines of the table, but in an order no seed draws them.
        {"table lines of no run", "1.000027\r\n1.000027\r\n1.000027\r\n1.000027\r\n",
         "no run holds 4 of its lines in a row"},
    };
    for (const auto& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::unknown) << c.what;
        EXPECT_EQ(j.details, c.details) << c.what;
    }
}

// Every line of the table is found again from its text, which the seed search rests on.
TEST(DrawOfText, EveryLineGivesItsDraw) {
    for (int k = 1; k <= 32767; ++k) {
        const std::string& line = reference::lines().line(k);
        ASSERT_EQ(powerlaw::draw_of_text(line.data(), line.size() - 2), k) << line;
    }
    EXPECT_EQ(powerlaw::draw_of_text("1.000000", 8), -1); // k = 0 writes no line
    EXPECT_EQ(powerlaw::draw_of_text("", 0), -1);
}

TEST(RunLines, CountTheDrawsThatWriteALine) {
    for (const std::uint16_t seed : {0, 1, 65535})
        EXPECT_EQ(powerlaw::run_lines(seed), count_lines(reference::file_for_seed(seed)));
}

} // namespace

namespace {

// The seeds listed in a verdict's tie list, "one of K seeds that fit alike: S1 from ..., ...".
std::vector<std::string> listed(const std::string& others) {
    std::vector<std::string> out;
    const std::size_t colon = others.find(": ");
    if (colon == std::string::npos) return out;
    for (std::size_t p = colon + 2, comma; p < others.size(); p = comma + 2) {
        comma = std::min(others.find(", ", p), others.size());
        out.push_back(others.substr(p, comma - p));
    }
    return out;
}

// Evidence over the whole file: the seed named is the one whose run explains most of it, by
// files made so that one run's lines are known to be most of them.
TEST(Judge, TheSeedWhoseRunExplainsMostOfTheFile) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const std::int32_t L = count_lines(file);
    // Six-line pieces of other runs, each from its own seed's file.
    std::string pieces;
    for (int i = 0; i < 65; ++i)
        pieces += lines_of(reference::file_for_seed(static_cast<std::uint16_t>(1000 + 97 * i)),
                           1000 + 3000 * i, 1005 + 3000 * i);
    const std::string other = reference::file_for_seed(777);
    struct Case {
        const char* what;
        std::string text;
        std::string details_start;
    };
    const Case cases[] = {
        {"65 pieces of other runs, then the whole file", pieces + file,
         "390 lines in front that the run did not write"},
        {"every 4th line changed: 2400 lines of another run, then the whole file",
         edits::every_nth_changed(lines_of(other, 1, 2400) + file, 4),
         "2400 lines in front that the run did not write; and line 2404 is "},
        {"the file's lines in runs of neighbours, out of order", edits::runs_shuffled(file, 1),
         "holds " + std::to_string(L) + " of the run's " + std::to_string(L) +
             " lines, in another order"},
        {"the same, another order", edits::runs_shuffled(file, 2),
         "holds " + std::to_string(L) + " of the run's " + std::to_string(L) +
             " lines, in another order"},
    };
    for (const auto& c : cases) {
        const auto j = judge(c.text);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        EXPECT_EQ(j.seed, seed) << c.what << ": " << j.others;
        EXPECT_EQ(j.others, "") << c.what;
        EXPECT_EQ(j.details.rfind(c.details_start, 0), 0u) << c.what << ": " << j.details;
    }
    // Shuffled runs of other seeds' files name those seeds too.
    for (const std::uint16_t s : {1, 777, 26176, 65535}) {
        const auto j = judge(edits::runs_shuffled(reference::file_for_seed(s), s));
        EXPECT_EQ(j.seed, s);
        EXPECT_EQ(j.others, "") << s;
    }
}

// Lines that only chance puts in a row are no evidence, however often the file repeats them:
// a sorted file names no seed from them, only its own from the counts of its values.
TEST(Judge, ChanceFitsCountOnce) {
    for (const std::uint16_t s : {12345, 26176, 777}) {
        const std::string file = reference::file_for_seed(s);
        const std::string L = std::to_string(count_lines(file));
        const auto j = judge(edits::sorted(file));
        EXPECT_EQ(j.verdict, Verdict::changed) << s << ": " << j.details;
        EXPECT_EQ(j.seed, s);
        EXPECT_EQ(j.details, "holds " + L + " of the run's " + L + " lines, sorted");
        EXPECT_EQ(j.others, "") << s;
    }
    // Every 2nd line: the run holds them all, never two in a row, each two of its lines on
    // from the one before: its odd lines, 1 to 299989 of its 299990.
    const auto j = judge(edits::every_nth_lost(reference::file_for_seed(12345), 2));
    EXPECT_EQ(j.verdict, Verdict::changed);
    EXPECT_EQ(j.seed, 12345);
    EXPECT_EQ(j.details, "holds every 2nd line of the run, from its line 1 to its line 299989");
}

// Short pieces of one run among lines of no run count together in whichever order they come,
// with a piece of a run half the cycle away among them.
TEST(Judge, ShortPiecesTogetherInAnyOrder) {
    const std::string file = reference::file_for_seed(12345);
    const std::string far = reference::file_for_seed(4242);
    std::vector<std::string> pieces = {lines_of(far, 150000, 150002)};
    for (int i = 0; i < 5; ++i) pieces.push_back(lines_of(file, 1 + 40000 * i, 3 + 40000 * i));
    for (const bool backwards : {false, true}) {
        std::string text;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            text += pieces[backwards ? pieces.size() - 1 - i : i] + "x\r\n";
        const auto j = judge(text);
        EXPECT_EQ(j.verdict, Verdict::changed) << backwards << ": " << j.details;
        const auto seeds = listed(j.others);
        EXPECT_TRUE(j.seed == 12345 ||
                    std::find(seeds.begin(), seeds.end(), "12345 from its line 1") != seeds.end())
            << backwards << ": " << j.seed << " " << j.others;
    }
}

// A stretch among text of any other kind is found and placed: a log, blank lines, random bytes.
TEST(Judge, AStretchAmongOtherText) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    std::string log, blank, noise;
    for (int i = 0; i < 100000; ++i)
        log += "10:" + std::to_string(i % 60) + " served " + std::to_string(i) + "\n";
    for (int i = 0; i < 50000; ++i) blank += "\n";
    std::uint32_t x = 1;
    for (int i = 0; i < 500000; ++i)
        noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string run = lines_of(file, 1, 1000), L = std::to_string(count_lines(file));
    struct Case {
        const char* what;
        std::string text, details;
    };
    const Case cases[] = {
        {"after a log", log + run,
         "100000 lines in front that the run did not write; and ends after the run's line 1000 "
         "of " +
             L},
        {"among blank lines", blank + run + blank,
         "50000 lines in front that the run did not write; and lines 51001 to 101000 stand where "
         "the run wrote its lines 1001 to " +
             L},
        // The noise's last line has no line end: the run's first line is joined to it.
        {"among random bytes", noise + "\n" + run + noise, ""},
    };
    for (const auto& c : cases) {
        const auto j = judge(c.text);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        EXPECT_EQ(j.seed, seed) << c.what << ": " << j.details;
        if (!c.details.empty()) {
            EXPECT_EQ(j.details, c.details) << c.what;
        }
    }
}

// The last lines are told as exactly as the first: each edit at the end beside the same edit
// at the start.
TEST(Judge, TheLastLinesAsTheFirst) {
    const std::uint16_t seed = 12345;
    const std::string file = reference::file_for_seed(seed);
    const int L = count_lines(file);
    const std::string n = std::to_string(L), n1 = std::to_string(L - 1);
    const auto changed = [&](int line) {
        return "line " + std::to_string(line) + " is \"" + digit_changed(line_text(file, line), 1) +
               "\" where the run wrote \"" + line_text(file, line) + "\"";
    };
    const Damage cases[] = {
        {"first line changed", digit_changed(file, 1), changed(1)},
        {"last line changed", digit_changed(file, L), changed(L)},
        {"second line changed", digit_changed(file, 2), changed(2)},
        {"next to last line changed", digit_changed(file, L - 1), changed(L - 1)},
        {"first two swapped", lines_of(file, 2, 2) + lines_of(file, 1, 1) + lines_of(file, 3, L),
         "lines 1 and 2 are swapped"},
        {"last two swapped",
         lines_of(file, 1, L - 2) + lines_of(file, L, L) + lines_of(file, L - 1, L - 1),
         "lines " + n1 + " and " + n + " are swapped"},
        {"first line lost", lines_of(file, 2, L),
         "the run's first line is missing: the file starts at the run's line 2"},
        {"last line lost", lines_of(file, 1, L - 1), "ends after line " + n1 + " of " + n},
        {"second line lost", lines_of(file, 1, 1) + lines_of(file, 3, L),
         "the run's line 2 is missing"},
        {"next to last line lost", lines_of(file, 1, L - 2) + lines_of(file, L, L),
         "the run's line " + n1 + " is missing"},
        {"the first 1000 lines and the last", lines_of(file, 1, 1000) + lines_of(file, L, L),
         "the run's lines 1001 to " + n1 + " are missing"},
        // The file's last line is the run's: the lines before it are added, as in front.
        {"the last 17 lines again before the last",
         lines_of(file, 1, L - 1) + lines_of(file, L - 16, L),
         "lines " + n + " to " + std::to_string(L + 15) + " are not the run's"},
        {"three lines of other text before the last",
         lines_of(file, 1, L - 1) + "junk\r\njunk\r\njunk\r\n" + lines_of(file, L, L),
         "lines " + n + " to " + std::to_string(L + 2) + " are not the run's"},
    };
    expect_changed(seed, L, cases);
}

// The first and the last line of every seed's file, from the reference generator: the first
// by stepping, the last from the state N steps on (the step's map composed N times, by
// repeated squaring), stepped back over draws of 0.
struct Ends {
    std::vector<int> first, last;          // by seed
    std::vector<int> second, next_to_last; // the line after the first, the line before the last
    std::vector<int> third, third_to_last; // and the lines after and before those
};
const Ends& ends_of_all_seeds() {
    static const Ends ends = [] {
        const std::vector<int> by_seed(1u << 16);
        Ends e{by_seed, by_seed, by_seed, by_seed, by_seed, by_seed};
        std::uint32_t a = 1, c = 0, sa = 22695477u, sc = 1u; // the map N times, and 2^i times
        for (std::uint32_t n = reference::draws_per_run; n != 0; n >>= 1) {
            if (n & 1u) a = sa * a, c = sa * c + sc;
            sc = sa * sc + sc, sa = sa * sa;
        }
        for (std::uint32_t seed = 0; seed < 1u << 16; ++seed) {
            reference::Lcg g{seed};
            while (g.next() == 0) {
            }
            e.first[seed] = g.draw();
            while (g.next() == 0) {
            }
            e.second[seed] = g.draw();
            while (g.next() == 0) {
            }
            e.third[seed] = g.draw();
            g.state = a * seed + c;
            while (g.draw() == 0) g.back();
            e.last[seed] = g.draw();
            while (g.back() == 0) {
            }
            e.next_to_last[seed] = g.draw();
            while (g.back() == 0) {
            }
            e.third_to_last[seed] = g.draw();
        }
        return e;
    }();
    return ends;
}

// The draw whose line is `text` (with its line end), from the table of lines.
int draw_of(const std::string& text) {
    for (int k = 1; k <= 32767; ++k)
        if (reference::lines().line(k) == text) return k;
    return 0;
}

// A file of one line says that it is one line, which nearly every run writes about 9 times
// (300000 / 32767 = 9.16), and lists the seeds whose file begins with it, then those whose
// file ends with it; it names no seed. One line among other lines is no evidence at all:
// nearly every line is the first or the last of some seed's file.
TEST(Judge, OneLineFile) {
    const std::string file = reference::file_for_seed(12345);
    const int L = count_lines(file);
    const Ends& ends = ends_of_all_seeds();
    // A line of the table that no seed's file begins or ends with.
    std::vector<bool> at_an_end(32768, false);
    for (std::size_t s = 0; s < ends.first.size(); ++s)
        at_an_end[static_cast<std::size_t>(ends.first[s])] = true,
        at_an_end[static_cast<std::size_t>(ends.last[s])] = true;
    const int none = static_cast<int>(std::find(at_an_end.begin() + 1, at_an_end.end(), false) -
                                      at_an_end.begin());
    ASSERT_LE(none, 32767);
    const std::string lead =
        "too few lines to tell the seed: it is one line, which nearly every run writes about 9 "
        "times";
    for (const std::string& line :
         {lines_of(file, 1, 1), lines_of(file, L, L), lines_of(file, 150000, 150000),
          reference::lines().line(none)}) {
        const int k = draw_of(line);
        std::string first, last;
        for (std::size_t s = 0; s < ends.first.size(); ++s) {
            if (ends.first[s] == k) first += (first.empty() ? "" : ", ") + std::to_string(s);
            if (ends.last[s] == k) last += (last.empty() ? "" : ", ") + std::to_string(s);
        }
        std::string want = lead;
        if (first.empty() && last.empty()) want += ", and no seed's file begins or ends with it";
        if (!first.empty()) want += "; seeds whose file begins with it: " + first;
        if (!last.empty()) want += "; seeds whose file ends with it: " + last;
        const auto j = judge(line);
        EXPECT_EQ(j.verdict, Verdict::unknown) << line;
        // The lists in the order of the seeds' numbers, as the reference makes them.
        const auto sorted_lists = [](std::string words) {
            for (const char* head :
                 {"; seeds whose file begins with it: ", "; seeds whose file ends with it: "}) {
                const std::size_t p = words.find(head);
                if (p == std::string::npos) continue;
                const std::size_t from = p + std::string(head).size(),
                                  to = std::min(words.find(';', from), words.size());
                std::vector<int> seeds;
                for (std::size_t q = from; q < to; q = words.find(", ", q) + 2) {
                    seeds.push_back(std::stoi(words.substr(q)));
                    if (words.find(", ", q) >= to) break;
                }
                std::sort(seeds.begin(), seeds.end());
                std::string list;
                for (const int s : seeds) list += (list.empty() ? "" : ", ") + std::to_string(s);
                words.replace(from, to - from, list);
            }
            return words;
        };
        EXPECT_EQ(sorted_lists(j.details), want) << line;
    }
    // The first line of seed 12345's file is the first of its file and of some others'.
    EXPECT_NE(judge(lines_of(file, 1, 1)).details.find(" 12345"), std::string::npos);
    // The same line with one line of other text beside it, either side: no evidence.
    for (const std::string& text :
         {lines_of(file, 1, 1) + "hello\r\n", "hello\r\n" + lines_of(file, 1, 1)}) {
        const auto j = judge(text);
        EXPECT_EQ(j.verdict, Verdict::unknown) << text;
        EXPECT_EQ(j.details, "no run holds 4 of its lines in a row") << text;
    }
}

// Two lines, like one, name no seed: some 18 runs write any two lines of the table in a row
// (65536 runs of 300000 pairs, over 32767^2 pairs). The seeds whose file begins with both, or
// ends with both, are listed as such, from the reference generator's ends of every seed's run;
// a line cut short after them (head -c) changes nothing, and a line cut short after one line
// is that line.
TEST(Judge, TwoLineFile) {
    const std::string file = reference::file_for_seed(12345);
    const int L = count_lines(file);
    const Ends& ends = ends_of_all_seeds();
    const std::string lead =
        "too few lines to tell the seed: it is 2 lines, which about 18 runs write in a row";
    struct Case {
        const char* what;
        std::string text;
        int first, last; // the lines of seed 12345's file it holds whole
    };
    const std::string cut = lines_of(file, 3, 3).substr(0, 4);
    const Case cases[] = {
        {"the first two lines", lines_of(file, 1, 2), 1, 2},
        {"the first two lines and a cut one", lines_of(file, 1, 2) + cut, 1, 2},
        {"the last two lines", lines_of(file, L - 1, L), L - 1, L},
        {"two lines from the middle", lines_of(file, 150000, 150001), 150000, 150001},
    };
    for (const Case& c : cases) {
        const int k0 = draw_of(lines_of(file, c.first, c.first)),
                  k = draw_of(lines_of(file, c.last, c.last));
        std::string first, last;
        for (std::size_t s = 0; s < ends.first.size(); ++s) {
            if (ends.first[s] == k0 && ends.second[s] == k)
                first += (first.empty() ? "" : ", ") + std::to_string(s);
            if (ends.next_to_last[s] == k0 && ends.last[s] == k)
                last += (last.empty() ? "" : ", ") + std::to_string(s);
        }
        std::string want = lead;
        if (first.empty() && last.empty()) want += ", and no seed's file begins or ends with them";
        if (!first.empty()) want += "; seeds whose file begins with them: " + first;
        if (!last.empty()) want += "; seeds whose file ends with them: " + last;
        const auto j = judge(c.text);
        EXPECT_EQ(j.verdict, Verdict::unknown) << c.what;
        EXPECT_EQ(j.details, want) << c.what;
    }
    // One line and a cut one: as informative as the line alone.
    EXPECT_EQ(judge(lines_of(file, 1, 1) + cut).details, judge(lines_of(file, 1, 1)).details);
}

// Three lines are beyond chance only at a seed's ends: any three lines of the table fit some
// state by chance in 2 / 32767 of files, far more than one in a million, and a whole file
// counts as a stretch from 4 lines; but they are the first three, or the last three, of some
// seed's file in 2 * 65536 / 32767^3 = 3.7 * 10^-9 of files (tests/chance_bounds.py). So a
// file of three lines names the seeds whose file begins or ends with them, from the reference
// generator's ends of every seed's run, and else no seed; four lines from the middle do.
TEST(Judge, ThreeLineFile) {
    const std::string file = reference::file_for_seed(12345);
    const int L = count_lines(file);
    const Ends& ends = ends_of_all_seeds();
    struct Case {
        const char* what;
        int first, last; // the lines of seed 12345's file it holds
        const char* details;
    };
    const std::string L3 = std::to_string(L - 3);
    const Case cases[] = {
        {"the first three lines", 1, 3, ""},
        {"the last three lines", L - 2, L, ""},
        {"three lines from the middle", 150001, 150003,
         "no run holds 4 of its lines in a row, nor enough shorter pieces close together to "
         "tell one"},
    };
    for (const Case& c : cases) {
        const std::string text = lines_of(file, c.first, c.last);
        int k[3];
        for (int i = 0; i < 3; ++i) k[i] = draw_of(lines_of(file, c.first + i, c.first + i));
        std::vector<int> at_ends;
        for (std::size_t s = 0; s < ends.first.size(); ++s)
            if ((ends.first[s] == k[0] && ends.second[s] == k[1] && ends.third[s] == k[2]) ||
                (ends.third_to_last[s] == k[0] && ends.next_to_last[s] == k[1] &&
                 ends.last[s] == k[2]))
                at_ends.push_back(static_cast<int>(s));
        const auto j = judge(text);
        if (c.first > 1 && c.last < L) {
            EXPECT_TRUE(at_ends.empty()) << c.what;
            EXPECT_EQ(j.verdict, Verdict::unknown) << c.what;
            EXPECT_EQ(j.details, c.details) << c.what;
            continue;
        }
        ASSERT_EQ(at_ends, std::vector<int>{12345}) << c.what;
        EXPECT_EQ(j.verdict, Verdict::changed) << c.what;
        EXPECT_EQ(j.seed, 12345) << c.what;
        EXPECT_EQ(j.others, "") << c.what;
        EXPECT_EQ(j.details, c.first == 1 ? "ends after line 3 of " + std::to_string(L)
                                          : "the run's first " + L3 +
                                                " lines are missing: the file starts at the "
                                                "run's line " +
                                                std::to_string(L - 2))
            << c.what;
    }
    // The start of the run's fourth line after them (head -c) takes nothing away: it is that
    // line, cut short.
    const auto cut = judge(lines_of(file, 1, 3) + lines_of(file, 4, 4).substr(0, 4));
    EXPECT_EQ(cut.seed, 12345);
    EXPECT_EQ(cut.details, "line 4 is cut short");
    // Four lines from the middle are a stretch that counts: the seed is named among those that
    // hold them alike.
    const auto j = judge(lines_of(file, 150001, 150004));
    EXPECT_EQ(j.verdict, Verdict::changed);
    EXPECT_TRUE(j.seed == 12345 || j.others.find("12345 from its line 150001") != std::string::npos)
        << j.others;
}

// The state `steps` steps after `state`: the step's map composed that many times, by repeated
// squaring, as the reference generator would reach it one step at a time.
std::uint32_t state_after(std::uint32_t state, std::uint32_t steps) {
    std::uint32_t a = 22695477u, c = 1u;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) state = a * state + c;
        c = a * c + c, a = a * a;
    }
    return state;
}

// `lines` lines of the reference run from `state` on.
std::string lines_from(std::uint32_t state, int lines) {
    reference::Lcg g{state};
    std::string out;
    while (lines > 0)
        if (const int k = g.next(); k != 0) out += reference::lines().line(k), --lines;
    return out;
}

// Eighteen six-line pieces: `own` of seed 12345's file (the first from its line 1, then every
// 1000th line, so that one run's length holds them all), and the rest from the middle of the
// files of seeds whose places lie far apart on the cycle, so that each run holds one. A run
// must hold 4 of 18 pieces to be more than chance, and 5 of 19 (tests/chance_bounds.py): with
// 3 of 18, no seed is named, and the file is pieces of 16 runs at least; with 4 of 18, seed
// 12345 is; with 4 of 19, none is.
TEST(Judge, PiecesOfSeveralRunsAtTheChanceBound) {
    const std::string file = reference::file_for_seed(12345);
    const std::int64_t own_place = powerlaw::place_of(12345), apart = 2 * reference::draws_per_run;
    std::vector<std::uint16_t> far; // seeds far from each other and from 12345
    for (std::uint32_t row = 100; far.size() < 19; row += 3001) {
        const std::int64_t place = powerlaw::cycle_table.place[row];
        const std::int64_t d =
            (place - own_place + (std::int64_t{3} << 31)) % (std::int64_t{1} << 31);
        if (d > apart && d < (std::int64_t{1} << 31) - apart)
            far.push_back(powerlaw::cycle_table.seed[row]);
    }
    for (const auto& [own, count] : {std::pair{3, 18}, {4, 18}, {4, 19}}) {
        std::string text;
        for (int i = 0; i < own; ++i) text += lines_of(file, 1 + 1000 * i, 6 + 1000 * i);
        for (int i = 0; i < count - own; ++i)
            text += lines_from(state_after(far[static_cast<std::size_t>(i)], 150000), 6);
        powerlaw::MemorySource src(text.data(), text.size());
        const auto p = powerlaw::find_seeds(powerlaw::read_lines(src)).pieces;
        EXPECT_EQ(p.count, count) << own;
        EXPECT_EQ(p.file_lines, 6 * count) << own;
        EXPECT_EQ(p.runs, count - own + 1) << own;
        EXPECT_EQ(p.most_held, own) << own;
        const auto j = judge(text);
        if (own == 3 || count == 19) {
            EXPECT_EQ(j.verdict, Verdict::unknown);
            EXPECT_EQ(j.details, "pieces of several runs: " + std::to_string(count) +
                                     " pieces, which take at least " +
                                     std::to_string(count - own + 1) +
                                     " runs; the most that one run holds, " + std::to_string(own) +
                                     ", is within chance");
        } else {
            EXPECT_EQ(j.verdict, Verdict::changed) << j.details;
            EXPECT_EQ(j.seed, 12345) << j.others;
            EXPECT_EQ(j.others, "");
        }
    }
}

// Many runs' pieces, six lines each from random places of random seeds' files: no seed is
// named, and the file says how many pieces it holds (some may meet on the cycle, or run on
// into the next by chance, about ten in all) and that more than 5000 runs hold them: one run's
// length on the cycle meets about 7 pieces.
TEST(Judge, ManyRunsPiecesNameNoSeed) {
    std::string text;
    std::uint32_t x = 1;
    const auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (int i = 0; i < 50000; ++i) {
        const auto seed = static_cast<std::uint16_t>(next());
        text += lines_from(state_after(seed, 1 + next() % 290000), 6);
    }
    const auto j = judge(text);
    EXPECT_EQ(j.verdict, Verdict::unknown) << j.seed << " " << j.details;
    const std::string head = "pieces of several runs: ";
    ASSERT_EQ(j.details.rfind(head, 0), 0u) << j.details;
    const int pieces = std::stoi(j.details.substr(head.size()));
    EXPECT_GE(pieces, 49950);
    EXPECT_LE(pieces, 50000);
    const std::size_t runs = j.details.find("at least ");
    ASSERT_NE(runs, std::string::npos);
    EXPECT_GT(std::stoi(j.details.substr(runs + 9)), 5000) << j.details;
}

// A few pieces, each a stretch that counts alone but none of one run beyond chance, name no seed
// and are listed, each with a run that holds it and how many hold it alike: four five-line
// pieces from the middle of four runs' files, each run's lines as the reference makes them,
// and four from random places on the cycle.
TEST(Judge, AFewPiecesAreListedWithTheRunsThatHoldThem) {
    std::vector<std::string> from_runs, from_places;
    for (const std::uint16_t seed : {5, 777, 40000, 60001})
        from_runs.push_back(lines_of(reference::file_for_seed(seed), 150001, 150005));
    for (const std::uint32_t state : {0x1234567u, 0x2BCDEF01u, 0x5A5A5A5Au, 0x76543210u})
        from_places.push_back(lines_from(state, 5));
    for (const std::vector<std::string>& pieces : {from_runs, from_places}) {
        std::string text;
        for (const std::string& piece : pieces) text += piece;
        const auto j = judge(text);
        EXPECT_EQ(j.verdict, Verdict::unknown);
        const std::string head =
            "pieces of several runs: 4 pieces, which take at least 4 runs; the "
            "most that one run holds, 1, is within chance: ";
        ASSERT_EQ(j.details.rfind(head, 0), 0u) << j.details;
        std::size_t at = head.size();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // "lines A to B are seed S's lines C to D (one of K seeds whose runs hold them alike)"
            const int first = static_cast<int>(5 * i + 1);
            const std::string lead = "lines " + std::to_string(first) + " to " +
                                     std::to_string(first + 4) + " are seed ";
            ASSERT_EQ(j.details.compare(at, lead.size(), lead), 0) << j.details.substr(at);
            at += lead.size();
            const int seed = std::stoi(j.details.substr(at));
            at = j.details.find("'s lines ", at) + 9;
            const int run_line = std::stoi(j.details.substr(at));
            EXPECT_EQ(lines_of(reference::file_for_seed(static_cast<std::uint16_t>(seed)), run_line,
                               run_line + 4),
                      pieces[i]);
            const std::string alike = "(one of " +
                                      std::to_string(reference::holders(pieces[i], 5).size()) +
                                      " seeds whose runs hold them alike)";
            at = j.details.find(" (", at) + 1;
            EXPECT_EQ(j.details.compare(at, alike.size(), alike), 0) << j.details.substr(at);
            at += alike.size() + 2;
        }
    }
}

// A stretch counts alone at 4 lines in a file of up to 134 lines of the table, and needs 5 in a
// longer one (32767^2 / (2 * 4 * 10^6) = 134.2 places tried, tests/chance_bounds.py): the same
// 4 lines of seed 12345's file among lines of another run in no run's order, in a file of 134
// lines and of 135.
TEST(Judge, AStretchAtTheBoundOfItsLength) {
    const std::string held = lines_of(reference::file_for_seed(12345), 150001, 150004);
    const std::string other = reference::file_for_seed(777);
    for (const int lines : {134, 135}) {
        // Lines from all through another run, shuffled: no span of a run holds them.
        const std::string text = lines_of(edits::shuffled(other), 1, lines - 4) + held;
        // Each line of the table is eight characters and CR LF, so the places tried are the
        // lines.
        ASSERT_EQ(text.size(), 10u * static_cast<std::size_t>(lines));
        const auto j = judge(text);
        if (lines == 134) {
            EXPECT_EQ(j.verdict, Verdict::changed) << j.details;
            const auto seeds = listed(j.others);
            EXPECT_TRUE(j.seed == 12345 || std::find(seeds.begin(), seeds.end(),
                                                     "12345 from its line 150001") != seeds.end())
                << j.seed << " " << j.others;
        } else {
            EXPECT_EQ(j.verdict, Verdict::unknown);
            // The 4 lines are a shorter piece, alone.
            // The file's 135 lines, in any order, are ones that nearly every run writes.
            EXPECT_EQ(j.details, "no run holds 5 of its lines in a row, nor enough shorter "
                                 "pieces close together to tell one; and its values are ones "
                                 "nearly every run writes: no run holds more of them than chance");
        }
    }
}

} // namespace

namespace {

// A number after each of the run's lines, as a tool that numbers them writes it: an integer is
// other text, never a value of the run's, and passed over, so the run's lines still give their
// seed and each number is a line that is not the run's.
TEST(Judge, AnIntegerAfterEachLine) {
    const std::string file = reference::file_for_seed(12345);
    const std::int32_t L = count_lines(file);
    const std::vector<std::string> lines = edits::split(file);
    std::string numbered, first_1000;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        numbered += lines[i] + std::to_string(i + 1) + "\r\n";
        if (i < 1000) first_1000 += lines[i] + std::to_string(i) + "\r\n";
    }
    // Every other line is a line between the run's lines, L of them, the last after the run's
    // last line; or 1000, the last where the rest of the run was, which the file lacks.
    const std::string between = "every 2nd line is another line between the run's lines (";
    const struct {
        const std::string& text;
        std::string details;
    } cases[] = {
        {numbered, between + std::to_string(L) + " of them)"},
        {first_1000,
         between + "1000 of them); and ends after the run's line 1000 of " + std::to_string(L)},
    };
    for (const auto& c : cases) {
        const auto j = judge(c.text);
        EXPECT_EQ(j.verdict, Verdict::changed);
        EXPECT_EQ(j.seed, 12345);
        EXPECT_EQ(j.others, "");
        EXPECT_EQ(j.details, c.details);
        EXPECT_EQ(j.form.between, 2);
    }
}

} // namespace

namespace {

// head -c 14 r.txt: the run's first line and the start of its second. One line of the run's
// text is most of the file's lines that are values, so the file is the run's text, no form of
// values: the second line is the start of a line, not a value to two decimals.
TEST(Judge, TheFirstBytesOfAFile) {
    const std::string file = reference::file_for_seed(12345).substr(0, 14);
    const auto j = judge(file);
    EXPECT_FALSE(j.form.values);
    EXPECT_EQ(j.details.find("its lines are"), std::string::npos) << j.details;
    // One line and the start of the next are few enough for chance to give them: no seed is
    // named on them, or if one is, its seed is among those whose file begins with the line.
    if (j.verdict != Verdict::unknown) {
        EXPECT_TRUE(j.seed == 12345 || j.others.find(" 12345 from its line 1") != std::string::npos)
            << j.others;
    }
}

} // namespace

namespace {

// A piece of a fixture: the file's lines file_line.. are seed's lines run_line.., `lines` of
// them; `alike` where the run's lines are from its middle, which several runs hold alike.
struct MadePiece {
    std::int32_t file_line, lines;
    std::uint16_t seed;
    std::int32_t run_line;
    bool alike;
};

// A file made of pieces of seeds' files, in order, with what went where.
struct Made {
    const char* how;
    std::string file;
    std::vector<MadePiece> pieces; // every piece, though only max_pieces_named are named
};

Made made_of(const char* how,
             const std::vector<std::pair<std::uint16_t, std::pair<int, int>>>& parts,
             const std::vector<bool>& alike) {
    Made m{how, "", {}};
    std::int32_t at = 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string run = reference::file_for_seed(parts[i].first);
        const int first = parts[i].second.first;
        const int last = parts[i].second.second > 0 ? parts[i].second.second : count_lines(run);
        m.file += lines_of(run, first, last);
        m.pieces.push_back({at, last - first + 1, parts[i].first, first, alike[i]});
        at += last - first + 1;
    }
    return m;
}

} // namespace

// A file of several runs' long pieces names each run with its lines: `cat` of whole runs (one
// run twice as well), halves, a long piece of another run inside a run; past max_pieces_named, how
// many more. A piece from the middle of a run is held alike by the runs that overlap there: it is
// named by one of them, whose lines are the fixture's.
TEST(Judge, SeveralRunsArePieces) {
    std::vector<Made> cases = {
        made_of("cat of two whole runs", {{11223, {1, 0}}, {55667, {1, 0}}}, {false, false}),
        made_of("two halves", {{22334, {1, 150000}}, {55667, {150001, 0}}}, {false, false}),
        made_of("three pieces of three runs",
                {{11223, {1, 100000}}, {55667, {100001, 200000}}, {4242, {200001, 0}}},
                {false, true, false}),
        made_of("a run joined to itself", {{11223, {1, 0}}, {11223, {1, 0}}}, {false, false}),
        made_of("a run with another's piece inside",
                {{11223, {1, 100000}}, {55667, {5001, 55000}}, {11223, {150001, 0}}},
                {false, true, false}),
    };
    // Ten runs' first 30000 lines, one after another.
    std::vector<std::pair<std::uint16_t, std::pair<int, int>>> ten;
    for (std::uint16_t s = 0; s < 10; ++s)
        ten.push_back({static_cast<std::uint16_t>(1000 + 777 * s), {1, 30000}});
    cases.push_back(made_of("past the pieces named", ten, std::vector<bool>(10, false)));
    for (const Made& c : cases) {
        const auto j = judge(c.file);
        EXPECT_EQ(j.verdict, Verdict::changed) << c.how;
        ASSERT_EQ(j.piece_count, static_cast<std::int32_t>(c.pieces.size()))
            << c.how << ": " << j.details;
        ASSERT_EQ(j.pieces.size(), std::min(c.pieces.size(), powerlaw::max_pieces_named)) << c.how;
        for (std::size_t i = 0; i < j.pieces.size(); ++i) {
            const powerlaw::Piece& p = j.pieces[i];
            const MadePiece& want = c.pieces[i];
            EXPECT_EQ(p.file_line, want.file_line) << c.how << ", piece " << i;
            EXPECT_EQ(p.file_lines, want.lines) << c.how << ", piece " << i;
            EXPECT_EQ(p.run_lines, want.lines) << c.how << ", piece " << i;
            if (want.alike) {
                EXPECT_GT(p.alike, 0) << c.how << ", piece " << i;
                const std::string run = reference::file_for_seed(p.seed);
                EXPECT_EQ(lines_of(run, p.run_line, p.run_line + p.run_lines - 1),
                          lines_of(c.file, p.file_line, p.file_line + p.file_lines - 1))
                    << c.how << ", piece " << i;
            } else {
                EXPECT_EQ(p.seed, want.seed) << c.how << ", piece " << i;
                EXPECT_EQ(p.run_line, want.run_line) << c.how << ", piece " << i;
                EXPECT_EQ(p.alike, 0) << c.how << ", piece " << i;
            }
        }
    }
    const auto& last = judge(cases.back().file).details;
    EXPECT_TRUE(last.ends_with("; lines 210001 to 240000 are seed 6439's lines 1 to 30000, and 2 "
                               "more pieces of 2 runs"))
        << last;
    EXPECT_EQ(judge(cases[1].file).details,
              "it is pieces of 2 runs: lines 1 to 150000 are seed 22334's lines 1 to 150000; "
              "lines 150001 to " +
                  std::to_string(count_lines(cases[1].file)) +
                  " are seed 55667's lines 150001 to " +
                  std::to_string(count_lines(reference::file_for_seed(55667))));
}

// Three whole runs joined: the first two are read whole, the third past the read's limit.
TEST(Judge, ThreeRunsJoinedAreReadToTheLimit) {
    const std::string a = reference::file_for_seed(11223), b = reference::file_for_seed(55667);
    const std::string c = reference::file_for_seed(4242);
    const auto j = judge(a + b + c);
    const std::int32_t la = count_lines(a), lb = count_lines(b);
    const std::int32_t rest = powerlaw::max_lines - la - lb;
    EXPECT_EQ(j.details, "it is pieces of 2 runs: lines 1 to " + std::to_string(la) +
                             " are seed 11223's lines 1 to " + std::to_string(la) + "; lines " +
                             std::to_string(la + 1) + " to " + std::to_string(la + lb) +
                             " are seed 55667's lines 1 to " + std::to_string(lb) + "; and " +
                             std::to_string(rest) +
                             " other lines in none of these pieces; and goes on past its first "
                             "600000 lines, all that is read");
}
