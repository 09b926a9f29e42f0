// A file that holds several runs' lines together in any order (the first 100000 lines of three
// runs sorted together, two whole runs shuffled): its counts of draws are the sums of spans of
// those runs' lines, each span's counts a run's lines from one line to another. The runs are
// found one after another, each the run whose span the file's counts left over hold the longest,
// while that span is longer than chance gives any run's.
#pragma once

#include "any_order.hpp"
#include "file_lines.hpp"
#include "judgement.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace powerlaw {

// The most runs a mixture names: each added run spends a share of the file's chance.
constexpr std::size_t most_mixed_runs = 8;

// One run's lines in a mixture: `held` of its lines first_line to last_line, all of them but
// for the mixture's lines missing.
struct MixedRun {
    std::uint16_t seed;
    std::int32_t held;
    std::int32_t first_line, last_line; // counting from 1
    std::int32_t run_lines;             // the lines of its file
    std::int32_t alike;                 // the seeds whose runs hold the same lines as well
};

struct Mixture {
    std::vector<MixedRun> runs; // the lower seed first
    std::int32_t missing;       // of those lines, the ones the file lacks
    std::int32_t others;        // the file's lines that none of them holds, a header aside
    bool sorted, reversed;      // all but one in a hundred of its lines in a row go up (or down)
};

// The least span of a run's lines that a mixture counts, where `left` are the file's counts
// not yet explained: no run's span of as many lines fits within them by chance, over every
// seed, every first line and every run added, in fewer than one file in a million.
std::int32_t least_mixed_span(const DrawCounts& left);

// The runs of a mixture in the file whose counts of draws are `counts`: two or more, each
// beyond chance; nothing where fewer are found.
std::optional<Mixture> find_mixture(const FileLines& t, const DrawCounts& counts);

// The judgement of a mixture: CHANGED, with the seed listed first; nothing where find_mixture
// finds none. A header's text is read again from src, to name the form.
std::optional<Judgement> judge_mixture(const FileLines& t, ByteSource& src,
                                       const DrawCounts& counts);

} // namespace powerlaw
