// Enumerator interfaces, and the enumerators of collections (what a collection's _NewEnum hands out): a
// snapshot of the elements and a position, offering IEnumVARIANT only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace ferro::platform::com {

// The operations every enumerator interface has, in slot order after IUnknown's (their semantics in
// snapshot_enumerator.h); `Self` is the interface that Clone gives, `Item` what Next delivers.
template <class Self, class Item>
class IEnumOf : public IUnknown {
 public:
  // Delivers up to `celt` elements from the current position into `items` and stores how many in *fetched
  // when fetched is not null. S_OK when all celt came, else S_FALSE.
  virtual HRESULT Next(ULONG celt, Item* items, ULONG* fetched) = 0;
  // Moves on by up to celt elements: S_OK when all were skipped, S_FALSE when the end came first.
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  // A new enumerator over its own copy of the elements, at this one's position.
  virtual HRESULT Clone(Self** out) = 0;

 protected:
  ~IEnumOf() = default;
};

// Values; each slot Next fills is cleared first.
class IEnumVARIANT : public IEnumOf<IEnumVARIANT, VARIANT> {
 public:
  static constexpr Iid iid = guid("{00020404-0000-0000-C000-000000000046}");

 protected:
  ~IEnumVARIANT() = default;
};

// Makes an enumerator over `items` (copied: texts are copied and objects referenced again), positioned at
// the start. Elements are handed out as the items hold them (VT_DISPATCH for objects, VT_BSTR for texts);
// each `Next` gives a new copy. E_OUTOFMEMORY when memory runs out (also when a text cannot be copied).
HRESULT createEnumVariant(const std::vector<Variant>& items, IEnumVARIANT** out);

}  // namespace ferro::platform::com
