/*
 * Cuts a text into physical lines, feeds them one by one to a joining module and hands back the
 * paragraphs that module forms. setText stores the text and builds the line and bracket tables;
 * nextParagraph then walks the lines, with nextLine_ marking the next one to feed. The module
 * reports positions as a count of lines back from the newest line fed, so convertRange and
 * isInBrackets fit only the paragraph delivered last, before nextParagraph runs again. Separators
 * and options shape how lines are flagged, so they belong before the first nextParagraph call.
 */
#include "engine/text/paragraph_manager.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/foundation/char_class.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/string_tokenizer.h"

namespace zmprf {

namespace {

constexpr const char* kConvertRange = "zmprf::LogicalParagraphManager::convertRange";

bool isLeadingBlank(char16_t c) { return c == u' ' || c == 0x3000 || c == u'\t'; }

// Units of a line without Japanese text: such a line stands alone.
bool isNonJapaneseUnit(char16_t c) {
    // Full-width forms (0xFF01 to 0xFF5E) and the blanks 0x20, 0x09 and 0x3000 are in the set, so
    // a line made up of blanks alone also counts as non-Japanese.
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0x2160 && c <= 0x2169) ||
           (c >= 0x2170 && c <= 0x2179) || c == 0x09 || c == 0xB4 || c == 0x2010 || c == 0x2015 || c == 0x2018 ||
           c == 0x2019 || c == 0x201C || c == 0x201D || c == 0x3000 || c == 0xFFE0 || c == 0xFFE1 || c == 0xFFE5;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Builds the module on first use. The keepSpaces_ value is handed over only here, so a later
// change of that option needs a new module.
CParagraph& LogicalParagraphManager::engine() {
    if (!engine_) {
        counted_ptr<CParagraph> module(new CParagraph());
        if (!module->init(kJoinLines, keepSpaces_)) {
            throw Exception("zmprf::LogicalParagraphManager::engine", 0, u"文中改行モジュールの初期化失敗");
        }
        // Stored only after init succeeds: a failed start leaves engine_ null, and the next call
        // tries again.
        engine_ = module;
    }
    return *engine_;
}

// Replaces the text and rebuilds everything derived from it; positions from an earlier text lose
// their meaning. Separators, quote prefixes and the space option stay as they were set.
bool LogicalParagraphManager::setText(const std::u16string& text, std::uint32_t maxLength) {
    std::size_t keep = std::min<std::size_t>(text.size(), maxLength);
    // A cut never splits a surrogate pair.
    if (keep > 0 && keep < text.size() && isHighSurrogate(text[keep - 1]) && isLowSurrogate(text[keep])) --keep;
    text_.assign(text, 0, keep);

    lines_.clear();
    nextLine_ = 0;
    doneLine_ = 0;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        if (c != u'\r' && c != u'\n') continue;
        lines_.push_back(Line{start, i - start});
        // CR LF is one break. For "ab\r\nc" the lines are {0, 2} and {4, 1}: the break units stay
        // in text_ but belong to no line.
        if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // The last line is added even when it is empty, so lines_ holds at least one entry, also for
    // an empty text or one ending in a break.
    lines_.push_back(Line{start, static_cast<std::uint32_t>(text_.size()) - start});

    brackets_.clear();
    // Entries are appended in order of their opening position, which isInBrackets relies on. A
    // closing bracket pairs with the nearest earlier unclosed one of its own kind; without a
    // partner it is ignored. The value 0 can mean "unclosed" because a closing bracket has its
    // opening one before it and so never sits at position 0.
    for (std::uint32_t p = 0; p < text_.size(); ++p) {
        const char16_t c = text_[p];
        const std::int32_t cls = classifySymbolChar(c, 0);
        if (cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket) {
            brackets_.push_back(Bracket{c, p, 0});
        } else if (cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket) {
            const char16_t open = mirrorBracket(c);
            for (auto it = brackets_.rbegin(); it != brackets_.rend(); ++it) {
                if (it->character == open && it->close == 0) {
                    it->close = p;
                    break;
                }
            }
        }
    }
    return engine().reset();
}

std::uint32_t LogicalParagraphManager::setSeparators(const std::uint32_t* positions, std::uint32_t count) {
    // Either a null array or a zero count leaves separators_ null or the count 0, and isSeparator
    // then answers false.
    separators_ = count ? positions : nullptr;
    separatorCount_ = positions ? count : 0;
    return count;
}

void LogicalParagraphManager::setOptions(const OptionMap& options) {
    quotePrefixes_.clear();
    StringTokenizer pieces(textOptionOr(options, u"引用行判定文字列"), u",");
    while (pieces.hasMoreTokens()) {
        std::u16string piece = pieces.nextToken();
        std::size_t skip = 0;
        while (skip < piece.size() && isLeadingBlank(piece[skip])) ++skip;
        piece.erase(0, skip);
        // An empty prefix would match any line and turn the whole text into quote lines, so pieces
        // that hold only blanks are dropped. Trailing blanks of a piece are kept and must match.
        if (!piece.empty()) quotePrefixes_.push_back(std::move(piece));
    }
    const bool keep = integerOptionOr(options, u"文中空白を保持する", 0) != 0;
    // Dropping the module makes engine() build one with the new setting. The lines it held go with
    // it, and convertRange throws until a new one exists.
    if (keep != keepSpaces_) engine_ = counted_ptr<CParagraph>();
    keepSpaces_ = keep;
}

bool LogicalParagraphManager::isSeparator(std::uint32_t position) const {
    if (!separators_) return false;
    // The binary search needs the caller's array in ascending order; on an unsorted array
    // separators would be missed.
    return std::binary_search(separators_, separators_ + separatorCount_, position);
}

bool LogicalParagraphManager::isQuoteLine(std::u16string_view line) const {
    std::size_t skip = 0;
    while (skip < line.size() && isLeadingBlank(line[skip])) ++skip;
    const std::u16string_view rest = line.substr(skip);
    for (const std::u16string& prefix : quotePrefixes_) {
        if (rest.size() >= prefix.size() && rest.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// Feeds lines until the module completes a paragraph, which may take several lines or none beyond
// those already fed. Both outputs are written only when the answer is kDelivered.
std::int32_t LogicalParagraphManager::nextParagraph(std::u16string& paragraph, bool& atSeparator) {
    if (text_.empty()) return kExhausted;
    CParagraph& module = engine();
    for (;;) {
        LineRecord record;
        if (nextLine_ >= lines_.size()) {
            // nextLine_ stays put here, so each further call feeds another end record until the
            // module has given out what it still holds and answers kEndOfText.
            record.flags = lineflag::kEndOfText;
        } else {
            const Line& line = lines_[nextLine_];
            const std::u16string_view lineText(text_.data() + line.start, line.length);
            // These lines go in without text, so they come out as empty paragraphs. A separator
            // takes effect only when it equals the start of a line.
            if (line.length > kMaxLineLength || isQuoteLine(lineText) || isSeparator(line.start)) {
                record.flags = lineflag::kStandAlone;
            } else {
                record.text = lineText;
                // all_of is true for an empty range; without the empty() test a blank line would
                // be flagged as standing alone instead of joining.
                const bool alone =
                    !lineText.empty() && std::all_of(lineText.begin(), lineText.end(), isNonJapaneseUnit);
                record.flags = alone ? lineflag::kStandAlone : (lineflag::kJoinsPrevious | lineflag::kJoinsNext);
            }
            ++nextLine_;
        }
        ParagraphResult result;
        if (!module.addLine(record, result)) return kFailed;
        switch (result.kind) {
            case ParagraphResult::kMoreLines:
                continue;
            case ParagraphResult::kEndOfText:
                doneLine_ = static_cast<std::uint32_t>(lines_.size());
                return kExhausted;
            case ParagraphResult::kParagraph: {
                atSeparator = false;
                // The module has looked ahead of the paragraph: its own last line tells how far the run is.
                std::int32_t back = 0;
                if (module.lastLineBack(back)) {
                    const std::int64_t after = static_cast<std::int64_t>(nextLine_) - back;
                    if (after >= static_cast<std::int64_t>(doneLine_) &&
                        after <= static_cast<std::int64_t>(lines_.size())) {
                        doneLine_ = static_cast<std::uint32_t>(after);
                    }
                }
                if (result.text.empty()) {
                    // An empty paragraph: tell the runner when its own line starts a separate piece.
                    LinePosition position;
                    if (module.convertPosition(0, position)) {
                        // Position 0 of an empty paragraph lies at its line end; the paragraph's own line is the
                        // first line of the paragraph.
                        const std::int64_t first = static_cast<std::int64_t>(nextLine_) - 1 - (position.linesBack + 1);
                        if (first >= 0 && first < static_cast<std::int64_t>(lines_.size())) {
                            atSeparator = isSeparator(lines_[static_cast<std::size_t>(first)].start);
                        }
                    }
                }
                paragraph.assign(result.text);
                return kDelivered;
            }
            default:
                return kFailed;
        }
    }
}

double LogicalParagraphManager::progress() const {
    // An empty text counts as finished, which also keeps the division below from having a zero
    // divisor.
    if (text_.empty()) return 1.0;
    const std::uint32_t s =
        doneLine_ < lines_.size() ? lines_[doneLine_].start : static_cast<std::uint32_t>(text_.size());
    return static_cast<double>(s) / static_cast<double>(text_.size());
}

const LogicalParagraphManager::Line& LogicalParagraphManager::lineBack(std::int32_t linesBack, const char* what) const {
    // Computed in 64 signed bits so that a count reaching before the first line gives a negative
    // index, caught below, rather than a wrapped one.
    const std::int64_t index = static_cast<std::int64_t>(nextLine_) - 1 - linesBack;
    if (index < 0 || index >= static_cast<std::int64_t>(lines_.size())) {
        throw Exception(kConvertRange, 0, std::u16string(what, what + std::char_traits<char>::length(what)));
    }
    return lines_[static_cast<std::size_t>(index)];
}

// Converts the first and the last position separately, as they may lie in different lines. The
// result covers everything between them in the whole text, including line breaks that the
// paragraph does not contain.
TextRange LogicalParagraphManager::convertRange(const TextRange& range) const {
    // An empty range, or one running past the largest position, is not a paragraph range.
    if (range.length == 0 || range.length - 1 > UINT32_MAX - range.start) {
        throw Exception(kConvertRange, 3, u"不正な論理段落範囲");
    }
    if (!engine_) throw Exception(kConvertRange, 0, u"failed to convert posPS");
    LinePosition first, last;
    if (!engine_->convertPosition(range.start, first)) throw Exception(kConvertRange, 0, u"failed to convert posPS");
    if (!engine_->convertPosition(range.start + range.length - 1, last)) {
        throw Exception(kConvertRange, 0, u"failed to convert posPE");
    }
    if (first.linesBack == -1 || last.linesBack == -1) throw Exception(kConvertRange, 0, u"failed to get pBack");
    const Line& firstLine = lineBack(first.linesBack, "failed to get pBack");
    const Line& lastLine = lineBack(last.linesBack, "failed to get pBack");
    TextRange out;
    out.start = firstLine.start + first.offset;
    // The last position is inclusive, hence the + 1. If a range starts at unit 3 of the line at 0
    // and ends at unit 1 of the line at 6, start is 3 and length is 6 + 1 + 1 - 3 = 5.
    out.length = lastLine.start + last.offset + 1 - out.start;
    return out;
}

std::u16string LogicalParagraphManager::getText(const TextRange& range) const {
    return text_.substr(range.start, range.length);  // throws std::out_of_range beyond the text
}

bool LogicalParagraphManager::isInBrackets(const TextRange& paragraphRange) const {
    const TextRange r = convertRange(paragraphRange);
    for (const Bracket& b : brackets_) {
        // The first pair closing after the start decides: if it opens at or after the start, so do
        // all later ones. For a pair at 4 and 9, a start of 6 is inside, while 4 and 9 themselves
        // are not. Unclosed brackets have close 0 and are passed over.
        if (b.close > r.start) return b.open < r.start;
    }
    return false;
}

bool LogicalParagraphManager::testPosition(std::uint32_t) const { return false; }

}  // namespace zmprf
