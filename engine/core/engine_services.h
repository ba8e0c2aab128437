// What the proofreading core is built with: the makers of the services that live above it (the dictionary
// manager, the sentences' morpheme and phrase generators) and the catalogue of rule functions linked in.
// The engine library fills one in its composition root (engine/assembly/) and hands it to the facade;
// tests hand in doubles. Nothing here is global: every facade carries its own.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/rule_catalog.h"

namespace zmprf {

class DictionaryService;
class SequenceGenerator;

struct EngineServices {
    // Makes the dictionary manager the commands share (empty: a manager that knows no dictionary).
    std::function<DictionaryService*()> createDictionaries;
    // Makes the morpheme and phrase generators of an analysing run (empty: an analysing run fails).
    std::function<SequenceGenerator*()> createSequenceGenerator;
    // The rule functions of the normal command's roster that are linked in, by class name.
    RuleCatalog rules;
};

using EngineServicesPtr = std::shared_ptr<const EngineServices>;

}  // namespace zmprf
