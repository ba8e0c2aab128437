// The part of a word's reading that one of its kanji stands for, by the kanji's listed readings, voiced or cut
// to っ inside the word (voiced on the first kanji only after a noun); a kanji whose listed readings do not fit
// takes the one part left for it when kana follow it and the part begins one of its readings, or none; beside
// a kanji without listed readings, only a part that fits alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/rules/notation/kanji_reading.h"
#include "platform/codec.h"

namespace zmprf::kanji {
namespace {

const std::map<char16_t, std::vector<std::u16string>> kReadings = {
    {u'届', {u"カイ", u"とど"}},
    {u'図', {u"ズ", u"ト", u"はか"}},
    {u'書', {u"ショ", u"か"}},
    {u'館', {u"カン", u"やかた", u"たて"}},
    {u'本', {u"ホン", u"もと"}},
    {u'棚', {u"ホウ", u"たな"}},
    {u'学', {u"ガク", u"まな"}},
    {u'校', {u"コウ", u"キョウ"}},
    {u'今', {u"コン", u"キン", u"いま"}},
    {u'日', {u"ニチ", u"ジツ", u"ひ", u"か"}},
    {u'法', {u"ホウ", u"ハッ", u"ホッ", u"フラン", u"のり"}},
    {u'律', {u"リツ", u"リチ"}},
    {u'試', {u"シ", u"こころ", u"ため"}},
    {u'集', {u"シュウ", u"あつ", u"つど"}},
    {u'大', {u"ダイ", u"タイ", u"おお"}},
    {u'人', {u"ジン", u"ニン", u"ひと"}},
    {u'手', {u"シュ", u"て"}},
    {u'紙', {u"シ", u"かみ"}},
    {u'承', {u"ショウ", u"うけたまわる"}},  // a reading listed with its okurigana
    {u'時', {u"ジ", u"とき"}},
    {u'計', {u"ケイ", u"はか"}},
    {u'部', {u"ブ"}},
    {u'屋', {u"オク", u"や"}},
    {u'年', {u"ネン", u"とし"}},
    {u'上', {u"ジョウ", u"うえ", u"あ"}},
    {u'母', {u"ボ", u"はは", u"も"}},
    {u'砂', {u"サ", u"シャ", u"すな"}},
    {u'利', {u"リ", u"き", u"きき"}},
    {u'箱', {u"ソウ", u"はこ"}},
    {u'申', {u"シン", u"もう", u"+もうし", u"さる"}},  // the stem and the continuative of もう.す
    {u'込', {u"こ", u"+こみ", u"+こめ"}},
    {u'引', {u"イン", u"ひ", u"+ひき", u"+ひけ"}},
    {u'寄', {u"キ", u"よ", u"+より", u"+よせ"}},
    {u'語', {u"ゴ", u"かた", u"+かたり", u"+かたらい"}},
    {u'付', {u"フ", u"つ", u"+つけ", u"+つき"}},
    {u'受', {u"ジュ", u"う", u"+うけ"}},
    {u'席', {u"セキ", u"むしろ"}},
    {u'古', {u"コ", u"ふる"}},
};

std::string parts(const char16_t* surface, const char16_t* reading, std::size_t index, bool joined) {
    const auto readings = [](char16_t c) {
        const auto found = kReadings.find(c);
        return found != kReadings.end() ? found->second : std::vector<std::u16string>{};
    };
    std::string out;
    for (const auto& p : readingPartsOf(surface, reading, index, readings, joined)) {
        out += (out.empty() ? "" : " ") + ferro::platform::toUtf8(p);
    }
    return out;
}

TEST(KanjiReading, ThePartOfTheWordsReading) {
    const struct {
        const char16_t* surface;
        const char16_t* reading;
        std::size_t index;
        const char* expected;
        bool joined = false;  // the word goes on from a noun before it
    } cases[] = {
        {u"届け", u"トドケ", 0, "とど"},       // the stem of 届ける: not とどける, nor かい
        {u"試", u"ココロ", 0, "こころ"},       // 試 of 試みる
        {u"集", u"アツ", 0, "あつ"},
        {u"図書館", u"トショカン", 2, "かん"},  // not やかた or たて
        {u"図書館", u"トショカン", 0, "と"},
        {u"法律", u"ホウリツ", 0, "ほう"},     // not ふらん
        {u"本棚", u"ホンダナ", 1, "だな"},     // voiced inside the word
        {u"手紙", u"テガミ", 1, "がみ"},
        {u"学校", u"ガッコウ", 0, "がっ"},     // cut to っ
        {u"大人", u"オトナ", 0, ""},            // read as one word: no part of its own
        {u"今日", u"キョウ", 1, ""},
        {u"承る", u"ウケタマワル", 0, "うけたまわ"},  // the listed reading cut at the word's okurigana
        {u"薔薇", u"バラ", 1, "ら"},            // no listed readings: the one part left for it
        {u"薔薇", u"バラ", 0, ""},              // a kanji followed by a kanji: the word is read as a whole
        {u"時計", u"トケイ", 0, ""},            // と begins とき, but 時計 is read as one word
        {u"部屋", u"ヘヤ", 0, ""},
        {u"今年", u"コトシ", 0, ""},
        {u"上手", u"ジョウズ", 1, ""},          // ず begins none of 手's readings
        {u"叔母", u"オバ", 1, ""},              // a kanji ending the word: no stem cut, read as a whole
        {u"寄席", u"ヨセ", 1, ""},              // not せ of セキ: 寄せ is another word
        {u"寄席", u"ヨセ", 0, ""},
        {u"砂利", u"ジャリ", 0, ""},            // a word's first kanji is not voiced (シャ)
        {u"箱", u"バコ", 0, ""},
        {u"箱", u"バコ", 0, "ばこ", true},      // after a noun it is (宝 + 箱)
        {u"申込", u"モウシコミ", 0, "もうし"},  // the continuative of a compound without okurigana
        {u"申込", u"モウシコミ", 1, "こみ"},
        {u"受付", u"ウケツケ", 1, "つけ"},      // ... also on the compound's last kanji
        {u"語", u"カタリ", 0, ""},              // a kanji alone: 語り written short, no part of 語's own
        {u"語", u"ゴ", 0, "ご"},
        {u"引篭", u"ヒキコモリ", 0, ""},        // beside a kanji without readings: ひ and ひき both fit
        {u"稽古", u"ケイコ", 1, "こ"},          // ... and the one part that fits alone
        {u"人々", u"ヒトビト", 0, "ひと"},      // 々 repeats the kanji before it
        {u"人々", u"ヒトビト", 1, "びと"},
        {u"届け", u"届け", 0, ""},              // a reading that is no kana
        {u"届け", u"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parts(c.surface, c.reading, c.index, c.joined), c.expected)
            << ferro::platform::toUtf8(c.surface) << " " << c.index;
    }
}

}  // namespace
}  // namespace zmprf::kanji
