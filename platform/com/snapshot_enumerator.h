// The shape shared by every enumerator of the runtime (IEnumVARIANT, IEnumConnectionPoints,
// IEnumConnections): a snapshot of the elements taken when the enumerator is made, and a position.
//
//   Next(celt, items, fetched)  delivers up to celt elements from the position, each with a reference (or copy)
//                               of its own that the caller frees; *fetched (when not null) says how many.
//                               S_OK when all celt came, S_FALSE when the end came first; E_POINTER for a null
//                               array with celt > 0.
//   Skip(celt)                  moves on: S_OK when all were skipped, S_FALSE when the end came first (the
//                               position then stays at the end).
//   Reset()                     back to the first element.
//   Clone(out)                  a new enumerator over its own copy of the snapshot, at this one's position.
//
// `Traits` names how one element is held: `store` (a held copy from an element), `deliver` (into a caller's
// slot), `clear` (frees a held copy); `store` and `deliver` answer an HRESULT.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/com/object.h"

namespace ferro::platform::com {

template <class Interface, class Item, class Traits>
class SnapshotEnumerator : public Interface, public ObjectRoot {
 public:
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<Interface>(this)); }

  SnapshotEnumerator() = default;
  SnapshotEnumerator(const SnapshotEnumerator&) = delete;
  SnapshotEnumerator& operator=(const SnapshotEnumerator&) = delete;
  ~SnapshotEnumerator() {
    for (Item& item : items_) Traits::clear(item);
  }

  // A new enumerator over `items` (each stored again) at `position`, with one reference in *out.
  static HRESULT create(const std::vector<Item>& items, std::size_t position, Interface** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<Object<SnapshotEnumerator>> made;
    HRESULT hr = Object<SnapshotEnumerator>::create(made);
    if (failed(hr)) return hr;
    hr = made->init(items, position);
    if (failed(hr)) return hr;
    *out = made.detach();
    return S_OK;
  }

  HRESULT Next(ULONG celt, Item* items, ULONG* fetched) override {
    ULONG delivered = 0;
    HRESULT hr = S_OK;
    if (celt > 0 && !items) {
      hr = E_POINTER;
    } else {
      while (delivered < celt && position_ < items_.size()) {
        HRESULT copied = Traits::deliver(items[delivered], items_[position_]);
        if (failed(copied)) {
          hr = copied;
          break;
        }
        ++delivered;
        ++position_;
      }
      if (succeeded(hr)) hr = delivered == celt ? S_OK : S_FALSE;
    }
    if (fetched) *fetched = delivered;
    return hr;
  }

  HRESULT Skip(ULONG celt) override {
    const std::size_t left = items_.size() - position_;
    if (celt > left) {
      position_ = items_.size();
      return S_FALSE;
    }
    position_ += celt;
    return S_OK;
  }

  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }

  HRESULT Clone(Interface** out) override { return create(items_, position_, out); }

 private:
  HRESULT init(const std::vector<Item>& items, std::size_t position) {
    try {
      items_.reserve(items.size());
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    for (const Item& item : items) {
      Item held{};
      HRESULT hr = Traits::store(held, item);
      if (failed(hr)) return hr;
      items_.push_back(held);  // reserved: cannot throw
    }
    position_ = position < items_.size() ? position : items_.size();
    return S_OK;
  }

  std::vector<Item> items_;
  std::size_t position_ = 0;
};

// Elements that are interface pointers: each held or delivered copy carries a reference of its own.
template <class I>
struct InterfaceItemTraits {
  static HRESULT store(I*& to, I* from) {
    to = from;
    if (to) to->AddRef();
    return S_OK;
  }
  static HRESULT deliver(I*& to, I* from) { return store(to, from); }
  static void clear(I*& item) {
    if (item) item->Release();
    item = nullptr;
  }
};

}  // namespace ferro::platform::com
