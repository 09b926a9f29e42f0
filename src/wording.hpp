// The words of a verdict: how a file differs from its seed's file, and which seeds fit alike.
#pragma once

#include "align.hpp"
#include "file_lines.hpp"
#include "seed_search.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace powerlaw {

// Clauses listed in full; past them, the last clause is "and N more differences".
constexpr std::int64_t max_clauses = 6;

// The differences of the file from the seed's file as clauses joined by "; and ", in the
// file's order, led by the file's line end if it is not CR LF. The file's lines quoted are
// read from f.
std::string describe(const File& f, const Alignment& a);

// "one of K seeds that fit alike: S1 from its line A1, ...", in the order of `seeds`. At most
// max_listed are named, then "...": two lines in a row fit up to four states or so, each with
// some nine seeds whose runs pass it, so every seed that fits alike is named in practice.
constexpr std::size_t max_listed = 128;
std::string fit_alike(const std::vector<SeedFit>& seeds);

} // namespace powerlaw
