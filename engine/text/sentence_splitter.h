// Sentence splitting: regular-expression rules whose matches end a sentence (basic), cancel such an end
// (exceptional: a period after a digit, an abbreviation) or offer cut points inside a sentence longer than
// the maximum length (detail). The rules are built in or read from a rule file:
//
//   # comment
//   [MAX]
//   1000
//   [EXCEPTIONAL]
//   [0-9][.]
//   [BASIC]
//   [。．.]+
//   abc<TAB>する        (a TAB and "する" make the pattern case-sensitive)
//   [DETAIL]
//   [、,]+
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/counted_ptr.h"
#include "platform/regex.h"

namespace zmprf {

class Construction;

class TextSplitter {
public:
    enum RuleKind : std::int32_t { kExceptional = 0, kBasic = 1, kDetail = 2 };
    static constexpr std::uint32_t kDefaultMaxLength = 1000;

    struct RuleEntry {
        counted_ptr<ferro::platform::Regex> expression;
        std::u16string source;  // the rule's line
    };

    class Rule {
    public:
        std::uint32_t maxLength = 0;  // 0 means kDefaultMaxLength
        // The built-in rules, which split in one pass without the expressions (same sentences). Their lists
        // stay empty: the expressions are compiled on first need, for a text the one pass cannot take.
        bool builtIn = false;
        // The list of a kind; throws zmprf::Exception (code 3) for any other kind.
        std::vector<RuleEntry>& reInfos(std::int32_t kind);
        const std::vector<RuleEntry>& reInfos(std::int32_t kind) const;

    private:
        std::vector<RuleEntry> lists_[3];
    };

    struct Sentence {
        std::uint32_t offset = 0;  // position of its first unit in the split text
        std::u16string text;
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };

    // A new splitter has an empty rule set: it cuts only at the maximum length until rules are set.
    TextSplitter();

    // Replaces the sentences with those of text; they cover it without gaps (an empty text gives one empty
    // sentence at 0).
    void split(std::u16string_view text);
    // The rules of the file when path is not empty and the file loads, else the built-in rules.
    void setRuleFile(const std::u16string& path);
    // False (rules unchanged) when the file cannot be opened or read.
    bool loadRuleFile(const std::u16string& path);
    // The same over lines already read.
    void loadRuleLines(const std::vector<std::u16string>& lines);
    void loadDefaultRules();

    const std::vector<Sentence>& sentences() const { return sentences_; }
    const Rule& rules() const { return *rules_; }

private:
    counted_ptr<Rule> rules_;
    std::vector<Sentence> sentences_;
};

// A pattern line: the pattern, optionally a TAB and "する" for a case-sensitive match. Null when the
// pattern does not compile.
counted_ptr<ferro::platform::Regex> compileRule(std::u16string_view line);

class SentenceSplitter {
public:
    SentenceSplitter();

    void split(std::u16string_view text) { splitter_->split(text); }
    void setRules(const std::u16string& path) { splitter_->setRuleFile(path); }
    const std::vector<TextSplitter::Sentence>& sentences() const { return splitter_->sentences(); }
    // One sentence structure per sentence of the last split, in order; replaces the vector's contents and
    // answers the count.
    std::uint32_t createConstructions(std::vector<counted_ptr<Construction>>& out) const;

private:
    counted_ptr<TextSplitter> splitter_;
};

}  // namespace zmprf
