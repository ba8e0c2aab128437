// The unregistered-word rule with a user's onomatopoeia pattern file ("オノマトペ定義ファイル") on a real
// sentence through the analyser: a pattern that prefers an empty match at the start of a word still gives
// the word it also matches, so the word is not reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/grammar/unknown_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;

class OnomatopoeiaFile : public ::testing::Test {
protected:
    OnomatopoeiaFile() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "UnknownFunc", &makeRosterRule<UnknownFunc>);
        const char* folder = std::getenv("FERROLINT_DATA_DIR");
        const std::filesystem::path data = folder != nullptr ? folder : "share/ferrolint";
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), fromUtf8((data / "ZMPRF4ST.DIC").string()));
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }
    ~OnomatopoeiaFile() override {
        // The pattern list is shared by every rule instance: later tests expect the built-in patterns.
        engine_->setStringOption(u"オノマトペ定義ファイル", u"");
        run("。");
    }

    // The findings of the sentence, with the onomatopoeia test on unless said ("start+length text | ..." lines).
    std::string run(const char* text, uint32_t option = 0x8001) {
        EXPECT_TRUE(engine_->setIntegerOption(u"未登録語", option));
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? grammartest::dump(*finding) : "?");
        }
        return out;
    }
    void usePatterns(const std::string& lines) {
        const std::filesystem::path file = folder_.path() / "onomatopoeia.txt";
        ASSERT_TRUE(ferro::platform::writeFileAtomic(file, lines));
        ASSERT_TRUE(engine_->setStringOption(u"オノマトペ定義ファイル", fromUtf8(file.string())));
    }

    ferro::platform::testing::TempFolder folder_;
    counted_ptr<ProofreaderImpl> engine_;
};

TEST_F(OnomatopoeiaFile, APatternThatPrefersAnEmptyMatchStillCoversTheWord) {
    const char* sentence = "昨日はズンドコベロンチョを食べた。";
    const std::string reported = "3+9 ズンドコベロンチョ | 辞書に登録されていません | | ズンドコベロンチョ";
    ASSERT_EQ(run(sentence, 1), reported) << "without the onomatopoeia test";
    const char* patterns[] = {"(ズンドコベロンチョ)??", "(|ズンドコベロンチョ)", "(ズンドコベロンチョ)*?",
                              "(ズンドコベロンチョ)?"};
    for (const char* pattern : patterns) {
        usePatterns(std::string("# the word of the story\n") + pattern + "\n");
        EXPECT_EQ(run(sentence), "") << pattern;
    }
    // A pattern whose only match at the start is empty covers nothing, and one whose first match there is
    // only a part of the word does not cover the word (a longer way of matching is not tried).
    for (const char* pattern : {"x??", "(|ズンドコ)", "ズンドコ", "^ズンドコ(ベロンチョ)??"}) {
        usePatterns(std::string(pattern) + "\n");
        EXPECT_EQ(run(sentence), reported) << pattern;
    }
}

}  // namespace
}  // namespace zmprf
