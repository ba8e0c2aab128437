// The base interface of every component object, and a smart pointer that holds one reference.
//
// Interfaces are abstract classes whose virtual functions are laid out in the fixed slot order of the
// interface (QueryInterface, AddRef, Release first). Each interface names its identifier as the static
// member `iid`, so that `queryInterface<I>` and `ComPtr<I>::as` need no separate table.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace ferro::platform::com {

using ULONG = std::uint32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class IUnknown {
 public:
  static constexpr Iid iid = guid("{00000000-0000-0000-C000-000000000046}");
  // Gives the interface `riid` of this object with one added reference in *object, or E_NOINTERFACE with
  // *object null; a null `object` gives E_POINTER.
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are destroyed through Release only
};

// Holds at most one reference to an interface.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to p.
  ComPtr(I* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~ComPtr() { reset(); }
  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).swap(*this);
    return *this;
  }

  // Takes over a reference that the caller already owns.
  static ComPtr attach(I* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  // Gives up the reference without releasing it.
  I* detach() { return std::exchange(p_, nullptr); }
  void reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  void swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases the current reference and gives the address to fill.
  I** put() {
    reset();
    return &p_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  // Queries the held object for another interface; empty when it has none.
  template <class J>
  ComPtr<J> as() const {
    ComPtr<J> result;
    if (p_) p_->QueryInterface(J::iid, result.putVoid());
    return result;
  }

  // Copies the reference into an out-parameter (with a new reference).
  HRESULT copyTo(I** out) const {
    if (!out) return E_POINTER;
    *out = p_;
    if (p_) p_->AddRef();
    return S_OK;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

 private:
  I* p_ = nullptr;
};

// Whether two interface pointers belong to the same object (compared through their IUnknown).
bool isSameObject(IUnknown* a, IUnknown* b);

}  // namespace ferro::platform::com
