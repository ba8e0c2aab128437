#include "host/host_run.h"

#include "host/frame_io.h"
#include "host/log_dump.h"
#include "host/request_dispatcher.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

void TuneHeapForAnswers() {
  constexpr int kKeep = 64 * 1024 * 1024;  // well above the largest answer (1 MiB) and its copies
  mallopt(M_TRIM_THRESHOLD, kKeep);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

namespace {

// A block reaching from the heap's top chunk up to the first large-page boundary above it, taken once and kept
// (its address in a static, so that leak checkers see it held). Only its first page is ever touched.
void* g_belowLargePage = nullptr;

// The start of the main heap's top chunk: it ends at the program break (glibc's main heap grows by moving the
// break); 0 when the allocator does not say.
std::uintptr_t topChunkStart(std::uintptr_t breakAt) {
  const struct mallinfo2 info = mallinfo2();
  if (info.keepcost == 0 || info.keepcost > breakAt) return 0;
  return breakAt - info.keepcost;
}

}  // namespace

void PrepareHeapForRequest(std::uint32_t requestBytes) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // What a run needs at most, measured: about 3 MiB to open the dictionaries, 45 bytes per byte of text for the
  // analysis in line, and room for the analysis lanes' engine copies and queued paragraphs (a margin costs
  // nothing: pages never touched are never backed).
  const std::size_t expected = (std::size_t{8} << 20) + std::size_t{96} * requestBytes;
  void* const before = ::sbrk(0);
  void* block = std::malloc(expected);
  if (block == nullptr) return;
  std::free(block);  // stays in the process (TuneHeapForAnswers): the heap's top now spans the whole run
  void* const after = ::sbrk(0);
  if (before == reinterpret_cast<void*>(-1) || after == reinterpret_cast<void*>(-1)) return;
  const auto breakAt = reinterpret_cast<std::uintptr_t>(after);
  const std::uintptr_t top = topChunkStart(breakAt);
  // Large pages from the first boundary above the top chunk's start (or, when that is unknown, above the old
  // break) to the last one below the new break.
  const std::uintptr_t from =
      ((top != 0 ? top : reinterpret_cast<std::uintptr_t>(before)) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = breakAt & ~(kLargePage - 1);
  // Best effort: without large pages (or under an allocator that does not grow the heap) nothing changes.
  if (to <= from || ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return;
  // Below the first boundary every page would be faulted in on its own (up to 2 MiB of them, wherever the
  // system happened to start the heap), and the set-up of a run takes them first. A block from the top chunk's
  // start to the boundary, taken after the advice (its end marks the first large page), makes the run's
  // allocations start on the boundary. Where little lies below it, that little is left to the free lists.
  constexpr std::uintptr_t kChunkHeader = sizeof(std::size_t);
  if (top != 0 && g_belowLargePage == nullptr && from - top >= 64 * 1024) {
    g_belowLargePage = std::malloc(from - top - kChunkHeader);
  }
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
