// The implementation object behind the morphological engine: the analyser, the seven information tables
// of the system dictionary, the dictionary positions and the flags of the borrowing command.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/dicengine/dictionary_engine_impl.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/dicstore/apl_headers.h"
#include "engine/dicstore/info_tables.h"
#include "engine/text/construction.h"
#include "outside/morvane/morvane.h"

namespace zmprf {

// The seven information tables by name, in registry order (the message table first).
inline constexpr const char16_t* kDictionaryTableNames[7] = {
    kMessageTableName,   u"漢字基準テーブル", u"新字体・旧字体テーブル", u"単位テーブル",
    u"同音用例テーブル", u"慣用表現テーブル", u"印刷標準字体テーブル",
};

// The header file name that marks a notation-variant dictionary.
inline constexpr char kVariantDictionaryFileName[] = "ZMPRFYR";

class MorphDicEngineImpl {
public:
    using PathTable = DictionaryEngineImpl::PathTable;

    MorphDicEngineImpl();
    // Ends an open execution phase and the analyser.
    ~MorphDicEngineImpl();
    MorphDicEngineImpl(const MorphDicEngineImpl&) = delete;
    MorphDicEngineImpl& operator=(const MorphDicEngineImpl&) = delete;

    // bInit, lFuncExtra, bAnalyzeInit; MorphException 24 when the analyser refuses.
    void initialize();
    // Ends the analyser when it is ready; never throws.
    void terminate();
    // Tables and kind from the system dictionary, the dictionaries for the command, the execution phase.
    void openDictionary(const PathTable& paths);
    void closeDictionary();
    void readDictionaryTable(const PathTable& paths);
    // Clears the analyser's dictionaries and appends those configured for the command.
    void applyDictionarySetting(const PathTable& paths);
    // Validates one dictionary alone in the analyser; its application table header.
    std::unique_ptr<PrfApliTableHeader> resetDictionary(const std::u16string& key, const std::u16string& path);
    void checkCommonHeader(const CMorphDicHeader& header, const std::u16string& key);
    void checkDictionary(const std::u16string& key, const std::u16string& path);
    PrfTableBase* getDictionaryTable(const std::u16string& name) const;

    void analyze(MorphemeSequence& sequence, const std::u16string& text, int32_t length);
    bool searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& key);
    bool lookupWordInfo(PrfAddInfoBase& record, const std::u16string& surface, int32_t posCode,
                        const std::u16string& reading);

    // The dictionary attributes of a surface (looked up at full width; without bracketed parts when the
    // surface itself is not found).
    std::vector<MorphemeAttributePtr> lookupAttributes(const std::u16string& surface);
    // lookupAttributes through a cache of its answers, kept while the analyser's dictionaries and the user and
    // system dictionary positions stay as they were (the attributes are shared, never changed once made).
    const std::vector<MorphemeAttributePtr>& cachedAttributes(const std::u16string& surface);
    // The extension-dictionary bit of a word of dictionary number n (0 for the user and system
    // dictionaries, for none and for positions beyond the eighth).
    uint32_t extensionBits(int32_t n) const;

    uint32_t dictionaryKind = 0;
    uint32_t commandFlags = 0;
    int32_t userDictionaryIndex = -1;
    int32_t systemDictionaryIndex = -1;
    bool analysisReady = false;
    bool executing = false;
    bool analysisOnly = false;  // openDictionary skips readDictionaryTable (MorphDictionaryEngine::setAnalysisOnly)

    void setNumeralReader(std::unique_ptr<NumeralReader> reader) { numeralReader_ = std::move(reader); }
    CMorph& analyser() { return analyser_; }

private:
    // Walks the analyser result morph by morph across its sentences.
    struct MorphCursor {
        const CMorphResult* result = nullptr;
        int32_t sentenceCount = 0;
        int32_t sentence = 0;
        int32_t morph = 0;
        CMorphMorph buffer;
        bool fetch = false;

        const CMorphMorph& current();
        void advance();
        bool atEnd() const { return sentence >= sentenceCount; }
    };

    MorphemeImplPtr createMorpheme(MorphCursor& cursor, const std::u16string& text);
    MorphemeImplPtr buildMorpheme(const CMorphMorph& morph, const std::u16string& text,
                                  const std::vector<uint8_t>* extra);
    // Everything the attribute of one morph is made of (its part-of-speech code, dictionary flags, reading and
    // add-info bytes, extra appended) written into attributeKey_, the key of sharedAttributes_.
    void describeAttribute(const CMorphMorph& morph, const std::vector<uint8_t>* extra);
    // The attribute that attributeKey_ describes: the one made before for an equal description, else a new one.
    const MorphemeAttributePtr& sharedAttribute();
    // A new attribute made from a description alone (the only way analysed attributes are made).
    static MorphemeAttributePtr attributeFromKey(const std::string& key);
    MorphemeImplPtr joinNumeral(MorphCursor& cursor, const std::u16string& text, const CMorphMorph& morph);
    void postProcessAttributes(MorphemeSequence& sequence, uint32_t index);
    bool isAttributeCompatible(const MorphemeSequence& sequence, uint32_t index,
                               const MorphemeAttribute& attribute) const;
    bool collectWordAddInfo(CMorphWord& word, std::vector<uint8_t>& out, uint32_t bits) const;
    bool collectMorphAddInfo(const CMorphMorph& morph, int32_t infoNo, std::vector<uint8_t>& out) const;

    CMorph analyser_;
    struct AttributeCache {
        uint64_t generation = 0;
        int32_t userIndex = -1;
        int32_t systemIndex = -1;
        std::unordered_map<std::u16string, std::vector<MorphemeAttributePtr>> bySurface;
    } attributeCache_;
    // Attributes of the morphs analysed so far by their description: equal morphs (the particles, the common
    // words) share one attribute instead of each decoding its add-info again. An attribute depends on its
    // description alone, so the cache needs no emptying when the dictionaries change; it is bounded because
    // texts bring ever new words. Shared attributes are never changed: analyze copies one before it would.
    std::unordered_map<std::string, MorphemeAttributePtr> sharedAttributes_;
    std::string attributeKey_;         // the description of the morph being built
    std::vector<uint8_t> addInfoBytes_;  // scratch for its add-info bytes
    std::map<std::u16string, PrfTablePtr> tables_;
    std::unique_ptr<NumeralReader> numeralReader_;
};

// The engine code and message of an analyser exception ("[Corvel Error] Code=…, DicNo=…, PartID=…").
std::pair<int32_t, std::u16string> translateAnalyserError(const CMorphException& e);
std::u16string formatAnalyserError(const CMorphException& e);
// The part-of-speech group of a code (1 to 5, -1 to -4, 0 for the rest).
int32_t posGroup(uint32_t code);
// The text without every part from "(" or "（" to the next ")" or "）"; empty when the text has no opening
// bracket or one is never closed.
std::u16string stripBracketed(const std::u16string& text);
// ORs bits into the numbers of the notation-variant record among add-info bytes; true when there was one.
bool mergeYureFlags(uint32_t bits, std::vector<uint8_t>& bytes);

}  // namespace zmprf
