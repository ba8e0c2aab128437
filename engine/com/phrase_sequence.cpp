/*
 * Turns the engine's phrase analysis into component objects that hold copies, so their getters
 * read only their own fields. Filling runs from the outside in: fill makes a CPhrase for each
 * engine phrase, and its init makes a CMorpheme for each of its morphemes. A failure at either
 * depth drops the elements made so far and is passed up as the result. Each class also supplies
 * the table that ties dispatch ids and names to its getters.
 */
#include "engine/com/phrase_sequence.h"

#include "engine/com/out_values.h"

namespace zmprf::com {

using namespace ferro::platform::com;

// ---- CMorpheme ----

const DispatchTable& CMorpheme::dispatchTable() {
    using I = IZmMorpheme5T3;
    // The ids must agree with the name table below: a caller that looks up Yomi is given 2, and
    // the entry for 2 must lead to get_Yomi.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Text>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Yomi>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_BaseText>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_Hinshi>},
        {5, MemberKind::propertyGet, memberCall<I, &I::get_Base>},
        {6, MemberKind::propertyGet, memberCall<I, &I::get_Taigen>},
        {7, MemberKind::propertyGet, memberCall<I, &I::get_Particle>},
        {8, MemberKind::propertyGet, memberCall<I, &I::get_Unknown>},
        {9, MemberKind::propertyGet, memberCall<I, &I::get_Conjugate>},
        {10, MemberKind::propertyGet, memberCall<I, &I::get_V5pattern>},
        {11, MemberKind::propertyGet, memberCall<I, &I::get_Conjform>},
    };
    // A property is listed under its bare name and its getter name with the same id. pVal is a
    // parameter name, and its 0 is a position within the call, not a member id; no member 0 is
    // bound above.
    static const NameEntry names[] = {
        {u"Text", 1},           {u"pVal", 0},      {u"get_Text", 1},      {u"Yomi", 2},
        {u"get_Yomi", 2},       {u"BaseText", 3},  {u"get_BaseText", 3},  {u"Hinshi", 4},
        {u"get_Hinshi", 4},     {u"Base", 5},      {u"get_Base", 5},      {u"Taigen", 6},
        {u"get_Taigen", 6},     {u"Particle", 7},  {u"get_Particle", 7},  {u"Unknown", 8},
        {u"get_Unknown", 8},    {u"Conjugate", 9}, {u"get_Conjugate", 9}, {u"V5pattern", 10},
        {u"get_V5pattern", 10}, {u"Conjform", 11}, {u"get_Conjform", 11},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmMorpheme5T3), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CMorpheme::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmMorpheme5T3>(this), entry<IDispatch, IZmMorpheme5T3>(this));
}

HRESULT CMorpheme::get_Text(BSTR* pVal) { return copyText(text_, pVal); }
HRESULT CMorpheme::get_Yomi(BSTR* pVal) { return copyText(yomi_, pVal); }
HRESULT CMorpheme::get_BaseText(BSTR* pVal) { return copyText(baseText_, pVal); }
HRESULT CMorpheme::get_Hinshi(int32_t* pVal) { return copyValue<int32_t>(hinshi_, pVal); }
// This getter and the six below read classes_ by fixed position, so the numbers 0 to 6 must follow
// the order in which init fills the array.
HRESULT CMorpheme::get_Base(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[0]), pVal); }
HRESULT CMorpheme::get_Taigen(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[1]), pVal); }
HRESULT CMorpheme::get_Particle(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[2]), pVal); }
HRESULT CMorpheme::get_Unknown(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[3]), pVal); }
HRESULT CMorpheme::get_Conjugate(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[4]), pVal); }
HRESULT CMorpheme::get_V5pattern(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[5]), pVal); }
HRESULT CMorpheme::get_Conjform(int32_t* pVal) { return copyValue<int32_t>(static_cast<int32_t>(classes_[6]), pVal); }

void CMorpheme::init(const MorphemeInfo& m) {
    text_ = m.text();
    yomi_ = m.reading();
    baseText_ = m.baseText();
    hinshi_ = static_cast<int32_t>(m.posCode());
    // Position is the only link to the getters: baseClass lands in 0 for get_Base, conjugationForm
    // in 6 for get_Conjform. Swapping two entries would still compile but exchange the answers.
    classes_ = {m.baseClass(),       m.taigenClass(),    m.particleClass(),  m.unknownClass(),
                m.conjugationType(), m.conjugationRow(), m.conjugationForm()};
}

// ---- CPhrase ----

const DispatchTable& CPhrase::dispatchTable() {
    using I = IZmPhrase5T3;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Text>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_Hinshi>},
    };
    // Here 0 has two meanings: for Item it is the member id, for Index, ppEnum and pVal the
    // parameter's position. ppUnk is 1 because it follows Index in get_Item.
    static const NameEntry names[] = {
        {u"_NewEnum", -4}, {u"ppEnum", 0},   {u"get__NewEnum", -4}, {u"Item", 0},       {u"Index", 0},
        {u"ppUnk", 1},     {u"get_Item", 0}, {u"Count", 1},         {u"pVal", 0},       {u"get_Count", 1},
        {u"Text", 2},      {u"get_Text", 2}, {u"Hinshi", 3},        {u"get_Hinshi", 3},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmPhrase5T3), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CPhrase::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmPhrase5T3>(this), entry<IDispatch, IZmPhrase5T3>(this));
}

HRESULT CPhrase::get_Text(BSTR* pVal) { return copyText(text_, pVal); }
HRESULT CPhrase::get_Hinshi(int32_t* pVal) { return copyValue<int32_t>(hinshi_, pVal); }

HRESULT CPhrase::init(const PhraseInfo& phrase) {
    // Clearing first lets the same object be filled again without old morphemes staying in front
    // of the new ones.
    text_.clear();
    clearElements();
    text_ = phrase.text();
    hinshi_ = static_cast<int32_t>(phrase.posCode());
    for (uint32_t i = 0; i < phrase.morphemeCount(); ++i) {
        const MorphemeInfo* m = phrase.morphemeAt(i);
        // Starting from E_UNEXPECTED sends a null morpheme into the same failure branch as an
        // object that could not be made, so m is not null at the init call below.
        HRESULT hr = E_UNEXPECTED;
        ObjectPtr<CMorpheme> morpheme;
        if (m) hr = Object<CMorpheme>::create(morpheme);
        if (failed(hr)) {
            text_.clear();
            clearElements();
            return hr;
        }
        morpheme->init(*m);
        appendElement(static_cast<IZmMorpheme5T3*>(morpheme.get()));
    }
    return S_OK;
}

// ---- CPhraseSequence ----

const DispatchTable& CPhraseSequence::dispatchTable() {
    using I = IZmPhraseSequence5T3;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    // The shared collection names are enough here; CPhrase needs its own list because it adds Text
    // and Hinshi.
    static const DispatchTable table{findInterfaceDescription(IID_IZmPhraseSequence5T3), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CPhraseSequence::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmPhraseSequence5T3>(this), entry<IDispatch, IZmPhraseSequence5T3>(this));
}

HRESULT CPhraseSequence::fill(const PhraseInfoSequence& sequence) {
    clearElements();
    for (uint32_t i = 0; i < sequence.count(); ++i) {
        const PhraseInfo* p = sequence.at(i);
        HRESULT hr = E_UNEXPECTED;
        ObjectPtr<CPhrase> phrase;
        if (p) hr = Object<CPhrase>::create(phrase);
        if (succeeded(hr)) hr = phrase->init(*p);
        // All or nothing: if the third of five phrases fails, the two already appended are removed
        // and the caller gets the third one's code.
        if (failed(hr)) {
            clearElements();
            return hr;
        }
        appendElement(static_cast<IZmPhrase5T3*>(phrase.get()));
    }
    return S_OK;
}

}  // namespace zmprf::com
