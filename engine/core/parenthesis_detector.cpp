/*
 * Pairs opening and closing brackets on a stack and reports mismatched, unpartnered and too deeply
 * nested ones. ParenthesisFunc spots a bracket character and broadcasts it, the collector works
 * out its position and hands it to KakkoDetector, and the result takes the sorted issues and wraps
 * them as elements. The stack outlives a sentence but is emptied at a paragraph's end, so a pair
 * may span sentences, not paragraphs. Brackets must arrive in text order, because a closing one is
 * matched against the top of the stack.
 */
#include "engine/core/parenthesis_detector.h"

#include <algorithm>
#include <map>

#include "engine/foundation/char_class.h"
#include "engine/foundation/string_tokenizer.h"

namespace zmprf {

namespace {

const std::map<char16_t, char16_t>& pairTable() {
    static const std::map<char16_t, char16_t> table = {
        {u')', u'('},           {u']', u'['},           {u'}', u'{'},           {u'\uFF63', u'\uFF62'},
        {u'\u3009', u'\u3008'}, {u'\u300B', u'\u300A'}, {u'\u300D', u'\u300C'}, {u'\u300F', u'\u300E'},
        {u'\u3011', u'\u3010'}, {u'\u3015', u'\u3014'}, {u'\u3017', u'\u3016'}, {u'\u3019', u'\u3018'},
        {u'\u301B', u'\u301A'}, {u'\uFE36', u'\uFE35'}, {u'\uFE38', u'\uFE37'}, {u'\uFE3A', u'\uFE39'},
        {u'\uFE3C', u'\uFE3B'}, {u'\uFE3E', u'\uFE3D'}, {u'\uFE40', u'\uFE3F'}, {u'\uFE42', u'\uFE41'},
        {u'\uFE44', u'\uFE43'}, {u'\uFF09', u'\uFF08'}, {u'\uFF3D', u'\uFF3B'}, {u'\uFF5D', u'\uFF5B'},
    };
    return table;
}

bool isLabelSeparator(char16_t c) {
    switch (c) {
        case u'\t':
        case u' ':
        case u'\u3000':
        case u',':
        case u'-':
        case u'.':
        case u'\u2010':
        case u'\u2212':
        case u'\u301C':
        case u'\uFF0C':
        case u'\uFF0D':
        case u'\uFF0E':
        case u'\uFF5E':
            return true;
        default:
            return false;
    }
}

// The start of a Roman-numeral label ending at end (exclusive) in one letter set {I, V, X}: I, II, III, IV,
// VI, VII, VIII, IX, XI, XII, or any single letter.
size_t romanLabelStart(const char16_t* text, size_t end, char16_t one, char16_t five, char16_t ten) {
    size_t start = end - 1;  // the letter before the bracket
    const char16_t last = text[start];
    auto is = [&](size_t i, char16_t c) { return i > 0 && text[i - 1] == c; };
    if (last == one) {
        if (is(start, five) || is(start, ten)) return start - 1;
        if (is(start, one)) {
            --start;
            if (is(start, five) || is(start, ten)) return start - 1;
            if (is(start, one)) {
                --start;
                if (is(start, five)) return start - 1;
            }
        }
        return start;
    }
    if ((last == five || last == ten) && is(start, one)) return start - 1;
    return start;
}

}  // namespace

char16_t openingPartner(char16_t closing) {
    auto found = pairTable().find(closing);
    return found == pairTable().end() ? 0 : found->second;
}

// ---- KakkoDetector ----

void KakkoDetector::add(const CharIterator& chars, uint8_t isOpen, uint32_t position) {
    BracketEntry entry;
    entry.chars = chars;
    entry.isOpen = isOpen;
    entry.position = position;
    const char16_t c = *chars.text();
    entry.pairKey = isOpen ? c : openingPartner(c);
    if (isOpen) {
        openStack_.push_back(entry);
        return;
    }
    if (openStack_.empty()) {
        // The label test runs only when nothing is open, so in (1) the closing bracket pops its
        // partner instead of being excused.
        if (!checkPairs || endsLabel(chars)) return;
        issues_.push_back({kBracketWithoutPartner, -1, static_cast<int32_t>(position)});
        return;
    }
    const BracketEntry& top = openStack_.back();
    // A closing bracket outside the pair table has key 0 and so mismatches whatever is open. One
    // closing bracket yields at most one issue, a mismatch going before the depth.
    if (checkPairs && top.pairKey != entry.pairKey) {
        issues_.push_back({kBracketKindMismatch, static_cast<int32_t>(top.position), static_cast<int32_t>(position)});
    } else if (maxDepth != 0 && openStack_.size() > maxDepth) {
        // Depth is measured before the pop: with maxDepth 2, ((())) is reported once, at the first
        // closing bracket, where three are open; the next sees two.
        issues_.push_back({kBracketTooDeep, static_cast<int32_t>(top.position), static_cast<int32_t>(position)});
    }
    // The opening bracket is removed even after a mismatch, so (] gives one issue and leaves
    // nothing for flush to report again.
    openStack_.pop_back();
}

bool KakkoDetector::endsLabel(const CharIterator& chars) const {
    const char16_t bracket = *chars.text();
    if (bracket != u')' && bracket != u'）') return false;
    const size_t at = chars.index();
    if (at == 0) return false;
    const char16_t* text = chars.text() - at;  // the text the iterator walks
    const char16_t before = text[at - 1];
    const int32_t k = classifyChar(before);
    size_t start = 0;
    bool found = false;
    auto markerBefore = [&](size_t end, size_t& markerStart) {
        // The set is ordered longer first, so the longest marker ending here wins; markerStart is
        // written only on a match.
        for (const std::u16string& marker : headingMarkers_) {
            if (marker.size() <= end && std::u16string_view(text + end - marker.size(), marker.size()) == marker) {
                markerStart = end - marker.size();
                return true;
            }
        }
        return false;
    };
    if (k == 6 || k == -6) {
        if (before == u'I' || before == u'V' || before == u'X') {
            start = romanLabelStart(text, at, u'I', u'V', u'X');
        } else if (before == u'i' || before == u'v' || before == u'x') {
            start = romanLabelStart(text, at, u'i', u'v', u'x');
        } else if (before == u'Ｉ' || before == u'Ｖ' || before == u'Ｘ') {
            start = romanLabelStart(text, at, u'Ｉ', u'Ｖ', u'Ｘ');
        } else if (before == u'ｉ' || before == u'ｖ' || before == u'ｘ') {
            start = romanLabelStart(text, at, u'ｉ', u'ｖ', u'ｘ');
        } else {
            start = at - 1;
        }
        found = true;
    } else if (k == 4 || k == -4) {
        start = at - 1;
        while (start > 0 && std::abs(classifyChar(text[start - 1])) == 4) --start;
        // The marker in front of the run is optional: without one, start stays at the run's first
        // character and the label still counts.
        size_t markerStart = 0;
        if (markerBefore(start, markerStart)) start = markerStart;
        found = true;
    } else {
        found = markerBefore(at, start);
    }
    if (!found) return false;
    // The label must stand alone: a) after a blank is accepted, but in ab) the character before
    // the label is a letter, so the answer is false.
    return start == 0 || isLabelSeparator(text[start - 1]);
}

void KakkoDetector::flush() {
    // Without pair checking the leftovers are dropped unreported, yet the stack is still emptied
    // so that depth starts from zero in the next paragraph.
    if (checkPairs) {
        for (const BracketEntry& e : openStack_) {
            issues_.push_back({kBracketWithoutPartner, static_cast<int32_t>(e.position), -1});
        }
    }
    openStack_.clear();
}

void KakkoDetector::takeIssues(std::vector<ParenthesisIssue>& out) {
    flush();
    auto key = [](const ParenthesisIssue& i) {
        return static_cast<uint32_t>(i.openPosition != -1 ? i.openPosition : i.closePosition);
    };
    // Issues are recorded when a closing bracket arrives, so an inner pair comes before its outer
    // one; this puts the outer first. An issue with no opening bracket sorts by its closing
    // position.
    std::stable_sort(issues_.begin(), issues_.end(),
                     [&](const ParenthesisIssue& a, const ParenthesisIssue& b) { return key(a) < key(b); });
    out.clear();
    out.swap(issues_);
}

void KakkoDetector::clear() {
    openStack_.clear();
    issues_.clear();
}

void KakkoDetector::setHeadingMarkers(const std::u16string& text) {
    headingMarkers_.clear();
    static const char16_t* const kBuiltIn[] = {u"例", u"注", u"Ⅰ", u"Ⅱ", u"Ⅲ", u"Ⅳ", u"Ⅴ", u"Ⅵ", u"Ⅶ",
                                               u"Ⅷ",  u"Ⅸ",  u"Ⅹ", u"Ⅺ", u"Ⅻ", u"ⅰ", u"ⅱ", u"ⅲ", u"ⅳ",
                                               u"ⅴ",  u"ⅵ",  u"ⅶ", u"ⅷ", u"ⅸ", u"ⅹ", u"ⅺ", u"ⅻ"};
    for (const char16_t* label : kBuiltIn) headingMarkers_.insert(label);
    StringTokenizer tokens(text, u",");
    auto blank = [](char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; };
    while (tokens.hasMoreTokens()) {
        std::u16string token = tokens.nextToken();
        size_t b = 0;
        size_t e = token.size();
        while (b < e && blank(token[b])) ++b;
        while (e > b && blank(token[e - 1])) --e;
        // Blank-only tokens are left out, because an empty marker would match at any position and
        // count as a label.
        if (e > b) headingMarkers_.insert(token.substr(b, e - b));
    }
}

// ---- elements and result ----

bool ParenthesisElementImpl::getPositions(int32_t& open, int32_t& close) const {
    open = issue_->openPosition;
    close = issue_->closePosition;
    return open != -1 && close != -1;
}

std::u16string ParenthesisElementImpl::getReason() const {
    switch (issue_->kind) {
        case kBracketKindMismatch:
            return u"対応する括弧の種類が違います";
        case kBracketWithoutPartner:
            return u"対応する括弧が見つかりません";
        case kBracketTooDeep:
            return u"括弧の階層が深すぎます";
        default:
            return {};
    }
}

void ParenthesisResultImpl::build(KakkoDetector& detector) {
    // Elements point into issues_, so the old ones go before it is refilled, and new ones are made
    // only once it has its final contents.
    elements_.clear();
    detector.takeIssues(issues_);
    elements_.reserve(issues_.size());
    for (const ParenthesisIssue& issue : issues_) elements_.emplace_back(&issue);
}

// ---- collector ----

void ParenthesisElementCollector::onParenthesisElement(const ParenthesisCandidate& c) {
    const ElementRange r = c.chars.range();
    TextRange range{r.position, r.length};
    // Pairing crosses sentences, so positions are converted when a paragraph manager is set;
    // without one they stay as the iterator gives them.
    if (paragraphs_) range = paragraphs_->convertRange(range);
    detector_->add(c.chars, c.isOpen, range.start);
}

void ParenthesisElementCollector::flush(uint8_t endOfParagraphKind) {
    // Kind 0 does not end the paragraph: open brackets keep waiting for partners in what follows.
    if (endOfParagraphKind != 0) detector_->flush();
}

// ---- ParenthesisFunc ----

ParenthesisFunc::ParenthesisFunc() : ProofFunctionImpl(2, u"括弧", 0, CheckSurfaceChars) {}

void ParenthesisFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(integerOptionOr(options, u"括弧（対応）") != 0 || integerOptionOr(options, u"括弧（深さ）") != 0);
}

bool ParenthesisFunc::checkChars(CharIterator& chars, EventManager& events) {
    const int32_t k = std::abs(classifyChar(*chars.text()));
    // Classes 8 and 9 count whichever their sign, 8 as opening and 9 as closing.
    if (k == 8 || k == 9) {
        ParenthesisCandidate candidate;
        candidate.chars = chars;
        candidate.isOpen = k == 8 ? 1 : 0;
        events.notifyParenthesisElement(candidate);
    }
    return false;
}

}  // namespace zmprf
