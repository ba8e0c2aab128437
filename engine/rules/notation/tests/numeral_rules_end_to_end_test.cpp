// The numeral rules on real sentences through the whole chain: the normal proofreading command, the analyser
// with the system dictionary and the numeral reader that joins numerals into one morpheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/num_range_ayamari_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/notation/seireki_wareki_func.h"
#include "engine/rules/notation/suusi_ayamari_func.h"
#include "notation_fixture.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;

// Takes the folder from FERROLINT_DATA_DIR when that is set. Otherwise the relative path
// share/ferrolint is used, which depends on the working directory of the test run.
std::u16string dataFile(const char* name) {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return fromUtf8((std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / name).string());
}

// One setting of a case. What the value means depends on the rule: the range rule gets a plain 1
// or 2, the year rule a sum of bits such as 0x12.
struct Option {
    const char16_t* name;
    uint32_t value;
};

// Owns one proofreader whose roster is extended with the three numeral rules and whose dictionary
// manager is given the system dictionary. Each call of run() sets the options anew, so one object
// can serve many cases.
class NumeralEngine {
public:
    // The rules are entered in the roster before the proofreader is created from the services. The
    // same numeral reader factory goes to the analysis services and to the dictionary manager.
    NumeralEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "NumRangeAyamariFunc", &makeRosterRule<NumRangeAyamariFunc>);
        addRosterRule(services.rules, "SuusiAyamariFunc", &makeRosterRule<SuusiAyamariFunc>);
        addRosterRule(services.rules, "SeirekiWarekiFunc", &makeRosterRule<SeirekiWarekiFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), dataFile("ZMPRF4ST.DIC"));
        // The counted pointer takes over the manager allocated above, so nothing here deletes it.
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // Runs the text with the given options set and every other numeral option off.
    std::string run(const char* text, std::initializer_list<Option> options) {
        // The proofreader outlives the single case, so a value left from an earlier one would
        // still be in force here. The list has to name every option that a case in these tests
        // sets; an option missing from it would leak into later cases.
        for (const char16_t* name :
             {u"数詞表記", u"数詞表記桁区切り", u"数詞範囲表記", u"西暦和暦", u"字種統一（数字）"}) {
            engine_->setIntegerOption(name, 0);
        }
        // Comes after the clearing loop so that a listed value replaces the zero.
        for (const Option& o : options) engine_->setIntegerOption(o.name, o.value);
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        // The cast gives null when there is no result of this type. The loop is then skipped and
        // the string stays empty, which looks like a text without findings; only the check on
        // execute() above tells a failed run apart.
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            // The newline stands between findings, not after the last. An element of another type
            // leaves a question mark, so the comparison fails instead of passing over it.
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? notationtest::dump(*finding) : "?");
            // A finding without a comment ends with its ignore key. When the key is empty the dump
            // already ends in a blank, so a comment follows after two blanks, as the expected
            // texts of the year cases show.
            if (finding != nullptr && !finding->comment.empty())
                out += " # " + ferro::platform::toUtf8(finding->comment);
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

// Built at the first call and shared by the tests below, so the dictionary and rule set-up happens
// once. This is why run() has to clear the options each time.
NumeralEngine& engine() {
    static NumeralEngine instance;
    return instance;
}

struct Case {
    const char* text;
    std::initializer_list<Option> options;
    const char* expected;  // "start+length text | reason | candidates | ignore key"; empty: no finding
};

constexpr const char* kRange = "範囲表現で文字が省略されている可能性があります";

// Positions count UTF-16 units: in 予算は3～5万円です。 three units come before the 3, and 3, ～, 5 and 万
// are covered, which gives 3+4. Either the start takes over the unit of the end (3 becomes 3万), or
// the end takes over a leading digit of the start (600 after 1500 becomes 1600). Ranges that can
// be read as they stand, such as 2010～15年 or 3万～5万円, must stay silent.
TEST(NumeralRulesEndToEndTest, NumberRanges) {
    const std::string reason = kRange;
    const struct {
        const char* text;
        // 1 switches the rule on; with 2 the text 3～5万円 that 1 reports must give nothing.
        uint32_t value;
        std::string expected;
    } cases[] = {
        {"予算は3～5万円です。", 1, "3+4 3～5万 | " + reason + " | 3万～5万 | "},
        {"1500～600円の品。", 1, "0+8 1500～600 | " + reason + " | 1500～1600 | "},
        {"十～二十万人が集まった。", 1, "0+5 十～二十万 | " + reason + " | 十万～二十万 | "},
        {"1～2千万円かかる。", 1, "0+5 1～2千万 | " + reason + " | 1万～2千万 | "},
        {"2010～15年の記録。", 1, ""},
        {"1-2-3の順。", 1, ""},
        {"3丁目1～3に住む。", 1, ""},
        {"5～3万円。", 1, ""},
        {"3～五万円。", 1, ""},
        {"0～5の値。", 1, ""},
        {"0.5～1の値。", 1, ""},
        {"3万～5万円です。", 1, ""},
        {"3～5万円です。", 2, ""},
        // Dates and formulas: 2008-12 is a month, $((1500-28)) a subtraction.
        {"公開は2008-12です。", 1, ""},
        {"値は$((1500-28))です。", 1, ""},
        {"x=1-5とする。", 1, ""},
        {"1500-600円の品。", 1, "0+8 1500-600 | " + reason + " | 1500-1600 | "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine().run(c.text, {{u"数詞範囲表記", c.value}}), c.expected) << c.text;
    }
}

// The option is a sum of bits: 1 for mixed digit kinds, 2 for the order of unit words, 4 for
// grouping, 8 for a fraction before a unit word, so 15 asks for all four. 16 is none of them and
// leaves even １２3円 unreported.
TEST(NumeralRulesEndToEndTest, NumeralNotation) {
    const std::string mixed = "相異なる種類の数字が混在しています";
    const std::string order = "単位語の出現順に誤りがある可能性があります";
    const std::string grouping = "位取りに誤りがある可能性があります";
    const std::string decimal = "小数点以下の数字がありますが、単位語が使用されています";
    const std::string several = "数詞の書き方に誤りがあります";
    const struct {
        const char* text;
        uint32_t value;
        // 0 keeps the default separators. 18 is 0x10 plus 2, a choice without the half-width
        // comma, so 1,2345人 gives no finding.
        uint32_t separators;
        std::string expected;
    } cases[] = {
        {"予算は１２3円です。", 1, 0, "3+3 １２3 | " + mixed + " | １２３ 123 | "},
        {"予算は１２3円です。", 2, 0, ""},
        {"予算は三百5円です。", 1, 0, "3+3 三百5 | " + mixed + " | 三百五 305 | "},
        {"3億2兆円の赤字。", 2, 0, "0+4 3億2兆 | " + order + " | | 3億2兆（単位語誤り）"},
        {"3億2兆円の赤字。", 1, 0, ""},
        {"百千円を払う。", 2, 0, "0+2 百千 | " + order + " | | 百千（単位語誤り）"},
        {"1,2345人が来た。", 4, 0, "0+6 1,2345 | " + grouping + " | 12,345 | 位取り誤り＋\"人\""},
        {"1,2345人が来た。", 4, 18, ""},
        // Years and year ranges joined by commas are a list, not one number.
        {"Copyright (2003-2006,2009-2012) 倉澤 望。", 4, 0, ""},
        {"1998,2001年に出た。", 4, 0, ""},
        // A number grouped wrongly is still one number, however its groups are cut.
        {"12,34,567人が来た。", 4, 0, "0+9 12,34,567 | " + grouping + " | 1,234,567 | 位取り誤り＋\"人\""},
        // A first value of four digits starts no grouped number: a list (1280,720), unless a word that names one
        // amount stands before it (合計は1234,567人).
        {"1234,567人が来た。", 4, 0, ""},
        {"合計は1234,567人だ。", 4, 0, "3+8 1234,567 | " + grouping + " | 1,234,567 | 位取り誤り＋\"人\""},
        {"100,00人が来た。", 4, 0, "0+6 100,00 | " + grouping + " | 10,000 | 位取り誤り＋\"人\""},
        {"1,00,000人が来た。", 4, 0, "0+8 1,00,000 | " + grouping + " | 100,000 | 位取り誤り＋\"人\""},
        // Groups of one or two digits make a list of small numbers; digits joined to letters are notation.
        {"冊子にするには 4,1,2,3 と入力します。", 4, 0, ""},
        {"ページを 4、8、12、16 の順に並べる。", 4, 0, ""},
        {"カーネルに ttyS0,9600n8 を渡す。", 4, 0, ""},
        {"1,234人が来た。", 4, 0, ""},
        {"1,23人が来た。", 4, 0, ""},
        {"12.5万円の予算。", 8, 0, "0+5 12.5万 | " + decimal + " | 125000 | "},
        {"12.5万円の予算。", 4, 0, ""},
        {"3.14を使う。", 8, 0, ""},
        // Two faults found: one combined finding, also when one of them is off; none when grouping is one.
        {"１2億3兆円。", 3, 0, "0+5 １2億3兆 | " + several + " | | "},
        {"１2億3兆円。", 2, 0, "0+5 １2億3兆 | " + several + " | | "},
        {"１2.5万円の予算。", 1, 0, "0+5 １2.5万 | " + several + " | | "},
        {"１,2345人。", 5, 0, ""},
        {"１,2345人。", 4, 0, ""},
        {"１２3円です。", 16, 0, ""},
        {"二千五百円を払う。", 15, 0, ""},
        {"3億5000万円を払う。", 15, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine().run(c.text, {{u"数詞表記", c.value}, {u"数詞表記桁区切り", c.separators}}), c.expected)
            << c.text << " " << c.value;
    }
}

// Bit 1 compares a Western year with the era year beside it, 2 checks era years and 4 Western
// years. Added to 2, 0x10 asks for 元 as the first year and 0x20 for a number. 2019 belongs to two
// eras, 平成31年 and 令和元年, so both count as matching and both are offered as candidates.
TEST(NumeralRulesEndToEndTest, WesternAndEraYears) {
    const std::string pair = "西暦和暦の対応が合っていません";
    const std::string era = "不適切な和暦数字です";
    const std::string western = "不適切な西暦数字です";
    const struct {
        const char* text;
        uint32_t value;
        // The row with 67555年 guards the width of the year: 67555 - 65536 is 2019, so a year cut
        // to 16 bits would wrongly match 令和元年. Kept whole, it becomes 67555 - 2018 = 令和65537年.
        std::string expected;
    } cases[] = {
        {"2019年（令和元年）に改元した。", 1, ""},
        {"令和元年（2019年）に改元した。", 1, ""},
        {"2019（令和元）年に改元した。", 1, ""},
        {"2019年（平成30年）に改元した。", 1,
         "0+12 2019年（平成30年） | " + pair +
             " | 2019年（平成31年） 2019年（令和元年） 2019年（令和1年） 2018年（平成30年） | "},
        {"2018年（令和元年）の記録。", 1,
         "0+11 2018年（令和元年） | " + pair + " | 2018年（平成30年） 2018年（平成三十年） 2019年（令和元年） | "},
        {"令和元年（2018年）の記録。", 1,
         "0+11 令和元年（2018年） | " + pair + " | 令和元年（2019年） 平成30年（2018年） 平成三十年（2018年） | "},
        {"67555年（令和元年）の記録。", 1,
         "0+12 67555年（令和元年） | " + pair +
             " | 67555年（令和65537年） 67555年（令和六万五千五百三十七年） 2019年（令和元年） | "},
        {"2019年（平成32年）の記録。", 1,
         "6+5 平成32年 | " + pair + " | 平成31年 令和元年 令和1年 |  # 2019年は平成31年、令和元年"},
        {"令和1年に始まった。", 0x12, "2+1 1 | 和暦初年が設定（元年）と異なっています | 元 | "},
        {"令和元年に始まった。", 0x22, "2+1 元 | 和暦初年が設定（１年）と異なっています | １ 1 一 | "},
        {"令和元年に始まった。", 0x12, ""},
        {"平成三十二年の予定。", 2, "2+3 三十二 | " + era + " | |  # 平成は三十一年まで"},
        {"平成31年の予定。", 2, ""},
        {"西暦2,019年の予定。", 4, "2+5 2,019 | " + western + " | 2019 |  # 西暦数字は単位語・桁区切りなし"},
        {"2019年の予定。", 4, ""},
        {"旧暦2019年（平成30年）の記録。", 1, ""},
        {"天暦3年の記録。", 2, ""},
        {"西暦0年の記録。", 4, "2+1 0 | " + western + " | |  # 年数は１以上の整数値"},
        {"600年（平成31年）の記録。", 1, "0+4 600年 | " + pair + " | 2019年 |  # 平成31年は2019年"},
        {"平成99999999999年の記録。", 2, ""},
        // A Western year beyond 32 bits is no year; it is never cut down to a smaller one.
        {"西暦99999999999年（令和元年）の記録。", 1,
         "2+12 99999999999年 | " + pair + " | 2019年 |  # 令和元年は2019年"},
        {"Ｈ31年（2020年）の記録。", 1, "0+11 Ｈ31年（2020年） | " + pair + " | Ｈ31年（2019年） Ｒ2年（2020年） | "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine().run(c.text, {{u"西暦和暦", c.value}}), c.expected) << c.text << " " << c.value;
    }
}

}  // namespace
}  // namespace zmprf
