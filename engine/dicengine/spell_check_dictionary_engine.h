// The spell-check dictionary engine ("スペルチェック辞書エンジン"): configures the English spell engine's
// eight dictionary slots from its dictionary keys, checks dictionary files when their paths are set, opens
// and closes them, turns a command's spelling options into the engine's option words, and runs the engine
// over a text, reporting every result as a finding with its reason and candidates.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/spell_checker.h"
#include "engine/dicengine/dictionary_engine_impl.h"
#include "engine/spell/spell_engine.h"

namespace zmprf {

// The eight dictionary keys in the order the engine registers them, with their file identifiers and slots.
inline constexpr char16_t kSpellEnglishKey[] = u"スペルチェック英単語辞書";
inline constexpr char16_t kSpellNamesKey[] = u"スペルチェック日本語名称辞書";
inline constexpr char16_t kSpellUserKey[] = u"スペルチェックユーザー辞書";

class SpellCheckDictionaryEngine : public SpellCheckEngine, public DictionaryEngineImpl {
public:
    SpellCheckDictionaryEngine();
    ~SpellCheckDictionaryEngine() override;
    SpellCheckDictionaryEngine& operator=(const SpellCheckDictionaryEngine&) = delete;

    // SpellCheckEngine.
    void analyzeStart(const OptionMap& options) override;
    bool analyze(const std::u16string& text, EventManager* events) override;
    bool collectRounds(const std::u16string& text, std::vector<counted_ptr<ProofElementImpl>>& rounds,
                       const std::atomic<bool>& stop) override;

    // DictionaryEngineImpl hooks.
    DictionaryEngine* clone() const override;
    void initialize() override;
    void terminate() override;
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    // The reason text of a result code; zmprf::Exception (code 3, "未知の解析結果コード(%d)") for a code
    // without one.
    std::u16string reasonString(int resultCode) const;
    // The function identifier of a result code.
    static uint16_t functionIdOf(int resultCode);
    const uint16_t* optionWords() const { return options_; }
    uint32_t findingLimit() const { return findingLimit_; }

private:
    SpellCheckDictionaryEngine(const SpellCheckDictionaryEngine& other);
    // The check of one text: round is called after each round of the engine with its finding (nullptr for a
    // round without one) and ends the check when it returns false. True when a finding was made.
    template <class Round>
    bool check(const std::u16string& text, Round&& round);
    void pointBuffers();
    void setDictionarySlot(const PathTable& paths, const std::u16string& key, unsigned slot);
    // The spelling exception of a failed engine call (its code and key from the block's status and
    // failing-slot bits).
    [[noreturn]] void fail(const char* function, const std::u16string& message, const spell::SplParam& param) const;

    spell::SplParam param_;
    uint16_t options_[spell::kSplOptionCount] = {};
    spell::SplText text_;
    char paths_[spell::kSplSlots][spell::kSplPathBuffer] = {};
    char word_[spell::kSplWordBuffer] = {};
    char learnt_[spell::kSplWordBuffer] = {};
    char replacement_[spell::kSplWordBuffer] = {};
    char candidates_[spell::kSplCandidateBuffer] = {};
    bool initialized_ = false;
    bool opened_ = false;
    uint32_t findingLimit_ = 0;
    // The Shift-JIS text of the current analysis and its character offsets, kept from one text to the next
    // so that their storage is reused (given back after an unusually long text).
    std::string bytes_;
    std::vector<int64_t> charAt_;
    // Words (lower case) that no dictionary knows, already reported in the current text: a word the text
    // uses again and again (a program's name) is reported once, not at every occurrence.
    std::unordered_set<std::string> reportedUnknown_;
};

// Error code of a SpellCheckException for an engine status.
int32_t spellErrorCodeOf(uint16_t status);
// The dictionary key of the first failing slot (English words, Japanese names, user, extensions 1-5).
std::u16string spellErrorKeyOf(uint16_t failingSlots);

// A new engine, for the dictionary manager's container "スペルチェック辞書エンジン".
DictionaryEngine* createSpellCheckEngine();

}  // namespace zmprf
