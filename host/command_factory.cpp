#include "host/command_factory.h"

namespace ferro::host {

// Commands that are not built yet answer as an unknown request (302) until they are.

CommandPtr CommandFactory::makeProofreadPreset(JSONParserWrapper* bridge,
                                                                 const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makeProofreadOptions(JSONParserWrapper* bridge,
                                                                  const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makeVersion(JSONParserWrapper* bridge,
                                                         const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makeAllPresetNames(JSONParserWrapper* bridge,
                                                                const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makePresetByID(JSONParserWrapper* bridge,
                                                            const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makeAppendIgnoreData(JSONParserWrapper* bridge,
                                                                  const RequestFields& request) const {
  return makeUnknown(bridge, request);
}

CommandPtr CommandFactory::makeUnknown(JSONParserWrapper* bridge, const RequestFields&) const {
  return std::make_unique<CUnknownCmd>(bridge);
}

const CommandFactory& defaultCommandFactory() {
  static const CommandFactory factory;
  return factory;
}

}  // namespace ferro::host
