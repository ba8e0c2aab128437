// The request client: builds a request, frames it, runs the host program and reads its one answer.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ferro::client {

// The JSON body of a proofreading request for a UTF-8 text, with a preset number or an option list
// (a JSON array of {"id", "value"}). False (with `error`) when the text is not valid UTF-8 or the list is not
// an array of such objects.
bool proofreadRequest(const std::string& utf8Text, std::optional<int> presetID, const std::string& optionsJson,
                      std::string& body, std::string& error);

// The JSON body of a request that names a function, with an optional preset number and ignore key.
std::string functionRequest(const std::string& function, std::optional<int> presetID,
                            std::optional<std::uint32_t> ignoreKey);

// The 4-byte little-endian length followed by the body.
std::string frameRequest(const std::string& body);

struct HostAnswer {
  bool ran = false;       // the host could be started
  int exitCode = -1;      // its exit status (0-255), -1 when it did not exit normally
  bool answered = false;  // exactly one well-formed frame came back
  std::string answer;     // the answer's JSON text
  std::string error;      // why there is no answer
};

// A proofreading answer as readable lines: "FILE:LINE:COLUMN: reason: detail" (line and column counted from 1,
// the column in UTF-16 units as the host counts), the detail's further lines indented, then the candidates.
struct Listing {
  bool isProofreading = false;  // the answer is a proofreading answer (or a plain answer with a code)
  int statusCode = 0;
  std::string text;     // the findings, one block each
  std::string summary;  // "N findings" or why the check failed
};
Listing listFindings(const std::string& answerJson, const std::string& fileLabel);

// A failing answer code in words.
std::string answerCodeMeaning(int code);

// The host program: $FERROLINT_HOST, else vantrel beside the running program.
std::string defaultHostPath();

// For a caller whose signal handlers must end the host before the caller ends: askHost keeps the running
// host's process id in `*pid` from its start until just before it is reaped (0 otherwise), and blocks the
// signals of `held` while it changes it, so that a handler reading it never misses a host that runs nor meets
// the id of one already reaped (which another process may have taken by then). The host itself starts with the
// caller's signal mask.
struct HostTracking {
  std::atomic<pid_t>* pid = nullptr;
  sigset_t held{};
};

// Runs the host, writes the frame to its standard input, closes it and reads its standard output to the end.
// `environment` ("NAME=value" entries) replaces this process's environment for the host when it is given.
HostAnswer askHost(const std::string& hostPath, const std::string& frame,
                   const std::vector<std::string>* environment = nullptr, const HostTracking* tracking = nullptr);

}  // namespace ferro::client
