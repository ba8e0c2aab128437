#include "engine/text/sentence_splitter.h"

#include <algorithm>
#include <climits>
#include <set>

#include "engine/foundation/dual_string.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/log.h"
#include "engine/foundation/text_file_reader.h"
#include "engine/text/construction.h"
#include "platform/codec.h"

namespace zmprf {

using ferro::platform::Regex;
using ferro::platform::RegexMatch;
using ferro::platform::RegexOptions;
using ferro::platform::RegexStatus;

namespace {

// The built-in rules, in list order.
struct BuiltInRule {
    TextSplitter::RuleKind kind;
    const char16_t* pattern;
};
constexpr BuiltInRule kBuiltInRules[] = {
    {TextSplitter::kExceptional, u"[0-9０-９][．\\.]"},
    {TextSplitter::kExceptional,
     u"[〇零一壱弌壹二弐弍貳貮三参四五六七八九十拾百千万萬億兆][．\\.](?=[〇零一壱弌壹二弐弍貳貮三参四五六七八九])"},
    {TextSplitter::kExceptional, u"[a-zA-Zａ-ｚＡ-Ｚ][．\\.](?![ 　\\t])"},
    {TextSplitter::kExceptional, u"(?<![。．｡\\.])\\.(?=[0-9０-９a-zA-Zａ-ｚＡ-Ｚ])"},
    {TextSplitter::kBasic, u"[。．｡\\.]+"},
    {TextSplitter::kDetail, u"[、，､,]+"},
};

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Ends of the non-empty matches of every rule of a list. A rule whose matching gives up counts as not
// matching, and the failure is logged.
std::set<std::uint32_t> matchEnds(const std::vector<TextSplitter::RuleEntry>& rules, std::u16string_view text) {
    std::set<std::uint32_t> ends;
    for (const TextSplitter::RuleEntry& rule : rules) {
        std::vector<std::uint32_t> found;
        std::string error;
        const RegexStatus status = rule.expression->forEach(
            text,
            [&](const RegexMatch& m) {
                if (m.length() > 0) found.push_back(static_cast<std::uint32_t>(m.position() + m.length()));
                return true;
            },
            &error);
        if (status == RegexStatus::error) {
            Logger::instance().error(0, kLogMaskEngine)
                << u"sentence split rule failed while matching, ignored: " << rule.source << u" ("
                << ferro::platform::fromUtf8(error) << u")" << endLine;
            continue;
        }
        ends.insert(found.begin(), found.end());
    }
    return ends;
}

// The built-in rules without expressions. Sentence ends are the ends of runs of 。．｡. ; an end is cancelled
// when the run is one period (． or .) after a digit, after a kanji numeral with a kanji digit following, or
// after a Latin letter with no blank following, or is one ASCII period with a Latin letter or a digit right
// after it (the exceptional rules), or is a period followed by a blank and another (a spaced ellipsis). Cut
// points of a long sentence are the ends of runs of 、，､, .
bool isSentencePeriod(char16_t c) { return c == u'。' || c == u'．' || c == u'｡' || c == u'.'; }
bool isAbbreviationPeriod(char16_t c) { return c == u'．' || c == u'.'; }
bool isDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }
bool isKanjiNumeral(char16_t c) {
    return std::u16string_view(u"〇零一壱弌壹二弐弍貳貮三参四五六七八九十拾百千万萬億兆").find(c) !=
           std::u16string_view::npos;
}
bool isKanjiDigit(char16_t c) {
    return std::u16string_view(u"〇零一壱弌壹二弐弍貳貮三参四五六七八九").find(c) != std::u16string_view::npos;
}
// What [a-zA-Zａ-ｚＡ-Ｚ] matches without regard to case: the letters and the two whose lower case is one
// (U+0130 İ, U+212A Kelvin sign).
bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'ａ' && c <= u'ｚ') ||
           (c >= u'Ａ' && c <= u'Ｚ') || c == 0x0130 || c == 0x212A;
}
bool isBlank(char16_t c) { return c == u' ' || c == u'　' || c == u'\t'; }
bool isComma(char16_t c) { return c == u'、' || c == u'，' || c == u'､' || c == u','; }

// Whether every surrogate is part of a pair (the expressions read such text only).
bool wellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

bool cancelledEnd(std::u16string_view t, std::size_t end) {
    // An ASCII period right before a Latin letter or digit is a file name's dot (Packages.gz,
    // Contents-アーキテクチャー.gz) or a version's, not the end of a sentence.
    if (end >= 1 && t[end - 1] == u'.' && end < t.size() && (isDigit(t[end]) || isLatinLetter(t[end]))) return true;
    if (end < 2 || !isAbbreviationPeriod(t[end - 1])) return false;
    // Periods spaced as an ellipsis (あと少し. . .) end the sentence after the last one only.
    if (end + 1 < t.size() && isBlank(t[end]) && t[end + 1] == t[end - 1]) return true;
    const char16_t before = t[end - 2];
    if (isDigit(before)) return true;
    if (isKanjiNumeral(before) && end < t.size() && isKanjiDigit(t[end])) return true;
    return isLatinLetter(before) && (end == t.size() || !isBlank(t[end]));
}

// Sentence ends of the built-in rules, ascending, in one pass.
std::set<std::uint32_t> builtInEnds(std::u16string_view t) {
    std::set<std::uint32_t> ends;
    for (std::size_t i = 0; i < t.size();) {
        if (!isSentencePeriod(t[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < t.size() && isSentencePeriod(t[i])) ++i;
        if (i - start > 1 || !cancelledEnd(t, i)) ends.insert(ends.end(), static_cast<std::uint32_t>(i));
    }
    return ends;
}

// Ends of the runs of commas of the built-in rules, ascending.
std::vector<std::uint32_t> builtInCutPoints(std::u16string_view t) {
    std::vector<std::uint32_t> ends;
    for (std::size_t i = 0; i < t.size();) {
        if (!isComma(t[i])) {
            ++i;
            continue;
        }
        while (i < t.size() && isComma(t[i])) ++i;
        ends.push_back(static_cast<std::uint32_t>(i));
    }
    return ends;
}

// A decimal number as a C library reads it: leading blanks and a sign, digits up to the first other unit.
// Negative or missing values give 0; values too large for 32 bits are capped.
std::uint32_t readMaxLength(std::u16string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t' || (line[i] >= 0x0A && line[i] <= 0x0D))) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) negative = line[i++] == u'-';
    std::uint64_t value = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        value = std::min<std::uint64_t>(value * 10 + (line[i] - u'0'), UINT32_MAX);
    }
    return negative ? 0 : static_cast<std::uint32_t>(value);
}

}  // namespace

std::vector<TextSplitter::RuleEntry>& TextSplitter::Rule::reInfos(std::int32_t kind) {
    if (kind < 0 || kind > 2) {
        throw Exception("zmprf::TextSplitter::Rule::reInfos", 3,
                        formatString(u"未知の正規表現ルール種別コード(%d)", kind));
    }
    return lists_[kind];
}

const std::vector<TextSplitter::RuleEntry>& TextSplitter::Rule::reInfos(std::int32_t kind) const {
    return const_cast<Rule*>(this)->reInfos(kind);
}

counted_ptr<Regex> compileRule(std::u16string_view line) {
    const std::size_t tab = line.find(u'\t');
    const std::u16string_view pattern = line.substr(0, tab);
    bool caseSensitive = false;
    if (tab != std::u16string_view::npos) {
        const std::u16string_view rest = line.substr(tab + 1);
        caseSensitive = rest.substr(0, rest.find(u'\t')) == u"する";
    }
    counted_ptr<Regex> expression(new Regex(pattern, caseSensitive ? RegexOptions::none : RegexOptions::icase));
    if (!expression->valid()) return counted_ptr<Regex>();
    return expression;
}

namespace {

// The built-in rules as expressions, compiled on first need (only texts with a broken surrogate pair run them)
// and shared.
const TextSplitter::Rule& builtInExpressions() {
    static const TextSplitter::Rule rules = [] {
        TextSplitter::Rule out;
        out.maxLength = TextSplitter::kDefaultMaxLength;
        for (const BuiltInRule& rule : kBuiltInRules) {
            if (counted_ptr<Regex> expression = compileRule(rule.pattern)) {
                out.reInfos(rule.kind).push_back(TextSplitter::RuleEntry{expression, rule.pattern});
            }
        }
        return out;
    }();
    return rules;
}

}  // namespace

TextSplitter::TextSplitter() : rules_(new Rule()) {}

void TextSplitter::split(std::u16string_view t) {
    const bool builtIn = rules_->builtIn && wellFormed(t);
    const Rule& rules = rules_->builtIn && !builtIn ? builtInExpressions() : *rules_;
    std::set<std::uint32_t> basic;
    if (builtIn) {
        basic = builtInEnds(t);
    } else {
        basic = matchEnds(rules.reInfos(kBasic), t);
        for (std::uint32_t cancelled : matchEnds(rules.reInfos(kExceptional), t)) basic.erase(cancelled);
    }
    basic.insert(static_cast<std::uint32_t>(t.size()));

    const std::uint32_t m = rules.maxLength ? rules.maxLength : kDefaultMaxLength;
    std::vector<std::uint32_t> cuts;
    std::uint32_t prev = 0;
    for (const std::uint32_t p : basic) {
        while (p - prev > m) {
            std::uint32_t c = 0;
            const std::u16string_view part = t.substr(prev, p - prev);
            if (builtIn) {
                for (std::uint32_t end : builtInCutPoints(part)) {
                    if (end <= m) c = end;
                }
            } else {
                for (std::uint32_t end : matchEnds(rules.reInfos(kDetail), part)) {
                    if (end <= m) c = end;
                }
            }
            if (c == 0) {
                c = m;
                // A cut never splits a surrogate pair.
                if (c > 1 && isHighSurrogate(t[prev + c - 1]) && isLowSurrogate(t[prev + c])) --c;
            }
            cuts.push_back(prev + c);
            prev += c;
        }
        cuts.push_back(p);
        prev = p;
    }

    std::vector<Sentence> sentences;
    sentences.reserve(cuts.size());
    prev = 0;
    for (const std::uint32_t p : cuts) {
        sentences.push_back(Sentence{prev, std::u16string(t.substr(prev, p - prev))});
        prev = p;
    }
    sentences_ = std::move(sentences);
}

void TextSplitter::setRuleFile(const std::u16string& path) {
    if (path.empty() || !loadRuleFile(path)) loadDefaultRules();
}

bool TextSplitter::loadRuleFile(const std::u16string& path) {
    UnicodeTextReader reader;
    std::vector<std::u16string> lines;
    if (!reader.readLines(DualString(path), lines)) return false;
    loadRuleLines(lines);
    return true;
}

void TextSplitter::loadRuleLines(const std::vector<std::u16string>& lines) {
    enum class Section { none, max, exceptional, basic, detail };
    counted_ptr<Rule> rules(new Rule());
    Section section = Section::none;
    for (const std::u16string& line : lines) {
        if (line.empty() || line[0] == u'#') continue;
        if (line == u"[MAX]") {
            section = Section::max;
        } else if (line == u"[EXCEPTIONAL]") {
            section = Section::exceptional;
        } else if (line == u"[BASIC]") {
            section = Section::basic;
        } else if (line == u"[DETAIL]") {
            section = Section::detail;
        } else if (section == Section::max) {
            rules->maxLength = readMaxLength(line);
        } else if (section != Section::none) {
            counted_ptr<Regex> expression = compileRule(line);
            if (!expression) continue;
            const RuleKind kind = section == Section::exceptional ? kExceptional
                                  : section == Section::basic     ? kBasic
                                                                  : kDetail;
            rules->reInfos(kind).push_back(RuleEntry{expression, line});
        }
    }
    rules_ = rules;
}

void TextSplitter::loadDefaultRules() {
    counted_ptr<Rule> rules(new Rule());
    rules->maxLength = kDefaultMaxLength;
    rules->builtIn = true;
    rules_ = rules;
}

SentenceSplitter::SentenceSplitter() : splitter_(new TextSplitter()) {}

std::uint32_t SentenceSplitter::createConstructions(std::vector<counted_ptr<Construction>>& out) const {
    std::vector<counted_ptr<Construction>> made;
    made.reserve(splitter_->sentences().size());
    for (const TextSplitter::Sentence& sentence : splitter_->sentences()) {
        made.push_back(make_counted<ConstructionImpl>(sentence.offset, sentence.text));
    }
    out = std::move(made);
    return static_cast<std::uint32_t>(out.size());
}

}  // namespace zmprf
