/*
 * Wraps the library's engine object so that library failures in opening, checking and searching
 * reach callers as LongestMatchException with this module's own codes. The constructors create the
 * object; terminate closes what is open and deletes it, after which a search answers 0. Opening or
 * checking a dictionary calls initialize first and so brings a terminated engine back to life. One
 * object serves both the check and the search, so the two share a single open dictionary.
 */
#include "engine/dicengine/longest_match_engine.h"

#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"

namespace zmprf {

namespace {

constexpr char kCheckFunction[] = "zmprf::LongestMatchDicEngine::checkDictionary";
constexpr char kOpenFunction[] = "zmprf::LongestMatchDicEngine::openDictionary";
constexpr char kSearchFunction[] = "zmprf::LongestMatchDicEngine::search";
constexpr char16_t kOpenFailed[] = u"DaEngine::canDicOpen() 失敗";
constexpr char16_t kSearchFailed[] = u"DaEngine::dicSearchLongest() 失敗";

// Callers can rely on a non-null result, as a refused creation is raised here as code 1.
dunmere::DaEngine* newDaEngine() {
    dunmere::DaEngine* engine = createDaEngine();
    if (engine == nullptr)
        throw LongestMatchException("zmprf::LongestMatchDicEngine::initialize", 1, u"createDaEngine() 失敗");
    return engine;
}

}  // namespace

// Several library codes may fall together, such as 4107 and 4115, which both give 12. Code 2 is
// absent from the table because checkDictionary raises it itself for a path that is too long. A
// value without a case, 4113 for instance, ends as 17.
int32_t toLongestMatchErrorCode(int32_t daCode) {
    switch (daCode) {
        case 0:
            return 0;
        case 4097:
            return 1;
        case 4098:
            return 3;
        case 4099:
            return 4;
        case 4100:
            return 5;
        case 4101:
            return 6;
        case 4102:
            return 7;
        case 4103:
            return 8;
        case 4104:
            return 9;
        case 4105:
            return 10;
        case 4106:
            return 11;
        case 4107:
        case 4115:
            return 12;
        case 4108:
        case 4116:
            return 13;
        case 4109:
        case 4110:
        case 4111:
        case 4114:
            return 15;
        case 4112:
            return 14;
        default:
            return 17;
    }
}

LongestMatchDicEngine::LongestMatchDicEngine() {
    registerDictionaryKey(kNameChangeDictionaryKey);
    daEngine_ = newDaEngine();
}

// The copy gets an engine object of its own and does not take over the dictionary the other has
// open, so openDictionary must be called on a clone before it is used for searching.
LongestMatchDicEngine::LongestMatchDicEngine(const LongestMatchDicEngine& other)
    : LongestMatcher(), DictionaryEngineImpl(other), daEngine_(newDaEngine()) {}

LongestMatchDicEngine::~LongestMatchDicEngine() { terminate(); }

DictionaryEngine* LongestMatchDicEngine::clone() const { return new LongestMatchDicEngine(*this); }

void LongestMatchDicEngine::initialize() {
    if (daEngine_ == nullptr) daEngine_ = newDaEngine();
}

// Asking isDicOpen first lets this be called at any time, also after terminate or twice in a row.
void LongestMatchDicEngine::closeOpenDictionary() {
    if (daEngine_ != nullptr && daEngine_->isDicOpen()) daEngine_->closeDic();
}

void LongestMatchDicEngine::terminate() {
    if (daEngine_ == nullptr) return;
    try {
        closeOpenDictionary();
    } catch (const dunmere::DaException&) {
        // Closing is best effort here: the engine object goes either way.
    }
    deleteDaEngine(daEngine_);
    // The null pointer makes a second terminate harmless, as when the destructor runs after an
    // explicit call, and tells initialize to create a new object.
    daEngine_ = nullptr;
}

void LongestMatchDicEngine::openDictionary(const PathTable& paths) {
    initialize();
    const auto it = paths.find(kNameChangeDictionaryKey);
    // A table without the key leads to an empty path, which is still handed to the library.
    const std::u16string path = it != paths.end() ? it->second : std::u16string();
    try {
        const int32_t mode = 1;
        daEngine_->canDicOpen(path, mode);
    } catch (const dunmere::DaException& e) {
        throw LongestMatchException(kOpenFunction, toLongestMatchErrorCode(e.getErrorCode()), kOpenFailed);
    }
}

void LongestMatchDicEngine::closeDictionary() { closeOpenDictionary(); }

void LongestMatchDicEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    (void)key;
    const std::size_t bytes = dictionaryPathBytes(path);
    if (bytes > kMaxDictionaryPathBytes) {
        throw LongestMatchException(kCheckFunction, 2,
                                    formatString(u"辞書ファイルパス長(%u)が長すぎる", static_cast<unsigned>(bytes)));
    }
    initialize();
    try {
        // The test uses the same engine object as the search, so a dictionary open before the
        // check is closed here and not reopened; openDictionary has to follow before searching
        // again.
        closeOpenDictionary();
        const int32_t mode = 1;
        daEngine_->canDicOpen(path, mode);
        closeOpenDictionary();
    } catch (const dunmere::DaException& e) {
        throw LongestMatchException(kCheckFunction, toLongestMatchErrorCode(e.getErrorCode()), kOpenFailed);
    }
}

int32_t LongestMatchDicEngine::search(const char16_t* text, dunmere::NameChangeData& result) {
    if (daEngine_ == nullptr || text == nullptr) return 0;
    try {
        return daEngine_->dicSearchLongest(text, &result, 1);
    } catch (const dunmere::DaException& e) {
        throw LongestMatchException(kSearchFunction, toLongestMatchErrorCode(e.getErrorCode()), kSearchFailed);
    }
}

}  // namespace zmprf
