/*
 * Checks sentences against rule dictionaries and reports the matches as proof elements.
 * openDictionary merely validates and stores the paths; matchersFor and openMatchers open the
 * files when execute first asks for a dictionary name, and remember the choice in chosen_. execute
 * then lets each chosen matcher add to one result list, sorts it, picks what to report from each
 * group of equal ranges, and sends the finished elements to the event manager. closeDictionary
 * closes the matchers but keeps the paths, so a later execute can open them again. Errors of the
 * rule library leave as RuleMatchException with a mapped code.
 */
#include "engine/dicengine/rule_match_engine.h"

#include <algorithm>
#include <cstring>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_messages.h"
#include "engine/dicstore/le_bytes.h"
#include "engine/dicstore/prf_numeral_detail.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

// The order matters to openDictionary: when two keys hold the same path, the later one is blamed.
const char16_t* const kRuleDictionaryKeys[11] = {
    u"ビジネス文ルール辞書",
    u"前株・後株ルール辞書",
    u"回りくどい表現ルール辞書",
    u"命令的表現ルール辞書",
    u"あいまいな程度・時期表現ルール辞書",
    u"あいまいな文末表現ルール辞書",
    u"校正用ルール辞書１",
    u"校正用ルール辞書２",
    u"校正用ルール辞書３",
    u"校正用ルール辞書４",
    u"校正用ルール辞書５",
};
// Used together when execute gets an empty dictionary name. The other six keys take part only when
// they are asked for by name.
const char16_t* const kGeneralRuleDictionaryKeys[5] = {
    u"校正用ルール辞書１", u"校正用ルール辞書２", u"校正用ルール辞書３", u"校正用ルール辞書４", u"校正用ルール辞書５",
};

namespace {

constexpr char kCheckFunction[] = "zmprf::RuleMatchDicEngine::checkDictionary";
// openMatchers uses this name too, so a file that cannot be opened during execute is reported
// under openDictionary.
constexpr char kOpenFunction[] = "zmprf::RuleMatchDicEngine::openDictionary";
constexpr char kExecuteFunction[] = "zmprf::RuleMatchDicEngine::execute";

std::u16string describe(const RuleDicException& e) {
    std::u16string text;
    return e.describe(text, -1);
}

// Folds A to Z alone and ignores the locale; full-width and accented letters keep their case.
char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Compares spelling, not files: C:/Rules/A.dic equals c:/rules/a.dic, but a relative and an
// absolute path to one file count as different.
bool equalPaths(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// The 32-byte analysis block of a numeral detail record.
std::array<uint8_t, 32> analysisBlock(const NumeralAttributes& a) {
    // Fixed layout: the fourteen flags at 0 to 13, two zero bytes, 32-bit values at 16 and 20,
    // 16-bit values at 24, 26 and 28, and single bytes at 30 and 31. Starting from zero keeps the
    // gap at 14 and 15 defined.
    std::array<uint8_t, 32> b{};
    const uint8_t flags[14] = {a.hasDaijiForm,      a.isKanjiForm,       a.hasLargeUnit,     a.hasSmallUnit,
                               a.hasHalfwidthDigit, a.hasFullwidthDigit, a.hasHalfwidthMark, a.hasFullwidthMark,
                               a.hasSeparator,      a.hasDecimalPoint,   a.leadingZero,      a.bareUnit,
                               a.tensPair,          a.startsWithUnit};
    // The order of the flags array is the byte order of the block, so a flag moved there changes
    // what the matcher reads.
    std::memcpy(b.data(), flags, sizeof flags);
    le::putU32(b.data() + 16, a.styleMask);
    le::putU32(b.data() + 20, a.notationKind);
    le::putU16(b.data() + 24, a.unitAfterDigits);
    le::putU16(b.data() + 26, a.separatorChar);
    le::putU16(b.data() + 28, a.decimalChar);
    b[30] = a.separatorCode;
    b[31] = a.decimalCode;
    return b;
}

// The sentence's morphemes as the matcher sees them, into `out` (emptied first; its storage is reused); the
// numeral details only when a matcher looks at them.
void morphemesOf(const Construction& sentence, bool withNumerals, std::vector<RuleMatchMorpheme>& out) {
    out.clear();
    PhraseIterator phrase = sentence.firstPhrase();
    if (!phrase.firstMorpheme().isValid()) return;
    // Every morpheme of every phrase in order (phrases without morphemes add none), as the sentence walk
    // visits them, read straight from the phrases.
    const uint32_t offset = sentence.offset();
    for (; phrase.isValid(); phrase.forward(1)) {
        const PhraseImpl* impl = phrase.phrase();
        if (impl == nullptr) continue;
        const uint32_t count = impl->morphemeCount();
        for (uint32_t i = 0; i < count; ++i) {
            const MorphemeImpl* current = impl->morphemeImplAt(i);
            const Morpheme& m = current != nullptr ? static_cast<const Morpheme&>(*current) : NullMorpheme::instance();
            const ElementRange range =
                current != nullptr ? ElementRange{offset + current->start(), current->length()} : ElementRange{};
            // A position before the sentence has no place in its text, and the subtraction below
            // would give a wrong start.
            if (range.position < offset) continue;
            RuleMatchMorpheme& rm = out.emplace_back();
            // The matcher works with positions inside the sentence: with the sentence at offset
            // 40, a morpheme at 43 gets start 3. execute adds the offset back for the report.
            rm.start = range.position - offset;
            rm.length = range.length;
            rm.pos = static_cast<uint16_t>(m.posCode());
            // Only these two codes are looked at for a numeral detail. hasNumeral is set here only
            // when a detail with a non-empty text was found.
            if (withNumerals && (rm.pos == 57 || rm.pos == 59)) {
                AddInfoNumeralDetail detail;
                if (m.getAddInfo(detail) && !detail.getText().empty()) {
                    rm.hasNumeral = true;
                    rm.numeralText = detail.getText();
                    rm.numeralBlock = analysisBlock(detail.getAttributes());
                }
            }
        }
    }
}

// Whether two findings tell the user the same thing over the same range: two matches a rule function widens to
// one range (押し+てはいけません and 押+してはいけません), or one rule held by two dictionaries.
bool sameFinding(const ProofElementImpl& a, const ProofElementImpl& b) {
    // The rule numbers are left out on purpose of the comparison, since two dictionaries may hold
    // one rule under different numbers. Candidates are compared place by place, so the same words
    // in another order make a different finding.
    if (!(a.range == b.range) || a.text != b.text || a.level != b.level || a.reason != b.reason ||
        a.detail != b.detail || a.comment != b.comment || a.candidates.size() != b.candidates.size()) {
        return false;
    }
    for (size_t i = 0; i < a.candidates.size(); ++i) {
        if (a.candidates[i].getHyoki() != b.candidates[i].getHyoki() ||
            a.candidates[i].comments() != b.candidates[i].comments()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Several library codes share one engine code, as 3 and 41 both give 13, so the library's own code
// cannot be recovered from the result.
int32_t toRuleMatchErrorCode(int c) {
    switch (c) {
        case 0:
            return 0;
        case 3:
        case 13:
        case 14:
        case 15:
        case 16:
        case 41:
            return 13;
        case 17:
        case 42:
            return 14;
        case 18:
            return 18;
        case 20:
        case 23:
        case 24:
        case 34:
            return 6;
        case 21:
        case 22:
        case 32:
            return 4;
        case 31:
            return 1;
        case 33:
            return 5;
        case 35:
            return 7;
        case 36:
            return 8;
        case 37:
            return 9;
        case 38:
            return 10;
        case 39:
            return 11;
        case 40:
            return 12;
        case 43:
        case 44:
        case 45:
        case 48:
            return 17;
        case 46:
            return 15;
        // Codes without a case of their own, such as 19, end here.
        default:
            return 20;
    }
}

RuleMatchDicEngine::RuleMatchDicEngine() {
    for (const char16_t* key : kRuleDictionaryKeys) registerDictionaryKey(key);
}

// Paths, matchers and chosen lists are not copied. A copy therefore needs its own openDictionary
// call; without it execute ends in error 16.
RuleMatchDicEngine::RuleMatchDicEngine(const RuleMatchDicEngine& other)
    : RuleMatchEngine(), DictionaryEngineImpl(other), numerals_(other.numerals_) {}

// The reader already made is dropped, so the next numeral candidate gets one from the new maker.
void RuleMatchDicEngine::setNumeralReaderCreator(NumeralReaderCreator creator) {
    numerals_ = std::move(creator);
    numeralReader_.reset();
}

RuleMatchDicEngine::~RuleMatchDicEngine() {
    configuredPaths_.clear();
    if (opened_) closeDictionary();
}

DictionaryEngine* RuleMatchDicEngine::clone() const { return new RuleMatchDicEngine(*this); }

// The paths stay configured; just the open matchers are closed.
void RuleMatchDicEngine::terminate() {
    if (opened_) closeDictionary();
}

// An empty path means that the key is not in use, and passes. Otherwise the file is opened and
// closed again as a trial, without touching the engine's own matchers.
void RuleMatchDicEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    if (path.empty()) return;
    const std::size_t bytes = dictionaryPathBytes(path);
    if (bytes > kMaxDictionaryPathBytes)
        throw RuleMatchException(kCheckFunction, 2,
                                 formatString(u"辞書ファイルパス長(%u)が長すぎる", static_cast<unsigned>(bytes)), key);
    // One checker serves the calls of all engines, which is why it is closed first if an earlier
    // use left it open.
    static const std::shared_ptr<RuleDic> checker = RuleDic::create();
    try {
        if (checker->getOpenMode() != RuleDic::kClosed) checker->close();
        checker->open(path);
        checker->close();
    } catch (const RuleDicException& e) {
        // Closed before throwing, so the failed file is not held and the next check starts afresh.
        checker->close();
        throw RuleMatchException(kCheckFunction, toRuleMatchErrorCode(e.code()), describe(e), key);
    }
}

// No file is opened here, so a damaged dictionary shows up later, in execute, unless
// checkDictionary was called before.
void RuleMatchDicEngine::openDictionary(const PathTable& paths) {
    std::vector<std::u16string> given;
    for (const char16_t* key : kRuleDictionaryKeys) {
        auto it = paths.find(key);
        given.push_back(it != paths.end() ? it->second : std::u16string());
    }
    for (size_t i = 0; i < given.size(); ++i) {
        // Unset keys all have an empty path and must not count as duplicates of each other. If
        // keys 校正用ルール辞書１ and 校正用ルール辞書３ share a path, code 3 is raised with 校正用ルール辞書３.
        if (given[i].empty()) continue;
        for (size_t j = i + 1; j < given.size(); ++j) {
            if (equalPaths(given[i], given[j]))
                throw RuleMatchException(kOpenFunction, 3, formatString(u"辞書ファイルパスの重複(%s)", given[i]),
                                         kRuleDictionaryKeys[j]);
        }
    }
    // Reached once the duplicate test has passed, so a refused call leaves the earlier paths in
    // force.
    configuredPaths_.clear();
    chosen_.clear();
    for (size_t i = 0; i < given.size(); ++i)
        if (!given[i].empty()) configuredPaths_[kRuleDictionaryKeys[i]] = given[i];
}

// The matcher objects stay in matchers_, closed, and openMatchers can open them again without
// building new ones. The chosen lists go in any case, even when nothing is open.
void RuleMatchDicEngine::closeDictionary() {
    chosen_.clear();
    if (!opened_) return;
    for (auto& [name, matcher] : matchers_) matcher->close();
    opened_ = false;
}

// Names without a configured path are passed over and take no index: with the first and fourth of
// five set, new matchers get 0 and 1. current keeps the name being opened for the error report.
std::vector<RuleMatcher*> RuleMatchDicEngine::openMatchers(const std::vector<std::u16string>& names) {
    std::vector<RuleMatcher*> chosen;
    uint16_t index = 0;
    std::u16string current;
    try {
        for (const std::u16string& name : names) {
            auto it = configuredPaths_.find(name);
            if (it == configuredPaths_.end()) continue;
            current = name;
            auto& matcher = matchers_[name];
            if (!matcher) matcher = std::make_unique<RuleMatcher>(it->second, index);
            matcher->open();
            chosen.push_back(matcher.get());
            ++index;
        }
    } catch (const RuleDicException& e) {
        // One failure discards the matchers of all dictionaries. chosen_ must go with them, since
        // it holds plain pointers to the objects that matchers_ owns.
        matchers_.clear();
        chosen_.clear();
        opened_ = false;
        throw RuleMatchException(kOpenFunction, toRuleMatchErrorCode(e.code()), describe(e), current);
    }
    // None of the names asked for has a path. The key is empty because no single dictionary is at
    // fault.
    if (chosen.empty()) throw RuleMatchException(kOpenFunction, 16, u"校正ルール辞書の設定数が０", u"");
    opened_ = true;
    return chosen;
}

const std::vector<RuleMatcher*>& RuleMatchDicEngine::matchersFor(const std::u16string& dictionaryName) {
    // The matchers a name chose stay chosen until the paths change, the dictionaries close or an open fails;
    // each is still opened again when it was closed.
    auto known = chosen_.find(dictionaryName);
    // opened_ alone does not prove that these matchers are readable, so each one's open mode is
    // checked as well; a single closed one sends the whole list through openMatchers.
    if (known != chosen_.end() && opened_) {
        bool open = true;
        for (RuleMatcher* matcher : known->second)
            if (matcher->dictionary().getOpenMode() != RuleDic::kRead) open = false;
        if (open) return known->second;
    }
    std::vector<std::u16string> names;
    if (dictionaryName.empty())
        names.assign(std::begin(kGeneralRuleDictionaryKeys), std::end(kGeneralRuleDictionaryKeys));
    else
        names.push_back(dictionaryName);
    std::vector<RuleMatcher*> matchers = openMatchers(names);
    // Stored after openMatchers has returned, so a failed open leaves no entry. The reference
    // returned points into chosen_ and is good until the lists are cleared or this entry is
    // replaced.
    return chosen_[dictionaryName] = std::move(matchers);
}

// True when at least one finding reached the event manager; matches that were suppressed, vetoed
// or repeated do not count.
bool RuleMatchDicEngine::execute(ProofFunctionImpl* function, Construction* sentence, EventManager& events,
                                 const std::u16string& dictionaryName) {
    // A matcher is opened the first time a run asks for its dictionary and stays open until the run ends.
    const std::vector<RuleMatcher*>& matchers = matchersFor(dictionaryName);
    const std::u16string& text = sentence->text();
    std::vector<RuleMatchResult> results;
    bool reported = false;
    try {
        std::vector<RuleMatchMorpheme>& morphemes = morphemes_;
        // Decoding the numeral details is skipped unless one of the chosen matchers reads them;
        // one such matcher is enough to have them for all.
        const bool withNumerals = std::any_of(matchers.begin(), matchers.end(),
                                              [](const RuleMatcher* m) { return m->usesNumerals(); });
        morphemesOf(*sentence, withNumerals, morphemes);
        for (RuleMatcher* matcher : matchers) matcher->match(text, morphemes, results);
        // Puts equal ranges next to each other, the longer first at one start: (5,3), (5,2),
        // (6,1). Within a range, suppressing rules come first, then ordinary ones, then secondary
        // ones; the group logic below reads the kind of the group from its first entry. Being
        // stable, the sort leaves full ties in the order the matchers found them.
        std::stable_sort(results.begin(), results.end(), [](const RuleMatchResult& a, const RuleMatchResult& b) {
            if (a.start != b.start) return a.start < b.start;
            if (a.length != b.length) return a.length > b.length;
            if (a.info->suppressing() != b.info->suppressing()) return a.info->suppressing();
            return !a.info->secondary() && b.info->secondary();
        });
        // Keeps all sorted matches, including those that the steps below hold back.
        lastMatches_ = results;
        // Null when the function does not offer the hook; candidates then go straight into the
        // element and no finding is vetoed.
        auto* hook = results.empty() ? nullptr : dynamic_cast<RuleMatchCandidateHook*>(function);
        std::vector<counted_ptr<ProofElementImpl>> reportedElements;
        int mode = 0;
        for (size_t i = 0; i < results.size(); ++i) {
            const RuleMatchResult& r = results[i];
            // Matches of one start and length are one group; a shorter match at the start of a longer one, or
            // inside it, is a group of its own and reported in its own right.
            const bool groupStart = i == 0 || results[i - 1].start != r.start || results[i - 1].length != r.length;
            // The first entry decides for the group. Mode 1: a suppressing rule silences the whole
            // range. Mode 2: all ordinary rules are reported and the secondary ones dropped. Mode
            // 3: there are just secondary rules, and the first speaks for them. So two ordinary
            // and one secondary give two findings, three secondary give one.
            if (groupStart) mode = r.info->suppressing() ? 1 : (r.info->secondary() ? 3 : 2);
            if (mode == 1) continue;
            if (mode == 2 && r.info->secondary()) continue;
            if (mode == 3 && !groupStart) continue;
            counted_ptr<ProofElementImpl> element(function->createElement());
            // substr throws when its start lies beyond the end, hence the limit; a length that
            // runs past the end is cut by substr itself.
            element->text = text.substr(std::min<size_t>(r.start, text.size()), r.length);
            element->range = {r.start + sentence->offset(), r.length};
            element->level = r.info->level();
            // Reason and detail fall back to the general messages when the rule has none, whereas
            // a missing comment leaves the element's own as it was.
            element->reason = r.info->reason().empty() ? ruleMessage("RuleMatchDicEngine", "reason") : r.info->reason();
            if (!r.info->comment().empty()) element->comment = r.info->comment();
            element->detail = r.info->detail().empty() ? ruleMessage("RuleMatchDicEngine", "detail") : r.info->detail();
            for (const RuleCandidate& c : r.info->candidates()) {
                if (c.word.empty()) {
                    // The matched numeral written as the candidate's conversion request asks.
                    if (!numeralReader_ && numerals_) numeralReader_.reset(numerals_());
                    std::vector<std::u16string> forms;
                    if (numeralReader_) numeralReader_->convert(element->text, c.numeralKind, forms);
                    for (const std::u16string& form : forms) {
                        CandidateWordImpl candidate(form);
                        if (!c.comment.empty()) candidate.addComment(c.comment);
                        addCandidateWord(candidate, element->candidates);
                    }
                    continue;
                }
                // The hook sees plain words alone; words with a comment and the numeral forms
                // above go in directly.
                if (c.comment.empty()) {
                    if (hook != nullptr)
                        hook->addCandidate(c.word, *element);
                    else
                        addCandidateWord(CandidateWordImpl(c.word), element->candidates);
                } else {
                    CandidateWordImpl candidate(c.word);
                    candidate.addComment(c.comment);
                    addCandidateWord(candidate, element->candidates);
                }
            }
            element->key.textKey = element->text;
            // The rule number in capital hexadecimal, so 255 becomes FF.
            element->key.recordText = formatString(u"%lX", r.ruleId);
            // Asked after the candidates and the key are in place, so the hook judges the finished
            // element.
            if (hook != nullptr && !hook->keepsFinding(*element)) continue;
            // Compares with what this call has reported so far; the list is local, so an equal
            // finding from another call is not held back.
            if (std::any_of(reportedElements.begin(), reportedElements.end(),
                            [&](const counted_ptr<ProofElementImpl>& e) { return sameFinding(*e, *element); })) {
                continue;
            }
            reportedElements.push_back(element);
            events.notifyElement(element);
            reported = true;
        }
    } catch (const RuleDicException& e) {
        // Findings sent before the error stay with the event manager; they are not taken back.
        throw RuleMatchException(kExecuteFunction, toRuleMatchErrorCode(e.code()), describe(e), u"");
    }
    return reported;
}

}  // namespace zmprf
