/*
 * Completes each sentence in two passes: the morphological engine splits its text into morphemes,
 * then a rule chain groups them into phrases. The engine is either borrowed from the command
 * through a holder or a private copy made by initializeOwn, which is opened on first use and which
 * engine() prefers. The morpheme pass must run before the phrase pass, because phrases are built
 * from the morphemes stored in the sentence. terminate gives back or destroys whichever engine is
 * held.
 */
#include "engine/dicengine/sequence_generator.h"

#include <algorithm>

#include "engine/foundation/exception.h"

namespace zmprf {

namespace {

// The cast also yields null for a null sentence, so that raises the same exception; function names
// the caller in it.
ConstructionImpl& asConstruction(const counted_ptr<Construction>& sentence, const char* function) {
    auto* impl = dynamic_cast<ConstructionImpl*>(sentence.get());
    if (impl == nullptr) throw Exception(function, 1, u"文構造実装クラスへのキャスト失敗");
    return *impl;
}

}  // namespace

void MorphemeSequenceGenerator::initialize(ProofCommand& command, const OptionMap& options) {
    (void)options;
    holder_.set(command, kMorphEngineName, kMorphEngineHolderFunction, kMorphEngineTypeName);
}

// The borrowed engine serves only as the source of the copy: its holder gives it back on every way
// out, including an exception from clone.
bool MorphemeSequenceGenerator::initializeOwn(ProofCommand& command) {
    terminate();
    MorphEngineHolder borrowed;
    borrowed.set(command, kMorphEngineName, kMorphEngineHolderFunction, kMorphEngineTypeName);
    std::unique_ptr<DictionaryEngine> copy(static_cast<const DictionaryEngine*>(borrowed.engine())->clone());
    auto* typed = dynamic_cast<MorphDictionaryEngine*>(copy.get());
    if (typed == nullptr) return false;
    // typed and copy point to the same object, so copy lets go before own_ takes it; otherwise
    // both would delete it.
    copy.release();
    own_.reset(typed);
    own_->setManager(nullptr);  // never handed to a container: terminate closes and destroys it
    own_->setAnalysisOnly();    // the command's engine has read the tables and checked the dictionaries
    ownCommand_ = command.getName();
    return true;
}

// Does nothing without a private copy or when it is already open, so analyze can call it for every
// paragraph.
void MorphemeSequenceGenerator::openOwn() {
    if (!own_ || ownOpen_) return;
    own_->open(ownCommand_);
    ownOpen_ = true;
}

void MorphemeSequenceGenerator::analyze(std::vector<counted_ptr<Construction>>& sentences) {
    openOwn();
    MorphEngine* engine = this->engine();
    if (engine == nullptr) return;
    for (const auto& sentence : sentences) {
        ConstructionImpl& impl = asConstruction(sentence, "zmprf::MorphemeSequenceGenerator::analyze");
        MorphemeSequencePtr sequence = make_counted<MorphemeSequence>();
        engine->analyze(sequence, impl.text(), 0);
        impl.setMorphemes(sequence);
    }
}

// A private copy is closed before it is destroyed, and only if openOwn got as far as opening it.
void MorphemeSequenceGenerator::terminate() {
    holder_.release();
    if (own_) {
        if (ownOpen_) own_->close();
        ownOpen_ = false;
        own_.reset();
    }
}

void PhraseSequenceGenerator::setOptions(const OptionMap& options) {
    keepSpaces = integerOptionOr(options, u"文中空白を保持する") != 0;
}

void PhraseSequenceGenerator::analyze(std::vector<counted_ptr<Construction>>& sentences) {
    for (const auto& sentence : sentences) {
        ConstructionImpl& impl = asConstruction(sentence, "zmprf::PhraseSequenceGenerator::analyze");
        PhraseSequencePtr phrases = make_counted<PhraseSequence>();
        const MorphemeSequencePtr& morphemes = impl.morphemes();
        const uint32_t n = morphemes ? morphemes->count() : 0;
        phrases->reserve(n);
        PhraseImplPtr current;
        for (uint32_t i = 0; i < n; ++i) {
            if (!current) {
                current = make_counted<PhraseImpl>();
                current->reserveMorphemes(std::min<uint32_t>(n - i, 4));  // most phrases are 1 to 4 long
                phrases->append(current);
            }
            current->appendMorpheme((*morphemes)[i]);
            // The test for the last morpheme comes first because continuesPhrase reads morpheme i
            // + 1.
            if (i + 1 == n || !continuesPhrase(*current, *morphemes, i)) {
                current->finalize();
                current = PhraseImplPtr();
            }
        }
        impl.setPhrases(phrases);
    }
}

// The tests form an ordered chain in which the first that applies decides, so moving one changes
// the grouping.
bool PhraseSequenceGenerator::continuesPhrase(const PhraseImpl& phrase, const MorphemeSequence& morphemes,
                                              uint32_t k) const {
    const Morpheme& m1 = *morphemes.at(k);
    const Morpheme& m2 = *morphemes.at(k + 1);
    if (m1.testClass(kClassBase, 0x0060)) return m2.testClass(kClassBase, 0x0060);
    // Such a morpheme joins what precedes it, unless that is a lone morpheme of code 673; a phrase
    // of two ending in 673 still takes it.
    if (m2.testClass(kClassBase, 0x2704)) return !(m1.posCode() == 673 && phrase.morphemeCount() == 1);
    if (m1.testClass(kClassUnknown, 0x0440)) return false;
    if (m1.testClass(kClassUnknown, 0x8800) && m2.testClass(kClassUnknown, 0x8800)) return true;
    if (m1.testClass(kClassBase, 0x0800)) return true;
    if (m1.testClass(kClassBase, 0x6000) && m2.testClass(kClassBase, 0x1000)) {
        // The conjugation types are bit sets: one shared bit is enough to join.
        return (m1.conjugationType() & m2.conjugationType()) != 0;
    }
    if (m1.testClass(kClassBase, 0x0100) && m1.testClass(kClassConjugationForm, 0x0001) &&
        m2.testClass(kClassBase, 0x1000)) {
        return true;
    }
    if (m1.testClass(kClassTaigen, 0x0020) && m2.testClass(kClassTaigen, 0x4000)) return true;
    const uint32_t code = m1.posCode();
    if (code == m2.posCode() && (code == 670 || code == 671 || code == 676 || code == 677)) return true;
    if (!keepSpaces) return false;
    if (code == 673) return k != 0 && morphemes.at(k - 1)->testClass(kClassBase, 0x0800);
    // Looks two morphemes ahead: the 673 morpheme is kept in the phrase only if the one after it
    // would attach too.
    return m1.testClass(kClassBase, 0x8008) && m2.posCode() == 673 && k + 2 < morphemes.count() &&
           morphemes.at(k + 2)->testClass(kClassBase, 0x2704);
}

void SentenceSequenceGenerators::initialize(ProofCommand& command, const OptionMap& options) {
    morphemes.initialize(command, options);
    phrases.setOptions(options);
}

bool SentenceSequenceGenerators::initializeOwn(ProofCommand& command, const OptionMap& options) {
    if (!morphemes.initializeOwn(command)) return false;
    phrases.setOptions(options);
    return true;
}

void SentenceSequenceGenerators::analyze(std::vector<counted_ptr<Construction>>& sentences) {
    morphemes.analyze(sentences);
    phrases.analyze(sentences);
}

// With no engine bound to the rule, the kind is read before the local holder gives the borrowed
// engine back on return.
uint32_t queryMorphEngine(ProofFunctionImpl& rule, ProofCommand& command) {
    if (auto* engine = dynamic_cast<MorphEngine*>(rule.getMorphEngine())) return engine->getDictionaryKind();
    MorphEngineHolder holder;
    holder.set(command, kMorphEngineName, kMorphEngineHolderFunction, kMorphEngineTypeName);
    return holder.get()->getDictionaryKind();
}

}  // namespace zmprf
