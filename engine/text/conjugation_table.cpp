// The conjugation-ending table: for each conjugation type (and five-step row) its endings with the form masks
// they serve. Entry order matters: the first entry that matches a morpheme is used.
#include "engine/text/conjugator.h"

#include <iterator>

namespace zmprf {

namespace {

// A requested form mask selects the endings that share a bit with it. The six masks here have no
// bit in common, so a one-bit request finds at most one ending: 0x80 gives か, 0x40 gives き, 0x08
// or 0x04 gives け. The い entry has no bit in the low byte, so only a bit for what follows the word
// can select it, as in 書い before て.
constexpr ConjugationEnding kEndings0[] = {{u"か", 0x00E80080}, {u"こ", 0x01000000}, {u"き", 0x80000040},
                                           {u"い", 0x0C010000}, {u"く", 0x42108030}, {u"け", 0x0004000C}};
// Same masks as kEndings0. The table entry for this row sets the voiced flag, so い with the suffix
// て comes out as いで, as in 泳いで.
constexpr ConjugationEnding kEndings1[] = {{u"が", 0x00E80080}, {u"ご", 0x01000000}, {u"ぎ", 0x80000040},
                                           {u"い", 0x0C010000}, {u"ぐ", 0x42108030}, {u"げ", 0x0004000C}};
// し joins the masks 0x80000040 and 0x0C010000, which the other five-step rows split over two
// endings, so five entries cover the same bits as six.
constexpr ConjugationEnding kEndings2[] = {
    {u"さ", 0x00E80080}, {u"そ", 0x01000000}, {u"し", 0x8C010040}, {u"す", 0x42108030}, {u"せ", 0x0004000C}};
constexpr ConjugationEnding kEndings3[] = {{u"た", 0x00E80080}, {u"と", 0x01000000}, {u"ち", 0x80000040},
                                           {u"っ", 0x0C010000}, {u"つ", 0x42108030}, {u"て", 0x0004000C}};
constexpr ConjugationEnding kEndings4[] = {{u"な", 0x00E80080}, {u"の", 0x01000000}, {u"に", 0x80000040},
                                           {u"ん", 0x0C010000}, {u"ぬ", 0x42108030}, {u"ね", 0x0004000C}};
constexpr ConjugationEnding kEndings5[] = {{u"は", 0x00E80080}, {u"ほ", 0x01000000}, {u"ひ", 0x80000040},
                                           {u"っ", 0x0C010000}, {u"ふ", 0x42108030}, {u"へ", 0x0004000C}};
constexpr ConjugationEnding kEndings6[] = {{u"ば", 0x00E80080}, {u"ぼ", 0x01000000}, {u"び", 0x80000040},
                                           {u"ん", 0x0C010000}, {u"ぶ", 0x42108030}, {u"べ", 0x0004000C}};
constexpr ConjugationEnding kEndings7[] = {{u"ま", 0x00E80080}, {u"も", 0x01000000}, {u"み", 0x80000040},
                                           {u"ん", 0x0C010000}, {u"む", 0x42108030}, {u"め", 0x0004000C}};
constexpr ConjugationEnding kEndings8[] = {{u"ら", 0x00E80080}, {u"ろ", 0x01000000}, {u"り", 0x80000040},
                                           {u"っ", 0x0C010000}, {u"る", 0x42108030}, {u"れ", 0x0004000C}};
// The irrealis is わ, not あ: 買う gives 買わ.
constexpr ConjugationEnding kEndings9[] = {{u"わ", 0x00E80080}, {u"お", 0x01000000}, {u"い", 0x80000040},
                                           {u"っ", 0x0C010000}, {u"う", 0x42108030}, {u"え", 0x0004000C}};
// Differs from kEndings8 only in the continuative, which is い instead of り: ござ gives ござい.
constexpr ConjugationEnding kEndings10[] = {{u"ら", 0x00E80080}, {u"ろ", 0x01000000}, {u"い", 0x80000040},
                                            {u"っ", 0x0C010000}, {u"る", 0x42108030}, {u"れ", 0x0004000C}};
// Differs from kEndings0 only at 0x0C010000, which has っ instead of い, as in 行っ.
constexpr ConjugationEnding kEndings11[] = {{u"か", 0x00E80080}, {u"こ", 0x01000000}, {u"き", 0x80000040},
                                            {u"っ", 0x0C010000}, {u"く", 0x42108030}, {u"け", 0x0004000C}};
// The empty ending means that the bare stem serves the form, irrealis and continuative among them.
// One bit can select several endings: 0x04 gives ろ and then よ, and that order becomes the stem
// order. よ is listed twice, so a mask with both 0x04 and 0x01000000 collects it twice until
// removeDuplicateStems drops one.
constexpr ConjugationEnding kEndings12[] = {{u"", 0x8C3D00C0},   {u"る", 0x42108030}, {u"れ", 0x00000008},
                                            {u"ろ", 0x00040004}, {u"よ", 0x00000004}, {u"よ", 0x01000000},
                                            {u"さ", 0x00800000}, {u"ら", 0x00400000}};
// う serves only 0x00020000, the form for which applySoundChange alters an adjective stem: 美し
// becomes 美しゅ, and with う the result is 美しゅう.
constexpr ConjugationEnding kEndings13[] = {{u"から", 0x00080000}, {u"かろ", 0x01000080}, {u"かっ", 0x08000000},
                                            {u"く", 0x04200040},   {u"い", 0x52008030},   {u"けれ", 0x00000008},
                                            {u"う", 0x00020000}};
// Several endings share a bit here, and a conjugator keeps the first three matches. 0x08000000
// gives exactly three: だっ, でし, であっ. The wider mask 0x30 matches だ, な, です and である, so である is
// dropped; reordering entries changes which forms survive.
constexpr ConjugationEnding kEndings14[] = {{u"だろ", 0x01000000},   {u"でしょ", 0x01000000}, {u"だっ", 0x08000000},
                                            {u"でし", 0x08000000},   {u"であっ", 0x08000000}, {u"で", 0x00220040},
                                            {u"であり", 0x80000000}, {u"に", 0x00000040},     {u"", 0x76000001},
                                            {u"だ", 0x00000020},     {u"な", 0x00008010},     {u"です", 0x02008020},
                                            {u"である", 0x02008030}, {u"なら", 0x00080008}};
// し appears twice with different masks because せ stands between them in stem order. A request for
// 0x00100000 collects し, する and す, which fills the three stems.
constexpr ConjugationEnding kEndings15[] = {
    {u"さ", 0x00C00080},   {u"し", 0x00310000},   {u"せ", 0x00080000},   {u"し", 0x8C000040}, {u"する", 0x42108030},
    {u"すれ", 0x00000008}, {u"せよ", 0x00000004}, {u"しろ", 0x00040004}, {u"す", 0x00100000}, {u"しよ", 0x01000000}};
// The endings are spelled in kana only. For a surface written with 来, fixIrregularStem swaps the
// first kana for the kanji, so くれ becomes 来れ.
constexpr ConjugationEnding kEndings16[] = {{u"こ", 0x00380080},   {u"き", 0x8C010040},   {u"くる", 0x42108030},
                                            {u"くれ", 0x00000008}, {u"こい", 0x00040004}, {u"こよ", 0x01000000},
                                            {u"こさ", 0x00800000}, {u"こら", 0x00400000}};
// Same endings as kEndings15, for conjugation type 0x0040; fixIrregularStem handles both types
// with the mask 0x0440.
constexpr ConjugationEnding kEndings17[] = {
    {u"さ", 0x00C00080},   {u"し", 0x00310000},   {u"せ", 0x00080000},   {u"し", 0x8C000040}, {u"する", 0x42108030},
    {u"すれ", 0x00000008}, {u"せよ", 0x00000004}, {u"しろ", 0x00040004}, {u"す", 0x00100000}, {u"しよ", 0x01000000}};
constexpr ConjugationEnding kEndings18[] = {{u"こ", 0x00380080},   {u"き", 0x8C010040},   {u"くる", 0x42108030},
                                            {u"くれ", 0x00000008}, {u"こい", 0x00040004}, {u"こよ", 0x01000000},
                                            {u"こさ", 0x00800000}, {u"こら", 0x00400000}};
// Equals kEndings20 plus a final ず. That ending makes 0x20 return three stems, じる, ずる and ず, where
// kEndings20 returns two.
constexpr ConjugationEnding kEndings19[] = {
    {u"ざ", 0x00000080},   {u"じ", 0x00310000},   {u"ぜ", 0x000C0000},   {u"じ", 0x8C040040},   {u"じる", 0x42008030},
    {u"ずる", 0x42108030}, {u"ずれ", 0x00000008}, {u"じろ", 0x00040004}, {u"じよ", 0x00000004}, {u"じよ", 0x01000000},
    {u"じさ", 0x00800000}, {u"じら", 0x00400000}, {u"ず", 0x00100020}};
constexpr ConjugationEnding kEndings20[] = {{u"ざ", 0x00000080},   {u"じ", 0x00310000},   {u"ぜ", 0x000C0000},
                                            {u"じ", 0x8C040040},   {u"じる", 0x42008030}, {u"ずる", 0x42108030},
                                            {u"ずれ", 0x00000008}, {u"じろ", 0x00040004}, {u"じよ", 0x00000004},
                                            {u"じよ", 0x01000000}, {u"じさ", 0x00800000}, {u"じら", 0x00400000}};
// No ending here serves irrealis, hypothetical or imperative, so fillEndings fails when only those
// bits are requested.
constexpr ConjugationEnding kEndings21[] = {
    {u"たら", 0x00080000}, {u"と", 0x00000040}, {u"たる", 0x00008010}, {u"", 0x00000001}};

}  // namespace

// Rows 0 to 11 share type 0x8000 and are told apart by the row mask; the later rows are found by
// type alone and leave the row mask at 0. The last field voices a suffix such as た after い or ん.
// It is false for type 0x1000 because fillEndings derives the flag from the form mask there.
// std::size keeps the counts in step with the arrays.
const ConjugationEntry kConjugationEndingTable[kConjugationEntryCount] = {
    {0x8000, 0x4000, kEndings0, std::size(kEndings0), false},    // 0
    {0x8000, 0x2000, kEndings1, std::size(kEndings1), true},     // 1
    {0x8000, 0x1000, kEndings2, std::size(kEndings2), false},    // 2
    {0x8000, 0x0800, kEndings3, std::size(kEndings3), false},    // 3
    {0x8000, 0x0400, kEndings4, std::size(kEndings4), true},     // 4
    {0x8000, 0x0010, kEndings5, std::size(kEndings5), false},    // 5
    {0x8000, 0x0200, kEndings6, std::size(kEndings6), true},     // 6
    {0x8000, 0x0100, kEndings7, std::size(kEndings7), true},     // 7
    {0x8000, 0x0080, kEndings8, std::size(kEndings8), false},    // 8
    {0x8000, 0x8000, kEndings9, std::size(kEndings9), false},    // 9
    {0x8000, 0x0020, kEndings10, std::size(kEndings10), false},  // 10
    {0x8000, 0x0040, kEndings11, std::size(kEndings11), false},  // 11
    {0x4000, 0x0000, kEndings12, std::size(kEndings12), false},  // 12
    {0x2000, 0x0000, kEndings13, std::size(kEndings13), false},  // 13
    {0x1000, 0x0000, kEndings14, std::size(kEndings14), false},  // 14
    {0x0400, 0x0000, kEndings15, std::size(kEndings15), false},  // 15
    {0x0200, 0x0000, kEndings16, std::size(kEndings16), false},  // 16
    {0x0040, 0x0000, kEndings17, std::size(kEndings17), false},  // 17
    {0x0080, 0x0000, kEndings18, std::size(kEndings18), false},  // 18
    {0x0100, 0x0000, kEndings19, std::size(kEndings19), false},  // 19
    {0x0020, 0x0000, kEndings20, std::size(kEndings20), false},  // 20
    {0x0800, 0x0000, kEndings21, std::size(kEndings21), false},  // 21
};

}  // namespace zmprf
