#include "engine/com/dictionary_utilities.h"

#include "engine/com/error_report.h"

namespace zmprf::com {

using namespace ferro::platform::com;

template <class Traits>
HRESULT DictionaryUtilityStub<Traits>::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

template <class Traits>
HRESULT DictionaryUtilityStub<Traits>::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    const InterfaceDescription* description = findInterfaceDescription(Traits::defaultIid);
    return description ? createTypeInfo(*description, info) : TYPE_E_ELEMENTNOTFOUND;
}

template <class Traits>
HRESULT DictionaryUtilityStub<Traits>::GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
    const InterfaceDescription* description = findInterfaceDescription(Traits::defaultIid);
    if (!description) return DISP_E_UNKNOWNNAME;
    return standardIdsOfNames(*description, names, count, ids);
}

template <class Traits>
HRESULT DictionaryUtilityStub<Traits>::Invoke(DISPID, REFIID, LCID, std::uint16_t, DISPPARAMS* params, VARIANT* result,
                                              EXCEPINFO* exception, std::uint32_t*) {
    if (!params) return DISP_E_BADVARTYPE;
    if (result) variantInit(result);
    HRESULT hr = reportError(E_NOTIMPL, Traits::errorIid);
    if (exception) fillExcepInfo(exception, hr);
    return hr;
}

template <class Traits>
HRESULT DictionaryUtilityStub<Traits>::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == Traits::supportIid ? S_OK : S_FALSE;
}

template class DictionaryUtilityStub<SpellDictionaryTraits>;

}  // namespace zmprf::com
