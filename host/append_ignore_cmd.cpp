#include "host/append_ignore_cmd.h"

#include "host/ignore_records.h"
#include "host/service_binding.h"

namespace ferro::host {

bool CAppendIgnoreKeyCmd::Prepare() {
  if (!readIgnoreRecordFile(ignoreRecordPath(), m_file)) {
    SetError(303, u"");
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
    SetError(304, u"");
    return false;
  }
  return true;
}

bool CAppendIgnoreKeyCmd::Finish() { return AnswerWithResult(); }

}  // namespace ferro::host
