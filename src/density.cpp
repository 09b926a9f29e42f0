/*
 * Tallies the rows by draw, then turns each draw that occurs into its value once and adds the
 * whole tally to one bin.
 */
#include "density.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace powerlaw {

Density density_of(const FileLines& t) {
    std::vector<std::int32_t> per_draw(rand_max + 1, 0);
    // Draws 5 to 8 count at 6, as the halving rounds down; a row whose first exceeds its last is
    // skipped.
    for (const Row& r : t.rows)
        if (r.first <= r.last && (r.text() || t.form.values)) ++per_draw[(r.first + r.last) / 2];
    Density d;
    for (int k = 1; k <= rand_max; ++k) {
        if (per_draw[static_cast<std::size_t>(k)] == 0) continue;
        char text[sizeof(Line)];
        const double x = std::strtod(std::string(text, text_of_draw(k, text)).c_str(), nullptr);
        // A value of 2 gives 0.30103 * 30 = 9.03, so bin 9.
        int b = static_cast<int>(std::log(x) / std::log(10.0) * density_bins);
        if (b >= density_bins) b = density_bins - 1;
        if (b < 0) b = 0;
        d.counts[static_cast<std::size_t>(b)] += per_draw[static_cast<std::size_t>(k)];
        d.values += per_draw[static_cast<std::size_t>(k)];
    }
    return d;
}

} // namespace powerlaw
