/*
 * Starts a program with its standard input and output on pipes, feeds it bytes and collects its
 * output, exit status and processor time. A writer thread sends the input while the calling thread
 * reads the output, so a full pipe in one direction does not block the other. Reading stops at the
 * end of the output or at the deadline; then the child is reaped, the writer joined and the
 * remaining pipe ends closed, in that order. The framing functions convert between a message body
 * and its length-prefixed form.
 */
#include "pipe_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

namespace ferro::testing {

std::string frame(const std::string& body) {
  auto n = static_cast<std::uint32_t>(body.size());
  std::string out{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
                  static_cast<char>((n >> 24) & 0xFF)};
  return out + body;
}

bool unframe(const std::string& output, std::string& body) {
  if (output.size() < 4) return false;
  std::uint32_t n = 0;
  // Bytes are taken from the highest down, so 2C 01 00 00 gives 0x012C = 300; the unsigned cast
  // keeps bytes above 0x7F from sign-extending.
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(output[static_cast<std::size_t>(i)]);
  if (output.size() != 4 + static_cast<std::size_t>(n)) return false;
  body = output.substr(4);
  return true;
}

PipeRunResult runWithPipes(const std::string& program, const std::string& input, const PipeRunOptions& options) {
  // Without this, writing to a child that has already ended would kill the whole test program
  // instead of making write fail.
  signal(SIGPIPE, SIG_IGN);
  PipeRunResult result;
  int in[2], out[2];
  // Children started at the same time by other threads must not inherit these ends, or the end of
  // the output would be held back until they end too. dup2 clears the flag on the child's own
  // copies.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return result;

  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv, envp;
  // The pointers refer into the stored strings and are collected before fork, because the child of
  // a threaded process must not allocate memory.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = options.environment;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  // While the parent held this end open, read would never report the end of the output.
  close(out[1]);

  std::thread writer([&] {
    std::size_t chunk = options.chunk == 0 ? input.size() : options.chunk;
    for (std::size_t at = 0; at < input.size(); at += chunk) {
      std::size_t n = std::min(chunk, input.size() - at);
      ssize_t put = write(in[1], input.data() + at, n);
      if (put > 0) result.inputWritten += static_cast<std::size_t>(put);
      if (put != static_cast<ssize_t>(n)) break;
      if (options.pauseMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(options.pauseMicros));
    }
    if (options.closeInput) close(in[1]);
  });

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  char buffer[65536];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (options.timeoutMs > 0 && left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int ready = poll(&p, 1, options.timeoutMs > 0 ? static_cast<int>(left.count()) : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.processorSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  writer.join();
  if (!options.closeInput) close(in[1]);
  close(out[0]);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace ferro::testing
