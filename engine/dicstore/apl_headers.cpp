/*
 * Writes and reads the application area as fixed-width fields and parts placed by offset. Writing
 * works from the inside out: each part goes to a scratch archive first, because the header in
 * front needs its size and offset. Reading loads every table's bytes into stored_, and getTable
 * parses them only when asked. Tables to write live apart in tables_, so getTable does not find an
 * added table and write does not repeat a read one.
 */
#include "engine/dicstore/apl_headers.h"

namespace zmprf {

namespace {

// Cuts or zero-fills to exactly the given units, since the reader finds the following fields only
// by fixed widths.
void writeField(ByteArchive& ar, const std::u16string& text, uint32_t units) {
    std::u16string field = text.substr(0, units);
    field.resize(units, u'\0');
    ar.writeChars(field);
}

// Text that is too long is refused, not cut, and the field keeps its former value.
bool setLimited(std::u16string& field, const std::u16string& text, size_t units) {
    if (text.size() > units) return false;
    field = text;
    return true;
}

}  // namespace

// ---- PrfDicIdentifier ----

void PrfDicIdentifier::clear() {
    dicId_.clear();
    text_.clear();
    summary_.clear();
    title_.clear();
    aplVersion_ = 0;
    value_ = 0;
}

bool PrfDicIdentifier::setDicId(const std::u16string& kind) { return setLimited(dicId_, kind, 16); }
bool PrfDicIdentifier::setTextField(const std::u16string& text) { return setLimited(text_, text, 32); }
bool PrfDicIdentifier::setSummary(const std::u16string& text) { return setLimited(summary_, text, 128); }
bool PrfDicIdentifier::setTitle(const std::u16string& text) { return setLimited(title_, text, 256); }

bool PrfDicIdentifier::read(ByteArchive& ar) {
    // Fields are read into locals and taken over only when all arrived, so short input leaves a
    // cleared identifier, never a half-filled one.
    std::u16string id, text, summary, title;
    uint32_t version = 0, value = 0;
    std::vector<uint8_t> reserved;
    if (!ar.readChars(id, 16) || !ar.readUInt32(version) || !ar.readChars(text, 32) || !ar.readChars(summary, 128) ||
        !ar.readChars(title, 256) || !ar.readUInt32(value) || !ar.readBytes(reserved, 152)) {
        clear();
        return false;
    }
    dicId_ = id;
    aplVersion_ = version;
    text_ = text;
    summary_ = summary;
    title_ = title;
    value_ = value;
    return true;
}

void PrfDicIdentifier::write(ByteArchive& ar) const {
    writeField(ar, dicId_, 16);
    ar.writeUInt32(aplVersion_);
    writeField(ar, text_, 32);
    writeField(ar, summary_, 128);
    writeField(ar, title_, 256);
    ar.writeUInt32(value_);
    // Characters take two bytes: 432 units are 864 bytes, the two numbers 8, and these 152 bring
    // the total to kSize, 1024.
    ar.writeZeros(152);
}

// ---- PrfTableHeader ----

void PrfTableHeader::clear() {
    stored_.clear();
    tables_.clear();
}

void PrfTableHeader::addTable(const PrfTableBase& table) {
    // Stores a clone, so later changes to the caller's table have no effect; a second table of the
    // same kind replaces the first.
    tables_[table.getKind()] = std::shared_ptr<PrfTableBase>(table.clone());
}

bool PrfTableHeader::read(ByteArchive& ar) {
    auto fail = [this] {
        clear();
        return false;
    };
    uint32_t zero0, zero1, dirSize;
    if (!ar.readUInt32(zero0) || !ar.readUInt32(zero1) || !ar.readUInt32(dirSize)) return fail();
    // The size includes the 12-byte head, so 36 means two entries. Below 12 the subtraction on the
    // next line would wrap to a huge count.
    if (dirSize < 12) return fail();
    uint32_t n = dirSize / 12 - 1;
    if (static_cast<uint64_t>(n) * 12 > ar.remaining()) return fail();
    // All entries are read before any table, because seeking to a table leaves the directory. If a
    // kind occurs twice, emplace keeps the first.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> entries;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t kind, offset, size;
        if (!ar.readUInt32(kind) || !ar.readUInt32(offset) || !ar.readUInt32(size)) return fail();
        entries.emplace(kind, std::make_pair(offset, size));
    }
    for (const auto& [kind, where] : entries) {
        std::vector<uint8_t> bytes;
        // An empty table is kept as zero bytes without looking at its offset.
        if (where.second > 0 && (!ar.seek(where.first) || !ar.readBytes(bytes, where.second))) return fail();
        stored_.emplace(kind, std::move(bytes));
    }
    return true;
}

void PrfTableHeader::write(ByteArchive& ar) const {
    uint32_t n = static_cast<uint32_t>(tables_.size());
    uint32_t d = 12 * (n + 1);
    std::vector<std::pair<uint32_t, ByteArchive>> parts;
    std::vector<uint32_t> offsets;
    for (const auto& [kind, table] : tables_) {
        // Moves to the next multiple of unit, adding a whole unit when d is already on one. With
        // two tables d starts at 36, so the first goes to 256; if it has 100 bytes, d is 356 and
        // the second goes to 512.
        uint32_t offset = d + unit - d % unit;
        ByteArchive scratch;
        table->write(scratch);
        offsets.push_back(offset);
        d = offset + static_cast<uint32_t>(scratch.size());
        parts.emplace_back(kind, std::move(scratch));
    }
    // Offsets count from here, so padding must add start when the archive already holds data.
    size_t start = ar.size();
    ar.writeUInt32(0);
    ar.writeUInt32(0);
    ar.writeUInt32(12 * (n + 1));
    for (size_t i = 0; i < parts.size(); ++i) {
        ar.writeUInt32(parts[i].first);
        ar.writeUInt32(offsets[i]);
        ar.writeUInt32(static_cast<uint32_t>(parts[i].second.size()));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        ar.padTo(start + offsets[i]);
        ar.writeBytes(parts[i].second.bytes());
    }
}

bool PrfTableHeader::getTable(PrfTableBase& table) const {
    auto it = stored_.find(table.getKind());
    if (it == stored_.end()) return false;
    // Parsing a copy leaves the stored bytes untouched, so a table can be fetched repeatedly.
    ByteArchive copy(it->second);
    return table.read(copy);
}

// ---- PrfApliTableHeader ----

bool PrfApliTableHeader::read(ByteArchive& ar) {
    uint32_t values[6];
    for (auto& v : values)
        if (!ar.readUInt32(v)) {
            identifier_.clear();
            directory_.clear();
            return false;
        }
    // Each part counts offsets from its own start, so the base moves to the identifier
    // (values[2]), then the directory (values[4]), and is put back on success and failure alike.
    uint32_t base = ar.getBase();
    bool ok =
        ar.setBase(base + values[2]) && identifier_.read(ar) && ar.setBase(base + values[4]) && directory_.read(ar);
    ar.setBase(base);
    if (!ok) {
        identifier_.clear();
        directory_.clear();
    }
    return ok;
}

void PrfApliTableHeader::write(ByteArchive& ar) const {
    ByteArchive id, dir;
    identifier_.write(id);
    directory_.write(dir);
    uint32_t s1 = static_cast<uint32_t>(id.size()), s2 = static_cast<uint32_t>(dir.size());
    uint32_t o1 = kHeaderSize + (unit - kHeaderSize % unit);
    // With 256-byte units the identifier starts at 256 and its 1024 bytes end at 1280; the formula
    // always adds one more unit, so the directory starts at 5*256+256, which is 1536.
    uint32_t o2 = (s1 / unit + 1) * unit + o1;
    size_t start = ar.size();
    for (uint32_t v : {0u, kHeaderSize, o1, s1, o2, s2}) ar.writeUInt32(v);
    ar.padTo(start + o1);
    ar.writeBytes(id.bytes());
    ar.padTo(start + o2);
    ar.writeBytes(dir.bytes());
}

}  // namespace zmprf
