// The rules' finding texts, kept as data (data/messages.tsv, data/rule-messages.tsv) and compiled in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zmprf {

// A row of the built-in message table: the twin of the system dictionary's row of the same id, used when
// the dictionary's table lacks it.
struct BuiltinMessage {
    uint32_t id;
    const char16_t* name;    // the display name of the rule that reads the row
    const char16_t* title;   // the category title
    const char16_t* text;    // the short reason
    const char16_t* detail;  // the explanation
};

// The built-in row of a message id, or null.
const BuiltinMessage* builtinMessage(uint32_t id);

// The text of a rule's key (data/rule-messages.tsv). std::out_of_range for a pair the table lacks: a rule
// asks only for its own keys, and the tests run every one of them.
const std::u16string& ruleMessage(std::string_view ruleClass, std::string_view key);

}  // namespace zmprf
