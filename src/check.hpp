// Judging a file: which run of powerlaw wrote it, and how it differs from that run's file. The
// seed search finds the seeds whose files hold its lines; the one whose file explains most of
// them is chosen, the file is aligned with that seed's file, and the differences are worded.
#pragma once

#include "file_lines.hpp"
#include "judgement.hpp"

#include <cstddef>

namespace powerlaw {

// Judges the file that src reads, any bytes at all, as a file that a run may have written: its
// lines read once into a table (read_lines), and read again only for the lines the verdict
// quotes. Its time is linear in the lines read. OK only for the run's own bytes: the run's
// text, plain, with CR LF.
Judgement judge(ByteSource& src);

// Judges the size bytes at data, a whole file in memory.
Judgement judge(const char* data, std::size_t size);

} // namespace powerlaw
