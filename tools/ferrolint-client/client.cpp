/*
 * Builds JSON requests for a host program, runs that program once per request and turns its
 * proofreading answer into readable text. A body from proofreadRequest or functionRequest goes
 * through frameRequest, and askHost writes the resulting frame to the host's standard input and
 * reads one frame back from its standard output. The JSON inside that frame is what listFindings
 * expects. Failures come back as error text in the results; askHost also changes process-wide
 * state by ignoring SIGPIPE.
 */
#include "tools/ferrolint-client/client.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <cstring>

extern char** environ;

namespace ferro::client {

using nlohmann::json;

// Leaves `body` untouched on failure. An empty `optionsJson` omits the "options" member
// altogether, whereas "[]" passes the check and is sent as an empty array.
bool proofreadRequest(const std::string& utf8Text, std::optional<int> presetID, const std::string& optionsJson,
                      std::string& body, std::string& error) {
  json request = json::object();
  request["text"] = utf8Text;
  if (!optionsJson.empty()) {
    // With exceptions turned off, malformed input gives a discarded value, which is not an array
    // and so fails the same test as JSON of the wrong shape.
    json options = json::parse(optionsJson, nullptr, false);
    bool valid = options.is_array();
    for (const json& option : valid ? options : json::array()) {
      valid = valid && option.is_object() && option.contains("id") && option["id"].is_number_integer() &&
              option.contains("value") && option["value"].is_number_integer();
    }
    if (!valid) {
      error = "the options are not a JSON array of {\"id\": integer, \"value\": integer}";
      return false;
    }
    request["options"] = std::move(options);
  }
  if (presetID) request["presetID"] = *presetID;
  try {
    // Strings are checked for UTF-8 when they are serialised, not when they are stored, so bad
    // text shows up here as a type_error.
    body = request.dump();
  } catch (const json::type_error&) {
    error = "the text is not valid UTF-8";
    return false;
  }
  return true;
}

std::string functionRequest(const std::string& function, std::optional<int> presetID,
                            std::optional<std::uint32_t> ignoreKey) {
  json request = json::object();
  request["function"] = function;
  if (presetID) request["presetID"] = *presetID;
  if (ignoreKey) request["ignoreKey"] = *ignoreKey;
  // Bytes that are not valid UTF-8 become replacement characters instead of throwing, which is why
  // this builder needs no error result.
  return request.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Puts the body's byte count in front as four bytes, lowest first: a 300-byte body (0x12C) starts
// with 2C 01 00 00. askHost decodes the answer's prefix the same way.
std::string frameRequest(const std::string& body) {
  auto n = static_cast<std::uint32_t>(body.size());
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out + body;
}

std::string defaultHostPath() {
  // A variable that is set but empty counts as unset.
  if (const char* host = std::getenv("FERROLINT_HOST"); host && *host) return host;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "vantrel" : (self.parent_path() / "vantrel").string();
}

HostAnswer askHost(const std::string& hostPath, const std::string& frame, const std::vector<std::string>* environment,
                   const HostTracking* tracking) {
  HostAnswer result;
  std::signal(SIGPIPE, SIG_IGN);  // a host that stops reading early makes our write fail, not end us
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    result.error = std::string("cannot make pipes: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child closes the original descriptors after the dup2 steps. If it kept in[1], it would
  // hold its own input open and never see the end of the request.
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::string program = hostPath;
  char* argv[] = {program.data(), nullptr};
  // A null `environment` passes on this process's own variables, while an empty vector starts the
  // host with none. `envp` points into these copies, so they must stay unchanged until the spawn.
  std::vector<std::string> variables = environment ? *environment : std::vector<std::string>();
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // With tracking, the signals are held from before the start until the id is noted; the host gets the mask
  // that was in force before.
  sigset_t callerMask;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (tracking) {
    pthread_sigmask(SIG_BLOCK, &tracking->held, &callerMask);
    posix_spawnattr_setsigmask(&attributes, &callerMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  }
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so the message below uses `spawned` and not
  // errno.
  int spawned = posix_spawn(&pid, hostPath.c_str(), &actions, &attributes, argv, environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (tracking) {
    if (spawned == 0) tracking->pid->store(pid);
    pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
  }
  // The parent must drop the child's ends: while it held out[1], the read loop would never reach
  // end of file.
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    result.error = "cannot run " + hostPath + ": " + std::strerror(spawned);
    return result;
  }
  result.ran = true;

  // The host reads the whole request before it writes, so writing first and reading after cannot block both.
  for (std::size_t at = 0; at < frame.size();) {
    ssize_t put = write(in[1], frame.data() + at, frame.size() - at);
    if (put < 0 && errno == EINTR) continue;
    // Not treated as a failure here: the host may have sent an answer before it stopped reading,
    // so the output is still collected.
    if (put <= 0) break;  // the host stopped reading (it refused the request)
    at += static_cast<std::size_t>(put);
  }
  close(in[1]);

  std::string output;
  char buffer[65536];
  while (true) {
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (tracking) {
    // Waits for the end without reaping, so that the id stays the host's until the handler can no longer use it.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // The signals are held again so that a handler on this thread cannot run between clearing the
    // id and reaping. Once waitpid returns, the system may give the same id to another process.
    pthread_sigmask(SIG_BLOCK, &tracking->held, &callerMask);
    tracking->pid->store(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (tracking) pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
  // A host ended by a signal has no exit code, so `exitCode` keeps its initial value.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);

  if (output.empty()) {
    result.error = "the host gave no answer";
    return result;
  }
  std::uint32_t length = 0;
  // Starts at the highest byte: 2C 01 00 00 gives 300, so the output must be exactly 304 bytes.
  // The unsigned cast keeps bytes of 0x80 and above from being sign-extended.
  for (int i = 3; i >= 0 && output.size() >= 4; --i) {
    length = (length << 8) | static_cast<unsigned char>(output[static_cast<std::size_t>(i)]);
  }
  if (output.size() < 4 || output.size() != 4 + static_cast<std::size_t>(length)) {
    result.error = "the host's output is not one answer frame (" + std::to_string(output.size()) + " bytes)";
    return result;
  }
  result.answered = true;
  result.answer = output.substr(4);
  return result;
}

std::string answerCodeMeaning(int code) {
  switch (code) {
    case 300:
      return "the request is over the host's 204,800-byte limit";
    case 301:
      return "the answer would be over the host's 1 MiB limit";
    case 302:
      return "the request was refused (unknown preset or options)";
    case 303:
      return "no finding of the latest check has that ignore key";
    case 304:
      return "the ignore could not be stored";
    case 305:
      return "too many findings";
    case 309:
      return "the checking service could not be loaded or could not check";
    case 331:
      return "the proofreading engine is not registered or cannot be created (run ferrolint-register on liborvika.so)";
    case 332:
      return "a dictionary could not be opened";
    default:
      // Reached only by codes without a case of their own: 320 reads as a service failure, 306 as
      // a general error.
      return code >= 309 && code <= 334 ? "the checking service failed" : "the host answered an error";
  }
}

Listing listFindings(const std::string& answerJson, const std::string& fileLabel) {
  Listing listing;
  json answer = json::parse(answerJson, nullptr, false);
  if (!answer.is_object() || !answer.contains("statusCode") || !answer["statusCode"].is_number_integer()) {
    listing.summary = "the host's answer cannot be read";
    return listing;
  }
  listing.isProofreading = true;
  listing.statusCode = answer["statusCode"].get<int>();
  // Both codes go on to the findings; 400 only adds a remark to the summary.
  if (listing.statusCode != 200 && listing.statusCode != 400) {
    listing.summary =
        "the check failed with code " + std::to_string(listing.statusCode) + ": " + answerCodeMeaning(listing.statusCode);
    return listing;
  }
  const json findings = answer.value("findings", json::array());
  for (const json& finding : findings) {
    // Positions are counted from zero in the answer and from one in the listing. A missing one
    // becomes -1 and is shown as 0.
    auto number = [&finding](const char* key) { return finding.value(key, -1); };
    std::string where =
        fileLabel + ":" + std::to_string(number("startLine") + 1) + ":" + std::to_string(number("startPos") + 1);
    std::string detail = finding.value("detail", "");
    std::string indented;
    for (char c : detail) {
      indented += c;
      // Indents the continuation lines of a detail, so that they do not look like new findings.
      if (c == '\n') indented += "    ";
    }
    listing.text += where + ": " + finding.value("reason", "") + ": " + indented + "\n";
    std::string candidates;
    for (const json& candidate : finding.value("candidates", json::array())) {
      if (!candidate.is_string() || candidate.get<std::string>().empty()) continue;
      candidates += (candidates.empty() ? "" : " / ") + candidate.get<std::string>();
    }
    if (!candidates.empty()) listing.text += "    candidates: " + candidates + "\n";
  }
  listing.summary = std::to_string(findings.size()) + (findings.size() == 1 ? " finding" : " findings");
  if (listing.statusCode == 400) listing.summary += " (some options were not recognised)";
  return listing;
}

}  // namespace ferro::client
