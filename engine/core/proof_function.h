// The rule-function framework: the interface every check implements, the base class of the rules, and the
// check rules that walk a sentence at a rule's level (phrases, morphemes, characters of morphemes, surface
// characters).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core_support.h"
#include "engine/core/dictionary_service.h"
#include "engine/core/proof_command.h"
#include "engine/foundation/factory.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"

namespace zmprf {

class CharIterator;
class EventManager;
class MorphemeIterator;
class PhraseIterator;
class ProofCommand;
class ProofElementImpl;

// A check as commands and composites see it.
class ProofFunction {
public:
    virtual ~ProofFunction() = default;
    // Reads the function's options and takes what it needs from the command.
    virtual void configure(ProofCommand& command, const OptionMap& options) = 0;
    // Gives back what the run borrowed.
    virtual void release() = 0;
    // End of the text: called once after the last paragraph.
    virtual void notify(EventManager& events) = 0;
    // Checks one sentence; true when something was reported.
    virtual bool checkSentence(Construction* sentence, EventManager& events) = 0;
    virtual bool setEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
    virtual uint32_t needsMorphAnalysis() = 0;
    // Adds a member to a composite; any other function takes the member and deletes it, as ownership passes
    // with the call.
    virtual void add(ProofFunction* function) { delete function; }
};

// How a rule walks a sentence.
enum CheckRuleID : int {
    CheckPhrases = 0,        // phrases
    CheckMorphemes = 1,      // morphemes, phrase by phrase
    CheckMorphemeChars = 2,  // characters of accepted morphemes
    CheckSurfaceChars = 3,   // characters of the sentence text, without analysis
};

class ProofFunctionImpl;

// Walks a sentence for one rule function.
class CheckRule {
public:
    virtual ~CheckRule() = default;
    virtual bool checkPhrase(PhraseIterator& phrase, EventManager& events) = 0;
    // Every phrase of the sentence through checkPhrase; true when any call was.
    virtual bool checkSentence(Construction* sentence, EventManager& events);

    void bind(ProofFunctionImpl* function) { function_ = function; }
    ProofFunctionImpl* function() const { return function_; }

protected:
    ProofFunctionImpl* function_ = nullptr;
};

class PhraseRule : public CheckRule {
public:
    bool checkPhrase(PhraseIterator& phrase, EventManager& events) override;
};

class MorphemeRule : public CheckRule {
public:
    // The phrase iterator ends at the phrase the rule's morpheme iterator was left in, so a rule that moved
    // into later phrases makes the walk continue after them.
    bool checkPhrase(PhraseIterator& phrase, EventManager& events) override;
};

class CharRule : public CheckRule {
public:
    bool checkPhrase(PhraseIterator& phrase, EventManager& events) override;
};

class SurfaceRule : public CheckRule {
public:
    bool checkPhrase(PhraseIterator& phrase, EventManager& events) override;
    // Every character of the sentence text, phrases or not.
    bool checkSentence(Construction* sentence, EventManager& events) override;
};

// Makes the check rule of a level; a level other than 0-3 raises the factory's "Unknown Type".
class CheckRuleFactoryImpl : public Factory<CheckRule, CheckRuleID> {
public:
    static CheckRuleFactoryImpl& instance();

private:
    CheckRuleFactoryImpl() { registerCreators(); }
    void registerCreators() override;
};

// The base of every rule.
class ProofFunctionImpl : public ProofFunction {
public:
    // Raises "Unknown Type" for a level other than 0-3. The check rule is bound to this object here.
    ProofFunctionImpl(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis, CheckRuleID level);
    ~ProofFunctionImpl() override;
    ProofFunctionImpl(const ProofFunctionImpl&) = delete;
    ProofFunctionImpl& operator=(const ProofFunctionImpl&) = delete;

    // The usual rule: enabled when the integer option carrying its name is present and not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override {}
    void notify(EventManager& events) override { (void)events; }
    bool checkSentence(Construction* sentence, EventManager& events) override;
    bool setEnabled(bool enabled) override {
        enabled_ = enabled;
        return enabled_;
    }
    bool isEnabled() override { return enabled_; }
    uint32_t needsMorphAnalysis() override { return needsMorphAnalysis_; }

    virtual bool acceptMorpheme(MorphemeIterator& morpheme) {
        (void)morpheme;
        return true;
    }
    virtual bool acceptPhrase(PhraseIterator& phrase) {
        (void)phrase;
        return true;
    }
    virtual bool checkChars(CharIterator& chars, EventManager& events) {
        (void)chars, (void)events;
        return false;
    }
    virtual bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
        (void)morpheme, (void)events;
        return false;
    }
    virtual bool checkPhrases(PhraseIterator& phrase, EventManager& events) {
        (void)phrase, (void)events;
        return false;
    }

    // Kept for rules written against the older pattern; the constructor already binds.
    void bindCheckRule() { checkRule_->bind(this); }
    // A new finding for this rule (identifier and name set); the caller owns it.
    ProofElementImpl* createElement() const;

    uint16_t getFunctionId() const { return functionId_; }
    const std::u16string& getName() const { return name_; }
    CheckRule& checkRule() { return *checkRule_; }

    // The bound dictionary engine (borrowed for a run) or null.
    DictionaryEngine* getMorphEngine() const { return morphEngine_; }
    // Binds an engine borrowed from a command, giving back one already bound.
    void bindMorphEngine(DictionaryEngine* engine);
    // Gives the bound engine back; true when one was bound.
    bool releaseMorphEngine();

protected:
    // The integer value of the option carrying this function's name; 0 when absent or text.
    uint32_t optionValue(const OptionMap& options) const;

private:
    uint16_t functionId_;
    std::u16string name_;
    uint32_t needsMorphAnalysis_;
    counted_ptr<CheckRule> checkRule_;
    bool enabled_ = false;
    DictionaryEngine* morphEngine_ = nullptr;
};

// The morphological dictionary engine as rules bind it (its name is kMorphEngineName): the fixed texts of a
// failed binding.
inline constexpr char kMorphEngineHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::MorphDictionaryEngine,class zmprf::MorphEngine>::set";
inline constexpr char kMorphEngineTypeName[] = "class zmprf::MorphDictionaryEngine";

// Binds the dictionary engine named `engineName` of a command to a rule, checking that it is an Engine.
// On a failed check the engine is given back and zmprf::Exception (code 1) is raised with `function` and the
// message "辞書エンジン(%S)へのキャスト失敗" naming `typeName` (fixed texts, not derived from the compiler's
// type information).
template <class Engine>
Engine* bindDictionaryEngine(ProofFunctionImpl& rule, ProofCommand& command, const std::u16string& engineName,
                             const char* function, const char* typeName);

template <class Engine>
Engine* bindDictionaryEngine(ProofFunctionImpl& rule, ProofCommand& command, const std::u16string& engineName,
                             const char* function, const char* typeName) {
    rule.releaseMorphEngine();
    DictionaryEngine* engine = command.getDictionary(engineName);
    Engine* typed = dynamic_cast<Engine*>(engine);
    if (typed == nullptr) {
        if (engine != nullptr) engine->release();
        throw Exception(function, 1, formatString(u"辞書エンジン(%S)へのキャスト失敗", typeName));
    }
    rule.bindMorphEngine(engine);
    return typed;
}

}  // namespace zmprf
