/*
 * Reports words the dictionary lacks, phrase by phrase, with three tests tried in order: a run of
 * unknown morphemes, a pair of single-kanji nouns, and three or more single-kanji suffixes after a
 * phrase of code 42. Kana onomatopoeia and bracketed readings are filtered out inside the first
 * test. The regex patterns live in one process-wide list behind a mutex, and configure takes this
 * instance's snapshot of it, so it has to run before onomatopoeia can be recognised. The end of a
 * matched run is kept between calls and spares the morphemes it covers, which is why checkSentence
 * clears it around each sentence.
 */
#include "engine/rules/grammar/unknown_func.h"

#include <mutex>
#include <tuple>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/rules/grammar/grammar_tables.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseUnknown = 0x8;
constexpr uint16_t kBaseParticle = 0x200;
constexpr uint16_t kBaseSuffix = 0x400;
// Includes the particle bit 0x200, so a particle cannot begin an onomatopoeia run.
constexpr uint16_t kBaseNotOnomatopoeia = 0x1304;
constexpr uint16_t kUnknownReported = 0xCA00;  // hiragana, katakana, kanji, half-width katakana
// This is kUnknownReported without 0x800, the kanji kind: an unknown kanji word in brackets is
// reported even where a kana one could pass as a gloss.
constexpr uint16_t kUnknownKana = 0xC200;      // the kana kinds a reading gloss is written in
constexpr uint32_t kPhraseBeforeKanjiRun = 42;
constexpr uint32_t kOnomatopoeiaBit = 0x8000;
constexpr int32_t kKanjiClass = 3;

constexpr char16_t kPatternFileOption[] = u"オノマトペ定義ファイル";

// The character classes onomatopoeia consist of: kana of either width, long-vowel marks and dashes, and the
// voiced and semi-voiced sound marks.
constexpr CharClassMask kOnomatopoeiaClasses = CharClassMask::of(1, 2, -2, 10, -10, 14, 15, -14, -15);

std::mutex& patternMutex() {
    static std::mutex mutex;
    return mutex;
}
// Starts as an empty list, not a null pointer, so it can be dereferenced before the first load.
// Hold patternMutex while using the returned reference.
std::shared_ptr<const RegexPatternList>& sharedPatterns() {
    static std::shared_ptr<const RegexPatternList> patterns = std::make_shared<const RegexPatternList>();
    return patterns;
}

bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }

// Orders by position, then by length: (0,2) comes before (0,3), and both come before (1,1).
bool before(const ElementRange& a, const ElementRange& b) {
    return std::tie(a.position, a.length) < std::tie(b.position, b.length);
}

}  // namespace

UnknownFunc::UnknownFunc() : UnknownFunc(rosterEntry("UnknownFunc")) {}

UnknownFunc::UnknownFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

// The lock covers only the copying of the pointer. Lists are const once shared and are replaced
// whole, so a holder can go on matching while another instance installs a new list.
std::shared_ptr<const RegexPatternList> UnknownFunc::onomatopoeiaPatterns() {
    std::lock_guard<std::mutex> lock(patternMutex());
    return sharedPatterns();
}

void UnknownFunc::loadBuiltInPatterns(bool force) {
    std::lock_guard<std::mutex> lock(patternMutex());
    if (!force && !sharedPatterns()->empty()) return;
    auto list = std::make_shared<RegexPatternList>();
    compilePatternList(*list, builtinOnomatopoeiaPatterns());
    sharedPatterns() = std::move(list);
}

void UnknownFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    const uint32_t value = optionValue(options);
    setEnabled((value & 1) != 0);
    checkOnomatopoeia_ = (value & kOnomatopoeiaBit) != 0;
    if (checkOnomatopoeia_) {
        const std::u16string path = textOptionOr(options, kPatternFileOption);
        bool loaded = false;
        if (!path.empty()) {
            // The file is read into a fresh list without holding the lock, and the shared list is
            // swapped only on success, so a failed load leaves the current patterns in place.
            auto list = std::make_shared<RegexPatternList>();
            if (loadPatternFile(*list, path)) {
                std::lock_guard<std::mutex> lock(patternMutex());
                sharedPatterns() = std::move(list);
                patternFilePath_ = path;
                loaded = true;
            }
        }
        if (!loaded) {
            // Failing on the path that loaded last does not force a reload, so its patterns stay.
            // Clearing the path below makes the next failure on the same file compare as
            // different, and that one forces the built-in list.
            loadBuiltInPatterns(path != patternFilePath_);
            patternFilePath_.clear();
        }
    }
    patterns_ = onomatopoeiaPatterns();
}

bool UnknownFunc::checkSentence(Construction* sentence, EventManager& events) {
    hasOnomatopoeiaEnd_ = false;
    const bool result = ProofFunctionImpl::checkSentence(sentence, events);
    hasOnomatopoeiaEnd_ = false;
    return result;
}

bool UnknownFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    // False means either nothing found or a finding that was rejected; in both cases the later
    // tests still run.
    if (checkUnknownWords(phrase, events)) return true;
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        MorphemeIterator end;
        if (!isSingleKanjiNounPair(m, end)) continue;
        // The pair may end in a later phrase. The caller's iterator moves there before the report,
        // so after a rejected finding the suffix test below looks at that phrase.
        phrase = end.phraseIterator();
        if (reportUnknownWord(events, m, end)) return true;
        break;
    }
    if (phrase.isFirst() || (*(phrase - 1)).posCode() != kPhraseBeforeKanjiRun) return false;
    MorphemeIterator last;
    int count = 0;
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        const Morpheme& x = *m;
        // The run must start at the phrase's first morpheme and ends at the first one that fails.
        // For 的, 化, 性, を the count stops at 3 with last on 性.
        if (!has(x, kClassBase, kBaseSuffix) || x.text().size() != 1 || classifyChar(x.text()[0]) != kKanjiClass ||
            hasUserReplaceRecord(x)) {
            break;
        }
        last = m;
        ++count;
    }
    if (count >= 3) return reportUnknownWord(events, phrase.firstMorpheme(), last);
    return false;
}

bool UnknownFunc::checkUnknownWords(PhraseIterator& phrase, EventManager& events) {
    MorphemeIterator m = phrase.firstMorpheme();
    for (; m.isValid(); m.forward(1)) {
        if (isOnomatopoeia(m)) continue;
        if (has(*m, kClassBase, kBaseUnknown) && has(*m, kClassUnknown, kUnknownReported)) break;
    }
    if (!m.isValid()) return false;
    // Only the first reportable morpheme is judged: if it is a gloss, the rest of the phrase goes
    // unexamined by this test.
    if (isReadingGloss(m)) return false;
    MorphemeIterator end;
    // Only the unknown bit is tested here, so a kind that cannot start a finding can still extend
    // one. With no follower, end stays invalid and the report covers m alone.
    for (MorphemeIterator n = m + 1; n.isValid() && has(*n, kClassBase, kBaseUnknown); n.forward(1)) end = n;
    return reportUnknownWord(events, m, end);
}

bool UnknownFunc::isReadingGloss(const MorphemeIterator& m) const {
    if (!has(*m, kClassUnknown, kUnknownKana) || m.at(-1).posCode() != pos::kOpeningBracket ||
        m.at(1).posCode() != pos::kClosingBracket) {
        return false;
    }
    // Readings are stripped from the end of the gloss while walking back over the preceding
    // morphemes. にほんご becomes ニホンゴ; 語 takes ゴ, 日本 takes the remaining ニホン, and the gloss is
    // accepted. For じ, the reading カンジ is longer than what is left, so it is refused.
    std::u16string s;
    if (!mapString(lcmapflag::kKatakana | lcmapflag::kFullWidth, (*m).text(), s) || s.empty()) return false;
    MorphemeIterator k = m.offset((*m).posCode() == pos::kSpace ? -3 : -2);
    while (k.isValid()) {
        const Morpheme& word = *k;
        const Morpheme* found = nullptr;
        // The first element whose reading fits is taken, without backtracking to another. An empty
        // reading fits too and consumes nothing.
        for (int32_t i = 0; i < word.elementCount(); ++i) {
            const std::u16string& reading = word.elementAt(i).reading();
            if (reading.size() <= s.size() && s.compare(s.size() - reading.size(), reading.size(), reading) == 0) {
                found = &word.elementAt(i);
                break;
            }
        }
        if (found == nullptr) return false;
        const std::size_t length = found->reading().size();
        if (length == s.size()) return true;
        s.resize(s.size() - length);
        k = k.offset(-1);
    }
    return false;
}

bool UnknownFunc::isOnomatopoeia(const MorphemeIterator& m) {
    if (!checkOnomatopoeia_) return false;
    const ElementRange range = m.range();
    if (hasOnomatopoeiaEnd_) {
        const bool inside = !before(lastOnomatopoeiaEnd_, range);
        // The flag is dropped on reaching or passing the end. With モフ at (0,2) and (2,2), the
        // first stores (2,2); the second equals it, so it counts as inside and clears the flag.
        if (!before(range, lastOnomatopoeiaEnd_)) hasOnomatopoeiaEnd_ = false;
        if (inside) return true;
    }
    if (has(*m, kClassBase, kBaseNotOnomatopoeia)) return false;
    const std::u16string& text = (*m).text();
    if (text.empty() || !makeCharClassMask(text).isSubsetOf(kOnomatopoeiaClasses)) return false;
    const MorphemeIterator r = findOnomatopoeiaEnd(m);
    if (!r.isValid()) return false;
    if (before(range, r.range())) {
        lastOnomatopoeiaEnd_ = r.range();
        hasOnomatopoeiaEnd_ = true;
    }
    return true;
}

MorphemeIterator UnknownFunc::findOnomatopoeiaEnd(const MorphemeIterator& m) const {
    if (!patterns_ || patterns_->empty()) return {};
    MorphemeIterator c = m;
    // Gathers text up to the next particle, so a pattern can match across morphemes: モフ, モフ, の
    // gives モフモフ.
    for (MorphemeIterator n = c.offset(1); n.isValid() && !has(*n, kClassBase, kBaseParticle); n = n.offset(1)) c = n;
    std::u16string text;
    getText(text, m, c);
    const uint32_t n = longestPrefixMatch(*patterns_, text, static_cast<uint32_t>((*m).text().size()));
    if (n == 0) return {};
    return seekMorpheme(m, n);
}

bool UnknownFunc::reportUnknownWord(EventManager& events, const MorphemeIterator& begin, const MorphemeIterator& end) {
    counted_ptr<ProofElementImpl> element(createElement());
    if (end.isValid()) {
        element->setRange(begin, end);
    } else {
        element->setRange(begin, begin);
    }
    element->reason = ruleMessage("UnknownFunc", "reason");
    element->detail = ruleMessage("UnknownFunc", "detail");
    // The text is filled in by setRange, so the key has to be copied after it.
    element->key.textKey = element->text;
    events.notifyElement(element);
    // Listeners may set the rejection during notifyElement, so it is read only afterwards.
    return !element->rejected;
}

}  // namespace zmprf
