// The English variant table: the container of packed word lists that the regulator loads when an English
// variant mode is set. Layout (little-endian): a word 1; 35 (code value, code length in bits) pairs of the
// prefix code, one per symbol; two zero words; the longest and shortest code lengths; the entry counts of
// lists 1-3, each followed by an unread word; then list 1 (two strings an entry: a word and its partner),
// list 2 (one string: words that the spelling rules of mode 3 apply to) and list 3 (three strings: a word,
// its mode-2 and its mode-3 canonical form). Every string is a packed word: a length byte and that many
// bytes. Lists are sorted by the packed bytes of their first string, length byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::regulation {

class RegulationTable {
public:
    struct Entry {
        std::vector<std::string> strings;  // lower-case words; "$" regulates a word to nothing
    };

    // The table built from the project's word lists (data/regulation/english-*.tsv), made once per
    // process and shared read-only; null when it cannot be built.
    static std::shared_ptr<const RegulationTable> builtIn();
    // The container bytes of the built-in table.
    static const std::vector<std::uint8_t>& builtInContainer();

    // Writes a container with the project's prefix code. Entries are sorted here.
    static std::vector<std::uint8_t> buildContainer(std::vector<Entry> list1, std::vector<Entry> list2,
                                                    std::vector<Entry> list3);
    // Reads a container; null when it is truncated or malformed (every length is bounds-checked).
    static std::shared_ptr<const RegulationTable> load(const std::vector<std::uint8_t>& container);

    // The partner string (1 or 2) of word in list (1-3); nullopt when the word is not listed, cannot be
    // packed, or its partner decodes to nothing.
    std::optional<std::string> lookup(int list, std::string_view word, int partner) const;
    bool contains(int list, std::string_view word) const;
    std::size_t entryCount(int list) const;

    // A word packed with this table's code (length byte first); empty when a character has no code or the
    // packed form would not fit in 23 bytes.
    std::string pack(std::string_view word) const;
    // The word of a packed string; nullopt when the bits do not decode.
    std::optional<std::string> unpack(const std::uint8_t* packed, std::size_t available) const;

private:
    RegulationTable() = default;
    const std::uint8_t* findEntry(int list, std::string_view word) const;
    std::size_t entryStrings(int list) const { return list == 1 ? 2 : list == 2 ? 1 : 3; }

    std::array<std::uint32_t, 35> codeValues_{};
    std::array<std::uint32_t, 35> codeLengths_{};
    std::uint32_t longest_ = 0;
    std::uint32_t shortest_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::array<std::vector<std::size_t>, 3> index_;  // entry start offsets in bytes_
};

}  // namespace zmprf::regulation
