// The digit-kind rule on real sentences through the normal proofreading command, the analyser with the
// system dictionary and the numeral reader, for each of the three settings of its option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/style/number_char_func.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;

// Keeps one engine, with the digit rule on its roster, alive across the cases, so the dictionary
// path is set once and each run changes just the option. A run returns its findings as one string,
// a dumped finding per line, which lets a case compare text, message, candidates and key in a
// single step.
class NumberCharEngine {
public:
    // The rule joins the roster before the services are handed to the ProofreaderImpl constructor,
    // so the engine is built with it.
    NumberCharEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "NumberCharFunc", &makeRosterRule<NumberCharFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        // Without the environment variable the path is relative, so the test then depends on the
        // directory it is started from.
        const char* folder = std::getenv("FERROLINT_DATA_DIR");
        const std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), fromUtf8((path / "ZMPRF4ST.DIC").string()));
        // The dictionary manager is allocated with a bare new and passes to a counted_ptr here,
        // which takes over its lifetime; nothing in this class deletes it.
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // Sets the option on each call, so a case does not inherit the setting of the one before it.
    // An empty string means no finding, as for 123円 at setting 1.
    std::string run(const char* text, uint32_t target) {
        engine_->setIntegerOption(u"字種統一（数字）", target);
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        // The null test in the loop condition turns a missing result into an empty string too; a
        // run that fails is told apart by the expectation on execute.
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            // An element of another type is written as "?", which makes the comparison fail with a
            // visible mark instead of dereferencing null.
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? dumpFinding(*finding) : "?");
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

// Expected lines read start+length, text, message, candidates, key. At setting 1 the numeral 5万 is
// reported although its digit is already half width, because 万 is kanji; 1,000 passes with its
// comma. Settings 4 and 0 leave even １２３ alone.
TEST(NumberCharEndToEnd, DigitKindsPerSetting) {
    NumberCharEngine engine;
    const std::string half = "数字が設定（半角アラビア数字）と異なっています";
    const std::string full = "数字が設定（全角アラビア数字）と異なっています";
    const std::string kanji = "数字が設定（漢数字）と異なっています";
    const struct {
        const char* text;
        uint32_t target;
        std::string expected;
    } cases[] = {
        {"価格は１２３円です。", 1, "3+3 １２３ | " + half + " | 123 | １２３"},
        {"価格は123円です。", 1, ""},
        {"価格は1,000円です。", 1, ""},
        {"参加者は5万人です。", 1, "4+2 5万 | " + half + " | 50000 50,000 | 5万"},
        {"価格は１２３円です。", 2, ""},
        {"価格は123円です。", 2, "3+3 123 | " + full + " | １２３ | 123"},
        {"価格は123円です。", 3, "3+3 123 | " + kanji + " | 一二三 百二十三 壱百弐拾参 | 123"},
        {"予算は三億五千万円です。", 3, ""},
        {"予算は三億五千万円です。", 1,
         "3+5 三億五千万 | " + half + " | 3億5000万 3億5,000万 350000000 350,000,000 | 三億五千万"},
        // The leading zeros are kept first, then the value alone.
        {"番号は007です。", 3, "3+3 007 | " + kanji + " | 〇〇七 七 | 007"},
        // Identifiers, dotted numbers and words with a kanji digit stay as they are.
        {"ext4とamd64を使う。", 3, ""},
        {"9.5.3節を参照。", 3, ""},
        {"これで十分です。同一のファイル。", 1, ""},
        {"二十人が来た。", 1, "0+2 二十 | " + half + " | 20 | 二十"},
        {"(1998年)の本。", 3, "1+4 1998 | " + kanji + " | 一九九八 一、九九八 千九百九十八 壱千九百九拾八 | 1998"},
        {"価格は１２３円です。", 4, ""},
        {"価格は１２３円です。", 0, ""},
    };
    // The cases share one engine, so they also show that switching the setting between runs takes
    // effect.
    for (const auto& c : cases) EXPECT_EQ(engine.run(c.text, c.target), c.expected) << c.text << " " << c.target;
}

}  // namespace
}  // namespace zmprf
