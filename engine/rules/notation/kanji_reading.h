// Which part of a word's reading one of its kanji stands for: the word's characters are laid over its reading,
// each kanji taking one of its readings (voiced at the start, 本棚 ホン|ダナ; cut to っ at the end, 学校
// ガッ|コウ) and each kana itself, so that a kanji can be replaced by the kana it is read with in that word and
// the sentence still reads (届ける: 届 is とど, not とどける or かい).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zmprf::kanji {

// The readings of a kanji (hiragana or katakana, the kanji's own part without okurigana); an empty list
// when the kanji has none known, and it may then stand for any part of the reading. A reading with a leading
// "+" (a stem with okurigana, 申 +もうし) counts only in a word of several kanji (申込), not for a kanji alone.
using KanjiReadings = std::function<std::vector<std::u16string>(char16_t)>;

// The parts of `reading` (katakana) that the character at `index` of `surface` stands for, in hiragana, in
// the order its readings are listed; the parts of every way the whole surface can be laid over the whole
// reading. A reading is voiced at its start inside the word, and on the word's first kanji only when `joined`
// (the word goes on from a noun or an affix before it, 宝 + 箱 バコ). When no way fits with the listed readings
// of that character, the one part it takes when it may stand for any text, provided kana follow it (and only
// kana) in the word and the part begins one of its listed readings (a stem cut otherwise than the list cuts
// it; a kanji with no listed readings may also end the word); a word read as a whole (今日, 時計, 部屋, 叔母,
// 寄席) gives nothing. Beside a kanji without listed
// readings a part is given only when it is the one that fits. Empty when nothing fits or the reading is no
// kana.
// Whether a compound may voice a reading that begins with this kana (か → が, は → ば ぱ: 連濁).
bool mayBeVoiced(char16_t kana);

// The kana before voicing (が → か, ぱ → は); the kana itself where it is no voiced one.
char16_t unvoiced(char16_t kana);

std::vector<std::u16string> readingPartsOf(const std::u16string& surface, const std::u16string& reading,
                                           std::size_t index, const KanjiReadings& readings, bool joined = false);

}  // namespace zmprf::kanji
