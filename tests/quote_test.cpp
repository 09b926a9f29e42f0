// Names, arguments and a file's text as they are printed: printable UTF-8 as it is, anything
// that could break a line, move the cursor or reorder the text escaped as bash reads it back.
#include "quote.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What put writes for s, read back from a temporary file.
template <typename Put> std::string written(Put put, const std::string& s) {
    // The functions under test write to a stream, so their output is caught in an unnamed
    // temporary file, which the C library removes when it is closed.
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records a failure and goes on, and ASSERT_NE cannot be used in a function that
    // returns a value, so a null stream has to be turned away here before it is written to.
    if (f == nullptr) return "";
    EXPECT_TRUE(put(f, s.c_str()));
    // A stream open for both must be repositioned between writing and reading.
    std::rewind(f);
    std::string out;
    // c is an int so that EOF stays apart from the byte 0xFF.
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

// Both functions get each name. They differ only where nothing needs an escape: r.txt stays bare
// from put_name and becomes 'r.txt' from put_quoted. Once one byte needs an escape, both must give
// the same $'...' word, and an empty name is '' from both, since a bare one would vanish from a
// command.
TEST(Quote, NamesAndArguments) {
    struct Case {
        const char* fault;
        std::string name, bare, quoted;
    };
    // Malformed sequences are escaped byte by byte: C0 AF becomes the eight characters \xc0\xaf.
    // In these literals a C++ \x escape takes in every hex digit after it, so the next plain
    // letter must not be one: in \xaetxt the t ends the escape.
    const Case cases[] = {
        {"plain ASCII", "r.txt", "r.txt", "'r.txt'"},
        {"printable UTF-8 (e acute)", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt", "'caf\xc3\xa9.txt'"},
        {"a four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
        {"empty", "", "''", "''"},
        {"a quote", "it's", "$'it\\'s'", "$'it\\'s'"},
        {"a backslash among controls", "a\\\n", "$'a\\\\\\n'", "$'a\\\\\\n'"},
        {"a tab", "a\tb", "$'a\\tb'", "$'a\\tb'"},
        {"a carriage return", "a\rb", "$'a\\rb'", "$'a\\rb'"},
        {"an escape sequence", "\x1b[2J", "$'\\e[2J'", "$'\\e[2J'"},
        {"DEL", "a\x7f", "$'a\\x7f'", "$'a\\x7f'"},
        {"an overlong slash (C0 AF)", "\xc0\xaf", "$'\\xc0\\xaf'", "$'\\xc0\\xaf'"},
        {"an overlong NUL (E0 80 80)", "\xe0\x80\x80", "$'\\xe0\\x80\\x80'", "$'\\xe0\\x80\\x80'"},
        {"a surrogate (ED A0 80)", "\xed\xa0\x80", "$'\\xed\\xa0\\x80'", "$'\\xed\\xa0\\x80'"},
        {"past U+10FFFF (F4 90 80 80)", "\xf4\x90\x80\x80", "$'\\xf4\\x90\\x80\\x80'",
         "$'\\xf4\\x90\\x80\\x80'"},
        {"a cut sequence", "a\xc3", "$'a\\xc3'", "$'a\\xc3'"},
        {"a C1 control, NEL (U+0085)", "a\xc2\x85", "$'a\\xc2\\x85'", "$'a\\xc2\\x85'"},
        {"right-to-left override (U+202E)", "\xe2\x80\xaetxt.exe", "$'\\xe2\\x80\\xaetxt.exe'",
         "$'\\xe2\\x80\\xaetxt.exe'"},
        {"line separator (U+2028)", "a\xe2\x80\xa8", "$'a\\xe2\\x80\\xa8'", "$'a\\xe2\\x80\\xa8'"},
        {"a byte-order mark, or zero-width no-break space (U+FEFF)", "\xef\xbb\xbfr.txt",
         "$'\\xef\\xbb\\xbfr.txt'", "$'\\xef\\xbb\\xbfr.txt'"},
        {"zero-width space (U+200B)", "r\xe2\x80\x8b.txt", "$'r\\xe2\\x80\\x8b.txt'",
         "$'r\\xe2\\x80\\x8b.txt'"},
        {"word joiner (U+2060)", "r\xe2\x81\xa0.txt", "$'r\\xe2\\x81\\xa0.txt'",
         "$'r\\xe2\\x81\\xa0.txt'"},
        {"invisible plus (U+2064)", "r\xe2\x81\xa4", "$'r\\xe2\\x81\\xa4'", "$'r\\xe2\\x81\\xa4'"},
        {"Arabic letter mark (U+061C)", "\xd8\x9cr.txt", "$'\\xd8\\x9cr.txt'",
         "$'\\xd8\\x9cr.txt'"},
        {"zero-width joiner in Devanagari (U+200D), as it is",
         "\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d", "\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d",
         "'\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d'"},
        {"the characters beside U+FEFF (U+FEFE, U+FF01), as they are", "\xef\xbb\xbe\xef\xbc\x81",
         "\xef\xbb\xbe\xef\xbc\x81", "'\xef\xbb\xbe\xef\xbc\x81'"},
        {"a name that looks quoted", "$'x'", "$'$\\'x\\''", "$'$\\'x\\''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(powerlaw::put_name, c.name), c.bare) << c.fault;
        EXPECT_EQ(written(powerlaw::put_quoted, c.name), c.quoted) << c.fault;
    }
}

// A name in a command to paste back: bare where no shell reads anything in it, else quoted as
// the platform's shell reads it back.
TEST(Quote, NameAsAShellWord) {
    struct Case {
        const char* name;
        const char* posix;
        const char* windows;
    };
    // A hyphen or tilde matters at the front: -x.txt is quoted, while the hyphens inside
    // 2026-12-22 leave that name bare. The Windows column only puts double quotes around the name,
    // so a newline or a backslash stands inside them unchanged.
    const Case cases[] = {
        {"r.txt", "r.txt", "r.txt"},
        {"runs/2026-12-22_a+b,c:d@e%f.txt", "runs/2026-12-22_a+b,c:d@e%f.txt",
         "runs/2026-12-22_a+b,c:d@e%f.txt"},
        {"M\xc3\xbcller.txt", "M\xc3\xbcller.txt", "M\xc3\xbcller.txt"},
        {"two words.txt", "$'two words.txt'", "\"two words.txt\""},
        {"it's", "$'it\\'s'", "\"it's\""},
        {"$HOME*.txt", "$'$HOME*.txt'", "\"$HOME*.txt\""},
        {"a;rm -rf b", "$'a;rm -rf b'", "\"a;rm -rf b\""},
        {"-x.txt", "$'-x.txt'", "\"-x.txt\""},
        {"~x", "$'~x'", "\"~x\""},
        {"a\nb", "$'a\\nb'", "\"a\nb\""},
        {"back\\slash", "$'back\\\\slash'", "\"back\\slash\""},
    };
    for (const Case& c : cases) {
        // shell_word is given no buffer size, so the string must first be as long as
        // shell_word_room says for a name of this length.
        std::string word(powerlaw::shell_word_room(std::strlen(c.name)), '\0');
        // The return value is the length written; resizing to it drops the unused zeros, which
        // would otherwise make the comparison fail.
        word.resize(powerlaw::shell_word(c.name, word.data()));
#ifdef _WIN32
        EXPECT_EQ(word, c.windows) << c.name;
#else
        EXPECT_EQ(word, c.posix) << c.name;
#endif
    }
}

// Unlike a name, this text comes with a length, so a NUL can stand inside it. It is shown in
// double quotes and cut after forty characters, with the dots inside the closing quote.
TEST(Quote, TextOfALine) {
    struct Case {
        const char* fault;
        std::string text, shown;
    };
    // The NUL row needs its explicit length, 3 + 1 + 4 = 8, because a string built from the bare
    // literal would end at the NUL. The literal is split because \0 followed by 4 would be read as
    // the one octal escape \04.
    const Case cases[] = {
        {"a line of the table", "1.724933", "\"1.724933\""},
        {"a double quote and a backslash", "a\"b\\", "\"a\\\"b\\\\\""},
        {"a NUL",
         std::string("1.7\0"
                     "4933",
                     8),
         "\"1.7\\x004933\""},
        {"line ends inside", "a\r\nb", "\"a\\r\\nb\""},
        {"printable UTF-8", "\xc3\xa9", "\"\xc3\xa9\""},
        {"a bidi control", "\xe2\x80\xae", "\"\\xe2\\x80\\xae\""},
        {"forty characters", std::string(40, 'x'), "\"" + std::string(40, 'x') + "\""},
        {"forty-one characters", std::string(41, 'x'), "\"" + std::string(40, 'x') + "...\""},
        {"forty escapes, the longest", std::string(41, '\x01'),
         [] {
             // The limit counts characters of the text, not of the output: forty escapes of four
             // characters, two quotes and three dots make 165.
             std::string s = "\"";
             for (int i = 0; i < 40; ++i) s += "\\x01";
             return s + "...\"";
         }()},
    };
    for (const auto& c : cases) {
        char out[powerlaw::quoted_text_max];
        const std::size_t n = powerlaw::quote_text(c.text.data(), c.text.size(), out);
        // This has to stop the test, since a larger n would make the next line read past the
        // array.
        ASSERT_LE(n, sizeof out) << c.fault;
        EXPECT_EQ(std::string(out, n), c.shown) << c.fault;
    }
}

} // namespace
