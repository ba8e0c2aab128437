#include "engine/core/spell_checker.h"

#include "engine/core/dictionary_service.h"

namespace zmprf {

SpellCheckerImpl::~SpellCheckerImpl() { release(); }

void SpellCheckerImpl::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    if (integerOptionOr(options, u"スペルチェック（マスター）") != 1) return;
    release();
    // The spelling engine ("スペルチェック辞書エンジン") comes with the English spelling subsystem; until it
    // is there, no engine is bound and the check stays inert.
}

void SpellCheckerImpl::release() {
    DictionaryEngine* engine = engine_;
    engine_ = nullptr;
    if (engine != nullptr) engine->release();
}

bool SpellCheckerImpl::check(const std::u16string& paragraph, EventManager& events) {
    (void)paragraph, (void)events;
    return false;
}

}  // namespace zmprf
