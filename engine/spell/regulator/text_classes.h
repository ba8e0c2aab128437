// Character classes of the regulator: which handler a UTF-16 unit goes to.
#pragma once

#include <string_view>

namespace zmprf::regulation {

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool isBlank(char16_t c) { return c == u' ' || c == 0x3000 || c == u'\t'; }

// a-z, A-Z and their full-width forms.
inline bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xFF41 && c <= 0xFF5A) ||
           (c >= 0xFF21 && c <= 0xFF3A);
}

// Characters of an English word: letters, hyphen-minus, U+FF0D, apostrophe and U+2019.
inline bool isWordChar(char16_t c) { return isLatinLetter(c) || c == u'-' || c == 0xFF0D || c == u'\'' || c == 0x2019; }

// The 53 sources of the symbol table: U+0000, printable ASCII but letters, the soft hyphen and the
// half-width punctuation, prolonged and voiced marks.
inline bool isSymbolSource(char16_t c) {
    return c == 0 || (c >= 0x20 && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E) || c == 0xAD ||
           (c >= 0xFF61 && c <= 0xFF65) || c == 0xFF70 || c == 0xFF9E || c == 0xFF9F;
}

inline bool isHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3094; }
inline bool isKatakana(char16_t c) { return c >= 0x30A1 && c <= 0x30F6; }
inline bool isHalfWidthKana(char16_t c) { return c >= 0xFF66 && c <= 0xFF9D && c != 0xFF70; }
inline bool isIterationMark(char16_t c) {
    return c == 0x3005 || c == 0x309D || c == 0x309E || c == 0x30FD || c == 0x30FE;
}
inline bool isVariantKanjiRange(char16_t c) { return (c >= 0x4E00 && c <= 0x9FA0) || (c >= 0xF900 && c <= 0xFAD9); }

// Kana after which a following unit may still change the output: the first kana of a sequence key, a
// kana that takes a voiced mark, and a separate voiced mark.
inline bool canTakeFollowing(char16_t c) {
    constexpr std::u16string_view kinds =
        u"いうえきくけしじせちつてでにねひふへみめりれ"
        u"イウエキクケシジセチツテデニネヒフヘミメリレヴ"
        u"ｲｳｴｷｸｹｼｾﾁﾂﾃﾆﾈﾋﾌﾍﾐﾒﾘﾚ"
        u"かこさすそたとはほカコサスソタトハホ"
        u"ｶｺｻｽｿﾀﾄﾊﾎﾞ゛";
    return kinds.find(c) != std::u16string_view::npos;
}

// Units that can complete a key begun by the text before them (the second kana of a key, a voiced mark).
inline bool canComplete(char16_t c) {
    constexpr std::u16string_view kinds = u"ぁぃぇぉさしすせそやゃゅ゛゜ァィェォサシスセソヤャュｧｨｪｫｬｭｻｼｽｾｿﾔﾞﾟ";
    return kinds.find(c) != std::u16string_view::npos;
}

// The two-unit ends that a third unit can still complete: う゛ し゛ て゛ in each kana kind.
inline bool isHeldPair(char16_t a, char16_t b) {
    if (b == 0x309B) return a == u'う' || a == u'し' || a == u'て' || a == u'ウ' || a == u'シ' || a == u'テ';
    if (b == 0xFF9E) return a == u'ｳ' || a == u'ｼ' || a == u'ﾃ';
    return false;
}

// The last character of a text, as an iteration mark repeats it: one unit, or two for a surrogate pair and
// for a half-width kana with its voiced or semi-voiced mark.
inline std::u16string_view lastCharacter(std::u16string_view text) {
    const std::size_t size = text.size();
    if (size >= 2 && ((isLowSurrogate(text[size - 1]) && isHighSurrogate(text[size - 2])) ||
                      ((text[size - 1] == 0xFF9E || text[size - 1] == 0xFF9F) && isHalfWidthKana(text[size - 2])))) {
        return text.substr(size - 2);
    }
    return size == 0 ? text : text.substr(size - 1);
}

}  // namespace zmprf::regulation
