#include "engine/rules/grammar/unknown_func.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/command_manager.h"
#include "engine/core/event_manager.h"
#include "engine/rules/grammar/grammar_tables.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;

struct Case {
    const char16_t* notation;
    const char* expected;
};

void configure(UnknownFunc& rule, uint32_t value, const std::u16string& patternFile = {}) {
    OptionMap options;
    options[u"未登録語"] = OptionValue{OptionValue::integer, value, {}};
    if (!patternFile.empty()) options[u"オノマトペ定義ファイル"] = OptionValue{OptionValue::text, 0, patternFile};
    ProofCommandManager manager;
    rule.configure(*manager.getCommand(kBuntaiCommandName), options);
}

const Case kWithoutOnomatopoeia[] = {
    {u"モフモフ:681 の:493 / 犬:1 が:502", "0+4 モフモフ | 辞書に登録されていません | | モフモフ"},
    // Adjacent unknown morphemes give one finding; a second run later in the phrase is not reported.
    {u"ほげ:680 ホゲ:681 の:493 ふが:680", "0+4 ほげホゲ | 辞書に登録されていません | | ほげホゲ"},
    // Latin unknown words are not reported.
    {u"abc:688 の:493", ""},
    // A reading gloss in brackets that the preceding readings spell in full stands; one that does not is
    // reported.
    {u"漢字:1[カンジ] / （:676 / かんじ:680 / ）:677", ""},
    {u"日本:1[ニホン] 語:115[ゴ] / （:676 / にほんご:680 / ）:677", ""},
    {u"漢字:1[カンジ] / （:676 / かんぢ:680 / ）:677", "3+3 かんぢ | 辞書に登録されていません | | かんぢ"},
    {u"漢字:1[カンジ] / （:676 / じ:680 / ）:677", "3+1 じ | 辞書に登録されていません | | じ"},
    // Single-kanji nouns the analyser split up are reported together.
    {u"漢:1 字:1 を:494", "0+2 漢字 | 辞書に登録されていません | | 漢字"},
    // After a space phrase, a phrase opening with three single kanji taken as suffixes; two are not enough.
    {u"　:673 / 的:115 化:115 性:115 を:494", "1+3 的化性 | 辞書に登録されていません | | 的化性"},
    {u"　:673 / 的:115 化:115 を:494", ""},
    {u"本:1 / 的:115 化:115 性:115 を:494", ""},
};

TEST(UnknownFuncTest, UnknownWordsAndReadingGlosses) {
    UnknownFunc rule;
    configure(rule, 1);
    for (const Case& c : kWithoutOnomatopoeia) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

const Case kWithOnomatopoeia[] = {
    {u"モフモフ:681 の:493 / 犬:1 が:502", ""},
    {u"ドキドキっと:681 / 走:695 る:250", ""},
    // The match covers the following unknown morphemes up to the next particle.
    {u"モフ:681 モフ:681 の:493", ""},
    // Kanji and Latin letters are never onomatopoeia.
    {u"鬱:684 の:493", "0+1 鬱 | 辞書に登録されていません | | 鬱"},
};

TEST(UnknownFuncTest, OnomatopoeiaPassUnderTheOptionBit) {
    UnknownFunc rule;
    configure(rule, 0x8001);
    EXPECT_TRUE(rule.checksOnomatopoeia());
    ASSERT_FALSE(UnknownFunc::onomatopoeiaPatterns()->empty());
    for (const Case& c : kWithOnomatopoeia) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

TEST(UnknownFuncTest, OptionBits) {
    UnknownFunc rule;
    configure(rule, 1);
    EXPECT_TRUE(rule.isEnabled());
    EXPECT_FALSE(rule.checksOnomatopoeia());
    configure(rule, 0x8000);
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_TRUE(rule.checksOnomatopoeia());
}

// The end of an onomatopoeia run belongs to its sentence: a word of the next sentence (another paragraph,
// so its positions start again at 0) lying before that end is still checked.
TEST(UnknownFuncTest, OnomatopoeiaRunDoesNotOutliveItsSentence) {
    UnknownFunc rule;
    configure(rule, 0x8001);
    EXPECT_EQ(runRule(rule, u"あのね:84 / モフ:681 モフ:681 モフ:681"), "");
    EXPECT_EQ(runRule(rule, u"鬱:684 の:493"), "0+1 鬱 | 辞書に登録されていません | | 鬱");
}

class PatternFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ferrolint-unknown-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Later tests expect the built-in patterns.
        UnknownFunc rule;
        configure(rule, 0x8001);
        std::filesystem::remove_all(dir_);
    }
    std::u16string write(const std::string& name, const std::string& content) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return ferro::platform::fromUtf8(path.string());
    }
    std::filesystem::path dir_;
};

TEST_F(PatternFileTest, AUserFileReplacesTheBuiltInPatterns) {
    UnknownFunc rule;
    const std::u16string file = write("patterns.txt", "# mine\n^ほげ+\n");
    configure(rule, 0x8001, file);
    EXPECT_EQ(rule.patternFilePath(), file);
    EXPECT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), 1u);
    EXPECT_EQ(runRule(rule, u"ほげげ:680 の:493"), "");
    EXPECT_EQ(runRule(rule, u"モフモフ:681 の:493"), "0+4 モフモフ | 辞書に登録されていません | | モフモフ");
}

// A file that loaded before and now cannot be read keeps its patterns for one more run; the run after that
// tries it again and falls back to the built-in patterns.
TEST_F(PatternFileTest, AFileThatDisappearsKeepsItsPatternsForOneRun) {
    UnknownFunc rule;
    const std::u16string file = write("patterns.txt", "^ほげ+\n");
    configure(rule, 0x8001, file);
    ASSERT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), 1u);
    std::filesystem::remove(dir_ / "patterns.txt");
    configure(rule, 0x8001, file);
    EXPECT_TRUE(rule.patternFilePath().empty());
    EXPECT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), 1u);
    configure(rule, 0x8001, file);
    EXPECT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), builtinOnomatopoeiaPatterns().size());
}

TEST_F(PatternFileTest, AnUnreadableOrOversizedFileFallsBackToTheBuiltInPatterns) {
    UnknownFunc rule;
    configure(rule, 0x8001, write("missing-dir/none.txt", ""));
    EXPECT_TRUE(rule.patternFilePath().empty());
    EXPECT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), builtinOnomatopoeiaPatterns().size());
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "^x" + std::to_string(i) + "\n";
    configure(rule, 0x8001, write("many.txt", many));
    EXPECT_TRUE(rule.patternFilePath().empty());
    EXPECT_EQ(UnknownFunc::onomatopoeiaPatterns()->size(), builtinOnomatopoeiaPatterns().size());
    EXPECT_EQ(runRule(rule, u"モフモフ:681 の:493"), "");
}

}  // namespace
}  // namespace zmprf
