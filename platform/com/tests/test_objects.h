// Small objects the runtime tests build on.
#pragma once

#include <vector>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace ferro::platform::com::testing {

class IFirst : public IUnknown {
 public:
  static constexpr Iid iid = guid("{0A1B2C3D-0000-4000-8000-000000000001}");
  virtual int first() = 0;
};

class ISecond : public IUnknown {
 public:
  static constexpr Iid iid = guid("{0A1B2C3D-0000-4000-8000-000000000002}");
  virtual int second() = 0;
};

inline constexpr Iid kUnsupportedIid = guid("{0A1B2C3D-0000-4000-8000-0000000000FF}");

// Counts what happens to it in outside counters, so tests can look after it is gone.
struct Lifecycle {
  int constructed = 0;
  int finalReleases = 0;
  int destroyed = 0;
};

class Pair : public IFirst, public ISecond, public ObjectRoot {
 public:
  explicit Pair(Lifecycle* life = nullptr, HRESULT constructResult = S_OK) : life_(life), result_(constructResult) {
    if (life_) ++life_->constructed;
  }
  ~Pair() {
    if (life_) ++life_->destroyed;
  }
  static Module& module() {
    static Module m;
    return m;
  }
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<IFirst>(this), entry<ISecond>(this)); }
  HRESULT finalConstruct() { return result_; }
  void finalRelease() {
    if (life_) ++life_->finalReleases;
  }
  int first() override { return 1; }
  int second() override { return 2; }

 private:
  Lifecycle* life_;
  HRESULT result_;
};

// The current reference count of an object (AddRef then Release).
template <class T>
ULONG refCount(T* p) {
  p->AddRef();
  return p->Release();
}

inline constexpr Iid kEventsIid = guid("{0A1B2C3D-0000-4000-8000-000000000010}");

// An event sink: answers the events interface and IDispatch, records every Invoke and answers `answer`.
class Sink : public IDispatch, public ObjectRoot {
 public:
  struct Call {
    DISPID id;
    std::vector<Variant> args;  // in the caller's array order
  };
  InterfaceEntry findInterface(REFIID iid) {
    if (iid == kEventsIid) return InterfaceEntry{&kEventsIid, static_cast<IDispatch*>(this), this};
    return interfaceMap(iid, entry<IDispatch>(this));
  }
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, char16_t**, std::uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, std::uint16_t, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 std::uint32_t*) override {
    Call call{id, {}};
    for (std::uint32_t i = 0; i < params->cArgs; ++i) call.args.emplace_back(params->rgvarg[i]);
    calls.push_back(std::move(call));
    if (result) variantCopy(result, &answer);
    return S_OK;
  }

  std::vector<Call> calls;
  Variant answer = Variant::error(0);
};

}  // namespace ferro::platform::com::testing
