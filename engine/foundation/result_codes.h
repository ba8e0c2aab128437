// Result codes and dictionary-file identifiers that the facade keeps after a failure, and the helpers that
// raising code and the facade share to produce them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zmprf {

// Result codes.
enum ResultCode : int {
    kResultNone = 0,
    kResultFileNotFound = 1,
    kResultInvalidFileName = 2,
    kResultFileNameTooLong = 3,
    kResultDuplicateFileName = 4,
    kResultWrongFormat = 5,
    kResultWrongVersion = 6,
    kResultSharingViolation = 7,
    kResultDriveNotReady = 8,
    kResultCannotOpen = 9,
    kResultReadWriteFailed = 10,
    kResultRequiredFileMissing = 11,
    kResultRequiredFileNotSet = 12,
    kResultOutOfMemory = 13,
    kResultInvalidDictionaryId = 14,
    kResultInvalidPropertyName = 15,
    kResultInvalidPropertyValue = 16,
    kResultInternalError = 2048,
    kResultUnexpectedError = 2049,
};

// The engine's name of a result code ("(なし)", "ファイルが見つかりません", ... "内部エラー"); empty for an
// unknown code.
std::u16string_view resultCodeText(int code);

// Dictionary-file identifiers 0 to 44.
inline constexpr int kDictionaryIdCount = 45;
inline constexpr int kDictionaryIdRegexRuleSource = 44;
// The dictionary key of an identifier ("校正用システム辞書" for 1, "(なし)" for 0); empty outside 0..44.
std::u16string_view dictionaryIdName(int id);
// The identifier whose key equals `name` exactly; -1 when none (the name "(なし)" gives 0).
int dictionaryIdByName(std::u16string_view name);

// Path-check status (0 valid, 1 empty, 2 too long, 3-5 unusable forms) to a file-path exception's code:
// 2 gives 3; 1, 3, 4 and 5 give 2; anything else 0.
int toFilePathErrorCode(int pathCheckStatus);

// Windows system error numbers to result codes, first match of the engine's table; other numbers give 10
// in 19..36 and 9 otherwise.
int systemErrorToResultCode(uint32_t win32Error);
// The Windows error number that corresponds to a POSIX errno value (the engine reports errno through the
// same table); 0 for 0.
uint32_t errnoToSystemError(int errnoValue);
// The calling thread's last error (errno) as a result code.
int lastErrorToResultCode();

// What the facade keeps and logs for a caught exception.
struct ExceptionReport {
    int errorCode = kResultInternalError;
    int errorId = 0;
    std::u16string logLine;  // "(%08x) id=(%d) code=(%d)", "common error (0)" or "common error (*)"
};

// The facade's log line for an engine exception: "(%08x) id=(%d) code=(%d)" with the raising site, the
// exception's kind and its raw code.
std::u16string engineErrorLogLine(uintptr_t site, int kind, int32_t rawCode);

// Engine exceptions give their own code, identifier and a line with raising site, kind and raw code;
// std::bad_alloc gives 13; every other std::exception gives 2048; the identifier is 0 outside engine
// exceptions.
ExceptionReport translateException(const std::exception& e);

// translateException, then the log line at level "ERR", category 0, mask 0x80000000 through the engine log.
ExceptionReport handleException(const std::exception& e);

}  // namespace zmprf
