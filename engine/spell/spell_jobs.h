// The dictionary jobs of the English spell engine: single-word editing of a user or extension dictionary,
// the stepwise optimise, import and enumeration jobs with their progress, and the creation of an empty user
// dictionary. Each job is driven through one caller-owned job block; every call sets its status and returns
// 0 (or a positive step result) on success and -1 on failure. Text is NUL-terminated Shift-JIS.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/spell/spell_engine.h"

namespace zmprf::spell {

struct SpellJobState;

// The job block (SPLDICPARAM).
struct SplDicParam {
    const char* dictionaryPath = nullptr;
    const char* sourcePath = nullptr;  // word-list text file or source dictionary of an import
    const char* logPath = nullptr;     // failure report of an import
    const void* unused1 = nullptr;
    char* word = nullptr;  // at least kSplWordBuffer bytes: register/delete input, enumeration start and output
    SpellJobState* job = nullptr;
    uint32_t unused2 = 0;
    uint32_t failedCount = 0;
    uint32_t succeededCount = 0;
    uint16_t percent = 0;
    uint16_t logMode = 0;  // 0 no report, 1 create a new report, 2 append to an existing one
    uint16_t status = 0;
    uint16_t stage = 0;  // failure stage (1 dictionary, 2 source, 3 report); enumeration direction
    uint16_t mode = 0;   // open mode (1 read only); enumeration class mask (1 own, 2 user valid, 4 user invalid)
};

// Job statuses that callers test by name.
enum SplJobStatus : uint16_t {
    kJobSystemNotOpen = 3,
    kJobTooLong = 12,
    kJobBadChar = 13,
    kJobDiskFull = 15,
    kJobBlockFull = 16,
    kJobRegistered = 18,
    kJobNotInDictionary = 19,
    kJobDeleteFailed = 20,
    kJobAlreadyDeleted = 21,
    kJobOptimiseFailed = 22,
    kJobNoJob = 23,
    kJobRegisterFailed = 30,
    kJobInEnglish = 36,
    kJobInNames = 37,
};

// Opens the two system dictionaries (slots 6 and 7) in a new engine state for the presence test.
int SplOpenSystemDic(SplParam* param);

// An edit job changes words in memory and writes the dictionary whole when it closes (a block split writes it
// before): SplEditDicClose answers -1 with the status of a write that failed, the file then as it was.
int SplEditDicOpen(SplDicParam* job);
int SplEditDicAppendWord(SplDicParam* job, SplParam* query);
int SplEditDicDeleteWord(SplDicParam* job, SplParam* query);
int SplEditDicClose(SplDicParam* job);

int SplOptimizeDicStart(SplDicParam* job);
int SplOptimizeDicNext(SplDicParam* job);  // 1 more steps, 0 finished, -1 failure
int SplOptimizeDicEnd(SplDicParam* job);

int SplImportTextStart(SplDicParam* job);
int SplImportTextNext(SplDicParam* job, SplParam* query);  // 1 more words, 0 finished, -1 failure
int SplImportTextEnd(SplDicParam* job);

int SplImportDicStart(SplDicParam* job);
int SplImportDicNext(SplDicParam* job, SplParam* query);  // 1 more blocks, 0 finished, -1 failure
int SplImportDicEnd(SplDicParam* job);

int SplGetWordOpen(SplDicParam* job);
int SplGetWordSeek(SplDicParam* job);  // 0 or 1 positioned, 2 nothing to list, 3 no word at or after the start
int SplGetWordNext(SplDicParam* job);  // 0 a word, 1 call again (next block), 2 end, -1 read error
int SplGetWordClose(SplDicParam* job);

// Frees the state of a job its caller gives up before the job's end call; a job without state is left as it is.
void SplAbandonJob(SplDicParam* job);

// Writes a new, empty user dictionary (path, title and protected flag from the block).
int SplCreateUserDic(SplParam* param);

namespace testing {
// Replaces the writer of whole dictionary images (used by block splits) so that tests can make it fail;
// an empty function restores the real one. The writer answers 0 or an errno value.
void setImageWriter(std::function<int(const std::string& path, std::string_view image)> writer);
// Makes the commits of edit jobs fail (as on a full disk) from the given one on (counted from 1; 0 switches it
// off).
void failCommitsFrom(unsigned write);
}  // namespace testing

}  // namespace zmprf::spell
