// The rule dictionary file: building, reading back, changing and committing, the header values, the tables'
// encodings and the refusal of damaged files with their error codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/dicstore/dic_data.h"
#include "engine/dicstore/le_bytes.h"
#include "engine/ruledic/rule_dic.h"
#include "platform/file_seal.h"
#include "ruledic_test_util.h"

using namespace zmprf;
using namespace ruledictest;

namespace {

// Looks up the whole of `notation` as one key; 0xFFFF sets no part-of-speech condition. The
// lookup's bool result is dropped, so a dictionary that refuses lookups and a key that is not
// found both give an empty vector.
std::vector<R_LOCATION> lookup(RuleDic& dic, const std::u16string& notation, uint16_t pos = 0xFFFF) {
    std::vector<R_LOCATION> out;
    dic.findStepsByNotation(out, notation.c_str(), static_cast<uint32_t>(notation.size()), pos);
    return out;
}

// Gives each test its own freshly built file, so a test may commit to it. Rule i holds the step 0
// notation 規則 plus the full-width digit i, the step 1 notation 共通 shared by all ten, and the
// reason 理由 plus the half-width digit i. A rule's ID is its place in the build order, which lets a
// test tell from a digit which rule it got after renumbering.
class RuleDicFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = tempPath("file.dic");
        std::vector<RRuleData> rules;
        for (int i = 0; i < 10; ++i)
            rules.push_back(makeRule({{u"規則" + std::u16string(1, static_cast<char16_t>(u'０' + i))}, {u"共通"}},
                                     u"理由" + std::u16string(1, static_cast<char16_t>(u'0' + i)), {u"候補"}));
        buildDictionary(path, rules);
    }
    void TearDown() override { std::remove(narrow(path).c_str()); }
    std::u16string path;
};

TEST_F(RuleDicFile, BuiltRulesAnswerLookupsAndProofInformation) {
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->open(path));
    EXPECT_FALSE(dic->open(path)) << "a second open is refused";
    EXPECT_EQ(dic->getRuleCount(), 10);
    EXPECT_EQ(lookup(*dic, u"規則３"), (std::vector<R_LOCATION>{{3, 0}}));
    // Two rules sharing a notation share one record, entries in the order written.
    const auto shared = lookup(*dic, u"共通");
    ASSERT_EQ(shared.size(), 10u);
    for (uint16_t r = 0; r < 10; ++r) EXPECT_EQ(shared[r], (R_LOCATION{r, 1}));
    EXPECT_EQ(dic->getStepCount(4), 2);
    // 0x8100 is what a step holds when `makeRule` is given no step values.
    EXPECT_EQ(dic->getStepValue(4, 1), 0x8100);
    // Rule 4 has steps 0 and 1, so step 2 is the first one missing and reads as 0xFFFF.
    EXPECT_EQ(dic->getStepValue(4, 2), 0xFFFF);
    // Step 7 does not exist either, yet the test of bit 0x0004 succeeds, in line with the 0xFFFF a
    // missing step reads as. A caller must compare the step with getStepCount before it relies on
    // a set flag.
    EXPECT_TRUE(dic->testStepValue(4, 7, 0x0004));
    auto info = dic->getProofInfo(7);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->reason(), u"理由7");
    ASSERT_EQ(info->candidates().size(), 1u);
    EXPECT_EQ(info->candidates()[0].word, u"候補");
    // IDs run from 0 to 9, so 10 is the first without a record and gives a null pointer, not an
    // exception.
    EXPECT_FALSE(dic->getProofInfo(10));
    // The text may go on after the key: 規則３ is a key of 3 units and の後 is left over.
    EXPECT_EQ(dic->searchLongest(u"規則３の後"), 3);
    EXPECT_TRUE(lookup(*dic, u"無い").empty());
    // A notation one unit longer than the longest key is not searched.
    EXPECT_TRUE(lookup(*dic, std::u16string(129, u'あ')).empty());
    dic->close();
    // After close the getters still answer, with all bits set: 0xFFFF for a value and 0xFF for a
    // count.
    EXPECT_EQ(dic->getStepValue(0, 0), 0xFFFF);
    EXPECT_EQ(dic->getStepCount(0), 0xFF);
}

TEST_F(RuleDicFile, DeletingAndAddingRenumbersEveryTableAndRecord) {
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->openForUpdate(path));
    EXPECT_TRUE(lookup(*dic, u"規則３").empty()) << "no lookups while open for update";
    // Deletions only wait for the commit, and IDs keep their old meaning until then: the second
    // request for 3 and the one for 10 are judged against the ten rules of the file.
    EXPECT_TRUE(dic->deleteRule(3));
    EXPECT_FALSE(dic->deleteRule(3)) << "already pending";
    EXPECT_FALSE(dic->deleteRule(10)) << "out of range";
    EXPECT_TRUE(dic->addRule(makeRule({{u"新規"}}, u"新しい理由", {u"新候補"})));
    EXPECT_TRUE(dic->addRule(makeRule({{u"共通"}, {u"末尾"}}, u"二つ目")));
    // The commit closes the gap first and appends afterwards: rules 0 to 2 stay, 4 to 9 become 3
    // to 8, and the two added rules get 9 and 10 in the order they were added, 10 - 1 + 2 = 11
    // rules.
    EXPECT_TRUE(dic->commit());
    EXPECT_EQ(dic->getOpenMode(), RuleDic::kUpdate);
    EXPECT_FALSE(dic->commit()) << "nothing changed";
    EXPECT_EQ(dic->getOpenMode(), RuleDic::kUpdate);
    RRuleData rule;
    // Unlike key lookups, reading a rule back works while the dictionary is open for update, and
    // here it already sees the committed numbering.
    ASSERT_TRUE(dic->getRule(3, rule));
    ASSERT_EQ(rule.notations.size(), 2u);
    EXPECT_EQ((*rule.notations[0])[0].notation, u"規則４") << "the former rule 4 answers as rule 3";
    ASSERT_TRUE(dic->getRule(9, rule));
    EXPECT_EQ((*rule.notations[0])[0].notation, u"新規");
    EXPECT_EQ(rule.texts[0], u"新しい理由");
    dic->close();

    ASSERT_TRUE(dic->open(path));
    EXPECT_EQ(dic->getRuleCount(), 11);
    EXPECT_TRUE(lookup(*dic, u"規則３").empty());
    EXPECT_EQ(lookup(*dic, u"規則４"), (std::vector<R_LOCATION>{{3, 0}}));
    EXPECT_EQ(lookup(*dic, u"新規"), (std::vector<R_LOCATION>{{9, 0}}));
    const auto shared = lookup(*dic, u"共通");
    // Nine of the old rules still share 共通 as their step 1, and new rule 10 has it as step 0,
    // which makes ten again. The new entry comes last in the shared record.
    ASSERT_EQ(shared.size(), 10u);
    EXPECT_EQ(shared.back(), (R_LOCATION{10, 0}));
    EXPECT_EQ(dic->getProofInfo(3)->reason(), u"理由4");
    EXPECT_EQ(dic->getProofInfo(10)->reason(), u"二つ目");
}

TEST_F(RuleDicFile, HeaderValuesAreKeptAcrossCommits) {
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->openForUpdate(path));
    EXPECT_TRUE(dic->setRevision(2, 7));
    // A revision may not go down: 5 after 7 is refused and leaves 7 in place, while setting 7
    // again succeeds.
    EXPECT_FALSE(dic->setRevision(2, 5));
    EXPECT_TRUE(dic->setRevision(2, 7));
    // The two texts treat excess length differently: a version text above 32 units is refused as a
    // whole, but a rights notice of 200 units is accepted and reads back cut to 128.
    EXPECT_FALSE(dic->setVersionText(std::u16string(33, u'v')));
    EXPECT_TRUE(dic->setVersionText(std::u16string(32, u'v')));
    EXPECT_TRUE(dic->setRightsNotice(std::u16string(200, u'r')));
    EXPECT_TRUE(dic->setSummary(u"まとめ"));
    // The date is not kept as given: year 124 reads back as 24 and the impossible month 123 as 0,
    // while day 7 is unchanged.
    dic->setDate(124, 123, 7);
    dic->setTitle("NEW TITLE");
    EXPECT_TRUE(dic->commit());
    dic->close();
    std::u16string title, rights, summary;
    // Reads the header texts by path through a closed dictionary and leaves it closed, so the open
    // below is still needed for the other values.
    dic->readInfo(path, title, rights, summary);
    EXPECT_EQ(dic->getOpenMode(), RuleDic::kClosed);
    EXPECT_EQ(title, u"NEW TITLE");
    EXPECT_EQ(rights, std::u16string(128, u'r'));
    EXPECT_EQ(summary, u"まとめ");
    ASSERT_TRUE(dic->open(path));
    EXPECT_EQ(dic->getRevision(2), 7);
    std::u16string version;
    dic->getVersionText(version);
    EXPECT_EQ(version, std::u16string(32, u'v'));
    uint8_t y, m, d;
    dic->getDate(y, m, d);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(dic->getRuleCount(), 10) << "the rules survive a header-only commit";
}

// A commit that fails leaves the file as it was (no half-written dictionary, no stray work file) and keeps the
// dictionary open for update with its pending changes.
TEST_F(RuleDicFile, AFailedCommitLeavesTheFileAsItWas) {
    const std::vector<uint8_t> before = readAll(path);
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->openForUpdate(path));
    EXPECT_TRUE(dic->deleteRule(0));
    EXPECT_TRUE(dic->addRule(makeRule({{u"正しい"}}, u"追加")));
    // addRule accepts the 200-unit notation, and only the commit rejects it. The valid deletion
    // and addition before it give the commit real work that must not reach the file.
    EXPECT_TRUE(dic->addRule(makeRule({{std::u16string(200, u'長')}}, u"長すぎる表記")));
    try {
        dic->commit();
        FAIL() << "no exception";
    } catch (const RuleDicException& e) {
        EXPECT_EQ(e.code(), 11);
    }
    EXPECT_EQ(dic->getOpenMode(), RuleDic::kUpdate);
    EXPECT_TRUE(dic->close());
    EXPECT_EQ(readAll(path), before);
    const std::filesystem::path file(narrow(path));
    // Work files are recognised by a name that begins with a dot and the dictionary's file name;
    // rfind with position 0 returns 0 only for such a name.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind("." + file.filename().string(), 0), 0u)
            << "a work file is left: " << entry.path();
}

// A damaged file is refused with a code; nothing is read outside it. The seal finds any change or cut (32, the
// container's damaged image); behind it (the seal made to fit again) a length that does not fit is refused too.
TEST_F(RuleDicFile, DamagedFilesAreRefusedWithTheirCodes) {
    const std::vector<uint8_t> good = readAll(path);
    const std::u16string bad = tempPath("bad.dic");
    // Writes the bytes to the scratch file and opens it with a new dictionary, so no case affects
    // the next. The result is the exception's code, or 0 when open did not throw; after a throw
    // the dictionary must be closed.
    auto codeOf = [&](const std::vector<uint8_t>& bytes) {
        writeAll(bad, bytes);
        auto dic = RuleDic::create();
        try {
            dic->open(bad);
        } catch (const RuleDicException& e) {
            EXPECT_EQ(dic->getOpenMode(), RuleDic::kClosed);
            return e.code();
        }
        return 0;
    };
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Works on its own copy and makes the seal match the altered bytes. Without this each change
    // would stop at 32 and the checks on counts and sizes would not be reached.
    auto resealed = [](std::vector<uint8_t> b) {
        ferro::platform::sealImage(std::span<uint8_t>(b), zmprf::kDicSealOffset);
        return b;
    };
    EXPECT_EQ(codeOf(good), 0);
    // Bytes 0, 18 and 19 have codes of their own although the seal no longer fits, so they are
    // examined before it. An empty file likewise gets 41, not 32.
    EXPECT_EQ(codeOf(changed(0, 'X')), 3) << "not a dictionary";
    EXPECT_EQ(codeOf(changed(18, 0x14)), 14);
    EXPECT_EQ(codeOf(changed(19, 2)), 15);
    EXPECT_EQ(codeOf(std::vector<uint8_t>(good.begin(), good.begin() + 300)), 32) << "cut inside the headers";
    EXPECT_EQ(codeOf({}), 41);
    EXPECT_EQ(codeOf(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)), 32) << "cut in half";
    EXPECT_EQ(codeOf(std::vector<uint8_t>(good.begin(), good.end() - 1)), 32) << "the last byte cut";
    // XOR guarantees that the byte really changes, which a fixed value would not. The places cover
    // the headers, the seal's own area, the middle and the last byte.
    for (size_t at : {size_t{200}, size_t{zmprf::kDicSealOffset}, size_t{zmprf::kDicSealOffset + 7}, good.size() / 2,
                      good.size() - 1}) {
        EXPECT_EQ(codeOf(changed(at, static_cast<uint8_t>(good[at] ^ 0x10))), 32) << "a flipped bit at " << at;
    }
    // The counts and table sizes of the scrambled header: every byte changed in turn makes the file refused
    // (19: a count or size that does not fit, 17: the internal version) or still read, never read outside it.
    int refused = 0;
    // Covers 87 bytes, each tried twice: with the old seal it must give 32, and resealed it must
    // either open or fail with 17 or 19.
    for (size_t at = 512 + 1600; at < 512 + 1687; ++at) {
        EXPECT_EQ(codeOf(changed(at, static_cast<uint8_t>(good[at] ^ 0x5A))), 32) << at;
        const int code = codeOf(resealed(changed(at, static_cast<uint8_t>(good[at] ^ 0x5A))));
        EXPECT_TRUE(code == 0 || code == 17 || code == 19) << at << " " << code;
        refused += code != 0;
    }
    // Keeps the loop from passing when nothing is detected: more than 40 of the 87 resealed
    // changes must be refused.
    EXPECT_GT(refused, 40);
    // Opened for a change, a damaged file is refused the same way and left byte for byte as it was.
    const std::vector<uint8_t> flipped = changed(good.size() / 2, static_cast<uint8_t>(good[good.size() / 2] ^ 1));
    writeAll(bad, flipped);
    auto dic = RuleDic::create();
    try {
        dic->openForUpdate(bad);
        ADD_FAILURE() << "a damaged file opened for a change";
    } catch (const RuleDicException& e) {
        EXPECT_EQ(e.code(), 32);
    }
    EXPECT_EQ(readAll(bad), flipped);
    std::remove(narrow(bad).c_str());
}

// A numeral step is filled by a numeral that meets its condition: the same value for a pattern, every attribute
// bit for a mask.
TEST(RuleDicNumerals, StepsAreFoundForNumeralsThatMeetTheirCondition) {
    const std::u16string path = tempPath("numerals.dic");
    RRuleData byValue = makeRule({{u"月"}, {u"月"}}, u"値");
    byValue.numeralStep = 0;
    // 65 bytes is the longest pattern, so the buffer is made that large, filled, and then cut to
    // the number of bytes the encoder reports.
    byValue.numeralPattern.resize(65);
    byValue.numeralPattern.resize(wcsToPackedDecimal(u"13", 2, byValue.numeralPattern.data(), 65));
    RRuleData byMask = makeRule({{u"円"}, {u"円"}}, u"属性");
    byMask.numeralStep = 0;
    byMask.numeralMask = 0x10;  // half-width digits
    buildDictionary(path, {byValue, byMask});
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->open(path));
    uint8_t halfWidth[32] = {};
    // Byte 4 of the analysis block stands behind mask bit 0x10, which rule 1 asks for. The kanji
    // block sets byte 1 instead, so it cannot meet that mask.
    halfWidth[4] = 1;
    const uint8_t kanji[32] = {0, 1};
    std::vector<R_LOCATION> out;
    // 13 meets rule 0 by value, and its kanji block keeps rule 1 out; the next call reverses this,
    // with 12 failing the value and the half-width block meeting the mask.
    EXPECT_TRUE(dic->findNumeralSteps(out, u"13", kanji));
    EXPECT_EQ(out, (std::vector<R_LOCATION>{{0, 0}}));
    out.clear();
    EXPECT_TRUE(dic->findNumeralSteps(out, u"12", halfWidth));
    EXPECT_EQ(out, (std::vector<R_LOCATION>{{1, 0}}));
    out.clear();
    EXPECT_FALSE(dic->findNumeralSteps(out, u"12", kanji)) << "neither condition is met";
    dic->close();
    // 13 with the half-width block would meet both rules in an open dictionary, so the empty
    // answer comes from closing alone.
    EXPECT_FALSE(dic->findNumeralSteps(out, u"13", halfWidth)) << "a closed dictionary finds nothing";
    std::remove(narrow(path).c_str());
}

TEST(RuleDicErrors, DescriptionsAndCodeTable) {
    std::u16string out;
    // Codes 2 and 30 both lack a text, but 30 has a severity of its own while 2 gets the general
    // one.
    EXPECT_EQ(ruleDicErrorText(2), u"");
    EXPECT_EQ(ruleDicErrorText(30), u"");
    EXPECT_EQ(std::u16string(ruleDicSeverity(30)), u"汎用辞書エンジンエラー");
    EXPECT_EQ(std::u16string(ruleDicSeverity(2)), u"エラー");
    // 0x1003 translates to 33; 0x1013 has no counterpart and gives 0.
    EXPECT_EQ(toRuleDicErrorCode(0x1003), 33);
    EXPECT_EQ(ruleDicErrorText(33), u"ファイルが見つからない");
    EXPECT_EQ(toRuleDicErrorCode(0x1013), 0);
    RuleDicException plain(10, "x.cpp", 14, u"");
    // The second argument fills the first place of the Rule part, and -1 means unknown. With all
    // three places unknown the part is left out; 0 is a real value and is printed, with dashes for
    // the other two.
    plain.describe(out, -1);
    EXPECT_EQ(out.find(u"Rule("), std::u16string::npos);
    EXPECT_EQ(out.rfind(u"エラー Code:14, 辞書ID不正, at File x.cpp, Line 10, Address ", 0), 0u);
    plain.describe(out, 0);
    EXPECT_NE(out.find(u"Rule(0, ---, ---), "), std::u16string::npos);
    RuleDicException located(10, "x.cpp", 19, u"note", 12, 3);
    located.describe(out, -1);
    EXPECT_NE(out.find(u"Rule(---, 12, 3), Note: note\n"), std::u16string::npos);
}

TEST(RuleDicTables, NumeralPatternsAndPartOfSpeechCodes) {
    uint8_t block[65];
    // Leading zeros go and the digits 7, 5, 0 are packed two to a byte as 75 00, the odd one
    // padded. With the two bytes in front that makes 4.
    EXPECT_EQ(wcsToPackedDecimal(u"-007.50", 7, block, 65), 4u);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{0x82, 0x01, 0x75, 0x00}));
    // Zero keeps no digits at all, so only the two leading bytes remain.
    EXPECT_EQ(wcsToPackedDecimal(u"000", 3, block, 65), 2u);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 2), (std::vector<uint8_t>{0x00, 0x80}));
    std::u16string digits(126, u'7');
    // 126 digits fill 63 bytes, and 63 + 2 = 65 is the limit; one digit more is refused with 0.
    // The call without a buffer returns the same 65 as the size to provide.
    EXPECT_EQ(wcsToPackedDecimal(digits.c_str(), 126, block, 65), 65u);
    digits.push_back(u'7');
    EXPECT_EQ(wcsToPackedDecimal(digits.c_str(), 127, block, 65), 0u);
    EXPECT_EQ(wcsToPackedDecimal(nullptr, 0, nullptr, 0), 65u);

    EXPECT_EQ(ruleCoreCodeRows(), 584u);
    EXPECT_EQ(ruleCoreCode(1), 0x1108);
    EXPECT_EQ(ruleCoreCode(160), 0x2463);
    EXPECT_EQ(ruleCoreCode(775), 0x4009);
    EXPECT_EQ(ruleCoreCode(667), 0xa008);
    // Numbers without a value, negative ones included, give 0 and do not raise an error.
    EXPECT_EQ(ruleCoreCode(60), 0);
    EXPECT_EQ(ruleCoreCode(837), 0);
    EXPECT_EQ(ruleCoreCode(-1), 0);
    // Class 9 accepts every code with class, group or item bits, the sentence marks included.
    EXPECT_EQ(comparePartOfSpeech(0x9000, ruleCoreCode(667)), 0);
    // The condition comes first and the code second, and 0 means accepted. The order matters,
    // because a condition with only class or group bits accepts everything below it.
    EXPECT_EQ(comparePartOfSpeech(0x1000, 0x1380), 0) << "a class accepts its codes";
    EXPECT_EQ(comparePartOfSpeech(0x1300, 0x1388), 0) << "a group accepts its items";
    // 0x1380 already has item bits, so it accepts only its own item: 0x1388 differs in bit 0x0008,
    // which counts, while 0x1381 differs only in the lowest bit, which does not.
    EXPECT_NE(comparePartOfSpeech(0x1380, 0x1388), 0);
    EXPECT_EQ(comparePartOfSpeech(0x1380, 0x1381), 0) << "variants do not count";
    EXPECT_NE(comparePartOfSpeech(0x2000, 0x1108), 0);
    EXPECT_EQ(comparePartOfSpeech(0x1000, 0), 0) << "a code without a table value meets variant 0";

    // A table that does not fit its bytes is reported by a false result, not by an exception.
    UnspecificTable table;
    const uint8_t wrong[5] = {1, 0, 0, 0, 0};
    EXPECT_FALSE(table.load(wrong, 5));
}

}  // namespace
