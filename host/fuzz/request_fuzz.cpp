// Fuzz target for the host's framing, the request parser and the answer builders.
//
// The first byte of an input chooses what the rest is:
//   0: a request body, framed correctly and run through the host;
//   1: the raw standard input of the host (length and body as they come);
//   2: a current answer handed to the builders' add operations;
//   3: a text (UTF-16LE after a byte giving the line limit) cut into pieces as the proofreading command cuts
//      lines too long for the analyser.
// Besides crashes, it checks that the host writes nothing or exactly one frame of a JSON object with a status,
// and that adding to a JSON answer gives JSON again.
#include "bridge/pellisto.h"
#include "host/host_run.h"
#include "host/long_paragraphs.h"

#include <sys/mman.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int memoryFile(const std::string& bytes) {
  int fd = memfd_create("request-fuzz", 0);
  if (fd < 0) std::abort();
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string readAll(int fd) {
  std::string out;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

void runHostOn(const std::string& input) {
  int in = memoryFile(input);
  int out = memoryFile("");
  int exitCode = ferro::host::runHost(in, out);
  std::string output = readAll(out);
  close(in);
  close(out);
  if (exitCode != 0 && exitCode != ferro::host::kExitFailure) std::abort();
  if (output.empty()) return;
  if (output.size() < 4) std::abort();
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(output[static_cast<std::size_t>(i)]);
  if (output.size() != 4 + static_cast<std::size_t>(length)) std::abort();
  nlohmann::json answer = nlohmann::json::parse(output.begin() + 4, output.end(), nullptr, false);
  if (!answer.is_object() || !answer.contains("statusCode") || !answer["statusCode"].is_number_integer()) std::abort();
}

void addToAnswer(const std::string& current) {
  bool wasJson = nlohmann::json::accept(current);
  JSONParserWrapper wrapper;
  char* buffer = static_cast<char*>(std::malloc(current.size() + 1));
  if (buffer == nullptr) return;
  std::copy(current.begin(), current.end(), buffer);
  buffer[current.size()] = '\0';
  unsigned int length = static_cast<unsigned int>(current.size());
  const char16_t* candidates[] = {u"候補", nullptr};
  wrapper.addProofreadResultString(0, 1, 2, 3, u"理由", u"詳細\"\\", 2, candidates, 1, 7, &buffer, &length);
  if (buffer == nullptr) std::abort();
  bool isJson = nlohmann::json::accept(std::string(buffer, length));
  if (wasJson && !isJson) std::abort();
  wrapper.addStatus(200, u"SUCCESS", u"", &buffer, &length);
  if (buffer == nullptr || !nlohmann::json::accept(std::string(buffer, length))) std::abort();
  JSONParserWrapper::ReleaseResponseString(buffer);
}

// The pieces hold the text and the line feeds put in, nothing else; every piece of a cuttable text is within the
// limit; every offset maps back to the unit it names.
void cutIntoPieces(const std::string& bytes) {
  if (bytes.empty()) return;
  const std::size_t limit = 1 + static_cast<unsigned char>(bytes[0]) % 32;
  std::u16string text;
  for (std::size_t i = 1; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  const ferro::host::PiecedText pieced = ferro::host::cutLongLines(text, limit);
  if (pieced.uncuttable) return;
  if (pieced.text.size() != text.size() + pieced.inserted.size()) std::abort();
  std::size_t run = 0;
  for (std::size_t at = 0, next = 0; at < pieced.text.size(); ++at) {
    const char16_t unit = pieced.text[at];
    if (next < pieced.inserted.size() && pieced.inserted[next] == at) {
      if (unit != u'\n') std::abort();
      ++next;
      run = 0;
      continue;
    }
    const int original = ferro::host::originalOffset(pieced.inserted, static_cast<int>(at));
    if (original < 0 || static_cast<std::size_t>(original) >= text.size() || text[static_cast<std::size_t>(original)] != unit) {
      std::abort();
    }
    run = unit == u'\n' || unit == u'\r' ? 0 : run + 1;
    if (run > limit) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No settings store: the log setting is off and nothing is written to the temporary folder.
  if (std::getenv("FERROLINT_REGISTRY_DIR") == nullptr) setenv("FERROLINT_REGISTRY_DIR", "/nonexistent/ferrolint", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto n = static_cast<std::uint32_t>(rest.size());
      std::string framed{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                         static_cast<char>(n >> 24)};
      runHostOn(framed + rest);
      break;
    }
    case 1:
      runHostOn(rest);
      break;
    case 2:
      addToAnswer(rest);
      break;
    default:
      cutIntoPieces(rest);
      break;
  }
  return 0;
}
