/*
 * Implements the event sink through IDispatch alone: a client connects it under one of three event
 * interface ids, and Invoke checks the arguments, records the event and then either fails or
 * answers as scripted.
 */
#include "progress_sink.h"

#include "platform/com/dispatch.h"

namespace zmprf::com::testing {

using namespace ferro::platform::com;

InterfaceEntry ProgressSink::findInterface(REFIID iid) {
    if (iid == IID__IZmProofreadEvents5T || iid == IID__IZmUserDicUtilEvents5T || iid == IID__IZmSpellDicUtilEvents5T)
        return entry<IDispatch>(this);
    return interfaceMap(iid, entry<IDispatch>(this));
}

HRESULT ProgressSink::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ProgressSink::GetTypeInfo(std::uint32_t, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

// No name is resolved, so a caller has to know the event's DISPID, 1, beforehand.
HRESULT ProgressSink::GetIDsOfNames(REFIID, char16_t**, std::uint32_t, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT ProgressSink::Invoke(DISPID id, REFIID, LCID, std::uint16_t, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, std::uint32_t*) {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
    // The caller's order: Prog, Status, Tag.
    const VARIANT* args = params->rgvarg;
    if (args[0].vt != VT_I2 || args[1].vt != VT_I2 || args[2].vt != VT_I4) return DISP_E_TYPEMISMATCH;
    // Arguments arrive last first, so Tag is args[2]. Recording comes before the failure branch,
    // so a call made to fail is still counted.
    events.push_back({static_cast<uint32_t>(args[2].lVal), args[1].iVal, args[0].iVal});
    if (failWith != 0) {
        if (exception) {
            *exception = EXCEPINFO();
            exception->bstrDescription = bstrAlloc(u"sink failed");
            exception->scode = failWith;
        }
        return DISP_E_EXCEPTION;
    }
    if (result) {
        result->vt = VT_ERROR;
        // The event is already stored, so size minus one is its 0-based number: the first event
        // asks for answer(0).
        result->scode = answer(events.size() - 1);
    }
    return S_OK;
}

}  // namespace zmprf::com::testing
