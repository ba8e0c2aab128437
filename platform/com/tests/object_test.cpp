/*
 * Tests the object wrapper on Pair, a class with two interfaces, and the text form of GUIDs. The
 * object tests watch three things together: the reference count, the Lifecycle counters that Pair
 * fills in, and the lock count of its module. That lock count is shared by all tests in the
 * process, so each object has to be gone before the next test expects 1 or 0. Outer plays the
 * controlling object for the aggregation test.
 */
#include <gtest/gtest.h>

#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

TEST(ComObject, ReferenceCountsAndDestruction) {
  Lifecycle life;
  {
    ObjectPtr<Pair> pair;
    ASSERT_EQ(Object<Pair>::create(pair, &life), S_OK);
    EXPECT_EQ(refCount(pair.get()), 1u);
    EXPECT_EQ(Pair::module().lockCount(), 1);

    ComPtr<IFirst> first = pair.as<IFirst>();
    ComPtr<ISecond> second = pair.as<ISecond>();
    EXPECT_EQ(refCount(pair.get()), 3u);  // one count for the whole object, whichever interface holds it
    second.reset();
    first.reset();
    // AddRef and Release return the new count: with both interface pointers dropped, it goes from
    // 1 to 2 and back.
    EXPECT_EQ(pair->AddRef(), 2u);
    EXPECT_EQ(pair->Release(), 1u);
    EXPECT_EQ(life.destroyed, 0);
  }
  // Leaving the block drops the last reference: the final release runs once, then the destructor,
  // and the module lock is given back.
  EXPECT_EQ(life.finalReleases, 1);
  EXPECT_EQ(life.destroyed, 1);
  EXPECT_EQ(Pair::module().lockCount(), 0);
}

TEST(ComObject, QueryInterface) {
  ObjectPtr<Pair> pair;
  ASSERT_EQ(Object<Pair>::create(pair), S_OK);

  // Starts as a non-null pointer, to prove that a refused query resets it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(pair->QueryInterface(kUnsupportedIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(refCount(pair.get()), 1u);
  EXPECT_EQ(pair->QueryInterface(IFirst::iid, nullptr), E_POINTER);

  ComPtr<ISecond> second = pair.as<ISecond>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->second(), 2);
  // Identity: IUnknown is the same pointer whichever interface it is asked through.
  ComPtr<IUnknown> viaSecond = second.as<IUnknown>();
  ComPtr<IUnknown> viaFirst = pair.as<IFirst>().as<IUnknown>();
  EXPECT_EQ(viaSecond.get(), viaFirst.get());
  EXPECT_TRUE(isSameObject(second.get(), pair.as<IFirst>().get()));
  EXPECT_EQ(second.as<IFirst>()->first(), 1);
}

// A failing final construction still goes through the final release and the destructor, and the
// caller's pointer stays empty.
TEST(ComObject, FailedFinalConstructionReleasesTheObject) {
  Lifecycle life;
  ObjectPtr<Pair> pair;
  EXPECT_EQ(Object<Pair>::create(pair, &life, E_FAIL), E_FAIL);
  EXPECT_FALSE(pair);
  EXPECT_EQ(life.finalReleases, 1);
  EXPECT_EQ(life.destroyed, 1);
  EXPECT_EQ(Pair::module().lockCount(), 0);
}

// An outer object that aggregates a Pair and exposes its interfaces as its own.
class Outer final : public IUnknown {
 public:
  virtual ~Outer() = default;
  // Passing this makes Outer the controlling object. What comes back is the inner object's own
  // IUnknown, which Outer keeps as a plain pointer and has to release itself.
  HRESULT init() { return createInstance<Pair>(this, IUnknown::iid, reinterpret_cast<void**>(&inner_)); }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == IUnknown::iid) {
      *out = this;
      AddRef();
      return S_OK;
    }
    // The inner object answers, but the reference it adds is counted in refs here.
    return inner_->QueryInterface(riid, out);
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    if (--refs == 0) {
      // The inner object goes first, while the outer one it refers to still exists.
      inner_->Release();
      delete this;
      return 0;
    }
    return refs;
  }
  ULONG refs = 1;

 private:
  IUnknown* inner_ = nullptr;
};

TEST(ComObject, Aggregation) {
  // Has to be on the heap, since Release deletes the object when the count reaches 0.
  auto* outer = new Outer;
  ASSERT_EQ(outer->init(), S_OK);
  ComPtr<IFirst> first;
  ASSERT_EQ(outer->QueryInterface(IFirst::iid, first.putVoid()), S_OK);
  EXPECT_EQ(outer->refs, 2u);  // the inner object's interface counts on the outer object
  // Asked for IUnknown through the inner interface, the answer is the outer object's identity.
  EXPECT_EQ(first.as<IUnknown>().get(), static_cast<IUnknown*>(outer));
  first.reset();
  EXPECT_EQ(Pair::module().lockCount(), 1);
  outer->Release();
  EXPECT_EQ(Pair::module().lockCount(), 0);

  // Aggregation asks for IUnknown only.
  void* out = nullptr;
  // On the stack, so it must not be released down to 0. init is not needed, because the creation
  // is refused.
  Outer other;
  EXPECT_EQ(createInstance<Pair>(&other, IFirst::iid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

TEST(ComGuid, ParseAndFormat) {
  constexpr Guid g = guid("{779F60A6-7495-49FD-A4EB-E636323736E7}");
  EXPECT_EQ(g.data1, 0x779F60A6u);
  EXPECT_EQ(g.data4[7], 0xE7);
  EXPECT_EQ(toString(g), u"{779F60A6-7495-49FD-A4EB-E636323736E7}");
  EXPECT_EQ(parseGuid(u"{779f60a6-7495-49fd-a4eb-e636323736e7}"), g);
  // In turn: no braces, one digit short, a letter in place of a hyphen, and a G among the hex
  // digits.
  for (std::u16string_view bad : {u"779F60A6-7495-49FD-A4EB-E636323736E7", u"{779F60A6-7495-49FD-A4EB-E636323736E}",
                                  u"{779F60A6-7495-49FD-A4EBXE636323736E7}", u"{779F60A6-7495-49FD-A4EB-E63632373GE7}"})
    EXPECT_FALSE(parseGuid(bad)) << std::string(bad.begin(), bad.end());
}

}  // namespace
}  // namespace ferro::platform::com::testing
