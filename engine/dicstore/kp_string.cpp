/*
 * Stores text in two forms and converts, compares, searches and parses it. CKPAnkString keeps
 * plain bytes and a closing NUL in buffer_, while CKPSJisString gathers bytes into 16-bit units,
 * one per character, in units_. Mixed operations first bring the argument into the receiver's own
 * form, with ToBytes as the bridge for arguments known only as CKPString. Lengths and indexes
 * count bytes in the first class and units in the second.
 */
#include "engine/dicstore/kp_string.h"

#include <cstring>
#include <new>

namespace zmprf {

namespace {

// Stops at the first unit that is not a digit, so "-12ab" gives -12 and a lone "-" gives 0.
// Double-byte units lie above '9' and end the number too.
int32_t parseInteger(const std::vector<uint16_t>& units) {
    size_t i = 0;
    bool negative = false;
    if (!units.empty() && units[0] == '-') {
        negative = true;
        i = 1;
    }
    int64_t value = 0;
    for (; i < units.size() && units[i] >= '0' && units[i] <= '9'; ++i) {
        value = value * 10 + (units[i] - '0');
        // One past the positive maximum is kept on purpose: negated it is exactly the lowest
        // int32_t, and the check after the loop brings the positive case down. "3000000000" gives
        // 2147483647, "-3000000000" gives -2147483648.
        if (value > 0x7FFFFFFFLL) value = 0x80000000LL;  // saturate instead of overflowing
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int32_t>(value);
}

// The gap from 0xA0 to 0xDF holds the single-byte katakana, which must not swallow the byte after
// them.
bool isLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// strcmp promises only a sign, not a size; this narrows it to -1, 0 or 1.
int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

std::string CKPString::ToBytes() const {
    // The extra byte takes the NUL that ExportBytes writes; the resize below drops it again.
    // GetByteLength and ExportBytes must agree, or the export runs past this buffer.
    std::string out(static_cast<size_t>(GetByteLength()) + 1, '\0');
    ExportBytes(out.data());
    out.resize(static_cast<size_t>(GetByteLength()));
    return out;
}

void CKPString::Reserve(int32_t bytes) {
    uint32_t steps = bytes < 1 ? 1u : static_cast<uint32_t>((bytes - 1) / kAllocStep + 1);
    // The spare step keeps a text whose size hovers around a multiple of 64 from reallocating each
    // time: 65 bytes need 2 steps, and going back to 64 keeps them. A new string has capacity 0,
    // so its first call does allocate.
    if (capacity_ == steps || capacity_ == steps + 1) return;
    try {
        buffer_.resize(static_cast<size_t>(steps) * kAllocStep);
        buffer_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        throw CKPMemException();
    }
    // Set only after the resize has succeeded, so a failed allocation leaves the old step count.
    capacity_ = steps;
}

// ---- CKPAnkString ----

CKPAnkString::CKPAnkString() { Assign("", 0); }
CKPAnkString::CKPAnkString(const char* text) { Assign(text, static_cast<int32_t>(std::strlen(text))); }
CKPAnkString::CKPAnkString(const char* bytes, int32_t length) { Assign(bytes, length); }
// Goes through Assign instead of copying the members, so the copy gets the capacity its own length
// needs, not that of the source.
CKPAnkString::CKPAnkString(const CKPAnkString& other) : CKPString() { Assign(other.c_str(), other.length_); }

// The length must not be negative. The bytes must not lie in this string's own buffer, because
// Reserve may move or shrink it before they are copied; the assignment operators guard against
// that.
void CKPAnkString::Assign(const char* bytes, int32_t length) {
    Reserve(length + 1);
    if (length > 0) std::memmove(buffer_.data(), bytes, static_cast<size_t>(length));
    buffer_[static_cast<size_t>(length)] = 0;
    length_ = length;
}

CKPAnkString& CKPAnkString::operator=(const CKPString& other) {
    if (this == &other) return *this;
    std::string bytes = other.ToBytes();
    Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    return *this;
}
CKPAnkString& CKPAnkString::operator=(const CKPAnkString& other) {
    if (this != &other) Assign(other.c_str(), other.length_);
    return *this;
}
CKPAnkString& CKPAnkString::operator=(const char* text) {
    // The text may point into this very string, so it is copied before Assign touches the buffer.
    std::string copy(text);
    Assign(copy.data(), static_cast<int32_t>(copy.size()));
    return *this;
}

void CKPAnkString::ExportBytes(char* out) const { std::memcpy(out, c_str(), static_cast<size_t>(length_) + 1); }

bool CKPAnkString::Equals(const CKPString& other) const {
    // Different byte lengths settle the answer without converting the other string.
    if (other.GetByteLength() != length_) return false;
    return Compare(other) == 0;
}
bool CKPAnkString::Equals(const CKPAnkString& other) const {
    if (other.length_ != length_) return false;
    return std::strcmp(c_str(), other.c_str()) == 0;
}
bool CKPAnkString::Equals(const char* text) const { return std::strcmp(c_str(), text) == 0; }
int CKPAnkString::Compare(const CKPString& other) const {
    CKPAnkString tmp;
    tmp = other;
    // The type of tmp selects the CKPAnkString overload, so this does not call itself.
    return Compare(tmp);
}
int CKPAnkString::Compare(const CKPAnkString& other) const { return Compare(other.c_str()); }
int CKPAnkString::Compare(const char* text) const { return sign(std::strcmp(c_str(), text)); }

int32_t CKPAnkString::Find(const CKPString& needle, int32_t start) const {
    CKPAnkString tmp;
    tmp = needle;
    return Find(tmp.c_str(), start);
}
int32_t CKPAnkString::Find(const CKPAnkString& needle, int32_t start) const { return Find(needle.c_str(), start); }
int32_t CKPAnkString::Find(const char* needle, int32_t start) const {
    if (start < 0) start = 0;
    // Comes before the empty-needle case, so an empty needle at or past the end gives -1.
    if (start >= length_) return -1;
    size_t n = std::strlen(needle);
    if (n == 0) return start;
    for (int32_t i = start; i < length_; ++i) {
        if (static_cast<size_t>(length_ - i) < n) break;
        // Compares raw bytes, so a match may begin at the second byte of a double-byte character;
        // CKPSJisString compares whole units instead.
        if (std::memcmp(c_str() + i, needle, n) == 0) return i;
    }
    return -1;
}
int32_t CKPAnkString::ToInteger() const {
    std::vector<uint16_t> units(c_str(), c_str() + length_);
    return parseInteger(units);
}

// ---- CKPSJisString ----

CKPSJisString::CKPSJisString() { AssignBytes("", 0); }
CKPSJisString::CKPSJisString(const char* text) { AssignBytes(text, std::strlen(text)); }
CKPSJisString& CKPSJisString::operator=(const char* text) {
    std::string copy(text);
    AssignBytes(copy.data(), copy.size());
    return *this;
}
CKPSJisString& CKPSJisString::operator=(const CKPAnkString& text) {
    std::string copy(text.c_str(), static_cast<size_t>(text.Length()));
    AssignBytes(copy.data(), copy.size());
    return *this;
}

// Pairs a lead byte with a valid trail byte: 0x82 0xA0 becomes the one unit 0x82A0. A lead byte at
// the very end stays a unit of its own.
void CKPSJisString::AssignBytes(const char* bytes, size_t count) {
    std::vector<uint16_t> units;
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (isLeadByte(b) && i + 1 < count) {
            uint8_t t = static_cast<uint8_t>(bytes[i + 1]);
            if (isTrailByte(t)) {
                units.push_back(static_cast<uint16_t>(b * 256 + t));
            } else {
                units.push_back(b);
                units.push_back(t);  // taken as a unit of its own, not examined as a lead byte
            }
            ++i;
        } else {
            units.push_back(b);
        }
    }
    // The text lives in units_; this call keeps the step count at two bytes per unit, so 40 units
    // take 2 steps. The old text is replaced only afterwards and survives if this throws.
    Reserve(static_cast<int32_t>(units.size() * 2));
    units_ = std::move(units);
    length_ = static_cast<int32_t>(units_.size());
}

// An index outside the text gives 0 instead of failing.
uint16_t CKPSJisString::At(int32_t index) const {
    return index >= 0 && index < length_ ? units_[static_cast<size_t>(index)] : 0;
}

int32_t CKPSJisString::GetByteLength() const {
    int32_t n = 0;
    for (uint16_t u : units_) n += u > 255 ? 2 : 1;
    return n;
}
void CKPSJisString::ExportBytes(char* out) const {
    for (uint16_t u : units_) {
        if (u >> 8) *out++ = static_cast<char>(u >> 8);
        *out++ = static_cast<char>(u & 0xFF);
    }
    *out = 0;
}

// Orders by unit value, which can differ from the byte order of CKPAnkString: the single byte 0xB1
// sorts before 0x82A0 here, but after the bytes 0x82 0xA0 there. With equal beginnings the shorter
// string comes first.
int CKPSJisString::CompareUnits(const CKPSJisString& other) const {
    size_t n = std::min(units_.size(), other.units_.size());
    for (size_t i = 0; i < n; ++i)
        if (units_[i] != other.units_[i]) return units_[i] < other.units_[i] ? -1 : 1;
    return sign(length_ - other.length_);
}
int CKPSJisString::Compare(const CKPString& other) const {
    // A string already held in units is compared directly, without a round trip through bytes.
    if (auto* s = dynamic_cast<const CKPSJisString*>(&other)) return CompareUnits(*s);
    CKPSJisString tmp(other.ToBytes().c_str());
    return CompareUnits(tmp);
}
int CKPSJisString::Compare(const CKPAnkString& other) const {
    CKPSJisString tmp;
    tmp = other;
    return CompareUnits(tmp);
}
int CKPSJisString::Compare(const char* text) const { return CompareUnits(CKPSJisString(text)); }
bool CKPSJisString::Equals(const CKPString& other) const { return Compare(other) == 0; }
bool CKPSJisString::Equals(const CKPAnkString& other) const { return Compare(other) == 0; }
bool CKPSJisString::Equals(const char* text) const { return Compare(text) == 0; }

int32_t CKPSJisString::FindUnits(const CKPSJisString& needle, int32_t start) const {
    if (start < 0) start = 0;
    // The last possible start is length_ - needle.length_. An empty needle is therefore found even
    // at start == length_, unlike in CKPAnkString::Find.
    if (start >= length_ - needle.length_ + 1) return -1;
    if (needle.length_ == 0) return start;
    for (int32_t i = start; i <= length_ - needle.length_; ++i) {
        if (std::equal(needle.units_.begin(), needle.units_.end(), units_.begin() + i)) return i;
    }
    return -1;
}
int32_t CKPSJisString::Find(const CKPString& needle, int32_t start) const {
    if (auto* s = dynamic_cast<const CKPSJisString*>(&needle)) return FindUnits(*s, start);
    return FindUnits(CKPSJisString(needle.ToBytes().c_str()), start);
}
int32_t CKPSJisString::Find(const CKPAnkString& needle, int32_t start) const {
    CKPSJisString tmp;
    tmp = needle;
    return FindUnits(tmp, start);
}
int32_t CKPSJisString::Find(const char* needle, int32_t start) const { return FindUnits(CKPSJisString(needle), start); }
int32_t CKPSJisString::ToInteger() const { return parseInteger(units_); }

}  // namespace zmprf
