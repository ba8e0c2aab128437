// The result of the phrase-sequence command as component objects: the sequence of phrases, each phrase with
// its morphemes. Copies of the engine's analysis; getters answer E_POINTER for a null out-pointer and
// install no error objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/com/collection.h"
#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/text/analysis_result.h"

namespace zmprf::com {

class CMorpheme : public ClassDispatch<CMorpheme, IZmMorpheme5T3>, public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_Text(BSTR* pVal) override;
    HRESULT get_Yomi(BSTR* pVal) override;
    HRESULT get_BaseText(BSTR* pVal) override;
    HRESULT get_Hinshi(int32_t* pVal) override;
    HRESULT get_Base(int32_t* pVal) override;
    HRESULT get_Taigen(int32_t* pVal) override;
    HRESULT get_Particle(int32_t* pVal) override;
    HRESULT get_Unknown(int32_t* pVal) override;
    HRESULT get_Conjugate(int32_t* pVal) override;
    HRESULT get_V5pattern(int32_t* pVal) override;
    HRESULT get_Conjform(int32_t* pVal) override;

    // Copies the morpheme; the seven classifications are read as unsigned 16-bit values.
    void init(const MorphemeInfo& morpheme);

private:
    std::u16string text_;
    std::u16string yomi_;
    std::u16string baseText_;
    int32_t hinshi_ = 0;
    // base, taigen, particle, unknown, conjugate, v5pattern, conjform
    std::array<uint32_t, 7> classes_{};
};

class CPhrase : public ObjectCollection<CPhrase, IZmPhrase5T3> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT get_Text(BSTR* pVal) override;
    HRESULT get_Hinshi(int32_t* pVal) override;

    // Copies the phrase and makes its morphemes; a missing morpheme gives E_UNEXPECTED and leaves the phrase
    // empty.
    HRESULT init(const PhraseInfo& phrase);

private:
    std::u16string text_;
    int32_t hinshi_ = 0;
};

class CPhraseSequence : public ObjectCollection<CPhraseSequence, IZmPhraseSequence5T3> {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    static const ferro::platform::com::DispatchTable& dispatchTable();
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    // One phrase per engine phrase in order; on failure the sequence is left empty.
    HRESULT fill(const PhraseInfoSequence& sequence);
};

}  // namespace zmprf::com
