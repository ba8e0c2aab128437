// Test support of the style rules: a command stand-in for configure, a listener that keeps every finding,
// and a one-line dump of a finding ("start+length text → candidate (comments) | …").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/proof_command.h"
#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"
#include "platform/codec.h"

namespace zmprf::styletest {

inline std::string u8(const std::u16string& text) { return ferro::platform::toUtf8(text); }
inline std::u16string u16(const std::string& text) { return ferro::platform::fromUtf8(text); }

// A command that the rules' configure may be given; nothing of it is used.
class NoCommand : public ProofCommand {
public:
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    void addFunction(ProofFunction* function) override { delete function; }
    DictionaryEngine* getDictionary(const std::u16string&) override { return nullptr; }
    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>&) override {}
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(); }
    int getAnalysisTextLength(const OptionMap&) override { return -1; }
    void configure(const OptionMap&) override {}
    void checkConstruction(Construction*, EventManager&) override {}
    void processParagraph(const std::u16string&, EventManager&) override {}
    void finish(EventManager&) override {}
    void release() override {}
    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return true; }
    int needsMorphAnalysis() override { return 1; }

private:
    std::u16string name_ = u"test";
};

// Keeps every finding; rejects those whose text is in `reject`.
class Keeper : public EventListener {
public:
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override {
        for (const std::u16string& text : reject) {
            if (element->text == text) element->rejected = true;
        }
        if (!element->rejected) found.push_back(element);
    }
    std::vector<counted_ptr<ProofElementImpl>> found;
    std::vector<std::u16string> reject;
};

inline void configure(ProofFunction& rule, const std::u16string& option, std::uint32_t value) {
    NoCommand command;
    OptionMap options = defaultOptionMap();
    setIntegerOption(options, option, value);
    rule.configure(command, options);
}

// "start+length text → a | b (comment)" of one finding.
inline std::string dump(const ProofElementImpl& e) {
    const std::string candidates = dumpCandidates(e);
    return std::to_string(e.range.start) + "+" + std::to_string(e.range.length) + " " + u8(e.text) + " →" +
           (candidates.empty() ? "" : " " + candidates);
}

// Runs a rule over one sentence; the dump of each kept finding. Findings whose text is in `reject` are
// rejected as a collector would.
inline std::vector<std::string> check(ProofFunction& rule, Construction& sentence,
                                      const std::vector<std::u16string>& reject = {}) {
    EventManager events;
    counted_ptr<Keeper> keeper(new Keeper);
    keeper->reject = reject;
    events.addListener(keeper);
    rule.checkSentence(&sentence, events);
    std::vector<std::string> out;
    for (const auto& element : keeper->found) out.push_back(dump(*element));
    return out;
}

}  // namespace zmprf::styletest
