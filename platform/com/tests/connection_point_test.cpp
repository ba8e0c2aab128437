#include <gtest/gtest.h>

#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

// An object with one connection point for kEventsIid.
class Source : public IConnectionPointContainer, public ObjectRoot {
 public:
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<IConnectionPointContainer>(this)); }
  void finalRelease() { events.disconnectAll(); }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override {
    return findConnectionPoint({&events}, riid, out);
  }
  ConnectionPoint events{this, kEventsIid};
};

TEST(ComConnectionPoint, AdviseUnadvise) {
  ObjectPtr<Source> source;
  ASSERT_EQ(Object<Source>::create(source), S_OK);
  ObjectPtr<Sink> first;
  ObjectPtr<Sink> second;
  ASSERT_EQ(Object<Sink>::create(first), S_OK);
  ASSERT_EQ(Object<Sink>::create(second), S_OK);

  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(source->FindConnectionPoint(IPropertyNotifySink::iid, point.put()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(source->FindConnectionPoint(kEventsIid, point.put()), S_OK);
  EXPECT_EQ(refCount(source.get()), 2u);  // the connection point counts on its object
  Iid iid;
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEventsIid);

  std::uint32_t cookie1 = 0, cookie2 = 0;
  ASSERT_EQ(point->Advise(first.as<IUnknown>().get(), &cookie1), S_OK);
  ASSERT_EQ(point->Advise(second.as<IUnknown>().get(), &cookie2), S_OK);
  EXPECT_NE(cookie1, cookie2);
  EXPECT_EQ(refCount(first.get()), 2u);
  ASSERT_EQ(source->events.dispatchSinks().size(), 2u);
  EXPECT_EQ(source->events.dispatchSinks()[0].get(), static_cast<IDispatch*>(first.get()));

  EXPECT_EQ(point->Unadvise(cookie1), S_OK);
  EXPECT_EQ(refCount(first.get()), 1u);
  EXPECT_EQ(point->Unadvise(cookie1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(77), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(source->events.connectionCount(), 1u);

  // The freed slot is reused; the remaining sink keeps its place.
  std::uint32_t cookie3 = 0;
  ASSERT_EQ(point->Advise(first.as<IUnknown>().get(), &cookie3), S_OK);
  EXPECT_EQ(cookie3, cookie1);

  // A sink without the events interface cannot connect.
  ObjectPtr<Pair> pair;
  ASSERT_EQ(Object<Pair>::create(pair), S_OK);
  std::uint32_t cookie4 = 5;
  EXPECT_EQ(point->Advise(pair.as<IFirst>().get(), &cookie4), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie4, 0u);
  EXPECT_EQ(point->Advise(nullptr, &cookie4), E_POINTER);

  // Releasing the source drops its connections.
  point.reset();
  source.reset();
  EXPECT_EQ(refCount(first.get()), 1u);
  EXPECT_EQ(refCount(second.get()), 1u);
}

TEST(ComConnectionPoint, SinkMayDisconnectWhileFired) {
  ObjectPtr<Source> source;
  ASSERT_EQ(Object<Source>::create(source), S_OK);
  ObjectPtr<Sink> sink;
  ASSERT_EQ(Object<Sink>::create(sink), S_OK);
  std::uint32_t cookie = 0;
  ASSERT_EQ(source->events.Advise(sink.as<IUnknown>().get(), &cookie), S_OK);
  IDispatch* raw = sink.get();
  sink.reset();  // the connection holds the last client reference

  for (const ComPtr<IDispatch>& s : source->events.dispatchSinks()) {
    source->events.Unadvise(cookie);  // the snapshot still holds the sink
    DISPPARAMS none;
    EXPECT_EQ(s->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(s.get(), raw);
  }
  EXPECT_EQ(source->events.connectionCount(), 0u);
}

}  // namespace
}  // namespace ferro::platform::com::testing
