// The numeral rules over sentences built in the compact analysis notation (numeral morphemes carry the
// numeral detail record the analyser attaches), and their helpers: settings, digit kinds, candidate formats,
// range completion, year numbers and conversion requests.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/proof_command.h"
#include "engine/options/option_map.h"
#include "engine/rules/notation/num_range_ayamari_func.h"
#include "engine/rules/notation/numeral/number_analyzer.h"
#include "engine/rules/notation/seireki_wareki_func.h"
#include "engine/rules/notation/suusi_ayamari_func.h"
#include "notation_fixture.h"

namespace zmprf {
namespace {

using ferro::platform::toUtf8;

// Fills the command argument of configure() so that a rule can be tested without a proofreader. It
// keeps no functions, dictionaries or options, so the settings a test sees come from the option
// map it passes.
class NullCommand : public ProofCommand {
public:
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    // Ownership passes to the command with this call. As there is no list to keep the function in,
    // it is deleted at once, and the caller must not use it afterwards.
    void addFunction(ProofFunction* function) override { delete function; }
    DictionaryEngine* getDictionary(const std::u16string&) override { return nullptr; }
    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>&) override {}
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(); }
    int getAnalysisTextLength(const OptionMap&) override { return -1; }
    void configure(const OptionMap&) override {}
    void checkConstruction(Construction*, EventManager&) override {}
    void processParagraph(const std::u16string&, EventManager&) override {}
    void finish(EventManager&) override {}
    void release() override {}
    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return true; }
    int needsMorphAnalysis() override { return 1; }

private:
    // A member and not a local text, because getName() returns a reference that has to stay valid
    // after the call.
    std::u16string name_ = u"test";
};

// An option that is not listed is missing from the map, not set to 0. The first settings case
// relies on this to get the default separators.
OptionMap options(std::initializer_list<std::pair<const char16_t*, uint32_t>> values) {
    OptionMap map;
    for (const auto& [name, value] : values) setIntegerOption(map, name, value);
    return map;
}

// Builds the sentence of the notation; every morpheme of code 57 that is one numeral carries the numeral
// detail record, as the analyser of the normal command gives it.
std::string run(ProofFunctionImpl& rule, const std::u16string& notation) {
    testsupport::SentenceBuilder builder;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty notation, or one that ends in a
    // phrase separator, still opens a last, empty phrase. The loop is left by the break below once
    // no further separator is found.
    while (start <= notation.size()) {
        std::size_t end = notation.find(u" / ", start);
        const std::u16string phrase =
            notation.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        builder.phrase();
        std::size_t p = 0;
        while (p < phrase.size()) {
            std::size_t q = phrase.find(u' ', p);
            if (q == std::u16string::npos) q = phrase.size();
            // Each piece between blanks is one morpheme, its surface and code joined by a colon,
            // such as 円:131. Two blanks in a row would hand an empty piece to the parser.
            const testsupport::MorphemeFields fields = testsupport::parseMorpheme(phrase.substr(p, q - p));
            NumberAnalizer reader;
            std::u16string normalised;
            AddInfoNumeralDetail detail;
            // The code is tested first, so the reader runs on numerals only. It must consume the
            // whole surface: a numeral that it reads just in part goes to the builder without a
            // detail record, as do unit words of code 58 such as 万.
            if (fields.code == 57 &&
                reader.analyzeText(fields.surface, 0, normalised) == static_cast<std::int32_t>(fields.surface.size())) {
                // The attributes are those left by the analyzeText() call in the condition, so the
                // two have to stay in this order and on the same reader.
                detail.set(normalised, reader.attributes());
                builder.add(fields, {&detail});
            } else {
                builder.add(fields);
            }
            // Steps over the blank. After the last morpheme q is the phrase length, so p ends one
            // past it and the loop stops.
            p = q + 1;
        }
        if (end == std::u16string::npos) break;
        // The phrase separator is three units long: blank, slash, blank.
        start = end + 3;
    }
    EventManager events;
    // The raw pointer is kept for reading the findings later, while the counted pointer passed to
    // the event manager holds the ownership. The elements are therefore read before events goes
    // out of scope.
    auto* collector = new notationtest::Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    auto sentence = builder.build(0);
    // The rule is called directly and is not switched on here, so its options have to be set by
    // the caller through configure() first.
    rule.checkSentence(sentence.get(), events);
    std::string out;
    for (const auto& e : collector->elements) {
        out += (out.empty() ? "" : "\n") + notationtest::dump(*e);
        if (!e->comment.empty()) out += " # " + toUtf8(e->comment);
    }
    return out;
}

// Without the separator option the four separators are all allowed, and 0x10 with the bits 1, 2, 4
// and 8 selects the same four. With bits 2 and 4 alone just ， and ､ remain, in the fixed order of
// the full list.
TEST(SuusiAyamariFuncTest, SettingsChooseFaultsAndSeparators) {
    NullCommand command;
    SuusiAyamariFunc rule;
    rule.configure(command, options({{u"数詞表記", 4}}));
    EXPECT_TRUE(rule.isEnabled());
    EXPECT_EQ(rule.allowedSeparators(), (std::vector<char16_t>{u',', u'，', u'、', u'､'}));
    rule.configure(command, options({{u"数詞表記", 4}, {u"数詞表記桁区切り", 0x10 | 1 | 2 | 4 | 8}}));
    EXPECT_EQ(rule.allowedSeparators(), (std::vector<char16_t>{u',', u'，', u'、', u'､'}));
    rule.configure(command, options({{u"数詞表記", 4}, {u"数詞表記桁区切り", 0x10 | 4 | 2}}));
    EXPECT_EQ(rule.allowedSeparators(), (std::vector<char16_t>{u'，', u'､'}));
    rule.configure(command, options({{u"数詞表記", 16}, {u"数詞表記桁区切り", 0x10 | 1}}));
    // 16 contains none of the fault bits 1, 2, 4 and 8, so the rule is off. The separator list is
    // then empty too, although the second option asks for one.
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_TRUE(rule.allowedSeparators().empty());
}

TEST(SuusiAyamariFuncTest, DigitKindsAndCandidateFormats) {
    // The array counts digits by kind, and the result lists the kinds as bits, the most frequent
    // first. Slot 0 is bit 1 and slot 1 is bit 2, so the counts 1 and 2 give the order 2, 1.
    const std::uint32_t fullMostly[6] = {1, 2, 0, 0, 0, 0};
    EXPECT_EQ(orderDigitKinds(fullMostly), (std::vector<std::uint32_t>{2, 1}));
    // Equal counts keep the order of the slots. Slot 4 yields no kind of its own here, where slot
    // 2 has the same count; in the next array slot 2 is empty and slot 4 gives kind 8.
    const std::uint32_t tie[6] = {1, 0, 1, 0, 1, 0};
    EXPECT_EQ(orderDigitKinds(tie), (std::vector<std::uint32_t>{1, 4}));
    const std::uint32_t formal[6] = {1, 0, 0, 0, 2, 0};  // 弐: a formal digit only
    EXPECT_EQ(orderDigitKinds(formal), (std::vector<std::uint32_t>{8, 1}));

    NumeralAttributes plain;
    // The lowest hexadecimal digit of each code repeats the digit kind passed in, here 1. The
    // order of the codes is part of the check, since whole vectors are compared.
    EXPECT_EQ(candidateFormatCodes(plain, 1), (std::vector<std::uint32_t>{0x80081}));
    EXPECT_EQ(candidateFormatCodes(plain, 4), (std::vector<std::uint32_t>{0x80084}));
    NumeralAttributes units;
    units.hasSmallUnit = units.hasLargeUnit = 1;
    EXPECT_EQ(candidateFormatCodes(units, 2), (std::vector<std::uint32_t>{0x4001002, 0x800002, 0x80082}));
    EXPECT_EQ(candidateFormatCodes(units, 8), (std::vector<std::uint32_t>{0x4000008, 0x1000008, 0x800008}));
    // Both unit flags are still set from above. Together with a decimal point they leave no
    // format, so no candidate can be written.
    units.hasDecimalPoint = 1;
    EXPECT_TRUE(candidateFormatCodes(units, 4).empty());
    NumeralAttributes separated;
    separated.hasSeparator = separated.hasLargeUnit = 1;
    EXPECT_EQ(candidateFormatCodes(separated, 1), (std::vector<std::uint32_t>{0x2000001, 0x200001}));
    // A separator with a large unit alone still gave two formats; a small unit in addition leaves
    // none.
    separated.hasSmallUnit = 1;
    EXPECT_TRUE(candidateFormatCodes(separated, 1).empty());
}

// Candidates follow the order of the digit kinds: １２3 has two full-width digits and one half-width
// digit, so １２３ comes before 123, while the tie in １2 puts 12 first. 12.5万 has a candidate because
// 12.5 × 10000 is the whole number 125000. In 3億2兆 the smaller unit stands before the larger one,
// and no candidate is offered.
TEST(SuusiAyamariFuncTest, Sentences) {
    NullCommand command;
    SuusiAyamariFunc rule;
    const struct {
        uint32_t option;
        const char16_t* notation;
        const char* expected;
    } cases[] = {
        {1, u"１２3:57 円:131", "0+3 １２3 | 相異なる種類の数字が混在しています | １２３ 123 | "},
        {2, u"3:57 億:58 2:57 兆:58 円:131",
         "0+4 3億2兆 | 単位語の出現順に誤りがある可能性があります | | 3億2兆（単位語誤り）"},
        {4, u"1,2345:57 人:131", "0+6 1,2345 | 位取りに誤りがある可能性があります | 12,345 | 位取り誤り＋\"人\""},
        {4, u"1,23:57 人:131", ""},
        {8, u"12.5:57 万:58 円:131", "0+5 12.5万 | 小数点以下の数字がありますが、単位語が使用されています | 125000 | "},
        // 1.23456万 is 12345.6: still a fraction, no candidate.
        {8, u"1.23456:57 万:58 円:131", "0+8 1.23456万 | 小数点以下の数字がありますが、単位語が使用されています | | "},
        // Two faults found: one combined finding, also when only one of them is switched on; none at all when a
        // grouping fault is among them.
        {3, u"１2:57 億:58 3:57 兆:58", "0+5 １2億3兆 | 数詞の書き方に誤りがあります | | "},
        {2, u"１2:57 億:58 3:57 兆:58", "0+5 １2億3兆 | 数詞の書き方に誤りがあります | | "},
        {1, u"１2.5:57 万:58 円:131", "0+5 １2.5万 | 数詞の書き方に誤りがあります | | "},
        {5, u"１,2345:57 人:131", ""},
        {4, u"１,2345:57 人:131", ""},
        {1, u"１,2345:57 人:131", ""},
        // A numeral that runs into a word is cut back to the word's start, and a separator left at its end.
        {1, u"１2,:57 一本:131", "0+2 １2 | 相異なる種類の数字が混在しています | 12 １２ | "},
        {15, u"予算:1 は:514 / 二千五百:57 円:131", ""},
    };
    for (const auto& c : cases) {
        // One rule object serves all rows, so configure() has to replace the earlier setting
        // completely; bits that stayed on would change the next row.
        rule.configure(command, options({{u"数詞表記", c.option}}));
        EXPECT_EQ(run(rule, c.notation), c.expected) << toUtf8(c.notation);
    }
}

// The option is compared as a number, not tested as bits: 3 contains bit 1 and still leaves the
// rule off.
TEST(NumRangeAyamariFuncTest, EnabledOnlyByOne) {
    NullCommand command;
    NumRangeAyamariFunc rule;
    for (const auto& [value, enabled] : {std::pair{1u, true}, {2u, false}, {0u, false}, {3u, false}}) {
        rule.configure(command, options({{u"数詞範囲表記", value}}));
        EXPECT_EQ(rule.isEnabled(), enabled) << value;
    }
}

TEST(NumRangeAyamariFuncTest, Completion) {
    NumRangeAyamariFunc rule;
    // Maps each power of ten to its digit, so 1500 becomes 0 for the powers 0 and 1, 5 for 2 and 1
    // for 3. Inner zeros are stored; the value 0 itself gives an empty map.
    auto digits = [](std::int64_t v) {
        DigitMap d;
        for (int p = 0; v > 0; ++p, v /= 10) d[p] = static_cast<int>(v % 10);
        return d;
    };
    // Each side is given as its text, its value and whether it was written with separators. For
    // 1500 and 600 the leading 1 of the start is put before the end, and 1600 is larger than 1500.
    // A separated 1,500 blocks this, whereas 3 takes over 万 even with the flag set. 1500 and 1600
    // already form a growing range and need no candidate.
    const struct {
        const char16_t* s1;
        std::int64_t v1;
        bool sep1;
        const char16_t* s2;
        std::int64_t v2;
        bool sep2;
        const char* expected;
    } cases[] = {
        {u"3", 3, false, u"5万", 50000, false, "3万～5万"},
        {u"1500", 1500, false, u"600", 600, false, "1500～1600"},
        {u"十", 10, false, u"二十万", 200000, false, "十万～二十万"},
        {u"1", 1, false, u"2千万", 20000000, false, "1万～2千万"},
        {u"5", 5, false, u"3万", 30000, false, "5万～3万"},  // the range has to grow: 50000 < 30000 is false
        {u"1,500", 1500, true, u"600", 600, false, ""},
        {u"3", 3, true, u"5万", 50000, false, "3万～5万"},
        {u"1500", 1500, false, u"1600", 1600, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> out;
        rule.buildRangeCandidates(out, c.s1, digits(c.v1), c.sep1, c.s2, digits(c.v2), c.sep2, u'～');
        // Only the first candidate is compared. The row with 5万～3万 names the text that must not be
        // offered, so it is turned into an empty expectation; the std::string makes this a
        // comparison of contents, not of pointers.
        EXPECT_EQ(out.empty() ? "" : toUtf8(out[0]), c.expected == std::string("5万～3万") ? "" : c.expected)
            << toUtf8(c.s1) << " " << toUtf8(c.s2);
    }
}

TEST(NumRangeAyamariFuncTest, Sentences) {
    NullCommand command;
    NumRangeAyamariFunc rule;
    rule.configure(command, options({{u"数詞範囲表記", 1}}));
    const std::string reason = " | 範囲表現で文字が省略されている可能性があります | ";
    // The silent rows each differ from a reportable range in one respect: a year, a chain of three
    // numbers, a block number after 丁目 or a place name, 3 beside the kanji numeral 五万, a start of
    // 0 or 0.5, and a range sign with no number after it.
    const struct {
        const char16_t* notation;
        std::string expected;
    } cases[] = {
        {u"3:57 ～:685 5万:57 円:131", "0+4 3～5万" + reason + "3万～5万 | "},
        {u"2010:57 ～:685 15:57 年:131", ""},
        {u"1:57 -:689 2:57 -:689 3:57", ""},
        {u"3:57 丁目:131 / 1:57 ～:685 3:57", ""},
        {u"千代田区:20 / 1:57 -:689 5:57 万:58", ""},
        {u"3:57 ～:685 五万:57", ""},
        {u"0:57 ～:685 5:57", ""},
        {u"0.5:57 ～:685 1:57", ""},
        {u"3:57 ～:685 / 、:667", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(run(rule, c.notation), c.expected) << toUtf8(c.notation);
}

// A year has to be plain digits that fit into a signed 32-bit integer. 2147483647 is the largest
// such value, and one more gives no year instead of a negative one. An empty text is no year
// either, not year 0.
TEST(SeirekiWarekiFuncTest, YearNumbersNeverWrap) {
    EXPECT_EQ(parseYearNumber(u"2019"), 2019);
    EXPECT_EQ(parseYearNumber(u"67555"), 67555);
    EXPECT_EQ(parseYearNumber(u"2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(parseYearNumber(u"2147483648"), std::nullopt);
    EXPECT_EQ(parseYearNumber(u"99999999999999999999"), std::nullopt);
    EXPECT_EQ(parseYearNumber(u"12.5"), std::nullopt);
    EXPECT_EQ(parseYearNumber(u""), std::nullopt);
    EXPECT_EQ(parseYearNumber(u"-3"), std::nullopt);
}

// Packing puts the attributes of a numeral into one number for the conversion. The separator code
// 0x11 shows up again from bit 16 on, as 0x110000 within 0x114011; the second request sets no
// separator and has nothing there.
TEST(SeirekiWarekiFuncTest, ConversionRequests) {
    NumeralAttributes a;
    a.hasHalfwidthDigit = 1;
    a.styleMask = 4;
    a.separatorCode = 0x11;
    EXPECT_EQ(packRuleAttributes(a), 0x114011u);
    NumeralAttributes k;
    k.isKanjiForm = 1;
    k.styleMask = 2;
    EXPECT_EQ(packRuleAttributes(k), 0x1021u);

    NullCommand command;
    SeirekiWarekiFunc rule;
    rule.configure(command, options({{u"西暦和暦", 1}}));
    using Kind = SeirekiWarekiFunc::Kind;
    // Without attributes the Western year just loses its separator. The next lines convert in the
    // style of the attributes: k asks for kanji, so 31 becomes 三十一, and a for half-width digits.
    // With neither 0x10 nor 0x20 set, 元 stays as it is.
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Western, u"2,019", nullptr)), "2019");
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"31", &k)), "三十一");
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"元", &k)), "元");
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"1", &a)), "1");
    // 0x20 turns 元 into a number written in the style of the attributes: 一 for k, 1 for a, and the
    // full-width １ when there are none. 0x10, set further down, goes the other way and turns 1
    // into 元.
    rule.configure(command, options({{u"西暦和暦", 0x21}}));
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"元", &k)), "一");
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"元", &a)), "1");
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"元", nullptr)), "１");
    rule.configure(command, options({{u"西暦和暦", 0x11}}));
    EXPECT_EQ(toUtf8(rule.convertYearNumeral(Kind::Era, u"1", &a)), "元");
}

// A pair is checked by the offset of its era: 平成30年 is 1988 + 30 = 2018 and 令和元年 is 2018 + 1 =
// 2019. 令和元年（2018年） therefore gets candidates that keep either the era year or the Western year
// and correct the other. 元年 has code 1 and carries no numeral record, yet has to be read as year
// one.
TEST(SeirekiWarekiFuncTest, Sentences) {
    NullCommand command;
    SeirekiWarekiFunc rule;
    const std::string pair = " | 西暦和暦の対応が合っていません | ";
    const struct {
        uint32_t option;
        // Phrase breaks matter, since the two years may share a phrase or stand in adjacent ones.
        // The row with 2147483647 takes the largest readable year, which must be reported as
        // beyond 平成31年 and not overflow when the era offset is added. 皇紀 before a pair that would
        // otherwise be a mismatch keeps the rule silent, and a bare 2019 without 年 is not
        // reported.
        const char16_t* notation;
        std::string expected;
    } cases[] = {
        {1, u"2019:57 年:131 / （:676 / 令和:17 元年:1 / ）:677", ""},
        // Both years in one phrase, and in adjacent phrases: the candidates keep the brackets.
        {1, u"令和:17 元年:1 （:676 2018:57 年:131 ）:677",
         "0+11 令和元年（2018年）" + pair + "令和元年（2019年） 平成30年（2018年） 平成三十年（2018年） | "},
        {1, u"令和:17 元年:1 / （:676 2018:57 年:131 ）:677",
         "0+11 令和元年（2018年）" + pair + "令和元年（2019年） 平成30年（2018年） 平成三十年（2018年） | "},
        {1, u"令和:17 元年:1 ␣:673 （:676 2018:57 年:131 ）:677",
         "0+12 令和元年␣（2018年）" + pair + "令和元年␣（2019年） 平成30年␣（2018年） 平成三十年␣（2018年） | "},
        // A percent sign of the document is copied, never read as a placeholder.
        {1, u"2019:57 年:131 %s:673 （:676 平成:17 30:57 年:131 ）:677",
         "0+14 2019年%s（平成30年）" + pair +
             "2019年%s（平成31年） 2019年%s（令和元年） 2019年%s（令和1年） 2018年%s（平成30年） | "},
        {2, u"平成:17 三十二:57 年:131", "2+3 三十二 | 不適切な和暦数字です | |  # 平成は三十一年まで"},
        {2, u"平成:17 0:57 年:131", "2+1 0 | 不適切な和暦数字です | |  # 年数は１以上の整数値"},
        {2, u"平成:17 2147483647:57 年:131", "2+10 2147483647 | 不適切な和暦数字です | |  # 平成は31年まで"},
        {2, u"令和:17 5千:57 年:131", "2+2 5千 | 不適切な和暦数字です | 5000 |  # アラビア数字の場合は単位語なし"},
        {4, u"西暦:1 2,019:57 年:131", "2+5 2,019 | 不適切な西暦数字です | 2019 |  # 西暦数字は単位語・桁区切りなし"},
        {4, u"西暦:1 02019:57 年:131", "2+5 02019 | 不適切な西暦数字です | 2019 |  # 年数の先頭は０以外の数字"},
        {4, u"2019:57 年:131", ""},
        {0x12, u"令和:17 1:57 年:131", "2+1 1 | 和暦初年が設定（元年）と異なっています | 元 | "},
        {0x22, u"令和:17 元年:1", "2+1 元 | 和暦初年が設定（１年）と異なっています | １ 1 一 | "},
        {1, u"皇紀:1 / 2019:57 年:131 / （:676 / 平成:17 30:57 年:131 / ）:677", ""},
        {1, u"2019:57", ""},
    };
    for (const auto& c : cases) {
        // Called for each row, as the year checks and the wanted first-year form both come from
        // this one option and must not carry over.
        rule.configure(command, options({{u"西暦和暦", c.option}}));
        EXPECT_EQ(run(rule, c.notation), c.expected) << toUtf8(c.notation);
    }
}

}  // namespace
}  // namespace zmprf
