// appendIgnoreData: finds the ignore id in the latest proofreading run's ignore-record file and hands the key
// text and data to the checking service. Answers 200, or 303 (no file, no record) / 304 (refused).
#pragma once

#include "host/checker_cmd.h"

#include <cstdint>
#include <string>

namespace ferro::host {

class CAppendIgnoreKeyCmd : public CCheckerCmd {
 public:
  CAppendIgnoreKeyCmd(JSONParserWrapper* bridge, std::uint32_t ignoreId)
      : CCheckerCmd(bridge, CommandKind::appendIgnoreData), m_ignoreId(ignoreId) {}

 protected:
  bool Prepare() override;
  bool Execute() override;
  bool Finish() override;

 private:
  std::uint32_t m_ignoreId;
  std::string m_file;  // the file's bytes, read by Prepare
};

}  // namespace ferro::host
