// The input-method dictionary merge: the words of an input-method user dictionary, listed through the
// input-method library (libsarvel.so, loaded at run time by file name), written as a temporary word list that
// the batch registration then registers.
#include <memory>

#include "engine/foundation/path_utils.h"
#include "engine/userdic/user_dic_engine.h"
#include "engine/userdic/word_list_writer.h"
#include "outside/sarvel/sarvel.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

constexpr char kInputMethodLibrary[] = "libsarvel.so";
// Error 205 covers a library that does not load, lacks an entry point, refuses the interface
// version or gives no dictionary handle; 207 is a dictionary whose version is below
// kMinimumVersion.
constexpr uint32_t kLibraryFailed = 205, kLibraryMemory = 206, kLibraryVersion = 207;
constexpr uint32_t kMinimumVersion = 15;

}  // namespace

// The library and its entry points, resolved once and kept until the engine goes.
struct ZmProofDicUT::NuvikLibrary {
    ferro::platform::Library library;
    decltype(&sarvel_notifyInterfaceVersion) notifyInterfaceVersion = nullptr;
    decltype(&sarvel_notifyTermination) notifyTermination = nullptr;
    decltype(&sarvel_getAvailableNuvikVersionList) getAvailableVersionList = nullptr;
    decltype(&sarvel_setTargetNuvikVersion) setTargetVersion = nullptr;
    decltype(&sarvel_getDicComposition) getDicComposition = nullptr;
    decltype(&sarvel_getDicConstant) getDicConstant = nullptr;
    decltype(&sarvel_getDicHandle) getDicHandle = nullptr;
    decltype(&sarvel_listTangoInit) listInit = nullptr;
    decltype(&sarvel_listTangoNext) listNext = nullptr;
    decltype(&sarvel_listTangoEnd) listEnd = nullptr;
    decltype(&sarvel_releaseDicHandle) releaseDicHandle = nullptr;
    decltype(&sarvel_getLastErrorCode) getLastErrorCode = nullptr;
    decltype(&sarvel_getDicAttribute) getDicAttribute = nullptr;
    decltype(&sarvel_convertHinsiNoToName) partName = nullptr;

    // Stops at the first entry point that is missing, so after false the later pointers are still
    // null. The struct is usable only once this has returned true.
    bool load() {
        library = loadLibraryWithFallback(kInputMethodLibrary);
        if (!library.isOpen()) return false;
        // The function type comes from the slot, not from the name. Slot and exported name must
        // therefore be paired with care: a wrong pair compiles and is then called with the wrong
        // signature.
        auto resolve = [this](auto& slot, const char* name) {
            slot = library.function<std::remove_reference_t<decltype(slot)>>(name);
            return slot != nullptr;
        };
        return resolve(notifyInterfaceVersion, "sarvel_notifyInterfaceVersion") &&
               resolve(notifyTermination, "sarvel_notifyTermination") &&
               resolve(getAvailableVersionList, "sarvel_getAvailableNuvikVersionList") &&
               resolve(setTargetVersion, "sarvel_setTargetNuvikVersion") &&
               resolve(getDicComposition, "sarvel_getDicComposition") &&
               resolve(getDicConstant, "sarvel_getDicConstant") && resolve(getDicHandle, "sarvel_getDicHandle") &&
               resolve(listInit, "sarvel_listTangoInit") && resolve(listNext, "sarvel_listTangoNext") &&
               resolve(listEnd, "sarvel_listTangoEnd") && resolve(releaseDicHandle, "sarvel_releaseDicHandle") &&
               resolve(getLastErrorCode, "sarvel_getLastErrorCode") &&
               resolve(getDicAttribute, "sarvel_getDicAttribute") &&
               resolve(partName, "sarvel_convertHinsiNoToName");
    }
};

// Writes one list line for each usable word and returns false only on failure: a merge cancelled
// midway returns true, with the lines written so far. Once the dictionary handle is open, every
// way out has to release it, and once the list is open, every way out has to close it.
bool ZmProofDicUT::mergeNuvikDic(const std::u16string& temporaryPath, const std::u16string& dictionaryPath,
                                 bool importComments, ZmProofDicUTStatusCallBack* callback) {
    // With phase 1 of 2, first is true and last is false: the start is notified here and the
    // ending is left to the phase that follows. With phase 1 of 1 both are true.
    const bool first = phase_ <= 1, last = phase_ >= phaseCount_;
    userdic::ZmProofDicUTFileTesmoV2Writer list;
    if (!list.open(temporaryPath, false)) {
        errorCode_ = list.errorCode();
        return false;
    }
    if (!list.writeNuvikListHeader(dictionaryPath, u"", u"")) {
        list.close();
        return false;
    }
    // With atZero the error position is put to 0 as well; the codes taken from the library's last
    // error leave it as it was.
    auto fail = [&](uint32_t code, bool atZero) {
        errorCode_ = code;
        if (atZero) errorPosition_ = 0;
        list.close();
        return false;
    };
    // nuvik_ is set only after load() has succeeded, so a failed load is tried again by the next
    // merge and a good one is reused.
    if (!nuvik_) {
        auto library = std::make_shared<NuvikLibrary>();
        if (!library->load()) return fail(kLibraryFailed, true);
        nuvik_ = std::move(library);
    }
    NuvikLibrary& lib = *nuvik_;
    SarvelConstants constants{};
    // The interface version is told first, and a refusal skips the second call. The buffer lengths
    // below come from these constants, so nothing can be reserved earlier.
    if (lib.notifyInterfaceVersion(kSarvelInterfaceVersion) == 0 || lib.getDicConstant(&constants) == 0)
        return fail(kLibraryFailed, true);

    // Buffers of the constants' lengths, one unit longer for the terminating zero.
    const uint32_t entryCount = std::max<uint32_t>(constants.field[kSarvelEntryCount], 1);
    const uint32_t stringsPerEntry = constants.field[kSarvelStringsPerEntry];
    std::vector<char> reading(constants.field[kSarvelReadingBytes] + 1);
    std::vector<char16_t> notation(constants.field[kSarvelNotationUnits] + 1);
    // entryCount is at least 1, so texts[0] and entries[0], which the loop reads, exist even when
    // the library's constant is 0.
    std::vector<std::vector<char16_t>> texts(entryCount,
                                             std::vector<char16_t>(constants.field[kSarvelEntryTextUnits] + 1));
    // One flat row for all entries: entry e owns the stringsPerEntry buffers from e *
    // stringsPerEntry on. With 8 strings per entry, entry 0 owns strings[0] to strings[7], and
    // string 2 of entry 1 is strings[10].
    std::vector<std::vector<char16_t>> strings(size_t{entryCount} * stringsPerEntry,
                                               std::vector<char16_t>(constants.field[kSarvelStringUnits] + 1));
    // One pointer more than there are strings; the last one is never set and stays null.
    std::vector<std::vector<char16_t*>> stringPointers(entryCount, std::vector<char16_t*>(stringsPerEntry + 1));
    std::vector<SarvelEntry> entries(entryCount);
    // The entries hold raw pointers into texts, strings and stringPointers, so none of these may
    // be resized from here on.
    for (uint32_t e = 0; e < entryCount; ++e) {
        for (uint32_t s = 0; s < stringsPerEntry; ++s) stringPointers[e][s] = strings[e * stringsPerEntry + s].data();
        entries[e] = SarvelEntry{texts[e].data(), stringPointers[e].data(), 0, 0};
    }

    const std::string ansiPath = ferro::platform::toNarrowPath(dictionaryPath);
    SarvelDicRequest request{0, ansiPath.c_str(), 0, 0};
    void* dictionary = lib.getDicHandle(&request);
    if (dictionary == nullptr) return fail(kLibraryFailed, true);
    std::vector<char16_t> attributeTexts[3];
    SarvelAttributes attributes{};
    // The three text lengths are consecutive constants, counted from kSarvelAttributeText1. The
    // buffers are declared outside the loop because attributes keeps pointers to them.
    for (int i = 0; i < 3; ++i) {
        attributeTexts[i].assign(constants.field[kSarvelAttributeText1 + i] + 1, 0);
        attributes.text[i] = attributeTexts[i].data();
    }
    if (lib.getDicAttribute(dictionary, &attributes) == 0) {
        // The last error is asked through the handle, so it must be read before the handle is
        // released.
        const uint32_t code = mapNuvikNumber(static_cast<int>(lib.getLastErrorCode(dictionary)));
        lib.releaseDicHandle(dictionary);
        return fail(code, false);
    }
    if (attributes.version < kMinimumVersion) {
        lib.releaseDicHandle(dictionary);
        return fail(kLibraryVersion, true);
    }
    const SarvelListRequest listRequest{{0, 0, 2, 0, 1, 0, 0, 0}};
    void* listing = lib.listInit(dictionary, &listRequest);
    if (listing == nullptr) {
        const uint32_t code = mapNuvikNumber(static_cast<int>(lib.getLastErrorCode(dictionary)));
        lib.releaseDicHandle(dictionary);
        return fail(code, false);
    }

    if (first) report(callback, 0, 0);
    bool failed = false;
    int own = 0;
    while (!cancelled_) {
        // The same buffers serve every word. Without clearing, a word with a shorter text, no
        // comment or fewer strings could show remains of the one before it.
        std::fill(reading.begin(), reading.end(), 0);
        std::fill(notation.begin(), notation.end(), 0);
        for (auto& t : texts) std::fill(t.begin(), t.end(), 0);
        for (auto& s : strings) std::fill(s.begin(), s.end(), 0);
        for (auto& e : entries) e.filled = 0;
        SarvelListWord word{reading.data(), notation.data(), 0, 0, entries.data(), 0, 0, 0, entries.data(),
                            entryCount, stringsPerEntry};
        uint32_t progress = 0;
        // A failure leaves the loop instead of returning, so that the listing and the handle are
        // still ended below.
        if (lib.listNext(listing, &word, &progress) == 0) {
            errorCode_ = mapNuvikNumber(static_cast<int>(lib.getLastErrorCode(dictionary)));
            failed = true;
            break;
        }
        // A word with part-of-speech number 0, an unnamed part of speech or an empty notation is
        // left out of the list, but its progress still counts.
        const char16_t* partName = word.partOfSpeech > 0 ? lib.partName(word.partOfSpeech) : nullptr;
        if (notation[0] != 0 && partName != nullptr) {
            DicWordRecord record;
            record.Yomi = ferro::platform::fromCp932(reading.data());
            record.Hyoki = notation.data();
            record.Part = partName;
            if (importComments && word.commentCount > 0) record.Reason = texts[0].data();
            // The library's count is not taken as it is: if it reports 12 filled strings where an
            // entry has 8, at most 8 are read, and never more than kMaxCandidates. Only entry 0 is
            // used, whose strings are the first ones of the flat row.
            const uint32_t filled = std::min<uint32_t>({entries[0].filled, stringsPerEntry,
                                                        static_cast<uint32_t>(kMaxCandidates)});
            for (uint32_t s = 0; s < filled; ++s) record.candidates.push_back({strings[s].data(), u"", u""});
            list.writeWordLine(record);  // a line that cannot be written is not reported
        }
        // Progress is looked at after the word is written, so a word that arrives together with
        // 100 is kept. A value such as 130 counts as 100 and ends the loop.
        own = static_cast<int>(std::min<uint32_t>(progress, 100));
        if (callback && !report(callback, 1, own)) break;
        if (progress >= 100) break;
    }
    // The listing was opened from the dictionary handle, so it is ended first.
    lib.listEnd(listing);
    // The dictionary is released once listed (the library itself stays loaded for the next merge).
    lib.releaseDicHandle(dictionary);
    // Only the last phase notifies an ending. In an earlier phase a failure shows in the return
    // value and errorCode_ alone.
    if (callback && last) {
        if (failed) {
            callback->notifyStatus(4, calcProgress(own));
        } else if (cancelled_) {
            // Cancelling is no error, so a code or position left from before must not be seen with
            // it.
            errorCode_ = 0;
            errorPosition_ = 0;
            callback->notifyStatus(3, calcProgress(own));
        } else {
            callback->notifyStatus(2, 100);
        }
    }
    list.close();
    return !failed;
}

}  // namespace zmprf
