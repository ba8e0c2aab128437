// The wording rules on sentences of the analyser's notation: the colloquial tables, doubled-word records and
// their span conditions, the runs of particles, たり and べき, double negations and the two ambiguity rules.
#include <gtest/gtest.h>

#include "engine/core/finding_dump.h"
#include "engine/dicstore/prf_kasane_kotoba.h"
#include "engine/rules/style/aimai_heiretu_func.h"
#include "engine/rules/style/beki_dome_func.h"
#include "engine/rules/style/broken_func.h"
#include "engine/rules/style/kasane_kotoba_func.h"
#include "engine/rules/style/nijyu_hitei_func.h"
#include "engine/rules/style/repeat_josi_func.h"
#include "engine/rules/style/tari_heiretu_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using testsupport::SentenceBuilder;

// The findings of a rule over a sentence in the notation, as dumpFinding writes them.
std::vector<std::string> findings(ProofFunction& rule, Construction& sentence) {
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    events.addListener(keeper);
    rule.checkSentence(&sentence, events);
    std::vector<std::string> out;
    for (const auto& e : keeper->found) out.push_back(dumpFinding(*e));
    return out;
}

std::vector<std::string> findings(ProofFunction& rule, const char* notation) {
    auto sentence = SentenceBuilder(u16(notation)).build();
    return findings(rule, *sentence);
}

TEST(BrokenFunc, TheTablesHoldTheirRows) {
    const BrokenFunc::PatternTables& t = BrokenFunc::tables();
    EXPECT_EQ(t.transcribedMain, 177u);
    EXPECT_EQ(t.transcribedExceptions, 10u);
    EXPECT_EQ(t.transcribedTail, 40u);
    EXPECT_GT(t.main.size(), t.transcribedMain);  // our own rows follow
    // Spot checks of the transcription: the first row, the word rows and the last tail row.
    EXPECT_EQ(t.main[0].current.condition, 233u);
    EXPECT_EQ(t.main[0].insertText.value(), u"い");
    EXPECT_EQ(t.main[137].current.text.value(), u"やっぱり");
    EXPECT_EQ(t.main[137].replaceText.value(), u"やはり");
    EXPECT_EQ(t.main[32].prevPhrase.condition, BrokenFunc::kVerbFormCondition);
    EXPECT_EQ(t.tail[39].current.reading.value(), u"カナァ");
    EXPECT_EQ(t.tail[0].replaceText.value(), u"");
}

TEST(BrokenFunc, OptionBits) {
    BrokenFunc rule;
    styletest::configure(rule, u"くだけた表現", 0x8000);
    EXPECT_FALSE(rule.isEnabled());
    styletest::configure(rule, u"くだけた表現", 0x8001);
    EXPECT_TRUE(rule.isEnabled());
}

TEST(BrokenFunc, Phrases) {
    BrokenFunc rule;
    styletest::configure(rule, u"くだけた表現", 1);
    struct Case {
        const char* notation;
        std::vector<std::string> expected;
    } cases[] = {
        {"見:147 て:233 る:250", {"0+3 見てる | くだけた表現の可能性があります | 見ている | 見てる"}},
        // A context-1 row needs a verb before it in the phrase.
        {"て:233 る:250", {}},
        // A drawn-out particle counts only after a colloquial word of the same phrase.
        {"本:1 だ:386 よ:584[ヨ] ー:680[ー]", {}},
        {"見:147 て:233 る:250 よ:584[ヨ] ー:680[ー]",
         {"0+5 見てるよー | くだけた表現の可能性があります | 見ているよ | 見てるよー"}},
        // Rows without a text give a finding without a candidate.
        {"丸ごと:66[マルゴト]", {"0+3 丸ごと | くだけた表現の可能性があります | | 丸ごと"}},
        // The prefix is left out of the key, not out of the candidate.
        {"お:96 っき:190[オッキ]", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(findings(rule, c.notation), c.expected) << c.notation;
}

TEST(RepeatJosiFunc, Runs) {
    RepeatJosiFunc rule;
    styletest::configure(rule, u"同一助詞の連続", 1);
    struct Case {
        const char* notation;
        std::vector<std::string> expected;
    } cases[] = {
        {"東京:20 の:493 / 大学:1 の:493 / 先生:1 の:493 / 本:1",
         {"0+9 東京の大学の先生の | 同じ助詞が連続しています | | "}},
        {"東京:20 の:493 / 大学:1 の:493 / 本:1", {}},
        // A nominal phrase opening with a formal noun continues the run without counting.
        {"東京:20 の:493 / こと:26 の:493 / 本:1 の:493 / 話:1", {}},
        {"机:1 を:494 / 椅子:1 を:494", {"0+5 机を椅子を | 同じ助詞が連続しています | | "}},
        // として makes a phrase no nominal one.
        {"机:1 として:626 で:499 / 椅子:1 で:499", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(findings(rule, c.notation), c.expected) << c.notation;
}

TEST(TariHeiretuFunc, LoneTari) {
    TariHeiretuFunc rule;
    styletest::configure(rule, u"たりの脱落", 1);
    EXPECT_FALSE(rule.isEnabled());  // the option key differs from the display name
    styletest::configure(rule, u"たりの並列誤り", 1);
    struct Case {
        const char* notation;
        std::vector<std::string> expected;
    } cases[] = {
        {"見:147 たり:598 / 書:697 く:778", {"0+3 見たり | 並列を表す「たり」が単独で使われています | | "}},
        {"見:147 たり:598", {"0+3 見たり | 並列を表す「たり」が単独で使われています | | "}},
        {"見:147 たり:598 / でき:147 る:250", {}},
        {"見:147 たり:598 / 出来:1", {"0+3 見たり | 並列を表す「たり」が単独で使われています | | "}},
        {"見:147 たり:598 / いた:701 し:792", {}},
        {"読:709 ん:833 だり:599 / 書:697 い:831 たり:598 / する:170", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(findings(rule, c.notation), c.expected) << c.notation;
}

TEST(BekiDomeFunc, EndingsAndStyle) {
    BekiDomeFunc rule;
    styletest::configure(rule, u"べき止め", 1);
    EXPECT_EQ(findings(rule, "行:720 う:771 べき:429"),
              (std::vector<std::string>{
                  "0+4 行うべき | 文が「べき」で終わっています | 行うべきだ 行うべし 行うべきです | "}));
    EXPECT_EQ(findings(rule, "行:720 う:771 べき:429 / で:385 ある:171"), std::vector<std::string>{});
    // A word ending in べき counts only with code 429 or the nominal-class bit 0x200.
    EXPECT_EQ(findings(rule, "すべき:1 / 。:668"), std::vector<std::string>{});
}

// A sentence whose carrier 落馬 has a record naming 馬 with the given span flags.
counted_ptr<ConstructionImpl> doubled(const char* before, uint32_t span, const char* between = "") {
    KasaneKotobaData entry;
    entry.set(u"馬", u"ウマ", 1, u"から", 0, 0, span);
    KasaneKotobaReplaceData drop;
    drop.set(u"", 0, u"", u"落馬", 0);
    entry.addReplaceData(drop);
    AddInfoKasaneKotoba record;
    record.addKasaneKotobaData(entry);
    SentenceBuilder b;
    if (*before != '\0') b.parse(u16(before)).phrase();
    b.add(u"馬", 1, u"ウマ").add(u"から", 501);
    if (*between != '\0') b.parse(u16(between));
    b.phrase().add(testsupport::MorphemeFields{u"落馬", 29, u"ラクバ"}, {&record});
    return b.build();
}

TEST(KasaneKotobaFunc, SpanAndReach) {
    KasaneKotobaFunc rule;  // the checks below need no engine: the candidates are plain texts
    rule.setEnabled(true);
    EXPECT_EQ(findings(rule, *doubled("", 0)),
              (std::vector<std::string>{"0+5 馬から落馬 | 重ね言葉です（馬、落馬） | 落馬 | 馬、落馬"}));
    // Same phrase required: no finding.
    EXPECT_EQ(findings(rule, *doubled("", 0x0040)), std::vector<std::string>{});
    // A bracket between them ends the scan; a verb blocks under 0x0004.
    EXPECT_EQ(findings(rule, *doubled("", 0, "「:676")), std::vector<std::string>{});
    EXPECT_EQ(findings(rule, *doubled("", 0x0004, "走:711 る:827")), std::vector<std::string>{});
    // Nine phrases before the carrier's phrase is the farthest reach.
    EXPECT_EQ(findings(rule, *doubled("", 0, "a:1 / b:1 / c:1 / d:1 / e:1 / f:1 / g:1 / h:1")).size(), 1u);
    EXPECT_EQ(findings(rule, *doubled("", 0, "a:1 / b:1 / c:1 / d:1 / e:1 / f:1 / g:1 / h:1 / i:1")).size(), 0u);
}

TEST(NijyuHiteiFunc, Negations) {
    NijyuHiteiFunc rule;
    styletest::configure(rule, u"二重否定", 1);
    struct Case {
        const char* notation;
        std::vector<std::string> expected;
    } cases[] = {
        {"でき:147 なく:349{0x1104} は:514 な:239{0x1104} い:279",
         {"0+7 できなくはない | 二重否定です | | できる（2）"}},
        // A negative prefix counts once.
        {"不:103{0x4100} 可能:45 で:289 は:514 な:239{0x1104} い:279",
         {"0+7 不可能ではない | 二重否定です | | 不可能（1）"}},
        // A question at the end cancels one negation.
        {"でき:147 なく:349{0x1104} は:514 な:239{0x1104} い:279 か:563", {}},
        // Obligations are no double negation.
        {"行:720 か:775 なけれ:353{0x1104} ば:618 な:729 ら:824 ない:351{0x1104}", {}},
        // A word of id 0x4103 opening the next phrase adds itself.
        {"知:711 ら:824 ない:352{0x1104} / 否め:151{0x4103}", {"0+6 知らない否め | 二重否定です | | 知る（2）"}},
    };
    for (const Case& c : cases) EXPECT_EQ(findings(rule, c.notation), c.expected) << c.notation;
}

TEST(AimaiHeiretuFunc, Chains) {
    AimaiHeiretuFunc rule;
    styletest::configure(rule, u"あいまいな並列関係", 1);
    EXPECT_EQ(findings(rule, "りんご:1 / および:82{0x4200} / みかん:1 / または:82{0x4201} / バナナ:1 を:494"),
              (std::vector<std::string>{"0+16 りんごおよびみかんまたはバナナを | 並列関係があいまいです | | "}));
    EXPECT_EQ(findings(rule, "りんご:1 / および:82{0x4200} / みかん:1 / および:82{0x4200} / バナナ:1"),
              std::vector<std::string>{});
    // A joining word after a phrase that is no noun stops the walk.
    EXPECT_EQ(findings(rule, "走:711 る:827 / および:82{0x4200} / みかん:1 / または:82{0x4201} / バナナ:1"),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace zmprf
