#include "outside/kelvis/kelvis.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "outside/kelvis/cooccurrence_dictionary.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace {

// The largest dictionary file read.
constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;

struct Engine {
    bool started = false;
    bool active = false;
    uint32_t flag = 0;
    // System and extension dictionaries in order, then the user dictionary.
    std::vector<kelvis::CooccurrenceDictionary> dictionaries;
};

// The engines by handle; the object block holds the handle.
std::mutex& enginesLock() {
    static std::mutex lock;
    return lock;
}
std::map<uint32_t, std::unique_ptr<Engine>>& engines() {
    static std::map<uint32_t, std::unique_ptr<Engine>> table;
    return table;
}

uint32_t handleOf(const void* object) {
    uint32_t handle = 0;
    std::memcpy(&handle, object, sizeof handle);
    return handle;
}

Engine* engineOf(void* object) {
    if (object == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(enginesLock());
    auto it = engines().find(handleOf(object));
    return it != engines().end() ? it->second.get() : nullptr;
}

enum class FileState { unreadable, notADictionary, damaged, ok };

FileState stateOf(kelvis::DictionaryStatus status) {
    switch (status) {
        case kelvis::DictionaryStatus::ok:
            return FileState::ok;
        case kelvis::DictionaryStatus::notADictionary:
            return FileState::notADictionary;
        default:
            return FileState::damaged;
    }
}

// The last file read: a start-up checks a dictionary (command 22) and then opens it (command 3), so the
// file is read each time but decoded once. The bytes are compared whole: a file changed in between is
// decoded again. Only the opening takes the decoded dictionary; a check needs its level and kind.
struct LastRead {
    bool valid = false;
    std::string path;
    std::string image;
    FileState state = FileState::unreadable;
    bool holdsDictionary = false;
    kelvis::CooccurrenceDictionary dictionary;
};

std::mutex lastReadLock;
LastRead& lastRead() {
    static LastRead last;
    return last;
}

// Reads and decodes a dictionary file. With `take` the decoded dictionary is moved into `dictionary`;
// without it `dictionary` may be left holding only what a check needs (level and kind).
FileState readDictionary(const char* path, kelvis::CooccurrenceDictionary& dictionary, bool take = true) {
    if (path == nullptr || *path == '\0') return FileState::unreadable;
    std::string image;
    const std::string utf8 = std::string(path);
    if (!ferro::platform::readFile(utf8, image, kMaxDictionaryBytes)) return FileState::unreadable;
    std::lock_guard<std::mutex> guard(lastReadLock);
    LastRead& last = lastRead();
    if (last.valid && last.path == utf8 && last.image == image) {
        if (last.state != FileState::ok) return last.state;
        if (last.holdsDictionary) {
            if (take) {
                dictionary = std::move(last.dictionary);
                last.holdsDictionary = false;
            } else {
                dictionary = last.dictionary.summary();
            }
            return FileState::ok;
        }
    }
    const FileState state = stateOf(dictionary.open(image));
    last.valid = true;
    last.path = utf8;
    last.image = std::move(image);
    last.state = state;
    last.holdsDictionary = state == FileState::ok && !take;
    if (last.holdsDictionary) {
        last.dictionary = std::move(dictionary);
        dictionary = last.dictionary.summary();
    } else {
        last.dictionary = kelvis::CooccurrenceDictionary();
    }
    return state;
}

// Command 22: the five answer words for a file.
bool checkFile(const KelvisCommandBlock& block) {
    if (block.checkAnswer == nullptr || block.path == nullptr) return false;
    uint32_t* answer = block.checkAnswer;
    std::memset(answer, 0, 5 * sizeof(uint32_t));
    kelvis::CooccurrenceDictionary dictionary;
    const FileState state = readDictionary(block.path, dictionary, false);
    if (state == FileState::unreadable) return true;  // a0 = 0
    answer[0] = 1;
    if (state != FileState::ok) return true;  // a2 = 0: command 34 tells why
    answer[2] = 1;
    answer[3] = dictionary.level();
    answer[4] = dictionary.kind() == kelvis::kKindUser ? 0 : 1;
    return true;
}

// Command 3: opens the dictionaries of the list; any that cannot be read fails the command.
bool setDictionaries(Engine& engine, const KelvisCommandBlock& block) {
    const KelvisDictionaryList* list = block.list;
    if (list == nullptr || list->count == 0 || list->count > 20) return false;
    std::vector<kelvis::CooccurrenceDictionary> opened;
    auto add = [&](const char* path) {
        kelvis::CooccurrenceDictionary dictionary;
        if (readDictionary(path, dictionary) != FileState::ok || dictionary.level() != kKelvisFormatLevel) {
            return false;
        }
        opened.push_back(std::move(dictionary));
        return true;
    };
    for (uint32_t i = 1; i <= list->count; ++i) {
        if (!add(list->paths[i])) return false;
    }
    if (list->paths[0] != nullptr && list->paths[0][0] != '\0' && !add(list->paths[0])) return false;
    engine.dictionaries = std::move(opened);
    engine.active = false;
    return true;
}

// Query 0x101: whether any open dictionary holds the key; the first entry's features are the key's.
bool findWord(Engine& engine, KelvisSearch& search) {
    search.status = 0;
    search.keyFeatures = nullptr;
    const std::string_view key(search.key, strnlen(search.key, kKelvisMaxKey + 1));
    if (key.empty() || key.size() > kKelvisMaxKey) return false;
    for (const auto& dictionary : engine.dictionaries) {
        const int index = dictionary.find(key);
        if (index >= 0) {
            search.keyFeatures = dictionary.keys()[index].entries.front().features.data();
            search.status = 1;
            return true;
        }
    }
    return false;
}

// Queries 0x102 and 0x103: the next example word of the key, over the dictionaries in order.
bool nextWordEntry(Engine& engine, KelvisSearch& search, bool first) {
    if (first) {
        search.dictionary = 0;
        search.entry = 0;
    }
    search.status = 0;
    const std::string_view key(search.key, strnlen(search.key, kKelvisMaxKey + 1));
    if (key.empty() || key.size() > kKelvisMaxKey) return false;
    while (search.dictionary < engine.dictionaries.size()) {
        const auto& dictionary = engine.dictionaries[search.dictionary];
        const int index = dictionary.find(key);
        if (index >= 0 && search.entry < dictionary.keys()[index].entries.size()) {
            const kelvis::DictionaryEntry& entry = dictionary.keys()[index].entries[search.entry];
            const std::size_t parts = entry.part1.size() + entry.part2.size();
            if (search.window == nullptr || parts > search.windowSize) return false;
            std::memcpy(search.window, entry.part1.data(), entry.part1.size());
            std::memcpy(search.window + entry.part1.size(), entry.part2.data(), entry.part2.size());
            search.part1Length = static_cast<uint32_t>(entry.part1.size());
            search.part2Length = static_cast<uint32_t>(entry.part2.size());
            search.features = entry.features.data();
            search.word = entry.word.data();
            search.wordLength = static_cast<uint32_t>(entry.word.size());
            search.identifier = entry.identifier;
            search.area1Length = 0;
            search.area2Length = 0;
            search.status = 1;
            ++search.entry;
            return true;
        }
        ++search.dictionary;
        search.entry = 0;
    }
    return false;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* kelvisConstruct(void* block) {
    if (block == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(enginesLock());
    static uint32_t nextHandle = 0x4B4C0000;
    uint32_t handle = ++nextHandle;
    if (handle == 0) handle = ++nextHandle;
    engines()[handle] = std::make_unique<Engine>();
    std::memcpy(block, &handle, sizeof handle);
    return block;
}

__attribute__((visibility("default"))) void kelvisDestruct(void* object) {
    if (object == nullptr) return;
    std::lock_guard<std::mutex> guard(enginesLock());
    engines().erase(handleOf(object));
    const uint32_t cleared = 0;
    std::memcpy(object, &cleared, sizeof cleared);
}

__attribute__((visibility("default"))) int32_t kelvisCommand(void* object, int32_t command, void* raw) {
    Engine* engine = engineOf(object);
    if (engine == nullptr || raw == nullptr) return 0;
    auto& block = *static_cast<KelvisCommandBlock*>(raw);
    switch (command) {
        case kKelvisInit:
            // The user's name and domain are not needed: they are neither kept nor logged.
            engine->started = true;
            return 1;
        case kKelvisSetDictionaryNames:
            return engine->started && setDictionaries(*engine, block) ? 1 : 0;
        case kKelvisSetActiveDictionary:
            engine->active = engine->started && !engine->dictionaries.empty();
            return engine->active ? 1 : 0;
        case kKelvisSetFlag:
            engine->flag = block.flag;
            return 1;
        case kKelvisCheckFile:
            return checkFile(block) ? 1 : 0;
        case kKelvisFileStatus: {
            kelvis::CooccurrenceDictionary dictionary;
            const FileState state = readDictionary(block.path, dictionary, false);
            block.status = state == FileState::damaged ? kKelvisStatusDamaged : kKelvisStatusUnreadable;
            return 1;
        }
        default:
            return 0;
    }
}

__attribute__((visibility("default"))) int32_t kelvisQuery(void* object, int32_t query, void* raw) {
    Engine* engine = engineOf(object);
    if (engine == nullptr || raw == nullptr || !engine->active) return 0;
    auto& arguments = *static_cast<KelvisQueryArguments*>(raw);
    KelvisRequest* request = arguments.request;
    if (request == nullptr) return 0;
    switch (query) {
        case kKelvisFindWord:
            return request->search != nullptr && findWord(*engine, *request->search) ? 1 : 0;
        case kKelvisFirstWordEntry:
        case kKelvisNextWordEntry:
            return request->search != nullptr &&
                           nextWordEntry(*engine, *request->search, query == kKelvisFirstWordEntry)
                       ? 1
                       : 0;
        default:
            // Pair examples are not kept apart in this format: the direct examples of each word carry them.
            return 0;
    }
}

}  // extern "C"
