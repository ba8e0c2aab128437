// The conversion rows used when the plain style (だ・である) is chosen and a phrase ends in the polite style.
#include <string>

#include "engine/foundation/pos_codes.h"
#include "engine/rules/style/style_converter.h"
#include "engine/rules/style/style_predicates.h"
#include "engine/text/morpheme_predicates.h"

namespace zmprf::style {

namespace {

using C = StyleConverter;

// The tail to p whose text is the plain negative: "ない", or "なくて" taking a following で along.
SentenceTail negativeTail(const MorphemeCursor& p) {
    SentenceTail t(p);
    const Morpheme& after = p.at(1);
    if (has(after, kClassBase, 0x0200) && after.text() == u"で") {
        t.last = p + 1;
        t.text = u"なくて";
    } else {
        t.text = u"ない";
    }
    return t;
}

// Replaces from..to by each text in turn, stopping at the first that gives nothing.
bool replaceEach(C& c, int from, int to, std::initializer_list<const char16_t*> texts) {
    for (const char16_t* text : texts) {
        if (!c.replaceRange(c.at(from), c.at(to), text)) return false;
    }
    return true;
}

// Runs the re-segmentation retry of the row's own action.
bool retry(C& c, int k, RowAction self) { return c.retrySplit(c.at(k), self); }

// The ね after the end word goes into the rewrite; よ asks for the imperative before よ.
struct ImperativeTarget {
    int last = 0;
    std::uint32_t form = 4;
};

ImperativeTarget imperativeTarget(const C& c) {
    ImperativeTarget target;
    if (isFinalParticleYo(c.morphemeAt(1))) {
        target.form = 0x40000;
    } else if (isNe(c.morphemeAt(1))) {
        target.last = 1;
    }
    return target;
}

// ---- descriptor 2: polite imperatives ----

// お越し and おいで before ください are honorific words for coming, not お and 越す or いでる (越してくれ, おいでくれ):
// the request has no plain candidate.
bool honorificComing(const C& c) {
    std::u16string before;
    for (int k = -5; k <= 0; ++k) before += c.morphemeAt(k).text();
    for (const char16_t* w : {u"お越しくださ", u"おいでくださ", u"お出でくださ", u"お越し下さ", u"おいで下さ"}) {
        if (before.find(w) != std::u16string::npos) return true;
    }
    return false;
}

// A polite request: the くれ form, then the imperative (お読みください → 読んでくれ | 読め).
bool rowFA(C& c) {
    if (honorificComing(c)) return c.replaceRange(c.at(-1), c.at(0), nullptr);
    c.dropPrefix();
    const SentenceTail t(c.at(0));
    return c.conjugateToTail(c.at(-2), 0x4000000, u"てくれ", t) && c.conjugateToTail(c.at(-2), 4, u"", t);
}

// ご確認してください → 確認してくれ | 確認せよ | 確認しろ; せ before a final よ.
bool rowFB(C& c) {
    c.dropPrefix();
    const char16_t* imperative = isFinalParticleYo(c.morphemeAt(1)) ? u"せ" : u"せよ";
    return c.replaceRange(c.at(-1), c.at(0), u"くれ") && c.replaceRange(c.at(-3), c.at(0), imperative) &&
           c.replaceRange(c.at(-3), c.at(0), u"しろ");
}

// ご確認ください → 確認してくれ | 確認せよ | 確認しろ. A verbal noun the analyser gives with its お as one word
// (お問い合わせ) takes no して (お問い合わせしてくれ): no candidate, as after a noun (requestAfter).
bool rowFC(C& c) {
    if (const std::u16string& noun = c.morphemeAt(-1).text();
        noun.size() >= 3 && (noun[0] == u'お' || noun[0] == u'御')) {
        return c.replaceRange(c.at(-1), c.at(0), nullptr);
    }
    c.dropPrefix();
    const char16_t* imperative = isFinalParticleYo(c.morphemeAt(1)) ? u"せ" : u"せよ";
    return c.replaceRange(c.at(-1), c.at(0), u"してくれ") && c.replaceRange(c.at(-1), c.at(0), imperative) &&
           c.replaceRange(c.at(-1), c.at(0), u"しろ");
}

// 行かないでください → 行かないでくれ | 行くな; a ね after ください goes into the rewrite.
bool rowF3(C& c) {
    const int p = isNe(c.morphemeAt(1)) ? 1 : 0;
    const SentenceTail t(c.at(p));
    return c.replaceRange(c.at(-1), c.at(p), u"くれ") && c.conjugateToTail(c.at(-4), 0x20, u"な", t);
}

// 読んでください → 読んでくれ | 読め.
bool rowF0(C& c) {
    if (honorificComing(c)) return c.replaceRange(c.at(-1), c.at(0), nullptr);
    const ImperativeTarget target = imperativeTarget(c);
    const SentenceTail t(c.at(target.last));
    return c.replaceRange(c.at(-1), c.at(target.last), u"くれ") && c.conjugateToTail(c.at(-3), target.form, u"", t);
}

bool rowF1(C& c) {
    if (honorificComing(c)) return c.replaceRange(c.at(-1), c.at(0), nullptr);
    c.dropPrefix();
    const ImperativeTarget target = imperativeTarget(c);
    const SentenceTail t(c.at(target.last));
    return c.conjugateToTail(c.at(-2), 0x4000000, u"てくれ", t) && c.conjugateToTail(c.at(-2), target.form, u"", t);
}

// ください after a noun: after a verbal noun it takes して (以下を参照ください → 参照してくれ | 参照せよ | 参照しろ);
// after an adverb or a quantity (its nominal class 0x800: お茶を一杯ください, 本を一冊下さい) it gives くれ; after
// another noun (マニュアルをご覧ください) no rewrite of ください alone makes a sentence (ご覧くれ), so there is no
// candidate. A verbal noun the analyser gives with its honorific お as one word (お知らせ, お問い合わせ) takes
// no して either (お知らせしてくれ, お知らせせよ): no candidate.
bool requestAfter(C& c, const Morpheme& before, int p) {
    if (isBase8000And4000Conj440(before)) {
        const std::u16string& noun = before.text();
        if (noun.size() >= 2 && (noun[0] == u'お' || noun[0] == u'御')) return c.replaceRange(c.at(-1), c.at(p), nullptr);
        const char16_t* imperative = isFinalParticleYo(c.morphemeAt(1)) ? u"せ" : u"せよ";
        return c.replaceRange(c.at(-1), c.at(p), u"してくれ") && c.replaceRange(c.at(-1), c.at(p), imperative) &&
               c.replaceRange(c.at(-1), c.at(p), u"しろ");
    }
    if (hasBase8000(before) && !has(before, kClassTaigen, 0x0800)) return c.replaceRange(c.at(-1), c.at(p), nullptr);
    return c.replaceRange(c.at(-1), c.at(p), u"くれ");
}

// 水をください → くれ. A ください that the analyser puts in a phrase of its own right after a noun reads with that
// noun (requestAfter).
bool rowF2(C& c) {
    const int p = isNe(c.morphemeAt(1)) ? 1 : 0;
    if (c.at(-2).isValid()) return c.replaceRange(c.at(-1), c.at(p), u"くれ");
    // お+問い合わせ | ください: a verbal noun after the honorific prefix in the phrase before takes no して, as お知らせ
    // written as one word takes none (お問い合わせしてくれ would keep the お of respect in a plain request): no candidate.
    if (isBase8000And4000Conj440(c.lastMorphemeBefore()) && isCode95Group(c.morphemeAcross(-3))) {
        return c.replaceRange(c.at(-1), c.at(p), nullptr);
    }
    return requestAfter(c, c.lastMorphemeBefore(), p);
}

// ---- descriptor 3: other polite endings ----

bool row104(C& c) { return c.conjugateToTail(c.at(-3), 0x20, u"", SentenceTail(c.at(0))); }
bool row105(C& c) { return c.conjugateToTail(c.at(-4), 0x8000000, u"", SentenceTail(c.at(-1))); }
bool row106(C& c) { return c.conjugateToTail(c.at(-3), 0x4000000, u"", SentenceTail(c.at(0))); }
bool row107(C& c) { return c.conjugateToTail(c.at(-4), 0x200000, u"", negativeTail(c.at(0))); }
bool row108(C& c) { return c.conjugateToTail(c.at(-6), 0x200000, u"なかっ", SentenceTail(c.at(-1))); }

bool row109(C& c) {
    const SentenceTail t(c.at(-1));
    return c.conjugateToTail(c.at(-4), 0x20, u"だろ", t) && c.conjugateToTail(c.at(-4), 0x20, u"であろ", t) &&
           c.conjugateToTail(c.at(-4), 0x1000000, u"", t);
}

bool row10A(C& c) { return c.replaceRange(c.at(-2), c.at(0), u"ある"); }
bool row10B(C& c) { return c.replaceRange(c.at(-3), c.at(-1), u"あっ"); }
bool row10C(C& c) { return c.replaceRange(c.at(-2), c.at(0), u"あっ"); }
bool row10D(C& c) { return c.replaceToTail(c.at(-3), negativeTail(c.at(0)), u""); }
bool row10E(C& c) { return c.replaceRange(c.at(-5), c.at(-1), u"なかっ"); }
bool row10F(C& c) { return replaceEach(c, -3, -1, {u"あるだろ", u"あろ"}); }

// A particle that follows only an attributive: the nominal の and the final の (会場ですのね → 会場なのね), the
// conjunctive ので and のに. Before it the plain copula is な.
bool takesAttributive(const Morpheme& m) {
    return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0xC400) && has(m, kClassConjugationForm, 0x0010) &&
           !has(m, kClassConjugationForm, 0x0020);
}

// 静かでございます → 静かだ | 静かである. Before a particle that asks the copula goes (会場でございますか →
// 会場か, never 会場だか), and before one that follows only an attributive it is な (会場でございますの → 会場なの).
bool row110(C& c) {
    const SentenceTail t(c.at(0));
    const Morpheme& next = c.morphemeAt(1);
    const char16_t* x = isAskingParticle(next)                                ? u""
                        : takesAttributive(next)                              ? u"な"
                        : has(c.morphemeAt(0), kClassConjugationForm, 0x0020) ? u"だ"
                                                                              : u"な";
    return c.conjugateToTail(c.at(-3), 1, x, t) && c.conjugateToTail(c.at(-3), 1, u"である", t);
}

bool row111(C& c) {
    const SentenceTail t(c.at(-1));
    return c.conjugateToTail(c.at(-4), 1, u"だっ", t) && c.conjugateToTail(c.at(-4), 1, u"であっ", t);
}

bool row112(C& c) {
    const std::u16string next = c.morphemeAt(1).text();
    return c.conjugateToTail(c.at(-3), 0x4000000, next.c_str(), SentenceTail(c.at(1))) &&
           c.conjugateToTail(c.at(-3), 1, u"であっ", SentenceTail(c.at(0)));
}

bool row115(C& c) {
    const SentenceTail t(c.at(-1));
    return c.conjugateToTail(c.at(-4), 1, u"だろ", t) && c.conjugateToTail(c.at(-4), 1, u"であろ", t) &&
           c.conjugateToTail(c.at(-4), 1, u"であるだろ", t);
}

bool row116(C& c) { return c.replaceRange(c.at(-2), c.at(0), u""); }
bool row117(C& c) { return c.replaceRange(c.at(-3), c.at(0), u""); }

// ですから → だから, ですので → なので.
bool rowE7(C& c) {
    const Morpheme& e = c.morphemeAt(0);
    if (e.text().size() < 2) return false;
    const std::u16string text = (e.hasWordId(0x4380) ? u"だ" : u"な") + e.text().substr(2);
    return c.replaceRange(c.at(0), c.at(0), text.c_str());
}

bool rowCC(C& c) {
    const SentenceTail t(c.at(-1));
    return c.conjugateToTail(c.at(-4), 0x200000, u"ないだろ", t) &&
           c.conjugateToTail(c.at(-4), 0x200000, u"ないであろ", t) && retry(c, -5, rowCC);
}

// Whether the two morphemes from k on are す and い: the apology すいません, which the analyser reads as the verb
// 吸う in kana. Its plain form is すまない; すわない (吸わない) would be another word.
bool apologySui(const C& c, int k) { return c.morphemeAt(k).text() == u"す" && c.morphemeAt(k + 1).text() == u"い"; }

bool rowCA(C& c) {
    const SentenceTail t(c.at(-1));
    if (apologySui(c, -5)) return c.replaceRange(c.at(-4), c.at(-1), u"まなかっ");
    return c.conjugateToTail(c.at(-4), 0x200000, u"なかっ", t) && retry(c, -5, rowCA);
}

// すみません → すまない, すいません → すまない: the apology's plain form. (すわない would be 吸わない, another word.)
bool sumimasen(C& c, int k, const char16_t* negative) {
    const std::u16string first = c.morphemeAt(k).text().substr(0, 1) + negative;
    return c.replaceRange(c.at(k), c.at(0), first.c_str());
}

bool rowC8(C& c) { return sumimasen(c, 0, u"まない"); }
bool rowC9(C& c) { return sumimasen(c, -2, u"まなかった"); }

// です after a past form or an adjective (行ったです, 寒いです, ないです): the plain form drops です.
bool rowD2(C& c) { return c.replaceRange(c.at(0), c.at(0), u""); }

// Whether the morpheme k places from the end word is the ん of an explanation (行くんです, 行くんでした): the particle
// ん, or the ん the analyser takes for the negative after a verb's terminal form, which the negative never follows.
bool explanatoryN(const C& c, int k) {
    const Morpheme& m = c.morphemeAt(k);
    if (isParticleN(m)) return true;
    const Morpheme& before = c.morphemeAt(k - 1);
    return m.text() == u"ん" && has(m, kClassBase, 0x0100) && has(before, kClassBase, 0x1000) &&
           has(before, kClassConjugationForm, 0x0030);
}

// Whether the morpheme is a word the copula な can follow: a noun that is no adverb, or a na-adjective stem.
bool takesCopula(const Morpheme& m) {
    return (hasBase8000(m) && !has(m, kClassTaigen, 0x0800)) ||
           (has(m, kClassBase, 0x4000) && has(m, kClassConjugationType, 0x1000));
}

// です before a final particle. Before a particle that asks: 本ですか → 本か | 本であるか, 静かですか → 静かか |
// 静かであるか, 行くのですか → 行くのか, 行くんですか → 行くのか, 静かなんですか → 静かなのか; なん with no word
// before it that the copula な follows is 何 (これはいったいなんですか → なにか).
bool rowD6(C& c) {
    const Morpheme& before = c.morphemeAt(-1);
    const Morpheme& next = c.morphemeAt(1);
    if (isAskingParticle(next)) {
        if (before.text() == u"なん") {
            const bool particle = has(before, kClassBase, 0x0200) && has(before, kClassParticle, 0x4000);
            return c.replaceRange(c.at(-1), c.at(0), particle ? u"なの" : u"なに");
        }
        if (explanatoryN(c, -1)) {
            const bool what = c.morphemeAt(-2).text() == u"な" && !takesCopula(c.morphemeAt(-3));
            return what ? c.replaceRange(c.at(-2), c.at(0), u"なに") : c.replaceRange(c.at(-1), c.at(0), u"の");
        }
        if (!c.replaceRange(c.at(0), c.at(0), u"")) return false;
        return !takesCopula(before) || c.replaceRange(c.at(0), c.at(0), u"である");
    }
    const char16_t* text = nullptr;
    if (has(next, kClassConjugationForm, 0x0020)) {
        text = u"だ";
    } else if (has(next, kClassConjugationForm, 0x0010)) {
        text = u"な";
    } else {
        return false;
    }
    return c.replaceRange(c.at(0), c.at(0), text);
}

// です before a conjunctive particle. Opening the sentence (ですけど、 ですので、) it is a conjunction whose plain
// form is だけど, なので alone (であるけど is none).
bool rowD7(C& c) {
    const bool n = explanatoryN(c, -1);
    const int f = n ? -1 : 0;
    const Morpheme& next = c.morphemeAt(1);
    if (!c.at(-1).isValid() && &c.lastMorphemeBefore() == &NullMorpheme::instance()) {
        return c.replaceRange(c.at(0), c.at(0), has(next, kClassConjugationForm, 0x0020) ? u"だ" : u"な");
    }
    if (has(next, kClassConjugationForm, 0x0020)) {
        if (n) {
            return c.replaceRange(c.at(0), c.at(0), u"だ") && replaceEach(c, f, 0, {u"のだ", u"のである"});
        }
        return replaceEach(c, f, 0, {u"だ", u"である"});
    }
    if (has(next, kClassConjugationForm, 0x0010)) {
        if (n) return c.replaceRange(c.at(f), c.at(0), u"");  // …んですので → …ので
        return replaceEach(c, f, 0, {u"な", u"である"});
    }
    if (has(c.morphemeAt(0), kClassConjugationForm, 0x0040)) {
        return c.replaceRange(c.at(f), c.at(0), n ? u"のであっ" : u"であっ");
    }
    return true;
}

// 本です → 本だ | 本である; before the nominal の the copula is な (本ですのね → 本なのね).
bool rowD4(C& c) {
    if (explanatoryN(c, -1)) {
        return c.replaceRange(c.at(0), c.at(0), u"だ") && replaceEach(c, -1, 0, {u"のだ", u"のである"});
    }
    return replaceEach(c, 0, 0, {takesAttributive(c.morphemeAt(1)) ? u"な" : u"だ", u"である"});
}

bool rowD5(C& c) {
    if (explanatoryN(c, -2)) {
        return c.replaceRange(c.at(-1), c.at(-1), u"だっ") && replaceEach(c, -2, -1, {u"のだっ", u"のであっ"});
    }
    return replaceEach(c, -1, -1, {u"だっ", u"であっ"});
}

// Whether the morpheme is the い-adjective stem of an adjective followed by です (base 0x2000, type 0x10).
bool adjectiveLike(const Morpheme& m) { return has(m, kClassBase, 0x2000) && has(m, kClassConjugationType, 0x0010); }

bool rowD8(C& c) {
    const SentenceTail t = negativeTail(c.at(0));
    if (apologySui(c, -3)) return c.replaceToTail(c.at(-2), t, u"ま");
    if (!c.conjugateToTail(c.at(-2), 0x200000, u"", t)) return false;
    if (adjectiveLike(c.morphemeAt(-3)) && !c.replaceToTail(c.at(-1), t, u"い")) return false;
    return retry(c, -3, rowD8);
}

bool rowDA(C& c) {
    const std::u16string next = c.morphemeAt(1).text();
    if (!c.conjugateToTail(c.at(-1), 0x4000000, next.c_str(), SentenceTail(c.at(1)))) return false;
    if (adjectiveLike(c.morphemeAt(-2)) && !c.replaceRange(c.at(0), c.at(0), u"い")) return false;
    return retry(c, -2, rowDA);
}

bool rowE8(C& c) {
    const std::u16string past = c.morphemeAt(0).text();
    if (!c.conjugateToTail(c.at(-2), 0x8000000, past.c_str(), SentenceTail(c.at(0)))) return false;
    if (adjectiveLike(c.morphemeAt(-3)) && !c.replaceRange(c.at(-1), c.at(-1), u"い")) return false;
    return retry(c, -3, rowE8);
}

bool rowDC(C& c) {
    if (!c.conjugateToTail(c.at(-1), 0x20, u"", SentenceTail(c.at(0)))) return false;
    if (adjectiveLike(c.morphemeAt(-2)) && !c.replaceRange(c.at(0), c.at(0), u"いる")) return false;
    return retry(c, -2, rowDC);
}

bool rowE3(C& c) {
    const SentenceTail t(c.at(-1));
    return c.conjugateToTail(c.at(-3), 0x40000000, u"だろ", t) &&
           c.conjugateToTail(c.at(-3), 0x40000000, u"であろ", t) && retry(c, -4, rowE3);
}

bool rowDD(C& c) { return c.conjugateToTail(c.at(-2), 0x1000000, u"う", SentenceTail(c.at(0))) && retry(c, -3, rowDD); }

bool rowDE(C& c) { return replaceEach(c, -1, -1, {u"だろ", u"であろ"}) && retry(c, -3, rowDE); }

bool rowDF(C& c) {
    return replaceEach(c, -1, -1, {u"だろ", u"であろ"}) &&
           c.conjugateToTail(c.at(-2), 0x1000000, u"", SentenceTail(c.at(-1)));
}

bool rowE0(C& c) { return replaceEach(c, -1, 0, {u"だろう", u"であろう"}); }
bool rowE1(C& c) { return replaceEach(c, -1, -1, {u"だろ", u"であろ", u"ろ"}) && retry(c, -4, rowE1); }
bool rowE2(C& c) { return replaceEach(c, -1, -1, {u"だろ", u"であろ"}); }

bool rowE6(C& c) { return c.conjugateToTail(c.at(-2), 0x100000, u"", SentenceTail(c.at(-1))) && retry(c, -3, rowE6); }

constexpr ConversionRow kImperativeRows[] = {
    makeRow(0xFA, rowFA, {{-4, isCode95Group}, {-2, isConjTypeOther, 0x40}, {-1, isBase2000Id1301}}),
    makeRow(0xFB, rowFB,
            {{-5, isCode95Group},
             {-4, isBase8000And4000Conj440},
             {-3, isConj440, 0x40},
             {-2, isHinCodeIn591Set},
             {-1, isBase2000Id1301}}),
    makeRow(0xFC, rowFC, {{-3, isCode95Group}, {-2, isBase8000And4000Conj440}, {-1, isBase2000Id1301}}),
    makeRow(0xF3, rowF3, {{-3, isCode348Group}, {-2, isHinCodeIn591Set}, {-1, isBase2000Id1301}}),
    makeRow(0xF0, rowF0, {{-3, isConjTypeOther}, {-2, isHinCodeIn591Set}, {-1, isBase2000Id1301}}),
    makeRow(0xF1, rowF1, {{-2, isConjTypeOther}, {-1, isBase2000Id1302}}),
    makeRow(0xF2, rowF2, {{-1, isBase4000Id1301}}),
};

// The six rows of a polite ending after ござ, by what stands before ござ.
#define GOZARU_ROWS(first, test, a, b, c, d, e)                                                                \
    makeRow(first + 0, a, {{-3, test}, {-2, isCode758}, {0, isCode389Group, 0x30}}),                           \
        makeRow(first + 1, b, {{-4, test}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode399Group}}),       \
        makeRow(first + 2, c, {{-3, test}, {-2, isCode758}, {0, isCode389Group}, {1, isCode591Group}}),        \
        makeRow(first + 3, d, {{-4, test}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode407Group, 0x30}}), \
        makeRow(first + 4, e,                                                                                  \
                {{-6, test},                                                                                   \
                 {-5, isCode758},                                                                              \
                 {-3, isCode389Group},                                                                         \
                 {-2, isCode407Group},                                                                         \
                 {-1, hasWordId1107},                                                                          \
                 {0, isCode399Group}})

constexpr ConversionRow kPoliteRows[] = {
    GOZARU_ROWS(0x104, isConjType2000, row104, row105, row106, row107, row108),
    makeRow(0x109, row109, {{-4, isConjType2000}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode413Group}}),
    GOZARU_ROWS(0x10A, isHinCodeIn591Set, row10A, row10B, row10C, row10D, row10E),
    makeRow(0x10F, row10F, {{-4, isHinCodeIn591Set}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode413Group}}),
    GOZARU_ROWS(0x110, testJoinAttributes, row110, row111, row112, row107, row108),
    makeRow(0x115, row115, {{-4, testJoinAttributes}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode413Group}}),
    makeRow(0x116, row116, {{-3, hasTaigen40}, {-2, isCode758}, {0, isCode389Group}}),
    makeRow(0x117, row117, {{-4, hasTaigen40}, {-3, isCode758}, {-1, isCode389Group}, {0, isCode399Group}}),
    GOZARU_ROWS(0x118, hasBase200, row10A, row10B, row10C, row10D, row10E),
    makeRow(0xE7, rowE7, {{0, hasWordId4380}}),
    makeRow(
        0xCC, rowCC,
        {{-4, isConjTypeOther}, {-3, isCode389Group}, {-2, isCode407Group}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(
        0xCA, rowCA,
        {{-4, isConjTypeOther}, {-3, isCode389Group}, {-2, isCode407Group}, {-1, hasWordId1107}, {0, isCode399Group}}),
    makeRow(0xC8, rowC8, {{0, isSumimasen}}),
    makeRow(0xC9, rowC9, {{-2, isSumimasen}, {-1, hasWordId1107}, {0, isCode399Group}}),
    makeRow(0xD2, rowD2, {{-1, isCode399Group}, {0, hasWordId1107, 0x7C}}),
    makeRow(0xD3, rowD2, {{-1, isConjType2000}, {0, hasWordId1107, 0x7C}}),
    makeRow(0xD6, rowD6, {{0, hasWordId1107, 0x7C}, {1, isFinalParticle}}),
    makeRow(0xD7, rowD7, {{0, hasWordId1107, 0x7C}, {1, isParticle8000}}),
    makeRow(0xD4, rowD4, {{0, hasWordId1107, 0x7C}}),
    makeRow(0xD5, rowD5, {{-1, hasWordId1107}, {0, isCode399Group}}),
    makeRow(0xD8, rowD8, {{-2, isConjTypeOther}, {-1, isCode389Group}, {0, isCode407Group, 0x30}}),
    // ましたり as まして: the たり of 読みましたり joins the form て joins (読んだり).
    makeRow(0xDA, rowDA, {{-1, isConjTypeOther}, {0, isCode389Group}, {1, isTeOrTari}}),
    makeRow(0xE8, rowE8, {{-2, isConjTypeOther}, {-1, isCode389Group}, {0, isCode399Group}}),
    makeRow(0xDC, rowDC, {{-1, isConjTypeOther}, {0, isCode389Group, 0x7C}}),
    makeRow(0xE3, rowE3, {{-3, isConjTypeOther}, {-2, isCode389Group}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xDD, rowDD, {{-2, isConjTypeOther}, {-1, isCode389Group}, {0, isCode413Group}}),
    makeRow(0xDE, rowDE, {{-2, isConjTypeOther}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xDF, rowDF, {{-2, isConjType2000}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xE0, rowE0, {{-2, testJoinAttributes}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xE1, rowE1, {{-2, isCode399Group}, {-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xE2, rowE2, {{-1, hasWordId1107}, {0, isCode413Group}}),
    makeRow(0xE6, rowE6, {{-1, isCode389Group}, {0, isCode417Group}}),
};

#undef GOZARU_ROWS

}  // namespace

std::span<const ConversionRow> imperativeToPlainRows() { return kImperativeRows; }

bool requestAfterNoun(StyleConverter& c) {
    const Morpheme& before = c.morphemeAt(-2);
    // A noun or a suffix (the counter of 一冊) before it.
    if (!c.morphemeAt(-1).hasWordId(0x1301) || !has(before, kClassBase, 0x8400)) return false;
    const int p = isNe(c.morphemeAt(1)) ? 1 : 0;
    // A verbal noun at the end of a compound or after の (ネットワークの設定参照下さい, the analyser's phrase 設定
    // before it) is a noun phrase: して after it would leave the modifier before a verb.
    const Morpheme& previous = c.lastMorphemeBefore();
    const bool modified =
        c.at(-3).isValid() || previous.posCode() == pos::kParticleNo || has(previous, kClassBase, 0x8400);
    if (isBase8000And4000Conj440(before) && modified) return c.replaceRange(c.at(-1), c.at(p), nullptr);
    return requestAfter(c, before, p);
}
std::span<const ConversionRow> politeToPlainRows() { return kPoliteRows; }

}  // namespace zmprf::style
