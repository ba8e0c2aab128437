// The regulator's handlers for Japanese characters: hiragana and katakana, small kana, kana sequences,
// separate and half-width voiced marks, iteration marks and variant kanji.
#include "engine/spell/regulator/text_regulator.h"

#include "engine/spell/regulator/text_classes.h"
#include "engine/spell/regulator/variant_kanji.h"

#include <vector>

namespace zmprf::regulation {
namespace {

// Half-width katakana U+FF66..U+FF9D and their full-width forms.
constexpr std::u16string_view kHalfWidth = u"ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ";
constexpr std::u16string_view kFullWidth =
    u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// The 31 small kana and their targets by options & 0x70 (rows 0x10 to 0x70; 0 leaves them unchanged).
constexpr std::u16string_view kSmallSources = u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶｧｨｩｪｫｬｭｮｯ";
constexpr std::u16string_view kSmallTargets[7] = {
    u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶァィゥェォャュョッ",
    u"ァィゥェォッャュョヮァィゥェォッャュョヮカケｧｨｩｪｫｬｭｮｯ",
    u"ァィゥェォッャュョヮァィゥェォッャュョヮヵヶァィゥェォャュョッ",
    u"あいうえおつやゆよわアイウエオツヤユヨワカケｱｲｳｴｵﾔﾕﾖﾂ",
    u"あいうえおつやゆよわアイウエオツヤユヨワカケアイウエオヤユヨツ",
    u"アイウエオツヤユヨワアイウエオツヤユヨワカケｱｲｳｴｵﾔﾕﾖﾂ",
    u"アイウエオツヤユヨワアイウエオツヤユヨワカケアイウエオヤユヨツ",
};

struct SequenceKey {
    char16_t first;
    char16_t second;
    std::uint32_t bit;
    std::u16string replacement;  // katakana
};

// The kana-sequence keys in katakana; hiragana and half-width text is matched through its katakana form.
const std::vector<SequenceKey>& sequenceKeys() {
    static const std::vector<SequenceKey> keys = [] {
        std::vector<SequenceKey> k = {
            {u'ヴ', u'ァ', kVu, u"バ"},       {u'ヴ', u'ィ', kVu, u"ビ"},    {u'ヴ', u'ェ', kVu, u"ベ"},
            {u'ヴ', u'ォ', kVu, u"ボ"},       {u'ヴ', u'ュ', kVyu, u"ビュ"}, {u'ツ', u'ィ', kTiTsi, u"チ"},
            {u'テ', u'ィ', kTiTsi, u"チ"},    {u'デ', u'ィ', kDi, u"ジ"},    {u'フ', u'ュ', kFyu, u"ヒュ"},
            {u'シ', u'ェ', kSheJe, u"セ"},    {u'ジ', u'ェ', kSheJe, u"ゼ"}, {u'フ', u'ォ', kFo, u"ホ"},
            {u'シ', u'ャ', kKanaYa, u"シア"},
        };
        for (char16_t first : std::u16string_view(u"イエキケセチテニネヒヘミメリレ")) {
            k.push_back({first, u'ヤ', kKanaYa, std::u16string{first, u'ア'}});
        }
        for (char16_t second : std::u16string_view(u"サシスセソ")) {
            k.push_back({u'ク', second, kKuSa, std::u16string{u'キ', second}});
        }
        return k;
    }();
    return keys;
}

const SequenceKey* findKey(char16_t first, char16_t second) {
    for (const auto& key : sequenceKeys()) {
        if (key.first == first && key.second == second) return &key;
    }
    return nullptr;
}

bool beginsKey(char16_t katakana) {
    for (const auto& key : sequenceKeys()) {
        if (key.first == katakana) return true;
    }
    return false;
}

char16_t halfToFull(char16_t c) {
    const auto at = kHalfWidth.find(c);
    return at == std::u16string_view::npos ? c : kFullWidth[at];
}

// The voiced (mark 1) or semi-voiced (mark 2) katakana of a base; 0 when the base takes no such mark.
char16_t voiced(char16_t base, int mark) {
    constexpr std::u16string_view voicedBases = u"カキクケコサシスセソタチツテトハヒフヘホ";
    if (mark == 1) {
        if (base == u'ウ') return u'ヴ';
        if (voicedBases.find(base) != std::u16string_view::npos) return static_cast<char16_t>(base + 1);
        return 0;
    }
    constexpr std::u16string_view semiBases = u"ハヒフヘホ";
    return semiBases.find(base) != std::u16string_view::npos ? static_cast<char16_t>(base + 2) : 0;
}

// A full-width katakana string in half-width form; voiced kana become two units.
std::u16string toHalfWidth(std::u16string_view katakana) {
    std::u16string out;
    for (char16_t c : katakana) {
        const auto at = kFullWidth.find(c);
        if (at != std::u16string_view::npos) {
            out.push_back(kHalfWidth[at]);
            continue;
        }
        bool done = false;
        for (char16_t base : std::u16string_view(u"ウカキクケコサシスセソタチツテトハヒフヘホ")) {
            if (voiced(base, 1) == c || voiced(base, 2) == c) {
                out.push_back(kHalfWidth[kFullWidth.find(base)]);
                out.push_back(voiced(base, 1) == c ? u'ﾞ' : u'ﾟ');
                done = true;
                break;
            }
        }
        if (!done) out.push_back(c);
    }
    return out;
}

char16_t toKatakana(char16_t c) {
    if (isHiragana(c)) return static_cast<char16_t>(c + 0x60);
    if (isHalfWidthKana(c)) return halfToFull(c);
    return c;
}

}  // namespace

struct TextRegulator::KanaUnit {
    char16_t katakana = 0;   // full-width katakana form, voiced when a mark was combined
    int script = 0;          // 0 hiragana, 1 katakana, 2 half-width katakana
    std::size_t length = 1;  // source units read
    bool combined = false;   // a separate (or half-width) voiced mark was combined
};

// A separate mark (with 0x800) combines with the kana before it into the voiced kana of that kana's own script:
// か゛ is が and は゜ is ぱ, katakana only when 0x20 folds the kinds too, so that か゛ and が fold alike (written
// as voiced katakana, か゛ would match neither が nor, without 0x20, any hiragana text).
bool TextRegulator::readKana(std::size_t i, std::size_t end, KanaUnit& unit) const {
    if (i >= end) return false;
    const char16_t c = input_[i];
    if (isHiragana(c)) {
        unit.script = 0;
    } else if (isKatakana(c)) {
        unit.script = 1;
    } else if (isHalfWidthKana(c)) {
        unit.script = 2;
    } else {
        return false;
    }
    unit.katakana = toKatakana(c);
    unit.length = 1;
    unit.combined = false;
    if (i + 1 < end) {
        const char16_t m = input_[i + 1];
        int mark = 0;
        if (unit.script == 2 && (m == 0xFF9E || m == 0xFF9F)) {
            mark = m == 0xFF9E ? 1 : 2;
        } else if (unit.script < 2 && (m == 0x309B || m == 0x309C) && (options_ & kSeparateMarks)) {
            mark = m == 0x309B ? 1 : 2;
        }
        if (mark != 0) {
            if (const char16_t v = voiced(unit.katakana, mark)) {
                unit.katakana = v;
                unit.length = 2;
                unit.combined = true;
            }
        }
    }
    return true;
}

// Writes a replacement given in katakana in the script of the kana it replaces.
void TextRegulator::writeKana(const KanaUnit& unit, std::u16string_view katakana) {
    std::u16string text;
    if (unit.script == 0 && !(options_ & kHiraganaToKatakana)) {
        for (char16_t c : katakana) text.push_back(static_cast<char16_t>(c - 0x60));
    } else if (unit.script == 2 && !(options_ & kHalfWidthKana)) {
        text = toHalfWidth(katakana);
    } else {
        text.assign(katakana);
    }
    for (char16_t c : text) emit(c);
}

std::size_t TextRegulator::kanaSequence(std::size_t i, std::size_t end) {
    KanaUnit first, second;
    if (!readKana(i, end, first) || !beginsKey(first.katakana)) return 0;
    std::size_t j = i + first.length;
    const std::size_t blanksFrom = j;
    if (options_ & kDropBlanks) {
        while (j < end && isBlank(input_[j])) ++j;
    }
    if (!readKana(j, end, second) || second.script != first.script) return 0;
    const SequenceKey* key = findKey(first.katakana, second.katakana);
    if (key == nullptr || !(options_ & key->bit)) return 0;
    std::u16string replacement = key->replacement;
    if (options_ & kSmallKana) {
        for (auto& c : replacement) {
            if (c == u'ュ') c = u'ユ';
        }
    }
    const std::int32_t firstOut = static_cast<std::int32_t>(out_.size());
    writeKana(first, replacement);
    const std::int32_t lastOut = static_cast<std::int32_t>(out_.size() - 1);
    const std::size_t stop = j + second.length;
    mapTo(i, firstOut);
    for (std::size_t k = i + 1; k < stop; ++k) {
        if (k >= blanksFrom && k < j) {
            mapTo(k, input_[k] == u'\t' ? kDropTab : kDropSpace);
        } else {
            mapTo(k, lastOut);
        }
    }
    return stop - i;
}

std::size_t TextRegulator::kanaUnit(std::size_t i, std::size_t end) {
    if (const std::size_t taken = kanaSequence(i, end)) return taken;
    KanaUnit unit;
    readKana(i, end, unit);
    const char16_t c = input_[i];
    const std::uint32_t o = options_;

    const auto small = kSmallSources.find(c);
    if (small != std::u16string_view::npos) {
        const std::uint32_t row = (o & 0x70) >> 4;
        mapTo(i, emit(row == 0 ? c : kSmallTargets[row - 1][small]));
        return 1;
    }

    if (unit.script == 2 && !(o & kHalfWidthKana)) {
        // Half-width text stays half-width; with ぢ/づ folding ﾁﾞ and ﾂﾞ become ｼﾞ and ｽﾞ.
        char16_t base = c;
        if (unit.combined && (o & kJiZu) && (c == u'ﾁ' || c == u'ﾂ') && input_[i + 1] == 0xFF9E) {
            base = c == u'ﾁ' ? u'ｼ' : u'ｽ';
        }
        mapTo(i, emit(base));
        if (unit.combined) mapTo(i + 1, emit(input_[i + 1]));
        return unit.length;
    }

    char16_t k = unit.katakana;
    if (o & kJiZu) {
        if (k == u'ヂ') k = u'ジ';
        if (k == u'ヅ') k = u'ズ';
    }
    if (o & kWiWe) {
        if (k == u'ヰ') k = u'イ';
        if (k == u'ヱ') k = u'エ';
    }
    if ((o & kVu) && k == u'ヴ') k = u'ブ';
    char16_t out = k;
    if (unit.script == 0 && !(o & kHiraganaToKatakana)) out = static_cast<char16_t>(k - 0x60);
    const std::int32_t index = emit(out);
    for (std::size_t n = 0; n < unit.length; ++n) mapTo(i + n, index);
    return unit.length;
}

std::size_t TextRegulator::iterationMark(std::size_t i) {
    // The character written before, which may have begun in the previous piece.
    const std::u16string context = out_.size() >= 2 ? out_.substr(out_.size() - 2) : carry_.lastOutput + out_;
    const std::u16string previous(lastCharacter(context));
    if (previous.empty()) return copyUnit(i);
    const std::int32_t index = emit(previous[0]);
    for (std::size_t n = 1; n < previous.size(); ++n) emit(previous[n]);
    mapTo(i, index);
    return 1;
}

std::size_t TextRegulator::variantKanji(std::size_t i) {
    const char16_t standard = standardKanji(input_[i]);
    mapTo(i, emit(standard != 0 ? standard : input_[i]));
    return 1;
}

std::uint32_t TextRegulator::wordEdgeClasses(std::u16string_view term, std::uint32_t candidate) {
    if (candidate & kDropBlanks) {
        while (!term.empty() && isBlank(term.front())) term.remove_prefix(1);
        while (!term.empty() && isBlank(term.back())) term.remove_suffix(1);
    }
    if (term.empty()) return 0;
    std::uint32_t bits = 0;
    const bool marks = (candidate & kSeparateMarks) != 0;
    // The end of the term: a key could begin with its last character (or last two).
    const char16_t last = term.back();
    if (term.size() >= 2 && isHeldPair(term[term.size() - 2], last)) {
        if (marks) {
            const char16_t base = toKatakana(term[term.size() - 2]);
            bits |= kSeparateMarks | (base == u'ウ' ? kVu | kVyu : base == u'シ' ? kSheJe : kDi);
        }
    } else {
        const char16_t k = toKatakana(last);
        for (const auto& key : sequenceKeys()) {
            if (key.first == k) bits |= key.bit;
        }
        if (marks && !isHalfWidthKana(last) && (voiced(k, 1) != 0 || voiced(k, 2) != 0)) bits |= kSeparateMarks;
    }
    // The start of the term: a key begun before it could end with its first character (or two).
    const char16_t first = term.front();
    if (first == 0x309B || first == 0x309C || first == 0xFF9E || first == 0xFF9F) {
        if (marks) {
            bits |= kSeparateMarks;
            if (term.size() >= 2 && canComplete(term[1])) bits |= kVu | kVyu | kSheJe | kDi;
        }
    } else {
        const char16_t k = toKatakana(first);
        for (const auto& key : sequenceKeys()) {
            if (key.second == k) bits |= key.bit;
        }
    }
    return bits & candidate;
}

}  // namespace zmprf::regulation
