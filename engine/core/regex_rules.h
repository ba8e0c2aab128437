// The user's regular-expression rules: the rule source (a text file whose first line is
// "!!ZMPRF_REGEX_HEADER_1" and whose other lines are comments or rules of tab-separated fields: level,
// pattern, letter case, reason, comment, detail and up to five replacement templates with their comments),
// the manager that hands its rules out one at a time and applies the current one to a whole text, the rule
// function of the regular-expression command, and the plain sentence that carries the whole text.
//
// The source is outside input: it is read only up to kMaxRegexSourceBytes and kMaxRegexSourceLines lines, a
// pattern that does not compile or a template that is empty makes its line no rule, and a rule whose matching
// fails (the library gives up on a runaway pattern after a bounded number of steps of one search) is left
// with a log line while the run goes on with the next rule. Time is bounded too: a rule that has matched for
// kRegexRuleBudgetMs over a text stops there, and once the rules of one source have used kRegexRunBudgetMs the
// remaining rules are skipped, each with a log line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "platform/regex.h"

namespace zmprf {

inline constexpr char16_t kRegexSourceHeader[] = u"!!ZMPRF_REGEX_HEADER_1";
inline constexpr uint64_t kMaxRegexSourceBytes = 1u << 20;
inline constexpr size_t kMaxRegexSourceLines = 5000;
inline constexpr int64_t kRegexRuleBudgetMs = 1000;
inline constexpr int64_t kRegexRunBudgetMs = 10000;

struct RegexCandidate {
    std::u16string format;  // never empty
    std::u16string comment;
};

struct RegexRule {
    ferro::platform::Regex regex;
    uint32_t level = 1;
    std::u16string reason;
    std::u16string detail;
    std::u16string comment;
    std::deque<RegexCandidate> candidates;
};

class RegexRuleManager {
public:
    RegexRuleManager();
    // Reads and checks the source; throws FilePathException ("正規表現ルールソース") when it cannot.
    bool open(const std::u16string& path);
    // The next valid rule becomes current; false at the end, which closes the manager.
    bool nextRule();
    // Applies the current rule to the whole text, reporting through the function; true when something was
    // reported. A rule whose matching fails reports what it found before and writes a log line.
    bool evaluate(const std::u16string& text, ProofFunctionImpl& function, EventManager& events);
    void close();
    // Share of the source's lines passed; 1.0 without lines.
    double progress() const;

    bool isOpen() const;
    const RegexRule& currentRule() const;
    // Parses one trimmed rule line into rule; false when the line is no rule.
    static bool parseRule(const std::u16string& line, RegexRule& rule);
    // Trailing spaces and ideographic spaces removed.
    static std::u16string trimmed(const std::u16string& line);

    struct Impl;

private:
    counted_ptr<Impl> impl_;
};

// A sentence without analysis over a plain text (not owned): no phrases, offset 0.
class SimpleConstruction : public Construction {
public:
    explicit SimpleConstruction(const std::u16string* text) : text_(text) {}
    std::uint32_t phraseCount() const override { return 0; }
    PhraseIterator phraseAt(std::uint32_t index) const override {
        (void)index;
        return PhraseIterator();
    }
    PhraseIterator firstPhrase() const override { return PhraseIterator(); }
    CharIterator chars() const override { return CharIterator(0, *text_, 0); }
    const std::u16string& text() const override { return *text_; }
    std::uint32_t offset() const override { return 0; }

private:
    const std::u16string* text_;
};

class RegexFunc : public ProofFunctionImpl {
public:
    explicit RegexFunc(const counted_ptr<RegexRuleManager>& manager);
    ~RegexFunc() override;
    // Enabled when "正規表現" is not 0 and "正規表現ルールソース" names a source that opens.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    // The current rule over the construction's whole text.
    bool checkSentence(Construction* sentence, EventManager& events) override;

private:
    counted_ptr<RegexRuleManager> manager_;
};

}  // namespace zmprf
