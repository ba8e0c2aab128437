// The request dispatcher: hands the request body to the bridge and turns the request it reports into one
// command object.
#pragma once

#include "bridge/pellisto.h"
#include "host/checker_cmd.h"
#include "host/command_factory.h"

#include <cstdint>
#include <memory>

namespace ferro::host {

class CRequestDispatcher {
 public:
  explicit CRequestDispatcher(const CommandFactory& factory = defaultCommandFactory());
  ~CRequestDispatcher();  // the command first, then the bridge
  CRequestDispatcher(const CRequestDispatcher&) = delete;
  CRequestDispatcher& operator=(const CRequestDispatcher&) = delete;

  // Parses the body (exactly `length` bytes); the bridge reports the request through OnRequestCallBack.
  void Parse(const char* body, int length);

  // Makes the command for one request (see the table in the .cpp) and stores it, replacing and destroying an
  // earlier one. False when it makes none: no function and no text, or the command could not be allocated.
  bool CreateCommand(const char16_t* pwText, const char16_t* pwFunction, int presetID, const OPTDATABASE* pOptArray,
                     int optArraySize, std::uint32_t ignoreKey);

  CCheckerCmd* command() const { return m_command.get(); }
  JSONParserWrapper* bridge() const { return m_bridge.get(); }

 private:
  static bool OnRequestCallBack(std::intptr_t target, const char16_t* pwText, const char16_t* pwFunction, int presetID,
                                OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey);

  const CommandFactory& m_factory;
  std::unique_ptr<JSONParserWrapper> m_bridge;
  std::unique_ptr<CCheckerCmd> m_command;
};

}  // namespace ferro::host
