// The English spelling check that the normal proofreading command runs over each paragraph after its rule
// functions. The spelling engine joins with the English spelling subsystem; until then the check binds no
// engine and finds nothing.
#pragma once

#include <string>

#include "engine/core/event_manager.h"
#include "engine/options/option_map.h"

namespace zmprf {

class DictionaryEngine;
class ProofCommand;

class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    // Reads "スペルチェック（マスター）" and, when it is 1, binds the command's spelling engine.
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
};

}  // namespace zmprf
