// The one exception of the rule dictionary: a result code from a fixed table with its text, the place that
// raised it, a free note and, where a rule is concerned, the step position.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zmprf {

// Result codes the rule dictionary raises itself (the rest of the table is kept for its texts).
enum RuleDicErrorCode : int {
    kRuleDicNoError = 0,
    kRuleDicNotDictionary = 3,
    kRuleDicBadDictionaryId = 14,
    kRuleDicBadDictionaryVersion = 15,
    kRuleDicBadInternalVersion = 17,
    kRuleDicRange = 19,
};

// The text of a result code; empty for a code without a row (2, 30, negative codes, codes above 48).
const std::u16string& ruleDicErrorText(int code);
// "メッセージ" for 0, "警告" below 2, "エラー" below 30, "汎用辞書エンジンエラー" from 30 on.
const char16_t* ruleDicSeverity(int code);
// A dictionary-file code 0x1001-0x1012 becomes 31-48; anything else 0.
int toRuleDicErrorCode(int32_t containerCode);

class RuleDicException : public std::exception {
public:
    RuleDicException(int line, const char* file, int code, std::u16string note, uint16_t rule = 0xFFFF,
                     uint8_t step = 0xFF);

    // Replaces `out` with "<severity> Code:<code>, <text>, at File <file>, Line <line>, Address <address>, ",
    // then the rule part "Rule(<dictionary>, <rule>, <step>), " unless dicIndex is negative and neither a rule
    // nor a step is set, then "Note: <note>\n" when there is a note. Returns `out`.
    std::u16string& describe(std::u16string& out, int dicIndex) const;

    uint32_t address() const { return address_; }
    const char* file() const { return file_; }
    const std::u16string& note() const { return note_; }
    int line() const { return line_; }
    int code() const { return code_; }
    uint16_t rule() const { return rule_; }
    uint8_t step() const { return step_; }

private:
    uint32_t address_;
    const char* file_;
    std::u16string note_;
    int line_;
    int code_;
    uint16_t rule_;
    uint8_t step_;
};

// Raises RuleDicException at the caller's place.
#define FERRO_RULEDIC_THROW(code, note) throw ::zmprf::RuleDicException(__LINE__, __FILE__, (code), (note))

}  // namespace zmprf
