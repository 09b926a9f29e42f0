// Text from outside the program (file names, arguments) printed safely: one item on one line
// of a terminal, whatever its bytes.
#pragma once

#include <cstdio>

namespace powerlaw {

// Writes s to out as it is when it holds only printable UTF-8 and no quote ('); otherwise in
// bash's $'...' quoting (\n, \t, \r, \e, \\, \' and \xHH), which pastes back into bash as s.
// With `quotes`, a name written as it is goes in single quotes, 'like this'. So what is written
// never holds a control character, and a name written bare never starts with $'. An empty s is
// written ''. Returns false if a write to out failed.
bool put_name(std::FILE* out, const char* s, bool quotes);

} // namespace powerlaw
