// The user's dictionary and settings as a browser leaves them: whole hosts (the host program with the checking
// service, the engine and the system dictionary, each run answering one request) killed at random moments, many
// at once, and on a full disk, beside processes adding words through the engine (no host request adds a word:
// tests/userdic_writer does). Each test installs the host into a folder of its own with a private settings
// store, HOME and temporary folder. The kill tests draw their moments from a seed (FERROLINT_KILL_SEED, default
// 55) and take their counts from FERROLINT_HOST_KILLS and FERROLINT_SETTINGS_KILLS; a failure names all three.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/spell/spell_dictionary_writer.h"
#include "host/ignore_records.h"
#include "host/tests/installed_host.h"
#include "platform/codec.h"
#include "platform/registry.h"
#include "platform/tests/support/process.h"
#include "platform/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using ferro::testing::Process;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Under the sanitizers (several times slower) the many-process tests run a fifth of their processes.
#if defined(FERRO_ADDRESS_SANITIZER)
constexpr unsigned kShare = 5;
#else
constexpr unsigned kShare = 1;
#endif

unsigned setting(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files of writes in the making or abandoned in a folder (".NAME.tmp.XXXXXX"; not the ".lock" files).
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) found.push_back(name);
    }
    return found;
}

// One dropped ら in each sentence, every one of another verb: as many findings with ignore keys of their own.
std::string manyKeysText() {
    static const char* const stems[] = {
        "見",   "来",   "着",   "寝",   "出",   "居",   "似",   "煮",   "食べ", "起き", "借り", "決め", "答え",
        "投げ", "逃げ", "閉め", "止め", "調べ", "考え", "覚え", "教え", "変え", "比べ", "続け", "受け", "見つけ",
        "育て", "建て", "捨て", "集め", "始め", "認め", "求め", "確かめ", "助け", "避け", "付け", "掛け", "分け",
        "抜け", "負け", "生き", "落ち", "降り", "浴び", "信じ", "感じ", "閉じ", "延び", "伸び", "試み", "染め",
        "締め", "攻め", "責め", "褒め", "温め", "冷め", "混ぜ", "載せ", "見せ", "任せ", "寄せ", "乗せ", "伏せ",
        "痩せ", "慣れ", "忘れ", "入れ", "晴れ", "離れ", "流れ", "触れ", "恐れ", "隠れ", "遅れ", "倒れ", "崩れ",
        "壊れ", "溢れ", "外れ", "揺れ", "生まれ", "訪れ", "連れ", "植え", "数え", "支え", "迎え", "抑え", "与え",
        "鍛え", "備え", "唱え", "構え", "蓄え", "整え", "伝え", "加え"};
    std::string text;
    for (const char* stem : stems) text += std::string("私は") + stem + "れる。\n";
    return text;
}

json appendRequest(std::uint32_t id) { return {{"function", "appendIgnoreData"}, {"ignoreKey", id}}; }

// The answer's status code; -1 when the program wrote no whole answer.
int statusOf(const Process& run) {
    std::string body;
    if (!ferro::testing::unframe(run.output(), body)) return -1;
    const json answer = json::parse(body, nullptr, false);
    return answer.is_object() ? answer.value("statusCode", -1) : -1;
}

std::string reasonOf(const Process& run) {
    std::string body;
    if (!ferro::testing::unframe(run.output(), body)) return {};
    const json answer = json::parse(body, nullptr, false);
    return answer.is_object() ? answer.value("reason", "") : "";
}

struct IgnoreKey {
    std::uint32_t id;
    std::string text;
};

class HostsOnOneDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(host_.install("host-dictionary-" + name, FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
        host_.installAgent(FERROLINT_DRAVIK);
        folder_ = host_.root() / "home" / ".local" / "share" / "Velmora" / "Common";
        // The settings store the test reads and changes, as the hosts see it.
        ::setenv("FERROLINT_REGISTRY_DIR", (host_.root() / "registry").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("FERROLINT_REGISTRY_DIR");
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        if (cacheMounted_) ::umount2(compiledFolder().c_str(), MNT_DETACH);
        host_.remove();
    }

    fs::path dictionary() const { return folder_ / "ZMTPRF2U.DIC"; }

    std::unique_ptr<Process> startHost(const json& request, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> environment = host_.environment();
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<Process>(std::vector<std::string>{host_.program()}, environment,
                                         ferro::testing::frame(request.dump()));
    }
    // The engine's writer on the hosts' dictionary, with the hosts' environment.
    std::unique_ptr<Process> startWriter(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{FERROLINT_USERDIC_WRITER, dictionary().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = host_.environment();
        for (const char* name : {"FERROLINT_IPADIC_DIR", "FERROLINT_DATA_DIR"}) {
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        }
        return std::make_unique<Process>(argv, environment, "");
    }
    std::unique_ptr<Process> startWords(const std::string& prefix, unsigned count) const {
        return startWriter({"words", prefix, std::to_string(count)});
    }

    // Proofreads the text with many keys: each finding's ignore id with its key text.
    std::vector<IgnoreKey> proofreadKeys() {
        const json answer = host_.ask({{"text", manyKeysText()}, {"presetID", 1}});
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump();
        std::string records;
        EXPECT_TRUE(ferro::host::readIgnoreRecordFile(host_.root() / "tmp" / "ZMFIDCD.tmp", records));
        std::vector<IgnoreKey> keys;
        for (const json& finding : answer.value("findings", json::array())) {
            std::u16string keyText, data;
            const std::uint32_t id = finding["ignoreKey"];
            if (id != 0 && ferro::host::findIgnoreRecord(records, id, keyText, data)) {
                keys.push_back({id, ferro::platform::toUtf8(keyText)});
            }
        }
        return keys;
    }
    // The ignore ids of the findings that still come on the text with many keys (the answer must be 200).
    std::set<std::uint32_t> idsStillFound() {
        const json answer = host_.ask({{"text", manyKeysText()}, {"presetID", 1}});
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump();
        std::set<std::uint32_t> ids;
        for (const json& finding : answer.value("findings", json::array())) {
            ids.insert(finding["ignoreKey"].get<std::uint32_t>());
        }
        return ids;
    }

    // What the dictionary holds, read by the engine (a failure when it cannot be read).
    struct Contents {
        std::set<std::string> words, keys;
    };
    Contents stored() const {
        auto list = startWriter({"list"});
        EXPECT_EQ(list->finish(), 0) << list->output();
        Contents contents;
        std::istringstream lines(list->output());
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("word ")) contents.words.insert(line.substr(5));
            if (line.starts_with("key ")) contents.keys.insert(line.substr(4));
        }
        return contents;
    }

    std::string clientId() const {
        std::u16string id;
        ferro::platform::registryReadString(ferro::platform::RegistryScope::currentUser,
                                            u"Software\\Velmora\\Ferrolint", u"ClientID4", id);
        return ferro::platform::toUtf8(id);
    }

    // Stores one key, then another on a full disk (`full` makes it full and gives the environment the host needs
    // for it, `freed` makes room again): refused, the dictionary as it was and no temporary left; once there is
    // room, stored.
    void storeOnAFullDisk(const std::function<std::vector<std::string>()>& full, const std::function<void()>& freed) {
        const std::vector<IgnoreKey> keys = proofreadKeys();
        ASSERT_GE(keys.size(), 2u);
        ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
        const std::string before = fileBytes(dictionary());
        ASSERT_FALSE(before.empty());

        const std::vector<std::string> environment = full();
        auto refused = startHost(appendRequest(keys[1].id), environment);
        EXPECT_EQ(refused->finish(), 0);
        EXPECT_EQ(statusOf(*refused), 304) << refused->output();  // the service refused the key
        // and the answer says why: the engine's message for a full disk, with the dictionary's name.
        EXPECT_NE(reasonOf(*refused).find("ディスクが一杯"), std::string::npos) << refused->output();
        EXPECT_NE(reasonOf(*refused).find("ZMTPRF2U.DIC"), std::string::npos) << refused->output();
        EXPECT_EQ(fileBytes(dictionary()), before);
        EXPECT_EQ(leftovers(folder_), std::vector<std::string>{});

        freed();
        EXPECT_EQ(host_.ask(appendRequest(keys[1].id)).value("statusCode", -1), 200);
        EXPECT_EQ(stored().keys, (std::set<std::string>{keys[0].text, keys[1].text}));
        EXPECT_EQ(idsStillFound().count(keys[1].id), 0u);
    }

    // Stores one key (the dictionary is made), then imports `words` words from a list with the engine's writer in
    // one request while every write into the folder `full` fails with ENOSPC; the failure report goes to
    // `report`. The dictionary's bytes before, and the writer's exit status and output.
    struct Import {
        std::string before;
        int exit = -1;
        std::string output;
    };
    Import importWhileFull(int words, const fs::path& report, const fs::path& full) {
        Import result;
        const std::vector<IgnoreKey> keys = proofreadKeys();
        EXPECT_FALSE(keys.empty());
        if (keys.empty()) return result;
        EXPECT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
        result.before = fileBytes(dictionary());
        fs::create_directories(report.parent_path());
        const fs::path list = folder_.parent_path() / "words.txt";
        std::u16string text = u"!!ZMPROOF_WORD1\r\n";
        for (int n = 0; n < words; ++n) text += u"語" + ferro::platform::fromUtf8(std::to_string(n)) + u"\tご\t名詞\r\n";
        std::ofstream(list, std::ios::binary) << ferro::platform::toCp932(text);
        std::vector<std::string> environment = host_.environment();
        environment.insert(environment.end(), {"LD_PRELOAD=" FERROLINT_FULL_DISK_PRELOAD,
                                               "FERROLINT_FULL_FOLDER=" + fs::canonical(full).string(),
                                               "ASAN_OPTIONS=verify_asan_link_order=0"});
        Process import({FERROLINT_USERDIC_WRITER, dictionary().string(), "import", list.string(), report.string()},
                       environment, "");
        result.exit = import.finish();
        result.output = import.output();
        return result;
    }

    // Stores one key (the dictionary is made) and imports a verb that conjugates, whose forms reach the analyser
    // through a compiled MeCab user dictionary in the hosts' temporary folder.
    void storeAConjugatingWord() {
        const std::vector<IgnoreKey> keys = proofreadKeys();
        ASSERT_FALSE(keys.empty());
        ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
        const fs::path list = folder_.parent_path() / "verb.txt";
        std::ofstream(list, std::ios::binary) << ferro::platform::toCp932(u"!!ZMPROOF_WORD1\r\nググる\tぐぐる\tラ行五段\r\n");
        auto import = startWriter({"import", list.string(), (folder_.parent_path() / "report.txt").string()});
        ASSERT_EQ(import->finish(), 0) << import->output();
    }
    fs::path compiledFolder() const { return host_.root() / "tmp" / "mecab-user"; }
    // The compiled analyser dictionaries in the cache (temporaries of a compilation left out).
    std::vector<fs::path> compiled() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (fs::directory_iterator it(compiledFolder(), ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".dic") found.push_back(it->path());
        }
        return found;
    }
    json checkVerb() const { return host_.ask({{"text", "私はググらなかった。\n"}, {"presetID", 1}}); }

    // One request to a host run as the user (`asUser`) or as the test runs. Run as root, the tests play the user
    // with root's own user id and no capabilities (setpriv), so that files and folders of another user (nobody)
    // are closed to it as to any user.
    json askAs(bool asUser, const json& request) const {
        std::vector<std::string> argv{host_.program()};
        if (asUser && ::geteuid() == 0) {
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--inh-caps=-all", "--bounding-set=-all", "--"});
        }
        Process run(argv, host_.environment(), ferro::testing::frame(request.dump()));
        EXPECT_EQ(run.finish(), 0) << run.output();
        std::string body;
        if (!ferro::testing::unframe(run.output(), body)) {
            ADD_FAILURE() << "no answer to " << request.dump();
            return json::object();
        }
        return json::parse(body, nullptr, false);
    }

    ferro::testing::InstalledHost host_;
    fs::path folder_;  // the user's dictionary folder
    bool mounted_ = false;
    bool cacheMounted_ = false;
};

TEST_F(HostsOnOneDictionary, KillsAtRandomMomentsLoseNoReportedChange) {
    // Batches of three hosts storing ignore keys and one process adding words, all killed (SIGKILL) at one
    // random moment of their run; afterwards every key a host answered 200 for and every word the writer
    // reported is stored, proofreading answers 200 without the stored keys' findings, and the next write leaves
    // no temporary.
    const unsigned seed = setting("FERROLINT_KILL_SEED", 55), kills = setting("FERROLINT_HOST_KILLS", 200 / kShare);
    SCOPED_TRACE("FERROLINT_KILL_SEED=" + std::to_string(seed) + " FERROLINT_HOST_KILLS=" + std::to_string(kills));
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_GE(keys.size(), 90u);

    ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);  // makes the dictionary

    std::mt19937 random(seed);
    std::set<std::uint32_t> reportedIds{keys[0].id};
    std::set<std::string> reportedKeys{keys[0].text}, reportedWords;
    int answered = 0, cut = 0, midWrite = 0;
    constexpr unsigned kHosts = 3;
    // Starts a batch, kills it after `wait` (none: lets it end) and notes what it reported done.
    auto batch = [&](unsigned number, std::optional<std::chrono::microseconds> wait) {
        std::vector<std::unique_ptr<Process>> hosts;
        std::vector<const IgnoreKey*> picked;
        for (unsigned h = 0; h < kHosts; ++h) {
            picked.push_back(&keys[random() % keys.size()]);
            hosts.push_back(startHost(appendRequest(picked.back()->id)));
        }
        const std::string prefix = "b" + std::to_string(number) + "-";
        auto writer = startWords(prefix, wait ? 1000 : 10);
        if (wait) {
            std::this_thread::sleep_for(*wait);
            for (auto& host : hosts) host->kill();
            writer->kill();
        }
        for (unsigned h = 0; h < kHosts; ++h) {
            const int exit = hosts[h]->finish();
            const int code = statusOf(*hosts[h]);
            EXPECT_TRUE(code == 200 || (wait && code == -1 && exit == -SIGKILL)) << "batch " << number << ": " << code;
            if (code == 200) {
                ++answered;
                reportedIds.insert(picked[h]->id);
                reportedKeys.insert(picked[h]->text);
            } else {
                ++cut;
            }
        }
        writer->finish();
        std::vector<std::string> refused;
        for (int n : ferro::testing::writerDone(writer->output(), &refused)) {
            reportedWords.insert("語" + prefix + std::to_string(n));
        }
        EXPECT_EQ(refused, std::vector<std::string>{}) << "batch " << number;
        if (!leftovers(folder_).empty()) ++midWrite;  // a write was cut: its temporary waits for the next one
    };
    // One batch left alone: the time its processes take is the span the moments are drawn from (a fifth more,
    // so that some runs end before their kill).
    const auto begun = Clock::now();
    batch(0, std::nullopt);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count() * 6 / 5;
    for (unsigned number = 1; number * (kHosts + 1) <= kills; ++number) {
        batch(number, std::chrono::microseconds(random() % static_cast<unsigned>(span)));
    }

    const Contents contents = stored();
    for (const std::string& key : reportedKeys) EXPECT_TRUE(contents.keys.count(key)) << "key " << key;
    for (const std::string& word : reportedWords) EXPECT_TRUE(contents.words.count(word)) << "word " << word;
    for (std::uint32_t id : idsStillFound()) EXPECT_FALSE(reportedIds.count(id)) << "the finding of stored key " << id;
    auto next = startWords("後", 1);  // the next write (every key may be stored by now: a word)
    EXPECT_EQ(next->finish(), 0);
    EXPECT_EQ(next->output(), "ok 0\n");
    EXPECT_EQ(leftovers(folder_), std::vector<std::string>{});
    RecordProperty("hosts_answered", answered);
    RecordProperty("hosts_killed_before_answering", cut);
    RecordProperty("words_reported", static_cast<int>(reportedWords.size()));
    RecordProperty("batches_with_a_write_cut", midWrite);
}

TEST_F(HostsOnOneDictionary, KillsDuringSettingsWritesLeaveAWholeSettingsFile) {
    // Hosts asked for the version with no identifier stored start the agent, which stores one in the user's
    // settings; batches of four are killed with their agents at a random moment. The settings file must read
    // whole every time, keep a value written before, and hold the identifier any host answered with; the next
    // write leaves no temporary.
    const unsigned seed = setting("FERROLINT_KILL_SEED", 55),
                   kills = setting("FERROLINT_SETTINGS_KILLS", 200 / kShare);
    SCOPED_TRACE("FERROLINT_KILL_SEED=" + std::to_string(seed) + " FERROLINT_SETTINGS_KILLS=" + std::to_string(kills));
    using ferro::platform::RegistryScope;
    using ferro::platform::RegistryStatus;
    const std::u16string keptKey = u"Software\\Velmora\\Ferrolint\\Kept";
    ASSERT_EQ(ferro::platform::registryWrite(RegistryScope::currentUser, keptKey, u"value", u"書いたまま"),
              RegistryStatus::ok);
    const auto begun = Clock::now();
    const std::string first = host_.ask({{"function", "getVersion"}}).value("clientID", "");
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count() * 6 / 5;
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(clientId(), first);

    std::mt19937 random(seed);
    int answered = 0, stored = 0, cut = 0;  // batches with an identifier answered, stored; with a write cut
    for (unsigned batch = 0; batch * 4 < kills; ++batch) {
        // (not found when no agent of the batch before came as far as storing one)
        const RegistryStatus deleted = ferro::platform::registryDeleteValue(
            RegistryScope::currentUser, u"Software\\Velmora\\Ferrolint", u"ClientID4");
        ASSERT_TRUE(deleted == RegistryStatus::ok || deleted == RegistryStatus::notFound) << "batch " << batch;
        std::vector<std::unique_ptr<Process>> hosts;
        for (int h = 0; h < 4; ++h) hosts.push_back(startHost({{"function", "getVersion"}}));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned>(span)));
        std::set<std::string> answeredIds;
        for (auto& host : hosts) host->kill();
        for (auto& host : hosts) {
            host->finish();
            std::string body;
            if (ferro::testing::unframe(host->output(), body)) {
                const json answer = json::parse(body);
                EXPECT_EQ(answer.value("statusCode", -1), 200);
                if (!answer.value("clientID", "").empty()) answeredIds.insert(answer.value("clientID", ""));
            }
        }
        std::u16string kept;
        EXPECT_EQ(ferro::platform::registryReadString(RegistryScope::currentUser, keptKey, u"value", kept),
                  RegistryStatus::ok)
            << "batch " << batch;
        EXPECT_EQ(kept, u"書いたまま");
        EXPECT_LE(answeredIds.size(), 1u);
        answered += answeredIds.empty() ? 0 : 1;
        stored += clientId().empty() ? 0 : 1;
        cut += leftovers(host_.root() / "registry").empty() ? 0 : 1;  // a write was cut: its temporary stays
        if (!answeredIds.empty()) {
            EXPECT_EQ(clientId(), *answeredIds.begin()) << "batch " << batch;
        }
    }
    ASSERT_EQ(ferro::platform::registryWrite(RegistryScope::currentUser, keptKey, u"value", u"次の書き込み"),
              RegistryStatus::ok);
    EXPECT_EQ(leftovers(host_.root() / "registry"), std::vector<std::string>{});
    ferro::platform::registryDeleteValue(RegistryScope::currentUser, u"Software\\Velmora\\Ferrolint", u"ClientID4");
    const json version = host_.ask({{"function", "getVersion"}});
    EXPECT_EQ(version.value("statusCode", -1), 200);
    EXPECT_FALSE(version.value("clientID", "").empty());
    EXPECT_EQ(version.value("clientID", ""), clientId());
    RecordProperty("batches_answered", answered);
    RecordProperty("batches_stored", stored);
    RecordProperty("batches_with_a_write_cut", cut);
}

TEST_F(HostsOnOneDictionary, SixteenHostsAndTwoWordWritersAtOnceLoseNothing) {
    // A new user (no dictionary yet): five rounds of sixteen hosts storing different ignore keys at once (the
    // first round's hosts all find no dictionary and make it), and two processes adding 500 words each to the
    // same dictionary beside the later rounds.
    const std::vector<IgnoreKey> keys = proofreadKeys();
    constexpr unsigned kRounds = 5, kHostsAtOnce = 16, kWords = 500 / kShare;
    ASSERT_GE(keys.size(), kRounds * kHostsAtOnce);
    std::unique_ptr<Process> first, second;
    std::vector<std::string> faults;
    std::vector<const IgnoreKey*> busy;
    for (unsigned round = 0; round < kRounds; ++round) {
        // The writers start once the first round has made the dictionary (the engine makes none by itself).
        if (round == 1) first = startWords("甲", kWords), second = startWords("乙", kWords);
        std::vector<std::unique_ptr<Process>> hosts;
        for (unsigned h = 0; h < kHostsAtOnce; ++h) {
            hosts.push_back(startHost(appendRequest(keys[round * kHostsAtOnce + h].id)));
        }
        for (unsigned h = 0; h < kHostsAtOnce; ++h) {
            const int exit = hosts[h]->finish(), code = statusOf(*hosts[h]);
            if (kShare > 1 && exit == 0 && code == 304) {
                // Under the sanitizers a change takes several times longer, and a host queued behind sixteen
                // others and the writers can wait past the dictionary's 10-second bound: refused, not lost. The
                // user asks again (below); what counts here is that nothing reported done goes missing.
                busy.push_back(&keys[round * kHostsAtOnce + h]);
            } else if (exit != 0 || code != 200) {
                faults.push_back("round " + std::to_string(round) + ": exit " + std::to_string(exit) + ", " +
                                 hosts[h]->output().substr(std::min<std::size_t>(4, hosts[h]->output().size())));
            }
        }
    }
    std::vector<std::string> refused;
    EXPECT_EQ(first->finish(), 0);
    EXPECT_EQ(second->finish(), 0);
    for (const IgnoreKey* key : busy) EXPECT_EQ(host_.ask(appendRequest(key->id)).value("statusCode", -1), 200);
    RecordProperty("refused_busy_and_asked_again", static_cast<int>(busy.size()));
    EXPECT_EQ(ferro::testing::writerDone(first->output(), &refused).size(), kWords);
    EXPECT_EQ(ferro::testing::writerDone(second->output(), &refused).size(), kWords);
    EXPECT_EQ(refused, std::vector<std::string>{});
    EXPECT_EQ(faults, std::vector<std::string>{});

    const Contents contents = stored();
    EXPECT_EQ(contents.words.size(), 2 * kWords);
    std::set<std::string> expected;
    for (unsigned k = 0; k < kRounds * kHostsAtOnce; ++k) expected.insert(keys[k].text);
    EXPECT_EQ(contents.keys, expected);
    const std::set<std::uint32_t> still = idsStillFound();
    for (unsigned k = 0; k < kRounds * kHostsAtOnce; ++k) EXPECT_FALSE(still.count(keys[k].id)) << keys[k].text;
    EXPECT_EQ(leftovers(folder_), std::vector<std::string>{});
}

TEST_F(HostsOnOneDictionary, AFullSmallFileSystemRefusesTheKeyAndKeepsTheDictionary) {
    // A 1 MiB tmpfs as the user's dictionary folder, filled until a new copy of the dictionary no longer fits.
    fs::create_directories(folder_);
    if (::mount("ferrolint-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0) {
        GTEST_SKIP() << "no file system can be mounted here (" << std::strerror(errno)
                     << "); the injected full disk covers the same through a write failure";
    }
    mounted_ = true;
    const fs::path filler = folder_ / "filler";
    storeOnAFullDisk(
        [&] {
            struct statvfs disk {};
            EXPECT_EQ(::statvfs(folder_.c_str(), &disk), 0);
            const std::uintmax_t room = std::uintmax_t{disk.f_bavail} * disk.f_frsize;
            const std::uintmax_t keep = fs::file_size(dictionary()) / 2;
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'x');
            for (std::uintmax_t written = 0; written + keep < room && out; written += block.size()) out << block;
            return std::vector<std::string>{};
        },
        [&] { fs::remove(filler); });
}

TEST_F(HostsOnOneDictionary, AnInjectedFullDiskRefusesTheKeyAndKeepsTheDictionary) {
    // Every write into the dictionary folder fails with ENOSPC in the refused host's run (full_disk_preload).
    storeOnAFullDisk(
        [&] {
            return std::vector<std::string>{"LD_PRELOAD=" FERROLINT_FULL_DISK_PRELOAD,
                                            "FERROLINT_FULL_FOLDER=" + fs::canonical(folder_).string(),
                                            "ASAN_OPTIONS=verify_asan_link_order=0"};
        },
        [] {});
}

TEST_F(HostsOnOneDictionary, AnImportOntoAFullDiskCountsAndReportsNothingStored) {
    // 10,000 words registered by the engine's batch in one request while every write into the dictionary folder
    // fails with ENOSPC: the request fails with 198, and the counts and the report (elsewhere) say that no word
    // was stored.
    const fs::path elsewhere = folder_.parent_path() / "import";
    const Import import = importWhileFull(10000, elsewhere / "report.txt", folder_);
    EXPECT_EQ(import.exit, 1) << import.output;
    EXPECT_EQ(import.output, "imported 0 10000 198\n");
    EXPECT_EQ(fileBytes(dictionary()), import.before);

    // The report (UTF-16LE with a byte-order mark) counts every word as not registered and says why.
    const std::string bytes = fileBytes(elsewhere / "report.txt");
    std::u16string report;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        report.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    const std::string text = ferro::platform::toUtf8(report);
    EXPECT_NE(text.find("!!10000 語登録できませんでした"), std::string::npos) << text;
    EXPECT_NE(text.find("ディスクが一杯"), std::string::npos) << text;
    EXPECT_EQ(text.find("未登録単語はありません"), std::string::npos) << text;
    EXPECT_EQ(stored().words, std::set<std::string>{});
}

TEST_F(HostsOnOneDictionary, AnImportWhoseReportCannotBeWrittenCountsEveryLineAsFailed) {
    // The failure report's folder is full (every write there fails with ENOSPC): nothing is registered without
    // its report, and the counts say so (they were 0 stored, 0 failed).
    const fs::path elsewhere = folder_.parent_path() / "import";
    const Import import = importWhileFull(198, elsewhere / "report.txt", elsewhere);
    EXPECT_EQ(import.exit, 1) << import.output;
    EXPECT_EQ(import.output.rfind("imported 0 198 ", 0), 0u) << import.output;
    EXPECT_EQ(fileBytes(dictionary()), import.before);
    EXPECT_EQ(stored().words, std::set<std::string>{});
}

TEST_F(HostsOnOneDictionary, ADamagedCompiledAnalyserDictionaryIsCompiledAgain) {
    // The compiled MeCab user dictionary is reused while it exists; damaged in the cache it made every check
    // answer 310 until the user found and deleted it.
    storeAConjugatingWord();
    const json first = checkVerb();
    ASSERT_EQ(first.value("statusCode", -1), 200) << first.dump();
    ASSERT_EQ(compiled().size(), 1u);
    const fs::path file = compiled()[0];
    const std::string whole = fileBytes(file);
    ASSERT_GT(whole.size(), 200u);
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"emptied", ""},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"cut by one byte", whole.substr(0, whole.size() - 1)},
        {"head zeroed", std::string(64, '\0') + whole.substr(64)},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const json answer = checkVerb();
        EXPECT_EQ(answer.value("statusCode", -1), 200) << answer.dump();
        EXPECT_EQ(answer.value("findings", json()), first["findings"]);
        EXPECT_TRUE(fileBytes(file) == whole);  // compiled again in its place
    }
}

TEST_F(HostsOnOneDictionary, ACompiledAnalyserDictionaryCutShortOnAFullDiskIsNeverPutInPlace) {
    // The compiler's output, cut short on a nearly full temporary folder, was renamed into place although it
    // cannot be loaded: every later check answered 310, also once there was room. A small tmpfs as the cache
    // folder, in a mount namespace of this test's own.
    storeAConjugatingWord();
    const json first = checkVerb();
    ASSERT_EQ(first.value("statusCode", -1), 200) << first.dump();
    ASSERT_EQ(compiled().size(), 1u);
    const std::uintmax_t size = fs::file_size(compiled()[0]);
    fs::remove_all(compiledFolder());
    fs::create_directories(compiledFolder());
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("ferrolint-test", compiledFolder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0) {
        GTEST_SKIP() << "no file system can be mounted here (" << std::strerror(errno) << ")";
    }
    cacheMounted_ = true;
    const fs::path filler = compiledFolder() / "filler";
    {
        // 8 KiB of room: a page for the compiler's source (a few forms of one verb) and one of its output, which
        // needs two.
        ASSERT_GT(size, 4096u);
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(compiledFolder().c_str(), &disk), 0);
        const std::uintmax_t room = std::uintmax_t{disk.f_bavail} * disk.f_frsize;
        ASSERT_GT(room, 8192u);
        std::ofstream(filler, std::ios::binary) << std::string(room - 8192, 'x');
    }
    const json full = checkVerb();
    EXPECT_EQ(full.value("statusCode", -1), 200) << full.dump();
    EXPECT_EQ(compiled(), std::vector<fs::path>{});  // nothing cut short in place

    fs::remove(filler);
    const json roomy = checkVerb();
    EXPECT_EQ(roomy.value("statusCode", -1), 200) << roomy.dump();
    EXPECT_EQ(roomy.value("findings", json()), first["findings"]);
    ASSERT_EQ(compiled().size(), 1u);
    EXPECT_EQ(fs::file_size(compiled()[0]), size);
}

// Where each record of an ignore-record file lies: its id, first byte, data text (up to its zero byte) and end.
struct RecordPlace {
    std::uint32_t id;
    std::size_t start, text, textEnd, end;
};
std::vector<RecordPlace> recordPlaces(const std::string& bytes) {
    auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    std::vector<RecordPlace> places;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        RecordPlace place{u32(at), at, 0, 0, 0};
        at += 4;
        std::size_t units = 0;
        for (int shift = 0; at < bytes.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            units |= std::size_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) break;
        }
        at += 2 * units;
        const std::size_t size = u32(at);
        place.text = at + 4;
        place.textEnd = bytes.find('\0', place.text);
        place.end = place.text + size + 2;
        places.push_back(place);
        at = place.end;
    }
    return places;
}

// The ignore records of a check damaged at random: one character of a record's data (the Base64 text of the key's
// record information) changed for another of that alphabet, so that its id still matches; or any byte of the
// file changed. A damaged record counts as missing (303) and nothing is stored from it (a record passed on
// with one changed character stored a garbage ignore, 「〃んにち」, and answered 200); a record before or after
// the damage is still found. In the end the dictionary holds exactly the keys answered 200.
TEST_F(HostsOnOneDictionary, ADamagedIgnoreRecordIsRefusedAndNothingIsStoredFromIt) {
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_GE(keys.size(), 90u);
    const fs::path file = host_.root() / "tmp" / "ZMFIDCD.tmp";
    const std::string whole = fileBytes(file);
    const std::vector<RecordPlace> places = recordPlaces(whole);
    ASSERT_EQ(places.size(), keys.size());
    std::map<std::uint32_t, std::string> textOf;
    for (const IgnoreKey& key : keys) textOf[key.id] = key.text;
    static const std::string kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(84);
    std::set<std::string> answered200;
    int refused = 0, found = 0;
    for (unsigned damage = 0; damage < 150 / kShare; ++damage) {
        std::string bytes = whole;
        const RecordPlace& wanted = places[random() % places.size()];
        std::size_t at = 0;
        if (damage % 3 != 2) {
            at = wanted.text + random() % (wanted.textEnd - wanted.text);
            char replacement = bytes[at];
            while (replacement == bytes[at]) replacement = kBase64[random() % kBase64.size()];
            bytes[at] = replacement;
        } else {
            at = random() % bytes.size();
            bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const json answer = host_.ask(appendRequest(wanted.id));
        const int code = answer.value("statusCode", -1);
        SCOPED_TRACE("damage " + std::to_string(damage) + " at " + std::to_string(at) + " of the record at " +
                     std::to_string(wanted.start) + ": " + answer.dump());
        if (at >= wanted.start && at < wanted.end) {
            EXPECT_EQ(code, 303);
        } else if (at >= wanted.end) {
            EXPECT_EQ(code, 200);
        } else {
            EXPECT_TRUE(code == 200 || code == 303);  // a length before it may have been changed
        }
        if (code == 200) answered200.insert(textOf[wanted.id]);
        refused += code == 303 ? 1 : 0;
        found += code == 200 ? 1 : 0;
    }
    EXPECT_EQ(stored().keys, answered200);  // no garbage ignore
    RecordProperty("damages_refused", refused);
    RecordProperty("records_found_beside_a_damage", found);
}

// A FIFO at a settings file's name (or another file that is not a regular file) made getVersion, every check and
// ferrolint-register wait for ever. It is a settings file that cannot be read, answered at once and named.
TEST_F(HostsOnOneDictionary, ASettingsFileThatIsNoRegularFileIsAnsweredAtOnceAndNamed) {
    const fs::path registry = host_.root() / "registry";
    const fs::path user = registry / "user.json", machine = registry / "machine.json";
    const std::string registration = fileBytes(machine);
    ASSERT_FALSE(registration.empty());
    ASSERT_EQ(::mkfifo((host_.root() / "fifo").c_str(), 0600), 0);
    struct Planted {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    const std::vector<Planted> planted = {
        {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "it is a FIFO, not a regular file"},
        {"a link to a FIFO", [&](const fs::path& at) { fs::create_symlink(host_.root() / "fifo", at); },
         "a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "a device, not a regular file"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "it is a folder"},
    };
    const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
    auto registerEngine = [&](bool asUser) {
        Process run({"/bin/sh", "-c", "\"$REGISTER\" " + std::string(asUser ? "--user " : "") + "\"$ENGINE\" 2>&1"},
                    {"FERROLINT_REGISTRY_DIR=" + registry.string(), "PATH=/usr/bin:/bin",
                     std::string("REGISTER=") + FERROLINT_REGISTER, "ENGINE=" + engine},
                    "");
        const int exit = run.finish();
        return std::make_pair(exit, run.output());
    };
    for (const Planted& node : planted) {
        SCOPED_TRACE(node.name);
        // The user's settings: the version without an identifier and a note naming the file; checks go on.
        fs::remove_all(user);
        node.make(user);
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        EXPECT_NE(version.value("reason", "").find(user.string()), std::string::npos) << version.dump();
        EXPECT_NE(version.value("reason", "").find(node.said), std::string::npos) << version.dump();
        const json checked = host_.ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
        EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
        EXPECT_EQ(checked.value("findings", json::array()).size(), 1u) << checked.dump();
        auto [exit, said] = registerEngine(true);
        EXPECT_EQ(exit, 1) << said;
        EXPECT_NE(said.find(user.string()), std::string::npos) << said;
        EXPECT_NE(said.find(node.said), std::string::npos) << said;
        fs::remove_all(user);

        // The machine's settings, which hold the engine's registration: 331 naming the file.
        fs::remove(machine);
        node.make(machine);
        const json unregistered = host_.ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
        EXPECT_EQ(unregistered.value("statusCode", -1), 331) << unregistered.dump();
        EXPECT_NE(unregistered.value("reason", "").find(machine.string()), std::string::npos) << unregistered.dump();
        EXPECT_NE(unregistered.value("reason", "").find(node.said), std::string::npos) << unregistered.dump();
        std::tie(exit, said) = registerEngine(false);
        EXPECT_EQ(exit, 1) << said;
        EXPECT_NE(said.find(machine.string()), std::string::npos) << said;
        fs::remove_all(machine);
        std::ofstream(machine, std::ios::binary) << registration;
    }
}

// Every store that cannot be used is told in the answer: a link at a store's name to a FIFO or a device, a FIFO
// there, a link whose file was renamed away in another user's folder (nobody's as root; else /, which is root's).
// The checks answered 200 with an empty reason and ran without the dictionary; getVersion answered an empty
// identifier with an empty reason; appendIgnoreData said of a missing file that its ignores still apply.
TEST_F(HostsOnOneDictionary, AStoreThatCannotBeUsedIsNamedInEveryAnswer) {
    const fs::path nodes = host_.root() / "nodes";
    fs::create_directories(nodes);
    ASSERT_EQ(::mkfifo((nodes / "fifo").c_str(), 0600), 0);
    fs::path away = "/ferrolint-renamed-away-" + std::to_string(::getpid());
    if (::geteuid() == 0) {
        fs::create_directories(host_.root() / "others");
        ASSERT_EQ(::chown((host_.root() / "others").c_str(), 65534, 65534), 0);
        away = host_.root() / "others" / "gone";
    }
    struct Planted {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string said;  // what the dictionaries' notes say it is
        const char* kind;  // what the settings' note says it is
    };
    const std::vector<Planted> planted = {
        {"a link to a FIFO", [&](const fs::path& at) { fs::create_symlink(nodes / "fifo", at); },
         "a link to " + (nodes / "fifo").string() + ", which is a FIFO, not a regular file", "a FIFO, not a regular file"},
        {"a link to /dev/null", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
         "a link to /dev/null, which is a device, not a regular file", "a device, not a regular file"},
        {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "it is a FIFO, not a regular file",
         "a FIFO, not a regular file"},
        {"a link into another user's folder whose file is gone", [&](const fs::path& at) { fs::create_symlink(away, at); },
         "a link to " + away.string() + ", which does not exist, in a folder of another user (nothing is written "
         "through a link into another user's files)",
         "which does not exist, in a folder of another user"},
    };
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_FALSE(keys.empty());
    fs::create_directories(folder_);
    const fs::path spelling = folder_ / "ZMTENG2U.DSS", settings = host_.root() / "registry" / "user.json";
    const json text = {{"text", "私は見れる。\nこのrecieveは誤りだ。\n"}, {"presetID", 1}};
    for (const Planted& node : planted) {
        SCOPED_TRACE(node.name);
        for (const auto& [store, what, without] :
             {std::tuple{dictionary(), "the user dictionary ", "the stored ignores"},
              std::tuple{spelling, "the English spelling user dictionary ", "its words"}}) {
            node.make(store);
            const json checked = host_.ask(text);
            EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
            EXPECT_EQ(checked.value("findings", json::array()).size(), 2u) << checked.dump();
            EXPECT_NE(checked.value("reason", "").find(what + store.string() + " cannot be used: " + node.said +
                                                       "; this check ran without " + without),
                      std::string::npos)
                << checked.dump();
            if (store == dictionary()) {
                const json refused = host_.ask(appendRequest(keys[0].id));
                EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
                EXPECT_EQ(refused.value("reason", ""), "the ignore cannot be stored: the user dictionary " +
                                                           store.string() + " cannot be used: " + node.said)
                    << refused.dump();
            }
            fs::remove(store);
        }
        // The user's settings: no identifier can be stored, and the answer says why.
        fs::remove(settings);
        node.make(settings);
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        EXPECT_NE(version.value("reason", "").find(settings.string()), std::string::npos) << version.dump();
        EXPECT_NE(version.value("reason", "").find(node.kind), std::string::npos) << version.dump();
        fs::remove(settings);
    }
    // Nothing was made where the links lead.
    EXPECT_FALSE(fs::exists(away));
    EXPECT_EQ(std::distance(fs::directory_iterator(nodes), fs::directory_iterator()), 1);
}

// A settings folder that is no folder (FERROLINT_REGISTRY_DIR a file, a link to one, a FIFO, /dev/null, a path
// under a file): the host's 331 and getVersion named nothing, which ferrolint-register and the check command did.
TEST_F(HostsOnOneDictionary, ASettingsFolderThatIsNoFolderIsNamedInEveryAnswer) {
    const fs::path file = host_.root() / "settings-file", link = host_.root() / "settings-link",
                   fifo = host_.root() / "settings-fifo";
    std::ofstream(file) << "{}\n";
    fs::create_symlink(file, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path folder;
        std::string said;
    } cases[] = {
        {file, "it is a file, not a folder"},
        {link, "it is a link to " + file.string() + ", which is a file, not a folder"},
        {fifo, "it is a FIFO, not a folder"},
        {"/dev/null", "it is a device, not a folder"},
        {file / "registry", file.string() + " is a file, not a folder"},
    };
    const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const std::string named = "the settings folder " + c.folder.string() + " cannot be used: " + c.said;
        std::vector<std::string> environment;
        for (const std::string& entry : host_.environment()) {
            if (!entry.starts_with("FERROLINT_REGISTRY_DIR=")) environment.push_back(entry);
        }
        environment.push_back("FERROLINT_REGISTRY_DIR=" + c.folder.string());
        auto ask = [&](const json& request) {
            Process run({host_.program()}, environment, ferro::testing::frame(request.dump()));
            EXPECT_EQ(run.finish(), 0) << run.output();
            std::string body;
            EXPECT_TRUE(ferro::testing::unframe(run.output(), body)) << run.output();
            return json::parse(body, nullptr, false);
        };
        const json checked = ask({{"text", "これは見れる。\n"}, {"presetID", 1}});
        EXPECT_EQ(checked.value("statusCode", -1), 331) << checked.dump();
        EXPECT_EQ(checked.value("reason", ""), "the engine's registration cannot be read: " + named) << checked.dump();
        const json version = ask({{"function", "getVersion"}});
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        EXPECT_EQ(version.value("reason", ""), "no client identifier: the user settings cannot be written (" + named + ")")
            << version.dump();
        std::vector<std::string> shell = environment;
        shell.insert(shell.end(), {std::string("REGISTER=") + FERROLINT_REGISTER, "ENGINE=" + engine});
        Process registered({"/bin/sh", "-c", "\"$REGISTER\" --user \"$ENGINE\" 2>&1"}, shell, "");
        EXPECT_EQ(registered.finish(), 1) << registered.output();
        EXPECT_NE(registered.output().find(named), std::string::npos) << registered.output();
    }
}

// A folder outside the user's stores that a user's store may lead to through a symbolic link, and whether the
// user or root (who may write anywhere) runs the hosts. Its files and folders belong to another user (nobody)
// when the tests run as root.
struct Outside {
    const char* name;
    mode_t mode;
    bool asUser;
};
const Outside kOutsides[] = {
    {"another user's private folder, the hosts run as root", 0700, false},
    {"a folder anyone may write, the hosts run as the user", 0777, true},
    {"another user's folder the user cannot write, the hosts run as the user", 0555, true},
};

// Everything under a folder as it stands: each entry's kind and mode, owner, and its bytes or link target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
        if (S_ISREG(st.st_mode)) what += " " + fileBytes(entry.path());
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(entry.path()).string();
        entries[fs::relative(entry.path(), folder).string()] = what;
    }
    return entries;
}

// A file or folder made by the test (root) for another user: nobody's when the tests run as root.
void giveAway(const fs::path& path, mode_t mode) {
    if (::geteuid() == 0) {
        EXPECT_EQ(::lchown(path.c_str(), 65534, 65534), 0) << path;
    }
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// What links at the user's store names may lead to, outside the stores: a user dictionary and an English spelling
// user dictionary (whole, or bytes that are no dictionary), a settings file, ignore records, a folder in the
// compiled analyser dictionary's place, and six kept damaged files of the other user's dictionary.
struct LinkedStores {
    fs::path outside;
    std::vector<std::pair<fs::path, fs::path>> links;  // store name, what it leads to
};

class LinksOutOfTheStores : public HostsOnOneDictionary {
protected:
    void TearDown() override {
        reopen();
        HostsOnOneDictionary::TearDown();
    }
    // The outside folder made removable again (a folder the user cannot write keeps its files from a user).
    void reopen() {
        std::error_code ignored;
        if (fs::is_directory(host_.root() / "outside", ignored)) {
            fs::permissions(host_.root() / "outside", fs::perms::owner_all, ignored);
        }
    }
    LinkedStores plant(const Outside& place, const std::string& dictionaryBytes, const std::string& spellingBytes) {
        LinkedStores planted;
        planted.outside = host_.root() / "outside";
        const fs::path& outside = planted.outside;
        reopen();
        fs::remove_all(outside);
        fs::create_directories(outside / "cache");
        const std::map<std::string, std::string> files = {
            {"team.DIC", dictionaryBytes},
            {"team.DSS", spellingBytes},
            {"settings.json", R"({"format":"ferrolint-registry","version":1,"keys":{"Software\\Other":{}}})"},
            {"records.tmp", "another user's records"},
        };
        for (const auto& [name, bytes] : files) {
            std::ofstream(outside / name, std::ios::binary) << bytes;
            giveAway(outside / name, 0644);
        }
        for (int n = 1; n <= 6; ++n) {
            const fs::path kept = outside / ("team.DIC.damaged-20250101-00000" + std::to_string(n));
            std::ofstream(kept) << "kept " << n;
            giveAway(kept, 0644);
        }
        giveAway(outside / "cache", place.mode);
        giveAway(outside, place.mode);
        fs::create_directories(folder_);
        fs::create_directories(host_.root() / "tmp");
        planted.links = {{dictionary(), outside / "team.DIC"},
                         {folder_ / "ZMTENG2U.DSS", outside / "team.DSS"},
                         {host_.root() / "tmp" / "ZMFIDCD.tmp", outside / "records.tmp"},
                         {compiledFolder(), outside / "cache"}};
        // A settings file of another user can be had only as root (as the user, the file would be the user's own).
        if (::geteuid() == 0) planted.links.push_back({host_.root() / "registry" / "user.json", outside / "settings.json"});
        for (const auto& [name, target] : planted.links) {
            fs::remove_all(name);
            fs::create_symlink(target, name);
        }
        return planted;
    }
    // Nothing outside changed, and every link at a store name is still there, leading where it did (the ignore
    // records excepted: a check replaces that name by a file of its own, never writing through it).
    void expectUntouched(const LinkedStores& planted, const std::map<std::string, std::string>& before) {
        EXPECT_EQ(snapshot(planted.outside), before);
        for (const auto& [name, target] : planted.links) {
            if (name.filename() == "ZMFIDCD.tmp") {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
                continue;
            }
            EXPECT_TRUE(fs::is_symlink(name)) << name;
            if (fs::is_symlink(name)) {
                EXPECT_EQ(fs::read_symlink(name), target) << name;
            }
        }
    }
};

const char* const kLinkedText = "私は見れる。\n私は来れる。\n私はググらなかった。\nこのrecieveは誤りです。\n";

// The finding of a rule on a line (null when there is none).
json findingOf(const json& answer, const std::string& rule, int line) {
    for (const json& finding : answer.value("findings", json::array())) {
        if (finding["reason"] == rule && finding["startLine"] == line) return finding;
    }
    return json();
}
std::uint32_t idOf(const json& answer, const std::string& rule, int line) {
    const json finding = findingOf(answer, rule, line);
    return finding.is_null() ? 0 : finding["ignoreKey"].get<std::uint32_t>();
}

// User dictionaries that do not attach, reached through links: named, never set aside, locked or trimmed where
// the links lead (that renamed another user's file, made its lock files beside it and removed two of its kept
// files); the checks run without them and storing an ignore is refused naming the link.
TEST_F(LinksOutOfTheStores, DamagedDictionariesBehindLinksAreNamedAndNothingOutsideTheStoresChanges) {
    for (const Outside& place : kOutsides) {
        SCOPED_TRACE(place.name);
        const LinkedStores planted = plant(place, std::string(64, 'x'), "");
        const auto before = snapshot(planted.outside);
        const json checked = askAs(place.asUser, {{"text", kLinkedText}, {"presetID", 1}});
        EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
        EXPECT_NE(idOf(checked, "ら抜き表現", 0), 0u) << checked.dump();
        EXPECT_FALSE(findingOf(checked, "スペルチェック", 3).is_null()) << checked.dump();
        const std::string reason = checked.value("reason", "");
        const std::pair<std::string, std::string> named[] = {
            {"the user dictionary ", "team.DIC"}, {"the English spelling user dictionary ", "team.DSS"}};
        for (std::size_t n = 0; n < 2; ++n) {
            EXPECT_NE(reason.find(named[n].first + planted.links[n].first.string() + " is a link to " +
                                  (planted.outside / named[n].second).string() +
                                  ", which cannot be used; the link and the file it leads to are left as they are"),
                      std::string::npos)
                << reason;
        }
        const json refused = askAs(place.asUser, appendRequest(idOf(checked, "ら抜き表現", 0)));
        EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
        EXPECT_NE(refused.value("reason", "").find(dictionary().string() + " is a link to " +
                                                   (planted.outside / "team.DIC").string()),
                  std::string::npos)
            << refused.dump();
        EXPECT_EQ(askAs(place.asUser, {{"function", "getVersion"}}).value("statusCode", -1), 200);
        expectUntouched(planted, before);
    }
}

// Whole files of another user behind the links: read (the stored ignore still silences its finding), never
// written through. Storing an ignore is refused naming the link, the settings are not written, the compiled
// analyser dictionary is not made in the other user's folder.
TEST_F(LinksOutOfTheStores, WholeFilesOfAnotherUserBehindLinksAreReadAndNeverWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user can be made only as root";
    storeAConjugatingWord();  // the ignore of 私は見れる。 and the verb ググる
    const std::string whole = fileBytes(dictionary());
    ASSERT_FALSE(whole.empty());
    for (const Outside& place : kOutsides) {
        SCOPED_TRACE(place.name);
        const LinkedStores planted = plant(place, whole, zmprf::spell::newUserDictionaryImage("user"));
        const auto before = snapshot(planted.outside);
        const json checked = askAs(place.asUser, {{"text", kLinkedText}, {"presetID", 1}});
        EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
        // Only the link at the compiled words' folder is told: the check ran without the verb's compiled forms.
        EXPECT_EQ(checked.value("reason", "x"),
                  "the conjugated forms of the user dictionary's words are not known to this check: " +
                      compiledFolder().string() +
                      " is a symbolic link, not a folder of yours for their compiled dictionary: remove it, and run again")
            << checked.dump();
        EXPECT_EQ(idOf(checked, "ら抜き表現", 0), 0u) << checked.dump();  // ignored, as the file says
        const std::uint32_t id = idOf(checked, "ら抜き表現", 1);
        EXPECT_NE(id, 0u) << checked.dump();
        const json refused = askAs(place.asUser, appendRequest(id));
        EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
        EXPECT_NE(refused.value("reason", "").find(dictionary().string() + " is a link to " +
                                                   (planted.outside / "team.DIC").string() +
                                                   ", a file of another user"),
                  std::string::npos)
            << refused.dump();
        const json version = askAs(place.asUser, {{"function", "getVersion"}});
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        expectUntouched(planted, before);
    }
}

}  // namespace

// The answer of a host run with `environment` (a framed answer or a failure).
json askWith(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const json& request,
             int* exit = nullptr) {
    Process run(argv, environment, ferro::testing::frame(request.dump()));
    const int status = run.finish();
    if (exit != nullptr) *exit = status;
    std::string body;
    if (!ferro::testing::unframe(run.output(), body)) {
        ADD_FAILURE() << "no answer to " << request.dump() << " (exit " << status << ")";
        return json::object();
    }
    return json::parse(body, nullptr, false);
}

// The environment with one variable given another value.
std::vector<std::string> withSetting(std::vector<std::string> environment, const std::string& setting) {
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
    environment.push_back(setting);
    return environment;
}

// Another process of the user keeps the settings store's lock (a registration stopped with Ctrl-Z, a frozen agent,
// a script's flock; here flock(1), which holds it until the test ends it). getVersion waited as long as the holder
// lived, with or without the settings key, and ferrolint-register --user waited without a word; now getVersion
// answers within its 5 seconds with an empty identifier and the lock and its holder named, and the register tool
// names them after its bounded wait and ends with status 1. A frozen agent (its own lock kept) is named too. The bound is asserted generously (a minute), never
// tightly: the holder lives until the test ends it.
TEST_F(HostsOnOneDictionary, ASettingsStoreLockKeptByAnotherProcessIsWaitedForBoundedlyAndNamed) {
    const fs::path registry = host_.root() / "registry", lock = registry / "user.json.lock";
    const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
    struct Row {
        const char* name;
        std::function<void()> prepare;  // the store as the row has it before the lock is taken
    };
    const Row rows[] = {
        {"no settings key: the agent makes it", [&] { fs::remove(registry / "user.json"); }},
        {"the key without an identifier: the agent writes it",
         [&] {
             fs::remove(registry / "user.json");
             ASSERT_EQ(ferro::platform::registryWrite(ferro::platform::RegistryScope::currentUser,
                                                      u"Software\\Velmora\\Ferrolint", u"log", std::uint32_t{0}),
                       ferro::platform::RegistryStatus::ok);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        std::ofstream(lock).flush();
        Process holder({"/usr/bin/flock", lock.string(), "-c", "echo held; exec sleep 3600"}, host_.environment(), "");
        holder.awaitFirstLine();
        ASSERT_EQ(holder.output(), "held\n");
        const auto started = Clock::now();
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        const std::string reason = version.value("reason", "");
        EXPECT_NE(reason.find("no client identifier: the settings store is busy: " + lock.string() +
                              " is held by process "),
                  std::string::npos)
            << reason;
        EXPECT_NE(reason.find(" (flock), which did not let it go within 5 seconds; end that process (or resume it, if "
                              "it was stopped), and run again"),
                  std::string::npos)
            << reason;
        holder.kill();
        holder.finish();
        // Once the lock is free the identifier is stored and answered.
        const json stored = host_.ask({{"function", "getVersion"}});
        EXPECT_NE(stored.value("clientID", ""), "") << stored.dump();
        EXPECT_EQ(stored.value("reason", "x"), "") << stored.dump();
    }
    // A frozen agent: the agent's lock kept while no identifier is stored. The host waits for it within its 5
    // seconds and says so, naming the holder.
    {
        fs::remove(registry / "user.json");
        const fs::path agentLock = host_.root() / "tmp" / "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}";
        std::ofstream(agentLock).flush();
        Process agent({"/usr/bin/flock", agentLock.string(), "-c", "echo held; exec sleep 3600"}, host_.environment(),
                      "");
        agent.awaitFirstLine();
        const auto started = Clock::now();
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        const std::string reason = version.value("reason", "");
        EXPECT_TRUE(reason.starts_with("no client identifier: the agent that stores it (process ")) << reason;
        EXPECT_NE(reason.find(" (flock), holding " + agentLock.string() +
                              ") has not ended within 5 seconds; ask again later (resume or end the agent, if it was "
                              "stopped)"),
                  std::string::npos)
            << reason;
    }
    // The register tool waits a bounded time, names the lock and its holder, and fails.
    Process holder({"/usr/bin/flock", lock.string(), "-c", "echo held; exec sleep 3600"}, host_.environment(), "");
    holder.awaitFirstLine();
    const auto started = Clock::now();
    Process registered({"/bin/sh", "-c", "\"$REGISTER\" --user \"$ENGINE\" 2>&1"},
                       {"FERROLINT_REGISTRY_DIR=" + registry.string(), "PATH=/usr/bin:/bin",
                        std::string("REGISTER=") + FERROLINT_REGISTER, "ENGINE=" + engine},
                       "");
    EXPECT_EQ(registered.finish(), 1) << registered.output();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(120));
    EXPECT_NE(registered.output().find((registry / "user.json").string() + ": the settings store is busy: " +
                                       lock.string() + " is held by process "),
              std::string::npos)
        << registered.output();
    EXPECT_NE(registered.output().find("(flock), which did not let it go within 10 seconds"), std::string::npos)
        << registered.output();
}

// Waits until no agent holds its lock in the hosts' private temporary folder (the agent a getVersion left at work).
void awaitAgentsEnd(const fs::path& temporary) {
    const fs::path lock = temporary / "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}";
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // no agent ever ran
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    ::close(fd);
}

// A settings store of many small values and no identifier. getVersion made the settings key with a write whose
// work grew with the square of the store's keys (51 s at 200,000 keys) and then said the agent had ended while it
// was still writing; ferrolint-register --user took minutes. Now getVersion writes nothing itself, a store's
// write is linear in its keys, and the answer is true either way: an identifier, or the agent named at work.
// (200,000 keys as the attack had them; a fifth under the sanitizers, which the square would still take minutes
// over.)
TEST_F(HostsOnOneDictionary, ALargeSettingsStoreIsAnsweredTrulyAndWrittenWhole) {
    const unsigned count = 200000 / kShare;
    const fs::path store = host_.root() / "registry" / "user.json";
    {
        std::ofstream out(store);
        out << "{\"format\":\"ferrolint-registry\",\"version\":1,\"keys\":{";
        for (unsigned n = 0; n < count; ++n) {
            out << (n == 0 ? "" : ",") << "\"Software\\\\Many\\\\K" << n << "\":{\"v\":{\"type\":\"number\",\"data\":" << n
                << "}}";
        }
        out << "}}\n";
    }
    const auto keysKept = [&] {
        std::vector<std::u16string> keys;
        EXPECT_EQ(ferro::platform::registryListSubkeys(ferro::platform::RegistryScope::currentUser, u"Software\\Many", keys),
                  ferro::platform::RegistryStatus::ok);
        return keys.size();
    };
    const json version = host_.ask({{"function", "getVersion"}});
    EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
    if (version.value("clientID", "").empty()) {
        const std::string reason = version.value("reason", "");
        EXPECT_TRUE(reason.starts_with("no client identifier: the agent that stores it (process ")) << reason;
        EXPECT_NE(reason.find(") has not ended within 5 seconds; ask again later"), std::string::npos) << reason;
        awaitAgentsEnd(host_.root() / "tmp");
    }
    const json stored = host_.ask({{"function", "getVersion"}});
    EXPECT_NE(stored.value("clientID", ""), "") << stored.dump();
    EXPECT_EQ(stored.value("reason", "x"), "") << stored.dump();
    EXPECT_EQ(clientId(), stored.value("clientID", ""));
    EXPECT_EQ(keysKept(), count);

    const std::string engine = (fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string();
    Process registered({"/bin/sh", "-c", "\"$REGISTER\" --user \"$ENGINE\" 2>&1"},
                       {"FERROLINT_REGISTRY_DIR=" + store.parent_path().string(), "PATH=/usr/bin:/bin",
                        std::string("REGISTER=") + FERROLINT_REGISTER, "ENGINE=" + engine},
                       "");
    EXPECT_EQ(registered.finish(), 0) << registered.output();
    EXPECT_EQ(keysKept(), count);
    EXPECT_EQ(clientId(), stored.value("clientID", ""));
    std::u16string registeredPath;
    EXPECT_EQ(ferro::platform::registryReadString(ferro::platform::RegistryScope::currentUser,
                                                  u"Software\\Classes\\CLSID\\{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}"
                                                  u"\\InprocServer32",
                                                  u"", registeredPath),
              ferro::platform::RegistryStatus::ok);
    EXPECT_EQ(ferro::platform::toUtf8(registeredPath), engine);
}

// A value under the identifier's name that is no identifier: a number, an empty text, a text of a mebibyte.
// getVersion answered "" with an empty reason on every run and never stored another; now the agent stores a new
// identifier in its place, which is answered.
TEST_F(HostsOnOneDictionary, AStoredValueThatIsNoIdentifierIsReplaced) {
    const struct {
        const char* what;
        ferro::platform::RegistryData value;
    } rows[] = {
        {"a number", std::uint32_t{42}},
        {"an empty text", std::u16string()},
        {"a text of a mebibyte", std::u16string(std::size_t(1) << 20, u'7')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(ferro::platform::registryWrite(ferro::platform::RegistryScope::currentUser,
                                                 u"Software\\Velmora\\Ferrolint", u"ClientID4", row.value),
                  ferro::platform::RegistryStatus::ok);
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_EQ(version.value("statusCode", -1), 200) << version.dump();
        const std::string id = version.value("clientID", "");
        EXPECT_FALSE(id.empty()) << version.dump();
        EXPECT_LT(id.size(), 128u);
        EXPECT_EQ(version.value("reason", "x"), "") << version.dump();
        EXPECT_EQ(clientId(), id);
        EXPECT_EQ(host_.ask({{"function", "getVersion"}}).value("clientID", ""), id);
    }
}

// The agent's own words: an agent that cannot store the identifier (every write into the settings folder fails
// with ENOSPC) said why on the host's standard error only, and the reason was "the agent ended without storing
// one". Its message is the reason's end now.
TEST_F(HostsOnOneDictionary, TheAgentsOwnMessageIsTheReason) {
    const fs::path registry = host_.root() / "registry";
    auto run = startHost({{"function", "getVersion"}},
                         {"LD_PRELOAD=" FERROLINT_FULL_DISK_PRELOAD,
                          "FERROLINT_FULL_FOLDER=" + fs::canonical(registry).string(),
                          "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(run->finish(), 0);
    EXPECT_EQ(statusOf(*run), 200) << run->output();
    const std::string reason = reasonOf(*run);
    EXPECT_TRUE(reason.starts_with("no client identifier: the agent ended without storing one: dravik: the client "
                                   "identifier could not be stored: "))
        << reason;
    EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    EXPECT_EQ(clientId(), "");
}

// A user dictionary's lock kept by another process: the 304 said "共有違反、またはアクセスエラー" without naming who
// keeps it, where the settings store's busy lock is named with its holder. And a host that can open only a few
// more files (RLIMIT_NOFILE nearly used up): a dictionary that could not be opened was answered with the engine's
// "正しく読み書きできませんでした" alone. Both name their cause now.
TEST_F(HostsOnOneDictionary, AKeptDictionaryLockAndTooFewFilesAreNamed) {
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_GE(keys.size(), 2u);
    ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
    const fs::path lock = folder_ / ".ZMTPRF2U.DIC.lock";
    {
        Process holder({"/usr/bin/flock", lock.string(), "-c", "echo held; exec sleep 3600"}, host_.environment(), "");
        holder.awaitFirstLine();
        ASSERT_EQ(holder.output(), "held\n");
        const json refused = host_.ask(appendRequest(keys[1].id));
        EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
        const std::string reason = refused.value("reason", "");
        EXPECT_NE(reason.find("共有違反"), std::string::npos) << reason;
        EXPECT_NE(reason.find(" (" + lock.string() + " is held by process "), std::string::npos) << reason;
        EXPECT_NE(reason.find(" (flock), which did not let it go within the wait; end that process"), std::string::npos)
            << reason;
        holder.kill();
        holder.finish();
    }
    EXPECT_EQ(host_.ask(appendRequest(keys[1].id)).value("statusCode", -1), 200);

#if defined(FERRO_ADDRESS_SANITIZER)
    // The sanitizers' runtimes open files of their own (their libraries, the process's maps for their checks): with
    // the few descriptors below the analyser's need they fail before the engine can answer, so the rows of the
    // limit run in the build without them (the first stage of CI).
    GTEST_SKIP() << "the descriptor limit's rows run in the build without sanitizers";
#endif
    // The limit raised one at a time until the check runs: every refusal on the way that names a dictionary says
    // that too few files can be opened.
    const json request = {{"text", "私は来れる。\n"}, {"presetID", 1}};
    unsigned refusals = 0;
    bool checked = false;
    for (unsigned limit = 4; limit <= 64 && !checked; ++limit) {
        SCOPED_TRACE(limit);
        Process run({"/usr/bin/prlimit", "--nofile=" + std::to_string(limit), "--", host_.program()},
                    host_.environment(), ferro::testing::frame(request.dump()));
        run.finish();
        const int status = statusOf(run);
        checked = status == 200;
        EXPECT_EQ(reasonOf(run).find("install"), std::string::npos) << reasonOf(run);
        if (status == 332) {
            ++refusals;
            EXPECT_NE(reasonOf(run).find("(too many open files: this process may have at most " +
                                         std::to_string(limit) + " files open at once, ulimit -n, and could open only "),
                      std::string::npos)
                << reasonOf(run);
        }
    }
    EXPECT_TRUE(checked);
    EXPECT_GT(refusals, 0u);
}

// A name the host needs held by something else: the private temporary folder (ferrolint-<uid> in a shared
// temporary folder) made first by another user, or a link, a file or a FIFO in its place; a link, a FIFO or a
// folder at the agent's lock, and a file or a link at its request folder; a link, a FIFO or a folder at the user
// dictionary's lock file or its ".wait" file; a FIFO or a folder at the ignore records' name; a file or a FIFO at
// the compiled user words' folder. getVersion answered
// an empty identifier with an empty reason (no identifier was ever stored), checks said "make room there (or fix
// it)" naming no folder, appendIgnoreData 303 and 304 said nothing or "ファイルアクセスエラー". Each answer now names
// the place, what holds it and what to do.
TEST_F(HostsOnOneDictionary, APlaceHeldBySomethingElseIsNamedInEveryAnswer) {
    const fs::path shared = host_.root() / "shared", elsewhere = host_.root() / "elsewhere";
    fs::create_directories(shared);
    fs::create_directories(elsewhere);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path own = shared / ("ferrolint-" + std::to_string(::geteuid()));
    const json text = {{"text", "私は見れる。\n"}, {"presetID", 1}};
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_FALSE(keys.empty());

    // The private temporary folder.
    struct Held {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string said;
    };
    std::vector<Held> folders = {
        {"a link to a folder of the user's", [&](const fs::path& at) { fs::create_directory_symlink(elsewhere, at); },
         "it is a symbolic link to " + elsewhere.string() + ", not a folder of yours; remove the link, or set TMPDIR "
         "to a folder of your own, and run again"},
        {"a file", [](const fs::path& at) { std::ofstream(at) << "x"; },
         "it is a file, not a folder; remove it, or set TMPDIR to a folder of your own, and run again"},
        {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); },
         "it is a FIFO, not a folder; remove it, or set TMPDIR to a folder of your own, and run again"},
    };
    if (::geteuid() == 0) {
        folders.insert(folders.begin(),
                       {"a folder of another user",
                        [](const fs::path& at) {
                            fs::create_directory(at);
                            giveAway(at, 0700);
                        },
                        "it is a folder of another user, nobody (uid 65534); have it removed (only its owner or an "
                        "administrator can), or set TMPDIR to a folder of your own, and run again"});
    } else {
        std::printf("[ SKIPPED ] the row of another user's folder needs root (a folder owned by another user)\n");
    }
    const std::vector<std::string> inShared = withSetting(host_.environment(), "TMPDIR=" + shared.string());
    for (const Held& held : folders) {
        SCOPED_TRACE(held.name);
        held.make(own);
        const std::string named = "the private temporary folder " + own.string() + " cannot be used: " + held.said;
        const json version = askWith({host_.program()}, inShared, {{"function", "getVersion"}});
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        EXPECT_EQ(version.value("reason", ""), "no client identifier: " + named) << version.dump();
        const json checked = askWith({host_.program()}, inShared, text);
        EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
        EXPECT_EQ(checked.value("findings", json::array()).size(), 1u) << checked.dump();
        EXPECT_EQ(checked.value("reason", ""), "the findings of this check cannot be ignored by id this time: " + named)
            << checked.dump();
        const json refused = askWith({host_.program()}, inShared, appendRequest(keys[0].id));
        EXPECT_EQ(refused.value("statusCode", -1), 303) << refused.dump();
        EXPECT_EQ(refused.value("reason", ""), "the latest check's findings cannot be looked up: " + named)
            << refused.dump();
        if (fs::is_symlink(own) || !fs::is_directory(own)) {
            fs::remove(own);
        } else {
            fs::remove_all(own);
        }
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // The agent's lock and request folder in the private temporary folder (here the hosts' own).
    const fs::path tmp = host_.root() / "tmp";
    const fs::path agentLock = tmp / "dravik_{6CF202C3-02DF-431B-8578-FBF6DAD84923}",
                   requests = tmp / "dravik_{13CB4FB2-B943-4F76-94E8-07D74877C426}";
    ::mkfifo((host_.root() / "fifo").c_str(), 0600);
    std::ofstream(host_.root() / "file") << "x";
    const struct {
        fs::path at;
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string said;
    } agentPlaces[] = {
        {agentLock, "a link at the agent's lock", [&](const fs::path& at) { fs::create_symlink(host_.root() / "file", at); },
         "a symbolic link, not the agent's lock file"},
        {agentLock, "a FIFO at the agent's lock", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); },
         "a FIFO, not the agent's lock file"},
        {agentLock, "a folder at the agent's lock", [](const fs::path& at) { fs::create_directory(at); },
         "a folder, not the agent's lock file"},
        {requests, "a file at the agent's request folder", [](const fs::path& at) { std::ofstream(at) << "x"; },
         "a file, not the agent's request folder"},
        {requests, "a link at the agent's request folder",
         [&](const fs::path& at) { fs::create_directory_symlink(elsewhere, at); },
         "a symbolic link, not the agent's request folder"},
    };
    for (const auto& place : agentPlaces) {
        SCOPED_TRACE(place.name);
        fs::remove(host_.root() / "registry" / "user.json");
        fs::remove_all(requests);
        fs::remove_all(agentLock);  // a regular lock file the last agent left
        place.make(place.at);
        const json version = host_.ask({{"function", "getVersion"}});
        EXPECT_EQ(version.value("clientID", "x"), "") << version.dump();
        EXPECT_EQ(version.value("reason", ""), "no client identifier: " + place.at.string() + " is " + place.said +
                                                   ": remove it, and run again")
            << version.dump();
        EXPECT_EQ(clientId(), "");
        fs::remove(place.at);
        const json stored = host_.ask({{"function", "getVersion"}});
        EXPECT_NE(stored.value("clientID", ""), "") << stored.dump();
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // The user dictionary's lock files: the check applies the stored ignores and says that none can be stored;
    // appendIgnoreData is refused naming the lock file; once it is removed the key is stored.
    ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
    ASSERT_GE(keys.size(), 2u);
    const std::string before = fileBytes(dictionary());
    for (const char* name : {".ZMTPRF2U.DIC.lock", ".ZMTPRF2U.DIC.lock.wait"}) {
        const fs::path at = folder_ / name;
        const struct {
            const char* name;
            std::function<void()> make;
            const char* kind;
        } kinds[] = {
            {"a link", [&] { fs::remove(at); fs::create_symlink(host_.root() / "file", at); }, "a symbolic link"},
            {"a FIFO", [&] { fs::remove(at); ::mkfifo(at.c_str(), 0600); }, "a FIFO"},
            {"a folder", [&] { fs::remove(at); fs::create_directory(at); }, "a folder"},
        };
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(name) + " " + kind.name);
            kind.make();
            const std::string problem = "the user dictionary " + dictionary().string() + " cannot be changed: " +
                                        at.string() + " is " + kind.kind +
                                        ", not the user dictionary's lock file: remove it, and run again";
            const json checked = host_.ask({{"text", manyKeysText()}, {"presetID", 1}});
            EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump().substr(0, 300);
            EXPECT_EQ(checked.value("reason", ""), problem + " (no ignore can be stored)");
            const json refused = host_.ask(appendRequest(keys[1].id));
            EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
            EXPECT_EQ(refused.value("reason", ""), "the ignore cannot be stored: " + problem) << refused.dump();
            EXPECT_EQ(fileBytes(dictionary()), before);
            fs::remove(at);
        }
    }
    EXPECT_EQ(host_.ask(appendRequest(keys[1].id)).value("statusCode", -1), 200);
    EXPECT_EQ(stored().keys, (std::set<std::string>{keys[0].text, keys[1].text}));

    // The ignore records' name: a FIFO (appendIgnoreData names it; a check replaces it) and a folder (a check cannot
    // put its records in its place and says so; appendIgnoreData names it).
    const fs::path records = tmp / "ZMFIDCD.tmp";
    const json unstored = {{"text", "私は食べれる。\n"}, {"presetID", 1}};  // a finding whose key is not stored
    fs::remove(records);
    ASSERT_EQ(::mkfifo(records.c_str(), 0600), 0);
    json refused = host_.ask(appendRequest(keys[0].id));
    EXPECT_EQ(refused.value("statusCode", -1), 303) << refused.dump();
    EXPECT_EQ(refused.value("reason", ""), records.string() + " is a FIFO, not the latest check's record file: check "
                                                              "the text again (which replaces it) to ignore one of its findings")
        << refused.dump();
    json checked = host_.ask(unstored);
    EXPECT_EQ(checked.value("reason", "x"), "") << checked.dump();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(records)));
    fs::remove(records);
    fs::create_directory(records);
    checked = host_.ask(unstored);
    EXPECT_EQ(checked.value("findings", json::array()).size(), 1u) << checked.dump();
    EXPECT_EQ(checked.value("reason", ""), "the findings of this check cannot be ignored by id this time: their ignore "
                                           "keys cannot be kept in " + tmp.string() + " (Is a directory); " +
                                               records.string() + " is a folder: remove it and check again to ignore one")
        << checked.dump();
    refused = host_.ask(appendRequest(keys[0].id));
    EXPECT_EQ(refused.value("statusCode", -1), 303) << refused.dump();
    EXPECT_EQ(refused.value("reason", ""), records.string() + " is a folder, not the latest check's record file: check "
                                                              "the text again (which needs the folder removed first) to "
                                                              "ignore one of its findings")
        << refused.dump();
    fs::remove_all(records);

    // The compiled user words' folder (mecab-user) a file or a FIFO: the check runs without the conjugated forms
    // of the user's words and says so (it said nothing).
    for (const bool fifo : {false, true}) {
        fs::remove_all(compiledFolder());
        if (fifo) {
            ASSERT_EQ(::mkfifo(compiledFolder().c_str(), 0600), 0);
        } else {
            std::ofstream(compiledFolder()) << "x";
        }
        checked = host_.ask(unstored);
        EXPECT_EQ(checked.value("statusCode", -1), 200) << checked.dump();
        EXPECT_EQ(checked.value("reason", ""), "the conjugated forms of the user dictionary's words are not known to this "
                                               "check: " + compiledFolder().string() + " is " +
                                                   (fifo ? "a FIFO" : "a file") +
                                                   ", not a folder of yours for their compiled dictionary: remove it, "
                                                   "and run again")
            << checked.dump();
    }
    fs::remove(compiledFolder());
}

// Under a file size limit (ulimit -f, RLIMIT_FSIZE) the host was ended by SIGXFSZ with no answer. A write past
// the limit fails with EFBIG now and is answered as a full disk is: appendIgnoreData 304 with the reason and the
// dictionary as it was, a check 200 with its findings and a note that their ids cannot be kept; with the limit
// gone the same request stores the key.
TEST_F(HostsOnOneDictionary, AFileSizeLimitIsAnsweredAsAFullDiskIs) {
    const std::vector<IgnoreKey> keys = proofreadKeys();
    ASSERT_GE(keys.size(), 2u);
    ASSERT_EQ(host_.ask(appendRequest(keys[0].id)).value("statusCode", -1), 200);
    const std::string before = fileBytes(dictionary());
    ASSERT_GT(before.size(), 1024u);
    const auto limited = [&](std::size_t bytes) {
        return std::vector<std::string>{"/usr/bin/prlimit", "--fsize=" + std::to_string(bytes), "--", host_.program()};
    };
    int exit = -1;
    const json refused = askWith(limited(before.size() / 2), host_.environment(), appendRequest(keys[1].id), &exit);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(refused.value("statusCode", -1), 304) << refused.dump();
    EXPECT_NE(refused.value("reason", "").find("ディスクが一杯"), std::string::npos) << refused.dump();
    EXPECT_NE(refused.value("reason", "").find("ulimit -f"), std::string::npos) << refused.dump();
    EXPECT_EQ(fileBytes(dictionary()), before);
    EXPECT_EQ(leftovers(folder_), std::vector<std::string>{});

    const json checked = askWith(limited(64), host_.environment(), {{"text", manyKeysText()}, {"presetID", 1}}, &exit);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(checked.value("statusCode", -1), 200);
    EXPECT_FALSE(checked.value("findings", json::array()).empty());
    EXPECT_NE(checked.value("reason", "").find("cannot be ignored by id this time: their ignore keys cannot be kept in " +
                                               (host_.root() / "tmp").string() + " (File too large); the file size "
                                               "limit of this process (ulimit -f) is too small for them: raise it"),
              std::string::npos)
        << checked.value("reason", "");

    proofreadKeys();  // the records again, without the limit
    EXPECT_EQ(host_.ask(appendRequest(keys[1].id)).value("statusCode", -1), 200);
    EXPECT_EQ(stored().keys, (std::set<std::string>{keys[0].text, keys[1].text}));
}
