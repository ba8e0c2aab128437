// Information tables kept whole in a dictionary's application area. Each table's bytes begin with a
// part directory of (offset, size) pairs of u32; pair 0 describes the directory itself. Reading never
// throws: damaged or short data empties the table and answers false.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// The name of the message table in the system dictionary.
inline constexpr char16_t kMessageTableName[] = u"メッセージテーブル";

// Message rows: name, title, reason text and detail text of findings (kind 1).
class TblInfoMessage : public PrfTableBase {
public:
    struct Row {
        std::u16string name, title, text, detail;
    };
    TblInfoMessage() : PrfTableBase(kTblInfoMessage) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoMessage(*this); }

    bool getMessageTitle(uint32_t id, std::u16string& out) const;
    bool getMessageText(uint32_t id, std::u16string& out) const;
    bool getMessageDetail(uint32_t id, std::u16string& out) const;
    bool getMessageIds(const std::u16string& name, std::vector<uint32_t>& out) const;
    void reset();
    // Adds a row (for writers); fields longer than their width are cut.
    void setRow(uint32_t id, const Row& row);

    uint32_t nameLength = 32, titleLength = 32, textLength = 128, detailLength = 128;
    std::map<uint32_t, Row> messages;
    std::multimap<std::u16string, uint32_t> messageIds;
};

// Two kanji sets, school grades and replacement words of kanji (kind 16).
class TblInfoKanjiKijyun : public PrfTableBase {
public:
    TblInfoKanjiKijyun() : PrfTableBase(kTblInfoKanjiKijyun) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoKanjiKijyun(*this); }

    uint32_t getGrade(char16_t c) const;
    bool getReplaceWords(char16_t c, std::vector<std::u16string>& out) const;
    bool isInKanjiSet(const char16_t* text, bool onlyFirst) const;
    bool isInSecondKanjiSet(const char16_t* text) const;
    void clear();

    std::vector<uint32_t> firstKanjiSet;
    std::map<uint32_t, uint32_t> grades;
    std::map<uint32_t, std::u16string> replaceWords;
    std::vector<uint32_t> secondKanjiSet;
};

// Old character form -> new form (kind 32).
class TblInfoKyuujiSinji : public PrfTableBase {
public:
    TblInfoKyuujiSinji() : PrfTableBase(kTblInfoKyuujiSinji) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoKyuujiSinji(*this); }
    bool getSinji(char16_t c, char16_t& out) const;

    std::map<char16_t, char16_t> sinjiMap;
};

// Six multimaps of unit notations (kind 48).
class TblInfoTani : public PrfTableBase {
public:
    using UnitMap = std::multimap<std::u16string, std::u16string>;
    TblInfoTani() : PrfTableBase(kTblInfoTani) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoTani(*this); }
    // map: 1 to 6. Appends the values stored under the key; true when there was one.
    bool findInMap(int map, const std::u16string& key, std::vector<std::u16string>& out) const;
    bool findInMap1(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(1, k, o); }
    bool findInMap2(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(2, k, o); }
    bool findInMap3(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(3, k, o); }
    bool findInMap4(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(4, k, o); }
    bool findInMap5(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(5, k, o); }
    bool findInMap6(const std::u16string& k, std::vector<std::u16string>& o) const { return findInMap(6, k, o); }

    UnitMap maps[6];
};

// Homophone usage examples by example number (kind 64).
class TblInfoDouonYourei : public PrfTableBase {
public:
    using Example = std::pair<std::u16string, std::u16string>;
    TblInfoDouonYourei() : PrfTableBase(kTblInfoDouonYourei) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoDouonYourei(*this); }
    bool getExamples(uint32_t number, std::vector<Example>& out) const;

    std::multimap<uint32_t, Example> examples;
};

// Character -> print-standard glyph and category bits (kind 96).
class TblInfoKanjiOnPress : public PrfTableBase {
public:
    struct Glyph {
        uint32_t replacement = 0;
        uint16_t category = 0;
    };
    TblInfoKanjiOnPress() : PrfTableBase(kTblInfoKanjiOnPress) {}
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    PrfTableBase* clone() const override { return new TblInfoKanjiOnPress(*this); }
    bool find(int32_t codePoint, uint32_t& replacement, uint16_t& category) const;

    std::map<int32_t, Glyph> glyphs;
};

namespace tableframe {

// The parts of a table read through its directory: part i's bytes, bounds-checked.
struct Parts {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
};
// Reads the directory (a fixed count of pairs, or count 0: taken from pair 0's size, at least
// minCount) and every part. False on any short read or a part outside the archive.
bool readParts(ByteArchive& archive, uint32_t count, uint32_t minCount, Parts& parts);
// Writes the directory and the parts in order.
void writeParts(ByteArchive& archive, const std::vector<std::vector<uint8_t>>& parts);
std::u16string unitsOf(const std::vector<uint8_t>& bytes);
void putUnits(std::vector<uint8_t>& out, const std::u16string& text);
void putU32(std::vector<uint8_t>& out, uint32_t v);
void putU16(std::vector<uint8_t>& out, uint16_t v);

}  // namespace tableframe

}  // namespace zmprf
