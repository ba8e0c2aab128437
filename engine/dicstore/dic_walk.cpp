/*
 * Finds the nearest stored key on either side of a given one by keeping a stack of expanded trie
 * levels. Walk splits the key into byte codes, Position follows them down as far as they match,
 * and NextLeaf goes on to the nearest terminal that holds a value, from which BuildKey restores
 * the key. Where a branch runs out, Normalise climbs and moves the parent on. The stack survives a
 * hit, so a strict walk from the key just found continues without a new descent.
 */
#include "engine/dicstore/dic_walk.h"

#include "engine/dicstore/dic_code_list.h"
#include "engine/dicstore/dic_key_index.h"

namespace zmprf {

namespace {

// Rank of a code in walk order: the terminal comes before every byte.
int32_t rank(uint16_t code) { return code == kTerminalCode ? -1 : code; }

// Deepest walk accepted, so that a damaged image whose cells form a cycle ends with an error.
constexpr size_t kMaxLevels = 2 * 8192 + 2;

}  // namespace

void CDicBcList::Expand(int64_t node, CDicTree& level) const {
    level.node = node;
    level.codes.clear();
    level.cells.clear();
    level.position = 0;
    if (index_.B(node) <= 0) return;
    // The new level is not yet on the stack, so the stack size is its depth; Push must expand
    // before it appends.
    size_t depth = levels_.size();
    // A terminal ends a key only after whole units (even depth), never at the root.
    if (depth > 0 && depth % 2 == 0) {
        if (int64_t t = index_.Child(node, kTerminalCode)) {
            level.codes.push_back(kTerminalCode);
            level.cells.push_back(t);
        }
    }
    for (uint32_t code = 0; code <= 255; ++code) {
        if (int64_t c = index_.Child(node, code)) {
            level.codes.push_back(static_cast<uint16_t>(code));
            level.cells.push_back(c);
        }
    }
}

// False means the cell has no children. The empty level is still on the stack then, and the caller
// must remove it.
bool CDicBcList::Push(int64_t node) {
    if (levels_.size() >= kMaxLevels) throwDicFileException(kDicErrAccess);
    CDicTree level;
    Expand(node, level);
    levels_.push_back(std::move(level));
    return !levels_.back().codes.empty();
}

// Climbs while the top level's position lies outside its children, moving each parent on.
bool CDicBcList::Normalise(int direction) {
    for (;;) {
        if (levels_.empty()) return false;
        CDicTree& top = levels_.back();
        if (top.position >= 0 && top.position < static_cast<int32_t>(top.codes.size())) return true;
        levels_.pop_back();
        if (levels_.empty()) return false;
        levels_.back().position += direction;
    }
}

bool CDicBcList::Advance(int direction) {
    if (levels_.empty()) return false;
    levels_.back().position += direction;
    return Normalise(direction);
}

// Enters children from the top level's position until a terminal is reached.
bool CDicBcList::DescendToLeaf(int direction) {
    for (;;) {
        CDicTree& top = levels_.back();
        if (top.codes[top.position] == kTerminalCode) return true;
        int64_t child = top.cells[top.position];
        if (!Push(child)) {
            // A dead end: drop the empty level and try the next sibling.
            levels_.pop_back();
            if (!Advance(direction)) return false;
            continue;
        }
        CDicTree& next = levels_.back();
        // Forward walks enter at the smallest child, backward walks at the largest.
        next.position = direction > 0 ? 0 : static_cast<int32_t>(next.codes.size()) - 1;
    }
}

int64_t CDicBcList::NextLeaf(int direction) {
    for (;;) {
        if (!DescendToLeaf(direction)) return 0;
        CDicTree& top = levels_.back();
        int64_t cell = top.cells[top.position];
        // Only a terminal with a negative base counts as a hit; others are passed over.
        if (index_.B(cell) < 0) {
            BuildKey();
            return cell;
        }
        if (!Advance(direction)) return 0;
    }
}

int64_t CDicBcList::Position(int direction, bool strict, const std::vector<uint16_t>& codes) {
    levels_.clear();
    if (!Push(1)) return 0;
    for (size_t d = 0;; ++d) {
        CDicTree& top = levels_.back();
        uint16_t kd = codes[d];
        int32_t n = static_cast<int32_t>(top.codes.size());
        int32_t pos;
        // With children 0x30 and 0x50 and key code 0x40, a forward walk stops at 0x50 and a
        // backward walk at 0x30.
        if (direction > 0) {
            pos = 0;
            while (pos < n && rank(top.codes[pos]) < rank(kd)) ++pos;
        } else {
            pos = n - 1;
            while (pos >= 0 && rank(top.codes[pos]) > rank(kd)) --pos;
        }
        top.position = pos;
        if (pos < 0 || pos >= n) {
            if (!Normalise(direction)) return 0;
            return NextLeaf(direction);
        }
        // This child already lies beyond the key in the walk direction, so its nearest leaf is the
        // answer.
        if (top.codes[pos] != kd) return NextLeaf(direction);
        if (kd == kTerminalCode) {
            // The key itself is stored; a strict walk steps past it.
            if (strict && !Advance(direction)) return 0;
            return NextLeaf(direction);
        }
        if (!Push(top.cells[pos])) {
            levels_.pop_back();
            if (!Advance(direction)) return 0;
            return NextLeaf(direction);
        }
    }
}

int64_t CDicBcList::Walk(int direction, bool strict, const char16_t* key) {
    std::u16string given(key);
    int64_t cell;
    if (strict && hasKey_ && !levels_.empty() && given == key_) {
        cell = Advance(direction) ? NextLeaf(direction) : 0;
    } else {
        std::vector<uint16_t> codes;
        for (char16_t u : given) {
            // High byte first, so that byte order equals unit order: 0x3042 becomes 0x30, 0x42.
            codes.push_back(static_cast<uint16_t>(static_cast<uint16_t>(u) >> 8));
            codes.push_back(static_cast<uint16_t>(u & 0xFF));
        }
        codes.push_back(kTerminalCode);
        cell = Position(direction, strict, codes);
    }
    // After a miss Key() returns null and the next walk starts from the root.
    if (cell == 0) {
        levels_.clear();
        hasKey_ = false;
        key_.clear();
    }
    return cell;
}

void CDicBcList::BuildKey() {
    key_.clear();
    // Two levels make one unit; the last level holds the terminal and is left out.
    for (size_t d = 0; d + 1 < levels_.size(); d += 2) {
        const CDicTree& hi = levels_[d];
        const CDicTree& lo = levels_[d + 1];
        key_.push_back(static_cast<char16_t>(hi.codes[hi.position] << 8 | lo.codes[lo.position]));
    }
    hasKey_ = true;
}

}  // namespace zmprf
