/*
 * Drives a host command through its steps and turns its code, status and message into the JSON
 * answer. After a failed check the plain result is sent at once; otherwise Finish runs even when
 * Prepare or Execute failed, so an error set there still reaches the host. The answer buffer stays
 * with the command until its destructor gives it back to the bridge.
 */
#include "host/checker_cmd.h"

#include "host/option_properties.h"
#include "host/service_binding.h"

#include <cstring>
#include <utility>

namespace ferro::host {

const char16_t* GetStatusName(int status) {
  switch (status) {
    case kStatusSuccess:
      return u"SUCCESS";
    case kStatusWarning:
      return u"WARNING";
    default:
      return u"ERROR";
  }
}

CCheckerCmd::~CCheckerCmd() { JSONParserWrapper::ReleaseResponseString(m_answer); }

bool CCheckerCmd::Run() {
  if (m_bridge == nullptr) return false;
  if (!Validate()) {
    AnswerWithResult();
    return false;
  }
  bool prepared = Prepare();
  // Execute is skipped after a failed Prepare, so it may rely on what Prepare loaded.
  bool executed = prepared && Execute();
  Finish();
  return prepared && executed;
}

void CCheckerCmd::SetError(int code, std::u16string message) {
  m_code = code;
  m_status = kStatusError;
  m_message = std::move(message);
}

void CCheckerCmd::SetWarning(int code, std::u16string message) {
  m_code = code;
  m_status = kStatusWarning;
  m_message = std::move(message);
}

bool CCheckerCmd::AnswerWithResult() {
  return m_bridge->GenerateResultString(m_code, GetStatusName(m_status), m_message.c_str(), kAnswerVersion, &m_answer,
                                        &m_answerLength);
}

bool CCheckerCmd::Finish() {
  if (m_answer == nullptr) {
    if (m_status != kStatusError) return false;
    return AnswerWithResult();
  }
  // The length is measured afresh because the answer may have been started without it; addStatus
  // takes both by address and can replace them.
  m_answerLength = static_cast<unsigned int>(std::strlen(m_answer));
  return m_bridge->addStatus(m_code, GetStatusName(m_status), m_message.c_str(), &m_answer, &m_answerLength);
}

void CCheckerCmd::ApplyOptions(const OPTIONVALUES& values) {
  for (const PropertyCall& call : propertyCalls(values)) Lib_SetProperty(call.id, call.value);
}

bool CUnknownCmd::Validate() {
  SetError(302, u"");
  return false;
}

bool CUnknownCmd::Finish() {
  return m_bridge->GenerateResultString(m_code, u"ERROR", m_message.c_str(), kAnswerVersion, &m_answer,
                                        &m_answerLength);
}

}  // namespace ferro::host
