// Blocks: the unit of a dictionary file that is loaded, searched, changed and written back whole.
// A block holds a key index, a record area and (index type 0x1422) a word-ID table; on disk they
// follow each other at the block's offset, followed by the block's reserve of free bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dicstore/dic_key_index.h"

namespace zmprf {

class CDicBlock : public CDicData {
public:
    // Takes ownership of the index and the record area.
    CDicBlock(std::unique_ptr<CDicKeyIndex> index, std::unique_ptr<CDicKeyData> data);
    ~CDicBlock() override;
    uint32_t ClassId() const override { return kIdDicBlock; }

    virtual void Init(int32_t blockNo);
    virtual void Attach(int32_t blockNo, uint32_t identityCodes, uint32_t walkParameter, uint32_t recordSize);
    virtual void AttachCodeTable(int32_t blockNo, const CDicInternalCode* table, uint32_t walkParameter,
                                 uint32_t recordSize);

    // ---- searches ----
    virtual int32_t bSearch(const char16_t* key, int32_t length, CDicRecord& record);
    virtual int32_t SearchLongest(const char16_t* key);
    virtual int32_t EnumPrefixes(const char16_t* key, int32_t length, DicPrefixCallback& callback);
    virtual int32_t GetKey(int32_t position, std::u16string& out);
    virtual int32_t GetPosition(const char16_t* key, int32_t length);
    virtual int32_t RegisterId(const char16_t*, const uint8_t*, int32_t) { return 0; }
    virtual int32_t UnregisterId(const char16_t*, const uint8_t*, int32_t) { return 0; }
    virtual int32_t FindId(const char16_t*, int32_t, const uint8_t*, int32_t) { return 0; }

    // ---- changes ----
    virtual int32_t bAppend(const char16_t* key, CDicRecord& record);
    virtual int32_t bDelete(const char16_t* key);
    virtual int32_t bReplace(const char16_t* key, CDicRecord& record);
    virtual int32_t Compact(CDicRecord& record);

    // ---- walks: the key text of the hit (valid until the next walk), null when none ----
    const char16_t* GetNext(const char16_t* key, CDicRecord& record);
    const char16_t* GetNextKey(const char16_t* key);
    const char16_t* GetFrom(const char16_t* key, CDicRecord& record);
    const char16_t* GetFromKey(const char16_t* key);
    const char16_t* GetPrev(const char16_t* key, CDicRecord& record);
    const char16_t* GetPrevKey(const char16_t* key);
    const char16_t* GetUpTo(const char16_t* key, CDicRecord& record);
    const char16_t* GetUpToKey(const char16_t* key);

    // ---- loading and saving ----
    // Read-only over an image of the whole block (the entry's image size at `image`), or, with a null
    // image, over a buffer of the block's own read from the file.
    virtual void LoadFromMapping(CKPFile& file, const CDicBlockInfo& entry, uint8_t* image);
    // Read-only over a caller's buffer, which is first filled from the file.
    virtual void LoadIntoBuffer(CKPFile& file, const CDicBlockInfo& entry, uint8_t* buffer);
    // Owned, growable copies for changes.
    virtual void LoadForWriting(CKPFile& file, const CDicBlockInfo& entry);
    // The same from an image in memory.
    virtual void LoadForWritingFrom(const uint8_t* image, const CDicBlockInfo& entry);
    virtual void Save(CKPFile& file, const CDicBlockInfo& entry);
    virtual void Release();
    virtual void Clear();
    virtual void MakeEmpty();
    virtual void MakeEmptyFull();

    int32_t GetKeyCount() { return index_->GetKeyCount(); }
    int32_t GetBlockNo() const { return blockNo_; }
    void SetBlockNo(int32_t blockNo) { blockNo_ = blockNo; }
    // The sizes of the changed block for the block table; null before the first change.
    const CDicBlockInfo* PendingSizes() const { return pending_.get(); }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    bool Writable() const { return writable_; }
    CDicKeyIndex& Index() { return *index_; }
    CDicKeyData& Data() { return *data_; }

protected:
    virtual void AttachParts(uint8_t* image, const CDicBlockInfo& entry);
    virtual void UpdatePending();
    const uint8_t* RecordOf(int32_t value) const;
    const char16_t* WalkResult(int32_t value, CDicRecord* record);
    static void CheckEntry(const CDicBlockInfo& entry);

    std::unique_ptr<CDicKeyIndex> index_;
    std::unique_ptr<CDicKeyData> data_;
    int32_t blockNo_ = -1;
    std::unique_ptr<CDicBlockInfo> pending_;
    bool dirty_ = false;
    bool writable_ = false;
};

class CDicBlockForCB : public CDicBlock {
public:
    CDicBlockForCB(uint64_t indexByteLimit, uint32_t dataLimit, uint32_t idLimit, uint32_t recordSize);
    uint32_t ClassId() const override { return kIdDicBlockForCB; }

    int32_t GetKey(int32_t wordId, std::u16string& out) override;
    int32_t RegisterId(const char16_t* key, const uint8_t* extra, int32_t extraLength) override;
    int32_t UnregisterId(const char16_t* key, const uint8_t* extra, int32_t extraLength) override;
    int32_t FindId(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) override;
    int32_t bDelete(const char16_t* key) override;

    void LoadFromMapping(CKPFile& file, const CDicBlockInfo& entry, uint8_t* image) override;
    void LoadForWriting(CKPFile& file, const CDicBlockInfo& entry) override;
    void LoadForWritingFrom(const uint8_t* image, const CDicBlockInfo& entry) override;
    void Save(CKPFile& file, const CDicBlockInfo& entry) override;
    void Release() override;
    void Clear() override;
    void MakeEmpty() override;
    CDicTangoIDData& Ids() { return *ids_; }

protected:
    void AttachParts(uint8_t* image, const CDicBlockInfo& entry) override;
    void UpdatePending() override;

private:
    std::unique_ptr<CDicTangoIDData> ids_;
};

}  // namespace zmprf
