// The character and punctuation-mark rules on real sentences through the whole chain: the normal
// proofreading command splits the text, the analyser and the system dictionary give morphemes, the rules
// report and the collector places (and widens) the findings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "char_cases.h"
#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/style/alphabet_char_func.h"
#include "engine/rules/style/char_depended_on_env_func.h"
#include "engine/rules/style/dependence_char_func.h"
#include "engine/rules/style/katakana_char_func.h"
#include "engine/rules/style/mark_char_func.h"
#include "engine/rules/style/non_standard_kanji_on_press.h"
#include "engine/rules/style/punct_char_func.h"
#include "engine/rules/style/unit_char_func.h"
#include "engine/rules/style/yakumono_delete_space_func.h"
#include "engine/rules/style/yakumono_insert_space_func.h"
#include "engine/rules/style/yakumono_leader_func.h"
#include "engine/rules/style/yakumono_punctuation_morph_func.h"
#include "engine/rules/style/yakumono_punctuation_surface_func.h"
#include "engine/rules/style/yakumono_question_func.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;

const char16_t* const kOptionNames[] = {
    u"機種依存文字",
    u"環境依存文字",
    u"非印刷標準字体",
    u"字種統一（カタカナ）",
    u"字種統一（記号）",
    u"字種統一（英字）",
    u"約物チェック（句点）",
    u"約物チェック（リーダ・ダッシュ）",
    u"約物チェック（疑問符・感嘆符）",
    u"約物チェック（空白を挿入）",
    u"約物チェック（空白を削除）",
    u"字種統一（単位）",
    u"字種統一（句読点）",
};

std::u16string systemDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
    return u16((path / "ZMPRF4ST.DIC").string());
}

class CharEngine {
public:
    CharEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "DependenceCharFunc", &makeRosterRule<DependenceCharFunc>);
        addRosterRule(services.rules, "CharDependedOnEnvFunc", &makeRosterRule<CharDependedOnEnvFunc>);
        addRosterRule(services.rules, "NonStandardKanjiOnPress", &makeRosterRule<NonStandardKanjiOnPress>);
        addRosterRule(services.rules, "UnitCharFunc", &makeRosterRule<UnitCharFunc>);
        addRosterRule(services.rules, "KatakanaCharFunc", &makeRosterRule<KatakanaCharFunc>);
        addRosterRule(services.rules, "MarkCharFunc", &makeRosterRule<MarkCharFunc>);
        addRosterRule(services.rules, "AlphabetCharFunc", &makeRosterRule<AlphabetCharFunc>);
        addRosterRule(services.rules, "YakumonoLeaderFunc", &makeRosterRule<YakumonoLeaderFunc>);
        addRosterRule(services.rules, "YakumonoQuestionFunc", &makeRosterRule<YakumonoQuestionFunc>);
        addRosterRule(services.rules, "YakumonoPunctuationMorphFunc", &makeRosterRule<YakumonoPunctuationMorphFunc>);
        addRosterRule(services.rules, "YakumonoPunctuationSurfaceFunc",
                      &makeRosterRule<YakumonoPunctuationSurfaceFunc>);
        addRosterRule(services.rules, "YakumonoInsertSpaceFunc", &makeRosterRule<YakumonoInsertSpaceFunc>);
        addRosterRule(services.rules, "YakumonoDeleteSpaceFunc", &makeRosterRule<YakumonoDeleteSpaceFunc>);
        addRosterRule(services.rules, "PunctCharFunc", &makeRosterRule<PunctCharFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    std::vector<std::string> run(const std::string& text,
                                 const std::vector<std::pair<const char16_t*, unsigned>>& options) {
        for (const char16_t* name : kOptionNames) engine_->setIntegerOption(name, 0);
        for (const auto& [name, value] : options) engine_->setIntegerOption(name, value);
        EXPECT_TRUE(engine_->execute(u16(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::vector<std::string> out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            out.push_back(styletest::dump(*result->at(i)));
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

TEST(CharRulesEndToEnd, RealSentences) {
    CharEngine engine;
    for (const styletest::CharCase& c : styletest::kCharCases) {
        EXPECT_EQ(engine.run(c.text, c.options), c.expected) << c.text;
    }
}

// Line starts: a paragraph without indentation, an indented one, and an opening bracket after an indent.
TEST(CharRulesEndToEnd, LineStarts) {
    CharEngine engine;
    const std::vector<std::pair<const char16_t*, unsigned>> on = {{u"約物チェック（空白を挿入）", 1}};
    EXPECT_EQ(engine.run("これは本です。\n\u3000それも本です。\n", on),
              (std::vector<std::string>{"0+1 こ → \u3000こ"}));
    EXPECT_EQ(engine.run("\u3000「本です」と言った。\n", on), (std::vector<std::string>{"0+2 \u3000「 → 「"}));
    EXPECT_EQ(engine.run("「本です」と言った。\n", on), (std::vector<std::string>{}));
    // Every line, not only the first: a later paragraph without indentation is reported too.
    EXPECT_EQ(engine.run("\u3000これは本です。\nそれも本です。\n", on),
              (std::vector<std::string>{"9+1 そ → \u3000そ"}));
}

// Blanks before a closing bracket that the line break separates from it: the paragraph text drops blanks at a
// line end, the source keeps them. The finding covers the blanks, the break and the bracket; its candidate keeps
// the break and the next line's indentation.
TEST(CharRulesEndToEnd, BlanksBeforeABracketOnTheNextLine) {
    CharEngine engine;
    const std::vector<std::pair<const char16_t*, unsigned>> on = {{u"約物チェック（空白を削除）", 1}};
    EXPECT_EQ(engine.run("彼は「明日は晴れる \n」と言った。\n", on),
              (std::vector<std::string>{"9+3  \n」 → \n」"}));
    EXPECT_EQ(engine.run("彼は「明日は晴れる\n」と言った。\n", on), (std::vector<std::string>{}));
    // The next line's indentation is layout: it stays with the break, and alone it is no finding.
    EXPECT_EQ(engine.run("彼は「明日は晴れる \n  」と言った。\n", on),
              (std::vector<std::string>{"9+5  \n  」 → \n  」"}));
    EXPECT_EQ(engine.run("彼は「明日は晴れる\n  」と言った。\n", on), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace zmprf
