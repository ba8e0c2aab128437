// The engine's type library: its identity, the identifiers of its interfaces and classes, and their
// descriptions (names, dispatch identifiers, parameters and help texts in function-table order), which
// registration and the late-bound dispatch of the component objects read.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

namespace zmprf::com {

using ferro::platform::com::Clsid;
using ferro::platform::com::Guid;
using ferro::platform::com::guid;
using ferro::platform::com::Iid;

// These identifiers are a binary contract: compiled clients and registry entries hold the same
// values, so a changed digit makes an existing client's lookup fail although everything here still
// builds. A published interface keeps its identifier, and an incompatible change of its function
// table needs a new one. COM registers a type library under this identifier together with its
// version and locale. Being inline constexpr, the constants can be included in many source files
// and still name one object each.
inline constexpr Guid kLibid = guid("{66159CD7-B382-3AAE-94B0-C4C744C5C053}");
// An array and not a pointer, so its size is known at compile time and counts the terminator: 17
// characters make 18 units. Code that needs the length must subtract one.
inline constexpr char16_t kTypeLibraryName[] = u"ZmProofReadCore5T";

// Interfaces.
inline constexpr Iid IID_IZmAlternative5T = guid("{10A7144E-BAD7-455C-9144-9A5493507E21}");
inline constexpr Iid IID_IZmAlternatives5T = guid("{12C5BC5F-2949-4BD1-AE6B-478B8F0A1417}");
inline constexpr Iid IID_IZmDicWord5T = guid("{217803B6-F1CC-418D-A062-B8938BDFE759}");
// GetWords hands its list out through this interface but types the result as IUnknown, so a client
// has to query for the interface before reading the words.
inline constexpr Iid IID_IZmDicWords5T = guid("{A6116CF6-65D0-4520-9973-4781AE7FBF78}");
inline constexpr Iid IID_IZmProofErrorInfo5T = guid("{D132FC27-66D4-4B17-B9AB-2BE5598CC146}");
// The digit after 5T is part of the interface's name. This interface is listed with its 5T2 form
// alone, so the list must not be read as if each name had a plain 5T form beside it.
inline constexpr Iid IID_IZmFrequentWord5T2 = guid("{947CFAF2-2F31-4DB4-BC8A-0A618E621EC1}");
inline constexpr Iid IID_IZmRange5T = guid("{A247FC3C-E715-4989-A1AF-ACA4909B52A6}");
inline constexpr Iid IID_IZmFrequentWordResult5T2 = guid("{07160F94-7131-4625-A1AC-769237D6F18B}");
inline constexpr Iid IID_IZmFrequentWordResults5T2 = guid("{EBAB6191-49CD-404C-9FD7-53A1642A0DDC}");
inline constexpr Iid IID_IZmIgnoreKey5T = guid("{BB1B40C1-1E47-4752-B306-1636251DFF2A}");
inline constexpr Iid IID_IZmIgnoreKeys5T = guid("{9A3400E2-DE69-40F7-8D25-CBBE623C9F22}");
inline constexpr Iid IID_IZmMorpheme5T3 = guid("{F356481F-B574-423F-BC25-E5760258D567}");
inline constexpr Iid IID_IZmParenthesisResult5T = guid("{1EC18997-B9FD-43C8-ABE7-EBAD3FCB8465}");
inline constexpr Iid IID_IZmParenthesisResults5T = guid("{AB25193A-BDAA-45CF-B094-35B6867BC43B}");
inline constexpr Iid IID_IZmPhrase5T3 = guid("{46B29C4C-D8DF-4F36-8E82-82A0F47B3E45}");
inline constexpr Iid IID_IZmPhraseSequence5T3 = guid("{BA14CF39-BFDB-4217-95EF-06D502F46F2C}");
inline constexpr Iid IID__IZmProofreadEvents5T = guid("{A192CEBA-1E1C-481C-9773-9598289C21B9}");
// The three IZmProofread5T forms have unrelated identifiers. COM sees no kinship between them, so
// an object answers a query for an older form only when its own interface map lists that form.
inline constexpr Iid IID_IZmProofread5T3 = guid("{779F60A6-7495-49FD-A4EB-E636323736E7}");
inline constexpr Iid IID_IZmProofread5T2 = guid("{A3686983-8A17-4216-A3F6-C692A1237D17}");
inline constexpr Iid IID_IZmProofread5T = guid("{63B99CC4-8FDF-44D9-82EB-9404A42CF716}");
// The second underscore belongs to the interface's name, which itself begins with one. The
// progress events of the utility reach a sink through IDispatch::Invoke, with the arguments in
// reverse order as COM requires: progress, status, tag.
inline constexpr Iid IID__IZmUserDicUtilEvents5T = guid("{F8678695-0243-499B-A0B2-DD0975D14667}");
// CUserDicUtil looks up its default interface by this identifier and dereferences the result at
// once, so the library must describe it. The dispatch identifiers of that description must also
// agree with kBindings: GetWords is bound to 11, so a name lookup has to yield 11 for Invoke to
// reach it.
inline constexpr Iid IID_IZmUserDicUtil5T2 = guid("{BC3375BC-777B-48FB-80DD-BDC60FB01F82}");
// CUserDicUtil answers this identifier with its IZmUserDicUtil5T2 pointer. The newer interface
// must therefore keep the older one's functions first, in the same order and with the same
// signatures, or older clients would call the wrong slot.
inline constexpr Iid IID_IZmUserDicUtil5T = guid("{C8F702E8-8F94-47F5-946B-C64FED7A4BAB}");
inline constexpr Iid IID__IZmSpellDicUtilEvents5T = guid("{56F410A7-09FD-49F9-B7F4-3159655BDB79}");
inline constexpr Iid IID_IZmSpellDicUtil5T = guid("{A23E75E4-2423-4151-8638-80AB5680478C}");
inline constexpr Iid IID_IZmStyleResult5T = guid("{183FA4D3-1F3F-4B00-9128-BE6956195D7E}");
inline constexpr Iid IID_IZmStyleResults5T = guid("{4950E4ED-8EC9-40D5-A02A-9966212F3036}");
inline constexpr Iid IID_IZmVariation5T = guid("{4AB66128-316E-4637-8968-DD46FB0A8B53}");
inline constexpr Iid IID_IZmVariationResult5T = guid("{DB632D80-8E8A-44D9-834F-831B9BE4DF6D}");
inline constexpr Iid IID_IZmVariationResults5T = guid("{1880BD5F-5A89-44AD-9B55-ABE6469CFB42}");
inline constexpr Iid IID_IZmReadabilityRes5T = guid("{75393003-EE32-4819-89D9-7218D949A1A4}");
inline constexpr Iid IID_IZmSpells5T = guid("{CF6C97DD-282C-4DC0-8D6B-968287998F2A}");

// Component classes.
inline constexpr Clsid CLSID_CAlternative = guid("{92F6F686-92A9-458E-BE47-6174EA8C4395}");
// Class names carry no 5T suffix, so a class identifier does not tell which form of an interface
// its object offers; QueryInterface decides that.
inline constexpr Clsid CLSID_CAlternatives = guid("{D653D519-5B0F-4736-B860-C14D10EEA852}");
inline constexpr Clsid CLSID_CDicWord = guid("{5D8793C4-51DF-4CA5-938A-6B6294821D80}");
inline constexpr Clsid CLSID_CDicWords = guid("{28B9D003-020D-41CD-A168-181DEE314205}");
inline constexpr Clsid CLSID_CErrorInfo = guid("{5D5D856D-1BEB-4EB7-9F30-42C6C8EB2B5D}");
inline constexpr Clsid CLSID_CFrequentWord = guid("{6CE78771-1774-4E10-9701-FF36C2220E5D}");
inline constexpr Clsid CLSID_CRange = guid("{5FCA1631-FDBB-4A8A-91CB-6AEC23D2B782}");
inline constexpr Clsid CLSID_CFrequentWordResult = guid("{B83F45DE-CDC0-4CA1-A53E-D23CA131053A}");
inline constexpr Clsid CLSID_CFrequentWordResults = guid("{F94E72A0-ABC4-4CD9-AF0F-8C32D5340023}");
inline constexpr Clsid CLSID_CIgnoreKey = guid("{EE96A586-CC5E-4A74-B08D-B43A75327FE8}");
inline constexpr Clsid CLSID_CIgnoreKeys = guid("{61B3676E-146C-45D6-8FD1-1A5708CEF387}");
inline constexpr Clsid CLSID_CMorpheme = guid("{E14D523D-CB20-4338-B864-B305E70DA609}");
inline constexpr Clsid CLSID_CParenthesisResult = guid("{2E34CBAD-10B4-40E5-A757-203DF9C5953D}");
inline constexpr Clsid CLSID_CParenthesisResults = guid("{5BCFF5F7-98B6-4773-95EE-EA4D9FD02CD5}");
inline constexpr Clsid CLSID_CPhrase = guid("{33BC7DDA-EA03-44A2-AAB3-1FC5FB48EFA3}");
inline constexpr Clsid CLSID_CPhraseSequence = guid("{65744358-D05E-42F7-8FCD-D4AE543BEB18}");
inline constexpr Clsid CLSID_CProofread = guid("{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}");
inline constexpr Clsid CLSID_CUserDicUtil = guid("{B52A2CD8-2450-402E-8EB8-C5F63F692C4C}");
inline constexpr Clsid CLSID_CSpellDicUtil = guid("{E7E5B72E-CEDC-4BEE-8F8F-BD1B43BC30D7}");
inline constexpr Clsid CLSID_CStyleResult = guid("{60F3E3DE-CDBC-415B-880D-BC01E6B72409}");
inline constexpr Clsid CLSID_CStyleResults = guid("{569F38E6-2E26-403C-AF3C-F5BF2894EAEF}");
inline constexpr Clsid CLSID_CVariation = guid("{42B047A7-D330-4B20-B410-A045C4166707}");
inline constexpr Clsid CLSID_CVariationResult = guid("{4D622594-E55C-4E80-A7AB-C3CE96B1785D}");
inline constexpr Clsid CLSID_CVariationResults = guid("{B52BC872-EE10-43E6-A329-75CE650F0479}");
inline constexpr Clsid CLSID_CZmReadabilityRes = guid("{1FD40ADA-11F0-4880-8C7E-4B859FFB5C76}");
inline constexpr Clsid CLSID_CSpells = guid("{3D23639B-D7AC-4FF8-B73E-6C885D6CCA84}");

// The whole library: 5.3, locale 0x409, every class and interface.
const ferro::platform::com::TypeLibraryDescription& typeLibrary();
// The description of an interface or class of the library; null when it has none of that identifier.
const ferro::platform::com::InterfaceDescription* findInterfaceDescription(const Iid& iid);
// Takes a class identifier, not the identifier of an interface the class offers. The result must
// be tested for null before it is used.
const ferro::platform::com::ClassDescription* findClassDescription(const Clsid& clsid);

}  // namespace zmprf::com
