// The idiom table: misused idioms and their corrections, keyed by text in a double-array trie over
// the two bytes of each UTF-16 unit; each key's value is a serialised candidate group.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/dicstore/replace_data.h"

namespace zmprf {

class DoubleArrayTrie {
public:
    static constexpr int32_t kDefaultCells = 8192;
    DoubleArrayTrie() { reset(kDefaultCells); }

    void reset(int32_t cells);
    // Length in units of the longest key that is a prefix of the NUL-terminated text.
    int32_t longestPrefix(const char16_t* text) const;
    // Value number of the exact key of `length` units; 0 when absent.
    int32_t lookup(const char16_t* text, int32_t length) const;
    // The longest matching key's length; out holds its value (empty when the value number is not stored).
    int32_t search(const char16_t* text, std::vector<uint8_t>& out) const;
    bool load(const std::vector<uint8_t>& bytes);
    void save(std::vector<uint8_t>& out) const;
    // Builds a trie of the keys (non-empty, without NUL units, no duplicates) with their values.
    bool build(std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries);

    int32_t capacity() const { return static_cast<int32_t>(base_.size()); }
    int32_t maxIndex() const { return maxIndex_; }
    size_t valueCount() const { return values_.size(); }

private:
    // A cell index that lies inside the arrays and within the cells in use.
    bool inUse(int64_t t) const { return t >= 0 && t <= maxIndex_ && t < static_cast<int64_t>(base_.size()); }
    int64_t step(int64_t s, int32_t code) const;  // the child cell or -1

    std::vector<int32_t> base_, check_;
    int32_t maxIndex_ = 2;
    std::vector<std::vector<uint8_t>> values_;
};

// Idiom table (kind 80).
class TblInfoKanyouAyamari : public PrfTableBase {
public:
    TblInfoKanyouAyamari() : PrfTableBase(kTblInfoKanyouAyamari) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoKanyouAyamari(*this); }
    // The longest idiom starting at the text: its length with out filled, or 0 (out cleared).
    int32_t find(const char16_t* text, CommonReplaceData& out) const;

    DoubleArrayTrie trie;
};

// The value format of an idiom: comment, then the candidates.
std::vector<uint8_t> serialiseIdiomValue(const CommonReplaceData& data);

}  // namespace zmprf
