#include "engine/rules/style/yakumono_question_func.h"

#include <string_view>

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/rules/style/char_finding.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

bool isMark(char16_t c) {
    switch (c) {
        case u'！':
        case u'？':
        case u'‼':
        case u'⁇':
        case u'⁈':
        case u'⁉':
        case u'!':
        case u'?':
            return true;
        default:
            return false;
    }
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\u3000'; }

bool isClosingBracket(char16_t c) {
    const std::int32_t cls = classifySymbolChar(c, 0);
    return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket;
}

// The quotative particles that may follow the marks without a space, as a closing bracket does: と as the
// analyser's quoting particle, って, という, なんて, など and とか. Words that merely begin with と (とても,
// とにかく, ところで) are adverbs or conjunctions and take the space.
bool isQuotativeParticle(const Morpheme& m) {
    if (!m.testClass(kClassBase, 0x0200)) return false;
    const std::u16string& t = m.text();
    if (t == u"と") return m.posCode() == pos::kParticleTo;
    return t == u"って" || t == u"という" || t == u"といった" || t == u"なんて" || t == u"など" || t == u"とか";
}

// Whether the morpheme that begins at the paragraph position `position` is a quotative particle. A sentence
// without analysis has none.
bool quotativeAt(const Construction* sentence, std::uint32_t position) {
    if (sentence == nullptr) return false;
    for (PhraseIterator p = sentence->firstPhrase(); p.isValid(); p.forward(1)) {
        for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
            const ElementRange r = m.range();
            if (r.position == position && r.length > 0) return isQuotativeParticle(*m);
            if (r.position > position) return false;
        }
    }
    return false;
}

}  // namespace

YakumonoQuestionFunc::YakumonoQuestionFunc() : YakumonoQuestionFunc(rosterEntry("YakumonoQuestionFunc")) {}

YakumonoQuestionFunc::YakumonoQuestionFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool YakumonoQuestionFunc::checkSentence(Construction* sentence, EventManager& events) {
    sentence_ = sentence;
    const bool reported = ProofFunctionImpl::checkSentence(sentence, events);
    sentence_ = nullptr;
    return reported;
}

void YakumonoQuestionFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（疑問符・感嘆符）");
    setEnabled(mode_ != 0);
}

bool YakumonoQuestionFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (!isMark(*chars.text())) return false;
    const bool ascii = *chars.text() == u'!' || *chars.text() == u'?';
    const CharIterator start = chars;
    CharIterator it = chars;
    std::size_t count = 1;
    while (true) {
        // A run of marks that ends the sentence needs no space.
        if (!it.forward(1)) {
            chars = it;
            chars.backward(1);
            return false;
        }
        if (!isMark(*it.text())) break;
        ++count;
    }
    CharIterator last = it;
    last.backward(1);
    // A single ASCII mark is left alone (English text, URLs).
    if (ascii && count == 1) {
        chars = last;
        return false;
    }
    bool spaced = false;
    CharIterator lastSpace = last;
    while (isSpace(*it.text())) {
        spaced = true;
        lastSpace = it;
        if (!it.forward(1)) {
            chars = lastSpace;
            return false;
        }
    }
    const bool closing = isClosingBracket(*it.text()) || (!spaced && quotativeAt(sentence_, it.range().position));
    if (closing != spaced) {
        chars = spaced ? lastSpace : last;
        return false;
    }
    std::u16string marks;
    getText(marks, start, last);
    CharFinding finding;
    const char* kind = spaced ? "needless" : "missing";
    finding.reason = ruleMessage("YakumonoQuestionFunc", std::string("reason.") + kind);
    finding.detail = ruleMessage("YakumonoQuestionFunc", std::string("detail.") + kind);
    finding.candidates = {spaced ? marks : marks + u"\u3000"};
    const CharIterator end = spaced ? lastSpace : last;
    chars = end;
    std::u16string text;
    getText(text, start, end);
    finding.textKey = trimTrailingBlanks(text);
    return reportCharFinding(*this, events, start, end, finding);
}

}  // namespace zmprf
