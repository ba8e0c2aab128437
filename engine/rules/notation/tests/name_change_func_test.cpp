// The changed-name rule over sentences in the compact notation, with a small matcher standing in for the
// longest-match engine.
#include "engine/rules/notation/name_change_func.h"

#include <gtest/gtest.h>

#include <map>

#include "notation_fixture.h"

namespace zmprf {
namespace {

using notationtest::runRule;

// Longest match over a few old names.
class TableMatcher : public LongestMatcher {
public:
    struct Row {
        std::vector<std::u16string> now;
        int32_t year, month, kind, detail;
    };
    explicit TableMatcher(std::map<std::u16string, Row> rows) : rows_(std::move(rows)) {}
    int32_t search(const char16_t* text, dunmere::NameChangeData& result) override {
        const std::u16string t(text);
        for (std::size_t n = t.size(); n > 0; --n) {
            auto it = rows_.find(t.substr(0, n));
            if (it == rows_.end()) continue;
            const Row& r = it->second;
            result.assign(r.now, r.year, r.month, r.kind, r.detail);
            return static_cast<int32_t>(n);
        }
        return 0;
    }

private:
    std::map<std::u16string, Row> rows_;
};

TableMatcher& matcher() {
    static TableMatcher m({
        {u"ビルマ", {{u"ミャンマー"}, 1989, 6, 1, 0}},
        {u"セイロン", {{u"スリランカ"}, 1972, 5, 1, 0}},
        {u"サイゴン", {{u"ホーチミン"}, 1976, 7, 2, 0}},
        {u"ビル", {{u"建物"}, 0, 0, 5, 0}},
        {u"大和", {{u"大和市"}, 0, 0, 0, 4}},
        {u"カスミ", {{u"霞ヶ関", u"一ッ橋", u"キャッツ", u"霞ヶ関"}, 1967, 0, 0, 1}},
        {u"チェコスロバキア", {{u"チェコ", u"スロバキア"}, 1993, 1, 1, 0}},
    });
    return m;
}

struct Case {
    const char16_t* notation;
    const char* expected;  // the findings' dumps; empty: no finding
};

const Case kCases[] = {
    {u"ビルマ:20[ビルマ] の:493[ノ] / 首都:1[シュト]",
     "0+3 ビルマ | 名称が変更されています（1989年6月） | ミャンマー | ビルマ"},
    {u"チェコスロバキア:20 / 製:1",
     "0+8 チェコスロバキア | 名称が変更されています（1993年1月） | チェコ スロバキア | チェコスロバキア"},
    // Former-time words: attached 旧, 元 and かつて; a phrase 過去の or 先の before the name.
    {u"旧:103[キュウ] ビルマ:20[ビルマ] の:493[ノ] / 首都:1[シュト]", ""},
    {u"元:103[モト] ビルマ:20[ビルマ]", ""},
    {u"過去:5[カコ] の:493[ノ] / ビルマ:20[ビルマ]", ""},
    {u"先:1[サキ] の:493[ノ] / ビルマ:20[ビルマ]", ""},
    {u"当時:1[トウジ] は:494[ハ] / ビルマ:20[ビルマ]", ""},
    // 旧 counts only with nothing attached.
    {u"旧:1[キュウ] の:493[ノ] / ビルマ:20[ビルマ]",
     "2+3 ビルマ | 名称が変更されています（1989年6月） | ミャンマー | ビルマ"},
    // Fixed expressions.
    {u"ビルマ:20[ビルマ] の:493[ノ] / 竪琴:1[タテゴト]", ""},
    {u"セイロン:20 ティー:2", ""},
    {u"セイロン:20 / ・:668 / ティー:2", ""},
    {u"セイロン:20 / 紅茶:1", ""},
    {u"ミス:2 / ・:668 / サイゴン:20", ""},
    {u"ミス:2 / サイゴン:20", ""},
    {u"セイロン:20 の:493[ノ] / 紅茶:1", "0+4 セイロン | 名称が変更されています（1972年5月） | スリランカ | セイロン"},
    // A match that ends inside a morpheme is no name.
    {u"ビルマ:20[ビルマ]", "0+3 ビルマ | 名称が変更されています（1989年6月） | ミャンマー | ビルマ"},
    {u"ビルディング:1", ""},
    // A katakana word the analyser does not know, and a name it joined to the place suffix 行き; no other
    // rest of a morpheme.
    {u"セイロン:681 に:495[ニ] / 旅行:29", "0+4 セイロン | 名称が変更されています（1972年5月） | スリランカ | セイロン"},
    {u"セイロン行き:20 の:493[ノ] / 便:1", "0+4 セイロン | 名称が変更されています（1972年5月） | スリランカ | セイロン"},
    {u"セイロン行:20", ""},
    {u"ビルマ行き:1", ""},
    // The text already reads as the current name.
    {u"大和:20 市:1", ""},
};

TEST(NameChangeFuncTest, SentencesFlaggedAndNot) {
    NameChangeFunc rule(521, u"変更された名称", 1, CheckPhrases);
    rule.setMatcher(&matcher(), false);
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

TEST(NameChangeFuncTest, KanaOfCurrentNamesFoldsInTheNormalCommandsMode) {
    NameChangeFunc rule(521, u"変更された名称", 1, CheckPhrases);
    rule.setMatcher(&matcher(), true);
    EXPECT_EQ(runRule(rule, u"カスミ:20"),
              "0+3 カスミ | 名称が変更されています‐表記変更（1967年） | 霞ケ関 一ツ橋 キャッツ | カスミ");
    rule.setMatcher(&matcher(), false);
    EXPECT_EQ(runRule(rule, u"カスミ:20"),
              "0+3 カスミ | 名称が変更されています‐表記変更（1967年） | 霞ヶ関 一ッ橋 キャッツ | カスミ");
}

TEST(NameChangeFuncTest, ReasonNamesKindAndDate) {
    struct Reason {
        int32_t kind, detail, year, month;
        const char16_t* text;
    };
    const Reason reasons[] = {
        {0, 6, 2005, 4, u"名称が変更されています‐合併（2005年4月）"},
        {0, 9, 2007, 0, u"名称が変更されています‐政令指定都市移行（2007年）"},
        {0, 8, 2007, 4, u"名称が変更されています（2007年4月）"},
        {0, 10, 0, 0, u"名称が変更されています"},
        {0, -1, 0, 5, u"名称が変更されています"},
        {3, 6, 2001, 1, u"名称が変更されています（2001年1月）"},
    };
    for (const Reason& r : reasons) {
        dunmere::NameChangeData data;
        data.assign({u"x"}, r.year, r.month, r.kind, r.detail);
        EXPECT_EQ(NameChangeFunc::reasonText(data), r.text);
    }
}

TEST(NameChangeFuncTest, ExceptionListsByFullWidthName) {
    EXPECT_EQ(NameChangeFunc::exceptionWords(u"ビルマ").size(), 3u);
    EXPECT_EQ(NameChangeFunc::exceptionWords(u"ｾｲﾛﾝ").size(), 4u);
    EXPECT_TRUE(NameChangeFunc::exceptionWords(u"ミャンマー").empty());
}

}  // namespace
}  // namespace zmprf
