// The command interface and the base of every command result.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core_support.h"
#include "engine/core/dictionary_service.h"
#include "engine/core/engine_services.h"
#include "engine/core/event_manager.h"
#include "engine/options/option_map.h"

namespace zmprf {

class Construction;
class ProofFunction;

// The base of every command result; the component layer narrows it with a checked downcast to the result
// interface it expects for a command.
class Resultable {
public:
    virtual ~Resultable() = default;
};

// One of the engine's seven commands. A run is one call of `execute`; the other operations are the steps
// the run, the runner and the rule functions use.
class ProofCommand {
public:
    virtual ~ProofCommand() = default;
    // One whole run over the text; false only when the run failed.
    virtual bool execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                         const OptionMap& options, const StatusCallBacks& callbacks, EventManager& events) = 0;
    // The command's result, owned by the command; null when the command has none.
    virtual Resultable* getResult() = 0;
    // Adds a rule function to the command's function; the command takes ownership.
    virtual void addFunction(ProofFunction* function) = 0;
    // The dictionary engine of that name, acquired for this command.
    virtual DictionaryEngine* getDictionary(const std::u16string& engineName) = 0;
    virtual const std::u16string& getName() const = 0;
    virtual void setDictionaryManager(const counted_ptr<DictionaryService>& manager) = 0;
    // The services the command is built with (its rules, its sentences' generators); the command manager
    // hands them in right after creating the command. Null until then.
    virtual void setServices(const EngineServicesPtr& services) { (void)services; }
    virtual const EngineServices* services() const { return nullptr; }
    virtual counted_ptr<EventListener> createCollector() = 0;
    // UTF-16 units from the start of the text that a run analyses; -1 for the whole text.
    virtual int getAnalysisTextLength(const OptionMap& options) = 0;
    virtual void configure(const OptionMap& options) = 0;
    virtual void checkConstruction(Construction* sentence, EventManager& events) = 0;
    virtual void processParagraph(const std::u16string& paragraph, EventManager& events) = 0;
    virtual void finish(EventManager& events) = 0;
    virtual void release() = 0;
    // Asked after each paragraph; true ends the run with status 5.
    virtual bool isStopRequested() = 0;
    virtual int getProgressScale() = 0;
    virtual bool isEnabled() = 0;
    // Above 0 when the run must analyse morphemes and phrases.
    virtual int needsMorphAnalysis() = 0;
};

}  // namespace zmprf
