#include "host/host_run.h"

#include "host/frame_io.h"
#include "host/log_dump.h"
#include "host/request_dispatcher.h"
#include "platform/large_page_heap.h"
#include "platform/system.h"

#include <fcntl.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace ferro::host {
namespace {

bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

// A stand-alone error answer (codes 300 and 301), built by a wrapper of its own.
struct ErrorAnswer {
  char* buffer = nullptr;
  unsigned int length = 0;
  ErrorAnswer() = default;
  ErrorAnswer(const ErrorAnswer&) = delete;
  ErrorAnswer& operator=(const ErrorAnswer&) = delete;
  ~ErrorAnswer() { JSONParserWrapper::ReleaseResponseString(buffer); }
};

void buildErrorAnswer(int code, ErrorAnswer& answer) {
  JSONParserWrapper wrapper;
  wrapper.GenerateErrorResponseString(code, u"ERROR", u"", kAnswerVersion, &answer.buffer, &answer.length);
}

// The answer with code 301 as the builder makes it, for when not even that can be built (no memory left).
constexpr char kAnswerNotBuilt[] = R"({"version":"1.0","statusCode":301,"statusType":"ERROR","reason":""})";

// Code 301 in place of an answer that is too large or could not be built at all.
void writeAnswerNotBuilt(int outFd) {
  ErrorAnswer answer;
  buildErrorAnswer(301, answer);
  if (answer.buffer != nullptr) {
    WriteResponse(outFd, answer.buffer, answer.length);
  } else if (isOpen(outFd)) {
    writeFrame(outFd, kAnswerNotBuilt, sizeof kAnswerNotBuilt - 1);
  }
}

}  // namespace

void UseTheInstallationsOwnSettings() {
  const std::filesystem::path program = platform::executablePath();
  if (program.empty()) return;
  if (platform::isRegularFile(program.parent_path().parent_path() / "share" / "ferrolint" / "installation.txt")) {
    ::unsetenv("FERROLINT_REGISTRY_DIR");
    ::unsetenv("FERROLINT_DATA_DIR");
    ::unsetenv("FERROLINT_IPADIC_DIR");
  }
}

void TuneHeapForAnswers() {
  constexpr int kKeep = 64 * 1024 * 1024;  // well above the largest answer (1 MiB) and its copies
  mallopt(M_TRIM_THRESHOLD, kKeep);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

void PrepareHeapForRequest(std::uint32_t requestBytes) {
  // What a run needs at most, measured: about 3 MiB to open the dictionaries, 45 bytes per byte of text for the
  // analysis in line, and room for the analysis lanes' engine copies and queued paragraphs (a margin costs
  // nothing: pages never touched are never backed). It stays in the process (TuneHeapForAnswers).
  const std::size_t expected = (std::size_t{8} << 20) + std::size_t{96} * requestBytes;
  ferro::platform::useLargePagesForMainHeap(expected);
}

int SetBinaryUnbuffered(std::FILE* stream) {
  // Streams on this platform never translate line ends: binary mode needs no step.
  if (std::setvbuf(stream, nullptr, _IONBF, 0) != 0) {
    std::perror("Cannot set zero buffer");
    return 1;
  }
  return 0;
}

bool WriteResponse(int outFd, const char* buffer, unsigned int length) {
  if (buffer == nullptr) return false;
  LogDump(buffer);
  if (!isOpen(outFd)) return false;
  return writeFrame(outFd, buffer, length);
}

int runHost(int inFd, int outFd, const CommandFactory& factory) {
  if (!isOpen(inFd)) return kExitFailure;

  std::uint32_t length = 0;
  if (!readFrameLength(inFd, length)) return kExitFailure;

  if (length > kMaxRequestBytes) {
    ErrorAnswer answer;
    buildErrorAnswer(300, answer);
    if (answer.buffer != nullptr) {
      LogDump(answer.buffer);
      if (isOpen(outFd)) writeFrame(outFd, answer.buffer, answer.length);
    }
    // The body is not read as a request; what the sender is still writing of it is taken and dropped, so that
    // a browser, which writes the whole message before it reads the answer, gets the answer.
    discardInput(inFd, length, kDiscardIdleMs);
    ReleaseLogFlag();
    return kExitFailure;
  }

  PrepareHeapForRequest(length);
  std::unique_ptr<char[]> body(new (std::nothrow) char[length + 1]());
  if (!body) return kExitFailure;

  if (readFrameBody(inFd, body.get(), length) < length) {
    LogDump(body.get());
    body.reset();
    ReleaseLogFlag();
    return 0;
  }
  LogDump(body.get());

  {
    CRequestDispatcher dispatcher(factory);
    dispatcher.Parse(body.get(), static_cast<int>(length));
    body.reset();  // the command holds what it needs of the request; a long text is not kept twice while it runs
    if (CCheckerCmd* command = dispatcher.command()) {
      command->Run();
      if (command->answer() == nullptr || command->answerLength() > kMaxAnswerBytes) {
        // Too large, or not built: the bridge ran out of memory while building it.
        writeAnswerNotBuilt(outFd);
      } else {
        WriteResponse(outFd, command->answer(), command->answerLength());
      }
    }
  }
  body.reset();
  ReleaseLogFlag();
  return 0;
}

}  // namespace ferro::host
