// The generators that complete the sentences of a paragraph for the checks: the morpheme sequence
// generator fills each sentence with the morphological engine's morphemes, the phrase sequence generator
// groups them into phrases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/construction_analyzer.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"

namespace zmprf {

// A dictionary engine borrowed from a command and checked to offer the query interface Query.
template <class Engine, class Query>
class DictionaryEngineHolder {
public:
    DictionaryEngineHolder() = default;
    ~DictionaryEngineHolder() { release(); }
    DictionaryEngineHolder(const DictionaryEngineHolder&) = delete;
    DictionaryEngineHolder& operator=(const DictionaryEngineHolder&) = delete;

    // Gives back any engine held, borrows the named engine from the command; an engine of another class is
    // given back and zmprf::Exception code 1 "辞書エンジン(%S)へのキャスト失敗" is raised.
    void set(ProofCommand& command, const std::u16string& engineName, const char* function, const char* typeName) {
        release();
        DictionaryEngine* engine = command.getDictionary(engineName);
        Engine* typed = dynamic_cast<Engine*>(engine);
        if (typed == nullptr) {
            if (engine != nullptr) engine->release();
            throw Exception(function, 1, formatString(u"辞書エンジン(%S)へのキャスト失敗", typeName));
        }
        engine_ = typed;
    }
    // Gives the engine back; true when one was held.
    bool release() {
        if (engine_ == nullptr) return false;
        Engine* engine = engine_;
        engine_ = nullptr;
        static_cast<DictionaryEngine*>(engine)->release();
        return true;
    }
    Query* get() const { return engine_; }
    Engine* engine() const { return engine_; }
    explicit operator bool() const { return engine_ != nullptr; }

private:
    Engine* engine_ = nullptr;
};

using MorphEngineHolder = DictionaryEngineHolder<MorphDictionaryEngine, MorphEngine>;

class MorphemeSequenceGenerator {
public:
    // Borrows "形態素解析辞書エンジン" from the command (giving back one held before).
    void initialize(ProofCommand& command, const OptionMap& options);
    // Makes a copy of the command's "形態素解析辞書エンジン" for this generator alone (opened for the command by
    // openOwn, closed and destroyed by terminate); false when the engine is not one that can be copied.
    bool initializeOwn(ProofCommand& command);
    void openOwn();
    // Fills each sentence's morpheme sequence; nothing without an engine. A sentence that is not a
    // ConstructionImpl: zmprf::Exception code 1 "文構造実装クラスへのキャスト失敗".
    void analyze(std::vector<counted_ptr<Construction>>& sentences);
    // Gives the engine back.
    void terminate();

    MorphEngine* engine() const { return own_ ? own_.get() : holder_.get(); }

private:
    MorphEngineHolder holder_;
    std::unique_ptr<MorphDictionaryEngine> own_;
    std::u16string ownCommand_;  // the command own_ is opened for
    bool ownOpen_ = false;
};

class PhraseSequenceGenerator {
public:
    // keepSpaces = the integer option "文中空白を保持する" is present and not 0.
    void setOptions(const OptionMap& options);
    // Groups each sentence's morphemes into phrases (a sentence without morphemes gets no phrase).
    void analyze(std::vector<counted_ptr<Construction>>& sentences);
    // Whether morpheme k + 1 belongs to the phrase of morpheme k.
    bool continuesPhrase(const PhraseImpl& phrase, const MorphemeSequence& morphemes, uint32_t k) const;

    bool keepSpaces = false;
};

// Both generators as the proofreading core's runner drives them (installed with the dictionary manager).
class SentenceSequenceGenerators : public SequenceGenerator {
public:
    void initialize(ProofCommand& command, const OptionMap& options) override;
    bool initializeOwn(ProofCommand& command, const OptionMap& options) override;
    void openOwn() override { morphemes.openOwn(); }
    void analyze(std::vector<counted_ptr<Construction>>& sentences) override;
    void terminate() override { morphemes.terminate(); }

    MorphemeSequenceGenerator morphemes;
    PhraseSequenceGenerator phrases;
};

// The dictionary kind of the morphological engine bound to the rule, or, with none bound, of the engine
// borrowed from the command for the call and given back.
uint32_t queryMorphEngine(ProofFunctionImpl& rule, ProofCommand& command);

}  // namespace zmprf
