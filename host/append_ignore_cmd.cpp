#include "host/append_ignore_cmd.h"

#include "host/ignore_records.h"
#include "host/service_binding.h"
#include "platform/codec.h"

#include <utility>

namespace ferro::host {
namespace {
// The longest reason taken from the service; a longer one is left out. It names paths, each up to PATH_MAX bytes
// (a dictionary under a home of 4,000 bytes made a reason of 4,100 units, which was left out whole).
constexpr int kMaxMessageUnits = 65536;
}  // namespace

bool CAppendIgnoreKeyCmd::Prepare() {
  const std::filesystem::path path = ignoreRecordPath();
  if (!readIgnoreRecordFile(path, m_file)) {
    // No private temporary folder, or something else at the records' name, is named; a missing file is not.
    SetError(303, platform::fromUtf8(ignoreRecordFileProblem(path)));
    return false;
  }
  return true;
}

bool CAppendIgnoreKeyCmd::Execute() {
  std::u16string keyText, data;
  bool found = findIgnoreRecord(m_file, m_ignoreId, keyText, data);
  m_file.clear();
  if (!found) {
    SetError(303, u"");
    return false;
  }
  if (Lib_AppendIgnoreKey(keyText, data) == 0) {
    // Why the service refused it (a full disk, a busy dictionary) goes with the answer as its reason.
    std::u16string why;
    if (const int length = Lib_GetLastMessage(nullptr); length > 0 && length <= kMaxMessageUnits) {
      std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
      Lib_GetLastMessage(buffer.data());
      why.assign(buffer.c_str());
    }
    SetError(304, std::move(why));
    return false;
  }
  return true;
}

bool CAppendIgnoreKeyCmd::Finish() { return AnswerWithResult(); }

}  // namespace ferro::host
