// The file told by the stretches it holds in order, as find_seeds or find_coarse_seeds found
// them: as pieces of several runs where its long stretches are of several runs, as pieces none
// of which one run holds beyond chance where no run leads, or else as the run that leads,
// weighed among the seeds alike with it on the rest of the file, and aligned with its file.
#pragma once

#include "explanation.hpp"
#include "file_lines.hpp"

namespace powerlaw {

// Tells e.found's file so: e.cover, e.listed, or e.alignment (e.found.seeds left as weighed,
// the seed aligned first), and e.told.
void tell_in_order(const FileLines& t, Explanation& e);

} // namespace powerlaw
