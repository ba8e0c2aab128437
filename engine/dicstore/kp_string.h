// The base library's strings: a single-byte string and a Shift-JIS string of 16-bit character units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/kp_object.h"

namespace zmprf {

class CKPAnkString;

// Common interface. Buffers grow in steps of 64 bytes; capacity is counted in steps.
class CKPString : public CKPObject {
public:
    static constexpr int32_t kAllocStep = 64;

    uint32_t ClassId() const override { return kIdKPString; }
    int32_t Length() const { return length_; }
    uint32_t CapacitySteps() const { return capacity_; }

    // Length of the single-byte form, without the NUL.
    virtual int32_t GetByteLength() const = 0;
    // Writes the single-byte form and a NUL (GetByteLength() + 1 bytes); double-byte characters high byte first.
    virtual void ExportBytes(char* out) const = 0;

    virtual bool Equals(const CKPString& other) const = 0;
    virtual bool Equals(const CKPAnkString& other) const = 0;
    virtual bool Equals(const char* text) const = 0;
    // Sign of the comparison of this string with the argument.
    virtual int Compare(const CKPString& other) const = 0;
    virtual int Compare(const CKPAnkString& other) const = 0;
    virtual int Compare(const char* text) const = 0;
    // Index of the first occurrence at or after start; -1 when none.
    virtual int32_t Find(const CKPString& needle, int32_t start) const = 0;
    virtual int32_t Find(const CKPAnkString& needle, int32_t start) const = 0;
    virtual int32_t Find(const char* needle, int32_t start) const = 0;
    // Optional '-', then decimal digits up to the first non-digit; 0 without digits.
    virtual int32_t ToInteger() const = 0;

    std::string ToBytes() const;

    // One overload per argument kind rather than a template: C++20 also tries a == b as b == a, and a template
    // matches both ways equally well.
    bool operator==(const CKPString& o) const { return Equals(o); }
    bool operator==(const CKPAnkString& o) const { return Equals(o); }
    bool operator==(const char* o) const { return Equals(o); }
    bool operator!=(const CKPString& o) const { return !Equals(o); }
    bool operator!=(const CKPAnkString& o) const { return !Equals(o); }
    bool operator!=(const char* o) const { return !Equals(o); }
    template <class T>
    bool operator<(const T& o) const {
        return Compare(o) < 0;
    }
    template <class T>
    bool operator>(const T& o) const {
        return Compare(o) > 0;
    }
    template <class T>
    bool operator<=(const T& o) const {
        return Compare(o) <= 0;
    }
    template <class T>
    bool operator>=(const T& o) const {
        return Compare(o) >= 0;
    }

protected:
    // Sizes the buffer for n bytes: (n - 1) / 64 + 1 steps; kept when already steps or steps + 1.
    void Reserve(int32_t bytes);

    int32_t length_ = 0;
    uint32_t capacity_ = 0;
    std::vector<uint8_t> buffer_;
};

class CKPAnkString : public CKPString {
public:
    CKPAnkString();
    explicit CKPAnkString(const char* text);
    CKPAnkString(const char* bytes, int32_t length);
    CKPAnkString(const CKPAnkString& other);
    CKPAnkString& operator=(const CKPString& other);
    CKPAnkString& operator=(const CKPAnkString& other);
    CKPAnkString& operator=(const char* text);

    uint32_t ClassId() const override { return kIdKPAnkString; }
    const char* c_str() const { return reinterpret_cast<const char*>(buffer_.data()); }

    int32_t GetByteLength() const override { return length_; }
    void ExportBytes(char* out) const override;
    bool Equals(const CKPString& other) const override;
    bool Equals(const CKPAnkString& other) const override;
    bool Equals(const char* text) const override;
    int Compare(const CKPString& other) const override;
    int Compare(const CKPAnkString& other) const override;
    int Compare(const char* text) const override;
    int32_t Find(const CKPString& needle, int32_t start) const override;
    int32_t Find(const CKPAnkString& needle, int32_t start) const override;
    int32_t Find(const char* needle, int32_t start) const override;
    int32_t ToInteger() const override;

private:
    void Assign(const char* bytes, int32_t length);
};

class CKPSJisString : public CKPString {
public:
    CKPSJisString();
    explicit CKPSJisString(const char* text);
    CKPSJisString(const CKPSJisString& other) = default;
    CKPSJisString& operator=(const CKPSJisString& other) = default;
    CKPSJisString& operator=(const char* text);
    CKPSJisString& operator=(const CKPAnkString& text);

    uint32_t ClassId() const override { return kIdKPSJisString; }
    uint16_t At(int32_t index) const;

    int32_t GetByteLength() const override;
    void ExportBytes(char* out) const override;
    bool Equals(const CKPString& other) const override;
    bool Equals(const CKPAnkString& other) const override;
    bool Equals(const char* text) const override;
    int Compare(const CKPString& other) const override;
    int Compare(const CKPAnkString& other) const override;
    int Compare(const char* text) const override;
    int32_t Find(const CKPString& needle, int32_t start) const override;
    int32_t Find(const CKPAnkString& needle, int32_t start) const override;
    int32_t Find(const char* needle, int32_t start) const override;
    int32_t ToInteger() const override;

private:
    void AssignBytes(const char* bytes, size_t count);
    int CompareUnits(const CKPSJisString& other) const;
    int32_t FindUnits(const CKPSJisString& needle, int32_t start) const;
    std::vector<uint16_t> units_;
};

}  // namespace zmprf
