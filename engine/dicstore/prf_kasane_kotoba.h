// Redundant-expression records (add-info kind 13): for a word that can start a redundant pair, one entry per
// partner word with its conditions and the replacements to offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// One replacement. Equal when all five fields are equal.
class KasaneKotobaReplaceData {
public:
    KasaneKotobaReplaceData() = default;
    virtual ~KasaneKotobaReplaceData() = default;
    KasaneKotobaReplaceData(const KasaneKotobaReplaceData&) = default;
    KasaneKotobaReplaceData& operator=(const KasaneKotobaReplaceData&) = default;

    bool operator==(const KasaneKotobaReplaceData& other) const;
    void clear();
    void set(const std::u16string& firstText, std::uint32_t firstCode, const std::u16string& thirdText,
             const std::u16string& secondText, std::uint32_t secondCode);

    const std::u16string& getFirstText() const { return firstText_; }
    const std::u16string& getSecondText() const { return secondText_; }
    const std::u16string& getThirdText() const { return thirdText_; }
    std::uint32_t getFirstCode() const { return firstCode_; }
    std::uint32_t getSecondCode() const { return secondCode_; }

private:
    std::u16string firstText_;
    std::u16string secondText_;
    std::u16string thirdText_;
    std::uint32_t firstCode_ = 0;
    std::uint32_t secondCode_ = 0;
};

// One partner entry. Equal when all fields but the replacement list are equal.
class KasaneKotobaData {
public:
    KasaneKotobaData() = default;
    virtual ~KasaneKotobaData() = default;
    KasaneKotobaData(const KasaneKotobaData&) = default;
    KasaneKotobaData& operator=(const KasaneKotobaData&) = default;

    bool operator==(const KasaneKotobaData& other) const;
    void clear();
    void set(const std::u16string& text, const std::u16string& reading, std::uint32_t posCode,
             const std::u16string& contextText, std::uint32_t matchType, std::uint32_t ownMatchType,
             std::uint32_t range);

    const std::u16string& getText() const { return text_; }
    const std::u16string& getReading() const { return reading_; }
    std::uint32_t getPosCode() const { return posCode_; }
    const std::u16string& getContextText() const { return contextText_; }
    std::uint32_t getMatchType() const { return matchType_; }
    std::uint32_t getOwnMatchType() const { return ownMatchType_; }
    std::uint32_t getRange() const { return range_; }

    // Appends a copy unless an equal replacement is there.
    void addReplaceData(const KasaneKotobaReplaceData& data);
    // Clears out, then copies replacement index; false when index >= count.
    bool getReplaceData(std::uint32_t index, KasaneKotobaReplaceData& out) const;
    std::uint32_t getReplaceDataCount() const { return static_cast<std::uint32_t>(replaceData_.size()); }
    void mergeReplaceData(const KasaneKotobaData& other);

private:
    std::u16string text_;
    std::u16string reading_;
    std::uint32_t posCode_ = 0;
    std::u16string contextText_;
    std::uint32_t matchType_ = 0;
    std::uint32_t ownMatchType_ = 0;
    std::uint32_t range_ = 0;
    std::vector<KasaneKotobaReplaceData> replaceData_;
};

// The entries of one record, without two equal entries (an equal entry merges its replacements).
class KasaneKotobaDataContainer {
public:
    KasaneKotobaDataContainer() = default;
    virtual ~KasaneKotobaDataContainer() = default;
    KasaneKotobaDataContainer(const KasaneKotobaDataContainer&) = default;
    KasaneKotobaDataContainer& operator=(const KasaneKotobaDataContainer&) = default;

    void add(const KasaneKotobaData& entry);
    // Clears out, then copies entry index; false when index >= count.
    bool get(std::uint32_t index, KasaneKotobaData& out) const;
    std::uint32_t count() const { return static_cast<std::uint32_t>(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    std::vector<KasaneKotobaData> entries_;
};

// Add-info kind 13.
class AddInfoKasaneKotoba : public PrfAddInfoBase {
public:
    AddInfoKasaneKotoba() : PrfAddInfoBase(kAddInfoKasaneKotoba) {}
    AddInfoKasaneKotoba(const AddInfoKasaneKotoba&) = default;

    // Adds the payload's entries (merging equal ones); a field that cannot be read empties the record.
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    AddInfoKasaneKotoba* clone() const override { return new AddInfoKasaneKotoba(*this); }
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    bool getKasaneKotobaData(std::uint32_t index, KasaneKotobaData& out) const { return data_.get(index, out); }
    std::uint32_t getKasaneKotobaDataCount() const { return data_.count(); }
    // Adds an entry; for builders and tests.
    void addKasaneKotobaData(const KasaneKotobaData& entry) { data_.add(entry); }

private:
    bool readEntries(ByteArchive& archive);

    KasaneKotobaDataContainer data_;
};

}  // namespace zmprf
