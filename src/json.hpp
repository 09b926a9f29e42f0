// Verdicts for scripts: each file's verdict as one JSON object on one line (JSON Lines), written
// from the judgement's plain data, so that what it says is what the words say.
#pragma once

#include "judgement.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace powerlaw {

// s as a JSON string, in double quotes: '"' and '\' after a backslash; \b, \f, \n, \r, \t;
// every other control character (U+0000 to U+001F, U+007F to U+009F) as \u00XX, and as \uXXXX
// those that break a line or reorder the text on a terminal (U+200E, U+200F, U+2028, U+2029,
// U+202A to U+202E, U+2066 to U+2069, U+FEFF); each byte that is not part of well-formed
// UTF-8 as \ufffd, the replacement character; the rest as it is. So the string is valid JSON
// and UTF-8, and one line that shows as it is, whatever the bytes.
std::string json_string(std::string_view s);

// The verdict on the file `name` as one JSON object, without a line end. `start` is the run's
// start as the OK verdict tells it from the file's modification time, "YYYY-MM-DDThh:mm:ssZ",
// or nothing where the verdict tells none.
std::string json_verdict(std::string_view name, const Judgement& j,
                         const std::optional<std::string>& start);

// A file that could not be read, as one JSON object without a line end: its name, the verdict
// "UNREADABLE", and the system's reason.
std::string json_unreadable(std::string_view name, std::string_view reason);

} // namespace powerlaw
