// Judging a file: which runs of powerlaw wrote it, and how it differs from their files. The ways
// of explaining a file (ways.hpp) are tried in their order, each after what the ones before it
// found, and one judgement is built from what they found: its words and its facts as data.
#pragma once

#include "explanation.hpp"
#include "file_lines.hpp"
#include "judgement.hpp"

#include <cstddef>
#include <optional>

namespace powerlaw {

// Judges the file that src reads, any bytes at all, as a file that a run may have written: its
// lines read once into a table (read_lines), and read again only for the lines the verdict
// quotes. Its time is linear in the lines read. OK only for the run's own bytes: the run's
// text, plain, with CR LF.
Judgement judge(ByteSource& src);

// What the ways found on the way to a judgement, kept for a check of it from outside (the fuzz
// target's): the file's line table as they left it (none for the run's own file, told in one
// pass), and what each way found in it.
struct Searched {
    std::optional<FileLines> lines;
    Explanation explanation;
};

// The same judgement, and what was found on the way to it into `searched`: the table and the
// findings are made there, not copied.
Judgement judge(ByteSource& src, Searched& searched);

// Judges the size bytes at data, a whole file in memory.
Judgement judge(const char* data, std::size_t size);

// The one builder of a judgement, from what the ways found: the model of the file (its pieces,
// each one run's lines under one map, and its other lines), then its words and its facts as
// data, from the file's line table and the lines its words quote, read again from src. `lines`
// is the table, made for every way past the first.
Judgement judgement_of(const FileLines* lines, ByteSource& src, const Explanation& e);

} // namespace powerlaw
