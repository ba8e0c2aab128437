/*
 * Opens, reads, changes and closes a dictionary file whose sorted records are spread over blocks.
 * Open gets a handle, checks the seal, loads headers, window and block table, and decides through
 * the sharing mode whether bytes come from memory, a shared mapping or the file. Each record
 * operation first picks a block number by the key's first unit or by the blocks' first keys, then
 * SelectBlock makes that block current and the work is passed to it. A non-empty `cache_` means
 * many blocks may stay loaded; otherwise one block object is reused and saved before it is
 * replaced. Changes go to a private copy, and Close alone turns that copy into the dictionary.
 */
#include "engine/dicstore/dic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/dicstore/dic_work_copy.h"
#include "engine/dicstore/le_bytes.h"
#include "platform/file_seal.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

// Key order: unsigned 16-bit units, a prefix first.
int compareKeys(const char16_t* a, const char16_t* b) {
    // Both keys must end in a NUL, which also decides the prefix case: "ab" against "abc" compares
    // 0 with 'c' at the third unit and gives -1. The equality test comes before the end test, so a
    // NUL is reached here only when both keys end together.
    for (;; ++a, ++b) {
        uint16_t x = static_cast<uint16_t>(*a);
        uint16_t y = static_cast<uint16_t>(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// The operation codes passed to Change, where kOpReplace is handled by the default branch of the
// switch.
enum ChangeOp { kOpAppend, kOpDelete, kOpReplace };

}  // namespace

CDicFile::CDicFile(int32_t sharing) : sharing_(sharing) {}

// ReleaseAll does not touch the handle or `workPath_`, so a private copy can still be there
// afterwards. The handle is closed before the removal because some systems refuse to delete an
// open file.
CDicFile::~CDicFile() {
    ReleaseAll();
    if (!workPath_.empty()) {
        // Changes that were never closed are dropped with the private copy; the dictionary stays as it was.
        CKPFile::Close();
        ferro::platform::removeFile(workPath_);
    }
}

// ---- opening ----

void CDicFile::OpenHandle(const char* path, int32_t mode) {
    // Opening the same path in the same mode again keeps the present handle. Any other combination
    // goes through Close first, which may write back the earlier dictionary.
    if (opened_ && path_ == path && openedMode_ == mode) return;
    if (opened_) Close();
    translateKPExceptions([&] {
        if (mode == kOpenReadWrite) {
            workPath_ = makeWorkCopy(path);
            try {
                // The copy exists on disk from the line above on, so a failed open has to delete
                // it. `workPath_` is cleared as well, since CheckSeal and the destructor take a
                // non-empty value to mean that a private copy is in use.
                CKPFile::Open(workPath_.c_str(), kOpenReadWrite, 0);
            } catch (...) {
                ferro::platform::removeFile(workPath_);
                workPath_.clear();
                throw;
            }
        } else {
            CKPFile::Open(path, mode, 1);
        }
    });
    // The state is set only after the open has succeeded; an exception above leaves `opened_`
    // false.
    path_ = path;
    openedMode_ = mode;
    opened_ = true;
}

void CDicFile::Open(const CKPString& path, int32_t mode) {
    CKPAnkString narrow;
    narrow = path;
    Open(narrow.c_str(), mode);
}

// OpenHandle stands outside the try block, so the failure path below runs only with an open
// handle. Inside it the order matters: the image is read first because CheckSeal prefers it, and
// the sharing mode is settled before LoadStructures, which sizes the cache and chooses the
// window's source by it.
void CDicFile::Open(const char* path, int32_t mode) {
    if (mode != kOpenRead && mode != kOpenReadWrite) throwDicFileException(kDicErrAccess);
    OpenHandle(path, mode);
    try {
        if (mode == kOpenRead && (sharing_ == kShareImage || sharing_ == kShareImageOrCache)) ReadWholeFile();
        CheckSeal();
        if (mode == kOpenRead) {
            // ReadWholeFile reports failure only by leaving `image_` empty. kShareImage insists on
            // the image and throws, kShareImageOrCache goes on with the block cache, and a mapping
            // that cannot be attached falls back to kShareNone with its single block.
            if (sharing_ == kShareImage) {
                if (image_.empty()) throwDicFileException(kDicErrMemory);
            } else if (sharing_ == kShareImageOrCache) {
                if (image_.empty()) sharing_ = kShareCache;
            } else if (sharing_ == kShareMapped) {
                if (AttachSharedMapping(path) == 0) sharing_ = kShareNone;
            }
        }
        translateKPExceptions([&] { LoadStructures(); });
        // The slots need the block count and the table offset, which are known only once
        // LoadStructures has run.
        if (mode == kOpenRead && mmf_) mmf_->ResetBlockSlots(blockCount_, dicHeader_->AreaOffset(kAreaBlockTable));
    } catch (...) {
        // A file that failed to open is never written back (its private copy is dropped).
        broken_ = true;
        // Close sees `broken_` and skips the write-back, then its ReleaseAll clears the flag
        // again, so the object can be used for another Open.
        Close();
        throw;
    }
}

// With an image in memory the seal is checked over those very bytes, because all later reads come
// from them. Otherwise the file on disk is checked. A seal offset of 0 turns the check off.
void CDicFile::CheckSeal() {
    if (sealAt_ == 0) return;
    if (!image_.empty()) {
        if (!ferro::platform::sealHolds(std::span<const uint8_t>(image_), sealAt_)) throwDicFileException(kDicErrAccess);
        return;
    }
    // The file this object reads: the private copy while changes are made.
    const std::string& file = workPath_.empty() ? path_ : workPath_;
    if (ferro::platform::checkFileSeal(file, sealAt_) != ferro::platform::SealCheck::intact)
        throwDicFileException(kDicErrAccess);
}

// The file must already be open, since its length sizes the mapping. A result of 0 leaves the
// object without a mapping or a registered name: when the mapping does not open, the registration
// just made is given back.
int32_t CDicFile::AttachSharedMapping(const char* path, int32_t flag) {
    if (flag != 0) return 0;
    CDicMmfDb& registry = registry_ != nullptr ? *registry_ : CDicMmfDb::instance();
    std::string name = registry.RegisterDictionary(path);
    if (name.empty()) return 0;
    mappingName_ = name;
    int64_t size = translateKPExceptions([&] { return Length(); });
    mmf_ = std::make_unique<CDicMmfManager>(registry.Prefix(), name, static_cast<uint64_t>(size));
    if (!mmf_->IsOpen()) {
        mmf_.reset();
        registry.ReleaseDictionary(mappingName_);
        mappingName_.clear();
        return 0;
    }
    return 1;
}

// Loads the file into `image_` completely or not at all. The bytes are gathered in a local vector
// and moved over only after a full read, so a short read, a length of 0 or one above 0x7FFFFFFF,
// or a lack of memory leaves the image empty for Open to judge.
void CDicFile::ReadWholeFile() {
    image_.clear();
    try {
        int64_t length = Length();
        if (length <= 0 || length > 0x7FFFFFFF) return;
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        Seek(0, kSeekBegin);
        if (CKPFile::Read(bytes.data(), static_cast<uint32_t>(length)) != length) return;
        image_ = std::move(bytes);
    } catch (const CKPException&) {
        image_.clear();
    } catch (const std::bad_alloc&) {
        image_.clear();
    }
}

void CDicFile::ReadCommonHeader() {
    if (!cmnHeader_) cmnHeader_ = std::make_unique<CCmnHeader>();
    uint8_t bytes[kCmnHeaderSize];
    bool ok;
    if (!image_.empty()) {
        ok = image_.size() >= kCmnHeaderSize;
        if (ok) std::memcpy(bytes, image_.data(), kCmnHeaderSize);
    } else {
        ok = translateKPExceptions([&] {
            Seek(0, kSeekBegin);
            return CKPFile::Read(bytes, kCmnHeaderSize) == kCmnHeaderSize;
        });
    }
    if (!ok) {
        // The empty header object is thrown away so that bIsDicFile does not take it for one that
        // was read; its next call tries the read again.
        cmnHeader_.reset();
        throwDicFileException(kDicErrNotDictionary);
    }
    cmnHeader_->Parse(bytes);
}

bool CDicFile::bIsDicFile() {
    if (!cmnHeader_) ReadCommonHeader();
    return cmnHeader_->IsDictionary();
}

// Fills the members from the headers outward: common header, dictionary header, window, code
// table, block table. Each step takes its offsets and sizes from the dictionary header, so that
// header has to be read and its stamp accepted first. Every step has one path for the image and
// one for the file.
void CDicFile::LoadStructures() {
    ReadCommonHeader();
    if (!bIsDicFile()) throwDicFileException(kDicErrNotDictionary);
    // Header texts.
    uint8_t texts[128];
    // The texts are optional: a file too short to hold them still loads, and the two strings are
    // left as they were.
    bool haveTexts = false;
    if (!image_.empty()) {
        haveTexts = image_.size() >= kHeaderTextOffset + 128;
        if (haveTexts) std::memcpy(texts, image_.data() + kHeaderTextOffset, 128);
    } else {
        Seek(kHeaderTextOffset, kSeekBegin);
        haveTexts = CKPFile::Read(texts, 128) == 128;
    }
    if (haveTexts) {
        auto take = [](const uint8_t* p) {
            // Each text has 64 bytes. strnlen stops at that limit, so a field without a NUL gives
            // 64 characters and does not run on into the next one.
            return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 64));
        };
        text1_ = take(texts);
        text2_ = take(texts + 64);
    }
    // Dictionary header.
    if (!dicHeader_) dicHeader_ = std::make_unique<CDicCmnHeader>();
    if (!image_.empty())
        dicHeader_->ReadMapped(image_.data(), image_.size());
    else
        dicHeader_->ReadHeader(*this);
    if (dicHeader_->stamp() != kFormatStamp) throwDicFileException(kDicErrVersion);
    topWidth_ = dicHeader_->topIndexWidth();
    indexType_ = dicHeader_->indexType();
    // A stored record size of 0 is taken as 1, so the blocks never receive 0.
    recordSize_ = dicHeader_->recordSize() == 0 ? 1 : dicHeader_->recordSize();
    identityCodes_ = dicHeader_->identityCodes();
    cmnHeader_->dicValue96 = dicHeader_->value96();
    cmnHeader_->dicValue104 = dicHeader_->value104();
    if (topWidth_ > 2) throwDicFileException(kDicErrAccess);
    LoadWindow();
    // Internal-code table.
    if (identityCodes_ == 0) {
        if (!codeTable_) codeTable_ = std::make_unique<CDicInternalCode>();
        uint32_t off = dicHeader_->AreaOffset(kAreaInternalCode);
        uint32_t size = dicHeader_->AreaSize(kAreaInternalCode);
        // The size comes from the file, so it is limited before anything is read by it. The range
        // is then checked against the image or the file length.
        if (size > 4096) throwDicFileException(kDicErrAccess);
        if (!image_.empty()) {
            const uint8_t* p = MapRange(off, size);
            if (p == nullptr) throwDicFileException(kDicErrAccess);
            codeTable_->Parse(p, size);
        } else {
            if (static_cast<uint64_t>(off) + size > static_cast<uint64_t>(Length()))
                throwDicFileException(kDicErrAccess);
            codeTable_->ReadTable(*this, off, size);
        }
    }
    // Block table.
    uint32_t tableOffset = dicHeader_->AreaOffset(kAreaBlockTable);
    uint32_t tableSize = dicHeader_->AreaSize(kAreaBlockTable);
    // The table's top index, when there is one, is what FirstBlockOfKey and FindBlockForKey use to
    // jump to a key's blocks; without it they search the first keys.
    readBlockTable(*this, tableOffset, tableSize, topWidth_, table_);
    blockCount_ = static_cast<int32_t>(std::min<uint32_t>(table_.header.blockCount(), 0x7FFFFFFF));
    // Every block image must lie inside the file.
    uint64_t fileLength = image_.empty() ? static_cast<uint64_t>(Length()) : image_.size();
    // Every block image and its reserve lie inside the used file, which lies inside the file.
    uint64_t usedEnd = table_.entries[static_cast<size_t>(blockCount_)].offset;
    if (usedEnd > fileLength) throwDicFileException(kDicErrAccess);
    for (int32_t b = 0; b < blockCount_; ++b) {
        const CDicBlockInfo& e = table_.entries[static_cast<size_t>(b)];
        // The sum is formed in 64 bits, so a large offset cannot wrap round and pass: 0xFFFFFFF0
        // plus an image of 0x20 would come out as 0x10 in 32 bits.
        if (static_cast<uint64_t>(e.offset) + e.ImageSize() + e.reserve > usedEnd) throwDicFileException(kDicErrAccess);
        if (e.next < 0 || e.next > blockCount_) throwDicFileException(kDicErrAccess);
    }
    DropBlocks();
    currentNo_ = -1;
    // Resizing creates empty slots that createDicBlock fills on demand. A file with one block
    // gains nothing from a cache, and the two modes that allow changes work with one block at a
    // time, which keeps unsaved changes in one place.
    if (blockCount_ >= 2 && sharing_ != kShareNone && sharing_ != kShareBuild)
        cache_.resize(static_cast<size_t>(blockCount_));
}

// Treats the lead area and the data area as one run that starts at the lead area's offset.
// `window_` then points into the image, the shared mapping or `ownedWindow_`, in that order of
// preference, and is owned by this object only in the last case.
void CDicFile::LoadWindow() {
    windowOffset_ = dicHeader_->AreaOffset(kAreaApplicationLead);
    uint64_t length =
        static_cast<uint64_t>(dicHeader_->AreaSize(kAreaApplicationLead)) + dicHeader_->AreaSize(kAreaApplicationData);
    if (length > 0x7FFFFFFF) throwDicFileException(kDicErrAccess);
    windowLength_ = static_cast<uint32_t>(length);
    ownedWindow_.clear();
    window_ = nullptr;
    if (!image_.empty()) {
        if (!le::fits(windowOffset_, windowLength_, image_.size())) throwDicFileException(kDicErrAccess);
        window_ = image_.data() + windowOffset_;
        return;
    }
    if (static_cast<uint64_t>(windowOffset_) + windowLength_ > static_cast<uint64_t>(Length()))
        throwDicFileException(kDicErrAccess);
    if (mmf_) {
        window_ = mmf_->GetWindow(windowOffset_, windowLength_);
        // The first user of the mapping finds no window there, reads it from the file and
        // publishes it. The pointer is then asked for again so that the shared bytes are used and
        // not the temporary ones; if it is still null, the private window below takes over.
        if (window_ == nullptr) {
            std::vector<uint8_t> temp(windowLength_);
            if (windowLength_ > 0) ReadAt(windowOffset_, windowLength_, temp.data());
            mmf_->SetWindow(temp.data(), windowOffset_, windowLength_);
            window_ = mmf_->GetWindow(windowOffset_, windowLength_);
        }
        if (window_ != nullptr) return;
    }
    // The extra byte keeps the vector non-empty even for a window of length 0. WriteAt relies on
    // that, as a non-empty `ownedWindow_` tells it that the window is private.
    ownedWindow_.assign(windowLength_ + 1, 0);
    window_ = ownedWindow_.data();
    if (windowLength_ > 0) ReadAt(windowOffset_, windowLength_, window_);
}

// Works through the handle that is already open, or opens one for reading and closes it again at
// the end. A file that is not a dictionary is no error here: the common header is kept and the
// dictionary header is just not read.
void CDicFile::Preopen(const char* path) {
    bool openedHere = !opened_;
    try {
        if (openedHere) OpenHandle(path, kOpenRead);
        translateKPExceptions([&] {
            // Dropping the old header makes sure the values come from this file and not from an
            // earlier Preopen.
            cmnHeader_.reset();
            ReadCommonHeader();
            if (!dicHeader_) dicHeader_ = std::make_unique<CDicCmnHeader>();
            if (bIsDicFile()) {
                dicHeader_->ReadHeader(*this);
                cmnHeader_->dicValue96 = dicHeader_->value96();
            }
        });
    } catch (const CDicFileException&) {
        if (openedHere && opened_) {
            CKPFile::Close();
            opened_ = false;
            openedMode_ = -1;
            path_.clear();
        }
        throw;
    } catch (const std::bad_alloc&) {
        throwDicFileException(kDicErrMemory);
    }
    if (openedHere) {
        // The base class's Close is called on purpose. This class's own Close ends in ReleaseAll,
        // which would drop the headers that the caller wants to look at after Preopen.
        CKPFile::Close();
        opened_ = false;
        openedMode_ = -1;
        path_.clear();
    }
}

// ---- memory access ----

uint8_t* CDicFile::MapRange(uint64_t offset, uint64_t size) {
    // An image covers the whole file, so it alone decides. Without one only the window is
    // reachable, and null tells the caller to read from the file. For a window at 0x400 of length
    // 0x100, offset 0x480 with size 0x40 gives `window_` + 0x80, while size 0x100 would run past
    // the end and gives null.
    if (!image_.empty()) return le::fits(offset, size, image_.size()) ? image_.data() + offset : nullptr;
    // The offset is compared with the window's start before the subtraction, which would otherwise
    // wrap for an offset in front of the window.
    if (window_ != nullptr && offset >= windowOffset_ && le::fits(offset - windowOffset_, size, windowLength_))
        return window_ + (offset - windowOffset_);
    return nullptr;
}

// Asks for an empty range, so a non-null result says nothing about how many bytes may be read from
// it.
uint8_t* CDicFile::MapOffset(uint32_t offset) { return MapRange(offset, 0); }

// Reads the full size or throws: a seek to another place, a short read and an error of the base
// file all become kDicErrAccess. It also moves the file position, so callers cannot count on the
// old one.
uint32_t CDicFile::ReadAt(uint32_t offset, uint32_t size, void* buffer) {
    try {
        if (static_cast<uint64_t>(Seek(offset, kSeekBegin)) != offset) throwDicFileException(kDicErrAccess);
        if (CKPFile::Read(buffer, size) != size) throwDicFileException(kDicErrAccess);
    } catch (const CKPException&) {
        throwDicFileException(kDicErrAccess);
    }
    return size;
}

uint32_t CDicFile::WriteAt(uint32_t offset, uint32_t size, const void* buffer) {
    RequireWritable();
    try {
        if (static_cast<uint64_t>(Seek(offset, kSeekBegin)) != offset) throwDicFileException(kDicErrAccess);
        if (CKPFile::Write(buffer, size) != size) throwDicFileException(kDicErrAccess);
    } catch (const CKPException&) {
        throwDicFileException(kDicErrAccess);
    }
    // Keep the window in memory in step with the file.
    if (window_ != nullptr && !ownedWindow_.empty()) {
        for (uint32_t i = 0; i < size; ++i) {
            uint64_t at = static_cast<uint64_t>(offset) + i;
            if (at >= windowOffset_ && at < static_cast<uint64_t>(windowOffset_) + windowLength_)
                window_[at - windowOffset_] = static_cast<const uint8_t*>(buffer)[i];
        }
    }
    return size;
}

// ---- closing ----

void CDicFile::RequireWritable() const {
    // Changes are kept only where Close writes them back; anywhere else they would be lost.
    bool kept = opened_ && openedMode_ == kOpenReadWrite && (sharing_ == kShareNone || sharing_ == kShareBuild);
    if (!kept) throwDicFileException(kDicErrReadOnlyFile);
}

void CDicFile::SaveIfDirty(CDicBlock* block) {
    // Block number -1 marks a block that DropBlock has detached from the file; it has no table
    // entry to be saved under.
    if (block == nullptr || !block->Dirty() || block->GetBlockNo() < 0 || block->GetBlockNo() >= blockCount_) return;
    block->Save(*this, Entry(block->GetBlockNo()));
}

void CDicFile::WriteHeaders() {
    uint8_t common[kCmnHeaderSize] = {};
    cmnHeader_->WriteTo(common);
    WriteAt(kCmnHeaderOffset, kCmnHeaderSize, common);
    uint8_t texts[128] = {};
    // At most 63 of the 64 bytes are used, so the last one stays 0 and the text is always
    // terminated in the file.
    std::memcpy(texts, text1_.data(), std::min<size_t>(text1_.size(), 63));
    WriteAt(kHeaderTextOffset, 128, texts);
    if (!text2_.empty()) {
        uint8_t second[64] = {};
        std::memcpy(second, text2_.data(), std::min<size_t>(text2_.size(), 63));
        WriteAt(kHeaderTextOffset + 64, 64, second);
    }
    // An entry size of 20 is raised by the key width, so a width of 8 gives 28. This has to happen
    // before WriteTable turns the same table into bytes, which is why WriteBack writes the headers
    // first.
    if (table_.header.entrySize() == 20)
        table_.header.entrySize() = static_cast<uint16_t>(table_.header.KeyWidth() + 20);
    uint8_t header[kDicHeaderSize] = {};
    // The bytes held from the file are laid down first and Serialise then writes over them.
    if (dicHeader_->Buffer() != nullptr && dicHeader_->BufferSize() >= kDicHeaderSize)
        std::memcpy(header, dicHeader_->Buffer(), kDicHeaderSize);
    dicHeader_->Serialise(header);
    WriteAt(kDicHeaderOffset, kDicHeaderSize, header);
}

void CDicFile::WriteTable() {
    uint32_t offset = dicHeader_->AreaOffset(kAreaBlockTable);
    uint32_t blocks = dicHeader_->AreaOffset(kAreaBlocks);
    // The second argument is the room between the table and the first block. The comparison keeps
    // the unsigned subtraction from wrapping when the block area does not lie behind the table.
    std::vector<uint8_t> bytes = serialiseBlockTable(table_, blocks > offset ? blocks - offset : 0);
    WriteAt(offset, static_cast<uint32_t>(bytes.size()), bytes.data());
}

void CDicFile::WriteBack() {
    // The areas stay where the file has them: laying them out again without moving their contents
    // would separate the directory from the tables it points at.
    WriteHeaders();
    WriteTable();
    // Without a cache only the current block can hold unsaved changes, because createDicBlock
    // saves the outgoing block each time it loads another.
    if (cache_.empty()) {
        SaveIfDirty(current_);
    } else {
        for (auto& b : cache_) SaveIfDirty(b.get());
    }
    changed_ = false;
}

// Ends the session in a fixed order: write into the private copy, close the handle, seal the copy,
// put it in the dictionary's place, release the memory. Each failure up to the sealing deletes the
// copy and leaves the dictionary as it was, and the object counts as closed before the exception
// leaves.
void CDicFile::Close() {
    if (!opened_) {
        ReleaseAll();
        return;
    }
    if (!mappingName_.empty()) {
        // This has to be the registry that AttachSharedMapping used, so SetRegistry must not be
        // called while a mapping is attached.
        CDicMmfDb& registry = registry_ != nullptr ? *registry_ : CDicMmfDb::instance();
        registry.ReleaseDictionary(mappingName_);
        mappingName_.clear();
    }
    // Build mode is written back even without a change, while kShareNone needs `changed_`. Change
    // therefore does not set that flag in build mode.
    bool writeBack = openedMode_ == kOpenReadWrite && (sharing_ == kShareBuild || (changed_ && sharing_ == kShareNone));
    // A local copy of the path is kept because `workPath_` is cleared before the file is sealed
    // and moved.
    std::string work = workPath_;
    try {
        if (broken_) writeBack = false;
        if (writeBack && dicHeader_ && cmnHeader_) WriteBack();
    } catch (...) {
        DropBlocks();
        CKPFile::Close();
        if (!work.empty()) ferro::platform::removeFile(work);
        workPath_.clear();
        opened_ = false;
        openedMode_ = -1;
        ReleaseAll();
        throw;
    }
    DropBlocks();
    CKPFile::Close();
    opened_ = false;
    openedMode_ = -1;
    workPath_.clear();
    if (!work.empty()) {
        if (writeBack) {
            // The seal is made after the last write, since it covers the finished contents, and
            // before the commit, so that the dictionary's path never receives an unsealed copy.
            if (sealAt_ != 0) {
                const ferro::platform::FileResult sealed = ferro::platform::sealFile(work, sealAt_);
                if (!sealed) {
                    ferro::platform::removeFile(work);
                    ReleaseAll();
                    throwDicFileException(sealed.errorCode == ENOSPC ? kDicErrDiskFull : kDicErrAccess);
                }
            }
            // `path_` is still needed here, which is why ReleaseAll, which clears it, comes last.
            commitWorkCopy(work, path_);
        } else {
            ferro::platform::removeFile(work);
        }
    }
    ReleaseAll();
}

// Blocks go first, because they were given pointers to the code table and to mapped memory that
// are released further down. The handle, `workPath_` and `mappingName_` are left to Close.
void CDicFile::ReleaseAll() {
    DropBlocks();
    cmnHeader_.reset();
    dicHeader_.reset();
    text1_.clear();
    text2_.clear();
    codeTable_.reset();
    table_.entries.clear();
    table_.topIndex.reset();
    table_.header.Reset();
    scratch_.reset();
    keyBuffer_.clear();
    image_.clear();
    // clear() alone would keep the capacity, which for an image is the size of the whole file.
    image_.shrink_to_fit();
    ownedWindow_.clear();
    window_ = nullptr;
    windowOffset_ = windowLength_ = 0;
    mmf_.reset();
    blockCount_ = 0;
    topWidth_ = 0;
    currentNo_ = -1;
    changed_ = false;
    // While the file is open the path and the broken mark have to survive, as Close still needs
    // one to commit and the other to refuse the write-back.
    if (!opened_) {
        path_.clear();
        broken_ = false;
    }
}

// ---- blocks ----

CDicBlockInfo& CDicFile::Entry(int32_t blockNo) {
    // The limit is the size of the table and not `blockCount_`, so the closing entry behind the
    // last block can be reached too.
    if (blockNo < 0 || static_cast<size_t>(blockNo) >= table_.entries.size()) throwDicFileException(kDicErrAccess);
    return table_.entries[static_cast<size_t>(blockNo)];
}

// Unsaved changes are lost here, so callers save first. The cache vector itself becomes empty as
// well, which switches to single-block working until LoadStructures sizes it again.
void CDicFile::DropBlocks() {
    cache_.clear();
    single_.reset();
    current_ = nullptr;
    currentNo_ = -1;
}

void CDicFile::DropBlock(int32_t blockNo) {
    if (!cache_.empty() && blockNo >= 0 && blockNo < static_cast<int32_t>(cache_.size())) {
        // The pointer is compared before the slot is freed, so `current_` does not go on pointing
        // at a deleted block.
        if (current_ == cache_[static_cast<size_t>(blockNo)].get()) current_ = nullptr;
        cache_[static_cast<size_t>(blockNo)].reset();
    }
    if (current_ != nullptr && current_->GetBlockNo() == blockNo) {
        // The single block object is kept for reuse and only loses its number; the next
        // createDicBlock gives it a new one through Init.
        current_->SetBlockNo(-1);
        current_ = nullptr;
    }
    if (currentNo_ == blockNo) currentNo_ = -1;
}

std::unique_ptr<CDicBlock> CDicFile::NewBlock() {
    uint32_t rs = recordSize_;
    switch (indexType_) {
        case kIndexShort:
            return std::make_unique<CDicBlock>(std::make_unique<CDicBC>(dicHeader_->maxIndexSize()),
                                               std::make_unique<CDicKeyData>(dicHeader_->maxRecordAreaSize(), rs));
        case kIndexLong:
            return std::make_unique<CDicBlock>(std::make_unique<CDicLongBC>(),
                                               std::make_unique<CDicKeyData>(0x0FFFFFFF, rs));
        case kIndexLongCB:
            return std::make_unique<CDicBlockForCB>(0x0FFFFFFF, 0x0FFFFFFF, dicHeader_->maxRecordAreaSize(), rs);
        default:
            // An unknown index type is passed on by createDicBlock and not turned into a 0, since
            // freeing other blocks could not help.
            throwDicFileException(kDicErrVersion);
    }
}

// Returns 1 with the block current, and 0 for a bad number, a lack of memory while the object is
// made, or a failed load for reading. A failed load for writing throws instead. A cached block is
// taken as it is unless writing is asked for and it is not writable.
int32_t CDicFile::createDicBlock(int32_t blockNo, bool forWriting, uint8_t* buffer) {
    if (blockNo < 0 || blockNo >= blockCount_) return 0;
    if (!cache_.empty()) {
        auto& slot = cache_[static_cast<size_t>(blockNo)];
        if (slot && (!forWriting || slot->Writable())) {
            current_ = slot.get();
            currentNo_ = blockNo;
            return 1;
        }
    }
    // The block that stops being current keeps its changes: they are saved before it is replaced.
    if (cache_.empty()) SaveIfDirty(current_);
    std::unique_ptr<CDicBlock> fresh;
    CDicBlock* block;
    bool reused = false;
    if (cache_.empty() && single_) {
        block = single_.get();
        block->Init(blockNo);
        reused = true;
    } else {
        currentNo_ = -1;
        try {
            fresh = NewBlock();
        } catch (const CDicFileException& e) {
            if (e.ErrorCode() == kDicErrVersion) throw;
            return 0;
        } catch (const std::bad_alloc&) {
            return 0;
        }
        block = fresh.get();
    }
    const CDicBlockInfo& entry = Entry(blockNo);
    if (forWriting) {
        block->LoadForWriting(*this, entry);
    } else {
        try {
            if (buffer != nullptr) {
                block->LoadIntoBuffer(*this, entry, buffer);
            } else if (mmf_) {
                uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(entry.ImageSize(), 0xFFFFFFFFu));
                uint8_t* shared = mmf_->GetBlock(blockNo, size);
                if (shared == nullptr) {
                    std::vector<uint8_t> temp(size);
                    if (size > 0) ReadAt(entry.offset, size, temp.data());
                    mmf_->PutBlock(blockNo, temp.data(), entry.offset, size);
                    shared = mmf_->GetBlock(blockNo, size);
                }
                block->LoadFromMapping(*this, entry, shared);
            } else {
                block->LoadFromMapping(*this, entry, nullptr);
            }
        } catch (const CDicFileException&) {
            // `current_` may point at the single block, so both are cleared together; the
            // half-loaded object is not used again.
            if (reused) {
                single_.reset();
                current_ = nullptr;
            }
            currentNo_ = -1;
            return 0;
        }
    }
    // The header counts key length in bytes and the index counts 16-bit units: 1024 bytes give 512
    // units.
    block->Index().SetMaxKeyLength(dicHeader_->maxKeyLength() / 2);
    if (identityCodes_ != 0)
        block->Attach(blockNo, identityCodes_, table_.header.walkParameter(), recordSize_);
    else
        block->AttachCodeTable(blockNo, codeTable_.get(), table_.header.walkParameter(), recordSize_);
    if (fresh) {
        if (!cache_.empty()) {
            cache_[static_cast<size_t>(blockNo)] = buffer == nullptr ? std::move(fresh) : nullptr;
            block = cache_[static_cast<size_t>(blockNo)] ? cache_[static_cast<size_t>(blockNo)].get() : nullptr;
            if (block == nullptr) {
                single_ = std::move(fresh);  // a block over a caller's buffer does not stay in the cache
                block = single_.get();
            }
        } else {
            single_ = std::move(fresh);
            block = single_.get();
        }
    }
    current_ = block;
    currentNo_ = blockNo;
    return 1;
}

int32_t CDicFile::FindEvictableBlock() const {
    for (size_t b = 0; b < cache_.size(); ++b)
        if (cache_[b] && static_cast<int32_t>(b) != currentNo_) return static_cast<int32_t>(b);
    return -1;
}

// Frees cached blocks one at a time and tries again until the load succeeds or nothing is left to
// free; each round empties a slot, so the loop ends. With `retry` a read-only load gets one last
// attempt. On return `current_` is the wanted block, otherwise kDicErrAccess is thrown.
void CDicFile::SelectBlock(int32_t blockNo, bool forWriting, bool retry) {
    if (blockNo < 0 || blockNo >= blockCount_) throwDicFileException(kDicErrAccess);
    if (currentNo_ == blockNo && current_ != nullptr && (!forWriting || current_->Writable())) return;
    for (;;) {
        if (createDicBlock(blockNo, forWriting, nullptr) == 1) return;
        // A block that cannot be loaded read-only: damaged, or no memory left with the others loaded.
        if (blockCount_ == 1) throwDicFileException(kDicErrAccess);
        int32_t victim = FindEvictableBlock();
        if (victim < 0) break;
        cache_[static_cast<size_t>(victim)].reset();
    }
    if (!forWriting && retry && createDicBlock(blockNo, false, nullptr) == 1) return;
    throwDicFileException(kDicErrAccess);
}

// ---- block selection ----

int32_t CDicFile::TopEntry(uint32_t unit) const {
    // The index starts at unit 32, so 'a' (97) is looked up as entry 65. Lower units, and files
    // without an index, give block 0.
    if (!table_.topIndex || unit < 32) return 0;
    return table_.topIndex->Entry(unit - 32);
}

int32_t CDicFile::FirstBlockOfKey(const char16_t* key) {
    if (!table_.topIndex) return FindBlockForKey(key, keyLength(key));
    uint32_t first = static_cast<uint16_t>(key[0]);
    if (first < 32) return 0;
    int32_t e = TopEntry(first);
    return e >= blockCount_ ? -1 : e;
}

// Tells whether the next block may hold keys with the same first unit. If blocks 3 to 5 start with
// 'a' and the entry for 'b' is 6, block 3 gives 4 and block 5 gives -1.
int32_t CDicFile::NextBlockSameHead(int32_t blockNo) {
    if (!table_.topIndex || blockCount_ < 2 || blockNo < 0 || blockNo >= blockCount_) return -1;
    const std::u16string& k = Entry(blockNo).key;
    uint32_t c = k.empty() ? 0 : static_cast<uint16_t>(k[0]);
    int32_t e = c + 1 < 32 ? 0 : TopEntry(c + 1);
    return blockNo + 1 < e ? blockNo + 1 : -1;
}

// Finds the last block whose first key is not greater than the key. The result is -1 when the key
// lies before the first block, and callers have to handle that.
int32_t CDicFile::FindBlockForKey(const char16_t* key, int32_t length) {
    int32_t s = 0;
    if (table_.topIndex && length > 0) {
        uint32_t first = static_cast<uint16_t>(key[0]);
        s = first < 32 ? 0 : TopEntry(first);
        if (s < 0 || s >= blockCount_) return -1;
        if (NextBlockSameHead(s) == -1) return s;
    }
    int32_t n = blockCount_;
    if (n == 0) return -1;
    if (length < 1) throwDicFileException(kDicErrAccess);
    std::u16string probe(key, static_cast<size_t>(length));
    probe = probe.c_str();  // up to a NUL
    uint16_t head = static_cast<uint16_t>(probe.empty() ? 0 : probe[0]);
    int32_t lo = s, hi = n;
    // Halves the range by first units only and stops at 3 blocks or at an equal first unit; whole
    // keys are compared in the scan below. For blocks starting "a", "c", "e", "g", "i" and the key
    // "d", the middle "e" sets `hi` to 2, the scan finds nothing greater and `hi` - 1 gives block
    // 1.
    while (hi - lo > 3) {
        int32_t mid = (lo + hi) / 2;
        const std::u16string& k = Entry(mid).key;
        uint16_t c = static_cast<uint16_t>(k.empty() ? 0 : k[0]);
        if (c == head) break;
        if (c > head)
            hi = mid;
        else
            lo = mid;
    }
    for (int32_t b = lo; b < hi; ++b) {
        int cmp = compareKeys(Entry(b).key.c_str(), probe.c_str());
        if (cmp == 0) return b;
        if (cmp > 0) return b - 1;
    }
    return hi - 1;
}

// ---- record operations ----

bool CDicFile::bSearch(const char16_t* key, int32_t length, CDicRecord& record) {
    if (length < 1 || key == nullptr || blockCount_ == 0) return false;
    if (blockCount_ < 2) {
        SelectBlock(0, false, true);
        return current_->bSearch(key, length, record) == 1;
    }
    int32_t b = FirstBlockOfKey(key);
    if (b < 0) return false;
    uint32_t first = static_cast<uint16_t>(key[0]);
    // The entry of the following first unit ends the candidates. Without a top index
    // FirstBlockOfKey has already compared whole keys, so one block is enough.
    int32_t end = !table_.topIndex ? b + 1 : (first + 1 < 32 ? 0 : TopEntry(first + 1));
    if (table_.topIndex && end <= b) end = b + 1;  // at least the first candidate
    for (; b < end && b < blockCount_; ++b) {
        SelectBlock(b, false, true);
        if (current_->bSearch(key, length, record) == 1) return true;
    }
    return false;
}

bool CDicFile::bSearchForUpdate(const char16_t* key, int32_t length, CDicRecord& record) {
    if (length < 1 || key == nullptr || blockCount_ == 0) return false;
    if (blockCount_ < 2) {
        SelectBlock(0, true, true);
        return current_->bSearch(key, length, record) == 1;
    }
    return bSearch(key, length, record);
}

int32_t CDicFile::bSearchLongest(const char16_t* key) {
    if (key == nullptr || key[0] == 0 || blockCount_ == 0) return 0;
    if (blockCount_ < 2) {
        SelectBlock(0, false, true);
        return current_->SearchLongest(key);
    }
    int32_t b = FirstBlockOfKey(key);
    if (b < 0) return 0;
    uint32_t first = static_cast<uint16_t>(key[0]);
    int32_t end = !table_.topIndex ? b + 1 : (first + 1 < 32 ? 0 : TopEntry(first + 1));
    if (end <= b) end = b + 1;
    // The longest match can be in any candidate block, so all of them are asked and the largest
    // result is kept, unlike bSearch, which stops at the first hit.
    int32_t best = 0;
    for (; b < end && b < blockCount_; ++b) {
        SelectBlock(b, false, true);
        best = std::max(best, current_->SearchLongest(key));
    }
    return best;
}

const char16_t* CDicFile::pGetNext(const char16_t* key, CDicRecord& record) {
    if (key == nullptr || blockCount_ == 0) return nullptr;
    int32_t length = keyLength(key);
    int32_t b = 0;
    if (blockCount_ >= 2 && length > 0) {
        b = FindBlockForKey(key, length);
        if (b < 0) b = 0;  // a key before every block: the search starts at the first block
    }
    // The copy keeps the key readable while blocks are loaded and released in the loop.
    std::u16string given(key);
    for (; b < blockCount_; ++b) {
        SelectBlock(b, false, true);
        if (const char16_t* hit = current_->GetNext(given.c_str(), record)) {
            // The hit is copied so that the returned pointer does not depend on the block staying
            // loaded.
            keyBuffer_ = hit;
            return keyBuffer_.c_str();
        }
        // A block without a later key is released before the next one is loaded, so a walk through
        // the dictionary does not gather all blocks in the cache. The last block is left in place.
        if (!cache_.empty() && b + 1 < blockCount_) {
            if (current_ == cache_[static_cast<size_t>(b)].get()) current_ = nullptr;
            cache_[static_cast<size_t>(b)].reset();
            currentNo_ = -1;
        }
    }
    return nullptr;
}

// Shared path of append, delete and replace. It loads the key's block for writing, lets the block
// make the change and passes the block's new sizes to UpdateBlockEntry. An empty key is refused
// when there are several blocks, and so is a key that sorts before the first one.
bool CDicFile::Change(int op, const char16_t* key, CDicRecord* record) {
    RequireWritable();
    if (key == nullptr || blockCount_ == 0) return false;
    int32_t length = keyLength(key);
    int32_t b = 0;
    if (blockCount_ >= 2) {
        if (length < 1) return false;
        b = FindBlockForKey(key, length);
        if (b < 0) return false;
    }
    SelectBlock(b, true, true);
    int32_t r;
    try {
        switch (op) {
            case kOpAppend:
                r = current_->bAppend(key, *record);
                break;
            case kOpDelete:
                r = current_->bDelete(key);
                break;
            default:
                r = current_->bReplace(key, *record);
                break;
        }
        // This stands inside the try block because a failure while the entry is updated also
        // leaves block and table out of step, and `broken_` must be set for it too.
        if (r == 1) UpdateBlockEntry(b, *current_->PendingSizes());
    } catch (...) {
        // A change that failed half-way leaves the block in an unknown state: nothing of this session
        // is written back, so the dictionary keeps its last complete state.
        broken_ = true;
        throw;
    }
    if (r == 1) {
        if (op == kOpAppend) ++table_.header.recordCount();
        if (op == kOpDelete && table_.header.recordCount() > 0) --table_.header.recordCount();
        if (sharing_ != kShareBuild) changed_ = true;
        return true;
    }
    // The change was refused and the block holds nothing to save, so it is detached and the next
    // access loads it from the file again.
    if (current_ != nullptr && !current_->Dirty()) DropBlock(b);
    return false;
}

bool CDicFile::bAppend(const char16_t* key, CDicRecord& record) { return Change(kOpAppend, key, &record); }
bool CDicFile::bDelete(const char16_t* key) { return Change(kOpDelete, key, nullptr); }
bool CDicFile::bReplace(const char16_t* key, CDicRecord& record) { return Change(kOpReplace, key, &record); }

}  // namespace zmprf
