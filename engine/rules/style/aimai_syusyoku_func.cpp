#include "engine/rules/style/aimai_syusyoku_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/rules/style/nijyu_hitei_func.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x0100;
constexpr uint16_t kBaseParticle = 0x0200;
constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kBaseSymbols = 0x00E0;
constexpr uint16_t kBaseContentStop = 0x33F4;
constexpr uint16_t kTaigenModifier = 0x0200;
constexpr uint16_t kTaigenFormal = 0x4000;
constexpr uint16_t kFormAttributive = 0x10;

bool base(const Morpheme& m, uint16_t mask) { return m.testClass(kClassBase, mask); }
bool conjugating(const Morpheme& m) { return base(m, kBaseEnding) || base(m, kBaseAuxiliary); }
bool attributive(const Morpheme& m) { return conjugating(m) && m.testClass(kClassConjugationForm, kFormAttributive); }

// The content run: a content nominal before the first morpheme with a bit of 0x33F4, which must be the last
// morpheme of the phrase when `stopAtLast` is asked.
bool contentRun(const PhraseIterator& p, bool stopAtLast) {
    bool content = false;
    for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (base(*m, kBaseContentStop)) return content && (!stopAtLast || m.isLast());
        if (isWordAttrMatchB(*m, kTaigenFormal)) content = true;
    }
    return content && !stopAtLast;
}

bool modifierA(const PhraseIterator& p) {
    const Morpheme& last = (*p).lastMorpheme();
    if (!((base(last, kBaseNoun) && last.testClass(kClassTaigen, kTaigenModifier)) || attributive(last))) return false;
    const std::u16string part = (*p).partText(0);
    return part != u"ある" && part != u"ない" && part != u"なく";
}

// Modifier test A limited to adjectives: a pre-noun adjectival (大きな) or an adjective or na-adjective in the
// attributive form (美しい, 静かな). A chain opens only with one of these.
// Demonstratives and 同じ point at one thing (このファイル中の引き数, 同じ名前のファイル); a simile's ような has a
// test of its own. Neither opens a chain.
bool pointingModifier(const PhraseIterator& p) {
    static const std::u16string_view kWords[] = {u"この",   u"その",   u"あの",     u"どの",     u"こんな",
                                                 u"そんな", u"あんな", u"どんな",   u"こういう", u"そういう",
                                                 u"ああいう", u"どういう", u"同じ", u"おなじ", u"ある"};
    const std::u16string& first = (*p).firstMorpheme().text();
    for (std::u16string_view w : kWords) {
        if (first == w) return true;
    }
    for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
        if ((*m).hasWordId(0x110D) || (*m).hasWordId(0x110E)) return true;
    }
    return false;
}

bool adjectivalModifier(const PhraseIterator& p) {
    if (!modifierA(p) || pointingModifier(p)) return false;
    const Morpheme& last = (*p).lastMorpheme();
    // ない or たい after a verb (受信したい, アクセスできない) closes a relative clause.
    if (base(last, kBaseAuxiliary) && (*p).morphemeCount() > 1) return false;
    return (base(last, kBaseNoun) && last.testClass(kClassTaigen, kTaigenModifier)) ||
           last.testClass(kClassConjugationType, 0x3000);
}

// 以下のように, 次のように, 上記のように: a pointer to the text, no simile.
bool pointsToText(const MorphemeIterator& simile) {
    static const std::u16string_view kWords[] = {u"以下", u"次",   u"上記", u"下記", u"前述", u"後述",
                                                 u"先述", u"前記", u"後記", u"左記", u"右記", u"例"};
    for (int32_t back = 1; back <= 2; ++back) {
        const std::u16string& t = simile[-back].text();
        for (std::u16string_view w : kWords) {
            if (t == w) return true;
        }
    }
    return false;
}

// A noun of kind or of a measured attribute with の (色々なタイプの人, 新しい形式のファイル, 高い優先度のスレッド):
// the modifier before it can only describe the kind or the attribute, so one reading is left.
bool kindNounPhrase(const PhraseIterator& p) {
    static const std::u16string_view kWords[] = {
        u"タイプ", u"種類", u"種", u"型",   u"形式", u"形態", u"様式", u"方式",   u"分野", u"系統", u"種別",
        u"立場",   u"役割", u"年齢", u"年代", u"世代", u"国籍", u"業種", u"職種", u"規模", u"サイズ", u"形",
        u"色",     u"レベル", u"性質", u"性格", u"背景", u"経歴", u"考え方", u"職業", u"用途", u"目的",
        u"優先度", u"優先順位", u"番号", u"順位", u"頻度", u"重要度", u"バージョン", u"カテゴリ", u"カテゴリー",
        u"分類",
        // Quantities take no adjective either: 必要なたくさんのバグ.
        u"たくさん", u"沢山", u"多く", u"複数", u"全て", u"すべて", u"多数", u"少数", u"大量", u"一部", u"種々"};
    const Phrase& phrase = *p;
    const std::uint32_t n = phrase.morphemeCount();
    if (n < 2) return false;
    // The nominal before の, whole (優先+度 → 優先度); a word of two characters or more may end a compound.
    std::u16string noun;
    for (std::uint32_t i = 0; i + 1 < n; ++i) noun += phrase.morphemeAt(i).text();
    for (std::u16string_view w : kWords) {
        if (noun == w || (w.size() >= 2 && noun.ends_with(w))) return true;
    }
    return false;
}

// 一つ, いずれか, 一部 before が: the head is a part of the noun before it, which the modifier describes.
bool partitiveHead(const PhraseIterator& p) {
    static const std::u16string_view kWords[] = {u"一つ", u"ひとつ", u"いずれか", u"どれか", u"一部", u"一人", u"大半"};
    const std::u16string& first = (*p).firstMorpheme().text();
    std::u16string joined;
    for (std::uint32_t i = 0; i + 1 < (*p).morphemeCount(); ++i) joined += (*p).morphemeAt(i).text();
    for (std::u16string_view w : kWords) {
        if (first == w || joined == w) return true;
    }
    return false;
}

// と + しての as the analyser reads it: the particle として and の at the end of one phrase (担当としての).
bool endsWithToshiteNo(const PhraseIterator& p) {
    const Phrase& phrase = *p;
    const std::uint32_t n = phrase.morphemeCount();
    return n >= 3 && phrase.morphemeAt(n - 2).text() == u"として" && phrase.lastMorpheme().text() == u"の";
}

bool modifierB(PhraseIterator& p) {
    if (endsWithToshiteNo(p)) return contentRun(p, false);
    if (!contentRun(p, true)) return false;
    const Morpheme& last = (*p).lastMorpheme();
    // Our analyser gives the attributive の (IPADIC's 連体化) code 493, never the compound-particle code 631.
    if (last.posCode() == pos::kParticleModifier2106 || last.posCode() == pos::kParticleNo) return true;
    const std::u16string& t = last.text();
    const PhraseIterator next = p + 1;
    if (t == u"に") {
        const std::u16string part = (*next).partText(0);
        if (next.isValid() && (part == u"関わる" || part == u"かかわる") && attributive((*next).lastMorpheme())) {
            p = next;
            return true;
        }
        return false;
    }
    if (t == u"と") {
        if (next.isValid() && (*next).partText(0) == u"しての") {
            p = next;
            return true;
        }
        return false;
    }
    if (t == u"を") {
        const PhraseIterator second = p + 2;
        if ((*second).morphemeCount() == 0) return false;
        const std::u16string joined = (*next).partText(0) + (*second).partText(0);
        if (joined == u"始めとする" || joined == u"はじめとする") {
            p = second;
            return true;
        }
        return false;
    }
    return false;
}

// Modifier test B by one of its set phrases (東京を始めとする, 事件に関わる, 担当としての): a modifier of its
// own, which opens a chain as an adjective does. A noun with の, B's other case, opens none (日本の大きな都市が,
// 必要なパッケージの整合性が: the noun is a complement of the head, not a second description of it).
bool setPhraseModifier(PhraseIterator& p) {
    PhraseIterator moved = p;
    if (!modifierB(moved)) return false;
    if (endsWithToshiteNo(p)) return true;
    if (moved.index() == p.index()) return false;
    p = moved;
    return true;
}

// A demonstrative, 同じ or ような opens a chain only before an adjective (その新しいサーバが, 同じ大きな箱が,
// 彼のような優秀な人材が, 誰もが驚くような大きな事件が): before a noun with の it points at one thing
// (このファイル中の引き数). 以下のような, 次のような point to the text, which holds the thing itself (以下のような
// 酷いバグが).
bool pointingBeforeAdjective(const PhraseIterator& p) {
    if (!modifierA(p) || !pointingModifier(p) || !adjectivalModifier(p + 1)) return false;
    for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
        if (!(*m).hasWordId(0x110D) && !(*m).hasWordId(0x110E)) continue;
        if (pointsToText(m)) return false;
    }
    return true;
}

// A clause ending in a verb's or an auxiliary's attributive form (よく吠える, 雨に濡れた, 高かった) opens a chain
// before an adjective or a pre-noun adjectival, as test A counts it (よく吠える大きな犬が, 雨に濡れた古い看板が);
// before a noun with の it opens none, as an adjective opens none there.
bool clauseBeforeAdjective(const PhraseIterator& p) {
    if (!modifierA(p) || pointingModifier(p) || !attributive((*p).lastMorpheme())) return false;
    return adjectivalModifier(p + 1);
}

}  // namespace

AimaiSyusyokuFunc::AimaiSyusyokuFunc() : AimaiSyusyokuFunc(rosterEntry("AimaiSyusyokuFunc")) {}
AimaiSyusyokuFunc::AimaiSyusyokuFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {
    bindCheckRule();
}

bool AimaiSyusyokuFunc::similePhrase(PhraseIterator& p) {
    isWordAttrMatchC(p);
    MorphemeIterator m = p.firstMorpheme();
    while (m.isValid() && !isWordAttrMatchB(*m, 0)) m.forward(1);
    if (!m.isValid()) return false;
    for (; m.isValid(); m.forward(1)) {
        if ((*m).hasWordId(0x110D) || ((*m).hasWordId(0x110E) && m[1].text() == u"に")) {
            if (pointsToText(m)) return false;
            for (MorphemeIterator k = m; k.isValid(); k.forward(1)) {
                if ((*k).posCode() == pos::kParticleWa && (*k).text() == u"は") return false;
            }
            return true;
        }
        if (conjugating(*m)) return false;
    }
    return false;
}

bool AimaiSyusyokuFunc::negationExcluded(const MorphemeIterator& m, uint32_t id) {
    if (id == 0x4104) return false;
    for (int32_t back = 1; back <= 2; ++back) {
        const Morpheme& before = m[-back];
        if (before.hasWordId(0x1305) || before.hasWordId(0x1306)) return true;
    }
    if (id == 0x1106 && (*m).text() == u"ざる" && (m.isLast() || !(m + 2).isValid())) {
        const PhraseIterator next = m.phraseIterator() + 1;
        const std::u16string& first = (*next).firstMorpheme().text();
        if (next.isValid() && (first == u"得" || first == u"え")) {
            MorphemeIterator k = next.firstMorpheme();
            while (k.forward(1)) {
                if (isAmbiguousModifierWord(*k) != 0) return true;
            }
        }
    }
    // 禁じ得 also as the analyser cuts it, 禁じ + 得 (禁じ得ない, 禁じえない), empty morphemes between left out.
    std::u16string after;  // the text of the nonempty morpheme after k
    for (MorphemeIterator k = m - 1; k.isValid(); k = k - 1) {
        const std::u16string& t = (*k).text();
        if (t.empty()) continue;
        if (t == u"禁じ得" || t == u"禁じえ") return true;
        if (t == u"禁じ" && (after == u"得" || after == u"え")) return true;
        after = t;
    }
    return false;
}

bool AimaiSyusyokuFunc::simileTest(PhraseIterator& p) {
    const PhraseIterator start = p;
    if (!similePhrase(p)) {
        p = start;
        return false;
    }
    const PhraseIterator r = p;
    while (p.forward(1)) {
        bool stop = false;
        for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
            const uint32_t id = isAmbiguousModifierWord(*m);
            if (id != 0) {
                // An obligation (〜なければいけない) is no negation of the simile.
                if (!negationExcluded(m, id) && !NijyuHiteiFunc::isObligationNegation(m)) return true;
                p = r;
                return false;
            }
            if (base(*m, kBaseSymbols) || (base(*m, kBaseParticle) && (*m).testClass(kClassParticle, 0x1000))) {
                p = r;
                return false;
            }
            if (!m.isLast() && conjugating(*m)) stop = true;
        }
        if (stop) {
            p = r;
            return false;
        }
    }
    p = r;
    return false;
}

bool AimaiSyusyokuFunc::repeatedModifierTest(PhraseIterator& p) {
    bool gaFlag = false;
    isWordAttrMatchC(p);
    if (!adjectivalModifier(p) && !setPhraseModifier(p) && !pointingBeforeAdjective(p) && !clauseBeforeAdjective(p)) {
        return false;
    }
    uint32_t count = 1;
    PhraseIterator q = p + 1;
    if (!q.isValid()) return false;
    while (true) {
        isWordAttrMatchC(q);
        bool advanced = false;
        if (modifierA(q)) {
            ++count;
            p = q;
            advanced = true;
        } else if (modifierB(q)) {
            // A modifier before a noun of kind, attribute or quantity with の can only describe that noun.
            if (kindNounPhrase(q)) return false;
            ++count;
            p = q;
            advanced = true;
        } else if (contentRun(q, false) && (*q).lastMorpheme().posCode() == pos::kParticleGaNo) {
            // The chain ends at its head, the noun before が: phrases after it modify something else. A part
            // of the noun before it (大きな理由の一つが) leaves one reading.
            if (partitiveHead(q)) return false;
            gaFlag = true;
            ++count;
            p = q;
            break;
        } else {
            bool formal = false;
            for (MorphemeIterator m = q.firstMorpheme(); m.isValid(); m.forward(1)) {
                if (base(*m, kBaseNoun) && (*m).testClass(kClassTaigen, kTaigenFormal)) formal = true;
            }
            if (formal && (*q).lastMorpheme().posCode() == pos::kParticleGaNo && gaFlag) {
                p = q;
                ++count;
            }
            break;
        }
        if (advanced && !q.forward(1)) break;
    }
    return count >= 3 && gaFlag;
}

bool AimaiSyusyokuFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    const PhraseIterator s = phrase;
    const char* detail = nullptr;
    if (simileTest(phrase)) {
        detail = "detail.simile";
    } else if (repeatedModifierTest(phrase)) {
        detail = "detail.modifiers";
    } else {
        return false;
    }
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(s, phrase);
    element->reason = ruleMessage("AimaiSyusyokuFunc", "reason");
    element->detail = ruleMessage("AimaiSyusyokuFunc", detail);
    events.notifyElement(element);
    return true;
}

}  // namespace zmprf
