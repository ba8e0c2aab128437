// The results of the commands that judge a document as a whole, as component objects: notation-variant
// groups and their variants, bracket findings, frequent-word groups and their occurrences, and the
// readability figures. Copies of the engine's results; every getter answers E_POINTER for a null
// out-pointer and installs no error objects. Ranges are CRange objects (style_results.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/com/collection.h"
#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/core/frequent_word_detector.h"
#include "engine/core/parenthesis_detector.h"
#include "engine/core/readability.h"
#include "engine/core/variation_detector.h"
#include "platform/com/object.h"

namespace zmprf::com {

class CVariation : public ClassDispatch<CVariation, IZmVariation5T>, public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_Text(BSTR* pVal) override;
    HRESULT get_Range(IUnknown** pVal) override;
    // The candidate with the variant's line break put back at its place.
    HRESULT MakeTextForReplace(BSTR alternative, BSTR* pVal) override;
    // VARIANT_TRUE for the notation the dictionary marks for replacement.
    HRESULT get_IsWrong(VARIANT_BOOL* pVal) override;
    // The rank of the variant's form in its group: 0 for the most frequent form.
    HRESULT get_ID(int32_t* pVal) override;

    void init(const VariationElement& element);

private:
    std::u16string text_;
    int32_t id_ = -1;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
    uint32_t insertPosition_ = 0;
    std::u16string insertText_;
    uint8_t isWrong_ = 0;
};

class CVariationResult : public ObjectCollection<CVariationResult, IZmVariationResult5T> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    HRESULT fill(const VariationGroup& group);
};

class CVariationResults : public ObjectCollection<CVariationResults, IZmVariationResults5T> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    HRESULT fill(const VariationResult& result);
};

class CParenthesisResult : public ClassDispatch<CParenthesisResult, IZmParenthesisResult5T>,
                           public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_Reason(BSTR* pVal) override;
    // The bracket as a range of length 1; a missing bracket is the range at 0 with length 0.
    HRESULT get_Open(IUnknown** pVal) override;
    HRESULT get_Close(IUnknown** pVal) override;

    void init(const ParenthesisElement& element);

private:
    std::u16string reason_;
    uint32_t openStart_ = 0, openEnd_ = 0, closeStart_ = 0, closeEnd_ = 0;
};

class CParenthesisResults : public ObjectCollection<CParenthesisResults, IZmParenthesisResults5T> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    HRESULT fill(const ParenthesisResult& result);
};

class CFrequentWord : public ClassDispatch<CFrequentWord, IZmFrequentWord5T2>, public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_Text(BSTR* pVal) override;
    HRESULT get_Range(IUnknown** pVal) override;
    // The number of the cluster of nearby occurrences the occurrence belongs to.
    HRESULT get_ID(int32_t* pVal) override;

    void init(const FrequentWordElement& element);

private:
    std::u16string text_;
    int32_t id_ = -1;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
};

class CFrequentWordResult : public ObjectCollection<CFrequentWordResult, IZmFrequentWordResult5T2> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_BaseText(BSTR* pVal) override;
    // On failure the occurrences are dropped and the base text emptied.
    HRESULT fill(const FrequentWordGroup& group);

private:
    std::u16string baseText_;
};

class CFrequentWordResults : public ObjectCollection<CFrequentWordResults, IZmFrequentWordResults5T2> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    HRESULT fill(const FrequentWordResult& result);
};

class CZmReadabilityRes : public ClassDispatch<CZmReadabilityRes, IZmReadabilityRes5T>,
                          public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_TotalCharCount(uint32_t* pVal) override;
    HRESULT get_SentenceCount(uint32_t* pVal) override;
    HRESULT get_ParagraphCount(uint32_t* pVal) override;
    // The figures rounded half up to whole numbers.
    HRESULT get_AverageLengthOfSentence(uint32_t* pVal) override;
    HRESULT get_AverageLengthOfPunctuation(uint32_t* pVal) override;
    HRESULT get_RateOfKanji(uint32_t* pVal) override;
    HRESULT get_RateOfKatakana(uint32_t* pVal) override;
    HRESULT get_AverageLengthOfSentenceDx(double* pVal) override;
    HRESULT get_AverageLengthOfPunctuationDx(double* pVal) override;
    HRESULT get_RateOfKanjiDx(double* pVal) override;
    HRESULT get_RateOfKatakanaDx(double* pVal) override;

    void init(const ReadabilityResult& result);

private:
    uint32_t totalCharCount_ = 0, sentenceCount_ = 0, paragraphCount_ = 0;
    double averageLengthOfSentence_ = 0, averageLengthOfPunctuation_ = 0, rateOfKanji_ = 0, rateOfKatakana_ = 0;
};

// A figure rounded half up to an unsigned whole number (the value plus 0.5, truncated).
uint32_t roundHalfUp(double value);

}  // namespace zmprf::com
