/*
 * Checks how a phrase is finished from its morphemes and what it answers afterwards.
 * SentenceBuilder turns a one-line notation into morphemes, and its phrases() appends them to a
 * phrase and calls finalize(), which sets the type code, head and part indices read here. The
 * table runs ordinary phrases through one loop, while the other tests look at odd orders, inserted
 * empty endings and access past the end. Missing morphemes and phrases are answered by shared null
 * objects, so those checks compare addresses.
 */
#include <gtest/gtest.h>

#include "engine/text/phrase.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::dumpPhrase;
using testsupport::SentenceBuilder;

// One phrase each: its finished morphemes, type code, head word, part indices and part texts 1 to 5.
struct PhraseCase {
    std::u16string notation;
    std::u16string dump;
    std::uint32_t type;
    // Can differ from the joined surfaces: 書 + い + た has the head 書く.
    std::u16string head;
    // Counted after finishing, so an inserted empty ending shifts what follows: in 見 + ない the
    // ending takes index 1 and ない index 2.
    std::uint32_t indices[6];  // P0 to P5
    // Text of kind k is at parts[k - 1]. Kind 5 starts at the ending P3 when there is one,
    // otherwise at P4: し + ない gives しない, while 手紙 + を gives を.
    std::u16string parts[5];
};

// Marks a part the phrase lacks. For を alone only P4 is set, to 0, so a valid index 0 must stay
// distinct from this value.
constexpr std::uint32_t N = PhraseImpl::kNone;

const PhraseCase kCases[] = {
    {u"手紙:1 を:494", u"手紙:1 を:494", 1, u"手紙", {0, N, N, N, 1, N}, {u"手紙", u"", u"", u"", u"を"}},
    {u"書:697[カ] い:831 た:400",
     u"書:697 い:831 た:400",
     17,
     u"書く",
     {0, N, N, 1, 2, N},
     {u"書", u"", u"", u"い", u"いた"}},
    // a one-step stem without an ending gets an empty one
    {u"見:147 ない:351", u"見:147 ∅:0 ない:351", 29, u"見る", {0, N, N, 1, 2, N}, {u"見", u"", u"", u"", u"ない"}},
    {u"見:147 る:250", u"見:147 る:250", 29, u"見る", {0, N, N, 1, N, N}, {u"見", u"", u"", u"る", u"る"}},
    {u"お:96 手紙:1", u"お:96 手紙:1", 1, u"手紙", {1, 0, N, N, N, N}, {u"お手紙", u"お", u"", u"", u""}},
    {u"第:104 三:59", u"第:104 三:59", 11, u"第三", {1, 0, N, N, N, N}, {u"第三", u"第", u"", u"", u""}},
    {u"田中:23 さん:115",
     u"田中:23 さん:115",
     6,
     u"田中さん",
     {0, N, 1, N, N, N},
     {u"田中さん", u"", u"さん", u"", u""}},
    {u"山田:23 様:115 が:502",
     u"山田:23 様:115 が:502",
     6,
     u"山田様",
     {0, N, 1, N, 2, N},
     {u"山田様", u"", u"様", u"", u"が"}},
    // a suffix after an ending starts the attached words afresh
    {u"書:697 き:777 方:105 が:502",
     u"書:697 き:777 方:105 が:502",
     1,
     u"書き方",
     {0, N, 2, N, 3, N},
     {u"書き方", u"", u"方", u"", u"が"}},
    {u"静か:204 な:292", u"静か:204 な:292", 36, u"静か", {0, N, N, 1, N, N}, {u"静か", u"", u"", u"な", u"な"}},
    {u"勉強:29 し:166 ない:351",
     u"勉強:29 し:166 ない:351",
     32,
     u"勉強",
     {0, N, N, 1, 2, N},
     {u"勉強", u"", u"", u"し", u"しない"}},
    {u"美し:190 かっ:278 た:400",
     u"美し:190 かっ:278 た:400",
     34,
     u"美しい",
     {0, N, N, 1, 2, N},
     {u"美し", u"", u"", u"かっ", u"かった"}},
    {u"メタバース:681", u"メタバース:681", 47, u"メタバース", {0, N, N, N, N, N}, {u"メタバース", u"", u"", u"", u""}},
    // a phrase that begins with an attached word has type 0 and no head beyond its surface
    {u"を:494", u"を:494", 0, u"を", {N, N, N, N, 0, N}, {u"", u"", u"", u"", u"を"}},
    // any symbol of class 0x0060 makes the phrase a punctuation phrase
    {u"、:669", u"、:669", 39, u"、", {N, N, N, N, N, 0}, {u"", u"", u"", u"", u""}},
    {u"雨:1 。:668", u"雨:1 。:668", 39, u"雨。", {0, N, N, N, N, 1}, {u"雨。", u"", u"", u"", u""}},
};

TEST(PhraseImpl, FinishingBuiltPhrases) {
    for (const PhraseCase& c : kCases) {
        PhraseSequencePtr phrases = SentenceBuilder(c.notation).phrases();
        // Guards at(0) below, which throws on a missing phrase. A failure here leaves the whole
        // test, so later cases do not run.
        ASSERT_EQ(phrases->count(), 1u);
        const PhraseImpl& phrase = phrases->at(0);
        // The position in kCases is found by subtracting addresses, which works only because c is
        // a reference into the array and not a copy.
        SCOPED_TRACE(::testing::Message() << "phrase #" << (&c - kCases));
        EXPECT_EQ(dumpPhrase(phrase), c.dump);
        EXPECT_EQ(phrase.posCode(), c.type);
        EXPECT_EQ(phrase.text(), c.head);
        for (std::uint32_t n = 0; n < 6; ++n) EXPECT_EQ(phrase.partIndex(n), c.indices[n]) << "P" << n;
        for (std::uint32_t kind = 1; kind <= 5; ++kind) {
            EXPECT_EQ(phrase.partText(kind), c.parts[kind - 1]) << "kind " << kind;
        }
        // One past the last kind: an unknown kind gives empty text instead of failing.
        EXPECT_EQ(phrase.partText(6), u"");
    }
}

TEST(PhraseImpl, PartTextOfPrefixRunsUpToTheContentWord) {
    // P0 before P1: the prefix part [P1, P0) is empty
    PhraseSequencePtr phrases = SentenceBuilder(u"手紙:1 お:96").phrases();
    // Here P1 is 1 and P0 is 0, so an unsigned length of P0 - P1 would wrap around.
    EXPECT_EQ(phrases->at(0).partText(2), u"");
    EXPECT_EQ(phrases->at(0).partIndex(0), 0u);
    EXPECT_EQ(phrases->at(0).partIndex(1), 1u);
}

TEST(PhraseImpl, EmptyEndingsAfterOneStepStems) {
    // the empty ending sits where the stem ends and carries the imperative form for word id 4867
    SentenceBuilder builder(u"雨:1 が:502 / 見:147[ミ]{4867}");
    PhraseSequencePtr phrases = builder.phrases();
    const PhraseImpl& phrase = phrases->at(1);
    ASSERT_EQ(phrase.morphemeCount(), 2u);
    const MorphemeImpl* empty = phrase.morphemeImplAt(1);
    ASSERT_NE(empty, nullptr);
    // 雨, が and 見 take units 0, 1 and 2, so the stem ends at 3. Spaces and the slash of the
    // notation take no positions.
    EXPECT_EQ(empty->start(), 3u);
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_EQ(empty->posCode(), 0u);
    EXPECT_EQ(empty->baseClass(), 0x1000);
    EXPECT_EQ(empty->conjugationType(), 0x4000);
    EXPECT_EQ(empty->conjugationForm(), 4);
    EXPECT_EQ(phrase.partReading(0), u"ミ");

    PhraseSequencePtr plain = SentenceBuilder(u"見:147").phrases();
    // Without the word id the empty ending gets this form instead of 4.
    EXPECT_EQ(plain->at(0).morphemeAt(1).conjugationForm(), 0xC0);
    // two one-step stems in a row get one ending each
    EXPECT_EQ(dumpPhrase(SentenceBuilder(u"見:147 過ぎ:147").phrases()->at(0)), u"見:147 ∅:0 過ぎ:147 ∅:0");
}

TEST(PhraseImpl, AccessPastTheEndGivesTheNullMorpheme) {
    PhraseSequencePtr phrases = SentenceBuilder(u"手紙:1 を:494").phrases();
    const Phrase& phrase = phrases->at(0);
    EXPECT_EQ(&phrase.morphemeAt(2), &NullMorpheme::instance());
    // The largest 32-bit index: a bounds check that adds 1 to it would wrap to 0 and let it
    // through.
    EXPECT_EQ(&phrase.morphemeAt(static_cast<std::uint32_t>(-1)), &NullMorpheme::instance());
    EXPECT_EQ(phrase.lastMorpheme().text(), u"を");

    PhraseImpl empty;
    // Finishing must cope with a phrase that has no morphemes at all.
    empty.finalize();
    EXPECT_EQ(&empty.lastMorpheme(), &NullMorpheme::instance());
    EXPECT_EQ(&empty.firstMorpheme(), &NullMorpheme::instance());
    EXPECT_EQ(empty.posCode(), 0u);
    EXPECT_EQ(empty.text(), u"");
    // The sequence throws past its end, unlike morphemeAt(), which hands back the null morpheme.
    EXPECT_THROW(phrases->at(1), std::out_of_range);
}

TEST(NullPhrase, AnswersEmptyForEverything) {
    const Phrase& null = NullPhrase::instance();
    EXPECT_EQ(&null, &NullPhrase::instance());
    EXPECT_EQ(null.morphemeCount(), 0u);
    EXPECT_EQ(null.posCode(), 0u);
    EXPECT_EQ(&null.morphemeAt(0), &NullMorpheme::instance());
    EXPECT_EQ(&null.firstMorpheme(), &NullMorpheme::instance());
    EXPECT_EQ(&null.lastMorpheme(), &NullMorpheme::instance());
    EXPECT_EQ(null.text(), u"");
    for (std::uint32_t kind = 0; kind <= 6; ++kind) {
        EXPECT_EQ(null.partText(kind), u"");
        EXPECT_EQ(null.partReading(kind), u"");
    }
}

}  // namespace
}  // namespace zmprf
