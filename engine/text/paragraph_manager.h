// The paragraph manager: takes a whole text, hands it out one logical paragraph at a time (physical lines
// joined by the line-joining module), converts paragraph positions back to the whole text, reads the whole
// text for the finding collectors, tells whether a range lies inside brackets and reports progress.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/counted_ptr.h"
#include "engine/options/option_map.h"
#include "engine/text/paragraph_joiner.h"
#include "engine/text/text_range.h"

namespace zmprf {

class ParagraphManager {
public:
    // Answers of nextParagraph.
    enum NextResult : std::int32_t { kDelivered = 0, kExhausted = 1, kFailed = 2 };

    virtual ~ParagraphManager() = default;
    // Keeps the first maxLength units of text (0xFFFFFFFF: all of it) and prepares the first paragraph.
    virtual bool setText(const std::u16string& text, std::uint32_t maxLength) = 0;
    // Starts of pieces of the text that must stay separate. The array is the caller's and must stay valid
    // for the run. Returns count.
    virtual std::uint32_t setSeparators(const std::uint32_t* positions, std::uint32_t count) = 0;
    virtual void setOptions(const OptionMap& options) = 0;
    virtual std::int32_t nextParagraph(std::u16string& paragraph, bool& atSeparator) = 0;
    // 0.0 to 1.0: how much of the text the paragraphs delivered so far cover.
    virtual double progress() const = 0;
    // A range of the paragraph last delivered as a range of the whole text; throws zmprf::Exception when it
    // cannot be converted.
    virtual TextRange convertRange(const TextRange& paragraphRange) const = 0;
    // Units of the whole text from start, at most length of them; std::out_of_range beyond the text.
    virtual std::u16string getText(const TextRange& range) const = 0;
    virtual bool isInBrackets(const TextRange& paragraphRange) const = 0;
    virtual bool testPosition(std::uint32_t value) const = 0;
};

class LogicalParagraphManager : public ParagraphManager {
public:
    // Lines longer than this come out as an empty paragraph of their own; their text is not checked.
    static constexpr std::uint32_t kMaxLineLength = 10000;
    // Lines the joining module looks at before it decides about one.
    static constexpr std::int16_t kJoinLines = 5;

    LogicalParagraphManager() = default;

    bool setText(const std::u16string& text, std::uint32_t maxLength) override;
    std::uint32_t setSeparators(const std::uint32_t* positions, std::uint32_t count) override;
    void setOptions(const OptionMap& options) override;
    std::int32_t nextParagraph(std::u16string& paragraph, bool& atSeparator) override;
    double progress() const override;
    TextRange convertRange(const TextRange& paragraphRange) const override;
    std::u16string getText(const TextRange& range) const override;
    bool isInBrackets(const TextRange& paragraphRange) const override;
    bool testPosition(std::uint32_t value) const override;

    // Inspection (tests and tools).
    const std::vector<std::u16string>& quotePrefixes() const { return quotePrefixes_; }
    bool keepSpaces() const { return keepSpaces_; }
    const std::u16string& text() const { return text_; }

private:
    struct Line {
        std::uint32_t start;
        std::uint32_t length;
    };
    struct Bracket {
        char16_t character;
        std::uint32_t open;
        std::uint32_t close;  // 0 while unclosed
    };

    CParagraph& engine();
    bool isSeparator(std::uint32_t position) const;
    bool isQuoteLine(std::u16string_view line) const;
    // The physical line linesBack lines before the newest line fed; throws when there is none.
    const Line& lineBack(std::int32_t linesBack, const char* what) const;

    counted_ptr<CParagraph> engine_;
    std::u16string text_;
    const std::uint32_t* separators_ = nullptr;
    std::uint32_t separatorCount_ = 0;
    std::vector<Line> lines_;
    std::uint32_t nextLine_ = 0;
    // The line after the last line of the paragraph last delivered (0 before the first; the number of lines
    // once the text is exhausted): progress counts the text up to its start.
    std::uint32_t doneLine_ = 0;
    std::vector<std::u16string> quotePrefixes_;
    bool keepSpaces_ = false;
    std::deque<Bracket> brackets_;
};

}  // namespace zmprf
