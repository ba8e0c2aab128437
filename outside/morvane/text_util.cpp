/*
 * Converts text between UTF-8 and UTF-16 and between the kinds of kana, and sorts characters into
 * the classes from which codes for symbols and unknown words are chosen. ICU supplies the decoding
 * macros, scripts and East Asian widths, while the kana tests are plain ranges. unknownWordCode
 * builds on the character tests, and it shares isFullWidth with otherSymbolCode. The functions
 * keep no state beyond constant tables, so they can be called in any order. Ill-formed input to
 * the UTF conversions becomes U+FFFD instead of an error.
 */
#include "outside/morvane/text_util.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace morvane {

// Returns the number of units written and adds no terminator. The caller must provide room for
// text.size() units, which is always enough: one to three bytes give one unit, four bytes give
// two, and an ill-formed sequence uses at least one byte for its single U+FFFD.
std::size_t utf8ToUtf16Into(std::string_view text, char16_t* out) {
    size_t at = 0;
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(text.size());
    // Read as unsigned bytes, since a signed char from 0x80 up would be negative and pass for
    // ASCII below.
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    while (i < n) {
        UChar32 c = s[i];
        if (c < 0x80) {
            ++i;
        } else {
            U8_NEXT(s, i, n, c);
            if (c < 0) c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            out[at++] = static_cast<char16_t>(c);
        } else {
            // Characters above U+FFFF need a surrogate pair: U+1F600 becomes D83D DE00.
            out[at++] = static_cast<char16_t>(U16_LEAD(c));
            out[at++] = static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return at;
}

std::u16string utf8ToUtf16(std::string_view text) {
    // Never more units than bytes: written in place, then cut to the length used.
    std::u16string out(text.size(), u'\0');
    out.resize(utf8ToUtf16Into(text, out.data()));
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the worst case, as a surrogate pair takes four bytes for its two
    // units, so the string never grows again in the loop.
    out.reserve(text.size() * 3);
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(text.size());
    while (i < n) {
        UChar32 c;
        U16_NEXT(text.data(), i, n, c);
        // U16_NEXT returns an unpaired surrogate as it stands, and UTF-8 has no valid form for
        // one.
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        uint8_t buf[4];
        int32_t len = 0;
        U8_APPEND_UNSAFE(buf, len, c);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
    }
    return out;
}

bool isHiragana(char32_t c) { return (c >= 0x3041 && c <= 0x309F); }
bool isKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FF) || c == 0x30FC; }
bool isHalfKatakana(char32_t c) { return c >= 0xFF66 && c <= 0xFF9F; }
bool isKana(char32_t c) { return isHiragana(c) || isKatakana(c) || isHalfKatakana(c); }

// 々, 〆 and 〇 are listed by number because the script alone doesn't cover them all: Unicode counts
// 〆 as Common, not Han.
bool isKanji(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN || c == 0x3005 || c == 0x3006 ||
           c == 0x3007;
}

// False for an empty text. It tests single units, which is enough because neither half of a
// surrogate pair falls in a kana range.
bool isAllKana(std::u16string_view text) {
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (!isKana(c)) return false;
    }
    return true;
}

namespace {

// Half-width katakana U+FF66-U+FF9D to full width (voicing marks are separate characters).
constexpr char16_t kHalfToFull[] = {u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー', u'ア',
                                    u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス',
                                    u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ',
                                    u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ',
                                    u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

}  // namespace

// The two blocks lie 0x60 apart, so ァ to ヶ shift one for one and the length stays the same. The
// long mark ー and half-width kana are left as they are.
std::u16string toHiragana(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return out;
}

// Widens half-width kana as well as shifting hiragana, so the result can be shorter than the
// input: the two units ｶﾞ become the single ガ.
std::u16string toKatakana(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0x3041 && c <= 0x3096) {
            out.push_back(static_cast<char16_t>(c + 0x60));
        } else if (c >= 0xFF66 && c <= 0xFF9F) {
            char16_t full = kHalfToFull[c - 0xFF66];
            // A following half-width voicing mark joins the kana when a voiced form exists.
            if (i + 1 < text.size() && (text[i + 1] == 0xFF9E || text[i + 1] == 0xFF9F)) {
                const bool semi = text[i + 1] == 0xFF9F;
                const bool voiceable = (full >= u'カ' && full <= u'ト') || (full >= u'ハ' && full <= u'ホ');
                // ヴ does not follow ウ in the code table, where the next character is the small ェ,
                // so adding 1 as below would give the wrong kana.
                if (full == u'ウ' && !semi) {
                    out.push_back(u'ヴ');
                    ++i;
                    continue;
                }
                if (voiceable && (!semi || (full >= u'ハ' && full <= u'ホ'))) {
                    // Voiced and semi-voiced forms follow their plain kana: ハ, バ, パ are U+30CF,
                    // U+30D0, U+30D1. The extra step of i consumes the mark. One that can't join,
                    // as in ｶﾟ, is turned into ゜ on the next round.
                    out.push_back(static_cast<char16_t>(full + (semi ? 2 : 1)));
                    ++i;
                    continue;
                }
            }
            out.push_back(full);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Returns 0 to 4 for the a, i, u, e and o columns, small kana included, and -1 for characters
// without a column such as ン and ー. で is shifted to デ and gives 3.
int kanaColumn(char16_t c) {
    // Katakana and hiragana share the table through an offset.
    if (c >= 0x3041 && c <= 0x3096) c = static_cast<char16_t>(c + 0x60);
    static const std::u16string_view columns[5] = {
        u"アァカガサザタダナハバパマヤャラワヮ", u"イィキギシジチヂニヒビピミリヰ",
        u"ウゥクグスズツヅッヌフブプムユュルヴ", u"エェケゲセゼテデネヘベペメレヱ",
        u"オォコゴソゾトドノホボポモヨョロヲ"};
    for (int i = 0; i < 5; ++i) {
        if (columns[i].find(c) != std::u16string_view::npos) return i;
    }
    return -1;
}

bool isFullWidth(char32_t c) {
    const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    // Characters of ambiguous width count as full width from U+2000 on: … (U+2026) does, ±
    // (U+00B1) does not.
    return width == U_EA_FULLWIDTH || width == U_EA_WIDE || (width == U_EA_AMBIGUOUS && c >= 0x2000);
}

int otherSymbolCode(char32_t c) { return isFullWidth(c) ? 678 : 679; }

// Starts with every class possible and lets each character rule out those it doesn't fit; the
// first class left at the end decides. ！？ gives 685 and !? gives 689, but a mix of the two widths
// leaves no class and gives 690.
int unknownWordCode(std::u16string_view surface) {
    bool hira = true, kata = true, halfKata = true, latinFull = true, latinHalf = true, alnumFull = true,
         alnumHalf = true, kanji = true, symbolFull = true, symbolHalf = true;
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(surface.size());
    // Without this an empty surface would keep every flag true and be taken for hiragana.
    if (n == 0) return 690;
    while (i < n) {
        UChar32 c;
        U16_NEXT(surface.data(), i, n, c);
        const bool latinF = (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
        const bool latinH = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digitF = c >= 0xFF10 && c <= 0xFF19;
        const bool digitH = c >= '0' && c <= '9';
        const bool longMark = c == 0x30FC;
        // The long mark fits hiragana too, so らーめん stays 680.
        hira = hira && (isHiragana(c) || longMark);
        kata = kata && isKatakana(c);
        halfKata = halfKata && isHalfKatakana(c);
        latinFull = latinFull && latinF;
        latinHalf = latinHalf && latinH;
        alnumFull = alnumFull && (latinF || digitF);
        alnumHalf = alnumHalf && (latinH || digitH);
        if (c < 0x80) {
            // ASCII: no kanji, never full width; letters and digits are its only alphanumerics.
            kanji = false;
            symbolFull = false;
            symbolHalf = symbolHalf && !digitH && !latinH;
            continue;
        }
        // The ICU lookups are skipped once no remaining class needs them. han is then false, which
        // changes nothing because kanji is false already.
        const bool han = (kanji || symbolFull || symbolHalf) && isKanji(c);
        kanji = kanji && han;
        if (symbolFull || symbolHalf) {
            const bool letterOrDigit = han || u_isalnum(c) || isKana(c);
            const bool wide = !letterOrDigit && isFullWidth(c);
            symbolFull = symbolFull && !letterOrDigit && wide;
            symbolHalf = symbolHalf && !letterOrDigit && !wide;
        }
    }
    // The order matters where classes overlap: a lone ー is both hiragana and katakana and gives
    // 680, and the letter classes must come before the alphanumeric ones that contain them, so ＡＢ
    // gives 682 and Ａ１ gives 683.
    if (hira) return 680;
    if (kata) return 681;
    if (latinFull) return 682;
    if (alnumFull) return 683;
    if (kanji) return 684;
    if (symbolFull) return 685;
    if (halfKata) return 686;
    if (latinHalf) return 687;
    if (alnumHalf) return 688;
    if (symbolHalf) return 689;
    return 690;
}

}  // namespace morvane
