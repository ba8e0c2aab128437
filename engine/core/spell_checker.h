// The English spelling check that the normal proofreading command runs over each paragraph after its rule
// functions. It borrows the command's spell-check dictionary engine ("スペルチェック辞書エンジン") for the
// run and hands it each paragraph; the engine reports its findings through the event manager.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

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
    // Checks one text as analyze does without reporting: each round of the check (after which analyze asks
    // whether the run was cancelled) leaves its finding in rounds, or an empty pointer when it made none. Stops
    // early once stop is set. Runs on a thread of its own while the command goes on, so it may touch nothing but
    // the engine's own state. False when the engine cannot check this way (the default): analyze is used.
    virtual bool collectRounds(const std::u16string& text, std::vector<counted_ptr<ProofElementImpl>>& rounds,
                               const std::atomic<bool>& stop) {
        (void)text, (void)rounds, (void)stop;
        return false;
    }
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
    // Starts checking the paragraphs of a run ahead of the command, on a thread of its own: `check` then
    // reports what was found for its paragraph in the same order, with the same cancellation polls, as it
    // would have found itself. Nothing happens without an engine, for a short text, or when the engine
    // cannot check ahead.
    virtual void checkAhead(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                            const OptionMap& options, int32_t maxLength) = 0;
};

class SpellCheckerImpl : public SpellChecker {
public:
    SpellCheckerImpl();
    ~SpellCheckerImpl() override;
    SpellCheckerImpl(const SpellCheckerImpl&) = delete;
    SpellCheckerImpl& operator=(const SpellCheckerImpl&) = delete;

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool check(const std::u16string& paragraph, EventManager& events) override;
    void checkAhead(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                    const OptionMap& options, int32_t maxLength) override;

    bool isBound() const { return engine_ != nullptr; }
    // Texts shorter than this are checked paragraph by paragraph as the command reaches them (a thread costs
    // more than their spelling check).
    static constexpr std::size_t kAheadMinUnits = 2048;

private:
    class Ahead;
    // Ends the check ahead: its thread is told to stop and joined; what it found and was not taken is dropped.
    void stopAhead();

    DictionaryEngine* engine_ = nullptr;
    SpellCheckEngine* spell_ = nullptr;
    std::unique_ptr<Ahead> ahead_;
};

}  // namespace zmprf
