// The prefecture-name rule over sentences in the compact notation, with a small search standing in for the
// address search engine: which text the rule hands over, where the walk goes on, and which answers become
// findings.
#include "engine/rules/notation/prefectures_name_func.h"

#include <gtest/gtest.h>

#include <map>

#include "notation_fixture.h"

namespace zmprf {
namespace {

using notationtest::runRule;

// Answers by the start of the text: found address, code and candidates; records every text it is given.
class TableSearch : public AddressSearch {
public:
    struct Answer {
        std::u16string address;
        int32_t code;
        std::vector<std::u16string> candidates;
    };
    bool isAvailable() override { return true; }
    void setFilter(uint32_t, int32_t) override {}
    int32_t search(const char16_t* text, int32_t, AddressSearchResult& result) override {
        texts.push_back(text);
        for (const auto& [start, answer] : answers) {
            if (std::u16string_view(text).substr(0, start.size()) != start) continue;
            result.foundAddress = answer.address;
            result.code = answer.code;
            result.candidates = answer.candidates;
            return static_cast<int32_t>(answer.address.size());
        }
        return 0;
    }

    std::map<std::u16string, Answer> answers = {
        {u"新宿区", {u"新宿区", 0, {u"東京都新宿区"}}},         {u"東京都新宿区", {u"東京都新宿区", -1, {}}},
        {u"横浜市", {u"横浜市", 0, {u"神奈川県横浜市"}}},       {u"府中市", {u"府中市", 0, {}}},
        {u"長野市", {u"長野市長野", 0, {u"長野県長野市長野"}}},
    };
    std::vector<std::u16string> texts;
};

struct Case {
    const char16_t* notation;
    const char* expected;
    std::vector<std::u16string> texts;  // what the rule handed to the search, in order
};

const Case kCases[] = {
    {u"新宿区:20 / 西新宿:20 / 2:57 丁目:131",
     "0+3 新宿区 | 都道府県名が省略されている可能性があります | 東京都新宿区 | 新宿区",
     {u"新宿区西新宿２丁目", u"西新宿２丁目"}},
    // The text ends before a symbol, and before a function word after a place name with a suffix.
    {u"新宿区:20 。:668 / 横浜:20",
     "0+3 新宿区 | 都道府県名が省略されている可能性があります | 東京都新宿区 | 新宿区",
     {u"新宿区", u"横浜"}},
    {u"新宿区:20 に:495[ニ] / 住む:700",
     "0+3 新宿区 | 都道府県名が省略されている可能性があります | 東京都新宿区 | 新宿区",
     {u"新宿区"}},
    {u"横浜:20 の:493[ノ] / 港:1", "", {u"横浜の港"}},
    // Code -1: no finding, but the walk goes on after the address (新宿区 is not searched again).
    {u"東京都:20 / 新宿区:20 / 横浜市:20",
     "6+3 横浜市 | 都道府県名が省略されている可能性があります | 神奈川県横浜市 | 横浜市",
     {u"東京都新宿区横浜市", u"横浜市"}},
    // No candidate, or an address longer than the sentence: no finding.
    {u"府中市:20", "", {u"府中市"}},
    {u"長野市:20", "", {u"長野市"}},
    // A phrase that does not begin with a place name (after prefixes) is not examined.
    {u"東京:17 都:1", "", {}},
    {u"旧:103 新宿区:20",
     "1+3 新宿区 | 都道府県名が省略されている可能性があります | 東京都新宿区 | 新宿区",
     {u"新宿区"}},
    // Part of another word: 市役所, 市民.
    {u"横浜:20 / 市役所:1 に:495[ニ]", "", {u"横浜市役所に"}},
};

TEST(PrefecturesNameFuncTest, SentencesFlaggedAndNot) {
    for (const Case& c : kCases) {
        PrefecturesNameFunc rule(524, u"都道府県名", 1, CheckPhrases);
        TableSearch search;
        rule.setSearch(&search);
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
        EXPECT_EQ(search.texts, c.texts) << ferro::platform::toUtf8(c.notation);
    }
}

TEST(PrefecturesNameFuncTest, OmittedPrefectureSettingIsCheckedBeforeUse) {
    EXPECT_EQ(omittedPrefectureNumber(0), 0);
    EXPECT_EQ(omittedPrefectureNumber(13), 13);
    EXPECT_EQ(omittedPrefectureNumber(47), 47);
    EXPECT_EQ(omittedPrefectureNumber(48), 0);
    EXPECT_EQ(omittedPrefectureNumber(0xFFFFFFFFu), 0);
}

TEST(PrefecturesNameFuncTest, MunicipalContextWordsBySuffix) {
    const auto city = municipalContextWords(u"市");
    EXPECT_EQ(city.size(), 8u + 21u);
    EXPECT_EQ(city.front().word, u"役所");
    EXPECT_EQ(city.back().word, u"立");
    EXPECT_EQ(municipalContextWords(u"村").size(), 4u + 21u);
    EXPECT_EQ(municipalContextWords(u"県").size(), 21u);
}

}  // namespace
}  // namespace zmprf
