/*
 * Looks up addresses in running text and reports those whose prefecture is left out, or written
 * against the user's setting. configure binds the address search and gives it the filter, and
 * checkPhrases then picks a starting place name, collects the text up to a stopping word and has
 * the engine search it. A hit is first tested by isNonAddressUse and then turned into a finding by
 * reportPrefecture. search_ is the link between these steps: while it is null, checkPhrases finds
 * nothing.
 */
#include "engine/rules/notation/prefectures_name_func.h"
#include "engine/core/rule_messages.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/map_string.h"
#include "engine/options/option_map.h"
#include "engine/rules/notation/name_tables.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr char kHolderFunction[] =
    "zmprf::DictionaryEngineHolder<class zmprf::AddressSearchEngine,class zmprf::AddressSearch>::set";
constexpr char kEngineTypeName[] = "class zmprf::AddressSearchEngine";
constexpr char16_t kOmittedOption[] = u"省略する都道府県";
constexpr char16_t kSuffixes[] = u"市区町村";

// The finding texts of a left-out prefecture (0) and of a written one (1).
constexpr const char* kFindingKeys[2] = {"omitted", "written"};

std::u16string fullWidth(const std::u16string& text) {
    // The result starts as a copy of the input, so if the mapping writes nothing the caller still
    // gets the original text.
    std::u16string out = text;
    mapString(lcmapflag::kFullWidth, text, out);
    return out;
}

// Both bounds are included, so a pair such as {685, 685} stands for a single code.
bool inRanges(uint32_t code, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    for (const auto& [low, high] : ranges) {
        if (code >= low && code <= high) return true;
    }
    return false;
}

bool isPlaceName(const Morpheme& m) { return m.testClass(1, 0x1000) && m.posCode() == 20; }

bool hasSuffixCharacter(const std::u16string& text) { return text.find_first_of(kSuffixes) != std::u16string::npos; }

// Gives the last character of a span, not the position after it. With one-unit characters, start
// index 10 and length 3, the end is 13: the iterator passes 10 and 11 and stops on 12, since 12 +
// 1 is no longer below 13. A character of two units may reach beyond the end, which is why
// reportPrefecture measures the range again.
CharIterator spanEnd(const CharIterator& start, uint32_t length) {
    CharIterator it = start;
    const uint32_t end = start.index() + length;
    while (it.isValid() && it.index() + it.charLength() < end) {
        if (!it.forward(1)) break;
    }
    return it;
}

}  // namespace

std::vector<ContextWord> municipalContextWords(const std::u16string& suffix) {
    const std::u16string key = fullWidth(suffix);
    std::vector<ContextWord> words;
    // A list of its own is looked up only for a key that is exactly one of the four suffix
    // characters; any other text gets just the common words. The suffix's own words come first.
    if (key.size() == 1 && std::u16string_view(kSuffixes).find(key[0]) != std::u16string_view::npos) {
        words = contextWordList(key);
    }
    const auto& common = contextWordList(u"共通");
    words.insert(words.end(), common.begin(), common.end());
    return words;
}

int32_t omittedPrefectureNumber(uint32_t optionValue) {
    // The value is unsigned, so one comparison covers the whole range: 47 stays 47, 48 becomes 0.
    return optionValue <= 47 ? static_cast<int32_t>(optionValue) : 0;
}

PrefecturesNameFunc::PrefecturesNameFunc(const RosterEntry& entry)
    : PrefecturesNameFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

PrefecturesNameFunc::PrefecturesNameFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                                         CheckRuleID level)
    : ProofFunctionImpl(functionId, name, needsMorphAnalysis, level) {}

void PrefecturesNameFunc::configure(ProofCommand& command, const OptionMap& options) {
    option_ = optionValue(options);
    if (option_ != 0) {
        search_ = bindDictionaryEngine<AddressSearch>(*this, command, kAddressSearchEngineName, kHolderFunction,
                                                      kEngineTypeName);
        if (search_->isAvailable()) {
            setEnabled(true);
            search_->setFilter(option_, omittedPrefectureNumber(integerOptionOr(options, kOmittedOption, 0)));
            return;
        }
    }
    // Reached both when the option is 0, in which case no engine is bound, and when the engine is
    // bound but its library is not available.
    setEnabled(false);
}

void PrefecturesNameFunc::release() {
    releaseMorphEngine();
    // The pointer is cleared together with the engine, so a later checkPhrases returns at its null
    // test instead of calling through it.
    search_ = nullptr;
}

bool PrefecturesNameFunc::isNonAddressUse(const MorphemeIterator& s, uint32_t n) {
    MorphemeIterator next = s;
    if (!next.nextInSentence()) return false;
    const std::u16string_view rest(s.text(), s.restLength());
    // The count n comes from the search, so it is cut to what is left of the text from s.
    const std::u16string t(rest.substr(0, std::min<std::size_t>(n, rest.size())));
    if (t.empty()) return false;
    // The last suffix character decides which words are tried: in 横浜市中区 it is 区 at index 4, so the
    // name length is 5 and the words for 区 are used, not those for 市.
    const std::size_t p = t.find_last_of(kSuffixes);
    if (p != std::u16string::npos) {
        const uint32_t nameLength = static_cast<uint32_t>(p + 1);
        for (const ContextWord& w : municipalContextWords(t.substr(p, 1))) {
            // The context word must reach at least to the end of the found text. With a name
            // length of 5 and n = 8, a word of two units ends at 7 and is passed over, because the
            // address found goes on beyond it.
            if (nameLength + w.word.size() >= n && matchesContextWord(w, s, nameLength)) return true;
        }
    } else {
        return false;
    }
    const uint32_t code = (*next).posCode();
    if (code >= 1 && code <= 10) {
        const std::u16string& surface = (*next).text();
        for (const ContextWord& word : contextWordList(u"消防")) {
            if (surface.rfind(word.word, 0) == 0) return true;
        }
    }
    return false;
}

bool PrefecturesNameFunc::reportPrefecture(const MorphemeIterator& s, const AddressSearchResult& result,
                                           EventManager& events) {
    const std::u16string& address = result.foundAddress;
    if (address.empty()) return false;
    const CharIterator end = spanEnd(s.charIterator(true), static_cast<uint32_t>(address.size()));
    // The range must be exactly as long as the found address; otherwise the candidate would
    // replace more or less text than the search matched, for instance when the span ends inside a
    // character.
    if (!end.isValid() || getRange(s, end).length != address.size()) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    for (const std::u16string& candidate : result.candidates) {
        addCandidateWord(CandidateWordImpl(candidate), element->candidates);
    }
    if (element->candidates.empty()) return false;
    element->setRange(s, end);
    // Code 1 selects the texts for a written prefecture, any other code those for one left out.
    // checkPhrases has already turned away code -1.
    const int index = result.getCode() == 1 ? 1 : 0;
    element->reason = ruleMessage("PrefecturesNameFunc", std::string("reason.") + kFindingKeys[index]);
    element->detail = ruleMessage("PrefecturesNameFunc", std::string("detail.") + kFindingKeys[index]);
    element->key.textKey = fullWidth(element->text);
    events.notifyElement(element);
    return !element->rejected;
}

bool PrefecturesNameFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (search_ == nullptr) return false;
    MorphemeIterator s = phrase.firstMorpheme();
    while (true) {
        if (!s.isValid() || s.phraseIterator().index() != phrase.index()) return false;
        if (isPlaceName(*s)) break;
        // Only morphemes of this class may stand before the place name, and only within the
        // phrase; anything else ends the attempt, so an address is not picked up from the middle
        // of a phrase.
        if (!(*s).testClass(0, 0x800)) return false;
        if (!s.forward(1)) return false;
    }
    // The looked-up text ends before a symbol or a word that cannot belong to an address.
    MorphemeIterator e = s;
    MorphemeIterator prev = s;
    while (e.nextInSentence()) {
        const uint32_t code = (*e).posCode();
        // These codes stop the walk wherever they occur; those of the next test stop it only
        // directly after a place name containing a suffix character.
        if (inRanges(code, {{667, 679}, {685, 685}, {689, 689}, {81, 85}})) break;
        if (inRanges(code, {{215, 249}, {324, 471}, {493, 637}, {722, 765}}) && isPlaceName(*prev) &&
            hasSuffixCharacter((*prev).text())) {
            break;
        }
        prev = e;
    }
    // e stands on the morpheme that stopped the walk, or past the sentence's end: the text ends at prev.
    std::u16string text;
    getText(text, s, prev);
    text = fullWidth(text);
    // The library reads at most kMaxAddressText units; a longer text is cut there.
    if (text.size() > kMaxAddressText) text.resize(kMaxAddressText);

    AddressSearchResult result;
    const int32_t found = search_->search(text.c_str(), static_cast<int32_t>(option_), result);
    if (found <= 0) return false;
    const uint32_t n = static_cast<uint32_t>(found);
    const MorphemeIterator last = seekMorpheme(s, n);
    // This test comes before the phrase is moved, so a place name that is part of another word
    // leaves the caller's position as it was.
    if (isNonAddressUse(s, n)) return false;
    // From here on the phrase stands on the last one the address covers, even if no finding
    // follows, so the caller does not search the same address again from its middle.
    if (last.isValid()) phrase = last.phraseIterator();
    if (result.getCode() == -1) return false;
    return reportPrefecture(s, result, events);
}

}  // namespace zmprf
