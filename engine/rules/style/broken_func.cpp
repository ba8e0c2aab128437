#include "engine/rules/style/broken_func.h"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/foundation/pos_table.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace style::embedded {
extern const char16_t* const kColloquialPatterns;
}  // namespace style::embedded

namespace {

constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x0100;
constexpr uint16_t kFormAttributive = 0x10;
constexpr uint16_t kFormTerminal = 0x20;
constexpr uint32_t kNounN = 513;  // the noun ん (の), also standing for the る of てる before の
constexpr uint32_t kVolitionalKo = 776;  // the volitional ending こ of a five-step か-row verb (こ+う)
constexpr uint32_t kAuxiliaryU = 413;     // the volitional う
constexpr uint32_t kVolitionalO = 769;    // the volitional ending お of a five-step わ-row verb (ちゃお+う)
constexpr uint32_t kOneStepYo = 253;      // the ending よ of a one-step auxiliary (てよ+う)
constexpr uint32_t kNegationNa = 239;     // the な of ではない, でなければ
constexpr uint32_t kQuotativeTte = 626;   // the quotative って
constexpr uint32_t kAdjectiveNaiStem = 192;  // the stem な of the adjective ない
constexpr uint32_t kFinalNe = 587;           // the final particle ね

// The fields of a line, as views of it (at most kFields; a line of more fields gives kFields + 1).
constexpr std::size_t kFields = 21;
std::size_t splitTabs(std::u16string_view line, std::u16string_view (&fields)[kFields]) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find(u'\t', start);
        if (count < kFields) {
            fields[count] = line.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start);
        }
        ++count;
        if (tab == std::u16string_view::npos || count > kFields) break;
        start = tab + 1;
    }
    return count;
}

uint32_t toNumber(std::u16string_view text) {
    uint32_t n = 0;
    for (char16_t c : text) n = n * 10 + static_cast<uint32_t>(c - u'0');
    return n;
}

std::optional<std::u16string> optionalText(std::u16string_view field) {
    if (field == u"-") return std::nullopt;
    if (field == u"∅") return std::u16string();
    return std::u16string(field);
}

BrokenFunc::Element element(const std::u16string_view (&f)[kFields], std::size_t i) {
    BrokenFunc::Element e;
    e.text = optionalText(f[i]);
    e.reading = optionalText(f[i + 1]);
    e.condition = f[i + 2] == u"X" ? BrokenFunc::kVerbFormCondition : toNumber(f[i + 2]);
    return e;
}

bool startsVerbContext(uint32_t code) {
    return (code >= 147 && code <= 175) || (code >= 254 && code <= 261) || (code >= 695 && code <= 721);
}

// One morpheme over in the phrase, passing once over a morpheme of code 0 (an empty ending).
MorphemeIterator stepInPhrase(const MorphemeIterator& m, int direction) {
    MorphemeIterator it = m + direction;
    if (it.isValid() && (*it).posCode() == 0) it = it + direction;
    return it;
}

bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }

bool isContractedAuxiliaryStem(uint32_t code) {
    return code == pos::kAuxTeruStem || code == pos::kAuxDeruStem ||
           (code >= pos::kAuxJauStem && code <= pos::kAuxDokuStem) ||
           (code >= pos::kAuxTekuStem && code <= pos::kAuxDoruStem);
}

// The contracted auxiliaries (てる, てく, とる, とく, ちゃう) stand for the te-form and an auxiliary, so they follow
// a verb's te-form. After the plain continuative of a five-step verb, whose te-form is sound-changed except in
// the サ row (話して), the kana are no contraction: the second part of a compound verb (選び+とる, 書き+とめる) or
// a particle the analyser read as the stem (終わり+で+のみ). The てる stem takes an ending or an auxiliary, and
// て after it is the colloquial ていて (見て+て) unless いる follows at once: 突き出て+て+いる doubles て, a slip the
// typo rule reports.
bool contractsTeForm(const MorphemeIterator& m) {
    if (!isContractedAuxiliaryStem((*m).posCode())) return true;
    const MorphemeIterator before = stepInPhrase(m, -1);
    if (before.isValid()) {
        const Morpheme& b = *before;
        if (has(b, kClassBase, kBaseEnding) && has(b, kClassConjugationType, 0x8000) &&
            has(b, kClassConjugationForm, 0x0040) && !has(b, kClassConjugationForm, 0x0002) && b.text() != u"し") {
            return false;
        }
    }
    const uint32_t code = (*m).posCode();
    if (code != pos::kAuxTeruStem && code != pos::kAuxDeruStem) return true;
    const MorphemeIterator after = stepInPhrase(m, 1);
    if (!after.isValid() || !has(*after, kClassBase, 0x0200)) return true;
    const uint32_t particle = (*after).posCode();
    // ん standing for る (見て+ん+の, 見て+ん+だ) completes the てる.
    if (particle == kNounN) return true;
    if (particle != pos::kParticleTe && particle != pos::kParticleDe) return false;
    // いる follows (its stem い has the code 215).
    const MorphemeIterator next = stepInPhrase(after, 1);
    return !(next.isValid() && (*next).posCode() == pos::kHandbookFunctionFirst && (*next).text() == u"い");
}

// The volitional ending of a contracted auxiliary's stem: こ after とく's and てく's (書いとこ, 持ってこ), お after
// ちゃう's (寝ちゃお), よ after てる's (待ってよ).
bool volitionalWithoutU(uint32_t stem, const Morpheme& ending) {
    const std::u16string_view text = ending.text();
    if (stem == pos::kAuxTokuStem || stem == pos::kAuxDokuStem || stem == pos::kAuxTekuStem ||
        stem == pos::kAuxDekuStem) {
        return ending.posCode() == kVolitionalKo;
    }
    if (stem == pos::kAuxJauStem || stem == pos::kAuxChauStem) return text == u"お" && ending.posCode() == kVolitionalO;
    if (stem == pos::kAuxTeruStem || stem == pos::kAuxDeruStem) return text == u"よ" && ending.posCode() == kOneStepYo;
    return false;
}

// とる and どる (待っとる, 飛んどる) conjugate in the ら row of five-step verbs, the いる they stand for in one step:
// a candidate that puts ている in place of the stem must put いる's ending in place of theirs (待っとり+ます →
// 待っています, 待っと+っ+た → 待っていた, とら+ん → ていない, とれ → ていろ). The ending for the morpheme after the
// stem, or nothing when it is no ending of the stem.
std::optional<std::u16string_view> oneStepEndingOfIru(const Morpheme& ending) {
    switch (ending.posCode()) {
        case 824:  // irrealis ら
        case 826:  // continuative り
        case 834:  // the sound change っ before た and て
            return u"";
        case 825:  // volitional ろ(う)
            return u"よ";
        case 827:  // terminal and attributive る
        case 828:
            return u"る";
        case 829:  // hypothetical れ(ば)
            return u"れ";
        case 830:  // imperative れ
            return u"ろ";
        default:
            return std::nullopt;
    }
}

}  // namespace

namespace {

// じゃない ending a phrase after a terminal form (しょうがないじゃない, 知ってるじゃない): no negation of a copula, which
// would follow a noun, but the confirming じゃないか said short; its written form is ではないか (ではない alone says the
// opposite).
bool endsInConfirmingJaNai(const BrokenFunc::Record& r, const PhraseIterator& phrase) {
    if (!r.row->replaceText || *r.row->replaceText != u"では") return false;
    const MorphemeIterator before = r.at - 1;
    const MorphemeIterator na = r.at + 1;
    // Only a conjugated word's terminal form (an ending or an auxiliary): after a noun and の (私のじゃない) the
    // じゃない negates, a statement.
    if (!before.isValid() || !(*before).testClass(kClassConjugationForm, kFormTerminal) ||
        !((*before).testClass(kClassBase, kBaseEnding) || (*before).testClass(kClassBase, kBaseAuxiliary))) {
        return false;
    }
    if (!na.isValid() || (*na).posCode() != kNegationNa) return false;
    const MorphemeIterator i = na + 1;
    return i.isValid() && (*i).text() == u"い" && i.index() == phrase.lastMorpheme().index();
}

// なきゃ said for a condition that is no obligation (高くなきゃ買う, 時間がなきゃ明日でいい, 晴れなきゃ中止だ): it ends its
// phrase and a clause goes on after it that neither ends in a negation nor calls something bad. The obligation said
// short ends the sentence or a quotation (行かなきゃ。, 行かなきゃ」, 行かなきゃ、と言った, 行かなきゃって) or stands
// before such a clause (ならない, なんない, だめだ, 困る, 安くなきゃ買わない), where なくては says it; なければ is right
// everywhere.
bool conditionalNakya(const MorphemeIterator& at, const PhraseIterator& phrase) {
    if (at.index() != phrase.lastMorpheme().index()) return false;
    const PhraseIterator after = phrase + 1;
    if (!after.isValid()) return false;
    MorphemeIterator m = after.firstMorpheme();
    if (!m.isValid()) return false;
    const uint32_t first = (*m).posCode();
    if (first == pos::kParticleTo || first == kQuotativeTte) return false;
    bool clause = false;
    for (; m.isValid(); m.nextInSentence(1)) {
        const Morpheme& w = *m;
        const uint32_t code = w.posCode();
        if (code >= pos::kSymbolCodesFirst && code <= pos::kSymbolCodesLast) break;
        clause = true;
        if ((code >= pos::kAuxNaiFirst && code <= pos::kAuxNaiLast) || (code >= pos::kAuxNuFirst && code <= pos::kAuxNuLast) ||
            code == kAdjectiveNaiStem || code == kNegationNa) {
            return false;
        }
        const std::u16string_view text = w.text();
        if (text == u"だめ" || text == u"駄目" || text == u"ダメ" || text == u"困") return false;
    }
    return clause;
}

// A symbol, one the dictionary lacks (～, ￡) or a drawn-out mark (ちょっとー).
bool isSymbol(const Morpheme& m) {
    const uint32_t code = m.posCode();
    if ((code >= pos::kSymbolCodesFirst && code <= pos::kSymbolCodesLast) || code == pos::kUnknownSymbol ||
        code == pos::kUnknownHalfSymbol) {
        return true;
    }
    const std::u16string_view text = m.text();
    return !text.empty() && text.find_first_not_of(u"ー〜～") == std::u16string_view::npos;
}

// じゃ and the final particle ね closing a sentence or a quotation after a word (田中じゃね？, 「宝じゃね」と, いいんじゃね,
// だからじゃね？): じゃない？ said short (then ではないか) or old speech's copula and ね (then だね) alike, which the words
// cannot tell apart; では put in its place (ではね) is neither, and the の of explanation written out before it (いいのじゃ
// ね) leaves the じゃね. The phrase takes no candidate. Before a comma (これじゃね、困る) ね is a pause after では, and
// opening the sentence (じゃね！) じゃ is the farewell's conjunction: both keep では.
bool endsInJaNe(const PhraseIterator& phrase) {
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if ((*m).text() != u"じゃ") continue;
        MorphemeIterator before = m;
        if (!before.prevInSentence(1)) continue;
        MorphemeIterator ne = m;
        if (!ne.nextInSentence(1) || (*ne).text() != u"ね" || (*ne).posCode() != kFinalNe) continue;
        MorphemeIterator after = ne;
        if (!after.nextInSentence(1)) return true;
        const Morpheme& a = *after;
        if (a.posCode() == pos::kParticleTo || a.posCode() == kQuotativeTte) return true;
        if (isSymbol(a) && a.text() != u"、" && a.text() != u"，" && a.text() != u"「" && a.text() != u"（") return true;
    }
    return false;
}

// ちょっと (一寸) is the table's adverb of degree (少し) where its clause goes on after it (ちょっと待って, ちょっと高い,
// もうちょっとだ, ちょっとずつ) and where a word of quantity stands before it (もうちょっと。, あとちょっと。, ほんの
// ちょっと……: a noun, an adverb or a prenominal word). Before や it is a noun of the set phrase ちょっとやそっと, no
// colloquial word: no finding. After nothing, a symbol or a particle and before a symbol or the end it is a call
// (「ちょっと」と呼ばれた, ちょっと！) or a refusal left unsaid (今日はちょっと。, それはちょっと……), an interjection
// that 少し does not stand for: no finding either; so too before a comma when no predicate follows it in its sentence
// or quotation (「ちょっと、あなた」). Before a comma that a predicate follows (ちょっと、泣きそうになった) it is a call as
// often as the adverb with a pause: the phrase keeps its finding without a candidate.
enum class ChottoUse { Adverb, CallOrAdverb, NoAdverb };

MorphemeIterator afterChotto(const MorphemeIterator& m) {
    MorphemeIterator after = m;
    if (!after.nextInSentence(1)) return after;
    if ((*after).posCode() == 0) after.nextInSentence(1);
    return after;
}

bool chottoBeforeYa(const MorphemeIterator& m) {
    const MorphemeIterator after = afterChotto(m);
    return after.isValid() && (*after).text() == u"や" && (*after).testClass(kClassBase, 0x0200);
}

bool quantityBefore(const MorphemeIterator& m) {
    MorphemeIterator before = m;
    if (!before.prevInSentence(1)) return false;
    const uint32_t code = (*before).posCode();
    return (code >= pos::kNounCodesFirst && code <= pos::kNounCodesLast) ||
           (code >= pos::kAdverbCodesFirst && code <= pos::kAdverbCodesLast) ||
           (code >= pos::kPrenominalFirst && code <= pos::kPrenominalLast);
}

// A verb or an adjective (a stem, or a word that is its own ending: する) after the comma, before the end of the sentence or of the quotation the comma stands in.
bool predicateFollows(MorphemeIterator m) {
    while (m.nextInSentence(1)) {
        const std::u16string_view text = (*m).text();
        if (text == u"」" || text == u"』" || text == u"）" || text == u")") return false;
        if ((*m).testClass(kClassBase, pos::kConjugableStem | pos::kEnding)) return true;
    }
    return false;
}

ChottoUse chottoUse(const MorphemeIterator& m) {
    const MorphemeIterator after = afterChotto(m);
    if (after.isValid() && !isSymbol(*after)) return ChottoUse::Adverb;
    if (quantityBefore(m)) return ChottoUse::Adverb;
    if (after.isValid() && ((*after).text() == u"、" || (*after).text() == u"，") && predicateFollows(after)) {
        return ChottoUse::CallOrAdverb;
    }
    return ChottoUse::NoAdverb;
}

bool chottoCallOrAdverb(const PhraseIterator& phrase) {
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if ((*m).reading() == u"チョット" && chottoUse(m) == ChottoUse::CallOrAdverb) return true;
    }
    return false;
}

// The code a row's own element asks for (every match has it), or 0 when it matches at any code.
uint32_t requiredCode(const BrokenFunc::Element& e) { return e.condition <= 0x7FFFFFFFu ? e.condition : 0; }

}  // namespace

BrokenFunc::RowIndex::RowIndex(const std::vector<PatternRow>& rows) {
    for (uint8_t k = 0; k < 2; ++k) {
        std::vector<uint32_t>& slot = slot_[k];
        std::vector<std::vector<uint32_t>>& lists = lists_[k];
        lists.assign(1, {});
        for (const PatternRow& row : rows) {
            const uint32_t code = requiredCode(row.current);
            if (code != 0 && (row.anyContext || row.context == k)) {
                if (code >= slot.size()) slot.resize(code + 1, 0);
                if (slot[code] == 0) {
                    slot[code] = static_cast<uint32_t>(lists.size());
                    lists.emplace_back();
                }
            }
        }
        for (uint32_t i = 0; i < rows.size(); ++i) {
            const PatternRow& row = rows[i];
            if (!row.anyContext && row.context != k) continue;
            const uint32_t code = requiredCode(row.current);
            if (code != 0) {
                lists[slot[code]].push_back(i);
            } else {
                for (std::vector<uint32_t>& list : lists) list.push_back(i);
            }
        }
    }
}

std::span<const uint32_t> BrokenFunc::RowIndex::candidates(uint8_t k, uint32_t code) const {
    if (k > 1 || lists_[k].empty()) return {};
    const std::vector<uint32_t>& slot = slot_[k];
    return lists_[k][code < slot.size() ? slot[code] : 0];
}

const BrokenFunc::PatternTables& BrokenFunc::tables() {
    static const PatternTables parsed = [] {
        PatternTables out;
        PatternTables own;
        // Lines and fields are views of the embedded text; only the rows' own texts are copied.
        const std::u16string_view text = style::embedded::kColloquialPatterns;
        bool header = true;
        std::size_t pos = 0;
        std::u16string_view f[kFields];
        while (pos < text.size()) {
            std::size_t end = text.find(u'\n', pos);
            if (end == std::u16string_view::npos) end = text.size();
            std::u16string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
            if (line.empty() || line[0] == u'#') continue;
            if (header) {
                header = false;
                continue;
            }
            if (splitTabs(line, f) != kFields) continue;
            PatternRow row;
            row.current = element(f, 1);
            row.anyContext = f[4] == u"any";
            row.context = f[4] == u"1" ? 1 : 0;
            row.prev = element(f, 5);
            row.next = element(f, 8);
            row.prevPhrase = element(f, 11);
            row.nextPhrase = element(f, 14);
            row.checkExceptions = f[17] == u"1";
            row.category = toNumber(f[18]);
            row.insertText = optionalText(f[19]);
            row.replaceText = optionalText(f[20]);
            row.off = f[0] == u"main-off" || f[0] == u"exception-off";
            if (f[0] == u"main" || f[0] == u"main-off")
                out.main.push_back(std::move(row));
            else if (f[0] == u"main-own")
                own.main.push_back(std::move(row));
            else if (f[0] == u"exception" || f[0] == u"exception-off")
                out.exceptions.push_back(std::move(row));
            else if (f[0] == u"exception-own")
                own.exceptions.push_back(std::move(row));
            else if (f[0] == u"tail")
                out.tail.push_back(std::move(row));
            else if (f[0] == u"tail-own")
                own.tail.push_back(std::move(row));
        }
        out.transcribedMain = out.main.size();
        out.transcribedExceptions = out.exceptions.size();
        out.transcribedTail = out.tail.size();
        out.tail.insert(out.tail.end(), std::make_move_iterator(own.tail.begin()), std::make_move_iterator(own.tail.end()));
        out.main.insert(out.main.end(), std::make_move_iterator(own.main.begin()),
                        std::make_move_iterator(own.main.end()));
        out.exceptions.insert(out.exceptions.end(), std::make_move_iterator(own.exceptions.begin()),
                              std::make_move_iterator(own.exceptions.end()));
        out.mainIndex = RowIndex(out.main);
        out.exceptionIndex = RowIndex(out.exceptions);
        out.tailIndex = RowIndex(out.tail);
        return out;
    }();
    return parsed;
}

BrokenFunc::BrokenFunc() : BrokenFunc(rosterEntry("BrokenFunc")) {}
BrokenFunc::BrokenFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

void BrokenFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    colloquialOptions_ = optionValue(options);
    setEnabled((colloquialOptions_ & 1) != 0);
    exclusionFlag_ = (colloquialOptions_ >> 15) & 1;
}

bool BrokenFunc::matchPosCondition(const Morpheme& m, uint32_t condition) {
    if (condition == 0) return false;
    if (condition <= 0x7FFFFFFFu) return m.posCode() == condition;
    if (condition == kVerbFormCondition) {
        return (m.testClass(kClassBase, kBaseEnding) || m.testClass(kClassBase, kBaseAuxiliary)) &&
               m.testClass(kClassConjugationForm, kFormAttributive);
    }
    return false;
}

bool BrokenFunc::matchElement(const Morpheme& m, const Element& e) {
    if (e.text && m.text() != *e.text) return false;
    if (!e.reading)
        return e.text ? e.condition == 0 || matchPosCondition(m, e.condition) : matchPosCondition(m, e.condition);
    if (static_cast<int32_t>(e.condition) > 0 && !matchPosCondition(m, e.condition)) return false;
    return m.reading() == *e.reading;
}

bool BrokenFunc::matchRowAt(const PatternRow& row, const Morpheme& current, const MorphemeIterator& m,
                            const PhraseIterator& p) {
    if (row.off || !matchElement(current, row.current)) return false;
    if (row.prev.used()) {
        const MorphemeIterator it = stepInPhrase(m, -1);
        if (!it.isValid() || !matchElement(*it, row.prev)) return false;
    }
    if (row.next.used()) {
        const MorphemeIterator it = stepInPhrase(m, 1);
        if (!it.isValid() || !matchElement(*it, row.next)) return false;
    }
    if (row.prevPhrase.used()) {
        if (p.isFirst()) return false;
        const PhraseIterator before = p - 1;
        const MorphemeIterator last = before.lastMorpheme();
        if (!before.isValid() || !last.isValid() || !matchElement(*last, row.prevPhrase)) return false;
    }
    if (row.nextPhrase.used()) {
        const PhraseIterator after = p + 1;
        const MorphemeIterator first = after.firstMorpheme();
        if (!after.isValid() || !first.isValid() || !matchElement(*first, row.nextPhrase)) return false;
    }
    return true;
}

bool BrokenFunc::matchRow(const PatternRow& row, const MorphemeIterator& m, const PhraseIterator& p, uint8_t k) {
    if (!row.anyContext && row.context != k) return false;
    return matchRowAt(row, *m, m, p);
}

const BrokenFunc::PatternRow* BrokenFunc::matchMainRow(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k) {
    if (k > 1) return scanMainRows(m, p, k);
    const PatternTables& t = tables();
    const Morpheme& current = *m;
    const uint32_t code = current.posCode();
    for (const uint32_t i : t.mainIndex.candidates(k, code)) {
        const PatternRow& row = t.main[i];
        if (!matchRowAt(row, current, m, p)) continue;
        if (row.checkExceptions) {
            for (const uint32_t j : t.exceptionIndex.candidates(k, code)) {
                if (matchRowAt(t.exceptions[j], current, m, p)) return nullptr;
            }
        }
        return &row;
    }
    return nullptr;
}

const BrokenFunc::PatternRow* BrokenFunc::matchTailRow(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k) {
    if (k > 1) return scanTailRows(m, p, k);
    const PatternTables& t = tables();
    const Morpheme& current = *m;
    for (const uint32_t i : t.tailIndex.candidates(k, current.posCode())) {
        if (matchRowAt(t.tail[i], current, m, p)) return &t.tail[i];
    }
    return nullptr;
}

const BrokenFunc::PatternRow* BrokenFunc::scanMainRows(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k) {
    const PatternTables& t = tables();
    for (const PatternRow& row : t.main) {
        if (!matchRow(row, m, p, k)) continue;
        if (row.checkExceptions) {
            for (const PatternRow& exception : t.exceptions) {
                if (matchRow(exception, m, p, k)) return nullptr;
            }
        }
        return &row;
    }
    return nullptr;
}

const BrokenFunc::PatternRow* BrokenFunc::scanTailRows(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k) {
    for (const PatternRow& row : tables().tail) {
        if (matchRow(row, m, p, k)) return &row;
    }
    return nullptr;
}

std::vector<BrokenFunc::Record> BrokenFunc::detectColloquial(const PhraseIterator& phrase) const {
    std::vector<Record> records;
    uint8_t k = 0;
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (k == 0 && startsVerbContext((*m).posCode())) k = 1;
        const PatternRow* row = matchMainRow(m, phrase, k);
        if (row != nullptr && !contractsTeForm(m)) row = nullptr;
        if (row != nullptr && row->current.reading == u"チョット" &&
            (chottoBeforeYa(m) || chottoUse(m) == ChottoUse::NoAdverb)) {
            row = nullptr;
        }
        // The う of a volitional said っ is mended only after the contraction's own stem was (寝ちゃおっかな), never
        // alone (a word the analyser did not take for a te-form: つきちゃおっかな keeps its ちゃ).
        if (row != nullptr && row->current.text == u"っ" && (*m).posCode() == kAuxiliaryU &&
            (records.empty() || !isContractedAuxiliaryStem((*records.back().at).posCode()))) {
            row = nullptr;
        }
        if (row != nullptr && (row->category == 18 || row->category == 19)) {
            const MorphemeIterator after = stepInPhrase(m, 1);
            if (!after.isValid() || matchMainRow(after, phrase, k) == nullptr) row = nullptr;
        }
        if (row == nullptr && !records.empty()) row = matchTailRow(m, phrase, k);
        if (row != nullptr) records.push_back(Record{row, m});
    }
    return records;
}

bool BrokenFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    const std::vector<Record> records = detectColloquial(phrase);
    if (records.empty()) return false;

    std::u16string candidate;
    MorphemeIterator cur = phrase.firstMorpheme();
    bool used = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (!r.row->insertText && !r.row->replaceText) continue;
        used = true;
        std::u16string before;
        const MorphemeIterator prev = r.at - 1;
        if (cur.isValid() && prev.isValid() && cur.index() <= prev.index()) getText(before, cur, prev);
        candidate += before;
        if (!r.row->replaceText) {
            candidate += (*r.at).text();
        } else {
            std::u16string_view replacement = *r.row->replaceText;
            // ない put in place of the negative ん before an adjective's ending (行か+ん+かっ+た, the ending may
            // open the next phrase) takes that ending in place of its い (行かなかった).
            MorphemeIterator after = r.at;
            if (replacement.ends_with(u"ない") && after.nextInSentence(1) && after.isValid() &&
                (*after).posCode() >= 276 && (*after).posCode() <= 281) {
                replacement.remove_suffix(1);
            }
            // なきゃ as a condition is なければ (高くなきゃ買う: 高くなければ買う, not なくては).
            if ((replacement == u"なくては" || replacement == u"くては") && conditionalNakya(r.at, phrase)) {
                replacement = replacement == u"なくては" ? u"なければ" : u"ければ";
            }
            // じゃなければ is でなければ (ではなければ is no standard form), also said じゃなきゃ as a condition.
            if (replacement == u"では") {
                const MorphemeIterator na = r.at + 1;
                const MorphemeIterator ending = na + 1;
                if (na.isValid() && (*na).posCode() == kNegationNa && ending.isValid() &&
                    ((*ending).text() == u"けれ" || ((*ending).text() == u"きゃ" && conditionalNakya(ending, phrase)))) {
                    replacement = u"で";
                }
            }
            candidate += replacement;
        }
        if (r.row->insertText) candidate += *r.row->insertText;
        cur = r.at + 1;
        const uint32_t code = (*r.at).posCode();
        if ((code == pos::kAuxToruStem || code == pos::kAuxDoruStem) && cur.isValid() &&
            (i + 1 == records.size() || records[i + 1].at.index() != cur.index())) {
            if (const auto ending = oneStepEndingOfIru(*cur)) {
                candidate += *ending;
                cur = cur + 1;
            }
        }
        // A contraction's volitional without its う (書いとこ, 寝ちゃおっと, 待ってよっと: the う dropped before the
        // quotative っと) is おこう, しまおう, いよう in full: the candidate adds the う.
        if (cur.isValid() && volitionalWithoutU(code, *cur) &&
            !((cur + 1).isValid() && (*(cur + 1)).posCode() == kAuxiliaryU)) {
            candidate += (*cur).text();
            candidate += u"う";
            cur = cur + 1;
        }
    }
    if (used && cur.isValid()) {
        std::u16string rest;
        getText(rest, cur, phrase.lastMorpheme());
        candidate += rest;
    }
    if (used && endsInConfirmingJaNai(records.back(), phrase)) candidate += u"か";
    if (endsInJaNe(phrase) || chottoCallOrAdverb(phrase)) candidate.clear();

    MorphemeIterator keyStart = phrase.firstMorpheme();
    const uint32_t firstCode = (*keyStart).posCode();
    if (firstCode == pos::kPrefixGo || firstCode == pos::kPrefixO) keyStart.forward(1);
    std::u16string key;
    if (keyStart.isValid() && keyStart.index() <= records.back().at.index()) getText(key, keyStart, records.back().at);
    switch (records.back().row->category) {
        case 1:
        case 14:
            key += u"る";
            break;
        case 2:
        case 12:
            key += u"く";
            break;
        case 257:
            key += u"い";
            break;
        default:
            break;
    }

    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("BrokenFunc", "reason");
    const uint32_t category = records.front().row->category;
    std::string detailKey = "detail.generic";
    if (category == 2)
        detailKey = "detail.1";
    else if (category == 18 || category == 19)
        detailKey = "detail.4";
    else if (category >= 1 && category <= 17)
        detailKey = "detail." + std::to_string(category);
    element->detail = ruleMessage("BrokenFunc", detailKey);
    if (!candidate.empty()) addCandidateWord(CandidateWordImpl(candidate), element->candidates);
    element->key.textKey = key;
    element->postCheckKind = exclusionFlag_ != 0 ? PostCheckOutsideBrackets : PostCheckNone;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
