// Enumeration of the user dictionary's words and ignore keys, and storing and removing ignore keys.
#include <algorithm>

#include "engine/foundation/byte_archive.h"
#include "engine/userdic/pos_names.h"
#include "engine/userdic/user_dic_engine.h"
#include "engine/userdic/word_texts.h"

namespace zmprf {

using namespace userdic_error;
using namespace userdic;

namespace {

// Number of the add-info blocks that hold ignore keys. Reading and deleting skip blocks with other
// numbers, so changing it would hide the keys already stored.
constexpr int kIgnoreInfoNo = 5;
// Limits only the notation an entry is filed under. Longer text keys that share their first 100
// units land in the same entry and are told apart by their archived bytes.
constexpr size_t kIgnoreHyokiUnits = 100;

}  // namespace

// Reads function name, text key, 16-bit value and an optional record text, in that order, and
// accepts the bytes only when nothing is left over. The work is done on a local copy, so key is
// unchanged when false is returned.
bool ignoreKeyFromBytes(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key) {
    ByteArchive archive(bytes);
    ProofElementKeyImpl k;
    uint32_t count = 0;
    // Each text's count must be readable and its units present: a broken item is no key.
    auto text = [&](std::u16string& out) {
        // Reading the count moves the position, but readString needs to read the count itself, so
        // the position is kept here and restored after the check.
        const uint32_t at = archive.getReadPosition();
        // A unit takes two bytes. With 5 bytes left, 5 / 2 = 2, so a count of 3 is refused.
        // Halving the remainder instead of doubling the count avoids overflow for huge counts.
        if (!archive.readVarUInt(count) || count > archive.remaining() / 2) return false;
        archive.seek(at);
        return archive.readString(out);
    };
    if (!text(k.functionName) || !text(k.textKey) || !archive.readUInt16(k.value)) return false;
    // Bytes that end right after the value are a complete key, whose record text keeps its initial
    // state.
    if (archive.remaining() > 0 && !text(k.recordText)) return false;
    if (archive.remaining() != 0) return false;
    key = std::move(k);
    return true;
}

// Returns -1 on failure. Only the exception paths set errorCode_; a non-zero result from the call
// leaves it as it was, so walkEntries sets its own code.
int32_t ZmProofDicUT::getWordCount() {
    int32_t count = -1;
    try {
        if (morph_.lFuncExtra(morvane::kFuncEntryCount, &count) != 0) return -1;
    } catch (const CMorphException& e) {
        errorCode_ = mapMorphError(e.nGetErrorCode());
        return -1;
    } catch (...) {
        errorCode_ = kUnexpected;
        return -1;
    }
    return count;
}

// Passes the entries from start onwards to handle, one by one, until there are no more, handle
// returns false or the user cancels. A walk may be one phase of a longer operation: the first
// phase reports the start and the last one reports the outcome. handle returns true for entries it
// merely skips, since false stops the walk.
bool ZmProofDicUT::walkEntries(const std::u16string& start, ZmProofDicUTStatusCallBack* callback,
                               const std::function<bool(const CMorphWord&, bool& counted)>& handle) {
    // An operation with a single phase is both first and last, so it sends both reports.
    const bool first = phase_ <= 1, last = phase_ >= phaseCount_;
    const int32_t count = getWordCount();
    if (count < 0) return errorCode_ = kEntryCount, false;
    if (first) report(callback, 0, 0);
    CMorphWord entry;
    bool any = false;
    if (!guarded([&] {
            any = morph_.bUTGetStart(start.c_str(), static_cast<int>(start.size()), entry, 1);
            return true;
        })) {
        if (last && callback) callback->notifyStatus(4, calcProgress(0));
        return !(last && callback);
    }
    // Finding no entry is a normal end. This comes before the test for a zero count, so an empty
    // dictionary succeeds.
    if (!any) {
        if (last) report(callback, 2, 100);
        return true;
    }
    // An entry was found although the count says there are none. Stopping here also keeps zero out
    // of the division below.
    if (count == 0) return errorCode_ = kEntryCount, false;
    bool failed = false;
    int own = 0;
    uint32_t done = 0;
    for (;;) {
        // handle clears this for entries that should not move the progress.
        bool counted = true;
        if (!handle(entry, counted)) {
            failed = true;
            break;
        }
        if (counted) ++done;
        // The share of this phase, cut to a whole number: 1 of 8 entries gives 12.5 and so 12. The
        // count was taken before the walk, hence the cap at 100 where the value is reported.
        own = static_cast<int>(static_cast<float>(done) / static_cast<float>(count) * 100.0f);
        report(callback, 1, std::min(own, 100));
        // Tested after handle has finished, so a cancel does not leave an entry half handled.
        if (cancelled_) break;
        bool next = false;
        if (!guarded([&] {
                next = morph_.bUTGetNext(entry);
                return true;
            })) {
            failed = true;
            break;
        }
        if (!next) break;
    }
    if (!last || !callback) return true;
    if (failed) {
        callback->notifyStatus(4, calcProgress(std::min(own, 100)));
        return false;
    }
    // A cancel is no error: the error fields are cleared, status 3 is sent instead of 4, and the
    // result is true.
    if (cancelled_) {
        errorCode_ = 0;
        errorPosition_ = 0;
        callback->notifyStatus(3, calcProgress(std::min(own, 100)));
        return true;
    }
    callback->notifyStatus(2, 100);
    return true;
}

// Lists words as records, leaving out the ignore entries kept in the same dictionary. Progress
// counts only listed records, so it can stay well below 100 before the final report: 50 listed out
// of 200 entries reach 25.
bool ZmProofDicUT::getWords(const std::u16string& start, std::vector<DicWordRecord>& out,
                            ZmProofDicUTStatusCallBack* callback, bool allEntries) {
    out.clear();
    return walkEntries(start, callback, [&](const CMorphWord& entry, bool& counted) {
        counted = false;
        const int code = entry.nGetHinCode();
        if (isIgnoreEntryPosCode(static_cast<uint32_t>(code))) return true;
        DicWordRecord record;
        if (!wordToRecord(entry, record)) return false;
        if (record.Part.empty()) return true;
        bool analyserName = false;
        const uint16_t named = posCodeOfName(record.Part, &analyserName);
        // A word stored under a group code and its specific codes is listed once, under the group code.
        if (!allEntries && !analyserName && named != 0 && static_cast<uint32_t>(code) != named &&
            isPosGroupCode(named)) {
            return true;
        }
        out.push_back(std::move(record));
        counted = true;
        return true;
    });
}

// Adds the keys of one ignore entry to out. An entry with no add-info at all stands for a key made
// of its notation alone, whereas one that has only blocks of other numbers adds nothing.
bool ZmProofDicUT::readIgnoreKeys(const CMorphWord& entry, std::vector<ProofElementKeyImpl>& out) {
    if (entry.nGetAddInfoCnt() == 0) {
        ProofElementKeyImpl key;
        key.textKey = hyokiOf(entry);
        out.push_back(std::move(key));
        return true;
    }
    for (int i = 0; i < entry.nGetAddInfoCnt(); ++i) {
        CMorphAddInfo info;
        if (!entry.bGetAddInfo(i, info)) return errorCode_ = kAddInfoUnreadable, false;
        if (info.nGetInfoNo() != kIgnoreInfoNo) continue;
        for (int d = 0; d < info.nGetDataCnt(); ++d) {
            if (info.nGetDataSize(d) <= 0) return errorCode_ = kAddInfoUnreadable, false;
            ProofElementKeyImpl key;
            ignoreKeyFromBytes(info.items()[static_cast<size_t>(d)], key);
            out.push_back(std::move(key));
        }
    }
    return true;
}

// The handler never clears the counted flag, so ordinary words move the progress too, although
// they add no key.
bool ZmProofDicUT::getIgnoreKeys(std::vector<ProofElementKeyImpl>& out, ZmProofDicUTStatusCallBack* callback) {
    out.clear();
    return walkEntries(u"", callback, [&](const CMorphWord& entry, bool&) {
        if (!isIgnoreEntryPosCode(static_cast<uint32_t>(entry.nGetHinCode()))) return true;
        return readIgnoreKeys(entry, out);
    });
}

// Deletes whole ignore entries during the walk instead of single keys. The first deletion that
// fails ends the walk.
bool ZmProofDicUT::clearIgnoreKeys(ZmProofDicUTStatusCallBack* callback) {
    return walkEntries(u"", callback, [&](const CMorphWord& entry, bool&) {
        if (!isIgnoreEntryPosCode(static_cast<uint32_t>(entry.nGetHinCode()))) return true;
        CMorphWordSet removed;
        return guarded([&] { return morph_.bUTDeleteWord(entry, removed, 1, 2); }, u"bUTDeleteWord() error.",
                       kDeleteIgnore);
    });
}

// Prepares what storing and deleting share: the word to look up and the archived key. Both must
// build them the same way, or a stored key could not be found again. An empty text key is refused,
// as it leaves no notation to file the entry under.
bool ZmProofDicUT::ignoreKeyToWord(const ProofElementKeyImpl& key, CMorphWord& word, std::vector<uint8_t>& bytes) {
    if (key.textKey.empty()) return errorCode_ = kEmptyTextKey, false;
    const std::u16string hyoki = key.textKey.substr(0, kIgnoreHyokiUnits);
    word.SetKeyHyoki(hyoki.c_str(), static_cast<int>(hyoki.size()));
    word.SetKeyYomi(u"", 0);
    word.SetKeyHinCode(ignoreEntryPosCode());
    // Made from the whole key, not from the shortened notation.
    bytes = key.toBytes();
    return true;
}

bool ZmProofDicUT::findIgnoreKeyEntry(const CMorphWord& key, CMorphWord& entry) {
    bool found = false;
    guarded([&] {
        CMorphWordSet set;
        if (!morph_.bUTGetWord(key, set)) return true;
        const std::u16string hyoki = hyokiOf(key);
        CMorphWord w;
        for (bool ok = morph_.bUTGetStart(hyoki.c_str(), static_cast<int>(hyoki.size()), w, 3); ok;
             ok = morph_.bUTGetNext(w)) {
            // The notation may also belong to ordinary words, so entries are passed over until one
            // has an ignore code.
            if (isIgnoreEntryPosCode(static_cast<uint32_t>(w.nGetHinCode()))) {
                entry = w;
                found = true;
                break;
            }
        }
        return true;
    });
    return found;
}

namespace {

// Whether an ignore entry's blocks hold these archived key bytes.
bool holdsIgnoreKey(const CMorphWord& entry, const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < entry.nGetAddInfoCnt(); ++i) {
        CMorphAddInfo info;
        if (!entry.bGetAddInfo(i, info) || info.nGetInfoNo() != kIgnoreInfoNo) continue;
        for (const auto& item : info.items()) {
            // Compares archived bytes without decoding them, so two keys are equal only when every
            // archived field is.
            if (item == bytes) return true;
        }
    }
    return false;
}

}  // namespace

// Works in two steps: make sure there is an entry for the notation, then attach the key to it as
// add-info. Several keys with the same notation share one entry.
bool ZmProofDicUT::appendIgnoreKey(const ProofElementKeyImpl& key) {
    CMorphWord word;
    std::vector<uint8_t> bytes;
    if (!ignoreKeyToWord(key, word, bytes)) return false;
    CMorphWord entry;
    if (!findIgnoreKeyEntry(word, entry)) {
        CMorphWordSet set;
        // The returned set must hold a word too, because the add-info is attached to the entry
        // taken from it.
        if (!guarded([&] { return morph_.bUTAppendWord(word, set, 1, 2) && set.nGetWordCnt() > 0; },
                     u"bUTAppendWord() error.", kIgnoreEntry)) {
            errorCode_ = kIgnoreEntry;
            return false;
        }
        set.bGetWord(0, entry);
    } else if (holdsIgnoreKey(entry, bytes)) {
        return true;  // stored already: a second copy would only be listed (and removed) twice
    }
    CMorphAddInfo info;
    info.SetInfoNo(kIgnoreInfoNo);
    info.bSetDataType(2);
    info.bAppendData(bytes.data(), static_cast<int>(bytes.size()));
    return guarded([&] { return morph_.bUTAppendAddInfo(entry, info); }, u"bUTAppendAddInfo() error.", kAppendAddInfo);
}

// Removes one key and keeps the others filed under the same notation. A key that is not there
// counts as removed and gives true.
bool ZmProofDicUT::deleteIgnoreKey(const ProofElementKeyImpl& key) {
    CMorphWord word;
    std::vector<uint8_t> bytes;
    if (!ignoreKeyToWord(key, word, bytes)) return false;
    CMorphWord entry;
    if (!findIgnoreKeyEntry(word, entry)) return true;
    // Every key of the entry but this one is kept, from whichever of its blocks it came, and stored again as
    // one block; the entry goes when none is left.
    std::vector<std::vector<uint8_t>> kept;
    bool anyBlock = false;
    for (int i = 0; i < entry.nGetAddInfoCnt(); ++i) {
        CMorphAddInfo info;
        // An unreadable block stops the deletion before anything is changed, since rewriting the
        // entry without it would lose its keys.
        if (!entry.bGetAddInfo(i, info)) return errorCode_ = kAddInfoUnreadable, false;
        if (info.nGetInfoNo() != kIgnoreInfoNo) continue;
        anyBlock = true;
        for (const auto& item : info.items()) {
            if (item.empty()) return errorCode_ = kAddInfoUnreadable, false;
            // Drops every copy of the key. With blocks A, B and A, C, deleting A leaves B and C.
            if (item != bytes) kept.push_back(item);
        }
    }
    if (!anyBlock && entry.nGetAddInfoCnt() > 0) return true;  // no keys of this kind: nothing to remove
    if (!anyBlock) {
        // An entry without information stands for the key of its notation alone.
        ProofElementKeyImpl implicit;
        implicit.textKey = hyokiOf(entry);
        // A key with the same notation but, for example, a function name has other bytes, so the
        // bare entry stays.
        if (implicit.toBytes() != bytes) return true;
    }
    if (!kept.empty()) {
        CMorphAddInfo info;
        info.SetInfoNo(kIgnoreInfoNo);
        info.bSetDataType(2);
        for (const auto& item : kept) info.bAppendData(item.data(), static_cast<int>(item.size()));
        // The new block is appended only if the deletion succeeded; otherwise the kept keys could
        // end up stored twice.
        return guarded([&] { return morph_.bUTDeleteAddInfo(entry, info) && morph_.bUTAppendAddInfo(entry, info); },
                       u"bUTDeleteAddInfo() error.", kDeleteIgnore);
    }
    // Reached when no key is left to keep, either because the last one was removed or because a
    // bare entry matched. Leaving the entry without add-info would make it stand for the key of
    // its notation.
    CMorphWordSet removed;
    return guarded([&] { return morph_.bUTDeleteWord(entry, removed, 1, 2); }, u"bUTDeleteWord() error.",
                   kDeleteIgnore);
}

}  // namespace zmprf
