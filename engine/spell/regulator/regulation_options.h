// Options, status words and drop codes shared by the text regulator and the pattern matcher.
#pragma once

#include <cstdint>

namespace zmprf::regulation {

// Bits of the regulator's options word. Bits not listed have no effect.
enum Option : std::uint32_t {
    kDropControls = 0x1,               // control characters 1-31 (but TAB) and 127 are dropped
    kFullWidth = 0x4,                  // Latin letters, digits and symbols fold to full width
    kUpperCase = 0x8,                  // Latin, Greek and Cyrillic letters fold to upper case
    kHalfWidthKana = 0x10,             // half-width katakana fold to full width
    kHiraganaToKatakana = 0x20,        // hiragana fold to katakana
    kSmallKana = 0x40,                 // small kana fold to normal size
    kJiZu = 0x80,                      // ぢ/ヂ to じ/ジ, づ/ヅ to ず/ズ
    kVu = 0x100,                       // ヴ spellings to the バ row
    kTiTsi = 0x200,                    // ティ, ツィ to チ
    kDi = 0x400,                       // ディ to ジ
    kSeparateMarks = 0x800,            // a separate voiced or semi-voiced mark combines with the kana before it
    kDropProlonged = 0x1000,           // prolonged sound marks dropped (with kPunctuation, hyphens too)
    kUnifyHyphens = 0x2000,            // hyphens and prolonged sound marks become one hyphen
    kVariantKanji = 0x4000,            // variant kanji fold to their standard form
    kDropBlanks = 0x8000,              // space, ideographic space and TAB dropped
    kPunctuation = 0x10000,            // hyphens and . _ ・ / dropped
    kIterationMarks = 0x20000,         // ヽ ヾ ゝ ゞ 々 replaced by the character before them
    kWiWe = 0x40000,                   // ゐ ゑ ヰ ヱ to い え イ エ
    kFyu = 0x80000,                    // フュ to ヒュ
    kVyu = 0x100000,                   // ヴュ to ビュ
    kSheJe = 0x200000,                 // シェ, ジェ to セ, ゼ
    kKanaYa = 0x400000,                // a kana followed by ヤ to the kana followed by ア
    kKuSa = 0x800000,                  // ク followed by サ行 to キ followed by the same kana
    kFo = 0x1000000,                   // フォ to ホ
    kEnglishInflections = 0x40000000,  // English variant mode 1 (alone) or 3 (with the next bit)
    kEnglishSpellings = 0x80000000,    // English variant mode 2 (alone) or 3 (with the previous bit)
};

inline constexpr std::uint32_t kEnglishBits = kEnglishInflections | kEnglishSpellings;
// The bits that make characters vanish from the regulated text.
inline constexpr std::uint32_t kIgnorableBits = kDropProlonged | kUnifyHyphens | kDropBlanks | kPunctuation;

// Status word of every regulated-matching object.
enum Status : std::uint32_t {
    kReady = 0,
    kOutOfMemory = 1,     // also: the English variant table could not be loaded
    kPatternInvalid = 2,  // null pattern text or a syntax error
    kCodeSetUnsupported = 3,
    kRegulationNeeds = 5,  // some term has regulation needs after setRegulation
    kOutOfRange = 8,       // term or group number out of range; for a regulator: not initialised
};

// Position-map entries of source units that produce no output.
enum DropCode : std::int32_t {
    kDropFullStop = -100,       // . and ．
    kDropHyphen = -101,         // hyphens, and prolonged marks dropped as hyphens
    kDropProlongedMark = -102,  // ー and ｰ
    kDropLowLine = -103,        // _ and ＿
    kDropMiddleDot = -104,      // ・ and ･
    kDropSlash = -105,          // / and ／
    kDropSpace = -106,          // space and U+3000
    kDropTab = -107,            // TAB
    kDropControl = -108,        // other control characters
    kDropWord = -109,           // an English word that regulates to nothing, with no output before it
};

// Code-set classes. normaliseCodeSet gives 200, 300 or 400, or 0 for an unsupported number.
inline constexpr std::int32_t kUnicodeCodeSet = 400;
std::int32_t normaliseCodeSet(std::int32_t codeSet);

}  // namespace zmprf::regulation
