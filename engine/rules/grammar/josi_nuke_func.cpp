#include "engine/rules/grammar/josi_nuke_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme_predicates.h"
#include "engine/text/phrase.h"

#include <algorithm>

namespace zmprf {

namespace {

constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kBaseSuffix = 0x400;
constexpr uint16_t kBaseAdverb = 0x80;
constexpr uint16_t kBaseStem = 0x4000;
constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x100;
constexpr uint16_t kTaigenNotBare = 0x4FFF;
constexpr uint16_t kTaigenSuffixEnd = 0xA00;
constexpr uint16_t kTaigenPredicateNoun = 0x8000;
constexpr uint16_t kTaigenNotSecondNoun = 0x9EE0;
constexpr uint16_t kConjugateIrregular = 0x600;
constexpr uint16_t kConjugateSuru = 0x400;
constexpr uint16_t kConjformImperfect = 0x4;
constexpr uint16_t kTaigenNumeral = 0x400;
constexpr uint32_t kAdjectiveNai = 192;
constexpr uint16_t kConjformAttributive = 0x10;

constexpr uint16_t kTaigenAdverbial = 0x0800;
constexpr uint16_t kConjugateNaAdjective = 0x1000;
constexpr uint16_t kConjugateAdjective = 0x2000;
constexpr uint16_t kConjformContinuative = 0x40;
constexpr uint16_t kConjformEuphonic = 0x2;
constexpr uint16_t kBaseParticle = 0x200;
constexpr uint16_t kBasePrefix = 0x800;
constexpr uint16_t kTaigenPronoun = 0x2000;
constexpr uint32_t kPosVerbalNoun = 6;  // a noun made from a verb's continuative form (並び, 調べ)
constexpr uint32_t kPosStemAru = 713;   // the stem of ある / 有る / 在る

constexpr uint32_t kWordIdNoParticleNeeded = 0x2200;
constexpr uint32_t kWordIdNotBeforeNoun = 0x2201;
constexpr uint32_t kWordIdQuotative = 0x1200;
constexpr uint32_t kWordIdQuotativeOther = 0x1201;
constexpr uint32_t kWordIdPolite = 0x1108;      // ます and its forms
constexpr uint32_t kPosPlaceName = 20;          // a place name, also one joined to its place suffix (京都行き)
constexpr uint32_t kPosAuxiliaryOneStep = 215;  // the stem of a one-step auxiliary verb (始め, 続け, い of いる)
constexpr uint32_t kPosAuxiliaryGiving = 216;   // くれ, あげ

bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }

bool isOneOf(std::u16string_view text, std::initializer_list<std::u16string_view> words) {
    for (std::u16string_view w : words) {
        if (text == w) return true;
    }
    return false;
}

// The second parts of compound verbs and nouns after a noun (つなぎ+合わせる, 並び+替え, 関係+づける, 番号+付け,
// 左+揃え, 日本語+訳す), and 過ぎる after a noun or a na-adjective (詳細過ぎる, 複雑すぎる).
bool isSecondPartOfCompound(const std::u16string& text) {
    return isOneOf(text, {u"合わせ", u"合わ", u"合せ", u"替え", u"換え", u"付け", u"付", u"づけ", u"揃え", u"揃", u"込",
                          u"訳", u"過ぎ", u"すぎ"});
}

// A bare noun: a noun with no class that needs a particle of its own, or a katakana word the analyser does not
// know (スマホ, a loanword or a name newer than its dictionary).
bool isBareNoun(const Morpheme& m) {
    if (has(m, kClassBase, kBaseNoun) && !has(m, kClassTaigen, kTaigenNotBare)) return true;
    return m.posCode() == pos::kUnknownKatakana && isKatakanaWord(m.text());
}

// The place suffix 行き that the analyser joins to a place name (京都行き) used as the verb 行く: directly
// followed by ます or たい in the same phrase (京都行きます, 大阪行きたい), where 京都行きの, 京都行きです stay nouns.
bool isPlaceWithVerbIku(const PhraseIterator& phrase) {
    for (MorphemeIterator m = phrase.firstMorpheme(); m.isValid(); m.forward(1)) {
        const Morpheme& place = *m;
        if (place.posCode() != kPosPlaceName || place.text().size() <= 2 || !place.text().ends_with(u"行き")) continue;
        const MorphemeIterator after = m + 1;
        if (!after.isValid()) return false;
        const Morpheme& a = *after;
        return has(a, kClassBase, kBaseAuxiliary) && (a.hasWordId(kWordIdPolite) || a.text().starts_with(u"た"));
    }
    return false;
}

// A noun and a one-step verb that the analyser files as an auxiliary (始める, 続ける, くれる: IPADIC's 動詞,非自立,
// which follow a verb's continuative in 読み始める) in one phrase: after a noun they are verbs of their own whose
// object lacks its を (仕事始めます, 練習続けた), except the parts of compounds (対応づける, 詳細過ぎる).
bool isNounThenAuxiliaryVerb(const PhraseIterator& phrase) {
    const MorphemeIterator first = phrase.firstMorpheme();
    const Morpheme& n = *first;
    if (!isBareNoun(n) || n.posCode() == kPosVerbalNoun) return false;
    const MorphemeIterator verb = first + 1;
    if (!verb.isValid() || ((*verb).posCode() != kPosAuxiliaryOneStep && (*verb).posCode() != kPosAuxiliaryGiving) ||
        isSecondPartOfCompound((*verb).text())) {
        return false;
    }
    return (verb + 1).isValid();
}

// A word of the adverbial suffixes written in kanji (限り, 次第, 途端, 都度) that opens the next phrase: with the
// noun before it, it makes an adverb (この冬限りで, 到着次第), no second noun that lacks its particle.
bool opensWithAdverbialSuffix(const Morpheme& f) {
    return (has(f, kClassBase, kBaseNoun) || has(f, kClassBase, kBaseSuffix)) && f.text().size() >= 2 &&
           std::any_of(f.text().begin(), f.text().end(), isKanjiChar) && isAdverbialSuffix(f.text(), f.reading());
}

// The noun まま after a verb's attributive form (鍵置いたまま, 窓開けたまま): the verb is the predicate of the
// noun before it, not a clause that modifies a noun.
bool beforeMama(const PhraseIterator& next) {
    if (next.isLast()) return false;
    const std::u16string& t = (*(next + 1).firstMorpheme()).text();
    return t == u"まま" || t == u"儘";
}

// A noun that stands as an adverb without a particle: one the analyser may also take as an adverbial noun
// (通常, 間, 今日), a na-adjective stem before a verb (十分使える, 非常に), or a word of limits before a
// quantity (最大いくつ, 最低3個), and the words for everybody (皆知っている).
bool isAdverbialNoun(const Morpheme& n) {
    for (int32_t i = 0; i < n.elementCount(); ++i) {
        const Morpheme& analysis = n.elementAt(i);
        if (has(analysis, kClassBase, kBaseNoun) && has(analysis, kClassTaigen, kTaigenAdverbial)) return true;
    }
    if (has(n, kClassBase, kBaseStem) && has(n, kClassConjugationType, kConjugateNaAdjective)) return true;
    // Quantities of people and things stand as adverbs too (ユーザーが大勢いました, 大量生成される).
    return isOneOf(n.text(),
                   {u"最大", u"最小",   u"最低", u"最高", u"最長", u"最短",   u"最多",   u"最少", u"全部", u"両方",
                    u"皆",   u"みんな", u"全員", u"複数", u"実質", u"いくつ", u"いくら", u"大勢", u"多数", u"少数",
                    u"大量", u"少量",   u"大半", u"半分", u"多少", u"沢山",   u"大分",   u"大方"});
}

// The verb なくす, which the analyser cuts as ない + する (眼鏡なくした: な+く / し+た, 無+く / し+て); after a
// verb's continuative it is ない + する (見えなくする).
bool isVerbNakusu(const Morpheme& n, const PhraseIterator& next) {
    const Morpheme& f = *next.firstMorpheme();
    if (n.posCode() == kPosVerbalNoun || f.posCode() != kAdjectiveNai || (f.text() != u"な" && f.text() != u"無") ||
        next.isLast()) {
        return false;
    }
    // The phrase is ない's stem and its continuative く alone, and the next one starts with する.
    const MorphemeIterator ending = next.firstMorpheme() + 1;
    if (!ending.isValid() || !ending.isLast() || !has(*ending, kClassBase, kBaseEnding) ||
        !has(*ending, kClassConjugationForm, kConjformContinuative) || (*ending).text() != u"く") {
        return false;
    }
    const Morpheme& after = *(next + 1).firstMorpheme();
    return has(after, kClassBase, kBaseEnding) && has(after, kClassConjugationType, kConjugateSuru);
}

// An adjective or na-adjective in its continuative form after a noun is an adverb (礼儀正しく, 効率よく, 運悪く,
// セキュリティー上非常に).
bool isCompoundAdverb(const Morpheme& n, const PhraseIterator& next) {
    if (isVerbNakusu(n, next)) return false;
    const MorphemeIterator first = next.firstMorpheme();
    return has(*first, kClassBase, kBaseStem) &&
           has(*first, kClassConjugationType, kConjugateAdjective | kConjugateNaAdjective) &&
           has(first[1], kClassBase, kBaseEnding) && has(first[1], kClassConjugationForm, kConjformContinuative);
}

bool isHiragana(const std::u16string& text, bool atEnd) {
    if (text.empty()) return false;
    const char16_t c = atEnd ? text.back() : text.front();
    return c >= u'ぁ' && c <= u'ゖ';
}

bool isAllHiragana(const std::u16string& text) {
    for (char16_t c : text) {
        if (c < u'ぁ' || c > u'ゖ') return false;
    }
    return !text.empty();
}

// The analyser cut a verb after its first kanji (文字化け → 文字+化 | け+し+て, 行なえる → 行 | なえ+る): a
// next phrase opening with a verb stem of one or two kana, after a one-kanji noun or suffix.
bool isCutVerb(const Morpheme& n, const Morpheme& f) {
    return n.text().size() == 1 && has(f, kClassBase, kBaseStem) && f.text().size() <= 2 && isAllHiragana(f.text());
}

// The analyser cut one word in two: a katakana word before its ン (トーク+ン, アイコ+ン), a compound of
// negation (行方+不明, 意味+不明), or the particle の read as a verb stem (同一の+も, of a wrapped line).
bool isCutWord(const Morpheme& f) {
    const std::u16string& t = f.text();
    if (t.starts_with(u"ン") || t.starts_with(u"ッ") || t.starts_with(u"ー")) return true;
    if (!has(f, kClassBase, kBaseStem)) return false;
    if (has(f, kClassConjugationType, kConjugateNaAdjective) &&
        (t.starts_with(u"不") || t.starts_with(u"無") || t.starts_with(u"未") || t.starts_with(u"非"))) {
        return true;
    }
    return t == u"の";
}

// A compound verb or a noun made of a noun and a verb's continuative form, left in two phrases: a verbal
// noun before a verb (並び+替え, 調べ+繰り返し), the second parts of compound verbs (つなぎ+合わせる, 関係+づける,
// 番号+付け, 左+揃え, 日本語+訳す), and a continuative form that ends a noun (コマンド+待ち, 桁+折り, 運+任せである,
// ゴミ+捨て場): the continuative is followed by a case particle, a suffix, a copula or nothing but not a comma.
bool isCompoundWithVerb(const Morpheme& n, const PhraseIterator& next) {
    const Morpheme& f = *next.firstMorpheme();
    if (!has(f, kClassBase, kBaseStem) || has(f, kClassConjugationType, kConjugateNaAdjective | kConjugateAdjective)) {
        return false;
    }
    if (n.posCode() == kPosVerbalNoun || isSecondPartOfCompound(f.text())) return true;
    MorphemeIterator m = next.firstMorpheme() + 1;
    // A verb before ながら (お茶飲みながら, 鏡見ながら) is a predicate, whatever the analyser makes of the stem.
    for (MorphemeIterator x = m; x.isValid(); x.forward(1)) {
        if ((*x).posCode() == pos::kParticleNagara) return false;
    }
    // The euphonic continuative (呼ん+だ, 書い+た, 揃っ+て) never ends a noun.
    if (!m.isValid() || !has(*m, kClassBase, kBaseEnding) || !has(*m, kClassConjugationForm, kConjformContinuative) ||
        has(*m, kClassConjugationForm, kConjformEuphonic)) {
        return false;
    }
    // Before a comma it continues a clause (新聞読み、) and is a predicate, unless it is one of the
    // continuatives that make nouns of state after a noun (コマンド待ち、, 期限切れ、).
    if (m.isLast()) {
        return m.at(1).posCode() != pos::kComma ||
               isOneOf(f.text() + (*m).text(), {u"待ち", u"付き", u"向け", u"向き", u"切れ", u"漏れ", u"抜け", u"済み",
                                                u"違い", u"通り", u"入り", u"込み", u"揃え", u"割れ"});
    }
    for (m.forward(1); m.isValid(); m.forward(1)) {
        const Morpheme& x = *m;
        if (has(x, kClassBase, kBaseParticle)
                ? x.text() == u"て"
                : !has(x, kClassBase, kBaseSuffix) && !isOneOf(x.text(), {u"です", u"だ", u"で", u"あ", u"る"})) {
            return false;
        }
    }
    return true;
}

// Set phrases after a verbal noun: ご覧いただく, 連絡願います, 確認下さい; after a noun with the honorific prefix,
// おく (ご承知おきください, お含みおきください); an honorific adjective the analyser reads as one noun before a
// formal noun (お忙しいところ, お寒いところ).
bool isPoliteRequest(const Morpheme& n, const Morpheme& f, const Morpheme& first) {
    const uint32_t prefix = first.posCode();
    if ((prefix == pos::kPrefixGo || prefix == pos::kPrefixO) && (f.text() == u"おき" || f.text() == u"置き"))
        return true;
    const std::u16string& t = n.text();
    if ((t.starts_with(u"お") || t.starts_with(u"御")) && t.size() >= 3 && t.ends_with(u"い") &&
        (f.text() == u"ところ" || f.text() == u"所" || f.text() == u"中")) {
        return true;
    }
    // The stems and their potentials (ご検討頂ければ, ご連絡いただけますか, お願いできますか).
    if (!has(f, kClassBase, kBaseStem) ||
        !isOneOf(f.text(), {u"いただ", u"頂", u"戴", u"願", u"下さ", u"くださ", u"申し上げ", u"申上げ", u"致",
                            u"いただけ", u"頂け", u"戴け", u"願え"})) {
        return false;
    }
    return n.text() == u"ご覧" || n.text() == u"御覧" || has(n, kClassConjugationType, kConjugateSuru);
}

// A noun in apposition (歴史それ自体, 大文字小文字どちらでも, 変更その他の操作), an interrogative that stands as an
// adverb (いつ来るか), or a given name read as a name and a pronoun (達+己).
bool isApposition(const Morpheme& n, const PhraseIterator& next) {
    const Morpheme& f = *next.firstMorpheme();
    if (n.text() == u"いつ" || n.text() == u"何時") return true;
    // The conjunction それに between nouns of a list (メッセージ、警告、エラーそれに追加の情報).
    if (f.text() == u"それ" && next.firstMorpheme()[1].text() == u"に" && (*next).morphemeCount() == 2) return true;
    if (f.text().starts_with(u"その他") || f.text().starts_with(u"そのほか")) return true;
    // Everybody of the noun (作ってくれた人みんなの, 学生全員が), and the amount of it (回数ぶん繰り返す,
    // 人数分用意する).
    if (isOneOf(f.text(), {u"みんな", u"皆", u"みな", u"全員", u"皆さん", u"みなさん"})) return true;
    if (isOneOf(f.text(), {u"ぶん", u"分"}) && (*next).morphemeCount() == 1) return true;
    if (!has(f, kClassTaigen, kTaigenPronoun)) return false;
    if (isOneOf(f.text(), {u"どちら", u"どっち", u"どれ", u"いずれ", u"己", u"自身", u"自ら"})) return true;
    // An indefinite of everything (誰でも, 何も): 両方共誰でも書き込める.
    const Morpheme& particle = next.firstMorpheme()[1];
    if (particle.text() == u"でも" || particle.text() == u"も") return true;
    if (!isOneOf(f.text(), {u"それ", u"これ", u"あれ"}) || next.isLast()) return false;
    const Morpheme& after = *(next + 1).firstMorpheme();
    return after.text() == u"自体" || after.text() == u"自身";
}

// Walks from `m` by `step` over hiragana morphemes to a space; true when that space stands between two
// hiragana.
bool reachesSpaceInKana(MorphemeIterator m, int32_t step) {
    for (int32_t i = 0; i < 8 && m.nextInSentence(step); ++i) {
        const Morpheme& x = *m;
        if (x.posCode() == pos::kSpace) return isHiragana(m.at(-1).text(), true) && isHiragana(m.at(1).text(), false);
        if (!isAllHiragana(x.text())) return false;
    }
    return false;
}

// A word that a wrapped line split at a space (す なわち, どこ ろ): the text puts no space between two kana,
// so a space between hiragana right before the noun or right after the next phrase cuts a word.
bool isSplitAtSpace(const PhraseIterator& prev, const PhraseIterator& next) {
    const MorphemeIterator first = prev.firstMorpheme();
    const MorphemeIterator last = next.lastMorpheme();
    return (isAllHiragana((*first).text()) && reachesSpaceInKana(first, -1)) ||
           (isAllHiragana((*last).text()) && reachesSpaceInKana(last, 1));
}

// A quantity or a span used as an adverb: a counted noun (複数個, 一周, 3 件), a word of duration or
// degree (一定期間, どの程度), a number of units (この秒数待つ).
bool isQuantity(const PhraseIterator& prev) {
    const MorphemeIterator last = prev.lastMorpheme();
    const Morpheme& n = *last;
    if (n.text().ends_with(u"数")) {
        const std::u16string_view unit = n.text().size() == 1
                                             ? std::u16string_view(last[-1].text())
                                             : std::u16string_view(n.text()).substr(0, n.text().size() - 1);
        if (isOneOf(unit, {u"秒", u"分", u"時間", u"日", u"週", u"年", u"回", u"文字", u"行", u"個", u"桁", u"件",
                           u"バイト"})) {
            return true;
        }
    }
    // A counter alone (the numeral is a word of its own: 3 件) or after a word of number (複数個, 一周).
    for (std::u16string_view c :
         {u"回", u"度", u"個", u"周", u"件", u"枚", u"台", u"倍", u"秒", u"歩", u"箇所", u"ヶ所", u"か所"}) {
        if (!n.text().ends_with(c)) continue;
        const std::u16string_view number = std::u16string_view(n.text()).substr(0, n.text().size() - c.size());
        if (number.empty() ||
            isOneOf(number, {u"複数", u"数", u"何", u"半", u"一", u"二", u"三", u"四", u"五", u"十", u"百"})) {
            return true;
        }
    }
    // A number of characters, lines, digits or bytes read or written (何文字読むか, 一行読み込み, 数バイト書く): the
    // counter after 何, 数 or 幾 standing before it, or joined to a number in one word; この文字消す still lacks を.
    for (std::u16string_view c : {u"文字", u"行", u"桁", u"バイト"}) {
        if (!n.text().ends_with(c)) continue;
        const std::u16string_view number = std::u16string_view(n.text()).substr(0, n.text().size() - c.size());
        if (number.empty() ? isOneOf(last.at(-1).text(), {u"何", u"数", u"幾"})
                           : isOneOf(number, {u"一", u"二", u"三", u"数", u"何", u"幾", u"複数"})) {
            return true;
        }
    }
    // 一つ, 二つ, いくつ, 一言: a count of things (ヌルバイトが一つ置かれる, 二つ返す, 一言添える, 二言つけくわえる).
    if (isOneOf(n.text(), {u"一つ", u"二つ", u"三つ",     u"四つ",   u"五つ",     u"六つ",   u"七つ",
                           u"八つ", u"九つ", u"ひとつ",   u"ふたつ", u"みっつ",   u"よっつ", u"いくつ",
                           u"幾つ", u"一言", u"ひとこと", u"二言",   u"ふたこと", u"三言",   u"みこと"})) {
        return true;
    }
    // The amount of a noun (回数ぶん繰り返す, 人数分用意する).
    if (isOneOf(n.text(), {u"ぶん", u"分"}) && has(last.at(-1), kClassBase, kBaseNoun)) return true;
    return isOneOf(n.text(),
                   {u"期間", u"程度", u"時間", u"日間", u"年間", u"週間", u"分間", u"秒間", u"ヶ月", u"か月", u"カ月"});
}

}  // namespace

JosiNukeFunc::JosiNukeFunc() : JosiNukeFunc(rosterEntry("JosiNukeFunc")) {}

JosiNukeFunc::JosiNukeFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void JosiNukeFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool JosiNukeFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (isNounReadAsPrefix(phrase) || isPlaceWithVerbIku(phrase) || isNounThenAuxiliaryVerb(phrase)) {
        reportMissingParticle(events, phrase, phrase);
        return true;
    }
    if (phrase.isLast()) return false;
    MorphemeIterator noun = phrase.firstMorpheme();
    while (noun.isValid() && !isBareNoun(*noun)) noun.forward(1);
    if (!noun.isValid()) return false;
    MorphemeIterator after = noun + 1;
    const bool suffixed = after.isValid();
    for (; after.isValid(); after.forward(1)) {
        if (!has(*after, kClassBase, kBaseSuffix)) return false;
    }
    if (suffixed && has(*phrase.lastMorpheme(), kClassTaigen, kTaigenSuffixEnd)) return false;

    const PhraseIterator prev = phrase;
    PhraseIterator next = phrase + 1;
    const Morpheme& n = *prev.lastMorpheme();
    const Morpheme& f = *next.firstMorpheme();
    if (f.hasWordId(kWordIdNoParticleNeeded)) return false;
    if (isAdverbialNoun(n) || (has(n, kClassBase, kBaseSuffix) && isAdverbialSuffix(n.text(), n.reading())) ||
        isCompoundAdverb(n, next) || (isCutVerb(n, f) && !isVerbNakusu(n, next)) || isCutWord(f) || isQuantity(prev) ||
        isCompoundWithVerb(n, next) || isPoliteRequest(n, f, *prev.firstMorpheme()) || isApposition(n, next) ||
        isSplitAtSpace(prev, next) || opensWithAdverbialSuffix(f)) {
        return false;
    }
    // Nouns that do without a particle before ある: 問題ありません, 関係ある, 依存有り.
    if (f.posCode() == kPosStemAru) return false;
    const ParticleOmissionPairSet& acceptedPairs = particleOmissionPairs();
    if (containsParticleOmissionPair(acceptedPairs, n.text(), n.reading(), n.posCode(), f.text(), f.reading(),
                                     f.posCode()) ||
        containsParticleOmissionWords(acceptedPairs, n.text(), f.text(), f.posCode())) {
        return false;
    }
    if (isSplitCompound(prev, next)) return false;
    bool report = false;
    if (hasPredicate(next)) {
        report = !isExemptPair(prev, next);
    } else {
        report = has(f, kClassBase, kBaseNoun) && !n.hasWordId(kWordIdNotBeforeNoun) &&
                 !has(f, kClassTaigen, kTaigenNotSecondNoun);
    }
    if (!report) return false;
    reportMissingParticle(events, prev, next);
    phrase = next;
    return true;
}

bool JosiNukeFunc::isNounReadAsPrefix(const PhraseIterator& phrase) {
    const MorphemeIterator first = phrase.firstMorpheme();
    return (*first).text() == u"本" && has(*first, kClassBase, kBasePrefix) && has(first[1], kClassBase, kBaseStem) &&
           !has(first[1], kClassBase, kBaseNoun) &&
           !has(first[1], kClassConjugationType, kConjugateNaAdjective | kConjugateAdjective);
}

bool JosiNukeFunc::isSplitCompound(const PhraseIterator& prev, const PhraseIterator& next) {
    const Morpheme& f = *next.firstMorpheme();
    // A verbal noun and its する (インストール / します) or できる (利用 / できます).
    if (has(f, kClassBase, kBaseEnding) && has(f, kClassConjugationType, kConjugateSuru)) return true;
    if (has(f, kClassBase, kBaseStem) && (f.text() == u"でき" || f.text() == u"出来")) return true;
    // A noun and ない (理由なく, リスク無く), but not the verb なくす.
    if (f.posCode() == kAdjectiveNai && (f.text() == u"な" || f.text() == u"無")) {
        return !isVerbNakusu(*prev.lastMorpheme(), next);
    }
    // Nouns of relation that the analyser does not take as suffixes (ファイル以外の, レベル以下で, 実行可能),
    // and 下さい after ご覧.
    static const std::u16string_view kRelationNouns[] = {u"以外", u"以上", u"以下", u"以内", u"未満",  u"以前",
                                                         u"以後", u"以降", u"自体", u"可能", u"不可能"};
    for (std::u16string_view word : kRelationNouns) {
        if (f.text() == word) return true;
    }
    if (f.text().starts_with(u"下さ")) return true;
    // 過ぎる after a noun (詳細過ぎて) is a suffix.
    if (f.text() == u"過ぎ" || f.text() == u"すぎ") return true;
    // A counted noun used as a quantity (3種類あります, 2回行く, 10 文字送る, 複数回行う).
    MorphemeIterator before = prev.firstMorpheme();
    do {
        if (!before.prevInSentence()) return false;
    } while ((*before).posCode() == pos::kSpace);
    return has(*before, kClassBase, kBaseNoun) && has(*before, kClassTaigen, kTaigenNumeral);
}

bool JosiNukeFunc::hasPredicate(const PhraseIterator& next) {
    bool seen = false;
    for (MorphemeIterator m = next.firstMorpheme(); m.isValid(); m.forward(1)) {
        const Morpheme& x = *m;
        if (has(x, kClassBase, kBaseAdverb)) return false;
        if (has(x, kClassBase, kBaseNoun) && has(x, kClassTaigen, kTaigenPredicateNoun)) return false;
        if (!seen) {
            seen = has(x, kClassBase, kBaseStem) ||
                   (has(x, kClassBase, kBaseEnding) && has(x, kClassConjugationType, kConjugateIrregular));
        }
        if (seen && has(x, kClassBase, kBaseEnding)) return !has(x, kClassConjugationForm, kConjformImperfect);
    }
    return false;
}

bool JosiNukeFunc::isExemptPair(const PhraseIterator& prev, const PhraseIterator& next) {
    const Morpheme& first = *prev.firstMorpheme();
    const Morpheme& nextFirst = *next.firstMorpheme();
    if ((first.posCode() == pos::kPrefixGo || first.posCode() == pos::kPrefixO) &&
        has(nextFirst, kClassBase, kBaseEnding) && has(nextFirst, kClassConjugationType, kConjugateSuru)) {
        return true;
    }
    const MorphemeIterator lastIt = next.lastMorpheme();
    const Morpheme& last = *lastIt;
    if ((has(last, kClassBase, kBaseEnding) || has(last, kClassBase, kBaseAuxiliary)) &&
        has(last, kClassConjugationForm, kConjformAttributive) && !beforeMama(next)) {
        return true;
    }
    // A phrase ending in the quotative って (学校行くって言った) needs no particle before it; but after a te-form
    // the って quotes a request (車出してって頼んだ) as と does (車出してと頼んだ), and the noun still lacks its own.
    const uint32_t beforeLast = lastIt.at(-1, false).posCode();
    const bool quotedRequest = beforeLast == pos::kParticleTe || beforeLast == pos::kParticleDe;
    if ((last.hasWordId(kWordIdQuotative) || last.hasWordId(kWordIdQuotativeOther)) && !quotedRequest) return true;
    if (last.posCode() == pos::kParticleGaNo && lastIt.at(-1, false).hasWordId(kWordIdQuotative)) return true;
    return false;
}

void JosiNukeFunc::reportMissingParticle(EventManager& events, const PhraseIterator& prev, const PhraseIterator& next) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(prev, next);
    element->reason = ruleMessage("JosiNukeFunc", "reason");
    element->detail = ruleMessage("JosiNukeFunc", "detail");
    events.notifyElement(element);
}

}  // namespace zmprf
