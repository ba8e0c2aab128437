// Through the runtime as a client would: register the test server in a temporary settings store, create its
// object by ProgID, call it early and late bound, connect an event sink and read error objects.
#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/com/enumerator.h"
#include "platform/com/error_info.h"
#include "platform/com/server.h"
#include "platform/com/tests/libs/test_server.h"
#include "platform/library.h"
#include "platform/tests/temp_folder.h"
#include "test_objects.h"

namespace ferro::platform::com::testing {
namespace {

using namespace ferro::platform::com::testserver;
using ferro::platform::testing::ScopedEnv;
using ferro::platform::testing::TempFolder;

// Gives each test a registry of its own in a temporary folder, with the server already registered.
// There is no matching clean-up step, because the entries disappear with the folder.
class ComServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    // The fixture keeps the library open, so the function pointers taken from it remain valid
    // during the test. The runtime loads the same path, which is why canUnload_ reports on the
    // objects that the runtime creates.
    library_ = Library::loadPath(FERROLINT_COM_TESTSERVER);
    ASSERT_TRUE(library_.isOpen());
    registerServer_ = library_.function<DllRegisterServerFunction>("DllRegisterServer");
    unregisterServer_ = library_.function<DllRegisterServerFunction>("DllUnregisterServer");
    canUnload_ = library_.function<DllCanUnloadNowFunction>("DllCanUnloadNow");
    ASSERT_TRUE(registerServer_ && unregisterServer_ && canUnload_);
    ASSERT_EQ(registerServer_(), S_OK);
  }

  // Returns null when creation fails, as an EXPECT does not end the test; callers assert on the
  // pointer before they use it.
  ComPtr<ICounter> create() {
    ComPtr<ICounter> counter;
    EXPECT_EQ(coCreateInstanceByProgId(kProgId, nullptr, ICounter::iid, counter.putVoid()), S_OK);
    return counter;
  }

  // Reads below the machine's classes key; an empty name means the key's default value. The status
  // is dropped, since the tests compare the text.
  static std::u16string read(std::u16string_view key, std::u16string_view name = u"") {
    std::u16string value;
    registryReadString(RegistryScope::machine, std::u16string(kClassesRoot) + u"\\" + std::u16string(key), name, value);
    return value;
  }

  // Declared before registry_, whose initialiser reads this path; members are built in this order
  // and destroyed in the reverse one.
  TempFolder folder_;
  ScopedEnv registry_{"FERROLINT_REGISTRY_DIR", folder_.path().string()};
  Library library_;
  DllRegisterServerFunction registerServer_ = nullptr;
  DllRegisterServerFunction unregisterServer_ = nullptr;
  DllCanUnloadNowFunction canUnload_ = nullptr;
};

// Registration writes the versioned ProgID, the version-independent one with CurVer pointing back
// to it, and the class key that refers to both.
TEST_F(ComServer, RegistrationEntries) {
  const std::u16string clsid = toString(kCounterClsid);
  EXPECT_EQ(read(kProgId), u"Counter Object");
  EXPECT_EQ(read(u"FerroTest.Counter.2\\CLSID"), clsid);
  EXPECT_EQ(read(u"FerroTest.Counter\\CLSID"), clsid);
  EXPECT_EQ(read(u"FerroTest.Counter\\CurVer"), kProgId);
  EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\ProgID"), kProgId);
  EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\VersionIndependentProgID"), u"FerroTest.Counter");
  EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel"), u"apartment");
  EXPECT_EQ(read(u"CLSID\\" + clsid + u"\\TypeLib"), toString(kLibid));
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\CLSID\\" + clsid + u"\\Programmable"),
            RegistryStatus::ok);

  ASSERT_EQ(unregisterServer_(), S_OK);
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\FerroTest.Counter.2"),
            RegistryStatus::notFound);
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\FerroTest.Counter"),
            RegistryStatus::notFound);
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\CLSID\\" + clsid), RegistryStatus::notFound);
  // Removal takes the class's own key but leaves the CLSID parent, which is shared with other
  // classes.
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\CLSID"), RegistryStatus::ok);
  ComPtr<ICounter> counter;
  // The two calls fail at different steps: the ProgID no longer leads to a class id, and the class
  // id no longer leads to a library.
  EXPECT_EQ(coCreateInstanceByProgId(kProgId, nullptr, ICounter::iid, counter.putVoid()), CO_E_CLASSSTRING);
  EXPECT_EQ(coCreateInstance(kCounterClsid, nullptr, ICounter::iid, counter.putVoid()), REGDB_E_CLASSNOTREG);
}

TEST_F(ComServer, CreationByProgIdAndClassId) {
  Clsid versioned, independent;
  ASSERT_EQ(clsidFromProgId(kProgId, &versioned), S_OK);
  ASSERT_EQ(clsidFromProgId(u"FerroTest.Counter", &independent), S_OK);
  EXPECT_EQ(versioned, kCounterClsid);
  EXPECT_EQ(independent, kCounterClsid);
  EXPECT_EQ(clsidFromProgId(u"FerroTest.Nothing", &versioned), CO_E_CLASSSTRING);

  ComPtr<ICounter> counter = create();
  ASSERT_TRUE(counter);
  // The live object holds the module; releasing it below makes the library unloadable again.
  EXPECT_EQ(canUnload_(), S_FALSE);
  ASSERT_EQ(counter->Add(5), S_OK);
  std::int32_t value = 0;
  ASSERT_EQ(counter->get_Value(&value), S_OK);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(counter.as<IDispatch>());
  EXPECT_FALSE(counter.as<IEnumVARIANT>());
  counter.reset();
  EXPECT_EQ(canUnload_(), S_OK);

  // The library serves only its creatable class; an interface the factory lacks is refused.
  ComPtr<IClassFactory> factory;
  // Registration does not ask the library whether it has the class, so this succeeds, and the
  // refusal comes later from DllGetClassObject.
  ClassRegistration hidden;
  hidden.clsid = kHiddenClsid;
  hidden.progId = u"FerroTest.Hidden.1";
  hidden.libraryPath = fromUtf8(FERROLINT_COM_TESTSERVER);
  ASSERT_EQ(registerClass(hidden), S_OK);
  EXPECT_EQ(coGetClassObject(kHiddenClsid, IClassFactory::iid, factory.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(coGetClassObject(kCounterClsid, IClassFactory::iid, factory.putVoid()), S_OK);
  ComPtr<ICounter> aggregated;
  ObjectPtr<Pair> outer;
  ASSERT_EQ(Object<Pair>::create(outer), S_OK);
  // Aggregation asks for IUnknown only.
  EXPECT_EQ(factory->CreateInstance(outer.as<IFirst>().get(), ICounter::iid, aggregated.putVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(canUnload_(), S_FALSE);
  // Has to balance the lock above, because the module's count would otherwise keep the library
  // locked for the tests that follow in this process.
  EXPECT_EQ(factory->LockServer(0), S_OK);
}

TEST_F(ComServer, LibraryPathMustBeAbsolute) {
  ClassRegistration relative;
  relative.clsid = kHiddenClsid;
  relative.progId = u"FerroTest.Hidden.1";
  relative.libraryPath = u"libcomtestserver.so";
  EXPECT_EQ(registerClass(relative), E_INVALIDARG);
  // The path is now valid, so the next refusal can come only from the ProgID, whose backslash
  // would reach into the CLSID branch.
  relative.libraryPath = fromUtf8(FERROLINT_COM_TESTSERVER);
  relative.progId = u"CLSID\\{00000000-0000-0000-0000-000000000000}";  // a ProgID may not name another key
  EXPECT_EQ(registerClass(relative), E_INVALIDARG);
  // An entry written by other means is still not loaded from the current directory.
  ASSERT_EQ(registryWrite(RegistryScope::machine,
                          u"Software\\Classes\\CLSID\\" + toString(kHiddenClsid) + u"\\InprocServer32", u"",
                          RegistryData(std::u16string(u"libcomtestserver.so"))),
            RegistryStatus::ok);
  ComPtr<IClassFactory> factory;
  // The bare file name is refused when the class is loaded too, so the rule does not depend on
  // registerClass having written the entry.
  EXPECT_EQ(coGetClassObject(kHiddenClsid, IClassFactory::iid, factory.putVoid()), CO_E_DLLNOTFOUND);
}

TEST_F(ComServer, TypeLibraryEntries) {
  // The member list can stay empty, because registration needs the name and the id of the
  // interface but not its members.
  const InterfaceDescription counter{u"ICounter", ICounter::iid, nullptr, interfaceDual, u"counter", {}};
  const TypeLibraryDescription library{u"FerroTestLib", kLibid, 5, 3, 0x409, u"FerroTestLib タイプ ライブラリ", {},
                                       {&counter}};
  const std::u16string path = fromUtf8(FERROLINT_COM_TESTSERVER);
  EXPECT_EQ(registerTypeLibrary(library, u"relative.so"), E_INVALIDARG);
  ASSERT_EQ(registerTypeLibrary(library, path), S_OK);
  // Major and minor version form the key name: 5 and 3 become "5.3".
  const std::u16string versionKey = u"TypeLib\\" + toString(kLibid) + u"\\5.3";
  EXPECT_EQ(read(versionKey), u"FerroTestLib タイプ ライブラリ");
  EXPECT_EQ(registeredTypeLibraryPath(kLibid, 5, 3), path);
  EXPECT_FALSE(registeredTypeLibraryPath(kLibid, 1, 0));  // only the registered version is found
  EXPECT_EQ(read(u"Interface\\" + toString(ICounter::iid)), u"ICounter");
  EXPECT_EQ(read(u"Interface\\" + toString(ICounter::iid) + u"\\TypeLib", u"Version"), u"5.3");

  // Also removes the Interface entry that registering the library had written, not just the
  // TypeLib key.
  ASSERT_EQ(unregisterTypeLibrary(library), S_OK);
  EXPECT_FALSE(registeredTypeLibraryPath(kLibid, 5, 3));
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\TypeLib\\" + toString(kLibid)),
            RegistryStatus::notFound);
  EXPECT_EQ(registryKeyExists(RegistryScope::machine, u"Software\\Classes\\Interface\\" + toString(ICounter::iid)),
            RegistryStatus::notFound);
}

// Calls IDispatch::Invoke. Positional arguments are given in declared order (reversed here into the
// caller's array); with named arguments, `args` is the caller's array as it is, matching `named`.
HRESULT invoke(IDispatch* d, DISPID id, std::uint16_t flags, std::vector<Variant> args, Variant* result,
               std::uint32_t* argError = nullptr, EXCEPINFO* exception = nullptr, std::vector<DISPID> named = {}) {
  // DISPPARAMS holds the last parameter first. The arguments ("ab/cd", left) therefore go out as
  // (left, "ab/cd"), and a place reported through argError counts from the last declared argument.
  std::vector<Variant> reversed = named.empty() ? std::vector<Variant>(args.rbegin(), args.rend()) : args;
  if (result) variantClear(result);  // Invoke initialises the result without freeing what it held
  DISPPARAMS params{reversed.data(), named.data(), static_cast<std::uint32_t>(reversed.size()),
                    static_cast<std::uint32_t>(named.size())};
  return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, argError);
}

// The counter starts at 0 and is kept for the whole test, so the values read later depend on the
// calls made before them.
TEST_F(ComServer, LateBoundCalls) {
  ComPtr<IDispatch> d = create().as<IDispatch>();
  ASSERT_TRUE(d);

  char16_t add[] = u"add";
  char16_t join[] = u"Join";
  char16_t second[] = u"SECOND";
  char16_t* names[] = {join, second};
  DISPID ids[2] = {};
  // The first name is the member and the following ones are its parameters: Join gives dispid 4,
  // and "SECOND", matched without regard to case, gives parameter position 1.
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 1);
  char16_t* addName[] = {add};
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, addName, 1, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 1);

  // Digit text converts to the declared number; letters are a type mismatch at argument place 0.
  Variant result;
  EXPECT_EQ(invoke(d.get(), 1, DISPATCH_METHOD, {Variant::text(u"40")}, &result), S_OK);
  std::uint32_t argError = 99;
  EXPECT_EQ(invoke(d.get(), 1, DISPATCH_METHOD, {Variant::text(u"forty")}, &result, &argError), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 0u);
  EXPECT_EQ(invoke(d.get(), 2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  // 40 comes from the first call alone; the one with "forty" failed during conversion, before Add
  // could run.
  EXPECT_EQ(result.lVal, 40);
  EXPECT_EQ(invoke(d.get(), 1, DISPATCH_METHOD, {}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(invoke(d.get(), 42, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);

  // Property put through the put marker, then get.
  EXPECT_EQ(invoke(d.get(), 3, DISPATCH_PROPERTYPUT, {Variant::text(u"校正")}, nullptr, nullptr, nullptr,
                   {DISPID_PROPERTYPUT}),
            S_OK);
  // Automation clients often send both flags when the syntax does not tell a property from a
  // method; the getter has to answer that combination.
  EXPECT_EQ(invoke(d.get(), 3, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(bstrView(result.bstrVal), u"校正");

  // Named arguments in any order go to their parameters; a number converts to text.
  EXPECT_EQ(
      invoke(d.get(), 4, DISPATCH_METHOD, {Variant::i4(2), Variant::text(u"a")}, &result, nullptr, nullptr, {1, 0}),
      S_OK);
  // Name 1 sends the number 2 to Second and name 0 sends "a" to First, so Join builds "a/2".
  EXPECT_EQ(bstrView(result.bstrVal), u"a/2");
  argError = 99;
  EXPECT_EQ(
      invoke(d.get(), 4, DISPATCH_METHOD, {Variant::text(u"x"), Variant::text(u"y")}, &result, &argError, nullptr, {3}),
      DISP_E_PARAMNOTFOUND);
  // Join has positions 0 and 1, so the name 3 is refused; the place reported is that of the entry
  // carrying it.
  EXPECT_EQ(argError, 0u);

  // Outputs go to by-reference arguments, as a VARIANT or as the declared type.
  std::int32_t left = 0;
  EXPECT_EQ(invoke(d.get(), 6, DISPATCH_METHOD, {Variant::text(u"ab/cd"), Variant::reference(VT_I4, &left)}, &result),
            S_OK);
  // The slash stands at index 2, so two characters lie to its left; the value was written through
  // the reference into the local variable.
  EXPECT_EQ(left, 2);
  EXPECT_EQ(bstrView(result.bstrVal), u"cd");
  Variant leftVariant;
  EXPECT_EQ(invoke(d.get(), 6, DISPATCH_METHOD, {Variant::text(u"abc"), Variant::reference(VT_VARIANT, &leftVariant)},
                   &result),
            S_OK);
  EXPECT_EQ(leftVariant.vt, VT_I4);
  // With no slash in "abc", Split reports the whole length. A VARIANT target also receives the
  // type, which is why vt is checked as well.
  EXPECT_EQ(leftVariant.lVal, 3);
  argError = 99;
  // A plain number offers nowhere to store the output, so it is refused. Left is the last declared
  // parameter and hence place 0 in the reversed array.
  EXPECT_EQ(invoke(d.get(), 6, DISPATCH_METHOD, {Variant::text(u"abc"), Variant::i4(0)}, &result, &argError),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 0u);
}

// Calls the same failing member both ways: an early-bound caller fetches the error object from the
// thread, a late-bound one finds its contents in the exception record.
TEST_F(ComServer, FailuresCarryErrorObjects) {
  ComPtr<ICounter> counter = create();
  ASSERT_TRUE(counter);
  ComPtr<ISupportErrorInfo> support = counter.as<ISupportErrorInfo>();
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(ICounter::iid), S_OK);
  // The support is declared for ICounter alone, even though IDispatch is implemented by the same
  // object.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

  // Early bound: the object leaves an error object on this thread (made inside the library).
  EXPECT_EQ(counter->Fail(static_cast<std::uint32_t>(E_OUTOFMEMORY)), E_OUTOFMEMORY);
  ComPtr<IErrorInfo> error;
  // Fetching the error object also takes it off the thread, so nothing is left over for the
  // late-bound call below.
  ASSERT_EQ(getErrorInfo(error.put()), S_OK);
  Guid g;
  error->GetGUID(&g);
  EXPECT_EQ(g, ICounter::iid);
  Bstr description;
  error->GetDescription(description.put());
  EXPECT_EQ(description.str(), *formatMessage(static_cast<std::uint32_t>(E_OUTOFMEMORY), nullptr));

  // Late bound: the description arrives in the exception record.
  EXCEPINFO exception;
  Variant result;
  // The code is E_FAIL written as a number. With standard dispatch a failing member shows up as
  // DISP_E_EXCEPTION, and its own code moves into scode.
  EXPECT_EQ(invoke(counter.as<IDispatch>().get(), 5, DISPATCH_METHOD, {Variant::ui4(0x80004005u)}, &result, nullptr,
                   &exception),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_FAIL);
  EXPECT_EQ(bstrView(exception.bstrDescription), *formatMessage(static_cast<std::uint32_t>(E_FAIL), nullptr));
  // The strings in the record belong to the caller, who has to free them.
  clearExcepInfo(&exception);
}

TEST_F(ComServer, EventsReachConnectedSinks) {
  ComPtr<ICounter> counter = create();
  ASSERT_TRUE(counter);
  ComPtr<IConnectionPointContainer> container = counter.as<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(kCounterEventsIid, point.put()), S_OK);

  // A sink for the counter's events interface.
  class CounterSink : public Sink {
   public:
    // The events interface exists for dispatch only, so its id is answered with the sink's
    // IDispatch pointer. Without this override the sink would not recognise the id of the events
    // it is meant to receive; other ids go on to Sink.
    InterfaceEntry findInterface(REFIID iid) {
      if (iid == kCounterEventsIid) return InterfaceEntry{&kCounterEventsIid, static_cast<IDispatch*>(this), this};
      return Sink::findInterface(iid);
    }
  };
  ObjectPtr<CounterSink> sink;
  ASSERT_EQ(Object<CounterSink>::create(sink), S_OK);
  // Identifies this connection; Unadvise needs it to know which sink to drop.
  std::uint32_t cookie = 0;
  ASSERT_EQ(point->Advise(sink.as<IUnknown>().get(), &cookie), S_OK);

  ASSERT_EQ(counter->Add(3), S_OK);
  ASSERT_EQ(sink->calls.size(), 1u);
  EXPECT_EQ(sink->calls[0].id, 1);
  // The event carries the new total, which equals the amount here because the counter started at
  // 0.
  EXPECT_EQ(sink->calls[0].args[0].lVal, 3);

  // A sink's answer travels back.
  sink->answer = Variant::i4(E_ABORT);
  // The code comes back as VT_I4 and is converted by Add. The addition itself has taken place, so
  // the counter now stands at 4.
  EXPECT_EQ(counter->Add(1), E_ABORT);

  ASSERT_EQ(point->Unadvise(cookie), S_OK);
  // The sink would still answer E_ABORT, so S_OK shows that it is no longer asked; the call count
  // stays at the two earlier additions.
  ASSERT_EQ(counter->Add(1), S_OK);
  EXPECT_EQ(sink->calls.size(), 2u);
}

}  // namespace
}  // namespace ferro::platform::com::testing
