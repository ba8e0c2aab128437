/*
 * Turns the engine's findings into objects that clients read through component interfaces.
 * CStyleResult::init copies one ProofElement into plain fields and builds its read-only candidate
 * list, so later getters work on the copy and not on the engine's element. Range and ignore-key
 * objects are made anew on every request, while the candidate list is built once and shared by
 * reference. Comparing findings comes down to comparing ignore keys, which resolveKey unwraps from
 * the client's pointer. The static dispatch tables serve calls by name or number, and the
 * findInterface maps decide which interfaces each object admits to.
 */
#include "engine/com/style_results.h"

#include <algorithm>

#include "engine/core/ignore_key_archive.h"
#include "engine/com/out_values.h"

namespace zmprf::com {

using namespace ferro::platform::com;

std::u16string composeReplacement(std::u16string_view candidate, uint32_t insertPosition,
                                  std::u16string_view insertText) {
    // Clamps the position to the candidate's length, because substr throws std::out_of_range for a
    // start beyond the end. With a candidate of 3 units and position 5, k is 3: the whole
    // candidate comes first, the insert text last, and the final substr(3) is empty. Position 0
    // puts the insert text in front.
    const size_t k = std::min<size_t>(candidate.size(), insertPosition);
    std::u16string result(candidate.substr(0, k));
    result += insertText;
    result += candidate.substr(k);
    return result;
}

// ---- CRange ----

const DispatchTable& CRange::dispatchTable() {
    // Function-local statics are built on the first call, in the order written, so both arrays
    // exist before the table that is constructed from them.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<IZmRange5T, &IZmRange5T::get_Start>},
        {2, MemberKind::propertyGet, memberCall<IZmRange5T, &IZmRange5T::get_End>},
        {3, MemberKind::propertyGet, memberCall<IZmRange5T, &IZmRange5T::get_Length>},
    };
    // Two kinds of names share this list: members carry the number used in the bindings above,
    // while the parameter name pVal carries its position in the argument list, here 0. A 0 in this
    // table therefore does not name a member.
    static const NameEntry names[] = {{u"Start", 1},   {u"pVal", 0},   {u"get_Start", 1}, {u"End", 2},
                                      {u"get_End", 2}, {u"Length", 3}, {u"get_Length", 3}};
    static const DispatchTable table{findInterfaceDescription(IID_IZmRange5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

// IDispatch is reached by way of IZmRange5T, so a client asking for either one gets the same dual
// interface.
InterfaceEntry CRange::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmRange5T>(this), entry<IDispatch, IZmRange5T>(this));
}

HRESULT CRange::get_Start(uint32_t* pVal) { return copyValue(start_, pVal); }
// The end is exclusive, one past the last unit: start 3 and length 3 give 6.
HRESULT CRange::get_End(uint32_t* pVal) { return copyValue(start_ + length_, pVal); }
HRESULT CRange::get_Length(uint32_t* pVal) { return copyValue(length_, pVal); }

// The out-pointer is cleared before anything can fail, so a caller never reads a stale pointer
// after an error. The range is filled in while the local pointer still owns it; detach then hands
// that reference to the caller, who must release it.
HRESULT makeRange(uint32_t start, uint32_t length, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ObjectPtr<CRange> range;
    HRESULT hr = Object<CRange>::create(range);
    if (failed(hr)) return hr;
    range->set(start, length);
    *out = static_cast<IZmRange5T*>(range.detach());
    return S_OK;
}

// ---- CAlternative ----

const DispatchTable& CAlternative::dispatchTable() {
    using I = IZmAlternative5T;
    // A getter and its setter share one number and differ only in the member kind, so the pair
    // must stay together when a number changes.
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Hyoki>},
        {1, MemberKind::propertyPut, memberCall<I, &I::put_Hyoki>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Part>},
        {2, MemberKind::propertyPut, memberCall<I, &I::put_Part>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_Comment>},
        {3, MemberKind::propertyPut, memberCall<I, &I::put_Comment>},
    };
    static const NameEntry names[] = {{u"Hyoki", 1},       {u"pVal", 0},       {u"get_Hyoki", 1}, {u"put_Hyoki", 1},
                                      {u"Part", 2},        {u"get_Part", 2},   {u"put_Part", 2},  {u"Comment", 3},
                                      {u"get_Comment", 3}, {u"put_Comment", 3}};
    static const DispatchTable table{findInterfaceDescription(IID_IZmAlternative5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

// IProvideClassInfo is a second interface branch beside the dual one, with its own IUnknown base.
// Naming IZmAlternative5T as the path to IDispatch keeps that conversion on the dual branch.
InterfaceEntry CAlternative::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmAlternative5T>(this), entry<IDispatch, IZmAlternative5T>(this),
                        entry<IProvideClassInfo>(this));
}

HRESULT CAlternative::get_Hyoki(BSTR* pVal) { return copyText(hyoki_, pVal); }
HRESULT CAlternative::get_Part(BSTR* pVal) { return copyText(part_, pVal); }
HRESULT CAlternative::get_Comment(BSTR* pVal) { return copyText(comment_, pVal); }
HRESULT CAlternative::put_Hyoki(BSTR value) { return put(hyoki_, value); }
HRESULT CAlternative::put_Part(BSTR value) { return put(part_, value); }
HRESULT CAlternative::put_Comment(BSTR value) { return put(comment_, value); }

// The single gate for the three setters. Candidates inside a finding are read-only because their
// list passes its flag on; one that a client creates keeps the default false and can be written. A
// refused write leaves the field as it was.
HRESULT CAlternative::put(std::u16string& field, BSTR value) {
    if (readOnly_) return DISP_E_BADPARAMCOUNT;
    field = bstrView(value);
    return S_OK;
}

// The description is looked up by class id, and when there is none *info stays null beside
// TYPE_E_ELEMENTNOTFOUND.
HRESULT CAlternative::GetClassInfo(ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    const ClassDescription* description = findClassDescription(CLSID_CAlternative);
    return description ? createTypeInfo(*description, info) : TYPE_E_ELEMENTNOTFOUND;
}

// Fills the texts without looking at the read-only flag, which lets the list populate a candidate
// that clients cannot change.
void CAlternative::set(std::u16string hyoki, std::u16string part, std::u16string comment) {
    hyoki_ = std::move(hyoki);
    part_ = std::move(part);
    comment_ = std::move(comment);
}

// ---- CAlternatives ----

const DispatchTable& CAlternatives::dispatchTable() {
    using I = IZmAlternatives5T;
    // By the automation convention, -4 is the enumerator that for-each loops ask for and 0 is the
    // default member, so these two numbers cannot be reassigned freely.
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
        {2, MemberKind::method, memberCall<I, &I::Add>},
    };
    // Hyoki, Part and Comment are the parameters of Add at positions 0, 1 and 2, not members. The
    // same number can thus appear with two meanings: 2 is both the position of Comment and the
    // number of Add.
    static const NameEntry names[] = {
        {u"_NewEnum", -4}, {u"ppEnum", 0},   {u"get__NewEnum", -4}, {u"Item", 0}, {u"Index", 0},
        {u"ppUnk", 1},     {u"get_Item", 0}, {u"Count", 1},         {u"pVal", 0}, {u"get_Count", 1},
        {u"Hyoki", 0},     {u"Part", 1},     {u"Comment", 2},       {u"Add", 2},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmAlternatives5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CAlternatives::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmAlternatives5T>(this), entry<IDispatch, IZmAlternatives5T>(this));
}

// The entry for clients, which checks the flag; init uses the lower-case add, which does not, to
// fill a list that is already read-only.
HRESULT CAlternatives::Add(BSTR hyoki, BSTR part, BSTR comment) {
    if (readOnly_) return DISP_E_BADPARAMCOUNT;
    return add(std::u16string(bstrView(hyoki)), std::u16string(bstrView(part)), std::u16string(bstrView(comment)));
}

HRESULT CAlternatives::add(const std::u16string& hyoki, const std::u16string& part, const std::u16string& comment) {
    ObjectPtr<CAlternative> alternative;
    HRESULT hr = Object<CAlternative>::create(alternative);
    if (failed(hr)) return hr;
    // The flag is copied into the candidate at this moment and is not looked up in the list later.
    alternative->setReadOnly(readOnly_);
    alternative->set(hyoki, part, comment);
    appendElement(static_cast<IZmAlternative5T*>(alternative.get()));
    return S_OK;
}

// Elements are dropped because each one holds the flag it was created with; keeping them would
// leave candidates that disagree with their list. Call this before adding, as anything added
// earlier is lost.
void CAlternatives::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    clearElements();
}

// ---- CIgnoreKey ----

const DispatchTable& CIgnoreKey::dispatchTable() {
    using I = IZmIgnoreKey5T;
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_FunctionName>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_TextKey>},
        {3, MemberKind::method, memberCall<I, &I::IsSameAs>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_RecordInfo>},
    };
    // One and Val are the parameters of IsSameAs at positions 0 and 1; the other small numbers
    // beside member names are member numbers.
    static const NameEntry names[] = {
        {u"FunctionName", 1}, {u"pVal", 0}, {u"get_FunctionName", 1}, {u"TextKey", 2},    {u"get_TextKey", 2},
        {u"One", 0},          {u"Val", 1},  {u"IsSameAs", 3},         {u"RecordInfo", 4}, {u"get_RecordInfo", 4}};
    static const DispatchTable table{findInterfaceDescription(IID_IZmIgnoreKey5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

// The IIgnoreKeyAccess entry is what resolveKey asks for. Without it every key object would be
// refused with E_INVALIDARG, and comparisons of keys and findings would fail.
InterfaceEntry CIgnoreKey::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmIgnoreKey5T>(this), entry<IDispatch, IZmIgnoreKey5T>(this),
                        entry<IIgnoreKeyAccess>(this));
}

HRESULT CIgnoreKey::get_FunctionName(BSTR* pVal) { return copyText(key_.functionName, pVal); }
HRESULT CIgnoreKey::get_TextKey(BSTR* pVal) { return copyText(key_.textKey, pVal); }
HRESULT CIgnoreKey::get_RecordInfo(BSTR* pVal) { return copyText(recordInfo(key_), pVal); }

// The result is set to VARIANT_FALSE before the pointers are checked, so a caller who passes a
// null object still gets a defined value. Comparing archives makes everything archiveIgnoreKey
// writes count, not just the two texts that have getters.
HRESULT CIgnoreKey::IsSameAs(IUnknown* one, VARIANT_BOOL* val) {
    if (val) *val = VARIANT_FALSE;
    if (!val || !one) return E_POINTER;
    const ProofElementKeyImpl* other = nullptr;
    HRESULT hr = resolveKey(one, &other);
    if (failed(hr)) return hr;
    *val = archiveIgnoreKey(key_) == archiveIgnoreKey(*other) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Asks twice on purpose: the first query shows that the object is an ignore key at all, the second
// that it can give direct access to its stored key. An IZmIgnoreKey5T implemented by a client
// passes the first and fails the second, giving E_INVALIDARG.
HRESULT resolveKey(IUnknown* object, const ProofElementKeyImpl** key) {
    if (!object || !key) return E_POINTER;
    *key = nullptr;
    ComPtr<IZmIgnoreKey5T> asKey;
    if (failed(object->QueryInterface(IZmIgnoreKey5T::iid, asKey.putVoid())) || !asKey) return E_INVALIDARG;
    ComPtr<IIgnoreKeyAccess> access;
    if (failed(object->QueryInterface(IIgnoreKeyAccess::iid, access.putVoid())) || !access) return E_INVALIDARG;
    *key = &access->key();  // the caller's reference to `object` keeps it alive
    return S_OK;
}

// ---- CStyleResult ----

const DispatchTable& CStyleResult::dispatchTable() {
    using I = IZmStyleResult5T;
    static const MemberBinding bindings[] = {
        {1, MemberKind::propertyGet, memberCall<I, &I::get_FunctionID>},
        {2, MemberKind::propertyGet, memberCall<I, &I::get_Text>},
        {3, MemberKind::propertyGet, memberCall<I, &I::get_Reason>},
        {4, MemberKind::propertyGet, memberCall<I, &I::get_Detail>},
        {5, MemberKind::propertyGet, memberCall<I, &I::get_Comment>},
        {6, MemberKind::propertyGet, memberCall<I, &I::get_IsIgnorable>},
        {7, MemberKind::propertyGet, memberCall<I, &I::get_Alternatives>},
        {8, MemberKind::propertyGet, memberCall<I, &I::get_IgnoreKey>},
        {9, MemberKind::propertyGet, memberCall<I, &I::get_Range>},
        {10, MemberKind::method, memberCall<I, &I::IsSameAs>},
        {11, MemberKind::method, memberCall<I, &I::IsSimilarTo>},
        {12, MemberKind::method, memberCall<I, &I::MakeTextForReplace>},
        {13, MemberKind::propertyGet, memberCall<I, &I::get_Level>},
    };
    // Lists member names only; the parameters of IsSameAs, IsSimilarTo and MakeTextForReplace have
    // no entries here, unlike in the tables above.
    static const NameEntry names[] = {
        {u"FunctionID", 1},
        {u"get_FunctionID", 1},
        {u"Text", 2},
        {u"get_Text", 2},
        {u"Reason", 3},
        {u"get_Reason", 3},
        {u"Detail", 4},
        {u"get_Detail", 4},
        {u"Comment", 5},
        {u"get_Comment", 5},
        {u"IsIgnorable", 6},
        {u"get_IsIgnorable", 6},
        {u"Alternatives", 7},
        {u"get_Alternatives", 7},
        {u"IgnoreKey", 8},
        {u"get_IgnoreKey", 8},
        {u"Range", 9},
        {u"get_Range", 9},
        {u"IsSameAs", 10},
        {u"IsSimilarTo", 11},
        {u"MakeTextForReplace", 12},
        {u"Level", 13},
        {u"get_Level", 13},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmStyleResult5T), bindings, names,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CStyleResult::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmStyleResult5T>(this), entry<IDispatch, IZmStyleResult5T>(this));
}

HRESULT CStyleResult::get_FunctionID(uint16_t* pVal) { return copyValue(functionId_, pVal); }
HRESULT CStyleResult::get_Text(BSTR* pVal) { return copyText(text_, pVal); }
HRESULT CStyleResult::get_Reason(BSTR* pVal) { return copyText(reason_, pVal); }
HRESULT CStyleResult::get_Detail(BSTR* pVal) { return copyText(detail_, pVal); }
HRESULT CStyleResult::get_Comment(BSTR* pVal) { return copyText(comment_, pVal); }
// Only the low 16 bits reach the client: a stored 0x10002 would read as 2.
HRESULT CStyleResult::get_Level(uint16_t* pVal) { return copyValue(static_cast<uint16_t>(level_ & 0xFFFF), pVal); }

// A finding counts as ignorable when its key has a text. One with an empty text key answers
// VARIANT_FALSE, though get_IgnoreKey still returns an object for it.
HRESULT CStyleResult::get_IsIgnorable(VARIANT_BOOL* pVal) {
    return copyValue(key_.textKey.empty() ? VARIANT_FALSE : VARIANT_TRUE, pVal);
}

// Every call returns the same list with one more reference for the caller. Sharing it works
// because the list is read-only. Before a successful init there is no list, and the answer is
// E_UNEXPECTED.
HRESULT CStyleResult::get_Alternatives(IUnknown** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!alternatives_) return E_UNEXPECTED;
    IZmAlternatives5T* list = alternatives_.get();
    list->AddRef();
    *pVal = list;
    return S_OK;
}

// Makes a new object holding a copy of the key on each call, so two pointers from one finding
// differ; compare them with IsSameAs and not by address.
HRESULT CStyleResult::get_IgnoreKey(IUnknown** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ObjectPtr<CIgnoreKey> key;
    HRESULT hr = Object<CIgnoreKey>::create(key);
    if (failed(hr)) return hr;
    key->setKey(key_);
    *pVal = static_cast<IZmIgnoreKey5T*>(key.detach());
    return S_OK;
}

// The length is recovered from the stored ends: 3 and 6 give a range of start 3, length 3.
HRESULT CStyleResult::get_Range(IUnknown** pVal) { return makeRange(start_, end_ - start_, pVal); }

// Reads the other finding only through its interface, in stages from texts to keys, and *val stays
// VARIANT_FALSE on every error path before the keys have been compared. The key stage still needs
// a key that resolveKey accepts.
HRESULT CStyleResult::IsSameAs(IUnknown* one, VARIANT_BOOL* val) {
    if (!val) return E_POINTER;
    *val = VARIANT_FALSE;
    if (!one) return E_INVALIDARG;
    ComPtr<IZmStyleResult5T> other;
    if (failed(one->QueryInterface(IZmStyleResult5T::iid, other.putVoid())) || !other) return E_INVALIDARG;

    Bstr mine;
    Bstr theirs;
    HRESULT hr = get_Text(mine.put());
    if (failed(hr)) return hr;
    hr = other->get_Text(theirs.put());
    if (failed(hr)) return hr;
    // Different texts are an ordinary answer, S_OK with VARIANT_FALSE, and spare the creation of
    // the key objects.
    if (bstrCompare(mine.get(), theirs.get(), 0x400, 0) != VARCMP_EQ) return S_OK;

    ComPtr<IUnknown> myKey;
    ComPtr<IUnknown> theirKey;
    if (failed(hr = get_IgnoreKey(myKey.put()))) return hr;
    if (failed(hr = other->get_IgnoreKey(theirKey.put()))) return hr;
    ComPtr<IZmIgnoreKey5T> key = myKey.as<IZmIgnoreKey5T>();
    if (!key) return E_UNEXPECTED;
    VARIANT_BOOL same = VARIANT_FALSE;
    if (failed(hr = key->IsSameAs(theirKey.get(), &same))) return hr;
    *val = same;

    if (same == VARIANT_TRUE && other.get() != static_cast<IZmStyleResult5T*>(this)) {
        ComPtr<IUnknown> myRange;
        ComPtr<IUnknown> theirRange;
        if (failed(hr = get_Range(myRange.put()))) return hr;
        if (failed(hr = other->get_Range(theirRange.put()))) return hr;
        ComPtr<IZmRange5T> a = myRange.as<IZmRange5T>();
        ComPtr<IZmRange5T> b = theirRange.as<IZmRange5T>();
        if (!a || !b) return E_UNEXPECTED;
        uint32_t startA = 0;
        uint32_t startB = 0;
        if (failed(hr = a->get_Start(&startA))) return hr;
        if (failed(hr = b->get_Start(&startB))) return hr;
        if (startA == startB) *val = VARIANT_FALSE;
    }
    return S_OK;
}

// Looser than IsSameAs: the keys alone decide, so findings at different places, or with different
// texts, are similar when their keys archive alike.
HRESULT CStyleResult::IsSimilarTo(IUnknown* one, VARIANT_BOOL* val) {
    if (!val) return E_POINTER;
    *val = VARIANT_FALSE;
    if (!one) return E_INVALIDARG;
    ComPtr<IZmStyleResult5T> other;
    if (failed(one->QueryInterface(IZmStyleResult5T::iid, other.putVoid())) || !other) return E_INVALIDARG;
    ComPtr<IUnknown> myKey;
    ComPtr<IUnknown> theirKey;
    HRESULT hr = get_IgnoreKey(myKey.put());
    if (failed(hr)) return hr;
    if (failed(hr = other->get_IgnoreKey(theirKey.put()))) return hr;
    ComPtr<IZmIgnoreKey5T> key = myKey.as<IZmIgnoreKey5T>();
    if (!key) return E_UNEXPECTED;
    return key->IsSameAs(theirKey.get(), val);
}

// Uses the break and position that init stored, so the same candidate gives the same text on every
// call. With no insert text the candidate comes back unchanged.
HRESULT CStyleResult::MakeTextForReplace(BSTR alternative, BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return copyText(composeReplacement(bstrView(alternative), insertPosition_, insertText_), pVal);
}

// May run again on the same object, since every field is overwritten. If building the candidates
// fails, the texts, range and key are already the new ones but the list stays null.
HRESULT CStyleResult::init(const ProofElement& element) {
    // Dropped first so that a failure further down cannot leave the candidates of an earlier
    // finding beside the new texts.
    alternatives_.reset();
    functionId_ = element.getFunctionId();
    text_ = element.getText();
    reason_ = element.getReason();
    detail_ = element.getDetail();
    comment_ = element.getComment();
    const TextRange& range = element.getRange();
    start_ = range.start;
    end_ = range.start + range.length;
    // The insert text is the first line break of the finding's document text with its blanks; it goes back
    // into a candidate where it stood in the document text.
    element.makeTextForReplace(insertText_);
    // Position 0 is the fallback when the element is not a ProofElementImpl or its document text
    // does not contain the insert text; the break then goes in front of the candidate.
    insertPosition_ = 0;
    if (!insertText_.empty()) {
        if (const auto* impl = dynamic_cast<const ProofElementImpl*>(&element)) {
            // Takes the first occurrence, counted in UTF-16 units from the start of the finding's
            // document text. For 見ら, a line break and れる the position is 2, and the candidate 見られる
            // gets its break after 見ら.
            size_t at = impl->documentText.find(insertText_);
            if (at != std::u16string::npos) insertPosition_ = static_cast<uint32_t>(at);
        }
    }
    // Cleared because an element may have no key, and the key of an earlier finding must not
    // remain.
    key_ = ProofElementKeyImpl();
    if (const ProofElementKey* key = element.getKey()) {
        if (const auto* keyImpl = dynamic_cast<const ProofElementKeyImpl*>(key)) {
            // The whole object is copied because key comparison covers the full archive. Any other
            // key type offers just its two texts here, and the remaining fields keep their
            // defaults.
            key_ = *keyImpl;
        } else {
            key_.functionName = key->getFunctionName();
            key_.textKey = key->getTextKey();
        }
    }
    level_ = element.getLevel();

    ObjectPtr<CAlternatives> list;
    HRESULT hr = Object<CAlternatives>::create(list);
    if (failed(hr)) return hr;
    // Has to come before the loop: it empties the list, and candidates take the flag as they are
    // added.
    list->setReadOnly(true);
    for (uint32_t i = 0; i < element.candidateCount(); ++i) {
        const CandidateWord* candidate = element.candidateAt(i);
        if (!candidate) return E_UNEXPECTED;
        std::u16string comments;
        // Several comments of one candidate become a single text, joined by a full-width slash.
        // The part text passed below is empty, so get_Part gives an empty string for these
        // candidates.
        candidate->joinedComments(comments, u'\uFF0F');
        hr = list->add(candidate->getHyoki(), std::u16string(), comments);
        if (failed(hr)) return hr;
    }
    // Stored only once every candidate has been added, so clients never see a partly filled list.
    alternatives_ = std::move(list);
    return S_OK;
}

// ---- CStyleResults ----

const DispatchTable& CStyleResults::dispatchTable() {
    using I = IZmStyleResults5T;
    // There is no Add binding, so clients can count, index and enumerate the findings but not
    // append any through this table.
    static const MemberBinding bindings[] = {
        {-4, MemberKind::propertyGet, memberCall<I, &I::get__NewEnum>},
        {0, MemberKind::propertyGet, memberCall<I, &I::get_Item>},
        {1, MemberKind::propertyGet, memberCall<I, &I::get_Count>},
    };
    static const DispatchTable table{findInterfaceDescription(IID_IZmStyleResults5T), bindings, kCollectionNames,
                                     DispatchStyle::perClass};
    return table;
}

InterfaceEntry CStyleResults::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmStyleResults5T>(this), entry<IDispatch, IZmStyleResults5T>(this));
}

}  // namespace zmprf::com
