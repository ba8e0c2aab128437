// Test doubles of the proofreading core's neighbours: a morphological engine with a message table, word
// records and ignore records; a dictionary manager lending it; and sequence generators that analyse every
// sentence as one phrase of one-character nouns.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/construction_analyzer.h"
#include "engine/core/dictionary_service.h"
#include "engine/core/engine_services.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"
#include "engine/dicstore/info_tables.h"
#include "engine/text/tests/support/sentence_builder.h"

namespace zmprf::testsupport {

// A function that is never enabled: a test command runs its frame (progress, cancellation, status) with it and
// reports nothing. A function added to it is taken and deleted, as the caller hands over ownership.
class InactiveFunction : public ProofFunction {
public:
    void add(ProofFunction* function) override { delete function; }
    void configure(ProofCommand& command, const OptionMap& options) override { (void)command, (void)options; }
    void release() override {}
    void notify(EventManager& events) override { (void)events; }
    bool checkSentence(Construction* sentence, EventManager& events) override {
        (void)sentence, (void)events;
        return false;
    }
    bool setEnabled(bool enabled) override {
        (void)enabled;
        return false;
    }
    bool isEnabled() override { return false; }
    uint32_t needsMorphAnalysis() override { return 0; }
};


class FakeMorphEngine : public MorphEngine, public DictionaryEngine {
public:
    void analyze(const MorphemeSequencePtr&, const std::u16string&, int32_t) override {}
    bool searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& key) override {
        ++ignoreQueries;
        return ignored.count({text, key}) != 0;
    }
    uint32_t getDictionaryKind() override { return 2; }
    bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, uint32_t code,
                       const std::u16string& reading) override {
        (void)reading;
        auto it = words.find({notation, code});
        if (it == words.end() || it->second->getKind() != record.getKind()) return false;
        record.assign(*it->second);
        return true;
    }
    PrfTableBase* getDictionaryTable(const std::u16string& name) override {
        if (name == u"メッセージテーブル" && messages) return messages.get();
        throw Exception("zmprf::MorphDictionaryEngine::getDictionaryTable", 24, u"テーブルがない");
    }
    void setOwnerName(const std::u16string&) override {}
    bool release() override {
        ++released;
        return true;
    }

    std::set<std::pair<std::u16string, std::vector<uint8_t>>> ignored;
    std::map<std::pair<std::u16string, uint32_t>, std::shared_ptr<PrfAddInfoBase>> words;
    std::unique_ptr<TblInfoMessage> messages;
    int released = 0;
    int ignoreQueries = 0;
};

// Lends the fake engine under the morphological engine's name and counts the loans; other names raise.
class FakeDictionaryService : public DictionaryService {
public:
    void setPath(int, const std::u16string&) override {}
    void getPath(int, std::u16string& path) override { path.clear(); }
    void clearPath() override {}
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string&) override {
        if (engineName != u"形態素解析辞書エンジン") {
            throw Exception("zmprf::DictionaryManager::getDictionary", 3,
                            formatString(u"未知の辞書エンジンID(%s)", engineName));
        }
        ++loans;
        return &morph;
    }
    FakeMorphEngine morph;
    int loans = 0;
};

// Every sentence as one phrase whose morphemes are its characters, each a common noun (code 1).
class CharacterNounGenerator : public SequenceGenerator {
public:
    void initialize(ProofCommand&, const OptionMap&) override { ++initialized; }
    void analyze(std::vector<counted_ptr<Construction>>& sentences) override {
        for (auto& sentence : sentences) {
            auto* impl = dynamic_cast<ConstructionImpl*>(sentence.get());
            SentenceBuilder builder;
            for (char16_t c : impl->text()) builder.add(std::u16string(1, c), 1);
            counted_ptr<ConstructionImpl> built = builder.build(impl->offset());
            impl->setMorphemes(built->morphemes());
            impl->setPhrases(built->phrases());
        }
    }
    void terminate() override { ++terminated; }
    static inline int initialized = 0;
    static inline int terminated = 0;
};

inline SequenceGenerator* createCharacterNounGenerator() { return new CharacterNounGenerator; }
// Services whose analysing runs fill sentences with CharacterNounGenerator; no rules.
inline EngineServices characterNounServices() {
    EngineServices services;
    services.createSequenceGenerator = createCharacterNounGenerator;
    return services;
}

}  // namespace zmprf::testsupport
