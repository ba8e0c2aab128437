/*
 * Implements a double-array trie: a node's child for a code sits at the node's base plus that
 * code's offset, and the child's check field names the node. Searches follow Child from cell 1 one
 * byte at a time, while inserts fill free cells and call Relocate when the cell they need belongs
 * to another node. An image attached in place is read-only; Read, Load, LoadCopy and the New
 * functions give an owned copy with a set of free cells that the change functions rely on. Changes
 * to the structure drop the current walk and rewrite header cells 0 and 1, so the buffer can be
 * saved as it stands.
 */
#include "engine/dicstore/dic_key_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/dicstore/dic_walk.h"
#include "engine/dicstore/le_bytes.h"

namespace zmprf {

namespace {
constexpr uint32_t kShortCellMax = 32768;  // cells of a 16-bit index: 0 to 32767
// Values are stored negated, and -32767 still fits a signed 16-bit field.
constexpr int32_t kShortValueMax = 32767;
}  // namespace

// cellBytes is 4 or 8: a base in the first half and a check in the second. It also picks the
// 16-bit or 32-bit accessors.
CDicKeyIndex::CDicKeyIndex(uint32_t cellBytes, uint32_t cellLimit, uint64_t growthCap)
    : cellBytes_(cellBytes), cellLimit_(cellLimit), growthCap_(growthCap) {}

CDicKeyIndex::~CDicKeyIndex() = default;

// ---- cell access (every read is bounded by the allocated cells) ----

int64_t CDicKeyIndex::B(int64_t cell) const {
    // A cell outside the buffer reads as 0, which counts as free and childless, so searches can
    // follow a bad link without leaving the buffer.
    if (cell < 0 || cell >= allocated_) return 0;
    const uint8_t* p = buffer_ + static_cast<size_t>(cell) * cellBytes_;
    return cellBytes_ == 4 ? le::getI16(p) : le::getI32(p);
}

int64_t CDicKeyIndex::C(int64_t cell) const {
    if (cell < 0 || cell >= allocated_) return 0;
    const uint8_t* p = buffer_ + static_cast<size_t>(cell) * cellBytes_ + cellBytes_ / 2;
    return cellBytes_ == 4 ? le::getI16(p) : le::getI32(p);
}

// Unlike B, this has no range check, and it cuts v to the field width. Call EnsureCell or compare
// with allocated_ first, and check the value's range beforehand.
void CDicKeyIndex::PutB(int64_t cell, int64_t v) {
    uint8_t* p = buffer_ + static_cast<size_t>(cell) * cellBytes_;
    if (cellBytes_ == 4)
        le::putI16(p, static_cast<int16_t>(v));
    else
        le::putI32(p, static_cast<int32_t>(v));
    changed_ = true;
}

void CDicKeyIndex::PutC(int64_t cell, int64_t v) {
    uint8_t* p = buffer_ + static_cast<size_t>(cell) * cellBytes_ + cellBytes_ / 2;
    if (cellBytes_ == 4)
        le::putI16(p, static_cast<int16_t>(v));
    else
        le::putI32(p, static_cast<int32_t>(v));
    changed_ = true;
}

// Offset 1 is the terminal's and bytes 0 to 255 take 2 to 257, which is why span_ starts at 257.
// Byte 0x41 has offset 67, so under base 10 its child is cell 77.
uint32_t CDicKeyIndex::CodeToOffset(uint32_t code) const {
    if (code == kTerminalCode) return 1;
    return code <= 255 ? code + 2 : 0;
}

uint32_t CDicKeyIndex::OffsetToCode(uint32_t offset) const {
    if (offset == 1) return kTerminalCode;
    return offset >= 2 ? offset - 2 : kTerminalCode - 1;
}

// The base must be nonzero as well: a cell whose check is set but whose base is still 0 is only
// half built and does not count as a child.
bool CDicKeyIndex::IsChildCell(int64_t node, int64_t cell) const {
    return cell >= 2 && cell <= last_ && C(cell) == node && B(cell) != 0;
}

int64_t CDicKeyIndex::Child(int64_t node, uint32_t code) const {
    int64_t base = B(node);
    uint32_t off = CodeToOffset(code);
    // A negative base is a terminal's value and 0 is an empty cell; neither has children.
    if (base <= 0 || off == 0) return 0;
    int64_t cell = base + off;
    return IsChildCell(node, cell) ? cell : 0;
}

// Looser than IsChildCell on purpose: a cell is taken as soon as its check is set, so BaseSearch
// cannot hand it out before its base is written.
bool CDicKeyIndex::Taken(int64_t cell) const { return C(cell) > 0 || B(cell) != 0; }

// A read-only index has no free_ set, so the figure in the header is used. With no gaps, the first
// cell after last_ is the lowest free one.
int64_t CDicKeyIndex::FreeHead() const {
    if (!writable_) return C(0);
    return free_.empty() ? last_ + 1 : *free_.begin();
}

// ---- images ----

void CDicKeyIndex::AttachCells(bool writable) {
    ResetWalk();
    allocated_ = buffer_ == nullptr ? 0 : size_ / cellBytes_;
    free_.clear();
    // Stays false until the header has been checked, so an image that throws below cannot be
    // changed afterwards.
    writable_ = false;
    // Cells 0 and 1 are the least an index needs. A read-only image without them acts as an empty
    // index, but a copy meant for changes is refused.
    if (allocated_ < 2) {
        last_ = 0;
        keyCount_ = 0;
        if (writable) throwDicFileException(kDicErrAccess);
        return;
    }
    int64_t last = B(0);
    if (last < 1 || last >= allocated_) throwDicFileException(kDicErrAccess);  // damaged index
    last_ = last;
    keyCount_ = static_cast<int32_t>(C(1));
    if (!writable) return;
    // Owned copy: clear everything after the last cell in use and collect the free cells.
    std::memset(buffer_ + static_cast<size_t>(last_ + 1) * cellBytes_, 0,
                static_cast<size_t>(allocated_ - last_ - 1) * cellBytes_);
    // A free cell may carry a negative check in the image. It is set to 0 here so that free cells
    // look the same everywhere.
    for (int64_t i = 2; i <= last_; ++i) {
        if (B(i) == 0 && C(i) <= 0) {
            if (C(i) != 0) PutC(i, 0);
            free_.insert(i);
        }
    }
    writable_ = true;
    // PutC above sets the flag, but tidying free cells is not a change worth saving.
    changed_ = false;
}

void CDicKeyIndex::RequireWritable() {
    if (!writable_) throwDicFileException(kDicErrAccess);
}

void CDicKeyIndex::AttachImage(uint8_t* address, uint32_t size) {
    AttachBuffer(address, size);
    AttachCells(false);
}

uint32_t CDicKeyIndex::Read(CKPFile& file, uint32_t offset, uint32_t size) {
    if (size == 0) return 0;
    if (size % cellBytes_ != 0) throwDicFileException(kDicErrAccess);
    if (!owned_ || size_ < size) Alloc(size);
    // Clears the whole buffer, not just size bytes, since a reused larger buffer still holds cells
    // of the previous image.
    std::memset(buffer_, 0, size_);
    CDicData::ReadInto(file, offset, size, buffer_);
    owned_ = true;
    AttachCells(true);
    return size;
}

void CDicKeyIndex::Write(CKPFile& file, uint32_t offset, uint32_t size) { CDicData::Write(file, offset, size); }

void CDicKeyIndex::Load(CKPFile& file, const CDicBlockInfo& entry) {
    uint64_t size = entry.indexSize;
    if (size == 0 || size % cellBytes_ != 0 || size / cellBytes_ >= cellLimit_) throwDicFileException(kDicErrAccess);
    // Leaves room for growth: at least the present allocation and 4096 bytes, at most the cell
    // limit, and never less than the image. A 1000-byte image loaded into an empty index gets 4096
    // bytes, which is 1024 short cells.
    uint64_t want = std::max<uint64_t>(size, std::max<uint64_t>(static_cast<uint64_t>(allocated_) * cellBytes_, 4096));
    want = std::min<uint64_t>(want, static_cast<uint64_t>(cellLimit_) * cellBytes_);
    want = std::max<uint64_t>(want, size);
    Alloc(static_cast<uint32_t>(want));
    std::memset(buffer_, 0, size_);
    CDicData::ReadInto(file, entry.offset, static_cast<uint32_t>(size), buffer_);
    owned_ = true;
    AttachCells(true);
}

void CDicKeyIndex::LoadCopy(const uint8_t* image, uint32_t size) {
    if (image == nullptr || size == 0 || size % cellBytes_ != 0 || size / cellBytes_ >= cellLimit_)
        throwDicFileException(kDicErrAccess);
    uint64_t want = std::min<uint64_t>(std::max<uint64_t>(size, 4096), static_cast<uint64_t>(cellLimit_) * cellBytes_);
    want = std::max<uint64_t>(want, size);
    Alloc(static_cast<uint32_t>(want));
    std::memset(buffer_, 0, size_);
    std::memcpy(buffer_, image, size);
    AttachCells(true);
}

// Copies the first indexSize bytes as they are. The entry's size must already cover the cells in
// use, which GetUsedSize gives.
void CDicKeyIndex::Save(CKPFile& file, const CDicBlockInfo& entry) {
    if (buffer_ == nullptr || entry.indexSize > size_) throwDicFileException(kDicErrAccess);
    CDicData::WriteFrom(file, entry.offset, entry.indexSize, buffer_);
}

void CDicKeyIndex::ReleaseBuffer() {
    ResetWalk();
    FreeBuffer();
    allocated_ = 0;
    last_ = 0;
    // Makes GetKeyCount read the count from cell 1 again.
    keyCount_ = -1;
    writable_ = false;
    free_.clear();
}

void CDicKeyIndex::NewIndex(uint32_t cells) {
    ResetWalk();
    if (cells < 2) cells = 2;
    Alloc(cells * cellBytes_);
    std::memset(buffer_, 0, size_);
    allocated_ = cells;
    // The empty trie: last cell 1, lowest free cell 2, root base 1, no keys. The root's terminal
    // child would be cell 2 and its child for byte 0 cell 3.
    PutB(0, 1);
    PutC(0, 2);
    PutB(1, 1);
    PutC(1, 0);
    last_ = 1;
    keyCount_ = 0;
    free_.clear();
    writable_ = true;
}

void CDicKeyIndex::NewMinimal() { NewIndex(2); }
void CDicKeyIndex::NewFull() { NewIndex(cellLimit_); }

void CDicKeyIndex::GrowIndex(uint64_t bytes) {
    uint64_t cells = bytes / cellBytes_;
    if (cells <= allocated_) return;
    // Rounds down to whole cells and stops at the limit, so the result can be smaller than asked;
    // GrowFor checks for that afterwards.
    cells = std::min<uint64_t>(cells, cellLimit_);
    if (cells <= allocated_) return;
    // Zeroed memory matters, because new cells must read as free.
    auto* p = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(cells), cellBytes_));
    if (p == nullptr) throwDicFileException(LongCells() ? kDicErrBlockSize : kDicErrMemory);
    if (buffer_ != nullptr) std::memcpy(p, buffer_, static_cast<size_t>(allocated_) * cellBytes_);
    FreeBuffer();
    buffer_ = p;
    size_ = static_cast<uint32_t>(cells * cellBytes_);
    owned_ = true;
    allocated_ = static_cast<uint32_t>(cells);
}

// Short indexes grow by 4096-byte steps: cell 1024 ends at byte 4100, which rounds down to 4096
// and gives 8192 bytes, or 2048 cells. Long ones grow to twice the cell number, up to growthCap_.
void CDicKeyIndex::GrowFor(int64_t cell) {
    uint64_t bytes;
    if (LongCells())
        bytes = std::min<uint64_t>(static_cast<uint64_t>(cell) * 16, growthCap_);
    else
        bytes = ((static_cast<uint64_t>(cell) * cellBytes_ + cellBytes_) & ~uint64_t{4095}) + 4096;
    // The cap or rounding must not leave out the very cell that was asked for.
    bytes = std::max<uint64_t>(bytes, (static_cast<uint64_t>(cell) + 1) * cellBytes_);
    GrowIndex(bytes);
    if (cell >= allocated_) throwDicFileException(kDicErrBlockSize);
}

void CDicKeyIndex::EnsureCell(int64_t cell) {
    if (cell >= cellLimit_) throwDicFileException(kDicErrBlockSize);
    if (cell >= allocated_) GrowFor(cell);
}

// ---- bookkeeping ----

void CDicKeyIndex::MarkUsed(int64_t cell) {
    // Cells skipped between the old and new last cell become free. Going from last cell 1 to 5
    // adds 2, 3 and 4.
    if (cell > last_) {
        for (int64_t i = std::max<int64_t>(last_ + 1, 2); i < cell; ++i) free_.insert(i);
        last_ = cell;
    } else {
        free_.erase(cell);
    }
}

// Leaves last_ alone even when the last cell is freed; only Trim lowers it.
void CDicKeyIndex::FreeCell(int64_t cell) {
    if (cell < 2 || cell >= allocated_) return;
    PutB(cell, 0);
    PutC(cell, 0);
    if (cell <= last_) free_.insert(cell);
}

// Run after each structural change, since the header in the buffer does not follow last_ and free_
// by itself.
void CDicKeyIndex::WriteHeaderCells() {
    PutB(0, last_);
    PutC(0, FreeHead());
}

// Past last_ each cell is free, so the search simply counts upward there.
int64_t CDicKeyIndex::NextFree(int64_t f) const {
    if (f < last_) {
        auto it = free_.upper_bound(f);
        if (it != free_.end()) return *it;
        return last_ + 1;
    }
    return f + 1;
}

// ---- insertion ----

bool CDicKeyIndex::HasChildren(int64_t node) const {
    int64_t base = B(node);
    if (base <= 0) return false;
    // The terminal is tried first, as MaxCode does not cover its code.
    if (IsChildCell(node, base + 1)) return true;
    for (uint32_t code = 0; code <= MaxCode(); ++code) {
        uint32_t off = CodeToOffset(code);
        if (off != 0 && IsChildCell(node, base + off)) return true;
    }
    return false;
}

// Codes come in rising order with the terminal at the end, so front() is the terminal only when it
// is the sole child.
std::vector<uint16_t> CDicKeyIndex::Children(int64_t node) const {
    std::vector<uint16_t> list;
    int64_t base = B(node);
    if (base <= 0) return list;
    for (uint32_t code = 0; code <= MaxCode(); ++code) {
        uint32_t off = CodeToOffset(code);
        if (off != 0 && IsChildCell(node, base + off)) list.push_back(static_cast<uint16_t>(code));
    }
    if (IsChildCell(node, base + 1)) list.push_back(kTerminalCode);
    return list;
}

// Finds a base at which the cells for all the codes are free, by putting the first code on one
// free cell after another. With free cell 10 and first code 3 (offset 5), base 5 is tried and the
// other codes are tested against it.
int64_t CDicKeyIndex::BaseSearch(const std::vector<uint16_t>& codes) {
    if (codes.empty()) throwDicFileException(kDicErrAccess);
    int64_t first = CodeToOffset(codes.front());
    int64_t f = FreeHead();
    // Bases start at 1, because a base of 0 would mean an empty cell.
    int64_t b = f > first ? f - first : 1;
    for (;;) {
        bool fits = true;
        for (uint16_t code : codes) {
            int64_t cell = b + CodeToOffset(code);
            EnsureCell(cell);
            if (Taken(cell)) {
                fits = false;
                break;
            }
        }
        if (fits) return b;
        f = NextFree(f);
        int64_t nb = f > first ? f - first : b + 1;
        // The base must rise in each round. The loop therefore ends beyond last_, where all cells
        // are free, or EnsureCell throws at the cell limit.
        b = nb > b ? nb : b + 1;
    }
}

// Moves the children of m to a new base. With skipLast the final code is the one being inserted:
// room is found for it, but there is no cell to move yet. Returns the cell where s now lives,
// which differs if s was itself a child of m.
int64_t CDicKeyIndex::Relocate(int64_t s, int64_t m, uint16_t skip, bool skipLast, const std::vector<uint16_t>& codes) {
    int64_t oldBase = B(m);
    // Searched while the old children still hold their cells, so the old and new places cannot
    // overlap.
    int64_t newBase = BaseSearch(codes);
    SetBase(m, newBase);
    for (size_t k = 0; k < codes.size(); ++k) {
        uint16_t code = codes[k];
        if (skipLast && k + 1 == codes.size() && code == skip) continue;
        int64_t from = oldBase + CodeToOffset(code);
        int64_t to = newBase + CodeToOffset(code);
        int64_t childBase = B(from);
        SetCheck(to, m);
        SetBase(to, childBase);
        // The grandchildren stay where they are, but their checks must name the new cell or they
        // would be lost. A terminal has a negative base and is skipped. The scan reaches span_
        // cells, so span_ must cover the largest offset.
        if (childBase > 0) {
            int64_t end = std::min<int64_t>(childBase + span_, last_);
            for (int64_t x = childBase + 1; x <= end; ++x)
                if (C(x) == from) PutC(x, to);
        }
        // Told after the move, so a listener that keeps cell numbers can update them.
        if (onMove_) onMove_(from, to);
        FreeCell(from);
        if (from == s) s = to;
    }
    return s;
}

void CDicKeyIndex::CheckValue(int32_t value) const {
    if (!LongCells() && value > kShortValueMax) throwDicFileException(kDicErrBlockSize);
}

int64_t CDicKeyIndex::InsertCodes(const std::vector<uint16_t>& codes, int32_t value, bool countKey) {
    RequireWritable();
    // Zero would read as an absent cell, and a negative value would turn into a base once negated.
    if (value <= 0) return 0;
    CheckValue(value);
    for (uint16_t code : codes)
        if (CodeToOffset(code) == 0) return 0;  // a byte that the code table does not admit
    ResetWalk();
    // Follows the part of the key that is already stored; i stops at the first code with no child.
    int64_t s = 1;
    size_t i = 0;
    for (; i < codes.size(); ++i) {
        int64_t t = Child(s, codes[i]);
        if (t == 0) break;
        s = t;
    }
    if (i == codes.size()) return 0;  // present
    uint16_t c = codes[i];
    // Bases always lie near the cells in use; anything else is a damaged index.
    if (B(s) <= 0 || B(s) > last_ + span_) throwDicFileException(kDicErrAccess);
    int64_t t = B(s) + CodeToOffset(c);
    // The index counts as full 32 cells below its limit; for 32768 cells that is from cell 32736
    // on.
    if (t >= static_cast<int64_t>(cellLimit_) - 32) throwDicFileException(kDicErrBlockSize);
    if (t >= allocated_) GrowFor(t);
    if (t <= last_ && Taken(t)) {
        // The cell belongs to p, so either p's or s's children must move. If p equals s, the cell
        // is marked as a child of s with no base, which a sound index never has.
        int64_t p = C(t);
        if (p > last_ || p < 1 || p == s) throwDicFileException(kDicErrAccess);
        std::vector<uint16_t> a = Children(s);
        std::vector<uint16_t> bl;
        if (B(p) >= 1) bl = Children(p);
        if (B(p) >= 1 && bl.empty()) throwDicFileException(kDicErrAccess);
        // Moves the smaller family, counting the new code with s. If s has 1 child and p has 3, 2
        // is less than 3 and s's children move; if s has 2, p's move. A terminal p has no children
        // to move.
        if (B(p) < 0 || a.size() + 1 < bl.size()) {
            a.push_back(c);
            s = Relocate(s, s, c, true, a);
        } else {
            s = Relocate(s, p, c, false, bl);
        }
        // Either the base of s or s itself has changed, so the target is worked out again.
        t = B(s) + CodeToOffset(c);
        if (t >= static_cast<int64_t>(cellLimit_) - 32) throwDicFileException(kDicErrBlockSize);
        EnsureCell(t);
        if (Taken(t)) throwDicFileException(kDicErrAccess);  // a link that no relocation could clear
    }
    // Claims the cell before the next BaseSearch, which could otherwise choose it again.
    SetCheck(t, s);
    // Gives each remaining code a cell of its own. Inserting codes 0, 1 and terminal into a new
    // index uses cell 3 under the root, then 4 under 3, then 2 under 4; bases are 1 throughout,
    // and last_ ends at 4.
    for (size_t j = i + 1; j < codes.size(); ++j) {
        std::vector<uint16_t> one{codes[j]};
        int64_t b = BaseSearch(one);
        SetBase(t, b);
        s = t;
        t = b + CodeToOffset(codes[j]);
        SetCheck(t, s);
    }
    if (countKey) {
        keyCount_ = GetKeyCount() + 1;
        PutC(1, keyCount_);
    }
    // Written last: until then the terminal has base 0 and no search can find it.
    SetBase(t, -static_cast<int64_t>(value));
    WriteHeaderCells();
    return t;
}

int32_t CDicKeyIndex::Insert(const char16_t* key, int32_t value) {
    CDicCodeList codes;
    codes.FromKey(key, keyLength(key));
    return InsertCodes(codes.Codes(), value, true) != 0 ? 1 : 0;
}

// ---- searches ----

int64_t CDicKeyIndex::FindCodes(const std::vector<uint16_t>& codes) const {
    // Bases are at least 1 and byte offsets at least 2, so a key's first byte needs cell 3 or
    // higher. With fewer cells there is no key.
    if (last_ < 3) return 0;
    int64_t s = 1;
    for (uint16_t code : codes) {
        s = Child(s, code);
        if (s == 0) return 0;
    }
    return B(s) < 0 ? s : 0;
}

// Each unit takes two steps, high byte first, so U+0041 follows 0x00 and then 0x41. A hit leaves
// its cell in lastTerminal_ for SetValue and GetPosition, which must read it before another search
// changes it.
int32_t CDicKeyIndex::Find(const char16_t* key, int32_t length) {
    if (last_ < 3 || length <= 0) return 0;
    int64_t s = 1;
    for (int32_t i = 0; i < length; ++i) {
        uint16_t u = static_cast<uint16_t>(key[i]);
        s = Child(s, u >> 8);
        if (s == 0) return 0;
        s = Child(s, u & 0xFF);
        if (s == 0) return 0;
    }
    int64_t t = Child(s, kTerminalCode);
    if (t == 0 || B(t) >= 0) return 0;
    lastTerminal_ = t;
    return static_cast<int32_t>(-B(t));
}

// Remembers the longest stored key met on the way and returns its length when the path breaks off.
// With keys "a" and "abc", the text "abd" gives 1.
int32_t CDicKeyIndex::LongestPrefix(const char16_t* key) {
    if (last_ < 3 || key == nullptr) return 0;
    int32_t best = 0;
    int64_t s = 1;
    for (int32_t i = 0; key[i] != 0; ++i) {
        uint16_t u = static_cast<uint16_t>(key[i]);
        s = Child(s, u >> 8);
        if (s == 0) return best;
        s = Child(s, u & 0xFF);
        if (s == 0) return best;
        int64_t t = Child(s, kTerminalCode);
        if (t != 0 && B(t) < 0) best = i + 1;
    }
    return best;
}

int32_t CDicKeyIndex::Position(int64_t cell) const {
    if (LongCells()) return static_cast<int32_t>(cell);
    // Short indexes put the block number above the 16-bit cell number: block 2, cell 5 gives
    // 131077. GetKey masks the block number off again.
    return static_cast<int32_t>((static_cast<uint32_t>(blockNo_) << 16) + static_cast<uint32_t>(cell));
}

// Reports hits from shortest to longest and returns their number. The stored value selects the
// record passed to the callback.
int32_t CDicKeyIndex::EnumPrefixes(const char16_t* key, int32_t length, DicPrefixCallback& callback) {
    if (last_ < 3 || key == nullptr) return 0;
    int32_t count = 0;
    int64_t s = 1;
    bool zeroPosition = ClassId() == kIdDicLongBCForCB;
    for (int32_t i = 0; i < length && key[i] != 0; ++i) {
        uint16_t u = static_cast<uint16_t>(key[i]);
        s = Child(s, u >> 8);
        if (s == 0) break;
        s = Child(s, u & 0xFF);
        if (s == 0) break;
        int64_t t = Child(s, kTerminalCode);
        if (t != 0 && B(t) < 0) {
            int64_t value = -B(t);
            const uint8_t* record =
                records_ != nullptr ? records_->RecordAddress(static_cast<uint32_t>(value)) : nullptr;
            callback.OnPrefix(i + 1, record, zeroPosition ? 0 : Position(t));
            ++count;
        }
    }
    return count;
}

int32_t CDicKeyIndex::GetPosition(const char16_t* key, int32_t length) {
    if (Find(key, length) == 0) return 0;
    return Position(lastTerminal_);
}

// Climbs the checks from the given cell to the root, turning each cell's distance from its
// parent's base back into a code. The codes come out last first, so the text is built from the end
// of the list.
int32_t CDicKeyIndex::GetKey(int32_t position, std::u16string& out) {
    int64_t c = LongCells() ? position : (static_cast<uint32_t>(position) & 0xFFFF);
    if (c < 2 || c > last_) return 0;
    std::vector<uint16_t> codes;
    for (int64_t guard = 0; c != 1; ++guard) {
        // More steps than there are cells means the links form a loop.
        if (guard > last_ || c < 2 || c > last_) return 0;  // damaged chain
        int64_t p = C(c);
        if (p < 1 || p > last_) return 0;
        int64_t offset = c - B(p);
        if (offset < 1) return 0;
        codes.push_back(static_cast<uint16_t>(OffsetToCode(static_cast<uint32_t>(offset))));
        c = p;
    }
    out.clear();
    size_t i = codes.size();
    while (i > 0) {
        uint16_t hi = codes[i - 1];
        // The terminal or a code above 255 ends the text, so whatever follows in the sequence is
        // not part of out.
        if (hi == kTerminalCode || hi > 255) break;
        if (i < 2) return 0;
        uint16_t lo = codes[i - 2];
        if (lo > 255) return 0;
        out.push_back(static_cast<char16_t>(hi << 8 | lo));
        i -= 2;
    }
    return 1;
}

// ---- changes ----

int32_t CDicKeyIndex::Remove(const char16_t* key) {
    RequireWritable();
    CDicCodeList codes;
    codes.FromKey(key, keyLength(key));
    if (last_ < 3) return 0;
    int64_t s = 1;
    int64_t parent = 1;
    for (uint16_t code : codes.Codes()) {
        parent = s;
        s = Child(s, code);
        if (s == 0) return 0;
    }
    if (B(s) >= 0) return 0;
    ResetWalk();
    FreeCell(s);
    int64_t cell = parent;
    // Frees each ancestor left without children and stops at the first that still has some. The
    // root is kept, as cell 1 must always exist.
    for (int64_t guard = 0; cell > 1 && guard <= last_; ++guard) {
        if (HasChildren(cell)) break;
        // Read before FreeCell, which clears the link upward.
        int64_t up = C(cell);
        FreeCell(cell);
        if (up < 1 || up > last_) break;
        cell = up;
    }
    keyCount_ = GetKeyCount() - 1;
    if (keyCount_ < 0) keyCount_ = 0;
    PutC(1, keyCount_);
    WriteHeaderCells();
    return 1;
}

// Replaces the value in place. No cell moves, so a walk in progress is kept.
int32_t CDicKeyIndex::SetValue(const char16_t* key, int32_t value) {
    RequireWritable();
    if (value <= 0) return 0;
    CheckValue(value);
    if (Find(key, keyLength(key)) == 0) return 0;
    PutB(lastTerminal_, -static_cast<int64_t>(value));
    return 1;
}

// Writes the base field as given, without negating it, so a terminal needs minus its value.
void CDicKeyIndex::SetCellValue(int64_t cell, int64_t value) {
    RequireWritable();
    if (cell < 1 || cell > last_) return;
    if (!LongCells() && (value < -kShortValueMax || value > kShortValueMax)) throwDicFileException(kDicErrBlockSize);
    PutB(cell, value);
}

int32_t CDicKeyIndex::Trim() {
    RequireWritable();
    int64_t newLast = last_;
    for (int64_t i = last_; i > 1 && B(i) == 0 && C(i) <= 0; --i) newLast = i;
    if (newLast < last_) {
        last_ = newLast;
        // free_ may hold only cells up to last_. If last_ is 10 and cells 8 to 10 are free, last_
        // becomes 8, and 9 and 10 leave the set while 8 stays.
        free_.erase(free_.upper_bound(last_), free_.end());
        WriteHeaderCells();
    }
    return 1;
}

int32_t CDicKeyIndex::GetKeyCount() {
    if (keyCount_ < 0) keyCount_ = static_cast<int32_t>(C(1));
    return keyCount_;
}

// ---- walks ----

void CDicKeyIndex::ResetWalk() { walk_.reset(); }

int32_t CDicKeyIndex::Walk(int direction, bool strict, const char16_t* key) {
    if (last_ < 3 || key == nullptr) return 0;
    // The walk object is kept between calls and made anew after ResetWalk, since it must not
    // outlive a change of the cells it was built on.
    if (!walk_) walk_ = std::make_unique<CDicBcList>(*this);
    int64_t cell = walk_->Walk(direction, strict, key);
    if (cell == 0) return 0;
    return static_cast<int32_t>(-B(cell));
}

int32_t CDicKeyIndex::WalkNext(const char16_t* key) { return Walk(+1, true, key); }
int32_t CDicKeyIndex::WalkFrom(const char16_t* key) { return Walk(+1, false, key); }
int32_t CDicKeyIndex::WalkPrev(const char16_t* key) { return Walk(-1, true, key); }
int32_t CDicKeyIndex::WalkUpTo(const char16_t* key) { return Walk(-1, false, key); }

// Null before the first walk and again after any ResetWalk, so read the key before inserting or
// removing.
const char16_t* CDicKeyIndex::GetWalkKey() const { return walk_ ? walk_->Key() : nullptr; }

// ---- CDicBC ----

CDicBC::CDicBC(uint32_t indexByteLimit)
    : CDicKeyIndex(4, std::min<uint32_t>(indexByteLimit / 4, kShortCellMax), uint64_t{kShortCellMax} * 4) {}

// ---- CDicLongBC ----

CDicLongBC::CDicLongBC(uint32_t cellLimit) : CDicLongBC(cellLimit, static_cast<uint64_t>(cellLimit) * 8) {}

CDicLongBC::CDicLongBC(uint32_t cellLimit, uint64_t growthCap) : CDicKeyIndex(8, cellLimit, growthCap) {}

// Key text cannot be had from this class; CDicLongBCForCB returns to the base version.
int32_t CDicLongBC::GetKey(int32_t, std::u16string& out) {
    out.clear();
    return 0;
}

// Keeps the pointer only, so the table must outlive its use here. An index has to be searched with
// the same table it was filled with, because the offsets decide where children lie.
void CDicLongBC::SetCodeTable(const CDicInternalCode* table) {
    table_ = table;
    identityCodes_ = table == nullptr;
    span_ = 257;
    // Table offsets may exceed 257, and Relocate would miss grandchildren beyond span_.
    if (table_ != nullptr) span_ = std::max<uint32_t>(257, table_->MaxForward());
}

uint32_t CDicLongBC::CodeToOffset(uint32_t code) const {
    if (code == kTerminalCode) return 1;
    if (code > 255) return 0;
    // The identity flag wins over a table that is set.
    if (identityCodes_ || table_ == nullptr) return code + 2;
    uint32_t off = table_->Forward(code);
    return off < 2 ? 0 : off;  // 0 marks a byte that no key uses; 1 is the terminal's
}

uint32_t CDicLongBC::OffsetToCode(uint32_t offset) const {
    if (offset == 1) return kTerminalCode;
    if (identityCodes_ || table_ == nullptr) return offset >= 2 ? offset - 2 : kTerminalCode - 1;
    return table_->Reverse(offset);
}

// ---- CDicLongBCForCB ----

CDicLongBCForCB::CDicLongBCForCB(uint64_t indexByteLimit)
    : CDicLongBC(static_cast<uint32_t>(std::min<uint64_t>(indexByteLimit / 8, kCellLimit)),
                 indexByteLimit & ~uint64_t{7}) {
    // Codes run to 511 here, and 511 has offset 513.
    span_ = 513;
}

uint32_t CDicLongBCForCB::CodeToOffset(uint32_t code) const {
    if (code == kTerminalCode) return 1;
    return code <= 511 ? code + 2 : 0;
}

uint32_t CDicLongBCForCB::OffsetToCode(uint32_t offset) const {
    if (offset == 1) return kTerminalCode;
    return offset >= 2 ? offset - 2 : kTerminalCode - 1;
}

int32_t CDicLongBCForCB::GetKey(int32_t position, std::u16string& out) { return CDicKeyIndex::GetKey(position, out); }

int32_t CDicLongBCForCB::GetPosition(const char16_t* key, int32_t length) {
    return CDicKeyIndex::GetPosition(key, length);
}

int32_t CDicLongBCForCB::FindExtendedCell(const char16_t* key, int32_t length, const uint8_t* extra,
                                          int32_t extraLength) {
    CDicCodeList codes;
    codes.FromExtendedKey(key, length, extra, extraLength);
    int64_t cell = FindCodes(codes.Codes());
    // Lets GetPosition-style users of lastTerminal_ see this hit too; a miss leaves the earlier
    // cell in place.
    if (cell != 0) lastTerminal_ = cell;
    return static_cast<int32_t>(cell);
}

int32_t CDicLongBCForCB::FindExtended(const char16_t* key, int32_t length, const uint8_t* extra, int32_t extraLength) {
    int32_t cell = FindExtendedCell(key, length, extra, extraLength);
    return cell == 0 ? 0 : static_cast<int32_t>(-B(cell));
}

// Returns the new terminal's cell, not 1 as Insert does, and leaves the key count unchanged.
int32_t CDicLongBCForCB::InsertExtended(const char16_t* key, const uint8_t* extra, int32_t extraLength, int32_t value) {
    CDicCodeList codes;
    codes.FromExtendedKey(key, keyLength(key), extra, extraLength);
    return static_cast<int32_t>(InsertCodes(codes.Codes(), value, false));
}

// Tests the code that leads to the cell's parent: offsets 1 to 257 are the terminal or a plain
// byte and give 1. Code 256 has offset 258 and gives 0.
int32_t CDicLongBCForCB::IsRecordLeaf(int32_t cell) const {
    int64_t p = C(cell);
    if (p < 2 || p > GetLastCell()) return 0;
    int64_t gp = C(p);
    if (gp < 1 || gp > GetLastCell()) return 0;
    int64_t offset = p - B(gp);
    return offset >= 1 && offset < 258 ? 1 : 0;
}

}  // namespace zmprf
