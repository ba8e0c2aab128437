/*
 * Two containers that own rule functions and pass a command's steps on to them. The suite's
 * configure collects plain pointers to the enabled functions in active_; notify, checkSentence and
 * needsMorphAnalysis walk only that list, so they reach no function before configure or after
 * release. The rule set keeps no such list and takes its first member's state for the whole set.
 */
#include "engine/core/function_suite.h"

#include "engine/text/morpheme_replacer.h"

namespace zmprf {

ProofFunctionSuite::~ProofFunctionSuite() {
    active_.clear();
    functions_.clear();
}

void ProofFunctionSuite::configure(ProofCommand& command, const OptionMap& options) {
    setCandidateMarkEnabled(integerOptionOr(options, u"※マークを付与する") != 0);
    active_.clear();
    for (auto& function : functions_) {
        // A function is asked whether it is enabled only after its own configure, which may change
        // the answer, as FrequentWordFunc does from its mask.
        function->configure(command, options);
        if (function->isEnabled()) active_.push_back(function.get());
    }
}

void ProofFunctionSuite::release() {
    for (ProofFunction* function : active_) function->release();
    active_.clear();
}

void ProofFunctionSuite::notify(EventManager& events) {
    for (ProofFunction* function : active_) function->notify(events);
}

bool ProofFunctionSuite::checkSentence(Construction* sentence, EventManager& events) {
    bool reported = false;
    for (ProofFunction* function : active_) {
        if (function->checkSentence(sentence, events)) reported = true;
    }
    return reported;
}

bool ProofFunctionSuite::setEnabled(bool enabled) {
    // active_ stays as the last configure left it, so this alone neither adds a function to the
    // sentence checks nor removes one.
    for (auto& function : functions_) function->setEnabled(enabled);
    return enabled;
}

bool ProofFunctionSuite::isEnabled() {
    for (auto& function : functions_) {
        if (function->isEnabled()) return true;
    }
    return false;
}

uint32_t ProofFunctionSuite::needsMorphAnalysis() {
    uint32_t needs = 0;
    for (ProofFunction* function : active_) needs |= function->needsMorphAnalysis();
    return needs;
}

void ProofFunctionSuite::add(ProofFunction* function) {
    if (function == nullptr) return;
    // Functions are compared by address, so two separate objects of the same type can both be
    // added.
    for (const auto& held : functions_) {
        if (held.get() == function) {
            throw Exception("zmprf::ProofFunctionSuite::add", 3,
                            u"ProofFunctionSuite::add() - 登録済みの校正機能インスタンス");
        }
    }
    functions_.emplace_back(function);
}

void ProofRuleSet::configure(ProofCommand& command, const OptionMap& options) {
    for (auto& member : members_) member->configure(command, options);
}

void ProofRuleSet::release() {
    if (!isEnabled()) return;
    for (auto& member : members_) member->release();
}

bool ProofRuleSet::setEnabled(bool enabled) {
    for (auto& member : members_) member->setEnabled(enabled);
    return enabled;
}

bool ProofRuleSet::isEnabled() { return !members_.empty() && members_.front()->isEnabled(); }

uint32_t ProofRuleSet::needsMorphAnalysis() {
    if (!isEnabled()) return 0;
    uint32_t needs = 0;
    for (auto& member : members_) needs |= member->needsMorphAnalysis();
    return needs;
}

void ProofRuleSet::add(ProofFunctionImpl* function) {
    if (function == nullptr) return;
    // The first member sets the identifier for all later ones. Ownership passes with the call, so
    // the refused object is deleted before the throw and the caller must not use it again.
    if (!members_.empty() && members_.front()->getFunctionId() != function->getFunctionId()) {
        delete function;
        throw Exception("zmprf::ProofRuleSet::add", 0, u"ProofRuleSet::add() - 機能IDの設定が不適切");
    }
    members_.emplace_back(function);
}

}  // namespace zmprf
