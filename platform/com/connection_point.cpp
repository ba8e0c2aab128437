/*
 * Keeps the event sinks connected to an object and lists them for clients and for firing events.
 * Advise puts a sink's events interface into the first free slot and returns slot + 1 as the
 * cookie; Unadvise turns the cookie back into the slot and releases the sink. Each occupied slot
 * owns one reference. The point has no reference count of its own: AddRef and Release go to the
 * container.
 */
#include "platform/com/connection_point.h"

#include <new>

#include "platform/com/snapshot_enumerator.h"

namespace ferro::platform::com {

namespace {

// A connection is handed out with a reference to its sink of its own.
struct ConnectionItemTraits {
  static HRESULT store(CONNECTDATA& to, const CONNECTDATA& from) {
    to = from;
    if (to.pUnk) to.pUnk->AddRef();
    return S_OK;
  }
  static HRESULT deliver(CONNECTDATA& to, const CONNECTDATA& from) { return store(to, from); }
  static void clear(CONNECTDATA& item) {
    if (item.pUnk) item.pUnk->Release();
    // Nulled so that clearing the item a second time releases nothing.
    item.pUnk = nullptr;
  }
};

using EnumConnectionsImpl = SnapshotEnumerator<IEnumConnections, CONNECTDATA, ConnectionItemTraits>;
using EnumConnectionPointsImpl =
    SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, InterfaceItemTraits<IConnectionPoint>>;

}  // namespace

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IUnknown::iid || riid == IConnectionPoint::iid) {
    *out = static_cast<IConnectionPoint*>(this);
    // Counts on the container, so a client holding this interface keeps the whole object alive.
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(Iid* out) {
  if (!out) return E_POINTER;
  *out = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = container_;
  container_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  void* events = nullptr;
  // A successful QueryInterface brings a reference. The slot takes it over without another AddRef,
  // so each way out below must either store the pointer or release it.
  if (failed(sink->QueryInterface(iid_, &events)) || !events) return CONNECT_E_CANNOTCONNECT;
  auto* held = static_cast<IUnknown*>(events);
  std::size_t slot = 0;
  while (slot < slots_.size() && slots_[slot]) ++slot;
  try {
    // Grows only when no slot is free: with A, empty, C the new sink gets slot 1 and cookie 2.
    // Growing can throw, and the sink's reference is then given back.
    if (slot == slots_.size()) slots_.push_back(nullptr);
  } catch (...) {
    held->Release();
    return E_OUTOFMEMORY;
  }
  slots_[slot] = held;
  *cookie = static_cast<std::uint32_t>(slot + 1);
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie) {
  // Cookie 0 and cookies past the end are ruled out before the slot is read; 0 - 1 would wrap to a
  // huge index.
  if (cookie == 0 || cookie > slots_.size() || !slots_[cookie - 1]) return CONNECT_E_NOCONNECTION;
  IUnknown* sink = slots_[cookie - 1];
  // Emptied before the release, which may run the sink's own code: a call back into this object
  // then finds the connection already gone.
  slots_[cookie - 1] = nullptr;
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<CONNECTDATA> live;
  try {
    // Empty slots are skipped without renumbering, so A, empty, C is listed with cookies 1 and 3,
    // the ones Unadvise accepts.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot]) live.push_back(CONNECTDATA{slots_[slot], static_cast<std::uint32_t>(slot + 1)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return EnumConnectionsImpl::create(live, 0, out);
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::sinks() const {
  std::vector<ComPtr<IUnknown>> result;
  for (IUnknown* s : slots_)
    if (s) result.emplace_back(s);
  return result;
}

std::vector<ComPtr<IDispatch>> ConnectionPoint::dispatchSinks() const {
  std::vector<ComPtr<IDispatch>> result;
  // The events interface derives from IDispatch, so the pointer a sink gave for it is also its IDispatch.
  for (IUnknown* s : slots_)
    if (s) result.emplace_back(static_cast<IDispatch*>(s));
  return result;
}

std::size_t ConnectionPoint::connectionCount() const {
  std::size_t n = 0;
  for (IUnknown* s : slots_)
    if (s) ++n;
  return n;
}

void ConnectionPoint::disconnectAll() {
  std::vector<IUnknown*> old;
  // The slots are emptied before any sink is released. A sink that calls Unadvise during its
  // release gets CONNECT_E_NOCONNECTION, and the loop runs over a list that such calls cannot
  // change.
  old.swap(slots_);
  for (IUnknown* s : old)
    if (s) s->Release();
}

// Null entries are skipped and the first point with a matching events interface wins; its AddRef
// is counted on the container.
HRESULT findConnectionPoint(std::initializer_list<ConnectionPoint*> points, REFIID riid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* p : points) {
    if (p && p->eventsIid() == riid) {
      *out = p;
      p->AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT enumConnectionPoints(std::initializer_list<ConnectionPoint*> points, IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Holds plain pointers in the order given, with null entries left out; this list itself adds no
  // references.
  std::vector<IConnectionPoint*> all;
  try {
    for (ConnectionPoint* p : points)
      if (p) all.push_back(p);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return EnumConnectionPointsImpl::create(all, 0, out);
}

}  // namespace ferro::platform::com
