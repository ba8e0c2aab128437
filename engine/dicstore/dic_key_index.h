// Key indexes: double-array tries over the code form of a key, stored as an array of cells in a
// block image. CDicBC has 16-bit cells (index type 0x1220); CDicLongBC and CDicLongBCForCB
// (index types 0x1420 and 0x1422) have 32-bit cells, and the latter adds extended keys.
//
// Cell 0 holds (last cell in use, lowest free cell), cell 1 the root (base of its children, key count).
// A key's terminal cell holds minus the key's value in its BASE.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/dicstore/dic_areas.h"
#include "engine/dicstore/dic_block_table.h"
#include "engine/dicstore/dic_code_list.h"

namespace zmprf {

class CDicBcList;

// Receives the prefixes found by EnumPrefixes: length in units, the record (null when it lies outside
// the record area) and the position of the prefix's terminal cell.
class DicPrefixCallback {
public:
    virtual ~DicPrefixCallback() = default;
    virtual void OnPrefix(int32_t length, const uint8_t* record, int32_t position) = 0;
};

class CDicKeyIndex : public CDicData {
public:
    ~CDicKeyIndex() override;
    uint32_t ClassId() const override { return kIdDicKeyIndex; }

    // ---- images ----
    uint32_t Read(CKPFile& file, uint32_t offset, uint32_t size) override;
    void Write(CKPFile& file, uint32_t offset, uint32_t size) override;
    // Uses the image at an address read-only (not owned); size 0 gives an empty index.
    virtual void AttachImage(uint8_t* address, uint32_t size);
    // Reads the entry's key-index bytes into an owned, growable copy.
    virtual void Load(CKPFile& file, const CDicBlockInfo& entry);
    virtual void Save(CKPFile& file, const CDicBlockInfo& entry);
    // An owned, growable copy of an image held in memory.
    void LoadCopy(const uint8_t* image, uint32_t size);
    void ReleaseBuffer();
    virtual void NewMinimal();
    virtual void NewFull();
    void GrowIndex(uint64_t bytes);

    // ---- searches ----
    int32_t Find(const char16_t* key, int32_t length);
    int32_t FindKey(const char16_t* key) { return Find(key, keyLength(key)); }
    int32_t LongestPrefix(const char16_t* key);
    int32_t EnumPrefixes(const char16_t* key, int32_t length, DicPrefixCallback& callback);
    // Rebuilds the key text of a terminal cell (position as GetPosition gives it); 1/0.
    virtual int32_t GetKey(int32_t position, std::u16string& out);
    virtual int32_t GetPosition(const char16_t* key, int32_t length);
    virtual int32_t FindExtended(const char16_t*, int32_t, const uint8_t*, int32_t) { return 0; }
    virtual int32_t FindExtendedCell(const char16_t*, int32_t, const uint8_t*, int32_t) { return 0; }
    virtual int32_t InsertExtended(const char16_t*, const uint8_t*, int32_t, int32_t) { return 0; }

    // ---- changes ----
    int32_t Insert(const char16_t* key, int32_t value);
    int32_t Remove(const char16_t* key);
    int32_t SetValue(const char16_t* key, int32_t value);
    int32_t Trim();

    // ---- ordered walks (value of the hit, 0 when none) ----
    int32_t WalkNext(const char16_t* key);
    int32_t WalkPrev(const char16_t* key);
    int32_t WalkFrom(const char16_t* key);
    int32_t WalkUpTo(const char16_t* key);
    const char16_t* GetWalkKey() const;
    void ResetWalk();

    // ---- settings and cells ----
    virtual int32_t IsRecordLeaf(int32_t cell) const {
        (void)cell;
        return 1;
    }
    void SetIdentityCodes(uint32_t flag) { identityCodes_ = flag != 0; }
    virtual void SetCodeTable(const CDicInternalCode* table) { (void)table; }
    void SetWalkParameter(uint32_t value) { walkParameter_ = value; }
    void SetRecordArea(const CDicKeyData* records) { records_ = records; }
    void SetRecordSize(uint32_t size) { recordSize_ = size == 0 ? 1 : size; }
    void SetBlockNo(int32_t block) { blockNo_ = block; }
    void SetMaxKeyLength(uint32_t units) { maxKeyLength_ = units; }
    // Called with (old cell, new cell) whenever insertion moves a cell.
    void SetMoveListener(std::function<void(int64_t, int64_t)> listener) { onMove_ = std::move(listener); }

    uint32_t GetUsedSize() const { return static_cast<uint32_t>((static_cast<uint64_t>(last_) + 1) * cellBytes_); }
    int32_t GetKeyCount();
    int64_t GetLastCell() const { return last_; }
    int64_t GetCellValue(int64_t cell) const { return cell <= last_ ? B(cell) : 0; }
    void SetCellValue(int64_t cell, int64_t value);
    uint32_t CellLimit() const { return cellLimit_; }
    uint32_t AllocatedCells() const { return allocated_; }
    int64_t FreeHead() const;

    // ---- the trie as the walks see it ----
    virtual uint32_t CodeToOffset(uint32_t code) const;  // 0: the code is not used
    virtual uint32_t OffsetToCode(uint32_t offset) const;
    virtual uint32_t MaxCode() const { return 255; }
    int64_t B(int64_t cell) const;
    int64_t C(int64_t cell) const;
    // The child of node by code, 0 when absent.
    int64_t Child(int64_t node, uint32_t code) const;
    uint32_t MaxKeyLength() const { return maxKeyLength_; }

protected:
    CDicKeyIndex(uint32_t cellBytes, uint32_t cellLimit, uint64_t growthCap);

    // Inserts a code sequence; result: terminal cell, 0 when present or not insertable.
    int64_t InsertCodes(const std::vector<uint16_t>& codes, int32_t value, bool countKey);
    int64_t FindCodes(const std::vector<uint16_t>& codes) const;
    int32_t Position(int64_t cell) const;
    // Span of cells above a BASE that may hold children.
    uint32_t Span() const { return span_; }
    virtual bool LongCells() const { return cellBytes_ == 8; }

    uint32_t cellBytes_;
    uint32_t cellLimit_;
    uint64_t growthCap_;
    uint32_t span_ = 257;
    bool identityCodes_ = true;
    uint32_t walkParameter_ = 65535;
    uint32_t recordSize_ = 1;
    int32_t blockNo_ = 0;
    uint32_t maxKeyLength_ = 0;
    const CDicKeyData* records_ = nullptr;
    int64_t lastTerminal_ = 0;

private:
    void AttachCells(bool writable);
    void RequireWritable();
    void PutB(int64_t cell, int64_t v);
    void PutC(int64_t cell, int64_t v);
    void MarkUsed(int64_t cell);
    void FreeCell(int64_t cell);
    void SetBase(int64_t cell, int64_t v) {
        EnsureCell(cell);
        PutB(cell, v);
        MarkUsed(cell);
    }
    void SetCheck(int64_t cell, int64_t v) {
        EnsureCell(cell);
        PutC(cell, v);
        MarkUsed(cell);
    }
    void WriteHeaderCells();
    void EnsureCell(int64_t cell);
    void GrowFor(int64_t cell);
    bool Taken(int64_t cell) const;
    bool IsChildCell(int64_t node, int64_t cell) const;
    bool HasChildren(int64_t node) const;
    std::vector<uint16_t> Children(int64_t node) const;
    int64_t BaseSearch(const std::vector<uint16_t>& codes);
    int64_t Relocate(int64_t s, int64_t m, uint16_t skip, bool skipLast, const std::vector<uint16_t>& codes);
    int64_t NextFree(int64_t f) const;
    void NewIndex(uint32_t cells);
    void CheckValue(int32_t value) const;
    int32_t Walk(int direction, bool strict, const char16_t* key);

    uint32_t allocated_ = 0;
    int64_t last_ = 0;
    int32_t keyCount_ = -1;
    bool writable_ = false;
    std::set<int64_t> free_;  // free cells from 2 to the last cell in use (writable indexes only)
    std::unique_ptr<CDicBcList> walk_;
    std::function<void(int64_t, int64_t)> onMove_;
};

// 16-bit cells; values 1 to 32767.
class CDicBC : public CDicKeyIndex {
public:
    // indexByteLimit: the dictionary header's maximum key-index size of a block.
    explicit CDicBC(uint32_t indexByteLimit);
    uint32_t ClassId() const override { return kIdDicBC; }
};

// 32-bit cells; key bytes may be translated through the internal-code table.
class CDicLongBC : public CDicKeyIndex {
public:
    static constexpr uint32_t kCellLimit = 0x01FFFFFF;
    explicit CDicLongBC(uint32_t cellLimit = kCellLimit);
    uint32_t ClassId() const override { return kIdDicLongBC; }
    int32_t GetKey(int32_t position, std::u16string& out) override;
    void SetCodeTable(const CDicInternalCode* table) override;
    uint32_t CodeToOffset(uint32_t code) const override;
    uint32_t OffsetToCode(uint32_t offset) const override;

protected:
    CDicLongBC(uint32_t cellLimit, uint64_t growthCap);
    const CDicInternalCode* table_ = nullptr;
};

// 32-bit cells with extended keys (a key followed by extra bytes) whose terminal holds a word ID.
class CDicLongBCForCB : public CDicLongBC {
public:
    explicit CDicLongBCForCB(uint64_t indexByteLimit = 0x0FFFFFFF);
    uint32_t ClassId() const override { return kIdDicLongBCForCB; }
    int32_t GetKey(int32_t position, std::u16string& out) override;
    int32_t GetPosition(const char16_t* key, int32_t length) override;
    int32_t FindExtended(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) override;
    int32_t FindExtendedCell(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) override;
    int32_t InsertExtended(const char16_t* key, const uint8_t* extra, int32_t extraLength, int32_t value) override;
    int32_t IsRecordLeaf(int32_t cell) const override;
    void SetCodeTable(const CDicInternalCode*) override {}
    uint32_t CodeToOffset(uint32_t code) const override;
    uint32_t OffsetToCode(uint32_t offset) const override;
    uint32_t MaxCode() const override { return 511; }
};

}  // namespace zmprf
