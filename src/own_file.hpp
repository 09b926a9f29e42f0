// Whether a file is byte for byte the file of some run: the common case, told by one pass that
// compares the file with the run's own lines as they are made, before any table of its lines.
#pragma once
#include "file_lines.hpp"
#include <cstdint>
#include <optional>

namespace powerlaw {

// The seed whose run's file the source holds exactly, every byte and no more, or nothing. Its
// first three lines give the few runs that begin with them; each is made line by line with
// the run's own table and compared, until a byte differs. Leaves the source anywhere: the
// caller restarts it. Reads the file at most a few times, as many as runs begin alike (the
// seeds 0 and 1 among them), and holds two chunks.
std::optional<std::uint16_t> own_file_seed(ByteSource& src);

} // namespace powerlaw
