/*
 * Brings failures from several sources down to one set of result codes and gives their texts. An
 * errno value becomes a Windows error number and then goes through the same table as a native one,
 * while path-check statuses have their own mapping. A caught exception becomes a report with code,
 * identifier and log line, and handleException also writes that line to the engine log. The
 * lookups use constant tables and keep no state; the one outside input is errno, which
 * lastErrorToResultCode reads at the moment it is called.
 */
#include "engine/foundation/result_codes.h"

#include <cerrno>
#include <new>

#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/log.h"

namespace zmprf {

namespace {

struct CodeText {
    int code;
    std::u16string_view text;
};

// The codes jump from 16 to 2048, so the table is searched by code and not indexed. Code 0 has a
// text of its own, which leaves the empty view free to mean an unknown code.
constexpr CodeText kResultTexts[] = {
    {0, u"(なし)"},
    {1, u"ファイルが見つかりません"},
    {2, u"不適切なファイル名です"},
    {3, u"ファイル名が長すぎます"},
    {4, u"ファイル名が重複しています"},
    {5, u"ファイル形式が異なります"},
    {6, u"バージョンが違います"},
    {7, u"共有違反です"},
    {8, u"ドライブの準備ができていません"},
    {9, u"ファイルがオープンできません"},
    {10, u"正しく読み書きできませんでした"},
    {11, u"実行に必要なファイルが見つかりません"},
    {12, u"実行に必要なファイルが設定されていません"},
    {13, u"メモリ不足のため実行できません"},
    {14, u"不適切な辞書ファイルIDです"},
    {15, u"不適切なプロパティ名です"},
    {16, u"不適切なプロパティ値です"},
    {2048, u"内部エラー"},
    {2049, u"想定外のエラー"},
};

// Indexed by dictionary-file identifier.
constexpr std::u16string_view kDictionaryNames[kDictionaryIdCount] = {
    u"(なし)",
    u"校正用システム辞書",
    u"校正用ユーザー辞書",
    u"校正用拡張辞書１",
    u"校正用拡張辞書２",
    u"校正用拡張辞書３",
    u"校正用拡張辞書４",
    u"校正用拡張辞書５",
    u"校正用拡張辞書６",
    u"校正用拡張辞書７",
    u"校正用拡張辞書８",
    u"ビジネス文校正用拡張辞書",
    u"共起用例システム辞書",
    u"共起用例拡張辞書１",
    u"共起用例拡張辞書２",
    u"共起用例拡張辞書３",
    u"共起用例拡張辞書４",
    u"共起用例拡張辞書５",
    u"共起用例拡張辞書６",
    u"共起用例拡張辞書７",
    u"共起用例拡張辞書８",
    u"共起用例拡張辞書９",
    u"共起用例ユーザー辞書",
    u"名称変更システム辞書",
    u"ビジネス文ルール辞書",
    u"前株・後株ルール辞書",
    u"回りくどい表現ルール辞書",
    u"命令的表現ルール辞書",
    u"あいまいな程度・時期表現ルール辞書",
    u"あいまいな文末表現ルール辞書",
    u"校正用ルール辞書",
    u"校正用ルール辞書１",
    u"校正用ルール辞書２",
    u"校正用ルール辞書３",
    u"校正用ルール辞書４",
    u"校正用ルール辞書５",
    u"スペルチェック英単語辞書",
    u"スペルチェック日本語名称辞書",
    u"スペルチェックユーザー辞書",
    u"スペルチェック拡張辞書１",
    u"スペルチェック拡張辞書２",
    u"スペルチェック拡張辞書３",
    u"スペルチェック拡張辞書４",
    u"スペルチェック拡張辞書５",
    u"正規表現ルールソース",
};

struct ErrorMap {
    uint32_t systemError;
    int result;
};

constexpr ErrorMap kSystemErrors[] = {
    {2, 1},   {3, 2},  {4, 9},   {5, 10},   {15, 2},   {19, 10}, {21, 8},  {32, 7},   {39, 10}, {53, 2},
    {65, 10}, {67, 2}, {82, 10}, {108, 10}, {112, 10}, {123, 2}, {161, 2}, {167, 10}, {206, 2},
};

}  // namespace

std::u16string_view resultCodeText(int code) {
    for (const CodeText& entry : kResultTexts)
        if (entry.code == code) return entry.text;
    return {};
}

std::u16string_view dictionaryIdName(int id) {
    if (id < 0 || id >= kDictionaryIdCount) return {};
    return kDictionaryNames[id];
}

int dictionaryIdByName(std::u16string_view name) {
    for (int id = 0; id < kDictionaryIdCount; ++id)
        if (kDictionaryNames[id] == name) return id;
    return -1;
}

// The two numberings overlap with different meanings, so a status cannot be passed on as a code:
// status 2 is a path that is too long, but code 2 is an invalid file name.
int toFilePathErrorCode(int pathCheckStatus) {
    switch (pathCheckStatus) {
        case 2:
            return kResultFileNameTooLong;
        case 1:
        case 3:
        case 4:
        case 5:
            return kResultInvalidFileName;
        default:
            return 0;
    }
}

int systemErrorToResultCode(uint32_t win32Error) {
    for (const ErrorMap& entry : kSystemErrors)
        if (entry.systemError == win32Error) return entry.result;
    // Reached by numbers without a table row: 30 and 33 give 10, 87 gives 9. Number 0 also ends
    // here and gives 9, so the result is never kResultNone and the function fits only after a real
    // failure.
    return (win32Error >= 19 && win32Error <= 36) ? kResultReadWriteFailed : kResultCannotOpen;
}

uint32_t errnoToSystemError(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return 0;
        case ENOENT:
            return 2;  // file not found
        case ENOTDIR:
        case ELOOP:
            return 3;  // path not found
        case EMFILE:
        case ENFILE:
            return 4;  // too many open files
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;  // access denied
        case ENOMEM:
            return 8;  // not enough memory
        case EROFS:
            return 19;  // write protected
        case ENXIO:
        case ENODEV:
            return 21;  // not ready
        case EIO:
            return 30;  // read fault
        case EBUSY:
        case ETXTBSY:
            return 32;  // sharing violation
        case EAGAIN:
            return 33;  // lock violation
        case EEXIST:
            return 80;  // file exists
        case EINVAL:
            return 87;  // invalid parameter
        case ENOSPC:
        case EDQUOT:
            return 112;  // disk full
        case ENAMETOOLONG:
            return 206;
        // Number 31 has no row in kSystemErrors but lies in 19..36, so an unlisted errno ends as
        // kResultReadWriteFailed.
        default:
            return 31;  // general failure
    }
}

// Later library calls may overwrite errno, so call this directly after the failing one.
int lastErrorToResultCode() { return systemErrorToResultCode(errnoToSystemError(errno)); }

std::u16string engineErrorLogLine(uintptr_t site, int kind, int32_t rawCode) {
    // Addresses are 64-bit here: at least eight digits, more when the address needs them.
    return formatString(u"(%s) id=(%d) code=(%d)", formatString(u"%08llx", static_cast<uint64_t>(site)), kind, rawCode);
}

// The engine type is tested first so that such an exception keeps the code it was raised with; its
// kind and raw code go only into the log line.
ExceptionReport translateException(const std::exception& e) {
    ExceptionReport report;
    if (const auto* engine = dynamic_cast<const Exception*>(&e)) {
        report.errorCode = engine->getErrorCode();
        report.errorId = engine->getErrorId();
        report.logLine = engineErrorLogLine(engine->getSite(), engine->getKind(), engine->getCode());
        return report;
    }
    report.errorId = 0;
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
        report.errorCode = kResultOutOfMemory;
        report.logLine = u"common error (0)";
    } else {
        report.errorCode = kResultInternalError;
        report.logLine = u"common error (*)";
    }
    return report;
}

ExceptionReport handleException(const std::exception& e) {
    ExceptionReport report = translateException(e);
    Logger::instance().error(0, kLogMaskEngine) << report.logLine << endLine;
    return report;
}

}  // namespace zmprf
