// The search in reverse: the line table's rows reversed, so that a run's lines that tac wrote
// follow each other as the run wrote them.
#include "reversed.hpp"

#include "pair_table.hpp"

#include <algorithm>

namespace powerlaw {

namespace {

// The lines of a stretch looked at, and how far apart they are looked at, below.
constexpr int sampled_lines = 4;
constexpr std::int32_t sample_every = 16;
static_assert(sample_every + sampled_lines - 1 <= known_lines,
              "every stretch of known_lines lines holds a sample whole");

// Whether the rows, in their order, may hold a stretch of known_lines lines or more, as the
// pieces need: every such stretch holds the sampled_lines lines from some line whose number
// among the lines (numbers of other text passed over) is a multiple of sample_every, and where
// those tell their draws, some state of the first's draw gives the others line after line. So a
// file where no sample does, and every sample tells its draws, holds none, and is not searched
// again: a line of the table in no run's order gives a sample by chance about once in 2^29.
bool may_hold_known_stretch(const FileLines& t) {
    std::int32_t at = 0; // the line's number among the lines
    for (std::int32_t i = t.next_line(-1); i < t.lines(); i = t.next_line(i), ++at) {
        if (at % sample_every != 0) continue;
        int k[sampled_lines];
        std::int32_t j = i, told = 0;
        for (; told < sampled_lines && j < t.lines(); j = t.next_line(j)) {
            if ((k[told] = t.draw(j)) <= 0) return true; // a line that may hold several draws
            ++told;
        }
        if (told < sampled_lines) continue; // past the file's end: in no stretch whole
        std::uint32_t states[max_pair_states];
        const int n = pair_states(k[0], k[1], states);
        for (int m = 0; m < n; ++m) {
            std::uint32_t s = rand_next_line(states[m]);
            int fits = 2;
            while (fits < sampled_lines && rand_draw(s = rand_next_line(s)) == k[fits]) ++fits;
            if (fits == sampled_lines) return true;
        }
    }
    return false;
}

} // namespace

std::optional<Cover> cover_with_reversed(FileLines& t, const Found& found) {
    // A header is the file's first line, not its last.
    if (t.form.header || found.seeds.empty() ||
        100 * std::int64_t{found.pieces.file_lines} >= 99 * std::int64_t{t.telling})
        return std::nullopt;
    // The rows reversed in place for the search, and back again: no second table.
    // Only its stretches of known_lines or more make pieces: where the rows reversed hold none,
    // they are not searched.
    std::reverse(t.rows.begin(), t.rows.end());
    if (!may_hold_known_stretch(t)) {
        std::reverse(t.rows.begin(), t.rows.end());
        return std::nullopt;
    }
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
