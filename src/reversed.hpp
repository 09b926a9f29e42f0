// A file that holds a run's lines last first as well as in order (a run followed by itself
// reversed, `{ cat r.txt; tac r.txt; }`): the search for lines in a row is made again over the
// file's lines from its last to its first, and the long stretches it finds there are pieces
// of their runs in reverse order.
#pragma once

#include "cover.hpp"
#include "file_lines.hpp"
#include "seed_search.hpp"

#include <optional>

namespace powerlaw {

// The file's pieces in order and in reverse order, each of at least a share of its lines, where
// some are in reverse order; nothing where the pieces in order (`found`) hold all but one in a
// hundred of its lines, or fewer than two pieces, none in reverse order, are found. The search
// again, over t's rows reversed in place and then put back: the time of the first.
std::optional<Cover> cover_with_reversed(FileLines& t, const Found& found);

} // namespace powerlaw
