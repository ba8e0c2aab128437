#include "engine/rules/notation/hb_ryakugo_func.h"

#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/dicstore/info_tables.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/element_helpers.h"

namespace zmprf {

namespace {

constexpr char16_t kOption[] = u"ハンドブック（略語）";
constexpr char16_t kTableName[] = u"略語";
constexpr uint32_t kNotAlone = 164;
constexpr uint32_t kUsableAlone = 165;

bool exists(const Morpheme& m) { return m.elementCount() != 0; }

bool nounLike(const Morpheme& m) { return m.testClass(0, 0x8000) && m.testClass(1, 0x9000) && !m.testClass(1, 0x800); }

// Whether the neighbour before can join the abbreviation into a longer word.
bool joinsBefore(const Morpheme& m) {
    return exists(m) && !m.testClass(0, 0x80) && (m.posCode() < pos::kGroup44First || m.posCode() > pos::kGroup44Last);
}

// Whether the word at it stands inside a longer expression of its phrase.
bool insideCompound(const MorphemeIterator& it) {
    const Morpheme& word = *it;
    const Morpheme& previous = it[-1];
    const Morpheme& next = it[1];
    if (isDigitLatinDashString(word.text())) {
        if (joinsBefore(previous) && !previous.text().empty() && isDigitLatinDashString(previous.text())) return true;
        return exists(next) && !next.text().empty() && isDigitLatinDashString(next.text());
    }
    if (joinsBefore(previous)) {
        if (previous.testClass(0, 0x408) || nounLike(previous)) return true;
        const Morpheme& second = it[-2];
        if (previous.testClass(0, 0x800) && exists(second) && (second.testClass(0, 0xC08) || nounLike(second))) {
            return true;
        }
    }
    return exists(next) && next.testClass(0, 0x400);
}

std::u16string withoutBlanks(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : toFullWidth(text)) {
        if (c != u'　' && c != u'\t') out.push_back(c);
    }
    return out;
}

// Whether the text around the word reads `notation` (full width) with the word at one of its occurrences in it,
// blanks in the text left out: a blank between the full form and the bracket (国内総生産 (GDP), 国内総生産　GDP)
// is layout, not another wording.
bool readsAround(const MorphemeIterator& it, const std::u16string& notation) {
    const std::u16string word = withoutBlanks((*it).text());
    const std::u16string n = withoutBlanks(notation);
    if (word.empty() || word.size() > n.size()) return false;
    for (size_t p = n.find(word); p != std::u16string::npos; p = n.find(word, p + 1)) {
        std::u16string before, after;
        MorphemeIterator back = it;
        while (before.size() < p && back.prevInSentence(1)) before = withoutBlanks((*back).text()) + before;
        MorphemeIterator ahead = it;
        const size_t rest = n.size() - p - word.size();
        while (after.size() < rest && ahead.nextInSentence(1)) after += withoutBlanks((*ahead).text());
        if (before.size() < p || after.size() < rest) continue;
        if (before.substr(before.size() - p) + word + after.substr(0, rest) == n) return true;
    }
    return false;
}

// Whether the text around the word reads the first-use form `full` (a full form and the abbreviation in
// brackets, 国内総生産（ＧＤＰ）) with the abbreviation in other brackets (国内総生産「ＧＤＰ」, ［］, 〔〕, 【】) or
// none (国内総生産ＧＤＰ). That is no introduction in the form the handbook asks for, and no finding either.
bool writtenWithOtherBrackets(const MorphemeIterator& it, const std::u16string& full) {
    const size_t open = full.find(u'（');
    if (full.empty() || full.back() != u'）' || open == std::u16string::npos) return false;
    const std::u16string head = full.substr(0, open);
    const std::u16string inner = full.substr(open + 1, full.size() - open - 2);
    if (head.empty() || inner != toFullWidth((*it).text())) return false;
    if (readsAround(it, head + inner)) return true;
    const std::u16string& before = it.at(-1).text();
    const std::u16string& after = it.at(1).text();
    if (it.at(-1).posCode() != pos::kOpeningBracket || it.at(1).posCode() != pos::kClosingBracket ||
        before.size() != 1 || after.size() != 1 || mirrorBracket(before[0]) != after[0]) {
        return false;
    }
    return readsAround(it, head + toFullWidth(before) + inner + toFullWidth(after));
}

}  // namespace

HBRyakugoFunc::HBRyakugoFunc() : HBRyakugoFunc(rosterEntry("HBRyakugoFunc")) {}

HBRyakugoFunc::HBRyakugoFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void HBRyakugoFunc::configure(ProofCommand& command, const OptionMap& options) {
    const uint32_t value = integerOptionOr(options, kOption, 0);
    seen_.clear();
    if (value == 0) {
        setEnabled(false);
        return;
    }
    usableAloneFiltered_ = value == 2;
    MorphEngine* engine = bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName,
                                                            kMorphEngineHolderFunction, kMorphEngineTypeName);
    const TblInfoMessage* table = nullptr;
    try {
        table = dynamic_cast<const TblInfoMessage*>(engine->getDictionaryTable(kMessageTableName));
    } catch (const Exception&) {
        table = nullptr;  // a dictionary without the table
    }
    // The messages of an earlier configuration are not kept: a dictionary that lists fewer ids now must not
    // leave the rule reporting the others.
    messages_.clear();
    std::vector<uint32_t> ids;
    if (table != nullptr && table->getMessageIds(kTableName, ids) && !ids.empty()) {
        for (uint32_t id : ids) {
            Message message;
            const bool complete = table->getMessageText(id, message.reason) &&
                                  table->getMessageDetail(id, message.detail) && !message.reason.empty();
            const BuiltinMessage* builtin = id == kNotAlone || id == kUsableAlone ? builtinMessage(id) : nullptr;
            // An entry without its reason or detail takes the built-in one of its id; an unknown id keeps what
            // the table has.
            if (!complete && builtin != nullptr) message = Message{builtin->text, builtin->detail};
            messages_[id] = message;
        }
        title_.clear();
        table->getMessageTitle(ids.front(), title_);
    } else {
        for (uint32_t id : {kNotAlone, kUsableAlone}) {
            const BuiltinMessage* row = builtinMessage(id);
            messages_[id] = Message{row->text, row->detail};
            title_ = row->title;
        }
    }
    releaseMorphEngine();
    setEnabled(true);
}

void HBRyakugoFunc::release() {
    releaseMorphEngine();
    seen_.clear();
}

bool HBRyakugoFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    const Morpheme& word = *it;
    if (!word.testClass(0, 0xCC08)) return false;
    AddInfoSystemReplace record;
    if (!word.getAddInfo(record)) return false;
    SystemReplaceData item, used;
    bool counted = false;
    for (uint32_t i = 0; record.getSystemReplaceData(i, item); ++i) {
        if (messages_.count(item.getReplaceKind()) == 0) continue;
        if (usableAloneFiltered_ && item.getReplaceKind() == kUsableAlone) return false;
        used = item;
        counted = true;
    }
    if (!counted || insideCompound(it)) return false;
    const std::u16string abbreviation = toFullWidth(word.text());
    if (seen_.count(abbreviation) != 0) return false;

    counted_ptr<ProofElementImpl> finding(createElement());
    if (used.getReplaceDataCount() == 0) {
        seen_.insert(abbreviation);
        return false;
    }
    std::vector<std::u16string> heads;
    ReplaceData notation;
    for (uint32_t i = 0; used.getReplaceData(i, notation); ++i) {
        const std::u16string full = toFullWidth(notation.getWord());
        if (readsAround(it, full)) {
            // Written in its first-use form; introduced only when the abbreviation stands in brackets (which
            // the phrase grouping puts into phrases of their own).
            if (it.at(-1).posCode() == pos::kOpeningBracket && it.at(1).posCode() == pos::kClosingBracket) {
                seen_.insert(abbreviation);
            }
            return false;
        }
        // The full form before the abbreviation in other brackets or none: not reported here, and the
        // abbreviation is not introduced, so its next use alone is reported.
        if (writtenWithOtherBrackets(it, full)) return false;
        CandidateWordImpl fullCandidate(full);
        fullCandidate.addComment(notation.getComment());
        addCandidateWord(fullCandidate, finding->candidates);
        CandidateWordImpl ownCandidate(notation.getWord());
        ownCandidate.addComment(notation.getComment());
        addCandidateWord(ownCandidate, finding->candidates);
        const size_t open = full.find(u'（');
        if (!full.empty() && full.back() == u'）' && open != std::u16string::npos)
            heads.push_back(full.substr(0, open));
    }
    seen_.insert(abbreviation);

    finding->key.functionName = title_;
    finding->key.textKey = abbreviation;
    const Message& message = messages_.at(used.getReplaceKind());
    finding->reason = message.reason;
    finding->detail = message.detail;
    finding->comment = used.getComment();

    // A full form in brackets right after the abbreviation joins the finding.
    MorphemeIterator end;
    MorphemeIterator n = it;
    bool ok = n.nextInSentence(1);
    if (ok && (*n).posCode() == pos::kSpace) ok = n.nextInSentence(1);
    if (ok && (*n).posCode() == pos::kOpeningBracket) {
        MorphemeIterator inside = n;
        if (inside.nextInSentence(1)) {
            const std::u16string_view rest(inside.text(), inside.restLength());
            const size_t close = rest.find_first_of(u")）");
            const std::u16string head(rest.substr(0, close == std::u16string_view::npos ? 0 : close));
            if (!head.empty()) {
                const std::u16string fullHead = toFullWidth(head);
                for (const std::u16string& h : heads) {
                    if (h == fullHead) {
                        end = seekMorpheme(inside, static_cast<uint32_t>(head.size()) + 1);
                        break;
                    }
                }
            }
        }
    }
    if (end.isValid() && end.range().position > it.range().position) {
        finding->setRange(it, end);
        it = end;
    } else {
        finding->setRange(it, it);
    }
    events.notifyElement(finding);
    return !finding->rejected;
}

}  // namespace zmprf
