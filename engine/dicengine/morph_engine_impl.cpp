// The morphological engine's set-up and dictionaries: analyser life cycle, the dictionary validation, the
// dictionary set of a command, the information tables and the word lookups.
#include "engine/dicengine/morph_engine_impl.h"

#include <algorithm>
#include <cstring>

#include "engine/dicstore/idiom_table.h"
#include "engine/dicstore/info_tables.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/map_string.h"

namespace zmprf {

namespace {

// These names go into each MorphException, so a report says which step failed, even when the error
// began in a call nested deeper.
constexpr char kInitialize[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::initialize";
constexpr char kOpenDictionary[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::openDictionary";
constexpr char kReadDictionaryTable[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::readDictionaryTable";
constexpr char kResetDictionary[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::resetDictionary";
constexpr char kApplyDictionarySetting[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::applyDictionarySetting";
constexpr char kCheckCommonHeader[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::checkCommonHeader";
constexpr char kCheckDictionary[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::checkDictionary";
constexpr char kGetDictionaryTable[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::getDictionaryTable";
constexpr char kSearchIgnoreWord[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::searchIgnoreWord";
constexpr char kLookupWordInfo[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::lookupWordInfo";

// Being noreturn, it lets a function with a return value end its catch block here without a return
// statement. The key stays empty when the failure belongs to no single dictionary.
[[noreturn]] void raiseTranslated(const char* function, const CMorphException& e,
                                  const std::u16string& key = std::u16string()) {
    auto [code, message] = translateAnalyserError(e);
    throw MorphException(function, code, message, key);
}

// Counts UTF-16 units, not characters: a character outside the basic plane counts as two.
int32_t lengthOf(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

// The position in kDictionaryTableNames ties a name to its record type, so a change of order there
// must be matched here. The tables exist from construction on, so getDictionaryTable answers with
// unfilled ones before a system dictionary has been read.
MorphDicEngineImpl::MorphDicEngineImpl() {
    tables_.emplace(kDictionaryTableNames[0], PrfTablePtr(new TblInfoMessage));
    tables_.emplace(kDictionaryTableNames[1], PrfTablePtr(new TblInfoKanjiKijyun));
    tables_.emplace(kDictionaryTableNames[2], PrfTablePtr(new TblInfoKyuujiSinji));
    tables_.emplace(kDictionaryTableNames[3], PrfTablePtr(new TblInfoTani));
    tables_.emplace(kDictionaryTableNames[4], PrfTablePtr(new TblInfoDouonYourei));
    tables_.emplace(kDictionaryTableNames[5], PrfTablePtr(new TblInfoKanyouAyamari));
    tables_.emplace(kDictionaryTableNames[6], PrfTablePtr(new TblInfoKanjiOnPress));
}

// The execution phase is ended before the analyser itself, the reverse of how they were started.
// Both calls swallow analyser exceptions, since one that left a destructor would end the program.
MorphDicEngineImpl::~MorphDicEngineImpl() {
    closeDictionary();
    terminate();
}

// analysisReady is set after the last step has succeeded. When one of them fails it is not set
// here, and terminate then has no bAnalyzeTerm to make for this attempt.
void MorphDicEngineImpl::initialize() {
    try {
        if (!analyser_.bInit(7, 2)) throw MorphException(kInitialize, 24, u"CMorph::bInit() 失敗");
        // The pointer argument carries the number 3 itself; it is not an address to read from.
        analyser_.lFuncExtra(2, reinterpret_cast<void*>(static_cast<uintptr_t>(3)));
        if (!analyser_.bAnalyzeInit(0x40631, 1)) throw MorphException(kInitialize, 24, u"CMorph::bAnalyzeInit() 失敗");
    } catch (const CMorphException& e) {
        raiseTranslated(kInitialize, e);
    }
    analysisReady = true;
}

// A second call does nothing, because the flag is cleared even when bAnalyzeTerm throws. The
// destructor can therefore follow an explicit terminate.
void MorphDicEngineImpl::terminate() {
    if (analysisReady) {
        try {
            analyser_.bAnalyzeTerm();
        } catch (const CMorphException&) {}
    }
    analysisReady = false;
}

// readDictionaryTable has to come first: it leaves the system dictionary alone in the analyser,
// and applyDictionarySetting then clears that and loads the real set. With analysisOnly set,
// dictionaryKind is not determined here either.
void MorphDicEngineImpl::openDictionary(const PathTable& paths) {
    try {
        if (!analysisOnly) readDictionaryTable(paths);
        applyDictionarySetting(paths);
        analyser_.AnalyzeExecStart();
    } catch (const CMorphException& e) {
        raiseTranslated(kOpenDictionary, e);
    }
    // Set after AnalyzeExecStart has returned, so closeDictionary does not end a phase that failed
    // to start.
    executing = true;
}

void MorphDicEngineImpl::closeDictionary() {
    if (executing) {
        try {
            analyser_.AnalyzeExecEnd();
        } catch (const CMorphException&) {}
    }
    executing = false;
}

// The system dictionary is the one that must be configured: a missing entry and an empty path are
// both refused with the same code. Every other key may stay unset.
void MorphDicEngineImpl::readDictionaryTable(const PathTable& paths) {
    try {
        auto it = paths.find(kSystemDictionaryKey);
        const std::u16string path = it != paths.end() ? it->second : std::u16string();
        if (path.empty()) {
            throw MorphException(kReadDictionaryTable, kMorphSystemDictionaryNotSet, u"空のシステム辞書ファイル名",
                                 kSystemDictionaryKey);
        }
        std::unique_ptr<PrfApliTableHeader> header = resetDictionary(kSystemDictionaryKey, path);
        for (auto& [name, table] : tables_) {
            if (table) header->getTable(*table);  // a kind the directory lacks leaves the table as it is
        }
        // 2 for the identifier STANDARD and 1 for any other; the initial 0 thus means that no
        // system dictionary has been read yet.
        dictionaryKind = header->getDicIdentifier().getDicId() == u"STANDARD" ? 2 : 1;
    } catch (const CMorphException& e) {
        raiseTranslated(kReadDictionaryTable, e);
    }
}

// Dictionary numbers follow the order of appending, which kOrder fixes: the user dictionary first,
// the extensions next, the system dictionary last. extensionBits relies on this order to turn a
// number into a bit.
void MorphDicEngineImpl::applyDictionarySetting(const PathTable& paths) {
    static const char16_t* const kOrder[11] = {
        kUserDictionaryKey,  u"校正用拡張辞書１",         u"校正用拡張辞書２",  u"校正用拡張辞書３",
        u"校正用拡張辞書４", u"校正用拡張辞書５",         u"校正用拡張辞書６",  u"校正用拡張辞書７",
        u"校正用拡張辞書８", u"ビジネス文校正用拡張辞書", kSystemDictionaryKey,
    };
    // Names the dictionary being worked on, for the exception in the catch block; still empty
    // while the old set is being cleared.
    std::u16string current;
    try {
        if (!analyser_.bClearDic()) throw MorphException(kApplyDictionarySetting, 24, u"CMorph::bClearDic() 失敗");
        // Both go back to -1 before the loop, so a dictionary that is unset or skipped this time
        // does not keep its position from the previous set.
        userDictionaryIndex = systemDictionaryIndex = -1;
        for (const char16_t* key : kOrder) {
            current = key;
            auto it = paths.find(current);
            if (it == paths.end() || it->second.empty()) continue;
            const std::u16string& path = it->second;
            // The system dictionary is exempt from the variant test and is loaded for each
            // command.
            if (current != kSystemDictionaryKey) {
                CMorphDicHeader header;
                analyser_.GetDicHeader(path.c_str(), lengthOf(path), header);
                char name[256] = {};
                header.nGetFileName(name, 1, sizeof name);
                const bool variant = std::strcmp(name, kVariantDictionaryFileName) == 0;
                const bool variantCommand = (commandFlags & kCommandFlagVariant) != 0;
                // The two must agree: the variant command loads variant dictionaries alone, and
                // any other command loads all but those. The user dictionary is held to this too,
                // so under the variant command an ordinary one is skipped and its index stays -1.
                if (variant != variantCommand) continue;
            }
            if (!analyser_.bAppendDic(path.c_str(), lengthOf(path))) {
                throw MorphException(kApplyDictionarySetting, 24, u"CMorph::bAppendDic() 失敗", current);
            }
            // The number of the dictionary just appended is the count less one: after the first
            // append the count is 1 and the index 0.
            if (current == kUserDictionaryKey) userDictionaryIndex = analyser_.nGetDicCnt() - 1;
            if (current == kSystemDictionaryKey) systemDictionaryIndex = analyser_.nGetDicCnt() - 1;
        }
    } catch (const CMorphException& e) {
        raiseTranslated(kApplyDictionarySetting, e, current);
    }
}

// The checks run from the general to the particular, and the first mismatch decides the report:
// code 8 for a wrong kind of file, code 9 for the right kind in a wrong version.
void MorphDicEngineImpl::checkCommonHeader(const CMorphDicHeader& header, const std::u16string& key) {
    char16_t ext[256] = {};
    const int n = header.nGetExtName(ext, 256);
    // A negative length becomes 0 here; cast to size_t unchanged, it would ask for an enormous
    // string.
    const std::u16string extName(ext, static_cast<size_t>(std::max(n, 0)));
    if (n <= 0 || extName != u"DIC") {
        throw MorphException(kCheckCommonHeader, 8, formatString(u"不正なファイル種別大別(%s)", extName), key);
    }
    if (header.byGetAplID() != 0x10) {
        throw MorphException(kCheckCommonHeader, 8, formatString(u"不正な辞書ID(%#x)", header.byGetAplID()), key);
    }
    if (header.byGetAplVersion() != 0x10) {
        throw MorphException(kCheckCommonHeader, 9,
                             formatString(u"不正な辞書バージョン(%#x)", header.byGetAplVersion()), key);
    }
}

// The dictionary is loaded alone because the lFuncExtra queries below name no dictionary. On
// return the analyser still holds just this one, so applyDictionarySetting must run before the
// next analysis. The caller owns the header returned.
std::unique_ptr<PrfApliTableHeader> MorphDicEngineImpl::resetDictionary(const std::u16string& key,
                                                                        const std::u16string& path) {
    const bool systemKey = key == kSystemDictionaryKey;
    const bool userKey = key == kUserDictionaryKey;
    CMorphDicHeader header;
    try {
        if (!analyser_.bClearDic()) throw MorphException(kResetDictionary, 24, u"CMorph::bClearDic() 失敗");
        if (!analyser_.bAppendDic(path.c_str(), lengthOf(path))) {
            throw MorphException(kResetDictionary, 24, u"CMorph::bAppendDic() 失敗", key);
        }
        analyser_.GetDicHeader(path.c_str(), lengthOf(path), header);
        checkCommonHeader(header, key);
        const long kind = analyser_.lFuncExtra(6, nullptr);
        // The system key needs the answer 0 and every other key 1, so a system dictionary cannot
        // be set as a user or extension dictionary, nor the reverse.
        if (kind != (systemKey ? 0 : 1)) {
            throw MorphException(kResetDictionary, 8, u"CMorph::lFuncExtra(CMORPH_FUNC_CHECK_DIC) 失敗", key);
        }
        if (userKey) {
            const int size = header.nGetPassword(nullptr, 0);
            if (size <= 0) throw std::out_of_range("invalid vector subscript");
            std::vector<uint8_t> protection(static_cast<size_t>(size));
            header.nGetPassword(protection.data(), size);
            // A protected dictionary is refused for the user key alone. The mark is the lowest bit
            // of the eighth byte, so 0x03 there refuses and 0x02 passes; a block shorter than
            // eight bytes counts as unprotected.
            if (protection.size() >= 8 && (protection[7] & 1) != 0) {
                throw MorphException(kResetDictionary, 8, u"保護辞書はユーザー辞書として設定不可", key);
            }
        }
        // The first call, without a buffer, asks for the size and the second fetches the bytes. A
        // negative answer counts as 0; the block is then empty and the header's own read decides
        // whether that is an error.
        const long size = std::max(analyser_.lFuncExtra(3, nullptr), 0L);
        std::vector<uint8_t> block(static_cast<size_t>(size) + 1);
        if (size > 0) analyser_.lFuncExtra(3, block.data(), block.size());
        // Drops the spare byte again, so the archive holds exactly the bytes of the application
        // table header.
        block.resize(static_cast<size_t>(size));
        auto table = std::make_unique<PrfApliTableHeader>();
        ByteArchive archive(block, true);  // the block is not needed after: its bytes are moved in, not copied
        if (!table->read(archive)) {
            throw MorphException(kResetDictionary, 25, u"校正用アプリテーブルヘッダの読み込み失敗");
        }
        const PrfDicIdentifier identifier = table->getDicIdentifier();
        const uint32_t version = identifier.getAplVersion();
        // The internal version expected is 3 for the system dictionary and 1 for all others.
        if (version != (systemKey ? 3u : 1u)) {
            throw MorphException(kResetDictionary, 9, formatString(u"不正な辞書内部バージョン(%#x)", version));
        }
        // Only the user key refuses a variant dictionary; the extension keys accept one, and
        // applyDictionarySetting then decides by command whether it is loaded.
        if (userKey && identifier.getDicId() == u"YURE") {
            throw MorphException(kResetDictionary, 8, u"表記ゆれ辞書はユーザー辞書として設定不可", key);
        }
        return table;
    } catch (const CMorphException& e) {
        // An unsupported file version: a file that is no proofreading dictionary at all is reported by the
        // header check first.
        if (e.nGetErrorCode() == 10) checkCommonHeader(header, key);
        // Left untranslated, because readDictionaryTable and checkDictionary translate it under
        // their own function names.
        throw;
    }
}

// The header is thrown away; what counts is that no exception came. The analyser's previous
// dictionaries are gone afterwards, whether the check passed or failed after the clearing.
void MorphDicEngineImpl::checkDictionary(const std::u16string& key, const std::u16string& path) {
    try {
        resetDictionary(key, path);
    } catch (const CMorphException& e) {
        raiseTranslated(kCheckDictionary, e, key);
    }
}

// The table stays owned by tables_, so the caller must not delete it. An unknown name is an error,
// not a null result.
PrfTableBase* MorphDicEngineImpl::getDictionaryTable(const std::u16string& name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        throw MorphException(kGetDictionaryTable, 24, formatString(u"未知の辞書テーブルID(%s)", name));
    }
    return it->second.get();
}

// With a user dictionary at 0 the extensions start at 1, so p is n; without one they start at 0,
// so p is n + 1. Either way the first extension loaded has p = 1 and gets bit 27, and the eighth
// gets bit 20. p counts loaded dictionaries, so an unset key takes up no place.
uint32_t MorphDicEngineImpl::extensionBits(int32_t n) const {
    if (n < 0 || n == userDictionaryIndex || n == systemDictionaryIndex) return 0;
    const int32_t p = userDictionaryIndex == -1 ? n + 1 : n;
    if (p < 1 || p > 8) return 0;
    return 1u << (28 - p);
}

// Both callers pass an empty vector, so at the merge it holds the items of number 4 alone and
// those of number 3 keep their values. The result tells whether there is anything to decode.
bool MorphDicEngineImpl::collectWordAddInfo(CMorphWord& word, std::vector<uint8_t>& out, uint32_t bits) const {
    // The items of the blocks of number 4, the variant flags merged, then those of number 3.
    word.bAppendAddInfoBytes(4, out);
    if (bits != 0) mergeYureFlags(bits, out);
    word.bAppendAddInfoBytes(3, out);
    return !out.empty();
}

bool MorphDicEngineImpl::collectMorphAddInfo(const CMorphMorph& morph, int32_t infoNo,
                                             std::vector<uint8_t>& out) const {
    return analyser_.bAppendAddInfoBytes(morph, infoNo, out);
}

// The surface is searched as given, without the widening that lookupAttributes does. The items of
// all words found go into one container, and the record is taken from that.
bool MorphDicEngineImpl::lookupWordInfo(PrfAddInfoBase& record, const std::u16string& surface, int32_t posCode,
                                        const std::u16string& reading) {
    try {
        CMorphWord key;
        key.SetKeyHyoki(surface.c_str(), lengthOf(surface));
        // A code outside 1 to 836, such as 0, sets no condition, so words of any part of speech
        // match. An empty reading likewise leaves the reading open.
        if (posCode >= 1 && posCode <= 836) key.SetKeyHinCode(posCode);
        if (!reading.empty()) key.SetKeyYomi(reading.c_str(), lengthOf(reading));
        CMorphWordSet words;
        if (!analyser_.bGetWord(key, words, 0)) return false;
        PrfAddInfoContainer container;
        for (CMorphWord& word : words.words()) {
            // Starts at -1, for which extensionBits gives 0, in case the call leaves it unset.
            int32_t n = -1;
            word.lFuncExtra(3, &n);
            std::vector<uint8_t> bytes;
            if (collectWordAddInfo(word, bytes, extensionBits(n))) {
                ByteArchive archive(bytes, true);
                container.read(archive);
            }
        }
        return container.getAddInfo(record, 0);
    } catch (const CMorphException& e) {
        raiseTranslated(kLookupWordInfo, e);
    }
}

// Analyser exceptions are not translated here; they pass through to the caller.
std::vector<MorphemeAttributePtr> MorphDicEngineImpl::lookupAttributes(const std::u16string& surface) {
    std::vector<MorphemeAttributePtr> out;
    std::u16string wide;
    // When the mapping fails, the surface is searched as it stands.
    if (!mapString(lcmapflag::kFullWidth, surface, wide)) wide = surface;
    CMorphWordSet words;
    auto find = [&](const std::u16string& text) {
        CMorphWord key;
        key.SetKeyHyoki(text.c_str(), lengthOf(text));
        return analyser_.bGetWord(key, words, 0);
    };
    if (!find(wide)) {
        // The second try strips the original surface, not the widened one: 会社(株) is then searched
        // as 会社. Without a closed pair of brackets the result is empty and no second search is
        // made.
        const std::u16string stripped = stripBracketed(surface);
        if (stripped.empty() || !find(stripped)) return out;
    }
    for (CMorphWord& word : words.words()) {
        MorphemeAttributePtr attribute = make_counted<MorphemeAttribute>();
        attribute->posCode = static_cast<uint32_t>(word.nGetHinCode());
        char16_t reading[256];  // filled up to the length answered
        const int length = word.nGetYomi(reading, 256);
        if (length > 0) attribute->reading.assign(reading, static_cast<size_t>(length));
        int32_t n = -1;
        word.lFuncExtra(3, &n);
        // A word of the system dictionary, or one whose number is unknown, gets neither flag;
        // whatever is not the user dictionary counts as an extension.
        if (n >= 0 && n != systemDictionaryIndex) {
            if (n == userDictionaryIndex) {
                attribute->fromUserDictionary = 1;
            } else {
                attribute->fromExtensionDictionary = 1;
            }
        }
        std::vector<uint8_t> bytes;
        if (collectWordAddInfo(word, bytes, extensionBits(n))) {
            ByteArchive archive(bytes, true);
            attribute->addInfo.read(archive);
            attribute->addInfo.getAddInfo(attribute->wordIds, 0);
        }
        // Such words are left out of the answer. A negative code is caught here too, since it
        // became a very large number in the cast to unsigned.
        if (attribute->posCode > 836) continue;
        attribute->updateFeatureMask();
        out.push_back(attribute);
    }
    return out;
}

// The reference points into the cache and is lost when the cache is emptied, which any later call
// may do, so callers must not hold it across calls. Surfaces without any word are kept as well,
// with an empty list.
const std::vector<MorphemeAttributePtr>& MorphDicEngineImpl::cachedAttributes(const std::u16string& surface) {
    // Bounded: a text of ever new words empties it now and then.
    constexpr size_t kMaxCachedSurfaces = 2048;
    AttributeCache& cache = attributeCache_;
    const uint64_t generation = analyser_.GetDicGeneration();
    // The indexes are compared besides the generation because the dictionary flags and
    // extensionBits are worked out from them. The size is tested before the search, so the call
    // after the 2048th entry empties the cache even when its surface is there.
    if (cache.generation != generation || cache.userIndex != userDictionaryIndex ||
        cache.systemIndex != systemDictionaryIndex || cache.bySurface.size() >= kMaxCachedSurfaces) {
        cache.bySurface.clear();
        cache.generation = generation;
        cache.userIndex = userDictionaryIndex;
        cache.systemIndex = systemDictionaryIndex;
    }
    auto it = cache.bySurface.find(surface);
    // The lookup runs before the insertion, so one that throws leaves no entry behind.
    if (it == cache.bySurface.end()) it = cache.bySurface.emplace(surface, lookupAttributes(surface)).first;
    return it->second;
}

// A word counts when one of its add-info items equals keyBytes byte for byte; the surface alone is
// not enough.
bool MorphDicEngineImpl::searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& keyBytes) {
    try {
        // Only the first 100 UTF-16 units are searched, so longer texts that agree in those are
        // treated alike.
        const std::u16string surface = text.substr(0, std::min<size_t>(text.size(), 100));
        CMorphWord key;
        key.SetKeyHyoki(surface.c_str(), lengthOf(surface));
        key.SetKeyHinCode(211);
        CMorphWordSet words;
        if (!analyser_.bGetWord(key, words, 1)) return false;
        for (int i = 0; i < words.nGetWordCnt(); ++i) {
            CMorphWord word;
            if (!words.bGetWord(i, word)) continue;
            for (int a = 0; a < word.nGetAddInfoCnt(); ++a) {
                CMorphAddInfo info;
                if (!word.bGetAddInfo(a, info)) continue;
                for (int d = 0; d < info.nGetDataCnt(); ++d) {
                    if (info.nGetDataSize(d) != static_cast<int>(keyBytes.size())) continue;
                    // One byte more than the key, so data() points to real storage even for an
                    // empty key. An empty key matches an item of size 0.
                    std::vector<uint8_t> item(keyBytes.size() + 1);
                    int size = static_cast<int>(item.size());
                    if (!info.bGetData(d, item.data(), &size)) continue;
                    if (std::equal(keyBytes.begin(), keyBytes.end(), item.begin())) return true;
                }
            }
        }
        return false;
    } catch (const CMorphException& e) {
        raiseTranslated(kSearchIgnoreWord, e);
    }
}

}  // namespace zmprf
