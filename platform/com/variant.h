// Tagged values of late-bound calls: the kinds the component objects use and the standard conversions
// between them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace ferro::platform::com {

class IDispatch;

using VARTYPE = std::uint16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;  // only with VT_BYREF
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_I1 = 16;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_UI2 = 18;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_I8 = 20;
inline constexpr VARTYPE VT_UI8 = 21;
inline constexpr VARTYPE VT_INT = 22;
inline constexpr VARTYPE VT_UINT = 23;
inline constexpr VARTYPE VT_BYREF = 0x4000;
inline constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  std::uint16_t reserved1 = 0;
  std::uint16_t reserved2 = 0;
  std::uint16_t reserved3 = 0;
  union {
    std::int8_t cVal;
    std::uint8_t bVal;
    std::int16_t iVal;
    std::uint16_t uiVal;
    std::int32_t lVal;
    std::uint32_t ulVal;
    std::int64_t llVal;
    std::uint64_t ullVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    // VT_BYREF forms: a pointer to a value of the base type.
    void* byref;
    std::int16_t* piVal;
    std::uint16_t* puiVal;
    std::int32_t* plVal;
    std::uint32_t* pulVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
  };
  VARIANT() : ullVal(0) {}
};

// Sets VT_EMPTY without freeing anything.
void variantInit(VARIANT* v);
// Frees what the value owns (text, interface reference) and sets VT_EMPTY. By-reference values own
// nothing. DISP_E_BADVARTYPE for a kind this runtime does not know (the value is left as it was).
HRESULT variantClear(VARIANT* v);
// Clears `dest`, then copies `src` into it (a new text, a new interface reference). `dest` may be `src`.
HRESULT variantCopy(VARIANT* dest, const VARIANT* src);
// Converts `src` to kind `vt` into `dest` (which is cleared first; `dest` may be `src`). A by-reference
// source is read through its reference. `flags` is kept for the call shape; no flag is defined.
// Results: S_OK; DISP_E_TYPEMISMATCH when the value has no form of that kind (letters to a number, an object
// to a number, VT_NULL to anything but VT_NULL); DISP_E_OVERFLOW when a number does not fit; E_NOINTERFACE
// when an object lacks the interface; E_OUTOFMEMORY; DISP_E_BADVARTYPE for an unknown kind. On failure
// `dest` is left unchanged.
//
// Text to number: optional blanks, an optional sign, ASCII digits with an optional fraction (rounded half to
// even for integer kinds); anything else is a type mismatch. Number to text: decimal. VT_BOOL to text is
// "-1" or "0"; text to VT_BOOL accepts "True"/"False" (any case) or a number. VT_EMPTY converts to 0, "" or
// VARIANT_FALSE. VT_ERROR converts to and from the 32-bit integer kinds.
HRESULT variantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);

// Owns one VARIANT and clears it on destruction.
class Variant : public VARIANT {
 public:
  Variant() = default;
  Variant(const Variant& other) : VARIANT() { variantCopy(this, &other); }
  Variant(Variant&& other) noexcept : VARIANT(static_cast<const VARIANT&>(other)) { variantInit(&other); }
  explicit Variant(const VARIANT& other) : VARIANT() { variantCopy(this, &other); }
  ~Variant() { variantClear(this); }
  Variant& operator=(const Variant& other) {
    if (this != &other) variantCopy(this, &other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      variantClear(this);
      static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(other);
      variantInit(&other);
    }
    return *this;
  }

  static Variant i2(std::int16_t value);
  static Variant i4(std::int32_t value);
  static Variant ui4(std::uint32_t value);
  static Variant r8(double value);
  static Variant boolean(bool value);
  static Variant error(SCODE value);
  // A new copy of the text (VT_BSTR; a null text when memory ran out).
  static Variant text(std::u16string_view value);
  // VT_UNKNOWN or VT_DISPATCH with a new reference.
  static Variant unknown(IUnknown* value);
  static Variant dispatch(IDispatch* value);
  // VT_BYREF | vt pointing at `target`.
  static Variant reference(VARTYPE vt, void* target);
};

}  // namespace ferro::platform::com
