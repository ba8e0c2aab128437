/*
 * Checks the morpheme classes against each other: the analysed MorphemeImpl, which can hold
 * several alternative analyses, the light MORPHINFO filled by assign(), and the shared null
 * morpheme. All of them answer through the Morpheme interface, so expectSameClasses() can compare
 * any two. Classes follow from the part-of-speech code and are then adjusted by word ids and
 * dictionary flags in updateFeatureMask(), which has to run after those fields change. The
 * remaining tests cover word ids, attached records, alternatives and the dictionary form of a
 * stem.
 */
#include <gtest/gtest.h>

#include "engine/foundation/exception.h"
#include "engine/foundation/pos_table.h"
#include "engine/text/morpheme.h"
#include "support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::makeMorpheme;
using testsupport::MorphemeFields;

MorphemeAttributePtr attributeOf(std::uint32_t code, const std::u16string& reading = {}) {
    MorphemeAttributePtr attribute(new MorphemeAttribute);
    attribute->posCode = code;
    attribute->reading = reading;
    // The classes are derived from the code, so this comes after posCode is set.
    attribute->updateFeatureMask();
    return attribute;
}

void expectSameClasses(const Morpheme& a, const Morpheme& b) {
    EXPECT_EQ(a.baseClass(), b.baseClass());
    EXPECT_EQ(a.taigenClass(), b.taigenClass());
    EXPECT_EQ(a.particleClass(), b.particleClass());
    EXPECT_EQ(a.unknownClass(), b.unknownClass());
    EXPECT_EQ(a.conjugationType(), b.conjugationType());
    EXPECT_EQ(a.conjugationRow(), b.conjugationRow());
    EXPECT_EQ(a.conjugationForm(), b.conjugationForm());
}

TEST(Morpheme, ClassificationsOfAParticle) {
    MorphemeImplPtr m = makeMorpheme(0, {u"と", 500});
    EXPECT_EQ(m->baseClass(), 0x0200);
    EXPECT_EQ(m->particleClass(), 0x2000);
    EXPECT_EQ(m->taigenClass(), 0);
    EXPECT_TRUE(m->testClass(kClassParticle, 0x2000));
    // Even a full mask matches nothing here, because the taigen class of a particle is 0.
    EXPECT_FALSE(m->testClass(kClassTaigen, 0xFFFF));

    MORPHINFO info;
    info.assign(500, u"と");
    expectSameClasses(info, *m);

    const MorphemeImpl::MonoImpl& part = m->part(0);
    MORPHINFO empty;
    // The casts give the braced list a single element type, without which it would not compile. An
    // unknown class selector such as 7 must give false in each implementation, even with a full
    // mask.
    for (const Morpheme* each :
         {static_cast<const Morpheme*>(m.get()), static_cast<const Morpheme*>(&part),
          static_cast<const Morpheme*>(&info), &NullMorpheme::instance(), static_cast<const Morpheme*>(&empty)}) {
        EXPECT_FALSE(each->testClass(7, 0xFFFF));
    }
}

// For every code, a MORPHINFO and an analysed morpheme without word ids or dictionary flags agree.
TEST(Morpheme, MorphinfoAgreesWithAnalysedMorphemeOnEveryCode) {
    // Code 0 is included, and a code that assign() refused would end the test with an exception.
    for (std::uint32_t code = 0; code < kPosCodeCount; ++code) {
        SCOPED_TRACE(code);
        MorphemeImplPtr m = makeMorpheme(0, {u"語", code});
        MORPHINFO info;
        info.assign(code, u"語");
        expectSameClasses(info, *m);
        EXPECT_EQ(info.posCode(), code);
    }
    MORPHINFO info;
    // A code beyond the table throws instead of reading past its end.
    EXPECT_THROW(info.assign(837, u"語"), std::out_of_range);
}

TEST(Morpheme, UpdateFeatureMaskAppliesWordIdsAndDictionaryFlags) {
    MorphemeImplPtr aux = makeMorpheme(0, {u"ら", 419, u"", {0x1001, 0x1003}});
    EXPECT_EQ(aux->conjugationType(), 0x8000);
    EXPECT_EQ(aux->conjugationRow(), 0x0080);

    EXPECT_EQ(makeMorpheme(0, {u"たる", 441, u"", {0x1000}})->conjugationType(), 0x0800);  // the たり codes win
    // Word id 0x1000 gives the type 0x2000 on this auxiliary, whereas on code 441 above the code
    // decides and the id has no say.
    EXPECT_EQ(makeMorpheme(0, {u"ない", 351, u"", {0x1000}})->conjugationType(), 0x2000);
    EXPECT_EQ(makeMorpheme(0, {u"手紙", 1, u"", {0x1000}})->conjugationType(), 0);  // not an auxiliary

    EXPECT_EQ(makeMorpheme(0, {u"手紙", 1, u"", {0x2202}})->taigenClass(), 0x8800);
    EXPECT_EQ(makeMorpheme(0, {u"を", 494, u"", {0x2202}})->particleClass(), 0x2000);

    MorphemeAttribute attribute;
    attribute.posCode = 1;
    attribute.fromUserDictionary = 1;
    attribute.fromExtensionDictionary = 1;
    attribute.updateFeatureMask();
    // The user dictionary takes precedence over the extension dictionary. With both flags set the
    // low bits are 2, not 3.
    EXPECT_EQ(attribute.base, 0x8002);
    attribute.fromUserDictionary = 0;
    // The mask is rebuilt from the fields, not added to, so the 2 disappears and 0x8001 remains.
    attribute.updateFeatureMask();
    EXPECT_EQ(attribute.base, 0x8001);
}

TEST(Morpheme, WordIdsAndAddInfo) {
    AddInfoKouyoubun notation;
    notation.addReplaceString(u"公用");
    MorphemeImplPtr m = makeMorpheme(0, {u"手紙", 1, u"テガミ", {3, 7, 9}}, {&notation});
    EXPECT_TRUE(m->hasWordId(7));
    EXPECT_FALSE(m->hasWordId(8));

    const std::uint32_t wanted[] = {8, 9, 3};
    // The output list may be null when just the yes or no is wanted.
    EXPECT_TRUE(m->findWordIds(std::begin(wanted), std::end(wanted), nullptr));
    std::vector<std::uint32_t> found;
    EXPECT_TRUE(m->findWordIds(std::begin(wanted), std::end(wanted), &found));
    // Matches come in the order of the wanted ids, 9 before 3, and not in the order stored in the
    // morpheme. The id 8 is not there and is skipped.
    EXPECT_EQ(found, (std::vector<std::uint32_t>{9, 3}));
    const std::uint32_t none[] = {1, 2};
    std::vector<std::uint32_t> prefilled{42};
    EXPECT_TRUE(m->findWordIds(std::begin(none), std::end(none), &prefilled));  // counts what was already there
    // Without a list there is nothing to count, so the same search now fails.
    EXPECT_FALSE(m->findWordIds(std::begin(none), std::end(none), nullptr));

    AddInfoKouyoubun back;
    // The type of the argument selects the record that is looked for, and the record is filled on
    // success.
    ASSERT_TRUE(m->getAddInfo(back));
    EXPECT_EQ(back.getCount(), 1u);
    AddInfoOkuriganaHonsoku absent;
    EXPECT_FALSE(m->getAddInfo(absent));

    MORPHINFO info;
    info.assign(1, u"手紙");
    info.wordIds().setNumbers({9});
    EXPECT_TRUE(info.hasWordId(9));
    // A MORPHINFO answers hasWordId() but not this search: it returns false although id 9 is
    // present and the list still holds two entries from before.
    EXPECT_FALSE(info.findWordIds(std::begin(wanted), std::end(wanted), &found));
    EXPECT_FALSE(info.getAddInfo(back));
}

TEST(Morpheme, MorphinfoAssignUsesTheLookup) {
    struct Lookup : WordIdLookup {
        bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, std::uint32_t code,
                           const std::u16string& reading) override {
            // The arguments are kept so that the test can check what assign() passed on: the
            // surface and the code, with an empty reading.
            seen = notation;
            seenCode = code;
            EXPECT_TRUE(reading.empty());
            static_cast<AddInfoTangoID&>(record).setNumbers({0x3000});
            return true;
        }
        std::u16string seen;
        std::uint32_t seenCode = 0;
    } lookup;
    MORPHINFO info;
    info.assign(29, u"連絡", &lookup);
    EXPECT_EQ(lookup.seen, u"連絡");
    EXPECT_EQ(lookup.seenCode, 29u);
    EXPECT_TRUE(info.hasWordId(0x3000));
    info.assign(1, u"手紙");
    EXPECT_FALSE(info.hasWordId(0x3000));  // assign starts from an empty list
    EXPECT_TRUE(info.reading().empty());
}

TEST(Morpheme, AlternativeAnalyses) {
    EXPECT_EQ(MorphemeImpl().elementCount(), 0);  // no analysis before the first is added
    MorphemeImplPtr m = makeMorpheme(4, {u"日", 1, u"ヒ"});
    // An analysis with the same code and reading as an existing one is refused and the count stays
    // at 1. A different reading or a different code is enough to be accepted, as the next calls
    // show.
    EXPECT_FALSE(m->appendPart(attributeOf(1, u"ヒ")));
    EXPECT_EQ(m->elementCount(), 1);
    // The addresses are kept to check that later additions do not move the parts, since callers
    // may hold references to them.
    const Morpheme* preferred = &m->elementAt(0);
    EXPECT_TRUE(m->appendPart(attributeOf(1, u"ニチ")));
    const Morpheme* second = &m->elementAt(1);
    EXPECT_TRUE(m->appendPart(attributeOf(131, u"ヒ")));
    EXPECT_FALSE(m->appendPart(attributeOf(1, u"ニチ")));  // a duplicate of an alternative as well
    ASSERT_EQ(m->elementCount(), 3);
    // Parts already handed out stay where they are while more are added.
    EXPECT_EQ(&m->elementAt(0), preferred);
    EXPECT_EQ(&m->elementAt(1), second);
    EXPECT_EQ(&m->part(1), second);
    EXPECT_EQ(m->elementAt(1).reading(), u"ニチ");
    EXPECT_EQ(m->elementAt(2).posCode(), 131u);
    EXPECT_EQ(&m->elementAt(1).text(), &m->text());  // parts read the owner's surface
    EXPECT_EQ(m->reading(), u"ヒ");                  // the preferred analysis answers

    // Caught by hand because the code, function name and message of the exception are checked as
    // well. With three analyses the last valid index is 2.
    try {
        m->elementAt(3);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_STREQ(e.getFunction(), "zmprf::MorphemeImpl::elementAt");
        EXPECT_EQ(e.latestMessage(), u"MorphemeImpl::elementAt(3)");
    }
    EXPECT_THROW(m->elementAt(-1), Exception);
    // A single analysis counts as its own element 0 and has no others.
    EXPECT_EQ(&m->elementAt(0).elementAt(0), &m->elementAt(0));
    EXPECT_THROW(m->elementAt(0).elementAt(1), Exception);

    // Drops all three analyses and leaves the new one as the preferred one.
    m->resetParts(attributeOf(131, u"カ"));
    EXPECT_EQ(m->elementCount(), 1);
    EXPECT_EQ(m->reading(), u"カ");
}

TEST(Morpheme, NullMorphemeIsOneSharedEmptyObject) {
    const Morpheme& null = NullMorpheme::instance();
    EXPECT_EQ(&null, &NullMorpheme::instance());
    // Unlike an analysed morpheme, the null morpheme accepts any index here and returns itself,
    // although its element count is 0.
    EXPECT_EQ(&null.elementAt(5), &null);
    EXPECT_EQ(&null.reading(), &null.text());
    EXPECT_TRUE(null.text().empty());
    EXPECT_EQ(null.elementCount(), 0);
    EXPECT_EQ(null.posCode(), 0u);
    EXPECT_TRUE(null.baseText().empty());
    MORPHINFO info;
    // A MORPHINFO has no alternatives to offer, so it hands out the null morpheme.
    EXPECT_EQ(&info.elementAt(0), &null);
}

TEST(Morpheme, ToBaseForm) {
    struct Case {
        std::u16string surface;
        std::uint32_t code;
        std::u16string expected;
    };
    // Most codes add an ending to the stem, while some replace the surface: し with 241 becomes する
    // and こ with 158 becomes くる. Under that same 158 the kanji 来 is kept and gives 来る. An empty
    // surface stays empty even with a verb code.
    const Case cases[] = {
        {u"書", 697, u"書く"},      // five-step, か row
        {u"泳", 699, u"泳ぐ"},      // が row
        {u"行", 720, u"行く"},      // か row with っ
        {u"なさ", 721, u"なさる"},  // ら row with い
        {u"言", 695, u"言う"},      // わ row
        {u"見", 147, u"見る"},      // one-step
        {u"美し", 190, u"美しい"},  // adjective
        {u"ありがと", 195, u"ありがとう"},
        {u"勉強", 164, u"勉強する"},  // する type stem
        {u"し", 241, u"する"},        // する-type ending: replaced
        {u"感", 165, u"感ずる"},      // ずる type
        {u"こ", 158, u"くる"},        // くる type
        {u"き", 159, u"くる"},
        {u"来", 158, u"来る"},
        {u"くれ", 162, u"くる"},
        {u"静か", 204, u"静か"},  // copula type: no ending
        {u"手紙", 1, u"手紙"},    // noun
        {u"", 697, u""},
    };
    for (const Case& c : cases) {
        // toBaseForm() changes its argument in place, so it works on a copy of the constant row.
        std::u16string surface = c.surface;
        toBaseForm(surface, c.code);
        EXPECT_EQ(surface, c.expected) << c.code;
    }
    EXPECT_EQ(makeMorpheme(0, {u"書", 697})->baseText(), u"書く");
}

}  // namespace
}  // namespace zmprf
