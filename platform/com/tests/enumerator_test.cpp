#include <gtest/gtest.h>

#include "platform/com/enumerator.h"
#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

std::vector<Variant> numbers(int count) {
  std::vector<Variant> items;
  for (int i = 0; i < count; ++i) items.push_back(Variant::i4(i));
  return items;
}

// The values the enumerator delivers from its position to its end, one Next at a time.
std::vector<int> drain(IEnumVARIANT* e) {
  std::vector<int> values;
  Variant v;
  while (e->Next(1, &v, nullptr) == S_OK) values.push_back(v.lVal);
  return values;
}

TEST(ComEnumerator, NextSkipReset) {
  ComPtr<IEnumVARIANT> e;
  ASSERT_EQ(createEnumVariant(numbers(5), e.put()), S_OK);

  Variant items[3];
  ULONG fetched = 99;
  EXPECT_EQ(e->Next(0, items, &fetched), S_OK);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Next(3, items, &fetched), S_OK);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(items[2].lVal, 2);
  EXPECT_EQ(e->Skip(1), S_OK);
  // One element left: three asked, one delivered.
  EXPECT_EQ(e->Next(3, items, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(items[0].lVal, 4);
  EXPECT_EQ(e->Next(1, items, nullptr), S_FALSE);
  EXPECT_EQ(e->Skip(0), S_OK);

  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(7), S_FALSE);  // past the end: stays at the end
  EXPECT_EQ(e->Next(1, items, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(drain(e.get()), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ComEnumerator, CloneAndSiblingsAreIndependent) {
  std::vector<Variant> items = numbers(5);
  ComPtr<IEnumVARIANT> a;
  ComPtr<IEnumVARIANT> b;
  ASSERT_EQ(createEnumVariant(items, a.put()), S_OK);
  ASSERT_EQ(createEnumVariant(items, b.put()), S_OK);
  items.push_back(Variant::i4(5));  // a snapshot: later elements are not seen

  Variant two[2];
  ASSERT_EQ(a->Next(2, two, nullptr), S_OK);
  ComPtr<IEnumVARIANT> clone;
  EXPECT_EQ(a->Clone(nullptr), E_POINTER);
  ASSERT_EQ(a->Clone(clone.put()), S_OK);
  EXPECT_EQ(drain(clone.get()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(drain(a.get()), (std::vector<int>{2, 3, 4}));  // the clone did not move its source
  EXPECT_EQ(drain(b.get()), (std::vector<int>{0, 1, 2, 3, 4}));
  clone->Reset();
  EXPECT_EQ(drain(clone.get()), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ComEnumerator, HoldsItsOwnReferencesAndCopies) {
  ObjectPtr<Pair> pair;
  ASSERT_EQ(Object<Pair>::create(pair), S_OK);
  ComPtr<IEnumVARIANT> e;
  {
    std::vector<Variant> items;
    items.push_back(Variant::unknown(pair.as<IFirst>().get()));
    items.push_back(Variant::text(u"語"));
    ASSERT_EQ(createEnumVariant(items, e.put()), S_OK);
  }
  EXPECT_EQ(refCount(pair.get()), 2u);  // the enumerator keeps the element alive
  Variant got[2];
  ASSERT_EQ(e->Next(2, got, nullptr), S_OK);
  EXPECT_EQ(refCount(pair.get()), 3u);  // and hands out a new reference
  EXPECT_EQ(got[1].vt, VT_BSTR);
  EXPECT_EQ(bstrView(got[1].bstrVal), u"語");
  e.reset();
  EXPECT_EQ(refCount(pair.get()), 2u);
}

}  // namespace
}  // namespace ferro::platform::com::testing
