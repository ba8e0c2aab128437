// The spelling-dictionary utility as a client uses it, on an object of its own: the error code, position and
// text of each failure, the keyword of a protected user dictionary (its signature checked and written), the
// checks of the imports before anything is opened, and the Progress events of the long methods.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/com/interfaces.h"
#include "engine/foundation/file_signature.h"
#include "engine/foundation/path_utils.h"
#include "error_description.h"
#include "other_processes.h"
#include "platform/codec.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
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

constexpr char16_t kUser[] = u"スペルチェックユーザー辞書";
constexpr char16_t kEnglish[] = u"スペルチェック英単語辞書";
constexpr char16_t kNames[] = u"スペルチェック日本語名称辞書";

constexpr HRESULT spelling(uint32_t code) { return static_cast<HRESULT>(0x80040000u | (0x5000u + code)); }

std::u16string u16(const std::filesystem::path& path) { return ferro::platform::fromUtf8(path.string()); }

class SpellDicUtilClient : public ::testing::Test {
protected:
    struct Shared {
        TempFolder folder;
        ScopedEnv registry{"FERROLINT_REGISTRY_DIR", folder.path().string()};
        Library library;
        DllRegisterServerFunction unregisterServer = nullptr;
    };

    static void SetUpTestSuite() {
        shared_ = new Shared;
        shared_->library = Library::loadPath(FERROLINT_ORVIKA_PATH);
        ASSERT_TRUE(shared_->library.isOpen());
        auto registerServer = shared_->library.function<DllRegisterServerFunction>("DllRegisterServer");
        shared_->unregisterServer = shared_->library.function<DllRegisterServerFunction>("DllUnregisterServer");
        ASSERT_TRUE(registerServer && shared_->unregisterServer);
        ASSERT_EQ(registerServer(), S_OK);
    }
    static void TearDownTestSuite() {
        if (shared_ && shared_->unregisterServer) shared_->unregisterServer();
        delete shared_;
        shared_ = nullptr;
    }

    // A utility of its own with the two system dictionaries and a new user dictionary set.
    void SetUp() override {
        ASSERT_TRUE(shared_);
        ASSERT_EQ(coCreateInstanceByProgId(u"ZmProofReadCore5T.SpellDicUtil.1", nullptr, IZmSpellDicUtil5T::iid,
                                           utility_.putVoid()),
                  S_OK);
        const std::string data = FERROLINT_DATA_DIR_PATH;
        english_ = ferro::platform::fromUtf8(data + "/ZMENG2.DSS");
        ASSERT_EQ(setPath(kEnglish, english_), S_OK) << describe();
        ASSERT_EQ(setPath(kNames, ferro::platform::fromUtf8(data + "/ZMJPNNM.DSS")), S_OK) << describe();
        user_ = create("USER.DSS");
        ASSERT_EQ(setPath(kUser, user_), S_OK) << describe();
        setErrorInfo(nullptr);
    }
    void TearDown() override {
        if (events_) events_->Unadvise(cookie_);
    }

    std::u16string file(const std::string& name) const { return u16(folder_.path() / name); }
    std::u16string create(const std::string& name, const char16_t* keyword = u"") {
        const std::u16string path = file(name);
        EXPECT_EQ(utility_->CreateDic2(Bstr(path).get(), Bstr(u"title").get(), Bstr(keyword).get()), S_OK)
            << describe();
        return path;
    }
    HRESULT setPath(const char16_t* id, const std::u16string& path, const char16_t* keyword = u"") {
        return utility_->SetDicPath2(Bstr(id).get(), Bstr(path).get(), Bstr(keyword).get());
    }
    std::pair<uint32_t, uint32_t> error() { return errorInfoOf(*utility_.get()); }
    std::string describe() { return ferro::platform::toUtf8(takeErrorDescription()); }
    ObjectPtr<ProgressSink> sink() {
        ObjectPtr<ProgressSink> s;
        EXPECT_EQ(Object<ProgressSink>::create(s), S_OK);
        EXPECT_EQ(utility_.as<IConnectionPointContainer>()->FindConnectionPoint(IID__IZmSpellDicUtilEvents5T,
                                                                                 events_.put()),
                  S_OK);
        EXPECT_EQ(events_->Advise(static_cast<IDispatch*>(s.get()), &cookie_), S_OK);
        return s;
    }
    std::vector<int16_t> statuses(const ProgressSink& s) {
        std::vector<int16_t> out;
        for (const ProgressEvent& e : s.events) out.push_back(e.status);
        return out;
    }

    static Shared* shared_;
    TempFolder folder_;
    ComPtr<IZmSpellDicUtil5T> utility_;
    std::u16string english_, user_;
    ComPtr<IConnectionPoint> events_;
    std::uint32_t cookie_ = 0;
};

SpellDicUtilClient::Shared* SpellDicUtilClient::shared_ = nullptr;

struct Row {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT result;
    uint32_t code, position;
    const char16_t* text = nullptr;  // the error object's description, when checked
};

// Each failure gives its own code and the dictionary or file it concerns; a success resets them to 0.
TEST_F(SpellDicUtilClient, FailuresGiveTheirCodePositionAndText) {
    ASSERT_EQ(utility_->AppendWord(Bstr(u"orvika").get()), S_OK) << describe();
    std::ofstream(folder_.path() / "WORDS.TXT", std::ios::binary) << "!!ZMPROOF_WORD1\r\n";
    std::ofstream(folder_.path() / "SPELL.TXT", std::ios::binary) << "!!SPELL1\r\nbrevonx\r\n";
    VARIANT_BOOL unicode = VARIANT_TRUE;
    uint16_t type = 0;
    auto word = [&](const std::u16string& w) { return utility_->AppendWord(Bstr(w).get()); };
    const Row rows[] = {
        {"a word of 70 letters", [&] { return word(std::u16string(70, u'a')); }, spelling(41), 41, 0,
         u"登録できる単語は64文字までです"},
        {"a word of 130 bytes, refused before the engine", [&] { return word(std::u16string(130, u'a')); },
         spelling(41), 41, 0},
        {"a word of the English dictionary", [&] { return word(u"apple"); }, spelling(44), 44, 0,
         u"英単語辞書に登録されています"},
        {"a word already registered", [&] { return word(u"orvika"); }, spelling(13), 13, 0,
         u"すでに登録されています"},
        {"a word CP932 cannot hold", [&] { return word(u"𠮷"); }, spelling(42), 42, 0},
        {"a success after failures", [&] { return word(u"vantrelx"); }, S_OK, 0, 0},
        {"a keyword of 31 units",
         [&] { return setPath(kUser, user_, std::u16string(31, u'秘').c_str()); }, spelling(57), 57, 0},
        {"an unknown identifier", [&] { return setPath(u"スペルチェック辞書", user_); }, spelling(51), 51, 0},
        {"an empty path", [&] { return setPath(kUser, u""); }, spelling(38), 38, 0},
        {"no such file", [&] { return setPath(kUser, file("NONE.DSS")); }, spelling(6), 6, 5},
        {"the English dictionary as user dictionary", [&] { return setPath(kUser, english_); }, spelling(7), 7, 5},
        {"a learnt pair whose word has 65 units",
         [&] { return utility_->AppendReplace(Bstr(std::u16string(65, u'a')).get(), Bstr(u"b").get()); },
         spelling(41), 41, 0},
        {"a learnt pair without its target",
         [&] { return utility_->AppendReplace(Bstr(u"helo").get(), Bstr(u"").get()); }, spelling(38), 38, 0},
        {"a learnt pair of a word with itself: nothing to learn",
         [&] { return utility_->AppendReplace(Bstr(u"helo").get(), Bstr(u"helo").get()); }, S_OK, 0, 0},
        {"a word list of the proofreading dictionary",
         [&] { return utility_->GetWordFileInfo(Bstr(file("WORDS.TXT")).get(), &unicode, &type); },
         spelling(203), 203, 0},
        {"a word list that is not there",
         [&] { return utility_->GetWordFileInfo(Bstr(file("NONE.TXT")).get(), &unicode, &type); }, spelling(165),
         165, 0},
        {"a spelling word list",
         [&] { return utility_->GetWordFileInfo(Bstr(file("SPELL.TXT")).get(), &unicode, &type); }, S_OK, 0, 0},
        {"a new dictionary on the English dictionary's path in other letter case",
         [&] {
             std::u16string upper = english_;
             upper.replace(upper.size() - 10, 10, u"zmeng2.dss");
             return utility_->CreateDic2(Bstr(upper).get(), Bstr(u"x").get(), nullptr);
         },
         spelling(34), 34, 0},
        {"a title of 61 bytes",
         [&] { return utility_->CreateDic2(Bstr(file("T.DSS")).get(), Bstr(std::u16string(61, u't')).get(), nullptr); },
         spelling(55), 55, 0},
        {"a path of an unknown identifier", [&] {
             Bstr path;
             return utility_->GetDicPath(Bstr(u"辞書").get(), path.put());
         },
         spelling(51), 51, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setErrorInfo(nullptr);
        EXPECT_EQ(row.call(), row.result);
        const std::u16string description = takeErrorDescription();
        if (row.text) {
            EXPECT_EQ(description, row.text);
        }
        if (row.result == S_OK) {
            EXPECT_EQ(description, u"<none>");
        }
        EXPECT_EQ(error(), std::make_pair(row.code, row.position));
    }
    EXPECT_EQ(type, 100);
    EXPECT_EQ(unicode, VARIANT_FALSE);

    // A word of the English dictionary made invalid is listed as such, and valid again when validated.
    ASSERT_EQ(utility_->InvalidateWord(Bstr(u"apple").get()), S_OK) << describe();
    ComPtr<IUnknown> invalid;
    ASSERT_EQ(utility_->GetInvalidWords(invalid.put()), S_OK);
    Bstr listed;
    EXPECT_EQ(invalid.as<IZmSpells5T>()->get_Item(0, listed.put()), S_OK);
    EXPECT_EQ(listed.view(), u"apple");
    ASSERT_EQ(utility_->ValidateWord(Bstr(u"apple").get()), S_OK) << describe();
    ASSERT_EQ(utility_->GetInvalidWords(invalid.put()), S_OK);
    int32_t count = -1;
    invalid.as<IZmSpells5T>()->get_Count(&count);
    EXPECT_EQ(count, 0);

    // ClearDicPath keeps the last failure; the path of the user dictionary is gone afterwards.
    EXPECT_EQ(word(u""), spelling(42));
    const auto before = error();
    EXPECT_EQ(utility_->ClearDicPath(), S_OK);
    EXPECT_EQ(error(), before);
    EXPECT_EQ(word(u"orvikax"), spelling(3));
    EXPECT_EQ(error(), std::make_pair(3u, 3u));  // the English dictionary is missing first
}

// A dictionary made with a keyword is protected: it is signed with the keyword, every operation proves the
// keyword, every change signs it again; a wrong keyword is refused with 58.
TEST_F(SpellDicUtilClient, AProtectedDictionaryTakesOnlyItsKeyword) {
    const std::u16string locked = create("LOCKED.DSS", u"ひみつ");
    char identifier[8] = {};
    ASSERT_EQ(readFileBytesAt(locked, identifier, 8, 8), 8u);
    EXPECT_EQ(std::string(identifier, 8), std::string("ZMENG2U\x7F", 8));
    SignatureLayout layout = kSpellDictionarySignatureLayout;
    EXPECT_TRUE(verifyFileSignature(layout, locked, u"ひみつ"));
    EXPECT_FALSE(verifyFileSignature(layout, locked, u"違う"));
    // Without a keyword: an open dictionary, not signed.
    const std::u16string open = create("OPEN.DSS");
    unsigned char signature[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(readFileBytesAt(open, identifier, 8, 8), 8u);
    EXPECT_EQ(std::string(identifier, 8), std::string("ZMENG2U\0", 8));
    ASSERT_EQ(readFileBytesAt(open, signature, 32, 8), 8u);
    EXPECT_EQ(std::vector<unsigned char>(signature, signature + 8), std::vector<unsigned char>(8, 0));

    // The title is readable without the keyword.
    Bstr title;
    EXPECT_EQ(utility_->GetDicInfo(Bstr(locked).get(), title.put()), S_OK) << describe();
    EXPECT_EQ(title.view(), u"title");

    EXPECT_EQ(setPath(kUser, locked, u"違う"), spelling(58));
    EXPECT_EQ(takeErrorDescription(), u"保護キーワードが一致しません。");
    EXPECT_EQ(error(), std::make_pair(58u, 5u));
    EXPECT_EQ(setPath(kUser, locked), spelling(58));
    ASSERT_EQ(setPath(kUser, locked, u"ひみつ"), S_OK) << describe();
    ASSERT_EQ(utility_->AppendWord(Bstr(u"ferrolintx").get()), S_OK) << describe();
    ASSERT_EQ(utility_->AppendIgnoreWord(Bstr(u"Ferrolint").get()), S_OK) << describe();
    EXPECT_TRUE(verifyFileSignature(layout, locked, u"ひみつ"));

    // An open dictionary set with a keyword is never signed by a change.
    ASSERT_EQ(setPath(kUser, open, u"ひみつ"), S_OK) << describe();
    ASSERT_EQ(utility_->AppendWord(Bstr(u"ferrolintx").get()), S_OK) << describe();
    ASSERT_EQ(readFileBytesAt(open, signature, 32, 8), 8u);
    EXPECT_EQ(std::vector<unsigned char>(signature, signature + 8), std::vector<unsigned char>(8, 0));

    // A protected dictionary that an earlier version left unsigned takes any keyword and is signed with the
    // keyword of its first change.
    const std::u16string unsigned_ = create("UNSIGNED.DSS", u"古い");
    const unsigned char zeros[8] = {};
    ASSERT_EQ(writeFileBytesAt(unsigned_, zeros, 32, 8), 8u);
    ASSERT_EQ(setPath(kUser, unsigned_, u"新しい"), S_OK) << describe();
    ASSERT_EQ(utility_->AppendWord(Bstr(u"ferrolintx").get()), S_OK) << describe();
    EXPECT_TRUE(verifyFileSignature(layout, unsigned_, u"新しい"));
    EXPECT_EQ(setPath(kUser, unsigned_, u"古い"), spelling(58));

    // Importing the protected dictionary takes its keyword: a wrong one is refused after the start was told.
    ASSERT_EQ(setPath(kUser, create("TARGET.DSS")), S_OK);
    ObjectPtr<ProgressSink> events = sink();
    int32_t taken = -1, refused = -1;
    EXPECT_EQ(utility_->ImportDic2(7, Bstr(locked).get(), Bstr(u"違う").get(), nullptr, 0, &taken, &refused),
              spelling(58));
    EXPECT_EQ(error(), std::make_pair(58u, 0u));
    EXPECT_EQ(statuses(*events.get()), (std::vector<int16_t>{0, 4}));
    EXPECT_EQ(taken, 0);
    events->events.clear();
    EXPECT_EQ(utility_->ImportDic2(7, Bstr(locked).get(), Bstr(u"ひみつ").get(), nullptr, 0, &taken, &refused), S_OK)
        << describe();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(events->events.back().status, 2);
}

// A full ignore list refuses the next word with code 16 instead of pushing the oldest words out.
TEST_F(SpellDicUtilClient, AFullIgnoreListRefusesTheNextWord) {
    HRESULT hr = S_OK;
    int added = 0;
    for (; added < 200; ++added) {
        char word[16];
        std::snprintf(word, sizeof word, "word%03d", added);
        hr = utility_->AppendIgnoreWord(Bstr(ferro::platform::fromUtf8(word)).get());
        if (hr != S_OK) break;
    }
    EXPECT_EQ(added, 128);  // 128 words of 7 bytes and their NULs fill the 1024 bytes
    EXPECT_EQ(hr, spelling(16));
    EXPECT_EQ(error(), std::make_pair(16u, 0u));
    ComPtr<IUnknown> list;
    ASSERT_EQ(utility_->GetIgnoreWords(list.put()), S_OK);
    int32_t count = 0;
    list.as<IZmSpells5T>()->get_Count(&count);
    EXPECT_EQ(count, 128);
    Bstr first;
    list.as<IZmSpells5T>()->get_Item(0, first.put());
    EXPECT_EQ(first.view(), u"word000");
}

// The checks of an import come before anything is opened or told to the sinks.
TEST_F(SpellDicUtilClient, AnImportChecksItsPathsFirst) {
    std::ofstream(folder_.path() / "SPELL.TXT", std::ios::binary) << "!!SPELL2\r\nbrevonx\r\ndunmerex\r\n";
    const std::u16string list = file("SPELL.TXT");
    ObjectPtr<ProgressSink> events = sink();
    int32_t taken = -1, refused = -1;
    auto import = [&](const std::u16string& source, const std::u16string& log, uint16_t mode) {
        return utility_->ImportText(3, Bstr(source).get(), 0, Bstr(log).get(), mode, &taken, &refused);
    };
    const Row rows[] = {
        {"a log that is the word list", [&] { return import(list, list, 0); }, spelling(2), 2, 10},
        {"log mode 2", [&] { return import(list, file("LOG.TXT"), 2); }, spelling(38), 38, 0},
        {"no word list", [&] { return import(u"", u"", 0); }, spelling(38), 38, 7},
        {"a word list that is not there", [&] { return import(file("NONE.TXT"), u"", 0); }, spelling(6), 6, 7},
        {"the user dictionary as word list", [&] { return import(user_, u"", 0); }, spelling(2), 2, 7},
        {"a log that is the user dictionary", [&] { return import(list, user_, 0); }, spelling(2), 2, 10},
        {"a log path of 256 bytes", [&] { return import(list, u"/" + std::u16string(255, u'l'), 0); }, spelling(56),
         56, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.call(), row.result);
        EXPECT_EQ(error(), std::make_pair(row.code, row.position));
        EXPECT_TRUE(events->events.empty());
        EXPECT_EQ(taken, 0);
    }
    EXPECT_EQ(utility_->ImportDic2(3, Bstr(file("NONE.DSS")).get(), nullptr, nullptr, 0, &taken, &refused),
              spelling(6));
    EXPECT_EQ(error(), std::make_pair(6u, 6u));
    // Made by a user without privileges: a log in a folder the user cannot write is told as that (50, "参照専用
    // フォルダーのため実行できません"), not as a read-only file (4) where there is no file; a read-only log file is 4.
    const std::filesystem::path closed = folder_.path() / "closed";
    std::filesystem::create_directories(closed);
    std::ofstream(folder_.path() / "READ-ONLY.TXT") << "x";
    std::filesystem::permissions(folder_.path() / "READ-ONLY.TXT", std::filesystem::perms::owner_read);
    const std::u16string source = create("SOURCE.DSS");
    const struct {
        const char* what;
        std::function<HRESULT()> call;
        uint32_t code;
    } unprivilegedRows[] = {
        {"a word-list import's log in a folder that cannot be written",
         [&] { return import(list, u16(closed / "LOG.TXT"), 0); }, 50},
        {"a dictionary import's log in a folder that cannot be written",
         [&] {
             return utility_->ImportDic2(3, Bstr(source).get(), nullptr, Bstr(u16(closed / "LOG.TXT")).get(), 0,
                                         &taken, &refused);
         },
         50},
        {"a read-only log", [&] { return import(list, file("READ-ONLY.TXT"), 0); }, 4},
    };
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    for (const auto& row : unprivilegedRows) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = unprivileged([&] {
            const HRESULT hr = row.call();
            return Outcome{hr, error().first, error().second};
        });
        EXPECT_EQ(outcome, (Outcome{spelling(row.code), row.code, 10}));
    }
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(closed));
    events->events.clear();

    // Done: started, a step for each word, finished; the counts and a success.
    ASSERT_EQ(import(list, file("LOG.TXT"), 0), S_OK) << describe();
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(error(), std::make_pair(0u, 0u));
    const std::vector<int16_t> told = statuses(*events.get());
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), 0);
    EXPECT_EQ(told.back(), 2);
    // Stopped by the sink at its first step: status 3, a success with the counts reached.
    events->events.clear();
    events->answer = [](std::size_t n) { return n == 1 ? HRESULT(1) : HRESULT(0); };
    std::ofstream(folder_.path() / "MORE.TXT", std::ios::binary) << "!!SPELL2\r\nquarnelx\r\nmorvanex\r\n";
    EXPECT_EQ(import(file("MORE.TXT"), u"", 0), 1);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(statuses(*events.get()), (std::vector<int16_t>{0, 1, 3}));
}

// An import told to append to a log that is not there yet makes it, as one told to write a new log does.
TEST_F(SpellDicUtilClient, AnImportAppendingToALogThatIsNotThereMakesIt) {
    std::ofstream(folder_.path() / "SPELL.TXT", std::ios::binary) << "!!SPELL2\r\nbrevonx\r\n";
    const std::u16string source = create("SOURCE.DSS");
    ASSERT_EQ(setPath(kUser, source), S_OK) << describe();
    ASSERT_EQ(utility_->AppendWord(Bstr(u"quarnelx").get()), S_OK) << describe();
    ASSERT_EQ(setPath(kUser, user_), S_OK) << describe();
    int32_t taken = -1, refused = -1;
    const struct {
        const char* what;
        std::function<HRESULT(const std::u16string& log)> call;
    } rows[] = {
        {"a word list",
         [&](const std::u16string& log) {
             return utility_->ImportText(1, Bstr(file("SPELL.TXT")).get(), 0, Bstr(log).get(), 1, &taken, &refused);
         }},
        {"a dictionary",
         [&](const std::u16string& log) {
             return utility_->ImportDic2(1, Bstr(source).get(), nullptr, Bstr(log).get(), 1, &taken, &refused);
         }},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "NEW-LOG-" + std::to_string(++n) + ".TXT";
        EXPECT_EQ(row.call(file(name)), S_OK) << describe();
        EXPECT_EQ(taken, 1);
        std::ifstream log(folder_.path() / name, std::ios::binary);
        std::string first;
        std::getline(log, first);
        EXPECT_EQ(first, "!!SPELL2\r");
        // Appended to the next time: the first report stays.
        EXPECT_EQ(row.call(file(name)), S_OK) << describe();
        std::ifstream again(folder_.path() / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(again)), {});
        std::size_t headers = 0;
        for (std::size_t at = text.find("!!SPELL2"); at != std::string::npos; at = text.find("!!SPELL2", at + 1))
            ++headers;
        EXPECT_EQ(headers, 2u);
    }
}

// A change of the user dictionary waits while another process changes it (holds its lock): the file stays as that
// process left it meanwhile, and the change is made once it let the lock go; one that keeps it for the whole wait
// answers 5 (sharing violation) at the user dictionary's position, the file untouched.
TEST_F(SpellDicUtilClient, AChangeWaitsForAnotherProcessesChange) {
    const std::filesystem::path file = folder_.path() / "USER.DSS";
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string before = bytes();
    {
        LockHolder holder(file);
        ASSERT_TRUE(holder.held());
        EXPECT_EQ(utility_->AppendWord(Bstr(u"kelvisx").get()), spelling(5));
        EXPECT_EQ(takeErrorDescription(), u"共有違反です");
        EXPECT_EQ(error(), std::make_pair(5u, 5u));
        EXPECT_TRUE(bytes() == before);
    }
    LockHolder holder(file);
    ASSERT_TRUE(holder.held());
    std::atomic<bool> answered{false};
    bool waited = false;
    std::string whileHeld;
    std::thread watcher([&] {
        waited = holder.waitForAWaiter(answered);
        whileHeld = bytes();
        holder.release();
    });
    const HRESULT hr = utility_->AppendIgnoreWord(Bstr(u"Kelvis").get());
    answered = true;
    watcher.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(whileHeld == before);
    EXPECT_EQ(hr, S_OK) << describe();
    ComPtr<IUnknown> list;
    ASSERT_EQ(utility_->GetIgnoreWords(list.put()), S_OK);
    Bstr first;
    ASSERT_EQ(list.as<IZmSpells5T>()->get_Item(0, first.put()), S_OK);
    EXPECT_EQ(first.view(), u"Kelvis");
}

// Two processes adding words to the user dictionary at once, one by its name and one by another name of the
// same file (a symbolic link, a path through a link to its folder): every word either was answered S_OK for is
// stored, the earlier words stay, and the dictionary opens. Through a link each took a lock of its own and wrote
// the file in place over the other's changes, leaving a file no call could open.
TEST_F(SpellDicUtilClient, TwoProcessesAddingWordsByTwoNamesOfTheDictionaryLoseNone) {
    const std::filesystem::path folder = folder_.path();
    std::filesystem::create_symlink("USER.DSS", folder / "LINK.DSS");
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_symlink(folder, folder / "sub" / "folder-link");
    std::set<std::u16string> acknowledged;
    for (const char16_t* earlier : {u"kelvisearly", u"kelvislater"}) {
        ASSERT_EQ(utility_->AppendWord(Bstr(earlier).get()), S_OK) << describe();
        acknowledged.insert(earlier);
    }
    constexpr int kWords = 60;
    // Words of letters only, none in the system dictionaries: "zq", the row, the process, two letters of n.
    auto wordOf = [](char16_t row, char16_t process, int n) {
        return std::u16string{u'z', u'q', row, process, static_cast<char16_t>(u'a' + n / 26),
                              static_cast<char16_t>(u'a' + n % 26), u'x'};
    };
    // A process adding kWords words by `path`; it writes on a pipe the number of each answered S_OK.
    auto adder = [&](const std::u16string& path, char16_t row, char16_t process) {
        int out[2];
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
            if (path != user_ && setPath(kUser, path) != S_OK) ::_exit(2);
            for (int n = 0; n < kWords; ++n) {
                if (utility_->AppendWord(Bstr(wordOf(row, process, n)).get()) != S_OK) continue;
                if (::write(out[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(out[1]);
        return std::make_pair(pid, out[0]);
    };
    const struct {
        const char* what;
        std::filesystem::path second;
        char16_t row;
    } rows[] = {
        {"by its name and through a link", folder / "LINK.DSS", u'l'},
        {"by its name and through a link to its folder", folder / "sub" / "folder-link" / "USER.DSS", u'f'},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::size_t before = acknowledged.size();
        const auto processes = {std::make_pair(adder(user_, row.row, u'a'), u'a'),
                                std::make_pair(adder(u16(row.second), row.row, u'b'), u'b')};
        for (const auto& [child, process] : processes) {
            int n = 0;
            while (::read(child.second, &n, sizeof n) == static_cast<ssize_t>(sizeof n))
                acknowledged.insert(wordOf(row.row, process, n));
            ::close(child.second);
            int status = -1;
            ::waitpid(child.first, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(acknowledged.size() - before, 2u * kWords);
    }
    ComPtr<IUnknown> list;
    ASSERT_EQ(utility_->GetWords(list.put()), S_OK) << describe();
    int32_t count = 0;
    list.as<IZmSpells5T>()->get_Count(&count);
    std::set<std::u16string> stored;
    for (int32_t i = 0; i < count; ++i) {
        Bstr word;
        ASSERT_EQ(list.as<IZmSpells5T>()->get_Item(i, word.put()), S_OK);
        stored.insert(std::u16string(word.view()));
    }
    EXPECT_EQ(stored, acknowledged);
    Bstr title;
    EXPECT_EQ(utility_->GetDicInfo(Bstr(user_).get(), title.put()), S_OK) << describe();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "LINK.DSS"));
}

// Something else at the user dictionary's lock file or its ".wait" file (a link, a FIFO, a folder): every change
// went on without the lock and nothing said so. Each change is refused (48) naming the lock file and what it is;
// the dictionary stays as it was, and readings still work.
TEST_F(SpellDicUtilClient, ALockFileThatIsNoLockFileIsNamed) {
    const std::filesystem::path folder = folder_.path();
    std::ofstream(folder / "OTHER") << "x";
    auto bytes = [&] {
        std::ifstream in(folder / "USER.DSS", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string before = bytes();
    for (const char* name : {".USER.DSS.lock", ".USER.DSS.lock.wait"}) {
        const std::filesystem::path at = folder / name;
        const struct {
            const char* what;
            std::function<void()> make;
            const char* kind;
        } kinds[] = {
            {"a link", [&] { std::filesystem::create_symlink(folder / "OTHER", at); }, "a symbolic link"},
            {"a FIFO", [&] { ::mkfifo(at.c_str(), 0600); }, "a FIFO"},
            {"a folder", [&] { std::filesystem::create_directory(at); }, "a folder"},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(name) + " " + kind.what);
            std::filesystem::remove(at);
            kind.make();
            const std::u16string said = u"正しく読み書きできませんでした: " + u16(at) + u" is " +
                                        ferro::platform::fromUtf8(kind.kind) +
                                        u", not the spelling user dictionary's lock file: remove it, and run again";
            EXPECT_EQ(utility_->AppendWord(Bstr(u"kelvisx").get()), spelling(48));
            EXPECT_EQ(error(), std::make_pair(48u, 5u));
            EXPECT_EQ(takeErrorDescription(), said);
            EXPECT_EQ(utility_->AppendIgnoreWord(Bstr(u"Kelvis").get()), spelling(48));
            EXPECT_EQ(takeErrorDescription(), said);
            EXPECT_TRUE(bytes() == before);
            ComPtr<IUnknown> list;
            EXPECT_EQ(utility_->GetWords(list.put()), S_OK) << describe();
            std::filesystem::remove(at);
        }
    }
    EXPECT_EQ(utility_->AppendWord(Bstr(u"kelvisx").get()), S_OK) << describe();
}

// Late-bound calls go through the class's own table: each name is looked up on its own, and a call that fails
// answers with its own code, its error object's text in the exception information.
TEST_F(SpellDicUtilClient, LateBoundCallsAnswerWithTheirOwnCodes) {
    ComPtr<IDispatch> dispatch = utility_.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    std::u16string lower = u"getdicinfo", newer = u"ImportDic2", parameter = u"Title";
    char16_t* names[] = {lower.data(), newer.data()};
    DISPID ids[2] = {-1, -1};
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 2, 0x400, ids), S_OK);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 25);
    char16_t* unknown[] = {lower.data(), parameter.data()};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, unknown, 2, 0x400, ids), DISP_E_UNKNOWNNAME);

    // GetDicInfo(DicPath, out Title): the title through a reference to a VARIANT.
    auto dicInfo = [&](const std::u16string& path, Variant& title, EXCEPINFO& exception) {
        Variant args[2];
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &title;
        args[1] = Variant::text(path);
        DISPPARAMS params{args, nullptr, 2, 0};
        std::uint32_t argError = 99;
        return dispatch->Invoke(3, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, &exception, &argError);
    };
    Variant title;
    EXCEPINFO exception;
    ASSERT_EQ(dicInfo(user_, title, exception), S_OK);
    EXPECT_EQ(title.vt, VT_BSTR);
    EXPECT_EQ(bstrView(title.bstrVal), u"title");
    EXPECT_EQ(dicInfo(file("NONE.DSS"), title, exception), spelling(6));
    EXPECT_EQ(exception.scode, spelling(6));
    EXPECT_EQ(bstrView(exception.bstrDescription), u"ファイルが見つかりません");
    clearExcepInfo(&exception);
    EXPECT_EQ(error(), std::make_pair(6u, 0u));
}

}  // namespace
}  // namespace zmprf::com::testing
