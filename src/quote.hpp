// Text from outside the program printed safely: file names, arguments and a file's lines, each
// one item on one line of a terminal, whatever its bytes. One set of rules for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace powerlaw {

// A character of UTF-8 text: its bytes (1 to 4) and its code point; 0 bytes where s[i] (of n
// bytes) starts no well-formed character: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short.
struct Utf8Char {
    std::size_t bytes;
    std::uint32_t code_point;
};
Utf8Char utf8_at(const unsigned char* s, std::size_t n, std::size_t i);

// Whether a character from outside is shown as it is, wherever the program writes it (names,
// quoted lines, JSON): not a control character, nor one that breaks the line it is in or
// reorders the text around it, nor one that is invisible and takes no room, so that two names
// that print alike are told apart. The zero-width joiner and non-joiner are shown: several
// scripts, and emoji, need them to be spelt right.
bool shown_as_is(std::uint32_t code_point);

// Writes name to out as it is when it holds only printable UTF-8 and no quote ('); otherwise in
// bash's $'...' quoting (\n, \t, \r, \e, \\, \' and \xHH), which pastes back into bash as the
// name. So what is written never holds a control character, and a name written bare never
// starts with $'. An empty name is written ''. Returns false if a write to out failed.
bool put_name(std::FILE* out, const char* name);

// As put_name, but a name written as it is goes in single quotes, 'like this': for an argument
// inside a message, where a bare word would run into the text around it.
bool put_quoted(std::FILE* out, const char* arg);

// A name as one word of the command line, to paste back as it is: bare where it holds only
// letters, digits and characters no shell gives a meaning (_ . / + - , : @ %), or printable
// characters past ASCII; otherwise in bash's $'...' quoting, as put_name writes it, or on
// Windows in double quotes, as cmd and PowerShell read it.
// Writes it to out, which has room for shell_word_room(strlen(name)) bytes; returns its length.
constexpr std::size_t shell_word_room(std::size_t n) { return 3 + 4 * n; }
std::size_t shell_word(const char* name, char* out);

// The longest text quote_text writes: the quotes, 40 characters of up to 4 bytes each, "...".
constexpr std::size_t quoted_text_max = 2 + 40 * 4 + 3;

// A file's bytes as text in a message, into out (room for quoted_text_max bytes), in double
// quotes: printable UTF-8 as it is, '"' and '\' after a backslash, any other byte escaped as
// put_name escapes it; past 40 characters, cut and followed by "...". Returns its length.
std::size_t quote_text(const char* text, std::size_t n, char* out);

} // namespace powerlaw
