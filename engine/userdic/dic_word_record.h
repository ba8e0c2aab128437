// The engine-side form of a user-dictionary word with its correction candidates, shared by the dictionary
// utility, the user-dictionary engine and the word lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zmprf {

// A correction candidate: replacement text, part-of-speech name (empty: the word's own) and comment.
struct AlternativeRecord {
    std::u16string Hyoki;
    std::u16string Part;
    std::u16string Comment;
    bool operator==(const AlternativeRecord&) const = default;
};

struct DicWordRecord {
    std::u16string Yomi;                        // reading, at most 100 units, may be empty
    std::u16string Hyoki;                       // written form, 1-100 units
    std::u16string Part;                        // part-of-speech name; empty stands for "名詞サ変"
    std::u16string Reason;                      // at most 200 units
    std::u16string Comment;                     // at most 200 units
    std::vector<AlternativeRecord> candidates;  // only the first five are used
    uint16_t Cost = 0;                          // 0: none
    uint16_t Level = 0;                         // 0: none
    bool operator==(const DicWordRecord&) const = default;
};

inline constexpr size_t kMaxCandidates = 5;
inline constexpr char16_t kDefaultPartName[] = u"名詞サ変";

// Merges records as the batch operations do: from the last to the first, each copies its Hyoki, Yomi, Part and
// Cost and sets Level to 0; a non-empty Comment is copied; a record without Comment gives its Reason when not
// empty and its candidates when it has any. An empty list leaves out as it was.
void mergeWordRecords(const std::vector<DicWordRecord>& records, DicWordRecord& out);

// Whether the text holds a unit below U+0020.
bool containsControlChar(const std::u16string& text);

}  // namespace zmprf
