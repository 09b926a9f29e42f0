// Every way in the list is documented under its name, in the list's order, in docs/checker.md
// (a paragraph each, and how to add one) and in powerlaw-check(1) (a tagged paragraph each);
// and no way looks at a file that another has settled, but the counts, as those say.
#include "chance.hpp"
#include "file_lines.hpp"
#include "reference.hpp"
#include "ways.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text_of(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> way_names() {
    std::vector<std::string> out;
    for (const powerlaw::Way& w : powerlaw::ways()) out.emplace_back(w.name);
    return out;
}

// The section of docs/checker.md that lists the ways: its lines up to the next heading.
std::vector<std::string> ways_section() {
    const std::vector<std::string> lines = lines_of(text_of(POWERLAW_CHECKER_DOC));
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind("## ", 0) == 0) {
            if (in) break;
            in = line == "## The ways, in their order";
            continue;
        }
        if (in) out.push_back(line);
    }
    return out;
}

TEST(Ways, HaveDistinctNamesAndAllButTheFirstReadTheLineTable) {
    const std::vector<std::string> names = way_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // The run's own file is told before any table of lines; every later way reads one.
    const auto list = powerlaw::ways();
    EXPECT_FALSE(list.front().needs_lines);
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(list[i].needs_lines) << list[i].name;
}

TEST(Ways, NoneLooksAtAFileAnotherHasSettled) {
    // Lines that name no seed's stretch, and no sorted run: any way could look at them.
    const std::string text = "1.000000\r\n5.000000\r\n2.000000\r\n";
    powerlaw::MemorySource src(text.data(), text.size());
    powerlaw::FileLines t = powerlaw::read_lines(src);
    const powerlaw::WayInput in{src, &t};
    using powerlaw::Told;
    for (const Told told :
         {Told::own_file, Told::no_lines, Told::not_text, Told::one_line, Told::two_lines,
          Told::coarse_not_found, Told::pieces, Told::many_runs, Told::whole, Told::every_kth,
          Told::in_any_order, Told::two_runs, Told::not_told, Told::mixture}) {
        powerlaw::Explanation e;
        e.told = told;
        for (const powerlaw::Way& w : powerlaw::ways())
            EXPECT_FALSE(w.wanted(in, e)) << w.name << " looks after " << static_cast<int>(told);
    }
}

// Whatever ways a file goes through, the chance they spend adds up to the one budget at most:
// files that stop at each way, and files that none settles.
TEST(Ways, SpendNoMoreThanTheBudgetOfChance) {
    const std::string run = reference::file_for_seed(4242);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < run.size();) {
        const std::size_t end = run.find('\n', at) + 1;
        lines.push_back(run.substr(at, end - at)), at = end;
    }
    std::mt19937 g(7); // any order will do: the shuffle only makes the lines leave the run's
    std::string every_third, shuffled, random_lines, rounded;
    for (std::size_t i = 0; i < lines.size(); i += 3) every_third += lines[i];
    std::vector<std::string> mixed(lines.begin(), lines.begin() + 20000);
    std::shuffle(mixed.begin(), mixed.end(), g);
    for (const std::string& l : mixed) shuffled += l;
    for (int i = 0; i < 2000; ++i)
        random_lines += reference::lines().line(static_cast<int>(g() % 32767 + 1));
    for (std::size_t i = 0; i < 5000; ++i) rounded += lines[i].substr(0, 4) + "\r\n";
    for (const std::string* text : std::initializer_list<const std::string*>{
             &run, &every_third, &shuffled, &random_lines, &rounded}) {
        powerlaw::MemorySource src(text->data(), text->size());
        powerlaw::Explanation e;
        powerlaw::FileLines t = powerlaw::read_lines(src);
        const powerlaw::WayInput in{src, &t};
        for (const powerlaw::Way& w : powerlaw::ways().subspan(1))
            if (w.wanted(in, e)) w.look(in, e), e.chance_parts += w.chance_parts;
        EXPECT_GT(e.chance_parts, 0u);
        EXPECT_LE(e.chance_parts, powerlaw::budget_parts) << text->size() << " bytes";
    }
}

TEST(Ways, OnlyTheCountsLookAgainWhereFewerThanHalfTheLinesAreInPlace) {
    const std::string text = "1.000000\r\n";
    powerlaw::MemorySource src(text.data(), text.size());
    powerlaw::FileLines t = powerlaw::read_lines(src);
    const powerlaw::WayInput in{src, &t};
    for (const std::int32_t in_place : {0, 49, 50, 100}) {
        powerlaw::Explanation e;
        e.told = powerlaw::Told::aligned;
        e.found.file_lines = 100;
        e.found.seeds = {{1, 100, {1, 1}}};
        e.alignment = powerlaw::Alignment{300000, {}, 1, in_place};
        for (const powerlaw::Way& w : powerlaw::ways())
            EXPECT_EQ(w.wanted(in, e),
                      std::string(w.name) == "counts in any order" && in_place < 50)
                << w.name << " with " << in_place << " of 100 lines in place";
    }
}

// And where every k-th line of the runs found holds fewer than half the file's lines, the
// seed's and the other runs' at the step together.
TEST(Ways, OnlyTheCountsLookAgainWhereTheStepHoldsFewerThanHalfTheLines) {
    const std::string text = "1.000000\r\n";
    powerlaw::MemorySource src(text.data(), text.size());
    powerlaw::FileLines t = powerlaw::read_lines(src);
    const powerlaw::WayInput in{src, &t};
    for (const auto& [held, more_held] : {std::pair{10, 0}, std::pair{49, 0}, std::pair{30, 19},
                                          std::pair{50, 0}, std::pair{30, 20}, std::pair{100, 0}}) {
        powerlaw::Explanation e;
        e.told = powerlaw::Told::every_kth;
        e.found.file_lines = 100;
        powerlaw::LagFit fit{};
        fit.held = held;
        if (more_held > 0) {
            powerlaw::LagFit other{};
            other.held = more_held;
            fit.more.push_back(other);
        }
        e.every_kth = fit;
        const bool fewer_than_half = held + more_held < 50;
        for (const powerlaw::Way& w : powerlaw::ways())
            EXPECT_EQ(w.wanted(in, e),
                      std::string(w.name) == "counts in any order" && fewer_than_half)
                << w.name << " with " << held << " and " << more_held << " of 100 lines at a step";
    }
}

TEST(Ways, EachHasItsParagraphInTheDocsInTheListsOrder) {
    const std::vector<std::string> section = ways_section();
    ASSERT_FALSE(section.empty()) << "no section \"The ways, in their order\"";
    // The list items of the section, each "- **name** (`src/...`): ..." and its lines after.
    std::vector<std::string> documented;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const std::string& line = section[i];
        if (line.rfind("- **", 0) != 0) continue;
        const std::size_t end = line.find("**", 4);
        ASSERT_NE(end, std::string::npos) << line;
        documented.push_back(line.substr(4, end - 4));
        EXPECT_NE(line.find("(`src/", end), std::string::npos)
            << documented.back() << ": its paragraph names its file";
        EXPECT_GT(line.size(), end + 40) << documented.back() << ": a paragraph, not a name";
    }
    EXPECT_EQ(documented, way_names());
}

TEST(Ways, TheDocsSayHowToAddOne) {
    std::string section;
    for (const std::string& line : ways_section()) section += line + ' ';
    const std::size_t at = section.find("**Adding a way**");
    ASSERT_NE(at, std::string::npos);
    const std::string how = section.substr(at);
    for (const char* step :
         {"one file", "one line in the list", "tests", "paragraph", "src/ways.cpp", "manual page"})
        EXPECT_NE(how.find(step), std::string::npos) << step;
}

TEST(Ways, EachHasItsParagraphInTheManualPageInTheListsOrder) {
    const std::vector<std::string> page = lines_of(text_of(POWERLAW_CHECK_PAGE));
    std::vector<std::string> tagged; // the ways' tags under VERDICTS, in order
    bool in = false;
    for (std::size_t i = 0; i + 2 < page.size(); ++i) {
        if (page[i].rfind(".SH", 0) == 0) in = page[i] == ".SH VERDICTS";
        if (!in || page[i] != ".TP" || page[i + 1].rfind(".B \"", 0) != 0) continue;
        const std::string& tag = page[i + 1];
        tagged.push_back(tag.substr(4, tag.size() - 5));
        EXPECT_FALSE(page[i + 2].empty() || page[i + 2][0] == '.')
            << tagged.back() << ": a paragraph follows its tag";
    }
    const std::vector<std::string> names = way_names();
    ASSERT_GE(tagged.size(), names.size());
    tagged.resize(names.size()); // the ways' list comes first under VERDICTS
    EXPECT_EQ(tagged, names);
}

// A file whose lines are in the order of their values (sort -n), 10 of them or more, or in the
// order of their texts (sort), 11 or more, tries no step, as docs/checker.md says: the top
// line, 10.000000, sorts as text just after the lines of 1., before those of 2.
TEST(Ways, NoStepIsTriedInAFileSortedByValueOrByText) {
    const auto& lines = reference::lines();
    std::vector<int> ones, twos; // draws whose lines start 1. and 2. or more, increasing
    for (int k = 1; k < 32767 && twos.size() < 10; ++k)
        (lines.line(k).rfind("1.", 0) == 0 ? ones : twos).push_back(k);
    ASSERT_GE(ones.size(), 10u);
    const auto with = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto reversed = [](std::vector<int> a) {
        std::reverse(a.begin(), a.end());
        return a;
    };
    const std::vector<int> first_ones(ones.begin(), ones.begin() + 3), top{32767};
    const std::vector<int> seven_twos(twos.begin(), twos.begin() + 7);
    const std::vector<int> by_value = with(with(first_ones, seven_twos), top); // 11
    const std::vector<int> by_text = with(with(first_ones, top), seven_twos);  // 11
    const std::vector<int> ten_by_text(by_text.begin() + 1, by_text.end());
    struct Case {
        const char* name;
        std::vector<int> draws;
        bool steps;
    };
    const Case cases[] = {
        {"10 by value", std::vector<int>(by_value.begin(), by_value.begin() + 10), false},
        {"9 by value", std::vector<int>(by_value.begin(), by_value.begin() + 9), true},
        {"10 by value, down", reversed({by_value.begin(), by_value.begin() + 10}), false},
        {"11 by text", by_text, false},
        {"11 by text, down", reversed(by_text), false},
        {"10 by text, the top among them", ten_by_text, true},
        {"11 in neither order", with(with(first_ones, seven_twos), {ones[5]}), true},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const int k : c.draws) text += lines.line(k);
        powerlaw::MemorySource src(text.data(), text.size());
        powerlaw::FileLines t = powerlaw::read_lines(src);
        const powerlaw::WayInput in{src, &t};
        const powerlaw::Explanation e;
        for (const powerlaw::Way& w : powerlaw::ways()) {
            if (std::string(w.name) == "every k-th line") {
                EXPECT_EQ(w.wanted(in, e), c.steps) << c.name;
            }
        }
    }
}

} // namespace
