// The dictionary file: opens a file of the engine's dictionary format, checks and loads its headers,
// application window and block table, keeps blocks in memory and offers keyed record operations over
// the whole file. Changes are made on a private copy beside the file that replaces it atomically at
// Close, so a failure never leaves a half-written dictionary behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dicstore/dic_block.h"
#include "engine/dicstore/dic_mmf.h"

namespace zmprf {

// Sharing modes of a dictionary file object.
enum DicSharing : int32_t {
    kShareNone = 0,   // one current block; written back at Close when changed and opened with mode 3
    kShareImage = 1,  // read-only: the whole file in memory, block cache
    kShareCache = 2,  // read-only: block cache
    kShareImageOrCache = 3,
    kShareMapped = 5,  // read-only: the machine-wide shared mapping of the file
    kShareBuild = 10,  // build mode: always written back at Close
};

// The layout of a new dictionary file.
struct DicLayout {
    std::string kind = "DIC";
    std::string name;
    uint8_t appId = 0;
    uint8_t appVersion = 0;
    std::string comment;
    std::string text1;
    std::string text2;
    uint32_t indexType = kIndexLong;
    uint32_t recordSize = 1;
    uint16_t keyWidth = 8;
    uint32_t maxKeyLength = 1024;         // bytes
    uint32_t maxIndexSize = 0x20000;      // bytes of a block's key index (16-bit indexes)
    uint32_t maxRecordAreaSize = 0x7FFF;  // bytes of a block's record area (16-bit indexes, word-ID tables)
    bool identityCodes = true;
    std::vector<uint16_t> forwardCodes;             // 256 offsets when identityCodes is false; empty: byte + 2
    uint32_t sealAt = 0;                            // where the file's seal goes (kDicSealOffset); 0: none
    uint32_t appLeadSize = 0;                       // area 17
    uint32_t appDataSize = 0;                       // area 18
    std::vector<std::u16string> blockKeys = {u""};  // first key of each block, ascending
};

class CDicFile : public CKPFile {
public:
    explicit CDicFile(int32_t sharing = kShareNone);
    ~CDicFile() override;
    uint32_t ClassId() const override { return kIdDicFile; }

    // Writes a new, empty dictionary file (temporary file and rename).
    static void Create(const char* path, const DicLayout& layout);

    // mode: kOpenRead or kOpenReadWrite.
    void Open(const char* path, int32_t mode);
    void Open(const CKPString& path, int32_t mode);
    // Reads and checks the headers only.
    void Preopen(const char* path);
    void Close() override;
    bool bIsDicFile();

    uint8_t* MapOffset(uint32_t offset);
    uint8_t* MapRange(uint64_t offset, uint64_t size) override;
    uint32_t ReadAt(uint32_t offset, uint32_t size, void* buffer);
    uint32_t WriteAt(uint32_t offset, uint32_t size, const void* buffer);

    // ---- record operations ----
    bool bSearch(const char16_t* key, int32_t length, CDicRecord& record);
    bool bSearchForUpdate(const char16_t* key, int32_t length, CDicRecord& record);
    int32_t bSearchLongest(const char16_t* key);
    // The first stored key greater than the key (valid until the next call), or null.
    const char16_t* pGetNext(const char16_t* key, CDicRecord& record);
    bool bAppend(const char16_t* key, CDicRecord& record);
    bool bDelete(const char16_t* key);
    bool bReplace(const char16_t* key, CDicRecord& record);

    // ---- space management ----
    void ExtendAplDicData(uint32_t newSize);
    void GabbageCollectionBlock(int32_t blockNo, CDicRecord& record);
    uint32_t ComputeReserve(const CDicBlockInfo& entry) const;

    // ---- block selection ----
    int32_t FindBlockForKey(const char16_t* key, int32_t length);
    int32_t FirstBlockOfKey(const char16_t* key);
    int32_t NextBlockSameHead(int32_t blockNo);
    int32_t FindEvictableBlock() const;
    // Makes a block current; 1 on success.
    int32_t createDicBlock(int32_t blockNo, bool forWriting, uint8_t* buffer);
    void ReleaseAll();

    // ---- whole-file check ----
    // Asks for the seal at `offset` (kDicSealOffset; 0: none, the default): Open refuses a file whose seal
    // does not hold with kDicErrAccess (a damaged image) before it reads anything of it, and a Close that writes
    // the file back seals it before it replaces the file.
    void SetSealAt(uint32_t offset) { sealAt_ = offset; }

    // ---- shared mappings (sharing mode 5) ----
    // The registry used for sharing mode 5; the engine's own when none is set.
    void SetRegistry(CDicMmfDb* registry) { registry_ = registry; }
    // Registers the file and opens its shared image; 1 when attached, 0 when not.
    int32_t AttachSharedMapping(const char* path, int32_t flag = 0);
    CDicMmfManager* SharedMapping() const { return mmf_.get(); }
    const std::string& MappingName() const { return mappingName_; }

    // ---- state ----
    bool IsOpened() const { return opened_; }
    int32_t Sharing() const { return sharing_; }
    int32_t BlockCount() const { return blockCount_; }
    int32_t CurrentBlockNo() const { return currentNo_; }
    CDicBlock* CurrentBlock() const { return current_; }
    CCmnHeader* CommonHeader() const { return cmnHeader_.get(); }
    CDicCmnHeader* Header() const { return dicHeader_.get(); }
    DicBlockTable& Table() { return table_; }
    const std::string& HeaderText1() const { return text1_; }
    const std::string& HeaderText2() const { return text2_; }
    uint8_t* Window() const { return window_; }
    uint32_t WindowOffset() const { return windowOffset_; }
    uint32_t WindowLength() const { return windowLength_; }
    bool HasImage() const { return !image_.empty(); }
    bool ChangedFlag() const { return changed_; }

private:
    void OpenHandle(const char* path, int32_t mode);
    void LoadStructures();
    void ReadCommonHeader();
    void ReadWholeFile();
    void LoadWindow();
    void WriteBack();
    void WriteHeaders();
    void WriteTable();
    void DropBlocks();
    void DropBlock(int32_t blockNo);
    void SaveIfDirty(CDicBlock* block);
    void SelectBlock(int32_t blockNo, bool forWriting, bool retry);
    std::unique_ptr<CDicBlock> NewBlock();
    void RequireWritable() const;
    bool Change(int op, const char16_t* key, CDicRecord* record);
    int32_t TopEntry(uint32_t unit) const;
    CDicBlockInfo& Entry(int32_t blockNo);
    void ReloadTableFromFile();
    void CheckSeal();

    // placement (dic_file_space.cpp)
    void UpdateBlockEntry(int32_t blockNo, const CDicBlockInfo& pending);
    void PlaceBlock(int32_t blockNo);
    void MoveBlockToEnd(int32_t blockNo);
    int32_t Predecessor(int32_t blockNo) const;
    bool PullBlockForward(int32_t blockNo);
    void CompactionMove(int32_t blockNo);
    void MoveBytes(uint32_t from, uint32_t to, uint32_t size);
    void Truncate(uint32_t length);
    uint32_t BlockAreaStart();

    int32_t sharing_;
    std::unique_ptr<CCmnHeader> cmnHeader_;
    std::unique_ptr<CDicCmnHeader> dicHeader_;
    std::string text1_, text2_;
    int32_t blockCount_ = 0;
    int32_t currentNo_ = -1;
    uint32_t topWidth_ = 0;
    uint32_t indexType_ = 0;
    uint32_t recordSize_ = 1;
    uint32_t identityCodes_ = 1;
    std::unique_ptr<CDicInternalCode> codeTable_;
    DicBlockTable table_;
    std::vector<std::unique_ptr<CDicBlock>> cache_;
    std::unique_ptr<CDicBlock> single_;
    CDicBlock* current_ = nullptr;
    std::unique_ptr<CDicBlockInfo> scratch_;
    std::u16string keyBuffer_;
    std::vector<uint8_t> image_;
    uint8_t* window_ = nullptr;
    std::vector<uint8_t> ownedWindow_;
    uint32_t windowOffset_ = 0;
    uint32_t windowLength_ = 0;
    std::string path_;      // the dictionary's path
    std::string workPath_;  // the private copy written to while changes are made (mode 3)
    bool opened_ = false;
    int32_t openedMode_ = -1;
    bool changed_ = false;
    bool broken_ = false;  // a change failed half-way: nothing is written back at Close
    uint32_t sealAt_ = 0;
    CDicMmfDb* registry_ = nullptr;
    std::unique_ptr<CDicMmfManager> mmf_;
    std::string mappingName_;
};

}  // namespace zmprf
