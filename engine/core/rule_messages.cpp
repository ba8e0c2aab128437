/*
 * Looks up finding texts in tables compiled in from an included data file. Built-in rows are found
 * by id and give null when absent, whereas rule texts are found by class and key and throw.
 */
#include "engine/core/rule_messages.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace zmprf {

namespace {

struct RuleText {
    const char* ruleClass;
    const char* key;
    const char16_t* text;
};

#include "engine/core/rule_messages_data.inc"

}  // namespace

const BuiltinMessage* builtinMessage(uint32_t id) {
    for (const BuiltinMessage& row : kBuiltinMessages) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

const std::u16string& ruleMessage(std::string_view ruleClass, std::string_view key) {
    // Built once, on the first call, and never changed afterwards, so returned references stay
    // valid. emplace keeps the first row of a duplicate pair.
    static const auto texts = [] {
        std::map<std::pair<std::string, std::string>, std::u16string, std::less<>> out;
        for (const RuleText& row : kRuleTexts)
            out.emplace(std::pair{std::string(row.ruleClass), std::string(row.key)}, row.text);
        return out;
    }();
    auto it = texts.find(std::pair{std::string(ruleClass), std::string(key)});
    if (it == texts.end()) {
        throw std::out_of_range("no finding text " + std::string(key) + " for " + std::string(ruleClass));
    }
    return it->second;
}

}  // namespace zmprf
