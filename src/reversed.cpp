// The search in reverse: the line table's rows reversed, so that a run's lines that tac wrote
// follow each other as the run wrote them.
#include "reversed.hpp"

#include <algorithm>

namespace powerlaw {

std::optional<Cover> cover_with_reversed(FileLines& t, const Found& found) {
    // A header is the file's first line, not its last.
    if (t.form.header || found.seeds.empty() ||
        100 * std::int64_t{found.pieces.file_lines} >= 99 * std::int64_t{t.telling})
        return std::nullopt;
    // The rows reversed in place for the search, and back again: no second table.
    std::reverse(t.rows.begin(), t.rows.end());
    const Found b = find_seeds(t);
    std::reverse(t.rows.begin(), t.rows.end());
    if (b.seeds.empty() || b.one_line || b.two_lines || b.stretches.empty()) return std::nullopt;
    const std::int32_t n = t.lines();
    std::vector<CoverPiece> all = pieces_of_stretches(found.stretches, found.seeds.front().seed);
    bool reversed = false;
    // A piece in reverse order is a second search over the file's places, at its own share.
    const std::int32_t least =
        std::max({found.needed,
                  needed_lines(static_cast<std::size_t>(std::max(t.telling, 1)), reversed_share),
                  found.file_lines / piece_share});
    for (CoverPiece p : pieces_of_stretches(b.stretches, b.seeds.front().seed)) {
        if (p.file_lines < least) continue;
        p.file_line = n - (p.file_line + p.file_lines - 1) + 1, p.reversed = true;
        all.push_back(p), reversed = true;
    }
    std::erase_if(all, [&](const CoverPiece& p) { return p.file_lines < least; });
    if (!reversed || all.size() < 2) return std::nullopt;
    std::sort(all.begin(), all.end(),
              [](const CoverPiece& x, const CoverPiece& y) { return x.file_line < y.file_line; });
    return cover_of(std::move(all));
}

} // namespace powerlaw
