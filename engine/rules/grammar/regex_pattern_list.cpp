/*
 * Fills a pattern list from sources in memory or from a user file, and matches the list against
 * the start of a text. The file path runs from bytes to encoding, decoded text, lines and compiled
 * patterns, and a failure before the last step returns early. Both ways of filling build a local
 * list and move it over the caller's at the end, so an early return keeps the old patterns.
 */
#include "engine/rules/grammar/regex_pattern_list.h"

#include <filesystem>

#include "engine/foundation/log.h"
#include "engine/foundation/text_file_reader.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

using ferro::platform::Regex;
using ferro::platform::RegexMatch;
using ferro::platform::RegexOptions;
using ferro::platform::RegexStatus;

constexpr int kLogCategory = 0;

void logWarning(std::u16string_view text) {
    Logger::instance().warning(kLogCategory, kLogMaskEngine) << text << endLine;
}

}  // namespace

std::shared_ptr<const Regex> compilePattern(std::u16string_view pattern) {
    auto regex = std::make_shared<const Regex>(pattern, RegexOptions::dotExcludesNewline);
    if (!regex->valid()) return nullptr;
    return regex;
}

std::size_t compilePatternList(RegexPatternList& list, const std::vector<std::u16string>& patterns) {
    // An answer of 0 has two meanings: with no sources the old list stays, but with sources of
    // which none compiles the list is replaced by an empty one.
    if (patterns.empty()) return 0;
    RegexPatternList compiled;
    compiled.reserve(patterns.size());
    for (const std::u16string& source : patterns) {
        if (auto regex = compilePattern(source)) compiled.push_back({std::move(regex), source});
    }
    list = std::move(compiled);
    return list.size();
}

bool loadPatternFile(RegexPatternList& list, const std::u16string& path, const PatternFileLimits& limits) {
    std::string bytes;
    const std::filesystem::path file(ferro::platform::toUtf8(path));
    // The bound applies to bytes here and to UTF-16 units in splitPatternLines. Valid UTF-8 never
    // decodes to more units than it has bytes, so for such a file only the pattern count can still
    // refuse it.
    const auto read = ferro::platform::readFile(file, bytes, limits.maxBytes);
    if (!read) {
        logWarning(u"onomatopoeia pattern file not loaded: " + ferro::platform::fromUtf8(read.errorText));
        return false;
    }
    const TextDetection detection = detectText(bytes);
    if (detection.ambiguous) {
        logWarning(u"onomatopoeia pattern file not loaded (cannot tell its encoding: " +
                   ferro::platform::fromUtf8(detection.readings) + u"; save it in UTF-8 or with a byte order mark): " +
                   path);
        return false;
    }
    const std::u16string text = decodeTextBytes(bytes, detection.encoding);
    std::vector<std::u16string> sources;
    std::size_t skippedLong = 0;
    const PatternFileStatus status = splitPatternLines(text, limits, sources, &skippedLong);
    if (status != PatternFileStatus::ok) {
        logWarning(u"onomatopoeia pattern file not loaded (too many patterns): " + path);
        return false;
    }
    if (skippedLong != 0) logWarning(u"onomatopoeia pattern file: over-long lines left out: " + path);
    RegexPatternList compiled;
    for (const std::u16string& source : sources) {
        // A source that does not compile is left out without a log line; the rest keep their
        // order.
        if (auto regex = compilePattern(source)) compiled.push_back({std::move(regex), source});
    }
    list = std::move(compiled);
    return true;
}

// List order decides, not length across patterns: for "abcd" the list "ab", "abc" gives 2 with
// minimum 1. With minimum 3 the first match is too short, the walk goes on, and "abc" gives 3.
uint32_t longestPrefixMatch(const RegexPatternList& list, std::u16string_view text, uint32_t minimum) {
    if (text.empty()) return 0;
    for (const RegexPattern& pattern : list) {
        if (!pattern.regex) continue;
        RegexMatch match;
        std::string error;
        // An empty match is never taken: a pattern that prefers one at the start ("(x)??", "(|x)", "(x)*?")
        // gives the first match there that is not empty.
        const RegexStatus status = pattern.regex->matchNonEmptyAt(text, match, 0, &error);
        if (status == RegexStatus::error) {
            logWarning(u"onomatopoeia pattern skipped (" + ferro::platform::fromUtf8(error) + u"): " + pattern.source);
            continue;
        }
        if (status != RegexStatus::matched || match.position() != 0) continue;
        const std::size_t length = match.length();
        // The test for 0 matters when `minimum` is 0, where the second condition would let an
        // empty match through.
        if (length != 0 && length >= minimum) return static_cast<uint32_t>(length);
    }
    return 0;
}

}  // namespace zmprf
