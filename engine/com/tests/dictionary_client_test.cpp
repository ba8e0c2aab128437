// The dictionary side of the component objects, through the component runtime as a client uses it: the
// proofreading object's properties, log settings, dictionary paths and ignore entries, and the user-dictionary
// utility with word objects, listings, imports and the export, with Progress events and a stop from a sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/com/error_report.h"
#include "engine/com/interfaces.h"
#include "error_description.h"
#include "other_processes.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/enumerator.h"
#include "platform/com/error_info.h"
#include "platform/com/server.h"
#include "platform/library.h"
#include "platform/tests/temp_folder.h"
#include "progress_sink.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;
using ferro::platform::Library;
using ferro::platform::testing::ScopedEnv;
using ferro::platform::testing::TempFolder;

// The engine's own error codes sit at 0x80041000 plus the code, so 0x8004100F is code 15, the
// number the reset test reads back through GetErrorInfo. The user-dictionary utility's codes start
// at 0x80044000 and the spelling utility's at 0x80045000, so the result alone tells which part
// refused.
constexpr HRESULT kUnknownOption = static_cast<HRESULT>(0x8004100F);
// The proofreading engine's refusal of a protected dictionary as its user or spelling user dictionary.
constexpr HRESULT kProtectedDicRefused = static_cast<HRESULT>(0x80041005);

// The native path string is taken as UTF-8. A plain std::string also converts to a path on the way
// in, which the full-disk test uses to turn a number into UTF-16 text.
std::u16string u16(const std::filesystem::path& path) { return ferro::platform::fromUtf8(path.string()); }

// A word-list file in UTF-16LE with its byte-order mark.
void writeList(const std::filesystem::path& path, std::u16string_view text) {
    // The mark U+FEFF with its low byte first; readList skips the same two bytes without looking
    // at them.
    std::string bytes = "\xFF\xFE";
    // Works unit by unit, low byte first, so 雪 (U+96EA) becomes EA 96, and a character beyond
    // U+FFFF goes out as its two surrogates in order.
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the engine is asked to open it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The inverse of writeList, for files the engine exported. A file that is missing or holds no more
// than the mark gives an empty text, not a failure, so callers must look for some content
// themselves.
std::u16string readList(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Starts behind the two-byte mark and stops before an odd last byte. The bytes go through
    // unsigned char because a plain char may be signed: EA would be extended to FFEA and spoil the
    // high half of the unit.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

// The suite loads and registers the engine once, in a registry, temporary folder and home of its
// own, and shares one proofreading object and that object's utility between the tests. Dictionary
// paths and options therefore carry over from one test to the next: a test that needs a dictionary
// makes one under a name of its own and sets it, and a test that leaves an option or a sink behind
// changes what later tests see.
class DictionaryClient : public ::testing::Test {
protected:
    // The order of the members matters. The environment values are built from folder, so folder
    // comes first, and the component pointers come after library, so that even a plain delete lets
    // the objects go before the library that holds their code.
    struct Shared {
        TempFolder folder;
        // Set by the construction of Shared, before SetUpTestSuite loads the library, so
        // registering and creating by name work on this folder and not on the user's own registry.
        ScopedEnv registry{"FERROLINT_REGISTRY_DIR", folder.path().string()};
        ScopedEnv temp{"TMPDIR", folder.path().string()};
        // The default user dictionary's folder is made when its path is asked for: in a home of the suite's own.
        ScopedEnv home{"HOME", (folder.path() / "home").string()};
        // By the XDG convention these variables win over the default derived from HOME. With HOME
        // alone replaced, a value inherited from the developer's session would still lead the
        // engine into the real user folders.
        ScopedEnv data{"XDG_DATA_HOME", (folder.path() / "home" / ".local" / "share").string()};
        // The input-method test lays a second value over this one for its own duration.
        ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() / "home" / ".config").string()};
        // Must stay loaded as long as any object made from it is alive, since the objects' methods
        // run in its code.
        Library library;
        // DllUnregisterServer has the same signature as DllRegisterServer, hence the shared
        // function type. It stays null when the library did not open, which the teardown checks.
        DllRegisterServerFunction unregisterServer = nullptr;
        ComPtr<IZmProofread5T3> proofread;
        // Taken from the proofreading object and not created by name, so a path set on one of the
        // two reaches the other. Tests that want an independent utility create one by its ProgID.
        ComPtr<IZmUserDicUtil5T2> utility;
        // Kept in UTF-16 because the tests compare it directly with what GetDicPath returns.
        std::u16string systemDic;
    };

    // A failed ASSERT returns from here with shared_ still allocated. TearDownTestSuite cleans up
    // what was reached, and SetUp fails the tests when no proofreading object was made.
    static void SetUpTestSuite() {
        shared_ = new Shared;
        Shared& s = *shared_;
        s.library = Library::loadPath(FERROLINT_ORVIKA_PATH);
        ASSERT_TRUE(s.library.isOpen());
        // Registration has to come before the first creation by ProgID, because the runtime finds
        // the class through the registry entries this call writes.
        auto registerServer = s.library.function<DllRegisterServerFunction>("DllRegisterServer");
        s.unregisterServer = s.library.function<DllRegisterServerFunction>("DllUnregisterServer");
        ASSERT_TRUE(registerServer && s.unregisterServer);
        ASSERT_EQ(registerServer(), S_OK);
        ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.Proofread.3", nullptr, IZmProofread5T3::iid,
                                           s.proofread.putVoid()),
                  S_OK);
        s.systemDic = ferro::platform::fromUtf8(std::string(FERROLINT_DATA_DIR_PATH) + "/ZMPRF4ST.DIC");
        // The utility refuses to add a word while no system dictionary is set (code 112 in the
        // order test), so the suite sets it once here for all the tests that store words.
        ASSERT_EQ(s.proofread->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(s.systemDic).get()), S_OK);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(s.proofread->get_UserDicUtil(unknown.put()), S_OK);
        // The property hands out a plain IUnknown; as() asks it for the utility interface and
        // gives null when the object does not offer it, hence the check that follows.
        s.utility = unknown.as<IZmUserDicUtil5T2>();
        ASSERT_TRUE(s.utility);
    }
    // The order is fixed: release the utility and the proofreading object, unregister while the
    // library is still loaded, and only then delete Shared, which lets the library and the folder
    // go.
    static void TearDownTestSuite() {
        if (shared_) {
            shared_->utility.reset();
            shared_->proofread.reset();
            if (shared_->unregisterServer) shared_->unregisterServer();
        }
        // Deleting null is allowed, so this needs no guard of its own. The pointer is cleared so
        // that nothing can reach the freed state afterwards.
        delete shared_;
        shared_ = nullptr;
    }

    void SetUp() override {
        // Turns a failed suite setup into a plain failure of each test, before any of them calls
        // through a null pointer.
        ASSERT_TRUE(shared_ && shared_->proofread);
        proofread_ = shared_->proofread;
        utility_ = shared_->utility;
        // The COM error object belongs to the thread and outlives a test. Clearing it means that a
        // description taken later, or its absence, comes from this test's own calls.
        setErrorInfo(nullptr);
    }
    void TearDown() override {
        // The utility is shared, so a sink left connected would get the events of later tests, and
        // the enumeration test, which expects no connections at first, would find it.
        for (std::uint32_t cookie : cookies_) point()->Unadvise(cookie);
    }

    // Only builds the name. Subfolders such as checks or order have to be made first, before
    // newUserDic is given a name inside them.
    std::filesystem::path file(const std::string& name) const { return shared_->folder.path() / name; }

    // A new user dictionary, set on the proofreading object (which hands it to its utility).
    std::u16string newUserDic(const std::string& name, const char16_t* password = u"") {
        const std::u16string path = u16(file(name));
        // Makes the file and nothing more: a test that wants it as the current dictionary calls
        // SetDicPath itself. A password other than the empty one makes a protected dictionary. The
        // check is an EXPECT because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(utility_->CreateDic(Bstr(path).get(), Bstr(u"利用者").get(), Bstr(u"概要").get(),
                                      Bstr(u"著作権").get(), Bstr(password).get()),
                  S_OK)
            << ferro::platform::toUtf8(takeErrorDescription());
        return path;
    }

    // Looked up anew on each call, which works because the container gives the same point object
    // each time; the enumeration test checks that identity.
    ComPtr<IConnectionPoint> point() {
        ComPtr<IConnectionPoint> p;
        EXPECT_EQ(utility_.as<IConnectionPointContainer>()->FindConnectionPoint(IID__IZmUserDicUtilEvents5T, p.put()),
                  S_OK);
        return p;
    }
    // Remembers the cookie so that TearDown can disconnect the sink. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void advise(IUnknown* sink) {
        std::uint32_t cookie = 0;
        ASSERT_EQ(point()->Advise(sink, &cookie), S_OK);
        cookies_.push_back(cookie);
    }

    // Builds a free-standing word object that belongs to no dictionary until AppendWord or
    // EditWord takes it. The part of speech defaults to 名詞, a noun, which the tests need in most
    // places.
    ComPtr<IZmDicWord5T> newWord(const char16_t* hyoki, const char16_t* yomi, const char16_t* part = u"名詞") {
        ComPtr<IZmDicWord5T> word;
        EXPECT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.DicWord.1", nullptr, IZmDicWord5T::iid, word.putVoid()),
                  S_OK);
        // The Bstr is a temporary that lives until the end of the full statement, so its pointer
        // stays valid for the whole call.
        word->put_Hyoki(Bstr(hyoki).get());
        word->put_Yomi(Bstr(yomi).get());
        word->put_Part(Bstr(part).get());
        return word;
    }

    // Lists the display forms in the order the utility gives them. Tests with more than one word
    // sort the result before comparing. It reads through the shared utility, so a word added
    // through a standalone utility shows up only when both have the same user dictionary set.
    std::vector<std::u16string> listWords() {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(utility_->GetWords(1, unknown.put()), S_OK);
        std::vector<std::u16string> out;
        ComPtr<IZmDicWords5T> words = unknown.as<IZmDicWords5T>();
        // An EXPECT does not stop the helper, so a failed GetWords arrives here with no list and
        // ends as an empty vector instead of a call through null.
        if (!words) return out;
        int32_t count = 0;
        words->get_Count(&count);
        // Items are counted from 0, so the last valid index is count - 1.
        for (int32_t i = 0; i < count; ++i) {
            ComPtr<IUnknown> item;
            words->get_Item(i, item.put());
            Bstr hyoki;
            item.as<IZmDicWord5T>()->get_Hyoki(hyoki.put());
            out.emplace_back(hyoki.view());
        }
        return out;
    }

    // Gives 0 when the object does not offer the error interface, so a test that expects a real
    // code fails on the comparison and does not crash.
    uint32_t errorCode(IUnknown* info) {
        uint32_t code = 0;
        ComPtr<IZmProofErrorInfo5T> error = ComPtr<IUnknown>(info).as<IZmProofErrorInfo5T>();
        if (error) error->get_Code(&code);
        return code;
    }
    // The first number is the code, the second the position of the argument or dictionary slot it
    // concerns. Reading does not use the error up: the tables below call this twice in a row and
    // expect both halves of one failure.
    std::pair<uint32_t, uint32_t> utilityError() { return errorInfoOf(*utility_.get()); }

    // A raw pointer, so the state is made and destroyed at the bounds of the suite, while the test
    // framework is running, and not at program exit.
    static Shared* shared_;
    // References taken for one test. The framework destroys the fixture object after each test, so
    // by the suite's teardown the pointers in Shared are the ones left to release.
    ComPtr<IZmProofread5T3> proofread_;
    ComPtr<IZmUserDicUtil5T2> utility_;
    // Filled by advise and emptied with the fixture object. Only sinks on the user-dictionary
    // utility belong here, because TearDown gives the cookies back to that utility's point.
    std::vector<std::uint32_t> cookies_;
};

DictionaryClient::Shared* DictionaryClient::shared_ = nullptr;

// Shows that InitializeProperties resets the checking options but leaves the three log settings
// alone: size, rotation count and path keep what was set, while the checking option returns to its
// first value.
TEST_F(DictionaryClient, PropertiesAndLogSettingsSurviveAReset) {
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ログファイルサイズ").get(), 5000), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ログローテート数").get(), 3), S_OK);
    // The value read first stands for the default, so this relies on no earlier test having
    // changed the option. The tests that switch it on come later in the file.
    uint32_t initial = 0;
    ASSERT_EQ(proofread_->GetNumericProperty(Bstr(u"ら抜き表現").get(), &initial), S_OK);
    // Flips whatever the value was, 0 to 1 and anything else to 0, so that the reset has a change
    // to undo.
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ら抜き表現").get(), initial ? 0 : 1), S_OK);
    Bstr path;
    ASSERT_EQ(proofread_->GetStringProperty(Bstr(u"ログファイルパス").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), u"");

    // A relative path that leaves the log folder is not taken; one inside it is.
    ASSERT_EQ(proofread_->SetStringProperty(Bstr(u"ログファイルパス").get(), Bstr(u"../escape.log").get()), S_OK);
    // The refusal is silent: the call before answered S_OK, so reading the property back, still
    // empty, is what tells that the path was not taken.
    ASSERT_EQ(proofread_->GetStringProperty(Bstr(u"ログファイルパス").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), u"");
    // Log names are resolved inside ZmProof2 below the temporary folder, so ZmProof2/../escape.log
    // would land exactly here, directly in the suite's folder.
    EXPECT_FALSE(std::filesystem::exists(file("escape.log")));
    ASSERT_EQ(proofread_->SetStringProperty(Bstr(u"ログファイルパス").get(), Bstr(u"client.log").get()), S_OK);
    ASSERT_EQ(proofread_->GetStringProperty(Bstr(u"ログファイルパス").get(), path.put()), S_OK);
    // The property gives the name back as it was set, not the full path it was resolved to.
    EXPECT_EQ(path.view(), u"client.log");
    // The file is already there once the property is set, with no check run in between.
    EXPECT_TRUE(std::filesystem::exists(file("ZmProof2/client.log")));

    ASSERT_EQ(proofread_->InitializeProperties(), S_OK);
    uint32_t value = 0;
    ASSERT_EQ(proofread_->GetNumericProperty(Bstr(u"ログファイルサイズ").get(), &value), S_OK);
    EXPECT_EQ(value, 5000u);
    ASSERT_EQ(proofread_->GetNumericProperty(Bstr(u"ログローテート数").get(), &value), S_OK);
    EXPECT_EQ(value, 3u);
    ASSERT_EQ(proofread_->GetNumericProperty(Bstr(u"ら抜き表現").get(), &value), S_OK);
    EXPECT_EQ(value, initial);  // back to its default
    ASSERT_EQ(proofread_->GetStringProperty(Bstr(u"ログファイルパス").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), u"client.log");

    // An unknown property: the engine's code 15, readable afterwards.
    EXPECT_EQ(proofread_->SetNumericProperty(Bstr(u"存在しない").get(), 1), kUnknownOption);
    EXPECT_NE(takeErrorDescription(), u"<none>");
    ComPtr<IUnknown> info;
    ASSERT_EQ(proofread_->GetErrorInfo(info.put()), S_OK);
    // 15 is the low part of the result above: 0x80041000 + 15 = 0x8004100F.
    EXPECT_EQ(errorCode(info.get()), 15u);
    EXPECT_EQ(proofread_->GetNumericProperty(Bstr(u"存在しない").get(), &value), kUnknownOption);
}

// Covers two questions: where a dictionary of a given kind lies by default, and from which file a
// loaded module came. Neither changes the paths set on the shared objects.
TEST_F(DictionaryClient, DefaultPathsAndModulePaths) {
    Bstr path;
    EXPECT_EQ(proofread_->GetDefaultDicPath(Bstr(u"辞書ではない").get(), path.put()), E_INVALIDARG);
    // An unknown dictionary name leaves a null string, so a caller cannot mistake the answer for
    // an empty path.
    EXPECT_EQ(path.get(), nullptr);
    ASSERT_EQ(proofread_->GetDefaultDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_TRUE(path.view().ends_with(u"ZMTPRF2U.DIC"));
    // Proves that the environment of the suite is in force: without it the default path would lie
    // in the real home of whoever runs the tests. The folders between home and file name are left
    // open.
    EXPECT_TRUE(path.view().starts_with(u16(file("home")))) << ferro::platform::toUtf8(path.view());
    EXPECT_EQ(proofread_->GetDefaultDicPath(Bstr(u"校正用システム辞書").get(), nullptr), E_POINTER);

    Bstr module(u"<untouched>");
    // 2 is a positive result, so a caller that tests only the sign would take a module that is not
    // loaded for a success. The exact value has to be compared.
    EXPECT_EQ(proofread_->GetModulePath(Bstr(u"libnothing-loaded.so").get(), module.put()), 2);
    ASSERT_EQ(proofread_->GetModulePath(Bstr(u"liborvika.so").get(), module.put()), S_OK);
    // Compared with the canonical form because the build's path may run through links or dots
    // while the answer names the resolved file.
    EXPECT_EQ(std::filesystem::path(ferro::platform::toUtf8(module.view())),
              std::filesystem::canonical(FERROLINT_ORVIKA_PATH));
}

// Follows a path in both directions between the proofreading object and its utility, and checks
// after each refusal that the earlier path is still in place.
TEST_F(DictionaryClient, PathsSetOnEitherObjectReachTheOther) {
    const std::u16string user = newUserDic("paths.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    Bstr path;
    ASSERT_EQ(utility_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), user);

    // A user dictionary is no system dictionary.
    EXPECT_LT(utility_->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(user).get(), nullptr), 0);
    // The refused call must not have cleared or replaced the slot, so the system dictionary of the
    // suite's setup is still the answer.
    ASSERT_EQ(utility_->GetDicPath(Bstr(u"校正用システム辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), shared_->systemDic);
    // The utility refuses the system dictionary as user dictionary.
    EXPECT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(shared_->systemDic).get(), nullptr),
              static_cast<HRESULT>(0x80040000 | (0x4000 + 104)));
    // Position 2 is the user-dictionary slot, position 1 the system-dictionary slot. The result is
    // the same code in another form: 104 is 0x68, giving 0x80044068.
    EXPECT_EQ(utilityError(), std::make_pair(104u, 2u));
    ASSERT_EQ(utility_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), user);

    // Information of a user dictionary and of a rule dictionary; a file that is neither is a failure.
    Bstr title, summary, copyright;
    // The three texts are those newUserDic passes to CreateDic, so this also checks that creation
    // stored each one in its own field.
    ASSERT_EQ(utility_->GetDicInfo(Bstr(user).get(), title.put(), summary.put(), copyright.put()), S_OK);
    EXPECT_EQ(title.view(), u"利用者");
    EXPECT_EQ(summary.view(), u"概要");
    EXPECT_EQ(copyright.view(), u"著作権");
    const std::u16string rules = ferro::platform::fromUtf8(std::string(FERROLINT_DATA_DIR_PATH) + "/ZMPRFRBIZT.DIC");
    ASSERT_EQ(utility_->GetDicInfo(Bstr(rules).get(), title.put(), summary.put(), copyright.put()), S_OK);
    // The title comes from the shipped data file, so the test asks only that there is one.
    EXPECT_FALSE(title.view().empty());
    std::ofstream(file("plain.txt")) << "text";
    EXPECT_LT(utility_->GetDicInfo(Bstr(u16(file("plain.txt"))).get(), title.put(), summary.put(), copyright.put()),
              0);

    // Set on the utility, the path also reaches the proofreading engine.
    const std::u16string other = newUserDic("other.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(other).get(), nullptr), S_OK);
    ASSERT_EQ(proofread_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), other);
    // other.dic has no password and a wrong password is told with 115, so 119 here speaks of the
    // length of 31 units alone.
    EXPECT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(other).get(),
                                   Bstr(std::u16string(31, u'秘')).get()),
              static_cast<HRESULT>(0x80040000 | (0x4000 + 119)));

    // A protected dictionary takes only its own password.
    const std::u16string locked = newUserDic("locked.dic", u"ひみつ");
    EXPECT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(locked).get(), Bstr(u"違う").get()),
              static_cast<HRESULT>(0x80040000 | (0x4000 + 115)));
}

TEST_F(DictionaryClient, APathTheProofreadingEngineRefusesIsAnsweredWithItsCode) {
    // The utilities take a protected user dictionary with its password; the proofreading engine never takes
    // one as its user dictionary. Set through a proofreading object's utility, the refusal is the answer and
    // neither side changes its path.
    const std::u16string open = newUserDic("open.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(open).get(), nullptr), S_OK);
    const std::u16string locked = newUserDic("locked-user.dic", u"ひみつ");
    EXPECT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(locked).get(), Bstr(u"ひみつ").get()),
              kProtectedDicRefused);
    // The refusal comes in the engine's range, 0x80041005, although the call went to the utility,
    // and the description has to belong to that same code, not to one of the utility's own.
    EXPECT_EQ(takeErrorDescription(), errorDescription(kProtectedDicRefused));
    Bstr path;
    ASSERT_EQ(utility_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), open);
    ASSERT_EQ(proofread_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), open);
    // A utility of its own has no proofreading engine to refuse.
    ComPtr<IZmUserDicUtil5T2> standalone;
    // Created by its ProgID and not taken from a proofreading object, so SetDicPath on it has no
    // second party to ask and the right password is enough.
    ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.UserDicUtil.2", nullptr, IZmUserDicUtil5T2::iid,
                                       standalone.putVoid()),
              S_OK);
    EXPECT_EQ(standalone->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(locked).get(), Bstr(u"ひみつ").get()), S_OK);

    // The same for the spelling user dictionary.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_SpellDicUtil(unknown.put()), S_OK);
    ComPtr<IZmSpellDicUtil5T> spelling = unknown.as<IZmSpellDicUtil5T>();
    ASSERT_TRUE(spelling);
    const std::u16string spellOpen = u16(file("OPEN.DSS")), spellLocked = u16(file("LOCKED.DSS"));
    // CreateDic2 takes null for a dictionary without a password; the next one is protected, so
    // that the two differ only in the point under test.
    ASSERT_EQ(spelling->CreateDic2(Bstr(spellOpen).get(), Bstr(u"open").get(), nullptr), S_OK);
    ASSERT_EQ(spelling->CreateDic2(Bstr(spellLocked).get(), Bstr(u"locked").get(), Bstr(u"ひみつ").get()), S_OK);
    ASSERT_EQ(spelling->SetDicPath2(Bstr(u"スペルチェックユーザー辞書").get(), Bstr(spellOpen).get(), nullptr), S_OK);
    EXPECT_EQ(spelling->SetDicPath2(Bstr(u"スペルチェックユーザー辞書").get(), Bstr(spellLocked).get(),
                                    Bstr(u"ひみつ").get()),
              kProtectedDicRefused);
    EXPECT_EQ(takeErrorDescription(), errorDescription(kProtectedDicRefused));
    ASSERT_EQ(spelling->GetDicPath(Bstr(u"スペルチェックユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), spellOpen);
    // Both sides are asked, since a refusal that reached only one of them would leave the utility
    // and the engine working on different dictionaries.
    ASSERT_EQ(proofread_->GetDicPath(Bstr(u"スペルチェックユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), spellOpen);
}

// Runs one settings file after another through the same utility. The expected answers differ from
// row to row, so the settings must be read afresh on each call and not remembered from the first.
TEST_F(DictionaryClient, TheInputMethodProductsCurrentUserDictionary) {
    // The input-method library reads its settings from sarvel/settings.txt of the configuration folder.
    const std::filesystem::path config = file("config");
    std::filesystem::create_directories(config / "sarvel");
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.string()};
    // The first line the reader insists on. The last case leaves it out, and its entries, good in
    // themselves, are then not accepted.
    const std::string header = "!!SARVEL-SETTINGS\t1\n";
    // The two dictionary files are not created: the question is only which name the settings give,
    // not whether the file exists.
    const std::string first = file("ime/ユーザー辞書.txt"), second = file("ime/二番目.txt");
    // An empty path does not by itself mean S_FALSE: with dictionaries listed but none current the
    // answer is S_OK with a null name.
    struct Case {
        const char* what;
        std::string settings;  // none: no settings file
        HRESULT answer;
        std::string path;      // empty: a null name
    };
    // The number after "current" counts from 0: with two dictionaries, "current 1" picks the
    // second, and with one dictionary "current 3" points past the list and gives S_FALSE. The
    // over-long path is 301 bytes, a slash and 300 letters.
    const Case cases[] = {
        {"no settings: the product is not set up", "", S_FALSE, ""},
        {"dictionaries but none current", header + "dictionary\t" + first + "\n", S_OK, ""},
        {"the current one of two",
         header + "# the product's user dictionaries\ndictionary\t" + first + "\ndictionary\t" + second +
             "\ncurrent\t1\n",
         S_OK, second},
        {"the current entry has no path", header + "dictionary\t\ncurrent\t0\n", S_FALSE, ""},
        {"the current entry is not in the list", header + "dictionary\t" + first + "\ncurrent\t3\n", S_FALSE, ""},
        {"a path too long for the list", header + "dictionary\t/" + std::string(300, 'a') + "\ncurrent\t0\n",
         S_FALSE, ""},
        {"not the settings format", "dictionary\t" + first + "\ncurrent\t0\n", S_FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the file, so the row with no settings really has none and no row
        // sees the text of the one before. Removing a file that is not there is no error.
        std::filesystem::remove(config / "sarvel" / "settings.txt");
        if (!c.settings.empty()) std::ofstream(config / "sarvel" / "settings.txt", std::ios::binary) << c.settings;
        Bstr name;
        EXPECT_EQ(utility_->GetNuvikUserDicName(name.put()), c.answer);
        // Checks null and not only empty: the later comparison of the views would not tell a null
        // string from an allocated empty one.
        EXPECT_EQ(name.get() == nullptr, c.path.empty());
        EXPECT_EQ(name.view(), ferro::platform::fromUtf8(c.path));
    }
    EXPECT_EQ(utility_->GetNuvikUserDicName(nullptr), E_POINTER);
}

// Walks the connection points of all three objects and then the connections of one point, with the
// reference counting a client has to do itself in these raw COM calls.
TEST_F(DictionaryClient, ConnectionPointsAndConnectionsAreEnumerated) {
    ComPtr<IUnknown> spelling;
    ASSERT_EQ(proofread_->get_SpellDicUtil(spelling.put()), S_OK);
    const struct {
        const char* what;
        ComPtr<IConnectionPointContainer> container;
        std::vector<Iid> points;
    } objects[] = {
        {"proofreading", proofread_.as<IConnectionPointContainer>(),
         {IID__IZmProofreadEvents5T, IPropertyNotifySink::iid}},
        {"user dictionary", utility_.as<IConnectionPointContainer>(), {IID__IZmUserDicUtilEvents5T}},
        {"spelling dictionary", spelling.as<IConnectionPointContainer>(), {IID__IZmSpellDicUtilEvents5T}},
    };
    for (const auto& object : objects) {
        SCOPED_TRACE(object.what);
        ASSERT_TRUE(object.container);
        ComPtr<IEnumConnectionPoints> points;
        ASSERT_EQ(object.container->EnumConnectionPoints(points.put()), S_OK);
        std::vector<Iid> found;
        IConnectionPoint* point = nullptr;
        // Each successful Next hands over a reference in point, which the end of the loop body
        // releases. The count of fetched items may be null because exactly one is asked for.
        while (points->Next(1, &point, nullptr) == S_OK) {
            Iid iid;
            EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
            found.push_back(iid);
            // Every point enumerated is the one FindConnectionPoint gives, and lists the sinks connected to it.
            ComPtr<IConnectionPoint> same;
            ASSERT_EQ(object.container->FindConnectionPoint(iid, same.put()), S_OK);
            EXPECT_EQ(same.get(), point);
            ComPtr<IEnumConnections> connections;
            ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
            CONNECTDATA data;
            // S_FALSE with one asked for means an empty list. This holds because the fixture
            // disconnects the sinks of earlier tests.
            EXPECT_EQ(connections->Next(1, &data, nullptr), S_FALSE);
            point->Release();
        }
        // Compares whole vectors, so the order of the points counts as well as their number.
        EXPECT_EQ(found, object.points);
    }

    // A sink connected for the Progress events is listed with its cookie.
    ObjectPtr<ProgressSink> sink;
    ASSERT_EQ(Object<ProgressSink>::create(sink), S_OK);
    advise(static_cast<IDispatch*>(sink.get()));
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point()->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data[2];
    ULONG fetched = 0;
    // Two are asked for and one exists, so the result is S_FALSE although data[0] is valid;
    // fetched has to be read to know how many entries were filled.
    EXPECT_EQ(connections->Next(2, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(data[0].dwCookie, cookies_.back());
    // The connection may hold another interface pointer of the same sink, so identity is asked of
    // the objects and plain pointers are not compared.
    EXPECT_TRUE(isSameObject(data[0].pUnk, static_cast<IDispatch*>(sink.get())));
    // An entry of the enumeration carries its own reference to the sink, which the caller must
    // release.
    data[0].pUnk->Release();
}

// Takes a word through its whole life: made with a candidate and a reason, added, read back from a
// listing, replaced, deleted. At the end come the arguments that are refused.
TEST_F(DictionaryClient, WordObjectsAreAddedEditedListedAndDeleted) {
    const std::u16string user = newUserDic("words.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);

    ComPtr<IZmDicWord5T> word = newWord(u"雪見酒", u"ユキミザケ");
    ComPtr<IUnknown> listUnknown;
    ASSERT_EQ(word->get_Alternatives(listUnknown.put()), S_OK);
    // The list belongs to the word: a candidate added here is stored with it by AppendWord, as the
    // stored word shows further down, without handing the list back.
    ComPtr<IZmAlternatives5T> candidates = listUnknown.as<IZmAlternatives5T>();
    ASSERT_EQ(candidates->Add(Bstr(u"雪見").get(), Bstr(u"").get(), Bstr(u"短く").get()), S_OK);
    word->put_Reason(Bstr(u"季語").get());
    word->put_Level(2);
    ASSERT_EQ(utility_->AppendWord(word.get()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    Bstr yomi;
    word->get_Yomi(yomi.put());
    // The reading was given in katakana. The test asks only that the word object still has a
    // reading after the call, not in which script.
    EXPECT_FALSE(yomi.view().empty());
    ASSERT_EQ(utility_->AppendWord(newWord(u"花筏", u"はないかだ").get()), S_OK);

    ComPtr<IUnknown> unknown;
    ASSERT_EQ(utility_->GetWords(5, unknown.put()), S_OK);
    ComPtr<IZmDicWords5T> words = unknown.as<IZmDicWords5T>();
    int32_t count = 0;
    words->get_Count(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> first;
    // The order of the listing is not assumed: the first entry decides between index 0 and 1. The
    // dictionary does not change between the two listings, so an index from one fits the other.
    ASSERT_EQ(words->get_Item(listWords()[0] == u"雪見酒" ? 0 : 1, first.put()), S_OK);
    ComPtr<IZmDicWord5T> stored = first.as<IZmDicWord5T>();
    Bstr hyoki, reason;
    stored->get_Hyoki(hyoki.put());
    stored->get_Reason(reason.put());
    EXPECT_EQ(hyoki.view(), u"雪見酒");
    EXPECT_EQ(reason.view(), u"季語");
    ComPtr<IUnknown> storedList;
    stored->get_Alternatives(storedList.put());
    ComPtr<IUnknown> candidate;
    ASSERT_EQ(storedList.as<IZmAlternatives5T>()->get_Item(0, candidate.put()), S_OK);
    Bstr candidateText;
    candidate.as<IZmAlternative5T>()->get_Hyoki(candidateText.put());
    EXPECT_EQ(candidateText.view(), u"雪見");

    // Edit with the listed word as source; delete; bad arguments.
    ComPtr<IZmDicWord5T> renamed = newWord(u"月見酒", u"つきみざけ");
    // The first argument names the stored word, the second is what takes its place: 雪見酒 goes and
    // 月見酒 comes, with the count still at two.
    ASSERT_EQ(utility_->EditWord(stored.get(), renamed.get()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    std::vector<std::u16string> after = listWords();
    std::sort(after.begin(), after.end());
    // Sorted by UTF-16 unit, 月 (U+6708) comes before 花 (U+82B1).
    EXPECT_EQ(after, (std::vector<std::u16string>{u"月見酒", u"花筏"}));
    // The object passed here did not come from a listing; it is the one given to EditWord.
    // Deletion therefore finds the word by its contents and not by the identity of the object.
    ASSERT_EQ(utility_->DeleteWord(renamed.get()), S_OK);
    EXPECT_EQ(listWords(), (std::vector<std::u16string>{u"花筏"}));
    // An object of another kind is an invalid argument, null is a bad pointer, and a proper word
    // with an empty display form gets the utility's own code 221. The three are kept apart.
    EXPECT_EQ(utility_->AppendWord(proofread_.get()), E_INVALIDARG);
    EXPECT_EQ(utility_->DeleteWord(nullptr), E_POINTER);
    EXPECT_EQ(utility_->AppendWord(newWord(u"", u"から").get()), static_cast<HRESULT>(0x80040000 | (0x4000 + 221)));
}

// Follows one dictionary through a full import, an import stopped by the sink, three refused calls
// and an export. Each step counts on the words the earlier ones left.
TEST_F(DictionaryClient, ImportWithProgressAndAStopThenExport) {
    const std::u16string user = newUserDic("import.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    writeList(file("list.txt"), u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n\tから\t名詞\r\n花\tはな\t名詞\t200\t季語\r\n"
                                u"月\tつき\t名詞\r\n");
    ObjectPtr<ProgressSink> sink;
    ASSERT_EQ(Object<ProgressSink>::create(sink), S_OK);
    advise(static_cast<IDispatch*>(sink.get()));

    // Starting at -1 shows that a count was written by the call, even where the expected count is
    // 0.
    int32_t ok = -1, failed = -1, ignoreOk = -1, ignoreFailed = -1;
    const std::u16string log = u16(file("import-log.txt"));
    ASSERT_EQ(utility_->ImportText(9, Bstr(u16(file("list.txt"))).get(), 0, Bstr(log).get(), 0, &ok, &failed,
                                   &ignoreOk, &ignoreFailed),
              S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    // Of the four rows the second has an empty display form. It is the one counted as failed, and
    // the rows behind it are still registered: 雪, 花 and 月.
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ignoreOk, 0);
    ASSERT_FALSE(sink->events.empty());
    // The first argument of the import, 9, comes back as the tag of each event, so a client can
    // tell its requests apart. The run starts with status 0 and ends with status 2 at 100 percent.
    EXPECT_EQ(sink->events.front().tag, 9u);
    EXPECT_EQ(sink->events.front().status, 0);
    EXPECT_EQ(sink->events.back().status, 2);
    EXPECT_EQ(sink->events.back().progress, 100);
    std::vector<std::u16string> imported = listWords();
    std::sort(imported.begin(), imported.end());
    EXPECT_EQ(imported, (std::vector<std::u16string>{u"月", u"花", u"雪"}));

    // A sink answering E_ABORT stops after the current line: the method gives E_ABORT, no error object,
    // and what was registered stays.
    writeList(file("more.txt"), u"!!ZMPROOF_WORD1\r\n空\tそら\t名詞\r\n海\tうみ\t名詞\r\n");
    sink->events.clear();
    // Only the call with n equal to 1 asks for the stop; the others go on. Of the two words in the
    // list one is registered by then, which gives the count of 1 below.
    sink->answer = [](std::size_t n) { return n == 1 ? E_ABORT : HRESULT(0); };
    EXPECT_EQ(utility_->ImportText(3, Bstr(u16(file("more.txt"))).get(), 0, nullptr, 0, &ok, &failed, nullptr,
                                   nullptr),
              E_ABORT);
    EXPECT_EQ(takeErrorDescription(), u"<none>");
    EXPECT_EQ(ok, 1);
    // The sink stays connected until TearDown, so its answer has to go back to 0 or it could stop
    // the calls that follow.
    sink->answer = [](std::size_t) { return HRESULT(0); };
    // Three words from the first import and one from the stopped one: a stop keeps what was done
    // and does not roll back.
    EXPECT_EQ(listWords().size(), 4u);

    // Argument checks: a bad mode writes zero counts; a log equal to the list; both export paths empty.
    EXPECT_EQ(utility_->ImportText(3, Bstr(u16(file("more.txt"))).get(), 3, nullptr, 0, &ok, &failed, &ignoreOk,
                                   &ignoreFailed),
              E_INVALIDARG);
    // ok still held 1 from the stopped import, so 0 shows that the refused call wrote its counts.
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(utility_->ImportText(3, Bstr(u16(file("more.txt"))).get(), 0, Bstr(u16(file("more.txt"))).get(), 0,
                                   &ok, &failed, nullptr, nullptr),
              static_cast<HRESULT>(0x80040000 | (0x4000 + 106)));
    // Position 10 is the log. The list itself, position 7, is not blamed when both arguments name
    // one file.
    EXPECT_EQ(utilityError(), std::make_pair(106u, 10u));
    int32_t out = 77, outIgnores = 77;
    EXPECT_EQ(utility_->ExportText(1, nullptr, nullptr, 0, 0, nullptr, nullptr, &out, &outIgnores), E_INVALIDARG);
    // The export behaves unlike the import here: with both paths empty it returns before it
    // touches the counts, so 77 is still there.
    EXPECT_EQ(out, 77);
    EXPECT_EQ(utility_->ExportText(1, Bstr(u16(file("range.txt"))).get(), nullptr, 0, 0, Bstr(u"か").get(),
                                   Bstr(u"あ").get(), &out, &outIgnores),
              static_cast<HRESULT>(0x80040000 | (0x4000 + 135)));

    // The export writes the words back as a word list.
    ASSERT_EQ(utility_->ExportText(1, Bstr(u16(file("export.txt"))).get(), nullptr, 0, 0, nullptr, nullptr, &out,
                                   &outIgnores),
              S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    // 月, 花, 雪 and 空: the first import's three words and the one word registered before the stop.
    EXPECT_EQ(out, 4);
    const std::u16string exported = readList(file("export.txt"));
    EXPECT_TRUE(exported.starts_with(u"!!ZMPROOF_WORD1\r\n"));
    EXPECT_NE(exported.find(u"花"), std::u16string::npos) << ferro::platform::toUtf8(exported);
    // The reason was read from the fifth column of the imported list, so finding it here shows
    // that import and export agree on more than the word itself.
    EXPECT_NE(exported.find(u"季語"), std::u16string::npos);
}

// A word CP932 cannot hold (𠮷野家) is left out of a CP932 export and told: the result 0x000440ED (written, some
// entries left out) with their number as the error's position; the word it can hold is written and counted.
// In UTF-16 both are written and the result is S_OK.
TEST_F(DictionaryClient, AnExportInCp932TellsHowManyWordsItLeftOut) {
    const std::u16string user = newUserDic("export.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    // 𠮷 is U+20BB7, a surrogate pair in UTF-16, and has no place in CP932, while the 吉 of the next
    // word has one. The two words share a reading, so the display form alone makes the difference.
    ASSERT_EQ(utility_->AppendWord(newWord(u"𠮷野家", u"よしのや").get()), S_OK);
    ASSERT_EQ(utility_->AppendWord(newWord(u"吉野家", u"よしのや").get()), S_OK);
    int32_t out = -1, outIgnores = -1;
    EXPECT_EQ(utility_->ExportText(1, Bstr(u16(file("cp932.txt"))).get(), nullptr, 0, 1, nullptr, nullptr, &out,
                                   &outIgnores),
              static_cast<HRESULT>(0x000440ED));
    EXPECT_EQ(out, 1);
    // 237 is 0xED, the low part of 0x000440ED. The top bit of that result is clear, so it counts
    // as a success that carries a message. The 1 is the number of words left out, in the place
    // where a failure has its position.
    EXPECT_EQ(utilityError(), std::make_pair(237u, 1u));
    std::ifstream in(file("cp932.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find(ferro::platform::toCp932(u"吉野家")), std::string::npos);
    // The word is dropped whole and not written with a substitute character. A search by byte is
    // exact, since 0x3F cannot be the second byte of a CP932 character.
    EXPECT_EQ(bytes.find('?'), std::string::npos);

    EXPECT_EQ(utility_->ExportText(1, Bstr(u16(file("utf16.txt"))).get(), nullptr, 0, 0, nullptr, nullptr, &out,
                                   &outIgnores),
              S_OK);
    EXPECT_EQ(out, 2);
    EXPECT_NE(readList(file("utf16.txt")).find(u"𠮷野家"), std::u16string::npos);
}

TEST_F(DictionaryClient, AnImportOntoAFullDiskReportsDiskFullAndCountsNothingStored) {
    const std::u16string user = newUserDic("full.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    // One word is stored before the failing import, so the dictionary has contents that the
    // failure could damage.
    ASSERT_EQ(utility_->AppendWord(newWord(u"雪", u"ゆき").get()), S_OK);
    std::u16string list = u"!!ZMPROOF_WORD1\r\n";
    // Fifty distinct words, 語0 to 語49, which share one reading.
    for (int n = 0; n < 50; ++n) list += u"語" + u16(std::to_string(n)) + u"\tご\t名詞\r\n";
    writeList(file("fifty.txt"), list);
    std::ifstream before(file("full.dic"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});
    int32_t ok = -1, failed = -1, ignoreOk = -1, ignoreFailed = -1;
    // Makes file writes fail with ENOSPC, so no disk has to be filled. The result is only kept
    // here, and the injection is switched off before the first check, so that a failing check
    // cannot leave it on for the files of later tests.
    ferro::platform::injectWriteFailureForTesting(1024, ENOSPC);
    const HRESULT hr = utility_->ImportText(1, Bstr(u16(file("fifty.txt"))).get(), 0, nullptr, 0, &ok, &failed,
                                            &ignoreOk, &ignoreFailed);
    ferro::platform::injectWriteFailureForTesting(0, 0);
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80040000 | (0x4000 + 198)));
    EXPECT_EQ(utilityError().first, 198u);
    // The import is judged by what was saved: the dictionary could not be written, so all fifty
    // count as failed and none as stored, even though the rows themselves are good.
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 50);
    std::ifstream after(file("full.dic"), std::ios::binary);
    // The old file has to be byte for byte the same, which is stricter than still listing its
    // word.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
    EXPECT_EQ(listWords(), std::vector<std::u16string>{u"雪"});
}

// A dictionary of the older product is converted by the converter library and its words registered; another user
// dictionary of this engine is exported and registered.
TEST_F(DictionaryClient, OlderAndOtherDictionariesAreImported) {
    const std::u16string user = newUserDic("target.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    {
        // The braces close the stream before the import opens the file.
        std::ofstream older(file("older.dic"), std::ios::binary);
        older << "!!POMEK-DIC\t1\n雪\tゆき\t名詞\t雪片\n走る\tはしる\tラ行五段\n";
    }
    int32_t ok = -1, failed = -1, ignoreOk = -1, ignoreFailed = -1;
    ASSERT_EQ(utility_->ImportDic(5, Bstr(u16(file("older.dic"))).get(), nullptr, nullptr, nullptr, 0, 0, &ok, &failed,
                                  &ignoreOk, &ignoreFailed),
              S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(failed, 0);
    std::vector<std::u16string> words = listWords();
    std::sort(words.begin(), words.end());
    // The verb 走る, marked ラ行五段, is registered without its inflected ending, as 走, while the noun 雪
    // is taken as it stands.
    EXPECT_EQ(words, (std::vector<std::u16string>{u"走", u"雪"}));

    // The user dictionary of the input-method product, listed through its library and registered.
    {
        std::ofstream ime(file("ime.txt"), std::ios::binary);
        ime << "!!SARVEL-DIC\t15\nぐぐる\tググる\t18\t検索する意\t検索\nなし\t品詞なし\t0\n";
    }
    // Two entries are listed but the counts say 1 and 0: なし, with 0 in its third column, is passed
    // over and counts neither as registered nor as failed.
    ASSERT_EQ(utility_->ImportNuvikDic(6, Bstr(u16(file("ime.txt"))).get(), nullptr, 0, VARIANT_TRUE, &ok, &failed),
              S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);
    // Two words from the older dictionary and one from the input-method dictionary.
    EXPECT_EQ(listWords().size(), 3u);
}

// The checks of the imports and the export, each in its place: the first failing check gives the code and the
// position read back through GetErrorInfo, and a refused call touches no file. Whether a file may be read comes
// before what it holds (a user without privileges makes the calls on files their modes close to them), and a
// source dictionary that another process is changing (it holds the dictionary's lock) is waited for as a change
// waits: busy (196) when that process keeps it.
TEST_F(DictionaryClient, ImportAndExportChecksComeInTheirOrder) {
    const std::u16string user = newUserDic("checks-user.dic");
    ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    const std::filesystem::path dir = file("checks");
    // Has to come before the dictionaries below, which are created inside this folder. The inner
    // folder serves the rows that pass a directory where a file is wanted.
    std::filesystem::create_directories(dir / "folder");
    auto at = [&](const std::string& name) { return u16(dir / name); };
    const std::u16string source = newUserDic("checks/source.dic"), locked = newUserDic("checks/locked.dic", u"ひみつ");
    // The names for missing files, for files in a missing folder and for the reserved device name
    // are not created anywhere; the checks at the end rely on that.
    const std::u16string list = at("list.txt"), readOnly = at("read-only.txt"), ime = at("ime.txt"),
                         readOnlyIme = at("read-only-ime.txt"), folder = at("folder"), missing = at("missing.dic"),
                         reserved = at("LPT1.TXT"), noFolderDic = at("nofolder/x.dic"),
                         noFolderList = at("nofolder/w.txt"), relative = u"relative.txt";
    writeList(dir / "list.txt", u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n");
    for (const char* name : {"ime.txt", "read-only-ime.txt"})
        std::ofstream(dir / name, std::ios::binary) << "!!SARVEL-DIC\t15\nぐぐる\tググる\t18\t検索する意\t検索\n";
    // A read-only text file that is no dictionary, so the rows that use it as a log or an output
    // test the mode of the file and nothing else.
    std::ofstream(dir / "read-only.txt") << "x";
    for (const char* name : {"read-only.txt", "read-only-ime.txt"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_read);
    // Files their modes close to a user: a good dictionary, an input-method dictionary and a word list that
    // cannot be read, a log that can be written but not read; a source dictionary another process is changing.
    const std::u16string unreadableDic = newUserDic("checks/unreadable.dic"), busySource = newUserDic("checks/busy.dic");
    // The same source through a symbolic link: its lock is the file's, whatever name reaches it (the creation's
    // test holds a lock through a link too).
    std::filesystem::create_symlink("busy.dic", dir / "busy-link.dic");
    const std::u16string busySourceLink = at("busy-link.dic");
    const std::u16string unreadableIme = at("unreadable-ime.txt"), unreadableList = at("unreadable-list.txt"),
                         writeOnly = at("write-only.txt"), missingList = at("missing-list.txt");
    std::ofstream(dir / "unreadable-ime.txt", std::ios::binary) << "!!SARVEL-DIC\t15\nぐぐる\tググる\t18\t検索する意\t検索\n";
    writeList(dir / "unreadable-list.txt", u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n");
    std::ofstream(dir / "write-only.txt") << "x";
    // The modes are closed only now, after the contents are written; the other way round the test
    // itself could not fill the files.
    for (const char* name : {"unreadable.dic", "unreadable-ime.txt", "unreadable-list.txt"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::none);
    std::filesystem::permissions(dir / "write-only.txt", std::filesystem::perms::owner_write);
    const std::string prefix = dir.string() + "/";
    // Filled up to exactly 257 bytes, one more than the 256 that pass: with a prefix of 40 bytes,
    // 217 letters follow. The prefix itself must stay shorter than 257 bytes, as the subtraction
    // is unsigned.
    const std::u16string tooLong = ferro::platform::fromUtf8(prefix + std::string(257 - prefix.size(), 'l'));
    const std::u16string& system = shared_->systemDic;

    int32_t n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    // The helpers capture by reference and the table's functions capture the helpers, so all of
    // them have to live until the loop over the rows has ended.
    auto importText = [&](const std::u16string& path, const std::u16string& log, uint16_t openMode = 0) {
        return utility_->ImportText(1, Bstr(path).get(), 0, Bstr(log).get(), openMode, &n1, &n2, &n3, &n4);
    };
    auto exportText = [&](const std::u16string& words, const std::u16string& ignores, uint16_t openMode = 0,
                          uint16_t encodeMode = 0, const char16_t* start = u"", const char16_t* end = u"") {
        return utility_->ExportText(1, Bstr(words).get(), Bstr(ignores).get(), openMode, encodeMode,
                                    Bstr(start).get(), Bstr(end).get(), &n1, &n2);
    };
    auto importNuvik = [&](const std::u16string& path, const std::u16string& log, uint16_t openMode = 0) {
        return utility_->ImportNuvikDic(1, Bstr(path).get(), Bstr(log).get(), openMode, VARIANT_TRUE, &n1, &n2);
    };
    // The ignore mode decides which logs are looked at: 0 takes words only and passes over the
    // ignore-key log, 1 takes keys only and passes over the word log, 2 takes both, and 3 is
    // refused with 222.
    auto importDic = [&](const std::u16string& path, const std::u16string& log, const std::u16string& ignoreLog,
                         uint16_t ignoreMode = 0, const std::u16string& password = u"", uint16_t openMode = 0) {
        return utility_->ImportDic(1, Bstr(path).get(), Bstr(password).get(), Bstr(log).get(), Bstr(ignoreLog).get(),
                                   openMode, ignoreMode, &n1, &n2, &n3, &n4);
    };
    // The second number of an error tells the argument: 6 the source, 7 the text list, 8 the
    // exported word file, 9 the exported ignore-key file, 10 the word log, 11 the ignore-key log
    // and 0 none of them. Rows with two bad arguments fix the order: a dictionary import blames an
    // over-long log (126) before a missing source (195), while a text import blames the missing
    // list before a relative log.
    const struct {
        const char* what;
        // Kept as a function because the call must not run while the table is built, but later,
        // under the user and the lock its row names.
        std::function<HRESULT()> call;
        std::pair<uint32_t, uint32_t> error;
        By by = By::theTest;
        std::u16string heldByAnotherProcess = {};  // a dictionary whose lock another process holds meanwhile
    } rows[] = {
        {"text import: log open mode 2", [&] { return importText(list, u"", 2); }, {133, 0}},
        {"text import: empty list", [&] { return importText(u"", u""); }, {127, 7}},
        {"text import: list of 257 bytes", [&] { return importText(tooLong, u""); }, {125, 7}},
        {"text import: log of 257 bytes", [&] { return importText(list, tooLong); }, {126, 10}},
        {"text import: the user dictionary as list", [&] { return importText(user, at("log.txt")); }, {120, 7}},
        {"text import: the system dictionary as log", [&] { return importText(list, system); }, {121, 10}},
        {"text import: the list as log", [&] { return importText(list, list); }, {106, 10}},
        {"text import: a read-only log", [&] { return importText(list, readOnly); }, {124, 10}},
        {"text import: a log in a missing folder", [&] { return importText(list, noFolderList); }, {101, 10}},
        {"text import: a relative log", [&] { return importText(list, relative); }, {101, 10}},
        {"text import: a log of a reserved name", [&] { return importText(list, reserved); }, {101, 10}},
        {"text import: a list in a missing folder", [&] { return importText(noFolderList, u""); }, {101, 7}},
        {"text import: a relative list", [&] { return importText(relative, u""); }, {101, 7}},
        {"text import: a missing list with a relative log", [&] { return importText(missingList, relative); },
         {195, 7}},
        {"text import: a list that cannot be read", [&] { return importText(unreadableList, u""); }, {192, 7},
         By::aUserWithoutPrivileges},

        {"export: open mode 2", [&] { return exportText(at("out.txt"), u"", 2); }, {133, 0}},
        {"export: encode mode 2", [&] { return exportText(at("out.txt"), u"", 0, 2); }, {134, 0}},
        {"export: a range from か to あ", [&] { return exportText(at("out.txt"), u"", 0, 0, u"か", u"あ"); }, {135, 0}},
        {"export: word file of 257 bytes", [&] { return exportText(tooLong, at("keys.txt")); }, {125, 8}},
        {"export: ignore-key file of 257 bytes", [&] { return exportText(at("out.txt"), tooLong); }, {129, 9}},
        {"export: the user dictionary as word file", [&] { return exportText(user, u""); }, {120, 8}},
        {"export: the system dictionary as ignore-key file", [&] { return exportText(u"", system); }, {128, 9}},
        {"export: a read-only word file", [&] { return exportText(readOnly, u""); }, {124, 8}},
        {"export: a read-only ignore-key file", [&] { return exportText(at("out.txt"), readOnly); }, {124, 9}},
        {"export: a read-only word file and the user dictionary as ignore-key file",
         [&] { return exportText(readOnly, user); }, {128, 9}},
        {"export: one file for words and keys", [&] { return exportText(at("out.txt"), at("out.txt")); }, {105, 9}},
        {"export: one file for both, in a missing folder", [&] { return exportText(noFolderList, noFolderList); },
         {105, 9}},
        {"export: a word file in a missing folder", [&] { return exportText(noFolderList, at("keys.txt")); },
         {101, 8}},
        {"export: a relative ignore-key file", [&] { return exportText(at("out.txt"), relative); }, {101, 9}},

        {"input-method import: log open mode 2", [&] { return importNuvik(ime, u"", 2); }, {133, 0}},
        {"input-method import: empty source", [&] { return importNuvik(u"", u""); }, {113, 6}},
        {"input-method import: source of 257 bytes", [&] { return importNuvik(tooLong, u""); }, {114, 6}},
        {"input-method import: the user dictionary as source", [&] { return importNuvik(user, u""); }, {123, 6}},
        {"input-method import: a source in a missing folder", [&] { return importNuvik(noFolderList, u""); },
         {101, 6}},
        {"input-method import: a relative source", [&] { return importNuvik(relative, u""); }, {101, 6}},
        {"input-method import: a source of a reserved name", [&] { return importNuvik(reserved, u""); }, {101, 6}},
        {"input-method import: a folder as source", [&] { return importNuvik(folder, u""); }, {101, 6}},
        {"input-method import: log of 257 bytes", [&] { return importNuvik(ime, tooLong); }, {126, 10}},
        {"input-method import: a read-only log", [&] { return importNuvik(ime, readOnly); }, {124, 10}},
        {"input-method import: the read-only source as log", [&] { return importNuvik(readOnlyIme, readOnlyIme); },
         {124, 10}},
        {"input-method import: the user dictionary as log", [&] { return importNuvik(ime, user); }, {121, 10}},
        {"input-method import: the source as log", [&] { return importNuvik(ime, ime); }, {121, 10}},
        {"input-method import: a log in a missing folder", [&] { return importNuvik(ime, noFolderList); }, {101, 10}},
        {"input-method import: a source that cannot be read", [&] { return importNuvik(unreadableIme, u""); },
         {192, 6}, By::aUserWithoutPrivileges},
        {"input-method import: a source that cannot be read and a read-only log",
         [&] { return importNuvik(unreadableIme, readOnly); }, {192, 6}, By::aUserWithoutPrivileges},
        {"input-method import: a log that cannot be read", [&] { return importNuvik(ime, writeOnly); }, {192, 10},
         By::aUserWithoutPrivileges},

        {"dictionary import: log open mode 2", [&] { return importDic(source, u"", u"", 0, u"", 2); }, {133, 0}},
        {"dictionary import: ignore mode 3", [&] { return importDic(source, u"", u"", 3); }, {222, 0}},
        {"dictionary import: empty source", [&] { return importDic(u"", u"", u""); }, {113, 6}},
        {"dictionary import: source of 257 bytes", [&] { return importDic(tooLong, u"", u""); }, {114, 6}},
        {"dictionary import: a password of 31 units",
         [&] { return importDic(source, u"", u"", 0, std::u16string(31, u'秘')); }, {119, 0}},
        {"dictionary import: the system dictionary as source", [&] { return importDic(system, u"", u""); },
         {123, 6}},
        {"dictionary import: a source in a missing folder", [&] { return importDic(noFolderDic, u"", u""); },
         {101, 6}},
        {"dictionary import: a word list in a missing folder", [&] { return importDic(noFolderList, u"", u""); },
         {101, 6}},
        {"dictionary import: a relative source", [&] { return importDic(relative, u"", u""); }, {101, 6}},
        {"dictionary import: a source of a reserved name", [&] { return importDic(reserved, u"", u""); }, {101, 6}},
        {"dictionary import: a folder as source", [&] { return importDic(folder, u"", u""); }, {101, 6}},
        {"dictionary import: a missing source with a word log of 257 bytes",
         [&] { return importDic(missing, tooLong, u""); }, {126, 10}},
        {"dictionary import: a read-only word log", [&] { return importDic(source, readOnly, u""); }, {124, 10}},
        {"dictionary import: the user dictionary as word log", [&] { return importDic(source, user, u""); },
         {121, 10}},
        {"dictionary import: the source as word log", [&] { return importDic(source, source, u""); }, {121, 10}},
        {"dictionary import: a word log in a missing folder", [&] { return importDic(source, noFolderList, u""); },
         {101, 10}},
        {"dictionary import: keys only, with a word log of 257 bytes and a missing source",
         [&] { return importDic(missing, tooLong, u"", 1); }, {195, 6}},
        {"dictionary import: a missing source with an ignore-key log of 257 bytes",
         [&] { return importDic(missing, u"", tooLong, 2); }, {126, 11}},
        {"dictionary import: a read-only ignore-key log", [&] { return importDic(source, u"", readOnly, 1); },
         {124, 11}},
        {"dictionary import: the source as ignore-key log", [&] { return importDic(source, u"", source, 2); },
         {121, 11}},
        {"dictionary import: an ignore-key log in a missing folder",
         [&] { return importDic(source, u"", noFolderList, 2); }, {101, 11}},
        {"dictionary import: one log for words and keys",
         [&] { return importDic(source, at("log.txt"), at("log.txt"), 2); }, {122, 11}},
        {"dictionary import: words only, with an ignore-key log of 257 bytes and a missing source",
         [&] { return importDic(missing, u"", tooLong, 0); }, {195, 6}},
        {"dictionary import: a missing source", [&] { return importDic(missing, u"", u""); }, {195, 6}},
        {"dictionary import: a protected source and a wrong password",
         [&] { return importDic(locked, u"", u"", 0, u"違う"); }, {115, 6}},
        {"dictionary import: a user dictionary that cannot be read", [&] { return importDic(unreadableDic, u"", u""); },
         {192, 6}, By::aUserWithoutPrivileges},
        {"dictionary import: a user dictionary that cannot be read and a read-only word log",
         [&] { return importDic(unreadableDic, readOnly, u""); }, {192, 6}, By::aUserWithoutPrivileges},
        {"dictionary import: a word log that cannot be read", [&] { return importDic(source, writeOnly, u""); },
         {192, 10}, By::aUserWithoutPrivileges},
        {"dictionary import: an ignore-key log that cannot be read",
         [&] { return importDic(source, u"", writeOnly, 1); }, {192, 11}, By::aUserWithoutPrivileges},
        {"dictionary import: a source another process is changing, with a read-only word log",
         [&] { return importDic(busySource, readOnly, u""); }, {196, 6}, By::theTest, busySource},
        {"dictionary import: a source reached through a link, another process changing it by its name",
         [&] { return importDic(busySourceLink, readOnly, u""); }, {196, 6}, By::theTest, busySource},
    };
    // Builds the result from the code, so a row states the number once: 133 is 0x85 and gives
    // 0x80044085.
    auto code = [](uint32_t c) { return static_cast<HRESULT>(0x80040000 | (0x4000 + c)); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Result, code and position are taken together in one call, so all three come from the
        // place where outcomeOf runs it. The braces evaluate from left to right, so the request
        // has finished before its error is read.
        auto call = [&] { return Outcome{row.call(), utilityError().first, utilityError().second}; };
        const std::optional<Outcome> outcome = outcomeOf(row.by, row.heldByAnotherProcess, call);
        // An empty outcome means the row was not tried at all, as the lock was not held. That has
        // to end the test and not pass for an answer.
        ASSERT_TRUE(outcome.has_value()) << "the other process did not take the lock";
        EXPECT_EQ(*outcome, (Outcome{code(row.error.first), row.error.first, row.error.second}));
    }
    // Nothing was made or written: no failure report, no export, no folder; the dictionary holds no word.
    for (const char* name : {"log.txt", "out.txt", "keys.txt", "nofolder", "relative.txt"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    // A relative name would be resolved against the working folder of the process, so that place
    // is searched as well as the test's own folder.
    EXPECT_FALSE(std::filesystem::exists("relative.txt"));
    // Several rows name a good list or source and fail on another argument, so an empty dictionary
    // shows that no check came after the registering.
    EXPECT_TRUE(listWords().empty());
}

// The dictionaries an import or a change goes to are checked before its source is read, the word's candidates
// before the dictionaries, and the user dictionary before the system dictionary; the forms of a text import's log
// and of an export's files after the user dictionary.
TEST_F(DictionaryClient, AChangeChecksItsDictionariesInTheirOrder) {
    const std::filesystem::path dir = file("order");
    std::filesystem::create_directories(dir);
    const std::u16string user = newUserDic("order/user.dic"), source = newUserDic("order/source.dic");
    const std::u16string older = u16(dir / "older.dic"), ime = u16(dir / "ime.txt"), list = u16(dir / "list.txt");
    writeList(dir / "list.txt", u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n");
    // Contents that would be refused if they were read. When the answer is 111 or 112 instead, the
    // utility's dictionaries were checked before the source was opened.
    std::ofstream(dir / "older.dic", std::ios::binary) << "neither this engine's dictionary nor the older product's";
    std::ofstream(dir / "ime.txt", std::ios::binary) << "!!SARVEL-DIC\t15\nぐぐる\tググる\t18\t検索する意\t検索\n";
    // A utility created by itself starts with no dictionary set, so each slot can be left empty on
    // purpose, which the shared utility of the suite does not allow.
    auto standalone = [] {
        ComPtr<IZmUserDicUtil5T2> made;
        EXPECT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.UserDicUtil.2", nullptr, IZmUserDicUtil5T2::iid,
                                           made.putVoid()),
                  S_OK);
        return made;
    };
    ComPtr<IZmUserDicUtil5T2> systemOnly = standalone(), userOnly = standalone();
    ASSERT_EQ(systemOnly->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(shared_->systemDic).get(), nullptr), S_OK);
    ASSERT_EQ(userOnly->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    // Carries the same candidate twice, a fault of the word itself. Used where no user dictionary
    // is set, it shows which check is first: 141 for the candidate, not 111 for the dictionary.
    ComPtr<IZmDicWord5T> doubled = newWord(u"雪見", u"ゆきみ");
    ComPtr<IUnknown> candidates;
    ASSERT_EQ(doubled->get_Alternatives(candidates.put()), S_OK);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(candidates.as<IZmAlternatives5T>()->Add(Bstr(u"雪").get(), Bstr(u"").get(), Bstr(u"").get()), S_OK);

    int32_t n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    auto importDic = [&](IZmUserDicUtil5T2* utility, const std::u16string& path) {
        return utility->ImportDic(1, Bstr(path).get(), nullptr, nullptr, nullptr, 0, 0, &n1, &n2, &n3, &n4);
    };
    // The function receives the utility as an argument, so the loop makes the call and reads the
    // error from the same object.
    const struct {
        const char* what;
        IZmUserDicUtil5T2* utility;
        std::function<HRESULT(IZmUserDicUtil5T2*)> call;
        std::pair<uint32_t, uint32_t> error;
    } rows[] = {
        {"no user dictionary: an unreadable older source", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return importDic(u, older); }, {111, 2}},
        {"no user dictionary: a user dictionary as source", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return importDic(u, source); }, {111, 2}},
        {"no user dictionary: an input-method dictionary", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return u->ImportNuvikDic(1, Bstr(ime).get(), nullptr, 0, 0, &n1, &n2); },
         {111, 2}},
        {"no user dictionary: a word with a candidate twice", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return u->AppendWord(doubled.get()); }, {141, 0}},
        {"no user dictionary: a text import with a relative log", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) {
             return u->ImportText(1, Bstr(list).get(), 0, Bstr(u"relative.txt").get(), 0, &n1, &n2, &n3, &n4);
         },
         {111, 2}},
        {"no user dictionary: an export to a relative word file", systemOnly.get(),
         [&](IZmUserDicUtil5T2* u) {
             return u->ExportText(1, Bstr(u"relative.txt").get(), nullptr, 0, 0, nullptr, nullptr, &n1, &n2);
         },
         {111, 2}},
        {"no system dictionary: an unreadable older source", userOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return importDic(u, older); }, {112, 1}},
        {"no system dictionary: a user dictionary as source", userOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return importDic(u, source); }, {112, 1}},
        {"no system dictionary: a word", userOnly.get(),
         [&](IZmUserDicUtil5T2* u) { return u->AppendWord(newWord(u"雪見", u"ゆきみ").get()); }, {112, 1}},
    };
    auto code = [](uint32_t c) { return static_cast<HRESULT>(0x80040000 | (0x4000 + c)); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.call(row.utility), code(row.error.first));
        // Code 111 comes with position 2, the user slot, and 112 with position 1, the system slot.
        EXPECT_EQ(errorInfoOf(*row.utility), row.error);
    }
    // A user dictionary that cannot be attached (replaced by a system dictionary) is told before the missing
    // system dictionary.
    std::filesystem::copy_file(ferro::platform::toUtf8(shared_->systemDic), dir / "user.dic",
                               std::filesystem::copy_options::overwrite_existing);
    // Two things are wrong at once: the file in the user slot is now a system dictionary, and the
    // system slot is empty. The answer is 166 at position 2 and not 112 at position 1, so the user
    // dictionary is looked at first.
    EXPECT_EQ(userOnly->AppendWord(newWord(u"雪見", u"ゆきみ").get()), code(166));
    EXPECT_EQ(errorInfoOf(*userOnly.get()), std::make_pair(166u, 2u));
}

// Ignores a finding through the proofreading object, checks that the text then passes, sees the
// key through the utility and takes the key back. The finding object from the first check serves
// for both calls.
TEST_F(DictionaryClient, AFindingIgnoredThroughTheProofreadingObjectStaysAway) {
    const std::u16string user = newUserDic("ignore.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ら抜き表現").get(), 1), S_OK);
    // Runs a new check on each call and keeps the findings with function ID 265, so that another
    // finding on the same sentence would not disturb the counts.
    auto findings = [&] {
        EXPECT_EQ(proofread_->CheckStyle(1, Bstr(u"これは見れる。\n").get()), S_OK);
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(proofread_->get_StyleResults(unknown.put()), S_OK);
        std::vector<ComPtr<IZmStyleResult5T>> out;
        ComPtr<IZmStyleResults5T> results = unknown.as<IZmStyleResults5T>();
        int32_t count = 0;
        results->get_Count(&count);
        for (int32_t i = 0; i < count; ++i) {
            ComPtr<IUnknown> item;
            results->get_Item(i, item.put());
            ComPtr<IZmStyleResult5T> finding = item.as<IZmStyleResult5T>();
            uint16_t id = 0;
            finding->get_FunctionID(&id);
            if (id == 265) out.push_back(finding);
        }
        return out;
    };
    auto before = findings();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(proofread_->AppendIgnore(before[0].get()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_TRUE(findings().empty());

    ComPtr<IUnknown> keys;
    ASSERT_EQ(utility_->GetIgnoreKeys(1, keys.put()), S_OK);
    int32_t count = 0;
    keys.as<IZmIgnoreKeys5T>()->get_Count(&count);
    // The key was added through the proofreading object and is read through its utility: both work
    // on the one user dictionary set above.
    EXPECT_EQ(count, 1);

    // The finding object dates from a check made before the key existed and is still good for
    // removing it.
    ASSERT_EQ(proofread_->DeleteIgnore(before[0].get()), S_OK);
    EXPECT_EQ(findings().size(), 1u);
    EXPECT_EQ(proofread_->AppendIgnore(nullptr), E_POINTER);
    // An object that is no finding is an invalid argument, as with a wrong object given to
    // AppendWord, while null is a bad pointer.
    EXPECT_EQ(proofread_->AppendIgnore(utility_.get()), E_INVALIDARG);
}

// The record information of a finding's ignore key stores that very key: every field comes from it, the text key
// argument only names the text. A record information that cannot be read is refused with code 154, never with the
// code an earlier failure left.
TEST_F(DictionaryClient, AnIgnoreKeyIsStoredFromItsRecordInformation) {
    const std::u16string user = newUserDic("record.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"ら抜き表現").get(), 1), S_OK);
    ASSERT_EQ(proofread_->CheckStyle(1, Bstr(u"これは見れる。\n").get()), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_StyleResults(unknown.put()), S_OK);
    ComPtr<IZmStyleResults5T> results = unknown.as<IZmStyleResults5T>();
    ComPtr<IZmIgnoreKey5T> key;
    int32_t count = 0;
    results->get_Count(&count);
    // Stops at the first finding that gives a key. A finding with the ID whose key cannot be had
    // is passed over, and the assertion behind the loop catches the case that none was found.
    for (int32_t i = 0; i < count && !key; ++i) {
        ComPtr<IUnknown> item;
        results->get_Item(i, item.put());
        uint16_t id = 0;
        item.as<IZmStyleResult5T>()->get_FunctionID(&id);
        ComPtr<IUnknown> keyObject;
        if (id == 265 && item.as<IZmStyleResult5T>()->get_IgnoreKey(keyObject.put()) == S_OK)
            key = keyObject.as<IZmIgnoreKey5T>();
    }
    ASSERT_TRUE(key);
    Bstr info, textKey, functionName;
    ASSERT_EQ(key->get_RecordInfo(info.put()), S_OK);
    key->get_TextKey(textKey.put());
    key->get_FunctionName(functionName.put());
    // The calls below pass 違うキー as the text key. Were it equal to the real one, the test could not
    // tell which of the two was stored.
    ASSERT_NE(textKey.view(), u"違うキー");

    // A failed deletion leaves code 11 behind.
    EXPECT_EQ(utility_->DeleteWord(newWord(u"無い語", u"ないご").get()), static_cast<HRESULT>(0x80040000 | (0x4000 + 11)));
    // The good record comes last, so the refused rows run first and any key counted at the end can
    // only come from it.
    const struct {
        const char* what;
        std::u16string record;
        HRESULT result;
    } rows[] = {
        {"an empty record information", u"", static_cast<HRESULT>(0x80040000 | (0x4000 + 154))},
        {"no archived key", u"AAAA", static_cast<HRESULT>(0x80040000 | (0x4000 + 154))},
        {"the record of the finding with another text key", std::u16string(info.view()), S_OK},
    };
    // Late-bound too: the member and its parameters by name (23, 0, 1), a failure answered with its own code and
    // its error object's text in the exception information.
    ComPtr<IDispatch> dispatch = utility_.as<IDispatch>();
    // The member is asked for in small letters, though the method has capitals, so the lookup has
    // to ignore case. The strings are not const because GetIDsOfNames takes pointers to writable
    // text.
    std::u16string member = u"appendignorekeyfromrecordinfo", first = u"TextKey", second = u"RecordInfo";
    char16_t* names[] = {member.data(), first.data(), second.data()};
    DISPID ids[3] = {-1, -1, -1};
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 3, 0x400, ids), S_OK);
    // The first ID is the member's, the others number its parameters from 0: TextKey is 0 and
    // RecordInfo 1.
    EXPECT_EQ(std::vector<DISPID>(ids, ids + 3), (std::vector<DISPID>{23, 0, 1}));
    auto lateBound = [&](const std::u16string& record, EXCEPINFO& exception) {
        // Invoke takes positional arguments in reverse, so the last parameter, the record
        // information, goes into args[0] and the text key into args[1]. Swapped, the method would
        // read the text key as a record.
        Variant args[2];
        args[0] = Variant::text(record);
        args[1] = Variant::text(u"違うキー");
        DISPPARAMS params{args, nullptr, 2, 0};
        return dispatch->Invoke(23, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, &exception, nullptr);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row is called twice, here directly and below through Invoke, and both ways must
        // give the same result.
        EXPECT_EQ(utility_->AppendIgnoreKeyFromRecordInfo(Bstr(u"違うキー").get(), Bstr(row.record).get()), row.result);
        if (row.result != S_OK) {
            // The code must be this failure's own. Without the refusal recording it, the 11 of the
            // failed deletion would still be read.
            EXPECT_EQ(utilityError(), std::make_pair(154u, 0u));
        }
        EXCEPINFO exception;
        EXPECT_EQ(lateBound(row.record, exception), row.result);
        if (row.result != S_OK) {
            EXPECT_EQ(exception.scode, row.result);
            // The late-bound caller gets the same text as the error object gives, carried in the
            // exception information.
            EXPECT_EQ(bstrView(exception.bstrDescription), errorDescription(row.result));
        }
        // Frees the strings in the structure, which belong to the caller after Invoke. It runs for
        // the successful row too.
        clearExcepInfo(&exception);
    }
    ComPtr<IUnknown> keys;
    ASSERT_EQ(utility_->GetIgnoreKeys(1, keys.put()), S_OK);
    ComPtr<IZmIgnoreKeys5T> list = keys.as<IZmIgnoreKeys5T>();
    list->get_Count(&count);
    // The good record was passed twice, once on each way, and one key is stored: a key that is
    // already there does not become a second entry.
    ASSERT_EQ(count, 1);
    ComPtr<IUnknown> stored;
    ASSERT_EQ(list->get_Item(0, stored.put()), S_OK);
    Bstr storedText, storedFunction;
    stored.as<IZmIgnoreKey5T>()->get_TextKey(storedText.put());
    stored.as<IZmIgnoreKey5T>()->get_FunctionName(storedFunction.put());
    // The stored text is the one of the finding and not 違うキー, so the argument had no part in it.
    EXPECT_EQ(storedText.view(), textKey.view());
    EXPECT_EQ(storedFunction.view(), functionName.view());
    VARIANT_BOOL same = VARIANT_FALSE;
    EXPECT_EQ(key->IsSameAs(stored.get(), &same), S_OK);
    // VARIANT_TRUE is -1 and not 1, so the value is compared with the constant.
    EXPECT_EQ(same, VARIANT_TRUE);
}

// A record information copied from a mail or a wrapped text still gives its key: the reading passes over what is
// not in the Base64 alphabet (line breaks, blanks, the padding, a stray '=').
TEST_F(DictionaryClient, ARecordInformationBrokenByAMailOrAWrapStillGivesItsKey) {
    const std::u16string user = newUserDic("wrapped.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    const std::u16string seen = u"BYkwnGJNMGiI/nMDi4mMMIswAAAA";         // ら抜き表現, 見れる
    const std::u16string other = u"BYkwnGJNMGiI/nMEVZBGMK0w/DAAAAA=";    // ら抜き表現, 違うキー
    const HRESULT unreadable = static_cast<HRESULT>(0x80040000 | (0x4000 + 154));
    // The breaks go in after eight characters, the end of the second Base64 group of four. The
    // last row holds line breaks, a full-width space and padding signs only, so nothing is left
    // once those are passed over.
    const struct {
        const char* what;
        std::u16string record;
        HRESULT result;
    } rows[] = {
        {"as written", seen, S_OK},
        {"CR LF after the eighth character", seen.substr(0, 8) + u"\r\n" + seen.substr(8), S_OK},
        {"LF after the eighth character", seen.substr(0, 8) + u"\n" + seen.substr(8), S_OK},
        {"a blank after the eighth character", seen.substr(0, 8) + u" " + seen.substr(8), S_OK},
        {"a leading '='", u"=" + seen, S_OK},
        {"without its final '='", other.substr(0, other.size() - 1), S_OK},
        {"empty", u"", unreadable},
        {"no archived key", u"AAAA", unreadable},
        {"nothing of the alphabet", u"==\r\n　", unreadable},
    };
    // The text key passed is キー in every row, and the final list does not contain it, so the keys
    // come from the records alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(utility_->AppendIgnoreKeyFromRecordInfo(Bstr(u"キー").get(), Bstr(row.record).get()), row.result);
        if (row.result != S_OK) {
            EXPECT_EQ(utilityError(), std::make_pair(154u, 0u));
        }
    }
    ComPtr<IUnknown> keys;
    ASSERT_EQ(utility_->GetIgnoreKeys(1, keys.put()), S_OK);
    ComPtr<IZmIgnoreKeys5T> list = keys.as<IZmIgnoreKeys5T>();
    int32_t count = 0;
    list->get_Count(&count);
    std::vector<std::u16string> textKeys;
    for (int32_t i = 0; i < count; ++i) {
        ComPtr<IUnknown> stored;
        ASSERT_EQ(list->get_Item(i, stored.put()), S_OK);
        Bstr text;
        stored.as<IZmIgnoreKey5T>()->get_TextKey(text.put());
        textKeys.emplace_back(text.view());
    }
    std::sort(textKeys.begin(), textKeys.end());
    // Repeats are removed before comparing, so the test asks which keys were read and not how
    // often the same one was stored. 見 (U+898B) sorts before 違 (U+9055).
    textKeys.erase(std::unique(textKeys.begin(), textKeys.end()), textKeys.end());
    EXPECT_EQ(textKeys, (std::vector<std::u16string>{u"見れる", u"違うキー"}));
}

// The checks of the file questions and of creation, each code and position read back through GetErrorInfo. A file
// that cannot be read is told so (192) before anything is read of it (a user without privileges makes those
// calls), and a creation over a dictionary that another process is changing waits for it as a change waits:
// busy (196) when that process keeps its lock, the dictionary left as it was.
TEST_F(DictionaryClient, DictionaryInformationCreationAndVersionTellTheirCodesAndPositions) {
    // Paths of 256 and 257 bytes: the first passes the length checks, the second does not.
    const std::filesystem::path folder = file("lengths");
    std::filesystem::create_directories(folder);
    // The four bytes taken off are those of ".dic", so the whole path has exactly the length asked
    // for: prefix, filling and ending add up to bytes.
    auto ofBytes = [&](size_t bytes) {
        const std::string prefix = folder.string() + "/";
        return ferro::platform::fromUtf8(prefix + std::string(bytes - prefix.size() - 4, 'd') + ".dic");
    };
    const std::u16string fits = ofBytes(256), tooLong = ofBytes(257);
    ASSERT_EQ(utility_->CreateDic(Bstr(fits).get(), Bstr(u"長い").get(), nullptr, nullptr, nullptr), S_OK);
    // Copied by the file system because the engine would refuse to create it. The file is a good
    // dictionary, so the 103 it gets concerns its length and not a missing file.
    std::filesystem::copy_file(ferro::platform::toUtf8(fits), ferro::platform::toUtf8(tooLong));
    const std::u16string wide = u16(folder) + u"/" + std::u16string(200, u'辞');  // 400 bytes in CP932
    const std::u16string user = newUserDic("current.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    const std::u16string readOnly = u16(file("read-only.dic"));
    std::ofstream(file("read-only.dic")) << "x";
    std::filesystem::permissions(file("read-only.dic"), std::filesystem::perms::owner_read);
    std::ofstream(file("plain.txt")) << "text";
    // Both are made as proper dictionaries first and lose their modes afterwards, so that only the
    // permission stands between the caller and a good answer.
    const std::u16string unreadable = newUserDic("unreadable.dic"), writeOnly = newUserDic("write-only.dic");
    std::filesystem::permissions(file("unreadable.dic"), std::filesystem::perms::none);
    std::filesystem::permissions(file("write-only.dic"), std::filesystem::perms::owner_write);
    const std::u16string busy = u16(file("busy.dic"));
    ASSERT_EQ(utility_->CreateDic(Bstr(busy).get(), Bstr(u"最初").get(), nullptr, nullptr, nullptr), S_OK);
    // Other names of it: a symbolic link, and a path through a link to its folder with ".." and ".".
    std::filesystem::create_symlink("busy.dic", file("busy-link.dic"));
    // The link points to its own folder, so folder-link/lengths/.././busy.dic leads into lengths,
    // back out again and to the same busy.dic. The lock must be found under this name too.
    std::filesystem::create_symlink(".", file("folder-link"));
    const std::u16string busyLink = u16(file("busy-link.dic")),
                         busyDotted = u16(file("folder-link") / "lengths" / ".." / "." / "busy.dic");

    auto code = [](uint32_t c) { return static_cast<HRESULT>(0x80040000 | (0x4000 + c)); };
    Bstr title, summary, copyright;
    auto info = [&](const std::u16string& path) {
        return utility_->GetDicInfo(Bstr(path).get(), title.put(), summary.put(), copyright.put());
    };
    auto create = [&](const std::u16string& path, const std::u16string& password = u"") {
        return utility_->CreateDic(Bstr(path).get(), Bstr(u"題").get(), nullptr, nullptr, Bstr(password).get());
    };
    // Position 6 belongs to the questions about a file and position 0 to creation, which has no
    // numbered argument. The result is stated beside the code to keep the two forms of the error
    // in step.
    const struct {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT result;
        std::pair<uint32_t, uint32_t> error;
        By by = By::theTest;
        std::u16string heldByAnotherProcess = {};  // a dictionary whose lock another process holds meanwhile
    } rows[] = {
        {"information: empty path", [&] { return info(u""); }, code(101), {101, 6}},
        {"information: 257 bytes", [&] { return info(tooLong); }, code(103), {103, 6}},
        {"information: 200 two-byte characters", [&] { return info(wide); }, code(103), {103, 6}},
        {"creation: 257 bytes", [&] { return create(tooLong + u"x"); }, code(103), {103, 0}},
        {"creation: a password of 31 units", [&] { return create(u16(file("p.dic")), std::u16string(31, u'秘')); },
         code(119), {119, 0}},
        {"creation: the system dictionary", [&] { return create(shared_->systemDic); }, code(104), {104, 0}},
        {"creation: the user dictionary", [&] { return create(user); }, code(104), {104, 0}},
        {"creation: a read-only file", [&] { return create(readOnly); }, code(194), {194, 0}},
        {"creation: a reserved device name", [&] { return create(u16(file("LPT1.dic"))); }, code(101), {101, 0}},
        {"creation: a missing folder", [&] { return create(u16(file("no-folder/new.dic"))); }, code(101), {101, 0}},
        {"creation: empty path", [&] { return create(u""); }, code(101), {101, 0}},
        {"information: a dictionary that cannot be read", [&] { return info(unreadable); }, code(192), {192, 6},
         By::aUserWithoutPrivileges},
        {"creation: over a file that can be written but not read", [&] { return create(writeOnly); }, code(192),
         {192, 0}, By::aUserWithoutPrivileges},
        {"creation: over a dictionary another process is changing",
         [&] {
             return utility_->CreateDic(Bstr(busy).get(), Bstr(u"二番目").get(), nullptr, nullptr, nullptr);
         },
         code(196), {196, 0}, By::theTest, busy},
        {"creation: through a link, over a dictionary another process is changing by its name",
         [&] {
             return utility_->CreateDic(Bstr(busyLink).get(), Bstr(u"二番目").get(), nullptr, nullptr, nullptr);
         },
         code(196), {196, 0}, By::theTest, busy},
        {"creation: by a path through a link to its folder, over a dictionary another process is changing",
         [&] {
             return utility_->CreateDic(Bstr(busyDotted).get(), Bstr(u"二番目").get(), nullptr, nullptr, nullptr);
         },
         code(196), {196, 0}, By::theTest, busy},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The request runs first and its error is read after it, in the order of the braces, all
        // within the one call that outcomeOf makes.
        auto call = [&] { return Outcome{row.call(), utilityError().first, utilityError().second}; };
        const std::optional<Outcome> outcome = outcomeOf(row.by, row.heldByAnotherProcess, call);
        ASSERT_TRUE(outcome.has_value()) << "the other process did not take the lock";
        EXPECT_EQ(*outcome, (Outcome{row.result, row.error.first, row.error.second}));
    }
    // The password is judged before the file is made, so a refused creation leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(file("p.dic")));
    ASSERT_EQ(info(busy), S_OK);
    // Three rows tried to put 二番目 in its place while the lock was held. The old title shows that
    // giving up with 196 left the dictionary untouched.
    EXPECT_EQ(title.view(), u"最初");
    ASSERT_EQ(info(fits), S_OK);
    EXPECT_EQ(title.view(), u"長い");

    // The version question always answers S_OK; why a file is not a current user dictionary is recorded at
    // position 6, and a current one leaves the code as it was.
    const struct {
        const char* what;
        std::u16string path;
        uint32_t version;
        std::pair<uint32_t, uint32_t> error;
        By by = By::theTest;
    } versions[] = {
        {"no such file", u16(file("missing.dic")), 1, {165, 6}},
        {"257 bytes", tooLong, 1, {103, 6}},
        {"empty path", u"", 1, {101, 6}},
        {"a current user dictionary", user, 2, {101, 0}},
        {"the system dictionary", shared_->systemDic, 1, {0, 6}},
        {"a dictionary that cannot be read", unreadable, 1, {192, 6}, By::aUserWithoutPrivileges},
    };
    for (const auto& row : versions) {
        SCOPED_TRACE(row.what);
        // The version rides in the result's place.
        auto call = [&] {
            uint32_t version = 0;
            const HRESULT hr = utility_->GetUserDicVer(Bstr(row.path).get(), &version);
            // A result other than S_OK takes the version's place, and as it is neither 1 nor 2 the
            // comparison below then fails.
            return Outcome{hr == S_OK ? static_cast<HRESULT>(version) : hr, utilityError().first,
                           utilityError().second};
        };
        const Outcome outcome = row.by == By::aUserWithoutPrivileges ? unprivileged(call) : call();
        EXPECT_EQ(outcome.result, static_cast<HRESULT>(row.version));
        if (row.error.first != 0)
            EXPECT_EQ(std::make_pair(outcome.code, outcome.position), row.error);
        else
            EXPECT_EQ(outcome.position, row.error.second);
    }
}

// A dictionary is made anew over one that another process is changing only once that process let its lock go:
// meanwhile the file stays as that process left it, and the creation then replaces it. A name where nothing
// stands needs no wait.
TEST_F(DictionaryClient, ACreationWaitsForAChangeOfAnotherProcess) {
    const std::u16string busy = u16(file("waited.dic"));
    ASSERT_EQ(utility_->CreateDic(Bstr(busy).get(), Bstr(u"最初").get(), nullptr, nullptr, nullptr), S_OK);
    // The lock is the file's, whatever name reaches it: a creation through a link waits for a change by the
    // file's name and the other way round (through a link, one replaced a dictionary whose lock was held).
    std::filesystem::create_symlink("waited.dic", file("waited-link.dic"));
    const std::u16string link = u16(file("waited-link.dic"));
    // Each row creates with a new title, so that reading the title afterwards tells this row's
    // creation from the one before.
    const struct {
        const char* what;
        std::filesystem::path heldBy;
        std::u16string createdBy, title;
    } rows[] = {
        {"both by its name", file("waited.dic"), busy, u"二番目"},
        {"held by its name, made through a link", file("waited.dic"), link, u"三番目"},
        {"held through a link, made by its name", file("waited-link.dic"), busy, u"四番目"},
    };
    Bstr title, summary, copyright;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::ifstream in(file("waited.dic"), std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});
        // Held before the creation starts, so the call below cannot slip through ahead of the
        // lock.
        LockHolder holder(row.heldBy);
        ASSERT_TRUE(holder.held());
        // Shared between the two threads while both run, hence atomic. waited and whileHeld need
        // no such care: the watcher writes them, and they are read only after the join.
        std::atomic<bool> answered{false};
        bool waited = false;
        std::string whileHeld;
        // A second thread is needed because CreateDic blocks this one until the lock is gone. The
        // watcher waits until somebody stands at the lock, reads the file while it is still held
        // and only then releases it; releasing first would let the creation change the file before
        // it is read.
        std::thread watcher([&] {
            waited = holder.waitForAWaiter(answered);
            std::ifstream now(file("waited.dic"), std::ios::binary);
            whileHeld.assign(std::istreambuf_iterator<char>(now), {});
            holder.release();
        });
        const HRESULT hr =
            utility_->CreateDic(Bstr(row.createdBy).get(), Bstr(row.title).get(), nullptr, nullptr, nullptr);
        // Tells the watcher that the creation has returned. If it did not wait for the lock, no
        // waiter would ever appear for the watcher to see.
        answered = true;
        // Comes before the checks, because they read what the watcher wrote and because a thread
        // destroyed without a join ends the program.
        watcher.join();
        EXPECT_TRUE(waited);
        // Compared inside EXPECT_TRUE so that a difference does not print the bytes of two whole
        // dictionaries.
        EXPECT_TRUE(whileHeld == before);
        EXPECT_EQ(hr, S_OK) << ferro::platform::toUtf8(takeErrorDescription());
        for (const std::u16string& name : {busy, link}) {
            ASSERT_EQ(utility_->GetDicInfo(Bstr(name).get(), title.put(), summary.put(), copyright.put()), S_OK);
            EXPECT_EQ(title.view(), row.title);
        }
        // A creation through the link has to replace the file behind it. Replacing the link itself
        // would leave two separate dictionaries under the two names.
        EXPECT_TRUE(std::filesystem::is_symlink(file("waited-link.dic")));
    }

    // A name where nothing stands is given its dictionary at once, even while the name's lock is held: so the
    // checking service makes a missing dictionary under that lock.
    const std::u16string fresh = u16(file("fresh.dic"));
    // Holds the lock of a name at which no file exists. Nobody releases it during the call below,
    // so a creation that waited here would end as busy.
    LockHolder namer(file("fresh.dic"));
    ASSERT_TRUE(namer.held());
    ASSERT_EQ(utility_->CreateDic(Bstr(fresh).get(), Bstr(u"新しい").get(), nullptr, nullptr, nullptr), S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    ASSERT_EQ(utility_->GetDicInfo(Bstr(fresh).get(), title.put(), summary.put(), copyright.put()), S_OK);
    EXPECT_EQ(title.view(), u"新しい");
}

// A dictionary of the other kind is refused in either slot with 166 at the slot's position, by the utility of its
// own and by the proofreading object's (whose engine never hears of it); the proofreading object's own SetDicPath
// asks its engine first, which refuses the file as a dictionary of another format (5) naming the slot. The paths
// set before stay, and the utility goes on working with them. The word-file question and creation check the path
// first: empty 101, longer than 256 bytes 103, no such file 165, a folder 101.
TEST_F(DictionaryClient, ADictionaryOfTheOtherKindOrAnUnusablePathIsRefusedWithItsCode) {
    const std::u16string user = newUserDic("kind-user.dic"), otherUser = newUserDic("kind-other-user.dic");
    const std::filesystem::path systemCopy = file("kind-system-copy.dic");
    // A copy under another path is needed: the path of the current system dictionary itself is
    // refused as such with 104, before its kind plays a part, while the copy gets 166.
    std::filesystem::copy_file(ferro::platform::toUtf8(shared_->systemDic), systemCopy);
    const std::u16string system = u16(systemCopy);
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    ComPtr<IZmUserDicUtil5T2> standalone;
    ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.UserDicUtil.2", nullptr, IZmUserDicUtil5T2::iid,
                                       standalone.putVoid()),
              S_OK);
    // Both slots are filled with good dictionaries first, so the refusals below have something to
    // leave in place.
    ASSERT_EQ(standalone->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(shared_->systemDic).get(), nullptr), S_OK);
    ASSERT_EQ(standalone->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);

    const std::filesystem::path folder = file("word-lists");
    std::filesystem::create_directories(folder);
    const std::string prefix = folder.string() + "/";
    // 257 bytes including the four of ".txt". The file is written with a good word list, so that
    // its length is the one thing wrong with it.
    const std::filesystem::path longList = prefix + std::string(257 - prefix.size() - 4, 'w') + ".txt";
    writeList(longList, u"!!ZMPROOF_WORD1\r\n雪\tゆき\t名詞\r\n");
    VARIANT_BOOL isUnicode = VARIANT_FALSE;
    uint16_t fileType = 0;
    auto wordFile = [&](const std::u16string& path) {
        return utility_->GetWordFileInfo(Bstr(path).get(), &isUnicode, &fileType);
    };
    auto user16 = [](uint32_t c) { return static_cast<HRESULT>(0x80040000 | (0x4000 + c)); };
    // The same value as kProtectedDicRefused, code 5 of the proofreading engine, and here it comes
    // from a file of the wrong kind.
    constexpr HRESULT kOtherFormat = static_cast<HRESULT>(0x80041005);
    // The error is a function because the rows ask three different objects. The loop must make the
    // call first and then read the error from the object that was called.
    const struct {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT result;
        std::function<std::pair<uint32_t, uint32_t>()> error;
        std::pair<uint32_t, uint32_t> expected;
    } rows[] = {
        {"standalone utility: the system dictionary as user dictionary",
         [&] { return standalone->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(system).get(), nullptr); },
         user16(166), [&] { return errorInfoOf(*standalone.get()); }, {166, 2}},
        {"standalone utility: a user dictionary as system dictionary",
         [&] { return standalone->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(otherUser).get(), nullptr); },
         user16(166), [&] { return errorInfoOf(*standalone.get()); }, {166, 1}},
        {"the proofreading object's utility: the system dictionary as user dictionary",
         [&] { return utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(system).get(), nullptr); },
         user16(166), [&] { return utilityError(); }, {166, 2}},
        {"the proofreading object's utility: a user dictionary as system dictionary",
         [&] { return utility_->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(otherUser).get(), nullptr); },
         user16(166), [&] { return utilityError(); }, {166, 1}},
        {"the proofreading object: the system dictionary as user dictionary",
         [&] { return proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(system).get()); }, kOtherFormat,
         [&] { return errorInfoOf(*proofread_.get()); }, {5, 2}},
        {"the proofreading object: a user dictionary as system dictionary",
         [&] { return proofread_->SetDicPath(Bstr(u"校正用システム辞書").get(), Bstr(otherUser).get()); }, kOtherFormat,
         [&] { return errorInfoOf(*proofread_.get()); }, {5, 1}},
        {"word file: empty path", [&] { return wordFile(u""); }, user16(101), [&] { return utilityError(); }, {101, 0}},
        {"word file: 257 bytes", [&] { return wordFile(u16(longList)); }, user16(103), [&] { return utilityError(); },
         {103, 0}},
        {"word file: no such file", [&] { return wordFile(u16(file("no-list.txt"))); }, user16(165),
         [&] { return utilityError(); }, {165, 0}},
        {"creation: an existing folder",
         [&] {
             return utility_->CreateDic(Bstr(u16(folder)).get(), Bstr(u"題").get(), nullptr, nullptr, nullptr);
         },
         user16(101), [&] { return utilityError(); }, {101, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(row.error(), row.expected);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // Nothing of the refused paths was taken: both objects work on with the dictionaries set before.
    for (IZmUserDicUtil5T2* utility : {standalone.get(), utility_.get()}) {
        Bstr path;
        // Asked of both utilities, since a refusal has to leave the paths as they were in the
        // independent one as well as in the shared one.
        ASSERT_EQ(utility->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), path.put()), S_OK);
        EXPECT_EQ(path.view(), user);
        ASSERT_EQ(utility->GetDicPath(Bstr(u"校正用システム辞書").get(), path.put()), S_OK);
        EXPECT_EQ(path.view(), shared_->systemDic);
    }
    for (const char16_t* id : {u"校正用ユーザー辞書", u"校正用システム辞書"}) {
        Bstr path;
        ASSERT_EQ(proofread_->GetDicPath(Bstr(id).get(), path.put()), S_OK);
        // id is a pointer; the string view makes this a comparison of the text and not of two
        // addresses.
        EXPECT_EQ(path.view(), id == std::u16string_view(u"校正用ユーザー辞書") ? user : shared_->systemDic);
    }
    ASSERT_EQ(standalone->AppendWord(newWord(u"種類語", u"しゅるいご").get()), S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    // Added through the standalone utility and listed through the shared one: both have the same
    // user dictionary file set, so the word passes from one to the other by way of the file.
    const std::vector<std::u16string> words = listWords();
    EXPECT_NE(std::find(words.begin(), words.end(), u"種類語"), words.end());

    // A user dictionary replaced by a system dictionary after it was set is refused by the requests alike.
    const std::u16string replaced = newUserDic("kind-replaced.dic");
    ASSERT_EQ(standalone->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(replaced).get(), nullptr), S_OK);
    // The path stays set while the file under it changes its kind, so the requests below can
    // notice it only by looking at the file again.
    std::filesystem::copy_file(systemCopy, file("kind-replaced.dic"), std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(standalone->AppendWord(newWord(u"置換語", u"ちかんご").get()), user16(166));
    EXPECT_EQ(errorInfoOf(*standalone.get()), std::make_pair(166u, 2u));
    ComPtr<IUnknown> listed;
    // Listing is refused in the same way as adding, so a request that only reads makes the same
    // check.
    EXPECT_EQ(standalone->GetWords(1, listed.put()), user16(166));
    EXPECT_EQ(errorInfoOf(*standalone.get()), std::make_pair(166u, 2u));
}

// GetErrorInfo tells the last failure: a method that succeeds after it leaves its code (its position is set to 0
// as a request starts); only GetWordFileInfo clears it.
TEST_F(DictionaryClient, ASuccessLeavesTheCodeOfTheLastFailure) {
    const std::u16string user = newUserDic("after-failure.dic");
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(user).get()), S_OK);
    ASSERT_EQ(utility_->AppendWord(newWord(u"残る語", u"のこるご").get()), S_OK);
    // The export comes last on purpose: it writes after-failure.txt, which the question about the
    // word file's kind needs further down.
    const struct {
        const char* what;
        std::function<HRESULT()> call;
    } successes[] = {
        {"GetWords", [&] { ComPtr<IUnknown> out; return utility_->GetWords(1, out.put()); }},
        {"GetIgnoreKeys", [&] { ComPtr<IUnknown> out; return utility_->GetIgnoreKeys(1, out.put()); }},
        {"ClearIgnoreKeys", [&] { return utility_->ClearIgnoreKeys(1); }},
        {"OptimizeDic", [&] { return utility_->OptimizeDic(1); }},
        {"AppendWord", [&] { return utility_->AppendWord(newWord(u"足す語", u"たすご").get()); }},
        {"GetDicPath", [&] { Bstr out; return utility_->GetDicPath(Bstr(u"校正用ユーザー辞書").get(), out.put()); }},
        {"ExportText",
         [&] {
             int32_t out = 0, outIgnores = 0;
             return utility_->ExportText(1, Bstr(u16(file("after-failure.txt"))).get(), nullptr, 0, 0, nullptr,
                                         nullptr, &out, &outIgnores);
         }},
    };
    for (const auto& row : successes) {
        SCOPED_TRACE(row.what);
        // Each round first makes a known failure, 104 at position 2, so that what is read after
        // the successful call was left by this round and not by an earlier one.
        ASSERT_EQ(utility_->SetDicPath(Bstr(u"校正用ユーザー辞書").get(), Bstr(shared_->systemDic).get(), nullptr),
                  static_cast<HRESULT>(0x80040000 | (0x4000 + 104)));
        ASSERT_EQ(utilityError(), std::make_pair(104u, 2u));
        EXPECT_EQ(row.call(), S_OK);
        EXPECT_EQ(utilityError().first, 104u);
    }
    // Read after the last successful call: the code of the failure is still there, but its
    // position has gone from 2 to 0.
    EXPECT_EQ(utilityError(), std::make_pair(104u, 0u));

    // Reading a word file's kind clears the code.
    VARIANT_BOOL isUnicode = VARIANT_FALSE;
    uint16_t fileType = 0;
    ASSERT_EQ(utility_->GetWordFileInfo(Bstr(u16(file("after-failure.txt"))).get(), &isUnicode, &fileType), S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    // The one call here that sets the code back to 0, which is why it stands outside the table of
    // the calls that keep it.
    EXPECT_EQ(utilityError(), std::make_pair(0u, 0u));
}

// The option that skips capitalised words skips a word whose only capital is its first letter, and nothing
// else: names and code written in small letters, a word with inner capitals and a short unknown word are checked.
TEST_F(DictionaryClient, TheOptionThatSkipsCapitalisedWordsSkipsOnlyThose) {
    const std::string data = FERROLINT_DATA_DIR_PATH;
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"スペルチェック英単語辞書").get(),
                                     Bstr(ferro::platform::fromUtf8(data + "/ZMENG2.DSS")).get()),
              S_OK);
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"スペルチェック日本語名称辞書").get(),
                                     Bstr(ferro::platform::fromUtf8(data + "/ZMJPNNM.DSS")).get()),
              S_OK);
    // Both options live in the shared object, so the test switches them off again at its end.
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"スペルチェック（マスター）").get(), 1), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"（無視）先頭大文字単語").get(), 1), S_OK);
    // Each spelling finding as "text>first candidate (reason)".
    auto spellingFindings = [&](const char16_t* text) {
        std::vector<std::u16string> out;
        EXPECT_EQ(proofread_->CheckStyle(1, Bstr(text).get()), S_OK);
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(proofread_->get_StyleResults(unknown.put()), S_OK);
        ComPtr<IZmStyleResults5T> results = unknown.as<IZmStyleResults5T>();
        int32_t count = 0;
        if (results) results->get_Count(&count);
        for (int32_t i = 0; i < count; ++i) {
            ComPtr<IUnknown> item;
            results->get_Item(i, item.put());
            ComPtr<IZmStyleResult5T> finding = item.as<IZmStyleResult5T>();
            uint16_t id = 0;
            finding->get_FunctionID(&id);
            // Findings with an ID below 0x8000 come from other checks and are left out, so the
            // rows do not depend on which style options are on.
            if (id < 0x8000) continue;
            Bstr found, reason;
            finding->get_Text(found.put());
            finding->get_Reason(reason.put());
            std::u16string line(found.view());
            ComPtr<IUnknown> listUnknown;
            finding->get_Alternatives(listUnknown.put());
            int32_t candidates = 0;
            listUnknown.as<IZmAlternatives5T>()->get_Count(&candidates);
            // A finding without candidates keeps only its text and reason. So qzx ends as "qzx
            // (reason)" while paris becomes "paris>Paris (reason)".
            if (candidates > 0) {
                ComPtr<IUnknown> candidate;
                listUnknown.as<IZmAlternatives5T>()->get_Item(0, candidate.put());
                Bstr hyoki;
                candidate.as<IZmAlternative5T>()->get_Hyoki(hyoki.put());
                line += u">" + std::u16string(hyoki.view());
            }
            out.push_back(line + u" (" + std::u16string(reason.view()) + u")");
        }
        return out;
    };
    const std::u16string capitals = u"大文字小文字を誤っている可能性があります";
    const std::u16string unknownWord = u"辞書に登録されていません";
    // The first four rows are known words written in the wrong case, with the right form as
    // candidate. qzx is unknown and written small, so it is still told, while Qzxwv, just as
    // unknown, is passed over for its one leading capital.
    const struct {
        const char16_t* text;
        std::vector<std::u16string> findings;
    } rows[] = {
        {u"We went to paris.", {u"paris>Paris (" + capitals + u")"}},
        {u"He is from london.", {u"london>London (" + capitals + u")"}},
        {u"hELLO there.", {u"hELLO>hello (" + capitals + u")"}},
        {u"会議はmondayに開く。", {u"monday>Monday (" + capitals + u")"}},
        {u"このコマンドはqzxを使う。", {u"qzx (" + unknownWord + u")"}},
        // A word whose only capital is its first letter is not checked.
        {u"We met Qzxwv there.", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(spellingFindings(row.text), row.findings) << ferro::platform::toUtf8(row.text);
    // The proofreading object is shared, so with the switch left on the checks of later tests
    // would look for spelling errors as well.
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"スペルチェック（マスター）").get(), 0), S_OK);
    ASSERT_EQ(proofread_->SetNumericProperty(Bstr(u"（無視）先頭大文字単語").get(), 0), S_OK);
}

// Takes the spelling utility through what the other tests do for the user-dictionary utility:
// paths, ignored words, own words, an import with events and the tidying of the dictionary.
TEST_F(DictionaryClient, SpellingWordsAreAppendedIgnoredAndListed) {
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(proofread_->get_SpellDicUtil(unknown.put()), S_OK);
    ComPtr<IZmSpellDicUtil5T> spelling = unknown.as<IZmSpellDicUtil5T>();
    ASSERT_TRUE(spelling);
    const std::string data = FERROLINT_DATA_DIR_PATH;
    const std::u16string user = u16(file("SPELL.DSS"));
    ASSERT_EQ(spelling->CreateDic2(Bstr(user).get(), Bstr(u"spelling").get(), nullptr), S_OK);
    ASSERT_EQ(proofread_->SetDicPath(Bstr(u"スペルチェック英単語辞書").get(),
                                     Bstr(ferro::platform::fromUtf8(data + "/ZMENG2.DSS")).get()),
              S_OK);
    ASSERT_EQ(spelling->SetDicPath2(Bstr(u"スペルチェック日本語名称辞書").get(),
                                    Bstr(ferro::platform::fromUtf8(data + "/ZMJPNNM.DSS")).get(), nullptr),
              S_OK);
    ASSERT_EQ(spelling->SetDicPath2(Bstr(u"スペルチェックユーザー辞書").get(), Bstr(user).get(), nullptr), S_OK);
    Bstr path;
    // Set through the spelling utility and read through the proofreading object, so the path has
    // travelled from one to the other.
    ASSERT_EQ(proofread_->GetDicPath(Bstr(u"スペルチェックユーザー辞書").get(), path.put()), S_OK);
    EXPECT_EQ(path.view(), user);
    Bstr title;
    ASSERT_EQ(spelling->GetDicInfo(Bstr(user).get(), title.put()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_EQ(title.view(), u"spelling");
    EXPECT_LT(spelling->GetDicInfo(Bstr(u16(file("nothing.dss"))).get(), title.put()), 0);

    // This list gives its items as plain strings, unlike the word lists of the user dictionary,
    // whose items are objects to be asked for their text.
    auto texts = [](IUnknown* list) {
        std::vector<std::u16string> out;
        ComPtr<IZmSpells5T> spells = ComPtr<IUnknown>(list).as<IZmSpells5T>();
        int32_t count = 0;
        spells->get_Count(&count);
        for (int32_t i = 0; i < count; ++i) {
            Bstr word;
            spells->get_Item(i, word.put());
            out.emplace_back(word.view());
        }
        return out;
    };
    ASSERT_EQ(spelling->AppendIgnoreWord(Bstr(u"Ferrolint").get()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    ComPtr<IUnknown> list;
    ASSERT_EQ(spelling->GetIgnoreWords(list.put()), S_OK);
    EXPECT_EQ(texts(list.get()), std::vector<std::u16string>{u"Ferrolint"});
    ASSERT_EQ(spelling->DeleteIgnoreWord(Bstr(u"Ferrolint").get()), S_OK);
    ASSERT_EQ(spelling->GetIgnoreWords(list.put()), S_OK);
    EXPECT_TRUE(texts(list.get()).empty());

    ASSERT_EQ(spelling->AppendWord(Bstr(u"vantrel").get()), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    ASSERT_EQ(spelling->AppendWord(Bstr(u"orvika").get()), S_OK);
    ASSERT_EQ(spelling->GetWords(list.put()), S_OK);
    // Added as vantrel, then orvika, but listed the other way round: the comparison expects
    // alphabetical order, without sorting in the test.
    EXPECT_EQ(texts(list.get()), (std::vector<std::u16string>{u"orvika", u"vantrel"}));
    ASSERT_EQ(spelling->DeleteWord(Bstr(u"orvika").get()), S_OK);
    ASSERT_EQ(spelling->GetWords(list.put()), S_OK);
    EXPECT_EQ(texts(list.get()), std::vector<std::u16string>{u"vantrel"});
    // A word the English dictionary holds is refused with its own code.
    EXPECT_EQ(spelling->AppendWord(Bstr(u"apple").get()), static_cast<HRESULT>(0x80040000 | (0x5000 + 44)));
    // The name of no dictionary at all is refused with the spelling utility's own code 51,
    // 0x80045033, whereas GetDefaultDicPath of the proofreading object answers the same name with
    // E_INVALIDARG.
    EXPECT_EQ(spelling->SetDicPath2(Bstr(u"辞書ではない").get(), Bstr(user).get(), nullptr),
              static_cast<HRESULT>(0x80040000 | (0x5000 + 51)));

    // A spelling word list imported with Progress events; a word of the English dictionary is refused.
    std::ofstream(file("SPELL.TXT"), std::ios::binary) << "!!SPELL2\r\nbrevonx\r\napple\r\ndunmerex\r\n";
    ObjectPtr<ProgressSink> sink;
    ASSERT_EQ(Object<ProgressSink>::create(sink), S_OK);
    ComPtr<IConnectionPoint> events;
    ASSERT_EQ(spelling.as<IConnectionPointContainer>()->FindConnectionPoint(IID__IZmSpellDicUtilEvents5T, events.put()),
              S_OK);
    // Kept here and not in cookies_, because TearDown returns those to the point of the
    // user-dictionary utility, which does not know this connection.
    std::uint32_t cookie = 0;
    ASSERT_EQ(events->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
    int32_t ok = -1, refused = -1;
    ASSERT_EQ(spelling->ImportText(4, Bstr(u16(file("SPELL.TXT"))).get(), 0, Bstr(u16(file("SPELL-LOG.TXT"))).get(), 0,
                                   &ok, &refused),
              S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    // brevonx and dunmerex are registered. apple stands in the English dictionary and is refused,
    // as it was when added by hand, and the import goes on behind it.
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(refused, 1);
    // Starts as true so that the false below must have been written by the call; the file is plain
    // bytes without a mark.
    VARIANT_BOOL unicode = VARIANT_TRUE;
    uint16_t type = 0;
    ASSERT_EQ(spelling->GetWordFileInfo(Bstr(u16(file("SPELL.TXT"))).get(), &unicode, &type), S_OK)
        << ferro::platform::toUtf8(takeErrorDescription());
    EXPECT_EQ(unicode, VARIANT_FALSE);
    EXPECT_NE(type, 0);
    ASSERT_GE(sink->events.size(), 2u);
    EXPECT_EQ(sink->events.front().status, 0);
    EXPECT_EQ(sink->events.back().status, 2);
    EXPECT_EQ(sink->events.back().tag, 4u);
    ASSERT_EQ(spelling->GetWords(list.put()), S_OK);
    EXPECT_EQ(texts(list.get()), (std::vector<std::u16string>{u"brevonx", u"dunmerex", u"vantrel"}));
    // The third argument is 0 in the import that works and 1 here, which this utility does not
    // accept. The count is set to 0 all the same, so a caller does not read the 2 of the import
    // before.
    EXPECT_EQ(spelling->ImportText(4, Bstr(u16(file("SPELL.TXT"))).get(), 1, nullptr, 0, &ok, &refused), E_INVALIDARG);
    EXPECT_EQ(ok, 0);

    // Cleared so that the events counted below are those of the optimising run and not of the
    // import.
    sink->events.clear();
    ASSERT_EQ(spelling->OptimizeDic(5), S_OK) << ferro::platform::toUtf8(takeErrorDescription());
    ASSERT_FALSE(sink->events.empty());
    EXPECT_EQ(sink->events.back().status, 2);
    ASSERT_EQ(spelling->GetWords(list.put()), S_OK);
    // Optimising rewrites how the words are kept, not which: the three words are still listed.
    EXPECT_EQ(texts(list.get()).size(), 3u);
    // The fixture does not know this sink, so the test disconnects it itself while the connection
    // point is still at hand.
    events->Unadvise(cookie);
}

}  // namespace
}  // namespace zmprf::com::testing
