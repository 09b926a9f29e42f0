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

// The texts of the file's lines that a verdict quotes, read again from the file (line_texts).
struct Quotes {
    std::vector<std::int32_t> lines; // in increasing order
    std::vector<std::string> texts;  // of each of them, without its line end
    // The text of the file's line `line`, or nothing where it was not read.
    std::string of(std::int32_t line) const;
};

// The lines that the words of the alignment quote: the header, and the changed lines named.
std::vector<std::int32_t> quoted_lines(const FileLines& t, const Alignment& a);

// The differences of the file from the seed's file as clauses joined by "; and ", in the
// file's order, led by the file's encoding and form, and its line end if it is not CR LF.
std::string describe(const FileLines& t, const Quotes& quotes, const Alignment& a);

// A file that holds `held` of the run's lines, most of them out of order, in one clause, led as
// describe leads.
std::string out_of_order(const FileLines& t, const Quotes& quotes, const Alignment& a,
                         std::int32_t held);

// Why no seed was named: what was looked for and not found.
std::string not_found(const Found& found);

// The file has no lines; none of its lines is the run's text or value.
std::string no_lines();
std::string not_text();

// Where no line of a file of values tells its draw as its digits are too few: what they are;
// nothing otherwise.
std::string too_few_digits(const Form& form);

// "one of K seeds that fit alike: S1 from its line A1, ...", in the order of `seeds`. At most
// max_listed are named, then how many more there are.
constexpr std::size_t max_listed = 128;
std::string fit_alike(const std::vector<SeedFit>& seeds);

} // namespace powerlaw
