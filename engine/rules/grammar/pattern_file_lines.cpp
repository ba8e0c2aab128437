/*
 * Walks the text once by index, cutting off one line a turn, and gathers the kept lines in a local
 * vector. That vector is moved into the caller's only at the end, so a refusal leaves `patterns`
 * as it was.
 */
#include "engine/rules/grammar/pattern_file_lines.h"

namespace zmprf {

PatternFileStatus splitPatternLines(std::u16string_view text, const PatternFileLimits& limits,
                                    std::vector<std::u16string>& patterns, std::size_t* skippedLong) {
    if (skippedLong != nullptr) *skippedLong = 0;
    if (text.size() > limits.maxBytes) return PatternFileStatus::tooLarge;
    if (!text.empty() && text.front() == u'\xFEFF') text.remove_prefix(1);
    std::vector<std::u16string> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const std::u16string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == u'\r') ++pos;
        // `end` still marks the first break character: for "a\r\nb" it is 1 and `pos` goes 1, 2,
        // 3, so CR LF counts as one break.
        if (end < text.size() && text[end] == u'\r' && pos < text.size() && text[pos] == u'\n')
            ++pos;
        else if (end < text.size() && text[end] == u'\n')
            ++pos;
        if (line.empty() || line.front() == u'#') continue;
        if (line.size() > limits.maxPatternUnits) {
            if (skippedLong != nullptr) ++*skippedLong;
            continue;
        }
        // Tested before the append: exactly maxPatterns lines pass, and skipped lines do not
        // count.
        if (found.size() >= limits.maxPatterns) return PatternFileStatus::tooManyPatterns;
        found.emplace_back(line);
    }
    patterns = std::move(found);
    return PatternFileStatus::ok;
}

}  // namespace zmprf
