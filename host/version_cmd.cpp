#include "host/version_cmd.h"

#include "host/checker_reg.h"
#include "host/client_agent.h"

#include <string>

namespace ferro::host {

bool CGetVersionCmd::Execute() {
  constexpr std::size_t kCapacity = 128;
  std::u16string clientId;
  CCheckerReg settings;
  if (!settings.GetClientID(clientId, kCapacity)) {
    RunClientIDAgent();
    settings.GetClientID(clientId, kCapacity);
  }
  m_bridge->GenerateVersionResultString(kAnswerVersion, clientId.c_str(), &m_answer, &m_answerLength);
  return m_answer != nullptr;
}

}  // namespace ferro::host
