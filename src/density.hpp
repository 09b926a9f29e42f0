// The density of a file's values, as scripts/plot-samples draws it: counts in logarithmic bins
// on [1, 10], for whatever draws them against the law (the page does).
#pragma once

#include "file_lines.hpp"

#include <array>
#include <cstdint>

namespace powerlaw {

// Bins of [1, 10], equal in log x: plot-samples' bins.
constexpr int density_bins = 30;

struct Density {
    std::array<std::int32_t, density_bins> counts{}; // bin b: values in [10^(b/30), 10^((b+1)/30))
    std::int32_t values = 0;                         // the lines counted, all bins together
};

// The bins of the file's lines that hold one of the run's values, in its text or in the file's
// form; a value that fits several draws (too few decimals to tell one) counts as the middle one.
// Each value is binned as plot-samples bins it, floor(log(x) / log(10) * 30) in double, 10
// itself in the last bin. Time: one look at each row, and one at each draw.
Density density_of(const FileLines& t);

} // namespace powerlaw
