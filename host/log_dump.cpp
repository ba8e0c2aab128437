#include "host/log_dump.h"

#include "host/checker_reg.h"
#include "platform/system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace ferro::host {
namespace {

std::unique_ptr<int> g_logFlag;

}  // namespace

int IsLogEnabled() {
  if (!g_logFlag) {
    CCheckerReg settings;
    g_logFlag = std::make_unique<int>(settings.GetLogFlag() ? 1 : 0);
  }
  return *g_logFlag;
}

void ReleaseLogFlag() { g_logFlag.reset(); }

void LogDump(const char* text) {
  if (IsLogEnabled() == 0 || text == nullptr) return;
  std::size_t length = std::strlen(text);
  std::filesystem::path path = ferro::platform::createUniqueTempFile("ZMF");
  if (path.empty()) return;
  // The file exists already (created private to the user); open it without creating another, and never
  // through a link put at its name meanwhile.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  for (std::size_t done = 0; done < length;) {
    const ssize_t n = ::write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace ferro::host
