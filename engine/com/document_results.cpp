/*
 * Turns the finished results of the document-wide checks into objects that automation clients can
 * read. Data flows one way: a collection's fill walks the engine's result, creates one object per
 * element and hands each its source through init or a nested fill, after which getters answer from
 * the copied fields. Groups hold members, so variants and frequent words are built two levels
 * deep, and a failure at the lower level empties the upper one too. Objects must be filled before
 * they are handed out, since until then their getters give the defaults of the fields. Late-bound
 * calls reach the same getters through one static dispatch table per class.
 */
#include "engine/com/document_results.h"

#include "engine/com/out_values.h"
#include "engine/com/style_results.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

// Fills a collection with one new element object per engine element; a missing element gives E_UNEXPECTED
// and on any failure the collection is left empty.
template <class Collection, class Element, class Interface, class Source, class Init>
HRESULT fillWith(Collection& collection, const Source& source, Init init) {
    // Emptying first makes a second fill replace the earlier elements instead of adding to them.
    collection.clearElements();
    for (uint32_t i = 0; i < source.count(); ++i) {
        const auto* engineElement = source.at(i);
        // This preset is the answer for a null engine element: creation and init below are both
        // skipped, so E_UNEXPECTED reaches the failure check unchanged.
        HRESULT hr = E_UNEXPECTED;
        ObjectPtr<Element> element;
        if (engineElement) hr = Object<Element>::create(element);
        // Init runs before the element is appended, so the collection never holds a half-filled
        // object. For the nested collections init is itself a fill, and its failure code is passed
        // on from here.
        if (succeeded(hr)) hr = init(*element.get(), *engineElement);
        if (failed(hr)) {
            // Elements appended in earlier rounds go as well: if the third of five fails, the
            // caller finds none rather than two.
            collection.clearElements();
            return hr;
        }
        // The cast selects the element's interface base. The element class has several bases, so
        // the pointer must be converted by type and not merely reinterpreted.
        collection.appendElement(static_cast<Interface*>(element.get()));
    }
    return S_OK;
}

}  // namespace

// Zero and negative values are caught first, because converting a negative double to an unsigned
// integer is undefined. For example, 2.5 becomes 3.0 and gives 3, 2.4 becomes 2.9 and gives 2, and
// -3 gives 0.
uint32_t roundHalfUp(double value) { return value <= 0 ? 0 : static_cast<uint32_t>(value + 0.5); }

// ---- CVariation ----

const DispatchTable& CVariation::dispatchTable() {
    using I = IZmVariation5T;
    // Ties each dispatch id to the interface method that serves it. The ids must agree with those
    // in the name list below, since a late-bound caller first turns a name into an id and then
    // invokes by that id.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Text>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Range>},
        {3, MemberKind::method, memberCall<I, &I::MakeTextForReplace>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_IsWrong>},
        {5, MemberKind::propertyGet, memberCall<I, &I::get_ID>},
    };
    // Member and parameter names share this list. For a member the number is its dispatch id, and
    // both the property name and its get_ form lead to the same one; for a parameter it is the
    // zero-based position, so Alternative is 0 as the first argument of MakeTextForReplace.
    static const NameEntry names[] = {
        {u"Text", 1},        {u"pVal", 0},      {u"get_Text", 1},
        {u"Range", 2},       {u"get_Range", 2}, {u"MakeTextForReplace", 3},
        {u"Alternative", 0}, {u"IsWrong", 4},   {u"get_IsWrong", 4},
        {u"ID", 5},          {u"get_ID", 5},
    };
    // Built once, on the first call, and shared by all objects of the class. The two arrays it is
    // built from are static too, so they live as long as the table.
    static const DispatchTable table{findInterfaceDescription(IID_IZmVariation5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

// IDispatch is reached by way of IZmVariation5T, so early-bound and late-bound callers end up at
// the same methods.
InterfaceEntry CVariation::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmVariation5T>(this), entry<IDispatch, IZmVariation5T>(this));
}

HRESULT CVariation::get_Text(BSTR* pVal) { return copyText(text_, pVal); }
// The fields hold a start and an exclusive end, while makeRange takes a start and a length, hence
// the subtraction.
HRESULT CVariation::get_Range(IUnknown** pVal) { return makeRange(start_, end_ - start_, pVal); }
HRESULT CVariation::MakeTextForReplace(BSTR alternative, BSTR* pVal) {
    // The pointer is checked before any text is composed, and the caller's value is set to null
    // before the work starts, so it holds no stale string if the work does not finish.
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // The position and line-break text were saved by init from the variant itself; the caller
    // supplies just the replacement wording.
    return copyText(composeReplacement(bstrView(alternative), insertPosition_, insertText_), pVal);
}
HRESULT CVariation::get_IsWrong(VARIANT_BOOL* pVal) {
    // The flag is stored as 0 or 1 but must leave as a VARIANT_BOOL, where true is -1, so it is
    // translated and not cast.
    return copyValue<VARIANT_BOOL>(isWrong_ != 0 ? VARIANT_TRUE : VARIANT_FALSE, pVal);
}
HRESULT CVariation::get_ID(int32_t* pVal) { return copyValue(id_, pVal); }

// Copies every value the getters need, so that no getter has to go back to the engine element.
void CVariation::init(const VariationElement& element) {
    text_ = element.getText();
    id_ = element.getVariantIndex();
    const TextRange range = element.getRange();
    start_ = range.start;
    // The end is exclusive: start 10 with length 3 is stored as 10 and 13, and get_Range turns
    // that back into length 3.
    end_ = range.start + range.length;
    // One call delivers two values that belong together: the position is returned and the text is
    // written into insertText_. MakeTextForReplace needs both from the same element.
    insertPosition_ = element.getLineBreak(insertText_);
    isWrong_ = element.isReplaceTarget() ? 1 : 0;
}

// ---- CVariationResult, CVariationResults ----

const DispatchTable& CVariationResult::dispatchTable() {
    using I = IZmVariationResult5T;
    // The ids -4 and 0 are fixed by the automation standard: -4 is the enumerator that a For Each
    // loop asks for, and 0 is the default member, which lets a script index the collection
    // directly. They must not be renumbered.
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    // The shared name list is enough here because the interface adds no member beyond the three
    // standard ones.
    static const DispatchTable table{findInterfaceDescription(IID_IZmVariationResult5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CVariationResult::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmVariationResult5T>(this), entry<IDispatch, IZmVariationResult5T>(this));
}

// The init step always succeeds, so a failure here comes from a null variant or from creating its
// object.
HRESULT CVariationResult::fill(const VariationGroup& group) {
    return fillWith<CVariationResult, CVariation, IZmVariation5T>(*this, group,
                                                                  [](CVariation& v, const VariationElement& e) {
                                                                      v.init(e);
                                                                      return S_OK;
                                                                  });
}

const DispatchTable& CVariationResults::dispatchTable() {
    using I = IZmVariationResults5T;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmVariationResults5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CVariationResults::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmVariationResults5T>(this), entry<IDispatch, IZmVariationResults5T>(this));
}

// Each group object fills itself with its variants before it joins this collection. If the second
// of three groups fails, the first, already complete, is dropped too and the caller gets that
// group's error code.
HRESULT CVariationResults::fill(const VariationResult& result) {
    return fillWith<CVariationResults, CVariationResult, IZmVariationResult5T>(
        *this, result, [](CVariationResult& r, const VariationGroup& g) { return r.fill(g); });
}

// ---- CParenthesisResult, CParenthesisResults ----

const DispatchTable& CParenthesisResult::dispatchTable() {
    using I = IZmParenthesisResult5T;
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Reason>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Open>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_Close>},
    };
    // The name pVal is listed once and serves all three getters, as it is the first and sole
    // parameter of each.
    static const NameEntry names[] = {
        {u"Reason", 1},   {u"pVal", 0},  {u"get_Reason", 1}, {u"Open", 2},
        {u"get_Open", 2}, {u"Close", 3}, {u"get_Close", 3},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmParenthesisResult5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CParenthesisResult::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmParenthesisResult5T>(this), entry<IDispatch, IZmParenthesisResult5T>(this));
}

HRESULT CParenthesisResult::get_Reason(BSTR* pVal) { return copyText(reason_, pVal); }
HRESULT CParenthesisResult::get_Open(IUnknown** pVal) { return makeRange(openStart_, openEnd_ - openStart_, pVal); }
HRESULT CParenthesisResult::get_Close(IUnknown** pVal) { return makeRange(closeStart_, closeEnd_ - closeStart_, pVal); }

// Converts the engine's signed positions, where -1 means no bracket, into unsigned start and end
// pairs.
void CParenthesisResult::init(const ParenthesisElement& element) {
    reason_ = element.getReason();
    // Both start at -1, so a position that the call leaves untouched counts as missing.
    int32_t open = -1;
    int32_t close = -1;
    element.getPositions(open, close);
    // The test for -1 must come before the cast, which would otherwise turn it into 4294967295.
    // With open 7 and close -1 the fields become 7 to 8 and 0 to 0. The length tells the cases
    // apart: a real bracket at position 0 is stored as 0 to 1, a missing one as 0 to 0.
    openStart_ = open == -1 ? 0 : static_cast<uint32_t>(open);
    openEnd_ = open == -1 ? 0 : openStart_ + 1;
    closeStart_ = close == -1 ? 0 : static_cast<uint32_t>(close);
    closeEnd_ = close == -1 ? 0 : closeStart_ + 1;
}

const DispatchTable& CParenthesisResults::dispatchTable() {
    using I = IZmParenthesisResults5T;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmParenthesisResults5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CParenthesisResults::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmParenthesisResults5T>(this), entry<IDispatch, IZmParenthesisResults5T>(this));
}

// This result has a single level: the findings are the elements themselves, with no groups
// between.
HRESULT CParenthesisResults::fill(const ParenthesisResult& result) {
    return fillWith<CParenthesisResults, CParenthesisResult, IZmParenthesisResult5T>(
        *this, result, [](CParenthesisResult& r, const ParenthesisElement& e) {
            r.init(e);
            return S_OK;
        });
}

// ---- CFrequentWord, CFrequentWordResult, CFrequentWordResults ----

const DispatchTable& CFrequentWord::dispatchTable() {
    using I = IZmFrequentWord5T2;
    // Ids are local to an interface: 3 is the ID property here but MakeTextForReplace in
    // CVariation, so a table cannot be copied from one class to another unchanged.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Text>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Range>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_ID>},
    };
    static const NameEntry names[] = {
        {u"Text", 1}, {u"pVal", 0}, {u"get_Text", 1}, {u"Range", 2}, {u"get_Range", 2}, {u"ID", 3}, {u"get_ID", 3},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmFrequentWord5T2), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CFrequentWord::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmFrequentWord5T2>(this), entry<IDispatch, IZmFrequentWord5T2>(this));
}

HRESULT CFrequentWord::get_Text(BSTR* pVal) { return copyText(text_, pVal); }
HRESULT CFrequentWord::get_Range(IUnknown** pVal) { return makeRange(start_, end_ - start_, pVal); }
HRESULT CFrequentWord::get_ID(int32_t* pVal) { return copyValue(id_, pVal); }

void CFrequentWord::init(const FrequentWordElement& element) {
    text_ = element.getText();
    id_ = element.getClusterIndex();
    const TextRange range = element.getRange();
    // Stored with an exclusive end, as in CVariation; get_Range derives the length again.
    start_ = range.start;
    end_ = range.start + range.length;
}

const DispatchTable& CFrequentWordResult::dispatchTable() {
    using I = IZmFrequentWordResult5T2;
    // The three standard collection members keep their usual ids, and BaseText takes the next free
    // one, 2.
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_BaseText>},
    };
    // A list of its own replaces kCollectionNames, because BaseText has to be found by name as
    // well. Equal numbers do not clash: Item is 0 as a dispatch id, while Index is 0 and ppUnk is
    // 1 as parameter positions of get_Item.
    static const NameEntry names[] = {
        {u"_NewEnum", -4}, {u"ppEnum", 0},    {u"get__NewEnum", -4}, {u"Item", 0},
        {u"Index", 0},     {u"ppUnk", 1},     {u"get_Item", 0},      {u"Count", 1},
        {u"pVal", 0},      {u"get_Count", 1}, {u"BaseText", 2},      {u"get_BaseText", 2},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmFrequentWordResult5T2), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CFrequentWordResult::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmFrequentWordResult5T2>(this), entry<IDispatch, IZmFrequentWordResult5T2>(this));
}

HRESULT CFrequentWordResult::get_BaseText(BSTR* pVal) { return copyText(baseText_, pVal); }

// Fills two things, the group's base text and its occurrences, and keeps them in step: both are
// set or both are empty.
HRESULT CFrequentWordResult::fill(const FrequentWordGroup& group) {
    baseText_ = group.getBaseText();
    const HRESULT hr = fillWith<CFrequentWordResult, CFrequentWord, IZmFrequentWord5T2>(
        *this, group, [](CFrequentWord& w, const FrequentWordElement& e) {
            w.init(e);
            return S_OK;
        });
    // The shared helper empties just the elements it manages. The base text is this class's own
    // field and must be cleared here, or a failed group would still show its word with no
    // occurrences.
    if (failed(hr)) baseText_.clear();
    return hr;
}

const DispatchTable& CFrequentWordResults::dispatchTable() {
    using I = IZmFrequentWordResults5T2;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmFrequentWordResults5T2), bindings,
                                     kCollectionNames, DispatchStyle::perClass};
    return table;
}

InterfaceEntry CFrequentWordResults::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmFrequentWordResults5T2>(this), entry<IDispatch, IZmFrequentWordResults5T2>(this));
}

// Works like the variant groups: each group fills itself first, and the first failing one ends the
// loop and empties this collection.
HRESULT CFrequentWordResults::fill(const FrequentWordResult& result) {
    return fillWith<CFrequentWordResults, CFrequentWordResult, IZmFrequentWordResult5T2>(
        *this, result, [](CFrequentWordResult& r, const FrequentWordGroup& g) { return r.fill(g); });
}

// ---- CZmReadabilityRes ----

const DispatchTable& CZmReadabilityRes::dispatchTable() {
    using I = IZmReadabilityRes5T;
    // Ids 4 to 7 and 8 to 11 are the same four figures in the same order, first as whole numbers
    // and then as doubles, so each Dx id is its partner's plus 4: RateOfKanji is 6 and
    // RateOfKanjiDx is 10.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_TotalCharCount>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_SentenceCount>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_ParagraphCount>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_AverageLengthOfSentence>},
        {5, MemberKind::propertyGet, memberCall<I, &I::get_AverageLengthOfPunctuation>},
        {6, MemberKind::propertyGet, memberCall<I, &I::get_RateOfKanji>},
        {7, MemberKind::propertyGet, memberCall<I, &I::get_RateOfKatakana>},
        {8, MemberKind::propertyGet, memberCall<I, &I::get_AverageLengthOfSentenceDx>},
        {9, MemberKind::propertyGet, memberCall<I, &I::get_AverageLengthOfPunctuationDx>},
        {10, MemberKind::propertyGet, memberCall<I, &I::get_RateOfKanjiDx>},
        {11, MemberKind::propertyGet, memberCall<I, &I::get_RateOfKatakanaDx>},
    };
    static const NameEntry names[] = {
        {u"TotalCharCount", 1},
        {u"pVal", 0},
        {u"get_TotalCharCount", 1},
        {u"SentenceCount", 2},
        {u"get_SentenceCount", 2},
        {u"ParagraphCount", 3},
        {u"get_ParagraphCount", 3},
        {u"AverageLengthOfSentence", 4},
        {u"get_AverageLengthOfSentence", 4},
        {u"AverageLengthOfPunctuation", 5},
        {u"get_AverageLengthOfPunctuation", 5},
        {u"RateOfKanji", 6},
        {u"get_RateOfKanji", 6},
        {u"RateOfKatakana", 7},
        {u"get_RateOfKatakana", 7},
        {u"AverageLengthOfSentenceDx", 8},
        {u"get_AverageLengthOfSentenceDx", 8},
        {u"AverageLengthOfPunctuationDx", 9},
        {u"get_AverageLengthOfPunctuationDx", 9},
        {u"RateOfKanjiDx", 10},
        {u"get_RateOfKanjiDx", 10},
        {u"RateOfKatakanaDx", 11},
        {u"get_RateOfKatakanaDx", 11},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmReadabilityRes5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CZmReadabilityRes::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmReadabilityRes5T>(this), entry<IDispatch, IZmReadabilityRes5T>(this));
}

HRESULT CZmReadabilityRes::get_TotalCharCount(uint32_t* pVal) { return copyValue(totalCharCount_, pVal); }
HRESULT CZmReadabilityRes::get_SentenceCount(uint32_t* pVal) { return copyValue(sentenceCount_, pVal); }
HRESULT CZmReadabilityRes::get_ParagraphCount(uint32_t* pVal) { return copyValue(paragraphCount_, pVal); }
// Rounding happens on each read and leaves the stored figure alone. A stored 41.5 is answered as
// 42 here and as 41.5 by the Dx getter.
HRESULT CZmReadabilityRes::get_AverageLengthOfSentence(uint32_t* pVal) {
    return copyValue(roundHalfUp(averageLengthOfSentence_), pVal);
}
HRESULT CZmReadabilityRes::get_AverageLengthOfPunctuation(uint32_t* pVal) {
    return copyValue(roundHalfUp(averageLengthOfPunctuation_), pVal);
}
HRESULT CZmReadabilityRes::get_RateOfKanji(uint32_t* pVal) { return copyValue(roundHalfUp(rateOfKanji_), pVal); }
HRESULT CZmReadabilityRes::get_RateOfKatakana(uint32_t* pVal) { return copyValue(roundHalfUp(rateOfKatakana_), pVal); }
// The Dx getters return the stored double unrounded; use these for further arithmetic, since the
// whole-number forms can differ by up to one half.
HRESULT CZmReadabilityRes::get_AverageLengthOfSentenceDx(double* pVal) {
    return copyValue(averageLengthOfSentence_, pVal);
}
HRESULT CZmReadabilityRes::get_AverageLengthOfPunctuationDx(double* pVal) {
    return copyValue(averageLengthOfPunctuation_, pVal);
}
HRESULT CZmReadabilityRes::get_RateOfKanjiDx(double* pVal) { return copyValue(rateOfKanji_, pVal); }
HRESULT CZmReadabilityRes::get_RateOfKatakanaDx(double* pVal) { return copyValue(rateOfKatakana_, pVal); }

// Keeps the averages and rates as doubles; rounding them here would take the fractions away from
// the Dx getters. Nothing in it can fail, so there is no result to check.
void CZmReadabilityRes::init(const ReadabilityResult& r) {
    totalCharCount_ = r.totalCharCount();
    sentenceCount_ = r.sentenceCount();
    paragraphCount_ = r.paragraphCount();
    averageLengthOfSentence_ = r.averageLengthOfSentence();
    averageLengthOfPunctuation_ = r.averageLengthOfPunctuation();
    rateOfKanji_ = r.rateOfKanji();
    rateOfKatakana_ = r.rateOfKatakana();
}

}  // namespace zmprf::com
