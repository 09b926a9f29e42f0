// Text from outside the program printed safely: file names, arguments and a file's lines, each
// one item on one line of a terminal, whatever its bytes. One set of rules for all of them.
#pragma once

#include <cstddef>
#include <cstdio>

namespace powerlaw {

// Writes name to out as it is when it holds only printable UTF-8 and no quote ('); otherwise in
// bash's $'...' quoting (\n, \t, \r, \e, \\, \' and \xHH), which pastes back into bash as the
// name. So what is written never holds a control character, and a name written bare never
// starts with $'. An empty name is written ''. Returns false if a write to out failed.
bool put_name(std::FILE* out, const char* name);

// As put_name, but a name written as it is goes in single quotes, 'like this': for an argument
// inside a message, where a bare word would run into the text around it.
bool put_quoted(std::FILE* out, const char* arg);

// The longest text quote_text writes: the quotes, 40 characters of up to 4 bytes each, "...".
constexpr std::size_t quoted_text_max = 2 + 40 * 4 + 3;

// A file's bytes as text in a message, into out (room for quoted_text_max bytes), in double
// quotes: printable UTF-8 as it is, '"' and '\' after a backslash, any other byte escaped as
// put_name escapes it; past 40 characters, cut and followed by "...". Returns its length.
std::size_t quote_text(const char* text, std::size_t n, char* out);

} // namespace powerlaw
