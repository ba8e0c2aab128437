// Test support for the notation rules: runs a rule over a sentence written in the sentence builder's notation
// and dumps each finding as one line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "platform/codec.h"

namespace zmprf::notationtest {

class Collector : public EventListener {
public:
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override { elements.push_back(element); }
    std::vector<counted_ptr<ProofElementImpl>> elements;
};

// "start+length text | reason | candidate candidate | key"
inline std::string dump(const ProofElementImpl& e) {
    std::u16string out =
        ferro::platform::fromUtf8(std::to_string(e.range.start) + "+" + std::to_string(e.range.length) + " ");
    out += e.text + u" | " + e.reason + u" |";
    for (const CandidateWordImpl& c : e.candidates) out += u" " + c.getHyoki();
    out += u" | " + e.key.textKey;
    return ferro::platform::toUtf8(out);
}

inline std::string runRule(ProofFunctionImpl& rule, const std::u16string& notation) {
    EventManager events;
    auto* collector = new Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.setEnabled(true);
    auto sentence = testsupport::SentenceBuilder(notation).build(0);
    rule.checkSentence(sentence.get(), events);
    std::string out;
    for (const auto& e : collector->elements) out += (out.empty() ? "" : "\n") + dump(*e);
    return out;
}

}  // namespace zmprf::notationtest
