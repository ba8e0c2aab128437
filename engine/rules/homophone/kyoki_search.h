// The co-occurrence search of one clause: ClauseQuery builds the key from the clause's reading, KyokiSearch
// runs it through the co-occurrence engine's query interface and keeps the results as raw records in one
// buffer, and KyokiEntry is the parsed view of one result through which the pair matcher reads the
// co-occurrence fields. Every length and count read from a result is bounded by the result's own extents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/cooccurrence_getter.h"
#include "engine/rules/homophone/clause_list.h"

namespace zmprf {

// A bounded identifier collection.
template <class Id>
class EntryManager {
public:
    virtual ~EntryManager() = default;
    virtual void reset() {
        ids.clear();
        enabled = true;
    }
    virtual bool accepts(Id id) const {
        (void)id;
        return enabled;
    }
    bool enabled = true;
    std::vector<Id> ids;
};

// Synonym ids of an example: 0x1000-0x1FFF and 0xA000-0xAFFF are not ids of words; at most 16, each once.
class SynonymTable : public EntryManager<uint16_t> {
public:
    bool accepts(uint16_t id) const override;
};

// Notation-variant ids of an example; enabled means "not loaded yet".
class YureIdTable : public EntryManager<uint32_t> {};

// One result of a search, as positions into the search buffer.
struct KyokiRecord {
    uint32_t identifier = 0;
    uint16_t part1 = 0;  // start of part 1
    uint16_t part2 = 0;  // start of part 2 (end of part 1)
    uint16_t codes = 0;  // start of the case codes (end of part 2)
    uint16_t area2 = 0;  // start of the second output area
    uint16_t word = 0;   // start of the example word (UTF-16LE)
    uint16_t wordLength = 0;
    // "record byte 16 + i" is features[i]: the example's feature bytes, 13-18 masked by the clause's.
    std::array<uint8_t, 19> features{};
    std::array<uint8_t, 19> unmasked{};  // the example's feature bytes as the engine gave them
    uint8_t attribute19 = 0;
    uint8_t codeCount = 0;
    uint8_t area2Length = 0;
    uint8_t usable = 0;  // 1 when the result has part data

    uint8_t byte(int recordByte) const {
        if (recordByte == 35) return attribute19;
        return recordByte >= 16 && recordByte < 35 ? features[static_cast<std::size_t>(recordByte - 16)] : 0;
    }
    // Form class: 1 a verb (byte 31 > 3 or byte 32 > 7), 2 an adjective-like word (31 or 32 & 3), 3 a
    // nominal with a predicate use (30 & 3), else 0.
    int formClass() const;
    // byte 31 < 4, byte 32 & 0xFB = 0, byte 31 & 3 = 0, byte 30 & 2 = 0.
    bool isPlainForm() const;
};

class ClauseQuery;

// A parsed result.
class KyokiEntry {
public:
    // A view of one list of direct examples: [begin, end) within the buffer and the count it announces.
    struct List {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        uint32_t count = 0;
        bool present() const { return begin != nullptr; }
    };

    // Parses `record` of `query`'s buffer; false for an unusable record (no part data) or a malformed one.
    bool parse(const ClauseQuery* query, const uint8_t* bytes, const KyokiRecord* record);

    const ClauseQuery* query() const { return query_; }
    const KyokiRecord* record() const { return record_; }
    std::u16string word() const { return std::u16string(word_, wordLength_); }
    std::size_t wordLength() const { return wordLength_; }
    // The direct-example lists 2a and 2b.
    List list2a() const { return list2a_; }
    List list2b() const { return list2b_; }
    // Key k (0-5) of the category fields: its two bytes, or null.
    const uint8_t* key(int k) const;
    // Items k (0-7) of the category fields, each of itemSize(k) bytes; count 0 when absent.
    struct Items {
        const uint8_t* begin = nullptr;
        uint32_t count = 0;
        bool present() const { return begin != nullptr; }
    };
    Items items(int k) const;
    static int itemSize(int k);
    // The part-3 codes (two bytes each) and the case codes (two bytes each) of the result.
    Items part3Codes() const;
    Items caseCodes() const;
    // Whether one of the case codes starts with `first`.
    bool hasCaseCode(uint8_t first) const;
    const SynonymTable& synonyms() const { return synonyms_; }

    // The key of the entry's clause (its reading from its start up to the key end), what follows the key
    // (the rest) and what follows the key and the conjugating part (the tail; the conjugating part stays
    // in it when the clause's attribute byte 14 & 3 is set).
    std::string keyReading() const;
    std::string rest() const;
    std::string tail() const;
    // The prefix text of the clause + the word; empty for an empty word.
    std::u16string shortText() const;
    // shortText, followed by what follows the clause's head word when the reading goes on after the key.
    std::u16string displayText() const;
    // The word completed to its dictionary form by its features.
    std::u16string baseForm() const;
    // Loads the notation-variant ids of the word through the morphological engine (once per parse); true
    // when it has some.
    bool loadVariantIds(class DictionaryEngine* morphEngine);
    // 1 when both entries share a variant id, 2 when they share a synonym, 0 otherwise.
    int relationTo(KyokiEntry& other, class DictionaryEngine* morphEngine);

private:
    const ClauseQuery* query_ = nullptr;
    const uint8_t* bytes_ = nullptr;
    const KyokiRecord* record_ = nullptr;
    std::array<uint16_t, 16> fields_{};
    std::array<uint16_t, 16> counts_{};
    List list2a_;
    List list2b_;
    uint16_t part3_ = 0;
    SynonymTable synonyms_;
    YureIdTable variants_;
    char16_t word_[81] = {};
    std::size_t wordLength_ = 0;
};

// The case codes: the first six are put in a record for the particle bits of its example, the seventh
// (0x10, 0xFF) stands for any case.
inline constexpr uint8_t kCaseCodes[7][2] = {{0x10, 0x01}, {0x10, 0x02}, {0x10, 0x03}, {0x11, 0x01},
                                             {0x12, 0x01}, {0x13, 0x01}, {0x10, 0xFF}};

class KyokiSearch {
public:
    static constexpr uint32_t kCapacity = 4096;
    static constexpr uint32_t kLimit = 64;

    KyokiSearch() { records_.reserve(kLimit); }
    // Runs the search for `key` (at most 32 bytes) with the clause attributes; true when a compatible result
    // was kept. Collection ends quietly at 64 results, at a full buffer or when the engine has no more.
    bool search(CoOccurrenceGetter& engine, const std::string& key, const ClauseAttributes& attributes);
    // Whether an example with features `e` fits a clause with the (widened) attributes `f`.
    static bool isCompatible(const uint8_t* f, const uint8_t* e);
    // F: the clause attributes widened by the key's features k (null: none).
    static void widenMask(const ClauseAttributes& attributes, const uint8_t* k, uint8_t* f);

    const std::vector<KyokiRecord>& records() const { return records_; }
    const uint8_t* buffer() const { return buffer_.data(); }

private:
    bool appendRecord(const KelvisSearch& result, const uint8_t* f);

    std::vector<uint8_t> buffer_;
    uint32_t writePos_ = 2;
    std::vector<KyokiRecord> records_;
};

// The co-occurrence search of one clause.
class ClauseQuery {
public:
    // Searches the clause's key (its reading up to the end of its head word, or up to `fixedEnd` when that is
    // not 0); false when the clause has no attributes or reading, or nothing compatible was found.
    bool run(CoOccurrenceGetter& engine, const ClauseCursor& clause, uint32_t fixedEnd);
    // The first usable entry whose word is the clause's own head word; null when none.
    const KyokiEntry* firstOwnEntry();
    // The record at `index` parsed into the scratch entry (false when unusable).
    bool entryAt(std::size_t index, KyokiEntry& entry) const;

    const ClauseCursor& cursor() const { return cursor_; }
    const std::string& reading() const { return reading_; }
    uint32_t keyStart() const { return keyStart_; }
    uint32_t keyEnd() const { return keyEnd_; }
    uint32_t extraLength() const { return extraLength_; }
    uint32_t prefixTextLength() const { return prefixTextLength_; }
    const KyokiSearch& search() const { return search_; }
    const ClauseAttributes& attributes() const { return attributes_; }

private:
    ClauseCursor cursor_;
    ClauseAttributes attributes_;
    std::string reading_;
    uint32_t keyEnd_ = 0;
    uint32_t extraLength_ = 0;
    uint32_t keyStart_ = 0;
    uint32_t prefixTextLength_ = 0;
    KyokiSearch search_;
    KyokiEntry scratch_;
};

}  // namespace zmprf
