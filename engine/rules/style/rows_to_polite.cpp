// The conversion rows used when the polite style (です・ます) is chosen and a phrase ends in the plain style.
#include <algorithm>
#include <string>

#include "engine/dicstore/replace_data.h"

#include "engine/rules/style/style_converter.h"
#include "engine/rules/style/style_predicates.h"
#include "engine/text/morpheme_predicates.h"

namespace zmprf::style {

namespace {

using C = StyleConverter;

// The usual tail: last E, scan E+1, collecting.
SentenceTail tailOf(const C& c) { return SentenceTail(c.at(0), c.at(1), true); }

// ---- descriptor 0: plain imperatives ----

// 待ってくれ → 待ってください | 待って下さい. くれよ is くれ and the final particle よ, which the analyser reads as the
// written imperative's よ (くれる has none): the よ stays (待ってくださいよ).
bool rowB4(C& c) {
    if (c.isEndLastOfPhrase() && c.isNextHead20()) return c.suppress();
    const char16_t* yo = c.morphemeAt(0).text() == u"よ" ? u"よ" : u"";
    return c.replaceRange(c.at(-1), c.at(0), u"ください", yo) && c.replaceRange(c.at(-1), c.at(0), u"下さい", yo);
}

bool rowB5(C& c) {
    if (c.isEndLastOfPhrase() && c.isNextHead20()) return c.suppress();
    SentenceTail t = tailOf(c);
    if (c.morphemeAt(-1).text() == u"求") {
        if (isFinalParticleYo(*t.scan)) {
            t.text.clear();
            t.last = t.scan;
        }
        return c.replaceToTail(c.at(0), t, u"めなさい") && c.replaceToTail(c.at(0), t, u"めてください") &&
               c.replaceToTail(c.at(0), t, u"めて下さい");
    }
    return c.conjugateToTail(c.at(0), 0x80000000, u"なさい", t) &&
           c.conjugateToTail(c.at(0), 0x4000000, u"てください", t) &&
           c.conjugateToTail(c.at(0), 0x4000000, u"て下さい", t);
}

// ---- descriptor 1: other plain endings ----

// The analyser's ない (なかっ) after a noun or a particle (問題ない, 変更はない, 問題なかった) is the adjective ない,
// whose polite form is ありません (ありませんでした), as it is after が (時間がない). Not after a noun that makes one
// adjective with it (word id 0x43C3: だらしない, ぎこちない, 素っ気ない): だらしなかったです.
//
// The word before a ない (across phrases) that the analyser gives as a noun may be a verb it could not read: なる
// said short (なんない), a misspelt one the dictionary knows only as a replacement (気ずかなかった, 気づかなかった
// misspelt) or kana glued without a particle to a verb's stem or te-form (考え+らん+ない: 考えられない, 来て+くん+ない: 来てくれない).
// ありません would not be Japanese there; the verb's negative keeps its polite form 〜ないです.
bool verbMisreadAsNoun(const C& c, int k) {
    const Morpheme& before = c.morphemeAcross(k - 1);
    if (!hasBase8000(before)) return false;
    // なん+ない (仕事になんない, どうにもなんない): なる's ん-form, which the analyser gives as the noun なん before the
    // adjective ない, as the colloquial rule reads it (R21, R65); 何 never takes ない.
    if (before.text() == u"なん") return true;
    AddInfoSystemReplace replacement;
    if (before.getAddInfo(replacement)) return true;
    const std::u16string& text = before.text();
    const bool kana = !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t ch) {
        return (ch >= u'ぁ' && ch <= u'ゖ') || (ch >= u'ァ' && ch <= u'ヺ') || ch == u'ー';
    });
    const Morpheme& earlier = c.morphemeAcross(k - 2);
    const bool verbBefore = isCode591Group(earlier) ||
                            (has(earlier, kClassBase, 0x4000) && has(earlier, kClassConjugationType, 0xC000)) ||
                            (has(earlier, kClassBase, 0x1000) && !has(earlier, kClassConjugationForm, 0x0030));
    return kana && verbBefore;
}

// くん+ない after a te-form in one phrase (来てくんない): くれない with its れ said ん, whose polite form is くれません.
bool contractedKureru(const C& c, int k) {
    return c.morphemeAt(k - 1).text() == u"くん" && isCode591Group(c.morphemeAcross(k - 2));
}

bool bareNai(const C& c, int k) {
    const Morpheme& before = c.morphemeAcross(k - 1);
    return isCode348Group(c.morphemeAt(k)) && !has(before, kClassBase, 0x7104) && !before.hasWordId(0x43C3) &&
           !verbMisreadAsNoun(c, k);
}

// The question particle at k, or the よ after it: the polite question drops the よ of a rough one (本当なのかよ →
// 本当なのですか, never なのですかよ).
MorphemeCursor questionThroughYo(const C& c, int k) {
    const Morpheme& yo = c.morphemeAt(k + 1);
    return has(yo, kClassBase, 0x0200) && isFinalParticleYo(yo) ? c.at(k + 1) : c.at(k);
}

bool row9E(C& c) {
    const MorphemeCursor to = questionThroughYo(c, 1);
    return c.replaceRange(c.at(1), to, u"なのですか") && c.replaceRange(c.at(1), to, u"なのでしょうか");
}

bool row9F(C& c) {
    const MorphemeCursor to = questionThroughYo(c, 2);
    return c.replaceRange(c.at(2), to, u"なのですか") && c.replaceRange(c.at(2), to, u"なのでしょうか");
}

bool row9A(C& c) { return c.suppress(); }

bool rowA3(C& c) { return c.conjugateToTail(c.at(-1), 0x80000000, u"ましょうか", SentenceTail(c.at(1))); }

bool rowA1(C& c) { return c.replaceRange(c.at(1), c.at(1), u"でしょうか"); }

bool rowA2(C& c) { return c.replaceRange(c.at(2), c.at(2), u"でしょうか"); }

bool row98(C& c) {
    const SentenceTail t(c.at(1), c.at(2), true);
    return c.replaceToTail(c.at(1), t, u"のです") && c.finishTail(t);
}

// 本か, 静かか, 元気かい → 本ですか | 本でしょうか: the tail's question particle (かい too) becomes か.
bool row99(C& c) {
    const SentenceTail t(c.at(1), c.at(1), true);
    return c.replaceToTail(c.at(1), t, u"です") && c.replaceToTail(c.at(1), t, u"でしょう");
}

bool row6E(C& c) {
    const SentenceTail t = tailOf(c);
    return c.conjugateToTail(c.at(-2), 0x80000000, u"ませんでした", t) && c.finishTail(t);
}

bool row6F(C& c) {
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(-1), t, u"ありませんでした") && c.finishTail(t);
}

bool row71(C& c) {
    if (c.morphemeAt(-2).hasWordId(0x43C0) && verbMisreadAsNoun(c, -2)) {
        const SentenceTail t = tailOf(c);
        return c.replaceToTail(c.at(0), t, u"たです") && c.finishTail(t);
    }
    std::u16string s;
    if (!politeNegativeStem(c.morphemeAt(-2), s)) return false;
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(-2), t, (s + u"でした").c_str()) && c.finishTail(t);
}

bool row69(C& c) {
    const SentenceTail t = tailOf(c);
    return c.conjugateToTail(c.at(-3), 0x10000000, u"でした", t) && c.finishTail(t);
}

bool row68(C& c) {
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(-1), t, u"でした") && c.finishTail(t);
}

bool row64(C& c) {
    const SentenceTail t = tailOf(c);
    if (!c.conjugateToTail(c.at(-1), 0x80000000, u"ました", t)) return false;
    for (const std::u16string& kana : soundChangeKana(c.morphemeAt(-2), c.morphemeAt(-1))) {
        if (!c.replaceToTail(c.at(-1), t, (kana + u"ました").c_str())) return false;
    }
    const Morpheme& stem = c.morphemeAt(-2);
    if (stem.hasWordId(0x4345)) {
        if (has(stem, kClassConjugationType, 0x8000)) {
            if (!c.replaceToTail(c.at(-1), t, u"いました")) return false;
        } else if (has(stem, kClassConjugationType, 0x4000) && !stem.text().empty()) {
            const std::u16string text = stem.text().substr(0, stem.text().size() - 1) + u"きました";
            if (!c.replaceToTail(c.at(-2), t, text.c_str())) return false;
        } else {
            return false;
        }
    }
    return c.finishTail(t);
}

bool row65(C& c) {
    const SentenceTail t = tailOf(c);
    if (contractedKureru(c, -1)) return c.replaceToTail(c.at(-2), t, u"くれませんでした") && c.finishTail(t);
    if (bareNai(c, -1)) return c.replaceToTail(c.at(-1), t, u"ありませんでした") && c.finishTail(t);
    return c.replaceToTail(c.at(0), t, u"たです") && c.finishTail(t);
}

bool row66(C& c) {
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(-1), t, u"でした") && c.finishTail(t);
}

bool row67(C& c) {
    const SentenceTail t = tailOf(c);
    return c.conjugateToTail(c.at(-1), 0x10000000, u"でした", t) && c.finishTail(t);
}

// Where the sentence remarks (an adverb such as よく or いつも, a subject with が), な is the remark's and the
// statement is the only rewrite (いつも寝んな → いつも寝ませんね); elsewhere な forbids and only the prohibitions
// are offered (これ以上食べんな → 食べないでください …): a statement would change what the sentence says.
bool remarks(const C& c) { return !isFinalParticleYo(c.morphemeAt(2)) && c.remarkBeforeNa(); }

bool rowAB(C& c) {
    const SentenceTail t(c.at(1));
    // ませんね reads ん as a negation (まだ寝んな → まだ寝ませんね).
    if (remarks(c)) return c.replaceToTail(c.at(0), t, u"ませんね");
    for (const char16_t* text : {u"ないでください", u"ないで下さい", u"てはいけません", u"てはなりません"}) {
        if (!c.replaceToTail(c.at(0), t, text)) return false;
    }
    return true;
}

bool row78(C& c) {
    const SentenceTail t0(c.at(0), c.at(1), false);
    if ((t0.kind == SentenceTail::kTeOther || t0.kind == SentenceTail::kTeBeforeYoNe) &&
        isPlainAdjectiveStem(c.morphemeAt(-2))) {
        if (!c.at(2).isValid() && c.isNextHead20()) return c.suppress();
        return c.replaceRange(c.at(1), c.at(1), u"でください") && c.replaceRange(c.at(1), c.at(1), u"で下さい");
    }
    return c.conjugateToTail(c.at(-1), 0x80000000, u"ません", t0) && c.finishTail(t0);
}

bool row79(C& c) {
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(0), t, u"ありません") && c.finishTail(t);
}

bool row7B(C& c) {
    if (c.morphemeAt(-1).hasWordId(0x43C0) && verbMisreadAsNoun(c, -1)) {
        const SentenceTail t = tailOf(c);
        return c.conjugateToTail(c.at(0), 0x10000000, u"です", t) && c.finishTail(t);
    }
    std::u16string s;
    if (!politeNegativeStem(c.morphemeAt(-1), s)) return false;
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(-1), t, s.c_str()) && c.finishTail(t);
}

bool row87(C& c) { return c.conjugateToTail(c.at(-3), 0x40000000, u"でしょう", tailOf(c)); }

bool row86(C& c) { return c.replaceToTail(c.at(-1), tailOf(c), u"でしょう"); }

bool row82(C& c) {
    const SentenceTail t = tailOf(c);
    if (!c.conjugateToTail(c.at(-1), 0x80000000, u"ましょう", t)) return false;
    if (c.morphemeAt(-2).hasWordId(0x4340)) return c.replaceToTail(c.at(0), t, u"います");
    return true;
}

bool row83(C& c) { return c.conjugateToTail(c.at(-1), 0x40000000, u"でしょう", tailOf(c)); }

bool row84(C& c) { return c.replaceToTail(c.at(-1), tailOf(c), u"でしょう"); }

bool row97(C& c) {
    const SentenceTail t = tailOf(c);
    return c.conjugateToTail(c.at(-1), 0x80000000, u"ますまい", t) &&
           c.conjugateToTail(c.at(-1), 0x200000, u"ないでしょう", t);
}

// する with nothing before it in the phrase.
bool row91(C& c) {
    const SentenceTail t = tailOf(c);
    const bool na = !t.hasText && (t.kind == SentenceTail::kNa || t.kind == SentenceTail::kNaYo);
    const bool prohibitive = na && !(t.kind == SentenceTail::kNa && c.remarkBeforeNa());
    if (prohibitive) {
        for (const char16_t* text :
             {u"しないでください", u"しないで下さい", u"してはいけません", u"してはなりません"}) {
            if (!c.replaceRange(c.at(0), c.at(1), text)) return false;
        }
    }
    // します before the tail's ね reads な as a remark (いつもするな → いつもしますね); of a prohibition it would
    // make a statement.
    if (t.kind != SentenceTail::kNaYo && !prohibitive && !c.replaceToTail(c.at(0), t, u"します")) return false;
    // The five-step readings (すります, すらないでください of 擦る) are left out: the analyser gives 擦る as
    // a stem and its ending, so a whole する is always the verb する.
    return c.finishTail(t);
}

// A prohibitive な after the end word.
bool row92(C& c) {
    const SentenceTail t(c.at(1));
    // ますね reads な as a remark (よく食べるな → よく食べますね); after the ん the analyser reads for る
    // (椅子が足りんな) the remark is a negation (足りませんね).
    if (remarks(c))
        return c.conjugateToTail(c.at(0), 0x80000000, c.morphemeAt(0).text() == u"ん" ? u"ませんね" : u"ますね", t);
    if (!isAruStem(c.morphemeAt(-1)) && !isDearu(c.morphemeAt(0))) {
        if (!c.conjugateToTail(c.at(0), 0x200000, u"ないでください", t) ||
            !c.conjugateToTail(c.at(0), 0x200000, u"ないで下さい", t)) {
            return false;
        }
    }
    return c.conjugateToTail(c.at(0), 0x4000000, u"てはいけません", t) &&
           c.conjugateToTail(c.at(0), 0x4000000, u"てはなりません", t);
}

bool row90(C& c) {
    const SentenceTail t = tailOf(c);
    return c.conjugateToTail(c.at(-2), 0x10000000, u"です", t) && c.finishTail(t);
}

bool row8F(C& c) {
    const SentenceTail t = tailOf(c);
    return c.replaceToTail(c.at(0), t, u"です") && c.finishTail(t);
}

bool row8C(C& c) {
    const SentenceTail t = tailOf(c);
    const Morpheme& before = c.morphemeAt(-1);
    // 足りん, 分からん: the ん the analyser reads for a one-step verb's る stands for る only before の or な
    // (食べんの); elsewhere it is the negative, whose polite form is ません (足りません, never 足ります).
    if (c.morphemeAt(0).text() == u"ん") return c.conjugateToTail(c.at(0), 0x80000000, u"ません", t) && c.finishTail(t);
    if (before.text() == u"求") return c.replaceToTail(c.at(0), t, u"めます") && c.finishTail(t);
    if (!c.conjugateToTail(c.at(0), 0x80000000, u"ます", t)) return false;
    if (before.hasWordId(0x4340) && has(before, kClassConjugationRow, 0x8000)) {
        std::u16string text = before.text();
        const char16_t changed = text.empty() ? 0 : changeKanaDan(text.back(), 5, 2);
        if (changed == 0) return false;
        text.back() = changed;
        if (!c.replaceToTail(c.at(-1), t, (text + u"ましょう").c_str())) return false;
    }
    if (before.hasWordId(0x4341) && has(before, kClassConjugationRow, 0x8000)) {
        if (!c.replaceToTail(c.at(0), t, u"うです")) return false;
    }
    if (before.hasWordId(0x4342) || before.hasWordId(0x4344)) {
        if (has(before, kClassConjugationType, 0x4000)) {
            if (!c.replaceToTail(c.at(0), t, u"ります")) return false;
        } else if (has(before, kClassConjugationType, 0x8000)) {
            if (!c.replaceToTail(c.at(0), t, u"ます")) return false;
        } else {
            return false;
        }
    }
    return c.finishTail(t);
}

bool row8D(C& c) {
    const SentenceTail t = tailOf(c);
    // The copula じゃ of old speech (最後じゃ, 腕前じゃのう) is だ's: its polite form is です in its place (最後です),
    // never じゃです.
    if (c.morphemeAt(0).text() == u"じゃ" && isCode383Group(c.morphemeAt(0))) {
        // いいんじゃね？, 雨なんじゃねえ？: じゃ before ね or ねえ asking is じゃない said short (いいんじゃないですか),
        // never the copula's です (いいんですね).
        const std::u16string& after = c.morphemeAt(1).text();
        if (after == u"ね" || after == u"ねえ" || after == u"ねー" || after == u"ねぇ") return false;
        return c.replaceToTail(c.at(0), t, u"です") && c.finishTail(t);
    }
    if (bareNai(c, 0)) return c.replaceToTail(c.at(0), t, u"ありません") && c.finishTail(t);
    if (contractedKureru(c, 0)) return c.replaceToTail(c.at(-1), t, u"くれません") && c.finishTail(t);
    return c.conjugateToTail(c.at(0), 0x10000000, u"です", t) && c.finishTail(t);
}

bool rowA0(C& c) {
    const SentenceTail t = tailOf(c);
    if (!c.replaceToTail(c.at(0), t, u"そうです")) return false;
    const Morpheme& before = c.morphemeAt(-1);
    if (before.hasWordId(0x4341) && !has(before, kClassConjugationRow, 0x8000)) {
        return c.replaceToTail(c.at(0), t, u"そいます");
    }
    return true;
}

constexpr ConversionRow kImperativeRows[] = {
    makeRow(0xB4, rowB4, {{-1, isKure}}),
    makeRow(0xB5, rowB5, {{0, isConjTypeOther}}),
};

constexpr ConversionRow kPlainRows[] = {
    makeRow(0x9E, row9E, {{1, isNanoka}}),
    makeRow(0x9F, row9F, {{2, isNanoka}}),
    makeRow(0x9A, row9A, {{1, isAskingParticle}, {2, isNonFinalParticle}}),
    makeRow(0xA3, rowA3, {{0, isCode413to416}, {1, isKanaQuestion}}),
    makeRow(0xA1, rowA1, {{1, isKanaQuestion}}),
    makeRow(0xA2, rowA2, {{2, isKanaQuestion}}),
    makeRow(0x98, row98, {{1, isNoParticle}, {2, isFinalParticle}}),
    makeRow(0x99, row99, {{0, isNounOrNaStem}, {1, isAskingParticle}}),
    makeRow(0x6E, row6E, {{-2, isConjTypeOther}, {-1, isCode348Group}, {0, isCode399Group, 0x30}}),
    makeRow(0x6F, row6F, {{-2, testJoinAttributes}, {-1, isCode348Group}, {0, isCode399Group, 0x30}}),
    makeRow(0x70, row6F, {{-2, isConjType2000}, {-1, isCode348Group}, {0, isCode399Group, 0x30}}),
    makeRow(0x71, row71, {{-2, isNegativeWord}, {-1, hasBase1004}, {0, isCode399Group, 0x30}}),
    makeRow(0x69, row69, {{-3, testJoinAttributes}, {-2, isAruStem}, {0, isCode399Group, 0x30}}),
    makeRow(0x68, row68, {{-1, isDearu}, {0, isCode399Group, 0x30}}),
    makeRow(0x64, row64, {{-1, isConjTypeOther}, {0, isCode399Group, 0x30}}),
    makeRow(0x65, row65, {{-1, isConjType2000}, {0, isCode399Group, 0x30}}),
    makeRow(0x66, row66, {{-1, isCode383Group}, {0, isCode399Group, 0x30}}),
    makeRow(0x67, row67, {{-1, testJoinAttributes}, {0, isCode399Group, 0x30}}),
    makeRow(0xAB, rowAB, {{-2, isPlainAdjVerb}, {0, isNAux}, {1, isNaFinal}}),
    makeRow(0x78, row78, {{-1, isConjTypeOther}, {0, isCode348Group, 0x30}}),
    makeRow(0x79, row79, {{-1, testJoinAttributes}, {0, isCode348Group, 0x30}}),
    makeRow(0x7A, row79, {{-1, isConjType2000}, {0, isCode348Group, 0x30}}),
    makeRow(0x7B, row7B, {{-1, isNegativeWord}, {0, hasBase1004, 0x30}}),
    makeRow(0x7C, row78, {{-1, isConjTypeOther}, {0, isCode407Group, 0x30}}),
    makeRow(0x87, row87, {{-3, testJoinAttributes}, {-2, isAruStem}, {0, isCode413Group, 0x30}}),
    makeRow(0x86, row86, {{-1, isDearu}, {0, isCode413Group, 0x30}}),
    makeRow(0x82, row82, {{-1, isConjTypeOther}, {0, isCode413to416, 0x30}}),
    makeRow(0x83, row83, {{-1, isConjType2000}, {0, isCode413Group, 0x30}}),
    makeRow(0x84, row84, {{-1, isCode383Group}, {0, isCode413Group, 0x30}}),
    makeRow(0x85, row83, {{-1, testJoinAttributes}, {0, isCode413Group, 0x30}}),
    makeRow(0x97, row97, {{-1, nullptr, 0, isPresent}, {0, isCode417Group, 0x30}}),
    makeRow(0x91, row91, {{-1, nullptr, 0, isAbsent}, {0, isSuru, 0x30}}),
    makeRow(0x92, row92, {{-1, isPlainAdjectiveStem}, {0, isConjTypeOther, 0x30}, {1, isNaParticle}}),
    makeRow(0x90, row90, {{-2, testJoinAttributes}, {-1, isAruStem}, {0, nullptr, 0x30, isPresent}}),
    makeRow(0x8F, row8F, {{0, isDearu, 0x30}}),
    makeRow(0x8C, row8C, {{0, isConjTypeOther, 0x30}}),
    makeRow(0x8D, row8D, {{0, isConjType2000, 0x30}}),
    makeRow(0x8E, row8D, {{0, testJoinAttributes, 0x30}}),
    makeRow(0xA0, rowA0, {{0, isSouWord}}),
};

}  // namespace

std::span<const ConversionRow> imperativeToPoliteRows() { return kImperativeRows; }
std::span<const ConversionRow> plainToPoliteRows() { return kPlainRows; }

}  // namespace zmprf::style
