// Additional-information records of kinds 1 to 11: number lists, single values and text lists.
// A read that fails leaves the record empty and answers false; nothing throws on malformed bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// A sorted list of unique numbers, stored 8, 16 or 32 bits wide.
class AddInfoNumListBase : public PrfAddInfoBase {
public:
    enum WidthCode : std::uint32_t { kWidth8 = 1, kWidth16 = 2, kWidth32 = 3 };

    AddInfoNumListBase(std::uint8_t kind, std::uint32_t widthCode) : PrfAddInfoBase(kind), widthCode_(widthCode) {}

    // Adds the payload's numbers to the list (sorted union).
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    void getNumbers(std::vector<std::uint32_t>& out) const { out = numbers_; }
    const std::vector<std::uint32_t>& numbers() const { return numbers_; }
    std::uint32_t getCount() const { return static_cast<std::uint32_t>(numbers_.size()); }
    bool contains(std::uint32_t value) const;
    void clear() { numbers_.clear(); }
    // Replaces the list (sorted and made unique); for builders and tests.
    void setNumbers(std::vector<std::uint32_t> numbers);
    std::uint32_t widthCode() const { return widthCode_; }

protected:
    std::vector<std::uint32_t> numbers_;

private:
    std::uint32_t widthCode_;
};

// Kind 1: word identifiers of the entry.
class AddInfoTangoID : public AddInfoNumListBase {
public:
    AddInfoTangoID() : AddInfoNumListBase(kAddInfoTangoId, kWidth16) {}
    AddInfoTangoID(const AddInfoTangoID&) = default;
    AddInfoTangoID& operator=(const AddInfoTangoID&) = default;
    // Copies the list from any number-list record.
    AddInfoTangoID& operator=(const AddInfoNumListBase& other);
    AddInfoTangoID* clone() const override { return new AddInfoTangoID(*this); }
};

// Kind 2: notation-variant numbers.
class AddInfoYureNo : public AddInfoNumListBase {
public:
    AddInfoYureNo() : AddInfoNumListBase(kAddInfoYureNo, kWidth32) {}
    AddInfoYureNo* clone() const override { return new AddInfoYureNo(*this); }
    // ORs mask into every value; the list is not sorted again until the next read.
    void addFlags(std::uint32_t mask);
};

// Kind 11: 8-bit grade-allocation values.
class AddInfoHaitouMigakusyu : public AddInfoNumListBase {
public:
    AddInfoHaitouMigakusyu() : AddInfoNumListBase(kAddInfoHaitouMigakusyu, kWidth8) {}
    AddInfoHaitouMigakusyu* clone() const override { return new AddInfoHaitouMigakusyu(*this); }
};

// One value stored 8 or 16 bits wide; several payloads: the last one wins.
class AddInfoSingleValueBase : public PrfAddInfoBase {
public:
    AddInfoSingleValueBase(std::uint8_t kind, std::uint32_t byteWidth) : PrfAddInfoBase(kind), byteWidth_(byteWidth) {}

    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    void setValue(std::uint32_t value) { value_ = value; }

protected:
    std::uint32_t value_ = 0;

private:
    std::uint32_t byteWidth_;
};

// Kind 3: homophone usage-example group number (0 = none); stored as 16 bits.
class AddInfoDouonYoureiNo : public AddInfoSingleValueBase {
public:
    AddInfoDouonYoureiNo() : AddInfoSingleValueBase(kAddInfoDouonYoureiNo, 2) {}
    AddInfoDouonYoureiNo* clone() const override { return new AddInfoDouonYoureiNo(*this); }
    std::uint32_t getNumber() const { return value_; }
};

// Kind 7: information value on kanji outside the standard table; stored as 8 bits.
class AddInfoHyougaijiInfo : public AddInfoSingleValueBase {
public:
    AddInfoHyougaijiInfo() : AddInfoSingleValueBase(kAddInfoHyougaijiInfo, 1) {}
    AddInfoHyougaijiInfo* clone() const override { return new AddInfoHyougaijiInfo(*this); }
    std::uint32_t getValue() const { return value_; }
};

// A list of texts in the order first added, without duplicates.
class AddInfoReplaceBase : public PrfAddInfoBase {
public:
    explicit AddInfoReplaceBase(std::uint8_t kind) : PrfAddInfoBase(kind) {}

    // Adds the payload's texts that are not yet in the list.
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfAddInfoBase& assign(const PrfAddInfoBase& other) override;

    // Copies text number index; false (out unchanged) when index >= count.
    bool getReplaceString(std::uint32_t index, std::u16string& out) const;
    std::uint32_t getCount() const { return static_cast<std::uint32_t>(replaceStrings_.size()); }
    void clear() { replaceStrings_.clear(); }
    // Appends text unless an equal one is there; for builders and tests.
    void addReplaceString(const std::u16string& text);

protected:
    std::vector<std::u16string> replaceStrings_;
};

#define ZMPRF_REPLACE_RECORD(Name, Kind)                         \
    class Name : public AddInfoReplaceBase {                     \
    public:                                                      \
        Name() : AddInfoReplaceBase(Kind) {}                     \
        Name* clone() const override { return new Name(*this); } \
    }

ZMPRF_REPLACE_RECORD(AddInfoHyougaijiDaitai, kAddInfoHyougaijiDaitai);    // kind 4
ZMPRF_REPLACE_RECORD(AddInfoHyougaijiKakko, kAddInfoHyougaijiKakko);      // kind 5
ZMPRF_REPLACE_RECORD(AddInfoHyougaijiMaze, kAddInfoHyougaijiMaze);        // kind 6
ZMPRF_REPLACE_RECORD(AddInfoOkuriganaHonsoku, kAddInfoOkuriganaHonsoku);  // kind 8
ZMPRF_REPLACE_RECORD(AddInfoOkuriganaKouyou, kAddInfoOkuriganaKouyou);    // kind 9
ZMPRF_REPLACE_RECORD(AddInfoKouyoubun, kAddInfoKouyoubun);                // kind 10

#undef ZMPRF_REPLACE_RECORD

}  // namespace zmprf
