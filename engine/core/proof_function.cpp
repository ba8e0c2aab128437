/*
 * Base behaviour of the rules: each sentence goes to the check rule made for the function's level,
 * which holds a pointer back to that function. The check rules come from one shared factory,
 * filled while it is constructed. A bound dictionary engine is borrowed, and goes back on
 * rebinding, on request or at destruction.
 */
#include "engine/core/proof_function.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"

namespace zmprf {

namespace {
CheckRule* createPhraseRule() { return new PhraseRule; }
CheckRule* createMorphemeRule() { return new MorphemeRule; }
CheckRule* createCharRule() { return new CharRule; }
CheckRule* createSurfaceRule() { return new SurfaceRule; }
}  // namespace

CheckRuleFactoryImpl& CheckRuleFactoryImpl::instance() {
    static CheckRuleFactoryImpl factory;
    return factory;
}

void CheckRuleFactoryImpl::registerCreators() {
    registerCreator(CheckPhrases, createPhraseRule);
    registerCreator(CheckMorphemes, createMorphemeRule);
    registerCreator(CheckMorphemeChars, createCharRule);
    registerCreator(CheckSurfaceChars, createSurfaceRule);
}

ProofFunctionImpl::ProofFunctionImpl(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                                     CheckRuleID level)
    : functionId_(functionId),
      name_(name),
      needsMorphAnalysis_(needsMorphAnalysis),
      checkRule_(CheckRuleFactoryImpl::instance().create(level)) {
    // The rule keeps this address without owning it; unbound, its function pointer would stay
    // null.
    checkRule_->bind(this);
}

ProofFunctionImpl::~ProofFunctionImpl() { releaseMorphEngine(); }

void ProofFunctionImpl::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool ProofFunctionImpl::checkSentence(Construction* sentence, EventManager& events) {
    return checkRule_->checkSentence(sentence, events);
}

ProofElementImpl* ProofFunctionImpl::createElement() const { return new ProofElementImpl(functionId_, name_); }

void ProofFunctionImpl::bindMorphEngine(DictionaryEngine* engine) {
    // Going on with the engine already held would release it and then keep it as the bound one.
    if (engine == morphEngine_) return;
    releaseMorphEngine();
    morphEngine_ = engine;
}

bool ProofFunctionImpl::releaseMorphEngine() {
    if (morphEngine_ == nullptr) return false;
    DictionaryEngine* engine = morphEngine_;
    // Cleared before the release, so a second call finds nothing and the engine goes back once per
    // binding.
    morphEngine_ = nullptr;
    engine->release();
    return true;
}

uint32_t ProofFunctionImpl::optionValue(const OptionMap& options) const { return integerOptionOr(options, name_); }

}  // namespace zmprf
