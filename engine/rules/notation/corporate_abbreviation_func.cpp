#include "engine/rules/notation/corporate_abbreviation_func.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/element_helpers.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr char16_t kOption[] = u"法人等略語";

// A word a legal form can be written against: a noun other than a suffix or a counter, or a word the analyser
// does not know (a name in katakana or Latin letters), not a symbol.
bool isNameWord(const Morpheme& m) {
    if (m.testClass(kClassBase, 0x0400)) return false;
    if (m.testClass(kClassBase, 0x8000)) return !m.testClass(kClassTaigen, 0x0400);  // not a numeral
    return m.testClass(kClassBase, 0x0008) && !m.testClass(kClassBase, 0x0080);
}

// The class bit of proper nouns: names of places, people and organisations (ソニー, 山田).
constexpr uint16_t kTaigenProperNoun = 0x1000;

// Words that end the names of firms and bodies (山田商事, 東西電機, 北町工務店): a run of common nouns that ends
// in one of them names a body even when the analyser knows no proper noun in it.
bool isBodyWord(const std::u16string& text) {
    static const std::u16string_view kWords[] = {
        u"商事",     u"商店",      u"商会",   u"工業",   u"産業", u"建設", u"銀行",   u"証券",
        u"電機",     u"電気",      u"電工",   u"製作所", u"物産", u"興業", u"不動産", u"工務店",
        u"製薬",     u"化学",      u"自動車", u"運輸",   u"保険", u"食品", u"出版",   u"新聞",
        u"新聞社",   u"放送",      u"通信",   u"鉄道",   u"電鉄", u"重工", u"重工業", u"製鉄",
        u"技研",     u"研究所",    u"病院",   u"薬品",   u"製菓", u"酒造", u"商社",   u"交通",
        u"開発",     u"企画",      u"工房",   u"書店",   u"書房", u"社",   u"堂",     u"ホールディングス",
        u"グループ", u"システムズ"};
    return std::find(std::begin(kWords), std::end(kWords), text) != std::end(kWords);
}

// Whether the run of name words that starts at `m` and goes on in `step` (-1 before the bracket, +1 after it)
// names a firm or body: it holds a proper noun (in any of the analyser's readings), a word the analyser does not know
// of two characters or more (ソニー, ABC), or, written before the bracket, it ends in a word of the names of firms
// (山田商事). A common noun alone is no name: Tシャツ(大) is a size, 猫(名) a label, 前年(同) "ditto".
bool namesABody(MorphemeIterator m, int step) {
    bool first = true;
    for (int count = 0; m.isValid() && isNameWord(*m) && count < 8; m = m.offset(step), ++count) {
        const Morpheme& word = *m;
        const uint32_t code = word.posCode();
        for (int32_t i = 0; i < word.elementCount(); ++i) {
            // Any of the analyser's readings: 山田 is a surname or a common noun.
            if (word.elementAt(i).testClass(kClassTaigen, kTaigenProperNoun)) return true;
        }
        if (word.testClass(kClassTaigen, kTaigenProperNoun)) return true;
        if (code >= pos::kUnknownHiragana && code <= pos::kUnknownOther && word.text().size() >= 2) return true;
        if (first && step < 0 && isBodyWord(word.text())) return true;
        first = false;
    }
    return false;
}

// The morpheme next to a bracket on one side, past one blank (山田商事 (株)).
MorphemeIterator besideBracket(const MorphemeIterator& bracket, int step) {
    MorphemeIterator next = bracket.offset(step);
    if (next.isValid() && (*next).posCode() == pos::kSpace) next = next.offset(step);
    return next;
}

// A bracketed legal form names the company written right before or after it ((株)山田商店, ソニー(株),
// 山田商事 (株)); beside other words the same brackets are something else: (同) "ditto", (名) a noun's label,
// (大) a size. The ideographs made for the forms (㈱, ㈲, ㊑) mean nothing else and need no name.
bool standsByName(const MorphemeIterator& first, const MorphemeIterator& last, const std::u16string& abbreviation) {
    if (abbreviation.empty() || (abbreviation.front() != u'（' && abbreviation.front() != u'(')) return true;
    return namesABody(besideBracket(first, -1), -1) || namesABody(besideBracket(last, 1), 1);
}

// The last morpheme of the text of `length` units that starts at `first`.
MorphemeIterator spanLast(const MorphemeIterator& first, size_t length) {
    MorphemeIterator m = first;
    for (size_t covered = (*m).text().size(); covered < length;) {
        const MorphemeIterator next = m.offset(1);
        if (!next.isValid()) break;
        m = next;
        covered += (*m).text().size();
    }
    return m;
}

// The offset in the surface whose full-width form starts at unit `mapped`; npos when the mapping joins the
// characters there with others (ｶﾞ → ガ) so that no surface offset corresponds.
size_t surfaceOffset(const std::u16string& surface, size_t mapped) {
    for (size_t i = 0; i <= surface.size(); ++i) {
        const size_t length = toFullWidth(surface.substr(0, i)).size();
        if (length == mapped) return i;
        if (length > mapped) break;
    }
    return std::u16string::npos;
}

// The full-width form of a notation of the legal-form table; the table is fixed, so the forms are kept.
const std::u16string& wideNotation(const std::u16string& notation) {
    thread_local std::unordered_map<std::u16string, std::u16string> forms;
    auto found = forms.find(notation);
    if (found == forms.end()) found = forms.emplace(notation, toFullWidth(notation)).first;
    return found->second;
}

// The full-width form of a morpheme's text; the answers are kept per thread and forgotten when many
// different texts have come.
std::u16string wideText(const std::u16string& text) {
    // Kana, kanji and the signs among them (U+3000 to U+FEFF) have no other width and join no sound mark: a
    // text of them is its own full-width form.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x3000 && c < 0xFF00; })) return text;
    thread_local std::unordered_map<std::u16string, std::u16string> forms;
    if (const auto found = forms.find(text); found != forms.end()) return found->second;
    std::u16string wide = toFullWidth(text);
    if (forms.size() >= 4096) forms.clear();
    forms.emplace(text, wide);
    return wide;
}

// Whether a unit starts one of the table's abbreviations (those the rule's index holds).
bool startsAbbreviation(char16_t unit) {
    static const std::vector<bool> starts = [] {
        std::vector<bool> out(0x10000, false);
        for (const notation::LegalForm& row : notation::legalForms()) {
            for (const std::u16string& value : row.abbreviations) {
                if (!value.empty()) out[value.front()] = true;
            }
        }
        return out;
    }();
    return starts[unit];
}

// matchMorphemesToText(m, notation) for many notations at one morpheme: the full-width texts of the
// morpheme and of its neighbours in the sentence are mapped once, when first needed.
class NeighbourTexts {
public:
    NeighbourTexts(const MorphemeIterator& m, const std::u16string& wideText) : own_(wideText), back_(m), ahead_(m) {}

    // Whether the full-width notation stands in the text at the morpheme, the morpheme inside it: the
    // notation's units before the morpheme's text end the preceding morphemes' texts, those after it start
    // the following ones (the sentence must hold them all).
    bool matches(const std::u16string& notation) {
        const std::u16string& s = own_;
        const std::u16string_view n(notation);
        if (s.empty() || s.size() > n.size()) return false;
        for (size_t p = n.find(s); p != std::u16string::npos; p = n.find(s, p + s.size())) {
            if (endsBefore(n.substr(0, p)) && startsAfter(n.substr(p + s.size()))) return true;
        }
        return false;
    }

private:
    // Whether the preceding morphemes' texts, joined, end with `part`.
    bool endsBefore(std::u16string_view part) {
        for (size_t k = 0; !part.empty(); ++k) {
            const std::u16string* s = neighbour(false, k);
            if (s == nullptr) return false;
            const size_t take = std::min(part.size(), s->size());
            if (part.substr(part.size() - take) != std::u16string_view(*s).substr(s->size() - take)) return false;
            part.remove_suffix(take);
        }
        return true;
    }

    // Whether the following morphemes' texts, joined, start with `part`.
    bool startsAfter(std::u16string_view part) {
        for (size_t k = 0; !part.empty(); ++k) {
            const std::u16string* s = neighbour(true, k);
            if (s == nullptr) return false;
            const size_t take = std::min(part.size(), s->size());
            if (part.substr(0, take) != std::u16string_view(*s).substr(0, take)) return false;
            part.remove_prefix(take);
        }
        return true;
    }

    // The full-width text of the k-th morpheme before or after the morpheme (k = 0 the nearest); null past
    // the sentence.
    const std::u16string* neighbour(bool forward, size_t k) {
        std::vector<std::u16string>& texts = forward ? after_ : before_;
        bool& ended = forward ? aheadEnded_ : backEnded_;
        MorphemeIterator& walk = forward ? ahead_ : back_;
        while (texts.size() <= k) {
            if (ended) return nullptr;
            if (!(forward ? walk.nextInSentence(1) : walk.prevInSentence(1))) {
                ended = true;
                return nullptr;
            }
            texts.push_back(toFullWidth((*walk).text()));
        }
        return &texts[k];
    }

    const std::u16string& own_;
    MorphemeIterator back_, ahead_;
    bool backEnded_ = false, aheadEnded_ = false;
    std::vector<std::u16string> before_, after_;
};

}  // namespace

CorporateAbbreviationFunc::CorporateAbbreviationFunc()
    : CorporateAbbreviationFunc(rosterEntry("CorporateAbbreviationFunc")) {}

CorporateAbbreviationFunc::CorporateAbbreviationFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void CorporateAbbreviationFunc::configure(ProofCommand&, const OptionMap& options) {
    mode_ = integerOptionOr(options, kOption, 0);
    if (mode_ == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    suffixList_.clear();
    suffixIndex_.clear();
    abbreviationList_.clear();
    wideAbbreviationList_.clear();
    abbreviationIndex_.clear();
    const notation::LegalForm* before = nullptr;
    for (const notation::LegalForm& row : notation::legalForms()) {
        if (suffixList_.empty() || suffixList_.back() != row.suffix) suffixList_.push_back(row.suffix);
        suffixIndex_.emplace(row.suffix, &row);
        for (size_t c = 0; c < row.abbreviations.size(); ++c) {
            const std::u16string& value = row.abbreviations[c];
            if (!value.empty()) {
                if (before == nullptr || before->abbreviations[c] != value) abbreviationList_.push_back(value);
                abbreviationIndex_.emplace(value, &row);
            }
        }
        before = &row;
    }
}

bool CorporateAbbreviationFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (mode_ == 1) return checkAbbreviations(phrase, events);
    if (mode_ == 2) return checkFullNames(phrase, events);
    return false;
}

bool CorporateAbbreviationFunc::checkAbbreviations(const PhraseIterator& phrase, EventManager& events) {
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        const Morpheme& morpheme = *m;
        if (morpheme.text().empty()) continue;
        const uint32_t code = morpheme.posCode();
        const std::u16string surface = wideText(morpheme.text());
        const bool unknown = code >= pos::kUnknownHiragana && code <= pos::kUnknownOther;
        if (!unknown && code != pos::kOpeningBracket) {
            // Only the whole morpheme can be an abbreviation here: one index lookup instead of the list.
            if (surface.empty() || !startsAbbreviation(surface.front())) continue;
            const auto it = abbreviationIndex_.find(surface);
            if (it != abbreviationIndex_.end() && standsByName(m, m, it->first))
                return buildFormalNameFinding(m, it->first, events, 0, 0);
            continue;
        }
        // An abbreviation inside an unknown word starts with a unit that starts abbreviations.
        if (unknown && std::none_of(surface.begin(), surface.end(), startsAbbreviation)) continue;
        NeighbourTexts neighbours(m, surface);
        for (size_t k = 0; k < abbreviationList_.size(); ++k) {
            const std::u16string& abbreviation = abbreviationList_[k];
            if (unknown) {
                const size_t at =
                    surface.size() >= abbreviation.size() ? surface.find(abbreviation) : std::u16string::npos;
                // The name may stand in the same unknown word (ABC(株)).
                if (at != std::u16string::npos &&
                    (surface.size() > abbreviation.size() || standsByName(m, m, abbreviation)))
                    return buildFormalNameFinding(m, abbreviation, events, 1, at);
            } else if (surface == abbreviation) {
                if (standsByName(m, m, abbreviation)) return buildFormalNameFinding(m, abbreviation, events, 0, 0);
            } else if (code == pos::kOpeningBracket && neighbours.matches(wideAbbreviation(k))) {
                if (standsByName(m, spanLast(m, abbreviation.size()), abbreviation))
                    return buildFormalNameFinding(m, abbreviation, events, 2, 0);
            }
        }
    }
    return false;
}

const std::u16string& CorporateAbbreviationFunc::wideAbbreviation(size_t k) {
    if (wideAbbreviationList_.size() != abbreviationList_.size()) {
        wideAbbreviationList_.clear();
        for (const std::u16string& abbreviation : abbreviationList_) {
            wideAbbreviationList_.push_back(wideNotation(abbreviation));
        }
    }
    return wideAbbreviationList_[k];
}

bool CorporateAbbreviationFunc::buildFormalNameFinding(const MorphemeIterator& m, const std::u16string& abbreviation,
                                                       EventManager& events, int kind, size_t offset) {
    const std::u16string& text = (*m).text();
    if (kind != 0 && text.size() <= offset) return false;
    counted_ptr<ProofElementImpl> finding(createElement());
    const std::u16string* bareSuffix = nullptr;
    auto [first, last] = abbreviationIndex_.equal_range(abbreviation);
    for (auto it = first; it != last; ++it) {
        if (it->second->isBare()) {
            bareSuffix = &it->second->suffix;
            break;
        }
        addCandidateWord(CandidateWordImpl(it->second->fullName()), finding->candidates);
    }
    if (bareSuffix != nullptr) {
        auto [from, to] = suffixIndex_.equal_range(*bareSuffix);
        for (auto it = from; it != to; ++it) {
            if (it->second->fullName() != *bareSuffix) {
                addCandidateWord(CandidateWordImpl(it->second->fullName()), finding->candidates);
            }
        }
    }
    if (finding->candidates.empty()) return false;
    if (kind == 0) {
        finding->setRange(m, m);
    } else {
        // The offset and the length are those of the full-width form; a half-width katakana with its voicing
        // mark is one character there and two in the text, so both are measured again on the text itself.
        size_t start = offset, length = abbreviation.size();
        if (kind == 1) {
            start = surfaceOffset(text, offset);
            const size_t end = surfaceOffset(text, offset + abbreviation.size());
            if (start == std::u16string::npos || end == std::u16string::npos || end <= start) return false;
            length = end - start;
        }
        CharIterator begin = m.charIterator(true);
        const uint32_t wanted = m.range().position + static_cast<uint32_t>(start);
        while (begin.isValid() && begin.range().position < wanted) begin.forward(1);
        if (!begin.isValid() || begin.range().position != wanted) return false;
        const CharIterator end = spanEndIterator(begin, static_cast<uint32_t>(length));
        if (!end.isValid()) return false;
        finding->setRange(begin, end);
    }
    finding->reason = ruleMessage("CorporateAbbreviationFunc", "reason.name");
    finding->detail = ruleMessage("CorporateAbbreviationFunc", "detail.name");
    finding->key.textKey = toFullWidth(finding->text);
    events.notifyElement(finding);
    return !finding->rejected;
}

bool CorporateAbbreviationFunc::checkFullNames(const PhraseIterator& phrase, EventManager& events) {
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if ((*m).text().empty()) continue;
        for (const std::u16string& suffix : suffixList_) {
            CharIterator start;
            const notation::LegalForm* row = nullptr;
            const size_t length = findFormalName(suffix, m, start, row);
            if (length > 0) return buildAbbreviationFinding(start, length, *row, events);
        }
    }
    return false;
}

size_t CorporateAbbreviationFunc::findFormalName(const std::u16string& suffix, const MorphemeIterator& m,
                                                 CharIterator& start, const notation::LegalForm*& row) const {
    // The analyser may join a legal form into one word (株式会社) or cut it (財団 + 法人): the suffix is taken
    // to end where the morpheme ends, inside the morpheme or reaching back over the morphemes before it, and
    // the full name is read from the sentence around it.
    row = nullptr;
    const CharIterator at = m.charIterator(true);
    const std::u16string_view sentence(at.text() - at.index(), at.index() + at.restLength());
    const size_t wordStart = at.index();
    const size_t suffixEnd = wordStart + (*m).text().size();
    if (suffixEnd < suffix.size() || sentence.substr(suffixEnd - suffix.size(), suffix.size()) != suffix) return 0;
    auto [first, last] = suffixIndex_.equal_range(suffix);
    size_t nameStart = 0;
    for (auto it = first; it != last; ++it) {
        const notation::LegalForm& form = *it->second;
        const size_t suffixStart = suffixEnd - suffix.size();
        if (suffixStart < form.prefix.size()) continue;
        const size_t from = suffixStart - form.prefix.size();
        const std::u16string name = form.fullName();
        if (sentence.substr(from, name.size()) == name) {
            row = &form;
            nameStart = from;
            break;
        }
    }
    if (row == nullptr) return 0;
    start = at;
    while (start.index() > nameStart) {
        if (!start.backward(1)) return 0;
    }
    if (start.index() != nameStart) return 0;
    return row->fullName().size();
}

bool CorporateAbbreviationFunc::buildAbbreviationFinding(const CharIterator& start, size_t length,
                                                         const notation::LegalForm& row, EventManager& events) {
    const CharIterator end = spanEndIterator(start, static_cast<uint32_t>(length));
    if (!end.isValid() || getRange(start, end).length != length) return false;
    counted_ptr<ProofElementImpl> finding(createElement());
    auto offer = [&](const notation::LegalForm& form) {
        const std::u16string& bracketed = form.abbreviations[0];
        if (!bracketed.empty()) {
            addCandidateWord(CandidateWordImpl(bracketed), finding->candidates);
            addCandidateWord(CandidateWordImpl(toHalfWidth(bracketed)), finding->candidates);
        }
        if (!form.abbreviations[1].empty())
            addCandidateWord(CandidateWordImpl(form.abbreviations[1]), finding->candidates);
    };
    if (row.isBare()) {
        auto [first, last] = suffixIndex_.equal_range(row.suffix);
        for (auto it = first; it != last; ++it) {
            if (it->second->fullName() != row.fullName()) offer(*it->second);
        }
    } else {
        offer(row);
    }
    if (finding->candidates.empty()) return false;
    finding->setRange(start, end);
    finding->reason = ruleMessage("CorporateAbbreviationFunc", "reason.abbreviation");
    finding->detail = ruleMessage("CorporateAbbreviationFunc", "detail.abbreviation");
    finding->key.textKey = toFullWidth(finding->text);
    events.notifyElement(finding);
    return !finding->rejected;
}

}  // namespace zmprf
