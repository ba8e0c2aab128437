// getVersion: the version text with the analytics client identifier; when none is stored, the agent is
// started once to obtain one. A missing identifier is answered as an empty one with 200.
#pragma once

#include "host/checker_cmd.h"

namespace ferro::host {

class CGetVersionCmd : public CCheckerCmd {
 public:
  explicit CGetVersionCmd(JSONParserWrapper* bridge) : CCheckerCmd(bridge, CommandKind::version) {}

 protected:
  bool Execute() override;
};

}  // namespace ferro::host
