/*
 * Checks name lookup, vtable slots, ProgID trimming and late-bound calls directly against the
 * dispatch functions, with no server library or registry involved. The call tests go through a
 * plain struct: run packs a call into DISPPARAMS, classInvoke finds the member by id and kind in
 * kWord, and kWordBindings leads to the C++ function. The description and the binding table
 * therefore have to agree on id, kind and signature. ArgumentsFlagsAndResults keeps one Word for
 * its whole length, so its later expectations depend on what earlier calls stored.
 */
#include <gtest/gtest.h>

#include "platform/com/dispatch.h"
#include "platform/com/error_info.h"

#include <string>
#include <vector>

namespace ferro::platform::com {
namespace {

// Matching ignores letter case ("count" finds "Count") and yields the stored number. Two names may
// share a number, as Item and Index do here.
TEST(ComDispatch, NameTableLookup) {
  const NameEntry table[] = {{u"_NewEnum", -4}, {u"ppEnum", 0}, {u"Item", 0}, {u"Index", 0}, {u"Count", 1}};
  char16_t count[] = u"count";
  char16_t item[] = u"Item";
  char16_t index[] = u"INDEX";
  char16_t unknown[] = u"Nothing";

  // Preset to 7, a number the table does not hold, so that an entry the lookup skipped can be told
  // from one that received id 0.
  DISPID ids[3] = {7, 7, 7};
  char16_t* one[] = {count};
  EXPECT_EQ(lookupNames(table, one, 1, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  char16_t* two[] = {item, index};
  EXPECT_EQ(lookupNames(table, two, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 0);
  // The first unknown name stops the lookup: earlier names filled, later ones untouched.
  DISPID partial[3] = {7, 7, 7};
  char16_t* three[] = {count, unknown, item};
  EXPECT_EQ(lookupNames(table, three, 3, partial), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(partial[0], 1);
  EXPECT_EQ(partial[2], 7);
  // With no names to look up, neither array is touched, so null is accepted for both.
  EXPECT_EQ(lookupNames(table, nullptr, 0, nullptr), S_OK);
}

// A slot counts the functions in front of it: three of IUnknown and four of IDispatch come first,
// so the first member of the base gets 7. The getter and the setter of Size share dispid 2 but
// take a slot each, 8 and 9, and the derived interface goes on at 10.
TEST(ComDispatch, FunctionSlotsFollowTheBaseChain) {
  const InterfaceDescription base{u"IBase",
                                  guid("{0A1B2C3D-0000-4000-8000-000000000101}"),
                                  nullptr,
                                  interfaceDual,
                                  u"",
                                  {{1, u"Go", MemberKind::method, {}, VT_EMPTY, u""},
                                   {2, u"Size", MemberKind::propertyGet, {}, VT_I4, u""},
                                   {2, u"Size", MemberKind::propertyPut, {{u"v", VT_I4}}, VT_EMPTY, u""}}};
  const InterfaceDescription derived{u"IDerived", guid("{0A1B2C3D-0000-4000-8000-000000000102}"),
                                     &base,       interfaceDual,
                                     u"",         {{3, u"More", MemberKind::method, {}, VT_EMPTY, u""}}};
  EXPECT_EQ(functionSlot(derived, 1, MemberKind::method), 7);
  EXPECT_EQ(functionSlot(derived, 2, MemberKind::propertyGet), 8);
  EXPECT_EQ(functionSlot(derived, 2, MemberKind::propertyPut), 9);
  EXPECT_EQ(functionSlot(derived, 3, MemberKind::method), 10);
  // The search runs from an interface towards its bases and not the other way, so the base does
  // not know More and answers -1.
  EXPECT_EQ(functionSlot(base, 3, MemberKind::method), -1);
  EXPECT_NE(findMember(derived, 2, MemberKind::propertyPut), nullptr);
  // Id 2 exists in the base, but as a property; the kind has to match as well as the id.
  EXPECT_EQ(findMember(derived, 2, MemberKind::method), nullptr);
}

TEST(ComDispatch, VersionIndependentProgId) {
  // A last part made of digits is cut off together with its dot. "Thing" is not a number and an
  // empty last part does not count as one, so the other two come back unchanged.
  EXPECT_EQ(versionIndependentProgId(u"ZmProofReadCore5T.Proofread.3"), u"ZmProofReadCore5T.Proofread");
  EXPECT_EQ(versionIndependentProgId(u"Some.Thing"), u"Some.Thing");
  EXPECT_EQ(versionIndependentProgId(u"Some.Thing."), u"Some.Thing.");
}

}  // namespace
}  // namespace ferro::platform::com

namespace ferro::platform::com {
namespace {

// A value object in the shape of the engine's word and collection objects, called through classInvoke.
struct Word {
  // The new string passes to the caller; in a call through run it ends up in the result Variant.
  HRESULT getYomi(BSTR* out) {
    *out = bstrAlloc(yomi);
    return S_OK;
  }
  // Copies the text, because the BSTR still belongs to the caller after the call.
  HRESULT putYomi(BSTR value) {
    yomi = bstrView(value);
    return S_OK;
  }
  HRESULT getCount(std::int32_t* out) {
    *out = static_cast<std::int32_t>(parts.size());
    return S_OK;
  }
  // Replaces the parts instead of appending, so afterwards parts shows exactly which argument
  // reached which parameter.
  HRESULT add(BSTR hyoki, BSTR part, BSTR comment) {
    parts = {std::u16string(bstrView(hyoki)), std::u16string(bstrView(part)), std::u16string(bstrView(comment))};
    return S_OK;
  }
  // The output is nulled before the range check, so a refused index still leaves a valid empty
  // result. With the two default parts, 0 and 1 are accepted and 2 gives E_INVALIDARG.
  HRESULT item(std::int32_t index, BSTR* out) {
    *out = nullptr;
    if (index < 0 || index >= static_cast<std::int32_t>(parts.size())) return E_INVALIDARG;
    *out = bstrAlloc(parts[static_cast<std::size_t>(index)]);
    return S_OK;
  }
  // Declared as VT_UI2 in kWord, to show that an unsigned 16-bit result is delivered as VT_I2.
  HRESULT level(std::uint16_t* out) {
    *out = 7;
    return S_OK;
  }
  std::u16string yomi = u"よみ";
  std::vector<std::u16string> parts = {u"a", u"b"};
};

// Yomi has two entries under id 1, which makes it writable; Item, Count and Level have a getter
// alone and are treated differently when the flags are checked. Add has the longest parameter
// list, three.
const InterfaceDescription kWord{
    u"IWord",
    guid("{0A1B2C3D-0000-4000-8000-000000000201}"),
    nullptr,
    interfaceDual,
    u"",
    {{0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_BSTR, u""},
     {1, u"Yomi", MemberKind::propertyGet, {}, VT_BSTR, u""},
     {1, u"Yomi", MemberKind::propertyPut, {{u"pVal", VT_BSTR}}, VT_EMPTY, u""},
     {2, u"Count", MemberKind::propertyGet, {}, VT_I4, u""},
     {3, u"Add", MemberKind::method, {{u"Hyoki", VT_BSTR}, {u"Part", VT_BSTR}, {u"Comment", VT_BSTR}}, VT_EMPTY, u""},
     {4, u"Level", MemberKind::propertyGet, {}, VT_UI2, u""}}};

// One entry for each id and kind in kWord. The bound function takes the declared parameters in
// order, followed by an out pointer when the member has a return type: Item takes an int32 and
// then a BSTR*.
const MemberBinding kWordBindings[] = {
    {0, MemberKind::propertyGet, memberCall<Word, &Word::item>},
    {1, MemberKind::propertyGet, memberCall<Word, &Word::getYomi>},
    {1, MemberKind::propertyPut, memberCall<Word, &Word::putYomi>},
    {2, MemberKind::propertyGet, memberCall<Word, &Word::getCount>},
    {3, MemberKind::method, memberCall<Word, &Word::add>},
    {4, MemberKind::propertyGet, memberCall<Word, &Word::level>},
};

// An aggregate, so that a test can write a whole call as one braced list and leave out the named
// part.
struct Call {
  DISPID id;
  std::uint16_t flags;
  std::vector<Variant> args;  // the caller's array as it is (last parameter first)
  // Parameter positions for the leading entries of args, pair by pair; DISPID_PROPERTYPUT marks
  // the new value of a property put.
  std::vector<DISPID> named = {};
};

// Clears the result first, because the tests reuse one Variant and a string from the previous call
// would otherwise be lost when it is overwritten. The call is taken by value, so its arrays stay
// alive until classInvoke returns.
HRESULT run(Word& word, Call call, Variant* result, std::uint32_t* argError = nullptr, EXCEPINFO* exception = nullptr) {
  if (result) variantClear(result);
  DISPPARAMS params{call.args.data(), call.named.data(), static_cast<std::uint32_t>(call.args.size()),
                    static_cast<std::uint32_t>(call.named.size())};
  return classInvoke(kWord, kWordBindings, &word, call.id, call.flags, &params, result, exception, argError);
}

TEST(ComClassDispatch, ArgumentsFlagsAndResults) {
  Word word;
  Variant result;
  EXPECT_EQ(widestParameterList(kWord), 3u);

  // Digit text converts to the index; letters are a type mismatch at place 0.
  EXPECT_EQ(run(word, {0, DISPATCH_PROPERTYGET, {Variant::text(u"1")}}, &result), S_OK);
  EXPECT_EQ(bstrView(result.bstrVal), u"b");
  // Preset to a place that cannot occur here, so the 0 below proves that the call wrote it.
  std::uint32_t argError = 9;
  EXPECT_EQ(run(word, {0, DISPATCH_PROPERTYGET, {Variant::text(u"one")}}, &result, &argError), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 0u);
  // The member's own failure comes back unchanged, with the result of its kind.
  EXPECT_EQ(run(word, {0, DISPATCH_PROPERTYGET, {Variant::i4(2)}}, &result), E_INVALIDARG);
  EXPECT_EQ(result.vt, VT_BSTR);
  // With an exception record, the error object the member left is copied into it.
  ComPtr<ICreateErrorInfo> error;
  ASSERT_EQ(createErrorInfo(error.put()), S_OK);
  error->SetDescription(u"範囲外です");
  // Word::item leaves no error object of its own, so one is put on this thread beforehand. Index 5
  // then fails, and classInvoke picks up the waiting object.
  setErrorInfo(error.as<IErrorInfo>().get());
  EXCEPINFO exception;
  // The member's code stays the return value even with an exception record. The standard dispatch
  // used by the test server answers DISP_E_EXCEPTION in that case and leaves the code in scode.
  EXPECT_EQ(run(word, {0, DISPATCH_PROPERTYGET, {Variant::i4(5)}}, &result, nullptr, &exception), E_INVALIDARG);
  EXPECT_EQ(exception.scode, E_INVALIDARG);
  EXPECT_EQ(bstrView(exception.bstrDescription), u"範囲外です");
  clearExcepInfo(&exception);

  // A read-only property answers any flags; results use the 32- and 16-bit signed kinds.
  EXPECT_EQ(run(word, {2, DISPATCH_METHOD, {}}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 2);
  EXPECT_EQ(run(word, {4, DISPATCH_PROPERTYGET, {}}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  // The put flag is not what is refused: flags are ignored for this property, so the getter is
  // chosen and one argument is too many for it.
  EXPECT_EQ(run(word, {2, DISPATCH_PROPERTYPUT, {Variant::i4(1)}}, &result), DISP_E_BADPARAMCOUNT);

  // A writable property looks at the flags.
  EXPECT_EQ(run(word, {1, DISPATCH_METHOD, {}}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(run(word, {1, DISPATCH_PROPERTYGET, {Variant::text(u"x")}}, &result), DISP_E_BADPARAMCOUNT);
  // The put marker names the single argument as the new value. A put has no result, so none is
  // passed.
  EXPECT_EQ(run(word, {1, DISPATCH_PROPERTYPUT, {Variant::text(u"かな")}, {DISPID_PROPERTYPUT}}, nullptr), S_OK);
  EXPECT_EQ(run(word, {1, DISPATCH_PROPERTYGET, {}}, &result), S_OK);
  EXPECT_EQ(bstrView(result.bstrVal), u"かな");

  // Named arguments in any order reach their parameters; a position past the arguments is refused.
  EXPECT_EQ(run(word, {3, DISPATCH_METHOD, {Variant::text(u"C"), Variant::text(u"H"), Variant::text(u"P")}, {2, 0, 1}},
                nullptr),
            S_OK);
  // The names {2, 0, 1} send C to parameter 2, H to 0 and P to 1, which gives H, P, C.
  EXPECT_EQ(word.parts, (std::vector<std::u16string>{u"H", u"P", u"C"}));
  argError = 9;
  EXPECT_EQ(run(word, {3, DISPATCH_METHOD, {Variant::text(u"C"), Variant::text(u"H"), Variant::text(u"P")}, {0, 3}},
                nullptr, &argError),
            DISP_E_PARAMNOTFOUND);
  // Name 0 is valid; name 3 lies beyond the last position, 2. The reported place is the index of
  // the bad entry, 1, not the position it asked for.
  EXPECT_EQ(argError, 1u);

  EXPECT_EQ(run(word, {9, DISPATCH_METHOD, {}}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(run(word, {3, DISPATCH_METHOD, {Variant::i4(1), Variant::i4(1), Variant::i4(1), Variant::i4(1)}}, &result),
            DISP_E_BADPARAMCOUNT);
  // A missing DISPPARAMS is refused even for a member without parameters; an empty one is
  // accepted.
  EXPECT_EQ(classInvoke(kWord, kWordBindings, &word, 2, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr),
            DISP_E_BADVARTYPE);
}

}  // namespace
// The name list deliberately disagrees with kWord: it gives Count the number 1, the description
// gives it 2. The id that comes back thus tells which source answered: perClass reads the list,
// standard reads the description.
TEST(ComClassDispatch, OneTableServesAllFourOperations) {
  const NameEntry names[] = {{u"Item", 0}, {u"Index", 0}, {u"Count", 1}, {u"get_Count", 2}};
  const DispatchTable table{&kWord, kWordBindings, names, DispatchStyle::perClass};
  std::uint32_t count = 0;
  EXPECT_EQ(dispatchTypeInfoCount(table, &count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(dispatchTypeInfoCount(table, nullptr), E_POINTER);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(dispatchTypeInfo(table, 1, info.put()), DISP_E_BADINDEX);
  ASSERT_EQ(dispatchTypeInfo(table, 0, info.put()), S_OK);
  // Compared by address: the type info refers to the description itself rather than to a copy.
  EXPECT_EQ(info->interfaceDescription(), &kWord);

  char16_t countName[] = u"count";
  char16_t* one[] = {countName};
  DISPID id = -1;
  ASSERT_EQ(dispatchIdsOfNames(table, one, 1, &id), S_OK);
  EXPECT_EQ(id, 1);  // the class's own table, first match
  const DispatchTable standard{&kWord, kWordBindings, {}, DispatchStyle::standard};
  ASSERT_EQ(dispatchIdsOfNames(standard, one, 1, &id), S_OK);
  EXPECT_EQ(id, 2);  // the description

  Word word;
  Variant result;
  DISPPARAMS none;
  EXPECT_EQ(dispatchInvoke(table, &word, 2, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 2);
}

}  // namespace ferro::platform::com
