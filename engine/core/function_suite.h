// Two composite rule functions: the suite of the normal proofreading command, which hands every sentence to
// its enabled functions in a fixed order, and the rule set, whose members are alternatives under one rule
// identifier.
#pragma once

#include <deque>

#include "engine/core/proof_function.h"

namespace zmprf {

class ProofFunctionSuite : public ProofFunction {
public:
    ProofFunctionSuite() = default;
    ~ProofFunctionSuite() override;
    ProofFunctionSuite(const ProofFunctionSuite&) = delete;
    ProofFunctionSuite& operator=(const ProofFunctionSuite&) = delete;

    // Sets the library-wide candidate mark flag (candidateMarkEnabled: candidate words that get "※") from the
    // option "※マークを付与する", configures every function in order and keeps the enabled ones as active.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Releases the active functions and empties the active list.
    void release() override;
    void notify(EventManager& events) override;
    // Every active function in order, whatever the others returned.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    // On every function added, active or not.
    bool setEnabled(bool enabled) override;
    // True when any function added is enabled.
    bool isEnabled() override;
    // Bitwise or over the active functions.
    uint32_t needsMorphAnalysis() override;
    // Takes ownership; the same object twice raises zmprf::Exception (code 3). Null is ignored.
    void add(ProofFunction* function) override;

    const std::deque<counted_ptr<ProofFunction>>& functions() const { return functions_; }
    const std::deque<ProofFunction*>& active() const { return active_; }

private:
    std::deque<counted_ptr<ProofFunction>> functions_;
    std::deque<ProofFunction*> active_;
};

class ProofRuleSet : public ProofFunction {
public:
    ProofRuleSet() = default;
    ProofRuleSet(const ProofRuleSet&) = delete;
    ProofRuleSet& operator=(const ProofRuleSet&) = delete;

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    void notify(EventManager& events) override { (void)events; }
    // Phrase by phrase, the first member that reports on a phrase is the only one heard there. A sentence
    // without phrases is walked character by character in the same way, so that members checking the
    // surface text work without analysis.
    bool checkSentence(Construction* sentence, EventManager& events) override;
    bool setEnabled(bool enabled) override;
    // The first member's answer; false when empty.
    bool isEnabled() override;
    uint32_t needsMorphAnalysis() override;
    // Members are added only with the typed add below.
    void add(ProofFunction* function) override { (void)function; }
    // Takes ownership; a member whose rule identifier differs from the first member's is deleted and raises
    // zmprf::Exception (code 0). Null is ignored.
    void add(ProofFunctionImpl* function);

    const std::deque<counted_ptr<ProofFunctionImpl>>& members() const { return members_; }

private:
    std::deque<counted_ptr<ProofFunctionImpl>> members_;
};

}  // namespace zmprf
