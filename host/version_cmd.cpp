#include "host/version_cmd.h"

#include "host/checker_reg.h"
#include "host/client_agent.h"

#include <string>

namespace ferro::host {

bool CGetVersionCmd::Execute() {
  constexpr std::size_t kCapacity = 128;
  std::u16string clientId;
  CCheckerReg settings;
  // A settings file that cannot be read is named in the answer's reason (its status stays 200).
  if (!settings.GetClientID(clientId, kCapacity, &m_message)) {
    RunClientIDAgent();
    settings.GetClientID(clientId, kCapacity, &m_message);
  }
  m_bridge->GenerateVersionResultString(kAnswerVersion, clientId.c_str(), &m_answer, &m_answerLength);
  return m_answer != nullptr;
}

}  // namespace ferro::host
