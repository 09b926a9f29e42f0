// The builder of a judgement: a table of what the ways found, each way's own data, in; the one
// model of the file out, its pieces (one run's lines under one map), its other lines, or why no
// run is named; and the words and JSON that render it, which know no way.
#include "check.hpp"
#include "json.hpp"
#include "reference.hpp"
#include "wording.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using powerlaw::Explanation;
using powerlaw::MapKind;
using powerlaw::Order;
using powerlaw::Told;

// The lines of the runs of these seeds, as tests/expected_file.py writes their files.
constexpr std::int32_t lines_26176 = 299992, lines_1234 = 299989;

// Five lines of the run's text, draws 100 to 500, then a line of other text.
const int drawn[] = {100, 200, 300, 400, 500};
std::string fixture() {
    std::string text;
    for (const int k : drawn) text += reference::lines().line(k);
    return text + "x\r\n";
}

// The text of draw k as the run writes it, without its line end.
std::string value(int k) {
    const std::string& line = reference::lines().line(k);
    return line.substr(0, line.size() - 2);
}

struct WantPiece {
    std::uint16_t seed;
    std::int32_t run_length;
    MapKind kind;
    std::int32_t step;
    bool reversed, runs_order;
    Order order;
    std::int32_t file_line, file_lines, run_line, run_lines, held, alike, missing, first_missing;
};

struct Case {
    const char* what;
    Explanation e;
    powerlaw::Verdict verdict;
    std::uint16_t seed;
    std::vector<WantPiece> pieces;
    std::int32_t piece_count, runs;
    std::int32_t other, first_other; // the other lines, and the first of them
};

powerlaw::SeedFit fit(std::uint16_t seed, std::int32_t lines, std::int32_t run_line = 1) {
    return {seed, lines, {1, run_line}, false, false, 0};
}

Explanation told(Told how) {
    Explanation e;
    e.told = how;
    e.file_lines = 6;
    return e;
}

Explanation cover() {
    Explanation e = told(Told::pieces);
    e.cover.pieces = {{1, 3, 26176, 10, 3, 0, false}, {4, 2, 1234, 100, 2, 2, true}};
    e.cover.count = 2, e.cover.runs = 2, e.cover.file_lines = 5;
    e.cover.top = e.cover.pieces[0], e.cover.top_lines = 3;
    return e;
}

Explanation at_a_step() {
    Explanation e = told(Told::every_kth);
    powerlaw::LagFit more{7, 1234, lines_1234, 14, 21, 4, 2, 0, 0, 0, 0, false, {}, 5};
    e.every_kth = powerlaw::LagFit{7,  26176, lines_26176,        7, 28,    1, 3, 1, 6, 1,
                                   21, true,  {fit(26176, 3, 7)}, 3, {more}};
    return e;
}

Explanation in_any_order() {
    Explanation e = told(Told::in_any_order);
    powerlaw::InAnyOrder one{{26176, 5, lines_26176},
                             Order::sorted,
                             3,
                             {{1, 2}, {7, 1}},
                             2,
                             // a line of the run's text that is not this run's, and one that
                             // is no run's
                             {{2, 1, value(200)}, {6, 1, "x"}}};
    powerlaw::CountsFit c{};
    c.counts.seeds = {{26176, 5, lines_26176}, {999, 5, 299990}};
    c.counts.lines = 6, c.counts.chance = 1.0, c.counts.bound = 2.0;
    c.one = one;
    e.counts = c;
    return e;
}

Explanation two_runs() {
    Explanation e = told(Told::two_runs);
    powerlaw::CountsFit c{};
    c.two = powerlaw::TwoRuns{{26176, 3, lines_26176}, {1234, 2, lines_1234}, 1, false, true};
    e.counts = c;
    return e;
}

Explanation mixture() {
    Explanation e = told(Told::mixture);
    e.mixture = powerlaw::Mixture{
        {{1234, 2, 5, 9, lines_1234, 0}, {26176, 3, 1, lines_26176, lines_26176, 4}},
        1,
        1,
        true,
        false};
    return e;
}

Explanation aligned(Told how, std::int64_t differences) {
    Explanation e = told(how);
    e.found.seeds = {fit(26176, 5), fit(4321, 5, 80)};
    e.alignment = powerlaw::Alignment{lines_26176, {}, differences, 5};
    if (differences > 0)
        e.alignment->differences = {{powerlaw::Difference::Kind::added, 6, 1, 6, 0, 0}};
    return e;
}

Explanation not_told() {
    Explanation e = told(Told::not_told);
    powerlaw::CountsFit c{};
    c.counts.lines = 6, c.counts.chance = 5.99, c.counts.bound = 1.0;
    e.counts = c;
    return e;
}

Explanation many_runs() {
    Explanation e = told(Told::many_runs);
    e.found.pieces = {2, 10, 5, 2, 1};
    e.listed = {{1, 3, 26176, 10, 3, 1, false}, {4, 2, 1234, 100, 2, 0, false}};
    return e;
}

powerlaw::Judgement judged(const Explanation& e) {
    static const std::string text = fixture();
    powerlaw::MemorySource src(text.data(), text.size());
    const powerlaw::FileLines t = powerlaw::read_lines(src);
    return powerlaw::judgement_of(&t, src, e);
}

TEST(Model, EachWaysFindingsArePieces) {
    using V = powerlaw::Verdict;
    constexpr MapKind in = MapKind::in_order, any = MapKind::any_order, mixed = MapKind::together;
    constexpr Order o = Order::runs_order;
    const Case cases[] = {
        {"pieces in order, one reversed",
         cover(),
         V::changed,
         26176,
         {{26176, lines_26176, in, 1, false, true, o, 1, 3, 10, 3, 3, 0, 0, 0},
          {1234, lines_1234, in, 1, true, true, o, 4, 2, 100, 2, 2, 2, 0, 0}},
         2,
         2,
         1,
         0},
        {"every 7th line of two runs, the second's not in its order",
         at_a_step(),
         V::changed,
         26176,
         {{26176, lines_26176, in, 7, false, true, o, 1, 3, 7, 22, 3, 0, 1, 21},
          {1234, lines_1234, in, 7, false, false, o, 4, 2, 14, 8, 2, 0, 0, 0}},
         2,
         2,
         1,
         6},
        {"one run's counts, a seed alike",
         in_any_order(),
         V::changed,
         26176,
         {{26176, lines_26176, any, 1, false, true, Order::sorted, 0, 0, 1, lines_26176, 5, 1, 3,
           0}},
         1,
         1,
         2,
         2},
        {"two whole runs' counts, one after the other",
         two_runs(),
         V::changed,
         26176,
         {{26176, lines_26176, mixed, 1, false, true, Order::sorted_in_reverse, 0, 0, 1,
           lines_26176, 3, 0, 0, 0},
          {1234, lines_1234, mixed, 1, false, true, Order::sorted_in_reverse, 0, 0, 1, lines_1234,
           2, 0, 0, 0}},
         2,
         2,
         1,
         0},
        {"a mixture, a span of one run and another whole",
         mixture(),
         V::changed,
         1234,
         {{1234, lines_1234, mixed, 1, false, true, Order::sorted, 0, 0, 5, 5, 2, 0, 0, 0},
          {26176, lines_26176, mixed, 1, false, true, Order::sorted, 0, 0, 1, lines_26176, 3, 4, 0,
           0}},
         2,
         2,
         1,
         0},
        {"one run aligned line for line",
         aligned(Told::aligned, 1),
         V::changed,
         26176,
         {{26176, lines_26176, in, 1, false, true, o, 1, 6, 1, lines_26176, 5, 1, 0, 0}},
         1,
         1,
         0,
         0},
        {"the whole run",
         aligned(Told::whole, 0),
         V::ok,
         26176,
         {{26176, lines_26176, in, 1, false, true, o, 1, 6, 1, lines_26176, 5, 1, 0, 0}},
         1,
         1,
         0,
         0},
        {"pieces within chance, listed",
         many_runs(),
         V::unknown,
         0,
         {{26176, lines_26176, in, 1, false, true, o, 1, 3, 10, 3, 3, 1, 0, 0},
          {1234, lines_1234, in, 1, false, true, o, 4, 2, 100, 2, 2, 0, 0, 0}},
         2,
         0,
         0,
         0},
        {"one line", told(Told::one_line), V::unknown, 0, {}, 0, 0, 0, 0},
        {"no run by counts either", not_told(), V::unknown, 0, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const powerlaw::Judgement j = judged(c.e);
        EXPECT_EQ(j.verdict, c.verdict) << c.what;
        EXPECT_EQ(j.seed, c.seed) << c.what;
        EXPECT_EQ(j.piece_count, c.piece_count) << c.what;
        EXPECT_EQ(j.runs, c.runs) << c.what;
        EXPECT_EQ(j.other.count, c.other) << c.what;
        EXPECT_EQ(j.other.first, c.first_other) << c.what;
        ASSERT_EQ(j.pieces.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const powerlaw::Piece& p = j.pieces[i];
            const WantPiece& w = c.pieces[i];
            const std::string at = std::string(c.what) + ", piece " + std::to_string(i);
            EXPECT_EQ(p.seed, w.seed) << at;
            EXPECT_EQ(p.run_length, w.run_length) << at;
            EXPECT_EQ(p.map.kind, w.kind) << at;
            EXPECT_EQ(p.map.step, w.step) << at;
            EXPECT_EQ(p.map.reversed, w.reversed) << at;
            EXPECT_EQ(p.map.runs_order, w.runs_order) << at;
            EXPECT_EQ(p.map.order, w.order) << at;
            EXPECT_EQ(p.file_line, w.file_line) << at;
            EXPECT_EQ(p.file_lines, w.file_lines) << at;
            EXPECT_EQ(p.run_line, w.run_line) << at;
            EXPECT_EQ(p.run_lines, w.run_lines) << at;
            EXPECT_EQ(p.held, w.held) << at;
            EXPECT_EQ(p.alike, w.alike) << at;
            EXPECT_EQ(p.missing, w.missing) << at;
            EXPECT_EQ(p.first_missing, w.first_missing) << at;
            // Only a piece aligned line for line holds its alignment.
            EXPECT_EQ(p.alignment.has_value(), c.e.alignment.has_value()) << at;
        }
    }
}

// The values a piece in any order lacks, and the lines that no piece holds, as the words list
// them: the run's values as it writes them, and other text quoted.
TEST(Model, ValuesListedAreTheRunsOrQuoted) {
    const powerlaw::Judgement j = judged(in_any_order());
    ASSERT_EQ(j.pieces.size(), 1u);
    const auto& missing = j.pieces[0].missing_values;
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].text, value(1));
    EXPECT_EQ(missing[0].lines, 2);
    EXPECT_FALSE(missing[0].quoted);
    EXPECT_EQ(missing[1].text, value(7));
    ASSERT_EQ(j.other.values.size(), 2u);
    EXPECT_EQ(j.other.values[0].text, value(200));
    EXPECT_FALSE(j.other.values[0].quoted);
    EXPECT_EQ(j.other.values[1].text, "x");
    EXPECT_TRUE(j.other.values[1].quoted);
    EXPECT_EQ(j.details, "holds 5 of the run's " + std::to_string(lines_26176) +
                             " lines, sorted; missing: " + value(1) + " (2 lines), " + value(7) +
                             "; not the run's: " + value(200) + ", \"x\"");
    EXPECT_EQ(j.others, "one of 2 seeds whose runs hold as many of its lines: 26176, 999");
}

// The words render the pieces, not the way: two whole runs' counts told one after the other
// read as a mixture of the same two runs does.
TEST(Model, WordsKnowNoWay) {
    Explanation m = told(Told::mixture);
    m.mixture = powerlaw::Mixture{
        {{26176, 3, 1, lines_26176, lines_26176, 0}, {1234, 2, 1, lines_1234, lines_1234, 0}},
        0,
        1,
        false,
        true};
    const std::string words = "holds the lines of 2 runs together, sorted in reverse: 3 of seed "
                              "26176's 299992 lines and 2 of seed 1234's 299989; 1 other line "
                              "in neither";
    EXPECT_EQ(judged(two_runs()).details, words);
    EXPECT_EQ(judged(m).details, words);
}

// Pieces at a step of several runs are told each as pieces in order are: its lines, its run's at
// the step, the lines of that pattern it lacks; then the lines in none of them.
TEST(Model, PiecesAtAStepEachTold) {
    const powerlaw::Judgement j = judged(at_a_step());
    EXPECT_EQ(j.details, "it is pieces of 2 runs: lines 1 to 3 are every 7th line of seed 26176's "
                         "run, from its line 7 to its line 28, lacking 1 of those lines, the first "
                         "its line 21; lines 4 to 5 hold pieces of every 7th line of seed 1234's "
                         "run, not in its order, between its lines 14 and 21; and 1 of its lines "
                         "is not in that pattern, the first line 6");
    EXPECT_EQ(j.others, "");
    // The search lists as alike every seed that draws as many of its stretches' lines; of those,
    // only a run within N draws of the piece's on the cycle holds the same lines. Seed 57256's
    // state is 11602 steps after 1234's, and 999's is not within 300000 of it, by the
    // generator's step (tests/runs_alike.py's walk).
    Explanation e = at_a_step();
    e.every_kth->more[0].alike = {fit(1234, 2, 14), fit(57256, 2, 14), fit(999, 2, 14)};
    EXPECT_NE(judged(e).details.find("between its lines 14 and 21 (one of 2 seeds whose runs hold "
                                     "them alike); and 1 of its lines"),
              std::string::npos)
        << judged(e).details;
}

// The JSON gives every piece of the model under its map, the fields of a piece in order first as
// they were before maps; piece_count still counts only a file of several runs' pieces in order,
// and "mixed" the pieces counted together.
TEST(Model, JsonListsThePieces) {
    const auto json = [](const Explanation& e) {
        return powerlaw::json_verdict("f", judged(e), std::nullopt);
    };
    EXPECT_NE(
        json(cover()).find(
            "\"piece_count\":2,\"pieces\":[{\"file_line\":1,\"file_lines\":3,\"seed\":26176,"
            "\"run_line\":10,\"run_lines\":3,\"alike\":0,\"reversed\":false,\"map\":\"in order\","
            "\"step\":1,\"order\":\"in the run's "
            "order\",\"held\":3,\"missing\":0,\"first_missing\":"
            "0,\"aligned\":false},{\"file_line\":4,\"file_lines\":2,\"seed\":1234,\"run_line\":100,"
            "\"run_lines\":2,\"alike\":2,\"reversed\":true,\"map\":\"reversed\",\"step\":1,"
            "\"order\":\"in reverse order\",\"held\":2,\"missing\":0,\"first_missing\":0,"
            "\"aligned\":false}],\"mixed\":[],\"piece_total\":2"),
        std::string::npos)
        << json(cover());
    const std::string mixed =
        "\"mixed\":[{\"seed\":1234,\"held\":2,\"run_line\":5,\"run_lines\":"
        "5,\"alike\":0,\"sample\":false},{\"seed\":26176,\"held\":3,\"run_line\":1,\"run_"
        "lines\":299992,\"alike\":4,\"sample\":false}]";
    EXPECT_NE(json(mixture()).find(mixed), std::string::npos);
    const struct {
        const char* what;
        Explanation e;
        std::vector<std::string> pieces; // a part of each piece's object, in order
        std::string mixed;
        int total;
    } cases[] = {
        {"aligned",
         aligned(Told::aligned, 1),
         {"\"seed\":26176,\"run_line\":1,\"run_lines\":299992,\"alike\":1,\"reversed\":false,"
          "\"map\":\"in order\",\"step\":1,\"order\":\"in the run's order\",\"held\":5,"
          "\"missing\":0,\"first_missing\":0,\"aligned\":true"},
         "[]",
         1},
        {"the whole run",
         aligned(Told::whole, 0),
         {"\"held\":5,\"missing\":0,\"first_missing\":0,\"aligned\":true"},
         "[]",
         1},
        {"at a step",
         at_a_step(),
         {"\"map\":\"step\",\"step\":7,\"order\":\"in the run's order\",\"held\":3,\"missing\":"
          "1,\"first_missing\":21",
          "\"seed\":1234,\"run_line\":14,\"run_lines\":8,\"alike\":0,\"reversed\":false,\"map\":"
          "\"step\",\"step\":7,\"order\":\"in another order\""},
         "[]",
         2},
        {"one run's counts",
         in_any_order(),
         {"\"file_line\":0,\"file_lines\":0,\"seed\":26176,\"run_line\":1,\"run_lines\":299992,"
          "\"alike\":1,\"reversed\":false,\"map\":\"any order\",\"step\":null,\"order\":"
          "\"sorted\",\"held\":5,\"missing\":3"},
         "[]",
         1},
        {"two whole runs' counts",
         two_runs(),
         {"\"seed\":26176,\"run_line\":1,\"run_lines\":299992,\"alike\":0,\"reversed\":false,"
          "\"map\":\"together\",\"step\":null,\"order\":\"sorted in reverse\",\"held\":3",
          "\"seed\":1234,\"run_line\":1,\"run_lines\":299989,\"alike\":0,\"reversed\":false,"
          "\"map\":\"together\""},
         "[{\"seed\":26176,\"held\":3,\"run_line\":1,\"run_lines\":299992,\"alike\":0,\"sample\":"
         "false},{\"seed\":"
         "1234,\"held\":2,\"run_line\":1,\"run_lines\":299989,\"alike\":0,\"sample\":false}]",
         2},
        {"within chance",
         many_runs(),
         {"\"file_line\":1,\"file_lines\":3,\"seed\":26176,\"run_line\":10,\"run_lines\":3,"
          "\"alike\":1,\"reversed\":false,\"map\":\"in order\"",
          "\"seed\":1234,\"run_line\":100"},
         "[]",
         2},
        {"no run", not_told(), {}, "[]", 0},
    };
    for (const auto& c : cases) {
        const std::string out = json(c.e);
        // Only a file of several runs' pieces in order has a piece_count, as before.
        EXPECT_NE(out.find("\"piece_count\":0,\"pieces\":["), std::string::npos) << c.what;
        EXPECT_NE(out.find("\"mixed\":" + c.mixed + ",\"piece_total\":" + std::to_string(c.total)),
                  std::string::npos)
            << c.what << ": " << out;
        std::size_t at = out.find("\"pieces\":[");
        for (const std::string& p : c.pieces) {
            at = out.find(p, at);
            EXPECT_NE(at, std::string::npos) << c.what << ": " << p << " in " << out;
        }
        if (c.pieces.empty()) {
            EXPECT_NE(out.find("\"pieces\":[],"), std::string::npos) << c.what;
        }
    }
}

} // namespace
