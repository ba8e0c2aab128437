// Context words around a name: a word that, standing right before or after a name in the way its record
// describes, shows that the name is part of another expression (セイロンティー, ビルマの竪琴, ミス・サイゴン,
// 横浜市役所). The changed-name and prefecture-name checks keep lists of them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/iterator.h"

namespace zmprf {

struct ContextWord {
    std::u16string word;
    // 1: the word comes after the name; 0: before it.
    uint8_t follows = 1;
    // 0: nothing may stand between; 1: a phrase "・" or "･" may; 2: a phrase that passes the clause test may.
    uint16_t separatorRule = 0;
    // The particle that may join the two, as bits: 1 none, 2 ガ, 4 ヲ, 8 ニ, 0x10 ヘ, 0x20 ト, 0x40 デ,
    // 0x80 ヨリ, 0x100 カラ, 0x200 ノ, 0x400 ハ, 0x800 モ. 1 also lets the word follow inside the name's phrase.
    uint16_t particleMask = 1;
};

// Whether the record's word stands next to the name of `length` UTF-16 units that begins at `name`.
bool matchesContextWord(const ContextWord& record, const MorphemeIterator& name, uint32_t length);

}  // namespace zmprf
