// Code quoted in prose: command options, paths, file and host names, assignments, identifiers joined by
// underscores and the command lines around them. Japanese technical writing quotes them in ASCII among its
// sentences; their words are the program's own, not misspelt English.
#pragma once

#include <cstddef>
#include <string_view>

namespace zmprf::spell {

// Whether the word at [start, end) of a Shift-JIS text is written in code notation: an option after "-" or
// "--", a part of a path or file name (joined to "/" or "." on either side), a word holding "=", "_", "@",
// "\", "|", "$", "%", "~", ":" or ";", a comma before a small letter or a lower-case name after a dot, a word
// quoted with "`", a function or a manual page named with "(" directly after it, a part of a dotted name written
// with blanks around its dots (mirror. country-code .example.org), or a word on a line of code:
// the ASCII stretch around it (up to Japanese characters or the end of the line) holds an option, a prompt,
// an editor's command, an assignment, a redirection, braces, a pipe, a path or a program's message.
bool isCodeNotation(std::string_view text, std::size_t start, std::size_t end);

// Whether the word at [start, end), at the start of a sentence, starts an English sentence rather than a
// fragment in brackets ("(default: 0)") or a name in a Japanese sentence ("coherent, sysv の"): the ASCII text
// after it reaches a sentence end or the end of its line first.
bool startsProseSentence(std::string_view text, std::size_t start, std::size_t end);

// Whether the word at [start, end) stands beside a capitalised word, only spaces between them on its line
// (a name spelt out with capitals: Restricted SHell, The OPerating System).
bool besideCapitalisedWord(std::string_view text, std::size_t start, std::size_t end);

// Whether the word at [start, end) stands between ASCII double quotes ("this friday") that a Japanese sentence
// quotes: Japanese characters just before the opening or just after the closing quote, a space apart at most.
// Such a quotation gives text as a program reads or prints it, in its own capitals.
bool isQuotedLiteral(std::string_view text, std::size_t start, std::size_t end);

// Start of the character that ends just before `pos` in a Shift-JIS text (`pos` itself when it is 0).
std::size_t previousCharStart(std::string_view text, std::size_t pos);

}  // namespace zmprf::spell
