/*
 * Clears, copies and converts tagged values that may own a string or an object reference. A
 * conversion first turns a reference into a borrowed by-value view, then builds the result in a
 * separate value, and only then clears the destination and moves the result in, so a failure
 * leaves the destination as it was. Numeric conversions meet in Number: readNumber or parseNumber
 * fills it, and storeInteger, numberText or convert itself writes the target kind. The Variant
 * factories at the end set the kind together with the matching union member.
 */
#include "platform/com/variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/com/dispatch.h"

namespace ferro::platform::com {

namespace {

// The by-value kinds this code can handle. VT_VARIANT is absent because it is accepted only behind
// VT_BYREF; a kind with any other flag bit matches no case and is refused.
bool isKnownBase(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// A reference needs a target with content, so VT_BYREF with VT_I4 or VT_VARIANT passes, while
// VT_BYREF with VT_EMPTY or VT_NULL does not.
bool isKnown(VARTYPE vt) {
  if (vt & VT_BYREF) {
    VARTYPE base = vt & ~VT_BYREF;
    return base == VT_VARIANT || (isKnownBase(base) && base != VT_EMPTY && base != VT_NULL);
  }
  return isKnownBase(vt);
}

// Matches the kinds storeInteger can write. VT_BOOL and VT_ERROR are left out because convert
// settles them earlier by rules of their own.
bool isInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// Reads a by-value view of a by-reference value (nothing owned is copied).
bool dereference(const VARIANT* src, VARIANT& out) {
  if (!(src->vt & VT_BYREF)) {
    // This is a shallow copy: out shares the string or interface pointer with the source, so it
    // must not be cleared.
    out = *src;
    return true;
  }
  VARTYPE base = src->vt & ~VT_BYREF;
  if (!src->byref) return false;
  // The inner value may be a reference too, so the call repeats until a by-value kind is reached.
  // On success out.vt never carries VT_BYREF.
  if (base == VT_VARIANT) return dereference(src->pvarVal, out);
  out = VARIANT();
  out.vt = base;
  switch (base) {
    case VT_I1:
    case VT_UI1:
      out.bVal = *static_cast<std::uint8_t*>(src->byref);
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      // Kinds of equal width share one load, since signed and unsigned members occupy the same
      // bits of the union; out.vt decides how they are read later.
      out.uiVal = *src->puiVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      out.ulVal = *src->pulVal;
      break;
    case VT_R4:
      out.fltVal = *static_cast<float*>(src->byref);
      break;
    case VT_I8:
    case VT_UI8:
      out.ullVal = *static_cast<std::uint64_t*>(src->byref);
      break;
    case VT_R8:
      out.dblVal = *src->pdblVal;
      break;
    case VT_BSTR:
      out.bstrVal = *src->pbstrVal;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      out.punkVal = *src->ppunkVal;
      break;
    default:
      return false;
  }
  return true;
}

// A number read from a value: an exact integer or a real.
struct Number {
  // Selects the valid member: when false the number is in integer, when true it is in value and
  // integer stays 0.
  bool real = false;
  std::int64_t integer = 0;
  double value = 0;
  bool unsignedBig = false;  // a VT_UI8 above the int64 range; `value` holds it
  bool single = false;       // read from a VT_R4: written with single precision
};

// Returns false for text, null, errors and objects, which convert has to deal with before calling
// this.
bool readNumber(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n.integer = 0;
      return true;
    case VT_I1:
      n.integer = v.cVal;
      return true;
    case VT_UI1:
      n.integer = v.bVal;
      return true;
    case VT_I2:
      n.integer = v.iVal;
      return true;
    case VT_BOOL:
      // Any nonzero boolVal becomes -1, so true converts to the VT_I4 value -1 and to the text
      // "-1".
      n.integer = v.boolVal ? -1 : 0;
      return true;
    case VT_UI2:
      n.integer = v.uiVal;
      return true;
    case VT_I4:
    case VT_INT:
      n.integer = v.lVal;
      return true;
    case VT_UI4:
    case VT_UINT:
      n.integer = v.ulVal;
      return true;
    case VT_I8:
      n.integer = v.llVal;
      return true;
    case VT_UI8:
      if (v.ullVal > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        n.real = true;
        n.unsignedBig = true;
        n.value = static_cast<double>(v.ullVal);
      } else {
        n.integer = static_cast<std::int64_t>(v.ullVal);
      }
      return true;
    case VT_R4:
      n.real = true;
      n.single = true;
      n.value = v.fltVal;
      return true;
    case VT_R8:
      n.real = true;
      n.value = v.dblVal;
      return true;
    default:
      return false;
  }
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

// Narrows the view without copying, so the result lives only as long as the text behind s. Text
// made up of blanks ends as an empty view.
std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Parses a decimal number: [sign] digits [. digits] [e [sign] digits], or [sign] . digits.
HRESULT parseNumber(std::u16string_view text, Number& n) {
  text = trim(text);
  std::string ascii;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "+" are
  // mismatches.
  std::size_t digits = 0;
  bool fraction = false;
  while (i < text.size() && isDigit(text[i])) ascii.push_back(static_cast<char>(text[i++])), ++digits;
  if (i < text.size() && text[i] == u'.') {
    fraction = true;
    ascii.push_back('.');
    ++i;
    while (i < text.size() && isDigit(text[i])) ascii.push_back(static_cast<char>(text[i++])), ++digits;
  }
  if (digits == 0) return DISP_E_TYPEMISMATCH;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    fraction = true;
    ascii.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
    std::size_t expDigits = 0;
    while (i < text.size() && isDigit(text[i])) ascii.push_back(static_cast<char>(text[i++])), ++expDigits;
    if (expDigits == 0) return DISP_E_TYPEMISMATCH;
  }
  // Leftover characters make the whole text invalid: "12a" stops at index 2 of 3.
  if (i != text.size()) return DISP_E_TYPEMISMATCH;
  if (!fraction) {
    // strtoll sets errno on overflow but doesn't clear it on success, so an old ERANGE would be
    // taken for a new one. Whole numbers beyond 64 bits fall through to strtod:
    // "9223372036854775808" becomes a real, which VT_R8 can take and VT_I8 reports as overflow.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(ascii.c_str(), &end, 10);
    if (errno != ERANGE) {
      n.integer = value;
      return S_OK;
    }
  }
  n.real = true;
  n.value = std::strtod(ascii.c_str(), nullptr);
  return S_OK;
}

// Folds only A to Z, independent of the locale; other characters must match exactly.
bool asciiEqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Fits a number into an integer kind; DISP_E_OVERFLOW when it does not.
HRESULT storeInteger(const Number& n, VARTYPE vt, VARIANT& out) {
  std::int64_t value = n.integer;
  if (n.real) {
    if (vt == VT_UI8 && n.unsignedBig) {
      out.vt = vt;
      out.ullVal = static_cast<std::uint64_t>(n.value);
      return S_OK;
    }
    double rounded = std::nearbyint(n.value);  // the default rounding mode: half to even
    // The upper bound is exclusive because 2^63 is a valid double but one more than the largest
    // int64. The negated test also catches NaN, for which both comparisons are false; casting such
    // values would be undefined.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return DISP_E_OVERFLOW;
    value = static_cast<std::int64_t>(rounded);
  }
  // Ranges are tested on the 64-bit value before it is narrowed, so 70000 for VT_I2 gives an
  // overflow and not a truncated number.
  auto within = [&](std::int64_t lo, std::int64_t hi) { return value >= lo && value <= hi; };
  out = VARIANT();
  out.vt = vt;
  switch (vt) {
    case VT_I1:
      if (!within(-128, 127)) return DISP_E_OVERFLOW;
      out.cVal = static_cast<std::int8_t>(value);
      break;
    case VT_UI1:
      if (!within(0, 255)) return DISP_E_OVERFLOW;
      out.bVal = static_cast<std::uint8_t>(value);
      break;
    case VT_I2:
      if (!within(-32768, 32767)) return DISP_E_OVERFLOW;
      out.iVal = static_cast<std::int16_t>(value);
      break;
    case VT_UI2:
      if (!within(0, 65535)) return DISP_E_OVERFLOW;
      out.uiVal = static_cast<std::uint16_t>(value);
      break;
    case VT_I4:
    case VT_INT:
      if (!within(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        return DISP_E_OVERFLOW;
      out.lVal = static_cast<std::int32_t>(value);
      break;
    case VT_UI4:
    case VT_UINT:
      if (!within(0, std::numeric_limits<std::uint32_t>::max())) return DISP_E_OVERFLOW;
      out.ulVal = static_cast<std::uint32_t>(value);
      break;
    case VT_I8:
      out.llVal = value;
      break;
    case VT_UI8:
      if (value < 0) return DISP_E_OVERFLOW;
      out.ullVal = static_cast<std::uint64_t>(value);
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

HRESULT storeText(std::u16string_view text, VARIANT& out) {
  // Allocates before touching out, so running out of memory leaves no VT_BSTR without its string.
  BSTR s = bstrAlloc(text);
  if (!s) return E_OUTOFMEMORY;
  out = VARIANT();
  out.vt = VT_BSTR;
  out.bstrVal = s;
  return S_OK;
}

// Singles get 7 significant digits and doubles 15, which hides binary rounding noise; %G also
// drops trailing zeros, so 1.5 prints as "1.5". The output is plain ASCII, so it can be widened
// character by character.
std::u16string numberText(const Number& n) {
  char buffer[64];
  if (n.real)
    std::snprintf(buffer, sizeof buffer, n.single ? "%.7G" : "%.15G", n.value);
  else
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.integer));
  std::string narrow(buffer);
  return std::u16string(narrow.begin(), narrow.end());
}

// Converts a by-value source into a fresh value of kind vt (out owns what it holds on success).
HRESULT convert(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  out = VARIANT();
  // Tested before the null rule, so a null source can become empty too.
  if (vt == VT_EMPTY) return S_OK;
  if (v.vt == VT_NULL) {
    if (vt != VT_NULL) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if (vt == VT_NULL) return DISP_E_TYPEMISMATCH;

  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    // A null object pointer has nothing to query and simply becomes a null pointer of the other
    // kind.
    if (!v.punkVal) return S_OK;
    const Iid& wanted = vt == VT_UNKNOWN ? IUnknown::iid : IDispatch::iid;
    void* p = nullptr;
    // A successful query returns an added reference, which out takes over, so no AddRef follows.
    HRESULT hr = v.punkVal->QueryInterface(wanted, &p);
    if (failed(hr)) {
      // out.vt already names an object kind, so it is reset to leave an empty value on failure.
      out = VARIANT();
      return hr;
    }
    out.byref = p;
    return S_OK;
  }
  if (v.vt == VT_UNKNOWN || v.vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;

  if (vt == VT_ERROR) {
    // Error codes trade places only with 32-bit integers. The bits are copied without a range
    // check, so a negative code such as E_ABORT also fits VT_UI4.
    if (v.vt != VT_ERROR && v.vt != VT_I4 && v.vt != VT_UI4 && v.vt != VT_INT && v.vt != VT_UINT)
      return DISP_E_TYPEMISMATCH;
    out.vt = VT_ERROR;
    out.scode = v.lVal;
    return S_OK;
  }
  if (v.vt == VT_ERROR) {
    if (vt != VT_I4 && vt != VT_UI4 && vt != VT_INT && vt != VT_UINT) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    out.lVal = v.scode;
    return S_OK;
  }

  Number n;
  if (v.vt == VT_BSTR) {
    std::u16string_view text = bstrView(v.bstrVal);
    if (vt == VT_BSTR) return storeText(text, out);
    if (vt == VT_BOOL) {
      std::u16string_view word = trim(text);
      // Other words fall through to parseNumber, so "2" becomes true because it is nonzero, and
      // "abc" is a mismatch.
      if (asciiEqualNoCase(word, u"true") || asciiEqualNoCase(word, u"false")) {
        out.vt = VT_BOOL;
        out.boolVal = asciiEqualNoCase(word, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      }
    }
    HRESULT hr = parseNumber(text, n);
    if (failed(hr)) return hr;
  } else if (!readNumber(v, n)) {
    return DISP_E_BADVARTYPE;
  }

  if (vt == VT_BSTR) {
    // readNumber has turned the empty value into 0, which would print as "0"; as text it must be
    // the empty string.
    if (v.vt == VT_EMPTY) return storeText(u"", out);
    return storeText(numberText(n), out);
  }
  if (vt == VT_BOOL) {
    out.vt = VT_BOOL;
    // A real is compared without rounding, so 0.5 is true.
    out.boolVal = (n.real ? n.value != 0 : n.integer != 0) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  if (vt == VT_R8 || vt == VT_R4) {
    double value = n.real ? n.value : static_cast<double>(n.integer);
    out.vt = vt;
    if (vt == VT_R8) {
      out.dblVal = value;
    } else {
      // Only finite values can overflow here; infinity and NaN exist in single precision and pass
      // through.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(value);
    }
    return S_OK;
  }
  if (isInteger(vt)) return storeInteger(n, vt, out);
  return DISP_E_BADVARTYPE;
}

}  // namespace

// Overwrites without releasing, so it suits storage that holds no value yet; a value that owns
// something needs variantClear.
void variantInit(VARIANT* v) {
  if (!v) return;
  *v = VARIANT();
}

// References match neither release branch, so their target is left alone and only the pointer is
// forgotten. A value of unknown kind is refused and stays unchanged.
HRESULT variantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (!isKnown(v->vt)) return DISP_E_BADVARTYPE;
  if (v->vt == VT_BSTR) {
    bstrFree(v->bstrVal);
  } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
    if (v->punkVal) v->punkVal->Release();
  }
  *v = VARIANT();
  return S_OK;
}

HRESULT variantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (!isKnown(src->vt)) return DISP_E_BADVARTYPE;
  // The copy gets its own string or reference before dest is cleared, so a failed allocation
  // leaves dest intact. A reference is copied as a pointer to the same target.
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = bstrAlloc(bstrView(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
    src->punkVal->AddRef();
  }
  HRESULT hr = variantClear(dest);
  if (failed(hr)) {
    // dest holds an unknown kind and was not cleared, so the string or reference just acquired
    // must be given back.
    variantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT variantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t /*flags*/, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!isKnown(src->vt) || (vt & VT_BYREF) || !isKnownBase(vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  if (!dereference(src, value)) return E_INVALIDARG;
  VARIANT converted;
  // Equal kinds need a real copy, because value only borrows from src and converted must own what
  // it holds. For the same reason value is never cleared.
  HRESULT hr = value.vt == vt ? variantCopy(&converted, &value) : convert(value, vt, converted);
  if (failed(hr)) return hr;
  hr = variantClear(dest);  // when dest is src this frees the source only now, after the conversion
  if (failed(hr)) {
    variantClear(&converted);
    return hr;
  }
  *dest = converted;
  return S_OK;
}

Variant Variant::i2(std::int16_t value) {
  Variant v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

Variant Variant::i4(std::int32_t value) {
  Variant v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

Variant Variant::ui4(std::uint32_t value) {
  Variant v;
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

Variant Variant::r8(double value) {
  Variant v;
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

Variant Variant::boolean(bool value) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Variant Variant::error(SCODE value) {
  Variant v;
  v.vt = VT_ERROR;
  v.scode = value;
  return v;
}

// If allocation fails the result is a VT_BSTR with a null pointer, which bstrView reads as empty
// text.
Variant Variant::text(std::u16string_view value) {
  Variant v;
  v.vt = VT_BSTR;
  v.bstrVal = bstrAlloc(value);
  return v;
}

Variant Variant::unknown(IUnknown* value) {
  Variant v;
  v.vt = VT_UNKNOWN;
  v.punkVal = value;
  // The result holds a reference of its own; the caller keeps and still has to release the one it
  // had.
  if (value) value->AddRef();
  return v;
}

Variant Variant::dispatch(IDispatch* value) {
  Variant v;
  v.vt = VT_DISPATCH;
  v.pdispVal = value;
  if (value) value->AddRef();
  return v;
}

// Nothing is copied or owned: target must outlive the result and have the type vt names, such as
// an std::int32_t for VT_I4.
Variant Variant::reference(VARTYPE vt, void* target) {
  Variant v;
  v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
  v.byref = target;
  return v;
}

}  // namespace ferro::platform::com
