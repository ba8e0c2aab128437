// The morphological analysis engine "形態素解析辞書エンジン": the bridge to the analyser library. It loads
// the proofreading dictionaries chosen by key and by the borrowing command, turns a sentence into
// morphemes, looks words up in the dictionaries and hands out the system dictionary's information tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/morph_engine.h"
#include "engine/core/numeral_reader.h"
#include "engine/dicengine/dictionary_engine_impl.h"
#include "engine/dicstore/prf_record.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/text/construction.h"
#include "engine/text/morpheme.h"

namespace zmprf {

// The flags that the owner commands (kBuntaiCommandName, kVariationCommandName) give the engine.
inline constexpr uint32_t kCommandFlagStyle = 1;    // numerals are joined
inline constexpr uint32_t kCommandFlagVariant = 4;  // only notation-variant dictionaries are appended
// 1 for "文体コマンド", 4 for "表記ゆれコマンド", 0 for any other name.
uint32_t commandFlagsFor(const std::u16string& commandName);

// The dictionary keys of the engine, in the order its constructor registers them.
inline constexpr char16_t kSystemDictionaryKey[] = u"校正用システム辞書";
inline constexpr char16_t kUserDictionaryKey[] = u"校正用ユーザー辞書";
inline constexpr const char16_t* kMorphDictionaryKeys[11] = {
    kSystemDictionaryKey, kUserDictionaryKey,  u"校正用拡張辞書１",         u"校正用拡張辞書２",
    u"校正用拡張辞書３",  u"校正用拡張辞書４", u"校正用拡張辞書５",         u"校正用拡張辞書６",
    u"校正用拡張辞書７",  u"校正用拡張辞書８", u"ビジネス文校正用拡張辞書",
};

class MorphDicEngineImpl;

class MorphDictionaryEngine : public MorphEngine, public DictionaryEngineImpl {
public:
    // Registers the eleven keys and initialises the analyser (MorphException 24 when it refuses).
    MorphDictionaryEngine();
    ~MorphDictionaryEngine() override;
    MorphDictionaryEngine& operator=(const MorphDictionaryEngine&) = delete;

    void analyze(const MorphemeSequencePtr& sequence, const std::u16string& text, int32_t length) override;
    bool searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& key) override;
    uint32_t getDictionaryKind() override;
    bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, uint32_t code,
                       const std::u16string& reading) override;
    PrfTableBase* getDictionaryTable(const std::u16string& name) override;
    // Sets the owner and the command flags.
    void setOwnerName(const std::u16string& name) override;

    DictionaryEngine* clone() const override;
    void initialize() override;
    void terminate() override;
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    MorphDicEngineImpl& impl() const { return *impl_; }
    // The maker of the numeral reader; copies made by clone keep it.
    void setNumeralReaderCreator(NumeralReaderCreator creator);
    // Makes the engine one that only analyses (a copy for the analysis ahead): opening it no longer reads the
    // system dictionary's information tables nor checks the dictionary again (the engine it was copied from did
    // both); getDictionaryTable then gives empty tables.
    void setAnalysisOnly();

private:
    MorphDictionaryEngine(const MorphDictionaryEngine& other);

    counted_ptr<MorphDicEngineImpl> impl_;
    NumeralReaderCreator numerals_;
};

}  // namespace zmprf
