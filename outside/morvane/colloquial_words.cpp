// Colloquial words, and kana after a te-form, that MeCab reads as other words: their tokens are given again as MeCab
// gives the words they stand for, and converted as those are (docs/ANALYSER.md, R76-R82, R86-R91, R93, R95, R96,
// R100-R102, R140-R143).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "outside/morvane/contractions.h"
#include "outside/morvane/converter.h"
#include "outside/morvane/mapping_tables.h"
#include "outside/morvane/text_util.h"

namespace morvane {

namespace {

Token word(int start, std::u16string_view surface, std::u16string_view pos, std::u16string_view sub1,
           std::u16string_view ctype, std::u16string_view cform, std::u16string_view base,
           std::u16string_view reading = {}) {
    Token t = piece(surface, static_cast<size_t>(start), pos, sub1, ctype, cform, base);
    if (!reading.empty()) t.reading = std::u16string(reading);
    return t;
}

Token negativeN(int start) { return word(start, u"ん", u"助動詞", u"*", u"不変化型", u"基本形", u"ん"); }

// ない said ねえ, the auxiliary as MeCab reads it after a verb (帰んねえよ).
Token neeNai(int start, std::u16string_view surface) {
    return word(start, surface, u"助動詞", u"*", u"特殊・ナイ", u"音便基本形", u"ない",
                surface == u"ねぇ" ? u"ネェ" : u"ネエ");
}

bool isWord(const Token* t) { return t && !t->blank && !t->surface.empty(); }

bool isNoParticle(const Token* t) {
    return isWord(t) && (t->surface == u"の" || t->surface == u"ので" || t->surface == u"のに");
}

// The adjective ない or the auxiliary ない in one of its forms (ない, なく, なかっ, なけれ).
bool isNai(const Token* t) {
    return isWord(t) && ((t->pos == u"形容詞" && t->base == u"ない") || (t->pos == u"助動詞" && t->ctype == u"特殊・ナイ")) &&
           t->surface.size() > 1 && t->surface[0] == u'な';
}

// ねえ or ねぇ read as a final particle or an interjection (1 token), or ね and the filler え (2 tokens); 0 for none.
size_t neeTokens(const std::vector<Token>& w, size_t k) {
    const Token* t = k < w.size() ? &w[k] : nullptr;
    if (!isWord(t) || t->pos == u"助動詞") return 0;
    if (t->surface == u"ねえ" || t->surface == u"ねぇ") return 1;
    const Token* e = k + 1 < w.size() ? &w[k + 1] : nullptr;
    if (t->surface == u"ね" && t->pos == u"助詞" && isWord(e) && e->surface == u"え" &&
        (e->pos == u"フィラー" || e->pos == u"感動詞")) {
        return 2;
    }
    return 0;
}

bool isKanaOnly(std::u16string_view s) { return !s.empty() && isAllKana(s); }

// A five-step ら-row verb in its ん-form (知ん, たまん, 怒ん; MeCab's irrealis 未然特殊 or the form before a noun).
bool isRaRowNForm(const Token& t) {
    return !t.blank && t.pos == u"動詞" && t.ctype == u"五段・ラ行" && t.surface.size() >= 2 && t.surface.back() == u'ん' &&
           (t.cform == u"未然特殊" || t.cform == u"体言接続特殊") && t.base != u"わかる" && t.base != u"分かる";
}

}  // namespace

bool Converter::rereadColloquialWords(const std::vector<Token>& tokens, std::vector<Token>& out) const {
    std::vector<Token> w;
    bool changed = false;
    auto current = [&]() -> const std::vector<Token>& { return changed ? w : tokens; };
    auto at = [&](size_t k) -> const Token* { return k < current().size() ? &current()[k] : nullptr; };
    // Replaces count tokens from k by pieces.
    auto replace = [&](size_t k, size_t count, std::vector<Token> pieces) {
        if (!changed) {
            w = tokens;
            changed = true;
        }
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(k), w.begin() + static_cast<std::ptrdiff_t>(k + count));
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin(), pieces.end());
    };
    const MappingTables& kanaNouns = MappingTables::instance();
    for (size_t i = 0; at(i); ++i) {
        const Token& t = *at(i);
        if (t.blank || t.surface.empty()) continue;
        const Token* prev = i > 0 ? at(i - 1) : nullptr;
        const Token* next = at(i + 1);
        // じゃ+ん+け+んで: MeCab cuts じゃんけん before で into a conjunction, the negative ん, a final particle and the
        // conjunctive んで, where no token boundary lets the dictionary's word join it (R86): the noun and the
        // particle で (じゃんけんで決める).
        // After a particle MeCab gives じゃん+け+んで, the colloquial copula first.
        if (t.surface == u"じゃ" || t.surface == u"じゃん") {
            std::u16string spelt;
            size_t count = 0;
            while (spelt.size() < 6 && isWord(at(i + count))) spelt += at(i + count++)->surface;
            if (spelt == u"じゃんけんで" && at(i + count - 1)->surface == u"んで") {
                Token de = word(t.start + 5, u"で", u"助詞", u"格助詞", u"*", u"*", u"で");
                de.sub2 = u"一般";
                replace(i, count, {word(t.start, u"じゃんけん", u"名詞", u"サ変接続", u"*", u"*", u"じゃんけん"), de});
                continue;
            }
        }
        // この町の+とこ+や+に, まん+まる+を: a common noun written in kana whose kana begin with a colloquial word (床屋
        // written とこや, 真ん丸 written まんまる; data/analyser/kana-nouns.tsv, derived from IPADIC), which MeCab cuts
        // apart, is that noun where its tokens spell it whole and a case, binding or adverbial particle, the
        // adnominal の, the copula or a suffix follows it, or a particle MeCab glued to its last kana (まんま+くに:
        // まんまく and に) (R143); before a noun or a symbol the pieces stay (友達のとこや親戚のとこ: ところ and the
        // parallel や; いいとこよ。).
        if (const size_t longest = kanaNouns.longestKanaNoun(); longest > 0 && !t.unknown && isKanaOnly(t.surface)) {
            std::u16string spelt = t.surface;
            const KanaNounRow* found = nullptr;
            size_t count = 0;
            std::u16string_view glued;  // a particle MeCab glued to the noun's last kana (まんま+くに: まんまく+に)
            for (size_t n = 1; spelt.size() < longest; ++n) {
                const Token* u = at(i + n);
                if (!isWord(u) || !isKanaOnly(u->surface) || u->start != t.start + static_cast<int>(spelt.size())) {
                    break;
                }
                const std::u16string_view last = u->surface;
                if (last.size() >= 2) {
                    const std::u16string_view particle = last.substr(last.size() - 1);
                    if (std::u16string_view(u"にをがはでのへも").find(particle[0]) != std::u16string_view::npos) {
                        const std::u16string noun = spelt + std::u16string(last.substr(0, last.size() - 1));
                        if (const KanaNounRow* row = kanaNouns.kanaNoun(noun)) {
                            found = row;
                            count = n + 1;
                            glued = particle;
                            break;
                        }
                    }
                }
                spelt += u->surface;
                if (const KanaNounRow* row = kanaNouns.kanaNoun(spelt)) {
                    found = row;
                    count = n + 1;
                    glued = {};
                }
            }
            const Token* after = found && glued.empty() ? at(i + count) : nullptr;
            if (found && (!glued.empty() ||
                          (isWord(after) &&
                           ((after->pos == u"助詞" && (after->sub1 == u"格助詞" || after->sub1 == u"係助詞" ||
                                                       after->sub1 == u"副助詞" || after->sub1 == u"副詞化" ||
                                                       after->sub1 == u"連体化") &&
                             after->sub2 != u"引用") ||
                            (after->pos == u"助動詞" && (after->base == u"だ" || after->base == u"です")) ||
                            // (MeCab may read a particle after the cut word as a conjunction: まんま+え+で)
                            (after->pos == u"接続詞" && (after->surface == u"で" || after->surface == u"が")) ||
                            (after->pos == u"名詞" && after->sub1 == u"接尾"))))) {
                std::vector<Token> pieces = {
                    word(t.start, found->kana, u"名詞", found->kind, u"*", u"*", found->kana, found->reading)};
                if (!glued.empty()) {
                    const bool binding = glued == u"は" || glued == u"も";
                    Token particle = word(t.start + static_cast<int>(found->kana.size()), glued, u"助詞",
                                          glued == u"の" ? u"連体化" : binding ? u"係助詞" : u"格助詞", u"*", u"*", glued);
                    if (!binding && glued != u"の") particle.sub2 = u"一般";
                    pieces.push_back(particle);
                }
                replace(i, count, std::move(pieces));
                continue;
            }
        }
        // すまん、遅れた: MeCab's interjection すまん is 済む's irrealis and the negative ん (すまない).
        if (t.pos == u"感動詞" && t.surface == u"すまん") {
            replace(i, 1, {word(t.start, u"すま", u"動詞", u"自立", u"五段・マ行", u"未然形", u"すむ"), negativeN(t.start + 2)});
            continue;
        }
        // 結局+来+ん+かっ+た: after a noun MeCab reads 来 as the suffix of 昨年来; before ん it is 来る's irrealis and
        // the negative ん (結局来なかった).
        if (t.pos == u"名詞" && t.sub1 == u"接尾" && t.surface == u"来" && isWord(next) && next->surface == u"ん") {
            replace(i, 2, {word(t.start, u"来", u"動詞", u"自立", u"カ変・来ル", u"未然形", u"来る", u"コ"),
                           negativeN(next->start)});
            continue;
        }
        // もうこ+ん, もうこ+ない: MeCab reads もうこ as a noun (蒙古); before ん or ない it is the adverb もう and 来る's
        // irrealis in kana (もう来ない).
        if (t.pos == u"名詞" && t.surface == u"もうこ" && isWord(next) && (next->surface == u"ん" || isNai(next))) {
            std::vector<Token> pieces = {word(t.start, u"もう", u"副詞", u"一般", u"*", u"*", u"もう"),
                                         word(t.start + 2, u"こ", u"動詞", u"自立", u"カ変・クル", u"未然形", u"くる")};
            if (next->surface == u"ん") {
                pieces.push_back(negativeN(next->start));
            } else {
                Token nai = *next;
                nai.pos = u"助動詞";
                nai.sub1 = u"*";
                nai.ctype = u"特殊・ナイ";
                pieces.push_back(nai);
            }
            replace(i, 2, std::move(pieces));
            continue;
        }
        // しょうが+ねえ, 金+が+ねえ: MeCab's final particle ねえ (or ね and え) after a noun that makes one adjective
        // with ない (しょうが, 仕方, 間違い: IPADIC's ナイ形容詞語幹), or after が, も or は following a noun where the
        // sentence ends after it (nothing, a full stop, an exclamation or question mark, a final particle or し), is
        // the adjective ない said ねえ (R87: しょうがない, 金がない); それがねえ、 and 「うちの子がねえ」 (a pause, before a
        // comma, a bracket or leaders) keep the particle.
        if (t.pos == u"名詞" || (t.pos == u"助詞" && (t.surface == u"が" || t.surface == u"も" || t.surface == u"は") &&
                                 prev != nullptr && isWord(prev) && prev->pos == u"名詞")) {
            if (const size_t n = neeTokens(current(), i + 1)) {
                const Token* after = at(i + 1 + n);
                const bool ends = !isWord(after) ||
                                  (after->pos == u"記号" && (after->surface == u"。" || after->surface == u"．" ||
                                                              after->surface == u"！" || after->surface == u"!" ||
                                                              after->surface == u"？" || after->surface == u"?")) ||
                                  (after->pos == u"助詞" && after->sub1 == u"終助詞" &&
                                   (after->surface == u"よ" || after->surface == u"な" || after->surface == u"ぞ" ||
                                    after->surface == u"さ" || after->surface == u"ぜ")) ||
                                  (after->pos == u"助詞" && after->surface == u"し");
                const bool stem = t.pos == u"名詞" && oracle_ && oracle_->isNaiAdjectiveStem(t.surface);
                if (stem || (t.pos == u"助詞" && ends)) {
                    const std::u16string nee = n == 2 ? u"ねえ" : next->surface;
                    replace(i + 1, n, {neeNai(next->start, nee)});
                    continue;
                }
            }
        }
        // 私はねえ、: MeCab's auxiliary ねえ after a pronoun and は, が or も before a comma is the particle of a pause
        // (R87), not ない.
        if (t.pos == u"助動詞" && (t.surface == u"ねえ" || t.surface == u"ねぇ") && prev != nullptr && isWord(prev) &&
            prev->pos == u"助詞" && (prev->surface == u"は" || prev->surface == u"が" || prev->surface == u"も") &&
            i >= 2 && isWord(at(i - 2)) && at(i - 2)->sub1 == u"代名詞" && isWord(next) && next->surface == u"、") {
            replace(i, 1, {word(t.start, t.surface, u"助詞", u"終助詞", u"*", u"*", t.surface)});
            continue;
        }
        // そんなことやん+ない, 本当にやん+の: MeCab reads やん as the dialect copula, which ends a sentence; before ない,
        // ねえ or の it is the ん-form of やる (やらない, やるの).
        if (t.pos == u"助動詞" && t.surface == u"やん" && isWord(next) &&
            (isNai(next) || neeTokens(current(), i + 1) > 0 || isNoParticle(next))) {
            const bool no = isNoParticle(next);
            replace(i, 1, {word(t.start, u"やん", u"動詞", u"自立", u"五段・ラ行", no ? u"体言接続特殊" : u"未然特殊", u"やる")});
            --i;  // the verb is read again below (やん+ない)
            continue;
        }
        // 明日くん+の？: MeCab reads くん as the suffix 君; after no name (the start, a particle, an adverb, a time
        // word) and before の, ので or のに it is くる's ん-form (くるの), as MeCab's くん of くむ there (R62).
        if (t.pos == u"名詞" && t.sub1 == u"接尾" && t.surface == u"くん" && isNoParticle(next) &&
            (!prev || prev->blank || prev->pos == u"記号" || prev->pos == u"助詞" || prev->pos == u"副詞" ||
             (prev->pos == u"名詞" && prev->sub1 == u"副詞可能"))) {
            replace(i, 1, {word(t.start, u"くん", u"動詞", u"自立", u"五段・マ行", u"連用タ接続", u"くむ")});
            continue;
        }
        // どこに+いん+の？: MeCab reads いん as the old verb いぬ; before の, ので or のに it is the ん-form of いる, which
        // stands for る as often as for ない (R60).
        if (t.pos == u"動詞" && t.base == u"いぬ" && t.surface == u"いん" && isNoParticle(next)) {
            replace(i, 1, {word(t.start, u"い", u"動詞", u"自立", u"一段", u"未然形", u"いる"), negativeN(t.start + 1)});
            continue;
        }
        // 怒ん+なく+て, 知ん+ねえ: the ん-form of a ら-row verb before ない (MeCab's adjective ない) or ねえ (MeCab's
        // final particle) is its irrealis with the ら said ん and the negative auxiliary (怒らなくて, 知らない).
        if (isRaRowNForm(t) && isNai(next) && next->pos == u"形容詞") {
            Token verb = t;
            verb.cform = u"未然特殊";
            Token nai = *next;
            nai.pos = u"助動詞";
            nai.sub1 = u"*";
            nai.ctype = u"特殊・ナイ";
            replace(i, 2, {verb, nai});
            continue;
        }
        if (isRaRowNForm(t)) {
            if (const size_t n = neeTokens(current(), i + 1)) {
                Token verb = t;
                verb.cform = u"未然特殊";
                const std::u16string nee = n == 2 ? u"ねえ" : next->surface;
                replace(i, 1 + n, {verb, neeNai(next->start, nee)});
                continue;
            }
        }
        // つま+ん+ね+え: where the kana and らない spell an adjective (つまらない), MeCab's irrealis of another verb
        // (つむ), the negative ん and ねえ are the adjective said with ら as ん and ない as ねえ (つまんねえ): read as
        // a ら-row verb's ん-form and ねえ, as 知んねえ.
        if (oracle_ && t.pos == u"動詞" && t.cform == u"未然形" && isKanaOnly(t.surface) && isWord(next) &&
            next->pos == u"助動詞" && next->surface == u"ん" && oracle_->isAdjective(t.surface + u"らない")) {
            if (const size_t n = neeTokens(current(), i + 2)) {
                const Token* first = at(i + 2);
                const std::u16string nee = n == 2 ? u"ねえ" : first->surface;
                const int neeStart = first->start;
                replace(i, 2 + n,
                        {word(t.start, t.surface + u"ん", u"動詞", u"自立", u"五段・ラ行", u"未然特殊", t.surface + u"る"),
                         neeNai(neeStart, nee)});
                continue;
            }
        }
        // つまん+ねえ: MeCab may read the kana before ねえ as the te-form stem of another verb (つまむ); where they and
        // らない spell an adjective it is read as above.
        if (oracle_ && t.pos == u"動詞" && t.cform == u"連用タ接続" && isKanaOnly(t.surface) && t.surface.size() >= 2 &&
            t.surface.back() == u'ん' && isWord(next) && (next->surface == u"ねえ" || next->surface == u"ねぇ") &&
            oracle_->isAdjective(t.surface.substr(0, t.surface.size() - 1) + u"らない")) {
            const std::u16string stem = t.surface.substr(0, t.surface.size() - 1);
            const std::u16string nee = next->surface;
            const int neeStart = next->start;
            replace(i, 2, {word(t.start, t.surface, u"動詞", u"自立", u"五段・ラ行", u"未然特殊", stem + u"る"),
                           neeNai(neeStart, nee)});
            continue;
        }
        // また+来+ちゃい+そう: MeCab reads 来 before a form of ちゃう as a prefix; it is 来る's continuative (来てしまい
        // そう), as 来+ちゃう reads.
        if (t.pos == u"接頭詞" && t.surface == u"来" && isWord(next) && next->pos == u"動詞" && next->base == u"ちゃう") {
            replace(i, 1, {word(t.start, u"来", u"動詞", u"自立", u"カ変・来ル", u"連用形", u"来る", u"キ")});
            continue;
        }
        // 飲ん+じゃ+いたく+なる: after the particle じゃ or ちゃ MeCab may read いたく as the adverb (痛く); it is いる's
        // continuative and たい (飲んじゃいたく: 飲んでしまいたく), as 食べちゃ+い+たく reads.
        if (t.pos == u"助詞" && (t.surface == u"じゃ" || t.surface == u"ちゃ") && isWord(next) && next->pos == u"副詞" &&
            next->surface == u"いたく") {
            const int start = next->start;
            replace(i + 1, 1, {word(start, u"い", u"動詞", u"非自立", u"一段", u"連用形", u"いる"),
                               word(start + 1, u"たく", u"助動詞", u"*", u"特殊・タイ", u"連用テ接続", u"たい")});
            continue;
        }
        // くだん+ない, くだん+ねえ: where a kana noun in ん and らない spell an adjective (くだらない), the noun (件)
        // and ない are that adjective said with ら as ん (くだんない, as MeCab reads つまんない); before ねえ it is read
        // as 知ん+ねえ.
        if (oracle_ && t.pos == u"名詞" && isKanaOnly(t.surface) && t.surface.size() >= 2 && t.surface.back() == u'ん' &&
            isWord(next)) {
            const std::u16string stem = t.surface.substr(0, t.surface.size() - 1);
            const bool nai = isNai(next) && next->pos == u"形容詞";
            const size_t n = nai ? 0 : neeTokens(current(), i + 1);
            if ((nai || n > 0) && oracle_->isAdjective(stem + u"らない")) {
                if (nai) {
                    Token adjective = *next;
                    adjective.start = t.start;
                    adjective.surface = t.surface + next->surface;
                    adjective.base = t.surface + u"ない";
                    adjective.reading = toKatakana(t.surface) + next->reading;
                    replace(i, 2, {adjective});
                } else {
                    const std::u16string nee = n == 2 ? u"ねえ" : next->surface;
                    const int neeStart = next->start;
                    replace(i, 1 + n,
                            {word(t.start, t.surface, u"動詞", u"自立", u"五段・ラ行", u"未然特殊", stem + u"る"),
                             neeNai(neeStart, nee)});
                }
                continue;
            }
        }
        // 見れ+んで, 行かせれ+ん+か, させれ+んで: a hypothetical れ (a one-step verb's, or the suffix せる/させる's) stands
        // only before ば; before the noun ん or the conjunctive んで it is the ら-less potential and the negative ん
        // (見られないで, 行かせられないか), as before the auxiliary ん (見れ+ん, R20) (R88).
        const bool kuru = t.ctype.starts_with(u"カ変");
        if (t.pos == u"動詞" && t.cform == u"仮定形" && (t.ctype == u"一段" || kuru) && t.surface.size() >= 2 &&
            t.surface.back() == u'れ' &&
            (t.sub1 == u"自立" || (t.sub1 == u"接尾" && (t.base == u"せる" || t.base == u"させる"))) && isWord(next)) {
            const bool nounN = next->pos == u"名詞" && next->sub1 == u"非自立" && next->surface == u"ん";
            const bool nde = next->pos == u"助詞" && next->sub1 == u"接続助詞" && next->surface == u"んで";
            if (nounN || nde) {
                std::vector<Token> pieces;
                if (kuru) {  // 来れ: 来る's irrealis and the ら-less potential れ (来られないで)
                    const std::u16string stem = t.surface.substr(0, t.surface.size() - 1);
                    pieces.push_back(word(t.start, stem, u"動詞", u"自立", t.ctype, u"未然形", t.base,
                                          t.ctype == u"カ変・来ル" ? u"コ" : toKatakana(stem)));
                    pieces.push_back(word(t.start + static_cast<int>(stem.size()), u"れ", u"動詞", u"接尾", u"一段",
                                          u"未然形", u"れる"));
                } else {
                    pieces.push_back(t);
                }
                pieces.push_back(negativeN(next->start));
                if (nde) pieces.push_back(word(next->start + 1, u"で", u"助詞", u"接続助詞", u"*", u"*", u"で"));
                replace(i, 2, std::move(pieces));
                continue;
            }
        }
        // 行け+んで (a five-step verb's hypothetical, MeCab's reading of the potential 行ける), 来+んで (来る's
        // continuative): before んで they are the potential's or 来る's negative ん and the te-form's で (行けないで,
        // 来ないで), as 食べ+んで reads (R64) (R88).
        if (t.pos == u"動詞" && t.sub1 == u"自立" && isWord(next) && next->pos == u"助詞" && next->sub1 == u"接続助詞" &&
            next->surface == u"んで" &&
            ((t.ctype.starts_with(u"五段") && t.cform == u"仮定形") ||
             (t.ctype == u"カ変・来ル" && (t.cform == u"連用形" || t.cform == u"未然形")))) {
            Token verb = t;
            if (t.ctype == u"カ変・来ル") {
                verb.cform = u"未然形";
                verb.reading = u"コ";
            }
            replace(i, 2, {verb, negativeN(next->start),
                           word(next->start + 1, u"で", u"助詞", u"接続助詞", u"*", u"*", u"で")});
            continue;
        }
        // させ+れん+人: after the continuative or irrealis of a one-step verb or of the suffix せる/させる MeCab may read
        // れん as a noun (連, 蓮); it is the ら-less potential れ and the negative ん (させられない人) (R88).
        if (t.pos == u"名詞" && t.surface == u"れん" && prev != nullptr && isWord(prev) && prev->pos == u"動詞" &&
            prev->ctype == u"一段" && (prev->cform == u"連用形" || prev->cform == u"未然形") &&
            (prev->sub1 == u"自立" || (prev->sub1 == u"接尾" && (prev->base == u"せる" || prev->base == u"させる")))) {
            Token verb = *prev;
            verb.cform = u"未然形";
            replace(i - 1, 2,
                    {verb, word(t.start, u"れ", u"動詞", u"接尾", u"一段", u"未然形", u"れる"), negativeN(t.start + 1)});
            continue;
        }
        // わか+ん+ね+え: ね and the filler え after the negative ん are ねえ, one word (R62 reads わか+ん+ねえ) (R93).
        if (t.pos == u"助動詞" && t.surface == u"ん" && neeTokens(current(), i + 1) == 2) {
            replace(i + 1, 2, {word(next->start, u"ねえ", u"助詞", u"終助詞", u"*", u"*", u"ねえ", u"ネエ")});
            continue;
        }
        // 書か+せ+ん+かっ+た: the noun ん after a suffix verb's or a one-step verb's continuative before かっ (MeCab's
        // かる) is the negative ん of 〜んかった (書かせなかった), as 行か+ん+かっ+た reads (R36) (R93).
        if (t.pos == u"名詞" && t.sub1 == u"非自立" && t.surface == u"ん" && prev != nullptr && isWord(prev) &&
            prev->pos == u"動詞" && prev->ctype == u"一段" && (prev->cform == u"連用形" || prev->cform == u"未然形") &&
            isWord(next) && next->pos == u"動詞" && next->surface == u"かっ" && next->base == u"かる") {
            Token verb = *prev;
            verb.cform = u"未然形";
            replace(i - 1, 2, {verb, negativeN(t.start)});
            continue;
        }
        // 知ら+ね+ー+から: MeCab reads ね after a verb's irrealis as ぬ's hypothetical, which stands only before ば;
        // elsewhere it is ない said ね, as the final particle ね there reads (R73), R100 giving the form before it (R93).
        if (t.pos == u"助動詞" && t.ctype == u"特殊・ヌ" && t.cform == u"仮定形" && t.surface == u"ね" &&
            !(isWord(next) && next->surface == u"ば")) {
            replace(i, 1, {word(t.start, u"ね", u"助詞", u"終助詞", u"*", u"*", u"ね", u"ネ")});
            continue;
        }
        // 帰って+くん+の: くる's ん-form before の is its る said ん (帰ってくるの), the attributive く and the noun ん, as
        // R62 reads くん of くむ there (R93).
        if (t.pos == u"動詞" && t.ctype == u"カ変・クル" && t.cform == u"体言接続特殊" && t.surface == u"くん" &&
            isNoParticle(next)) {
            replace(i, 1, {word(t.start, u"く", u"動詞", t.sub1, u"カ変・クル", u"基本形", u"くる", u"ク"),
                           word(t.start + 1, u"ん", u"名詞", u"非自立", u"*", u"*", u"ん", u"ン")});
            continue;
        }
        // こと+やっ+てら+ん+ねえ: after a noun MeCab may read やってらん as the copula や, the verb てる and the
        // negative ん; it is やる's te-form and らん, as MeCab reads it elsewhere (やって+らん+ねえ, 待って+らん+ねえ).
        if (t.pos == u"助動詞" && t.ctype == u"特殊・ヤ" && t.surface == u"やっ" && isWord(next) &&
            next->pos == u"動詞" && next->surface == u"てら" && next->base == u"てる" && isWord(at(i + 2)) &&
            at(i + 2)->surface == u"ん") {
            const int start = t.start;
            replace(i, 3,
                    {word(start, u"やっ", u"動詞", u"自立", u"五段・ラ行", u"連用タ接続", u"やる", u"ヤッ"),
                     word(start + 2, u"て", u"助詞", u"接続助詞", u"*", u"*", u"て", u"テ"),
                     word(start + 3, u"らん", u"名詞", u"一般", u"*", u"*", u"らん", u"ラン")});
            continue;
        }
        // 寝+ちゃ+おっ+か+な, 急い+ちゃ+おっ+と: MeCab's particle ちゃ or じゃ (では) and おる's おっ before か, と, a symbol
        // or the end are the volitional of ちゃう or じゃう with its う said short, or dropped before the quotative っと
        // (寝てしまおうかな, 急いてしまおうっと), whatever MeCab made of the te-form before them; ては+おる stands only
        // before た or て (寝ちゃおった). The contractions' forms (R58) read it after a te-form they know (R142).
        if (t.pos == u"助詞" && (t.surface == u"ちゃ" || t.surface == u"じゃ") && isWord(next) && next->pos == u"動詞" &&
            next->surface == u"おっ" && next->base == u"おる") {
            const Token* after = at(i + 2);
            const bool quote = isWord(after) && after->pos == u"助詞" && after->surface == u"と";
            if (!isWord(after) || after->pos == u"記号" || quote ||
                (after->pos == u"助詞" && after->surface.starts_with(u"か"))) {
                const bool voiced = t.surface == u"じゃ";
                std::vector<Token> pieces = {word(t.start, voiced ? u"じゃお" : u"ちゃお", u"動詞", u"非自立",
                                                  u"五段・ワ行促音便", u"未然ウ接続", voiced ? u"じゃう" : u"ちゃう")};
                if (quote) {
                    Token tto = word(next->start + 1, u"っと", u"助詞", u"格助詞", u"*", u"*", u"っと");
                    tto.sub2 = u"引用";
                    pieces.push_back(tto);
                } else {
                    pieces.push_back(word(next->start + 1, u"っ", u"助動詞", u"*", u"不変化型", u"基本形", u"う"));
                }
                replace(i, quote ? 3 : 2, std::move(pieces));
                continue;
            }
        }
        // 見+て+とっ+た, 状況を見+て+とる: the contracted とる and とく (どる, どく) stand for て+いる and て+おく and follow
        // the te-form's stem (待っ+とる, 見+とく); after the te particle itself the kana are no contraction but the verb
        // とる or とく (見て取る, 聞いて取る), which MeCab gives as its non-independent verb there (R141).
        if (t.pos == u"動詞" && t.sub1 == u"非自立" &&
            (t.base == u"とる" || t.base == u"どる" || t.base == u"とく" || t.base == u"どく") && prev != nullptr &&
            isWord(prev) && prev->pos == u"助詞" && prev->sub1 == u"接続助詞" &&
            (prev->surface == u"て" || prev->surface == u"で")) {
            Token verb = t;
            verb.sub1 = u"自立";
            replace(i, 1, {verb});
            continue;
        }
        // 終わり+じゃ+！, 決まり+じゃ+。, 戦い+じゃ, 恐れ+じゃ, 突出+し+じゃ: MeCab may read a noun made of a verb's
        // continuative as that verb (終わる; 戦ぐ's te-form, 恐る's hypothetical, する after a verbal noun), and じゃ
        // after it as the conjunctive particle of 飲んじゃ; but that じゃ follows only a voiced sound-changed te-form
        // (飲ん, 泳い). Before it a plain continuative, a hypothetical or a te-form in kanji that the dictionary holds
        // as a noun is that noun (決まり, 答え, 戦い, 恐れ, 突出し), and a plain continuative it lacks as a noun keeps
        // its reading (終わる's 終わり); じゃ is then the particle or copula as after any noun, which R89 reads (R140).
        // Before a verb the reading stays (終わりじゃ困る: では either way; 戦いじゃおっかな: じゃう's volitional,
        // R142). Before the copula a continuative in kanji that the dictionary holds as a noun is that noun too
        // (決まりではない, 決まりだ): no verb's continuative takes it.
        const bool copulaNext = isWord(next) && next->pos == u"助動詞" &&
                                (next->ctype == u"特殊・ダ" || next->ctype == u"特殊・デス");
        const bool jaNext = isWord(next) && next->surface == u"じゃ" && (next->pos == u"助詞" || next->pos == u"助動詞") &&
                            !(isWord(at(i + 2)) && at(i + 2)->pos == u"動詞");
        if (t.pos == u"動詞" && (jaNext || (copulaNext && t.cform == u"連用形" && !isKanaOnly(t.surface)))) {
            const bool plainVerb =
                t.sub1 == u"自立" && (t.ctype.starts_with(u"五段") || t.ctype.starts_with(u"一段"));
            const bool suru = t.ctype == u"サ変・スル" && t.surface == u"し" && t.cform == u"連用形";
            // A verbal noun and する's し that spell a noun of the dictionary (突出+し: 突出し).
            const std::u16string suruNoun =
                suru && prev != nullptr && isWord(prev) && prev->pos == u"名詞" && prev->sub1 == u"サ変接続" && oracle_
                    ? oracle_->nounReading(prev->surface + u"し")
                    : std::u16string();
            const std::u16string reading =
                plainVerb && oracle_ &&
                        (t.cform == u"連用形" || t.cform == u"仮定形" ||
                         (t.cform == u"連用タ接続" && !isKanaOnly(t.surface)))
                    ? oracle_->nounReading(t.surface)
                    : std::u16string();
            const bool particleJa = jaNext && next->pos == u"助詞" && next->sub1 == u"接続助詞";
            const Token ja = word(next->start, u"じゃ", u"助詞", u"副助詞", u"*", u"*", u"じゃ", u"ジャ");
            if (!reading.empty() || !suruNoun.empty()) {
                const bool joined = reading.empty();
                const Token& first = joined ? *prev : t;
                const std::u16string surface = joined ? prev->surface + u"し" : t.surface;
                std::vector<Token> pieces = {
                    word(first.start, surface, u"名詞", u"一般", u"*", u"*", surface, joined ? suruNoun : reading),
                    particleJa ? ja : *next};
                if (joined) {
                    replace(i - 1, 3, std::move(pieces));
                    --i;
                } else {
                    replace(i, 2, std::move(pieces));
                }
                continue;  // the じゃ is read next (R89)
            }
            if (plainVerb && t.cform == u"連用形" && particleJa) {
                replace(i + 1, 1, {ja});
                continue;
            }
        }
        // 最後+じゃ+」, 医者+じゃ+よ, まだまだ+じゃ+！: MeCab reads じゃ after a noun, an adverb or the から of a reason
        // (降ったからじゃ), and after an adjective's terminal form, a pre-noun word or a verb's plain continuative
        // (臭い+じゃ, 同じ+じゃ, 終わり+じゃ: nouns MeCab took for them, or old speech after an adjective; では stands
        // after none of them, R140), as the particle of では
        // where the clause ends after it
        // (a closing bracket, an exclamation or question mark, a final particle, the quotative って or と, or nothing),
        // as it reads 最後じゃ。 the
        // copula: there it is the copula of old speech (最後だ), as before the full stop (R89). Before ね or ねえ it
        // may be the じゃ of じゃない said short (本じゃね？, 本じゃねえ) and stays.
        if ((t.pos == u"助詞" || t.pos == u"接続詞") && t.surface == u"じゃ" && prev != nullptr && isWord(prev) &&
            ((prev->pos == u"名詞" && !(prev->sub1 == u"非自立" && prev->surface == u"ん")) || prev->pos == u"副詞" ||
             (prev->pos == u"助詞" && prev->surface == u"から") || prev->pos == u"連体詞" ||
             (prev->pos == u"形容詞" && (prev->cform == u"基本形" || prev->cform == u"文語基本形")) ||
             (prev->pos == u"動詞" && prev->sub1 == u"自立" && prev->cform == u"連用形" &&
              (prev->ctype.starts_with(u"五段") || prev->ctype.starts_with(u"一段"))))) {
            const Token* after = next;
            const bool closes =
                !isWord(after) ||
                (after->pos == u"記号" &&
                 (after->sub1 == u"括弧閉" || after->sub1 == u"句点" || after->surface == u"！" || after->surface == u"!" ||
                  after->surface == u"？" || after->surface == u"?" || after->surface == u"」" ||
                  after->surface == u"』" || after->surface == u"）" || after->surface == u")")) ||
                (after->pos == u"助詞" && after->sub1 == u"終助詞" &&
                 (after->surface == u"よ" || after->surface == u"な" || after->surface == u"ぞ" ||
                  after->surface == u"の" || after->surface == u"わ" || after->surface == u"のう" ||
                  after->surface == u"わい" || after->surface == u"ぜ" || after->surface == u"さ" ||
                  after->surface == u"なあ")) ||
                (after->pos == u"助詞" && (after->surface == u"って" || after->surface == u"と") &&
                 (after->sub2 == u"引用" || after->sub2 == u"連語" || after->sub1 == u"格助詞"));
            // 年+じゃ+から, 雨+じゃ+けど, 嘘+じゃ+が: では never stands before から, けど or が; じゃ there is the
            // copula (年だから), as is じゃ before し and a comma (医者じゃし、), and the word after it the conjunctive
            // particle (MeCab's case particle から or が, the verb し).
            const bool beforeConjunction =
                isWord(after) &&
                ((after->pos == u"助詞" &&
                  (after->surface == u"から" || after->surface == u"けど" || after->surface == u"けれど" ||
                   after->surface == u"けれども" || after->surface == u"が")) ||
                 (after->pos == u"動詞" && after->surface == u"し" && at(i + 2) != nullptr &&
                  (at(i + 2)->surface == u"、" || at(i + 2)->surface == u"，")));
            if (beforeConjunction) {
                const Token particle = word(after->start, after->surface, u"助詞", u"接続助詞", u"*", u"*",
                                            after->surface, toKatakana(after->surface));
                replace(i, 2, {word(t.start, u"じゃ", u"助動詞", u"*", u"特殊・ジャ", u"基本形", u"じゃ", u"ジャ"),
                               particle});
                continue;
            }
            if (closes) {
                replace(i, 1, {word(t.start, u"じゃ", u"助動詞", u"*", u"特殊・ジャ", u"基本形", u"じゃ", u"ジャ")});
                continue;
            }
        }
        // 何も+しらん+ので (MeCab's しらむ), 何を+やん+の (やむ): a kana ん-form that MeCab reads as the te-form stem of
        // a ま-, ば- or な-row verb where no で or だ follows stands for a ら-row verb: where the kana before ん end in ら
        // and spell that verb's irrealis (しら: 知る), the ん is the negative (知らないので); where they and る spell it
        // (や: やる) and の, ので or のに follows, the ん is its る (やるの), as 分かん+の reads (R90).
        if (oracle_ && t.pos == u"動詞" && t.cform == u"連用タ接続" && isKanaOnly(t.surface) && t.surface.size() >= 2 &&
            t.surface.back() == u'ん' && isWord(next) && next->surface != u"で" && next->surface != u"だ" &&
            !next->surface.starts_with(u"で") && !next->surface.starts_with(u"だ") &&
            !next->surface.starts_with(u"じゃ") && !next->surface.starts_with(u"ど")) {
            const std::u16string kana = t.surface.substr(0, t.surface.size() - 1);
            const std::u16string ruBase = kana.substr(0, kana.size() - 1) + u"る";
            if (kana.size() >= 2 && kana.back() == u'ら' && oracle_->isGodanVerb(ruBase, toKatakana(ruBase))) {
                replace(i, 1, {word(t.start, kana, u"動詞", u"自立", u"五段・ラ行", u"未然形", ruBase, toKatakana(kana)),
                               negativeN(t.start + static_cast<int>(kana.size()))});
                continue;
            }
            // こん, くん and すん are 来る's and する's (R62: 今日はこんので), not 凝る, くる or する of the ら row.
            const bool kuruSuru = kana == u"こ" || kana == u"く" || kana == u"す";
            if (!kuruSuru && isNoParticle(next) && oracle_->isGodanVerb(kana + u"る", toKatakana(kana + u"る"))) {
                replace(i, 1, {word(t.start, t.surface, u"動詞", u"自立", u"五段・ラ行", u"体言接続特殊", kana + u"る",
                                    toKatakana(t.surface))});
                continue;
            }
        }
        // 左+揃え+・, 中央+揃え+の: MeCab may read a noun's last part as a five-step verb's imperative (揃う) where
        // the same kana are a one-step verb's continuative (揃える); right after a noun and before a ・, a case
        // particle, a noun or a symbol such as ・, ｜ or ： (a list, a table cell, a label) no imperative stands: it is
        // that continuative, the compound noun's end (左揃え) (R91).
        if (oracle_ && t.pos == u"動詞" && t.cform == u"命令ｅ" && t.ctype.starts_with(u"五段") && prev != nullptr &&
            isWord(prev) && prev->pos == u"名詞" && isWord(next) && !t.base.empty()) {
            const bool compoundGoesOn =
                (next->pos == u"記号" && next->sub1 == u"一般" &&
                 std::u16string_view(u"！？!?…‥ー〜～").find(next->surface[0]) == std::u16string_view::npos) ||
                (next->pos == u"名詞" && next->sub1 != u"非自立") ||
                (next->pos == u"助詞" && next->sub1 == u"格助詞" && next->sub2 != u"引用" && next->surface != u"と" &&
                 next->surface != u"って") ||
                (next->pos == u"助詞" && next->sub1 == u"連体化");
            const std::u16string oneStep = t.surface + u"る";
            std::u16string reading = t.reading.empty() ? toKatakana(t.surface) : t.reading;
            if (compoundGoesOn && oracle_->isOneStepVerb(oneStep, reading + u"ル")) {
                replace(i, 1, {word(t.start, t.surface, u"動詞", u"自立", u"一段", u"連用形", oneStep, reading)});
                continue;
            }
        }
        // わかんねえ+の+かよ+！, 食べ+られる+かよ+？, わかんねえ+の+かね (R96): after a verb, an adjective or an auxiliary,
        // or the の after one, and before a symbol or the end, MeCab may read the final particles かよ, かね and
        // かい as nouns (a given name, 金, 甲斐; after ねえ, its final particle, the の then the attributive one); they
        // are the question particle か and よ or ね, and かい, after the nominal の, as 行く+の+か+よ, 行く+の+かい read.
        const Token* after = at(i + 2);
        const auto isPredicate = [](const Token* p) {
            return isWord(p) && (p->pos == u"動詞" || p->pos == u"助動詞" || p->pos == u"形容詞");
        };
        const bool predicate = isPredicate(&t);
        // (After a noun, の+かね may be 金 and の+かよ a name: 彼のかね？ stays.) ない said ねえ is read as ない after
        // this (R100): MeCab's final particle or ね and the filler え count.
        const bool saidNee = isWord(prev) && (prev->surface == u"ねえ" || prev->surface == u"ねぇ" ||
                                              prev->surface == u"ねー" || prev->surface == u"え");
        const bool noBefore =
            t.surface == u"の" && (t.pos == u"助詞" || t.pos == u"名詞") && (isPredicate(prev) || saidNee);
        // (かい right after a predicate is R85's, in the conversion.)
        if ((noBefore || predicate) && isWord(next) && next->pos == u"名詞" &&
            (next->surface == u"かよ" || next->surface == u"かね" || (next->surface == u"かい" && noBefore)) &&
            (!after || after->blank || after->pos == u"記号")) {
            std::vector<Token> pieces;
            if (noBefore) pieces.push_back(word(t.start, u"の", u"名詞", u"非自立", u"*", u"*", u"の"));
            if (next->surface == u"かい") {
                pieces.push_back(word(next->start, u"かい", u"助詞", u"終助詞", u"*", u"*", u"かい"));
            } else {
                pieces.push_back(word(next->start, u"か", u"助詞", u"副助詞／並立助詞／終助詞", u"*", u"*", u"か"));
                pieces.push_back(word(next->start + 1, next->surface.substr(1), u"助詞", u"終助詞", u"*", u"*",
                                      next->surface.substr(1)));
            }
            replace(noBefore ? i : i + 1, noBefore ? 2 : 1, std::move(pieces));
            continue;
        }
        // 電気が+ついて+た: MeCab reads ついて as the verb ついてる (lucky), which is ついている said short too: つく's
        // te-form and てる (ついていた).
        if (t.pos == u"動詞" && t.base == u"ついてる" && t.ctype == u"一段" && t.surface.starts_with(u"つい") &&
            t.surface.size() > 2) {
            const std::u16string rest = t.surface.substr(2);
            replace(i, 1, {word(t.start, u"つい", u"動詞", u"自立", u"五段・カ行イ音便", u"連用タ接続", u"つく"),
                           word(t.start + 2, rest, u"動詞", u"非自立", u"一段", t.cform, u"てる")});
            continue;
        }
        // 住ん+で+たらしい, 来+て+たっ+て: after a te-form MeCab reads てた + らしい as the suffix adjective たらしい, and
        // てた + って as the verb たつ and て; they are てる's past (住んでいたらしい, 来ていたって), as 見+て+た+らしい reads.
        const bool teParticle = t.pos == u"助詞" && t.sub1 == u"接続助詞" && (t.surface == u"て" || t.surface == u"で") &&
                                prev && !prev->blank && prev->pos == u"動詞" &&
                                (prev->cform == u"連用タ接続" || prev->cform == u"連用形");
        if (teParticle && isWord(next) && next->pos == u"形容詞" && next->base == u"たらしい" &&
            next->surface.starts_with(u"たらし")) {
            const std::u16string rest = next->surface.substr(1);
            replace(i + 1, 1, {word(next->start, u"た", u"助動詞", u"*", u"特殊・タ", u"基本形", u"た"),
                               word(next->start + 1, rest, u"助動詞", u"*", u"形容詞・イ段", next->cform, u"らしい")});
            continue;
        }
        // 持っ+て+はき+ます, 書い+て+はみ+ました, 思っ+て+はおり+ません, 飛ん+で+はいっ+た (R95): after a te-form MeCab
        // reads the topic's は and the auxiliary verb after it as one kana verb (履く, 食む, 羽織る, 入る); no such verb
        // follows a te-form, so they are は and くる, みる, おる or いく (持っては来ます, 思ってはおりません), as 戻っ+て+
        // は+き+た and 使っ+て+は+みよ+う read.
        if (teParticle && isWord(next) && next->pos == u"動詞" && next->surface.size() >= 2 &&
            next->surface[0] == u'は') {
            const int at1 = next->start + 1;
            const std::u16string rest = next->surface.substr(1);
            std::vector<Token> pieces = {word(next->start, u"は", u"助詞", u"係助詞", u"*", u"*", u"は", u"ハ")};
            if (next->base == u"はく" && next->cform == u"連用形" && rest == u"き") {
                pieces.push_back(word(at1, rest, u"動詞", u"自立", u"カ変・クル", u"連用形", u"くる", u"キ"));
            } else if (next->base == u"はむ" && next->cform == u"連用形" && rest == u"み") {
                pieces.push_back(word(at1, rest, u"動詞", u"自立", u"一段", u"連用形", u"みる", u"ミ"));
            } else if (next->base == u"はおる" && next->ctype == u"五段・ラ行") {
                pieces.push_back(word(at1, rest, u"動詞", u"非自立", u"五段・ラ行", next->cform, u"おる"));
            } else if (next->base == u"はいる" && next->cform == u"連用タ接続" && rest == u"いっ") {
                pieces.push_back(word(at1, rest, u"動詞", u"非自立", u"五段・カ行促音便", u"連用タ接続", u"いく", u"イッ"));
            }
            if (pieces.size() == 2) {
                replace(i + 1, 1, std::move(pieces));
                continue;
            }
        }
        // 書い+て+は+おき+ません, やっ+て+も+おり+ました (R95): after a te-form and は or も MeCab reads the kana おき and
        // おり as the one-step おきる and おりる; they are the auxiliaries おく and おる, as 書い+て+おき+ます reads.
        const Token* aux = at(i + 2);
        if (teParticle && isWord(next) && next->pos == u"助詞" && next->sub1 == u"係助詞" &&
            (next->surface == u"は" || next->surface == u"も") && isWord(aux) && aux->pos == u"動詞" &&
            aux->ctype == u"一段" && aux->cform == u"連用形" &&
            ((aux->surface == u"おき" && aux->base == u"おきる") || (aux->surface == u"おり" && aux->base == u"おりる"))) {
            const bool oku = aux->surface == u"おき";
            replace(i + 2, 1, {word(aux->start, aux->surface, u"動詞", u"非自立", oku ? u"五段・カ行イ音便" : u"五段・ラ行",
                                    u"連用形", oku ? u"おく" : u"おる")});
            continue;
        }
        const Token* te = at(i + 2);
        if (teParticle && isWord(next) && next->pos == u"動詞" && next->base == u"たつ" && next->surface == u"たっ" &&
            next->cform == u"連用タ接続" && isWord(te) && te->pos == u"助詞" && te->surface == u"て") {
            Token tte = word(next->start + 1, u"って", u"助詞", u"格助詞", u"*", u"*", u"って");
            tte.sub2 = u"連語";  // the quotative って as MeCab gives it
            replace(i + 1, 2, {word(next->start, u"た", u"助動詞", u"*", u"特殊・タ", u"基本形", u"た"), tte});
            continue;
        }
    }
    if (changed) out = std::move(w);
    return changed;
}

}  // namespace morvane

namespace morvane {

namespace {

// A final particle ね, ねー (ね drawn out) as MeCab gives it.
bool isFinalNe(const Token* t) {
    return isWord(t) && t->pos == u"助詞" && t->sub1 == u"終助詞" && t->surface[0] == u'ね' &&
           std::all_of(t->surface.begin() + 1, t->surface.end(), [](char16_t c) { return c == u'ー'; });
}

// Whether the tokens before k end in the colloquial stem of 小さい in ちゃ (小っちゃ, ちっちゃ): MeCab reads the い
// after it as いる (小+っ+ちゃ+い+ね), where it is the adjective's ending (小さいね, R67).
bool afterColloquialStem(const std::vector<Token>& w, size_t k) {
    std::u16string before;
    for (size_t n = k; n > 0 && k - n < 4 && isWord(&w[n - 1]); --n) before = w[n - 1].surface + before;
    return before.ends_with(u"小っちゃ") || before.ends_with(u"ちっちゃ");
}

// The reading of a token in katakana (its surface when MeCab gives none).
std::u16string tokenReading(const Token& t) { return t.reading.empty() ? toKatakana(t.surface) : t.reading; }

// The u-row kana of an a-row kana that ends a five-step irrealis (ら → る, わ → う); 0 for none.
char16_t uRowOf(char16_t a) {
    static constexpr std::u16string_view kARow = u"わかがさたなばまら";
    static constexpr std::u16string_view kURow = u"うくぐすつぬぶむる";
    const size_t at = kARow.find(a);
    return at == std::u16string_view::npos ? 0 : kURow[at];
}

// The e-row kana that end a five-step verb's imperative or hypothetical (書け, 飲め, 帰れ).
bool endsInERow(std::u16string_view s) {
    static constexpr std::u16string_view kERow = u"えけげせぜてでねへべぺめれ";
    return !s.empty() && kERow.find(s.back()) != std::u16string_view::npos;
}

}  // namespace

// The conjugation type of the five-step verb whose irrealis the kana noun t spells (しら: 知る's), where it opens
// its clause or follows an adverb, a particle or a noun; empty for none.
std::u16string_view Converter::kanaIrrealisType(const Token& t, const Token* before) const {
    static constexpr std::u16string_view kTypes[] = {u"五段・ワ行促音便", u"五段・カ行イ音便", u"五段・ガ行", u"五段・サ行",
                                                     u"五段・タ行",       u"五段・ナ行",       u"五段・バ行", u"五段・マ行",
                                                     u"五段・ラ行"};
    static constexpr std::u16string_view kURow = u"うくぐすつぬぶむる";
    if (!oracle_ || t.pos != u"名詞" || t.sub1 != u"一般" || t.surface.size() < 2 ||
        !std::all_of(t.surface.begin(), t.surface.end(), [](char16_t c) { return isHiragana(c); }))
        return {};
    if (isWord(before) && before->pos != u"副詞" && before->pos != u"助詞" && before->pos != u"記号" &&
        before->pos != u"名詞")
        return {};
    const char16_t u = uRowOf(t.surface.back());
    if (u == 0) return {};
    const std::u16string base = t.surface.substr(0, t.surface.size() - 1) + u;
    if (!oracle_->isGodanVerb(base, toKatakana(base))) return {};
    std::u16string_view type = kTypes[kURow.find(u)];
    if (base == u"いく") type = u"五段・カ行促音便";
    return type;
}

// ない said ね, ねえ, ねぇ or ねー after a form that no final particle follows (R100): MeCab reads those kana as the
// final particle where the sentence or clause ends after them (全然飲めねえ。), though it reads them as ない before
// よ (飲めねえよ). The form before them is given as MeCab gives it there:
// - a five-step verb's imperative or hypothetical (飲め, 書け) is the potential verb's irrealis (飲める);
// - a one-step verb's or a suffix verb's continuative (食べ, でき, させ, 来られ, くれ), くる's and する's
//   continuative (来, し) are the irrealis, but not that of てる (書いててね: ていて); a one-step verb's
//   hypothetical in れ (食べれ) and 来れ are the ら-less potential's irrealis;
// - a ら-row verb's ん-form before a noun (分かん, 知ん) is its irrealis (the ら said ん);
// - a kana noun in the a-row whose u-row form is a five-step verb (MeCab's しら), opening its clause or after an
//   adverb, a particle or a noun, is that verb's irrealis (しらねえ, そんなことしらねえ: 知らない);
// - the copula じゃ after a noun before ねえ (好きじゃねえ) is the particle じゃ of では (before ね, which may also end
//   the sentence as the particle after the copula, it stays; before ねー the converter reads ない, R93);
// - the く of an adjective, of たい or of らしい (高く, 行きたく), the particle じゃ after a noun (before ねえ) and a
//   verb's irrealis stay.
// ねえ and ねぇ (or ね and the filler え) become the auxiliary ない said ねえ; ね and ねー stay the particle, which
// the converter reads as ない said ね after these forms, as after 知ら; ねから read as an adverb (根から) is the
// particle and から. (ね read as ぬ's hypothetical where no ば follows is the particle already: R93.)
bool Converter::rereadNegativeNe(const std::vector<Token>& tokens, std::vector<Token>& out) const {
    std::vector<Token> w;
    bool changed = false;
    auto current = [&]() -> const std::vector<Token>& { return changed ? w : tokens; };
    auto at = [&](size_t k) -> const Token* { return k < current().size() ? &current()[k] : nullptr; };
    auto edit = [&]() -> std::vector<Token>& {
        if (!changed) {
            w = tokens;
            changed = true;
        }
        return w;
    };
    for (size_t i = 0; at(i); ++i) {
        const Token& t = *at(i);
        if (!isWord(&t)) continue;
        // 「ね、 (R102): after an opening bracket MeCab may read ね opening its clause before a comma as 寝る's
        // continuative; it is the ね that calls the hearer, as ね、 reads at a sentence's start.
        if (t.surface == u"ね" && t.pos == u"動詞" && (t.base == u"寝る" || t.base == u"ねる") && isWord(at(i + 1)) &&
            (at(i + 1)->surface == u"、" || at(i + 1)->surface == u"，") &&
            (i == 0 || !isWord(at(i - 1)) || at(i - 1)->pos == u"記号")) {
            edit()[i] = word(t.start, u"ね", u"助詞", u"終助詞", u"*", u"*", u"ね");
            continue;
        }
        // 触る+なっ+て (R101): なる never follows a verb's terminal form; there なって is the な that forbids and the
        // quotative って (触るなって言った), as 行く+な+って reads.
        // The same after すん, which MeCab then reads as 済む's te-form stem (気にすんなって: するなって).
        const bool sunNForm = t.surface == u"すん" && t.base == u"すむ" && t.cform == u"連用タ接続";
        if (t.pos == u"動詞" && (t.cform == u"基本形" || sunNForm) && isWord(at(i + 1)) && at(i + 1)->surface == u"なっ" &&
            at(i + 1)->base == u"なる" && isWord(at(i + 2)) && at(i + 2)->surface == u"て" && at(i + 2)->pos == u"助詞") {
            const int start = at(i + 1)->start;
            Token tte = word(start + 1, u"って", u"助詞", u"格助詞", u"*", u"*", u"って");
            tte.sub2 = u"連語";
            std::vector<Token>& words = edit();
            if (sunNForm) words[i] = word(t.start, u"すん", u"動詞", u"自立", u"サ変・スル", u"体言接続特殊", u"する");
            const auto from = words.begin() + static_cast<std::ptrdiff_t>(i + 1);
            words.erase(from, from + 2);
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         {word(start, u"な", u"助詞", u"終助詞", u"*", u"*", u"な"), tte});
            continue;
        }
        const Token* ne = at(i + 1);
        const size_t nee = neeTokens(current(), i + 1);
        const bool neKara = isWord(ne) && ne->pos == u"副詞" && ne->surface == u"ねから";
        if (nee == 0 && !isFinalNe(ne) && !neKara) continue;
        const Token* before = i > 0 ? at(i - 1) : nullptr;
        // A noun that is no pronoun (それじゃね says goodbye), a verb's continuative standing as one (嫌いじゃねえ), or
        // a verb's ん-form, its る said as the noun ん (ふざけんじゃねえ, R94).
        const bool afterNoun =
            isWord(before) &&
            ((before->pos == u"名詞" && before->sub1 != u"代名詞") ||
             (before->pos == u"動詞" &&
              (before->cform == u"連用形" || (before->cform == u"体言接続特殊" && before->surface.ends_with(u"ん")))));
        Token form = t;
        bool reread = true;
        if (t.pos == u"動詞" && t.ctype.starts_with(u"五段") && t.sub1 == u"自立" &&
            (t.cform == u"命令ｅ" || t.cform == u"仮定形") && endsInERow(t.surface)) {
            form.ctype = u"一段";
            form.cform = u"未然形";
            form.base = t.surface + u"る";
        } else if (t.pos == u"動詞" && (t.ctype == u"一段" || t.ctype == u"一段・クレル") && t.cform == u"連用形" &&
                   t.base != u"てる" && t.base != u"でる" &&
                   !(t.base == u"いる" && afterColloquialStem(current(), i))) {
            // (The continuative of てる is the te-form of ている said short: 書いててね; the い of 小っちゃいね an
            // adjective's ending.)
            form.cform = u"未然形";
        } else if (oracle_ && t.pos == u"動詞" && t.ctype.starts_with(u"五段") && t.cform == u"連用形" &&
                   oracle_->isOneStepVerb(t.surface + u"る", tokenReading(t) + u"ル")) {
            // 足り+ねー: MeCab's five-step 足る where the one-step 足りる is meant (足りない).
            form.ctype = u"一段";
            form.cform = u"未然形";
            form.base = t.surface + u"る";
        } else if (oracle_ && t.pos == u"名詞" && t.sub1 == u"接尾" && t.surface.size() == 1 &&
                   oracle_->isOneStepVerb(t.surface + u"る", tokenReading(t) + u"ル")) {
            // やる気+出+ねえ: MeCab's suffix 出 where the one-step 出る is meant (やる気出ない).
            form = word(t.start, t.surface, u"動詞", u"自立", u"一段", u"未然形", t.surface + u"る", tokenReading(t));
        } else if (t.pos == u"動詞" && t.ctype == u"一段" && t.sub1 == u"自立" && t.cform == u"仮定形" &&
                   t.surface.ends_with(u"れ") && t.surface.size() >= 2) {
            form.cform = u"未然形";
            form.base = t.surface + u"る";
        } else if (t.pos == u"動詞" && (t.ctype.starts_with(u"カ変") || t.ctype == u"サ変・スル") &&
                   t.cform == u"連用形") {
            form.cform = u"未然形";
            if (t.surface == u"来") form.reading = u"コ";
        } else if (t.pos == u"動詞" && t.ctype.starts_with(u"カ変") && t.cform == u"仮定形" && t.surface == u"来れ") {
            form = word(t.start, u"来れ", u"動詞", u"自立", u"一段", u"未然形", u"来れる", u"コレ");
        } else if (t.pos == u"動詞" && t.ctype == u"五段・ラ行" && t.cform == u"体言接続特殊" && t.surface.size() >= 2 &&
                   t.surface.back() == u'ん') {
            form.cform = u"未然特殊";
        } else if (const std::u16string_view ctype = kanaIrrealisType(t, before); !ctype.empty()) {
            // しら+ねえ: a kana noun (MeCab's しら, いか) in the a-row whose u-row form is a five-step verb, opening
            // its clause or after an adverb, a particle or a noun, is that verb's irrealis (知らねえ).
            const std::u16string base = t.surface.substr(0, t.surface.size() - 1) + uRowOf(t.surface.back());
            form = word(t.start, t.surface, u"動詞", u"自立", ctype, u"未然形", base, toKatakana(t.surface));
        } else if (t.pos == u"助動詞" && t.ctype == u"特殊・ジャ" && t.surface == u"じゃ" && afterNoun && nee > 0) {
            form = word(t.start, u"じゃ", u"助詞", u"副助詞", u"*", u"*", u"じゃ");
        } else if (((t.pos == u"形容詞" || t.pos == u"助動詞") && t.cform == u"連用テ接続") ||
                   (t.surface == u"じゃ" && afterNoun && (nee > 0 || neKara)) ||
                   (t.pos == u"動詞" && (t.cform == u"未然形" ||
                                         (t.cform == u"未然特殊" && t.surface.ends_with(u"ん"))))) {
            reread = false;
        } else {
            continue;
        }
        std::vector<Token>& words = edit();
        if (reread) words[i] = form;
        const int start = words[i + 1].start;
        const auto next = words.begin() + static_cast<std::ptrdiff_t>(i + 1);
        if (nee > 0) {
            const std::u16string surface = nee == 2 ? u"ねえ" : words[i + 1].surface;
            words.erase(next, next + static_cast<std::ptrdiff_t>(nee));
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i + 1), neeNai(start, surface));
        } else if (neKara) {
            *next = word(start, u"ね", u"助詞", u"終助詞", u"*", u"*", u"ね");
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i + 2),
                         word(start + 1, u"から", u"助詞", u"接続助詞", u"*", u"*", u"から"));
        }
    }
    if (changed) out = std::move(w);
    return changed;
}

}  // namespace morvane
