// vantrel: the native-messaging host. One run answers one framed request on standard input with one framed
// answer on standard output.
#include "host/host_run.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
  // Browsers start the host with their own arguments (the extension's origin, a manifest path), which it
  // ignores; only a lone --help is answered, for a person at a terminal.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: vantrel < FRAMED-REQUEST\n"
        "The native-messaging host: reads one request (a 4-byte little-endian length and UTF-8 JSON) on standard\n"
        "input and writes one answer the same way on standard output (docs/PROTOCOL.md). Try it with\n"
        "ferrolint-client, or ./ferrolint check FILE.\n");
    return 0;
  }
  ferro::host::UseTheInstallationsOwnSettings();
  // A reader that went away makes the answer's write fail instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Under a file size limit (ulimit -f) a write that passes it fails with EFBIG, which is answered as a full disk
  // is, instead of ending the host with no answer.
  std::signal(SIGXFSZ, SIG_IGN);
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
