#include <gtest/gtest.h>

#include "platform/com/dispatch.h"

namespace ferro::platform::com {
namespace {

TEST(ComDispatch, NameTableLookup) {
  const NameEntry table[] = {{u"_NewEnum", -4}, {u"ppEnum", 0}, {u"Item", 0}, {u"Index", 0}, {u"Count", 1}};
  char16_t count[] = u"count";
  char16_t item[] = u"Item";
  char16_t index[] = u"INDEX";
  char16_t unknown[] = u"Nothing";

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
  EXPECT_EQ(lookupNames(table, nullptr, 0, nullptr), S_OK);
}

TEST(ComDispatch, FunctionSlotsFollowTheBaseChain) {
  const InterfaceDescription base{u"IBase", guid("{0A1B2C3D-0000-4000-8000-000000000101}"), nullptr, interfaceDual, u"",
                                  {{1, u"Go", MemberKind::method, {}, VT_EMPTY, u""},
                                   {2, u"Size", MemberKind::propertyGet, {}, VT_I4, u""},
                                   {2, u"Size", MemberKind::propertyPut, {{u"v", VT_I4}}, VT_EMPTY, u""}}};
  const InterfaceDescription derived{u"IDerived", guid("{0A1B2C3D-0000-4000-8000-000000000102}"), &base,
                                     interfaceDual, u"", {{3, u"More", MemberKind::method, {}, VT_EMPTY, u""}}};
  EXPECT_EQ(functionSlot(derived, 1, MemberKind::method), 7);
  EXPECT_EQ(functionSlot(derived, 2, MemberKind::propertyGet), 8);
  EXPECT_EQ(functionSlot(derived, 2, MemberKind::propertyPut), 9);
  EXPECT_EQ(functionSlot(derived, 3, MemberKind::method), 10);
  EXPECT_EQ(functionSlot(base, 3, MemberKind::method), -1);
  EXPECT_NE(findMember(derived, 2, MemberKind::propertyPut), nullptr);
  EXPECT_EQ(findMember(derived, 2, MemberKind::method), nullptr);
}

TEST(ComDispatch, VersionIndependentProgId) {
  EXPECT_EQ(versionIndependentProgId(u"ZmProofReadCore5T.Proofread.3"), u"ZmProofReadCore5T.Proofread");
  EXPECT_EQ(versionIndependentProgId(u"Some.Thing"), u"Some.Thing");
  EXPECT_EQ(versionIndependentProgId(u"Some.Thing."), u"Some.Thing.");
}

}  // namespace
}  // namespace ferro::platform::com
