#include "platform/com/enumerator.h"

#include <new>

#include "platform/com/snapshot_enumerator.h"

namespace ferro::platform::com {

namespace {

// Values are copied in and out; a caller's slot is cleared before it is filled.
struct VariantItemTraits {
  static HRESULT store(VARIANT& to, const VARIANT& from) { return variantCopy(&to, &from); }
  static HRESULT deliver(VARIANT& to, const VARIANT& from) {
    variantClear(&to);
    return variantCopy(&to, &from);
  }
  static void clear(VARIANT& item) { variantClear(&item); }
};

using EnumVariant = SnapshotEnumerator<IEnumVARIANT, VARIANT, VariantItemTraits>;

}  // namespace

HRESULT createEnumVariant(const std::vector<Variant>& items, IEnumVARIANT** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<VARIANT> values;
  try {
    values.assign(items.begin(), items.end());  // views of the items: the enumerator stores its own copies
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return EnumVariant::create(values, 0, out);
}

}  // namespace ferro::platform::com
