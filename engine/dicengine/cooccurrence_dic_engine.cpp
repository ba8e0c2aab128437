/*
 * Keeps the co-occurrence dictionary paths by key and turns them into one opened set in the
 * library. Setting a path goes through checkDictionary; opening checks the files again, packs them
 * into a list and passes it to KyokiDicManager::Init; afterwards the three query methods hand
 * requests straight to the manager. The manager is made in the constructor, dropped by terminate
 * and made again by initialize, so queries test for it first.
 */
#include "engine/dicengine/cooccurrence_dic_engine.h"

#include <vector>

#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/path_utils.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

constexpr char kCheckFunction[] = "zmprf::CoOccurrenceDicEngine::checkDictionary";
constexpr char kOpenFunction[] = "zmprf::CoOccurrenceDicEngine::openDictionary";
constexpr char16_t kCheckFailed[] = u"KyokiDicManager::CheckDic() 失敗";

// The exception for a file the manager refused: the manager's failure, then the cause in words.
KyokiDicException refused(const char* function, int32_t code, const std::u16string& reason, const std::u16string& key) {
    KyokiDicException e(function, code, kCheckFailed, key);
    if (!reason.empty()) e.addMessage(reason);
    return e;
}

std::u16string pathOf(const DictionaryEngineImpl::PathTable& paths, const std::u16string& key) {
    auto it = paths.find(key);
    return it != paths.end() ? it->second : std::u16string();
}

}  // namespace

// Takes 1 to 9 only, as the key ends in a single digit character: 3 gives u'０' + 3, which is '３'.
std::u16string coOccurrenceExtensionKey(int number) {
    return u"共起用例拡張辞書" + std::u16string(1, static_cast<char16_t>(u'０' + number));
}

CoOccurrenceDicEngine::CoOccurrenceDicEngine() : manager_(std::make_unique<KyokiDicManager>()) {
    registerDictionaryKey(kCoOccurrenceSystemKey);
    for (int i = 1; i <= 9; ++i) registerDictionaryKey(coOccurrenceExtensionKey(i));
    registerDictionaryKey(kCoOccurrenceUserKey);
}

// The copy takes the name and paths but gets a manager of its own, so closing one engine does not
// tear down the library object another is using.
CoOccurrenceDicEngine::CoOccurrenceDicEngine(const CoOccurrenceDicEngine& other)
    : CoOccurrenceGetter(), DictionaryEngineImpl(other), manager_(std::make_unique<KyokiDicManager>()) {}

CoOccurrenceDicEngine::~CoOccurrenceDicEngine() { terminate(); }

DictionaryEngine* CoOccurrenceDicEngine::clone() const { return new CoOccurrenceDicEngine(*this); }

void CoOccurrenceDicEngine::initialize() {
    if (!manager_) manager_ = std::make_unique<KyokiDicManager>();
}

void CoOccurrenceDicEngine::terminate() {
    if (!manager_) return;
    manager_->destroyEngine();
    manager_.reset();
}

void CoOccurrenceDicEngine::closeDictionary() {
    if (manager_) manager_->destroyEngine();
}

void CoOccurrenceDicEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    if (path.empty()) return;
    // The limit counts CP932 bytes, not characters: 128 two-byte characters make 256 and pass, 129
    // make 258 and are refused with code 2.
    const std::size_t bytes = dictionaryPathBytes(path);
    if (bytes > kMaxDictionaryPathBytes) {
        throw KyokiDicException(kCheckFunction, 2,
                                formatString(u"辞書ファイルパス長(%u)が長すぎる", static_cast<unsigned>(bytes)), key);
    }
    initialize();
    int32_t code = 0;
    std::u16string reason;
    if (!manager_->CheckDic(ferro::platform::toNarrowPath(path).c_str(), key == kCoOccurrenceUserKey, code, &reason)) {
        throw refused(kCheckFunction, code, reason, key);
    }
}

void CoOccurrenceDicEngine::openDictionary(const PathTable& paths) {
    initialize();
    std::vector<std::u16string> keys{kCoOccurrenceSystemKey};
    for (int i = 1; i <= 9; ++i) keys.push_back(coOccurrenceExtensionKey(i));
    std::vector<std::u16string> widePaths;
    std::vector<std::string> ansiPaths;  // alive until Init returns
    // Ten system and extension paths plus the user path make 11. With that room reserved the
    // vector does not reallocate, which could leave the c_str pointers in list dangling.
    ansiPaths.reserve(11);
    KelvisDictionaryList list{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::u16string path = pathOf(paths, keys[i]);
        // Empty paths are stored too, so an index into widePaths is the same index into keys when
        // a duplicate is reported.
        widePaths.push_back(path);
        if (path.empty()) {
            if (i == 0)
                throw KyokiDicException(kOpenFunction, kKyokiSystemDictionaryNotSet, u"空のシステム辞書ファイル名",
                                        kCoOccurrenceSystemKey);
            continue;
        }
        ansiPaths.push_back(ferro::platform::toNarrowPath(path));
        int32_t code = 0;
        std::u16string reason;
        if (!manager_->CheckDic(ansiPaths.back().c_str(), false, code, &reason)) {
            throw refused(kOpenFunction, code, reason, keys[i]);
        }
        // Slot 0 is kept for the user dictionary, and unset extensions leave no gap: with only the
        // system dictionary and extension 4 set, they land in slots 1 and 2 and count is 2.
        list.paths[++list.count] = ansiPaths.back().c_str();
    }
    int first = -1, second = -1;
    if (findSamePathPair(widePaths, &first, &second)) {
        throw KyokiDicException(kOpenFunction, 15, u"", keys[static_cast<std::size_t>(second)]);
    }
    const std::u16string userPath = pathOf(paths, kCoOccurrenceUserKey);
    ansiPaths.push_back(userPath.empty() ? std::string() : ferro::platform::toNarrowPath(userPath));
    int32_t code = 0;
    if (!ansiPaths.back().empty() && !manager_->CheckDic(ansiPaths.back().c_str(), true, code)) {
        ansiPaths.back().clear();  // a file that is no user dictionary is left out
    }
    // Slot 0 is filled in either case, with an empty string when there is no user dictionary, and
    // is not included in count.
    list.paths[0] = ansiPaths.back().c_str();
    manager_->Init(list, false);
}

bool CoOccurrenceDicEngine::findWord(KelvisRequest* request) { return manager_ && manager_->runKeyQuery(request); }

bool CoOccurrenceDicEngine::nextWordEntry(KelvisRequest* request, bool first) {
    return manager_ && manager_->runRangeQuery(request, first);
}

bool CoOccurrenceDicEngine::nextCooccurrence(KelvisRequest* request, const void* second, const void* third,
                                             bool first) {
    return manager_ && manager_->runPairQuery(request, second, third, first);
}

}  // namespace zmprf
