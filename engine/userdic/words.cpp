// Word records and single-word editing of the user-dictionary engine.
#include <algorithm>

#include "engine/dicstore/prf_record.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/map_string.h"
#include "engine/userdic/pos_names.h"
#include "engine/userdic/user_dic_engine.h"
#include "engine/userdic/word_texts.h"
#include "outside/morvane/mecab_user_dic.h"

namespace zmprf {

using namespace userdic_error;
using namespace userdic;

namespace {

int lengthOf(const std::u16string& s) { return static_cast<int>(s.size()); }


// The cost is read through a non-const call, so a caller holding a const word copies it first, as
// wordToRecord does. The result stays 0 when the call writes nothing.
uint16_t costOf(CMorphWord& w) {
    uint16_t cost = 0;
    w.lFuncExtra(morvane::kFuncGetCost, &cost);
    return cost;
}

// The cost travels in the pointer argument itself, not behind it, unlike the reading call above,
// which passes an address.
void setCost(CMorphWord& w, uint16_t cost) {
    w.lFuncExtra(morvane::kFuncSetCost, reinterpret_cast<void*>(static_cast<uintptr_t>(cost)));
}

// Returns a reference to the argument or to a static string, so the result may be kept just as
// long as the argument lives.
const std::u16string& partOrDefault(const std::u16string& part) {
    static const std::u16string kDefault = kDefaultPartName;
    return part.empty() ? kDefault : part;
}

// The information block of a word: number 4, one archived container with one user-replacement record.
void infoFromReplace(const AddInfoUserReplace& replace, CMorphAddInfo& info) {
    PrfAddInfoContainer container;
    container.setAddInfo(replace);
    ByteArchive archive;
    container.write(archive);
    // Clearing first leaves a single data item in the block, which is what appendWord and
    // addInfoToRecord read back as items()[0].
    info.Clear();
    info.SetInfoNo(4);
    info.bSetDataType(2);
    info.bAppendData(archive.bytes().data(), static_cast<int>(archive.bytes().size()));
}

}  // namespace

// True for tab, CR, LF and the other units below U+0020; U+007F and above pass, and an empty text
// gives false.
bool containsControlChar(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; });
}

// Walks from the last record to the first, so the first record decides notation, reading, part and
// cost. A record with a comment gives just that comment; reason and candidates come from records
// without one. Example: A has reason r1 and no comment, B has comment c and reason r2: the result
// has c and r1, and r2 is dropped. An empty list leaves the output as it was.
void mergeWordRecords(const std::vector<DicWordRecord>& records, DicWordRecord& out) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        out.Hyoki = it->Hyoki;
        out.Yomi = it->Yomi;
        out.Part = it->Part;
        out.Cost = it->Cost;
        out.Level = 0;
        if (!it->Comment.empty()) {
            out.Comment = it->Comment;
        } else {
            if (!it->Reason.empty()) out.Reason = it->Reason;
            if (!it->candidates.empty()) out.candidates = it->candidates;
        }
    }
}

// Tries the text as the notation of a word and lets the analyser judge its characters, so reasons,
// comments and candidates are held to the same character rules as words.
bool ZmProofDicUT::isAcceptableText(const std::u16string& text) {
    CMorphWord key;
    key.SetKeyHyoki(text.c_str(), lengthOf(text));
    key.SetKeyHinCode(1);
    CMorphWordSet set;
    try {
        morph_.bUTAppendWord(key, set, 0, 2);
    } catch (const CMorphException& e) {
        // Only the notation-text error speaks against the text. Other analyser errors concern the
        // trial word, not its characters, and count as acceptable.
        return e.nGetErrorCode() != morvane::kErrorHyokiText;
    } catch (...) {
        return false;
    }
    return true;
}

// Turns the part name into a code and, for a group code, lists the further codes the word is also
// to be stored under. An unknown name fails with kPosName.
bool ZmProofDicUT::resolvePartOfSpeech(const DicWordRecord& record, uint16_t& code, std::vector<uint16_t>& furtherCodes,
                                       bool& analyserName) {
    furtherCodes.clear();
    code = posCodeOfName(partOrDefault(record.Part), &analyserName);
    if (code == 0) {
        errorCode_ = kPosName;
        return false;
    }
    // An analyser name or a code that is no group stands for itself, so the list of further codes
    // stays empty.
    if (analyserName || !isPosGroupCode(code)) return true;
    // Gathers the codes under which the system dictionary knows this notation and which display as
    // the group code. With group G and entries coded G, A, A and B, where A and B display as G,
    // the list becomes A, B.
    auto collect = [&](const std::u16string& hyoki) {
        CMorphWord key;
        key.SetKeyHyoki(hyoki.c_str(), lengthOf(hyoki));
        CMorphWordSet set;
        if (!morph_.bUTGetWord(key, set)) return;
        for (int i = 0; i < set.nGetWordCnt(); ++i) {
            CMorphWord w;
            set.bGetWord(i, w);
            const int c = w.nGetHinCode();
            if (!morph_.bUTIsFromSystemDic(w) || c == code || posDisplayCode(static_cast<uint32_t>(c)) != code)
                continue;
            if (std::find(furtherCodes.begin(), furtherCodes.end(), c) == furtherCodes.end())
                furtherCodes.push_back(static_cast<uint16_t>(c));
        }
    };
    if (!guarded([&] {
            collect(record.Hyoki);
            // The reading is tried only when the notation gave nothing. It is looked up as a
            // notation in full-width hiragana, so a reading アイ searches for あい.
            if (furtherCodes.empty() && !record.Yomi.empty()) {
                std::u16string hiragana;
                mapString(lcmapflag::kFullWidth | lcmapflag::kHiragana, record.Yomi, hiragana);
                collect(hiragana);
            }
            return true;
        })) {
        return false;
    }
    // With no system word to narrow the choice, the word goes under every member of the group;
    // appendWord tolerates members that are refused.
    if (furtherCodes.empty()) furtherCodes = posGroupMembers(code);
    return true;
}

// Checks notation, reading and part in this order, and the first failure decides the error code.
// The key is filled only after all of them pass. An empty reading is allowed.
bool ZmProofDicUT::buildKeyWord(const DicWordRecord& record, CMorphWord& key, std::vector<uint16_t>& furtherCodes,
                                bool* analyserName) {
    // In these returns the comma expression sets the error code and then yields false as the
    // result.
    if (record.Hyoki.empty()) return errorCode_ = kHyokiEmpty, false;
    // The length counts UTF-16 units: 100 pass, 101 fail, and a character outside the BMP counts
    // as two.
    if (record.Hyoki.size() > 100) return errorCode_ = kHyokiLong, false;
    if (containsControlChar(record.Hyoki)) return errorCode_ = 18, false;
    if (record.Yomi.size() > 100) return errorCode_ = kYomiLong, false;
    if (containsControlChar(record.Yomi)) return errorCode_ = 20, false;
    uint16_t code = 0;
    bool byAnalyserName = false;
    if (!resolvePartOfSpeech(record, code, furtherCodes, byAnalyserName)) return false;
    if (analyserName) *analyserName = byAnalyserName;
    key.SetKeyHyoki(record.Hyoki.c_str(), lengthOf(record.Hyoki));
    key.SetKeyYomi(record.Yomi.c_str(), lengthOf(record.Yomi));
    key.SetKeyHinCode(code);
    setCost(key, record.Cost);
    return true;
}

// Builds the key through buildKeyWord and packs level, reason, comment and candidates into one
// information block. The block is written at the very end, so a refused record leaves it
// untouched, though the key may already be filled.
bool ZmProofDicUT::recordToWord(const DicWordRecord& record, CMorphWord& key, CMorphAddInfo& info,
                                std::vector<uint16_t>& furtherCodes) {
    bool analyserName = false;
    if (!buildKeyWord(record, key, furtherCodes, &analyserName)) return false;
    UserReplaceData data;
    data.setPosSpecified(analyserName);
    if (record.Level != 0) data.setLevel(record.Level);
    if (!record.Reason.empty()) {
        // The length is tested first, so an overlong text is never handed to the analyser.
        if (record.Reason.size() > 200) return errorCode_ = kReasonLong, false;
        if (containsControlChar(record.Reason) || !isAcceptableText(record.Reason))
            return errorCode_ = kReasonRefused, false;
        data.setReason(record.Reason);
    }
    if (!record.Comment.empty()) {
        if (record.Comment.size() > 200) return errorCode_ = kCommentLong, false;
        if (containsControlChar(record.Comment) || !isAcceptableText(record.Comment))
            return errorCode_ = kCommentRefused, false;
        data.setComment(record.Comment);
    }
    const std::u16string& wordPart = partOrDefault(record.Part);
    const bool wordSort = isKnownPosName(wordPart);
    // Candidates beyond kMaxCandidates are passed over without an error.
    const size_t n = std::min(record.candidates.size(), kMaxCandidates);
    for (size_t i = 0; i < n; ++i) {
        const AlternativeRecord& c = record.candidates[i];
        if (c.Hyoki.empty()) continue;
        // The error code carries the candidate's place in the record, skipped empty ones included.
        // For the third candidate (at = 2) an overlong notation gives 176, a refused one 228, an
        // overlong comment 181 and a refused comment 233.
        const uint32_t at = static_cast<uint32_t>(i);
        if (c.Hyoki.size() > 200) return errorCode_ = 174 + at, false;
        if (containsControlChar(c.Hyoki) || !isAcceptableText(c.Hyoki)) return errorCode_ = 226 + at, false;
        if (c.Comment.size() > 200) return errorCode_ = 179 + at, false;
        if (!c.Comment.empty() && (containsControlChar(c.Comment) || !isAcceptableText(c.Comment)))
            return errorCode_ = 231 + at, false;
        // A candidate without a part takes the word's part name, which is the default name when
        // the word has none either.
        const std::u16string& part = c.Part.empty() ? wordPart : c.Part;
        // A candidate's part of speech is of the word's sort, and equal to it when of the auxiliary or analyser
        // sort.
        if (isKnownPosName(part) != wordSort || (wordSort && part != wordPart))
            return errorCode_ = kCandidatePos + at, false;
        bool candidateAnalyser = false;
        const uint16_t code = posCodeOfName(part, &candidateAnalyser);
        if (code == 0 || (candidateAnalyser && part != wordPart)) return errorCode_ = kCandidatePos + at, false;
        // A candidate that conjugates is stored like the word itself, by its stem, so that the replacement rule
        // conjugates it like the word it replaces (ググったら → 探ったら).
        int storedCode = code;
        std::u16string storedHyoki = c.Hyoki, unusedYomi;
        // Code and notation are changed in place, hence the local copies; the record keeps the
        // text as entered.
        morvane::storedForm(storedCode, storedHyoki, unusedYomi);
        ReplaceData candidate;
        candidate.setWord(storedHyoki);
        candidate.setComment(c.Comment);
        candidate.setPosCode(static_cast<uint16_t>(storedCode));
        // Empty candidates are not stored, so those after them move up: places 0 and 2 filled
        // become stored items 0 and 1.
        data.addReplaceData(candidate);
    }
    AddInfoUserReplace replace;
    replace.addUserReplaceData(data);
    infoFromReplace(replace, info);
    return true;
}

// Two candidates are duplicates when notation and part agree, whatever their comments; an empty
// part equals the default name. The code names the earlier of the pair: places 1 and 3 alike give
// kDuplicateCandidate + 1.
bool ZmProofDicUT::checkAlternatives(const DicWordRecord& record) {
    const size_t n = std::min(record.candidates.size(), kMaxCandidates);
    for (size_t i = 0; i < n; ++i) {
        const AlternativeRecord& a = record.candidates[i];
        if (a.Hyoki.empty()) continue;
        for (size_t j = i + 1; j < n; ++j) {
            const AlternativeRecord& b = record.candidates[j];
            if (a.Hyoki == b.Hyoki && partOrDefault(a.Part) == partOrDefault(b.Part)) {
                errorCode_ = kDuplicateCandidate + static_cast<uint32_t>(i);
                return false;
            }
        }
    }
    return true;
}

// Gives a key without a cost (0) the cost of a word already in the user dictionary. Finding none
// is no error, and the key then keeps 0.
bool ZmProofDicUT::inheritCost(CMorphWord& key) {
    if (costOf(key) != 0) return true;
    // The user dictionary's first entry of the notation (as stored: a verb by its stem) and the key's code.
    CMorphWord probe = key;
    probe.SetKeyYomi(u"", 0);
    return guarded([&] {
        CMorphWordSet set;
        if (!morph_.bUTGetWord(probe, set)) return true;
        for (int i = 0; i < set.nGetWordCnt(); ++i) {
            CMorphWord w;
            set.bGetWord(i, w);
            if (morph_.bUTIsFromSystemDic(w)) continue;
            if (const uint16_t cost = costOf(w); cost != 0) setCost(key, cost);
            // The first user entry settles it: if its cost is 0 too, later entries are not asked.
            break;
        }
        return true;
    });
}

// Stores the word, then attaches the information to each entry the append returned. The error code
// separates a refused word (kAppendWord) from failed information (kAppendAddInfo), and appendWord
// relies on that difference.
bool ZmProofDicUT::storeWord(const CMorphWord& key, const CMorphAddInfo& info, CMorphWord* stored) {
    CMorphWordSet set;
    if (!guarded([&] { return morph_.bUTAppendWord(key, set, 1, 2); }, u"bUTAppendWord() error.", kAppendWord))
        return false;
    for (int i = 0; i < set.nGetWordCnt(); ++i) {
        CMorphWord w;
        set.bGetWord(i, w);
        // The entry keeps one information block: an earlier one of the same word is replaced.
        CMorphAddInfo four;
        four.SetInfoNo(4);
        if (!guarded([&] { return morph_.bUTDeleteAddInfo(w, four) && morph_.bUTAppendAddInfo(w, info); },
                     u"bUTAppendAddInfo() error.", kAppendAddInfo)) {
            return false;
        }
        if (stored && i == 0) *stored = w;
    }
    return true;
}

// Stores the word under its main code, then under each further code with the same notation,
// reading and cost. The record is changed only on success.
bool ZmProofDicUT::appendWord(DicWordRecord& record) {
    if (!checkAlternatives(record)) return false;
    CMorphWord key;
    CMorphAddInfo info;
    std::vector<uint16_t> further;
    if (!recordToWord(record, key, info, further)) return false;
    if (!inheritCost(key)) return false;
    CMorphWord stored;
    if (!storeWord(key, info, &stored)) return false;
    size_t storedFurther = 0;
    for (uint16_t code : further) {
        CMorphWord k = key;
        k.SetKeyHinCode(code);
        PrfAddInfoContainer container;
        // The packed block is unpacked from a copy of its bytes so that each further code can be
        // written into its own record while the shared block stays unchanged.
        std::vector<uint8_t> bytes = info.items().empty() ? std::vector<uint8_t>() : info.items()[0];
        ByteArchive archive(bytes, true);
        container.read(archive);
        AddInfoUserReplace replace;
        container.getAddInfo(replace, 0);
        replace.setReplacePosCode(code);
        CMorphAddInfo specific;
        infoFromReplace(replace, specific);
        if (storeWord(k, specific, nullptr)) {
            ++storedFurther;
        } else if (errorCode_ == kAppendWord) {
            // A further code the dictionary refuses is skipped, and its error is cleared so that
            // it does not outlive a successful append. Any other failure ends the append.
            errorCode_ = 0;
        } else {
            return false;
        }
    }
    // A group word needs at least one further code stored. With two further codes, one refusal
    // still succeeds; if both are refused, the main entry is taken out again and the append fails.
    if (!further.empty() && storedFurther == 0 && isPosGroupCode(static_cast<uint32_t>(key.nGetHinCode()))) {
        CMorphWordSet set;
        guarded([&] { return morph_.bUTDeleteWord(stored, set, 1, 2); });
        // Set after the deletion, so that an error raised there does not replace the reason for
        // the failure.
        errorCode_ = kAppendWord;
        return false;
    }
    // The caller gets the notation and reading as stored, which can differ from what was entered,
    // as with a verb kept by its stem.
    record.Hyoki = hyokiOf(stored);
    record.Yomi = yomiOf(stored);
    return true;
}

// Without a record, any user entry the search returns is enough. With one, the entry must match
// the key's code and reading exactly and is converted into the record. When nothing matches, the
// result is false and the error code is left alone, so the caller can tell absence from failure.
bool ZmProofDicUT::findUserWord(const CMorphWord& key, DicWordRecord* record, bool* analyserName) {
    if (!record) {
        CMorphWordSet set;
        bool found = false;
        if (!guarded([&] {
                found = morph_.bUTGetWord(key, set);
                return true;
            })) {
            return false;
        }
        for (int i = 0; found && i < set.nGetWordCnt(); ++i) {
            CMorphWord w;
            set.bGetWord(i, w);
            if (!morph_.bUTIsFromSystemDic(w)) return true;
        }
        return false;
    }
    const std::u16string hyoki = hyokiOf(key), yomi = yomiOf(key);
    const int code = key.nGetHinCode();
    bool found = false;
    CMorphWord match;
    if (!guarded([&] {
            CMorphWord w;
            for (bool ok = morph_.bUTGetStart(hyoki.c_str(), lengthOf(hyoki), w, 3); ok; ok = morph_.bUTGetNext(w)) {
                if (w.nGetHinCode() == code && yomiOf(w) == yomi) {
                    match = w;
                    found = true;
                    break;
                }
            }
            return true;
        })) {
        return false;
    }
    if (!found) return false;
    if (!wordToRecord(match, *record)) return false;
    if (analyserName) {
        bool byAnalyser = false;
        // Asks about the name now in the record, since wordToRecord may have put an analyser name
        // there.
        posCodeOfName(record->Part, &byAnalyser);
        *analyserName = byAnalyser;
    }
    return true;
}

// Builds the key from the record, then swaps in the form of the matching user entry, because
// findUserWord compares the reading exactly. Finding no entry is no failure here: the key stays as
// built and the later lookup reports the absence.
bool ZmProofDicUT::storedKey(const DicWordRecord& record, CMorphWord& key, std::vector<uint16_t>& further,
                             bool& analyserName) {
    if (!buildKeyWord(record, key, further, &analyserName)) return false;
    // The key takes the stored notation and reading of the first word found with its code.
    CMorphWordSet set;
    if (!guarded([&] {
            morph_.bUTGetWord(key, set);
            return true;
        })) {
        return false;
    }
    for (int i = 0; i < set.nGetWordCnt(); ++i) {
        CMorphWord w;
        set.bGetWord(i, w);
        if (morph_.bUTIsFromSystemDic(w)) continue;
        // A record without a reading does not take over an entry that has one, so a deletion
        // cannot silently hit a word with a reading.
        if (record.Yomi.empty() && !yomiOf(w).empty()) continue;
        key.SetKeyHyoki(hyokiOf(w).c_str(), lengthOf(hyokiOf(w)));
        key.SetKeyYomi(yomiOf(w).c_str(), lengthOf(yomiOf(w)));
        key.SetKeyHinCode(w.nGetHinCode());
        break;
    }
    return true;
}

// Removes the main entry, which must exist, and then the entries under the further codes, which
// may be absent.
bool ZmProofDicUT::deleteWord(const DicWordRecord& record) {
    CMorphWord key;
    std::vector<uint16_t> further;
    bool analyserName = false;
    if (!storedKey(record, key, further, analyserName)) return false;
    auto removeUnder = [&](CMorphWord& k) {
        DicWordRecord stored;
        bool storedByAnalyser = false;
        // An entry stored under an analyser name counts as not found for a record giving an
        // ordinary name; the reverse is allowed.
        if (!findUserWord(k, &stored, &storedByAnalyser) || (!analyserName && storedByAnalyser)) {
            if (errorCode_ == 0 || errorCode_ == kNotStored) errorCode_ = kNotStored;
            return false;
        }
        CMorphWordSet removed;
        return guarded([&] { return morph_.bUTDeleteWord(k, removed, 1, 2); }, u"bUTDeleteWord() error.", kDeleteWord);
    };
    // The lookup leaves the code alone when nothing matches, so a leftover from an earlier call
    // would be mistaken for a real error.
    errorCode_ = 0;
    if (!removeUnder(key)) return false;
    for (uint16_t code : further) {
        CMorphWord k = key;
        k.SetKeyHinCode(code);
        if (!removeUnder(k)) {
            if (errorCode_ != kNotStored) return false;
            // A missing further entry is normal, since appendWord skips codes the dictionary
            // refuses.
            errorCode_ = 0;
        }
    }
    return true;
}

// Deletes the source, then appends the destination. If the append fails, the source is appended
// again and the caller sees the error of the failed append, not that of the restoring one. The
// copy is needed because appendWord rewrites notation and reading.
bool ZmProofDicUT::editWord(const DicWordRecord& source, DicWordRecord& destination) {
    if (!deleteWord(source)) return false;
    if (appendWord(destination)) return true;
    const uint32_t code = errorCode_;
    DicWordRecord again = source;
    appendWord(again);
    errorCode_ = code;
    return false;
}

// Unpacks what recordToWord packed. A readable block without user data is a success and leaves the
// record as wordToRecord filled it.
bool ZmProofDicUT::addInfoToRecord(int code, const CMorphAddInfo& info, DicWordRecord& record) {
    if (info.nGetDataCnt() < 1 || info.nGetDataSize(0) <= 0) return errorCode_ = kAddInfoUnreadable, false;
    std::vector<uint8_t> bytes = info.items()[0];
    ByteArchive archive(bytes, true);
    PrfAddInfoContainer container;
    AddInfoUserReplace replace;
    if (!container.read(archive) || !container.getAddInfo(replace, 0)) return errorCode_ = kAddInfoUnreadable, false;
    UserReplaceData data;
    if (!replace.getUserReplaceData(0, data)) return true;
    record.Level = data.getLevel();
    record.Reason = data.getReason();
    record.Comment = data.getComment();
    const bool byAnalyser = data.isPosSpecified();
    // When the word was stored by its analyser name, that name replaces the ordinary one already
    // in the record.
    if (byAnalyser && !analyserPosName(static_cast<uint32_t>(code), record.Part)) return errorCode_ = kPosCode, false;
    record.candidates.clear();
    for (uint32_t i = 0; i < data.getReplaceDataCount(); ++i) {
        ReplaceData c;
        data.getReplaceData(i, c);
        AlternativeRecord a;
        a.Hyoki = c.getWord();
        a.Comment = c.getComment();
        // The code comes from the file: one outside the analyser's table has no name.
        const bool named = c.getPosCode() <= 836 && (byAnalyser ? analyserPosName(c.getPosCode(), a.Part)
                                                                : posNameOfCode(c.getPosCode(), a.Part));
        if (!named) return errorCode_ = kPosCode, false;
        record.candidates.push_back(std::move(a));
    }
    return true;
}

// Starts from a fresh record, so nothing of an earlier word remains. A word without an information
// block numbered 4 is still a success, with no reason, comment or candidates.
bool ZmProofDicUT::wordToRecord(const CMorphWord& word, DicWordRecord& record) {
    record = DicWordRecord();
    record.Hyoki = hyokiOf(word);
    record.Yomi = yomiOf(word);
    CMorphWord copy = word;
    record.Cost = costOf(copy);
    const int code = word.nGetHinCode();
    // The range is tested before any name lookup: 836 is looked up, 837 refused. The analyser name
    // serves only codes without an ordinary name.
    if (code < 0 || code > 836 ||
        (!posNameOfCode(static_cast<uint32_t>(code), record.Part) &&
         !analyserPosName(static_cast<uint32_t>(code), record.Part))) {
        errorCode_ = kPosCode;
        return false;
    }
    for (int i = 0; i < word.nGetAddInfoCnt(); ++i) {
        CMorphAddInfo info;
        if (!word.bGetAddInfo(i, info)) return errorCode_ = kAddInfoUnreadable, false;
        if (info.nGetInfoNo() != 4) continue;
        // The first block numbered 4 decides; storeWord keeps one per entry.
        return addInfoToRecord(code, info, record);
    }
    return true;
}

}  // namespace zmprf
