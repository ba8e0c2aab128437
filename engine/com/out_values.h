// Copying a property's value to the caller's out parameter, as every property getter of the component does.
#pragma once

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

namespace zmprf::com {

// A new string for the caller; E_POINTER for a null out parameter, E_OUTOFMEMORY when it cannot be made.
inline ferro::platform::com::HRESULT copyText(const std::u16string& text, ferro::platform::com::BSTR* out) {
    using namespace ferro::platform::com;
    if (!out) return E_POINTER;
    *out = bstrAlloc(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A plain value; E_POINTER for a null out parameter.
template <class T>
ferro::platform::com::HRESULT copyValue(const T& value, T* out) {
    using namespace ferro::platform::com;
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace zmprf::com
