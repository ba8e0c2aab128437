/*
 * Reports names that have been replaced by newer ones, phrase by phrase. configure() binds the
 * longest-match engine and reads the morphological engine's mode; checkPhrases() then picks the
 * morpheme where a name may start, searches from there, and drops matches that end inside a word,
 * follow a former-time word or belong to a fixed expression. What remains goes to
 * reportNameChange(), which builds the candidates and the reason from the change record. Without a
 * matcher nothing is checked.
 */
#include "engine/rules/notation/name_change_func.h"
#include "engine/core/rule_messages.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/notation/name_tables.h"
#include "engine/text/morpheme_predicates.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr char kHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::LongestMatchDicEngine,class zmprf::LongestMatcher>::set";
constexpr char kEngineTypeName[] = "class zmprf::LongestMatchDicEngine";
constexpr uint32_t kPosPlaceName = 20;  // a place name, also one the analyser joined to its place suffix

std::u16string fullWidth(const std::u16string& text) {
    std::u16string out = text;
    mapString(lcmapflag::kFullWidth, text, out);
    return out;
}

// ヶ → ケ, ヵ → カ, and ッ → ツ unless it opens the name or follows a katakana.
std::u16string foldKana(const std::u16string& name) {
    std::u16string out = name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == u'ヶ') {
            out[i] = u'ケ';
        } else if (out[i] == u'ヵ') {
            // In 三ッ沢 the ッ follows a kanji and becomes ツ; in カルカッタ it follows a katakana and stays
            // small.
            out[i] = u'カ';
        } else if (out[i] == u'ッ' && i > 0 && classifyChar(name[i - 1], 0) != 2) {
            out[i] = u'ツ';
        }
    }
    return out;
}

// The character iterator on the last character of the span of `length` units that begins at `start`.
CharIterator spanEnd(const CharIterator& start, uint32_t length) {
    CharIterator it = start;
    const uint32_t end = start.index() + length;
    // Stops on the character whose end reaches the end of the span: from index 4 with length 3,
    // end is 7 and the walk halts at index 6. Adding charLength() keeps a character of two units
    // whole.
    while (it.isValid() && it.index() + it.charLength() < end) {
        if (!it.forward(1)) break;
    }
    return it;
}

// The analyser joins a place name and the place suffix 行き into one place-name morpheme (カルカッタ行き):
// a match may end before that 行き.
bool endsBeforePlaceSuffix(const MorphemeIterator& last, uint32_t matchEnd) {
    const Morpheme& m = *last;
    if (m.posCode() != kPosPlaceName) return false;
    const uint32_t start = last.range().position;
    const std::u16string& text = m.text();
    // For カルカッタ行き starting at 10, a match of カルカッタ ends at 15, inside 10 to 17, and the text from
    // offset 5 is 行き. The two bounds come first because they keep the unsigned subtraction from
    // wrapping and the offset within the text.
    return matchEnd > start && matchEnd < start + text.size() &&
           std::u16string_view(text).substr(matchEnd - start) == u"行き";
}

}  // namespace

// Gives 0 both when the command has no such engine and when the engine has no mode to ask for.
uint32_t morphEngineMode(ProofCommand& command) {
    DictionaryEngine* engine = command.getDictionary(kMorphEngineName);
    if (engine == nullptr) return 0;
    auto* mode = dynamic_cast<MorphEngineMode*>(engine);
    const uint32_t value = mode != nullptr ? mode->getDictionaryKind() : 0;
    // The mode is read before this call because the borrowed engine must not be used once it is
    // given back.
    engine->release();
    return value;
}

NameChangeFunc::NameChangeFunc(const RosterEntry& entry)
    : NameChangeFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

NameChangeFunc::NameChangeFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                               CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {}

void NameChangeFunc::configure(ProofCommand& command, const OptionMap& options) {
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    matcher_ =
        bindDictionaryEngine<LongestMatcher>(*this, command, kLongestMatchEngineName, kHolderFunction, kEngineTypeName);
    kanaFolding_ = morphEngineMode(command) == 2;
}

void NameChangeFunc::release() {
    releaseMorphEngine();
    matcher_ = nullptr;
    kanaFolding_ = false;
}

std::u16string NameChangeFunc::reasonText(const dunmere::NameChangeData& data) {
    std::u16string reason = ruleMessage("NameChangeFunc", "reason");
    // The change of a municipality (kind 0) by its detail code; 8 has no label.
    const int32_t detail = data.getDetail();
    if (data.getKind() == 0 && detail >= 0 && detail <= 9 && detail != 8) {
        const std::u16string& label = ruleMessage("NameChangeFunc", "change." + std::to_string(detail));
        reason += formatString(ruleMessage("NameChangeFunc", "change.format"), label);
    }
    // Year 0 adds no date, and month 0 adds the year alone.
    if (data.getYear() != 0) {
        reason += data.getMonth() == 0
                      ? formatString(ruleMessage("NameChangeFunc", "year"), data.getYear())
                      : formatString(ruleMessage("NameChangeFunc", "month"), data.getYear(), data.getMonth());
    }
    return reason;
}

// The name is widened before the lookup, so a half-width spelling finds the same list as the
// full-width one.
std::vector<ContextWord> NameChangeFunc::exceptionWords(const std::u16string& name) {
    // The lists of the prefecture check (municipal suffixes, 共通, 消防) belong to no old name.
    const std::u16string key = fullWidth(name);
    for (const char16_t* list : {u"市", u"区", u"町", u"村", u"共通", u"消防"}) {
        if (key == list) return {};
    }
    return contextWordList(key);
}

bool NameChangeFunc::isFormerTimePhrase(const PhraseIterator& phrase) const {
    const std::u16string head = (*phrase).partText(1);
    const std::u16string closing = (*phrase).partText(5);
    for (const FormerTimeWord& w : formerTimeWords()) {
        if (head != w.word) continue;
        // Bit 1 accepts the word with nothing after it, bit 2 with の, bit 4 with は; a row with
        // flags 3 thus fits 過去 and 過去の but not 過去は. The first row with the same word decides, and
        // later rows for it are not consulted.
        return ((w.flags & 1) != 0 && closing.empty()) || ((w.flags & 2) != 0 && closing == u"の") ||
               ((w.flags & 4) != 0 && closing == u"は");
    }
    return false;
}

bool NameChangeFunc::isExceptionContext(const MorphemeIterator& name, uint32_t length) const {
    if (!name.isValid()) return false;
    // The name is read from the running text, not from the morpheme, because a match may cover
    // several morphemes.
    const std::u16string_view rest(name.text(), name.restLength());
    const std::u16string text(rest.substr(0, std::min<std::size_t>(length, rest.size())));
    for (const ContextWord& word : exceptionWords(text)) {
        if (matchesContextWord(word, name, length)) return true;
    }
    return false;
}

bool NameChangeFunc::reportNameChange(const MorphemeIterator& name, uint32_t length,
                                      const dunmere::NameChangeData& data, EventManager& events) {
    counted_ptr<ProofElementImpl> element(createElement());
    for (std::u16string now : data.getNowNames()) {
        if (kanaFolding_) now = foldKana(now);
        // The text may already hold the current name, of which the old one is only the beginning:
        // with an old name of 2 units and a matching current name of 4, 2 <= 4 holds and the whole
        // finding is dropped, including candidates already added. Folding comes first so that the
        // comparison uses the spelling that would be proposed.
        if (matchMorphemesToText(name, now) && length <= now.size()) return false;
        addCandidateWord(CandidateWordImpl(now), element->candidates);
    }
    // A change record without current names gives nothing to propose, so it is not reported.
    if (element->candidates.empty()) return false;
    element->setRange(name, spanEnd(name.charIterator(true), length));
    element->reason = reasonText(data);
    element->detail = ruleMessage("NameChangeFunc", "detail");
    // Taken after the range is set, since the key is built from the element's text; widening lets
    // both widths of a name share one key.
    element->key.textKey = fullWidth(element->text);
    events.notifyElement(element);
    return !element->rejected;
}

bool NameChangeFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (matcher_ == nullptr) return false;
    MorphemeIterator m = phrase.firstMorpheme();
    // Steps over leading morphemes with class bit 0x800 to the first one that may begin a name; a
    // morpheme of another kind, or the end of the phrase, ends the check. In 旧ビルマ, when 旧 has that
    // bit, the search starts at ビルマ and 旧 is examined further down.
    while (true) {
        if (!m.isValid() || m.phraseIterator().index() != phrase.index()) return false;
        // A word of katakana alone may start a name too: the analyser may know a foreign name only in pieces, or
        // not at all (an unknown word has no noun class).
        if ((*m).testClass(1, 0x9000) || isKatakanaWord((*m).text())) break;
        if (!(*m).testClass(0, 0x800)) return false;
        if (!m.forward(1)) return false;
    }
    dunmere::NameChangeData data;
    const int32_t found = matcher_->search(m.text(), data);
    if (found <= 0) return false;
    const uint32_t length = static_cast<uint32_t>(found);
    const MorphemeIterator last = seekMorpheme(m, length);
    // The caller's iterator is moved to the phrase where the match ends, and this stays so even
    // when a later test drops the finding.
    if (last.isValid()) phrase = last.phraseIterator();
    if (!last.isValid()) return false;
    // The match has to end where a morpheme ends: 3 units found in a morpheme of 5 are only the
    // front of a longer word. The place suffix 行き is the one exception.
    if (getRange(m, last).length != length && !endsBeforePlaceSuffix(last, m.range().position + length)) return false;

    // A former-time word can stand in the phrase before (過去の) or directly before the name in the
    // same phrase (旧). In the second case nothing comes between the two, so only rows with bit 1
    // count.
    if (m.isFirst()) {
        MorphemeIterator before = m;
        if (before.prevInSentence() && isFormerTimePhrase(before.phraseIterator())) return false;
    } else {
        const Morpheme& previous = m[-1];
        if (previous.testClass(0, 0x800)) {
            for (const FormerTimeWord& w : formerTimeWords()) {
                if ((w.flags & 1) != 0 && previous.text() == w.word) return false;
            }
        }
    }
    if (isExceptionContext(m, length)) return false;
    return reportNameChange(m, length, data, events);
}

}  // namespace zmprf
