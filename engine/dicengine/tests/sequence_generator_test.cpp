// The sequence generators' failures and empty cases (the grouping itself is tested on real sentences in
// analysis_test.cpp).
#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/foundation/exception.h"
#include "engine/text/iterator.h"
#include "engine_fixture.h"

namespace zmprf::test {
namespace {

// A sentence structure of another class.
class OtherConstruction : public Construction {
public:
    uint32_t phraseCount() const override { return 0; }
    PhraseIterator phraseAt(uint32_t) const override { return PhraseIterator(); }
    PhraseIterator firstPhrase() const override { return PhraseIterator(); }
    CharIterator chars() const override { return CharIterator(); }
    const std::u16string& text() const override { return text_; }
    uint32_t offset() const override { return 0; }

private:
    std::u16string text_ = u"文。";
};

// Lends an engine that is not the morphological engine and counts its give-backs.
class CountingEngine : public DictionaryEngine {
public:
    // Counting calls, instead of keeping a flag, lets a test tell one give-back from two.
    bool release() override {
        ++releases;
        return true;
    }
    int releases = 0;
};
class WrongEngines : public DictionaryService {
public:
    void setPath(int, const std::u16string&) override {}
    void getPath(int, std::u16string&) override {}
    void clearPath() override {}
    // Lends the same member engine whatever name is asked for. The service owns it, so the pointer
    // is good only while the service lives.
    DictionaryEngine* getDictionary(const std::u16string&, const std::u16string&) override { return &engine; }
    CountingEngine engine;
};

TEST(SequenceGenerators, AnEngineOfAnotherClassIsGivenBackAndRefused) {
    // The raw pointer is kept to read the counter later. The counted_ptr passed to commands takes
    // ownership, so nothing is deleted here and dictionaries must not be used after commands is
    // gone.
    auto* dictionaries = new WrongEngines;
    ProofCommandManager commands{counted_ptr<DictionaryService>(dictionaries)};
    MorphemeSequenceGenerator generator;
    try {
        generator.initialize(*commands.getCommand(kBuntaiCommandName), OptionMap());
        // FAIL returns from the test body, so the checks after the catch block run only when the
        // exception was thrown.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        EXPECT_STREQ(e.getFunction(),
                     "zmprf::DictionaryEngineHolder<class zmprf::MorphDictionaryEngine,class zmprf::MorphEngine>::set");
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::MorphDictionaryEngine)へのキャスト失敗");
    }
    // The cast fails after the engine was borrowed, so the error path has to return it: 0 would
    // mean it stays lent, 2 that it was returned twice.
    EXPECT_EQ(dictionaries->engine.releases, 1);
    EXPECT_EQ(generator.engine(), nullptr);
}

TEST(SequenceGenerators, WithoutAnEngineSentencesGetNoMorphemesAndNoPhrases) {
    std::vector<counted_ptr<Construction>> sentences{counted_ptr<Construction>(new ConstructionImpl(0, u"文。"))};
    MorphemeSequenceGenerator morphemes;
    morphemes.analyze(sentences);
    PhraseSequenceGenerator phrases;
    phrases.analyze(sentences);
    // A cast to a reference throws std::bad_cast on a mismatch, so a wrong class fails the test
    // here instead of giving a null pointer.
    const auto& sentence = dynamic_cast<const ConstructionImpl&>(*sentences[0]);
    EXPECT_FALSE(sentence.morphemes());
    // The two generators differ without an engine: the morphemes stay unset, while the phrases are
    // set but empty. The assertion is fatal because phraseCount is read next.
    ASSERT_TRUE(sentence.phrases());
    EXPECT_EQ(sentence.phraseCount(), 0u);
}

TEST(SequenceGenerators, OnlyTheEnginesSentenceStructuresAreFilled) {
    DictionaryManager* dictionaries = new DictionaryManager;
    dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
    ProofCommandManager commands{counted_ptr<DictionaryService>(dictionaries)};
    std::vector<counted_ptr<Construction>> sentences{counted_ptr<Construction>(new OtherConstruction)};
    SentenceSequenceGenerators generators;
    generators.initialize(*commands.getCommand(kBuntaiCommandName), OptionMap());
    // A generator without an engine leaves sentences without morphemes, as the test above shows,
    // so the refusal is checked with an engine really in place.
    ASSERT_NE(generators.morphemes.engine(), nullptr);
    try {
        generators.analyze(sentences);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        // The function name shows that the morpheme step is the one that stops the combined run.
        EXPECT_STREQ(e.getFunction(), "zmprf::MorphemeSequenceGenerator::analyze");
        EXPECT_EQ(e.latestMessage(), u"文構造実装クラスへのキャスト失敗");
    }
    // The combined run stopped at the morphemes, so the phrase generator's own refusal is tried
    // separately, on a generator that was never initialized.
    PhraseSequenceGenerator phrases;
    EXPECT_THROW(phrases.analyze(sentences), Exception);
    // A failed analyze keeps the engine borrowed for a later sentence list; terminate is the call
    // after which both the generator and the container must show none.
    generators.terminate();
    EXPECT_EQ(generators.morphemes.engine(), nullptr);
    EXPECT_EQ(dictionaries->containers()[0]->lentEngine(kBuntaiCommandName), nullptr);  // given back
}

TEST(SequenceGenerators, TheDictionaryKindIsAskedOfABorrowedEngine) {
    DictionaryManager* dictionaries = new DictionaryManager;
    dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
    ProofCommandManager commands{counted_ptr<DictionaryService>(dictionaries)};
    ProofCommand& command = *commands.getCommand(kBuntaiCommandName);
    struct Rule : ProofFunctionImpl {
        Rule() : ProofFunctionImpl(1, u"規則", 1, CheckPhrases) {}
    } rule;
    EXPECT_EQ(queryMorphEngine(rule, command), 2u);
    EXPECT_EQ(dictionaries->containers()[0]->lentEngine(kBuntaiCommandName), nullptr);  // given back at once
}

}  // namespace
}  // namespace zmprf::test
