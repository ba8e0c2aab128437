/*
 * Implements the COM objects that carry dictionary data between the engine's plain records and
 * automation clients. Outward, a fill or set call loads an object with the data of a record, key
 * or word list, and the two object collections make one such object per input entry. Inward,
 * toDicWordRecord rebuilds a record purely through interface calls. For late binding each class
 * pairs its member ids with typed getters and setters in a dispatch table and names its reachable
 * interfaces in findInterface. Getters that hand out objects or enumerators add or pass on one
 * reference, which the caller must release.
 */
#include "engine/com/dictionary_objects.h"

#include "engine/com/out_values.h"
#include "platform/com/enumerator.h"
#include "platform/com/variant.h"

namespace zmprf::com {

using namespace ferro::platform::com;

// ---- CErrorInfo ----

const DispatchTable& CErrorInfo::dispatchTable() {
    using I = IZmProofErrorInfo5T;
    // The ids here must agree with those in names below: a late-bound caller turns a name into an
    // id first and then invokes the id. Code, for example, gives 1, which leads to get_Code.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Code>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Pos>},
    };
    // Names of members carry a member id, while pVal carries a parameter position, so its 0 means
    // the first parameter and not member 0.
    static const NameEntry names[] = {{u"Code", 1}, {u"pVal", 0}, {u"get_Code", 1}, {u"Pos", 2}, {u"get_Pos", 2}};
    // A function-local static is built once, on the first call, even when several threads arrive
    // together.
    static const DispatchTable table{findInterfaceDescription(IID_IZmProofErrorInfo5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

// IDispatch is answered through IZmProofErrorInfo5T, so a client asking for IDispatch gets the
// dual interface and with it the members of the table above.
InterfaceEntry CErrorInfo::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmProofErrorInfo5T>(this), entry<IDispatch, IZmProofErrorInfo5T>(this));
}

HRESULT CErrorInfo::get_Code(uint32_t* pVal) { return copyValue(code_, pVal); }
HRESULT CErrorInfo::get_Pos(uint32_t* pVal) { return copyValue(position_, pVal); }

// Clears *out before creating anything, so a failed creation leaves the caller with null and not a
// stale pointer.
HRESULT makeErrorInfo(uint32_t code, uint32_t position, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ObjectPtr<CErrorInfo> info;
    HRESULT hr = Object<CErrorInfo>::create(info);
    if (failed(hr)) return hr;
    // The values are set before the pointer is handed out, so a client cannot see the object with
    // its initial zeros.
    info->set(code, position);
    *out = static_cast<IZmProofErrorInfo5T*>(info.detach());
    return S_OK;
}

// ---- CDicWord ----

const DispatchTable& CDicWord::dispatchTable() {
    using I = IZmDicWord5T;
    // A readable and writable property has two rows with the same id, told apart by their
    // MemberKind. Alternatives has only a get row: a client changes the candidate list through the
    // list object itself and cannot replace it.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Yomi>},
        {1, MemberKind::propertyPut, memberCall<I, &I::put_Yomi>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Hyoki>},
        {2, MemberKind::propertyPut, memberCall<I, &I::put_Hyoki>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_Part>},
        {3, MemberKind::propertyPut, memberCall<I, &I::put_Part>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_Reason>},
        {4, MemberKind::propertyPut, memberCall<I, &I::put_Reason>},
        {5, MemberKind::propertyGet, memberCall<I, &I::get_Comment>},
        {5, MemberKind::propertyPut, memberCall<I, &I::put_Comment>},
        {6, MemberKind::propertyGet, memberCall<I, &I::get_Alternatives>},
        {7, MemberKind::propertyGet, memberCall<I, &I::get_Cost>},
        {7, MemberKind::propertyPut, memberCall<I, &I::put_Cost>},
        {8, MemberKind::propertyGet, memberCall<I, &I::get_Level>},
        {8, MemberKind::propertyPut, memberCall<I, &I::put_Level>},
    };
    // Each property can be found under its plain name and under its accessor names: Cost, get_Cost
    // and put_Cost all give 7. pVal and Val are the getters' and setters' parameters, both at
    // position 0.
    static const NameEntry names[] = {
        {u"Yomi", 1},    {u"pVal", 0},          {u"Val", 0},          {u"Hyoki", 2},     {u"Part", 3},
        {u"Reason", 4},  {u"Comment", 5},       {u"Alternatives", 6}, {u"Cost", 7},      {u"Level", 8},
        {u"get_Yomi", 1}, {u"put_Yomi", 1},     {u"get_Hyoki", 2},    {u"put_Hyoki", 2}, {u"get_Part", 3},
        {u"put_Part", 3}, {u"get_Reason", 4},   {u"put_Reason", 4},   {u"get_Comment", 5}, {u"put_Comment", 5},
        {u"get_Alternatives", 6}, {u"get_Cost", 7}, {u"put_Cost", 7}, {u"get_Level", 8}, {u"put_Level", 8},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmDicWord5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CDicWord::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmDicWord5T>(this), entry<IDispatch, IZmDicWord5T>(this));
}

// Makes the list that fill uses without a null check, so this has to succeed before a word is
// filled.
HRESULT CDicWord::finalConstruct() {
    HRESULT hr = Object<CAlternatives>::create(alternatives_);
    if (failed(hr)) return hr;
    // Clients add their own candidates through get_Alternatives, so the list must accept changes.
    alternatives_->setReadOnly(false);
    return S_OK;
}

namespace {
// Shared by the text setters. The characters are copied into the field, so the word does not
// depend on the caller's BSTR after the call.
HRESULT putText(std::u16string& field, BSTR value) {
    field = bstrView(value);
    return S_OK;
}
}  // namespace

HRESULT CDicWord::get_Yomi(BSTR* pVal) { return copyText(yomi_, pVal); }
HRESULT CDicWord::put_Yomi(BSTR value) { return putText(yomi_, value); }
HRESULT CDicWord::get_Hyoki(BSTR* pVal) { return copyText(hyoki_, pVal); }
HRESULT CDicWord::put_Hyoki(BSTR value) { return putText(hyoki_, value); }
HRESULT CDicWord::get_Part(BSTR* pVal) { return copyText(part_, pVal); }
HRESULT CDicWord::put_Part(BSTR value) { return putText(part_, value); }
HRESULT CDicWord::get_Reason(BSTR* pVal) { return copyText(reason_, pVal); }
HRESULT CDicWord::put_Reason(BSTR value) { return putText(reason_, value); }
HRESULT CDicWord::get_Comment(BSTR* pVal) { return copyText(comment_, pVal); }
HRESULT CDicWord::put_Comment(BSTR value) { return putText(comment_, value); }
HRESULT CDicWord::get_Cost(uint16_t* pVal) { return copyValue(cost_, pVal); }
HRESULT CDicWord::put_Cost(uint16_t value) {
    cost_ = value;
    return S_OK;
}
HRESULT CDicWord::get_Level(uint16_t* pVal) { return copyValue(level_, pVal); }
HRESULT CDicWord::put_Level(uint16_t value) {
    level_ = value;
    return S_OK;
}

// Hands out the word's own list and not a copy, so candidates a client adds to it belong to this
// word. The added reference is the caller's to release.
HRESULT CDicWord::get_Alternatives(IUnknown** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!alternatives_) return E_UNEXPECTED;
    IZmAlternatives5T* list = alternatives_.get();
    list->AddRef();
    *pVal = list;
    return S_OK;
}

// The texts and numbers replace the old ones, but candidates are added to whatever the list
// already holds. It is therefore meant for a new word, as in CDicWords::fill.
HRESULT CDicWord::fill(const DicWordRecord& record) {
    hyoki_ = record.Hyoki;
    yomi_ = record.Yomi;
    part_ = record.Part;
    reason_ = record.Reason;
    comment_ = record.Comment;
    cost_ = record.Cost;
    level_ = record.Level;
    for (const AlternativeRecord& candidate : record.candidates) {
        HRESULT hr = alternatives_->add(candidate.Hyoki, candidate.Part, candidate.Comment);
        if (failed(hr)) return hr;
    }
    return S_OK;
}

// ---- CDicWords, CIgnoreKeys ----

const DispatchTable& CDicWords::dispatchTable() {
    using I = IZmDicWords5T;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmDicWords5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CDicWords::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmDicWords5T>(this), entry<IDispatch, IZmDicWords5T>(this));
}

// Drops the previous words first, so a failed creation leaves the words made up to that point and
// none of the old ones.
HRESULT CDicWords::fill(const std::vector<DicWordRecord>& records) {
    clearElements();
    for (const DicWordRecord& record : records) {
        ObjectPtr<CDicWord> word;
        HRESULT hr = Object<CDicWord>::create(word);
        if (failed(hr)) return hr;
        word->fill(record);
        // The collection keeps a reference of its own, so the word lives on when the local pointer
        // goes out of scope at the end of this pass.
        appendElement(static_cast<IZmDicWord5T*>(word.get()));
    }
    return S_OK;
}

const DispatchTable& CIgnoreKeys::dispatchTable() {
    using I = IZmIgnoreKeys5T;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmIgnoreKeys5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CIgnoreKeys::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmIgnoreKeys5T>(this), entry<IDispatch, IZmIgnoreKeys5T>(this));
}

// Works like CDicWords::fill: old entries go first, order and duplicates of the input are kept,
// and a failed creation ends the loop with the earlier objects still in the list.
HRESULT CIgnoreKeys::fill(const std::vector<ProofElementKeyImpl>& keys) {
    clearElements();
    for (const ProofElementKeyImpl& key : keys) {
        ObjectPtr<CIgnoreKey> object;
        HRESULT hr = Object<CIgnoreKey>::create(object);
        if (failed(hr)) return hr;
        object->setKey(key);
        appendElement(static_cast<IZmIgnoreKey5T*>(object.get()));
    }
    return S_OK;
}

// ---- CSpells ----

const DispatchTable& CSpells::dispatchTable() {
    using I = IZmSpells5T;
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmSpells5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CSpells::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmSpells5T>(this), entry<IDispatch, IZmSpells5T>(this));
}

// Counterpart of ObjectCollection's enumerator for plain strings: the elements are text variants
// and not objects. They are made from the words at the time of the call, so a later set does not
// change an enumeration already under way.
HRESULT CSpells::get__NewEnum(IUnknown** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    std::vector<Variant> items;
    items.reserve(words_.size());
    for (const std::u16string& word : words_) items.push_back(Variant::text(word));
    IEnumVARIANT* enumerator = nullptr;
    HRESULT hr = createEnumVariant(items, &enumerator);
    if (failed(hr)) return hr;
    *ppEnum = enumerator;
    return S_OK;
}

HRESULT CSpells::get_Item(int32_t index, BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // Zero-based: with three words, 0 to 2 are accepted, while -1 and 3 give E_INVALIDARG. An
    // empty list refuses every index.
    if (index < 0 || static_cast<std::size_t>(index) >= words_.size()) return E_INVALIDARG;
    return copyText(words_[static_cast<std::size_t>(index)], pVal);
}

HRESULT CSpells::get_Count(int32_t* pVal) { return copyValue(static_cast<int32_t>(words_.size()), pVal); }

// ---- conversion ----

namespace {
// Reads one text property through a member pointer, so a single helper serves all five texts. out
// is assigned only after the getter succeeded, and it gets a copy because the view ends with the
// local Bstr.
bool readText(HRESULT (IZmDicWord5T::*getter)(BSTR*), IZmDicWord5T* word, std::u16string& out) {
    Bstr value;
    if (failed((word->*getter)(value.put()))) return false;
    out = value.view();
    return true;
}
}  // namespace

// Fills the record field by field, so a failure leaves it partly overwritten; callers should use
// it only after S_OK. Old candidates are cleared only once the enumerator is in hand, so an
// earlier failure leaves them in place.
HRESULT toDicWordRecord(IUnknown* object, DicWordRecord& record) {
    if (!object) return E_POINTER;
    ComPtr<IZmDicWord5T> word;
    // The object may be a client's own implementation, so a success code with a null pointer is
    // refused as well.
    if (failed(object->QueryInterface(IZmDicWord5T::iid, word.putVoid())) || !word) return E_INVALIDARG;
    if (!readText(&IZmDicWord5T::get_Hyoki, word.get(), record.Hyoki) ||
        !readText(&IZmDicWord5T::get_Yomi, word.get(), record.Yomi) ||
        !readText(&IZmDicWord5T::get_Part, word.get(), record.Part))
        return E_FAIL;
    if (failed(word->get_Level(&record.Level))) return E_FAIL;
    if (!readText(&IZmDicWord5T::get_Reason, word.get(), record.Reason) ||
        !readText(&IZmDicWord5T::get_Comment, word.get(), record.Comment))
        return E_FAIL;
    if (failed(word->get_Cost(&record.Cost))) return E_FAIL;
    ComPtr<IUnknown> alternatives;
    if (failed(word->get_Alternatives(alternatives.put())) || !alternatives) return E_FAIL;
    // The property is typed IUnknown, so the list interface has to be queried for; an object of
    // another kind ends in E_FAIL.
    ComPtr<IZmAlternatives5T> list = alternatives.as<IZmAlternatives5T>();
    if (!list) return E_FAIL;
    ComPtr<IUnknown> enumUnknown;
    if (failed(list->get__NewEnum(enumUnknown.put())) || !enumUnknown) return E_FAIL;
    ComPtr<IEnumVARIANT> enumerator = enumUnknown.as<IEnumVARIANT>();
    if (!enumerator) return E_FAIL;
    record.candidates.clear();
    for (;;) {
        Variant item;
        ULONG fetched = 0;
        HRESULT hr = enumerator->Next(1, &item, &fetched);
        if (failed(hr)) return E_FAIL;
        // S_FALSE is the normal end of the enumeration. Testing fetched too keeps an enumerator
        // that reports success without delivering anything from looping forever.
        if (hr == S_FALSE || fetched == 0) break;
        // Accepts both object variants, since a foreign list may deliver either. Another type,
        // such as a string, becomes null and fails below, as does an object variant holding null.
        // The pointer is borrowed from item and holds no reference of its own.
        IUnknown* element = item.vt == VT_DISPATCH ? static_cast<IUnknown*>(item.pdispVal)
                            : item.vt == VT_UNKNOWN ? item.punkVal
                                                    : nullptr;
        if (!element) return E_FAIL;
        ComPtr<IZmAlternative5T> candidate;
        if (failed(element->QueryInterface(IZmAlternative5T::iid, candidate.putVoid())) || !candidate) return E_FAIL;
        AlternativeRecord out;
        Bstr hyoki, part, comment;
        // All three texts are read before the entry is appended, so the record never receives a
        // half-read candidate. Candidates from earlier passes do stay in it when this one fails.
        if (failed(candidate->get_Hyoki(hyoki.put())) || failed(candidate->get_Part(part.put())) ||
            failed(candidate->get_Comment(comment.put())))
            return E_FAIL;
        out.Hyoki = hyoki.view();
        out.Part = part.view();
        out.Comment = comment.view();
        record.candidates.push_back(std::move(out));
    }
    return S_OK;
}

}  // namespace zmprf::com
