// A judgement of a file: its verdict, the seed, and the one model of the file that every way's
// findings are turned into (its pieces of runs, each under one map, and its other lines), with
// the words and the facts as data that every writer of a verdict reads.
#pragma once

#include "findings.hpp"
#include "forms.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace powerlaw {

enum class Verdict { ok, changed, unknown };

// The checker's exit status for a verdict, the same from the command line and the page: the
// file whole; changed; unknown (or, for the command, unreadable).
constexpr int exit_ok = 0, exit_changed = 1, exit_unknown = 2;
constexpr int exit_status(Verdict v) {
    return v == Verdict::ok ? exit_ok : v == Verdict::changed ? exit_changed : exit_unknown;
}

// A difference as the verdict keeps it: where it lies in the file and in the run, and the text
// of the first line it names on each side, without the file's line end (none where it names
// no line on that side). A line of the file is kept to its first max_kept_text bytes, cut
// where a character starts: longer ones are no run's line, and would make a verdict as long
// as the file.
constexpr std::size_t max_kept_text = 1024;
struct KeptDifference {
    Difference::Kind kind;
    std::int32_t file_line, file_lines;
    std::int32_t run_line, run_lines;
    std::optional<std::string> file_text, run_text;
};

// The one model of a file that every verdict renders, whatever way found it: the file's lines
// are pieces, each one run's lines under one map and in the file's form; what no piece holds
// is other lines; the differences are the alignment of a piece with its run.

// The order of the file's lines that the run holds, each pair of them in a row.
enum class Order {
    sorted,            // by value, increasing, as sort -n leaves them
    sorted_in_reverse, // by value, decreasing
    runs_order,        // as the run wrote them, some lines between them lost
    reverse_order,     // as the run wrote them, last first, as tac leaves them
    other,
};

// The words' name for an order, as the verdicts and the JSON say it.
constexpr const char* order_text(Order order) {
    switch (order) {
    case Order::sorted:
        return "sorted";
    case Order::sorted_in_reverse:
        return "sorted in reverse";
    case Order::runs_order:
        return "in the run's order";
    case Order::reverse_order:
        return "in reverse order";
    case Order::other:
        break;
    }
    return "in another order";
}

// How a piece's lines stand to its run's.
enum class MapKind {
    in_order,  // every step-th line of the run, in the run's order, or its last line first
    any_order, // the counts of a span of the run's lines, in any order
    together,  // likewise, counted with other runs' pieces over the same lines of the file (a
               // mixture), each run weighed with the others, not alone
};

struct Map {
    MapKind kind = MapKind::in_order;
    std::int32_t step = 1;           // in order: its lines are the run's lines this far apart
    bool reversed = false;           // in order: the run's last line first, as tac writes
    bool runs_order = true;          // at a step past 1: its stretches follow the run's order;
                                     // where not, its run lines are the least and the most
    Order order = Order::runs_order; // in any order: how the file's lines stand
};

// A value a verdict lists: the run's value as the run writes it, or a line's text, which is
// quoted; and how many lines of it there are.
struct ListedValue {
    std::string text;
    bool quoted = false;
    std::int32_t lines = 1;
};

struct Piece {
    std::uint16_t seed = 0;
    std::int32_t run_length = 0; // the lines of its seed's file
    Map map{};
    std::int32_t file_line = 0, file_lines = 0; // the file's lines it spans, from 1; 0 in any
                                                // order, where they lie anywhere in the file
    std::int32_t run_line = 0, run_lines = 0;   // the run's lines it is of, from 1: those
                                                // between its first and its last, both included
    std::int32_t held = 0;                      // the file's lines it holds
    std::int32_t alike = 0; // the seeds whose runs hold it as well, besides seed
    // Its alignment with its run: line for line, every difference (the differences kept as
    // data are the judgement's), or where it is not aligned so, the run's lines it lacks, the
    // first of them, or in any order, the first few values of them, as the way lists them.
    std::optional<Alignment> alignment{};
    std::int32_t missing = 0;
    std::int32_t first_missing = 0; // 0 where not told
    std::vector<ListedValue> missing_values{};
    bool sample = false; // counted together: held is the least number of its run's lines the
                         // file holds, which may be any of them (shuf -n): no span is said
};

// The file's lines that no piece holds, and the first of them, or the first few of their values,
// where told. A header is aside: the form names it.
struct OtherLines {
    std::int32_t count = 0;
    std::int32_t first = 0;
    std::vector<ListedValue> values{};
};

// Why no run is named, where none is: what was looked for and not found.
enum class Unexplained {
    none,
    no_lines,      // the line table holds none
    not_text,      // none of its lines is the run's text or value
    one_line,      // one line of the table, which nearly every run writes (`ends`)
    two_lines,     // two, which many runs write in a row (`ends`)
    coarse,        // values too coarse to tell a draw, and no stretch of them beyond chance
    within_chance, // pieces, none of which a run holds beyond chance (`chance_pieces`; the
                   // judgement's pieces are a few of them listed, each with the runs that hold it)
    not_told,      // no stretch in order beyond chance, nor any run by the counts in any order
};

struct Why {
    Unexplained kind = Unexplained::none;
    std::vector<SeedFit> ends{}; // one or two lines: the seeds whose files begin or end so
    Pieces chance_pieces{};      // within chance
    std::int32_t needed = 0;     // the lines in a row a stretch needed
    bool short_ones = false;     // shorter stretches were found, too few close together
    bool counted = false;        // the file has more lines than a stretch needs: counts weighed
    bool common_values = false;  // its values are ones nearly every run writes
};

struct Judgement {
    Verdict verdict;
    std::uint16_t seed;  // for ok and changed: the seed whose file this is, or was
    std::int32_t lines;  // for ok and changed: the lines of that seed's file
    std::string details; // for changed: how the file differs from that seed's; for unknown: why
    std::string others;  // for changed, where other seeds' files fit the file as well: all of
                         // them with their places, "one of K seeds ...: S1 from its line A1, ..."
    Form form{};         // how the file writes the run's lines
    // The same facts as plain data, for whatever writes the verdict out.
    const char* line_end = nullptr; // how most of its lines end (LineEnd::name), if any is a
                                    // line of the table
    std::int32_t file_lines = -1;   // the file's lines, the last cut short or not; -1 where
                                    // they were not counted (no line of this program's text)
    std::vector<SeedFit> alike{};   // for ok and changed: the seeds that fit alike, the seed
                                    // chosen first, at most max_listed of them
    std::size_t alike_count = 0;    // all of them
    std::vector<KeptDifference> differences{}; // for changed: the first max_kept, in the file's
                                               // order
    std::int64_t difference_count = 0;         // all of them
    // The model: for ok and changed, the file's pieces, the first max_pieces_named: in order, in
    // the file's order; in any order, as they were counted (together, the lower seed first).
    // For unknown, the pieces within chance listed, if any.
    std::vector<Piece> pieces{};
    std::int32_t piece_count = 0; // all of them
    std::int32_t runs = 0;        // the runs they are of
    std::int32_t more_runs = 0;   // the runs only those past the first named are of
    std::int32_t missing = 0;     // the lines of the pieces together that the file lacks, where
                                  // they are counted together, not piece by piece
    OtherLines other{};
    Why why{};
    bool aligned = false; // for changed: told by its alignment with one run, line for line, so
                          // that the differences above are every way it differs
};

} // namespace powerlaw
