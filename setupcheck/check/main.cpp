// check: run by an installer before an update. Asks running applications of the product family to close,
// waits for them, looks for product files in use, writes the result message to the file named by "/L <file>"
// and exits with 1 when something still runs or is in use, else 0.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/desktop/desktop.h"
#include "setupcheck/command_line.h"
#include "setupcheck/setup_check.h"

int main(int argc, char** argv) {
  using namespace ferro::setupcheck;
  // Installers pass "/L <file>" and the tool ignores every other argument; a lone --help, which no installer
  // passes, shows how it is used instead of running the check.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf(
        "usage: check [/L RESULT-FILE]\n"
        "Run by an installer before an update: asks running applications of the product family to close, waits\n"
        "for them and looks for product files in use. Writes the result message to RESULT-FILE and exits with 1\n"
        "when something still runs or is in use, else 0 (docs/SETUP-CHECK.md).\n");
    return 0;
  }
  try {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(ferro::platform::fromUtf8(argv[i]));
    CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.resultPathTooLong) {
      std::fprintf(stderr, "check: the result path is longer than %zu characters; no result file is written\n",
                   kMaxResultPathLength);
    } else if (commandLine.resultPathMissing) {
      std::fprintf(stderr, "check: /L is not followed by a result path; no result file is written\n");
    }
    ferro::platform::desktop::Desktop desktop = ferro::platform::desktop::Desktop::current();
    if (!desktop.isOpen()) {
      std::fprintf(stderr, "check: %s; running applications cannot be seen\n", desktop.errorText().c_str());
    }
    CheckContext context{defaultProductFamily(), desktop, "/", CheckTiming{}};
    std::string writeError;
    int result = RunCheck(commandLine, context, &writeError);
    if (!writeError.empty()) std::fprintf(stderr, "check: %s\n", writeError.c_str());
    return result;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "check: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "check: unexpected failure\n");
  }
  return 1;  // what could not be checked is reported as busy
}
