/*
 * Turns the tab-separated text of a rule dictionary into rule records and writes those records to
 * a dictionary file. Each data row is decoded to UTF-16, cut into five cells, and the cells are
 * cut again into steps, alternatives, candidates and flags. Parsing stops at the first bad row by
 * throwing with the source name and line, so a caller gets the full list of rules or none.
 * Compiling is a separate pass that adds the finished rules in source order, which gives them
 * their numbers in the dictionary.
 */
#include "tools/ferrolint-ruledic/rule_source.h"

#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/codec.h"

namespace ferrolint::ruledic {

namespace {

using zmprf::RRuleData;

// Separators at the ends or side by side give empty parts, and empty text gives one empty part, so
// the result is never an empty list. The callers rely on this to notice empty notations,
// candidates and cells.
std::vector<std::u16string> split(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::u16string current;
    for (char16_t c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

std::u16string unescape(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Just the pair backslash and n is an escape. A backslash before another character, or at
        // the end of the text, is kept as it stands.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            out.push_back(u'\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Callers go on as if the failed condition cannot hold, for example using a pointer just tested
// for null, so this must keep throwing and never return.
[[noreturn]] void fail(const std::string& name, int line, const std::string& message) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + message);
}

// The fields of a numeral-conversion candidate, <numeral:NOTATION[,LAYOUT[,SEPARATOR[,POINT]]]>, by name; each
// value is its byte of the conversion request (notation, layout, separator, decimal point from the low byte up).
struct Named {
    std::u16string_view name;
    uint32_t value;
};
constexpr Named kNotations[] = {{u"same", 0},    {u"arabic", 16},         {u"half", 17}, {u"full", 18},
                                {u"kanji", 33},  {u"kanji-or-formal", 32}, {u"formal", 34}};
constexpr Named kLayouts[] = {{u"same", 0}, {u"digits", 0x40}, {u"groups", 0x20}, {u"units", 0x01}};
constexpr Named kSeparators[] = {{u"same", 0},        {u"commas", 0x10}, {u",", 0x11},    {u"，", 0x12},
                                 {u"ideographic", 0x20}, {u"､", 0x21},   {u"、", 0x22},    {u"none", 0x40}};
constexpr Named kPoints[] = {{u"same", 0}, {u"period", 0x10}, {u".", 0x11}, {u"．", 0x12},
                             {u"dot", 0x20}, {u"･", 0x21},      {u"・", 0x22}};

// The conversion request of a numeral-conversion candidate; false when the text is not one.
bool numeralCandidate(const std::u16string& text, uint32_t& request, const std::string& name, int line) {
    static constexpr std::u16string_view kOpen = u"<numeral:";
    // Text without the closing bracket is no error here: it comes back false and is kept as a
    // plain candidate word. With both marks present, a bad field is an error instead.
    if (text.size() < kOpen.size() + 1 || text.compare(0, kOpen.size(), kOpen) != 0 || text.back() != u'>') {
        return false;
    }
    const std::vector<std::u16string> fields =
        split(text.substr(kOpen.size(), text.size() - kOpen.size() - 1), u',');
    // The field's position picks its table below, so a fifth field would read past the four
    // tables.
    if (fields.size() > 4) fail(name, line, "a numeral candidate has at most four fields");
    const std::pair<const Named*, size_t> tables[] = {{kNotations, std::size(kNotations)},
                                                       {kLayouts, std::size(kLayouts)},
                                                       {kSeparators, std::size(kSeparators)},
                                                       {kPoints, std::size(kPoints)}};
    request = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        const auto [table, count] = tables[f];
        const Named* found = nullptr;
        for (size_t k = 0; k < count; ++k) {
            if (table[k].name == fields[f]) found = &table[k];
        }
        if (found == nullptr) {
            fail(name, line, "unknown value " + ferro::platform::toUtf8(fields[f]) + " in a numeral candidate");
        }
        // Field f fills byte f, and fields left out stay 0. For full,same,none,． this gives 0x12,
        // then 0, then 0x40 shifted by 16 and 0x12 shifted by 24, together 0x12400012.
        request |= found->value << (8 * f);
    }
    return true;
}

}  // namespace

std::vector<SourceRule> parseRuleSource(const std::string& text, const std::string& name) {
    std::vector<SourceRule> rules;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    bool header = false;
    while (std::getline(in, raw)) {
        // Comment lines and empty lines count too, so the number in a message is the line's place
        // in the file.
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        if (!header) {
            // The header is compared as a whole, with tabs and column order, because the cells
            // below are read by position.
            if (raw != "steps\treason\tdetail\tcandidates\tflags") fail(name, line, "unexpected header line");
            header = true;
            continue;
        }
        const std::vector<std::u16string> cells = split(ferro::platform::fromUtf8(raw), u'\t');
        if (cells.size() != 5) fail(name, line, "expected 5 columns, found " + std::to_string(cells.size()));
        SourceRule source;
        source.line = line;
        RRuleData& rule = source.rule;
        const std::vector<std::u16string> steps = split(cells[0], u' ');
        if (steps.empty() || steps.size() > 20) fail(name, line, "a rule has 1 to 20 steps");
        for (size_t s = 0; s < steps.size(); ++s) {
            std::u16string step = steps[s];
            // A step starts as part of the matched text; square brackets, an exclusion or a
            // sentence mark take that bit away again.
            uint16_t value = zmprf::kStepTextSpan;
            // A lone exclamation mark is too short for this test and stays an ordinary notation.
            if (step.size() >= 2 && step.front() == u'!') {
                // An excluding step: the rule does not match right after this text (first step) or right before
                // it (last step).
                if (steps.size() < 2 || (s != 0 && s + 1 != steps.size())) {
                    fail(name, line, "an excluding step stands first or last, beside another step");
                }
                step = step.substr(1);
                if (step.back() == u'?' || step.front() == u'[') fail(name, line, "an excluding step is plain text");
                // Assigned and not added, which drops the text span bit: the excluded text is
                // never part of the match.
                value = zmprf::kStepExclude;
            }
            // The question mark comes off before the brackets are looked at, so [語]? is an
            // optional context step, while in [語?] the mark belongs to the word.
            if (!step.empty() && step.back() == u'?') {
                value |= zmprf::kStepOptional;
                step.pop_back();
            }
            auto notations = std::make_shared<RRuleData::Conditions>();
            auto unspecifics = std::make_shared<RRuleData::Conditions>();
            if (step.size() >= 2 && step.front() == u'[' && step.back() == u']') {
                value &= static_cast<uint16_t>(~zmprf::kStepTextSpan);
                step = step.substr(1, step.size() - 2);
            }
            if (step == u"^" || step == u"$") {
                value &= static_cast<uint16_t>(~zmprf::kStepTextSpan);
                // A sentence mark has no notation to look up; it is held as a condition alone,
                // with different values for start and end.
                unspecifics->push_back({u"", static_cast<uint16_t>(step == u"^" ? 0xa008 : 0xa010), 0});
            } else {
                for (const std::u16string& word : split(step, u'|')) {
                    if (word.empty()) fail(name, line, "an empty notation in step " + std::to_string(s + 1));
                    if (word.size() > 120) fail(name, line, "a notation longer than 120 units");
                    if (word.size() >= 3 && word.front() == u'<' && word.back() == u'>') {
                        // Any word of one analyser part of speech (data/pos-codes.tsv).
                        uint32_t code = 0;
                        for (size_t k = 1; k + 1 < word.size(); ++k) {
                            // Testing the running code before each multiplication keeps it at 8369
                            // or less, however many digits follow. The test after the loop catches
                            // 0 and a last digit that goes too far, as in <837>.
                            if (word[k] < u'0' || word[k] > u'9' || code > 836)
                                fail(name, line, "a part of speech is a code from 1 to 836");
                            code = code * 10 + (word[k] - u'0');
                        }
                        if (code == 0 || code > 836) fail(name, line, "a part of speech is a code from 1 to 836");
                        unspecifics->push_back({u"", 0, static_cast<uint16_t>(code)});
                        // Words and parts of speech may be mixed in one step; each alternative
                        // goes to its own list.
                        continue;
                    }
                    notations->push_back({word, zmprf::kAnyPartOfSpeech, 0});
                }
            }
            if (s + 1 == steps.size()) value |= zmprf::kStepLast;
            // The three lists grow together, one element for each step, so index s means the same
            // step in each of them.
            rule.notations.push_back(notations);
            rule.unspecifics.push_back(unspecifics);
            rule.stepValues.push_back(value);
        }
        rule.stepCount = static_cast<uint8_t>(steps.size());
        if (cells[1].empty()) fail(name, line, "a rule needs a reason");
        rule.texts[0] = unescape(cells[1]);
        rule.texts[1] = cells[2] == u"-" ? std::u16string() : unescape(cells[2]);
        // A dash and an empty cell both mean no candidates; the flags cell is read the same way.
        if (cells[3] != u"-" && !cells[3].empty()) {
            for (const std::u16string& candidate : split(cells[3], u'|')) {
                if (candidate.empty()) fail(name, line, "an empty candidate");
                // A numeral-conversion candidate has no word: the matched numeral written as its request says.
                uint32_t request = 0;
                const bool numeral = numeralCandidate(candidate, request, name, line);
                // The three item lists stay equally long. A numeral candidate has an empty word
                // and its request; a plain word has request 0.
                rule.itemTexts1.push_back(numeral ? std::u16string() : candidate);
                rule.itemTexts2.push_back(u"");
                rule.itemValues.push_back(request);
            }
        }
        if (cells[4] != u"-" && !cells[4].empty()) {
            for (const std::u16string& flag : split(cells[4], u',')) {
                if (flag == u"suppress")
                    rule.attribute1 |= 1;
                else if (flag == u"secondary")
                    rule.attribute1 |= 2;
                else if (flag.rfind(u"level=", 0) == 0 && flag.size() == 7 && flag[6] >= u'0' && flag[6] <= u'9')
                    rule.attribute2 = static_cast<uint8_t>(flag[6] - u'0');
                else
                    fail(name, line, "unknown flag " + ferro::platform::toUtf8(flag));
            }
        }
        rules.push_back(std::move(source));
    }
    if (!header) fail(name, line, "no header line");
    return rules;
}

void compileRuleDictionary(const std::u16string& path, const std::string& title, const std::vector<SourceRule>& rules) {
    // The file must exist before it can be opened for update, and the added rules are committed
    // before the close.
    zmprf::RuleDic::createFile(path, title);
    auto dic = zmprf::RuleDic::create();
    dic->openForUpdate(path);
    for (const SourceRule& source : rules) dic->addRule(source.rule);
    dic->commit();
    dic->close();
}

}  // namespace ferrolint::ruledic
