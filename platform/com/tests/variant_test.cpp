/*
 * Checks the rules that strings and variants must keep: length-prefixed text, conversion results,
 * error codes and reference counts. The conversion cases form a table that one loop passes through
 * variantChangeType, and expectSameValue then compares kind before content. A preset destination
 * shows that a failed conversion writes nothing. Further tests cover null, conversion in place,
 * references and objects, where refCount shows who holds a reference at each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codec.h"
#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

TEST(ComBstr, LengthPrefixAndNullIsEmpty) {
  EXPECT_EQ(bstrLength(nullptr), 0u);
  EXPECT_EQ(bstrView(nullptr), u"");
  // An empty string still has a buffer of its own, so this compares a null pointer with a real
  // zero-length string, and the two must count as equal.
  Bstr empty(u"");
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_TRUE(bstrEqual(nullptr, empty.get()));

  // The explicit 7 counts two characters, the NUL and four more. Without it the literal would end
  // at the NUL and the string would have length 2.
  const std::u16string withNul(u"文体\0チェック", 7);
  Bstr text(withNul);
  EXPECT_EQ(text.length(), 7u);  // the prefix, not the first NUL, gives the length
  EXPECT_EQ(text.view(), withNul);
  EXPECT_EQ(text.get()[7], u'\0');
  EXPECT_FALSE(bstrEqual(text.get(), nullptr));

  Bstr copy = text;
  EXPECT_NE(copy.get(), text.get());
  EXPECT_TRUE(bstrEqual(copy.get(), text.get()));
  EXPECT_EQ(bstrCompare(copy.get(), text.get()), VARCMP_EQ);
  EXPECT_EQ(bstrCompare(nullptr, empty.get()), VARCMP_EQ);
  EXPECT_EQ(bstrCompare(nullptr, text.get()), VARCMP_LT);
  Bstr prefix(u"文体");
  EXPECT_EQ(bstrCompare(text.get(), prefix.get()), VARCMP_GT);  // the embedded NUL still counts
}

// One row of the conversion table. Rows that expect a failure leave result empty, because the loop
// doesn't compare it for them.
struct Conversion {
  const char* name;
  Variant source;
  VARTYPE target;
  HRESULT expected;
  Variant result;  // checked when expected is S_OK
};

Variant text(const char* utf8) { return Variant::text(fromUtf8(utf8)); }

Variant single(float value) {
  Variant v;
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

// The kinds must match before the switch reads a union member chosen by expected.vt. ASSERT_EQ
// leaves only this helper, so the caller's loop goes on with the next row.
void expectSameValue(const VARIANT& actual, const VARIANT& expected, const char* name) {
  ASSERT_EQ(actual.vt, expected.vt) << name;
  switch (expected.vt) {
    case VT_BSTR:
      EXPECT_EQ(bstrView(actual.bstrVal), bstrView(expected.bstrVal)) << name;
      break;
    case VT_R8:
      EXPECT_DOUBLE_EQ(actual.dblVal, expected.dblVal) << name;
      break;
    case VT_I2:
    // A VT_BOOL is 16 bits wide like a VT_I2, so iVal compares both, and true must be exactly -1.
    case VT_BOOL:
      EXPECT_EQ(actual.iVal, expected.iVal) << name;
      break;
    case VT_EMPTY:
    case VT_NULL:
      break;
    default:
      EXPECT_EQ(actual.lVal, expected.lVal) << name;
      break;
  }
}

TEST(ComVariant, Conversions) {
  // The rows sit on the edges of the rules. "12.5" gives 12 and "13.5" gives 14, since ties go to
  // the even number. "2147483648" parses well but is one above the VT_I4 maximum, so it overflows
  // instead of being a mismatch. The single 0.1f must print as "0.1"; with 15 digits it would show
  // 0.100000001490116.
  const Conversion cases[] = {
      {"digits to I4", text("12345"), VT_I4, S_OK, Variant::i4(12345)},
      {"blanks and sign", text("  -42 "), VT_I4, S_OK, Variant::i4(-42)},
      {"fraction rounds half to even (down)", text("12.5"), VT_I4, S_OK, Variant::i4(12)},
      {"fraction rounds half to even (up)", text("13.5"), VT_I4, S_OK, Variant::i4(14)},
      {"letters", text("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"digits then letters", text("12a"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"empty text", text(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {"too big for I4", text("2147483648"), VT_I4, DISP_E_OVERFLOW, {}},
      {"I4 edge", text("-2147483648"), VT_I4, S_OK, Variant::i4(INT32_MIN)},
      {"too big for I2", Variant::i4(70000), VT_I2, DISP_E_OVERFLOW, {}},
      {"negative to UI4", Variant::i4(-1), VT_UI4, DISP_E_OVERFLOW, {}},
      {"text to I2", text("7"), VT_I2, S_OK, Variant::i2(7)},
      {"text to R8", text("2.25"), VT_R8, S_OK, Variant::r8(2.25)},
      {"R8 to I4 rounds half to even", Variant::r8(2.5), VT_I4, S_OK, Variant::i4(2)},
      {"I4 to text", Variant::i4(-15), VT_BSTR, S_OK, text("-15")},
      {"R8 to text", Variant::r8(1.5), VT_BSTR, S_OK, text("1.5")},
      {"bool to text", Variant::boolean(true), VT_BSTR, S_OK, text("-1")},
      {"single to text", single(0.1f), VT_BSTR, S_OK, text("0.1")},
      {"True to bool", text("True"), VT_BOOL, S_OK, Variant::boolean(true)},
      {"false to bool", text("false"), VT_BOOL, S_OK, Variant::boolean(false)},
      {"number text to bool", text("2"), VT_BOOL, S_OK, Variant::boolean(true)},
      {"bool to I4", Variant::boolean(true), VT_I4, S_OK, Variant::i4(-1)},
      {"empty to I4", Variant(), VT_I4, S_OK, Variant::i4(0)},
      {"empty to text", Variant(), VT_BSTR, S_OK, text("")},
      {"error code to I4", Variant::error(E_ABORT), VT_I4, S_OK, Variant::i4(E_ABORT)},
      {"I4 to error code", Variant::i4(1), VT_ERROR, S_OK, Variant::error(1)},
      {"bool to error code", Variant::boolean(true), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
      {"error code to text", Variant::error(1), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
      {"text to error code", text("1"), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
  };
  for (const Conversion& c : cases) {
    // The value 99 is a marker: after a failure both the kind and the number must still be there.
    Variant out = Variant::i4(99);
    HRESULT hr = variantChangeType(&out, &c.source, 0, c.target);
    EXPECT_EQ(hr, c.expected) << c.name;
    if (hr == S_OK && c.expected == S_OK) {
      expectSameValue(out, c.result, c.name);
    } else if (failed(hr)) {
      EXPECT_EQ(out.vt, VT_I4) << c.name << ": a failed conversion leaves the destination alone";
      EXPECT_EQ(out.lVal, 99) << c.name;
    }
  }
}

TEST(ComVariant, NullConvertsOnlyToNull) {
  Variant null;
  null.vt = VT_NULL;
  Variant out;
  EXPECT_EQ(variantChangeType(&out, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(variantChangeType(&out, &null, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  // Equal kinds take the plain copy path, so null to null succeeds although null to a number or
  // text is a mismatch.
  EXPECT_EQ(variantChangeType(&out, &null, 0, VT_NULL), S_OK);
}

TEST(ComVariant, InPlaceAndByReference) {
  Variant v = text("31");
  // Source and destination are the same object, so the number must be complete before the text it
  // was read from is released.
  ASSERT_EQ(variantChangeType(&v, &v, 0, VT_I4), S_OK);  // the text is freed (the sanitizer build checks)
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 31);

  std::int32_t target = 8;
  Variant ref = Variant::reference(VT_I4, &target);
  Variant out;
  ASSERT_EQ(variantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(bstrView(out.bstrVal), u"8");

  Variant inner = text("5");
  Variant refVariant = Variant::reference(VT_VARIANT, &inner);
  // Two steps happen here: the reference is followed to the inner text, then "5" is parsed. The
  // text "8" that out still holds is released before the new value goes in.
  ASSERT_EQ(variantChangeType(&out, &refVariant, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, 5);

  Variant bad;
  bad.vt = 0x7F;
  EXPECT_EQ(variantChangeType(&out, &bad, 0, VT_I4), DISP_E_BADVARTYPE);
  EXPECT_EQ(variantClear(&bad), DISP_E_BADVARTYPE);
  // variantClear refused the unknown kind and left it in place, so a known kind is put back before
  // the variable goes out of scope.
  bad.vt = VT_EMPTY;
}

TEST(ComVariant, ObjectsAreReferencedAndQueried) {
  ObjectPtr<Pair> pair;
  ASSERT_EQ(Object<Pair>::create(pair), S_OK);
  {
    Variant v = Variant::unknown(pair.as<IFirst>().get());
    // One reference belongs to pair and one to v; the temporary from as<IFirst>() has already
    // released its own.
    EXPECT_EQ(refCount(pair.get()), 2u);
    Variant copy = v;
    EXPECT_EQ(refCount(pair.get()), 3u);
    Variant asNumber;
    EXPECT_EQ(variantChangeType(&asNumber, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    // A Pair has no IDispatch.
    EXPECT_EQ(variantChangeType(&asNumber, &v, 0, VT_DISPATCH), E_NOINTERFACE);
    Variant unknown;
    ASSERT_EQ(variantChangeType(&unknown, &v, 0, VT_UNKNOWN), S_OK);
    // The holders are now pair, v, copy and unknown. The two failed conversions above added
    // nothing.
    EXPECT_EQ(refCount(pair.get()), 4u);
  }
  EXPECT_EQ(refCount(pair.get()), 1u);
}

}  // namespace
}  // namespace ferro::platform::com::testing
