// The style findings as component objects, built from engine findings in the process: the collection, each
// finding's texts, range, candidates and ignore key, the candidate lists, and their late-bound dispatch.
#include <gtest/gtest.h>

#include "engine/core/ignore_key_archive.h"
#include "engine/com/result_builder.h"
#include "engine/com/style_results.h"
#include "engine/core/finding_list.h"
#include "platform/codec.h"
#include "platform/com/enumerator.h"
#include "platform/crypto.h"
#include "platform/library.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;

counted_ptr<ProofElementImpl> finding(uint32_t start, const std::u16string& text, const std::u16string& textKey) {
    counted_ptr<ProofElementImpl> e(new ProofElementImpl(12, u"文体統一"));
    e->range = {start, static_cast<uint32_t>(text.size())};
    e->text = text;
    e->documentText = text;
    e->reason = u"文体の混在";
    e->detail = u"常体と敬体が混在しています。";
    e->comment = u"敬体に統一";
    e->level = 0x10003;
    e->key.textKey = textKey;
    return e;
}

// Builds the style collection of a list of findings as the proofreading object does.
ComPtr<IZmStyleResults5T> build(const std::vector<counted_ptr<ProofElementImpl>>& findings) {
    ProofElementManager list;
    list.elements = findings;
    ProofreadResultImpl result(&list);
    ComPtr<IUnknown> top;
    EXPECT_EQ(buildResultObject(0, result, top.put()), S_OK);
    return top.as<IZmStyleResults5T>();
}

template <class I>
ComPtr<I> item(IZmCollection* collection, int32_t index) {
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(collection->get_Item(index, unknown.put()), S_OK);
    return unknown.as<I>();
}

std::u16string text(HRESULT (IZmStyleResult5T::*get)(BSTR*), IZmStyleResult5T* r) {
    Bstr out;
    EXPECT_EQ((r->*get)(out.put()), S_OK);
    return out.str();
}

TEST(StyleResults, FindingsBecomeReadOnlyResultObjects) {
    auto first = finding(3, u"です", u"です");
    first->candidates.emplace_back(u"だ", u"常体");
    first->candidates.back().addComment(u"書き言葉");
    first->candidates.emplace_back(u"である");
    auto second = finding(10, u"思う", u"");
    ComPtr<IZmStyleResults5T> results = build({first, second});
    ASSERT_TRUE(results);
    int32_t count = 0;
    EXPECT_EQ(results->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IUnknown> none;
    EXPECT_EQ(results->get_Item(2, none.put()), E_INVALIDARG);
    EXPECT_FALSE(none);

    ComPtr<IZmStyleResult5T> r = item<IZmStyleResult5T>(results.get(), 0);
    ASSERT_TRUE(r);
    uint16_t id = 0, level = 0;
    EXPECT_EQ(r->get_FunctionID(&id), S_OK);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(r->get_Level(&level), S_OK);
    EXPECT_EQ(level, 3);  // the low 16 bits
    EXPECT_EQ(text(&IZmStyleResult5T::get_Text, r.get()), u"です");
    EXPECT_EQ(text(&IZmStyleResult5T::get_Reason, r.get()), u"文体の混在");
    EXPECT_EQ(text(&IZmStyleResult5T::get_Detail, r.get()), u"常体と敬体が混在しています。");
    EXPECT_EQ(text(&IZmStyleResult5T::get_Comment, r.get()), u"敬体に統一");
    VARIANT_BOOL ignorable = 0;
    EXPECT_EQ(r->get_IsIgnorable(&ignorable), S_OK);
    EXPECT_EQ(ignorable, VARIANT_TRUE);
    EXPECT_EQ(item<IZmStyleResult5T>(results.get(), 1)->get_IsIgnorable(&ignorable), S_OK);
    EXPECT_EQ(ignorable, VARIANT_FALSE);
    EXPECT_EQ(r->get_Text(nullptr), E_POINTER);

    ComPtr<IUnknown> rangeUnknown;
    ASSERT_EQ(r->get_Range(rangeUnknown.put()), S_OK);
    ComPtr<IZmRange5T> range = rangeUnknown.as<IZmRange5T>();
    uint32_t start = 0, end = 0, length = 0;
    range->get_Start(&start);
    range->get_End(&end);
    range->get_Length(&length);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(length, 2u);

    // Candidates: comments joined with U+FF0F, Part always empty, read-only, the same list on every call.
    ComPtr<IUnknown> listUnknown, listAgain;
    ASSERT_EQ(r->get_Alternatives(listUnknown.put()), S_OK);
    ASSERT_EQ(r->get_Alternatives(listAgain.put()), S_OK);
    EXPECT_EQ(listUnknown.get(), listAgain.get());
    ComPtr<IZmAlternatives5T> list = listUnknown.as<IZmAlternatives5T>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    struct Expected {
        std::u16string hyoki, comment;
    } expected[] = {{u"だ", u"常体／書き言葉"}, {u"である", u""}};
    for (int32_t i = 0; i < 2; ++i) {
        ComPtr<IZmAlternative5T> a = item<IZmAlternative5T>(list.get(), i);
        Bstr hyoki, part, comment;
        a->get_Hyoki(hyoki.put());
        a->get_Part(part.put());
        a->get_Comment(comment.put());
        EXPECT_EQ(hyoki.view(), expected[i].hyoki);
        EXPECT_EQ(part.view(), u"");
        EXPECT_EQ(comment.view(), expected[i].comment);
        EXPECT_EQ(a->put_Hyoki(Bstr(u"x").get()), DISP_E_BADPARAMCOUNT);
    }
    EXPECT_EQ(list->Add(Bstr(u"x").get(), nullptr, nullptr), DISP_E_BADPARAMCOUNT);
}

TEST(StyleResults, SameAndSimilarFindings) {
    auto a = finding(0, u"です", u"です");
    auto b = finding(8, u"です", u"です");  // the same finding elsewhere
    auto c = finding(0, u"です", u"です");  // a second object at the same place
    auto d = finding(4, u"ます", u"です");  // another text, the same key
    auto e = finding(0, u"です", u"ます");  // another key
    ComPtr<IZmStyleResults5T> results = build({a, b, c, d, e});
    std::vector<ComPtr<IZmStyleResult5T>> r;
    for (int32_t i = 0; i < 5; ++i) r.push_back(item<IZmStyleResult5T>(results.get(), i));

    struct Case {
        int one, other;
        VARIANT_BOOL same, similar;
    } cases[] = {
        {0, 0, VARIANT_TRUE, VARIANT_TRUE},  {0, 1, VARIANT_TRUE, VARIANT_TRUE},   {0, 2, VARIANT_FALSE, VARIANT_TRUE},
        {0, 3, VARIANT_FALSE, VARIANT_TRUE}, {0, 4, VARIANT_FALSE, VARIANT_FALSE},
    };
    for (const Case& k : cases) {
        VARIANT_BOOL same = 1, similar = 1;
        EXPECT_EQ(r[k.one]->IsSameAs(r[k.other].get(), &same), S_OK);
        EXPECT_EQ(r[k.one]->IsSimilarTo(r[k.other].get(), &similar), S_OK);
        EXPECT_EQ(same, k.same) << k.one << " " << k.other;
        EXPECT_EQ(similar, k.similar) << k.one << " " << k.other;
    }
    VARIANT_BOOL v = VARIANT_TRUE;
    EXPECT_EQ(r[0]->IsSameAs(nullptr, &v), E_INVALIDARG);
    EXPECT_EQ(v, VARIANT_FALSE);
    EXPECT_EQ(r[0]->IsSameAs(r[1].get(), nullptr), E_POINTER);

    // Two ignore-key objects of one finding are distinct and the same key.
    ComPtr<IUnknown> k1, k2;
    ASSERT_EQ(r[0]->get_IgnoreKey(k1.put()), S_OK);
    ASSERT_EQ(r[0]->get_IgnoreKey(k2.put()), S_OK);
    EXPECT_NE(k1.get(), k2.get());
    ComPtr<IZmIgnoreKey5T> key = k1.as<IZmIgnoreKey5T>();
    EXPECT_EQ(key->IsSameAs(k2.get(), &v), S_OK);
    EXPECT_EQ(v, VARIANT_TRUE);
    EXPECT_EQ(key->IsSameAs(r[0].get(), &v), E_INVALIDARG);  // not an ignore key
    Bstr name;
    key->get_FunctionName(name.put());
    EXPECT_EQ(name.view(), u"文体統一");
}

TEST(StyleResults, MakeTextForReplace) {
    // The insert text goes in at its distance from the finding's start, cut to the candidate's length.
    const struct {
        std::u16string_view candidate;
        uint32_t position;
        std::u16string_view insert, expected;
    } rows[] = {
        {u"だ", 5, u"\n", u"だ\n"},                    // beyond a one-character candidate: at its end
        {u"だ", 0, u"\n", u"\nだ"},                    // at the start
        {u"である", 1, u"\r\n", u"で\r\nある"},          // CR LF
        {u"だ", 1, u"", u"だ"},                         // no break
        {u"見られると", 2, u"\n", u"見ら\nれると"},       // 見れ|ると
        {u"来られる", 2, u"\n", u"来ら\nれる"},           // 来れ|る
        {u"考えます", 2, u" \n\u3000", u"考え \n\u3000ます"},  // the blanks around the break go with it
    };
    for (const auto& row : rows)
        EXPECT_EQ(composeReplacement(row.candidate, row.position, row.insert), row.expected)
            << ferro::platform::toUtf8(std::u16string(row.candidate));

    // A finding that spans a line break puts it back into the candidate at its distance from the start.
    const struct {
        std::u16string_view document, candidate, expected;
    } findings[] = {
        {u"見れ\nると", u"見られると", u"見ら\nれると"},
        {u"来れ\nる", u"来られる", u"来ら\nれる"},
        {u"見れ\r\nると", u"見られると", u"見ら\r\nれると"},
        {u"思い\nます", u"思う", u"思う\n"},
        {u"思い\nます", u"考えます", u"考え\nます"},
        {u"思います", u"思う", u"思う"},
    };
    for (const auto& row : findings) {
        auto e = finding(0, std::u16string(row.document), u"");
        ComPtr<IZmStyleResult5T> r = item<IZmStyleResult5T>(build({e}).get(), 0);
        Bstr out;
        EXPECT_EQ(r->MakeTextForReplace(Bstr(row.candidate).get(), out.put()), S_OK);
        EXPECT_EQ(out.view(), row.expected) << ferro::platform::toUtf8(std::u16string(row.document));
    }
    auto e = finding(0, u"思い\nます", u"思います");
    ComPtr<IZmStyleResult5T> r = item<IZmStyleResult5T>(build({e}).get(), 0);
    EXPECT_EQ(r->MakeTextForReplace(nullptr, nullptr), E_POINTER);
}

TEST(IgnoreKeyArchive, BytesRecordInfoAndDamage) {
    ProofElementKeyImpl key;
    key.functionName = u"ab";
    key.textKey = u"c";
    key.value = 1;
    EXPECT_EQ(archiveIgnoreKey(key),
              (std::vector<uint8_t>{0x02, 0x61, 0x00, 0x62, 0x00, 0x01, 0x63, 0x00, 0x01, 0x00, 0x00}));

    key.functionName = std::u16string(200, u'字');  // a two-byte count and a long text
    key.recordText = u"補足";
    std::u16string info = recordInfo(key);
    EXPECT_EQ(info.find_first_of(u"\r\n"), std::u16string::npos);
    EXPECT_EQ(info.size() % 4, 0u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(decodeRecordInfo(info, bytes));
    ProofElementKeyImpl back;
    ASSERT_TRUE(readIgnoreKey(bytes, back));
    EXPECT_EQ(back.functionName, key.functionName);
    EXPECT_EQ(back.textKey, u"c");
    EXPECT_EQ(back.value, 1);
    EXPECT_EQ(back.recordText, u"補足");

    // Data that ends inside the text key clears the whole key.
    std::vector<uint8_t> cut = {0x02, 0x61, 0x00, 0x62, 0x00, 0x03, 0x63, 0x00};
    ProofElementKeyImpl damaged = key;
    EXPECT_FALSE(readIgnoreKey(cut, damaged));
    EXPECT_TRUE(damaged.functionName.empty());
    EXPECT_TRUE(damaged.textKey.empty());
    // A count longer than five bytes, or a fifth byte above 15.
    EXPECT_FALSE(readIgnoreKey({0x80, 0x80, 0x80, 0x80, 0x10}, damaged));
    EXPECT_FALSE(decodeRecordInfo(u"not base64!", bytes));
}

// libcrypto is loaded only when something needs it: writing record information (every finding's ignore key)
// does not, reading it back does. Run in a process of its own (this test binary does not link the library).
TEST(IgnoreKeyArchive, WritingRecordInformationLoadsNoCryptoLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto loaded = [] {
                std::filesystem::path path;
                return ferro::platform::loadedModulePath(ferro::platform::libCryptoName(), path);
            };
            ProofElementKeyImpl key;
            key.functionName = u"誤用";
            key.textKey = u"鍵";
            const std::u16string info = recordInfo(key);
            const bool afterWriting = loaded();
            std::vector<uint8_t> bytes;
            const bool read = decodeRecordInfo(info, bytes);
            std::exit(!afterWriting && read && loaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Collections, EnumeratorsAreSnapshots) {
    ObjectPtr<CAlternatives> list;
    ASSERT_EQ(Object<CAlternatives>::create(list), S_OK);
    for (const char16_t* w : {u"一", u"二", u"三", u"四", u"五"})
        ASSERT_EQ(list->Add(Bstr(w).get(), nullptr, nullptr), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get__NewEnum(unknown.put()), S_OK);
    ComPtr<IEnumVARIANT> e = unknown.as<IEnumVARIANT>();
    ASSERT_TRUE(e);
    Variant two[2];
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(2, two, &fetched), S_OK);
    ComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    Variant third;
    EXPECT_EQ(clone->Next(1, &third, nullptr), S_OK);
    ComPtr<IZmAlternative5T> a = ComPtr<IDispatch>(third.pdispVal).as<IZmAlternative5T>();
    Bstr hyoki;
    a->get_Hyoki(hyoki.put());
    EXPECT_EQ(hyoki.view(), u"三");

    // An enumerator made before Add does not see the new candidate.
    ASSERT_EQ(list->Add(Bstr(u"六").get(), nullptr, nullptr), S_OK);
    Variant rest[5];
    EXPECT_EQ(e->Next(5, rest, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(e->Next(1, rest, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST(Collections, LateBoundMembers) {
    ObjectPtr<CAlternatives> list;
    ASSERT_EQ(Object<CAlternatives>::create(list), S_OK);
    IDispatch* d = static_cast<IZmAlternatives5T*>(list.get());

    auto idOf = [&](const char16_t* name) {
        std::u16string n(name);
        char16_t* names[] = {n.data()};
        DISPID id = 99;
        EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id), S_OK);
        return id;
    };
    EXPECT_EQ(idOf(u"count"), 1);
    EXPECT_EQ(idOf(u"Index"), 0);

    // Add with named arguments in any order passes them in parameter order.
    Variant args[3];
    args[0] = Variant::text(u"コメント");
    args[1] = Variant::text(u"表記");
    args[2] = Variant::text(u"名詞");
    DISPID named[] = {2, 0, 1};
    DISPPARAMS params{args, named, 3, 3};
    EXPECT_EQ(d->Invoke(2, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    ComPtr<IZmAlternative5T> a = item<IZmAlternative5T>(list.get(), 0);
    Bstr hyoki, part, comment;
    a->get_Hyoki(hyoki.put());
    a->get_Part(part.put());
    a->get_Comment(comment.put());
    EXPECT_EQ(hyoki.view(), u"表記");
    EXPECT_EQ(part.view(), u"名詞");
    EXPECT_EQ(comment.view(), u"コメント");
    DISPID outOfRange[] = {3, 0, 1};
    DISPPARAMS bad{args, outOfRange, 3, 3};
    std::uint32_t argError = 99;
    EXPECT_EQ(d->Invoke(2, IID_NULL, 0x400, DISPATCH_METHOD, &bad, nullptr, nullptr, &argError), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(argError, 0u);

    // Item with its index as text: digits convert, letters do not.
    Variant index = Variant::text(u"0");
    DISPPARAMS one{&index, nullptr, 1, 0};
    Variant result;
    EXPECT_EQ(d->Invoke(0, IID_NULL, 0x400, DISPATCH_PROPERTYGET, &one, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_UNKNOWN);
    variantClear(&result);  // Invoke initialises the result without freeing it
    index = Variant::text(u"abc");
    argError = 99;
    EXPECT_EQ(d->Invoke(0, IID_NULL, 0x400, DISPATCH_PROPERTYGET, &one, &result, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    // Count called as a method; no parameter block at all.
    DISPPARAMS none;
    variantClear(&result);
    EXPECT_EQ(d->Invoke(1, IID_NULL, 0x400, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_EQ(d->Invoke(1, IID_NULL, 0x400, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), DISP_E_BADVARTYPE);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(d->GetTypeInfo(1, 0x400, &info), DISP_E_BADINDEX);
}

}  // namespace
}  // namespace zmprf::com::testing
