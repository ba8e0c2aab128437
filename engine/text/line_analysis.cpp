/*
 * Turns one raw line into the buffer, widths, flags and state that tell how it joins its
 * neighbours. load() maps each unit to a class number through lineCharClass(), then makes one pass
 * that follows brackets, letters, digits and sentence ends and swaps the blanks to keep for
 * placeholder units. The classes of the first ten and last three units then go to a chain of shape
 * tests, where the first match decides whether the line ends its paragraph or looks like a
 * heading. The order of those tests matters, since most of them return at once.
 */
#include "engine/text/line_analysis.h"

#include <array>
#include <initializer_list>
#include <string>

#include "engine/text/paragraph_joiner.h"

namespace zmprf {

using namespace lineflag;
using namespace linestate;

namespace {

// Both ends belong to the range. Where two ranges overlapped, the later one in the list would win,
// because lineCharClass() writes them in order.
struct ClassRange {
    char16_t first;
    char16_t last;
    std::uint8_t cls;
};

// Units of the line-joining classes; anything not listed is class 255.
constexpr ClassRange kClassRanges[] = {
    {0x0009, 0x0009, 22}, {0x0015, 0x0015, 254}, {0x0016, 0x0016, 252}, {0x0017, 0x0017, 251}, {0x0018, 0x0018, 253},
    {0x0020, 0x0020, 21}, {0x0021, 0x0021, 5},   {0x0022, 0x0022, 6},   {0x0023, 0x0023, 17},  {0x0024, 0x0027, 16},
    {0x0028, 0x0028, 7},  {0x0029, 0x0029, 10},  {0x002A, 0x002A, 17},  {0x002B, 0x002B, 16},  {0x002C, 0x002C, 3},
    {0x002D, 0x002D, 18}, {0x002E, 0x002E, 4},   {0x002F, 0x002F, 19},  {0x0030, 0x0039, 1},   {0x003A, 0x003A, 17},
    {0x003B, 0x003B, 16}, {0x003D, 0x003D, 19},  {0x003F, 0x003F, 5},   {0x0040, 0x0040, 12},  {0x0041, 0x005A, 2},
    {0x005B, 0x005B, 8},  {0x005C, 0x005C, 16},  {0x005D, 0x005D, 11},  {0x005E, 0x005E, 16},  {0x005F, 0x005F, 19},
    {0x0060, 0x0060, 16}, {0x0061, 0x007A, 2},   {0x007B, 0x007B, 8},   {0x007C, 0x007C, 16},  {0x007D, 0x007D, 11},
    {0x007E, 0x007E, 19}, {0x00A7, 0x00A7, 12},  {0x00B4, 0x00B4, 16},  {0x00B6, 0x00B6, 12},  {0x2010, 0x2010, 18},
    {0x2015, 0x2015, 18}, {0x2018, 0x2018, 6},   {0x2019, 0x2019, 9},   {0x201C, 0x201C, 6},   {0x201D, 0x201D, 9},
    {0x2020, 0x2021, 12}, {0x203B, 0x203B, 12},  {0x2160, 0x2169, 12},  {0x2170, 0x2179, 12},  {0x2190, 0x2193, 12},
    {0x222B, 0x222C, 12}, {0x2234, 0x2235, 12},  {0x226A, 0x226A, 8},   {0x226B, 0x226B, 11},  {0x2460, 0x2473, 12},
    {0x25A0, 0x25A1, 12}, {0x25B2, 0x25B3, 12},  {0x25BC, 0x25BD, 12},  {0x25C6, 0x25C7, 12},  {0x25CB, 0x25CB, 12},
    {0x25CE, 0x25CF, 12}, {0x2605, 0x2606, 12},  {0x266A, 0x266A, 12},  {0x3000, 0x3000, 20},  {0x3001, 0x3001, 3},
    {0x3002, 0x3002, 4},  {0x3005, 0x3005, 13},  {0x3008, 0x3008, 8},   {0x3009, 0x3009, 11},  {0x300A, 0x300A, 8},
    {0x300B, 0x300B, 11}, {0x300C, 0x300C, 6},   {0x300D, 0x300D, 9},   {0x300E, 0x300E, 6},   {0x300F, 0x300F, 9},
    {0x3010, 0x3010, 8},  {0x3011, 0x3011, 11},  {0x3012, 0x3012, 12},  {0x3014, 0x3014, 8},   {0x3015, 0x3015, 11},
    {0x3041, 0x3041, 14}, {0x3042, 0x3042, 15},  {0x3043, 0x3043, 14},  {0x3044, 0x3044, 15},  {0x3045, 0x3045, 14},
    {0x3046, 0x3046, 15}, {0x3047, 0x3047, 14},  {0x3048, 0x3048, 15},  {0x3049, 0x3049, 14},  {0x304A, 0x3062, 15},
    {0x3063, 0x3063, 14}, {0x3064, 0x3082, 15},  {0x3083, 0x3083, 14},  {0x3084, 0x3084, 15},  {0x3085, 0x3085, 14},
    {0x3086, 0x3086, 15}, {0x3087, 0x3087, 14},  {0x3088, 0x308D, 15},  {0x308E, 0x308E, 14},  {0x308F, 0x3091, 15},
    {0x3092, 0x3093, 14}, {0x309B, 0x309E, 13},  {0x30A1, 0x30A1, 13},  {0x30A3, 0x30A3, 13},  {0x30A5, 0x30A5, 13},
    {0x30A7, 0x30A7, 13}, {0x30A9, 0x30A9, 13},  {0x30C3, 0x30C3, 13},  {0x30E3, 0x30E3, 13},  {0x30E5, 0x30E5, 13},
    {0x30E7, 0x30E7, 13}, {0x30EE, 0x30EE, 13},  {0x30F2, 0x30F3, 13},  {0x30F5, 0x30F6, 13},  {0x30FB, 0x30FB, 12},
    {0x30FC, 0x30FE, 13}, {0x4EDD, 0x4EDD, 13},  {0xFF01, 0xFF01, 5},   {0xFF03, 0xFF03, 17},  {0xFF04, 0xFF06, 16},
    {0xFF08, 0xFF08, 7},  {0xFF09, 0xFF09, 10},  {0xFF0A, 0xFF0A, 17},  {0xFF0B, 0xFF0B, 16},  {0xFF0C, 0xFF0C, 3},
    {0xFF0D, 0xFF0D, 18}, {0xFF0E, 0xFF0E, 4},   {0xFF0F, 0xFF0F, 19},  {0xFF10, 0xFF19, 1},   {0xFF1A, 0xFF1A, 17},
    {0xFF1B, 0xFF1B, 16}, {0xFF1D, 0xFF1D, 19},  {0xFF1F, 0xFF1F, 5},   {0xFF20, 0xFF20, 12},  {0xFF21, 0xFF3A, 2},
    {0xFF3B, 0xFF3B, 8},  {0xFF3C, 0xFF3C, 19},  {0xFF3D, 0xFF3D, 11},  {0xFF3E, 0xFF3E, 16},  {0xFF3F, 0xFF3F, 19},
    {0xFF40, 0xFF40, 16}, {0xFF41, 0xFF5A, 2},   {0xFF5B, 0xFF5B, 8},   {0xFF5C, 0xFF5C, 16},  {0xFF5D, 0xFF5D, 11},
    {0xFF5E, 0xFF5E, 19}, {0xFF61, 0xFF61, 4},   {0xFF62, 0xFF62, 6},   {0xFF63, 0xFF63, 9},   {0xFF64, 0xFF64, 3},
    {0xFF66, 0xFF69, 13}, {0xFF6C, 0xFF70, 13},  {0xFF7A, 0xFF7B, 13},  {0xFF9D, 0xFF9E, 13},  {0xFFE1, 0xFFE1, 16},
    {0xFFE3, 0xFFE3, 19}, {0xFFE5, 0xFFE5, 16},
};

// Opening member and the closing one it waits for.
constexpr char16_t kBracketPairs[][2] = {
    {0x2018, 0x2019}, {0x201C, 0x201D}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x0022, 0x0022}, {0xFF08, 0xFF09},
    {0x3014, 0x3015}, {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}, {0x3008, 0x3009}, {0x300A, 0x300B}, {0x3010, 0x3011},
    {0x226A, 0x226B}, {u'(', u')'},     {u'[', u']'},     {u'{', u'}'},
};

// An opener without an entry, such as U+FF62, gives 0, which load() reads as nothing open, so the
// marks after it are treated as outside brackets.
char16_t closingPartner(char16_t open) {
    for (const auto& pair : kBracketPairs) {
        if (pair[0] == open) return pair[1];
    }
    return 0;
}

// Width in half-width columns: ASCII and half-width katakana take 1, the rest 2. A tab lies below
// 0x20 and so counts 2.
int displayWidth(char16_t u) { return ((u >= 0x20 && u <= 0x80) || (u >= 0xFF60 && u <= 0xFF9F)) ? 1 : 2; }

bool isBlankClass(int k) { return k == 20 || k == 21 || k == 22; }
bool isHiraganaClass(int k) { return k == 14 || k == 15; }

bool isJapaneseLike(char16_t u) {
    // The angle brackets are not in the class ranges and would pass as class 255 below, together
    // with kanji and ordinary katakana.
    if (u == u'<' || u == u'>' || u == 0xFF1C || u == 0xFF1E) return false;
    const int k = lineCharClass(u);
    return k == 13 || k == 14 || k == 15 || k == 255;
}

// load() calls this only for classes 20 to 22, so the default case can only be the tab.
char16_t placeholderOf(char16_t blank) {
    switch (blank) {
        case 0x3000:
            return kKeptIdeographicSpace;
        case 0x0020:
            return kKeptSpace;
        default:
            return kKeptTab;
    }
}

// The inverse of placeholderOf(); 0 means the unit is not a placeholder.
char16_t blankOf(char16_t placeholder) {
    switch (placeholder) {
        case kKeptIdeographicSpace:
            return 0x3000;
        case kKeptSpace:
            return 0x0020;
        case kKeptTab:
            return 0x0009;
        default:
            return 0;
    }
}

// Scan state bits of the line being loaded.
constexpr std::uint32_t kAfterLetter = 0x0001;
// Classes 18 and 19 set this as well, so hyphens, slashes and equals signs count as part of a
// number, as in 1-2 or 3/4.
constexpr std::uint32_t kAfterDigit = 0x0002;
// Only the hiragana classes 14 and 15 set this. A line of nothing but kanji or katakana leaves it
// and kHasLetter clear, and load() then treats it as one that ends its paragraph.
constexpr std::uint32_t kHasKana = 0x4000;
constexpr std::uint32_t kHasLetter = 0x8000;

bool isDigitLike(int k) { return k == 1 || k == 18 || k == 19; }
bool isLabelEnd(int k) { return k == 4 || k == 10 || k == 11; }
// A full-width comma, full stop, exclamation or question mark, or closing quote, parenthesis or bracket.
bool startsWithCarriedMark(char16_t u) {
    const int k = lineCharClass(u);
    return u >= 0x80 && (k == 3 || k == 4 || k == 5 || k == 9 || k == 10 || k == 11);
}

}  // namespace

int lineCharClass(char16_t u) {
    // The ranges spread into one table by unit, built once (the line reader asks for every unit).
    static const std::array<std::uint8_t, 0x10000> kTable = [] {
        std::array<std::uint8_t, 0x10000> table;
        table.fill(255);
        for (const ClassRange& r : kClassRanges) {
            // The counter is wider than char16_t so that a range could end at U+FFFF; a 16-bit
            // counter would wrap there and never leave the loop.
            for (std::uint32_t c = r.first; c <= r.last; ++c) table[c] = r.cls;
        }
        return table;
    }();
    return kTable[u];
}

// Full-width letters, digits and signs count through their classes, but the brackets and marks in
// the literal count only in their ASCII form. load() passes 0 for the unit after the line's end,
// which answers false.
bool isAlnumPunct(char16_t u) {
    const int k = lineCharClass(u);
    if (k == 1 || k == 2 || k == 16 || k == 17 || k == 18 || k == 19) return true;
    return std::u16string_view(u"!\"(),.<>?[]{}").find(u) != std::u16string_view::npos;
}

bool startsWithParticle(std::u16string_view s) {
    struct Particle {
        std::u16string_view text;
        int followedBy;  // 0 anything, else the class the next unit must have
    };
    static constexpr Particle kParticles[] = {
        {u"が", 0},         {u"かい", 4},     {u"かな", 4},         {u"かしら", 4},       {u"かも", 0},
        {u"こそすれ", 3},   {u"さあ", 4},     {u"さぁ", 4},         {u"じゃ", 0},         {u"だって", 0},
        {u"だが", 0},       {u"でもって", 0}, {u"ですが", 0},       {u"と思いきや", 0},   {u"と言うより", 0},
        {u"とはいえ", 0},   {u"とは言え", 0}, {u"とはいっても", 0}, {u"とは言っても", 0}, {u"というより", 0},
        {u"とした", 0},     {u"として", 0},   {u"とする", 0},       {u"なあ", 4},         {u"ながら", 0},
        {u"なり", 3},       {u"なんか", 0},   {u"なんぞ", 0},       {u"なんて", 0},       {u"に対する", 0},
        {u"に関する", 0},   {u"に於ける", 0}, {u"による", 0},       {u"における", 0},     {u"にかんする", 0},
        {u"にたいする", 0}, {u"にもせよ", 0}, {u"にも拘らず", 0},   {u"にも拘わらず", 0}, {u"にもかかわらず", 0},
        {u"ねぇ", 4},       {u"ねえ", 4},     {u"のみ", 0},         {u"は疎か", 0},       {u"はおろか", 0},
        {u"ほか", 3},       {u"ほど", 0},     {u"よ", 4},           {u"を始めとする", 0}, {u"をはじめとする", 0},
        {u"等等", 0},
    };
    for (const Particle& p : kParticles) {
        if (s.substr(0, p.text.size()) != p.text) continue;
        if (p.followedBy == 0) return true;
        // A particle of this kind needs its mark in the same text: かな。 matches with class 4, while
        // かな at the very end or before another kana does not.
        if (s.size() > p.text.size() && lineCharClass(s[p.text.size()]) == p.followedBy) return true;
    }
    return false;
}

bool blankAfterParticle(std::u16string_view line, std::size_t i) {
    static constexpr std::u16string_view kParticles = u"がをにでとへやもはの";
    if (i < 2 || kParticles.find(line[i - 1]) == std::u16string_view::npos) return false;
    if (isBlankClass(lineCharClass(line[i - 2]))) return false;
    std::size_t f = i + 1;
    while (f < line.size() && isBlankClass(lineCharClass(line[f]))) ++f;
    if (f >= line.size() || !isHiraganaClass(lineCharClass(line[f]))) return false;
    // After a non-hiragana unit and a particle, hiragana is enough: the blank in 私は きのう answers
    // true. After hiragana the next unit must repeat the particle, so これは はやい answers true and これは
    // きのう false, where は could be the inside of a word.
    return !isHiraganaClass(lineCharClass(line[i - 2])) || line[f] == line[i - 1];
}

bool dropSpace(std::u16string_view line, std::size_t i) {
    const char16_t u = line[i];
    // A space between a half-width unit and a particle, as in "PC が", answers true. load() then
    // leaves the plain blank in the buffer and puts no placeholder there.
    if (u == u' ' && i >= 1) {
        const char16_t before = line[i - 1];
        if (before != u' ' && ((before >= 0x21 && before <= 0x80) || (before >= 0xFF60 && before <= 0xFF9F)) &&
            startsWithParticle(line.substr(i + 1))) {
            return true;
        }
    }
    // Back: one Japanese-like unit standing alone before the blank run.
    std::size_t b = i;
    while (b > 0 && isBlankClass(lineCharClass(line[b - 1]))) --b;
    if (b == 0 || !isJapaneseLike(line[b - 1])) return false;
    // Words written with spread-out units answer true: in 目 次 a lone unit stands on each side of
    // the blank. In 東京 都 the unit before 京 is Japanese-like too, so the blank is kept.
    if (b >= 2 && isJapaneseLike(line[b - 2])) return false;
    // Forward: one Japanese-like unit standing alone after it.
    std::size_t f = i + 1;
    while (f < line.size() && isBlankClass(lineCharClass(line[f]))) ++f;
    if (f >= line.size() || !isJapaneseLike(line[f])) return false;
    return f + 1 >= line.size() || !isJapaneseLike(line[f + 1]);
}

namespace {

bool isAsciiOrWideDigit(char16_t u) { return (u >= u'0' && u <= u'9') || (u >= u'０' && u <= u'９'); }
bool isHeadingBlank(char16_t u) { return u == u' ' || u == 0x3000 || u == u'\t'; }

std::size_t skipBlanks(std::u16string_view t, std::size_t i) {
    while (i < t.size() && isHeadingBlank(t[i])) ++i;
    return i;
}

// What follows a heading's number or label, after blanks: its title, not a particle of a sentence that runs on
// (第 3 章 で説明した…, 2.6.32 では…).
bool titleFollows(std::u16string_view t, std::size_t i) {
    i = skipBlanks(t, i);
    auto hiragana = [](char16_t u) { return u >= u'ぁ' && u <= u'ゖ'; };
    // Longest first: a particle followed by another particle (でも, には) is as much a particle as one followed
    // by a word.
    static constexpr std::u16string_view kParticles[] = {
        u"からは", u"からも", u"までは", u"までも", u"よりも", u"では", u"でも", u"には", u"にも", u"とは", u"とも",
        u"へは",   u"へも",   u"から",   u"まで",   u"より",   u"は",   u"が",   u"を",   u"に",   u"で",   u"と",
        u"も",     u"へ",     u"の"};
    for (std::u16string_view particle : kParticles) {
        // substr() throws for a start past the end, so callers must pass at most t.size(). With
        // nothing left no particle matches and the answer is true, so a bare 第3章 counts as a
        // heading.
        if (t.substr(i, particle.size()) != particle) continue;
        const std::size_t after = i + particle.size();
        // A particle with more hiragana behind it may be the start of a word, so the search goes
        // on: 第3章 はじめに keeps its title, while in 第3章 では終了 the unit after では is kanji and the line
        // is refused.
        if (after >= t.size() || !hiragana(t[after])) return false;
    }
    return true;
}

// 第 3 章, 第三節, 第１０部: 第, a number in digits or kanji numerals, a unit of a document's division.
bool isChapterHeading(std::u16string_view t) {
    if (t.empty() || t[0] != u'第') return false;
    std::size_t i = skipBlanks(t, 1);
    const std::size_t digits = i;
    static constexpr std::u16string_view kKanjiNumerals = u"〇一二三四五六七八九十百";
    while (i < t.size() && (isAsciiOrWideDigit(t[i]) || kKanjiNumerals.find(t[i]) != std::u16string_view::npos)) ++i;
    if (i == digits) return false;
    i = skipBlanks(t, i);
    static constexpr std::u16string_view kUnits = u"章節部編";
    if (i >= t.size() || kUnits.find(t[i]) == std::u16string_view::npos) return false;
    // The unit must stand apart from what follows, which refuses 第3部品. After a colon
    // titleFollows() starts on the colon itself, so no particle can match there.
    if (i + 1 < t.size() && !isHeadingBlank(t[i + 1]) && t[i + 1] != u'：' && t[i + 1] != u':') return false;
    return titleFollows(t, i + 1);
}

// 3.1. 設定ファイル, 2.3.4 手順: numbers joined by periods, two at least, then an optional period and a blank.
bool isSectionNumberHeading(std::u16string_view t) {
    std::size_t i = 0, numbers = 0;
    while (true) {
        const std::size_t from = i;
        while (i < t.size() && isAsciiOrWideDigit(t[i])) ++i;
        if (i == from) return false;
        ++numbers;
        // A period continues the number only when a digit follows. In "3.1. 設定" the first period
        // does, the second does not, and the loop ends with two numbers; "3. 手順" ends with one and
        // is refused.
        if (i < t.size() && (t[i] == u'.' || t[i] == u'．') && i + 1 < t.size() && isAsciiOrWideDigit(t[i + 1])) {
            ++i;
            continue;
        }
        break;
    }
    if (numbers < 2) return false;
    if (i < t.size() && (t[i] == u'.' || t[i] == u'．')) ++i;
    return i < t.size() && isHeadingBlank(t[i]) && skipBlanks(t, i) < t.size() && titleFollows(t, i);
}

// NOTE, TIP: …: a note's label in capitals, alone or before a blank or a colon.
bool isNoteLabel(std::u16string_view t) {
    static constexpr std::u16string_view kLabels[] = {u"NOTE", u"TIP", u"HINT", u"WARNING", u"CAUTION", u"IMPORTANT"};
    for (std::u16string_view label : kLabels) {
        if (t.substr(0, label.size()) != label) continue;
        if (t.size() == label.size()) return true;
        const char16_t next = t[label.size()];
        // The start passed on lies just behind the blank or colon, so "NOTE: 手順" is judged from
        // 手順. A label that runs on, such as NOTES, never gets here.
        if (isHeadingBlank(next) || next == u':' || next == u'：') return titleFollows(t, label.size() + 1);
    }
    return false;
}

}  // namespace

bool isHeadingLine(std::u16string_view text) {
    return isChapterHeading(text) || isSectionNumberHeading(text) || isNoteLabel(text);
}

void CPhysicalPrgrph::load(const LineRecord& record) {
    flags.set(record.flags);
    if (flags.has(lineflag::kEndOfText)) {
        // The name is qualified because both opened namespaces, lineflag and linestate, have a
        // kEndOfText.
        state = linestate::kEndOfText;
        return;
    }
    // The text runs to its first 0 unit.
    std::u16string_view r = record.text;
    if (const std::size_t nul = r.find(u'\0'); nul != std::u16string_view::npos) r = r.substr(0, nul);
    state = kLoaded;
    length = static_cast<std::int32_t>(r.size());
    buffer_.clear();
    buffer_.reserve(r.size() + 2);
    indent = -1;
    width = 0;
    indentWidth = 0;
    pendingClose = 0;
    std::uint32_t scan = 0;
    // H takes the classes of the first ten units after the indentation, T those of the last three,
    // with T[2] the very last. No unit has class 0, so the unfilled slots of a short line match
    // none of the tests below.
    std::array<int, 10> H{};
    std::array<int, 3> T{};

    std::size_t i = 0;
    // The indentation goes into the buffer unchanged and is measured in indentWidth alone; width
    // starts from the first other unit.
    for (; i < r.size() && (r[i] == u'\t' || r[i] == u' ' || r[i] == 0x3000); ++i) {
        buffer_.push_back(r[i]);
        indentWidth += displayWidth(r[i]);
    }
    if (i == r.size()) {
        flags.clear(kJoinsPrevious | kJoinsNext);
        state = kBlank;
        buffer_.clear();
        length = 0;
        return;
    }
    indent = static_cast<std::int32_t>(i);
    const std::size_t indentIndex = i;

    const std::size_t n = r.size();
    for (; i < n; ++i) {
        const char16_t u = r[i];
        const int k = lineCharClass(u);
        if (i - indentIndex < 10) H[i - indentIndex] = k;
        if (n - 1 - i < 3) T[2 - (n - 1 - i)] = k;
        bool counted = true;
        switch (k) {
            case 1:
            case 18:
            case 19:
                scan = (scan & ~kAfterLetter) | kAfterDigit;
                break;
            case 2:
                scan = (scan & ~kAfterDigit) | kAfterLetter | kHasLetter;
                break;
            case 3:
                // A comma after a digit, as in 1,000, or inside an open bracket does not count as
                // a comma of the sentence. kEndsWithComma is set in either case, and a later
                // counted unit clears it.
                if (!(scan & kAfterDigit) && pendingClose == 0) flags.set(kHasComma);
                flags.clear(kEndsWithSentenceEnd);
                flags.set(kEndsWithComma);
                counted = false;
                break;
            case 4:
            case 5:
                // A period straight after a letter or digit, as in 3.5 or a file name, ends no
                // sentence, nor does a mark inside an open bracket.
                if (!(scan & (kAfterLetter | kAfterDigit)) && pendingClose == 0) {
                    flags.clear(kEndsWithComma);
                    flags.set(kHasSentenceEnd | kEndsWithSentenceEnd);
                    scan &= ~kAfterDigit;
                }
                counted = false;
                break;
            case 6:
            case 7:
            case 8:
                // A mark that is its own partner (") opens when nothing is open and closes what it opened.
                if (pendingClose == 0) {
                    pendingClose = closingPartner(u);
                } else if (pendingClose == u) {
                    pendingClose = 0;
                }
                break;
            case 9:
            case 10:
            case 11:
                // One awaited closer is kept, not a stack. In 「…『…』…」 the inner pair changes
                // nothing, because 』 is not the 」 being waited for.
                if (pendingClose == u) pendingClose = 0;
                break;
            case 14:
            case 15:
                scan = (scan & ~(kAfterLetter | kAfterDigit)) | kHasKana;
                break;
            case 16:
            case 17:
                break;
            case 254:
                state = kEnds;
                counted = false;
                break;
            case 20:
            case 21:
            case 22: {
                const char16_t next = i + 1 < n ? r[i + 1] : u'\0';
                char16_t out;
                if (keepSpaces) {
                    // In this mode a blank is kept by default, and dropSpace() picks the
                    // exceptions that stay plain.
                    out = dropSpace(r, i) ? u : placeholderOf(u);
                } else if (scan & (kAfterLetter | kAfterDigit)) {
                    out = placeholderOf(u);
                    // The bits are cleared so that a run of blanks keeps one space: in "a  b" the
                    // first blank stays plain because another blank follows, and the second
                    // becomes a placeholder because of b. A blank at the line's end leaves them
                    // set, so that the space appended after the loop is still added.
                    if (i + 1 < n) scan &= ~(kAfterLetter | kAfterDigit);
                    if (u == u' ' && !isAlnumPunct(next)) out = u;
                } else {
                    // Without a letter or digit before it, the blank is kept only in front of a
                    // Latin word, number or sign, or after a particle that blankAfterParticle()
                    // accepts.
                    out = isAlnumPunct(next) || blankAfterParticle(r, i) ? placeholderOf(u) : u;
                }
                buffer_.push_back(out);
                // Skipping the rest of the loop keeps inner blanks out of width and leaves the end
                // flags alone, so a 。 followed by trailing blanks still ends the line with a
                // sentence end.
                continue;
            }
            default:
                scan &= ~(kAfterLetter | kAfterDigit);
                break;
        }
        if (counted) flags.clear(kEndsWithSentenceEnd | kEndsWithComma);
        buffer_.push_back(u);
        width += displayWidth(u);
    }

    if (keepSpaces) {
        // Trailing blanks are dropped: kept ones are turned back into the blanks they stand for.
        for (std::size_t j = buffer_.size(); j > indentIndex; --j) {
            const char16_t c = buffer_[j - 1];
            if (const char16_t blank = blankOf(c)) {
                buffer_[j - 1] = blank;
            } else if (!isBlankClass(lineCharClass(c))) {
                break;
            }
        }
    }
    // A line that ends in a word or number gets a space, so that it does not run into the first
    // word of the next line. This has to come after the loop above, which would turn the new
    // placeholder back into a plain blank.
    if ((scan & (kAfterLetter | kAfterDigit)) && !flags.has(kStandAlone)) {
        buffer_.push_back(kKeptSpace);
        flags.set(kSpaceAppended);
    }
    length = static_cast<std::int32_t>(buffer_.size());

    if (flags.has(kStandAlone)) return;
    // A line without letters or kana ends its paragraph, unless it starts with a Japanese mark that cannot
    // begin a line: a full stop or closing bracket that the hard wrap carried over (…働きます / 。) belongs to
    // the line before. ASCII marks (a "}" or ")" alone in a program) still end it.
    if (!(scan & (kHasLetter | kHasKana)) && !startsWithCarriedMark(r[indentIndex])) {
        state = kEnds;
        return;
    }
    // A heading ends its sentence: the line ends its paragraph, and the line before it breaks there as before
    // any heading-like line.
    if (isHeadingLine(r.substr(indentIndex))) {
        flags.set(kHeadingWords);
        // When this test fails the line keeps kHeadingWords and goes on to the shape tests, which
        // can still mark it as heading-like.
        if (!flags.has(kHasSentenceEnd | kHasComma)) {
            flags.set(kHeading | kHeadingLike);
            return;
        }
    }
    auto in = [](int k, std::initializer_list<int> set) {
        for (int s : set) {
            if (k == s) return true;
        }
        return false;
    };
    // Shape tests; the first that applies decides.
    if (H[0] == 8 && (T[2] == 11 || T[1] == 11 || T[0] == 11)) {
        state = kEnds;
        return;
    }
    // Catches text framed by rows of marks, such as "=== まとめ ===". Rows without letters or
    // hiragana have mostly left at the earlier test.
    if (in(H[0], {12, 18, 19}) && in(T[0], {12, 18, 19}) && in(H[1], {12, 18, 19}) && in(T[1], {12, 18, 19}) &&
        in(H[2], {12, 18, 19}) && in(T[2], {12, 18, 19})) {
        state = kEnds;
        return;
    }
    // A leading symbol such as ●, a two-unit label in brackets such as (10), or a single letter
    // with a closing bracket such as "a)" starts a list item.
    if (H[0] == 12 || (H[0] == 7 && H[3] == 10) || (H[0] == 8 && H[3] == 11) ||
        (H[0] == 2 && (H[1] == 10 || H[1] == 11))) {
        flags.set(kHeadingLike);
        return;
    }
    // d is the width of the current run of blanks within the first ten units. An ideographic space
    // and a space give 2 + 1 = 3, enough for a gap between columns; two plain spaces give 2 and
    // are not. Other units set it back to 0.
    int d = 0;
    for (int k : H) {
        if (k == 17 || k == 22) {
            flags.set(kHeadingLike);
            return;
        }
        if (k == 20) {
            d += 2;
        } else if (k == 21) {
            d += 1;
        } else {
            d = 0;
        }
        if (d >= 3) {
            flags.set(kHeadingLike);
            return;
        }
    }
    std::size_t j = 0;
    while (j < H.size() && isDigitLike(H[j])) ++j;
    if (j < H.size()) {
        // For "1-2." the scan passes 1, - and 2, stops at j = 3 and finds the period. A number
        // that fills all ten slots gives no label.
        if (j > 0 && isLabelEnd(H[j])) {
            flags.set(kHeadingLike);
            return;
        }
        if (j == 0 && (H[0] == 7 || H[0] == 8)) {
            std::size_t m = 1;
            while (m < H.size() && isDigitLike(H[m])) ++m;
            // The same label inside brackets, at other lengths than the test above: "(1)" stops at
            // m = 2 on the closing bracket. An empty pair stops at m = 1 and does not count.
            if (m < H.size() && m != 1 && isLabelEnd(H[m])) {
                flags.set(kHeadingLike);
                return;
            }
        }
    }
    // Classes 13 and 14 are included because small kana, ー, 々, を and ん are as unlikely to begin a
    // sentence as a closing bracket or a comma. Lines already returned by a test above do not get
    // this flag.
    if (in(H[0], {13, 14, 10, 11, 9, 3, 4, 5})) flags.set(kStartsWithClosing);
}

}  // namespace zmprf
