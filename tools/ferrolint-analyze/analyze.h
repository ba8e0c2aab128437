// The analysis printer behind `ferrolint-analyze`: thin main, testable library call.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ferro::tools {

struct AnalyzeOptions {
    std::vector<std::string> dictionaries; // appended in order; empty: the installed system dictionary
    bool noDictionary = false;             // analyse without any dictionary
};

// Splits text into sentences (each line a paragraph, cut by the engine's sentence splitter) and prints
// each sentence's morphemes:
// start, length, surface, code, code name, reading, number string and word ids. Returns 0 on
// success; messages go to err.
int analyzeText(const std::u16string& text, const AnalyzeOptions& options, std::ostream& out, std::ostream& err);

// The command line: ferrolint-analyze [--dic PATH]... [--no-dic] FILE ("-" reads standard input).
int analyzeMain(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace ferro::tools
