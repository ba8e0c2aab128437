// The query interface of the morphological engine, declared here so that the proofreading core and the
// rules reach the engine without depending on the dictionary engines that implement it
// (engine/dicengine/morph_engine.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/dictionary_service.h"
#include "engine/core/proof_function.h"  // the engine's name and the texts of a failed binding
#include "engine/dicstore/prf_record.h"
#include "engine/text/construction.h"
#include "engine/text/morpheme.h"

namespace zmprf {

// The query interface of the morphological engine, as the sequence generator and the rules use it.
class MorphEngine : public WordIdLookup, public MorphEngineMode {
public:
    // Replaces the sequence's morphemes by those of text (length 0: the whole text).
    virtual void analyze(const MorphemeSequencePtr& sequence, const std::u16string& text, int32_t length) = 0;
    // Whether an ignore record equal to key is stored for the text in the loaded dictionaries.
    virtual bool searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& key) = 0;
    // 0 until dictionaries are opened; 2 for a system dictionary of kind "STANDARD", else 1.
    uint32_t getDictionaryKind() override = 0;
    // (WordIdLookup) Fills record from the additional information of the dictionary words with this
    // notation, code (when 1 to 836) and reading (when not empty); true when a record of its kind was found.
    bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, uint32_t code,
                       const std::u16string& reading) override = 0;
    // The information table of that name, owned by the engine; an unknown name raises MorphException 24.
    virtual PrfTableBase* getDictionaryTable(const std::u16string& name) = 0;
    virtual void setOwnerName(const std::u16string& name) = 0;
    ~MorphEngine() override = default;
};

}  // namespace zmprf
