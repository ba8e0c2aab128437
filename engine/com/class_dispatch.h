// The four IDispatch operations of a value or collection object, served by the runtime's fixed per-class
// pattern from the class's name table and member bindings (no registry, no type library at call time).
#pragma once

#include <span>

#include "platform/com/dispatch.h"

namespace zmprf::com {

// Mixed into a class that implements `Interface` (a dual interface); `Derived::dispatchTable()` gives its
// table (default interface, bindings, name table, DispatchStyle::perClass).
template <class Derived, class Interface>
class ClassDispatch : public Interface {
public:
    using HRESULT = ferro::platform::com::HRESULT;
    using LCID = ferro::platform::com::LCID;
    using DISPID = ferro::platform::com::DISPID;

    HRESULT GetTypeInfoCount(std::uint32_t* count) override {
        return ferro::platform::com::dispatchTypeInfoCount(Derived::dispatchTable(), count);
    }
    HRESULT GetTypeInfo(std::uint32_t index, LCID, ferro::platform::com::ITypeInfo** info) override {
        return ferro::platform::com::dispatchTypeInfo(Derived::dispatchTable(), index, info);
    }
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t** names, std::uint32_t count, LCID,
                          DISPID* ids) override {
        return ferro::platform::com::dispatchIdsOfNames(Derived::dispatchTable(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, ferro::platform::com::REFIID, LCID, std::uint16_t flags,
                   ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override {
        return ferro::platform::com::dispatchInvoke(Derived::dispatchTable(), static_cast<Interface*>(this), id, flags,
                                                    params, result, exception, argError);
    }

protected:
    ~ClassDispatch() = default;
};

}  // namespace zmprf::com
