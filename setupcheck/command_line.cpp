/*
 * Turns command-line text or arguments into the request the check works from. SplitCommandLine
 * cuts a raw line into arguments, and ParseCommandLine walks such a list once from left to right,
 * keeping the outcome of the last L switch it reaches. A refused or missing path leaves resultPath
 * empty and sets a flag.
 */
#include "setupcheck/command_line.h"

namespace ferro::setupcheck {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Switches longer than this (after the '/' or '-') end the parsing.
constexpr std::size_t kLongestSwitch = 9;

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == u'"') {
      // Without a closing quote the argument runs to the end of the line; two quotes in a row give
      // an empty argument.
      std::size_t close = line.find(u'"', i + 1);
      std::size_t end = close == std::u16string_view::npos ? line.size() : close;
      arguments.emplace_back(line.substr(i + 1, end - i - 1));
      i = close == std::u16string_view::npos ? line.size() : close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !isBlank(line[end])) ++end;
    arguments.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return arguments;
}

CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (argument.empty() || (argument[0] != u'/' && argument[0] != u'-')) continue;
    std::u16string_view text = std::u16string_view(argument).substr(1);
    // A path standing where a switch could be counts too: "/tmp/l.txt" has nine characters after
    // its slash and is passed over, "/tmp/l1.txt" has ten and stops the parsing.
    if (text.size() > kLongestSwitch) break;
    if (text.empty() || (text[0] != u'L' && text[0] != u'l')) continue;
    result.resultPath.clear();
    result.resultPathTooLong = false;
    result.resultPathMissing = false;
    if (i + 1 >= arguments.size()) {
      result.resultPathMissing = true;
      break;
    }
    const std::u16string& path = arguments[++i];  // the path is not examined as a switch
    if (path.size() > kMaxResultPathLength) {
      result.resultPathTooLong = true;
    } else {
      result.resultPath = path;
    }
  }
  return result;
}

}  // namespace ferro::setupcheck
