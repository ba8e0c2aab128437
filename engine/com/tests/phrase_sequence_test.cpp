/*
 * Feeds a CPhrase from fake engine objects and reads it back through its COM interfaces. The
 * phrase is filled by init, its morpheme is fetched as IUnknown and queried for IZmMorpheme5T3,
 * and the getters are compared with the fake's values. A second init on the same object then
 * fails, to show what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include "engine/com/phrase_sequence.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;

// The numeric fields all differ, so a getter wired to the wrong field returns a value the test
// notices.
struct FakeMorpheme : MorphemeInfo {
    std::u16string surface = u"読ん";
    std::u16string yomi = u"ヨン";
    const std::u16string& text() const override { return surface; }
    const std::u16string& reading() const override { return yomi; }
    std::u16string baseText() const override { return u"読む"; }
    std::uint32_t posCode() const override { return 0x2A1; }
    std::uint16_t baseClass() const override { return 0xFFFF; }
    std::uint16_t taigenClass() const override { return 2; }
    std::uint16_t particleClass() const override { return 3; }
    std::uint16_t conjugationType() const override { return 4; }
    std::uint16_t unknownClass() const override { return 5; }
    std::uint16_t conjugationRow() const override { return 6; }
    std::uint16_t conjugationForm() const override { return 7; }
};

// Holds plain pointers it does not own: the morphemes must outlive the phrase's use, and a null
// entry plays a missing morpheme.
struct FakePhrase : PhraseInfo {
    std::vector<const MorphemeInfo*> morphemes;
    std::u16string text() const override { return u"読んだ"; }
    std::uint32_t posCode() const override { return 9; }
    std::uint32_t morphemeCount() const override { return static_cast<std::uint32_t>(morphemes.size()); }
    const MorphemeInfo* morphemeAt(std::uint32_t i) const override { return morphemes[i]; }
};

TEST(PhraseSequence, MorphemeFieldsAndMissingMorphemes) {
    FakeMorpheme m;
    FakePhrase phrase;
    phrase.morphemes = {&m};
    ObjectPtr<CPhrase> p;
    ASSERT_EQ(Object<CPhrase>::create(p), S_OK);
    ASSERT_EQ(p->init(phrase), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(p->get_Item(0, unknown.put()), S_OK);
    ComPtr<IZmMorpheme5T3> morpheme = unknown.as<IZmMorpheme5T3>();
    ASSERT_TRUE(morpheme);

    using Getter = HRESULT (IZmMorpheme5T3::*)(int32_t*);
    // Pairs each getter with the fake's value, since the names differ: conjugationType (4) comes
    // out of get_Conjugate and conjugationRow (6) out of get_V5pattern.
    struct Case {
        Getter get;
        int32_t expected;
    } cases[] = {
        {&IZmMorpheme5T3::get_Hinshi, 0x2A1}, {&IZmMorpheme5T3::get_Base, 65535},  // 0xFFFF is not -1
        {&IZmMorpheme5T3::get_Taigen, 2},     {&IZmMorpheme5T3::get_Particle, 3},  {&IZmMorpheme5T3::get_Unknown, 5},
        {&IZmMorpheme5T3::get_Conjugate, 4},  {&IZmMorpheme5T3::get_V5pattern, 6}, {&IZmMorpheme5T3::get_Conjform, 7},
    };
    for (const Case& c : cases) {
        // Starting at -1 exposes a getter that writes nothing, and also a sign-extended 0xFFFF,
        // which would read as -1 instead of 65535.
        int32_t value = -1;
        EXPECT_EQ((morpheme.get()->*c.get)(&value), S_OK);
        EXPECT_EQ(value, c.expected);
    }
    Bstr base;
    morpheme->get_BaseText(base.put());
    EXPECT_EQ(base.view(), u"読む");
    EXPECT_EQ(morpheme->get_Yomi(nullptr), E_POINTER);

    // A phrase whose engine morpheme is missing stays empty.
    phrase.morphemes = {&m, nullptr};
    // The object still holds one morpheme from the first init, so the zero count and empty text
    // below prove that a failed init drops the old content too.
    EXPECT_EQ(p->init(phrase), E_UNEXPECTED);
    int32_t count = -1;
    p->get_Count(&count);
    EXPECT_EQ(count, 0);
    Bstr text;
    p->get_Text(text.put());
    EXPECT_EQ(text.view(), u"");
}

}  // namespace
}  // namespace zmprf::com::testing
