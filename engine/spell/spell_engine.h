// The English spell engine's entry points. Every entry point takes one caller-owned parameter block,
// reports its outcome in the block's status and returns 0 on success or a negative number on failure;
// nothing is thrown. Text is NUL-terminated Shift-JIS (code page 932); callers convert from and to UTF-16.
// A block without an engine state (no SplCheckInit or SplOpenUserDic before) gets status 43 and -1 from every
// entry point except SplCheckTerm and SplCheckEnd (0) and SplClearWordList (does nothing); the file checks
// SplCheckDic and SplCheckDicFile included.
//
// Eight dictionary slots: 0 user, 1-5 extension, 6 English words, 7 Japanese names. Life cycle: SplCheckInit
// (or SplOpenUserDic) -> SplOpenDic -> ExecSpellCheck and word-list calls -> SplCloseDic -> SplCheckTerm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zmprf::spell {

struct SplState;

inline constexpr std::size_t kSplSlots = 8;
inline constexpr std::size_t kSplWordBuffer = 131;       // word, learnt word, replacement word
inline constexpr std::size_t kSplCandidateBuffer = 901;  // 900 bytes of strings and the closing 0xFF
inline constexpr std::size_t kSplPathBuffer = 257;
inline constexpr uint16_t kSplDefaultUseMask = 0x00C1;  // slots 0, 6 and 7
// A user-slot index that names no slot: the check runs without a user dictionary (no word lists).
inline constexpr uint16_t kSplNoUserSlot = 0xFFFF;

// The option words of a check (value 1 = on unless said otherwise).
enum SplOption : int {
    kOptIgnoreInitialCapital = 0,  // "（無視）先頭大文字単語"
    kOptIgnoreAllCapitals = 1,     // "（無視）すべて大文字単語"
    kOptIgnoreDigits = 2,          // "（無視）数字を含む単語"
    kOptIgnoreFullWidth = 3,       // "（無視）全角を含む単語"
    kOptIgnoreInternet = 4,        // "（無視）インターネットアドレス"
    kOptRepeatedWords = 5,         // "繰り返し単語チェック"
    kOptLowerCaseStart = 6,        // "文頭小文字単語チェック"
    kOptUnifySpelling = 7,         // "統一するスペル種別" set
    kOptSpellingKind = 8,          // 1 American, 2 British
    kOptNameCandidates = 9,        // "（候補）日本語名称辞書"
    kOptUserCandidates = 10,       // "（候補）ユーザー辞書"
    kOptPunctuation = 11,          // "句読点の用法チェック"
    kOptOmitSpaceMask = 12,        // "（無視）スペースもれ" mask
    kSplOptionCount = 13,
};

// Finding kinds (SplParam::kind).
enum SplKind : int16_t {
    kKindUnknownWord = 0,
    kKindCorrect = 1,
    kKindRepeated = 2,
    kKindLowerCaseStart = 3,
    kKindOtherVariety = 4,
    kKindMissingSpace = 5,
    kKindCapitals = 6,  // the word in other capitals
    kKindHyphen = 7,    // the word with hyphens
    kKindMisspelling = 8,
    kKindWrongCombination = 10,
};

// Check modes of ExecSpellCheck.
inline constexpr int kSplModeAll = 2;         // SPL_CHKMOD_ALL: the next finding
inline constexpr int kSplModeCandidates = 5;  // SPL_CHKMOD_GETKOUHO: the candidates of that finding

struct SplParam {
    uint16_t status = 0;
    uint16_t useMask = kSplDefaultUseMask;
    uint16_t userSlot = 0;
    uint16_t failingSlots = 0;
    char* paths[kSplSlots] = {};
    SplState* state = nullptr;
    char* word = nullptr;             // at least kSplWordBuffer bytes
    char* learntWord = nullptr;       // at least kSplWordBuffer bytes
    char* replacementWord = nullptr;  // at least kSplWordBuffer bytes
    char* candidates = nullptr;       // at least kSplCandidateBuffer bytes: strings, then 0xFF
    int16_t kind = 0;
    uint16_t learntFlag = 0;
    uint16_t candidateCount = 0;
    uint16_t repeatedWordCheck = 0;
    char* newDictionaryPath = nullptr;
    char* newDictionaryTitle = nullptr;
    uint8_t protectedFlag = 0;
    uint16_t slotStatuses[kSplSlots] = {};
    uint16_t notAtSentenceStart = 0;
    uint16_t* options = nullptr;  // kSplOptionCount words
    uint16_t resultState = 0;     // 0 nothing yet, 1 end of text, 2 a finding
    uint16_t resultFlags = 0;
};

struct SplText {
    const char* text = nullptr;
    uint16_t newText = 0;
    uint32_t position = 0;
    uint32_t sentenceStarts[50] = {};
    uint16_t sentenceScan = 0;
};

int SplCheckInit(SplParam* param);
int SplCheckTerm(SplParam* param);
// Mode 0 all used slots, 1 the two system slots, 2 the user slot only. 0, -1, or -2 when only extension
// dictionaries failed.
int SplOpenDic(int mode, SplParam* param);
int SplCloseDic(SplParam* param);
int SplCheckEnd(SplParam* param);
int SplOpenUserDic(SplParam* param);
int SplCheckDic(SplParam* param);
int SplCheckDicFile(SplParam* param, unsigned slot);
int ExecSpellCheck(int mode, SplText* text, SplParam* param);

// Word lists of the user dictionary. A full list refuses the new entry with status 39: the user's words are
// never pushed out.
int SplAppendIgnoreWord(SplParam* param);
int SplDeleteIgnoreWord(SplParam* param);
int SplGetIgnoreWords(SplParam* param, std::vector<std::u16string>& words);
int SplClearWordList(SplParam* param, int list);
int SplForgetWord(int mode, SplParam* param);
// Records the pair (word, replacement word) first in the replacement list. Nothing to learn is 0 with nothing
// recorded: an empty replacement, a replacement equal to the word, or while a punctuation finding stands. A
// pair that cannot be stored is -1 with its status (35 too long, 36 a character not allowed, 39 list full).
int SplAppendReplace(SplParam* param, int mode);

}  // namespace zmprf::spell
