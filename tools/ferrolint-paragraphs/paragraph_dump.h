// The paragraph dump behind ferrolint-paragraphs: a text cut into logical paragraphs and sentences,
// each printed with its position in the whole text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace ferrolint::tools {

struct ParagraphDumpOptions {
    bool keepSpaces = true;        // keep blanks inside sentences
    std::u16string quotePrefixes;  // comma-separated prefixes of quote lines
    std::u16string ruleFile;       // sentence-split rule file; empty: the built-in rules
    std::uint32_t maxLength = 0xFFFFFFFFu;
};

// One line per paragraph and per sentence:
//   paragraph 1 [0,42] 今日は…
//     sentence 1 [0,12] 今日は晴れ。
// [start,length] are UTF-16 units of the whole text; an empty paragraph prints "paragraph N (empty)".
// Output is UTF-8.
std::string dumpParagraphs(const std::u16string& text, const ParagraphDumpOptions& options);

// Reads a text file in any of the supported encodings (a byte order mark is dropped, line ends are kept).
// False with a message when it cannot be read.
bool readTextFile(const std::string& path, std::u16string& text, std::string& error);

// The command line: ferrolint-paragraphs [--keep-spaces=0|1] [--quote=PREFIXES] [--rules=FILE]
// [--max-length=N] FILE. Returns the exit code: 0 done, 1 the file cannot be read, 2 bad usage.
int runParagraphDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ferrolint::tools
