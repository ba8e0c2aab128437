// Ordered walks over a key index: the next or previous key in key order from a given key.
// Keys compare unit by unit as unsigned 16-bit values, a prefix first; in the trie each level lists
// the terminal (end of key) before the byte children, which gives the same order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/dic_data.h"

namespace zmprf {

class CDicKeyIndex;

// One level of a walk: the sorted children of one trie cell and a position among them.
class CDicTree : public CKPObject {
public:
    uint32_t ClassId() const override { return kIdDicTree; }
    int64_t node = 0;
    std::vector<uint16_t> codes;  // terminal first (when present), then byte codes ascending
    std::vector<int64_t> cells;   // parallel to codes
    int32_t position = 0;
};

// The walk state of one key index: levels from the root to the current position and the last key found.
class CDicBcList : public CKPObject {
public:
    explicit CDicBcList(const CDicKeyIndex& index) : index_(index) {}
    uint32_t ClassId() const override { return kIdDicBcList; }

    // direction +1: first key greater than (strict) or not less than the key; -1: last key less than
    // (strict) or not greater than it. Result: the terminal cell of the hit, 0 when none.
    int64_t Walk(int direction, bool strict, const char16_t* key);
    const char16_t* Key() const { return hasKey_ ? key_.c_str() : nullptr; }

private:
    void Expand(int64_t node, CDicTree& level) const;
    bool Push(int64_t node);
    bool Normalise(int direction);
    bool Advance(int direction);
    bool DescendToLeaf(int direction);
    int64_t NextLeaf(int direction);
    int64_t Position(int direction, bool strict, const std::vector<uint16_t>& codes);
    void BuildKey();

    const CDicKeyIndex& index_;
    std::vector<CDicTree> levels_;
    std::u16string key_;
    bool hasKey_ = false;
};

}  // namespace zmprf
