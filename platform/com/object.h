// Implementing component objects: reference counting, interface query, aggregation and module lock counts.
//
// An implementation class derives from its interfaces and from ObjectRoot and supplies
//   InterfaceEntry findInterface(REFIID iid);          // usually `return interfaceMap(iid, entry<IA>(this), ...)`
// and optionally `HRESULT finalConstruct()`, `void finalRelease()` and `static Module& module()`.
// It is never instantiated directly: Object<T> (an ordinary object) or Aggregate<T> (an object aggregated into
// an outer one) add the IUnknown operations. Reference counts are plain (objects live in one apartment);
// the module's lock count is atomic.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "platform/com/unknown.h"

namespace ferro::platform::com {

// The lock count of one server library: live objects plus explicit server locks. The library may be
// unloaded when it is zero.
class Module {
 public:
  void lock() { locks_.fetch_add(1, std::memory_order_relaxed); }
  void unlock() { locks_.fetch_sub(1, std::memory_order_relaxed); }
  long lockCount() const { return locks_.load(std::memory_order_relaxed); }
  bool canUnload() const { return lockCount() == 0; }

 private:
  std::atomic<long> locks_{0};
};

// One answer of an interface map: the interface pointer, and the same object as IUnknown.
struct InterfaceEntry {
  const Iid* iid = nullptr;
  void* pointer = nullptr;
  IUnknown* unknown = nullptr;
  explicit operator bool() const { return pointer != nullptr; }
};

// The entry for interface I of `self`; `Via` picks the path when several bases derive from I.
template <class I, class Via = I, class T>
InterfaceEntry entry(T* self) {
  I* p = static_cast<I*>(static_cast<Via*>(self));
  return InterfaceEntry{&I::iid, p, static_cast<IUnknown*>(p)};
}

// Looks `iid` up among the entries; IUnknown gives the first entry.
template <class... E>
InterfaceEntry interfaceMap(REFIID iid, const E&... entries) {
  const InterfaceEntry all[] = {entries...};
  if (iid == IUnknown::iid) return all[0];
  for (const InterfaceEntry& e : all)
    if (*e.iid == iid) return e;
  return {};
}

class ObjectRoot {
 public:
  HRESULT finalConstruct() { return S_OK; }
  void finalRelease() {}
  // The object's identity: the outer object's IUnknown when aggregated, else its own.
  IUnknown* controllingUnknown() const { return controlling_; }
  bool isAggregated() const { return aggregated_; }

  void setControllingUnknown(IUnknown* unknown, bool aggregated) {
    controlling_ = unknown;
    aggregated_ = aggregated;
  }

 private:
  IUnknown* controlling_ = nullptr;
  bool aggregated_ = false;
};

namespace detail {
template <class T>
void moduleLock() {
  if constexpr (requires { T::module(); }) T::module().lock();
}
template <class T>
void moduleUnlock() {
  if constexpr (requires { T::module(); }) T::module().unlock();
}
}  // namespace detail

// An ordinary (non-aggregated) object.
template <class T>
class Object final : public T {
 public:
  template <class... A>
  explicit Object(A&&... args) : T(std::forward<A>(args)...) {
    this->setControllingUnknown(this->findInterface(IUnknown::iid).unknown, false);
    detail::moduleLock<T>();
  }
  ~Object() { detail::moduleUnlock<T>(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    InterfaceEntry e = this->findInterface(riid);
    *out = e.pointer;
    if (!e) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      refs_ = 1;  // references taken and dropped while finishing do not delete twice
      this->finalRelease();
      delete this;
    }
    return left;
  }

  // Creates an object, runs its final construction and gives it with one reference. A failed final
  // construction releases the object (its finalRelease runs) and gives that failure.
  template <class... A>
  static HRESULT create(ComPtr<Object>& out, A&&... args) {
    out.reset();
    auto* object = new (std::nothrow) Object(std::forward<A>(args)...);
    if (!object) return E_OUTOFMEMORY;
    ComPtr<Object> held(object);
    HRESULT hr = object->finalConstruct();
    if (failed(hr)) return hr;
    out = std::move(held);
    return S_OK;
  }

 private:
  ULONG refs_ = 0;
};

template <class T>
using ObjectPtr = ComPtr<Object<T>>;

// The part of an aggregated object that clients see: every IUnknown call goes to the outer object.
template <class T>
class Contained final : public T {
 public:
  explicit Contained(IUnknown* outer) : outer_(outer) {}
  HRESULT QueryInterface(REFIID riid, void** out) override { return outer_->QueryInterface(riid, out); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

 private:
  IUnknown* outer_;
};

// An object aggregated into an outer object: this IUnknown is the inner, non-delegating one that only the
// outer object holds.
template <class T>
class Aggregate final : public IUnknown {
 public:
  explicit Aggregate(IUnknown* outer) : inner_(outer) {
    inner_.setControllingUnknown(outer, true);
    detail::moduleLock<T>();
  }
  ~Aggregate() { detail::moduleUnlock<T>(); }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IUnknown::iid) {
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    InterfaceEntry e = inner_.findInterface(riid);
    *out = e.pointer;
    if (!e) return E_NOINTERFACE;
    inner_.AddRef();  // goes to the outer object, as the rules of aggregation ask
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      refs_ = 1;
      inner_.finalRelease();
      delete this;
    }
    return left;
  }
  T& object() { return inner_; }

 private:
  ULONG refs_ = 0;
  Contained<T> inner_;
};

// Creates T for a class factory: aggregated when `outer` is given (then only IUnknown may be asked for,
// else CLASS_E_NOAGGREGATION), else an ordinary object queried for `riid`.
template <class T>
HRESULT createInstance(IUnknown* outer, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) {
    if (riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
    auto* aggregate = new (std::nothrow) Aggregate<T>(outer);
    if (!aggregate) return E_OUTOFMEMORY;
    aggregate->AddRef();
    HRESULT hr = aggregate->object().finalConstruct();
    if (failed(hr)) {
      aggregate->Release();
      return hr;
    }
    *out = static_cast<IUnknown*>(aggregate);
    return S_OK;
  }
  ComPtr<Object<T>> object;
  HRESULT hr = Object<T>::create(object);
  if (failed(hr)) return hr;
  return object->QueryInterface(riid, out);
}

}  // namespace ferro::platform::com
