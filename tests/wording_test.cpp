// The words of a verdict, from small hand-made alignments: each kind of difference, one and
// many, where the file's numbering is the run's and where it is not.
#include "wording.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = powerlaw::Difference::Kind;
using powerlaw::Difference;

// The length of the run in these tests, in lines. The expected words spell it out as 299992, so a
// change here has to be made in those strings too.
constexpr std::int32_t L = 299992;

// The file's lines that the differences name, and the texts of those they quote.
const std::string text = "junk\r\n"
                         "1.000027\n"     // a line that ends in LF
                         "1.000027\r\r\n" // in CR CR LF
                         "a\"b\\\x01\xc3\xa9\r\n"
                         "0123456789012345678901234567890123456789012345\r\n";
const powerlaw::Quotes quotes{{1, 4, 5, 12, 1020},
                              {"junk", "a\"b\\\x01\xc3\xa9",
                               "0123456789012345678901234567890123456789012345", "junk", "junk"}};

powerlaw::FileLines file(powerlaw::End end, std::size_t past_bytes) {
    powerlaw::MemorySource src(text.data(), text.size());
    powerlaw::FileLines t = powerlaw::read_lines(src);
    t.end = end;
    t.past_bytes = past_bytes;
    return t;
}

// Line numbers count from 1. A missing stretch has no lines in the file and an added one none in
// the run, so that count is 0 and the number is the place where the stretch would stand. The draw
// gives the text the run wrote: 1 is expected as 1.000027, 32767 as 10.000000.
Difference d(Kind kind, int file_line, int file_lines, int run_line, int run_lines, int draw = 1) {
    return {kind, file_line, file_lines, run_line, run_lines, draw};
}

// A count below 0 stands for the number of differences given. A case passes a larger one to stand
// for differences that were counted but not kept in the list.
std::string words(const std::vector<Difference>& ds, std::int64_t count = -1,
                  powerlaw::End end = powerlaw::End::crlf, std::size_t past_bytes = 0) {
    return powerlaw::describe(file(end, past_bytes), quotes,
                              {L, ds, count < 0 ? static_cast<std::int64_t>(ds.size()) : count, 0});
}

TEST(Wording, EachKindOfDifference) {
    struct Case {
        Difference diff;
        const char* words;
    };
    const Case cases[] = {
        {d(Kind::missing, 1, 0, 1, 1),
         "the run's first line is missing: the file starts at the run's line 2"},
        {d(Kind::missing, 1, 0, 1, 5),
         "the run's first 5 lines are missing: the file starts at the run's line 6"},
        {d(Kind::missing, 10, 0, 10, 1), "the run's line 10 is missing"},
        {d(Kind::missing, 8, 0, 10, 3), "the run's lines 10 to 12 are missing"},
        {d(Kind::added, 1, 1, 1, 0), "1 line in front that the run did not write"},
        {d(Kind::added, 1, 20, 1, 0), "20 lines in front that the run did not write"},
        {d(Kind::added, 10, 1, 10, 0), "line 10 is not the run's"},
        {d(Kind::added, 10, 3, 9, 0), "lines 10 to 12 are not the run's"},
        {d(Kind::changed, 1, 1, 1, 1), "line 1 is \"junk\" where the run wrote \"1.000027\""},
        {d(Kind::changed, 12, 1, 10, 1, 32767),
         "line 12 is \"junk\" where the run wrote \"10.000000\" (the run's line 10)"},
        {d(Kind::changed, 1, 1000, 1, 1000), "lines 1 to 1000 differ from the run's: line 1 is "
                                             "\"junk\" where the run wrote \"1.000027\""},
        {d(Kind::changed, 4, 1, 4, 1),
         "line 4 is \"a\\\"b\\\\\\x01\xc3\xa9\" where the run wrote \"1.000027\""},
        {d(Kind::changed, 5, 1, 5, 1),
         "line 5 is \"0123456789012345678901234567890123456789...\" where the run wrote "
         "\"1.000027\""},
        {d(Kind::swapped, 10, 2, 10, 2), "lines 10 and 11 are swapped"},
        {d(Kind::swapped, 12, 2, 10, 2), "lines 12 and 13 are swapped (the run's lines 10 and 11)"},
        {d(Kind::replaced, 1, 1, 1, 20503),
         "line 1 stands where the run wrote its lines 1 to 20503"},
        {d(Kind::replaced, 5, 3, 5, 1), "lines 5 to 7 stand where the run wrote its line 5"},
        {d(Kind::line_end, 2, 1, 2, 1), "line 2 ends in LF, not CR LF"},
        {d(Kind::line_end, 3, 1, 2, 1), "line 3 ends in CR CR LF, not CR LF (the run's line 2)"},
        {d(Kind::cut_short, 1001, 1, 1001, 1), "line 1001 is cut short"},
        {d(Kind::cut_short, 1021, 1, 1001, 1), "line 1021 is cut short (the run's line 1001)"},
        {d(Kind::ends, 1001, 0, 1001, 0), "ends after line 1000 of 299992"},
        {d(Kind::ends, 1021, 0, 1001, 0), "ends after the run's line 1000 of 299992"},
        {d(Kind::goes_on, L + 1, 0, L + 1, 0), "goes on after line 299992"},
        {d(Kind::goes_on, L + 21, 0, L + 1, 0), "goes on after the run's last line, line 299992"},
        {d(Kind::past_read, 600001, 0, 300000, 0),
         "goes on past its first 600000 lines, all that is read"},
    };
    // Each difference goes alone, with CR LF ends and no bytes held, so reading past the limit is
    // told in lines here; the check below gives a byte count and is told in bytes.
    for (const auto& c : cases) EXPECT_EQ(words({c.diff}), c.words);
    // A pipe, held as far as it can be.
    EXPECT_EQ(words({d(Kind::past_read, 330000, 0, 300000, 0)}, -1, powerlaw::End::crlf, 3300000),
              "goes on past the first 3300000 bytes, all that is read");
}

TEST(Wording, ClausesTogether) {
    struct Case {
        const char* what;
        std::vector<Difference> diffs;
        // Kept apart from the list's size, for the case with 3000 differences of which ten are
        // listed.
        std::int64_t count;
        powerlaw::End end;
        std::string words;
    };
    std::vector<Difference> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(d(Kind::missing, 100 * i - i + 1, 0, 100 * i, 1));
    const Case cases[] = {
        {"no differences but the line ends",
         {},
         0,
         powerlaw::End::lf,
         "lines end in LF, not CR LF"},
        {"the line ends first",
         {d(Kind::ends, 1001, 0, 1001, 0)},
         1,
         powerlaw::End::crcrlf,
         "lines end in CR CR LF, not CR LF; and ends after line 1000 of 299992"},
        {"a stretch from the middle",
         {d(Kind::missing, 1, 0, 1, 100), d(Kind::ends, 101, 0, 201, 0)},
         2,
         powerlaw::End::crlf,
         "holds only lines 101 to 200 of the run's 299992"},
        {"lines in front and a change",
         {d(Kind::added, 1, 20, 1, 0), d(Kind::changed, 1020, 1, 1000, 1)},
         2,
         powerlaw::End::crlf,
         "20 lines in front that the run did not write; and line 1020 is \"junk\" where the run "
         "wrote \"1.000027\" (the run's line 1000)"},
        {"ten differences", ten, 10, powerlaw::End::crlf,
         "the run's line 100 is missing; and the run's line 200 is missing; and the run's line 300 "
         "is missing; and the run's line 400 is missing; and the run's line 500 is missing; and "
         "the "
         "run's line 600 is missing; and 4 more differences"},
        {"ten differences, and the line ends", ten, 10, powerlaw::End::lf,
         "lines end in LF, not CR LF; and the run's line 100 is missing; and the run's line 200 is "
         "missing; and the run's line 300 is missing; and the run's line 400 is missing; and the "
         "run's line 500 is missing; and 5 more differences"},
        {"more than are kept", ten, 3000, powerlaw::End::crlf,
         "the run's line 100 is missing; and the run's line 200 is missing; and the run's line 300 "
         "is missing; and the run's line 400 is missing; and the run's line 500 is missing; and "
         "the "
         "run's line 600 is missing; and 2994 more differences"},
        {"one more", std::vector<Difference>(ten.begin(), ten.begin() + 7), 7, powerlaw::End::crlf,
         "the run's line 100 is missing; and the run's line 200 is missing; and the run's line 300 "
         "is missing; and the run's line 400 is missing; and the run's line 500 is missing; and "
         "the "
         "run's line 600 is missing; and 1 more difference"},
    };
    for (const auto& c : cases) EXPECT_EQ(words(c.diffs, c.count, c.end), c.words) << c.what;
}

TEST(Wording, SeedsThatFitAlikeAreAllNamed) {
    const auto fit = [](std::uint16_t seed, int run_line) {
        return powerlaw::SeedFit{seed, 5, {1, run_line}};
    };
    EXPECT_EQ(powerlaw::fit_alike({fit(8540, 59106), fit(26176, 5000)}),
              "one of 2 seeds that fit alike: 8540 from its line 59106, 26176 from its line 5000");
    std::vector<powerlaw::SeedFit> many;
    // Two seeds more than are listed. The words expected below fix the limit at 128: 130 seeds in
    // all, the last one named 127, and 2 more.
    for (std::uint16_t s = 0; s < powerlaw::max_listed + 2; ++s) many.push_back(fit(s, 1));
    const std::string words = powerlaw::fit_alike(many);
    // With a start of 0, rfind matches at the front or not at all, so this checks how the words
    // begin.
    EXPECT_EQ(
        words.rfind("one of 130 seeds that fit alike: 0 from its line 1, 1 from its line 1,", 0),
        0u);
    const std::string end = ", 127 from its line 1, and 2 more";
    // Only the tail is compared. Were the words shorter than the tail, the subtraction would wrap
    // and substr would throw, which fails the test as well.
    EXPECT_EQ(words.substr(words.size() - end.size()), end);
}

// A file of one line: the seeds whose file begins with it, then those whose file ends with it.
TEST(Wording, OneLineFile) {
    // Sets one of the two flags and leaves the other as it was; the words group the seeds by these
    // flags. The run's line follows suit, 1 or one near the end, though no expected text shows it.
    const auto fit = [](std::uint16_t seed, bool first) {
        powerlaw::SeedFit s{seed, 1, {1, first ? 1 : 299990}};
        (first ? s.has_first : s.has_last) = true;
        return s;
    };
    // About 9 times is 300000 lines over 32767 draws, 9.2.
    const std::string lead = "too few lines to tell the seed: it is one line, which nearly every "
                             "run writes about 9 times";
    EXPECT_EQ(powerlaw::one_line_file({}), lead + ", and no seed's file begins or ends with it");
    EXPECT_EQ(powerlaw::one_line_file({fit(8844, true), fit(12345, true), fit(48133, false)}),
              lead + "; seeds whose file begins with it: 8844, 12345; seeds whose file ends with "
                     "it: 48133");
    // A group without seeds is left out whole, with no empty "begins with it" before the other.
    EXPECT_EQ(powerlaw::one_line_file({fit(7, false)}),
              lead + "; seeds whose file ends with it: 7");
}

// A file of two lines: likewise, with the runs that write a pair in a row on average, 65536 *
// 300000 / 32767^2 = 18.3 (tests/chance_bounds.py).
TEST(Wording, TwoLinesFile) {
    const auto fit = [](std::uint16_t seed, bool first) {
        powerlaw::SeedFit s{seed, 2, {1, first ? 1 : 299989}};
        (first ? s.has_first : s.has_last) = true;
        return s;
    };
    const std::string lead =
        "too few lines to tell the seed: it is 2 lines, which about 18 runs write in a row";
    // With no seeds at all the lead goes on with a comma and a plain denial, where a list of seeds
    // follows a semicolon.
    EXPECT_EQ(powerlaw::two_lines_file({}), lead + ", and no seed's file begins or ends with them");
    EXPECT_EQ(powerlaw::two_lines_file({fit(12345, true), fit(48133, false)}),
              lead + "; seeds whose file begins with them: 12345; seeds whose file ends with "
                     "them: 48133");
}

} // namespace
