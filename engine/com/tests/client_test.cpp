// Through the component runtime as a client would: register the engine library in a temporary settings
// store, create the proofreading object by ProgID, run commands, read results, receive Progress events,
// stop a run from a sink, and read error objects.
#include <gtest/gtest.h>
#include <locale.h>

#include "engine/com/interfaces.h"
#include "error_description.h"
#include "platform/codec.h"
#include "platform/com/connection_point.h"
#include "platform/com/enumerator.h"
#include "platform/com/error_info.h"
#include "platform/com/server.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "progress_sink.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;
using ferro::platform::Library;
using ferro::platform::RegistryScope;
using ferro::platform::RegistryStatus;
using ferro::platform::testing::ScopedEnv;
using ferro::platform::testing::TempFolder;

// Three paragraphs, so that a run has cancellation points between them.
constexpr char16_t kText[] = u"今日は朝から雨が降っています。\n明日は晴れるでしょう。\n来週は友達と旅行に行きます。\n";

std::u16string classes(std::u16string_view key) { return std::u16string(kClassesRoot) + u"\\" + std::u16string(key); }

std::u16string read(std::u16string_view key, std::u16string_view name = u"") {
    std::u16string value = u"<missing>";
    ferro::platform::registryReadString(RegistryScope::machine, classes(key), name, value);
    return value;
}

// One registration and one proofreading object for the whole suite: creating the object loads the
// analyser and its dictionary, which is the slow part. Tests disconnect their sinks when they end.
class ProofreadClient : public ::testing::Test {
protected:
    struct Shared {
        TempFolder folder;
        ScopedEnv registry{"FERROLINT_REGISTRY_DIR", folder.path().string()};
        Library library;
        DllRegisterServerFunction registerServer = nullptr;
        DllRegisterServerFunction unregisterServer = nullptr;
        DllGetClassObjectFunction getClassObject = nullptr;
        ComPtr<IZmProofread5T3> proofread;
    };

    static void SetUpTestSuite() {
        shared_ = new Shared;
        Shared& s = *shared_;
        s.library = Library::loadPath(FERROLINT_ORVIKA_PATH);
        ASSERT_TRUE(s.library.isOpen());
        s.registerServer = s.library.function<DllRegisterServerFunction>("DllRegisterServer");
        s.unregisterServer = s.library.function<DllRegisterServerFunction>("DllUnregisterServer");
        s.getClassObject = s.library.function<DllGetClassObjectFunction>("DllGetClassObject");
        ASSERT_TRUE(s.registerServer && s.unregisterServer && s.getClassObject);
        ASSERT_EQ(s.registerServer(), S_OK);
        ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.Proofread.3", nullptr, IZmProofread5T3::iid,
                                           s.proofread.putVoid()),
                  S_OK);
        ASSERT_TRUE(s.proofread);
        // Clients name the system dictionary; the build puts it in the data folder.
        const std::string dictionary = std::string(FERROLINT_DATA_DIR_PATH) + "/ZMPRF4ST.DIC";
        ASSERT_EQ(s.proofread->SetDicPath(Bstr(u"校正用システム辞書").get(),
                                          Bstr(ferro::platform::fromUtf8(dictionary)).get()),
                  S_OK);
    }
    static void TearDownTestSuite() {
        if (shared_) {
            shared_->proofread.reset();
            if (shared_->unregisterServer) shared_->unregisterServer();
        }
        delete shared_;
        shared_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(shared_ && shared_->proofread);
        proofread_ = shared_->proofread;
        setErrorInfo(nullptr);
    }
    void TearDown() override {
        for (std::uint32_t cookie : cookies_) point()->Unadvise(cookie);
    }

    ComPtr<IConnectionPoint> point() {
        ComPtr<IConnectionPointContainer> container = proofread_.as<IConnectionPointContainer>();
        EXPECT_TRUE(container);
        ComPtr<IConnectionPoint> p;
        EXPECT_EQ(container->FindConnectionPoint(IID__IZmProofreadEvents5T, p.put()), S_OK);
        return p;
    }

    void advise(IUnknown* sink) {
        std::uint32_t cookie = 0;
        ASSERT_EQ(point()->Advise(sink, &cookie), S_OK);
        cookies_.push_back(cookie);
    }

    HRESULT run(const char16_t* command, const char16_t* text = kText, std::uint32_t tag = 7) {
        Bstr c(command);
        Bstr t(text);
        return proofread_->Execute(tag, c.get(), t.get());
    }

    ComPtr<IZmStyleResults5T> styleResults() {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(proofread_->get_StyleResults(unknown.put()), S_OK);
        return unknown.as<IZmStyleResults5T>();
    }

    static Shared* shared_;
    ComPtr<IZmProofread5T3> proofread_;
    std::vector<std::uint32_t> cookies_;
};

ProofreadClient::Shared* ProofreadClient::shared_ = nullptr;

TEST_F(ProofreadClient, RegistrationWritesAndRemovesTheEntries) {
    // Registration runs under the system locale on this thread only and restores the thread's own.
    locale_t before = uselocale(static_cast<locale_t>(0));
    ASSERT_EQ(shared_->registerServer(), S_OK);
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), before);

    const std::u16string clsid = toString(CLSID_CProofread);
    EXPECT_EQ(read(u"ZmProofReadCore5T.Proofread.3"), u"CProofread Object");
    EXPECT_EQ(read(u"ZmProofReadCore5T.Proofread\\CurVer"), u"ZmProofReadCore5T.Proofread.3");
    EXPECT_EQ(read(u"ZmProofReadCore5T.Alternative\\CLSID"), toString(CLSID_CAlternative));
    EXPECT_EQ(read(u"ZmProofReadCore5T.UserDicUtil.2"), u"CUserDicUtil Object");
    EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel"), u"apartment");
    EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\InprocServer32"),
              ferro::platform::fromUtf8(std::string(FERROLINT_ORVIKA_PATH)));
    EXPECT_EQ(read(u"CLSID\\" + clsid, u"AppID"), u"");
    EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\TypeLib"), toString(kLibid));
    EXPECT_EQ(read(u"AppID"), u"ZmProofReadCore5T");
    EXPECT_EQ(read(u"AppID\\liborvika.so", u"AppID"), u"");
    EXPECT_EQ(read(u"TypeLib\\" + toString(kLibid) + u"\\5.3"), u"ZmProofReadCore5T タイプ ライブラリ");
    EXPECT_EQ(read(u"ZmProofReadCore5T.StyleResults"), u"<missing>");  // not creatable: not registered

    ASSERT_EQ(shared_->unregisterServer(), S_OK);
    EXPECT_EQ(ferro::platform::registryKeyExists(RegistryScope::machine, classes(u"ZmProofReadCore5T.Proofread.3")),
              RegistryStatus::notFound);
    EXPECT_EQ(ferro::platform::registryKeyExists(RegistryScope::machine, classes(u"CLSID\\" + clsid)),
              RegistryStatus::notFound);
    EXPECT_EQ(ferro::platform::registryKeyExists(RegistryScope::machine, classes(u"AppID\\liborvika.so")),
              RegistryStatus::notFound);
    EXPECT_EQ(ferro::platform::registryKeyExists(RegistryScope::machine, classes(u"AppID")), RegistryStatus::ok);
    ComPtr<IZmProofread5T3> none;
    EXPECT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.Proofread.3", nullptr, IZmProofread5T3::iid, none.putVoid()),
              CO_E_CLASSSTRING);
    ASSERT_EQ(shared_->registerServer(), S_OK);
}

TEST_F(ProofreadClient, ClassObjects) {
    // The version-independent ProgID names the same class.
    Clsid independent;
    ASSERT_EQ(clsidFromProgId(u"ZmProofReadCore5T.Proofread", &independent), S_OK);
    EXPECT_EQ(independent, CLSID_CProofread);

    ComPtr<IUnknown> factory;
    EXPECT_EQ(shared_->getClassObject(CLSID_CStyleResults, IUnknown::iid, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(shared_->getClassObject(CLSID_CProofread, IUnknown::iid, nullptr), E_POINTER);

    // A client-created candidate is writable.
    ComPtr<IZmAlternative5T> alternative;
    ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.Alternative.1", nullptr, IZmAlternative5T::iid,
                                       alternative.putVoid()),
              S_OK);
    Bstr hyoki(u"書く");
    EXPECT_EQ(alternative->put_Hyoki(hyoki.get()), S_OK);
    Bstr back;
    EXPECT_EQ(alternative->get_Hyoki(back.put()), S_OK);
    EXPECT_EQ(back.view(), u"書く");

    // The dictionary utilities are held by the proofreading object; their operations are not built yet.
    ComPtr<IUnknown> utility;
    ASSERT_EQ(proofread_->get_UserDicUtil(utility.put()), S_OK);
    ComPtr<IDispatch> dispatch = utility.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    DISPPARAMS none;
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0x400, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_NOTIMPL);
    Guid guid;
    EXPECT_NE(takeErrorDescription(&guid), u"<none>");
    EXPECT_EQ(guid, IID_IZmUserDicUtil5T);
    ComPtr<ISupportErrorInfo> support = utility.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IZmUserDicUtil5T2), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IZmUserDicUtil5T), S_FALSE);
}

TEST_F(ProofreadClient, StyleCheckOverJapaneseTextGivesACachedCollection) {
    ASSERT_EQ(proofread_->CheckStyle(1, Bstr(kText).get()), S_OK);
    ComPtr<IZmStyleResults5T> first = styleResults();
    ASSERT_TRUE(first);
    std::int32_t count = -1;
    EXPECT_EQ(first->get_Count(&count), S_OK);
    EXPECT_GE(count, 0);
    // The same object until the command runs again.
    EXPECT_EQ(styleResults().get(), first.get());

    // An unknown command is refused with an error object and keeps the cache.
    EXPECT_EQ(run(u"未知のコマンド"), E_INVALIDARG);
    Guid guid;
    EXPECT_NE(takeErrorDescription(&guid), u"<none>");
    EXPECT_EQ(guid, IID_IZmProofread5T3);
    EXPECT_EQ(styleResults().get(), first.get());
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(proofread_->GetResults(Bstr(u"未知のコマンド").get(), unknown.put()), E_INVALIDARG);

    // Another command leaves the style collection alone; a new style run drops it, while the client's old
    // collection stays readable.
    EXPECT_EQ(run(u"正規表現コマンド"), S_OK);
    EXPECT_EQ(styleResults().get(), first.get());
    EXPECT_EQ(run(u"文体コマンド"), S_OK);
    ComPtr<IZmStyleResults5T> second = styleResults();
    EXPECT_NE(second.get(), first.get());
    std::int32_t again = -1;
    EXPECT_EQ(first->get_Count(&again), S_OK);
    EXPECT_EQ(again, count);
}

TEST_F(ProofreadClient, ProgressEventsOfARun) {
    ObjectPtr<ProgressSink> sink;
    ASSERT_EQ(Object<ProgressSink>::create(sink), S_OK);
    advise(static_cast<IDispatch*>(sink.get()));
    ASSERT_EQ(run(u"文体コマンド", kText, 42), S_OK);
    const auto& events = sink->events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().status, 0);
    EXPECT_EQ(events.front().progress, 0);
    EXPECT_EQ(events.back().status, 2);
    EXPECT_EQ(events.back().progress, 100);
    int last = 0;
    for (const ProgressEvent& e : events) {
        EXPECT_EQ(e.tag, 42u);
        EXPECT_GE(e.progress, last);
        last = e.progress;
    }
}

TEST_F(ProofreadClient, ASinkStopsTheRun) {
    ObjectPtr<ProgressSink> sink;
    ASSERT_EQ(Object<ProgressSink>::create(sink), S_OK);
    advise(static_cast<IDispatch*>(sink.get()));

    // A positive answer to the first event stops the run after the first paragraph and is the result.
    sink->answer = [](std::size_t n) { return n == 0 ? HRESULT(1) : HRESULT(0); };
    EXPECT_EQ(run(u"文体コマンド"), 1);
    ASSERT_FALSE(sink->events.empty());
    EXPECT_EQ(sink->events.back().status, 3);
    int paragraphs = 0;
    for (const ProgressEvent& e : sink->events) paragraphs += e.status == 1;
    EXPECT_EQ(paragraphs, 1);

    // A failure code is returned as it is and leaves no error object.
    sink->events.clear();
    EXPECT_EQ(run(u"未知のコマンド"), E_INVALIDARG);  // leaves an error object behind
    sink->answer = [](std::size_t) { return E_ABORT; };
    EXPECT_EQ(run(u"文体コマンド"), E_ABORT);
    EXPECT_EQ(takeErrorDescription(), u"<none>");

    // Of two sinks, the second does not receive an event the first asked to stop at.
    ObjectPtr<ProgressSink> second;
    ASSERT_EQ(Object<ProgressSink>::create(second), S_OK);
    advise(static_cast<IDispatch*>(second.get()));
    sink->events.clear();
    sink->answer = [](std::size_t n) { return n == 0 ? HRESULT(2) : HRESULT(0); };
    EXPECT_EQ(run(u"文体コマンド"), 2);
    ASSERT_FALSE(second->events.empty());
    EXPECT_EQ(second->events.size() + 1, sink->events.size());
    EXPECT_NE(second->events.front().status, 0);

    // A sink that fails stops the run with its failure.
    sink->failWith = E_FAIL;
    EXPECT_EQ(run(u"文体コマンド"), DISP_E_EXCEPTION);
    EXPECT_EQ(takeErrorDescription(), u"<none>");
}

TEST_F(ProofreadClient, FailuresReachTheClientWithTexts) {
    // An unknown option is an engine failure: code 15, "不適切なプロパティ名です".
    EXPECT_EQ(proofread_->SetNumericProperty(Bstr(u"存在しない設定").get(), 1), makeHresult(0x8004100F));
    EXPECT_EQ(takeErrorDescription(), u"不適切なプロパティ名です");

    Guid guid;
    EXPECT_EQ(proofread_->GetResults(Bstr(u"文体コマンド").get(), nullptr), E_POINTER);
    EXPECT_NE(takeErrorDescription(&guid), u"<none>");
    EXPECT_EQ(guid, IID_IZmProofread5T3);

    // Text editing is not offered and leaves no error object.
    EXPECT_EQ(proofread_->InsertText(0, 1), E_FAIL);
    EXPECT_EQ(takeErrorDescription(), u"<none>");

    ComPtr<ISupportErrorInfo> support = proofread_.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IZmProofread5T3), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IZmProofread5T), S_FALSE);
}

TEST_F(ProofreadClient, LateBoundCallsGoThroughTheTypeLibrary) {
    ComPtr<IDispatch> dispatch = proofread_.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    char16_t name[] = u"CheckStyle";
    char16_t* names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id), S_OK);
    EXPECT_EQ(id, 7);
    // Tag as text of digits, converted by the standard coercion.
    Variant args[2];
    args[0] = Variant::text(kText);
    args[1] = Variant::text(u"5");
    DISPPARAMS params{args, nullptr, 2, 0};
    Variant result;
    EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    // CreatePhraseSequence directly follows FrequentWordResults in the function table.
    const InterfaceDescription* iface = findInterfaceDescription(IID_IZmProofread5T3);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(functionSlot(*iface, 39, MemberKind::propertyGet), 7 + 36 + 2 + 1);
    EXPECT_EQ(functionSlot(*iface, 38, MemberKind::method), functionSlot(*iface, 37, MemberKind::propertyGet) + 1);
}

TEST_F(ProofreadClient, StyleCheckReportsFindingsWithRangesCandidatesAndKeys) {
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ら抜き表現").get(), 1), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"文体の統一").get(), 1), S_OK);
    ASSERT_EQ(proofread_->CheckStyle(1, Bstr(u"これは見れる。彼は来れる。\n").get()), S_OK);
    ComPtr<IZmStyleResults5T> results = styleResults();
    ASSERT_TRUE(results);

    struct Expected {
        std::u16string text;
        uint32_t start;
        uint16_t functionId;
        std::u16string candidate;
        std::u16string functionName;
        std::u16string textKey;
    } expected[] = {
        {u"見れる", 3, 265, u"見られる", u"ら抜き表現", u"見れる"},
        {u"見れる", 3, 1024, u"見れます", u"文体の統一", u""},
        {u"来れる", 9, 265, u"来られる", u"ら抜き表現", u"来れる"},
        {u"来れる", 9, 1024, u"来れます", u"文体の統一", u""},
    };
    std::int32_t count = 0;
    ASSERT_EQ(results->get_Count(&count), S_OK);
    ASSERT_EQ(count, 4);
    for (std::int32_t i = 0; i < count; ++i) {
        const Expected& e = expected[i];
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(results->get_Item(i, unknown.put()), S_OK);
        ComPtr<IZmStyleResult5T> finding = unknown.as<IZmStyleResult5T>();
        ASSERT_TRUE(finding);
        Bstr text, reason;
        finding->get_Text(text.put());
        finding->get_Reason(reason.put());
        EXPECT_EQ(text.view(), e.text) << i;
        EXPECT_FALSE(reason.view().empty()) << i;
        uint16_t id = 0;
        finding->get_FunctionID(&id);
        EXPECT_EQ(id, e.functionId) << i;

        ComPtr<IUnknown> rangeUnknown;
        ASSERT_EQ(finding->get_Range(rangeUnknown.put()), S_OK);
        uint32_t start = 0, length = 0;
        rangeUnknown.as<IZmRange5T>()->get_Start(&start);
        rangeUnknown.as<IZmRange5T>()->get_Length(&length);
        EXPECT_EQ(start, e.start) << i;
        EXPECT_EQ(length, 3u) << i;

        ComPtr<IUnknown> listUnknown;
        ASSERT_EQ(finding->get_Alternatives(listUnknown.put()), S_OK);
        ComPtr<IZmAlternatives5T> list = listUnknown.as<IZmAlternatives5T>();
        std::int32_t candidates = 0;
        list->get_Count(&candidates);
        ASSERT_EQ(candidates, 1) << i;
        ComPtr<IUnknown> candidate;
        list->get_Item(0, candidate.put());
        Bstr hyoki;
        candidate.as<IZmAlternative5T>()->get_Hyoki(hyoki.put());
        EXPECT_EQ(hyoki.view(), e.candidate) << i;

        ComPtr<IUnknown> keyUnknown;
        ASSERT_EQ(finding->get_IgnoreKey(keyUnknown.put()), S_OK);
        Bstr functionName, textKey;
        keyUnknown.as<IZmIgnoreKey5T>()->get_FunctionName(functionName.put());
        keyUnknown.as<IZmIgnoreKey5T>()->get_TextKey(textKey.put());
        EXPECT_EQ(functionName.view(), e.functionName) << i;
        EXPECT_EQ(textKey.view(), e.textKey) << i;
        VARIANT_BOOL ignorable = 0;
        finding->get_IsIgnorable(&ignorable);
        EXPECT_EQ(ignorable, e.textKey.empty() ? VARIANT_FALSE : VARIANT_TRUE) << i;
    }

    // The same findings through an enumerator, as a for-each loop reads them.
    ComPtr<IUnknown> enumUnknown;
    ASSERT_EQ(results->get__NewEnum(enumUnknown.put()), S_OK);
    ComPtr<IEnumVARIANT> items = enumUnknown.as<IEnumVARIANT>();
    ASSERT_TRUE(items);
    Variant all[5];
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(5, all, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 4u);
    EXPECT_EQ(all[3].vt, VT_DISPATCH);
}

TEST_F(ProofreadClient, AFailedRunStillDropsTheCachedCollection) {
    ASSERT_EQ(run(u"文体コマンド"), S_OK);
    ComPtr<IZmStyleResults5T> before = styleResults();
    ASSERT_TRUE(before);

    // Without its system dictionary the analyser cannot run: an engine failure with the table's text.
    Bstr path;
    ASSERT_EQ(proofread_->GetDicPath(Bstr(u"校正用システム辞書").get(), path.put()), S_OK);
    ASSERT_EQ(proofread_->ClearDicPath(), S_OK);
    HRESULT hr = run(u"文体コマンド");
    EXPECT_EQ(static_cast<uint32_t>(hr) & 0xFFFFF000u, 0x80041000u);
    std::u16string description = takeErrorDescription();
    EXPECT_NE(description, u"<none>");
    EXPECT_EQ(description.find(u"エラー(0x"), std::u16string::npos);
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用システム辞書").get(), path.get()), S_OK);

    ComPtr<IZmStyleResults5T> after = styleResults();
    ASSERT_TRUE(after);
    EXPECT_NE(after.get(), before.get());
}

TEST_F(ProofreadClient, PhraseSequenceOfASentence) {
    ASSERT_EQ(proofread_->CreatePhraseSequence(3, Bstr(u"私は本を読んだ。\n").get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_PhraseSequence(unknown.put()), S_OK);
    ComPtr<IZmPhraseSequence5T3> sequence = unknown.as<IZmPhraseSequence5T3>();
    ASSERT_TRUE(sequence);
    std::int32_t phrases = 0;
    ASSERT_EQ(sequence->get_Count(&phrases), S_OK);
    std::u16string joined;
    std::vector<std::u16string> morphemes;
    for (std::int32_t i = 0; i < phrases; ++i) {
        ComPtr<IUnknown> item;
        ASSERT_EQ(sequence->get_Item(i, item.put()), S_OK);
        ComPtr<IZmPhrase5T3> phrase = item.as<IZmPhrase5T3>();
        ASSERT_TRUE(phrase);
        Bstr text;
        phrase->get_Text(text.put());
        joined += text.view();
        std::int32_t count = 0;
        phrase->get_Count(&count);
        for (std::int32_t m = 0; m < count; ++m) {
            ComPtr<IUnknown> mu;
            ASSERT_EQ(phrase->get_Item(m, mu.put()), S_OK);
            Bstr surface;
            mu.as<IZmMorpheme5T3>()->get_Text(surface.put());
            morphemes.push_back(surface.str());
        }
        ComPtr<IUnknown> none;
        EXPECT_EQ(phrase->get_Item(count, none.put()), E_INVALIDARG);
    }
    EXPECT_EQ(joined, u"私は本を読んだ。");
    ASSERT_GE(morphemes.size(), 5u);
    EXPECT_EQ(morphemes[0], u"私");
    EXPECT_EQ(morphemes[1], u"は");

    ASSERT_EQ(proofread_->CreatePhraseSequence(3, nullptr), S_OK);
    ASSERT_EQ(proofread_->get_PhraseSequence(unknown.put()), S_OK);
    ASSERT_EQ(unknown.as<IZmPhraseSequence5T3>()->get_Count(&phrases), S_OK);
    EXPECT_EQ(phrases, 0);
}

}  // namespace
}  // namespace zmprf::com::testing
