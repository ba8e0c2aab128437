// Through the component runtime as a client would: register the engine library in a temporary settings
// store, create the proofreading object by ProgID, run commands, read results, receive Progress events,
// stop a run from a sink, and read error objects.
#include <gtest/gtest.h>
#include <locale.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/com/interfaces.h"
#include "error_description.h"
#include "platform/codec.h"
#include "platform/com/connection_point.h"
#include "platform/com/enumerator.h"
#include "platform/com/error_info.h"
#include "platform/com/server.h"
#include "platform/fs.h"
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

    // The dictionary utilities are held by the proofreading object and offer their dual interfaces.
    ComPtr<IUnknown> spelling;
    ASSERT_EQ(proofread_->get_SpellDicUtil(spelling.put()), S_OK);
    EXPECT_TRUE(spelling.as<IZmSpellDicUtil5T>());
    ComPtr<IUnknown> utility;
    ASSERT_EQ(proofread_->get_UserDicUtil(utility.put()), S_OK);
    EXPECT_TRUE(utility.as<IZmUserDicUtil5T2>());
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

// The engine finds no dictionary by itself: a client names each (GetDefaultDicPath tells where the installed ones
// are). A check whose system dictionary or whose homophone rule's co-occurrence dictionary has no path answers
// that a file it needs is not set (12), naming the dictionary through GetErrorInfo, as for a rule dictionary; a
// path whose file is gone since answers that the file is not found (1). Set, the rule finds its homophones.
TEST_F(ProofreadClient, ACheckWhoseDictionaryIsNotSetSaysWhich) {
    TempFolder folder;
    const std::string data = FERROLINT_DATA_DIR_PATH;
    const std::filesystem::path gone = folder.path() / "ZMPRF4AIT.DIC";
    std::filesystem::copy_file(data + "/ZMPRF4AIT.DIC", gone);
    auto set = [](IZmProofread5T3* object, const char16_t* id, const std::string& path) {
        return object->SetDicPath(Bstr(id).get(), Bstr(ferro::platform::fromUtf8(path)).get());
    };
    const struct {
        const char* what;
        std::function<void(IZmProofread5T3*)> setUp;
        HRESULT result;
        std::u16string description;
        std::pair<uint32_t, uint32_t> error;  // GetErrorInfo: code, dictionary
    } rows[] = {
        {"nothing set", [](IZmProofread5T3*) {}, makeHresult(0x8004100C), u"実行に必要なファイルが設定されていません",
         {12, 1}},
        {"the homophone rule without its dictionary",
         [&](IZmProofread5T3* object) {
             ASSERT_EQ(set(object, u"校正用システム辞書", data + "/ZMPRF4ST.DIC"), S_OK);
             ASSERT_EQ(object->SetNumericProperty(Bstr(u"同音語誤り").get(), 1), S_OK);
         },
         makeHresult(0x8004100C), u"実行に必要なファイルが設定されていません", {12, 12}},
        {"the homophone rule's dictionary gone since it was set",
         [&](IZmProofread5T3* object) {
             ASSERT_EQ(set(object, u"校正用システム辞書", data + "/ZMPRF4ST.DIC"), S_OK);
             ASSERT_EQ(object->SetNumericProperty(Bstr(u"同音語誤り").get(), 1), S_OK);
             ASSERT_EQ(set(object, u"共起用例システム辞書", gone.string()), S_OK);
             std::filesystem::remove(gone);
         },
         makeHresult(0x80041001), u"ファイルが見つかりません", {1, 12}},
        {"the homophone rule's dictionary refused: a text, an empty file, a cut dictionary, another kind of file",
         [&](IZmProofread5T3* object) {
             ASSERT_EQ(set(object, u"校正用システム辞書", data + "/ZMPRF4ST.DIC"), S_OK);
             ASSERT_EQ(object->SetNumericProperty(Bstr(u"同音語誤り").get(), 1), S_OK);
             std::string whole;
             ASSERT_TRUE(ferro::platform::readFile(data + "/ZMPRF4AIT.DIC", whole));
             const std::pair<const char*, std::string> wrong[] = {
                 {"text.txt", "共起用例のメモです。\r\n"}, {"empty.dic", ""}, {"cut.dic", whole.substr(0, whole.size() / 3)}};
             std::vector<std::string> paths{data + "/ZMPRF4NCT.DIC"};  // the changed-names dictionary
             for (const auto& [name, bytes] : wrong) {
                 paths.push_back((folder.path() / name).string());
                 ASSERT_TRUE(ferro::platform::writeFileAtomic(paths.back(), bytes));
             }
             for (const std::string& path : paths) {
                 EXPECT_EQ(set(object, u"共起用例システム辞書", path), makeHresult(0x80041005)) << path;
                 EXPECT_EQ(takeErrorDescription(), u"ファイル形式が異なります") << path;
             }
         },
         makeHresult(0x8004100C), u"実行に必要なファイルが設定されていません", {12, 12}},
        {"the homophone rule with its dictionary",
         [&](IZmProofread5T3* object) {
             ASSERT_EQ(set(object, u"校正用システム辞書", data + "/ZMPRF4ST.DIC"), S_OK);
             ASSERT_EQ(object->SetNumericProperty(Bstr(u"同音語誤り").get(), 1), S_OK);
             ASSERT_EQ(set(object, u"共起用例システム辞書", data + "/ZMPRF4AIT.DIC"), S_OK);
         },
         S_OK, u"<none>", {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ComPtr<IZmProofread5T3> object;
        ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.Proofread.3", nullptr, IZmProofread5T3::iid,
                                           object.putVoid()),
                  S_OK);
        row.setUp(object.get());
        setErrorInfo(nullptr);
        EXPECT_EQ(object->CheckStyle(1, Bstr(u"彼の意思は堅い。").get()), row.result);
        EXPECT_EQ(takeErrorDescription(), row.description);
        EXPECT_EQ(errorInfoOf(*object.get()), row.error);
        if (row.result != S_OK) continue;
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(object->get_StyleResults(unknown.put()), S_OK);
        ComPtr<IZmStyleResults5T> results = unknown.as<IZmStyleResults5T>();
        std::int32_t count = 0;
        ASSERT_EQ(results->get_Count(&count), S_OK);
        ASSERT_EQ(count, 1);
        ComPtr<IUnknown> item;
        ASSERT_EQ(results->get_Item(0, item.put()), S_OK);
        uint16_t id = 0;
        item.as<IZmStyleResult5T>()->get_FunctionID(&id);
        EXPECT_EQ(id, 268);
        ComPtr<IUnknown> listUnknown;
        ASSERT_EQ(item.as<IZmStyleResult5T>()->get_Alternatives(listUnknown.put()), S_OK);
        ComPtr<IUnknown> candidate;
        ASSERT_EQ(listUnknown.as<IZmAlternatives5T>()->get_Item(0, candidate.put()), S_OK);
        Bstr hyoki;
        candidate.as<IZmAlternative5T>()->get_Hyoki(hyoki.put());
        EXPECT_EQ(hyoki.view(), u"意志は");
    }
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

// ---- the document commands through their component results ----

// Reads Count of any collection interface.
template <class Collection>
std::int32_t countOf(const ComPtr<Collection>& collection) {
    std::int32_t n = -1;
    EXPECT_EQ(collection->get_Count(&n), S_OK);
    return n;
}

template <class Element, class Collection>
ComPtr<Element> itemOf(const ComPtr<Collection>& collection, std::int32_t i) {
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(collection->get_Item(i, unknown.put()), S_OK);
    return unknown.as<Element>();
}

std::pair<uint32_t, uint32_t> rangeOf(IUnknown* range) {
    ComPtr<IUnknown> holder(range);
    ComPtr<IZmRange5T> r = holder.as<IZmRange5T>();
    uint32_t start = 0, length = 0;
    r->get_Start(&start);
    r->get_Length(&length);
    return {start, length};
}

// One variant group as "text:id" items.
std::vector<std::u16string> variantsOf(const ComPtr<IZmVariationResult5T>& group) {
    std::vector<std::u16string> items;
    for (std::int32_t i = 0; i < countOf(group); ++i) {
        ComPtr<IZmVariation5T> v = itemOf<IZmVariation5T>(group, i);
        Bstr text;
        v->get_Text(text.put());
        std::int32_t id = -2;
        v->get_ID(&id);
        items.push_back(text.str() + u":" + ferro::platform::fromUtf8(std::to_string(id)));
    }
    return items;
}

class DocumentCommands : public ProofreadClient {
protected:
    void SetUp() override {
        ProofreadClient::SetUp();
        ASSERT_EQ(proofread_->InitializeProperties(), S_OK);
    }
    void TearDown() override {
        proofread_->InitializeProperties();
        ProofreadClient::TearDown();
    }
    void set(const char16_t* name, std::uint32_t value) {
        ASSERT_EQ(proofread_->SetNumericProperty(Bstr(name).get(), value), S_OK);
    }
    std::vector<std::vector<std::u16string>> variationGroups(const char16_t* text) {
        EXPECT_EQ(proofread_->CheckVariation(1, Bstr(text).get()), S_OK);
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(proofread_->get_VariationResults(unknown.put()), S_OK);
        ComPtr<IZmVariationResults5T> groups = unknown.as<IZmVariationResults5T>();
        std::vector<std::vector<std::u16string>> out;
        if (!groups) return out;
        for (std::int32_t g = 0; g < countOf(groups); ++g)
            out.push_back(variantsOf(itemOf<IZmVariationResult5T>(groups, g)));
        return out;
    }
};

TEST_F(DocumentCommands, NotationVariantsAreGroupedWithTheFrequentFormFirst) {
    set(u"表記ゆれ（チェック対象）", 2);
    using Groups = std::vector<std::vector<std::u16string>>;
    // A katakana loanword with and without its final long mark: one group of two forms by their key.
    EXPECT_EQ(variationGroups(u"コンピュータとコンピューターを使う。\n"),
              (Groups{{u"コンピュータ:0", u"コンピューター:1"}}));
    // 行う and 行なう share a variant number: the form written more often comes first.
    EXPECT_EQ(variationGroups(u"調査を行う。検査を行なう。点検を行なう。\n"),
              (Groups{{u"行:1", u"行な:0", u"行な:0"}}));
    // With equal counts 行なう's form comes first (its stem reading is shorter), whichever stood first.
    EXPECT_EQ(variationGroups(u"調査を行う。検査を行なう。\n"), (Groups{{u"行:1", u"行な:0"}}));
    // A reading in brackets is not a variant of the word it explains; the same two words apart are.
    EXPECT_EQ(variationGroups(u"漢字（かんじ）を覚える。\n"), Groups{});
    EXPECT_EQ(variationGroups(u"嵐（あらし）の夜。\n"), Groups{});
    EXPECT_EQ(variationGroups(u"嵐の夜。あらしの夜。\n"),
              (Groups{{u"嵐:1", u"あらし:0"}}));  // equal counts: the kana form, whose stem is shorter, first
    // Kana for a kanji, and a loanword with and without its long mark, by the dictionary's groups.
    EXPECT_EQ(variationGroups(u"子供が遊ぶ。子どもが笑う。子どもが歌う。\n"),
              (Groups{{u"子供:1", u"子ども:0", u"子ども:0"}}));
    // A noun of a する verb (受け付け, 打合せ) shares the verb's group and its own noun's: beside the other spelling
    // of the noun it forms a group.
    EXPECT_EQ(variationGroups(u"受け付けに行く。受付に行く。\n"), (Groups{{u"受け付け:1", u"受付:0"}}));
    EXPECT_EQ(variationGroups(u"打ち合わせをする。打合せをする。\n"), (Groups{{u"打ち合わせ:1", u"打合せ:0"}}));
    // A word written one way, and a text without variants, give no group.
    EXPECT_EQ(variationGroups(u"子供が遊ぶ。子供が笑う。\n"), Groups{});

    // Groups whose reading keys are equal (当たり/当り and 辺り/辺, both アタリ) come in the same order on every
    // run, whichever stands first in the text.
    const Groups sameKey{{u"当たり:0", u"当り:1"}, {u"辺り:0", u"辺:1"}};
    EXPECT_EQ(variationGroups(u"当たりを引く。当りを引く。辺りを見る。辺を見る。\n"), sameKey);
    EXPECT_EQ(variationGroups(u"辺りを見る。辺を見る。当たりを引く。当りを引く。\n"),
              (Groups{{u"当たり:0", u"当り:1"}, {u"辺り:0", u"辺:1"}}));

    // Width and case count as variants unless the options fold them (6 is taken as 2: case only).
    EXPECT_EQ(variationGroups(u"ＡＢＣとABCを使う。abcも使う。\n").size(), 1u);
    set(u"表記ゆれ（全角半角同一視）", 1);
    EXPECT_EQ(variationGroups(u"ＡＢＣとABCを使う。\n"), Groups{});
    set(u"表記ゆれ（全角半角同一視）", 6);
    EXPECT_EQ(variationGroups(u"abcとABCを使う。\n"), Groups{});
    EXPECT_EQ(variationGroups(u"ＡＢＣとABCを使う。\n").size(), 1u);
    set(u"表記ゆれ（全角半角同一視）", 0);
    // Only the analysed length of the text is checked.
    set(u"表記ゆれ（解析テキスト長）", 8);
    EXPECT_EQ(variationGroups(u"コンピュータとコンピューターを使う。\n"), Groups{});
    set(u"表記ゆれ（解析テキスト長）", 0);

    // The variant's range and its place in the text; the option off leaves the result empty.
    ASSERT_EQ(proofread_->CheckVariation(1, Bstr(u"コンピュータとコンピューターを使う。\n").get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_VariationResults(unknown.put()), S_OK);
    ComPtr<IZmVariation5T> second =
        itemOf<IZmVariation5T>(itemOf<IZmVariationResult5T>(unknown.as<IZmVariationResults5T>(), 0), 1);
    ComPtr<IUnknown> range;
    ASSERT_EQ(second->get_Range(range.put()), S_OK);
    EXPECT_EQ(rangeOf(range.get()), (std::pair<uint32_t, uint32_t>{7, 7}));
    VARIANT_BOOL wrong = VARIANT_TRUE;
    EXPECT_EQ(second->get_IsWrong(&wrong), S_OK);
    EXPECT_EQ(wrong, VARIANT_FALSE);
    set(u"表記ゆれ（チェック対象）", 0);
    EXPECT_EQ(variationGroups(u"コンピュータとコンピューターを使う。\n"), Groups{});
}

TEST_F(DocumentCommands, BracketErrorsWithTheirPositions) {
    set(u"括弧（対応）", 1);
    set(u"括弧（深さ）", 2);
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> expected;  // reason open-start/length close-start/length
    } cases[] = {
        {u"「a）」\n", {u"対応する括弧の種類が違います 0/1 2/1", u"対応する括弧が見つかりません 0/0 3/1"}},
        {u"（（（a）））\n", {u"括弧の階層が深すぎます 2/1 4/1"}},
        {u"1）項目\n", {}},
        {u"x1）項目\n", {u"対応する括弧が見つかりません 0/0 2/1"}},
        {u"「開いたまま\n", {u"対応する括弧が見つかりません 0/1 0/0"}},
        {u"「正しい」（括弧）\n", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(proofread_->CheckParenthesis(1, Bstr(c.text).get()), S_OK);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(proofread_->get_ParenthesisResults(unknown.put()), S_OK);
        ComPtr<IZmParenthesisResults5T> results = unknown.as<IZmParenthesisResults5T>();
        ASSERT_TRUE(results);
        std::vector<std::u16string> found;
        for (std::int32_t i = 0; i < countOf(results); ++i) {
            ComPtr<IZmParenthesisResult5T> r = itemOf<IZmParenthesisResult5T>(results, i);
            Bstr reason;
            r->get_Reason(reason.put());
            ComPtr<IUnknown> open, close;
            r->get_Open(open.put());
            r->get_Close(close.put());
            auto [os, ol] = rangeOf(open.get());
            auto [cs, cl] = rangeOf(close.get());
            found.push_back(reason.str() + u" " +
                            ferro::platform::fromUtf8(std::to_string(os) + "/" + std::to_string(ol) + " " +
                                                      std::to_string(cs) + "/" + std::to_string(cl)));
        }
        EXPECT_EQ(found, c.expected) << ferro::platform::toUtf8(c.text);
    }
}

TEST_F(DocumentCommands, FrequentWordsWithinTheWindow) {
    set(u"頻出語（対象品詞）", 0x10000);
    set(u"頻出語（対象範囲）", 2);
    // 計画 in sentences 1, 2 and 5: with the window 2 only the first two belong together.
    const char16_t* text = u"計画を立てる。計画を話す。雨が降る。風が吹く。計画を直す。\n";
    ASSERT_EQ(proofread_->CheckFrequentWord(1, Bstr(text).get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_FrequentWordResults(unknown.put()), S_OK);
    ComPtr<IZmFrequentWordResults5T2> groups = unknown.as<IZmFrequentWordResults5T2>();
    ASSERT_TRUE(groups);
    ASSERT_EQ(countOf(groups), 1);
    ComPtr<IZmFrequentWordResult5T2> group = itemOf<IZmFrequentWordResult5T2>(groups, 0);
    Bstr base;
    ASSERT_EQ(group->get_BaseText(base.put()), S_OK);
    EXPECT_EQ(base.view(), u"計画");
    ASSERT_EQ(countOf(group), 2);
    ComPtr<IZmFrequentWord5T2> first = itemOf<IZmFrequentWord5T2>(group, 0);
    ComPtr<IZmFrequentWord5T2> second = itemOf<IZmFrequentWord5T2>(group, 1);
    ComPtr<IUnknown> range;
    second->get_Range(range.put());
    EXPECT_EQ(rangeOf(range.get()), (std::pair<uint32_t, uint32_t>{7, 2}));
    std::int32_t id = -1;
    first->get_ID(&id);
    EXPECT_EQ(id, 0);

    // A wider window takes the third occurrence in as a cluster of its own... or with the others.
    set(u"頻出語（対象範囲）", 5);
    ASSERT_EQ(proofread_->CheckFrequentWord(1, Bstr(text).get()), S_OK);
    ASSERT_EQ(proofread_->get_FrequentWordResults(unknown.put()), S_OK);
    groups = unknown.as<IZmFrequentWordResults5T2>();
    ASSERT_EQ(countOf(groups), 1);
    EXPECT_EQ(countOf(itemOf<IZmFrequentWordResult5T2>(groups, 0)), 3);
}

TEST_F(DocumentCommands, ReadabilityFiguresOfAKnownText) {
    set(u"読みやすさ", 1);
    // Two paragraphs (a third of ideographic spaces only does not count), three sentences:
    // 今日は晴れ、コーヒーを飲む。 14 characters: kanji 今日晴飲 4, hiragana はれをむ 4, katakana コーヒー 4,
    // one comma, one full stop; 雨だ。 3: kanji 1, hiragana 1, a full stop; ノートを書く。 7: katakana ノート 3,
    // hiragana をく 2, kanji 1, a full stop.
    const char16_t* text = u"今日は晴れ、コーヒーを飲む。雨だ。\n\u3000\u3000\nノートを書く。\n";
    ASSERT_EQ(proofread_->CheckReadability(1, Bstr(text).get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_ReadabilityResult(unknown.put()), S_OK);
    ComPtr<IZmReadabilityRes5T> figures = unknown.as<IZmReadabilityRes5T>();
    ASSERT_TRUE(figures);
    uint32_t total = 0, sentences = 0, paragraphs = 0, kanjiRate = 0;
    figures->get_TotalCharCount(&total);
    figures->get_SentenceCount(&sentences);
    figures->get_ParagraphCount(&paragraphs);
    figures->get_RateOfKanji(&kanjiRate);
    EXPECT_EQ(total, 24u);
    EXPECT_EQ(sentences, 3u);
    EXPECT_EQ(paragraphs, 2u);
    double sentenceLength = 0, punctuationLength = 0, kanji = 0, katakana = 0;
    figures->get_AverageLengthOfSentenceDx(&sentenceLength);
    figures->get_AverageLengthOfPunctuationDx(&punctuationLength);
    figures->get_RateOfKanjiDx(&kanji);
    figures->get_RateOfKatakanaDx(&katakana);
    EXPECT_DOUBLE_EQ(sentenceLength, 8.0);
    EXPECT_DOUBLE_EQ(punctuationLength, (24.0 - 3 - 1) / (3 + 1));
    EXPECT_DOUBLE_EQ(kanji, 6.0 / 20 * 100);
    EXPECT_DOUBLE_EQ(katakana, 7.0 / 20 * 100);
    EXPECT_EQ(kanjiRate, 30u);
    uint32_t sentenceRounded = 0;
    figures->get_AverageLengthOfSentence(&sentenceRounded);
    EXPECT_EQ(sentenceRounded, 8u);
}

TEST_F(DocumentCommands, RegularExpressionRuleFileOverTheWholeText) {
    TempFolder folder;
    const std::filesystem::path rules = folder.path() / "rules.txt";
    const std::string source =
        "!!ZMPRF_REGEX_HEADER_1\n"
        "!! months written with ケ\n"
        "2\t(\\d+)ケ月\tしない\t「か月」と書きます\t\t\t$1か月\n"
        "1\t(a+\n"   // does not compile: no rule
        "x\tabc\n";  // bad level: no rule
    ASSERT_TRUE(ferro::platform::writeFileAtomic(rules, source));
    set(u"正規表現", 1);
    ASSERT_EQ(proofread_->SetStringProperty(Bstr(u"正規表現ルールソース").get(),
                                            Bstr(ferro::platform::fromUtf8(rules.string())).get()),
              S_OK);
    ASSERT_EQ(proofread_->CheckRegexRule(1, Bstr(u"工期は3ケ月後に終わる。\n").get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_RegexRuleResults(unknown.put()), S_OK);
    ComPtr<IZmStyleResults5T> results = unknown.as<IZmStyleResults5T>();
    ASSERT_TRUE(results);
    ASSERT_EQ(countOf(results), 1);
    ComPtr<IZmStyleResult5T> finding = itemOf<IZmStyleResult5T>(results, 0);
    Bstr text, reason;
    finding->get_Text(text.put());
    finding->get_Reason(reason.put());
    EXPECT_EQ(text.view(), u"3ケ月");
    EXPECT_EQ(reason.view(), u"「か月」と書きます");
    uint16_t level = 0, id = 0;
    finding->get_Level(&level);
    finding->get_FunctionID(&id);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(id, 4);
    ComPtr<IUnknown> list;
    ASSERT_EQ(finding->get_Alternatives(list.put()), S_OK);
    ComPtr<IZmAlternatives5T> alternatives = list.as<IZmAlternatives5T>();
    ASSERT_EQ(countOf(alternatives), 1);
    Bstr hyoki;
    itemOf<IZmAlternative5T>(alternatives, 0)->get_Hyoki(hyoki.put());
    EXPECT_EQ(hyoki.view(), u"3か月");

    // A source without its header is refused with the engine's file error.
    const std::filesystem::path bad = folder.path() / "bad.txt";
    ASSERT_TRUE(ferro::platform::writeFileAtomic(bad, "2\tabc\n"));
    ASSERT_EQ(proofread_->SetStringProperty(Bstr(u"正規表現ルールソース").get(),
                                            Bstr(ferro::platform::fromUtf8(bad.string())).get()),
              S_OK);
    EXPECT_EQ(static_cast<uint32_t>(proofread_->CheckRegexRule(1, Bstr(u"abc\n").get())), 0x80041005u);
    takeErrorDescription();
}

TEST_F(DocumentCommands, NoResultOfTheseCommandsIsLeftUnbuilt) {
    for (const char16_t* command : {u"括弧コマンド", u"表記ゆれコマンド", u"読みやすさコマンド", u"頻出語コマンド",
                                    u"正規表現コマンド", u"文節列生成コマンド"}) {
        ASSERT_EQ(run(command, u"短い文。\n"), S_OK) << ferro::platform::toUtf8(command);
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(proofread_->GetResults(Bstr(command).get(), unknown.put()), S_OK) << ferro::platform::toUtf8(command);
        EXPECT_TRUE(unknown);
    }
}

}  // namespace
}  // namespace zmprf::com::testing
