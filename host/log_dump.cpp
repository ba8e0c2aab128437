#include "host/log_dump.h"

#include "host/checker_reg.h"
#include "platform/system.h"

#include <cstring>
#include <fstream>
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
  // The file exists already (created private to the user); open it without creating another.
  std::ofstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!out) return;
  out.write(text, static_cast<std::streamsize>(length));
}

}  // namespace ferro::host
