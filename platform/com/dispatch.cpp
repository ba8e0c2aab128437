/*
 * Serves late-bound calls from static descriptions of interfaces: names become identifiers, and an
 * identifier with a packed argument block becomes a call through a bound function pointer. The
 * dispatch functions at the end take a DispatchTable and route to one of two dispatchers by its
 * style. Both dispatchers find the member, line up the caller's reversed arguments with the
 * declared parameters, convert them into an array whose extra last slot is for the result, make
 * the call and copy outputs back. They differ in error codes, in how flags are used and in what
 * happens after a failing call. The descriptions are only read here and referred to by plain
 * pointers.
 */
#include "platform/com/dispatch.h"

#include <algorithm>
#include <new>

#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace ferro::platform::com {

void clearExcepInfo(EXCEPINFO* info) {
  if (!info) return;
  // The reset after the three frees leaves the string pointers null, so clearing the same record
  // twice does not free a text twice.
  bstrFree(info->bstrSource);
  bstrFree(info->bstrDescription);
  bstrFree(info->bstrHelpFile);
  *info = EXCEPINFO();
}

// The search starts at the interface itself and then follows the base links, so a derived member
// hides a base member with the same identifier and kind.
const MemberDescription* findMember(const InterfaceDescription& iface, DISPID id, MemberKind kind) {
  for (const InterfaceDescription* i = &iface; i; i = i->base)
    for (const MemberDescription& m : i->members)
      if (m.id == id && m.kind == kind) return &m;
  return nullptr;
}

// Slots are counted from the root of the inheritance chain downwards, since a derived function
// table begins with its base's entries. With two members in the base, the first member of the
// derived interface gets 7 + 2 = 9.
int functionSlot(const InterfaceDescription& iface, DISPID id, MemberKind kind) {
  std::vector<const InterfaceDescription*> chain;
  // Inserting at the front turns the derived-to-base walk into base-to-derived order, which the
  // counting below depends on.
  for (const InterfaceDescription* i = &iface; i; i = i->base) chain.insert(chain.begin(), i);
  int slot = 7;  // QueryInterface, AddRef, Release, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke
  for (const InterfaceDescription* i : chain) {
    for (const MemberDescription& m : i->members) {
      if (m.id == id && m.kind == kind) return slot;
      ++slot;
    }
  }
  return -1;
}

// "Lib.Thing.12" gives "Lib.Thing", while "Lib.Thing" comes back whole because its last part is
// not a number. The result is a view into the argument's characters, so it lives no longer than
// they do.
std::u16string_view versionIndependentProgId(std::u16string_view progId) {
  std::size_t dot = progId.rfind(u'.');
  // A trailing dot has to be caught here: the digit loop would have nothing to check and the dot
  // would be cut off as if a number followed it.
  if (dot == std::u16string_view::npos || dot + 1 == progId.size()) return progId;
  for (std::size_t i = dot + 1; i < progId.size(); ++i)
    if (progId[i] < u'0' || progId[i] > u'9') return progId;
  return progId.substr(0, dot);
}

namespace {

// Keeps bare pointers to a description and does not own it, so the description must outlive each
// object made from it.
class TypeInfo : public ITypeInfo, public ObjectRoot {
 public:
  TypeInfo(const InterfaceDescription* iface, const ClassDescription* cls) : iface_(iface), cls_(cls) {}
  InterfaceEntry findInterface(REFIID iid) { return interfaceMap(iid, entry<ITypeInfo>(this)); }
  const InterfaceDescription* interfaceDescription() override { return iface_; }
  const ClassDescription* classDescription() override { return cls_; }

 private:
  const InterfaceDescription* iface_;
  const ClassDescription* cls_;
};

// Shared by both createTypeInfo overloads, each of which passes one description and null for the
// other. Once the pointer check has passed, *out is null on every failure.
HRESULT makeTypeInfo(const InterfaceDescription* iface, const ClassDescription* cls, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ObjectPtr<TypeInfo> info;
  HRESULT hr = Object<TypeInfo>::create(info, iface, cls);
  if (failed(hr)) return hr;
  *out = info.detach();
  return S_OK;
}

}  // namespace

HRESULT createTypeInfo(const InterfaceDescription& iface, ITypeInfo** out) {
  return makeTypeInfo(&iface, nullptr, out);
}
HRESULT createTypeInfo(const ClassDescription& cls, ITypeInfo** out) { return makeTypeInfo(nullptr, &cls, out); }

// Folds only the letters a to z by subtracting 32, so the result does not depend on a locale:
// "item" equals "ITEM", but accented letters that differ in case stay different.
bool namesEqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

namespace {
// A view must not be built from a null pointer, so a null name is treated as an empty one.
std::u16string_view nameView(const char16_t* name) { return name ? std::u16string_view(name) : std::u16string_view(); }
}  // namespace

// Every name is looked up alike in the one table. Unlike in standardIdsOfNames, names after the
// first are not tied to the parameters of a member.
HRESULT lookupNames(std::span<const NameEntry> table, char16_t** names, std::uint32_t count, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::u16string_view name = nameView(names[i]);
    const NameEntry* found = nullptr;
    for (const NameEntry& e : table) {
      if (namesEqualNoCase(e.name, name)) {
        found = &e;
        break;
      }
    }
    if (!found) return DISP_E_UNKNOWNNAME;
    ids[i] = found->id;
  }
  return S_OK;
}

HRESULT standardIdsOfNames(const InterfaceDescription& iface, char16_t** names, std::uint32_t count, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  // Filled in advance, so whichever name stays unresolved already has its final value on the error
  // paths.
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const MemberDescription* member = nullptr;
  // The inner break leaves only the member loop; the test of member in the outer condition is what
  // stops the walk to the bases.
  for (const InterfaceDescription* i = &iface; i && !member; i = i->base)
    for (const MemberDescription& m : i->members)
      if (namesEqualNoCase(m.name, nameView(names[0]))) {
        member = &m;
        break;
      }
  if (!member) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  HRESULT hr = S_OK;
  // An unknown parameter name is recorded but does not end the loop, so later names are still
  // resolved. For a member with parameters "path" and "mode", the names {member, "x", "mode"} give
  // {its id, -1, 1} and DISP_E_UNKNOWNNAME.
  for (std::uint32_t n = 1; n < count; ++n) {
    bool found = false;
    for (std::size_t p = 0; p < member->params.size(); ++p) {
      if (namesEqualNoCase(member->params[p].name, nameView(names[n]))) {
        ids[n] = static_cast<DISPID>(p);
        found = true;
        break;
      }
    }
    if (!found) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

namespace {

// Put flags win over the others and have no fallback. With both the method and get flags set, a
// method is tried first, then a property get. With neither a put, get nor method flag the result
// is null.
const MemberDescription* selectMember(const InterfaceDescription& iface, DISPID id, std::uint16_t flags) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return findMember(iface, id, MemberKind::propertyPut);
  const MemberDescription* m = nullptr;
  if (flags & DISPATCH_METHOD) m = findMember(iface, id, MemberKind::method);
  if (!m && (flags & DISPATCH_PROPERTYGET)) m = findMember(iface, id, MemberKind::propertyGet);
  if (!m && (flags & DISPATCH_PROPERTYGET)) m = findMember(iface, id, MemberKind::method);
  if (!m && (flags & DISPATCH_METHOD)) m = findMember(iface, id, MemberKind::propertyGet);
  return m;
}

// Writes an output value to the caller's by-reference argument.
HRESULT writeOutput(VARIANT& target, VARIANT& value, VARTYPE declared) {
  // A VARIANT target can hold whatever kind is declared, so its old content is cleared and the
  // value is converted straight into it.
  if (target.vt == (VT_BYREF | VT_VARIANT)) {
    if (!target.pvarVal) return DISP_E_TYPEMISMATCH;
    variantClear(target.pvarVal);
    HRESULT hr = variantChangeType(target.pvarVal, &value, 0, declared);
    return hr;
  }
  VARIANT converted;
  HRESULT hr = variantChangeType(&converted, &value, 0, declared);
  if (failed(hr)) return hr;
  // The converted value is moved into the caller's storage without being cleared here, so the
  // caller ends up owning a string or interface pointer. The declared kind sets the width of the
  // write: two bytes for the short kinds and VT_BOOL, four in the default case. It must therefore
  // agree with what the target refers to.
  switch (declared) {
    case VT_BSTR:
      *target.pbstrVal = converted.bstrVal;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      *target.ppunkVal = converted.punkVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      *target.puiVal = converted.uiVal;
      break;
    case VT_R8:
      *target.pdblVal = converted.dblVal;
      break;
    default:
      *target.pulVal = converted.ulVal;
      break;
  }
  return S_OK;
}

}  // namespace

// Works in phases: check the block, choose the member, map parameters to arguments, convert, call,
// write back. The member is not called until every argument has been accepted.
HRESULT standardInvoke(const InterfaceDescription& iface, std::span<const MemberBinding> bindings, void* object,
                       DISPID id, std::uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                       std::uint32_t* argError) {
  if (!params) return E_INVALIDARG;
  if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs || (params->cNamedArgs > 0 && !params->rgdispidNamedArgs)) return E_INVALIDARG;
  // Done before the member lookup, so the later error returns do not leave an old value in the
  // caller's result.
  if (result) variantInit(result);

  const MemberDescription* member = selectMember(iface, id, flags);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  MemberCall call = nullptr;
  // Matched on the kind of the member found, not on the flags, because selectMember may have
  // fallen back to the other kind.
  for (const MemberBinding& b : bindings)
    if (b.id == member->id && b.kind == member->kind) call = b.call;
  if (!call) return DISP_E_MEMBERNOTFOUND;

  const std::size_t paramCount = member->params.size();
  // The count must match exactly; there are no optional parameters. Together with the duplicate
  // check below, this means every entry of source is filled before it is used as an index.
  if (params->cArgs != paramCount) return DISP_E_BADPARAMCOUNT;

  // Where each declared parameter stands in the caller's array.
  std::vector<int> source(paramCount, -1);
  const std::uint32_t named = params->cNamedArgs;
  const std::uint32_t positional = params->cArgs - named;
  // Positional arguments sit behind the named ones in reverse order. With three arguments and none
  // named, source becomes {2, 1, 0}.
  for (std::uint32_t k = 0; k < positional; ++k) source[k] = static_cast<int>(params->cArgs - 1 - k);
  for (std::uint32_t n = 0; n < named; ++n) {
    DISPID position = params->rgdispidNamedArgs[n];
    // The put marker stands for the value being assigned, which is the last declared parameter.
    // For a put with an index and a value, the marker -3 becomes position 1.
    if (member->kind == MemberKind::propertyPut && position == DISPID_PROPERTYPUT)
      position = static_cast<DISPID>(paramCount - 1);
    // An entry other than -1 means that a positional or an earlier named argument already fills
    // this parameter.
    if (position < 0 || static_cast<std::size_t>(position) >= paramCount || source[position] != -1) {
      if (argError) *argError = n;
      return DISP_E_PARAMNOTFOUND;
    }
    source[position] = static_cast<int>(n);
  }

  const bool hasResult = member->result != VT_EMPTY;
  std::vector<Variant> args(paramCount + (hasResult ? 1 : 0));
  for (std::size_t p = 0; p < paramCount; ++p) {
    const ParamDescription& param = member->params[p];
    VARIANT& given = params->rgvarg[source[p]];
    // Output targets are checked before the call, so a reference of the wrong kind is refused
    // before the member has run. The slot itself stays empty, which is how the binding code tells
    // an output from an input array.
    if (param.out) {
      VARTYPE base = given.vt & ~VT_BYREF;
      if (!(given.vt & VT_BYREF) || !given.byref || (base != VT_VARIANT && base != param.type)) {
        if (argError) *argError = static_cast<std::uint32_t>(source[p]);
        return DISP_E_TYPEMISMATCH;
      }
      continue;
    }
    // The array is borrowed: only the caller's pointer goes into the slot. Signed and unsigned
    // element references are both accepted, and an empty, null or error argument becomes a null
    // reference.
    if (param.type == (VT_BYREF | VT_UI4)) {
      if (given.vt == (VT_BYREF | VT_UI4) || given.vt == (VT_BYREF | VT_I4)) {
        args[p].vt = VT_BYREF | VT_UI4;
        args[p].byref = given.byref;
      } else if (given.vt == VT_EMPTY || given.vt == VT_NULL || given.vt == VT_ERROR) {
        args[p].vt = VT_BYREF | VT_UI4;
        args[p].byref = nullptr;
      } else {
        if (argError) *argError = static_cast<std::uint32_t>(source[p]);
        return DISP_E_TYPEMISMATCH;
      }
      continue;
    }
    HRESULT hr = variantChangeType(&args[p], &given, 0, param.type);
    if (failed(hr)) {
      if (argError) *argError = static_cast<std::uint32_t>(source[p]);
      // Running out of memory is reported as such; any other conversion failure becomes a type
      // mismatch. The argument index is stored in both cases.
      return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    }
  }

  // The slots of outputs and of the result start empty; by-reference array slots must not be freed.
  HRESULT hr = call(object, args.data());
  for (std::size_t p = 0; p < paramCount; ++p)
    if (args[p].vt == (VT_BYREF | VT_UI4)) variantInit(&args[p]);

  // Outputs and the result reach the caller only after a successful call. If one output cannot be
  // written, those before it have already been stored. The call's own success code, such as
  // S_FALSE, is passed on.
  if (succeeded(hr)) {
    for (std::size_t p = 0; p < paramCount; ++p) {
      if (!member->params[p].out) continue;
      HRESULT written = writeOutput(params->rgvarg[source[p]], args[p], member->params[p].type);
      if (failed(written)) {
        if (argError) *argError = static_cast<std::uint32_t>(source[p]);
        return written;
      }
    }
    if (hasResult && result) {
      HRESULT converted = variantChangeType(result, &args[paramCount], 0, member->result);
      if (failed(converted)) return converted;
    }
    return hr;
  }
  if (exception) {
    fillExcepInfo(exception, hr);
    return DISP_E_EXCEPTION;
  }
  return hr;
}

// Bases are included, and a result counts as one more: a method with two parameters and a result
// gives 3. The figure is only an upper limit, so classInvoke still checks the exact count for the
// member it picks.
std::size_t widestParameterList(const InterfaceDescription& iface) {
  std::size_t widest = 0;
  for (const InterfaceDescription* i = &iface; i; i = i->base)
    for (const MemberDescription& m : i->members)
      widest = std::max(widest, m.params.size() + (m.result != VT_EMPTY ? 1 : 0));
  return widest;
}

namespace {

// The kind a class's own dispatch uses for a declared kind.
VARTYPE classKind(VARTYPE declared) {
  // Unsigned and int kinds fold to the signed kind of the same width, so a VT_UI4 parameter is
  // converted and checked as VT_I4.
  switch (declared) {
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return VT_I4;
    case VT_UI2:
      return VT_I2;
    default:
      return declared;
  }
}

}  // namespace

// Arguments are arranged before the member is looked up, so a bad named argument is reported even
// when the identifier is unknown too. Too many arguments are refused before the result is
// initialised, which leaves the caller's result as it was.
HRESULT classInvoke(const InterfaceDescription& iface, std::span<const MemberBinding> bindings, void* object, DISPID id,
                    std::uint16_t flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                    std::uint32_t* argError) {
  if (!params) return DISP_E_BADVARTYPE;
  const std::size_t widest = widestParameterList(iface);
  const std::uint32_t count = params->cArgs;
  if (count > widest) return DISP_E_BADPARAMCOUNT;
  if (count > 0 && !params->rgvarg) return E_INVALIDARG;
  if (result) variantInit(result);

  // Arrange the arguments in the caller's order: place 0 holds the last declared parameter.
  std::vector<VARIANT*> placed(count, nullptr);
  std::uint32_t named = 0;
  if (widest >= 2 && params->cNamedArgs > 0) {
    // Limited to the argument count, because each named entry k also indexes rgvarg.
    named = std::min(params->cNamedArgs, count);
    if (!params->rgdispidNamedArgs) return E_INVALIDARG;
    for (std::uint32_t k = 0; k < named; ++k) {
      DISPID position = params->rgdispidNamedArgs[k];
      std::uint32_t place = 0;
      if (k == 0 && position == DISPID_PROPERTYPUT) {
        place = 0;
      } else if (position >= 0 && static_cast<std::uint32_t>(position) < count) {
        // Turns a declared position into a place in the reversed order. With three arguments and
        // one named for position 0, the place is 3 - 1 - 0 = 2, so placed[2] points to rgvarg[0].
        place = count - 1 - static_cast<std::uint32_t>(position);
      } else {
        if (argError) *argError = k;
        return DISP_E_PARAMNOTFOUND;
      }
      if (placed[place]) {
        if (argError) *argError = k;
        return DISP_E_PARAMNOTFOUND;
      }
      placed[place] = &params->rgvarg[k];
    }
  }
  // The unnamed arguments follow the named ones in rgvarg and fill the gaps in order. In the
  // example above, placed[0] gets rgvarg[1] and placed[1] gets rgvarg[2].
  std::uint32_t next = named;
  for (VARIANT*& slot : placed)
    if (!slot) slot = &params->rgvarg[next++];

  // Choose the member.
  const MemberDescription* get = findMember(iface, id, MemberKind::propertyGet);
  const MemberDescription* put = findMember(iface, id, MemberKind::propertyPut);
  const MemberDescription* member = nullptr;
  // One identifier covers both reading and writing here, so flags and argument count decide
  // together. The get flag with one argument and no put flag, for instance, ends with
  // DISP_E_BADPARAMCOUNT.
  if (get && put) {
    if ((flags & DISPATCH_PROPERTYGET) && count == 0)
      member = get;
    else if ((flags & DISPATCH_PROPERTYPUT) && count == 1)
      member = put;
    else if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)))
      return DISP_E_MEMBERNOTFOUND;
    else
      return DISP_E_BADPARAMCOUNT;
  } else {
    member = get ? get : put ? put : findMember(iface, id, MemberKind::method);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    if (member->params.size() != count) return DISP_E_BADPARAMCOUNT;
  }
  MemberCall call = nullptr;
  for (const MemberBinding& b : bindings)
    if (b.id == member->id && b.kind == member->kind) call = b.call;
  if (!call) return DISP_E_MEMBERNOTFOUND;

  const std::size_t paramCount = member->params.size();
  const bool hasResult = member->result != VT_EMPTY;
  std::vector<Variant> args(paramCount + (hasResult ? 1 : 0));
  for (std::size_t p = 0; p < paramCount; ++p) {
    const ParamDescription& param = member->params[p];
    // Undoes the reversal: parameter 0 is in the last place. This place, not the index in rgvarg,
    // is what goes to argError.
    const std::uint32_t place = static_cast<std::uint32_t>(paramCount - 1 - p);
    VARIANT& given = *placed[place];
    const VARTYPE kind = classKind(param.type);
    if (param.out) {
      const VARTYPE base = given.vt & ~VT_BYREF;
      // A reference may use either the folded kind or the declared one, so a VT_UI4 output accepts
      // a reference to VT_I4 or to VT_UI4.
      if (!(given.vt & VT_BYREF) || !given.byref || (base != VT_VARIANT && base != kind && base != param.type)) {
        if (argError) *argError = place;
        return DISP_E_TYPEMISMATCH;
      }
      continue;
    }
    // An argument already of the right kind is copied instead of converted, and a failure of that
    // copy keeps its own code. A failed conversion is always reported as a type mismatch.
    HRESULT hr = given.vt == kind ? variantCopy(&args[p], &given) : variantChangeType(&args[p], &given, 0, kind);
    if (failed(hr)) {
      if (given.vt == kind) return hr;  // the copy itself failed
      if (argError) *argError = place;
      return DISP_E_TYPEMISMATCH;
    }
  }

  HRESULT hr = call(object, args.data());

  // Outputs and the result are handed back before the call's code is looked at, so a failing call
  // delivers them as well, unlike in standardInvoke.
  for (std::size_t p = 0; p < paramCount; ++p) {
    if (!member->params[p].out) continue;
    VARIANT& target = *placed[paramCount - 1 - p];
    // For a typed reference the target's own kind is used, so the write has the width of the
    // caller's storage. A VARIANT target gets the folded kind.
    const VARTYPE kind = (target.vt & ~VT_BYREF) == VT_VARIANT ? classKind(member->params[p].type)
                                                               : static_cast<VARTYPE>(target.vt & ~VT_BYREF);
    writeOutput(target, args[p], kind);
  }
  if (hasResult && result) {
    VARIANT& value = args[paramCount];
    if (value.vt == VT_EMPTY) {  // nothing was stored: a zero or null value of the result's kind
      result->vt = classKind(member->result);
    } else {
      variantChangeType(result, &value, 0, classKind(member->result));
    }
  }
  if (failed(hr) && exception) fillExcepInfo(exception, hr);
  return hr;
}

HRESULT dispatchTypeInfoCount(const DispatchTable& table, std::uint32_t* count) {
  if (!count) return E_POINTER;
  // The answer comes from really making a type information object, which is held only for the
  // length of this call.
  ComPtr<ITypeInfo> info;
  *count = table.iface && succeeded(createTypeInfo(*table.iface, info.put())) ? 1 : 0;
  return S_OK;
}

HRESULT dispatchTypeInfo(const DispatchTable& table, std::uint32_t index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (!table.iface) return TYPE_E_ELEMENTNOTFOUND;
  return createTypeInfo(*table.iface, info);
}

HRESULT dispatchIdsOfNames(const DispatchTable& table, char16_t** names, std::uint32_t count, DISPID* ids) {
  // This style needs only the name table, so names resolve even when iface is null; dispatchInvoke
  // requires iface for both styles.
  if (table.style == DispatchStyle::perClass) return lookupNames(table.names, names, count, ids);
  if (!table.iface) return DISP_E_UNKNOWNNAME;
  return standardIdsOfNames(*table.iface, names, count, ids);
}

// The object pointer reaches the bound call untyped and is cast there to the Self type of
// memberCall, so it must have been made from exactly that pointer type.
HRESULT dispatchInvoke(const DispatchTable& table, void* object, DISPID id, std::uint16_t flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError) {
  if (!table.iface) return DISP_E_MEMBERNOTFOUND;
  if (table.style == DispatchStyle::perClass)
    return classInvoke(*table.iface, table.bindings, object, id, flags, params, result, exception, argError);
  return standardInvoke(*table.iface, table.bindings, object, id, flags, params, result, exception, argError);
}

}  // namespace ferro::platform::com
