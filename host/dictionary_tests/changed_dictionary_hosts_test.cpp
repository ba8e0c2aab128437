// The user's dictionaries changed under a running host, and planted where a host writes them: whole hosts (the
// host program with the checking service, the engine and the system dictionary) installed into a folder of
// their own with a private settings store, HOME and temporary folder. A host is stopped at a known moment of its
// check by pause_preload.so (it waits at the first open of a chosen file until the test lets it go on), the
// file is changed in place meanwhile, and the host is let go: no test depends on how long anything takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "host/tests/installed_host.h"
#include "platform/tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using ferro::testing::Process;
using nlohmann::json;

// Where the paused hosts wait: at the check's opening of the English word list (ZMENG2.DSS) after the user's
// dictionary was read (`after`), that is once the dictionaries are attached and the check is being set up, before
// its analysis looks words up in them.
struct PausePoint {
    std::string after, at;
    std::string when = "open";  // "close": right after the file's descriptor was closed
};

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes over a file in place (the same file, truncated and written again), as cp, a sync tool or an editor does.
void rewriteInPlace(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

json answerOf(const Process& run) {
    std::string body;
    if (!ferro::testing::unframe(run.output(), body)) return json::object();
    const json answer = json::parse(body, nullptr, false);
    return answer.is_object() ? answer : json::object();
}

std::vector<fs::path> keptAside(const fs::path& file) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0) {
            kept.push_back(entry.path());
        }
    }
    return kept;
}

class ChangedDictionaries : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(host_.install("host-changed-" + name, FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
        folder_ = host_.root() / "home" / ".local" / "share" / "Velmora" / "Common";
        fs::create_directories(folder_);
    }
    void TearDown() override { host_.remove(); }

    fs::path dictionary() const { return folder_ / "ZMTPRF2U.DIC"; }
    fs::path spellingDictionary() const { return folder_ / "ZMTENG2U.DSS"; }

    // Stores the ignore key of the first finding of `text` (preset 1): the user dictionary is made.
    void storeOneKey(const std::string& text) {
        const json answer = host_.ask({{"text", text}, {"presetID", 1}});
        ASSERT_FALSE(answer.value("findings", json::array()).empty()) << answer.dump();
        const json stored = host_.ask({{"function", "appendIgnoreData"},
                                       {"ignoreKey", answer["findings"][0]["ignoreKey"]}});
        ASSERT_EQ(stored.value("statusCode", -1), 200) << stored.dump();
    }

    // Runs one proofreading host that stops when its check's analysis begins; `change` is made then, and the
    // host let go. The host's exit status (minus a signal) and its answer.
    std::pair<int, json> checkWithAChangeMidway(const json& request, const PausePoint& pause,
                                                const std::function<void()>& change) {
        const fs::path reached = host_.root() / "paused", resume = host_.root() / "resume";
        fs::remove(reached);
        fs::remove(resume);
        EXPECT_EQ(::mkfifo(resume.c_str(), 0600), 0);
        std::vector<std::string> environment = host_.environment();
        environment.insert(environment.end(),
                           {"LD_PRELOAD=" FERROLINT_PAUSE_PRELOAD, "FERROLINT_PAUSE_AT=" + pause.at,
                            "FERROLINT_PAUSE_AFTER=" + pause.after, "FERROLINT_PAUSE_WHEN=" + pause.when,
                            "FERROLINT_PAUSE_REACHED=" + reached.string(),
                            "FERROLINT_PAUSE_RESUME=" + resume.string(), "ASAN_OPTIONS=verify_asan_link_order=0"});
        Process host({host_.program()}, environment, ferro::testing::frame(request.dump()));
        // Waits for the state, however long the machine takes to reach it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!fs::exists(reached) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(fs::exists(reached)) << "the host never reached its analysis";
        change();
        std::ofstream(resume) << "go\n";
        const int exit = host.finish();
        return {exit, answerOf(host)};
    }

    ferro::testing::InstalledHost host_;
    fs::path folder_;
};

TEST_F(ChangedDictionaries, AUserDictionaryRewrittenInPlaceDuringACheckEndsNothing) {
    // A text the user dictionary is looked up in, sentence after sentence, long after the change.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "私は思った。これは本です。\n";
    const json request = {{"text", text}, {"presetID", 1}};
    storeOneKey("これは見れる。\n彼は来れる。\n");
    const std::string good = bytesOf(dictionary());
    storeOneKey("これは見れる。\n彼は来れる。\n");  // the other finding's key
    const std::string other = bytesOf(dictionary());  // another whole dictionary: a backup restored over it
    ASSERT_TRUE(good != other);

    struct Change {
        const char* name;
        std::function<void()> make;
        bool damaged;  // the next check finds it damaged and keeps it aside
    };
    const std::vector<Change> changes = {
        {"cut to 100 bytes", [&] { fs::resize_file(dictionary(), 100); }, true},
        {"emptied", [&] { fs::resize_file(dictionary(), 0); }, true},
        {"another dictionary copied over it", [&] { rewriteInPlace(dictionary(), other); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (const fs::path& kept : keptAside(dictionary())) fs::remove(kept);
        rewriteInPlace(dictionary(), good);
        const auto [exit, answer] = checkWithAChangeMidway(request, {"/ZMTPRF2U.DIC", "/ZMENG2.DSS"}, change.make);
        // The host lives through it (it ended with SIGBUS, status 135, no answer) and answers the check.
        EXPECT_EQ(exit, 0);
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump().substr(0, 500);
        // The next check meets the file as it is now: a damaged one kept aside with a warning, never 332.
        const json next = host_.ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
        EXPECT_EQ(next.value("statusCode", -1), 200) << next.dump();
        EXPECT_EQ(keptAside(dictionary()).size(), change.damaged ? 1u : 0u);
        EXPECT_EQ(next.value("reason", "").find("was damaged and is kept as") != std::string::npos, change.damaged)
            << next.dump();
    }
}

TEST_F(ChangedDictionaries, AUserDictionaryChangedBetweenItsAttachingAndTheCheckIsKeptAside) {
    // Stopped at the first open of the user dictionary's own file made while the check runs (the engine opened
    // it once to attach it, then opens it again for the check): cut there, it is met as damaged in that check.
    storeOneKey("これは見れる。\n彼は来れる。\n");
    const std::string good = bytesOf(dictionary());
    std::string text;
    for (int i = 0; i < 50; ++i) text += "これは見れる。\n";
    const json request = {{"text", text}, {"presetID", 1}};
    for (std::uintmax_t size : {std::uintmax_t{100}, std::uintmax_t{0}, good.size() / 2}) {
        SCOPED_TRACE(size);
        for (const fs::path& kept : keptAside(dictionary())) fs::remove(kept);
        rewriteInPlace(dictionary(), good);
        const auto [exit, answer] = checkWithAChangeMidway(request, {"/ZMTPRF2U.DIC", "/ZMPRF4ST.DIC"},
                                                           [&] { fs::resize_file(dictionary(), size); });
        EXPECT_EQ(exit, 0);
        // Answered (it was 332, "install it again"), without the stored ignore, saying where the file was kept.
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump().substr(0, 500);
        EXPECT_EQ(answer.value("findings", json::array()).size(), 50u);
        EXPECT_NE(answer.value("reason", "").find("is kept as"), std::string::npos) << answer.value("reason", "");
        EXPECT_EQ(keptAside(dictionary()).size(), 1u);
    }
}

TEST_F(ChangedDictionaries, ASpellingUserDictionaryRewrittenInPlaceDuringACheckEndsNothing) {
    // Stopped right after the host let go of the English spelling user dictionary's file the first time (it holds
    // the file's bytes then, mapped or copied), the file is cut short: the host lives on, and the file is set
    // aside as damaged by this check or the next.
    const std::string whole = zmprf::spell::newUserDictionaryImage("user");
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "このrecieveは誤りです。teh answer.\n";
    const json request = {{"text", text}, {"presetID", 0}};
    for (std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{100}}) {
        SCOPED_TRACE(size);
        for (const fs::path& kept : keptAside(spellingDictionary())) fs::remove(kept);
        rewriteInPlace(spellingDictionary(), whole);
        const auto [exit, answer] = checkWithAChangeMidway(request, {"", "/ZMTENG2U.DSS", "close"},
                                                           [&] { fs::resize_file(spellingDictionary(), size); });
        EXPECT_EQ(exit, 0);
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump().substr(0, 500);
        const json next = host_.ask({{"text", "このrecieveは誤りです。\n"}, {"presetID", 0}});
        EXPECT_EQ(next.value("statusCode", -1), 200) << next.dump();
        EXPECT_EQ(keptAside(spellingDictionary()).size(), 1u);
    }
}

TEST_F(ChangedDictionaries, ALinkToADeviceOrAFifoIsNeverWrittenThrough) {
    const json answer = host_.ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
    ASSERT_FALSE(answer.value("findings", json::array()).empty()) << answer.dump();
    const json append = {{"function", "appendIgnoreData"}, {"ignoreKey", answer["findings"][0]["ignoreKey"]}};
    const fs::path devices = host_.root() / "home" / "dev";
    fs::create_directories(devices);
    struct Planted {
        const char* name;
        std::function<bool(const fs::path&)> make;  // false: cannot be made here
        const char* said;
    };
    const std::vector<Planted> planted = {
        {"a character device",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; },
         "is a device, not a regular file"},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, "is a FIFO, not a regular file"},
    };
    for (const Planted& node : planted) {
        SCOPED_TRACE(node.name);
        const fs::path target = devices / "node";
        fs::remove(target);
        fs::remove(dictionary());
        if (!node.make(target)) {
            std::cerr << node.name << " cannot be made here: " << std::strerror(errno) << "\n";
            continue;
        }
        ::chmod(target.c_str(), 0666);  // what the umask took
        fs::create_symlink(target, dictionary());
        const json refused = host_.ask(append);
        EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
        const std::string reason = refused.value("reason", "");
        EXPECT_NE(reason.find(dictionary().string()), std::string::npos) << reason;
        EXPECT_NE(reason.find(target.string() + ", which " + node.said), std::string::npos) << reason;
        // The node is left as it was, nothing is written beside it, and the link still names it.
        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        EXPECT_FALSE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 0777, 0666u);
        for (const auto& entry : fs::directory_iterator(devices)) EXPECT_EQ(entry.path(), target);
        EXPECT_TRUE(fs::is_symlink(dictionary()));
        // A check goes on without it.
        EXPECT_EQ(host_.ask({{"text", "これは見れる。\n"}, {"presetID", 1}}).value("statusCode", -1), 200);
    }

    // A link that leads nowhere a dictionary can be made: named, never "busy".
    struct Wrong {
        const char* name;
        std::function<void()> make;
        const char* said;
    };
    const std::vector<Wrong> wrongs = {
        {"a loop of links", [&] { fs::create_symlink(dictionary(), dictionary()); }, "a loop of symbolic links"},
        {"a link into a missing folder",
         [&] { fs::create_symlink(host_.root() / "home" / "gone" / "ZMTPRF2U.DIC", dictionary()); },
         "in a folder that does not exist"},
    };
    for (const Wrong& wrong : wrongs) {
        SCOPED_TRACE(wrong.name);
        fs::remove(dictionary());
        wrong.make();
        const json refused = host_.ask(append);
        EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
        EXPECT_NE(refused.value("reason", "").find(wrong.said), std::string::npos) << refused.dump();
        EXPECT_EQ(refused.value("reason", "").find("busy"), std::string::npos) << refused.dump();
    }
    // A new dictionary takes its own mode, never another file's.
    fs::remove(dictionary());
    EXPECT_EQ(host_.ask(append).value("statusCode", -1), 200);
    EXPECT_EQ(fs::status(dictionary()).permissions() & fs::perms::others_write, fs::perms::none);
}

}  // namespace
