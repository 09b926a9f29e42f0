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

// Judges the size bytes at data, any bytes at all, as a file that a run may have written: all
// that was read of it, at most max_file_size + 1 bytes, the last showing that it goes on, as
// text decoded from `encoding` (decode_text). Reads no byte past data + size; its time is
// linear in size. OK only for the run's own bytes: the run's text, plain, with CR LF.
Judgement judge(const char* data, std::size_t size, Encoding encoding = Encoding::plain);

} // namespace powerlaw
