#include "engine/core/spell_checker.h"

#include "engine/core/dictionary_service.h"
#include "engine/core/proof_command.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"

namespace zmprf {

SpellCheckerImpl::~SpellCheckerImpl() { release(); }

void SpellCheckerImpl::configure(ProofCommand& command, const OptionMap& options) {
    if (integerOptionOr(options, u"スペルチェック（マスター）") != 1) return;
    release();
    DictionaryEngine* engine = command.getDictionary(kSpellCheckEngineName);
    auto* spell = dynamic_cast<SpellCheckEngine*>(engine);
    if (spell == nullptr) {
        if (engine != nullptr) engine->release();
        throw Exception(kSpellEngineHolderFunction, 1,
                        formatString(u"辞書エンジン(%S)へのキャスト失敗", kSpellEngineTypeName));
    }
    engine_ = engine;
    spell_ = spell;
    spell_->analyzeStart(options);
}

void SpellCheckerImpl::release() {
    DictionaryEngine* engine = engine_;
    engine_ = nullptr;
    spell_ = nullptr;
    if (engine != nullptr) engine->release();
}

bool SpellCheckerImpl::check(const std::u16string& paragraph, EventManager& events) {
    if (spell_ == nullptr) return false;
    return spell_->analyze(paragraph, &events);
}

}  // namespace zmprf
