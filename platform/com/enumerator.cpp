#include "platform/com/enumerator.h"

#include <memory>
#include <new>

#include "platform/com/object.h"

namespace ferro::platform::com {

namespace {

class EnumVariant : public IEnumVARIANT, public ObjectRoot {
 public:
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<IEnumVARIANT>(this)); }

  HRESULT init(const std::vector<Variant>& items, std::size_t position) {
    try {
      items_.reserve(items.size());
      for (const Variant& item : items) {
        items_.emplace_back();
        HRESULT hr = variantCopy(&items_.back(), &item);
        if (failed(hr)) return hr;
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    position_ = position;
    return S_OK;
  }

  HRESULT Next(ULONG celt, VARIANT* items, ULONG* fetched) override {
    ULONG delivered = 0;
    HRESULT hr = S_OK;
    if (celt > 0 && !items) {
      hr = E_POINTER;
    } else {
      while (delivered < celt && position_ < items_.size()) {
        variantClear(&items[delivered]);
        HRESULT copied = variantCopy(&items[delivered], &items_[position_]);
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

  HRESULT Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    ObjectPtr<EnumVariant> copy;
    HRESULT hr = Object<EnumVariant>::create(copy);
    if (failed(hr)) return hr;
    hr = copy->init(items_, position_);
    if (failed(hr)) return hr;
    *out = copy.detach();
    return S_OK;
  }

 private:
  std::vector<Variant> items_;
  std::size_t position_ = 0;
};

}  // namespace

HRESULT createEnumVariant(const std::vector<Variant>& items, IEnumVARIANT** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ObjectPtr<EnumVariant> e;
  HRESULT hr = Object<EnumVariant>::create(e);
  if (failed(hr)) return hr;
  hr = e->init(items, 0);
  if (failed(hr)) return hr;
  *out = e.detach();
  return S_OK;
}

}  // namespace ferro::platform::com
