// One run of the native-messaging host: read one framed request, let one command answer it, write one framed
// answer. The program's main only prepares the standard streams and calls runHost on descriptors 0 and 1.
#pragma once

#include "host/command_factory.h"

#include <cstdint>
#include <cstdio>

namespace ferro::host {

inline constexpr int kExitFailure = -1;

// Runs one request from `inFd` and writes its answer to `outFd`. Returns the exit code: 0, or kExitFailure when
// the request could not be framed (no length, a length over the limit, no memory for the body).
//
//   no length, or fewer than 4 bytes        -> no answer, kExitFailure
//   length over 204800                      -> answer 300 "ERROR", kExitFailure; the body is not read
//   body ends early                         -> no answer, 0
//   no command (unreadable request, ...)    -> no answer, 0
//   answer of 1048576 bytes or more         -> answer 301 "ERROR" in its place, 0
int runHost(int inFd, int outFd, const CommandFactory& factory = defaultCommandFactory());

// An installed host (its installation's mark, share/ferrolint/installation.txt, beside its program folder) uses
// the settings stores and data of its installation, whoever started it: the variables that point a build's
// programs at another store, data or analyser dictionary folder (FERROLINT_REGISTRY_DIR, FERROLINT_DATA_DIR,
// FERROLINT_IPADIC_DIR), which a browser started from a developer's shell passes on, are dropped for the host and
// the agent it starts.
void UseTheInstallationsOwnSettings();

// Keeps freed heap memory in the process instead of returning it to the system at once. An answer grows one
// entry at a time and every step allocates, copies and releases the whole answer; with the default settings
// each step also maps and unmaps its pages, which makes a long answer many times slower.
void TuneHeapForAnswers();
// Grows the heap at once to what a request of requestBytes will use and asks the system to back it with large
// pages where it can: a long text otherwise touches thousands of fresh 4 KiB pages one fault at a time (a fifth of
// the host's time at 100 KB). The run's allocations then start on the first large page (the heap below it,
// wherever the system started the heap, is left as address space). Costs about 2 MB of resident memory (partly
// used large pages).
void PrepareHeapForRequest(std::uint32_t requestBytes);

// Puts a C stream into binary, unbuffered mode: 0 on success, nonzero when it cannot be made unbuffered.
// Prints "Cannot set mode" / "Cannot set zero buffer" through perror when a step fails.
int SetBinaryUnbuffered(std::FILE* stream);

// Writes one answer frame to `outFd` (length as given, then the bytes), dumping it first when logging is on.
// False when there is no buffer or a write fails.
bool WriteResponse(int outFd, const char* buffer, unsigned int length);

}  // namespace ferro::host
