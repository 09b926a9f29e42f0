// Judging a file: which run of powerlaw wrote it, and how it differs from that run's file. The
// seed search finds the seeds whose files hold its lines; the one whose file explains most of
// them is chosen, the file is aligned with that seed's file, and the differences are worded.
#pragma once

#include "file_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace powerlaw {

enum class Verdict { ok, changed, unknown };

struct Judgement {
    Verdict verdict;
    std::uint16_t seed;  // for ok and changed: the seed whose file this is, or was
    std::int32_t lines;  // for ok and changed: the lines of that seed's file
    std::string details; // for changed: how the file differs from that seed's; for unknown: why
    std::string others;  // for changed, where other seeds' files fit the file as well: all of
                         // them with their places, "one of K seeds ...: S1 from its line A1, ..."
    Form form{};         // how the file writes the run's lines
};

// Judges the file that src reads, any bytes at all, as a file that a run may have written: its
// lines read once into a table (read_lines), and read again only for the lines the verdict
// quotes. Its time is linear in the lines read. OK only for the run's own bytes: the run's
// text, plain, with CR LF.
Judgement judge(ByteSource& src);

// Judges the size bytes at data, a whole file in memory.
Judgement judge(const char* data, std::size_t size);

} // namespace powerlaw
