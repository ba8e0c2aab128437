// Block placement in area 21, compaction and the resizing of the application data area.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/dicstore/dic_file.h"

namespace zmprf {

uint32_t CDicFile::BlockAreaStart() { return dicHeader_->AreaOffset(kAreaBlocks); }

// Returns the reserve a block should keep, aiming at minReserve beyond the next alignment
// boundary. With an image ending at 1000, unit 256 and minimum 512, that is 24 + 512 = 536. A
// reserve at or below the minimum is returned unchanged. For a block that is not last the result
// may exceed the present reserve, so callers must compare before they shrink anything.
uint32_t CDicFile::ComputeReserve(const CDicBlockInfo& e) const {
    uint64_t m = const_cast<CDicFile*>(this)->table_.header.minReserve();
    uint64_t u = std::max<uint32_t>(const_cast<CDicFile*>(this)->table_.header.alignUnit(), 1);
    uint64_t r = e.reserve;
    if (r <= m) return static_cast<uint32_t>(r);
    uint64_t end = e.offset + e.ImageSize();
    if (end % u == 0) return static_cast<uint32_t>(m);
    uint64_t c = u - end % u + m;
    if (c <= r) return static_cast<uint32_t>(c);
    if (e.next != blockCount_) return static_cast<uint32_t>(c);
    if (c <= u) return static_cast<uint32_t>(r);
    // For the last block, a target that does not fit is lowered by whole units. With a reserve of
    // 530 and a target of 536, the next try is 280, which fits.
    do {
        if (c <= r) return static_cast<uint32_t>(c);
        c -= u;
    } while (c > u);
    return static_cast<uint32_t>(c <= r ? c : r);
}

// Blocks are chained in file order through next, so the one before is found by a linear search.
// Passing blockCount_ finds the last block, and -1 means that the block is first in the chain.
int32_t CDicFile::Predecessor(int32_t blockNo) const {
    for (int32_t i = 0; i < blockCount_; ++i)
        if (table_.entries[static_cast<size_t>(i)].next == blockNo && i != blockNo) return i;
    return -1;
}

// Builds the new entry in scratch_ while the table still holds the old one, because PlaceBlock
// needs both to work out the growth. Only table entries change here; the caller still has to save
// the block image.
void CDicFile::UpdateBlockEntry(int32_t blockNo, const CDicBlockInfo& pending) {
    if (!scratch_) scratch_ = std::make_unique<CDicBlockInfo>();
    *scratch_ = Entry(blockNo);
    scratch_->indexSize = pending.indexSize;
    scratch_->dataSize = pending.dataSize;
    scratch_->idSize = pending.idSize;
    PlaceBlock(blockNo);
}

// Tries places from cheapest to dearest and stops at the first that fits. On entry scratch_ must
// hold the new sizes together with the old offset, reserve and next. No file bytes are moved.
void CDicFile::PlaceBlock(int32_t b) {
    CDicBlockInfo& e = Entry(b);
    CDicBlockInfo& end = Entry(blockCount_);
    uint64_t newImage = scratch_->ImageSize();
    int64_t g = static_cast<int64_t>(newImage) - static_cast<int64_t>(e.ImageSize());
    int64_t r = e.reserve;
    uint64_t oldEnd = static_cast<uint64_t>(e.offset) + e.ImageSize() + e.reserve;
    // 1. Fits in place.
    if (g < 1 || g < r) {
        // Growth comes out of the reserve and shrinkage goes back into it: with a reserve of 536,
        // growing by 100 leaves 436 and shrinking by 50 gives 586. The end of the block's span
        // does not move.
        scratch_->reserve = static_cast<uint32_t>(r - g);
        e = *scratch_;
        return;
    }
    bool last = blockCount_ == 1 || e.next == blockCount_;
    if (!last) {
        uint32_t start = BlockAreaStart();
        // 3. The first block takes the free space before it.
        if (static_cast<uint32_t>(b) == table_.header.firstBlock() && e.offset > start) {
            int64_t f = static_cast<int64_t>(e.offset) - start;
            if (f + r >= g) {
                scratch_->offset = start;
                // The block moves to the area start but its span still ends where it did. With
                // 1024 bytes free in front, a reserve of 100 and growth of 900, the new reserve is
                // 224.
                scratch_->reserve = static_cast<uint32_t>(f + r - g);
                e = *scratch_;
                return;
            }
        }
        // 4. Backwards into the predecessor's reserve.
        int32_t p = Predecessor(b);
        if (p >= 0) {
            CDicBlockInfo& pe = Entry(p);
            int64_t pr = pe.reserve;
            if (r + pr > g) {
                // The predecessor keeps half its reserve if that half exceeds the growth,
                // otherwise what the growth leaves, down to 0. With pr = 600 and r = 50, growth of
                // 200 keeps 300 and leaves this block 150; growth of 400 keeps 200 and leaves 50.
                int64_t keep = pr / 2 > g ? pr / 2 : std::max<int64_t>(pr - g, 0);
                pe.reserve = static_cast<uint32_t>(keep);
                scratch_->offset = static_cast<uint32_t>(pe.offset + pe.ImageSize() + keep);
                scratch_->reserve = static_cast<uint32_t>(oldEnd - scratch_->offset - newImage);
                e = *scratch_;
                return;
            }
        }
        // 5. Another block's reserve.
        for (int32_t i = 0; i < blockCount_; ++i) {
            // The block is relocated here, so the other reserve must be larger than the whole new
            // image, not just the growth.
            if (i == b || Entry(i).reserve <= newImage) continue;
            int32_t formerNext = e.next;
            // The old span goes to the predecessor; without one, the successor becomes first and
            // the span turns into free space before it. This must precede the reading of Entry(i),
            // since i may be that predecessor, whose reserve and next have just changed.
            if (p >= 0) {
                Entry(p).reserve += static_cast<uint32_t>(oldEnd - e.offset);
                Entry(p).next = formerNext;
            } else {
                table_.header.firstBlock() = static_cast<uint32_t>(formerNext);
            }
            CDicBlockInfo& ie = Entry(i);
            uint64_t ri = ie.reserve;
            // The block lands in the middle of the free space, so both neighbours keep room to
            // grow. A reserve of 2000 and an image of 1200 leave 400 on each side.
            uint64_t h = (ri - newImage) / 2;
            scratch_->offset = static_cast<uint32_t>(ie.offset + ie.ImageSize() + h);
            scratch_->reserve = static_cast<uint32_t>(ri - h - newImage);
            scratch_->next = ie.next;
            ie.next = b;
            ie.reserve = static_cast<uint32_t>(h);
            e = *scratch_;
            return;
        }
        // 6. The end of the file.
        MoveBlockToEnd(b);
        return;
    }
    // 7. The last block grows in place and the file grows.
    scratch_->reserve = ComputeReserve(*scratch_);
    e = *scratch_;
    end.offset = static_cast<uint32_t>(e.offset + newImage + e.reserve);
}

// Relinks a block behind all others, in the table only; moving or saving the image is up to the
// caller. scratch_ must already hold the block's entry, and the block must not be the last one,
// because its old span is measured up to its successor's offset.
void CDicFile::MoveBlockToEnd(int32_t b) {
    CDicBlockInfo& e = Entry(b);
    CDicBlockInfo& end = Entry(blockCount_);
    int32_t formerNext = e.next;
    uint64_t span = static_cast<uint64_t>(Entry(formerNext).offset) - e.offset;
    int32_t p = Predecessor(b);
    if (p >= 0) {
        Entry(p).reserve += static_cast<uint32_t>(span);
        Entry(p).next = formerNext;
    } else {
        table_.header.firstBlock() = static_cast<uint32_t>(formerNext);
    }
    // The block that was last in file order now leads to the moved block.
    for (int32_t i = 0; i < blockCount_; ++i)
        if (i != b && Entry(i).next == blockCount_) Entry(i).next = b;
    scratch_->offset = end.offset;
    // Computed while scratch_->next still names the former successor, so the rule for inner blocks
    // applies. The reserve may then be rounded up beyond its old size, which the open end of the
    // file allows.
    scratch_->reserve = ComputeReserve(*scratch_);
    scratch_->next = blockCount_;
    e = *scratch_;
    end.offset = static_cast<uint32_t>(e.offset + e.ImageSize() + e.reserve);
}

// Closes surplus space in front of a block, or in front of the file end when b is blockCount_.
// Returns true only if the offset changed, which tells the caller to rewrite the image or cut the
// file.
bool CDicFile::PullBlockForward(int32_t b) {
    CDicBlockInfo& e = Entry(b);
    bool isBlock = b < blockCount_;
    int32_t p = Predecessor(b);
    if (p >= 0) {
        CDicBlockInfo& pe = Entry(p);
        uint32_t q = ComputeReserve(pe);
        // A block moves only towards the start of the file; moving it back would eat its own reserve.
        if (q >= pe.reserve) return false;
        uint32_t saved = pe.reserve - q;
        e.offset = static_cast<uint32_t>(pe.offset + pe.ImageSize() + q);
        // What the predecessor gives up becomes this block's reserve, so later blocks stay put. If
        // the reserve before it falls from 2000 to 536, the block starts 1464 earlier and its
        // reserve grows by 1464. For the end entry the saving shortens the file instead.
        if (isBlock) e.reserve += saved;
        pe.reserve = q;
        return true;
    }
    if (!isBlock) return false;
    uint32_t a = BlockAreaStart();
    // A first block lying before the area start means a damaged table.
    if (a == 0 || e.offset < a) throwDicFileException(kDicErrAccess);
    if (e.offset == a) return false;
    e.reserve += e.offset - a;
    e.offset = a;
    return true;
}

void CDicFile::CompactionMove(int32_t b) {
    // The block is selected while its entry still gives the old offset; Save below receives the
    // entry with the new one.
    if (b < blockCount_) SelectBlock(b, true, true);
    if (!PullBlockForward(b)) return;
    if (b < blockCount_) {
        current_->Save(*this, Entry(b));
    } else {
        Truncate(Entry(b).offset);
    }
    if (sharing_ != kShareBuild) WriteTable();
}

// image_ is set aside, and so is empty, while the table is read, then put back. A second failure
// during the read is dropped so that the caller's rethrow reports the original one.
void CDicFile::ReloadTableFromFile() {
    DropBlocks();
    std::vector<uint8_t> keep;
    keep.swap(image_);
    try {
        readBlockTable(*this, dicHeader_->AreaOffset(kAreaBlockTable), dicHeader_->AreaSize(kAreaBlockTable), topWidth_,
                       table_);
    } catch (const CDicFileException&) {}
    image_.swap(keep);
}

// Compacts one block, refits its table entry, pulls it forward and saves it. Passing blockCount_
// only trims the file end, and numbers outside that range are ignored. On a dictionary-file
// exception the table is read back from the file and the object is marked broken.
void CDicFile::GabbageCollectionBlock(int32_t b, CDicRecord& record) {
    RequireWritable();
    if (b < 0 || b > blockCount_) return;
    try {
        if (b < blockCount_) {
            SelectBlock(b, true, true);
            // Any result but 1 drops the block from memory and leaves the table untouched.
            if (current_->Compact(record) != 1) {
                DropBlock(b);
                return;
            }
            UpdateBlockEntry(b, *current_->PendingSizes());
            CompactionMove(b);
            if (sharing_ != kShareBuild) {
                // Needed even after CompactionMove, which saves nothing when the block cannot move
                // forward.
                current_->Save(*this, Entry(b));
                WriteTable();
            }
            // With a single block nothing follows it, so the file end can be pulled in at once.
            if (blockCount_ == 1) CompactionMove(blockCount_);
        } else {
            CompactionMove(blockCount_);
        }
        if (sharing_ != kShareBuild) changed_ = true;
    } catch (const CDicFileException&) {
        broken_ = true;
        ReloadTableFromFile();
        throw;
    }
}

// The whole range is read into memory before any of it is written, so source and target may
// overlap.
void CDicFile::MoveBytes(uint32_t from, uint32_t to, uint32_t size) {
    if (size == 0 || from == to) return;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        throwDicFileException(kDicErrMemory);
    }
    ReadAt(from, size, bytes.data());
    WriteAt(to, size, bytes.data());
}

// Sets the file length in either direction; ExtendAplDicData also uses it to lengthen the file.
void CDicFile::Truncate(uint32_t length) {
    translateKPExceptions([&] {
        Seek(length, kSeekBegin);
        SetEndOfFile();
    });
}

// Sets the application data area to n bytes; n is the new size, not an increment. The internal
// code, block table and blocks behind it shift by the difference. A shrink moves them front to
// back and a growth back to front, so that none is overwritten before it has been moved.
void CDicFile::ExtendAplDicData(uint32_t n) {
    RequireWritable();
    uint32_t o = dicHeader_->AreaSize(kAreaApplicationData);
    if (n == o) return;
    // Block images are moved as file bytes: unsaved changes go to the file first.
    SaveIfDirty(current_);
    DropBlocks();
    uint32_t a17 = dicHeader_->AreaSize(kAreaApplicationLead);
    uint32_t o19 = dicHeader_->AreaOffset(kAreaInternalCode), s19 = dicHeader_->AreaSize(kAreaInternalCode);
    uint32_t o20 = dicHeader_->AreaOffset(kAreaBlockTable), s20 = dicHeader_->AreaSize(kAreaBlockTable);
    CDicBlockInfo& end = Entry(blockCount_);
    try {
        if (n < o) {
            uint32_t d = o - n;
            if (blockCount_ > 1) {
                const CDicBlockInfo& f = Entry(static_cast<int32_t>(table_.header.firstBlock()));
                // Tested before any header field or byte changes.
                if (f.offset < BlockAreaStart() || BlockAreaStart() < d) throwDicFileException(kDicErrAccess);
            }
            dicHeader_->SetAreaOffset(kAreaApplicationData, kAreasOffset + a17);
            dicHeader_->SetAreaSize(kAreaApplicationData, n);
            if (s19 != 0) {
                MoveBytes(o19, o19 - d, s19);
                dicHeader_->SetAreaOffset(kAreaInternalCode, o19 - d);
            }
            if (s20 != 0) {
                MoveBytes(o20, o20 - d, s20);
                dicHeader_->SetAreaOffset(kAreaBlockTable, o20 - d);
            }
            uint32_t start = BlockAreaStart();
            if (blockCount_ == 1) {
                CDicBlockInfo& b0 = Entry(0);
                dicHeader_->SetAreaOffset(kAreaBlocks, start - d);
                // Only the image is moved, not the reserve, whose content carries nothing; the end
                // entry is then recomputed.
                MoveBytes(b0.offset, b0.offset - d, static_cast<uint32_t>(b0.ImageSize()));
                b0.offset -= d;
                end.offset = static_cast<uint32_t>(b0.offset + b0.ImageSize() + b0.reserve);
            } else if (blockCount_ > 1) {
                CDicBlockInfo& f = Entry(static_cast<int32_t>(table_.header.firstBlock()));
                uint32_t newStart = start - d;
                dicHeader_->SetAreaOffset(kAreaBlocks, newStart);
                MoveBytes(f.offset, newStart, static_cast<uint32_t>(f.ImageSize()));
                // Only the first block moves. The gap it leaves becomes its reserve, so the other
                // blocks keep their offsets.
                f.reserve += f.offset - newStart;
                f.offset = newStart;
            }
        } else {
            uint32_t d = n - o;
            uint32_t start = BlockAreaStart();
            if (blockCount_ == 1) {
                CDicBlockInfo& b0 = Entry(0);
                dicHeader_->SetAreaOffset(kAreaBlocks, start + d);
                MoveBytes(b0.offset, b0.offset + d, static_cast<uint32_t>(b0.ImageSize()));
                b0.offset += d;
                end.offset = static_cast<uint32_t>(b0.offset + b0.ImageSize() + b0.reserve);
            } else if (blockCount_ > 1) {
                if (!scratch_) scratch_ = std::make_unique<CDicBlockInfo>();
                // Blocks move to the end one after the other until the free space before the first one
                // is large enough; every move makes that space larger.
                for (;;) {
                    // If d is 1024 and the first two blocks span 600 and 700 bytes from the area
                    // start, one move frees 600 and the second makes it 1300, which ends the loop.
                    int32_t first = static_cast<int32_t>(table_.header.firstBlock());
                    if (Entry(first).offset < start) throwDicFileException(kDicErrAccess);
                    if (Entry(first).offset - start >= d) break;
                    if (static_cast<uint64_t>(Entry(blockCount_).offset) + d > 0x7FFFFFFF)
                        throwDicFileException(kDicErrBlockSizeTail);
                    // Taken before MoveBlockToEnd overwrites the offset; that call also expects
                    // the entry in scratch_.
                    uint32_t from = Entry(first).offset;
                    *scratch_ = Entry(first);
                    MoveBlockToEnd(first);
                    MoveBytes(from, Entry(first).offset, static_cast<uint32_t>(Entry(first).ImageSize()));
                }
                int32_t first = static_cast<int32_t>(table_.header.firstBlock());
                if (Entry(first).offset < start || Entry(first).offset - start < d)
                    throwDicFileException(kDicErrAccess);
                dicHeader_->SetAreaOffset(kAreaBlocks, start + d);
            } else {
                dicHeader_->SetAreaOffset(kAreaBlocks, start + d);
            }
            // The table goes before the internal code, because the code moved by d could land on
            // the table's old place.
            if (s20 != 0) {
                MoveBytes(o20, o20 + d, s20);
                dicHeader_->SetAreaOffset(kAreaBlockTable, o20 + d);
            }
            if (s19 != 0) {
                MoveBytes(o19, o19 + d, s19);
                dicHeader_->SetAreaOffset(kAreaInternalCode, o19 + d);
            }
            dicHeader_->SetAreaOffset(kAreaApplicationData, kAreasOffset + a17);
            dicHeader_->SetAreaSize(kAreaApplicationData, n);
            // Only the d added bytes are zeroed, behind the o bytes already there. This comes last
            // because the areas that occupied the space must have moved away first.
            std::vector<uint8_t> zeros(d, 0);
            WriteAt(kAreasOffset + a17 + o, d, zeros.data());
        }
        // The file ends where the block table says the used file ends: a shrink cuts what lies behind it, and a
        // growth, which moved block images without their reserves, lengthens the file by the reserve that now
        // lies past its old end.
        Truncate(end.offset);
        // Starts from the header bytes held in memory, if there are enough of them, and lets
        // Serialise write its fields over them.
        uint8_t header[kDicHeaderSize] = {};
        if (dicHeader_->Buffer() != nullptr && dicHeader_->BufferSize() >= kDicHeaderSize)
            std::memcpy(header, dicHeader_->Buffer(), kDicHeaderSize);
        dicHeader_->Serialise(header);
        WriteAt(kDicHeaderOffset, kDicHeaderSize, header);
        WriteTable();
        LoadWindow();
        changed_ = true;
    } catch (...) {
        // Areas may already have been partly moved, so any failure marks the object broken.
        broken_ = true;
        throw;
    }
}

}  // namespace zmprf
