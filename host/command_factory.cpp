/*
 * Turns a request into a heap-allocated command that the caller owns through the returned pointer;
 * each command gets the bridge pointer and only those request fields it needs.
 */
#include "host/command_factory.h"

#include "host/append_ignore_cmd.h"
#include "host/preset_cmds.h"
#include "host/proofread_cmd.h"
#include "host/version_cmd.h"

namespace ferro::host {

// The request text is copied by the proofreading command: the bridge's texts live only during the callback.

CommandPtr CommandFactory::makeProofreadPreset(JSONParserWrapper* bridge, const RequestFields& request) const {
  // The preset number is passed on unchecked, so the default -1 of a request without one would
  // reach the command as it is.
  return std::make_unique<CExecProofReadCmd>(bridge, request.presetID, request.text);
}

CommandPtr CommandFactory::makeProofreadOptions(JSONParserWrapper* bridge, const RequestFields& request) const {
  // The count goes along with the span because an empty span alone cannot tell a missing list (-1)
  // from an empty one.
  return std::make_unique<CExecProofReadCmd>(bridge, request.options, request.optArraySize, request.text);
}

CommandPtr CommandFactory::makeVersion(JSONParserWrapper* bridge, const RequestFields&) const {
  return std::make_unique<CGetVersionCmd>(bridge);
}

CommandPtr CommandFactory::makeAllPresetNames(JSONParserWrapper* bridge, const RequestFields&) const {
  return std::make_unique<CGetAllPresetNamesCmd>(bridge);
}

CommandPtr CommandFactory::makePresetByID(JSONParserWrapper* bridge, const RequestFields& request) const {
  return std::make_unique<CGetPresetByIDCmd>(bridge, request.presetID);
}

CommandPtr CommandFactory::makeAppendIgnoreData(JSONParserWrapper* bridge, const RequestFields& request) const {
  return std::make_unique<CAppendIgnoreKeyCmd>(bridge, request.ignoreKey);
}

CommandPtr CommandFactory::makeUnknown(JSONParserWrapper* bridge, const RequestFields&) const {
  return std::make_unique<CUnknownCmd>(bridge);
}

const CommandFactory& defaultCommandFactory() {
  // Built on the first call, with thread-safe initialisation, and then shared by every caller; the
  // factory holds no data of its own.
  static const CommandFactory factory;
  return factory;
}

}  // namespace ferro::host
