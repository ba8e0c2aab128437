/*
 * Runs one dictionary block by pairing a key index with a record area: the index turns a key into
 * a record number, and the area turns that number into bytes. A stored image holds index, records,
 * word IDs and reserve in that order, and loading either points the parts into it for reading or
 * copies them for changes. Changing methods require writable_, reset the index's walk state and
 * then note the new sizes in pending_. The index also holds a bare pointer to the record area, so
 * it must be set again whenever that area is replaced. CDicBlockForCB adds a word-ID table whose
 * entries point back at index cells.
 */
#include "engine/dicstore/dic_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

CDicBlock::CDicBlock(std::unique_ptr<CDicKeyIndex> index, std::unique_ptr<CDicKeyData> data)
    : index_(std::move(index)), data_(std::move(data)) {}

CDicBlock::~CDicBlock() = default;

void CDicBlock::Init(int32_t blockNo) {
    blockNo_ = blockNo;
    index_->SetBlockNo(blockNo);
    if (owned_ && buffer_ != nullptr) std::memset(buffer_, 0, size_);
    index_->ResetWalk();
}

// The record size goes to both parts because the index and the record area must agree on where a
// record starts.
void CDicBlock::Attach(int32_t blockNo, uint32_t identityCodes, uint32_t walkParameter, uint32_t recordSize) {
    blockNo_ = blockNo;
    index_->SetBlockNo(blockNo);
    index_->SetIdentityCodes(identityCodes);
    index_->SetWalkParameter(walkParameter);
    index_->SetRecordSize(recordSize);
    data_->SetRecordSize(recordSize);
    index_->ResetWalk();
}

void CDicBlock::AttachCodeTable(int32_t blockNo, const CDicInternalCode* table, uint32_t walkParameter,
                                uint32_t recordSize) {
    blockNo_ = blockNo;
    index_->SetBlockNo(blockNo);
    index_->SetCodeTable(table);
    index_->SetWalkParameter(walkParameter);
    index_->SetRecordSize(recordSize);
    data_->SetRecordSize(recordSize);
    index_->ResetWalk();
}

// Only positive values are record numbers; 0 means the key was not found.
const uint8_t* CDicBlock::RecordOf(int32_t value) const {
    return value > 0 ? data_->RecordAddress(static_cast<uint32_t>(value)) : nullptr;
}

// ---- searches ----

int32_t CDicBlock::bSearch(const char16_t* key, int32_t length, CDicRecord& record) {
    // A key whose record lies outside the bytes in use still counts as found; the record then gets
    // a null address and 0 available bytes.
    int32_t value = index_->Find(key, length);
    if (value == 0) return 0;
    const uint8_t* address = RecordOf(value);
    record.Set(value, address);
    record.SetAvailable(data_->AvailableFrom(address));
    return 1;
}

int32_t CDicBlock::SearchLongest(const char16_t* key) { return index_->LongestPrefix(key); }

int32_t CDicBlock::EnumPrefixes(const char16_t* key, int32_t length, DicPrefixCallback& callback) {
    return index_->EnumPrefixes(key, length, callback) > 0 ? 1 : 0;
}

int32_t CDicBlock::GetKey(int32_t position, std::u16string& out) { return index_->GetKey(position, out); }

int32_t CDicBlock::GetPosition(const char16_t* key, int32_t length) { return index_->GetPosition(key, length); }

// ---- changes ----

void CDicBlock::UpdatePending() {
    if (!pending_) pending_ = std::make_unique<CDicBlockInfo>();
    pending_->indexSize = index_->GetUsedSize();
    pending_->dataSize = data_->GetUsedSize();
    // CDicBlockForCB fills this in after calling this method.
    pending_->idSize = 0;
    dirty_ = true;
}

int32_t CDicBlock::bAppend(const char16_t* key, CDicRecord& record) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    if (index_->FindKey(key) != 0) return 0;
    index_->ResetWalk();
    uint32_t number = data_->NextRecordNo();
    // Number 0 would read back as a missing key.
    if (number == 0) number = 1;
    // The index goes first: if it refuses the key, the record area has not been touched.
    int32_t r = index_->Insert(key, static_cast<int32_t>(number));
    if (r != 1) return r;
    data_->PutRecord(number, record, record.DataLength());
    UpdatePending();
    return 1;
}

// Only the index entry goes. The record's bytes stay in the area until Compact, which copies just
// the records that cells still refer to.
int32_t CDicBlock::bDelete(const char16_t* key) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    if (index_->FindKey(key) == 0) return 0;
    index_->ResetWalk();
    int32_t r = index_->Remove(key);
    if (r == 1) UpdatePending();
    return r;
}

int32_t CDicBlock::bReplace(const char16_t* key, CDicRecord& record) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    int32_t value = index_->FindKey(key);
    if (value == 0) return 0;
    index_->ResetWalk();
    const uint8_t* address = RecordOf(value);
    record.SetRecord(address);
    // The old length comes from the stored bytes, bounded by what is in use, and decides below
    // whether the new data fits in place.
    uint32_t oldLength = address != nullptr ? record.StoredSize(address, data_->AvailableFrom(address)) : 0;
    uint32_t newLength = record.DataLength();
    uint32_t number = static_cast<uint32_t>(value);
    if (newLength > oldLength) {
        // Grows in place only when the record is the last one in the area; otherwise it would run
        // into the record that follows it.
        uint64_t end = static_cast<uint64_t>(number) * data_->RecordSize() + oldLength;
        // With 1-byte records, number 40 and an old length of 8, the end is 48. If used_ is 48 the
        // record may grow where it is; if used_ is 60 the record moves to number 60 and the index
        // is pointed there.
        if (end != data_->GetUsedSize() || address == nullptr) {
            number = data_->NextRecordNo();
            if (index_->SetValue(key, static_cast<int32_t>(number)) == 0) return 0;
        }
    }
    // Shorter data overwrites the start of the old record, and the used size stays as it was.
    data_->PutRecord(number, record, newLength);
    UpdatePending();
    return 1;
}

// Rebuilds the record area from the records that index cells still refer to, dropping space left
// by deleted or moved ones. Records are copied in cell order, so their numbers change and any
// number or address obtained before is stale.
int32_t CDicBlock::Compact(CDicRecord& record) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    uint32_t rs = data_->RecordSize();
    // Rounds the buffer size up to whole records: 100 bytes with 16-byte records give 112.
    uint64_t limit = (static_cast<uint64_t>(data_->BufferSize()) + rs - 1) / rs * rs;
    limit = std::max<uint64_t>(limit, rs);
    auto fresh = std::make_unique<CDicKeyData>(static_cast<uint32_t>(std::min<uint64_t>(limit, 0xFFFFFFFFu)), rs);
    fresh->InitMinimal();
    index_->ResetWalk();
    int64_t last = index_->GetLastCell();
    for (int64_t cell = 1; cell <= last; ++cell) {
        int64_t value = index_->GetCellValue(cell);
        // A record leaf stores its record number negated. Other negative cells, such as those
        // holding word IDs, must be passed over or an ID would be taken for a record.
        if (value >= 0 || index_->IsRecordLeaf(static_cast<int32_t>(cell)) == 0) continue;
        const uint8_t* address = RecordOf(static_cast<int32_t>(-value));
        uint32_t available = data_->AvailableFrom(address);
        record.SetRecord(address);
        uint32_t size = address != nullptr ? record.StoredSize(address, available) : 0;
        if (rs > 1) size = std::max(size, std::min(rs, available));  // fixed-size records keep their size
        // Keeps a damaged stored length from reading past the used bytes.
        size = std::min(size, available);
        uint32_t number = fresh->NextRecordNo();
        fresh->PutBytes(number, address, size);
        index_->SetCellValue(cell, -static_cast<int64_t>(number));
    }
    data_ = std::move(fresh);
    // Moving fresh into data_ destroyed the old area, so the index must get the new address before
    // it is used again.
    index_->SetRecordArea(data_.get());
    int32_t r = index_->Trim();
    UpdatePending();
    return r;
}

// ---- walks ----

const char16_t* CDicBlock::WalkResult(int32_t value, CDicRecord* record) {
    if (value == 0) return nullptr;
    if (record != nullptr) {
        const uint8_t* address = RecordOf(value);
        record->Set(value, address);
        record->SetAvailable(data_->AvailableFrom(address));
    }
    return index_->GetWalkKey();
}

const char16_t* CDicBlock::GetNext(const char16_t* key, CDicRecord& record) {
    return WalkResult(index_->WalkNext(key), &record);
}
const char16_t* CDicBlock::GetNextKey(const char16_t* key) { return WalkResult(index_->WalkNext(key), nullptr); }
const char16_t* CDicBlock::GetFrom(const char16_t* key, CDicRecord& record) {
    return WalkResult(index_->WalkFrom(key), &record);
}
const char16_t* CDicBlock::GetFromKey(const char16_t* key) { return WalkResult(index_->WalkFrom(key), nullptr); }
const char16_t* CDicBlock::GetPrev(const char16_t* key, CDicRecord& record) {
    return WalkResult(index_->WalkPrev(key), &record);
}
const char16_t* CDicBlock::GetPrevKey(const char16_t* key) { return WalkResult(index_->WalkPrev(key), nullptr); }
const char16_t* CDicBlock::GetUpTo(const char16_t* key, CDicRecord& record) {
    return WalkResult(index_->WalkUpTo(key), &record);
}
const char16_t* CDicBlock::GetUpToKey(const char16_t* key) { return WalkResult(index_->WalkUpTo(key), nullptr); }

// ---- loading and saving ----

void CDicBlock::CheckEntry(const CDicBlockInfo& entry) {
    // Sizes are narrowed to 32 bits further on, so a larger image is refused here instead of being
    // cut short.
    if (entry.ImageSize() > 0xFFFFFFFFu) throwDicFileException(kDicErrAccess);
}

// Copies nothing: the parts point into image, which must outlive their use. The record area begins
// right after indexSize bytes.
void CDicBlock::AttachParts(uint8_t* image, const CDicBlockInfo& entry) {
    index_->AttachImage(entry.indexSize ? image : nullptr, entry.indexSize);
    data_->AttachArea(image + entry.indexSize, entry.dataSize);
    index_->SetRecordArea(data_.get());
}

// Prepares the block for reading from the first source available: a mapped range of the file, then
// the caller's image, then a buffer the block reads itself. A successful mapping wins even when an
// image is passed.
void CDicBlock::LoadFromMapping(CKPFile& file, const CDicBlockInfo& entry, uint8_t* image) {
    CheckEntry(entry);
    writable_ = false;
    if (uint8_t* whole = file.MapRange(entry.offset, entry.ImageSize())) {
        FreeBuffer();
        AttachParts(whole, entry);
        return;
    }
    if (image == nullptr) {
        int64_t length = translateKPExceptions([&] { return file.Length(); });
        // The sum is made in 64 bits, since an offset near 4 GB plus the image size would wrap in
        // 32 and pass the check.
        if (static_cast<uint64_t>(entry.offset) + entry.ImageSize() > static_cast<uint64_t>(length))
            throwDicFileException(kDicErrAccess);
        uint32_t size = static_cast<uint32_t>(entry.ImageSize());
        Alloc(size == 0 ? 1 : size);
        if (size > 0) CDicData::ReadInto(file, entry.offset, size, buffer_);
        owned_ = true;
        AttachParts(buffer_, entry);
    } else {
        FreeBuffer();
        AttachParts(image, entry);
    }
}

// The buffer must hold the whole image and stay alive as long as the block reads from it. With a
// null buffer this is an ordinary LoadFromMapping.
void CDicBlock::LoadIntoBuffer(CKPFile& file, const CDicBlockInfo& entry, uint8_t* buffer) {
    if (buffer != nullptr) {
        CheckEntry(entry);
        CDicData::ReadInto(file, entry.offset, static_cast<uint32_t>(entry.ImageSize()), buffer);
    }
    LoadFromMapping(file, entry, buffer);
}

void CDicBlock::LoadForWriting(CKPFile& file, const CDicBlockInfo& entry) {
    CheckEntry(entry);
    int64_t length = translateKPExceptions([&] { return file.Length(); });
    if (static_cast<uint64_t>(entry.offset) + entry.ImageSize() > static_cast<uint64_t>(length))
        throwDicFileException(kDicErrAccess);
    std::vector<uint8_t> image(static_cast<size_t>(entry.ImageSize()));
    if (!image.empty()) CDicData::ReadInto(file, entry.offset, static_cast<uint32_t>(image.size()), image.data());
    // The vector ends with this method, so the parts must take copies and not point into it.
    LoadForWritingFrom(image.data(), entry);
}

// Because the block's own buffer is freed first, image must not lie inside it. An empty part
// starts as a minimal new one, which keeps record number 0 reserved.
void CDicBlock::LoadForWritingFrom(const uint8_t* image, const CDicBlockInfo& entry) {
    FreeBuffer();
    if (entry.indexSize == 0)
        index_->NewMinimal();
    else
        index_->LoadCopy(image, entry.indexSize);
    if (entry.dataSize == 0)
        data_->InitMinimal();
    else
        data_->AdoptCopy(image + entry.indexSize, entry.dataSize);
    index_->SetRecordArea(data_.get());
    writable_ = true;
    dirty_ = false;
}

void CDicBlock::Save(CKPFile& file, const CDicBlockInfo& entry) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    // The reserve follows all the parts: offset 1000 with sizes 200, 300 and 100 puts it at 1600.
    // Sizes come from entry and not from pending_, so the caller has to pass an entry that matches
    // the current content.
    uint64_t at = static_cast<uint64_t>(entry.offset) + entry.indexSize + entry.dataSize + entry.idSize;
    if (at + entry.reserve > 0xFFFFFFFFu) throwDicFileException(kDicErrAccess);
    std::vector<uint8_t> zeros(entry.reserve, 0);
    if (!zeros.empty()) CDicData::WriteFrom(file, static_cast<uint32_t>(at), entry.reserve, zeros.data());
    if (entry.dataSize > data_->BufferSize()) throwDicFileException(kDicErrAccess);
    data_->Write(file, entry.offset + entry.indexSize, entry.dataSize);
    index_->Save(file, entry);
    // Reached only when nothing threw, so a failed save leaves the block marked as changed.
    dirty_ = false;
}

// The parts let go before FreeBuffer because after a read-only load they may point into that
// buffer.
void CDicBlock::Release() {
    index_->ReleaseBuffer();
    data_->AttachArea(nullptr, 0);
    FreeBuffer();
    writable_ = false;
}

void CDicBlock::Clear() {
    // Only owned memory is wiped; a borrowed or mapped image is left untouched.
    if (data_->Owned() && data_->Buffer() != nullptr) std::memset(data_->Buffer(), 0, data_->BufferSize());
}

void CDicBlock::MakeEmpty() {
    index_->NewMinimal();
    data_->InitMinimal();
    index_->SetRecordArea(data_.get());
    writable_ = true;
}

// Allocates the record area at its full limit, where MakeEmpty starts with a single record's room
// and grows on demand.
void CDicBlock::MakeEmptyFull() {
    index_->NewFull();
    data_->InitFull();
    index_->SetRecordArea(data_.get());
    writable_ = true;
}

// ---- CDicBlockForCB ----

CDicBlockForCB::CDicBlockForCB(uint64_t indexByteLimit, uint32_t dataLimit, uint32_t idLimit, uint32_t recordSize)
    : CDicBlock(std::make_unique<CDicLongBCForCB>(indexByteLimit),
                std::make_unique<CDicKeyData>(dataLimit, recordSize)),
      ids_(std::make_unique<CDicTangoIDData>(idLimit)) {
    index_->SetRecordSize(recordSize);
    // Terminal cells of extended keys that move keep their word IDs pointing at them.
    index_->SetMoveListener([this](int64_t from, int64_t to) {
        if (!writable_) return;
        // Read at the new cell, so the content must already be there when the listener runs. The
        // lambda keeps this, which ties it to the block's address.
        int64_t value = index_->B(to);
        if (value >= 0) return;
        uint32_t id = static_cast<uint32_t>(-value);
        // A negative value can also be a record number. Comparing the ID's cell with the old
        // position tells them apart: a leaf moved from 90 to 120 with value -5 changes ID 5 only
        // if that ID pointed at 90.
        if (ids_->Entry(id) == static_cast<uint32_t>(from)) ids_->SetEntry(id, static_cast<uint32_t>(to));
    });
}

void CDicBlockForCB::UpdatePending() {
    // The base call comes first because it creates pending_ and sets idSize to 0.
    CDicBlock::UpdatePending();
    pending_->idSize = ids_->GetUsedSize();
}

void CDicBlockForCB::AttachParts(uint8_t* image, const CDicBlockInfo& entry) {
    CDicBlock::AttachParts(image, entry);
    // An empty ID part cannot be attached, as even an empty table needs 4 bytes for its count, so
    // the block gets a small table of its own.
    if (entry.idSize == 0)
        ids_->InitMinimal();
    else
        ids_->AttachArea(image + entry.indexSize + entry.dataSize, entry.idSize);
}

void CDicBlockForCB::LoadFromMapping(CKPFile& file, const CDicBlockInfo& entry, uint8_t* image) {
    CDicBlock::LoadFromMapping(file, entry, image);
}

void CDicBlockForCB::LoadForWriting(CKPFile& file, const CDicBlockInfo& entry) {
    CDicBlock::LoadForWriting(file, entry);
}

void CDicBlockForCB::LoadForWritingFrom(const uint8_t* image, const CDicBlockInfo& entry) {
    CDicBlock::LoadForWritingFrom(image, entry);
    if (entry.idSize == 0) {
        ids_->InitMinimal();
    } else {
        // Copied for the same reason as the other parts: the image may be gone once the load
        // returns.
        ids_->AdoptCopy(image + entry.indexSize + entry.dataSize, entry.idSize);
    }
}

void CDicBlockForCB::Save(CKPFile& file, const CDicBlockInfo& entry) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    if (entry.idSize > ids_->BufferSize()) throwDicFileException(kDicErrAccess);
    // The IDs are written before the base part, which clears dirty_ as its last step; an error in
    // either leaves it set.
    ids_->Write(file, entry.offset + entry.indexSize + entry.dataSize, entry.idSize);
    CDicBlock::Save(file, entry);
}

void CDicBlockForCB::Release() {
    CDicBlock::Release();
    ids_->AttachArea(nullptr, 0);
}

void CDicBlockForCB::Clear() {
    CDicBlock::Clear();
    if (ids_->Owned() && ids_->Buffer() != nullptr) std::memset(ids_->Buffer(), 0, ids_->BufferSize());
}

void CDicBlockForCB::MakeEmpty() {
    CDicBlock::MakeEmpty();
    ids_->InitMinimal();
}

// Takes a word ID where the base class takes a position: the ID table gives the cell and the index
// spells the key from there. Freed or unknown IDs give 0.
int32_t CDicBlockForCB::GetKey(int32_t wordId, std::u16string& out) {
    if (wordId <= 0) return 0;
    uint32_t cell = ids_->Entry(static_cast<uint32_t>(wordId));
    if (cell == 0) return 0;
    return index_->GetKey(static_cast<int32_t>(cell), out);
}

// Gives an extended key a word ID, or returns 0 when it already has a live one. A key that was
// unregistered is still in the index and gets its old ID back; a new key gets the count plus 1.
int32_t CDicBlockForCB::RegisterId(const char16_t* key, const uint8_t* extra, int32_t extraLength) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    int32_t length = keyLength(key);
    int32_t id = index_->FindExtended(key, length, extra, extraLength);
    index_->ResetWalk();
    int32_t cell;
    if (id != 0) {
        if (ids_->Entry(static_cast<uint32_t>(id)) != 0) return 0;
        cell = index_->FindExtendedCell(key, length, extra, extraLength);
    } else {
        id = static_cast<int32_t>(ids_->NextRecordNo());
        // Inserting may move other cells, and the move listener then corrects their IDs. The new
        // ID's own entry is set only afterwards, from the cell returned here.
        cell = index_->InsertExtended(key, extra, extraLength, id);
    }
    if (cell < 1) return 0;
    ids_->SetEntry(static_cast<uint32_t>(id), static_cast<uint32_t>(cell));
    UpdatePending();
    return 1;
}

int32_t CDicBlockForCB::UnregisterId(const char16_t* key, const uint8_t* extra, int32_t extraLength) {
    if (!writable_) throwDicFileException(kDicErrAccess);
    int32_t id = index_->FindExtended(key, keyLength(key), extra, extraLength);
    if (id == 0) return 0;
    index_->ResetWalk();
    // Just the table entry is cleared. The key and its ID remain in the index, so registering a
    // key that had ID 7 gives 7 again.
    if (static_cast<uint32_t>(id) <= ids_->Count()) ids_->SetEntry(static_cast<uint32_t>(id), 0);
    UpdatePending();
    return 1;
}

int32_t CDicBlockForCB::FindId(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) {
    int32_t id = index_->FindExtended(key, length, extra, extraLength);
    // The index alone is not enough, since it still finds keys whose ID was freed; the table entry
    // must be set too.
    if (id <= 0 || static_cast<uint32_t>(id) > ids_->Count() || ids_->Entry(static_cast<uint32_t>(id)) == 0) return 0;
    return id;
}

int32_t CDicBlockForCB::bDelete(const char16_t* key) {
    // Resets the walk even when the key turns out to be missing, which the base method does not
    // do.
    index_->ResetWalk();
    return CDicBlock::bDelete(key);
}

}  // namespace zmprf
