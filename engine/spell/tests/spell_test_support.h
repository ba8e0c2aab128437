// Small spelling dictionaries built inside a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_format.h"

namespace zmprf::spell::testing {

inline EntrySpec valid(const std::string& word) { return EntrySpec{word, kEntryValid, 0, {}, {}}; }
inline EntrySpec variant(const std::string& word, int kind, const std::string& other) {
    return EntrySpec{word, kind, 0, {other}, {}};
}
inline EntrySpec misspelling(const std::string& word, int errorClass, std::vector<std::string> corrections) {
    return EntrySpec{word, kEntryMisspelling, static_cast<uint8_t>(errorClass), std::move(corrections), {}};
}
inline EntrySpec phrase(const std::string& word, int kind, const std::string& next, int tag,
                        std::vector<std::string> corrections = {}) {
    return EntrySpec{word, kind, 0, {}, {PhraseItem{static_cast<uint8_t>(tag), next, std::move(corrections)}}};
}

inline std::string buildImage(DictionaryKind kind, const std::vector<EntrySpec>& entries) {
    SpellDictionaryWriter writer(kind, "test");
    std::string error;
    for (const EntrySpec& entry : entries) EXPECT_TRUE(writer.add(entry, error)) << error;
    std::string image;
    EXPECT_TRUE(writer.build(image, error)) << error;
    return image;
}

}  // namespace zmprf::spell::testing
