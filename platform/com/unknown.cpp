/*
 * Decides object identity by querying both pointers for IUnknown, which COM requires to be the
 * same pointer throughout.
 */
#include "platform/com/unknown.h"

namespace ferro::platform::com {

bool isSameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return a == b;
  ComPtr<IUnknown> ua;
  ComPtr<IUnknown> ub;
  if (failed(a->QueryInterface(IUnknown::iid, ua.putVoid()))) return false;
  if (failed(b->QueryInterface(IUnknown::iid, ub.putVoid()))) return false;
  return ua == ub;
}

}  // namespace ferro::platform::com
