// The shared scan of the run-length rules (hiragana, katakana, kanji): a run starts at a target character and
// goes on over continuation characters; a run longer than the limit the user set is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/proof_function.h"

namespace zmprf {

class LengthFuncBase : public ProofFunctionImpl {
public:
    LengthFuncBase(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis, CheckRuleID level);

    // The limit is the option named like the rule; enabled for 1 to 999.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;

    uint32_t limit() const { return limit_; }

protected:
    // A run may start at this character.
    virtual bool isTargetChar(const char16_t* c) const = 0;
    // The character continues a run.
    virtual bool isContinuationChar(const char16_t* c) const = 0;
    // Writes the rule's reason and detail.
    virtual void setMessages(ProofElementImpl& element) const = 0;
    // The option key holding the limit.
    virtual const std::u16string& optionName() const = 0;
    // The rule's class in the message table (its comment format).
    virtual std::string_view messageClass() const = 0;

private:
    uint32_t limit_ = 0;
};

// White space as the length rules skip it (ASCII white space, the ideographic space and the other Unicode
// spaces).
bool isLengthWhiteSpace(char16_t c);

// Tells notation from prose for the sentence and stretch length rules: a command line, a shell prompt, command
// output, a command synopsis, a file path or a list of manual pages is written in ASCII with signs that prose does
// not use (/ $ | < > [ ] { } = ~ _ …, a dot between letters, an option's hyphen, passwd(1)) and has no hiragana, which every Japanese sentence
// of some length has. Such a text is not a sentence whose length a writer wants measured. Text of ASCII letters
// without such signs (an English sentence, OK.) is prose and is measured. Feed it every character, white
// space included.
class NotationTally {
public:
    void add(char16_t c);
    // No hiragana, at least half of the characters printable ASCII, and a notation sign.
    bool isNotation() const { return sign_ && hiragana_ == 0 && counted_ != 0 && ascii_ * 2 >= counted_; }

private:
    uint32_t counted_ = 0;
    uint32_t ascii_ = 0;
    uint32_t hiragana_ = 0;
    bool sign_ = false;
    char16_t previous_ = 0;
    char16_t beforePrevious_ = 0;
};

// A file path or an address in a stretch of prose (/usr/share/doc/debian/bug-reporting.txt, http://…): a run of
// printable ASCII without blanks that holds a "/" is one thing the reader takes in at once, where no comma could
// go: the stretch rule counts it as one character. Feed it every character, white space included; `excess` is
// what to take from the stretch's count.
class PathRuns {
public:
    void add(char16_t c);
    uint32_t excess() const { return excess_ + runExcess(); }

private:
    uint32_t runExcess() const { return slash_ && run_ > 1 ? run_ - 1 : 0; }
    uint32_t run_ = 0;
    bool slash_ = false;
    uint32_t excess_ = 0;
};

// A question or exclamation mark (? ! ？ ！) followed by white space inside the sentence: the end of a sentence
// for the sentence and stretch length rules (これで動きますか? はい、動きます。 holds two sentences, and
// English prose quoted between Japanese ones is measured on its own), although the sentence splitter keeps
// them in one sentence for the other rules. Not when a particle after the blank goes on with the sentence
// (…ですか? と聞かれた).
bool endsSentenceBeforeBlank(const CharIterator& chars);

// Fills the finding's comment with the limit and the counted length, by the rule's message key.
void setLengthComment(ProofElementImpl& element, std::string_view ruleClass, uint32_t limit, uint32_t count);

}  // namespace zmprf
