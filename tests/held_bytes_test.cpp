// A pipe's bytes held and read again: whatever the bytes and however they come and are read,
// what is read from the start is what was added, byte for byte, reads and additions in any
// turn; and where they cannot be held, that is told.
#include "held_bytes.hpp"

#include "lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Adds text in pieces of `add` bytes, then reads it all back in pieces of `take` bytes.
std::string round_trip(const std::string& text, std::size_t add, std::size_t take) {
    powerlaw::HeldBytes h;
    for (std::size_t i = 0; i < text.size(); i += add)
        h.add(text.data() + i, std::min(add, text.size() - i));
    EXPECT_EQ(h.size(), text.size());
    h.restart();
    std::string out;
    std::vector<char> buf(take);
    while (const std::size_t n = h.read(buf.data(), take)) out.append(buf.data(), n);
    return out;
}

// Values to two decimals, as rows of several separated by `sep`, and the same in UTF-16LE.
std::string coarse_lines(std::mt19937& g, int lines, char sep = ',') {
    std::string out;
    for (int i = 0; i < lines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%d.%02d%c%d%c%d\r\n", 1 + static_cast<int>(g() % 9),
                      static_cast<int>(g() % 100), sep, static_cast<int>(g() % 1000), sep, i);
        out += line;
    }
    return out;
}
std::string utf16(const std::string& text) {
    std::string out;
    for (const char c : text) out += c, out += '\0';
    return out;
}

// The lines of random draws (1 to `most`, 10.000000 among them where it is 32767), ending in CR
// LF, or in LF where `lf` says; sorted by draw where `sorted`.
std::string draw_lines(std::mt19937& g, int lines, bool sorted, double lf = 0,
                       std::size_t most = powerlaw::rand_max) {
    std::vector<std::size_t> draws(static_cast<std::size_t>(lines));
    for (std::size_t& k : draws) k = 1 + g() % most;
    if (sorted) std::sort(draws.begin(), draws.end());
    std::bernoulli_distribution is_lf(lf);
    std::string out;
    for (const std::size_t k : draws) {
        char line[sizeof(powerlaw::Line)];
        std::size_t n = powerlaw::put_line(k, line);
        if (is_lf(g)) line[n - 2] = '\n', --n;
        out.append(line, n);
    }
    return out;
}

// Texts of every kind a pipe brings: a run's lines with CR LF and with LF, lines that are
// nearly the run's (a digit, the point or a line end otherwise), 10.000000, a CR alone at the
// end, random bytes, values to two decimals (in UTF-16 too) and among other text, and nothing.
std::vector<std::string> texts() {
    std::mt19937 g(34);
    std::string run_crlf, run_lf, near, bytes;
    for (int i = 0; i < 20000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%d.%06d", 1 + static_cast<int>(g() % 9),
                      static_cast<int>(g() % 1000000));
        run_crlf += std::string(line) + "\r\n";
        run_lf += std::string(line) + "\n";
        std::string odd = line;
        odd[g() % odd.size()] = "x,\r\n5"[g() % 5];
        near += odd + (g() % 2 ? "\r\n" : "\n") + (i % 7 == 0 ? "10.000000\r\n" : "");
    }
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(g());
    const std::string coarse = coarse_lines(g, 20000), tabbed = utf16(coarse_lines(g, 2000, '\t'));
    // Long runs of digits and of other bytes, and an odd count of digits.
    std::string mixed = std::string(600, '7') + "x" + std::string(511, '0') + "\xff" +
                        std::string(600, 'x') + "1" + std::string(253, 'y') +
                        coarse.substr(0, 5000) + bytes.substr(0, 5000) + run_lf.substr(0, 500);
    // The run's own lines, shuffled and sorted, their line ends mixed; short lines each many
    // times over, and with others between them.
    std::string draws = draw_lines(g, 3000, false, 0.3) + draw_lines(g, 3000, true, 0.01) +
                        draw_lines(g, 5000, true, 0.05, 40);
    std::string again;
    for (int i = 0; i < 700; ++i) again += i % 300 == 299 ? "1.5\n" : "1.00\r\n";
    again += draws.substr(0, 1000) + again + "2.0\n2.0\n2.0";
    return {run_crlf, run_lf,        near,  bytes, run_crlf + "1.5\r", "", "1.234567\r", coarse,
            draws,    utf16(coarse), mixed, again, again + draws};
}

TEST(HeldBytes, ReadsBackWhatWasAddedInAnyPieces) {
    for (const std::string& text : texts())
        for (const std::size_t add : {1, 3, 9, 10, 11, 16, 17, 4096, 65536, 1 << 22})
            for (const std::size_t take : {1, 7, 10, 65536}) {
                if (text.size() > 100000 && add < 9 && take < 9) continue; // slow, and alike
                ASSERT_EQ(round_trip(text, add, take), text) << "add " << add << ", take " << take;
            }
}

TEST(HeldBytes, ReadsPartThenMoreAddedThenAllFromTheStart) {
    const std::string text = texts()[2];
    powerlaw::HeldBytes h;
    h.add(text.data(), 5000);
    h.restart();
    char buf[3000];
    ASSERT_EQ(h.read(buf, sizeof buf), sizeof buf);
    EXPECT_EQ(std::string(buf, sizeof buf), text.substr(0, sizeof buf));
    h.add(text.data() + 5000, text.size() - 5000);
    h.restart();
    std::string out;
    while (const std::size_t n = h.read(buf, sizeof buf)) out.append(buf, n);
    EXPECT_EQ(out, text);
}

// Read on from where it stood, with more added between: the bytes after those read, then from
// the start all of them.
TEST(HeldBytes, ReadsOnWhereItStoodAfterMoreIsAdded) {
    const std::string text = texts()[3];
    powerlaw::HeldBytes h;
    h.add(text.data(), 5000);
    char buf[3000];
    ASSERT_EQ(h.read(buf, sizeof buf), sizeof buf);
    h.add(text.data() + 5000, text.size() - 5000);
    std::string out(buf, sizeof buf);
    while (const std::size_t n = h.read(buf, sizeof buf)) out.append(buf, n);
    EXPECT_EQ(out, text);
    h.restart();
    out.clear();
    while (const std::size_t n = h.read(buf, sizeof buf)) out.append(buf, n);
    EXPECT_EQ(out, text);
    EXPECT_EQ(h.error, 0);
}

#ifndef _WIN32
// Where no temporary file can be made, nothing is held and the reason is kept; nothing is made
// for no bytes.
TEST(HeldBytes, TellsWhereNoFileCanHoldThem) {
    const char* const before = std::getenv("TMPDIR");
    const std::string kept = before != nullptr ? before : "";
    setenv("TMPDIR", "/nonexistent/powerlaw-check", 1);
    powerlaw::HeldBytes h;
    EXPECT_TRUE(h.add("", 0));
    EXPECT_EQ(h.file, nullptr);
    EXPECT_FALSE(h.add("1.000000\r\n", 10));
    EXPECT_EQ(h.error, ENOENT);
    EXPECT_EQ(h.size(), 0U);
    char buf[16];
    EXPECT_EQ(h.read(buf, sizeof buf), 0U);
    if (before != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
#endif

} // namespace
