/*
 * Builds the client-side object for one engine command, chosen by the command's index.
 * buildResultObject clears the caller's pointer, then uses dynamic_cast to check that the result
 * has the class the index calls for. Style and regular-expression findings are copied one by one
 * into a collection, while the other results go to their object's own fill or init. A smart
 * pointer holds the new object until the last step and detaches it there, so a failure on the way
 * releases it and leaves the caller with null.
 */
#include "engine/com/result_builder.h"

#include "engine/com/document_results.h"
#include "engine/com/phrase_sequence.h"
#include "engine/com/style_results.h"
#include "engine/core/finding_list.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

// The style and regular-expression commands: one CStyleResult per finding, in the engine's order.
HRESULT buildStyleResults(const ProofreadResult& findings, IUnknown** out) {
    ObjectPtr<CStyleResults> collection;
    HRESULT hr = Object<CStyleResults>::create(collection);
    if (failed(hr)) return hr;
    uint32_t n = findings.count();
    for (uint32_t i = 0; i < n; ++i) {
        const ProofElement* element = findings.at(i);
        // A missing element ends the whole build instead of being skipped, so a client does not
        // get a collection shorter than the engine's count.
        if (!element) return E_UNEXPECTED;
        ObjectPtr<CStyleResult> item;
        hr = Object<CStyleResult>::create(item);
        if (failed(hr)) return hr;
        hr = item->init(*element);
        if (failed(hr)) return hr;
        collection->appendElement(static_cast<IZmStyleResult5T*>(item.get()));
    }
    *out = static_cast<IZmStyleResults5T*>(collection.detach());
    return S_OK;
}

// A collection filled from an engine result.
template <class Collection, class Interface, class Source>
HRESULT buildCollection(const Source& source, IUnknown** out) {
    ObjectPtr<Collection> collection;
    HRESULT hr = Object<Collection>::create(collection);
    if (failed(hr)) return hr;
    // The caller's pointer is written after fill has succeeded. When it fails, the partly filled
    // collection is released here and *out keeps the null set by buildResultObject.
    hr = collection->fill(source);
    if (failed(hr)) return hr;
    *out = static_cast<Interface*>(collection.detach());
    return S_OK;
}

}  // namespace

HRESULT buildResultObject(int index, Resultable& result, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    switch (index) {
        case 0:
        case 4: {
            // The cast works on a pointer, so a result of the wrong class gives null and an error
            // code, where a reference cast would throw through the caller.
            auto* findings = dynamic_cast<ProofreadResult*>(&result);
            if (!findings) return E_UNEXPECTED;
            return buildStyleResults(*findings, out);
        }
        case 6: {
            auto* sequence = dynamic_cast<PhraseInfoSequence*>(&result);
            if (!sequence) return E_UNEXPECTED;
            ObjectPtr<CPhraseSequence> phrases;
            HRESULT hr = Object<CPhraseSequence>::create(phrases);
            if (failed(hr)) return hr;
            hr = phrases->fill(*sequence);
            if (failed(hr)) return hr;
            *out = static_cast<IZmPhraseSequence5T3*>(phrases.detach());
            return S_OK;
        }
        case 1: {
            auto* brackets = dynamic_cast<ParenthesisResult*>(&result);
            if (!brackets) return E_UNEXPECTED;
            return buildCollection<CParenthesisResults, IZmParenthesisResults5T>(*brackets, out);
        }
        case 2: {
            auto* variants = dynamic_cast<VariationResult*>(&result);
            if (!variants) return E_UNEXPECTED;
            return buildCollection<CVariationResults, IZmVariationResults5T>(*variants, out);
        }
        case 3: {
            auto* readability = dynamic_cast<ReadabilityResult*>(&result);
            if (!readability) return E_UNEXPECTED;
            ObjectPtr<CZmReadabilityRes> figures;
            HRESULT hr = Object<CZmReadabilityRes>::create(figures);
            if (failed(hr)) return hr;
            // This init reports no status, so creating the object is the one step here that can
            // fail.
            figures->init(*readability);
            *out = static_cast<IZmReadabilityRes5T*>(figures.detach());
            return S_OK;
        }
        case 5: {
            auto* words = dynamic_cast<FrequentWordResult*>(&result);
            if (!words) return E_UNEXPECTED;
            return buildCollection<CFrequentWordResults, IZmFrequentWordResults5T2>(*words, out);
        }
        default:
            return E_INVALIDARG;
    }
}

}  // namespace zmprf::com
