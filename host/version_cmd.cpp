#include "host/version_cmd.h"

#include "host/checker_reg.h"
#include "host/client_agent.h"
#include "platform/codec.h"
#include "platform/registry.h"

#include <chrono>
#include <string>

namespace ferro::host {

bool CGetVersionCmd::Execute() {
  constexpr std::size_t kCapacity = kClientIdCapacity;
  // The answer comes within the agent's bound, also while another process keeps the settings store's lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAgentWaitMs);
  platform::registrySetLockDeadline(deadline);
  struct ClearDeadline {
    ~ClearDeadline() { platform::registryClearLockDeadline(); }
  } clearDeadline;
  std::u16string clientId;
  CCheckerReg settings;
  // A settings file that cannot be read is named in the answer's reason (its status stays 200).
  std::u16string unusable;  // what is wrong with a value stored under the identifier's name
  if (!settings.GetClientID(clientId, kCapacity, &m_message, &unusable)) {
    const std::u16string stored = unusable.empty() ? u"" : unusable + u", and no other can be stored: ";
    // A store that cannot be written (its folder is no folder, its file a link into another user's folder) is
    // named instead: no agent is started, since it could not store an identifier there either.
    const std::string problem = platform::registryWriteProblem(platform::RegistryScope::currentUser);
    if (!problem.empty()) {
      m_message = u"no client identifier: " + stored + u"the user settings cannot be written (" +
                  platform::fromUtf8(problem) + u")";
    } else {
      std::string why;
      RunClientIDAgent(deadline, &why);
      settings.GetClientID(clientId, kCapacity, &m_message);
      // No identifier after all: say why when it can be told (the agent cannot run, the store is busy).
      if (clientId.empty() && m_message.empty()) {
        if (!why.empty()) {
          m_message = u"no client identifier: " + stored + platform::fromUtf8(why);
        } else if (!unusable.empty()) {
          m_message = u"no client identifier: " + unusable;
        }
      }
    }
  }
  m_bridge->GenerateVersionResultString(kAnswerVersion, clientId.c_str(), &m_answer, &m_answerLength);
  return m_answer != nullptr;
}

}  // namespace ferro::host
