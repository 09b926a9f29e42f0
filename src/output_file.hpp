// --print SEED --output FILE: the file of a run written in place of FILE, whole or not at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace powerlaw {

// Writes the file of the run seeded with `seed` to out, and flushes it; false, with errno
// set, at the first write that fails.
bool write_seed(std::FILE* out, std::uint16_t seed);

// Writes the file of the run seeded with `seed` in place of the file `name` (UTF-8) stands
// for: nothing where it is written whole, or the system's reason why not, after which that
// file is as it was and nothing is left beside it. A regular file, or none, is replaced: the
// new file is written in the same folder, unnamed where the system allows, and renamed over
// it, keeping its mode and owner. A device or a pipe is written as it is. Symbolic links are
// followed by hand, part by part, as the system's rule for links in shared folders allows;
// the folder is held open from the first write to the rename, so a folder moved meanwhile
// gets the whole file or nothing of it.
std::optional<std::string> write_output(std::uint16_t seed, const char* name);

} // namespace powerlaw
