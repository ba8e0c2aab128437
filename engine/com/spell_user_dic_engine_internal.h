// What the two files of the spelling-dictionary utility's engine share: the codes its own checks set (texts in
// the spelling group of the message table), the positions, the limits, and small helpers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/file_signature.h"

namespace zmprf::com {

namespace spellerr {
// Codes.
inline constexpr uint32_t kSameFile = 2;          // ファイル名が重複しています
inline constexpr uint32_t kBadFileName = 3;       // 不適切なファイル名です (also: no user dictionary set)
inline constexpr uint32_t kSharing = 5;           // 共有違反です: another process holds the dictionary's lock
inline constexpr uint32_t kNoFile = 6;            // ファイルが見つかりません
inline constexpr uint32_t kReadWrite = 48;        // 正しく読み書きできませんでした
inline constexpr uint32_t kOnSystemPath = 34;     // the path of a configured English word or name dictionary
inline constexpr uint32_t kBadArgument = 38;      // 不正な引数
inline constexpr uint32_t kWordTooLong = 41;      // 登録できる単語は64文字までです
inline constexpr uint32_t kBadCharacter = 42;     // 単語に不適切な文字が含まれています
inline constexpr uint32_t kBadId = 51;            // 辞書IDが異常です。
inline constexpr uint32_t kPathInUse = 52;        // set for another identifier
inline constexpr uint32_t kTitleUnreadable = 54;  // 辞書見出しの取得エラー。
inline constexpr uint32_t kTitleTooLong = 55;
inline constexpr uint32_t kPathTooLong = 56;
inline constexpr uint32_t kKeywordTooLong = 57;
inline constexpr uint32_t kWrongKeyword = 58;
inline constexpr uint32_t kSignatureUnreadable = 59;
inline constexpr uint32_t kSignatureUnwritable = 60;
inline constexpr uint32_t kOther = 61;
// Positions.
inline constexpr uint32_t kAtUser = 5;
inline constexpr uint32_t kAtNamedDictionary = 6;
inline constexpr uint32_t kAtWordList = 7;
inline constexpr uint32_t kAtLog = 10;
// Limits, in bytes of the ANSI code page (CP932) or UTF-16 units.
inline constexpr std::size_t kWordBytes = 129;
inline constexpr std::size_t kPairUnits = 64;
inline constexpr std::size_t kSlotPathBytes = 255;
inline constexpr std::size_t kNewPathBytes = 256;
inline constexpr std::size_t kTitleBytes = 60;
inline constexpr std::size_t kKeywordUnits = 30;
}  // namespace spellerr

// The text in the ANSI code page; false when a character has no form there.
bool ansiPath(const std::u16string& path, std::string& ansi);
// A path as the spelling library takes it (the file system's own bytes); false when it holds a lone surrogate.
bool narrowPath(const std::u16string& path, std::string& narrow);
// The two paths name one file (the same existing file, or the same normalised path).
bool sameFileAs(const std::u16string& a, const std::u16string& b);

// The code of a signature that could not be made (59), written (60) or otherwise (61).
inline uint32_t signatureWriteCode(uint32_t status) {
    return status == kSignatureCannotCompute ? spellerr::kSignatureUnreadable
           : status == kSignatureCannotWrite ? spellerr::kSignatureUnwritable
                                             : spellerr::kOther;
}

}  // namespace zmprf::com
