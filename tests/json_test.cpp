// Strings in a verdict's JSON: escaped by JSON's rules, every other control character and
// those that break a line or reorder the text as \uXXXX, and bytes that are not well-formed
// UTF-8 (as the Unicode standard's table of well-formed byte sequences has it) each as \ufffd,
// so that any name or line is valid JSON, and shows as it is.
#include "json.hpp"
#include "quote.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Json, StringsAreEscapedByTheRules) {
    struct Case {
        const char* fault;
        std::string in, out;
    };
    const Case cases[] = {
        {"plain ASCII", "r.txt", "\"r.txt\""},
        {"empty", "", "\"\""},
        {"a quote and a backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"the short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"other controls", "\x01\x1b\x1f", "\"\\u0001\\u001b\\u001f\""},
        {"DEL", "\x7f", "\"\\u007f\""},
        {"a space and a slash, as they are", " /", "\" /\""},
        {"C1 controls U+0080 and U+009F", "\xc2\x80\xc2\x9f", "\"\\u0080\\u009f\""},
        {"U+00A0, the first after them", "\xc2\xa0", "\"\xc2\xa0\""},
        {"two-byte UTF-8 (e acute)", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"three-byte UTF-8 (CJK)", "\xe6\x95\xb0", "\"\xe6\x95\xb0\""},
        {"four-byte UTF-8, U+1F600 and U+10FFFF", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
         "\"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\""},
        {"a lone continuation byte", "a\x80z", "\"a\\ufffdz\""},
        {"Latin-1 e acute", "caf\xe9", "\"caf\\ufffd\""},
        {"an overlong NUL", "\xc0\x80", "\"\\ufffd\\ufffd\""},
        {"an overlong slash in three bytes", "\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\""},
        {"a surrogate, U+D800", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"a lead byte F5", "\xf5", "\"\\ufffd\""},
        {"a sequence cut at the end", "a\xe6\x95", "\"a\\ufffd\\ufffd\""},
        {"a sequence cut by ASCII", "\xe6\x95z", "\"\\ufffd\\ufffdz\""},
        {"U+FFFD itself, as it is", "\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
        {"U+202E, which reverses the text after it",
         "a\xe2\x80\xae"
         "b",
         "\"a\\u202eb\""},
        {"U+2028 and U+2029, which break a line", "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
        {"U+200E, U+2066 and U+2069", "\xe2\x80\x8e\xe2\x81\xa6\xe2\x81\xa9",
         "\"\\u200e\\u2066\\u2069\""},
        {"U+FEFF, the byte-order mark", "\xef\xbb\xbfr.txt", "\"\\ufeffr.txt\""},
        {"U+2010, a hyphen, as it is", "\xe2\x80\x90", "\"\xe2\x80\x90\""},
        {"U+061C, the Arabic letter mark", "\xd8\x9cr", "\"\\u061cr\""},
        {"U+200B, zero-width space", "r\xe2\x80\x8b", "\"r\\u200b\""},
        {"U+2060 and U+2064, the word joiner and invisible plus", "\xe2\x81\xa0\xe2\x81\xa4",
         "\"\\u2060\\u2064\""},
        {"U+200D, the zero-width joiner, as it is", "\xe2\x80\x8d", "\"\xe2\x80\x8d\""},
    };
    for (const Case& c : cases) EXPECT_EQ(powerlaw::json_string(c.in), c.out) << c.fault;
}

// JSON shows as it is what the words show of a name or a line as it is, and escapes the rest:
// one rule for both, over every character but the quotes and backslash each escapes its way.
TEST(Json, EscapesWhatTheWordsEscape) {
    for (std::uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == '"' || cp == '\\') continue;
        std::string c; // the UTF-8 of cp
        if (cp < 0x80) {
            c += static_cast<char>(cp);
        } else if (cp < 0x800) {
            c += static_cast<char>(0xC0 | cp >> 6);
            c += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            c += static_cast<char>(0xE0 | cp >> 12);
            c += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            c += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            c += static_cast<char>(0xF0 | cp >> 18);
            c += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            c += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            c += static_cast<char>(0x80 | (cp & 0x3F));
        }
        char quoted[powerlaw::quoted_text_max];
        const std::size_t n = powerlaw::quote_text(c.data(), c.size(), quoted);
        const bool words_show = std::string(quoted, n) == '"' + c + '"';
        const bool json_shows = powerlaw::json_string(c) == '"' + c + '"';
        ASSERT_EQ(json_shows, words_show) << "U+" << std::hex << cp;
    }
}

} // namespace
