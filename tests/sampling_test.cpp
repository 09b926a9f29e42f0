/*
 * These tests follow a draw on its way to a printed line, then a seed on its way to a whole file.
 * uniform turns draw k into a fraction, sample carries that between the two values of power_end,
 * and format_line prints the result; put_line gives the finished line for k. Single values are
 * checked first, then the lines of all the nonzero draws, then write_draws against the reference
 * file, and last the distribution of one run. srand, write_draws and rand share one generator
 * state, so a test must seed it before it draws.
 */
#include "lines.hpp"
#include "reference.hpp"
#include "sampling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// format_line returns the length it wrote, and the string is built from that, so no terminating
// NUL is relied on.
std::string format(float E) {
    char buf[sizeof(powerlaw::Line)];
    const int n = powerlaw::format_line(E, buf);
    return std::string(buf, static_cast<std::size_t>(n));
}

// Exact inputs and the text "%f" gives for them (their exact decimal values are in the notes).
TEST(FormatLine, MatchesPrintfFixedPoint) {
    struct Case {
        const char* fault;
        float E;
        const char* text;
    };
    // The ties are exact in binary: 1.2109375 lies midway between 1.210937 and 1.210938 and goes
    // to the even 8, while 1.0078125 lies midway between 1.007812 and 1.007813 and goes to the
    // even 2.
    const Case cases[] = {
        {"integer value loses its fraction digits", 1.0f, "1.000000\r\n"},
        {"two-digit integer part cut", 10.0f, "10.000000\r\n"},
        {"tie not rounded to even (odd, so up)", 1.2109375f, "1.210938\r\n"},
        {"tie not rounded to even (even, so down)", 1.0078125f, "1.007812\r\n"},
        // 1 + 4 * 2^-23 = 1.000000476837158203125
        {"just below half rounded up", 1.0000004768371582f, "1.000000\r\n"},
        // 1 + 5 * 2^-23 = 1.00000059604644775390625
        {"just above half rounded down", 1.0000005960464478f, "1.000001\r\n"},
        // 2 - 2^-23 = 1.99999988079071044921875
        {"carry out of the fraction lost", 1.9999998807907104f, "2.000000\r\n"},
        // largest single below 10 = 9.99999904632568359375
        {"largest value below 10 rounded up to 10", 9.9999990463256836f, "9.999999\r\n"},
        // largest single below 100 = 99.99999237060546875
        {"second integer digit lost", 99.99999237060546875f, "99.999992\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.E), c.text) << c.fault;
}

// The compiler works out the table; its constant evaluation must give the documented values too.
static_assert(powerlaw::power_end(powerlaw::x1) == 0.100000001490116119384765625f);
// With r = 6342 / 32767 = 0.193548, 1 / (1 - 0.9 r) is about 1.21094, and the single expected is a
// tie at six decimals.
static_assert(powerlaw::sample(powerlaw::uniform(6342), 1.0f, powerlaw::power_end(powerlaw::x1)) ==
              1.2109375f);

// The floats are compared for equality because the last bit can show in the file: the single just
// below 1.2109375 would print as 1.210937, not 1.210938.
TEST(Transform, KnownValues) {
    // p1 is 0.1 rounded to single: 0.100000001490116119384765625.
    EXPECT_EQ(powerlaw::power_end(powerlaw::x1), 0.100000001490116119384765625f);
    EXPECT_EQ(powerlaw::power_end(powerlaw::x0), 1.0f);
    EXPECT_EQ(powerlaw::uniform(0), 0.0f);
    EXPECT_EQ(powerlaw::uniform(32767), 1.0f);
    const float p0 = powerlaw::power_end(powerlaw::x0), p1 = powerlaw::power_end(powerlaw::x1);
    EXPECT_EQ(powerlaw::sample(powerlaw::uniform(6342), p0, p1), 1.2109375f);
    // The reciprocal of p1 is about 9.99999985, and the nearest single to that is 10 itself, so
    // the top draw prints as 10.000000.
    EXPECT_EQ(powerlaw::sample(1.0f, p0, p1), 10.0f);
}

std::string line_of(int k) {
    char text[sizeof(powerlaw::Line)];
    // For k = 0 the length is 0 and the string comes out empty.
    const std::size_t n = powerlaw::put_line(static_cast<std::size_t>(k), text);
    return std::string(text, n);
}

TEST(Lines, KnownDraws) {
    struct Case {
        int k;
        const char* text;
    };
    // The last six rows are the first six draws of seed 1, in order.
    const Case cases[] = {
        {0, ""}, // r = 0 writes no line
        {1, "1.000027\r\n"},
        {2, "1.000055\r\n"},
        {6342, "1.210938\r\n"},
        {16384, "1.818227\r\n"},
        {32766, "9.997254\r\n"},
        {32767, "10.000000\r\n"},
        {346, "1.009595\r\n"},
        {130, "1.003583\r\n"},
        {10982, "1.431924\r\n"},
        {1090, "1.030863\r\n"},
        {11656, "1.470916\r\n"},
        {7117, "1.242977\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(line_of(c.k), c.text) << "k = " << c.k;
}

TEST(Lines, EveryDrawMatchesExactArithmetic) {
    int wrong = 0;
    for (int k = 1; k <= 32767; ++k) {
        if (line_of(k) == reference::lines().line(k)) continue;
        // The count goes on after the tenth report, so the final check shows how many lines differ
        // without flooding the log.
        if (++wrong <= 10)
            ADD_FAILURE() << "k = " << k << ": " << line_of(k)
                          << " != " << reference::lines().line(k);
    }
    EXPECT_EQ(wrong, 0) << "lines differ from the exact values";
}

// Runs write_draws from `seed` into a temporary file and returns what it wrote.
std::string draws_from(std::uint16_t seed) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    powerlaw::srand(seed);
    EXPECT_TRUE(powerlaw::write_draws(f));
    // After the writing, the stream's position is the number of bytes written, so it must be read
    // before the rewind.
    std::string s(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(s.data(), 1, s.size(), f), s.size());
    std::fclose(f);
    return s;
}

TEST(WriteDraws, SeedZeroSkipsTheFirstDrawAndMakesExactlyNDraws) {
    const std::string out = draws_from(0);
    // Seed 0 draws 0, 346, 130: the 0 writes nothing, and the next two give ten bytes each.
    EXPECT_EQ(out.substr(0, 20), "1.009595\r\n1.003583\r\n");
    EXPECT_EQ(out, reference::file_for_seed(0));
    // The draw after the run is draw N + 1 of the sequence.
    reference::Lcg g{0};
    // Draws of 0 count towards N though they write no line. A run that counted lines instead would
    // leave the generator further on than this.
    for (int i = 0; i < powerlaw::N; ++i) g.next();
    EXPECT_EQ(powerlaw::rand(), g.next());
}

TEST(WriteDraws, ReportsAFailedWrite) {
    std::FILE* f = std::fopen("/dev/null", "rb"); // a stream that takes no writes
    ASSERT_NE(f, nullptr);
    powerlaw::srand(1);
    // Library calls set errno but do not clear it, so an old value could pass for this failure. It
    // is checked before fclose, which may change it.
    errno = 0;
    EXPECT_FALSE(powerlaw::write_draws(f));
    EXPECT_NE(errno, 0);
    std::fclose(f);
}

// Kolmogorov-Smirnov distance of one run's samples to F(x) = (1 - 1/x) / 0.9 on [1, 10].
// 1.95 / sqrt(n) is the 0.1 % critical value; a transform for any other law is far beyond it.
TEST(Distribution, FollowsTheTruncatedInverseSquareLaw) {
    const std::string out = draws_from(12345);
    std::vector<double> x;
    // strtod stops at the CR, so end must point at the line end, and the next number starts two
    // bytes on.
    for (const char* p = out.c_str(); *p != '\0';) {
        char* end;
        x.push_back(std::strtod(p, &end));
        ASSERT_EQ(std::strncmp(end, "\r\n", 2), 0);
        p = end + 2;
    }
    std::sort(x.begin(), x.end());
    const double n = static_cast<double>(x.size());
    double d = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double F = (1 - 1 / x[i]) / 0.9;
        // The share of samples jumps from i / n to (i + 1) / n at x[i], so the largest gap may lie
        // on either side of the jump. This holds only for sorted samples.
        d = std::max({d, F - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - F});
    }
    EXPECT_GT(x.front(), 1.0);
    EXPECT_LE(x.back(), 10.0);
    // For n near 300000 the bound is about 0.0036.
    EXPECT_LT(d, 1.95 / std::sqrt(n)) << "n = " << n;
}

} // namespace
