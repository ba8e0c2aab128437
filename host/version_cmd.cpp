#include "host/version_cmd.h"

#include "host/checker_reg.h"
#include "host/client_agent.h"
#include "platform/codec.h"
#include "platform/registry.h"

#include <string>

namespace ferro::host {

bool CGetVersionCmd::Execute() {
  constexpr std::size_t kCapacity = 128;
  std::u16string clientId;
  CCheckerReg settings;
  // A settings file that cannot be read is named in the answer's reason (its status stays 200).
  if (!settings.GetClientID(clientId, kCapacity, &m_message)) {
    // A store that cannot be written (its folder is no folder, its file a link into another user's folder) is
    // named instead: no agent is started, since it could not store an identifier there either.
    const std::string problem = platform::registryWriteProblem(platform::RegistryScope::currentUser);
    if (!problem.empty()) {
      m_message = u"no client identifier: the user settings cannot be written (" + platform::fromUtf8(problem) + u")";
    } else {
      RunClientIDAgent();
      settings.GetClientID(clientId, kCapacity, &m_message);
    }
  }
  m_bridge->GenerateVersionResultString(kAnswerVersion, clientId.c_str(), &m_answer, &m_answerLength);
  return m_answer != nullptr;
}

}  // namespace ferro::host
