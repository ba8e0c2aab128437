#include "engine/rules/style/yakumono_punctuation_morph_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/rules/style/char_finding.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

// Classification bits of field 0 (base class) that the decision reads.
constexpr std::uint16_t kSymbolClass = 0x80;
constexpr std::uint16_t kPredicateClasses = 0x1004;
constexpr std::uint16_t kAuxiliaryClass = 0x100;
constexpr std::uint16_t kParticleClass = 0x200;
constexpr std::uint16_t kAdnominalClass = 0x400;
constexpr std::uint16_t kPrefixClass = 0x8000;
// Conjugation forms (field 6) that end a sentence.
constexpr std::uint16_t kFinalForms = 0x30;
constexpr std::uint16_t kTerminalForm = 0x20;
constexpr std::uint16_t kAttributiveForm = 0x10;
// Phrase codes: 1-3 never end a sentence, 16-37 always do.
constexpr std::uint32_t kPhraseNeverLast = 3;
constexpr std::uint32_t kPhraseAlwaysFirst = 16;
constexpr std::uint32_t kPhraseAlwaysLast = 37;

bool isClosing(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket;
}

bool isOpening(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    return cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket;
}

bool isBracket(char16_t c) { return isClosing(c) || isOpening(c); }

bool isFullStop(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    return c != 0 && (cls == charclass::kFullStop || cls == -charclass::kFullStop);
}

char16_t lastChar(const MorphemeIterator& m) {
    const std::u16string& text = (*m).text();
    return text.empty() ? 0 : text.back();
}

bool isParenthesis(char16_t c) { return c == u'）' || c == u')' || c == u'］' || c == u']' || c == u'｝' || c == u'}'; }

// Whether the opening bracket before (start, index) is the first character of its sentence, blanks apart.
bool opensSentence(const MorphemeIterator& start, std::uint32_t index) {
    CharIterator chars = start.charIterator(true);
    // The opening bracket stands one character before the content start.
    if (index > 0) {
        chars.forward(index - 1);
    } else if (!chars.backward(1)) {
        return true;
    }
    while (chars.backward(1)) {
        if (*chars.text() != u' ' && *chars.text() != u'\u3000') return false;
    }
    return true;
}

// Whether a noun follows the morpheme of a closing bracket in the sentence, blanks apart.
bool nounFollows(const MorphemeIterator& bracket) {
    MorphemeIterator next = bracket;
    while (next.nextInSentence(1)) {
        const std::uint32_t code = (*next).posCode();
        if (code == pos::kSpace) continue;
        return code >= pos::kNounCodesFirst && code <= pos::kNounCodesLast;
    }
    return false;
}

bool samePhrase(const MorphemeIterator& a, const MorphemeIterator& b) {
    return a.phraseIterator().index() == b.phraseIterator().index();
}

}  // namespace

YakumonoPunctuationMorphFunc::YakumonoPunctuationMorphFunc()
    : YakumonoPunctuationMorphFunc(rosterEntry("YakumonoPunctuationMorphFunc")) {}

YakumonoPunctuationMorphFunc::YakumonoPunctuationMorphFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoPunctuationMorphFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（句点）");
    if (mode_ != 2) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    fullStopCandidates_.clear();
    const std::uint32_t p = integerOptionOr(options, u"字種統一（句読点）");
    const bool half = (p & 16) != 0;
    const bool full = (p & 32) != 0;
    const std::u16string fullComment = ruleMessage("YakumonoPunctuationMorphFunc", "comment.full");
    const std::u16string halfComment = ruleMessage("YakumonoPunctuationMorphFunc", "comment.half");
    if ((p & 2) != 0) {
        if (half && full) {
            fullStopCandidates_ = {{u"。", fullComment}, {u"｡", halfComment}};
        } else if (full) {
            fullStopCandidates_ = {{u"。", u""}};
        } else {
            fullStopCandidates_ = {{u"｡", u""}};
        }
    } else if ((p & 1) == 0) {
        fullStopCandidates_ = {{u"。", u""}};
    } else if (half && full) {
        fullStopCandidates_ = {{u"．", fullComment}, {u".", halfComment}};
    } else if (half) {
        fullStopCandidates_ = {{u".", u""}};
    } else {
        fullStopCandidates_ = {{u"．", u""}};
    }
}

bool YakumonoPunctuationMorphFunc::needsFullStop(const MorphemeIterator& start, std::uint32_t startIndex,
                                                 const MorphemeIterator& end, bool runningNote) {
    if (!start.isValid() || !end.isValid()) return false;
    std::u16string text;
    getText(text, start, end);
    const std::u16string rest = (*start).text().substr(std::min<std::size_t>(startIndex, (*start).text().size()));
    if (const std::size_t at = text.find(rest); !rest.empty() && at != std::u16string::npos) text.erase(0, at);
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\u3000')) text.erase(0, 1);
    text = trimTrailingBlanks(text);
    if (text.size() < 2) return false;
    if (isBracket(text.front()) && isBracket(text.back())) return false;
    const Morpheme& e = *end;
    if (e.testClass(kClassBase, kPrefixClass)) return false;
    const bool finalPredicate =
        (e.testClass(kClassBase, kPredicateClasses) || e.testClass(kClassBase, kAuxiliaryClass)) &&
        e.testClass(kClassConjugationForm, kFinalForms);
    // A note in parentheses inside a running sentence is a sentence only when it ends like one, in a predicate's
    // terminal form: (詳しくは後の章で説明します) asks for a full stop; (他のデバイスも含む) before a noun (the
    // attributive form), (root パスワードではなく) and (「正規表現」参照下さい) do not.
    if (runningNote) return finalPredicate && e.testClass(kClassConjugationForm, kTerminalForm);
    if (samePhrase(start, end)) {
        int count = 1;
        for (MorphemeIterator m = start; !(m == end) && m.nextInSentence(1);) ++count;
        return count > 2 && text.size() >= 4 && finalPredicate;
    }
    if (finalPredicate) return true;
    const std::uint32_t c = e.posCode();
    if (c >= pos::kNounCodesFirst && c <= pos::kNounCodesLast) return false;
    if (c >= pos::kSymbolCodesFirst && c <= pos::kSymbolCodesLast && c != pos::kSymbolPeriod &&
        c != pos::kSymbolMiddleDot && c != pos::kOpeningBracket && c != pos::kClosingBracket) {
        return false;
    }
    // Unknown symbols end no sentence; other words the dictionary does not know go on like known ones, except
    // where no predicate before them in the brackets ends a clause (only modifiers, or none): then they end a
    // name or a title, as a noun would (「procfs と sysfs」, 「典型的なコマンドシーケンスとシェルリディレクション」),
    // while 「会議に行ったがズンドコベロンチョ」 ends a sentence.
    if (c == pos::kUnknownSymbol || c == pos::kUnknownHalfSymbol) return false;
    if (c >= pos::kUnknownHiragana && c <= pos::kUnknownOther) {
        bool predicate = false;
        for (MorphemeIterator m = start; m.isValid() && !(m == end); m.nextInSentence(1)) {
            const Morpheme& word = *m;
            if ((word.testClass(kClassBase, kPredicateClasses) || word.testClass(kClassBase, kAuxiliaryClass)) &&
                !word.testClass(kClassConjugationForm, kAttributiveForm)) {
                predicate = true;
            }
        }
        if (!predicate) return false;
    }
    if (e.testClass(kClassBase, kAdnominalClass)) return false;
    const PhraseImpl* phrase = end.phraseIterator().phrase();
    const std::uint32_t k = phrase != nullptr ? (*end.phraseIterator()).posCode() : 0;
    if (k >= 1 && k <= kPhraseNeverLast) return false;
    if (k >= kPhraseAlwaysFirst && k <= kPhraseAlwaysLast) return true;
    for (MorphemeIterator m = start; m.isValid() && !(m == end); m.nextInSentence(1)) {
        if ((*m).testClass(kClassBase, kParticleClass)) return true;
    }
    return false;
}

bool YakumonoPunctuationMorphFunc::checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
    // Step A: the first closing bracket of this morpheme that no full stop precedes.
    const CharIterator first = morpheme.charIterator(false);
    CharIterator bracket;
    char16_t before = 0;
    bool found = false;
    for (CharIterator chars = first; chars.isValid(); chars.forward(1)) {
        if (!isClosing(*chars.text())) continue;
        std::uint32_t where = 0;
        events.getPrecedingChar(chars.range().position, before, where, true);
        if (isFullStop(before)) return false;
        bracket = chars;
        found = true;
        break;
    }
    if (!found) return false;
    MorphemeIterator contentEnd = morpheme;
    if (bracket.isFirst() && !contentEnd.prevInSentence(1)) return false;
    // Nested closing brackets right before this one: the content ends before the nested quotation opens.
    int nested = 0;
    MorphemeIterator probe = contentEnd;
    if (isClosing(before)) {
        ++nested;
        while (probe.prevInSentence(1) && isClosing(lastChar(probe))) ++nested;
    }
    if (nested > 0 && probe.isValid()) {
        MorphemeIterator search = probe;
        bool settled = false;
        while (!settled && search.prevInSentence(1)) {
            const std::u16string& text = (*search).text();
            for (std::size_t i = text.size(); i-- > 0;) {
                if (isOpening(text[i]) && --nested == 0) {
                    MorphemeIterator end = search;
                    if (i == 0 && !end.prevInSentence(1)) return false;
                    contentEnd = end;
                    settled = true;
                    break;
                }
            }
        }
    }
    // Step B: where the content starts.
    MorphemeIterator contentStart;
    std::uint32_t startIndex = 0;
    int depth = 0;
    bool matched = false;
    for (MorphemeIterator m = contentEnd; m.isValid() && !matched; m.prevInSentence(1)) {
        if (!(*m).testClass(kClassBase, kSymbolClass)) continue;
        const std::u16string& text = (*m).text();
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (isClosing(text[i])) {
                ++depth;
            } else if (isOpening(text[i])) {
                if (depth == 0) {
                    contentStart = m;
                    startIndex = static_cast<std::uint32_t>(i + 1);
                    if (startIndex >= text.size()) {
                        if (!contentStart.nextInSentence(1)) return false;
                        startIndex = 0;
                    }
                    matched = true;
                    break;
                }
                --depth;
            }
        }
    }
    if (!matched) {
        contentStart = contentEnd;
        while (contentStart.offset(-1).isValid()) contentStart.prevInSentence(1);
        startIndex = 0;
    }
    if (!contentStart.isValid()) return false;
    // The content must not run past its end (a bracket that closes nothing before it).
    if (contentStart.range().position > contentEnd.range().position) return false;
    // A note in running parentheses that a noun follows describes that noun ((…恐れがある）場合, (…付けられた）
    // ファイル): it is no sentence, whatever form the analyser gives its last word before the bracket.
    const bool runningNote = isParenthesis(*bracket.text()) && matched && !opensSentence(contentStart, startIndex);
    if (runningNote && nounFollows(morpheme)) return false;
    if (!needsFullStop(contentStart, startIndex, contentEnd, runningNote)) return false;
    // Step C: report.
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoPunctuationMorphFunc", "reason");
    finding.detail = ruleMessage("YakumonoPunctuationMorphFunc", "detail");
    finding.comment = ruleMessage("YakumonoPunctuationMorphFunc", "comment");
    const std::u16string closing(1, *bracket.text());
    for (const FullStopCandidate& c : fullStopCandidates_) {
        finding.candidates.push_back(c.fullStop + closing);
        finding.candidateComments.push_back(c.comment);
    }
    finding.textKey = closing;
    return reportCharFinding(*this, events, bracket, bracket, finding);
}

}  // namespace zmprf
