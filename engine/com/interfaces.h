// The engine's dual interfaces that the component objects of this library implement, in function-table
// order (IUnknown's three operations, IDispatch's four, then the members; a property's get before its put).
// Interface sizes follow the platform notes: `long` is int32_t, `unsigned long` uint32_t, `unsigned short`
// uint16_t.
#pragma once

#include <cstdint>

#include "engine/com/type_library.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

namespace zmprf::com {

using ferro::platform::com::BSTR;
using ferro::platform::com::HRESULT;
using ferro::platform::com::IDispatch;
using ferro::platform::com::IUnknown;
using ferro::platform::com::SCODE;
using ferro::platform::com::VARIANT_BOOL;

// Clients reach members by position in the function table. IUnknown and IDispatch fill slots 0 to
// 6, so SetNumericProperty is slot 7 and CheckVariation2 slot 42. Moving, inserting or removing a
// member shifts the slots after it and breaks clients built against this layout, so additions
// belong in a derived interface, as IZmProofread5T2 shows.
class IZmProofread5T : public IDispatch {
public:
    // A static member takes no room in the object or its function table, so the identifier can
    // travel with the type without disturbing the slots.
    static constexpr Iid iid = IID_IZmProofread5T;
    // The property is picked by name at run time, so the compiler cannot catch a misspelt name.
    // The value's type decides between this member and SetStringProperty.
    virtual HRESULT SetNumericProperty(BSTR propName, uint32_t value) = 0;
    virtual HRESULT SetStringProperty(BSTR propName, BSTR value) = 0;
    virtual HRESULT SetDicPath(BSTR id, BSTR dicPath) = 0;
    // By the COM convention a BSTR handed out through a pointer belongs to the caller, who frees
    // it. A BSTR passed in stays the caller's, so an object that wants to keep it has to copy it.
    virtual HRESULT GetDicPath(BSTR id, BSTR* dicPath) = 0;
    virtual HRESULT Execute(uint32_t tag, BSTR command, BSTR text) = 0;
    // IUnknown offers none of the result members, so the caller queries the returned object for a
    // fuller interface. By the COM convention the pointer carries a reference that the caller must
    // release.
    virtual HRESULT GetResults(BSTR command, IUnknown** pVal) = 0;
    // There is no out parameter for findings, so they are fetched by a second call,
    // get_StyleResults. The parenthesis, variation, readability and regex-rule checks are paired
    // with their getters in the same way.
    virtual HRESULT CheckStyle(uint32_t tag, BSTR text) = 0;
    virtual HRESULT CheckParenthesis(uint32_t tag, BSTR text) = 0;
    virtual HRESULT CheckVariation(uint32_t tag, BSTR text) = 0;
    virtual HRESULT get_StyleResults(IUnknown** pVal) = 0;
    virtual HRESULT get_ParenthesisResults(IUnknown** pVal) = 0;
    virtual HRESULT get_VariationResults(IUnknown** pVal) = 0;
    // The COM runtime's function of this name fetches the calling thread's error object. This
    // member is asked of one particular object instead and hands out a plain IUnknown.
    virtual HRESULT GetErrorInfo(IUnknown** errorInfo) = 0;
    // The three edit members carry positions and lengths but no characters. ReplaceTextA(10, 3, 5)
    // tells of a length of 3 at position 10 becoming 5, a growth of 2.
    virtual HRESULT InsertText(uint32_t pos, uint32_t length) = 0;
    virtual HRESULT DeleteText(uint32_t pos, uint32_t length) = 0;
    virtual HRESULT ReplaceTextA(uint32_t pos, uint32_t oldLength, uint32_t newLength) = 0;
    // A read-write property takes two table slots but one dispatch identifier; in a call through
    // IDispatch::Invoke the flags tell the get from the put.
    virtual HRESULT get_History(int32_t* pVal) = 0;
    virtual HRESULT put_History(int32_t value) = 0;
    virtual HRESULT get_UserDicUtil(IUnknown** pVal) = 0;
    virtual HRESULT get_SpellDicUtil(IUnknown** pVal) = 0;
    virtual HRESULT GetDefaultDicPath(BSTR id, BSTR* dicPath) = 0;
    // The parameter type admits any COM object, so whether target is of a usable kind can only be
    // found out at run time, by querying it.
    virtual HRESULT AppendIgnore(IUnknown* target) = 0;
    virtual HRESULT DeleteIgnore(IUnknown* target) = 0;
    virtual HRESULT CheckReadability(uint32_t tag, BSTR text) = 0;
    virtual HRESULT get_ReadabilityResult(IUnknown** pVal) = 0;
    virtual HRESULT GetModulePath(BSTR targetFile, BSTR* pathStr) = 0;
    // This getter and the next sit in slots 33 and 34, far from their setters in slots 7 and 8.
    // Grouping them together would renumber the table.
    virtual HRESULT GetNumericProperty(BSTR propName, uint32_t* pVal) = 0;
    virtual HRESULT GetStringProperty(BSTR propName, BSTR* pVal) = 0;
    virtual HRESULT InitializeProperties() = 0;
    virtual HRESULT ClearDicPath() = 0;
    virtual HRESULT CheckRegexRule(uint32_t tag, BSTR text) = 0;
    virtual HRESULT get_RegexRuleResults(IUnknown** pVal) = 0;
    // The four members ending in 2 repeat the parameters of their namesakes and add pSep with
    // sepSize. The namesakes keep their slots and signatures, so both forms stay callable. A raw
    // pointer carries no length, so sepSize has to match what pSep points to.
    virtual HRESULT Execute2(uint32_t tag, BSTR command, BSTR text, uint32_t* pSep, uint32_t sepSize) = 0;
    virtual HRESULT CheckStyle2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) = 0;
    virtual HRESULT CheckParenthesis2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) = 0;
    virtual HRESULT CheckVariation2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) = 0;

protected:
    // Not being virtual, the destructor adds no slot to the function table. Being protected, it
    // makes a delete through an interface pointer fail to compile, since lifetime is governed by
    // AddRef and Release. The interface classes below do the same.
    ~IZmProofread5T() = default;
};

// Continues the base's table with slots 43 and 44. Slots 0 to 42 stay as they were, so a pointer
// to this interface also serves where IZmProofread5T is expected.
class IZmProofread5T2 : public IZmProofread5T {
public:
    // Hides the iid inherited from IZmProofread5T. Without this line the name would still compile
    // but give the base's identifier, and a query through this type would ask for the shorter
    // table.
    static constexpr Iid iid = IID_IZmProofread5T2;
    virtual HRESULT CheckFrequentWord(uint32_t tag, BSTR text) = 0;
    virtual HRESULT get_FrequentWordResults(IUnknown** pVal) = 0;

protected:
    ~IZmProofread5T2() = default;
};

// Adds slots 45 and 46. The three proofreading interfaces form a single inheritance chain, so one
// implementation of this class has the tables of the other two as its beginning.
class IZmProofread5T3 : public IZmProofread5T2 {
public:
    static constexpr Iid iid = IID_IZmProofread5T3;
    virtual HRESULT CreatePhraseSequence(uint32_t tag, BSTR text) = 0;
    virtual HRESULT get_PhraseSequence(IUnknown** pVal) = 0;

protected:
    ~IZmProofread5T3() = default;
};

// The events interface of the proofreading object: dispatch only, member Progress (dispatch identifier 1).
struct ProofreadEvents {
    static constexpr Iid iid = IID__IZmProofreadEvents5T;
    // The event has no function-table slot: it is raised through IDispatch::Invoke on the client's
    // sink with this number, so the value must agree with what sinks expect.
    static constexpr ferro::platform::com::DISPID kProgress = 1;
};

// No member takes a value in, so a client can read a range here but not move it.
class IZmRange5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmRange5T;
    virtual HRESULT get_Start(uint32_t* pVal) = 0;
    virtual HRESULT get_End(uint32_t* pVal) = 0;
    virtual HRESULT get_Length(uint32_t* pVal) = 0;

protected:
    ~IZmRange5T() = default;
};

class IZmAlternative5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmAlternative5T;
    virtual HRESULT get_Hyoki(BSTR* pVal) = 0;
    virtual HRESULT put_Hyoki(BSTR value) = 0;
    virtual HRESULT get_Part(BSTR* pVal) = 0;
    virtual HRESULT put_Part(BSTR value) = 0;
    virtual HRESULT get_Comment(BSTR* pVal) = 0;
    virtual HRESULT put_Comment(BSTR value) = 0;

protected:
    ~IZmAlternative5T() = default;
};

// The three members every collection shares (dispatch identifiers -4, 0 and 1).
class IZmCollection : public IDispatch {
public:
    // The enumerator comes out as IUnknown, and by the Automation convention the caller queries it
    // for IEnumVARIANT. This base has no iid of its own, so it cannot be queried for; it fixes
    // slots 7 to 9, and a derived collection's own members start at slot 10.
    virtual HRESULT get__NewEnum(IUnknown** ppEnum) = 0;
    virtual HRESULT get_Item(int32_t index, IUnknown** ppUnk) = 0;
    virtual HRESULT get_Count(int32_t* pVal) = 0;

protected:
    ~IZmCollection() = default;
};

class IZmAlternatives5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmAlternatives5T;
    // Takes the three strings of an entry rather than an IZmAlternative5T object, so a client need
    // not create one first. All three are BSTRs, so swapped arguments still compile.
    virtual HRESULT Add(BSTR hyoki, BSTR part, BSTR comment) = 0;

protected:
    ~IZmAlternatives5T() = default;
};

// Adds no member to the shared three. Its table has the same shape as those of the other plain
// collections, so the iid alone tells them apart.
class IZmStyleResults5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmStyleResults5T;

protected:
    ~IZmStyleResults5T() = default;
};

class IZmIgnoreKey5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmIgnoreKey5T;
    virtual HRESULT get_FunctionName(BSTR* pVal) = 0;
    virtual HRESULT get_TextKey(BSTR* pVal) = 0;
    // The answer comes back through val and the HRESULT tells how the call went, so test the
    // HRESULT first. VARIANT_BOOL's true is -1, so compare val with zero and not with 1.
    virtual HRESULT IsSameAs(IUnknown* one, VARIANT_BOOL* val) = 0;
    virtual HRESULT get_RecordInfo(BSTR* pVal) = 0;

protected:
    ~IZmIgnoreKey5T() = default;
};

class IZmStyleResult5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmStyleResult5T;
    virtual HRESULT get_FunctionID(uint16_t* pVal) = 0;
    virtual HRESULT get_Text(BSTR* pVal) = 0;
    virtual HRESULT get_Reason(BSTR* pVal) = 0;
    virtual HRESULT get_Detail(BSTR* pVal) = 0;
    virtual HRESULT get_Comment(BSTR* pVal) = 0;
    virtual HRESULT get_IsIgnorable(VARIANT_BOOL* pVal) = 0;
    // This getter and the next two hand out separate objects, each to be queried and released on
    // its own.
    virtual HRESULT get_Alternatives(IUnknown** pVal) = 0;
    virtual HRESULT get_IgnoreKey(IUnknown** pVal) = 0;
    virtual HRESULT get_Range(IUnknown** pVal) = 0;
    virtual HRESULT IsSameAs(IUnknown* one, VARIANT_BOOL* val) = 0;
    virtual HRESULT IsSimilarTo(IUnknown* one, VARIANT_BOOL* val) = 0;
    // Returns a string and has no parameter for the document, so putting the replacement into the
    // text is left to the client.
    virtual HRESULT MakeTextForReplace(BSTR alternative, BSTR* pVal) = 0;
    virtual HRESULT get_Level(uint16_t* pVal) = 0;

protected:
    ~IZmStyleResult5T() = default;
};

class IZmMorpheme5T3 : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmMorpheme5T3;
    virtual HRESULT get_Text(BSTR* pVal) = 0;
    virtual HRESULT get_Yomi(BSTR* pVal) = 0;
    virtual HRESULT get_BaseText(BSTR* pVal) = 0;
    virtual HRESULT get_Hinshi(int32_t* pVal) = 0;
    virtual HRESULT get_Base(int32_t* pVal) = 0;
    virtual HRESULT get_Taigen(int32_t* pVal) = 0;
    virtual HRESULT get_Particle(int32_t* pVal) = 0;
    virtual HRESULT get_Unknown(int32_t* pVal) = 0;
    virtual HRESULT get_Conjugate(int32_t* pVal) = 0;
    virtual HRESULT get_V5pattern(int32_t* pVal) = 0;
    virtual HRESULT get_Conjform(int32_t* pVal) = 0;

protected:
    ~IZmMorpheme5T3() = default;
};

// A phrase is a collection and a described item at once: the shared members walk its elements,
// while slots 10 and 11 describe the phrase as a whole.
class IZmPhrase5T3 : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmPhrase5T3;
    virtual HRESULT get_Text(BSTR* pVal) = 0;
    virtual HRESULT get_Hinshi(int32_t* pVal) = 0;

protected:
    ~IZmPhrase5T3() = default;
};

class IZmPhraseSequence5T3 : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmPhraseSequence5T3;

protected:
    ~IZmPhraseSequence5T3() = default;
};

class IZmVariation5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmVariation5T;
    virtual HRESULT get_Text(BSTR* pVal) = 0;
    virtual HRESULT get_Range(IUnknown** pVal) = 0;
    virtual HRESULT MakeTextForReplace(BSTR alternative, BSTR* pVal) = 0;
    virtual HRESULT get_IsWrong(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT get_ID(int32_t* pVal) = 0;

protected:
    ~IZmVariation5T() = default;
};

class IZmVariationResult5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmVariationResult5T;

protected:
    ~IZmVariationResult5T() = default;
};

// Differs from IZmVariationResult5T by one letter and has an identical table, so a mistaken cast
// would go unnoticed at the call. Query by iid to get the right one.
class IZmVariationResults5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmVariationResults5T;

protected:
    ~IZmVariationResults5T() = default;
};

class IZmParenthesisResult5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmParenthesisResult5T;
    virtual HRESULT get_Reason(BSTR* pVal) = 0;
    // The two sides come out as separate objects, each through its own IUnknown pointer.
    virtual HRESULT get_Open(IUnknown** pVal) = 0;
    virtual HRESULT get_Close(IUnknown** pVal) = 0;

protected:
    ~IZmParenthesisResult5T() = default;
};

class IZmParenthesisResults5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmParenthesisResults5T;

protected:
    ~IZmParenthesisResults5T() = default;
};

class IZmFrequentWord5T2 : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmFrequentWord5T2;
    virtual HRESULT get_Text(BSTR* pVal) = 0;
    virtual HRESULT get_Range(IUnknown** pVal) = 0;
    virtual HRESULT get_ID(int32_t* pVal) = 0;

protected:
    ~IZmFrequentWord5T2() = default;
};

// Unlike IZmVariationResult5T, this collection has a member of its own, get_BaseText in slot 10,
// which describes the group and not one element.
class IZmFrequentWordResult5T2 : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmFrequentWordResult5T2;
    virtual HRESULT get_BaseText(BSTR* pVal) = 0;

protected:
    ~IZmFrequentWordResult5T2() = default;
};

class IZmFrequentWordResults5T2 : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmFrequentWordResults5T2;

protected:
    ~IZmFrequentWordResults5T2() = default;
};

class IZmReadabilityRes5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmReadabilityRes5T;
    virtual HRESULT get_TotalCharCount(uint32_t* pVal) = 0;
    virtual HRESULT get_SentenceCount(uint32_t* pVal) = 0;
    virtual HRESULT get_ParagraphCount(uint32_t* pVal) = 0;
    virtual HRESULT get_AverageLengthOfSentence(uint32_t* pVal) = 0;
    virtual HRESULT get_AverageLengthOfPunctuation(uint32_t* pVal) = 0;
    virtual HRESULT get_RateOfKanji(uint32_t* pVal) = 0;
    virtual HRESULT get_RateOfKatakana(uint32_t* pVal) = 0;
    // The four Dx members repeat the averages and rates above as double. A uint32_t has no
    // fractional part, whereas a double holds a value such as 12.5 as it is.
    virtual HRESULT get_AverageLengthOfSentenceDx(double* pVal) = 0;
    virtual HRESULT get_AverageLengthOfPunctuationDx(double* pVal) = 0;
    virtual HRESULT get_RateOfKanjiDx(double* pVal) = 0;
    virtual HRESULT get_RateOfKatakanaDx(double* pVal) = 0;

protected:
    ~IZmReadabilityRes5T() = default;
};

class IZmProofErrorInfo5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmProofErrorInfo5T;
    virtual HRESULT get_Code(uint32_t* pVal) = 0;
    virtual HRESULT get_Pos(uint32_t* pVal) = 0;

protected:
    ~IZmProofErrorInfo5T() = default;
};

class IZmDicWord5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmDicWord5T;
    virtual HRESULT get_Yomi(BSTR* pVal) = 0;
    virtual HRESULT put_Yomi(BSTR value) = 0;
    virtual HRESULT get_Hyoki(BSTR* pVal) = 0;
    virtual HRESULT put_Hyoki(BSTR value) = 0;
    virtual HRESULT get_Part(BSTR* pVal) = 0;
    virtual HRESULT put_Part(BSTR value) = 0;
    virtual HRESULT get_Reason(BSTR* pVal) = 0;
    virtual HRESULT put_Reason(BSTR value) = 0;
    virtual HRESULT get_Comment(BSTR* pVal) = 0;
    virtual HRESULT put_Comment(BSTR value) = 0;
    // The only property here without a put: a client cannot hand over a new list, but has to work
    // through the object returned. IZmAlternatives5T has an Add for this.
    virtual HRESULT get_Alternatives(IUnknown** pVal) = 0;
    virtual HRESULT get_Cost(uint16_t* pVal) = 0;
    virtual HRESULT put_Cost(uint16_t value) = 0;
    virtual HRESULT get_Level(uint16_t* pVal) = 0;
    virtual HRESULT put_Level(uint16_t value) = 0;

protected:
    ~IZmDicWord5T() = default;
};

class IZmDicWords5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmDicWords5T;

protected:
    ~IZmDicWords5T() = default;
};

class IZmIgnoreKeys5T : public IZmCollection {
public:
    static constexpr Iid iid = IID_IZmIgnoreKeys5T;

protected:
    ~IZmIgnoreKeys5T() = default;
};

// The user-dictionary utility: names, creates and maintains a proofreading user dictionary.
class IZmUserDicUtil5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmUserDicUtil5T;
    virtual HRESULT SetDicPath(BSTR id, BSTR dicPath, BSTR password) = 0;
    virtual HRESULT GetDicPath(BSTR id, BSTR* dicPath) = 0;
    virtual HRESULT GetDicInfo(BSTR dicPath, BSTR* title, BSTR* summary, BSTR* copyright) = 0;
    virtual HRESULT ClearDicPath() = 0;
    virtual HRESULT CreateDic(BSTR dicPath, BSTR title, BSTR summary, BSTR copyright, BSTR password) = 0;
    virtual HRESULT AppendWord(IUnknown* word) = 0;
    // Both words have the same type, so swapping the entry to change and its new content compiles
    // without complaint.
    virtual HRESULT EditWord(IUnknown* src, IUnknown* dst) = 0;
    virtual HRESULT DeleteWord(IUnknown* word) = 0;
    virtual HRESULT AppendIgnoreKey(IUnknown* ignore) = 0;
    virtual HRESULT DeleteIgnoreKey(IUnknown* ignore) = 0;
    virtual HRESULT GetWords(uint32_t tag, IUnknown** words) = 0;
    virtual HRESULT GetIgnoreKeys(uint32_t tag, IUnknown** keys) = 0;
    virtual HRESULT ClearIgnoreKeys(uint32_t tag) = 0;
    // Words and ignore keys have separate paths and separate counts. openMode and encodeMode are
    // neighbours of the same type, so their order needs care at each call.
    virtual HRESULT ExportText(uint32_t tag, BSTR filePath, BSTR ignoresPath, uint16_t openMode, uint16_t encodeMode,
                               BSTR start, BSTR end, int32_t* outCount, int32_t* outIgnoresCount) = 0;
    // One HRESULT cannot describe an import that succeeds in part, so the entries taken and
    // refused are counted separately, for words and again for ignore keys.
    virtual HRESULT ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                               int32_t* countSucceeded, int32_t* countFailed, int32_t* countIgnoreSucceeded,
                               int32_t* countIgnoreFailed) = 0;
    virtual HRESULT ImportDic(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, BSTR logIgnoresPath,
                              uint16_t logOpenMode, uint16_t ignoreMode, int32_t* countSucceeded, int32_t* countFailed,
                              int32_t* countIgnoreSucceeded, int32_t* countIgnoreFailed) = 0;
    // Has one pair of counts where ImportDic has two, since it reports nothing about ignore keys.
    // importComments is a VARIANT_BOOL, so pass -1 for true.
    virtual HRESULT ImportNuvikDic(uint32_t tag, BSTR nuvikDicPath, BSTR logPath, uint16_t logOpenMode,
                                   VARIANT_BOOL importComments, int32_t* countSucceeded, int32_t* countFailed) = 0;
    virtual HRESULT OptimizeDic(uint32_t tag) = 0;
    virtual HRESULT GetUserDicVer(BSTR dicPath, uint32_t* ver) = 0;
    virtual HRESULT GetNuvikUserDicName(BSTR* nuvikDicPath) = 0;
    virtual HRESULT GetErrorInfo(IUnknown** errorInfo) = 0;
    virtual HRESULT GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) = 0;

protected:
    ~IZmUserDicUtil5T() = default;
};

class IZmUserDicUtil5T2 : public IZmUserDicUtil5T {
public:
    static constexpr Iid iid = IID_IZmUserDicUtil5T2;
    // Slot 29, after the 22 members of the base. It takes the key as two strings where
    // AppendIgnoreKey takes an object, so a key kept as text can be added without creating one.
    virtual HRESULT AppendIgnoreKeyFromRecordInfo(BSTR textKey, BSTR recordInfo) = 0;

protected:
    ~IZmUserDicUtil5T2() = default;
};

// The events interface of the dictionary utilities: dispatch only, member Progress (dispatch identifier 1).
struct DictionaryUtilityEvents {
    // No iid is declared here, unlike in ProofreadEvents, so code that needs the identifier of the
    // events interface must get it elsewhere.
    static constexpr ferro::platform::com::DISPID kProgress = 1;
};

// Elements are strings, so get_Item hands out a BSTR and the class cannot derive from
// IZmCollection. There, this get_Item would be a new overload in a further slot, leaving the
// IUnknown form still pure. The slots match those of IZmCollection, but the pointer types do not,
// so the two must not be interchanged.
class IZmSpells5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmSpells5T;
    virtual HRESULT get__NewEnum(IUnknown** ppEnum) = 0;
    virtual HRESULT get_Item(int32_t index, BSTR* pVal) = 0;
    virtual HRESULT get_Count(int32_t* pVal) = 0;

protected:
    ~IZmSpells5T() = default;
};

// The spelling-dictionary utility: names, creates and maintains the English spelling dictionaries.
class IZmSpellDicUtil5T : public IDispatch {
public:
    static constexpr Iid iid = IID_IZmSpellDicUtil5T;
    virtual HRESULT SetDicPath(BSTR id, BSTR dicPath) = 0;
    virtual HRESULT GetDicPath(BSTR id, BSTR* dicPath) = 0;
    virtual HRESULT GetDicInfo(BSTR dicPath, BSTR* title) = 0;
    virtual HRESULT ClearDicPath() = 0;
    virtual HRESULT CreateDic(BSTR path, BSTR title) = 0;
    // Words pass as plain strings here, whereas IZmUserDicUtil5T takes them as objects.
    virtual HRESULT AppendWord(BSTR word) = 0;
    virtual HRESULT DeleteWord(BSTR word) = 0;
    virtual HRESULT InvalidateWord(BSTR word) = 0;
    virtual HRESULT ValidateWord(BSTR word) = 0;
    virtual HRESULT AppendIgnoreWord(BSTR word) = 0;
    virtual HRESULT DeleteIgnoreWord(BSTR word) = 0;
    virtual HRESULT ClearIgnoreWords() = 0;
    // Replacement pairs can be added singly but only removed all together, by ClearReplaces; this
    // interface has no member that lists them.
    virtual HRESULT AppendReplace(BSTR src, BSTR dst) = 0;
    virtual HRESULT ClearReplaces() = 0;
    virtual HRESULT GetWords(IUnknown** words) = 0;
    virtual HRESULT GetInvalidWords(IUnknown** words) = 0;
    virtual HRESULT GetIgnoreWords(IUnknown** words) = 0;
    virtual HRESULT ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                               int32_t* countSucceeded, int32_t* countFailed) = 0;
    virtual HRESULT ImportDic(uint32_t tag, BSTR dicPath, BSTR logPath, uint16_t logOpenMode, int32_t* countSucceeded,
                              int32_t* countFailed) = 0;
    virtual HRESULT OptimizeDic(uint32_t tag) = 0;
    virtual HRESULT GetErrorInfo(IUnknown** errorInfo) = 0;
    virtual HRESULT GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) = 0;
    // The last three members add a password to SetDicPath, CreateDic and ImportDic, which keep
    // their slots 7, 11 and 25.
    virtual HRESULT SetDicPath2(BSTR id, BSTR dicPath, BSTR password) = 0;
    virtual HRESULT CreateDic2(BSTR dicPath, BSTR title, BSTR password) = 0;
    // The password is the third argument, ahead of logPath, and not the last. Both are BSTRs, so a
    // call adapted from ImportDic with the two swapped would still compile.
    virtual HRESULT ImportDic2(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, uint16_t logOpenMode,
                               int32_t* countSucceeded, int32_t* countFailed) = 0;

protected:
    ~IZmSpellDicUtil5T() = default;
};

}  // namespace zmprf::com
