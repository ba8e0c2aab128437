#include <gtest/gtest.h>

#include <vector>

#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

// An object with a connection point for kEventsIid and one for property notifications.
class Source : public IConnectionPointContainer, public ObjectRoot {
 public:
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<IConnectionPointContainer>(this)); }
  void finalRelease() {
    events.disconnectAll();
    notify.disconnectAll();
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
    return enumConnectionPoints({&events, &notify}, out);
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override {
    return findConnectionPoint({&events, &notify}, riid, out);
  }
  ConnectionPoint events{this, kEventsIid};
  ConnectionPoint notify{this, IPropertyNotifySink::iid};
};

// The interfaces of the points an enumerator delivers from its position on, one Next at a time.
std::vector<Iid> drainPoints(IEnumConnectionPoints* e) {
  std::vector<Iid> iids;
  IConnectionPoint* point = nullptr;
  while (e->Next(1, &point, nullptr) == S_OK) {
    Iid iid;
    point->GetConnectionInterface(&iid);
    iids.push_back(iid);
    point->Release();
  }
  return iids;
}

TEST(ComConnectionPoint, AdviseUnadvise) {
  ObjectPtr<Source> source;
  ASSERT_EQ(Object<Source>::create(source), S_OK);
  ObjectPtr<Sink> first;
  ObjectPtr<Sink> second;
  ASSERT_EQ(Object<Sink>::create(first), S_OK);
  ASSERT_EQ(Object<Sink>::create(second), S_OK);

  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(source->FindConnectionPoint(IUnknown::iid, point.put()), CONNECT_E_NOCONNECTION);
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

TEST(ComConnectionPoint, EnumeratesItsPoints) {
  ObjectPtr<Source> source;
  ASSERT_EQ(Object<Source>::create(source), S_OK);
  EXPECT_EQ(source->EnumConnectionPoints(nullptr), E_POINTER);
  ComPtr<IEnumConnectionPoints> e;
  ASSERT_EQ(source->EnumConnectionPoints(e.put()), S_OK);
  EXPECT_EQ(refCount(source.get()), 3u);  // each of the two points the snapshot holds counts on its object

  // Two asked of two: S_OK; each delivered point carries a reference the caller releases.
  IConnectionPoint* points[3] = {};
  ULONG fetched = 0;
  ASSERT_EQ(e->Next(2, points, &fetched), S_OK);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(points[0], static_cast<IConnectionPoint*>(&source->events));
  EXPECT_EQ(points[1], static_cast<IConnectionPoint*>(&source->notify));
  EXPECT_EQ(refCount(source.get()), 5u);
  for (ULONG i = 0; i < fetched; ++i) points[i]->Release();
  EXPECT_EQ(e->Next(1, points, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);

  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  ComPtr<IEnumConnectionPoints> clone;
  ASSERT_EQ(e->Clone(clone.put()), S_OK);
  EXPECT_EQ(drainPoints(clone.get()), std::vector<Iid>{IPropertyNotifySink::iid});
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_TRUE(drainPoints(e.get()).empty());
  e->Reset();
  EXPECT_EQ(drainPoints(e.get()), (std::vector<Iid>{kEventsIid, IPropertyNotifySink::iid}));

  // The enumerators keep the object alive after its client let go.
  Source* raw = source.get();
  clone.reset();
  source.reset();
  EXPECT_EQ(refCount(raw), 2u);
  e.reset();
}

TEST(ComConnectionPoint, EnumeratesItsConnections) {
  ObjectPtr<Source> source;
  ASSERT_EQ(Object<Source>::create(source), S_OK);
  ObjectPtr<Sink> sinks[3];
  std::uint32_t cookies[3] = {};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Object<Sink>::create(sinks[i]), S_OK);
    ASSERT_EQ(source->events.Advise(sinks[i].as<IUnknown>().get(), &cookies[i]), S_OK);
  }
  ASSERT_EQ(source->events.Unadvise(cookies[1]), S_OK);
  EXPECT_EQ(source->events.EnumConnections(nullptr), E_POINTER);

  ComPtr<IEnumConnections> e;
  ASSERT_EQ(source->events.EnumConnections(e.put()), S_OK);
  // A snapshot: a connection made or dropped later does not change it, and its sinks stay alive.
  ASSERT_EQ(source->events.Unadvise(cookies[2]), S_OK);
  EXPECT_EQ(refCount(sinks[2].get()), 2u);

  CONNECTDATA data[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(e->Next(4, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, cookies[0]);
  EXPECT_TRUE(isSameObject(data[0].pUnk, sinks[0].as<IUnknown>().get()));
  EXPECT_EQ(data[1].dwCookie, cookies[2]);
  EXPECT_EQ(refCount(sinks[2].get()), 3u);  // the delivered copy carries its own reference
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

  ComPtr<IEnumConnections> clone;
  ASSERT_EQ(e->Clone(clone.put()), S_OK);
  EXPECT_EQ(clone->Next(1, data, nullptr), S_FALSE);  // the clone starts where its original stood
  ASSERT_EQ(clone->Reset(), S_OK);
  ASSERT_EQ(clone->Skip(1), S_OK);
  ASSERT_EQ(clone->Next(1, data, nullptr), S_OK);
  EXPECT_EQ(data[0].dwCookie, cookies[2]);
  data[0].pUnk->Release();

  e.reset();
  clone.reset();
  EXPECT_EQ(refCount(sinks[2].get()), 1u);
}

}  // namespace
}  // namespace ferro::platform::com::testing
