// Object collections: an ordered list of element objects (each held with one reference, handed out through
// its default dual interface) with the three members every collection shares: _NewEnum (a snapshot
// enumerator), Item (zero-based) and Count. Collections install no error objects.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/com/class_dispatch.h"
#include "engine/com/interfaces.h"
#include "platform/com/enumerator.h"
#include "platform/com/object.h"

namespace zmprf::com {

// Derived supplies dispatchTable(); Interface derives from IZmCollection.
template <class Derived, class Interface>
class ObjectCollection : public ClassDispatch<Derived, Interface>, public ferro::platform::com::ObjectRoot {
public:
    using ElementPtr = ferro::platform::com::ComPtr<IDispatch>;

    HRESULT get__NewEnum(IUnknown** ppEnum) override {
        using namespace ferro::platform::com;
        if (!ppEnum) return E_POINTER;
        *ppEnum = nullptr;
        std::vector<Variant> items;
        items.reserve(elements_.size());
        for (const ElementPtr& element : elements_) items.push_back(Variant::dispatch(element.get()));
        IEnumVARIANT* enumerator = nullptr;
        HRESULT hr = createEnumVariant(items, &enumerator);
        if (failed(hr)) return hr;
        *ppEnum = enumerator;
        return S_OK;
    }
    HRESULT get_Item(int32_t index, IUnknown** ppUnk) override {
        using namespace ferro::platform::com;
        if (!ppUnk) return E_POINTER;
        *ppUnk = nullptr;
        if (index < 0 || static_cast<std::size_t>(index) >= elements_.size()) return E_INVALIDARG;
        IDispatch* element = elements_[static_cast<std::size_t>(index)].get();
        element->AddRef();
        *ppUnk = element;
        return S_OK;
    }
    HRESULT get_Count(int32_t* pVal) override {
        using namespace ferro::platform::com;
        if (!pVal) return E_POINTER;
        *pVal = static_cast<int32_t>(elements_.size());
        return S_OK;
    }

    // Library-internal: fill and read the list.
    void clearElements() { elements_.clear(); }
    void appendElement(IDispatch* element) { elements_.emplace_back(element); }
    std::size_t elementCount() const { return elements_.size(); }
    IDispatch* elementAt(std::size_t i) const { return elements_[i].get(); }

protected:
    std::vector<ElementPtr> elements_;
};

// The name table shared by every collection without further members.
inline constexpr ferro::platform::com::NameEntry kCollectionNames[] = {
    {u"_NewEnum", -4}, {u"ppEnum", 0},   {u"get__NewEnum", -4}, {u"Item", 0}, {u"Index", 0},
    {u"ppUnk", 1},     {u"get_Item", 0}, {u"Count", 1},         {u"pVal", 0}, {u"get_Count", 1},
};

}  // namespace zmprf::com
