// The engine behind the checking service: one proofreading object of the engine library, made through the
// component layer by its registered ProgID, with the default dictionaries of the installation and the
// options that the service's properties name. Checks run the engine's style command and copy every finding.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "outside/quarnel/service.h"

namespace ferro::quarnel {

// The ProgID by which the service creates the engine's proofreading object.
inline constexpr std::u16string_view kProofreadProgId = u"ZmProofReadCore5T.Proofread.3";

// The engine's failure HRESULT (0x80041000 + the engine's code) as an error value of the service (see
// docs/CHECKING-SERVICE.md); `duringOptions` for a failure while the options were set.
int errorValueOfHresult(std::int32_t hr, bool duringOptions);

class EngineSession {
 public:
  EngineSession();
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Runs the style command over `text` with the options (engine option name to value; every other option
  // keeps the engine's default). 0 and the findings in `results`, or an error value.
  int check(std::u16string_view text, const std::map<std::u16string, int>& options, std::vector<Result>& results);

  // Stores an ignore key (the text key and the record information of a finding) in the user dictionary,
  // creating the dictionary on first use. False when the engine or its user dictionary refuses it.
  bool appendIgnoreKey(std::u16string_view keyText, std::u16string_view recordInfo);

  // What the session has to say beside a check's results or a refused key (empty: nothing); see
  // TmLib_GetLastMessage. The first check of a process whose user dictionary is damaged says where it was kept.
  const std::u16string& lastMessage() const;
  void clearMessage();

 private:
  struct State;
  struct UserDictionary;
  // Makes the proofreading object and sets its dictionaries once; 0 or an error value.
  int open();
  bool attachOrSetAside(UserDictionary& dictionary, const std::u16string& path);
  // After a check failed on a dictionary while a user dictionary took part (changed on disk since it was
  // attached): opens the engine again, which checks the user dictionaries anew and sets a damaged one aside.
  // True when a user dictionary took part, so that the check is worth running again.
  bool reopenAfterDictionaryFailure(int attempt);
  int checkOnce(std::u16string_view text, const std::map<std::u16string, int>& options, std::vector<Result>& results);

  State* m_state;
};

// The label of a damaged user dictionary kept aside: "ZMTPRF2U.DIC.damaged-YYYYMMDD-HHMMSS".
inline constexpr const char* kDamagedLabel = "damaged";

}  // namespace ferro::quarnel
