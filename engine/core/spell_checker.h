// The English spelling check that the normal proofreading command runs over each paragraph after its rule
// functions. It borrows the command's spell-check dictionary engine ("スペルチェック辞書エンジン") for the
// run and hands it each paragraph; the engine reports its findings through the event manager.
#pragma once

#include <string>

#include "engine/core/event_manager.h"
#include "engine/options/option_map.h"

namespace zmprf {

class DictionaryEngine;
class ProofCommand;

// What the spelling checker asks of the spell-check dictionary engine (implemented by the spelling
// subsystem's SpellCheckDictionaryEngine).
class SpellCheckEngine {
public:
    virtual ~SpellCheckEngine() = default;
    // Takes the spelling options of the command's option map for the following texts.
    virtual void analyzeStart(const OptionMap& options) = 0;
    // Checks one text and reports each finding; true when at least one was reported.
    virtual bool analyze(const std::u16string& text, EventManager* events) = 0;
};

// The fixed texts of a failed binding of the spell-check engine.
inline constexpr char kSpellEngineHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::SpellCheckDictionaryEngine,class zmprf::SpellCheckEngine>::set";
inline constexpr char kSpellEngineTypeName[] = "class zmprf::SpellCheckDictionaryEngine";

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    // Reads "スペルチェック（マスター）" and, when it is 1, binds the command's spelling engine and hands it
    // the options.
    virtual void configure(ProofCommand& command, const OptionMap& options) = 0;
    // Gives a bound engine back.
    virtual void release() = 0;
    // Checks the English words of one paragraph; false without an engine.
    virtual bool check(const std::u16string& paragraph, EventManager& events) = 0;
};

class SpellCheckerImpl : public SpellChecker {
public:
    SpellCheckerImpl() = default;
    ~SpellCheckerImpl() override;
    SpellCheckerImpl(const SpellCheckerImpl&) = delete;
    SpellCheckerImpl& operator=(const SpellCheckerImpl&) = delete;

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool check(const std::u16string& paragraph, EventManager& events) override;

    bool isBound() const { return engine_ != nullptr; }

private:
    DictionaryEngine* engine_ = nullptr;
    SpellCheckEngine* spell_ = nullptr;
};

}  // namespace zmprf
