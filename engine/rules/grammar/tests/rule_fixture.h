// Test support for the grammar rules: runs a rule over a sentence written in the sentence builder's
// notation (codes as the analyser gives them) and dumps each finding as one line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/dicstore/replace_data.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "platform/codec.h"

namespace zmprf::grammartest {

class Collector : public EventListener {
public:
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override { elements.push_back(element); }
    std::vector<counted_ptr<ProofElementImpl>> elements;
};

// "start+length text | reason | candidate candidate | key"
inline std::string dump(const ProofElementImpl& e) { return dumpFinding(e); }

// Runs an enabled rule over one sentence; the findings' dumps, joined by "\n".
inline std::string runRule(ProofFunctionImpl& rule, const counted_ptr<ConstructionImpl>& sentence) {
    EventManager events;
    auto* collector = new Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.setEnabled(true);
    rule.checkSentence(sentence.get(), events);
    std::string out;
    for (const auto& e : collector->elements) out += (out.empty() ? "" : "\n") + dump(*e);
    return out;
}

inline std::string runRule(ProofFunctionImpl& rule, const std::u16string& notation, uint32_t offset = 0) {
    return runRule(rule, testsupport::SentenceBuilder(notation).build(offset));
}

// A system-replacement record of one item: message id and candidates (code, notation).
inline AddInfoSystemReplace replaceRecord(uint8_t message,
                                          std::initializer_list<std::pair<uint16_t, std::u16string>> candidates) {
    SystemReplaceData item;
    item.setReplaceKind(message);
    for (const auto& [code, word] : candidates) {
        ReplaceData data;
        data.setPosCode(code);
        data.setWord(word);
        item.addReplaceData(data);
    }
    AddInfoSystemReplace record;
    record.addSystemReplaceData(item);
    return record;
}

}  // namespace zmprf::grammartest
