// Small spelling dictionaries built inside a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_format.h"

namespace zmprf::spell::testing {

// Helpers that make one dictionary entry each, for buildImage to pass through the writer into an
// image returned as a string.
inline NewEntry valid(const std::string& word) { return NewEntry{word, kEntryValid, 0, {}, {}}; }
// The other spelling takes the list slot that misspelling() fills with corrections.
inline NewEntry variant(const std::string& word, int kind, const std::string& other) {
    return NewEntry{word, kind, 0, {other}, {}};
}
inline NewEntry misspelling(const std::string& word, int errorClass, std::vector<std::string> corrections) {
    return NewEntry{word, kEntryMisspelling, static_cast<uint8_t>(errorClass), std::move(corrections), {}};
}
// Corrections belong to the phrase item, not the entry, whose own list stays empty; tag is cut to
// eight bits.
inline NewEntry phrase(const std::string& word, int kind, const std::string& next, int tag,
                       std::vector<std::string> corrections = {}) {
    return NewEntry{word, kind, 0, {}, {PhraseItem{static_cast<uint8_t>(tag), next, std::move(corrections)}}};
}

inline std::string buildImage(DictionaryKind kind, const std::vector<NewEntry>& entries) {
    SpellDictionaryWriter writer(kind, "test");
    std::string error;
    // EXPECT, as ASSERT cannot return from a non-void function: a refused entry fails the test,
    // yet the remaining ones are still added.
    for (const NewEntry& entry : entries) EXPECT_TRUE(writer.add(entry, error)) << error;
    std::string image;
    EXPECT_TRUE(writer.build(image, error)) << error;
    return image;
}

}  // namespace zmprf::spell::testing
