// Record model base: the roots of every record kept in a dictionary entry or in a dictionary's
// application area, and the container of one entry's additional-information ("add-info") records.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/foundation/byte_archive.h"
#include "engine/foundation/counted_ptr.h"

namespace zmprf {

// Kinds of add-info records. Kind 12 is not used.
enum PrfAddInfoKind : std::uint32_t {
    kAddInfoTangoId = 1,           // word identifiers
    kAddInfoYureNo = 2,            // notation-variant numbers
    kAddInfoDouonYoureiNo = 3,     // homophone usage-example group
    kAddInfoHyougaijiDaitai = 4,   // substitutes for kanji outside the standard table
    kAddInfoHyougaijiKakko = 5,    // forms with the reading in brackets
    kAddInfoHyougaijiMaze = 6,     // mixed kanji and kana forms
    kAddInfoHyougaijiInfo = 7,     // information value on kanji outside the standard table
    kAddInfoOkuriganaHonsoku = 8,  // main okurigana spellings
    kAddInfoOkuriganaKouyou = 9,   // okurigana spellings for official use
    kAddInfoKouyoubun = 10,        // official-document notations
    kAddInfoHaitouMigakusyu = 11,  // grade-allocation values
    kAddInfoKasaneKotoba = 13,     // redundant expressions
    kAddInfoSystemReplace = 14,    // system replacements
    kAddInfoUserReplace = 240,     // user replacements
    kAddInfoNumeralDetail = 255,   // numeral details
};

// Kinds of information tables.
enum PrfTableKind : std::uint32_t {
    kTblInfoMessage = 1,
    kTblInfoKanjiKijyun = 16,
    kTblInfoKyuujiSinji = 32,
    kTblInfoTani = 48,
    kTblInfoDouonYourei = 64,
    kTblInfoKanyouAyamari = 80,
    kTblInfoKanjiOnPress = 96,
};

// Base of the per-word add-info records. The kind is an 8-bit value fixed at construction.
class PrfAddInfoBase : public ArchivableData {
public:
    explicit PrfAddInfoBase(std::uint8_t kind) : kind_(kind) {}
    ~PrfAddInfoBase() override = default;

    std::uint32_t getKind() const { return kind_; }

    // A new record of the same class and content; the caller owns it.
    virtual PrfAddInfoBase* clone() const = 0;
    // Copies other's content when other has the same kind (and is not this record); otherwise nothing.
    virtual PrfAddInfoBase& assign(const PrfAddInfoBase& other) = 0;

protected:
    PrfAddInfoBase(const PrfAddInfoBase&) = default;
    PrfAddInfoBase& operator=(const PrfAddInfoBase&) = default;

private:
    std::uint32_t kind_;
};

// Base of the information tables a dictionary holds as a whole.
class PrfTableBase : public ArchivableData {
public:
    explicit PrfTableBase(std::uint32_t kind) : kind_(kind) {}
    ~PrfTableBase() override = default;

    std::uint32_t getKind() const { return kind_; }

    // A new table of the same class and content; the caller owns it.
    virtual PrfTableBase* clone() const = 0;

protected:
    PrfTableBase(const PrfTableBase&) = default;
    PrfTableBase& operator=(const PrfTableBase&) = default;

private:
    std::uint32_t kind_;
};

using PrfAddInfoPtr = counted_ptr<PrfAddInfoBase, single_deleter<PrfAddInfoBase>>;
using PrfTablePtr = counted_ptr<PrfTableBase, single_deleter<PrfTableBase>>;

// Where getAddInfo takes a record from.
enum class AddInfoSource : std::uint32_t {
    Raw = 0,      // decode the raw payloads read from a stream
    Decoded = 1,  // copy a record held through setAddInfo
};

// The add-info records of one dictionary entry.
//
// Stream form: a sequence of elements {varint length L, kind byte, L-1 payload bytes}, no count, no terminator.
// read/setRawAddInfo fill the raw payloads; setAddInfo fills the decoded records; write writes the decoded
// records, writeRaw the raw payloads. No operation throws on malformed bytes.
class PrfAddInfoContainer : public ArchivableData {
public:
    PrfAddInfoContainer() = default;
    ~PrfAddInfoContainer() override = default;
    PrfAddInfoContainer(const PrfAddInfoContainer&) = delete;
    PrfAddInfoContainer& operator=(const PrfAddInfoContainer&) = delete;

    // Appends the stream's elements to the raw payloads. A malformed length where an element should begin ends
    // the stream (true); an element cut short empties the whole container and answers false.
    bool read(ByteArchive& archive) override;
    // Appends every decoded record as one element, in ascending kind.
    void write(ByteArchive& archive) const override;
    // Appends every raw payload as one element, in ascending kind and stored order within a kind.
    void writeRaw(ByteArchive& archive) const;

    void clear();

    // Holds a clone of record under its kind, replacing any decoded record of that kind.
    void setAddInfo(const PrfAddInfoBase& record);
    // The decoded record of the kind, or null. Valid while the container holds it.
    PrfAddInfoBase* findAddInfo(std::uint32_t kind) const;
    // Fills record (of the kind it reports) from the raw payloads (source 0) or the decoded records (source 1).
    // Any other source, or an absent kind, answers false and leaves record untouched.
    bool getAddInfo(PrfAddInfoBase& record, std::uint32_t source = 0) const;
    // Replaces all raw payloads of record's kind by its serialised form; answers whether any existed before.
    bool setRawAddInfo(const PrfAddInfoBase& record);

    // Whether any raw payload of the kind is held.
    bool hasRawAddInfo(std::uint32_t kind) const { return rawRecords_.count(kind) != 0; }
    std::size_t rawCount() const { return rawRecords_.size(); }
    std::size_t decodedCount() const { return records_.size(); }

private:
    std::map<std::uint32_t, PrfAddInfoPtr> records_;
    std::multimap<std::uint32_t, std::vector<std::uint8_t>> rawRecords_;
};

}  // namespace zmprf
