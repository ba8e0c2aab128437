/*
 * Reads, writes and queries several lookup tables that share one binary frame: a directory of
 * offset/size pairs followed by the parts they point to. The tableframe helpers split an archive
 * into parts or join parts into one, and each table turns its parts into sorted sets and maps and
 * back again. Table read methods empty their containers when they fail, so a lookup after a bad
 * read finds nothing. Several formats tie parts together by position alone, which is why write
 * methods emit parallel parts in the same loop and fill gaps with placeholders.
 */
#include "engine/dicstore/info_tables.h"

#include <algorithm>
#include <set>

#include "engine/dicstore/le_bytes.h"

namespace zmprf {

namespace tableframe {

// Entry 0 describes the directory itself, so its bytes stay empty and parts.bytes[i] lines up with
// directory entry i. After a false return, parts may be partly filled.
bool readParts(ByteArchive& ar, uint32_t count, uint32_t minCount, Parts& parts) {
    parts.bytes.clear();
    parts.pairs.clear();
    uint32_t off0, size0;
    if (!ar.readUInt32(off0) || !ar.readUInt32(size0)) return false;
    // A count of 0 means the number of parts is taken from the directory's own size: 48 bytes make
    // 6 entries. The minimum guarantees that the part indexes a caller uses exist; with a fixed
    // count neither size0 nor minCount is looked at.
    if (count == 0) {
        count = size0 / 8;
        if (count < minCount) return false;
    }
    parts.pairs.emplace_back(off0, size0);
    for (uint32_t i = 1; i < count; ++i) {
        uint32_t off, size;
        if (!ar.readUInt32(off) || !ar.readUInt32(size)) return false;
        parts.pairs.emplace_back(off, size);
    }
    parts.bytes.resize(count);
    for (uint32_t i = 1; i < count; ++i) {
        auto [off, size] = parts.pairs[i];
        // An empty part is accepted whatever its offset, since nothing is read from it.
        if (size == 0) continue;
        if (!ar.seek(off)) return false;
        if (!ar.readBytes(parts.bytes[i], size)) return false;
    }
    return true;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    le::putU32(b, v);
    out.insert(out.end(), b, b + 4);
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putUnits(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t u : text) putU16(out, static_cast<uint16_t>(u));
}

std::u16string unitsOf(const std::vector<uint8_t>& bytes) {
    std::u16string out;
    // Units are stored low byte first; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<char16_t>(le::getU16(&bytes[i])));
    return out;
}

void writeParts(ByteArchive& ar, const std::vector<std::vector<uint8_t>>& parts) {
    uint32_t count = static_cast<uint32_t>(parts.size()) + 1;
    // Data starts right after the directory, which has one entry more than there are parts. Two
    // parts of 10 and 6 bytes give a 24-byte directory with offsets 24 and 34.
    uint32_t offset = 8 * count;
    ar.writeUInt32(0);
    ar.writeUInt32(8 * count);
    for (const auto& p : parts) {
        ar.writeUInt32(offset);
        ar.writeUInt32(static_cast<uint32_t>(p.size()));
        offset += static_cast<uint32_t>(p.size());
    }
    for (const auto& p : parts) ar.writeBytes(p);
}

}  // namespace tableframe

using namespace tableframe;

namespace {

// Code points of a text, surrogate pairs joined.
std::vector<uint32_t> codePoints(const std::u16string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = static_cast<uint16_t>(text[i]);
        // A high surrogate is joined only with a low one directly after it; a lone surrogate is
        // kept as its own value. D842 DFB7 becomes 0x10000 + 0x10800 + 0x3B7 = 0x20BB7.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            uint32_t lo = static_cast<uint16_t>(text[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(u);
    }
    return out;
}

// Looks at the first character only. The text must be NUL-terminated: a high surrogate is then
// followed by at least the NUL, so reading text[1] stays inside it. Null and empty text both give
// 0.
uint32_t codePointAt(const char16_t* text) {
    if (text == nullptr) return 0;
    uint32_t u = static_cast<uint16_t>(text[0]);
    if (u >= 0xD800 && u <= 0xDBFF) {
        uint32_t lo = static_cast<uint16_t>(text[1]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
    }
    return u;
}

void putCodePoints(std::vector<uint8_t>& out, const std::vector<uint32_t>& set) {
    for (uint32_t c : set) {
        if (c < 0x10000) {
            putU16(out, static_cast<uint16_t>(c));
        } else if (c <= 0x10FFFF) {
            putU16(out, static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            putU16(out, static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            // A value above 0x10FFFF has no UTF-16 form and becomes a single zero unit.
            putU16(out, 0);
        }
    }
}

// The result is sorted and free of duplicates, which the binary searches rely on, as do the parts
// that refer to a kanji by its position in the set.
void mergeSet(std::vector<uint32_t>& set, const std::vector<uint32_t>& add) {
    set.insert(set.end(), add.begin(), add.end());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
}

// The NUL-terminated string at a byte offset of a pool; false when it has no NUL inside the pool.
bool poolString(const std::vector<uint8_t>& pool, uint64_t offset, std::u16string& out) {
    out.clear();
    // The 64-bit position cannot wrap for a 32-bit offset read from a file, and an offset past the
    // pool skips the loop and returns false.
    for (uint64_t at = offset; at + 1 < pool.size(); at += 2) {
        uint16_t u = le::getU16(&pool[static_cast<size_t>(at)]);
        if (u == 0) return true;
        out.push_back(static_cast<char16_t>(u));
    }
    return false;
}

// Gives exactly width units, cutting longer text and padding shorter text with NULs, so that rows
// have a constant size.
std::u16string fixedField(const std::u16string& text, uint32_t width) {
    std::u16string out = text.substr(0, width);
    out.resize(width, u'\0');
    return out;
}

}  // namespace

// ---- TblInfoMessage ----

void TblInfoMessage::reset() {
    nameLength = 32;
    titleLength = 32;
    textLength = 128;
    detailLength = 128;
    messages.clear();
    messageIds.clear();
}

// The second directory entry points to a 16-byte header, made of the row count, four field widths
// in units and 6 reserved bytes, followed by the rows. Rows carry no id: the first is message 1.
bool TblInfoMessage::read(ByteArchive& ar) {
    auto fail = [this] {
        reset();
        return false;
    };
    uint32_t p0o, p0s, p1o, p1s;
    if (!ar.readUInt32(p0o) || !ar.readUInt32(p0s) || !ar.readUInt32(p1o) || !ar.readUInt32(p1s)) return fail();
    if (!ar.seek(p1o)) return fail();
    uint16_t count, w[4];
    if (!ar.readUInt16(count)) return fail();
    for (auto& x : w)
        if (!ar.readUInt16(x)) return fail();
    std::vector<uint8_t> reserved;
    if (!ar.readBytes(reserved, 6)) return fail();
    uint64_t rowBytes = 2ull * (w[0] + w[1] + w[2] + w[3]);
    // Checking the total size first means that a false row count is refused before any row is
    // read.
    if (rowBytes * count > ar.remaining()) return fail();
    for (uint32_t r = 1; r <= count; ++r) {
        Row row;
        if (!ar.readChars(row.name, w[0]) || !ar.readChars(row.title, w[1]) || !ar.readChars(row.text, w[2]) ||
            !ar.readChars(row.detail, w[3]))
            return fail();
        if (!row.name.empty()) messageIds.emplace(row.name, r);
        // Rows with four empty fields are gaps in the numbering and get no entry, so lookups of
        // their ids fail.
        if (!row.name.empty() || !row.title.empty() || !row.text.empty() || !row.detail.empty())
            messages.emplace(r, row);
    }
    ar.seek(p1o + p1s);
    nameLength = w[0];
    titleLength = w[1];
    textLength = w[2];
    detailLength = w[3];
    return true;
}

void TblInfoMessage::write(ByteArchive& ar) const {
    std::vector<uint8_t> rows;
    uint32_t highest = messages.empty() ? 0 : messages.rbegin()->first;
    putU16(rows, static_cast<uint16_t>(highest));
    putU16(rows, static_cast<uint16_t>(nameLength));
    putU16(rows, static_cast<uint16_t>(titleLength));
    putU16(rows, static_cast<uint16_t>(textLength));
    putU16(rows, static_cast<uint16_t>(detailLength));
    rows.insert(rows.end(), 6, 0);
    // Each id up to the highest gets a row, because the position is the id. With messages 1 and 3
    // stored, three rows are written and the second is all zeros.
    for (uint32_t id = 1; id <= highest; ++id) {
        auto it = messages.find(id);
        Row row = it == messages.end() ? Row{} : it->second;
        putUnits(rows, fixedField(row.name, nameLength));
        putUnits(rows, fixedField(row.title, titleLength));
        putUnits(rows, fixedField(row.text, textLength));
        putUnits(rows, fixedField(row.detail, detailLength));
    }
    writeParts(ar, {rows});
}

// Fields are cut to the current widths at once, so memory holds the same text that write would
// store.
void TblInfoMessage::setRow(uint32_t id, const Row& row) {
    Row cut{row.name.substr(0, nameLength), row.title.substr(0, titleLength), row.text.substr(0, textLength),
            row.detail.substr(0, detailLength)};
    messages[id] = cut;
    // The index is keyed by name, so the id has to be searched for through all of it. Without
    // removing the old entry, a renamed message would still be found under its former name.
    for (auto it = messageIds.begin(); it != messageIds.end();)
        it = it->second == id ? messageIds.erase(it) : std::next(it);
    if (!cut.name.empty()) messageIds.emplace(cut.name, id);
}

bool TblInfoMessage::getMessageTitle(uint32_t id, std::u16string& out) const {
    auto it = messages.find(id);
    if (it == messages.end()) return false;
    out = it->second.title;
    return true;
}
bool TblInfoMessage::getMessageText(uint32_t id, std::u16string& out) const {
    auto it = messages.find(id);
    if (it == messages.end()) return false;
    out = it->second.text;
    return true;
}
bool TblInfoMessage::getMessageDetail(uint32_t id, std::u16string& out) const {
    auto it = messages.find(id);
    if (it == messages.end()) return false;
    out = it->second.detail;
    return true;
}
bool TblInfoMessage::getMessageIds(const std::u16string& name, std::vector<uint32_t>& out) const {
    out.clear();
    auto [a, b] = messageIds.equal_range(name);
    for (auto it = a; it != b; ++it) out.push_back(it->second);
    // Ids under one name come in insertion order, which setRow can change; sorting makes the
    // result independent of it.
    std::sort(out.begin(), out.end());
    return !out.empty();
}

// ---- TblInfoKanjiKijyun ----

void TblInfoKanjiKijyun::clear() {
    firstKanjiSet.clear();
    grades.clear();
    replaceWords.clear();
    secondKanjiSet.clear();
}

// Part 1 holds the kanji set, part 2 a grade byte per kanji, part 3 offsets into the words text of
// part 4, and the optional part 5 a second set. Grades and offsets are matched to kanji by
// position in the sorted set, so the set has to be built first.
bool TblInfoKanjiKijyun::read(ByteArchive& ar) {
    Parts parts;
    if (!readParts(ar, 0, 5, parts)) {
        clear();
        return false;
    }
    mergeSet(firstKanjiSet, codePoints(unitsOf(parts.bytes[1])));
    const auto& gradeBytes = parts.bytes[2];
    if (gradeBytes.size() > firstKanjiSet.size()) {
        clear();
        return false;
    }
    // Only grades 1 to 6 are stored; for any other byte the kanji has no entry and getGrade
    // answers 7.
    for (size_t k = 0; k < gradeBytes.size(); ++k)
        if (gradeBytes[k] >= 1 && gradeBytes[k] <= 6) grades.emplace(firstKanjiSet[k], gradeBytes[k]);
    std::u16string words = unitsOf(parts.bytes[4]);
    const auto& offsets = parts.bytes[3];
    size_t n = offsets.size() / 4;
    // Word ranges lie between neighbouring offsets, so n offsets describe n - 1 kanji and one more
    // offset than kanji is allowed.
    if (n > firstKanjiSet.size() + 1) {
        clear();
        return false;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        uint32_t a = le::getU32(&offsets[4 * i]);
        uint32_t b = le::getU32(&offsets[4 * i + 4]);
        // Offsets count UTF-16 units. Equal or falling neighbours mean that the kanji has no
        // words. A start beyond the text is refused below because substr would throw, while an end
        // beyond it is merely cut.
        if (b <= a) continue;
        if (a > words.size()) {  // an offset beyond the words text
            clear();
            return false;
        }
        replaceWords.emplace(firstKanjiSet[i], words.substr(a, b - a));
    }
    if (parts.bytes.size() > 5) mergeSet(secondKanjiSet, codePoints(unitsOf(parts.bytes[5])));
    return true;
}

void TblInfoKanjiKijyun::write(ByteArchive& ar) const {
    std::vector<uint8_t> p1, p2, p3, p4, p5;
    putCodePoints(p1, firstKanjiSet);
    uint32_t offset = 0;
    putU32(p3, 0);
    // Walking the set in order keeps grades and offsets parallel to the kanji. A kanji without
    // words repeats the previous offset: word texts of 3, 0 and 2 units give offsets 0, 3, 3, 5.
    for (uint32_t c : firstKanjiSet) {
        auto g = grades.find(c);
        p2.push_back(static_cast<uint8_t>(g == grades.end() ? 7 : g->second));
        auto w = replaceWords.find(c);
        if (w != replaceWords.end()) {
            putUnits(p4, w->second);
            offset += static_cast<uint32_t>(w->second.size());
        }
        putU32(p3, offset);
    }
    std::vector<std::vector<uint8_t>> parts = {p1, p2, p3, p4};
    // The second set is left out when empty, which read accepts because it asks for only five
    // directory entries.
    if (!secondKanjiSet.empty()) {
        putCodePoints(p5, secondKanjiSet);
        parts.push_back(p5);
    }
    writeParts(ar, parts);
}

uint32_t TblInfoKanjiKijyun::getGrade(char16_t c) const {
    auto it = grades.find(static_cast<uint16_t>(c));
    return it == grades.end() ? 7 : it->second;
}

// Splits the stored text at slashes and skips empty pieces, so "ab//c" gives "ab" and "c". The
// result is true whenever the kanji has an entry, even if no piece remains.
bool TblInfoKanjiKijyun::getReplaceWords(char16_t c, std::vector<std::u16string>& out) const {
    out.clear();
    auto it = replaceWords.find(static_cast<uint16_t>(c));
    if (it == replaceWords.end()) return false;
    size_t start = 0;
    const std::u16string& text = it->second;
    while (start <= text.size()) {
        size_t slash = text.find(u'/', start);
        if (slash == std::u16string::npos) slash = text.size();
        if (slash > start) out.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    return true;
}

// Tests only the first character of the text, and leaves the second set out when onlyFirst is set.
bool TblInfoKanjiKijyun::isInKanjiSet(const char16_t* text, bool onlyFirst) const {
    uint32_t c = codePointAt(text);
    if (std::binary_search(firstKanjiSet.begin(), firstKanjiSet.end(), c)) return true;
    return !onlyFirst && std::binary_search(secondKanjiSet.begin(), secondKanjiSet.end(), c);
}

bool TblInfoKanjiKijyun::isInSecondKanjiSet(const char16_t* text) const {
    return std::binary_search(secondKanjiSet.begin(), secondKanjiSet.end(), codePointAt(text));
}

// ---- TblInfoKyuujiSinji ----

bool TblInfoKyuujiSinji::read(ByteArchive& ar) {
    Parts parts;
    if (!readParts(ar, 3, 3, parts)) {
        sinjiMap.clear();
        return false;
    }
    std::u16string keys = unitsOf(parts.bytes[1]);
    std::u16string values = unitsOf(parts.bytes[2]);
    // Keys and values are parallel texts paired unit by unit, so each value needs a key at the
    // same index. Surplus keys are ignored, but a NUL in either text rejects the table.
    if (keys.size() < values.size() || keys.find(u'\0') != std::u16string::npos ||
        values.find(u'\0') != std::u16string::npos) {
        sinjiMap.clear();
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) sinjiMap.emplace(keys[i], values[i]);
    return true;
}

void TblInfoKyuujiSinji::write(ByteArchive& ar) const {
    std::vector<uint8_t> keys, values;
    for (auto [k, v] : sinjiMap) {
        putU16(keys, static_cast<uint16_t>(k));
        putU16(values, static_cast<uint16_t>(v));
    }
    writeParts(ar, {keys, values});
}

bool TblInfoKyuujiSinji::getSinji(char16_t c, char16_t& out) const {
    auto it = sinjiMap.find(c);
    if (it == sinjiMap.end()) return false;
    out = it->second;
    return true;
}

// ---- TblInfoTani ----

bool TblInfoTani::read(ByteArchive& ar) {
    auto fail = [this] {
        for (auto& m : maps) m.clear();
        return false;
    };
    Parts parts;
    if (!readParts(ar, 8, 8, parts)) return fail();
    // Part 1 is a pool of NUL-terminated strings and parts 2 to 7 fill the six maps. Each 8-byte
    // entry holds the byte offsets of its key and value in the pool, and one offset without a
    // terminated string fails the whole read.
    const auto& pool = parts.bytes[1];
    for (int m = 0; m < 6; ++m) {
        const auto& part = parts.bytes[2 + m];
        if (part.size() < 8) continue;
        for (size_t i = 0; i + 8 <= part.size(); i += 8) {
            std::u16string key, value;
            if (!poolString(pool, le::getU32(&part[i]), key) || !poolString(pool, le::getU32(&part[i + 4]), value))
                return fail();
            maps[m].emplace(key, value);
        }
    }
    return true;
}

void TblInfoTani::write(ByteArchive& ar) const {
    // Collecting the texts in a set first stores each string once, however many entries use it.
    // With "a" and "bc" the offsets are 0 and 4, as "a" and its NUL take four bytes.
    std::set<std::u16string> texts;
    for (const auto& m : maps)
        for (const auto& [k, v] : m) {
            texts.insert(k);
            texts.insert(v);
        }
    std::vector<uint8_t> pool;
    std::map<std::u16string, uint32_t> where;
    for (const auto& t : texts) {
        where[t] = static_cast<uint32_t>(pool.size());
        putUnits(pool, t);
        putU16(pool, 0);
    }
    std::vector<std::vector<uint8_t>> parts = {pool};
    for (const auto& m : maps) {
        std::vector<uint8_t> part;
        for (const auto& [k, v] : m) {
            putU32(part, where[k]);
            putU32(part, where[v]);
        }
        parts.push_back(part);
    }
    writeParts(ar, parts);
}

// Maps are numbered from 1 here. Matches are appended, so out keeps what the caller already had in
// it.
bool TblInfoTani::findInMap(int map, const std::u16string& key, std::vector<std::u16string>& out) const {
    if (map < 1 || map > 6) return false;
    auto [a, b] = maps[map - 1].equal_range(key);
    bool any = false;
    for (auto it = a; it != b; ++it) {
        out.push_back(it->second);
        any = true;
    }
    return any;
}

// ---- TblInfoDouonYourei ----

bool TblInfoDouonYourei::read(ByteArchive& ar) {
    auto fail = [this] {
        examples.clear();
        return false;
    };
    Parts parts;
    if (!readParts(ar, 3, 3, parts)) return fail();
    const auto& index = parts.bytes[1];
    const auto& pool = parts.bytes[2];
    if (index.size() < 4) return fail();
    // The examples of number k lie between index words k - 1 and k, so n words describe n - 1
    // numbers and a single word describes none.
    size_t n = index.size() / 4;
    uint32_t previous = le::getU32(&index[0]);
    for (size_t k = 1; k < n; ++k) {
        uint32_t next = le::getU32(&index[4 * k]);
        if (next > pool.size() || previous > next) return fail();
        uint64_t at = previous;
        while (at < next) {
            std::u16string first, second;
            if (!poolString(pool, at, first)) return fail();
            // Each string takes two bytes per unit plus two for its NUL: the pair "ab", "c" at 0
            // moves the position to 6 and then to 10. Both strings must end within the range of
            // their number, or the pair would run into the next one.
            at += 2 * first.size() + 2;
            if (at >= next || !poolString(pool, at, second)) return fail();
            at += 2 * second.size() + 2;
            if (at > next) return fail();
            examples.emplace(static_cast<uint32_t>(k), Example{first, second});
        }
        previous = next;
    }
    return true;
}

void TblInfoDouonYourei::write(ByteArchive& ar) const {
    std::vector<uint8_t> index, pool;
    uint32_t lastNumber = 0;
    for (auto it = examples.begin(); it != examples.end();) {
        uint32_t k = it->first;
        // A number without examples still needs an index word, or all later numbers would shift
        // down. It gets a pair of empty strings, which read returns as one example with two empty
        // texts.
        for (uint32_t missing = lastNumber + 1; missing < k; ++missing) {
            putU32(index, static_cast<uint32_t>(pool.size()));
            putU16(pool, 0);
            putU16(pool, 0);
        }
        putU32(index, static_cast<uint32_t>(pool.size()));
        for (; it != examples.end() && it->first == k; ++it) {
            putUnits(pool, it->second.first);
            putU16(pool, 0);
            putUnits(pool, it->second.second);
            putU16(pool, 0);
        }
        lastNumber = k;
    }
    // The closing offset marks the end of the last number's range.
    putU32(index, static_cast<uint32_t>(pool.size()));
    writeParts(ar, {index, pool});
}

bool TblInfoDouonYourei::getExamples(uint32_t number, std::vector<Example>& out) const {
    out.clear();
    auto [a, b] = examples.equal_range(number);
    for (auto it = a; it != b; ++it) out.push_back(it->second);
    return !out.empty();
}

// ---- TblInfoKanjiOnPress ----

bool TblInfoKanjiOnPress::read(ByteArchive& ar) {
    Parts parts;
    if (!readParts(ar, 0, 2, parts)) {
        glyphs.clear();
        return false;
    }
    const auto& entries = parts.bytes[1];
    // Entries are 10 bytes: a 32-bit code point, a 32-bit replacement and a 16-bit category. An
    // incomplete entry at the end is ignored.
    for (size_t i = 0; i + 10 <= entries.size(); i += 10) {
        Glyph g{le::getU32(&entries[i + 4]), le::getU16(&entries[i + 8])};
        glyphs.emplace(le::getI32(&entries[i]), g);
    }
    return true;
}

void TblInfoKanjiOnPress::write(ByteArchive& ar) const {
    std::vector<uint8_t> entries;
    for (const auto& [c, g] : glyphs) {
        putU32(entries, static_cast<uint32_t>(c));
        putU32(entries, g.replacement);
        putU16(entries, g.category);
    }
    writeParts(ar, {entries});
}

// The two outputs are set only when the code point is found; otherwise they keep their former
// values.
bool TblInfoKanjiOnPress::find(int32_t codePoint, uint32_t& replacement, uint16_t& category) const {
    auto it = glyphs.find(codePoint);
    if (it == glyphs.end()) return false;
    replacement = it->second.replacement;
    category = it->second.category;
    return true;
}

}  // namespace zmprf
