// Which command object answers which request. The dispatcher picks the kind of command from the request's
// fields and asks a factory for the object; tests replace single commands through a subclass.
#pragma once

#include "bridge/pellisto.h"
#include "host/checker_cmd.h"

#include <cstdint>
#include <memory>
#include <span>

namespace ferro::host {

// The fields of one request as the bridge reported them; the texts are valid only during the request callback,
// so a command copies what it keeps.
struct RequestFields {
  const char16_t* text = nullptr;      // null when the request has none
  const char16_t* function = nullptr;  // null when the request names no function
  int presetID = -1;
  std::span<const OPTDATABASE> options;  // the option list (empty when there is none)
  int optArraySize = -1;                 // -1 when the request has no option list
  std::uint32_t ignoreKey = 0;
};

using CommandPtr = std::unique_ptr<CCheckerCmd>;

class CommandFactory {
 public:
  virtual ~CommandFactory() = default;
  // Proofreading with a preset number (request.presetID) or with an option list (request.options).
  virtual CommandPtr makeProofreadPreset(JSONParserWrapper* bridge, const RequestFields& request) const;
  virtual CommandPtr makeProofreadOptions(JSONParserWrapper* bridge, const RequestFields& request) const;
  virtual CommandPtr makeVersion(JSONParserWrapper* bridge, const RequestFields& request) const;
  virtual CommandPtr makeAllPresetNames(JSONParserWrapper* bridge, const RequestFields& request) const;
  virtual CommandPtr makePresetByID(JSONParserWrapper* bridge, const RequestFields& request) const;
  virtual CommandPtr makeAppendIgnoreData(JSONParserWrapper* bridge, const RequestFields& request) const;
  // A request whose function the host does not know, or a proofreading request without preset and options.
  virtual CommandPtr makeUnknown(JSONParserWrapper* bridge, const RequestFields& request) const;
};

// The host's own commands.
const CommandFactory& defaultCommandFactory();

}  // namespace ferro::host
