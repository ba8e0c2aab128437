// What keeps a user's dictionary whole when its writers are unlucky: killed half-way, many at once, on a full
// disk, through a link or on a private file. The many-process tests run the writer program
// (tests/writer/userdic_writer.cpp), which prints "ok N" after each change the engine reported done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/dicengine/tests/engine_fixture.h"
#include "platform/tests/support/process.h"
#include "engine/userdic/user_dic_engine.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/sanitizers.h"

namespace zmprf {
namespace {

// The many-process tests start and kill hundreds of writers; under the sanitizers (several times slower) they
// run a fifth of them.
#if defined(FERRO_ADDRESS_SANITIZER)
constexpr int kShare = 5;
#else
constexpr int kShare = 1;
#endif

using test::TempFolder;
using namespace userdic_error;
namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

DicWordRecord noun(std::u16string hyoki) {
    DicWordRecord r;
    r.Hyoki = std::move(hyoki);
    r.Yomi = u"ご";
    r.Part = u"名詞";
    return r;
}

// Files beside the dictionary other than it and its lock: temporaries of writes.
std::vector<std::string> leftovers(const fs::path& dictionary) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dictionary.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) found.push_back(name);  // not ".lock", ".lock.wait"
    }
    return found;
}

// A writer process (tests/writer/userdic_writer.cpp) with its standard output on a pipe.
std::unique_ptr<ferro::testing::Process> startWriter(const fs::path& dictionary, const char* kind,
                                                     const std::string& prefix, int count) {
    return std::make_unique<ferro::testing::Process>(
        std::vector<std::string>{FERROLINT_USERDIC_WRITER, dictionary.string(), kind, prefix, std::to_string(count)},
        std::vector<std::string>{}, "");
}

using ferro::testing::writerDone;

class UserDicSafety : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.file("user.dic");
        ASSERT_TRUE(engine_.initMorph());
        ASSERT_TRUE(engine_.createDic(path_, u"利用者辞書", u"", u"", u"USER")) << engine_.getLastError().first;
        ASSERT_TRUE(engine_.termEdit());
        ASSERT_TRUE(engine_.setDicPath(kUserDicId, path_));
    }
    void TearDown() override { ferro::platform::injectWriteFailureForTesting(0, 0); }
    fs::path file() const { return fs::path(test::u8(path_)); }
    bool append(const std::u16string& hyoki) {
        DicWordRecord w = noun(hyoki);
        return engine_.runRequest([&] { return engine_.appendWord(w); }, true);
    }
    std::set<std::u16string> notations() {
        std::vector<DicWordRecord> out;
        EXPECT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, nullptr, false); }, false))
            << engine_.getLastError().first;
        std::set<std::u16string> found;
        for (const auto& w : out) found.insert(w.Hyoki);
        return found;
    }
    std::set<std::u16string> keyTexts() {
        std::vector<ProofElementKeyImpl> out;
        EXPECT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(out, nullptr); }, false))
            << engine_.getLastError().first;
        std::set<std::u16string> found;
        for (const auto& k : out) found.insert(k.textKey);
        return found;
    }
    // What the proofreading side checks when it is given the dictionary (a refusal there answered 332).
    uint32_t attachError(const std::u16string& password = u"") {
        ZmProofDicUT probe;
        const bool ok = probe.initMorph() && probe.attachDic(kUserDicId, path_, password, true);
        probe.termEdit();
        return ok ? 0 : probe.getLastError().first;
    }
    std::vector<uint8_t> field() {
        CMorph morph;
        CMorphDicHeader header;
        EXPECT_TRUE(morph.GetDicHeader(path_.c_str(), 0, header));
        uint8_t bytes[8] = {};
        header.nGetPassword(bytes, 8);
        return std::vector<uint8_t>(bytes, bytes + 8);
    }
    // The field the dictionary's contents call for with this password.
    std::vector<uint8_t> expectedField(const std::u16string& password) {
        uint8_t bytes[8] = {};
        EXPECT_TRUE(ZmProofDicUT::makeProtectField(engine_.calcDicCrc(path_), password, bytes));
        return std::vector<uint8_t>(bytes, bytes + 8);
    }

    TempFolder folder_;
    std::u16string path_;
    ZmProofDicUT engine_;
};

TEST_F(UserDicSafety, ContentsAndPasswordFieldAreWrittenTogether) {
    ASSERT_TRUE(append(u"雪"));
    EXPECT_EQ(field(), expectedField(u""));
    // A password given with the first change of a never protected dictionary: field and contents in one write.
    const std::u16string secret = folder_.file("secret.dic");
    ASSERT_TRUE(engine_.initMorph());
    ASSERT_TRUE(engine_.createDic(secret, u"", u"", u"", u"USER", u"ひみつ"));
    engine_.termEdit();
    ZmProofDicUT other;
    other.setDicPath(kUserDicId, secret);
    other.setPassword(u"ひみつ");
    DicWordRecord w = noun(u"花");
    ASSERT_TRUE(other.runRequest([&] { return other.appendWord(w); }, true)) << other.getLastError().first;
    other.setPassword(u"違う");
    EXPECT_FALSE(other.runRequest([&] { return other.appendWord(w); }, true));
    EXPECT_EQ(other.getLastError().first, kWrongPassword);
}

TEST_F(UserDicSafety, AFieldLeftBehindByAnInterruptedWriteNoLongerLocksTheUserOut) {
    ASSERT_TRUE(append(u"雪"));
    // Contents written and the field not (an older writer killed between its two writes): a field made
    // without a password that no longer matches.
    const uint8_t stale[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    ASSERT_TRUE(engine_.analyser().bUTSetProtection(path_.c_str(), 0, stale));
    EXPECT_EQ(attachError(), 0u);
    EXPECT_EQ(attachError(u"何でも"), 0u);
    ASSERT_TRUE(append(u"花")) << engine_.getLastError().first;
    EXPECT_EQ(notations(), (std::set<std::u16string>{u"雪", u"花"}));
    EXPECT_EQ(field(), expectedField(u""));  // repaired by the change
    // A field made with a password that does not match still refuses.
    const uint8_t protectedStale[8] = {1, 2, 3, 4, 5, 6, 7, 1};
    ASSERT_TRUE(engine_.analyser().bUTSetProtection(path_.c_str(), 0, protectedStale));
    EXPECT_EQ(attachError(u"何でも"), kWrongPassword);
}

TEST_F(UserDicSafety, WritesKeepTheModeFollowLinksAndSweepAbandonedTemporaries) {
    ASSERT_TRUE(append(u"雪"));
    ::chmod(file().c_str(), 0600);
    ASSERT_TRUE(append(u"花"));
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Through a link: the file it names changes, the link stays a link.
    const fs::path link = file().parent_path() / "link.dic";
    fs::create_symlink(file().filename(), link);
    engine_.setDicPath(kUserDicId, ferro::platform::fromUtf8(link.string()));
    ASSERT_TRUE(append(u"月")) << engine_.getLastError().first;
    EXPECT_TRUE(fs::is_symlink(link));
    engine_.setDicPath(kUserDicId, path_);
    EXPECT_EQ(notations(), (std::set<std::u16string>{u"雪", u"花", u"月"}));

    // A temporary of a killed writer goes with the next write; one a living writer holds stays.
    const fs::path abandoned = file().parent_path() / ".user.dic.tmp.AbCdEf";
    const fs::path held = file().parent_path() / ".user.dic.tmp.HeLdXy";
    std::ofstream(abandoned) << "half";
    std::ofstream(held) << "in the making";
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(append(u"星"));
    EXPECT_EQ(leftovers(file()), std::vector<std::string>{held.filename().string()});
    ::close(holder);
}

TEST_F(UserDicSafety, AFullDiskAnswers198AndLeavesTheDictionaryAsItWas) {
    ASSERT_TRUE(append(u"雪"));
    const std::string before = fileBytes(file());
    for (const uint64_t allowed : {uint64_t{0}, uint64_t{4096}}) {
        ferro::platform::injectWriteFailureForTesting(allowed, ENOSPC);
        EXPECT_FALSE(append(u"花"));
        EXPECT_EQ(engine_.getLastError().first, kDiskFull);
        ferro::platform::injectWriteFailureForTesting(0, 0);
        EXPECT_EQ(fileBytes(file()), before);
        EXPECT_EQ(leftovers(file()), std::vector<std::string>{});
    }
    EXPECT_EQ(notations(), std::set<std::u16string>{u"雪"});
}

TEST_F(UserDicSafety, AWriterThatCannotHaveTheLockAnswersBusy) {
    ferro::platform::FileLock other;
    ASSERT_EQ(other.lock(file(), 0), 0);
    // Another process's holder (a lock of another open file) keeps the dictionary for the whole wait.
    ZmProofDicUT engine;
    engine.setDicPath(kUserDicId, path_);
    engine.setLockWait(300);
    DicWordRecord w = noun(u"雪");
    EXPECT_FALSE(engine.runRequest([&] { return engine.appendWord(w); }, true));
    EXPECT_EQ(engine.getLastError(), std::make_pair(kBusy, 2u));
    // Released within the wait: the change waits for it and is made (a long bound: the wait ends when the lock
    // is let go, so the test does not depend on how soon the thread below runs).
    engine.setLockWait(600000);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.unlock();
    });
    EXPECT_TRUE(engine.runRequest([&] { return engine.appendWord(w); }, true)) << engine.getLastError().first;
    holder.join();
}

TEST_F(UserDicSafety, ProcessesWritingAtOnceLoseNoChange) {
    // Two processes adding 500 words each.
    constexpr int kWords = 500 / kShare, kRounds = 5;
    {
        auto a = startWriter(file(), "words", "甲", kWords), b = startWriter(file(), "words", "乙", kWords);
        ASSERT_EQ(a->finish(), 0);
        ASSERT_EQ(b->finish(), 0);
        std::vector<std::string> refused;
        EXPECT_EQ(writerDone(a->output(), &refused).size() + writerDone(b->output(), &refused).size(), 2u * kWords);
        EXPECT_EQ(refused, std::vector<std::string>{});
        EXPECT_EQ(notations().size(), 2u * kWords);
    }
    // Sixteen processes storing different ignore keys at once, five rounds.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<ferro::testing::Process>> writers;
        for (int w = 0; w < 16; ++w) {
            writers.push_back(
                startWriter(file(), "keys", "r" + std::to_string(round) + "w" + std::to_string(w) + "-", 1));
        }
        std::vector<std::string> refused;
        for (auto& w : writers) {
            ASSERT_EQ(w->finish(), 0);
            EXPECT_EQ(writerDone(w->output(), &refused).size(), 1u);
        }
        EXPECT_EQ(refused, std::vector<std::string>{});
    }
    EXPECT_EQ(keyTexts().size(), 16u * kRounds);
    EXPECT_EQ(attachError(), 0u);
    EXPECT_EQ(leftovers(file()), std::vector<std::string>{});
}

// The lock belongs to the dictionary, not to the name a writer reaches it by: two processes adding words at once,
// one by a name and one by another name of the same file, lose none of them (through a link, 240 answers done kept
// 128 words), and the dictionary attaches afterwards.
TEST_F(UserDicSafety, ProcessesWritingByTwoNamesOfOneDictionaryLoseNoChange) {
    const fs::path folder = file().parent_path();
    fs::create_symlink(file().filename(), folder / "link.dic");
    fs::create_directories(folder / "sub");
    fs::create_symlink(folder, folder / "sub" / "folder-link");
    const struct {
        const char* what;
        fs::path first, second;
        int words;
    } rows[] = {
        {"by its name and through a link", file(), folder / "link.dic", 120 / kShare},
        {"by a path with . and .. and through a link to its folder", folder / "sub" / ".." / "." / "user.dic",
         folder / "sub" / "folder-link" / "user.dic", 60 / kShare},
    };
    std::set<std::u16string> acknowledged;  // every word a writer was told is stored
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string a = "名" + std::to_string(round) + "-", b = "鎖" + std::to_string(round) + "-";
        ++round;
        auto first = startWriter(row.first, "words", a, row.words);
        auto second = startWriter(row.second, "words", b, row.words);
        ASSERT_EQ(first->finish(), 0);
        ASSERT_EQ(second->finish(), 0);
        std::vector<std::string> refused;
        const std::size_t before = acknowledged.size();
        for (const auto& [writer, prefix] : {std::pair{first.get(), a}, std::pair{second.get(), b}}) {
            for (int n : writerDone(writer->output(), &refused)) {
                acknowledged.insert(ferro::platform::fromUtf8("語" + prefix + std::to_string(n)));
            }
        }
        EXPECT_EQ(refused, std::vector<std::string>{});
        EXPECT_EQ(acknowledged.size() - before, 2u * row.words);
    }
    EXPECT_EQ(notations(), acknowledged);
    EXPECT_EQ(attachError(), 0u);
    EXPECT_TRUE(fs::is_symlink(folder / "link.dic"));
    EXPECT_EQ(leftovers(file()), std::vector<std::string>{});
}

TEST_F(UserDicSafety, KillsAtRandomMomentsLoseNoReportedChange) {
    // 200 writers killed at random moments, four at a time, half storing ignore keys and half adding words;
    // afterwards every change reported done is there, the dictionary attaches and the next write leaves no
    // temporary behind.
    std::mt19937 random(55);
    std::set<std::u16string> words, keys;
    constexpr int kKills = 200 / kShare, kAtOnce = 4;
    for (int batch = 0; batch < kKills / kAtOnce; ++batch) {
        std::vector<std::unique_ptr<ferro::testing::Process>> writers;
        std::vector<std::string> prefixes;
        for (int w = 0; w < kAtOnce; ++w) {
            prefixes.push_back("k" + std::to_string(batch) + "-" + std::to_string(w) + "-");
            writers.push_back(startWriter(file(), w % 2 ? "words" : "keys", prefixes.back(), 1000));
        }
        // Killed while at work: after their first change, at a random moment of the next ones.
        for (auto& w : writers) w->awaitFirstLine();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 80000));
        for (auto& w : writers) w->kill();
        for (size_t w = 0; w < writers.size(); ++w) {
            writers[w]->finish();
            for (int n : writerDone(writers[w]->output())) {
                const std::u16string name = ferro::platform::fromUtf8(prefixes[w] + std::to_string(n));
                (w % 2 ? words.insert(u"語" + name) : keys.insert(name));
            }
        }
    }
    EXPECT_EQ(attachError(), 0u);
    ASSERT_TRUE(append(u"後")) << engine_.getLastError().first;
    EXPECT_EQ(leftovers(file()), std::vector<std::string>{});
    const std::set<std::u16string> storedWords = notations(), storedKeys = keyTexts();
    for (const auto& w : words) EXPECT_TRUE(storedWords.count(w)) << ferro::platform::toUtf8(w);
    for (const auto& k : keys) EXPECT_TRUE(storedKeys.count(k)) << ferro::platform::toUtf8(k);
    RecordProperty("reported_done", static_cast<int>(words.size() + keys.size()));
}

}  // namespace
}  // namespace zmprf
