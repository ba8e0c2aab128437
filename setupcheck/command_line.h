// The setup check's command line: "/L <result file>" (or "-L", any case, any further letters) names the
// file that receives the result message; everything else is ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::setupcheck {

// The longest result path taken, in UTF-16 units.
inline constexpr std::size_t kMaxResultPathLength = 259;

struct CommandLine {
  std::u16string resultPath;       // empty: no result file
  bool resultPathTooLong = false;  // the last path given was longer than kMaxResultPathLength and refused
  bool resultPathMissing = false;  // the last /L had no argument after it
};

// Splits one command-line text into arguments: separated by SPACE or TAB; an argument that begins with a
// double quote runs to the next double quote, neither of which is part of it.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

// Reads the arguments (without the program name). A switch is an argument beginning with '/' or '-'. A
// switch of ten or more characters after its '/' or '-' ends the parsing (what was found so far stays). A
// switch whose first letter is L takes the next argument as the result path; that argument is not looked at
// as a switch, so absolute paths such as "/tmp/l.txt" are taken as they are. A later /L replaces the path.
// A path longer than kMaxResultPathLength is refused, and so is a missing one: no result file.
CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace ferro::setupcheck
