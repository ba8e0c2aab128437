// Application area headers: the application table header at the start of a dictionary's application
// data, pointing at the dictionary identifier and at the directory of information tables.
// Offsets are relative to the start of each structure (the archive's base when it is read).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/dicstore/prf_record.h"

namespace zmprf {

// 1024 bytes: kind, application version, a text field, summary, title, a value, reserved zeros.
class PrfDicIdentifier : public ArchivableData {
public:
    static constexpr uint32_t kSize = 1024;
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;

    bool setDicId(const std::u16string& kind);      // at most 16 units
    bool setTextField(const std::u16string& text);  // at most 32 units
    bool setSummary(const std::u16string& text);    // at most 128 units
    bool setTitle(const std::u16string& text);      // at most 256 units
    void setAplVersion(uint32_t version) { aplVersion_ = version; }
    void setValue(uint32_t value) { value_ = value; }
    const std::u16string& getDicId() const { return dicId_; }
    uint32_t getAplVersion() const { return aplVersion_; }
    const std::u16string& getTextField() const { return text_; }
    const std::u16string& getSummary() const { return summary_; }
    const std::u16string& getTitle() const { return title_; }
    uint32_t getValue() const { return value_; }
    void clear();

private:
    std::u16string dicId_, text_, summary_, title_;
    uint32_t aplVersion_ = 0;
    uint32_t value_ = 0;
};

// The directory of information tables by kind, with the stored bytes of each table read.
class PrfTableHeader : public ArchivableData {
public:
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;
    // Reads a table of the table's kind from the stored bytes; false when the directory has none.
    bool getTable(PrfTableBase& table) const;
    // Registers a copy of a table for writing.
    void addTable(const PrfTableBase& table);
    void clear();
    size_t tableCount() const { return stored_.size() + tables_.size(); }

    uint32_t unit = 256;

private:
    std::map<uint32_t, std::vector<uint8_t>> stored_;           // read, by kind
    std::map<uint32_t, std::shared_ptr<PrfTableBase>> tables_;  // to write, by kind
};

class PrfApliTableHeader : public ArchivableData {
public:
    static constexpr uint32_t kHeaderSize = 24;
    bool read(ByteArchive& archive) override;
    void write(ByteArchive& archive) const override;

    PrfDicIdentifier getDicIdentifier() const { return identifier_; }
    void setDicIdentifier(const PrfDicIdentifier& identifier) { identifier_ = identifier; }
    bool getTable(PrfTableBase& table) const { return directory_.getTable(table); }
    PrfTableHeader& directory() { return directory_; }

    uint32_t unit = 256;

private:
    PrfDicIdentifier identifier_;
    PrfTableHeader directory_;
};

}  // namespace zmprf
