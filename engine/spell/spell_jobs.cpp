// The dictionary jobs: single-word editing, optimise, text and dictionary imports, enumeration, and the
// creation of a new user dictionary.
#include "engine/spell/spell_jobs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_edit_store.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"
#include "engine/spell/spell_word_list_file.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf::spell {

// Internal codes of the edit jobs.
inline constexpr int kCodeNotInDictionary = 35;
// Returned when the word to delete already has a user-invalid entry; SplEditDicDeleteWord turns it
// into kJobAlreadyDeleted.
inline constexpr int kCodeAlreadyDeleted = 37;

// One state type serves all the jobs, and each job uses just the fields it needs. The caller's
// SplDicParam owns it through its job pointer: newJob allocates it, and freeJob deletes it when
// the job ends or its start fails.
struct SpellJobState {
    EditableDictionary target;
    EditableDictionary source;
    SpellWordListReader list;
    SpellFailureReport report;
    // Optimise (a failed step discards the steps before it too: nothing is written then).
    bool optimiseFailed = false;
    // Where the next compacted block goes. It starts at the target's dataStart and moves on only
    // after a step succeeds, so at the end of a full walk it marks the end of the data in use.
    std::size_t writeAt = 0;
    // The block the next optimise step handles. The walk starts at headBlock and follows the next
    // links, so blocks are taken in chain order and not by index.
    std::size_t current = 0;
    // Steps already made. It gives the percentage and also bounds the walk, so links that form a
    // loop cannot keep it running for ever.
    std::size_t steps = 0;
    // Enumeration and dictionary import.
    std::size_t block = 0;
    std::vector<std::string> words;  // the listed words of the current block
    // Index in words of the word SplGetWordNext hands out next; it equals words.size() once the
    // block is used up.
    std::size_t position = 0;
    // Set when SplGetWordSeek finds a listed word and cleared when the words run out. While it is
    // false, SplGetWordNext answers 2 without touching block or words.
    bool positioned = false;
    // Imports: the words counted as registered that no write of the dictionary holds yet. An import writes the
    // dictionary whole every kWordsPerWrite words and at its end (a split writes it too).
    std::vector<std::string> pending;
    // The target's writesMade() when pending was last brought up to date. A different value now
    // means a split has written the dictionary since, so the words in pending are already stored.
    std::size_t writesSeen = 0;
};

// Upper bound on the words that a single failed write can turn from registered into failed.
inline constexpr std::size_t kWordsPerWrite = 256;

namespace {

// The length is bounded by the buffer size, so a path that fills its buffer without a terminator
// is not read past the end. Null gives an empty path.
std::string pathOf(const char* path) {
    if (path == nullptr) return {};
    return std::string(path, strnlen(path, kSplPathBuffer));
}

// Reads at most 130 bytes, so a missing terminator does no harm; a longer word is cut there before
// it is normalised.
std::string wordOf(const char* word) { return word == nullptr ? std::string() : std::string(word, strnlen(word, 130)); }

// The buffer must hold kSplWordBuffer bytes. A longer word is cut to leave room for the
// terminator, which is written in every case, and a null buffer is skipped.
void copyWord(char* buffer, const std::string& word) {
    if (buffer == nullptr) return;
    const std::size_t n = std::min<std::size_t>(word.size(), kSplWordBuffer - 1);
    std::memcpy(buffer, word.data(), n);
    buffer[n] = '\0';
}

// Reports a failure but keeps the job's state, so after a failed step the caller still has to end,
// close or abandon the job.
int fail(SplDicParam* job, uint16_t status) {
    job->status = status;
    return -1;
}

// Clearing the pointer makes a second call harmless and lets later calls on the job see that none
// is running.
void freeJob(SplDicParam* job) {
    delete job->job;
    job->job = nullptr;
}

// For failures while a job is being started. The stage tells the caller which file was at fault: 1
// the dictionary, 2 the source, 3 the log. The state is freed here, so a failed start needs no
// matching end call.
int startFailure(SplDicParam* job, uint16_t stage, int code) {
    job->stage = stage;
    job->status = sessionStatusOf(code);
    freeJob(job);
    return -1;
}

// Names are compared first, which also works for files that do not exist yet, such as a new log.
// The check on disk then catches one file reached by two different paths. An empty path matches
// nothing.
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (equalsIgnoringCase(a, b)) return true;
    return ferro::platform::fileExists(a) && ferro::platform::fileExists(b) && ferro::platform::isSameFile(a, b);
}

// The record of a key in a block's sorted records, or end.
std::vector<BlockRecord>::iterator findKey(std::vector<BlockRecord>& records, const std::string& key) {
    // lower_bound stops at the first key that is not smaller, so the equality test is still
    // needed: with the keys cat and dog, a search for cow stops at dog and must give end. The
    // records have to be sorted by key.
    auto it = std::lower_bound(records.begin(), records.end(), key,
                               [](const BlockRecord& r, const std::string& k) { return r.key < k; });
    return it != records.end() && it->key == key ? it : records.end();
}

// The kinds that make a spelling count as correct. kEntryUserInvalid is left out, so a word the
// user has deleted does not pass as valid.
bool isValidKind(int kind) {
    return kind == kEntryAmerican || kind == kEntryBritish || kind == kEntryUserValid || kind == kEntryValid ||
           kind == kEntryValidWithItems;
}

// Builds one raw entry: the stored spelling, the marker byte, one byte for valid or invalid, and
// the end byte. The result is ready to be placed among a record's other entries.
std::string userEntry(const std::string& word, bool valid) {
    std::string raw = storedSpellingOf(word);
    raw += static_cast<char>(kMarkFE);
    raw += static_cast<char>(valid ? 0x10 : 0x20);
    raw += static_cast<char>(kRecordEnd);
    return raw;
}

// The flags are rebuilt from zero because an entry may have been removed; merely adding bits would
// keep a flag for a kind the record no longer holds.
void refreshFlags(BlockRecord& record, const std::vector<RawEntry>& entries) {
    record.flags = 0;
    for (const RawEntry& e : entries) {
        if (e.kind == kEntryUserValid) record.flags |= kFlagUserValid;
        if (e.kind == kEntryUserInvalid) record.flags |= kFlagUserInvalid;
    }
}

// A changed record must stay within the limits of one record.
bool recordFits(const BlockRecord& record) {
    // Adds the variable parts and three single bytes. With no extra, a 5-byte key and 20 bytes of
    // entries the sum is 1 + 0 + 5 + 1 + 20 + 1 = 28, which is compared with kMaxRecordRest.
    return 1 + record.extra.size() + record.key.size() + 1 + record.entries.size() + 1 <= kMaxRecordRest;
}

int changeWordWithSplits(EditableDictionary& dictionary, const std::string& word, bool systemWord, bool registering);

// Registers (valid) or removes/invalidates a word in the dictionary, in memory (the caller commits): an internal
// code (0, 2, 15, 17 block full, 18 already registered, 35 not in the dictionary, 37 already deleted).
int changeWord(EditableDictionary& dictionary, const std::string& word, bool systemWord, bool registering) {
    const std::string key = spellKeyOf(word);
    const int block = dictionary.findBlock(key);
    if (block < 0) return kCodeReadWrite;
    const std::vector<BlockRecord>* held = dictionary.blockRecords(static_cast<std::size_t>(block));
    if (held == nullptr) return kCodeReadWrite;
    // The work is done on a copy, so each early return below leaves the dictionary's own block as
    // it was. The change reaches the dictionary only through storeBlock at the end.
    std::vector<BlockRecord> records = *held;
    auto it = findKey(records, key);
    if (it == records.end()) {
        // With no record for the key, two cases need no entry: a system word is already known, and
        // a word found nowhere cannot be deleted. What remains is a new user word, stored as
        // valid, or the deletion of a system word, stored as an invalid entry that overrides it.
        if (registering && systemWord) return kCodeRegistered;
        if (!registering && !systemWord) return kCodeNotInDictionary;
        BlockRecord record;
        record.key = key;
        record.entries = userEntry(word, registering);
        record.flags = registering ? kFlagUserValid : kFlagUserInvalid;
        if (!recordFits(record)) return kCodeBlockFull;
        // Inserted at its sorted place, because findKey searches the block by halving and would
        // miss a record that is out of order.
        records.insert(std::lower_bound(records.begin(), records.end(), key,
                                        [](const BlockRecord& r, const std::string& k) { return r.key < k; }),
                       std::move(record));
    } else {
        std::vector<RawEntry> entries;
        if (!splitEntries(it->entries, key, entries)) return kCodeReadWrite;
        // Several spellings can share one key, so the entry is picked by its exact spelling.
        auto equal =
            std::find_if(entries.begin(), entries.end(), [&](const RawEntry& e) { return e.spelling == word; });
        const bool valid = equal != entries.end() && isValidKind(equal->kind);
        if (registering) {
            if (valid) return kCodeRegistered;
            if (equal != entries.end() && equal->kind == kEntryUserInvalid) {
                entries.erase(equal);  // the user's deletion of a system word is taken back
            } else {
                // A system word without a user deletion is valid already, so the user dictionary
                // gets no copy of it.
                if (systemWord) return kCodeRegistered;
                // A record holds at most 45 entries: with 44 there is room for one more, with 45
                // the word is refused as if the block were full.
                if (entries.size() >= 45) return kCodeBlockFull;
                RawEntry added{userEntry(word, true), word, kEntryUserValid};
                // Placing the entry before the first greater spelling keeps the entries in
                // ascending order.
                auto at =
                    std::find_if(entries.begin(), entries.end(), [&](const RawEntry& e) { return e.spelling > word; });
                entries.insert(at, std::move(added));
            }
        } else {
            if (valid) {
                entries.erase(equal);
            } else {
                // Reached only when the spelling has no valid entry here. An existing deletion is
                // reported as such, a word the system dictionaries do not have is unknown, and a
                // system word gets a new invalid entry below.
                if (equal != entries.end() && equal->kind == kEntryUserInvalid) return kCodeAlreadyDeleted;
                if (!systemWord) return kCodeNotInDictionary;
                if (entries.size() >= 45) return kCodeBlockFull;
                RawEntry added{userEntry(word, false), word, kEntryUserInvalid};
                auto at =
                    std::find_if(entries.begin(), entries.end(), [&](const RawEntry& e) { return e.spelling > word; });
                entries.insert(at, std::move(added));
            }
        }
        // A record that lost its last entry is dropped whole. Otherwise the raw entries and the
        // flags are both renewed from the same list, so they cannot disagree, and the size is
        // checked only then because it depends on the joined text.
        if (entries.empty()) {
            records.erase(it);
        } else {
            it->entries = joinEntries(entries);
            refreshFlags(*it, entries);
            if (!recordFits(*it)) return kCodeBlockFull;
        }
    }
    return dictionary.storeBlock(static_cast<std::size_t>(block), std::move(records));
}

// An import's word registered in memory: counted, and the dictionary written once enough wait for it. 0, or the
// code of a failed write (the words it held are then counted and logged as failures).
int commitPending(SpellJobState& state);
int countImported(SpellJobState& state, const std::string& word) {
    // A split wrote every word registered before this one.
    if (state.target.writesMade() != state.writesSeen) state.pending.clear();
    // The word itself is added after the clearing above: it was stored in memory after its split,
    // so that split's write does not contain it.
    state.writesSeen = state.target.writesMade();
    state.pending.push_back(word);
    state.report.countRegistered();
    // With 255 words waiting, this one makes 256 and triggers the write; the result is then that
    // of the write.
    return state.pending.size() >= kWordsPerWrite ? commitPending(state) : kCodeOk;
}

int commitPending(SpellJobState& state) {
    // Checked here as well as in countImported: a word may have split a block and then been
    // refused, in which case countImported was not called for it.
    if (state.target.writesMade() != state.writesSeen) state.pending.clear();
    const int code = state.target.commit();
    state.writesSeen = state.target.writesMade();
    if (code == kCodeOk) {
        state.pending.clear();
        return kCodeOk;
    }
    // The words were counted as registered when they were changed in memory, so the count is taken
    // back before each is logged with the code. This must come before pending is cleared, as its
    // size is the number to take back.
    state.report.uncountRegistered(static_cast<uint32_t>(state.pending.size()));
    for (const std::string& word : state.pending) state.report.writeFailure(word, code);
    state.pending.clear();
    return code;
}

// Changes a word in memory, splitting its block when it is full (a split writes the dictionary): an internal
// code.
int changeWordWithSplits(EditableDictionary& dictionary, const std::string& word, bool systemWord, bool registering) {
    // Each round tries the change and, if the block is full, splits it and tries again. The block
    // is looked up anew every time, since after a split the key may belong to the other half. The
    // number of rounds is limited so that a word that still does not fit ends in a failure.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int code = changeWord(dictionary, word, systemWord, registering);
        if (code != kCodeBlockFull) return code;
        const int block = dictionary.findBlock(spellKeyOf(word));
        if (block < 0) return kCodeReadWrite;
        const int split = dictionary.split(static_cast<std::size_t>(block));
        // Failures of the splitting come back negated, so callers can tell them from changeWord's
        // own codes: a read or write error is kCodeReadWrite from the change but -kCodeReadWrite
        // from the split. Callers drop the sign before they map or log the code.
        if (split != kCodeOk) return split == kCodeBlockFull ? -kCodeBlockFull : -split;
    }
    return -kCodeBlockFull;
}

// The presence test in the system dictionaries: 1 found (slot in the query's repeated-word field), 0 not
// found, -1 failure (query status set).
int systemPresence(SplParam* query, const std::string& word) {
    // A null query is allowed and simply fails, as there is nowhere to put a status; that is why
    // the callers test query again before they read its status.
    if (query == nullptr || query->state == nullptr) {
        if (query) query->status = 43;
        return -1;
    }
    // Cleared first, because the callers read this field afterwards to tell why a word was
    // refused, and a slot left from the previous word would give the wrong reason.
    query->repeatedWordCheck = 0;
    const std::string key = spellKeyOf(word);
    for (std::size_t slot = 6; slot <= 7; ++slot) {
        SpellDictionary& dictionary = query->state->dictionaries[slot];
        if (!dictionary.isOpen()) {
            // The callers look for this value to report kJobSystemNotOpen; other statuses become a
            // general failure of their job.
            query->status = 5;
            return -1;
        }
        SpellRecord record;
        const int found = dictionary.findRecord(key, record);
        // -1 means that the key is absent here, so the next slot is tried. Any other code but
        // kCodeOk is a real failure: the dictionary is closed and the search ends.
        if (found == -1) continue;
        if (found != kCodeOk) {
            dictionary.close();
            query->status = 2;
            return -1;
        }
        for (const SpellEntry& entry : record.entries) {
            if (entry.spelling != word) continue;
            if (isValidKind(entry.kind)) {
                query->repeatedWordCheck = static_cast<uint16_t>(slot);
                return 1;
            }
            // The spelling is here but not as a valid word. That ends the search in this
            // dictionary only; the next slot may still hold it as valid.
            break;
        }
    }
    return 0;
}

// The words of a block whose entry class is in the mask (1 own valid, 2 user valid, 4 user invalid).
int listBlock(const EditableDictionary& dictionary, std::size_t block, unsigned mask, std::vector<std::string>& out) {
    out.clear();
    const std::vector<BlockRecord>* records = dictionary.blockRecords(block);
    if (records == nullptr) return kCodeReadWrite;
    for (const BlockRecord& record : *records) {
        std::vector<RawEntry> entries;
        if (!splitEntries(record.entries, record.key, entries)) return kCodeReadWrite;
        for (const RawEntry& e : entries) {
            // User-valid is tested before isValidKind, which also accepts it; in the other order
            // the user's words would count as the dictionary's own. Kinds outside the three
            // classes keep 0 and match no mask. A mask of 6 lists both the user's valid words and
            // the user's deletions.
            unsigned cls = 0;
            if (e.kind == kEntryUserValid)
                cls = 2;
            else if (e.kind == kEntryUserInvalid)
                cls = 4;
            else if (isValidKind(e.kind))
                cls = 1;
            if (cls & mask) out.push_back(e.spelling);
        }
    }
    return kCodeOk;
}

// A protected dictionary is refused whatever the mode, even for reading. On failure the state is
// left for the caller, which releases it through startFailure.
int openTarget(SplDicParam* job, SpellJobState& state, EditableDictionary::Mode mode) {
    const int code = state.target.open(pathOf(job->dictionaryPath), mode);
    if (code != kCodeOk) return code;
    if (state.target.isProtected()) return kCodeNotUpdatable;
    return kCodeOk;
}

// A state left from an earlier job is deleted first, so the pointer must be null or a live state
// before the first start. Returns null when the memory cannot be had.
SpellJobState* newJob(SplDicParam* job) {
    freeJob(job);
    job->job = new (std::nothrow) SpellJobState;
    return job->job;
}

// Maps a registration code of an import to the code logged for the word.
int importCode(int code, const SplParam* query) {
    // Relies on repeatedWordCheck as systemPresence left it for this same word, so no other lookup
    // may come between. If the field is 0, the word was already in the user dictionary itself.
    if (code != kCodeRegistered) return code;
    if (query->repeatedWordCheck == 6) return kCodeInEnglish;
    if (query->repeatedWordCheck == 7) return kCodeInNames;
    return kCodeRegistered;
}

}  // namespace

int SplOpenSystemDic(SplParam* param) {
    if (SplCheckInit(param) != 0) return -1;
    if (SplOpenDic(1, param) != 0) {
        // The status is saved across SplCheckTerm so that the caller sees why the opening failed
        // and not what the clean-up left there.
        const uint16_t status = param->status;
        SplCheckTerm(param);
        param->status = status;
        return -1;
    }
    return 0;
}

// Opens an editing session. Appending and deleting then change the dictionary in memory, and
// SplEditDicClose writes it; mode 1 opens the dictionary for reading only.
int SplEditDicOpen(SplDicParam* job) {
    job->status = 0;
    job->stage = 0;
    SpellJobState* state = newJob(job);
    if (state == nullptr) return fail(job, kJobNoJob);
    const int code =
        openTarget(job, *state, job->mode == 1 ? EditableDictionary::Mode::read : EditableDictionary::Mode::update);
    if (code != kCodeOk) return startFailure(job, 1, code);
    return 0;
}

int SplEditDicAppendWord(SplDicParam* job, SplParam* query) {
    job->status = 0;
    if (job->job == nullptr) return fail(job, kJobNoJob);
    WordForm form;
    const int valid = normaliseSpellWord(2, wordOf(job->word), form);
    if (valid == kWordTooLong) return fail(job, kJobTooLong);
    if (valid != kWordOk) return fail(job, kJobBadChar);
    const int present = systemPresence(query, form.half);
    // systemPresence fails for a null query too, so past this line query is known to be set and
    // the switch below may read it.
    if (present < 0) return fail(job, query != nullptr && query->status == 5 ? kJobSystemNotOpen : kJobRegisterFailed);
    const int code = changeWordWithSplits(job->job->target, form.half, present == 1, true);
    switch (code) {
        case kCodeOk:
            return 0;
        case kCodeDiskFull:
            return fail(job, kJobDiskFull);
        case kCodeRegistered:
            // The word was refused as known. The slot that systemPresence noted tells whether the
            // English or the names dictionary has it; 0 means that the user dictionary does.
            return fail(job, query->repeatedWordCheck == 6   ? kJobInEnglish
                             : query->repeatedWordCheck == 7 ? kJobInNames
                                                             : kJobRegistered);
        case kCodeReadWrite:
        case -kCodeReadWrite:
            return fail(job, kJobRegisterFailed);
        default:
            return fail(job, sessionStatusOf(code < 0 ? -code : code));
    }
}

int SplEditDicDeleteWord(SplDicParam* job, SplParam* query) {
    job->status = 0;
    if (job->job == nullptr) return fail(job, kJobNoJob);
    WordForm form;
    const int valid = normaliseSpellWord(2, wordOf(job->word), form);
    if (valid == kWordTooLong) return fail(job, kJobTooLong);
    if (valid != kWordOk) return fail(job, kJobBadChar);
    const int present = systemPresence(query, form.half);
    if (present < 0) return fail(job, query != nullptr && query->status == 5 ? kJobSystemNotOpen : kJobDeleteFailed);
    // The same path as appending, with registering false: a word the user added is removed, while
    // a system word that has no entry here gets a deletion mark.
    const int code = changeWordWithSplits(job->job->target, form.half, present == 1, false);
    switch (code) {
        case kCodeOk:
            return 0;
        case kCodeNotInDictionary:
            return fail(job, kJobNotInDictionary);
        case kCodeAlreadyDeleted:
            return fail(job, kJobAlreadyDeleted);
        case kCodeReadWrite:
        case -kCodeReadWrite:
        case -kCodeBlockFull:
            return fail(job, kJobDeleteFailed);
        default:
            return fail(job, sessionStatusOf(code < 0 ? -code : code));
    }
}

int SplEditDicClose(SplDicParam* job) {
    job->status = 0;
    // The job's changes are written here, whole (a split wrote those before it already).
    int result = 0;
    if (job->job != nullptr && job->job->target.hasChanges()) {
        // The state is freed below even when this write fails, so the changes cannot be written
        // again by a second close.
        if (const int code = job->job->target.commit(); code != kCodeOk) result = fail(job, sessionStatusOf(code));
    }
    freeJob(job);
    return result;
}

// ---- Optimise ----

int SplOptimizeDicStart(SplDicParam* job) {
    job->status = 0;
    job->stage = 0;
    job->percent = 0;
    SpellJobState* state = newJob(job);
    if (state == nullptr) return fail(job, kJobNoJob);
    const int code = openTarget(job, *state, EditableDictionary::Mode::update);
    if (code != kCodeOk) return startFailure(job, 1, code);
    state->writeAt = state->target.dataStart();
    state->current = state->target.headBlock();
    state->steps = 0;
    return 0;
}

// One step compacts one block; 1 means there is more to do, 0 that the walk is complete. After a
// failed step every further call fails too, because the changes have been discarded.
int SplOptimizeDicNext(SplDicParam* job) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return fail(job, kJobNoJob);
    if (state->optimiseFailed) return fail(job, kJobOptimiseFailed);
    EditableDictionary& d = state->target;
    bool failed = false;
    if (state->current < d.blockCount()) {
        const std::size_t block = state->current;
        const std::size_t next = d.entry(block).next;
        // A local copy goes into the compaction, so a failed step leaves the stored position as it
        // was.
        std::size_t writeAt = state->writeAt;
        // Written whole at the end: the steps done when the listener stops it, none when a step fails.
        if (d.compactBlockTo(block, writeAt) != kCodeOk) {
            d.discard();
            state->optimiseFailed = true;
            failed = true;
        } else {
            state->writeAt = writeAt;
            state->current = next;
        }
    }
    const std::size_t count = d.blockCount();
    // The walk ends when the next link no longer names a block, or when as many steps as blocks
    // have been made. For three chained blocks the calls give 0, 33 and 100 percent and return 1,
    // 1 and 0. An empty dictionary goes straight to 100, which also avoids dividing by zero.
    const bool more = state->current < count && state->steps < count;
    job->percent = more ? static_cast<uint16_t>(state->steps * 100 / count) : 100;
    ++state->steps;
    if (failed) return fail(job, kJobOptimiseFailed);
    return more ? 1 : 0;
}

int SplOptimizeDicEnd(SplDicParam* job) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return 0;
    int result = 0;
    // The area is cut only after a complete walk. If the listener stopped earlier, blocks not yet
    // moved may lie beyond writeAt and would be lost.
    if (job->percent == 100 && !state->optimiseFailed) state->target.cutDataAreaAt(state->writeAt);
    if (!state->optimiseFailed && state->target.commit() != kCodeOk) {
        job->status = kJobOptimiseFailed;
        result = -1;
    }
    freeJob(job);
    return result;
}

// ---- Text import ----

int SplImportTextStart(SplDicParam* job) {
    job->status = 0;
    job->stage = 0;
    job->percent = 0;
    job->failedCount = job->succeededCount = 0;
    SpellJobState* state = newJob(job);
    if (state == nullptr) return fail(job, kJobNoJob);
    const std::string dictionaryPath = pathOf(job->dictionaryPath), listPath = pathOf(job->sourcePath),
                      logPath = pathOf(job->logPath);
    int code = openTarget(job, *state, EditableDictionary::Mode::update);
    if (code != kCodeOk) return startFailure(job, 1, code);
    // Checked before the list is opened: the dictionary cannot be its own word list.
    if (sameFile(dictionaryPath, listPath)) return startFailure(job, 2, kCodeNotWordList);
    code = state->list.open(listPath);
    if (code != kCodeOk) return startFailure(job, 2, code);
    if (job->logMode != 0 && checkSpellFileName(logPath) != kCodeOk) return startFailure(job, 3, kCodeBadFileName);
    // Both comparisons come before the report is opened, so that the log is not opened on the
    // dictionary or on the list being read.
    if (job->logMode != 0 && sameFile(dictionaryPath, logPath)) return startFailure(job, 1, kCodeSameFile);
    if (job->logMode != 0 && sameFile(listPath, logPath)) return startFailure(job, 2, kCodeSameFile);
    code = state->report.open(SpellFailureReport::Kind::textImport, job->logMode, logPath, dictionaryPath, listPath);
    if (code != kCodeOk) {
        if (job->logMode == 1) ferro::platform::removeFile(logPath);
        return startFailure(job, 3, code);
    }
    return 0;
}

// Handles one word per call: 1 to go on, 0 at the end of the list, -1 on a failure. A refused word
// is logged and still gives 1, so one bad word does not stop the import.
int SplImportTextNext(SplDicParam* job, SplParam* query) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return fail(job, kJobNoJob);
    auto progress = [&] {
        const std::size_t total = state->list.bytesTotal(), done = state->list.bytesDone();
        // An empty list counts as done, which avoids a division by zero. With 50 of 200 bytes read
        // the result is 25.
        job->percent = total == 0 ? 100 : static_cast<uint16_t>(std::min<std::size_t>(100, done * 100 / total));
        job->failedCount = state->report.failed();
        job->succeededCount = state->report.registered();
    };
    std::string word;
    bool end = false;
    int code = state->list.readWord(word, end);
    // The end is tested before the code, so whatever code comes with the end of the list is
    // ignored.
    if (end) {
        progress();
        job->percent = 100;
        return 0;
    }
    int logged = kCodeOk;
    if (code != kCodeOk) {
        logged = state->report.writeFailure(word, code);
    } else {
        WordForm form;
        const int valid = normaliseSpellWord(2, word, form);
        if (valid != kWordOk) {
            // A word with nothing left after normalising is logged as one with bad characters;
            // other refusals keep their own code.
            logged = state->report.writeFailure(word, valid == kWordEmpty ? kCodeBadChar : valid);
        } else {
            const int present = systemPresence(query, form.half);
            if (present < 0) {
                progress();
                return fail(job, query != nullptr && query->status == 5 ? kJobSystemNotOpen : kJobRegisterFailed);
            }
            code = changeWordWithSplits(state->target, form.half, present == 1, true);
            if (code == kCodeOk) {
                if (const int written = countImported(*state, form.half); written != kCodeOk) {
                    progress();
                    return fail(job, sessionStatusOf(written));
                }
            } else if (code == kCodeReadWrite || code == kCodeDiskFull || code == -kCodeReadWrite) {
                // Read, write and disk errors concern the dictionary and not the word, so the call
                // fails instead of logging a refusal and going on.
                progress();
                return fail(job, sessionStatusOf(code < 0 ? -code : code));
            } else {
                logged = state->report.writeFailure(word, importCode(code < 0 ? -code : code, query));
            }
        }
    }
    progress();
    if (logged != kCodeOk) return fail(job, sessionStatusOf(logged));
    return 1;
}

int SplImportTextEnd(SplDicParam* job) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return 0;
    int result = 0;
    // Writes the words still waiting, before the report is closed, since a failed write adds its
    // words to the report. After 300 registered words and no split, 256 are written and 44 wait;
    // if this write fails, 256 stay registered and 44 become failures.
    if (const int written = commitPending(*state); written != kCodeOk) {
        job->status = sessionStatusOf(written);
        result = -1;
    }
    // An earlier write failure keeps its status; the report's failure is passed on only when
    // nothing else went wrong.
    if (state->report.close() != kCodeOk && result == 0) {
        job->status = sessionStatusOf(kCodeReportFailed);
        result = -1;
    }
    // The counts are read after the last write, which may have moved words from registered to
    // failed, and before the state that holds them is freed.
    job->failedCount = state->report.failed();
    job->succeededCount = state->report.registered();
    freeJob(job);
    return result;
}

// ---- Dictionary import ----

int SplImportDicStart(SplDicParam* job) {
    job->status = 0;
    job->stage = 0;
    job->percent = 0;
    job->failedCount = job->succeededCount = 0;
    SpellJobState* state = newJob(job);
    if (state == nullptr) return fail(job, kJobNoJob);
    const std::string dictionaryPath = pathOf(job->dictionaryPath), sourcePath = pathOf(job->sourcePath),
                      logPath = pathOf(job->logPath);
    int code = openTarget(job, *state, EditableDictionary::Mode::update);
    if (code != kCodeOk) return startFailure(job, 1, code);
    if (sameFile(dictionaryPath, sourcePath)) return startFailure(job, 2, kCodeSameFile);
    code = state->source.open(sourcePath, EditableDictionary::Mode::read);
    if (code == kCodeOk) {
        // The source must have a header fit for slot 0 and must not be protected; both failures
        // are reported as stage 2, like a source that cannot be opened.
        code = SpellDictionary::checkHeaderForSlot(state->source.header(), 0);
        if (code == kCodeOk && state->source.isProtected()) code = kCodeNotUpdatable;
    }
    if (code != kCodeOk) return startFailure(job, 2, code);
    if (job->logMode != 0 && checkSpellFileName(logPath) != kCodeOk) return startFailure(job, 3, kCodeBadFileName);
    if (job->logMode != 0 && sameFile(dictionaryPath, logPath)) return startFailure(job, 1, kCodeSameFile);
    if (job->logMode != 0 && sameFile(sourcePath, logPath)) return startFailure(job, 2, kCodeSameFile);
    code = state->report.open(SpellFailureReport::Kind::dictionaryMerge, job->logMode, logPath, dictionaryPath,
                              sourcePath);
    if (code != kCodeOk) {
        if (job->logMode == 1) ferro::platform::removeFile(logPath);
        return startFailure(job, 3, code);
    }
    state->block = 0;
    return 0;
}

// Handles one block of the source per call and returns 1 while blocks remain.
int SplImportDicNext(SplDicParam* job, SplParam* query) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return fail(job, kJobNoJob);
    const std::size_t blocks = state->source.blockCount();
    // Also covers a source without blocks, so the division for the percentage below is not reached
    // with zero.
    if (state->block >= blocks) {
        job->percent = 100;
        return 0;
    }
    std::vector<std::string> words;
    // Mask 2 takes the user's valid words only; the source's own words and the user's deletions
    // are not carried over.
    if (listBlock(state->source, state->block, 2, words) != kCodeOk) return fail(job, sessionStatusOf(kCodeReadWrite));
    for (const std::string& word : words) {
        const int present = systemPresence(query, word);
        if (present < 0) {
            // The word that could not be looked up is added to the count shown, although it was
            // not written to the report.
            job->failedCount = state->report.failed() + 1;
            return fail(job, query != nullptr && query->status == 5 ? kJobSystemNotOpen : kJobRegisterFailed);
        }
        const int code = changeWordWithSplits(state->target, word, present == 1, true);
        if (code == kCodeOk) {
            if (const int written = countImported(*state, word); written != kCodeOk) {
                job->failedCount = state->report.failed();
                job->succeededCount = state->report.registered();
                return fail(job, sessionStatusOf(written));
            }
            continue;
        }
        if (code == kCodeReadWrite || code == kCodeDiskFull || code == -kCodeReadWrite) {
            state->report.writeFailure(word, code < 0 ? -code : code);
            job->failedCount = state->report.failed();
            job->succeededCount = state->report.registered();
            return fail(job, sessionStatusOf(code < 0 ? -code : code));
        }
        const int logged = state->report.writeFailure(word, importCode(code < 0 ? -code : code, query));
        if (logged != kCodeOk) return fail(job, sessionStatusOf(logged));
    }
    // Advanced only when the whole block has been gone through, so a call after a failure begins
    // the same block again.
    ++state->block;
    job->failedCount = state->report.failed();
    job->succeededCount = state->report.registered();
    // Whole percent, rounded down: after 3 of 8 blocks it is 37.
    job->percent = static_cast<uint16_t>(state->block * 100 / blocks);
    return state->block < blocks ? 1 : 0;
}

// Both imports leave the same things to finish, the waiting words and the report, so one end
// serves them; the source goes with the freed state.
int SplImportDicEnd(SplDicParam* job) { return SplImportTextEnd(job); }

// ---- Enumeration ----

int SplGetWordOpen(SplDicParam* job) {
    job->status = 0;
    job->stage = 0;
    SpellJobState* state = newJob(job);
    if (state == nullptr) return fail(job, kJobNoJob);
    const std::string path = pathOf(job->dictionaryPath);
    int code = state->target.open(path, EditableDictionary::Mode::read);
    // The header check is skipped only when the mask asks for the dictionary's own words alone.
    // Unlike the editing jobs, this one does not refuse a protected dictionary.
    if (code == kCodeOk && (job->mode & 0x07) != 1)
        code = SpellDictionary::checkHeaderForSlot(state->target.header(), 0);
    if (code != kCodeOk) return startFailure(job, 1, code);
    return 0;
}

// Must come before SplGetWordNext. Returns 1 when the place found is the first listed word of the
// first block searched, 0 for a later place, and when nothing is found 2 without a start word or 3
// with one.
int SplGetWordSeek(SplDicParam* job) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return fail(job, kJobNoJob);
    EditableDictionary& d = state->target;
    const unsigned mask = job->mode & 0x07;
    std::string start;
    const std::string given = wordOf(job->word);
    if (!given.empty()) {
        WordForm form;
        const int code = normaliseSpellWord(3, given, form);
        if (code != kWordOk) return fail(job, sessionStatusOf(code == kWordEmpty ? kCodeBadChar : code));
        start = form.half;
    }
    const int first = start.empty() ? 0 : d.findBlock(spellKeyOf(start));
    if (first < 0) return fail(job, 11);
    // The search runs on past the start word's block, as that block may list no word at or after
    // it, or none in the mask at all.
    for (std::size_t block = static_cast<std::size_t>(first); block < d.blockCount(); ++block) {
        if (listBlock(d, block, mask, state->words) != kCodeOk) return fail(job, 11);
        for (std::size_t i = 0; i < state->words.size(); ++i) {
            if (!start.empty() && asciiLower(state->words[i]) < start) continue;
            state->block = block;
            state->position = i;
            // The position stays on the word found, so the first SplGetWordNext hands out that
            // very word.
            state->positioned = true;
            if (start.empty()) copyWord(job->word, state->words[i]);
            return block == static_cast<std::size_t>(first) && i == 0 ? 1 : 0;
        }
    }
    state->positioned = false;
    return start.empty() ? 2 : 3;
}

// Returns 0 with a word copied, 1 when it has only moved on to the next block, and 2 at the end.
// On 1 the word buffer is unchanged and the caller has to call again, which also happens for
// blocks that list nothing.
int SplGetWordNext(SplDicParam* job) {
    job->status = 0;
    SpellJobState* state = job->job;
    if (state == nullptr) return fail(job, kJobNoJob);
    if (!state->positioned) return 2;
    if (state->position < state->words.size()) {
        copyWord(job->word, state->words[state->position++]);
        return 0;
    }
    // Written as block + 1 so that it also holds for zero blocks. At the end positioned is
    // cleared, and a new seek is needed to list again.
    if (state->block + 1 >= state->target.blockCount()) {
        state->positioned = false;
        return 2;
    }
    ++state->block;
    state->position = 0;
    if (listBlock(state->target, state->block, job->mode & 0x07, state->words) != kCodeOk) return fail(job, 11);
    return 1;
}

int SplGetWordClose(SplDicParam* job) {
    job->status = 0;
    freeJob(job);
    return 0;
}

// ---- Creating a user dictionary ----

int SplCreateUserDic(SplParam* param) {
    param->status = 0;
    const std::string path = pathOf(param->newDictionaryPath);
    int code = checkSpellFileName(path);
    if (code == kCodeOk) {
        // The title is optional: null gives an empty one, and at most 256 bytes are read.
        const std::string title = param->newDictionaryTitle == nullptr
                                      ? std::string()
                                      : std::string(param->newDictionaryTitle, strnlen(param->newDictionaryTitle, 256));
        const std::string image = newUserDictionaryImage(title, param->protectedFlag != 0);
        const ferro::platform::FileResult written = ferro::platform::writeFileAtomic(path, image);
        if (!written) {
            // The system's error is narrowed to causes the user can act on: no space or quota
            // left, a read-only file system, or a path that does not lead to a file. Everything
            // else is reported as not created.
            switch (written.errorCode) {
                case ENOSPC:
                case EDQUOT:
                    code = kCodeDiskFull;
                    break;
                case EROFS:
                    code = kCodeWriteProtected;
                    break;
                case ENOENT:
                case ENOTDIR:
                case EISDIR:
                    code = kCodeBadFileName;
                    break;
                default:
                    code = kCodeNotCreated;
                    break;
            }
        }
    }
    if (code == kCodeOk) return 0;
    param->status = spellStatusOf(code, 8);
    return -1;
}

// Drops the job without asking for a commit. What a split or a periodic import write has already
// put in the dictionary file stays there.
void SplAbandonJob(SplDicParam* job) { freeJob(job); }

}  // namespace zmprf::spell
