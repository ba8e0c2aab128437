/*
 * Joins the general dictionary-engine interface to the implementation object that does the
 * morphological work: most calls go straight through to it. What is added here is the registration
 * of dictionary keys, the making of numeral readers, the flags derived from the owner's name and
 * the checks on a path before a dictionary is tested. Both constructors initialize the
 * implementation, but no dictionary is opened until openDictionary is called.
 */
#include "engine/dicengine/morph_engine.h"

#include "engine/dicengine/morph_engine_impl.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"

namespace zmprf {

namespace {
constexpr char kCheckDictionary[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::checkDictionary";
}  // namespace

MorphDictionaryEngine::MorphDictionaryEngine() : impl_(new MorphDicEngineImpl) {
    for (const char16_t* key : kMorphDictionaryKeys) registerDictionaryKey(key);
    initialize();
}

// The clone has an implementation object of its own, and the numeral reader is made anew by the
// same creator, so the two engines do not share a reader.
MorphDictionaryEngine::MorphDictionaryEngine(const MorphDictionaryEngine& other)
    : MorphEngine(), DictionaryEngineImpl(other), impl_(new MorphDicEngineImpl) {
    impl_->dictionaryKind = other.impl_->dictionaryKind;
    setNumeralReaderCreator(other.numerals_);
    initialize();
}

MorphDictionaryEngine::~MorphDictionaryEngine() {
    terminate();
    impl_.release();
}

void MorphDictionaryEngine::setNumeralReaderCreator(NumeralReaderCreator creator) {
    numerals_ = std::move(creator);
    // The implementation takes ownership of the reader. An empty creator hands it a null one, and
    // without a reader createMorpheme leaves numerals unjoined.
    impl_->setNumeralReader(std::unique_ptr<NumeralReader>(numerals_ ? numerals_() : nullptr));
}

void MorphDictionaryEngine::setAnalysisOnly() { impl_->analysisOnly = true; }

DictionaryEngine* MorphDictionaryEngine::clone() const { return new MorphDictionaryEngine(*this); }

void MorphDictionaryEngine::analyze(const MorphemeSequencePtr& sequence, const std::u16string& text, int32_t length) {
    // A null sequence is passed over without an error, and nothing is analysed.
    if (!sequence) return;
    impl_->analyze(*sequence, text, length);
}

bool MorphDictionaryEngine::searchIgnoreWord(const std::u16string& text, const std::vector<uint8_t>& key) {
    return impl_->searchIgnoreWord(text, key);
}

uint32_t MorphDictionaryEngine::getDictionaryKind() { return impl_->dictionaryKind; }

bool MorphDictionaryEngine::lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, uint32_t code,
                                          const std::u16string& reading) {
    return impl_->lookupWordInfo(record, notation, static_cast<int32_t>(code), reading);
}

PrfTableBase* MorphDictionaryEngine::getDictionaryTable(const std::u16string& name) {
    return impl_->getDictionaryTable(name);
}

void MorphDictionaryEngine::setOwnerName(const std::u16string& name) {
    DictionaryEngineImpl::setOwnerName(name);
    // The flags follow the owner's name and replace the earlier ones; among them is the style flag
    // that createMorpheme tests before joining numerals, so the name should be set before
    // analysing.
    impl_->commandFlags = commandFlagsFor(name);
}

void MorphDictionaryEngine::initialize() { impl_->initialize(); }
void MorphDictionaryEngine::terminate() { impl_->terminate(); }
void MorphDictionaryEngine::openDictionary(const PathTable& paths) { impl_->openDictionary(paths); }
void MorphDictionaryEngine::closeDictionary() { impl_->closeDictionary(); }

void MorphDictionaryEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    // An empty path is accepted for the optional dictionaries, as nothing is there to test. For
    // the system and user keys it goes on to the implementation's check.
    if (path.empty() && key != kSystemDictionaryKey && key != kUserDictionaryKey) return;
    const size_t bytes = dictionaryPathBytes(path);
    // The limit counts bytes, not UTF-16 units, so a path with fewer characters than the limit may
    // still be refused.
    if (bytes > kMaxDictionaryPathBytes) {
        throw MorphException(kCheckDictionary, 2,
                             formatString(u"辞書ファイルパス長(%u)が長すぎる", static_cast<uint32_t>(bytes)), key);
    }
    impl_->checkDictionary(key, path);
}

}  // namespace zmprf
