/*
 * Binds a postal-address library at run time, asks it for the longest address in a text and turns
 * the addresses it enumerates into correction texts. Opening the dictionary loads the library on
 * demand and must come before a search. A search first writes the matched address into the
 * caller's result, then lets the library call back for its records; each one is scored against
 * that address, and only the best scorers leave a text. The result object carries the running best
 * from one callback to the next. The filters decide in which cases a prefecture name is dropped
 * from a correction or put in front of it.
 */
#include "engine/dicengine/address_search_engine.h"

#include <array>
#include <cstring>
#include <memory>

#include "engine/foundation/exception.h"
#include "engine/foundation/log.h"
#include "engine/foundation/path_utils.h"
#include "engine/foundation/result_codes.h"
#include "outside/tolbrin/tolbrin.h"

namespace zmprf {

namespace {

const std::array<std::u16string, 48>& prefectureTable() {
    // The index is the prefecture code, so the order must not change; entry 0 is the empty name
    // that stands for no prefecture.
    static const std::array<std::u16string, 48> table = {
        u"",       u"北海道", u"青森県", u"岩手県", u"宮城県", u"秋田県", u"山形県",   u"福島県",
        u"茨城県", u"栃木県", u"群馬県", u"埼玉県", u"千葉県", u"東京都", u"神奈川県", u"新潟県",
        u"富山県", u"石川県", u"福井県", u"山梨県", u"長野県", u"岐阜県", u"静岡県",   u"愛知県",
        u"三重県", u"滋賀県", u"京都府", u"大阪府", u"兵庫県", u"奈良県", u"和歌山県", u"鳥取県",
        u"島根県", u"岡山県", u"広島県", u"山口県", u"徳島県", u"香川県", u"愛媛県",   u"高知県",
        u"福岡県", u"佐賀県", u"長崎県", u"熊本県", u"大分県", u"宮崎県", u"鹿児島県", u"沖縄県",
    };
    return table;
}

// The aza words whose units before a part count in the score.
constexpr const char16_t* kAzaWords[] = {u"大字", u"小字", u"字"};

// A NUL-terminated field of the record, read up to its capacity.
std::u16string field(const uint16_t* units, std::size_t capacity) {
    std::u16string out;
    // The capacity test comes before the read, so a field filled to its last unit without a NUL is
    // not read past its end.
    for (std::size_t i = 0; i < capacity && units[i] != 0; ++i) out.push_back(static_cast<char16_t>(units[i]));
    return out;
}

// The text copied into a cleared buffer of kMaxAddressText + 1 units (cut there), at most `limit` units.
void fillBuffer(std::array<uint16_t, kMaxAddressText + 1>& buffer, const char16_t* text, std::size_t limit) {
    // Clearing the whole buffer supplies the terminator: at most kMaxAddressText units are copied,
    // so the last unit stays 0.
    buffer.fill(0);
    const std::size_t n = std::min(limit, kMaxAddressText);
    for (std::size_t i = 0; i < n && text[i] != 0; ++i) buffer[i] = text[i];
}

bool isAzaWord(const std::u16string& text) {
    for (const char16_t* word : kAzaWords) {
        if (text == word) return true;
    }
    return false;
}

}  // namespace

const std::u16string& prefectureName(int32_t code) {
    const auto& table = prefectureTable();
    return code >= 0 && code < static_cast<int32_t>(table.size()) ? table[static_cast<std::size_t>(code)] : table[0];
}

// Consumes a copy of found from the front, part by part, and counts the units accounted for. With
// found "大字山田" and the part "山田", the match lies at 2 behind the aza word "大字": 2 units for the
// aza word and 2 for the part give 4, the full length. A part that does not occur adds nothing,
// and an empty part matches with 0.
int32_t scoreAddressParts(const std::u16string* parts, std::size_t count, const std::u16string& found) {
    std::u16string t = found;
    int32_t score = 0;
    std::u16string previous;
    for (std::size_t k = 0; k < count; ++k) {
        const std::u16string& e = parts[k];
        const std::size_t i = t.find(e);
        if (i != std::u16string::npos) {
            if (i > 0 && isAzaWord(t.substr(0, i))) {
                t.erase(0, i);
                score += static_cast<int32_t>(i);
            }
            t.erase(0, std::min(e.size(), t.size()));
            score += static_cast<int32_t>(e.size());
        }
        previous = e;
    }
    // A remainder that is the beginning of the last part still counts: "霞" left over against the
    // last part "霞が関" adds 1. The last part is taken even when it is empty, and then nothing is
    // added.
    if (!t.empty() && previous.size() > t.size() && previous.compare(0, t.size(), t) == 0) {
        score += static_cast<int32_t>(t.size());
    }
    return score;
}

void addAddressCandidate(AddressSearchResult& result, const std::u16string& s0, const std::u16string& s1,
                         const std::u16string& s2, std::u16string s3, bool withPrefecture) {
    if (result.matchedPart.empty()) return;
    std::u16string x;
    int mode;
    // The mode says which parts the score compares: those from the level where the matched address
    // begins. Mode 1 means that the text itself starts with this record's prefecture, so s0 takes
    // part in the score.
    if (!result.prefecture.empty() && result.prefecture == s0) {
        mode = 1;
        if (result.code == 1 && result.matchedPart.size() >= result.prefecture.size()) {
            // Code 1 asks for the prefecture to be dropped: a matched "東京都千代田区" gives the
            // correction "千代田区".
            x = result.matchedPart.substr(result.prefecture.size());
        }
    } else {
        mode = 2;
        if (withPrefecture) x = s0;
        // Here the text began below part 1, so the missing upper levels are put in front. A
        // matched "霞が関" with s1 "千代田区", s2 "霞が関" and the prefecture kept gives "東京都千代田区霞が関" in
        // mode 3.
        if (result.matchedPart != s1) {
            if (!s1.empty()) {
                x += s1;
                mode = 3;
            }
            if (!s2.empty() && s2 != result.matchedPart) {
                x += s2;
                mode = 4;
            }
        }
        x += result.matchedPart;
    }
    // A remark in full-width brackets is not part of the address name and would spoil the
    // comparison, so part 3 is cut at the bracket.
    const std::size_t bracket = s3.find(u'（');
    if (bracket != std::u16string::npos) s3.erase(bracket);
    std::u16string parts[4];
    std::size_t count = 0;
    switch (mode) {
        case 1:
            parts[0] = s0, parts[1] = s1, parts[2] = s2, parts[3] = s3, count = 4;
            break;
        case 2:
            parts[0] = s1, parts[1] = s2, parts[2] = s3, count = 3;
            break;
        case 3:
            parts[0] = s2, parts[1] = s3, count = 2;
            break;
        default:
            parts[0] = s3, count = 1;
            break;
    }
    const int32_t score = scoreAddressParts(parts, count, result.foundAddress);
    const int32_t full = static_cast<int32_t>(result.foundAddress.size());
    // A better score discards the earlier texts, even when this record adds none itself; an equal
    // score lets several spellings stand side by side.
    if (score > result.bestScore) {
        result.candidates.clear();
        result.bestScore = score;
    } else if (score == result.bestScore) {
        if (score == full && !result.fullMatch) result.candidates.clear();
        if (score < full && result.fullMatch) return;
    } else {
        return;
    }
    result.fullMatch = score == full;
    // Code -1 records the score only. A text equal to what was matched would correct nothing, and
    // records that lead to the same text are stored once.
    if (result.code != -1 && !x.empty() && x != result.matchedPart) {
        for (const auto& c : result.candidates) {
            if (c == x) return;
        }
        result.candidates.push_back(x);
    }
}

// Only the dictionary base is copied. The library, its function pointers and the filters start at
// their defaults, so a clone has to be opened and given its filters itself.
AddressSearchEngine::AddressSearchEngine(const AddressSearchEngine& other)
    : AddressSearch(), DictionaryEngineImpl(other) {}

AddressSearchEngine::~AddressSearchEngine() { terminate(); }

DictionaryEngine* AddressSearchEngine::clone() const { return new AddressSearchEngine(*this); }

void AddressSearchEngine::clearLibrary() {
    library_.close();
    // The pointers lead into the library just closed and must not outlive it.
    isOpenDic_ = nullptr;
    openDic_ = nullptr;
    closeDic_ = nullptr;
    extractAddressLongestMatch_ = nullptr;
    searchAddress_ = nullptr;
    enumSearchAddress_ = nullptr;
    getPrefFromAdr_ = nullptr;
    getCityType_ = nullptr;
    available_ = false;
}

void AddressSearchEngine::initialize() {
    if (available_) return;
    bindLibrary(loadLibraryWithFallback(kAddressLibraryFileName));
}

bool AddressSearchEngine::bindLibrary(ferro::platform::Library library) {
    clearLibrary();
    library_ = std::move(library);
    if (!library_.isOpen()) return false;
    isOpenDic_ = library_.function<IsOpenDicFn>("IsOpenDic");
    openDic_ = library_.function<OpenDicFn>("OpenDic");
    closeDic_ = library_.function<CloseDicFn>("CloseDic");
    extractAddressLongestMatch_ = library_.function<ExtractFn>("ExtractAddressLongestMatch");
    searchAddress_ = library_.function<SearchFn>("SearchAddress");
    enumSearchAddress_ = library_.function<EnumFn>("EnumSearchAddress");
    getPrefFromAdr_ = library_.function<PrefFn>("GetPrefFromAdr");
    getCityType_ = library_.function<CityTypeFn>("GetCityType");  // optional
    // After this test available_ guarantees that the seven required pointers are set, which is why
    // other methods call them after checking the flag alone.
    if (isOpenDic_ == nullptr || openDic_ == nullptr || closeDic_ == nullptr ||
        extractAddressLongestMatch_ == nullptr || searchAddress_ == nullptr || enumSearchAddress_ == nullptr ||
        getPrefFromAdr_ == nullptr) {
        clearLibrary();
        return false;
    }
    available_ = true;
    return true;
}

void AddressSearchEngine::terminate() {
    // The data has to be closed while the library's code is still loaded, hence before
    // clearLibrary.
    if (available_ && library_.isOpen() && isOpenDic_() != 0) closeDictionary();
    clearLibrary();
}

void AddressSearchEngine::openDictionary(const PathTable& paths) {
    (void)paths;
    initialize();
    if (!available_ || isOpenDic_() != 0) return;
    // Data that cannot be opened makes the engine unavailable (the rule then switches itself off) instead
    // of an engine that searches nothing; the log says why.
    if (openDic_() != 0 || isOpenDic_() == 0) {
        Logger::instance().warning(0, kLogMaskEngine) << u"★OpenDic() 失敗: 住所辞書を開けません" << endLine;
        clearLibrary();
    }
}

void AddressSearchEngine::closeDictionary() {
    if (available_ && library_.isOpen() && closeDic_ != nullptr && isOpenDic_() != 0) closeDic_();
}

void AddressSearchEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    const PathCheck check = checkFilePath(path, true);
    if (check != 0) {
        throw FilePathException("zmprf::AddressSearchEngine::checkDictionary", toFilePathErrorCode(check),
                                std::u16string(), key);
    }
}

void AddressSearchEngine::setFilter(uint32_t flags, int32_t prefecture) {
    // Filter n sits in bit n, and bit 0 is ignored: flags 6 switches on filters 1 and 2.
    for (int n = 1; n <= 4; ++n) filters_[n - 1] = (flags & (1u << n)) != 0;
    omittedPrefecture_ = prefectureName(prefecture);  // out of 0-47: none
}

bool AddressSearchEngine::keepsPrefecture(uint32_t flags, const std::u16string& prefecture) const {
    if (filters_[0] && (flags & 1) != 0) return false;
    // Filter 3 narrows filter 2: with both on, record flags 6 drop the prefecture, while flags 2
    // go on to the test of filter 4.
    if (filters_[1] && (flags & 2) != 0 && (!filters_[2] || (flags & 4) != 0)) return false;
    if (filters_[3]) return prefecture != omittedPrefecture_;
    return true;
}

// The library passes the two long values through unchanged, so long must be wide enough for a
// pointer. The return value is 1 even when a null argument makes it skip the record.
int AddressSearchEngine::enumerateAddress(_ZIPSEARCH_ADDRESS_INFO_def_* record, long engine, long result) {
    if (record == nullptr || engine == 0 || result == 0) return 1;
    auto* self = reinterpret_cast<AddressSearchEngine*>(engine);
    auto* out = reinterpret_cast<AddressSearchResult*>(result);
    const std::u16string s0 = field(record->prefecture, std::size(record->prefecture));
    addAddressCandidate(*out, s0, field(record->part1, std::size(record->part1)),
                        field(record->part2, std::size(record->part2)), field(record->part3, std::size(record->part3)),
                        self->keepsPrefecture(record->flags, s0));
    return 1;
}

// The result is not reset here, so a best score or candidates left in it compete with the new
// ones. A return of 0 after the match step can leave the matched fields filled.
int32_t AddressSearchEngine::search(const char16_t* text, int32_t unused, AddressSearchResult& result) {
    (void)unused;
    if (!available_ || !library_.isOpen() || text == nullptr) return 0;
    std::array<uint16_t, kMaxAddressText + 1> buffer;
    fillBuffer(buffer, text, kMaxAddressText);
    // The record is released on every path.
    auto record = std::make_unique<_ZIPSEARCH_ADDRESS_INFO_def_>();
    std::memset(record.get(), 0, sizeof *record);
    extractAddressLongestMatch_(buffer.data(), record.get());
    const int32_t matched = record->matchedLength;
    if (matched <= 0) return 0;
    const uint32_t f = record->flags;
    const int32_t k = record->level;
    const std::u16string s0 = field(record->prefecture, std::size(record->prefecture));
    const std::u16string s[5] = {
        s0, field(record->part1, std::size(record->part1)), field(record->part2, std::size(record->part2)),
        field(record->part3, std::size(record->part3)), field(record->part4, std::size(record->part4))};
    bool caseA;
    if (filters_[0] && (f & 1) != 0) {
        caseA = true;
    } else if (filters_[1] && (f & 2) != 0) {
        caseA = !filters_[2] || (f & 4) != 0;
    } else {
        caseA = filters_[3] && s0 == omittedPrefecture_;
    }
    // Level 1 means the match starts with the prefecture, level 2 with part 1. When the prefecture
    // is to be omitted, level 1 gives 1 (cut it off) and level 2 gives -1 (already absent);
    // otherwise level 1 gives -1, as it is already there. The other cases give 0, which allows
    // completion.
    result.code = caseA ? (k == 1 ? 1 : k == 2 ? -1 : 0) : (k == 1 ? -1 : 0);
    const std::u16string below = s[1] + s[2] + s[3] + s[4];
    if (k == 1) {
        result.prefecture = s0;
        result.matchedPart = s0 + (s[1].empty() ? s[2] : s[1]);
        result.foundAddress = s0 + below;
    } else {
        if (k >= 2 && k <= 5) result.matchedPart = s[k - 1];
        result.foundAddress = below;
    }
    // The second lookup gets only the matched units, so text after the address cannot influence
    // it.
    fillBuffer(buffer, text, static_cast<std::size_t>(matched));
    if (searchAddress_(buffer.data()) == 0) return 0;
    enumSearchAddress_(&AddressSearchEngine::enumerateAddress, reinterpret_cast<long>(this),
                       reinterpret_cast<long>(&result));
    return result.bestScore;
}

}  // namespace zmprf
