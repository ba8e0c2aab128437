// Late-bound calls: IDispatch, the descriptions of interfaces and classes that stand in for a type library,
// and the standard dispatcher that serves IDispatch from such a description.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace ferro::platform::com {

class ITypeInfo;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;

// Arguments of Invoke: rgvarg holds the arguments in reverse order (the last parameter first); the first
// cNamedArgs of them are named, their parameter positions in rgdispidNamedArgs.
struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  std::uint32_t cArgs = 0;
  std::uint32_t cNamedArgs = 0;
};

struct EXCEPINFO {
  std::uint16_t wCode = 0;
  std::uint16_t wReserved = 0;
  BSTR bstrSource = nullptr;
  BSTR bstrDescription = nullptr;
  BSTR bstrHelpFile = nullptr;
  std::uint32_t dwHelpContext = 0;
  void* pvReserved = nullptr;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
  SCODE scode = 0;
};

// Frees the texts of an exception record and resets it.
void clearExcepInfo(EXCEPINFO* info);

class IDispatch : public IUnknown {
 public:
  static constexpr Iid iid = guid("{00020400-0000-0000-C000-000000000046}");
  virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(std::uint32_t index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, char16_t** names, std::uint32_t count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID locale, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, std::uint32_t* argError) = 0;

 protected:
  ~IDispatch() = default;
};

// ---- Descriptions (our type library) ----

enum class MemberKind { method, propertyGet, propertyPut };

struct ParamDescription {
  std::u16string_view name;
  // The declared kind: VT_BSTR, VT_I4, VT_UI4, VT_I2, VT_UI2, VT_BOOL, VT_R8, VT_UNKNOWN, VT_ERROR, or
  // VT_BYREF | VT_UI4 for an input array of unsigned 32-bit values.
  VARTYPE type = VT_EMPTY;
  bool out = false;  // a by-reference output that is not the result
};

struct MemberDescription {
  DISPID id = 0;
  std::u16string_view name;
  MemberKind kind = MemberKind::method;
  std::vector<ParamDescription> params;  // without the result; a property put has its value here
  VARTYPE result = VT_EMPTY;             // the kind of the result parameter, VT_EMPTY when there is none
  std::u16string_view help;
};

enum InterfaceFlags : unsigned {
  interfaceDual = 1,
  interfaceDispatchOnly = 2,  // an events interface: only IDispatch is implemented
  interfaceNonExtensible = 4,
};

struct InterfaceDescription {
  std::u16string_view name;
  Iid iid;
  const InterfaceDescription* base = nullptr;  // null: derives from IDispatch (or nothing when dispatch-only)
  unsigned flags = interfaceDual;
  std::u16string_view help;
  std::vector<MemberDescription> members;  // in function-table order, a get directly before its put
};

struct ClassInterface {
  const InterfaceDescription* interface = nullptr;
  bool isDefault = false;
  bool isSource = false;  // an events interface the class fires
};

struct ClassDescription {
  std::u16string_view name;  // "CProofread"
  Clsid clsid;
  std::u16string_view progId;       // versioned ProgID; empty when the class is not creatable
  std::u16string_view description;  // "CProofread Object"
  std::u16string_view help;
  bool creatable = false;
  std::vector<ClassInterface> interfaces;
};

struct TypeLibraryDescription {
  std::u16string_view name;
  Guid libid;
  std::uint16_t major = 1;
  std::uint16_t minor = 0;
  LCID locale = 0;
  std::u16string_view help;
  std::vector<const ClassDescription*> classes;
  std::vector<const InterfaceDescription*> interfaces;
};

// The member with this identifier and kind in the interface or its bases; null when there is none.
const MemberDescription* findMember(const InterfaceDescription& iface, DISPID id, MemberKind kind);
// The function-table slot of a member: 0-2 are IUnknown's, 3-6 IDispatch's, then the members of the
// bases and of the interface in order. -1 when not found.
int functionSlot(const InterfaceDescription& iface, DISPID id, MemberKind kind);
// The version-independent ProgID: the versioned one without its last dot and number.
std::u16string_view versionIndependentProgId(std::u16string_view progId);

// Type information over a description; what GetTypeInfo hands out.
class ITypeInfo : public IUnknown {
 public:
  static constexpr Iid iid = guid("{00020401-0000-0000-C000-000000000046}");
  // Exactly one of the two is non-null.
  virtual const InterfaceDescription* interfaceDescription() = 0;
  virtual const ClassDescription* classDescription() = 0;

 protected:
  ~ITypeInfo() = default;
};

HRESULT createTypeInfo(const InterfaceDescription& iface, ITypeInfo** out);
HRESULT createTypeInfo(const ClassDescription& cls, ITypeInfo** out);

inline constexpr std::uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

class IProvideClassInfo : public IUnknown {
 public:
  static constexpr Iid iid = guid("{B196B283-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

class IProvideClassInfo2 : public IProvideClassInfo {
 public:
  static constexpr Iid iid = guid("{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");
  virtual HRESULT GetGUID(std::uint32_t kind, Guid* out) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

// ---- Name lookup ----

struct NameEntry {
  std::u16string_view name;
  DISPID id;
};

// Looks each name up in the table (ASCII letters without regard to case, first match in table order).
// A count of 0 gives S_OK; the first unknown name ends with DISP_E_UNKNOWNNAME, earlier identifiers
// filled and later ones untouched. Null names or ids with a non-zero count give E_POINTER.
HRESULT lookupNames(std::span<const NameEntry> table, char16_t** names, std::uint32_t count, DISPID* ids);

bool namesEqualNoCase(std::u16string_view a, std::u16string_view b);

// ---- Standard dispatch over a description ----

// Calls one member with its arguments in declared order, the result last: input values already converted
// to their declared kinds; output and result slots start empty and the call leaves their values there.
using MemberCall = HRESULT (*)(void* object, VARIANT* args);

struct MemberBinding {
  DISPID id;
  MemberKind kind;
  MemberCall call;
};

// IDispatch::GetIDsOfNames from a description: names[0] is a member name (of the interface or its bases),
// names[1..] its parameter names, which give their positions. DISP_E_UNKNOWNNAME for an unknown name (its
// identifier is DISPID_UNKNOWN).
HRESULT standardIdsOfNames(const InterfaceDescription& iface, char16_t** names, std::uint32_t count, DISPID* ids);

// IDispatch::Invoke from a description. The member is chosen by identifier and flags (a put flag selects
// the property put, a get flag the property get, the method flag a method; a get with the method flag
// also finds a method and the reverse). Arguments are placed by position or name, converted with
// variantChangeType to their declared kinds (a failure stores the caller's array index in *argError and
// gives DISP_E_TYPEMISMATCH), outputs written to by-reference arguments, and the result converted to its
// declared kind. A failing call fills `exception` from the thread's error object and gives
// DISP_E_EXCEPTION; without `exception` its own failure code is returned.
HRESULT standardInvoke(const InterfaceDescription& iface, std::span<const MemberBinding> bindings, void* object,
                       DISPID id, std::uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                       std::uint32_t* argError);

// IDispatch::Invoke for a class that carries its own dispatch (result and value objects), one fixed pattern:
//  1. no parameter block: DISP_E_BADVARTYPE; 2. more arguments than the widest parameter list of the class
//     (see widestParameterList): DISP_E_BADPARAMCOUNT; 3. the result is initialised;
//  4. with a widest list of two or more, named arguments are placed: the put marker DISPID_PROPERTYPUT as the
//     first one takes the first place of the caller's order, any other must name a position from 0 to the
//     argument count - 1 (else its index goes to *argError and DISP_E_PARAMNOTFOUND); positional arguments
//     fill the remaining places. With a narrower list the named list is ignored;
//  5. the member is chosen by identifier alone (DISP_E_MEMBERNOTFOUND when there is none);
//  6. flags matter only for writable properties: the get flag with no argument reads, else the put flag with
//     one argument writes, else DISP_E_MEMBERNOTFOUND when neither flag is set and DISP_E_BADPARAMCOUNT when
//     one is. Every other member ignores the flags and needs exactly its number of non-result parameters;
//  7. inputs are converted to VT_BSTR, VT_I4 (long and unsigned long), VT_I2 (unsigned short), VT_BOOL or
//     VT_UNKNOWN; a failure stores the argument's place in the caller's order in *argError and gives
//     DISP_E_TYPEMISMATCH;
//  8. outputs need a reference to a VARIANT or to their own kind (else DISP_E_TYPEMISMATCH with the place);
//  9. the result is stored with the same kinds (and VT_R8 for double) whatever the call returned;
// 10. a failing call fills `exception` from the thread's error object; the call's own code is returned.
HRESULT classInvoke(const InterfaceDescription& iface, std::span<const MemberBinding> bindings, void* object, DISPID id,
                    std::uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                    std::uint32_t* argError);
// The largest number of declared parameters among the members, the result included.
std::size_t widestParameterList(const InterfaceDescription& iface);

// ---- The four IDispatch operations of a class, from one table ----

enum class DispatchStyle {
  standard,  // names and members from the description, standardInvoke
  perClass,  // names from `names`, classInvoke
};

struct DispatchTable {
  const InterfaceDescription* iface = nullptr;  // the class's default interface
  std::span<const MemberBinding> bindings;
  std::span<const NameEntry> names;  // used by DispatchStyle::perClass
  DispatchStyle style = DispatchStyle::standard;
};

// GetTypeInfoCount: E_POINTER for null; 1 when the type information can be made, else 0; S_OK.
HRESULT dispatchTypeInfoCount(const DispatchTable& table, std::uint32_t* count);
// GetTypeInfo: E_POINTER for null; DISP_E_BADINDEX for an index other than 0; a new ITypeInfo otherwise.
HRESULT dispatchTypeInfo(const DispatchTable& table, std::uint32_t index, ITypeInfo** info);
HRESULT dispatchIdsOfNames(const DispatchTable& table, char16_t** names, std::uint32_t count, DISPID* ids);
HRESULT dispatchInvoke(const DispatchTable& table, void* object, DISPID id, std::uint16_t flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError);

// ---- Binding C++ members ----

namespace detail {

template <class T>
struct ArgSlot;

template <class T>
struct ValueSlot {
  explicit ValueSlot(VARIANT& v) : value(read(v)) {}
  static T read(VARIANT& v) {
    if constexpr (std::is_same_v<T, double>)
      return v.dblVal;
    else if constexpr (std::is_same_v<T, BSTR>)
      return v.bstrVal;
    else if constexpr (std::is_same_v<T, IUnknown*>)
      return v.punkVal;
    else if constexpr (std::is_same_v<T, IDispatch*>)
      return v.pdispVal;
    else if constexpr (sizeof(T) == 2)
      return static_cast<T>(v.uiVal);
    else if constexpr (sizeof(T) == 4)
      return static_cast<T>(v.ulVal);
    else
      static_assert(sizeof(T) == 0, "no argument form for this type");
  }
  T arg() { return value; }
  void store(VARIANT&) {}
  T value;
};

template <class T>
struct OutSlot {
  explicit OutSlot(VARIANT& v) {
    if constexpr (std::is_same_v<T, std::uint32_t>) {
      if (v.vt == (VT_BYREF | VT_UI4)) input = v.pulVal;  // an input array, not an output
    }
  }
  T* arg() { return input ? input : &value; }
  void store(VARIANT& v) {
    if (input) return;
    v = VARIANT();
    if constexpr (std::is_same_v<T, double>)
      v.vt = VT_R8, v.dblVal = value;
    else if constexpr (std::is_same_v<T, BSTR>)
      v.vt = VT_BSTR, v.bstrVal = value;
    else if constexpr (std::is_same_v<T, IUnknown*>)
      v.vt = VT_UNKNOWN, v.punkVal = value;
    else if constexpr (std::is_same_v<T, IDispatch*>)
      v.vt = VT_DISPATCH, v.pdispVal = value;
    else if constexpr (std::is_same_v<T, std::int16_t>)
      v.vt = VT_I2, v.iVal = value;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
      v.vt = VT_UI2, v.uiVal = value;
    else if constexpr (std::is_same_v<T, std::int32_t>)
      v.vt = VT_I4, v.lVal = value;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
      v.vt = VT_UI4, v.ulVal = value;
    else
      static_assert(sizeof(T) == 0, "no result form for this type");
  }
  T value{};
  T* input = nullptr;
};

template <class T>
struct ArgSlot : ValueSlot<T> {
  using ValueSlot<T>::ValueSlot;
};
template <class T>
struct ArgSlot<T*> : OutSlot<T> {
  using OutSlot<T>::OutSlot;
};
template <>
struct ArgSlot<IUnknown*> : ValueSlot<IUnknown*> {
  using ValueSlot<IUnknown*>::ValueSlot;
};
template <>
struct ArgSlot<IDispatch*> : ValueSlot<IDispatch*> {
  using ValueSlot<IDispatch*>::ValueSlot;
};
template <>
struct ArgSlot<BSTR> : ValueSlot<BSTR> {
  using ValueSlot<BSTR>::ValueSlot;
};

template <class F>
struct MemberTraits;

template <class C, class... A>
struct MemberTraits<HRESULT (C::*)(A...)> {
  template <class Self, auto M, std::size_t... I>
  static HRESULT call(void* object, VARIANT* args, std::index_sequence<I...>) {
    C* self = static_cast<Self*>(object);
    std::tuple<ArgSlot<A>...> slots{ArgSlot<A>(args[I])...};
    HRESULT hr = (self->*M)(std::get<I>(slots).arg()...);
    (std::get<I>(slots).store(args[I]), ...);
    return hr;
  }
  static constexpr std::size_t arity = sizeof...(A);
};

}  // namespace detail

// The MemberCall for member function M, called on an object given as `Self*` (the interface the dispatcher
// is handed). Value parameters are inputs; pointer parameters outputs or the result (a `uint32_t*` that
// arrives as VT_BYREF | VT_UI4 is passed through as an input array).
template <class Self, auto M>
HRESULT memberCall(void* object, VARIANT* args) {
  using Traits = detail::MemberTraits<decltype(M)>;
  return Traits::template call<Self, M>(object, args, std::make_index_sequence<Traits::arity>{});
}

}  // namespace ferro::platform::com
