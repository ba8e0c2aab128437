#include "engine/foundation/char_class.h"

#include <atomic>
#include <string>

#include "platform/codec.h"

namespace zmprf {

namespace {

using namespace charclass;

bool inRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::int32_t dashClass(std::uint8_t flags, std::int32_t sign) {
    return sign * ((flags & kDashAsLongVowel) ? kLongVowel : kSymbol);
}

// Brackets and punctuation shared by classifyChar (step 8) and classifySymbolChar. 0 when c is none of them.
std::int32_t punctuationClass(char16_t c, std::uint8_t flags) {
    switch (c) {
        case u' ':
            return -kSpace;
        case u'(':
        case u'[':
        case u'{':
            return -kOpenBracket;
        case u')':
        case u']':
        case u'}':
            return -kCloseBracket;
        case u',':
            return -kComma;
        case u'.':
            return -kFullStop;
        case u'-':
        case u'~':
            return dashClass(flags, -1);
        case 0x2010:
        case 0x2015:
        case 0xFF0D:
        case 0xFF5E:
            return dashClass(flags, 1);
        case 0x3000:
            return kSpace;
        case 0x3001:
        case 0xFF0C:
            return kComma;
        case 0x3002:
        case 0xFF0E:
            return kFullStop;
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3016:
        case 0x3018:
        case 0x301A:
        case 0xFE35:
        case 0xFE37:
        case 0xFE39:
        case 0xFE3B:
        case 0xFE3D:
        case 0xFE3F:
        case 0xFE41:
        case 0xFE43:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
            return kOpenBracket;
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3017:
        case 0x3019:
        case 0x301B:
        case 0xFE36:
        case 0xFE38:
        case 0xFE3A:
        case 0xFE3C:
        case 0xFE3E:
        case 0xFE40:
        case 0xFE42:
        case 0xFE44:
        case 0xFF09:
        case 0xFF3D:
        case 0xFF5D:
            return kCloseBracket;
        case 0x30FC:
            return kLongVowel;
        case 0xFF61:
            return -kFullStop;
        case 0xFF62:
            return -kOpenBracket;
        case 0xFF63:
            return -kCloseBracket;
        case 0xFF64:
            return -kComma;
        case 0xFF70:
            return -kLongVowel;
        default:
            return 0;
    }
}

bool isKanjiNumeral(char16_t c) {
    switch (c) {
        case u'一':
        case u'七':
        case u'万':
        case u'三':
        case u'九':
        case u'二':
        case u'五':
        case u'億':
        case u'兆':
        case u'八':
        case u'六':
        case u'十':
        case u'千':
        case u'四':
        case u'百':
            return true;
        default:
            return false;
    }
}

// Class from the character's Shift_JIS (CP932) bytes when it converts there and back unchanged.
std::int32_t classFromCp932(char16_t c, unsigned lead, unsigned trail) {
    const unsigned L = lead, T = trail;
    if (L >= 0x89 && L <= 0xE9 && T >= 0x40) return kKanji;
    if ((L == 0x81 && T == 0x58) || (L == 0x83 && (T == 0x95 || T == 0x96)) || (L == 0x88 && T >= 0x9F) ||
        (L == 0xEA && T <= 0xA4) || (L == 0xED && T >= 0x40) || (L == 0xEE && T >= 0x40 && T <= 0xEC) ||
        (L == 0xFA && T >= 0x5C) || (L == 0xFB && T >= 0x40 && T <= 0xFC) || (L == 0xFC && T >= 0x40 && T <= 0x4B)) {
        return kKanji;
    }
    if (L == 0x81 && ((T >= 0x45 && T <= 0x49) || (T >= 0x4C && T <= 0x57) || T == 0x59 || T == 0x5E || T == 0x5F ||
                      (T >= 0x61 && T <= 0x68) || (T >= 0x7B && T <= 0xFC))) {
        return kSymbol;
    }
    if ((L == 0x83 && ((T >= 0x9F && T <= 0xB6) || (T >= 0xBF && T <= 0xD6))) ||
        (L == 0x84 && ((T >= 0x40 && T <= 0x60) || (T >= 0x70 && T <= 0x91))) ||
        (L == 0x87 && T >= 0x40 && T <= 0x9C) || (L == 0xEE && T >= 0xEF && T <= 0xFC) ||
        (L == 0xFA && T >= 0x40 && T <= 0x5B)) {
        return kSymbol;
    }
    if (inRange(c, 0x21, 0x27) || c == 0x2A || c == 0x2B || c == 0x2D || c == 0x2F || inRange(c, 0x3A, 0x40) ||
        c == 0x5C || inRange(c, 0x5E, 0x60) || c == 0x7C || c == 0xFF65) {
        return -kSymbol;
    }
    return kOther;
}

// Class of a character that converts to CP932 and back as something else, or not at all.
std::int32_t classByBlock(char16_t c) {
    if (inRange(c, 0x3000, 0x303F) || inRange(c, 0x3190, 0x319F) || inRange(c, 0x3200, 0x32FF) ||
        inRange(c, 0x3300, 0x33FF) || inRange(c, 0xFE30, 0xFE4F)) {
        return kSymbol;
    }
    if (inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF)) return kKanji;
    return kOther;
}

std::int32_t classByCodePage(char16_t c) {
    if (isHighSurrogate(c) || isLowSurrogate(c)) return kOther;  // a lone surrogate has no code-page form
    const std::u16string one(1, c);
    const ferro::platform::EncodeResult encoded = ferro::platform::encode(one, ferro::platform::Encoding::cp932);
    if (encoded.hadErrors || encoded.bytes.empty() || encoded.bytes.size() > 2 ||
        ferro::platform::fromCp932(encoded.bytes) != one) {
        return classByBlock(c);
    }
    const auto lead = static_cast<unsigned char>(encoded.bytes[0]);
    const unsigned trail = encoded.bytes.size() == 2 ? static_cast<unsigned char>(encoded.bytes[1]) : 0u;
    return classFromCp932(c, lead, trail);
}

// The code-page step is the same for every flag value, so its answer is kept per unit once found
// (0 = not yet known; the step never answers 0). Writes are idempotent, so relaxed order is enough.
std::atomic<std::int8_t> codePageClassCache[0x10000];

std::int32_t cachedClassByCodePage(char16_t c) {
    std::int8_t known = codePageClassCache[c].load(std::memory_order_relaxed);
    if (known == 0) {
        known = static_cast<std::int8_t>(classByCodePage(c));
        codePageClassCache[c].store(known, std::memory_order_relaxed);
    }
    return known;
}

struct SymbolRow {
    char16_t full;
    char16_t half;
};

// Full-width symbols and their half-width partners, in lookup order.
constexpr SymbolRow kWidthSymbols[] = {
    {0x2019, 0x0027}, {0x201D, 0x0022}, {0x3001, 0xFF64}, {0x3002, 0xFF61}, {0x300C, 0xFF62}, {0x300D, 0xFF63},
    {0x30FB, 0xFF65}, {0xFF01, 0x0021}, {0xFF03, 0x0023}, {0xFF04, 0x0024}, {0xFF05, 0x0025}, {0xFF06, 0x0026},
    {0xFF08, 0x0028}, {0xFF09, 0x0029}, {0xFF0A, 0x002A}, {0xFF0B, 0x002B}, {0xFF0C, 0x002C}, {0xFF0D, 0x002D},
    {0xFF0E, 0x002E}, {0xFF0F, 0x002F}, {0xFF1A, 0x003A}, {0xFF1B, 0x003B}, {0xFF1C, 0x003C}, {0xFF1D, 0x003D},
    {0xFF1E, 0x003E}, {0xFF1F, 0x003F}, {0xFF20, 0x0040}, {0xFF3B, 0x005B}, {0xFF3D, 0x005D}, {0xFF3E, 0x005E},
    {0xFF3F, 0x005F}, {0xFF40, 0x0060}, {0xFF5B, 0x007B}, {0xFF5C, 0x007C}, {0xFF5D, 0x007D}, {0xFFE3, 0x007E},
    {0xFFE5, 0x005C},
};

struct KanaRow {
    char16_t hiragana;
    char16_t katakana;
    std::uint32_t halfWidth;  // one unit, or two with the first in the high half
};

constexpr KanaRow kKanaRows[] = {
    {0x3041, 0x30A1, 0x0000FF67},  // ぁ ァ ｧ
    {0x3043, 0x30A3, 0x0000FF68},  // ぃ ィ ｨ
    {0x3045, 0x30A5, 0x0000FF69},  // ぅ ゥ ｩ
    {0x3047, 0x30A7, 0x0000FF6A},  // ぇ ェ ｪ
    {0x3049, 0x30A9, 0x0000FF6B},  // ぉ ォ ｫ
    {0x30FC, 0x30FC, 0x0000FF70},  // ー ー ｰ
    {0x3042, 0x30A2, 0x0000FF71},  // あ ア ｱ
    {0x3044, 0x30A4, 0x0000FF72},  // い イ ｲ
    {0x3046, 0x30A6, 0x0000FF73},  // う ウ ｳ
    {0x3048, 0x30A8, 0x0000FF74},  // え エ ｴ
    {0x304A, 0x30AA, 0x0000FF75},  // お オ ｵ
    {0x309B, 0x309B, 0x0000FF9E},  // ゛ ゛ ﾞ
    {0x304B, 0x30AB, 0x0000FF76},  // か カ ｶ
    {0x309C, 0x309C, 0x0000FF9F},  // ゜ ゜ ﾟ
    {0x304C, 0x30AC, 0xFF76FF9E},  // が ガ ｶﾞ
    {0x304D, 0x30AD, 0x0000FF77},  // き キ ｷ
    {0x304E, 0x30AE, 0xFF77FF9E},  // ぎ ギ ｷﾞ
    {0x304F, 0x30AF, 0x0000FF78},  // く ク ｸ
    {0x3050, 0x30B0, 0xFF78FF9E},  // ぐ グ ｸﾞ
    {0x3051, 0x30B1, 0x0000FF79},  // け ケ ｹ
    {0x3052, 0x30B2, 0xFF79FF9E},  // げ ゲ ｹﾞ
    {0x3053, 0x30B3, 0x0000FF7A},  // こ コ ｺ
    {0x3054, 0x30B4, 0xFF7AFF9E},  // ご ゴ ｺﾞ
    {0x3055, 0x30B5, 0x0000FF7B},  // さ サ ｻ
    {0x3056, 0x30B6, 0xFF7BFF9E},  // ざ ザ ｻﾞ
    {0x3057, 0x30B7, 0x0000FF7C},  // し シ ｼ
    {0x3058, 0x30B8, 0xFF7CFF9E},  // じ ジ ｼﾞ
    {0x3059, 0x30B9, 0x0000FF7D},  // す ス ｽ
    {0x305A, 0x30BA, 0xFF7DFF9E},  // ず ズ ｽﾞ
    {0x305B, 0x30BB, 0x0000FF7E},  // せ セ ｾ
    {0x305C, 0x30BC, 0xFF7EFF9E},  // ぜ ゼ ｾﾞ
    {0x305D, 0x30BD, 0x0000FF7F},  // そ ソ ｿ
    {0x305E, 0x30BE, 0xFF7FFF9E},  // ぞ ゾ ｿﾞ
    {0x305F, 0x30BF, 0x0000FF80},  // た タ ﾀ
    {0x3060, 0x30C0, 0xFF80FF9E},  // だ ダ ﾀﾞ
    {0x3061, 0x30C1, 0x0000FF81},  // ち チ ﾁ
    {0x3062, 0x30C2, 0xFF81FF9E},  // ぢ ヂ ﾁﾞ
    {0x3063, 0x30C3, 0x0000FF6F},  // っ ッ ｯ
    {0x3064, 0x30C4, 0x0000FF82},  // つ ツ ﾂ
    {0x3065, 0x30C5, 0xFF82FF9E},  // づ ヅ ﾂﾞ
    {0x3066, 0x30C6, 0x0000FF83},  // て テ ﾃ
    {0x3067, 0x30C7, 0xFF83FF9E},  // で デ ﾃﾞ
    {0x3068, 0x30C8, 0x0000FF84},  // と ト ﾄ
    {0x3069, 0x30C9, 0xFF84FF9E},  // ど ド ﾄﾞ
    {0x306A, 0x30CA, 0x0000FF85},  // な ナ ﾅ
    {0x306B, 0x30CB, 0x0000FF86},  // に ニ ﾆ
    {0x306C, 0x30CC, 0x0000FF87},  // ぬ ヌ ﾇ
    {0x306D, 0x30CD, 0x0000FF88},  // ね ネ ﾈ
    {0x306E, 0x30CE, 0x0000FF89},  // の ノ ﾉ
    {0x306F, 0x30CF, 0x0000FF8A},  // は ハ ﾊ
    {0x3070, 0x30D0, 0xFF8AFF9E},  // ば バ ﾊﾞ
    {0x3071, 0x30D1, 0xFF8AFF9F},  // ぱ パ ﾊﾟ
    {0x3072, 0x30D2, 0x0000FF8B},  // ひ ヒ ﾋ
    {0x3073, 0x30D3, 0xFF8BFF9E},  // び ビ ﾋﾞ
    {0x3074, 0x30D4, 0xFF8BFF9F},  // ぴ ピ ﾋﾟ
    {0x3075, 0x30D5, 0x0000FF8C},  // ふ フ ﾌ
    {0x3076, 0x30D6, 0xFF8CFF9E},  // ぶ ブ ﾌﾞ
    {0x3077, 0x30D7, 0xFF8CFF9F},  // ぷ プ ﾌﾟ
    {0x3078, 0x30D8, 0x0000FF8D},  // へ ヘ ﾍ
    {0x3079, 0x30D9, 0xFF8DFF9E},  // べ ベ ﾍﾞ
    {0x307A, 0x30DA, 0xFF8DFF9F},  // ぺ ペ ﾍﾟ
    {0x307B, 0x30DB, 0x0000FF8E},  // ほ ホ ﾎ
    {0x307C, 0x30DC, 0xFF8EFF9E},  // ぼ ボ ﾎﾞ
    {0x307D, 0x30DD, 0xFF8EFF9F},  // ぽ ポ ﾎﾟ
    {0x307E, 0x30DE, 0x0000FF8F},  // ま マ ﾏ
    {0x307F, 0x30DF, 0x0000FF90},  // み ミ ﾐ
    {0x3080, 0x30E0, 0x0000FF91},  // む ム ﾑ
    {0x3081, 0x30E1, 0x0000FF92},  // め メ ﾒ
    {0x3082, 0x30E2, 0x0000FF93},  // も モ ﾓ
    {0x3083, 0x30E3, 0x0000FF6C},  // ゃ ャ ｬ
    {0x3084, 0x30E4, 0x0000FF94},  // や ヤ ﾔ
    {0x3085, 0x30E5, 0x0000FF6D},  // ゅ ュ ｭ
    {0x3086, 0x30E6, 0x0000FF95},  // ゆ ユ ﾕ
    {0x3087, 0x30E7, 0x0000FF6E},  // ょ ョ ｮ
    {0x3088, 0x30E8, 0x0000FF96},  // よ ヨ ﾖ
    {0x3089, 0x30E9, 0x0000FF97},  // ら ラ ﾗ
    {0x308A, 0x30EA, 0x0000FF98},  // り リ ﾘ
    {0x308B, 0x30EB, 0x0000FF99},  // る ル ﾙ
    {0x308C, 0x30EC, 0x0000FF9A},  // れ レ ﾚ
    {0x308D, 0x30ED, 0x0000FF9B},  // ろ ロ ﾛ
    {0x308F, 0x30EF, 0x0000FF9C},  // わ ワ ﾜ
    {0x308E, 0x30EE, 0x0000FF9C},  // ゎ ヮ ﾜ
    {0x3090, 0x30F0, 0x0000FF72},  // ゐ ヰ ｲ
    {0x3091, 0x30F1, 0x0000FF74},  // ゑ ヱ ｴ
    {0x3092, 0x30F2, 0x0000FF66},  // を ヲ ｦ
    {0x3093, 0x30F3, 0x0000FF9D},  // ん ン ﾝ
    {0x3094, 0x30F4, 0xFF73FF9E},  // ゔ ヴ ｳﾞ
};

constexpr std::uint32_t kNoHalfWidthKana = 0x002A002A;

constexpr char16_t kBracketPairs[][2] = {
    {u'(', u')'},     {u'[', u']'},     {u'{', u'}'},     {0x3008, 0x3009}, {0x300A, 0x300B}, {0x300C, 0x300D},
    {0x300E, 0x300F}, {0x3010, 0x3011}, {0x3014, 0x3015}, {0x3016, 0x3017}, {0x3018, 0x3019}, {0x301A, 0x301B},
    {0xFE35, 0xFE36}, {0xFE37, 0xFE38}, {0xFE39, 0xFE3A}, {0xFE3B, 0xFE3C}, {0xFE3D, 0xFE3E}, {0xFE3F, 0xFE40},
    {0xFE41, 0xFE42}, {0xFE43, 0xFE44}, {0xFF08, 0xFF09}, {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}, {0xFF62, 0xFF63},
};

}  // namespace

std::int32_t classifyChar(char16_t c, std::uint8_t flags) {
    if (c == 0) return kNul;
    if (inRange(c, 0xE000, 0xF8FF)) return kPrivateUse;
    if (inRange(c, u'0', u'9')) return -kDigit;
    if (inRange(c, 0xFF10, 0xFF19)) return kDigit;
    if (inRange(c, u'A', u'Z') || inRange(c, u'a', u'z')) return -kLatin;
    if (inRange(c, 0xFF21, 0xFF3A) || inRange(c, 0xFF41, 0xFF5A)) return kLatin;
    if (inRange(c, 0x3040, 0x309A) || c == 0x309F) return kHiragana;
    if (inRange(c, 0xFF66, 0xFF6F) || inRange(c, 0xFF71, 0xFF9D)) return -kKatakana;
    if (inRange(c, 0x30A0, 0x30F4) || inRange(c, 0x30F7, 0x30FA) || c == 0x30FF) return kKatakana;
    if (const std::int32_t p = punctuationClass(c, flags)) return p;
    switch (c) {
        case 0x3007:
            return kKanjiNumeral;
        case 0x309B:
            return kVoicedMark;
        case 0x309C:
            return kSemiVoicedMark;
        case 0xFF9E:
            return -kVoicedMark;
        case 0xFF9F:
            return -kSemiVoicedMark;
        default:
            break;
    }
    if (isKanjiNumeral(c)) return kKanjiNumeral;
    return cachedClassByCodePage(c);
}

std::int32_t classifyCharAt(const char16_t* p, std::uint8_t flags) {
    if (isHighSurrogate(p[0]) && isLowSurrogate(p[1])) {
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(p[0]) - 0xD800) << 10) + (p[1] - 0xDC00);
        const bool kanji =
            (cp >= 0x20000 && cp <= 0x2A6DF) || (cp >= 0x2A700 && cp <= 0x2B73F) || (cp >= 0x2F800 && cp <= 0x2FA1F);
        return kanji ? kKanji : kOther;
    }
    return classifyChar(p[0], flags);
}

std::int32_t classifyCharAt(std::u16string_view text, std::size_t pos, std::uint8_t flags) {
    if (pos + 1 < text.size()) return classifyCharAt(text.data() + pos, flags);
    const char16_t one[2] = {text[pos], 0};
    return classifyCharAt(one, flags);
}

std::int32_t classifySymbolChar(char16_t c, std::uint8_t flags) {
    const std::int32_t p = punctuationClass(c, flags);
    return p != 0 ? p : kOther;
}

char16_t toHalfWidthLetter(char16_t c) {
    return (inRange(c, 0xFF21, 0xFF3A) || inRange(c, 0xFF41, 0xFF5A)) ? static_cast<char16_t>(c - 0xFEE0) : u'*';
}

char16_t toHalfWidthDigit(char16_t c) { return inRange(c, 0xFF10, 0xFF19) ? static_cast<char16_t>(c - 0xFEE0) : u'*'; }

char16_t toHalfWidthSymbol(char16_t c) {
    for (const SymbolRow& row : kWidthSymbols) {
        if (row.full == c) return row.half;
    }
    return 0;
}

char16_t toFullWidthSymbol(char16_t c) {
    for (const SymbolRow& row : kWidthSymbols) {
        if (row.half == c) return row.full;
    }
    return 0;
}

std::uint32_t hiraganaToHalfWidthKana(char16_t c) {
    if (c == 0) return kNoHalfWidthKana;
    for (const KanaRow& row : kKanaRows) {
        if (row.hiragana == c) return row.halfWidth;
    }
    return kNoHalfWidthKana;
}

std::uint32_t katakanaToHalfWidthKana(char16_t c) {
    if (c == 0) return kNoHalfWidthKana;
    for (const KanaRow& row : kKanaRows) {
        if (row.katakana == c) return row.halfWidth;
    }
    return kNoHalfWidthKana;
}

char16_t katakanaToHiragana(char16_t c) {
    if (c == 0) return u'*';
    for (const KanaRow& row : kKanaRows) {
        if (row.katakana == c) return row.hiragana;
    }
    return u'*';
}

char16_t mirrorBracket(char16_t c) {
    for (const auto& pair : kBracketPairs) {
        if (pair[0] == c) return pair[1];
        if (pair[1] == c) return pair[0];
    }
    return c;
}

CharClassMask makeCharClassMask(std::u16string_view text, std::uint8_t flags) {
    CharClassMask mask;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            mask |= CharClassMask(classifyCharAt(text, i, flags));
            ++i;
        } else {
            mask |= CharClassMask(classifyChar(text[i], flags));
        }
    }
    return mask;
}

CharClassMask makeCharClassMask(const char16_t* text, std::uint8_t flags) {
    return text ? makeCharClassMask(std::u16string_view(text), flags) : CharClassMask();
}

}  // namespace zmprf
