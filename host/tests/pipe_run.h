// Runs a program with its standard input and output on pipes, as the browser runs the host.
#pragma once

#include <string>
#include <vector>

namespace ferro::testing {

struct PipeRunOptions {
  std::vector<std::string> args;         // after the program path
  std::vector<std::string> environment;  // "NAME=value", the whole environment of the child
  std::size_t chunk = 0;                 // write the input in pieces of this size (0: all at once)
  int pauseMicros = 0;                   // pause between pieces
  bool closeInput = true;                // false: keep the input open until the program has ended
  // The program is killed when it runs longer; 0, the default, waits for its end however long it takes (a test
  // must not depend on how fast a loaded machine runs it: a program that hangs is ended with its test by ctest).
  int timeoutMs = 0;
};

struct PipeRunResult {
  int exitCode = -1;  // the exit status (0-255), -1 when the program did not exit normally
  bool timedOut = false;
  double processorSeconds = 0;  // the program's user and system time (with its children's that it waited for)
  std::string output;  // everything the program wrote to standard output
  std::size_t inputWritten = 0;  // how much of the input the program took before it closed its input
};

PipeRunResult runWithPipes(const std::string& program, const std::string& input, const PipeRunOptions& options);

// The 4-byte little-endian length followed by the body.
std::string frame(const std::string& body);

// Splits one answer frame; false when the output is not exactly one frame.
bool unframe(const std::string& output, std::string& body);

}  // namespace ferro::testing
