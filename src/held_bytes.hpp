// The bytes of a pipe, held as they are read so that they can be read again from the start: a
// pipe cannot be. They are kept in a temporary file of their own, made at the first byte and
// gone once it is closed, so that a pipe is read again as a file on a disk is: the same bytes
// whatever they are, as many as the readings of a file take, in no more memory than a file's.
// The file is made in $TMPDIR, or /tmp; on Windows, in the folder of TMP or TEMP.
#pragma once

#include <cstddef>
#include <cstdio>

namespace powerlaw {

struct HeldBytes {
    HeldBytes() = default;
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes();

    // Appends the n bytes at p; false where they could not be kept (no temporary file could be
    // made, or a write to it failed), with the reason's errno in `error`.
    bool add(const char* p, std::size_t n);
    // Back to the first byte held.
    void restart();
    // The next up to n bytes held into out, in order from the start (restart); 0 past the last
    // added, or after an error.
    std::size_t read(char* out, std::size_t n);
    // The bytes added.
    std::size_t size() const { return added; }

    int error = 0;             // the errno of the first failure, or 0
    std::FILE* file = nullptr; // where they are held, from the first byte added
    std::size_t added = 0;     // the bytes in it
    std::size_t at = 0;        // the next byte read
    std::size_t stands = 0;    // where the file stands after the last read
    bool writing = false;      // the last use of the file was a write, not a read
};

} // namespace powerlaw
