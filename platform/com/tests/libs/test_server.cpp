// A server library with one creatable class, used by the runtime tests to exercise registration, creation by
// ProgID, standard dispatch, connection points and error objects across a library boundary.
#include "platform/com/tests/libs/test_server.h"

#include "platform/codec.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/server.h"
#include "platform/system.h"

using namespace ferro::platform::com;
using namespace ferro::platform::com::testserver;

namespace {

// Created on first use and shared by the class factory, the Counter objects and DllCanUnloadNow,
// so that every lock is counted in one place.
Module& serverModule() {
  static Module module;
  return module;
}

// Describes ICounter for late-bound callers. The members stand in the order of the virtual
// functions, since slots are derived from that order. The true on Left marks an output parameter,
// for which the caller has to pass a reference.
const InterfaceDescription& counterDescription() {
  static const InterfaceDescription description{
      u"ICounter",
      ICounter::iid,
      nullptr,
      interfaceDual,
      u"counter",
      {
          {1, u"Add", MemberKind::method, {{u"Amount", VT_I4}}, VT_EMPTY, u""},
          {2, u"Value", MemberKind::propertyGet, {}, VT_I4, u""},
          {3, u"Name", MemberKind::propertyGet, {}, VT_BSTR, u""},
          {3, u"Name", MemberKind::propertyPut, {{u"Name", VT_BSTR}}, VT_EMPTY, u""},
          {4, u"Join", MemberKind::method, {{u"First", VT_BSTR}, {u"Second", VT_BSTR}}, VT_BSTR, u""},
          {5, u"Fail", MemberKind::method, {{u"Code", VT_UI4}}, VT_EMPTY, u""},
          {6, u"Split", MemberKind::method, {{u"Text", VT_BSTR}, {u"Left", VT_I4, true}}, VT_BSTR, u""},
      }};
  return description;
}

// The functions are bound through ICounter, so the object pointer handed over with this table has
// to be an ICounter*.
const MemberBinding kBindings[] = {
    {1, MemberKind::method, memberCall<ICounter, &ICounter::Add>},
    {2, MemberKind::propertyGet, memberCall<ICounter, &ICounter::get_Value>},
    {3, MemberKind::propertyGet, memberCall<ICounter, &ICounter::get_Name>},
    {3, MemberKind::propertyPut, memberCall<ICounter, &ICounter::put_Name>},
    {4, MemberKind::method, memberCall<ICounter, &ICounter::Join>},
    {5, MemberKind::method, memberCall<ICounter, &ICounter::Fail>},
    {6, MemberKind::method, memberCall<ICounter, &ICounter::Split>},
};

// The one creatable class. Reference counting and QueryInterface are supplied by the object
// wrapper that createInstance puts around it; the class itself provides the module, the interface
// map and finalRelease.
class Counter : public ICounter, public IConnectionPointContainer, public ISupportErrorInfo, public ObjectRoot {
 public:
  static Module& module() { return serverModule(); }
  // IDispatch is reached through ICounter, which derives from it. An interface missing from this
  // map is refused by QueryInterface.
  InterfaceEntry findInterface(REFIID iid) {
    return interfaceMap(iid, entry<ICounter>(this), entry<IDispatch, ICounter>(this),
                        entry<IConnectionPointContainer>(this), entry<ISupportErrorInfo>(this));
  }
  // Runs when the last reference goes, before the destructor, and lets go of the sinks that are
  // still connected.
  void finalRelease() { events_.disconnectAll(); }

  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  // The output is nulled before the index is checked, so a refused index leaves no stale pointer
  // with the caller. There is one type info, at index 0.
  HRESULT GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return createTypeInfo(counterDescription(), info);
  }
  HRESULT GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) override {
    return standardIdsOfNames(counterDescription(), names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argError) override {
    // The cast matters: Counter has several bases, and the bindings expect the address of the
    // ICounter part, not that of the whole object.
    return standardInvoke(counterDescription(), kBindings, static_cast<ICounter*>(this), id, flags, params, result,
                          exception, argError);
  }

  // Stores the new value first and then tells the sinks, so a sink that reports a failure does not
  // undo the addition. Its code becomes the result, and the sinks after it are not called.
  HRESULT Add(std::int32_t amount) override {
    value_ += amount;
    for (const ComPtr<IDispatch>& sink : events_.dispatchSinks()) {
      Variant arg = Variant::i4(value_);
      // One positional argument, the new total rather than the amount added.
      DISPPARAMS params{&arg, nullptr, 1, 0};
      Variant answer;
      HRESULT hr = sink->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer, nullptr, nullptr);
      if (failed(hr)) return hr;
      // The event returns an SCODE, but a sink may deliver it as another type, such as VT_I4,
      // hence the conversion. An answer that cannot be converted is ignored, and 0 lets the loop
      // go on to the next sink.
      if (succeeded(variantChangeType(&answer, &answer, 0, VT_ERROR)) && answer.scode != 0) return answer.scode;
    }
    return S_OK;
  }
  HRESULT get_Value(std::int32_t* out) override {
    if (!out) return E_POINTER;
    *out = value_;
    return S_OK;
  }
  HRESULT get_Name(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = bstrAlloc(name_);
    // A null string here means that the allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_Name(BSTR name) override {
    name_ = bstrView(name);
    return S_OK;
  }
  HRESULT Join(BSTR first, BSTR second, BSTR* joined) override {
    if (!joined) return E_POINTER;
    std::u16string text(bstrView(first));
    text += u'/';
    text += bstrView(second);
    *joined = bstrAlloc(text);
    return S_OK;
  }
  // Leaves an error object on the calling thread and then returns the code as given. If the error
  // object cannot be created, the code is still returned, just without a description.
  HRESULT Fail(std::uint32_t code) override {
    ComPtr<ICreateErrorInfo> create;
    if (succeeded(createErrorInfo(create.put()))) {
      create->SetGUID(ICounter::iid);
      // With no table of its own the library gets the runtime's texts; a code unknown there falls
      // back to the fixed text.
      auto text = formatMessage(code, nullptr);
      create->SetDescription(text ? text->c_str() : u"counter failure");
      setErrorInfo(create.as<IErrorInfo>().get());
    }
    return static_cast<HRESULT>(code);
  }
  // Cuts at the first slash: "ab/cd" gives left 2 and rest "cd". Without a slash, left is the
  // whole length and the rest is empty, so "abc" gives 3. Lengths count UTF-16 units.
  HRESULT Split(BSTR text, std::int32_t* left, BSTR* rest) override {
    if (!left || !rest) return E_POINTER;
    std::u16string_view view = bstrView(text);
    std::size_t slash = view.find(u'/');
    *left = static_cast<std::int32_t>(slash == std::u16string_view::npos ? view.size() : slash);
    *rest = bstrAlloc(slash == std::u16string_view::npos ? u"" : view.substr(slash + 1));
    return S_OK;
  }

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override {
    // The events interface is the single connection point offered.
    return findConnectionPoint({&events_}, riid, out);
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == ICounter::iid ? S_OK : S_FALSE; }

 private:
  std::int32_t value_ = 0;
  std::u16string name_ = u"counter";
  ConnectionPoint events_{this, kCounterEventsIid};
};

// Passes the address of this very function, which lies inside the library, so the path found is
// that of the library and not of the program that loaded it.
std::u16string libraryPath() {
  return ferro::platform::fromUtf8(ferro::platform::modulePath(reinterpret_cast<const void*>(&libraryPath)).string());
}

}  // namespace

extern "C" {

// Clears the output before the class check, so that a refusal leaves null. Any class id other than
// the counter's is refused, including kHiddenClsid, even if it has been registered with this
// library's path.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != kCounterClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return createClassFactory(createInstance<Counter>, serverModule(), riid, out);
}

// S_FALSE as long as an object lives or a client holds a LockServer lock.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return serverModule().canUnload() ? S_OK : S_FALSE; }

// Takes the path from the loaded library itself, because registerClass accepts absolute paths
// only.
__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  ClassRegistration entry;
  entry.clsid = kCounterClsid;
  entry.progId = kProgId;
  entry.description = u"Counter Object";
  entry.libraryPath = libraryPath();
  entry.typeLibrary = kLibid;
  return registerClass(entry);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() { return unregisterClass(kCounterClsid, kProgId); }

}  // extern "C"
