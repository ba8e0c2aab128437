// vantrel: the native-messaging host. One run answers one framed request on standard input with one framed
// answer on standard output.
#include "host/host_run.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main() {
  // A reader that went away makes the answer's write fail instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  ferro::host::TuneHeapForAnswers();
  int inFailed = ferro::host::SetBinaryUnbuffered(stdin);
  int outFailed = ferro::host::SetBinaryUnbuffered(stdout);
  if (inFailed != 0 || outFailed != 0) return ferro::host::kExitFailure;
  try {
    return ferro::host::runHost(0, 1);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vantrel: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "vantrel: unexpected failure\n");
  }
  return ferro::host::kExitFailure;
}
