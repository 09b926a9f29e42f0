// A way of explaining a file, as every way is entered: it reads the file's line table and what
// the ways before it found, and adds its own findings, as plain data, to the explanation, with
// the chance of a false finding it allowed itself. judge() tries them in the order of ways().
#pragma once

#include "explanation.hpp"
#include "file_lines.hpp"

#include <cstdint>

namespace powerlaw {

struct WayInput {
    ByteSource& src;  // the file, for a way that reads again the texts it keeps
    FileLines* lines; // its line table; none for a way that needs none. A way may reorder its
                      // rows while it looks (the search in reverse), and puts them back
};

struct Way {
    const char* name; // as docs/checker.md and powerlaw-check(1) name it
    bool needs_lines; // reads the line table, which is made before the first way that does
    // Whether it looks at the file, after what the ways before it found.
    bool (*wanted)(const WayInput& in, const Explanation& before);
    // Adds its findings to e, and where they settle the file, says as what (e.told).
    void (*look)(const WayInput& in, Explanation& e);
    // The parts of the budget for chance (chance.hpp) that it spends where it looks, its
    // shares: the chance it allows itself of a false finding.
    std::uint64_t chance_parts;
};

} // namespace powerlaw
