// Code quoted in prose: command options, paths, file and host names, assignments, identifiers joined by
// underscores and the command lines around them. Japanese technical writing quotes them in ASCII among its
// sentences; their words are the program's own, not misspelt English.
#pragma once

#include <cstddef>
#include <string_view>

namespace zmprf::spell {

// Whether the word at [start, end) of a Shift-JIS text is written in code notation: an option after "-" or
// "--", a part of a path or file name (joined to "/" or "." on either side), a word holding "=", "_", "@",
// "\", "|", "$", "%", "~", ":" or ";" or a lower-case name after a dot, a function or a manual page named
// with "(" directly after it, or a word on a line of code: the ASCII stretch around it (up to Japanese
// characters or the end of the line) holds an option, a prompt, an assignment, a pipe or a path.
bool isCodeNotation(std::string_view text, std::size_t start, std::size_t end);

// Start of the character that ends just before `pos` in a Shift-JIS text (`pos` itself when it is 0).
std::size_t previousCharStart(std::string_view text, std::size_t pos);

}  // namespace zmprf::spell
