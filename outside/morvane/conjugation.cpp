// Conjugated words: verbs and adjectives become a stem and an ending, auxiliaries one code per surface
// form; with the re-segmentations ら-less potentials, さ-insertion, volitional よう and ない after
// く/で.
#include <algorithm>
#include <string>

#include "outside/morvane/converter.h"
#include "outside/morvane/converter_context.h"
#include "outside/morvane/mapping_tables.h"
#include "outside/morvane/text_util.h"

namespace morvane {

namespace {

constexpr int kNoEnding = -1;

bool endsWith(std::u16string_view s, std::u16string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
bool startsWith(std::u16string_view s, std::u16string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// Five-step rows: IPADIC conjugation type → row index (A わ … I ら) and the independent stem code.
struct GodanRow {
    std::u16string_view ctype;
    int row;
    int stemCode;
    int auxStemCode;
};
constexpr GodanRow kGodanRows[] = {
    {u"五段・ワ行促音便", 0, 695, 722}, {u"五段・ワ行ウ音便", 0, 719, 722},     {u"五段・カ行イ音便", 1, 697, 724},
    {u"五段・カ行促音便", 1, 720, 731}, {u"五段・カ行促音便ユク", 1, 720, 731}, {u"五段・ガ行", 2, 699, 735},
    {u"五段・サ行", 3, 701, 725},       {u"五段・タ行", 4, 703, 737},           {u"五段・ナ行", 5, 705, 738},
    {u"五段・バ行", 6, 707, 739},       {u"五段・マ行", 7, 709, 740},           {u"五段・ラ行", 8, 711, 729},
    {u"五段・ラ行特殊", 8, 721, 732},   {u"五段・ラ行アル", 8, 713, 729},
};

// The stem code of the independent five-step verb `base`, which ends in `last` (う く ぐ す つ ぬ ぶ む る).
int godanStemOf(std::u16string_view base, char16_t last) {
    if (base == u"行く" || base == u"往く" || base == u"逝く" || base == u"いく" || base == u"ゆく") return 720;
    static constexpr std::u16string_view kLast = u"うくぐすつぬぶむる";
    static constexpr int kStem[] = {695, 697, 699, 701, 703, 705, 707, 709, 711};
    const size_t k = kLast.find(last);
    return k == std::u16string_view::npos ? 0 : kStem[k];
}

const GodanRow* godanRow(std::u16string_view ctype) {
    for (const auto& r : kGodanRows) {
        if (r.ctype == ctype) return &r;
    }
    return nullptr;
}

// Sound-changed continuative endings (%5U).
int soundChangeEnding(std::u16string_view ending) {
    if (ending == u"い") return 831;
    if (ending == u"ん") return 833;
    if (ending == u"っ") return 834;
    if (ending == u"う") return 835;
    return 0;
}

// Ending code of a five-step verb; base is the first code of the row's % group.
int godanEnding(int base, std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending.empty()) return kNoEnding;
    if (cform == u"未然ウ接続") return base + 1;
    if (startsWith(cform, u"未然")) return base;
    if (cform == u"連用タ接続") {
        const int sc = soundChangeEnding(ending);
        return sc ? sc : base + 2;
    }
    if (startsWith(cform, u"連用")) return base + 2;
    if (cform == u"基本形") return base + (attributive ? 4 : 3);
    if (startsWith(cform, u"体言接続")) return base + 4;
    if (startsWith(cform, u"仮定")) return base + 5;
    if (cform == u"命令ｉ") return 836;
    if (startsWith(cform, u"命令")) return base + 6;
    return base + 3;
}

// Ending code of the classical は-row verbs (%5P).
int haRowEnding(std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending.empty()) return kNoEnding;
    if (cform == u"連用タ接続") {
        const int sc = soundChangeEnding(ending);
        if (sc) return sc;
    }
    if (startsWith(cform, u"未然")) return 270;
    if (startsWith(cform, u"連用")) return 271;
    if (cform == u"基本形") return attributive ? 273 : 272;
    if (startsWith(cform, u"仮定")) return 274;
    if (startsWith(cform, u"命令")) return 275;
    return 272;
}

// Ending code of a one-step verb (%5J); no ending in the irrealis and continuative.
int oneStepEnding(std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending.empty()) return kNoEnding;
    if (cform == u"仮定縮約１" || ending == u"りゃ") return 264;
    if (cform == u"基本形" || startsWith(cform, u"体言接続")) return attributive ? 251 : 250;
    if (startsWith(cform, u"仮定")) return 252;
    if (startsWith(cform, u"命令") || ending == u"よ") return 253;
    return attributive ? 251 : 250;
}

// Offset of a する-type form from the first code of its group (166 する, 241 auxiliary する, 254 −スル).
int suruOffset(std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending == u"し") return cform == u"連用形" ? 3 : 0;
    if (ending == u"せ") return 1;
    if (ending == u"さ") return 2;
    if (ending == u"する") return attributive ? 5 : 4;
    if (ending == u"すれ" || ending == u"すりゃ") return 6;
    if (ending == u"しろ" || ending == u"せよ" || ending == u"せい" || ending == u"しよ" || ending == u"せ") return 7;
    if (ending == u"す") return 8;
    return attributive ? 5 : 4;
}

// Code of a ずる-type ending (%5N).
int zuruEnding(std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending == u"ぜ") return 262;
    if (ending == u"じ") return cform == u"連用形" ? 265 : 263;
    if (ending == u"ずる" || ending == u"ず") return attributive ? 267 : 266;
    if (ending == u"ずれ") return 268;
    if (ending == u"じろ" || ending == u"ぜよ") return 269;
    return attributive ? 267 : 266;
}

// Offset of a くる form from the first code of its group (158 くる, 218 auxiliary くる).
int kuruOffset(std::u16string_view cform, bool attributive) {
    if (startsWith(cform, u"未然")) return 0;
    if (startsWith(cform, u"連用")) return 1;
    if (cform == u"基本形") return attributive ? 3 : 2;
    if (startsWith(cform, u"仮定")) return 4;
    if (startsWith(cform, u"命令")) return 5;
    return attributive ? 3 : 2;
}

// Ending code of an adjective (%61, and %73 before ございます).
int adjectiveEnding(std::u16string_view cform, std::u16string_view ending, bool attributive) {
    if (ending.empty()) return kNoEnding;
    if (cform == u"連用ゴザイ接続") return 295;
    if (cform == u"連用タ接続" || ending == u"かっ") return 278;
    if (startsWith(cform, u"連用")) return 277;
    if (startsWith(cform, u"未然") || startsWith(cform, u"命令")) return 276;
    if (cform == u"体言接続") return 280;
    if (cform == u"文語基本形") return 279;
    if (startsWith(cform, u"仮定")) return 281;
    if (ending == u"く" || ending == u"くっ") return 277;
    if (ending == u"けれ" || ending == u"けりゃ" || ending == u"きゃ") return 281;
    return attributive ? 280 : 279;
}

int adjectiveStemCode(const Token& t) {
    if (t.sub1 == u"接尾") return 191;
    if (t.sub1 == u"非自立") return 236;
    if (t.ctype == u"形容詞・イイ") return 194;
    if (t.base == u"ない" || t.base == u"無い") return 192;
    if (t.base == u"よい" || t.base == u"良い" || t.base == u"善い" || t.base == u"好い") return 193;
    return 190;
}

bool isOneStepCode(int code) { return (code >= 147 && code <= 152) || (code >= 215 && code <= 235); }

// Whether a basic form stands before a noun, の/ん or ので/のに (attributive) or not (terminal).
bool attributiveBefore(const Token* next) {
    if (!next || next->blank) return false;
    // IPADIC gives the ASCII closing brackets as nouns: (値は変更できる) ends its clause there.
    if (next->surface == u")" || next->surface == u"]" || next->surface == u"}") return false;
    if (next->unknown || next->pos == u"名詞") return true;  // unknown words count as nouns
    if (next->pos == u"助詞" && (next->surface == u"ので" || next->surface == u"のに")) return true;
    // MeCab's auxiliary ん after a basic form is the noun ん (行くんでした, see convertAuxiliary).
    if (next->pos == u"助動詞" && next->surface == u"ん" && next->ctype == u"不変化型") return true;
    return false;
}

bool isVolitionalU(const Token* t) { return t && !t->blank && t->pos == u"助動詞" && t->surface == u"う"; }

// の, ので or のに next: where the ん-form of a verb stands for る (食べんの, 来んので).
bool beforeNoParticle(const Token* next) {
    return next && !next->blank && (next->surface == u"の" || next->surface == u"ので" || next->surface == u"のに");
}

// The prohibitive な or なら next: there the ん-form of a verb is certainly its る (食べんな: 食べるな).
bool beforeNaParticle(const Token* next) {
    return next && !next->blank && (next->surface == u"な" || next->surface == u"なら");
}

// Whether the ん at the current token, after a one-step verb's irrealis or continuative (not a potential, not a
// suffix verb) and before の, ので or のに, may stand for る as well as for ない (食べんので, 見んのに).
bool ambiguousOneStepN(const Converter::Context& ctx) {
    const Token* prev = ctx.prev();
    const int last = ctx.lastCode();
    return prev && !prev->blank && prev->pos == u"動詞" && prev->sub1 == u"自立" && prev->ctype.starts_with(u"一段") &&
           (prev->cform == u"未然形" || prev->cform == u"連用形") && (last == 147 || last == 149) &&
           beforeNoParticle(ctx.next());
}

// The negative ん at `start` for the current token (411, 412 before a noun or ので/のに); MeCab's verb かっ after it
// is an adjective's ending (食べんかった: 食べなかった), and then the step takes it too.
void emitNegativeN(Converter::Context& ctx, int start) {
    const Token* next = ctx.next();
    if (next && !next->blank && next->pos == u"動詞" && next->surface == u"かっ" && next->cform == u"連用タ接続") {
        ctx.emit(start, u"ん", u"ン", 411);
        ctx.emit(next->start, next->surface, u"カッ", 278);
        ctx.consumed = 2;
        return;
    }
    ctx.emit(start, u"ん", u"ン", attributiveBefore(next) ? 412 : 411);
}

bool isFinalParticle(const Token* t, std::u16string_view surface) {
    return t && !t->blank && t->pos == u"助詞" && t->sub1 == u"終助詞" && t->surface == surface;
}

// Nothing, a blank or a symbol: the clause has ended.
bool clauseEnd(const Token* t) { return !t || t->blank || t->pos == u"記号"; }

// Whether a one-step form in よ is the short volitional: the っと of speech follows it (寝よっと),
// or a word earlier in the sentence asks someone along (一緒に, みんなで, 皆で, さあ).
bool shortVolitional(const Converter::Context& ctx) {
    const Token* next = ctx.next();
    if (next && !next->blank && next->surface == u"っと") return true;
    for (size_t k = 0; k < ctx.i; ++k) {
        const Token& w = ctx.tokens[k];
        const Token* after = &ctx.tokens[k + 1];
        if (w.blank) continue;
        if (w.surface == u"さあ" && w.pos == u"感動詞") return true;
        if (w.surface == u"一緒" && after->surface == u"に") return true;
        if ((w.surface == u"みんな" || w.surface == u"皆" || w.surface == u"皆んな") && after->surface == u"で") {
            return true;
        }
    }
    return false;
}

}  // namespace

// 答えよ。, 考えよ！: a one-step verb's continuative that opens its clause before the final particle よ and the clause's
// end is the written imperative (答え + よ 253, as 次の問いに答えよ reads), or the short volitional where R17 reads
// one (さあ、始めよ: よ 415). MeCab reads such a stem as the noun of the same spelling (答え, 考え) when nothing
// stands before it; after a word (正しい答えよ, これが答えよ) the noun and the particle stay.
bool Converter::imperativeReadAsNoun(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* before = ctx.prev();
    if (!oracle_ || t.sub1 != u"一般" || (before && !clauseEnd(before)) || !isFinalParticle(ctx.next(), u"よ") ||
        !clauseEnd(ctx.next(2))) {
        return false;
    }
    const std::u16string& s = t.surface;
    const std::u16string reading = ctx.readingOf(t);
    if (s.size() < 2 || !isHiragana(s.back()) || reading.empty() || !isVerbContinuativeNoun(t)) return false;
    const int column = kanaColumn(s.back());
    if ((column != 1 && column != 3) || !oracle_->isOneStepVerb(s + u"る", reading + u"ル")) return false;
    const Token& yo = *ctx.next();
    ctx.emit(t.start, s, reading, column == 1 ? 147 : 149);
    ctx.emit(yo.start, yo.surface, u"ヨ", shortVolitional(ctx) ? 415 : 253);
    ctx.consumed = 2;
    return true;
}

// 左+揃え+。, 上+揃え+）, 上段+構え+！, 見出しの+並べ (R130): after a noun or の MeCab may read a one-step verb's continuative, the last
// part of a compound noun, as a five-step verb's imperative in え (揃う's 揃え, 構う's 構え, 支う's 支え). Where the
// same kana are the continuative of a one-step verb in its own right (揃える, listed or with no five-step verb of
// its reading, as A8 has it) or a noun of the dictionary with that verb's reading (構え, 支え), they are that
// continuative in every position, as R91 reads them before a symbol, a noun or a case particle. The potential's
// stem stays the imperative it spells (水飲め, 本読め, 家帰れ: 飲める, 読める, 帰れる are potentials).
bool Converter::continuativeReadAsImperative(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* before = ctx.prev();
    // After a noun, or after の, which no imperative follows (見出しの並べ).
    const bool afterNoun = before && !before->blank &&
                           (before->pos == u"名詞" || (before->pos == u"助詞" && before->surface == u"の"));
    if (!oracle_ || t.sub1 != u"自立" || t.cform != u"命令ｅ" || !t.ctype.starts_with(u"五段") || !afterNoun ||
        t.surface.size() < 2) {
        return false;
    }
    const std::u16string& s = t.surface;
    const std::u16string oneStep = s + u"る";
    bool ownRight = MappingTables::instance().isLexicalOneStepVerb(oneStep);
    // The one-step verb's reading; a listed verb that MeCab does not read alone (点ける, 思いつける) keeps the kana
    // MeCab gives its stem.
    std::u16string reading = oracle_->oneStepVerbReading(oneStep);
    if (reading.empty() && ownRight) reading = ctx.readingOf(t) + u"ル";
    if (reading.size() < 2) return false;
    const std::u16string stemReading = reading.substr(0, reading.size() - 1);
    if (!ownRight) {
        static const std::u16string_view eRow = u"えけげせてねべめれ";
        static const std::u16string_view uRow = u"うくぐすつぬぶむる";
        const size_t k = eRow.find(s.back());
        const size_t r = stemReading.empty() ? std::u16string_view::npos : eRow.find(stemReading.back() - 0x60);
        if (k == std::u16string_view::npos || r != k) return false;
        const std::u16string godan = s.substr(0, s.size() - 1) + uRow[k];
        const std::u16string godanReading =
            stemReading.substr(0, stemReading.size() - 1) + static_cast<char16_t>(uRow[k] + 0x60);
        ownRight = !oracle_->isGodanVerb(godan, godanReading);
    }
    if (!ownRight && !oracle_->isNounWord(s, stemReading)) return false;
    ctx.emit(t.start, s, stemReading, 149);
    return true;
}

// Whether a basic form modifies what follows (below).
static bool basicFormAttributive(const Converter::Context& ctx);

// Emits stem + ending of the current token (stem + ending == surface). With volitionalYo the ending
// text ends in よ and the next token う joins it as the auxiliary よう (the current step takes both).
static void emitStemEnding(Converter::Context& ctx, const Token& t, size_t stemLength, int stemCode, int endingCode,
                           bool volitionalYo = false);

void Converter::convertVerb(Context& ctx) const {
    const Token& t = ctx.tok();
    const auto& tables = MappingTables::instance();
    const std::u16string& s = t.surface;
    const std::u16string& base = t.base;
    // 困っちゃう: MeCab reads ちゃう after some te-forms as an independent verb; after a verb it is the
    // auxiliary (the contraction of てしまう), as after 言っ.
    const Token* before = ctx.prev();
    const bool contraction = (base == u"ちゃう" || base == u"じゃう") && before && !before->blank &&
                             before->pos == u"動詞" && (before->cform == u"連用タ接続" || before->cform == u"連用形");
    // 待っ+とら+ん: とる/どる after a te-form's sound change is ておる contracted (待っていない), not 取る, which
    // follows the plain continuative (書き取る).
    const bool toru = (base == u"とる" || base == u"どる") && t.sub1 == u"自立" && before && !before->blank &&
                      before->pos == u"動詞" && before->cform == u"連用タ接続";
    // おく in kana right after the te particle is the auxiliary (書いておかなかった), as MeCab reads it elsewhere.
    const bool oku = base == u"おく" && before && !before->blank && before->pos == u"助詞" &&
                     (before->surface == u"て" || before->surface == u"で");
    const bool aux = t.sub1 == u"非自立" || contraction || toru || oku;
    // 料理+しとり+ます, 何も+しとら+ん: MeCab reads しとる as a verb of its own (湿る); it is する's continuative し and
    // とる, ておる contracted (料理しています), as 料理+し+とっ+た reads.
    if (base == u"しとる" && t.ctype == u"五段・ラ行" && s.size() > 2 && startsWith(s, u"しと")) {
        ctx.emit(t.start, u"し", u"シ", 169);
        std::u16string_view ending = std::u16string_view(s).substr(2);
        ctx.emit(t.start + 1, u"と", u"ト", 764);
        ctx.emit(t.start + 2, std::u16string(ending), toKatakana(ending),
                 godanEnding(824, t.cform, ending, attributiveBefore(ctx.next())));
        return;
    }
    const bool suffix = t.sub1 == u"接尾";
    if (continuativeReadAsImperative(ctx)) return;
    if (colloquialVerbForm(ctx)) return;
    // 手伝っていただけませんか: MeCab reads いただけ before ます as い (いる) + た + だけ; だけ never stands before
    // ます, it is the verb いただける (the potential of いただく, as in 見ていただけました).
    const Token* ta = ctx.next();
    const Token* dake = ctx.next(2);
    const Token* masu = ctx.next(3);
    if (s == u"い" && base == u"いる" && ta && dake && masu && !ta->blank && !dake->blank && !masu->blank &&
        ta->pos == u"助動詞" && ta->surface == u"た" && dake->pos == u"助詞" && dake->surface == u"だけ" &&
        masu->pos == u"助動詞" && masu->base == u"ます") {
        ctx.emit(t.start, u"いただけ", u"イタダケ", 151);
        ctx.consumed = 3;
        return;
    }

    // Suffix verbs せる/させる/れる/られる and the さ of 書かされる are auxiliaries.
    if (suffix && (base == u"せる" || base == u"させる" || base == u"れる" || base == u"られる" || base == u"す" ||
                   base == u"さす")) {
        convertAuxiliary(ctx);
        return;
    }
    if (t.ctype == u"一段" && !aux && !suffix && splitRaLess(ctx)) return;

    const bool attributive = t.cform == u"基本形" ? basicFormAttributive(ctx) : attributiveBefore(ctx.next());
    const bool volitional = t.cform == u"未然ウ接続" && s.size() > 1 && endsWith(s, u"よ") && isVolitionalU(ctx.next());

    // くる and する: one morpheme per form; a volitional よ joins the next う.
    if (startsWith(t.ctype, u"カ変")) {
        const int first = aux ? 218 : 158;
        // 来+ねえ (あいつはもう来ねえ): MeCab may read 来 as the continuative and ねえ as a final particle, which
        // never follows a continuative; it is ない said ねえ after the irrealis (来ない), as 来ねえよ reads.
        const Token* nee = ctx.next();
        if (!aux && t.cform == u"連用形" && nee && !nee->blank && nee->pos == u"助詞" &&
            (nee->surface == u"ねえ" || nee->surface == u"ねぇ")) {
            ctx.emit(t.start, s, s == u"来" ? u"コ" : ctx.readingOf(t), first);
            ctx.emit(nee->start, nee->surface, u"ネエ", attributiveBefore(ctx.next(2)) ? 352 : 351);
            ctx.consumed = 2;
            return;
        }
        if (volitional) {
            emitStemEnding(ctx, t, s.size() - 1, first + kuruOffset(t.cform, false), kNoEnding, true);
            return;
        }
        // 来ん (the ん-form): 来 and the negative ん (来んかった, 今日は来ん、): before の, ので or のに the kanji 来ん
        // is 来るの as often as 来ないの (R29 reads 来ん+の), and before the prohibitive な it is 来る (来んな).
        if (!aux && startsWith(t.cform, u"体言接続特殊") && s.size() == 2 && s[1] == u'ん' &&
            !beforeNoParticle(ctx.next()) && !beforeNaParticle(ctx.next())) {
            ctx.emit(t.start, s.substr(0, 1), u"コ", first);
            emitNegativeN(ctx, t.start + 1);
            return;
        }
        ctx.emit(t.start, s, ctx.readingOf(t), first + kuruOffset(t.cform, attributive));
        return;
    }
    if (t.ctype == u"サ変・スル") {
        const int first = aux ? 241 : 166;
        if (volitional) {
            emitStemEnding(ctx, t, s.size() - 1, first, kNoEnding, true);
            return;
        }
        ctx.emit(t.start, s, ctx.readingOf(t), first + suruOffset(t.cform, s, attributive));
        return;
    }
    if (t.ctype == u"サ変・−スル" || t.ctype == u"サ変・−ズル") {
        const bool zuru = t.ctype == u"サ変・−ズル";
        const std::u16string_view tail = zuru ? u"ずる" : u"する";
        if (endsWith(base, tail)) {
            const size_t stemLength = base.size() - 2;
            if (startsWith(s, std::u16string_view(base).substr(0, stemLength)) && s.size() > stemLength) {
                std::u16string_view ending = std::u16string_view(s).substr(stemLength);
                if (volitional) {
                    emitStemEnding(ctx, t, stemLength, zuru ? 165 : 164, zuru ? 263 : 254, true);
                    return;
                }
                const int endingCode =
                    zuru ? zuruEnding(t.cform, ending, attributive) : 254 + suruOffset(t.cform, ending, attributive);
                emitStemEnding(ctx, t, stemLength, zuru ? 165 : 164, endingCode);
                return;
            }
        }
    }

    // One-step verbs: stem = base without る.
    if (startsWith(t.ctype, u"一段")) {
        if (endsWith(base, u"る") && startsWith(s, std::u16string_view(base).substr(0, base.size() - 1))) {
            const size_t stemLength = base.size() - 1;
            int stemCode = 149;
            int godanStemCode = 0;  // of the five-step verb when the stem is its potential (151)
            int godanRowIndex = 0;
            bool found = false;
            if (aux) {
                for (const auto* row : tables.auxiliaryVerbs(base)) {
                    if (isOneStepCode(row->code)) {
                        stemCode = row->code;
                        found = true;
                        break;
                    }
                }
                if (!found) stemCode = 215;
            } else if (suffix) {
                stemCode = 150;
            } else {
                // i-column before る: 上一段 (147); e-column: 下一段 (149), or 151 when the verb is the
                // potential of a five-step verb (書ける ← 書く).
                const std::u16string reading = ctx.readingOf(t);
                const std::u16string ending(std::u16string_view(s).substr(stemLength));
                const std::u16string endingReading = toKatakana(ending);
                std::u16string stemReading = reading;
                if (endsWith(reading, endingReading)) stemReading.resize(reading.size() - endingReading.size());
                const int column = stemReading.empty() ? -1 : kanaColumn(stemReading.back());
                if (column == 1) {
                    stemCode = 147;
                } else if (column == 3 && oracle_ && stemLength >= 2 && t.ctype == u"一段" &&
                           !tables.isLexicalOneStepVerb(base)) {
                    // The five-step verb must exist with the matching reading (書ける カケル ← 書く カク;
                    // not 入れる イレル ← 入る ハイル).
                    const char16_t last = s[stemLength - 1];
                    static const std::u16string_view eRow = u"えけげせてねべめれ";
                    static const std::u16string_view uRow = u"うくぐすつぬぶむる";
                    const size_t k = eRow.find(last);
                    if (k != std::u16string_view::npos) {
                        std::u16string godan = s.substr(0, stemLength - 1);
                        godan.push_back(uRow[k]);
                        std::u16string godanReading = stemReading.substr(0, stemReading.size() - 1);
                        godanReading.push_back(static_cast<char16_t>(uRow[k] + 0x60));
                        if (oracle_->isGodanVerb(godan, godanReading)) {
                            stemCode = 151;
                            godanRowIndex = static_cast<int>(k);
                            godanStemCode = godanStemOf(godan, uRow[k]);
                        }
                    }
                }
            }
            std::u16string_view ending = std::u16string_view(s).substr(stemLength);
            if (volitional) {
                emitStemEnding(ctx, t, stemLength, stemCode, kNoEnding, true);
                return;
            }
            // 書けよ。, 言えよ。: a potential verb has no imperative; its stem before the final particle よ at a clause
            // end (MeCab's stem and よ, or its 命令ｙｏ read whole) is the five-step verb's imperative (書け, 言え),
            // and the よ stays the particle.
            const bool stemThenYo = ending.empty() && (t.cform == u"連用形" || t.cform == u"未然形") &&
                                    isFinalParticle(ctx.next(), u"よ") && clauseEnd(ctx.next(2));
            const bool wholeYo = ending == u"よ" && t.cform == u"命令ｙｏ" && clauseEnd(ctx.next());
            if (!suffix && stemCode == 151 && godanStemCode != 0 && stemLength >= 2 && (stemThenYo || wholeYo)) {
                Token imperative = t;
                imperative.surface = s.substr(0, stemLength);
                imperative.reading = ctx.readingOf(t);
                if (wholeYo && endsWith(imperative.reading, u"ヨ")) imperative.reading.pop_back();
                emitStemEnding(ctx, imperative, stemLength - 1, godanStemCode, 768 + 7 * godanRowIndex + 6);
                if (wholeYo) ctx.emit(t.start + static_cast<int>(stemLength), u"よ", u"ヨ", 585);
                return;
            }
            // 求めよ。, 答えよ。, くれよ。: MeCab reads these imperatives (IPADIC's 命令ｙｏ) as the stem and the
            // final particle よ (考えよ, 述べよ it reads whole). At a clause end the よ is the imperative ending.
            if (!suffix && ending.empty() && (t.cform == u"連用形" || t.cform == u"未然形") &&
                isFinalParticle(ctx.next(), u"よ") && clauseEnd(ctx.next(2))) {
                const Token& yo = *ctx.next();
                emitStemEnding(ctx, t, stemLength, stemCode, kNoEnding);
                ctx.emit(yo.start, yo.surface, u"ヨ", 253);
                ctx.consumed = 2;
                return;
            }
            // 寝よっと, 一緒に食べよ: the short volitional (寝よう, 食べよう) that IPADIC reads as the imperative
            // 命令ｙｏ. Before the っと of speech, or after a word that asks someone along, it is the
            // volitional よう shortened (415); the imperative 求めよ, 答えよ of written instructions stays.
            if (!aux && !suffix && t.cform == u"命令ｙｏ" && ending == u"よ" && shortVolitional(ctx)) {
                std::u16string stemReading = ctx.readingOf(t);
                if (endsWith(stemReading, u"ヨ")) stemReading.pop_back();
                ctx.emit(t.start, s.substr(0, stemLength), stemReading, stemCode);
                ctx.emit(t.start + static_cast<int>(stemLength), u"よ", u"ヨ", 415);
                return;
            }
            // 食べん, 読めん (the ん-form, one token): the stem and the negative ん (食べない人, 読めないので), as 食べ+ん
            // reads, also with かった after it (食べんかった); before の, ので or のに the ん of a verb that is no
            // potential stands for る as often (食べんの: 食べるの or 食べないの) and stays the ending.
            // ふざけん+じゃ+ねえ, 食べん+じゃない: before じゃ the ん-form of a verb that is no potential is its る and
            // the の of explanation said ん (ふざけるんじゃない: don't), the noun ん (R94).
            const Token* ja = ctx.next();
            if (!aux && !suffix && startsWith(t.cform, u"体言接続特殊") && ending == u"ん" && stemCode != 151 && ja &&
                !ja->blank && ja->surface == u"じゃ" && (ja->pos == u"助動詞" || ja->pos == u"助詞")) {
                emitStemEnding(ctx, t, stemLength, stemCode, 411);
                ctx.out.back().code = 513;
                return;
            }
            if (!aux && !suffix && startsWith(t.cform, u"体言接続特殊") && ending == u"ん" &&
                !beforeNaParticle(ctx.next()) && (stemCode == 151 || !beforeNoParticle(ctx.next()))) {
                emitStemEnding(ctx, t, stemLength, stemCode, 411);
                ctx.out.pop_back();  // the ん, which takes its code from what follows
                emitNegativeN(ctx, t.start + static_cast<int>(stemLength));
                return;
            }
            emitStemEnding(ctx, t, stemLength, stemCode, oneStepEnding(t.cform, ending, attributive));
            return;
        }
    }

    // 来られる: IPADIC reads 来ら as the five-step きたる; it is こ (くる) + the auxiliary られる.
    const Token* next = ctx.next();
    if (base == u"来る" && s == u"来ら" && t.ctype == u"五段・ラ行" && next && !next->blank && next->pos == u"動詞" &&
        (next->base == u"れる") && !next->surface.empty()) {
        const std::u16string rest = u"ら" + next->surface;
        const auto* r = tables.auxiliary(next->ctype, next->cform, rest);
        int code = r ? r->code : 344;
        if (r && r->attributive && attributiveBefore(ctx.next(2))) code = r->attributive;
        ctx.emit(t.start, u"来", u"コ", 158);
        ctx.emit(t.start + 1, rest, toKatakana(rest), code);
        ctx.consumed = 2;
        return;
    }

    // Five-step verbs and the classical は-row.
    const GodanRow* row = godanRow(t.ctype);
    const bool haRow = t.ctype == u"四段・ハ行";
    if ((row || haRow) && !base.empty()) {
        const size_t stemLength = base.size() - 1;
        if (startsWith(s, std::u16string_view(base).substr(0, stemLength))) {
            int stemCode = haRow ? 175 : row->stemCode;
            if (aux && row) {
                stemCode = row->auxStemCode;
                for (const auto* r : tables.auxiliaryVerbs(base)) {
                    if (!isOneStepCode(r->code)) {
                        stemCode = r->code;
                        break;
                    }
                }
            } else if (suffix && row) {
                stemCode = 695 + 2 * row->row + 1;
            } else if (row && tables.stemCodeOverride(base)) {
                stemCode = tables.stemCodeOverride(base);
            }
            std::u16string_view ending = std::u16string_view(s).substr(stemLength);
            if (ending.empty()) {
                // The ending-less form (分 for 分る before ん-less speech, or a word cut at a line end):
                // a five-step stem never stands alone, so the token is taken as a noun. Written with kanji
                // only before a noun (読取専用, 受取人) it is the continuative's noun written without its
                // okurigana (読取り), read as that noun (ヨミトリ, not the stem's ヨミト; R120); a stem of two
                // kanji or more is that noun wherever it stands but before ん (読取を行う, 読取が, 読取に, 読取。).
                std::u16string reading = ctx.readingOf(t);
                const Token* after = ctx.next();
                const bool beforeNoun = after && !after->blank && after->pos == u"名詞";
                const bool beforeN = after && !after->blank && !after->surface.empty() && after->surface.front() == u'ん';
                const bool compound = s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char16_t c) { return isKanji(c); });
                if (row && t.cform == u"体言接続特殊２" && !s.empty() && isKanji(s.back()) &&
                    (beforeNoun || (compound && !beforeN)) && !reading.empty()) {
                    static constexpr std::u16string_view kContinuative = u"イキギシチニビミリ";
                    reading.push_back(kContinuative[static_cast<size_t>(row->row)]);
                }
                ctx.emit(t.start, s, reading, 1);
                return;
            }
            int endingCode = haRow ? haRowEnding(t.cform, ending, attributive)
                                   : godanEnding(768 + 7 * row->row, t.cform, ending, attributive);
            // ください, なさい before the final particle ね or な (これをくださいね): IPADIC reads the い as the
            // continuative, which never stands before a final particle; it is the imperative.
            if (t.ctype == u"五段・ラ行特殊" && t.cform == u"連用形" && ending == u"い" &&
                (isFinalParticle(ctx.next(), u"ね") || isFinalParticle(ctx.next(), u"な"))) {
                endingCode = 836;
            }
            emitStemEnding(ctx, t, stemLength, stemCode, endingCode);
            return;
        }
    }
    // Classical conjugations and anything not recognised: one morpheme.
    ctx.emit(t.start, s, ctx.readingOf(t), 1);
}

// Colloquial forms MeCab cuts otherwise than the colloquial rule reads them:
// - し+てん+の: the ん of てる's ん-form before の is the noun ん standing for る (してるの); 分かん+の: the ん
//   of a five-step ら-row verb is its attributive ending (分かるの);
// - 食べれ+ん, 寝れ+ん: a one-step verb's hypothetical れ before the negative ん is the ら-less potential れ
//   (食べられない), as 見れ+ん;
// - なん+ない (行かなきゃなんない): なん is the noun read for なら and ない the adjective, as the rule's row
//   for ならない reads it;
// - 分かん+ない, わかん+ない: the colloquial adjective わかんない (stem 分かんな, its ending), as 分かんなかった.
bool Converter::colloquialVerbForm(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* next = ctx.next();
    if (!next || next->blank) return false;
    const std::u16string& s = t.surface;
    const std::u16string& base = t.base;
    // The の after the ん may be the particle (何してんの) or the noun (見てんのは, 何してんのか); the ん stands for る
    // before any word (見てんので, してんじゃない).
    const bool nForm = startsWith(t.cform, u"体言接続特殊") && s.size() > 1 && endsWith(s, u"ん");
    const bool beforeNo = (next->pos == u"助詞" || next->pos == u"名詞") && next->surface == u"の";
    if (nForm && t.sub1 == u"非自立" && startsWith(t.ctype, u"一段") && endsWith(base, u"る") &&
        base.size() == s.size()) {
        const size_t stemLength = s.size() - 1;
        int stemCode = 215;
        for (const auto* row : MappingTables::instance().auxiliaryVerbs(base)) {
            if (isOneStepCode(row->code)) {
                stemCode = row->code;
                break;
            }
        }
        const std::u16string reading = ctx.readingOf(t);
        ctx.emit(t.start, s.substr(0, stemLength),
                 endsWith(reading, u"ン") ? reading.substr(0, reading.size() - 1) : toKatakana(s.substr(0, stemLength)),
                 stemCode);
        ctx.emit(t.start + static_cast<int>(stemLength), u"ん", u"ン", 513);
        return true;
    }
    const GodanRow* row = godanRow(t.ctype);
    if (nForm && beforeNo && row && row->row == 8 && t.sub1 == u"自立" && base.size() == s.size() && base.size() >= 2 &&
        startsWith(s, std::u16string_view(base).substr(0, base.size() - 1))) {
        const size_t stemLength = s.size() - 1;
        int stemCode = row->stemCode;
        if (MappingTables::instance().stemCodeOverride(base))
            stemCode = MappingTables::instance().stemCodeOverride(base);
        const std::u16string reading = ctx.readingOf(t);
        ctx.emit(t.start, s.substr(0, stemLength),
                 endsWith(reading, u"ン") ? reading.substr(0, reading.size() - 1) : toKatakana(s.substr(0, stemLength)),
                 stemCode);
        ctx.emit(t.start + static_cast<int>(stemLength), u"ん", u"ン",
                 godanEnding(768 + 7 * row->row, t.cform, u"ん", true));
        return true;
    }
    // 何+すん+の: the attributive する with its る as ん, and the noun ん standing for it (何するの). (見ん, 倒せん of
    // a one-step verb are left as they are: before の they are 見るの as often as the negative 倒せないのなら.)
    if (nForm && beforeNo && t.ctype == u"サ変・スル" && s == u"すん") {
        ctx.emit(t.start, u"す", u"ス", 171);
        ctx.emit(t.start + 1, u"ん", u"ン", 513);
        return true;
    }
    // 来ん+の (なんで来んの), 来ん+ので: the カ変 irrealis and ん before の (来ないの, or 来るの: the colloquial rule
    // tells them by the kanji).
    if (startsWith(t.ctype, u"カ変") && s.size() == 2 && endsWith(s, u"ん") && beforeNoParticle(next)) {
        ctx.emit(t.start, s.substr(0, 1), u"コ", 158);
        ctx.emit(t.start + 1, u"ん", u"ン", 412);
        return true;
    }
    // 今日は+こん、, こん+ので: MeCab reads the kana こん as 込む's te-form stem; where no た, て, だ or で follows it is
    // 来る's irrealis and the negative ん (こない).
    if (s == u"こん" && base == u"こむ" && t.cform == u"連用タ接続" && !startsWith(next->surface, u"だ") &&
        !startsWith(next->surface, u"で") && !startsWith(next->surface, u"た") && !startsWith(next->surface, u"て") &&
        (clauseEnd(next) || next->pos == u"助詞" || next->pos == u"名詞" || next->surface == u"かっ")) {
        ctx.emit(t.start, u"こ", u"コ", 158);
        if (beforeNoParticle(next)) {
            ctx.emit(t.start + 1, u"ん", u"ン", 412);
        } else {
            emitNegativeN(ctx, t.start + 1);
        }
        return true;
    }
    // くん+ので, すん+のに: MeCab reads くん, すん as the te-form stems of くむ, すむ; before の, ので or のに they are
    // くる's and する's ん-form (くるので, するのに), as 何すんの reads (R37).
    if ((s == u"くん" || s == u"すん") && (base == u"くむ" || base == u"すむ") && t.cform == u"連用タ接続" &&
        beforeNoParticle(next)) {
        if (s == u"すん") {
            ctx.emit(t.start, u"す", u"ス", 171);
        } else {
            ctx.emit(t.start, u"く", u"ク", 158 + kuruOffset(u"基本形", true));
        }
        ctx.emit(t.start + 1, u"ん", u"ン", 513);
        return true;
    }
    // わか+ん+なくなっ(た): the colloquial adjective's く before なる (わからなくなった); わか+ん+ねえ: わかる's irrealis
    // with its ら said ん and ない said ねえ (わからない).
    if (s == u"わか" && t.cform == u"未然形" && next->pos == u"助動詞" && next->surface == u"ん") {
        const Token* n2 = ctx.next(2);
        if (n2 && !n2->blank && n2->pos == u"動詞" && n2->base == u"なくなる" && startsWith(n2->surface, u"なく") &&
            n2->surface.size() > 3) {
            const std::u16string rest = n2->surface.substr(3);
            ctx.emit(t.start, u"わかんな", u"ワカンナ", 190);
            ctx.emit(n2->start + 1, u"く", u"ク", 277);
            ctx.emit(n2->start + 2, u"な", u"ナ", 711);
            ctx.emit(n2->start + 3, rest, toKatakana(rest), godanEnding(824, n2->cform, rest, attributiveBefore(ctx.next(3))));
            ctx.consumed = 3;
            return true;
        }
        if (n2 && !n2->blank && (n2->surface == u"ねえ" || n2->surface == u"ねぇ")) {
            ctx.emit(t.start, u"わか", u"ワカ", 711);
            ctx.emit(next->start, u"ん", u"ン", 824);
            ctx.emit(n2->start, n2->surface, n2->surface == u"ねえ" ? u"ネエ" : u"ネェ", attributiveBefore(ctx.next(3)) ? 352 : 351);
            ctx.consumed = 3;
            return true;
        }
    }
    // わか+ん+の (何がわかんの？): the ん-form of わかる before の (わかるの), as 分かん+の reads.
    if (s == u"わか" && t.cform == u"未然形" && next->pos == u"助動詞" && next->surface == u"ん" &&
        beforeNoParticle(ctx.next(2))) {
        ctx.emit(t.start, u"わか", u"ワカ", 711);
        ctx.emit(next->start, u"ん", u"ン", 828);
        ctx.consumed = 2;
        return true;
    }
    // 明日+っ+から, 最初+っ+から: MeCab reads the っ as the auxiliary く; after a noun っから is one particle
    // (明日から).
    if (s == u"っ" && base == u"く" && next->pos == u"助詞" && next->surface == u"から" && ctx.prev() &&
        !ctx.prev()->blank && ctx.prev()->pos == u"名詞") {
        ctx.emit(t.start, u"っから", u"ッカラ", 501);
        ctx.consumed = 2;
        return true;
    }
    const bool negativeN = next->pos == u"助動詞" && next->surface == u"ん";
    if (negativeN && t.ctype == u"一段" && t.sub1 == u"自立" && t.cform == u"仮定形" && endsWith(s, u"れ") &&
        s.size() >= 2 && endsWith(base, u"る") && s.size() == base.size()) {
        const size_t stemLength = s.size() - 1;
        const std::u16string reading = ctx.readingOf(t);
        std::u16string stemReading = endsWith(reading, u"レ") ? reading.substr(0, reading.size() - 1) : reading;
        const int stemCode = (!stemReading.empty() && kanaColumn(stemReading.back()) == 1) ? 147 : 149;
        ctx.emit(t.start, s.substr(0, stemLength), stemReading, stemCode);
        ctx.emit(t.start + static_cast<int>(stemLength), u"れ", u"レ", 336);
        return true;
    }
    // ない is the auxiliary (分かん+ない) or, before て, the adjective MeCab gives (分かん+なく+て).
    auto isNai = [](const Token* n) {
        return n && !n->blank &&
               ((n->pos == u"助動詞" && n->ctype == u"特殊・ナイ") || (n->pos == u"形容詞" && n->base == u"ない")) &&
               startsWith(n->surface, u"な") && n->surface.size() > 1;
    };
    const bool nai = isNai(next);
    // わか+ん+なかっ+た, わか+ん+なく+て: in kana MeCab may read わかん before ない as the irrealis of わく and the
    // negative ん; it is the colloquial adjective too (わからなかった, わからなくて).
    if (s == u"わか" && t.cform == u"未然形" && next->pos == u"助動詞" && next->surface == u"ん" && isNai(ctx.next(2))) {
        const Token& n2 = *ctx.next(2);
        const std::u16string ending = n2.surface.substr(1);
        const int endingCode = adjectiveEnding(n2.cform, ending, attributiveBefore(ctx.next(3)));
        if (endingCode != kNoEnding) {
            ctx.emit(t.start, u"わかんな", u"ワカンナ", 190);
            ctx.emit(n2.start + 1, ending, toKatakana(ending), endingCode);
            ctx.consumed = 3;
            return true;
        }
    }
    // MeCab gives the ん-form as the irrealis or, before なく, as the form before a noun (意味が分かん+なく+て).
    if (nai && (t.cform == u"未然特殊" || nForm) && endsWith(s, u"ん")) {
        const std::u16string ending = next->surface.substr(1);
        const int endingCode = adjectiveEnding(next->cform, ending, attributiveBefore(ctx.next(2)));
        if (endingCode == kNoEnding) return false;
        if (base == u"なる" && s == u"なん") {
            ctx.emit(t.start, s, u"ナン", 1);
            ctx.emit(next->start, u"な", u"ナ", 192);
            ctx.emit(next->start + 1, ending, toKatakana(ending), endingCode);
            ctx.consumed = 2;
            return true;
        }
        if (base == u"分かる" || base == u"わかる") {
            const std::u16string stem = s + u"な";
            ctx.emit(t.start, stem, u"ワカンナ", 190);
            ctx.emit(next->start + 1, ending, toKatakana(ending), endingCode);
            ctx.consumed = 2;
            return true;
        }
    }
    return false;
}

// ら-less potentials: 見れる/来れる (IPADIC one-step entries) become 見/来 + the auxiliary れる.
bool Converter::splitRaLess(Context& ctx) const {
    const Token& t = ctx.tok();
    if (!oracle_ || !endsWith(t.base, u"れる") || t.base.size() < 3) return false;
    std::u16string plain = t.base.substr(0, t.base.size() - 2) + u"る";
    const size_t stemLength = t.base.size() - 2;
    if (!startsWith(t.surface, std::u16string_view(t.base).substr(0, stemLength)) || t.surface.size() <= stemLength) {
        return false;
    }
    const std::u16string stem = t.surface.substr(0, stemLength);
    const std::u16string rest = t.surface.substr(stemLength);
    const std::u16string reading = ctx.readingOf(t);
    const std::u16string restReading = toKatakana(rest);
    std::u16string stemReading =
        endsWith(reading, restReading) ? reading.substr(0, reading.size() - restReading.size()) : reading;
    // The shorter verb must be read as the stem plus ル (見る ミル for 見れる ミレル): IPADIC also lists short
    // spellings of the same verb (流る ナガレル, 割る ワレル, 恐る オソレル), which are no ら-less potentials.
    const bool kuru = plain == u"来る" || plain == u"くる";
    if (MappingTables::instance().isLexicalOneStepVerb(t.base)) return false;
    if (kuru ? !oracle_->isOneStepOrKuruVerb(plain) : !oracle_->isOneStepVerb(plain, stemReading + u"ル")) return false;
    // Stem: 来 is the カ変 irrealis (コ); otherwise a one-step stem by its vowel column.
    int stemCode;
    if (kuru) {
        stemCode = 158;
    } else {
        stemCode = (!stemReading.empty() && kanaColumn(stemReading.back()) == 1) ? 147 : 149;
    }
    // 見れん, 来れん (the ん-form, one token): the ら-less れ and the negative ん (見れん。, 見れんので, 見れんのは,
    // 見れん人, 見れんかった: 見られない), as 見れ+ん reads; a potential's ん is the negative far more often than
    // its る.
    const Token* next = ctx.next();
    if (rest == u"れん") {
        ctx.emit(t.start, stem, stemReading, stemCode);
        ctx.emit(t.start + static_cast<int>(stemLength), u"れ", u"レ", 336);
        // 見れん+かっ+た: MeCab reads the past of the negative ん as a verb かつ; it is an adjective's ending.
        if (next && !next->blank && next->pos == u"動詞" && next->surface == u"かっ" && next->cform == u"連用タ接続") {
            ctx.emit(t.start + static_cast<int>(stemLength) + 1, u"ん", u"ン", 411);
            ctx.emit(next->start, next->surface, u"カッ", 278);
            ctx.consumed = 2;
            return true;
        }
        ctx.emit(t.start + static_cast<int>(stemLength) + 1, u"ん", u"ン", attributiveBefore(next) ? 412 : 411);
        return true;
    }
    const auto* row = MappingTables::instance().auxiliary(u"一段", t.cform, rest);
    int code = row ? row->code : 336;
    if (row && row->attributive && attributiveBefore(next)) code = row->attributive;
    ctx.emit(t.start, stem, stemReading, stemCode);
    ctx.emit(t.start + static_cast<int>(stemLength), rest, restReading, code);
    return true;
}

// A ない right after く, the copula で/じゃ or で+は/も (広くない, 本ではない, 本じゃなかった): the negation of the
// adjective or the copula before it, which MeCab gives as the auxiliary or as the adjective ない.
static bool negatesCopulaOrKuForm(const Converter::Context& ctx) {
    const Token* prev = ctx.prev();
    if (!prev) return false;
    auto isKuForm = [](const Token* x) { return x && x->pos == u"形容詞" && x->cform == u"連用テ接続"; };
    auto isDe = [](const Token* x) {
        return x && ((x->pos == u"助動詞" && x->ctype == u"特殊・ダ" && x->cform == u"連用形") ||
                     (x->pos == u"助詞" && (x->surface == u"で" || x->surface == u"じゃ")));
    };
    const bool topic = prev->pos == u"助詞" && (prev->surface == u"は" || prev->surface == u"も");
    return isKuForm(prev) || isDe(prev) || (topic && (isDe(ctx.prev2()) || isKuForm(ctx.prev2())));
}

// Whether a basic form (of an adjective, a verb or an auxiliary) modifies what follows: before a noun as any
// basic form, and also before a pre-noun adjectival (古い大きな家, よく吠える大きな犬, 会議に関わる大きな問題) or
// before further adjectives in the basic form that do (美しい青い海, 雨に濡れた古い看板). Adjectives in a row before
// a particle (高い安いと) stay terminal.
static bool basicFormAttributive(const Converter::Context& ctx) {
    for (size_t k = 1;; ++k) {
        const Token* next = ctx.next(k);
        if (next && !next->blank && next->pos == u"連体詞") return true;
        if (next && !next->blank && next->pos == u"形容詞" && next->cform == u"基本形") continue;
        return attributiveBefore(next);
    }
}

void Converter::convertAdjective(Context& ctx) const {
    const Token& t = ctx.tok();
    const std::u16string& s = t.surface;
    const std::u16string& base = t.base;
    const bool attributive = t.cform == u"基本形" ? basicFormAttributive(ctx) : attributiveBefore(ctx.next());
    // 本ではなかった, 本ではないが: MeCab gives the negation of the copula as the adjective ない there.
    if (base == u"ない" && startsWith(s, u"な") && s.size() > 1 && negatesCopulaOrKuForm(ctx)) {
        std::u16string_view ending = std::u16string_view(s).substr(1);
        emitStemEnding(ctx, t, 1, 239, adjectiveEnding(t.cform, ending, attributive));
        return;
    }
    if (endsWith(base, u"い") && startsWith(s, std::u16string_view(base).substr(0, base.size() - 1))) {
        const size_t stemLength = base.size() - 1;
        std::u16string_view ending = std::u16string_view(s).substr(stemLength);
        // ない after the じゃ cut from MeCab's conjunction んじゃ (見てんじゃない) is the ない of ではない, as after
        // the particle じゃ (本じゃない).
        const Token* prev = ctx.prev();
        const bool afterJa =
            base == u"ない" && prev && prev->pos == u"接続詞" && prev->surface == u"んじゃ" && ctx.lastCode() == 516;
        emitStemEnding(ctx, t, stemLength, afterJa ? 239 : adjectiveStemCode(t),
                       adjectiveEnding(t.cform, ending, attributive));
        return;
    }
    ctx.emit(t.start, s, ctx.readingOf(t), adjectiveStemCode(t));
}

void Converter::convertAuxiliary(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    const auto& tables = MappingTables::instance();
    const std::u16string& s = t.surface;
    // である before a pre-noun adjectival or an adjective is read as the particle で and ある "a certain" (調査である
    // 大きな問題: 調査で, ある大きな問題), so the auxiliary ある stays terminal there.
    const bool attributive = t.cform == u"基本形" && t.ctype != u"五段・ラ行アル" ? basicFormAttributive(ctx)
                                                                                   : attributiveBefore(ctx.next());

    // 守ら+ん+と+する, 言わ+ん+と+し+て: ん before と and a form of する is the classical volitional (守ろうとする), coded
    // as the volitional う; before another と it is the negative (知らんと言われた).
    {
        const Token* to = ctx.next();
        const Token* suru = ctx.next(2);
        const bool toSuru = to && !to->blank && to->pos == u"助詞" &&
                            (to->surface == u"として" || (to->surface == u"と" && suru && !suru->blank &&
                                                          suru->pos == u"動詞" && startsWith(suru->ctype, u"サ変")));
        if (s == u"ん" && t.ctype == u"不変化型" && toSuru) {
            ctx.emit(t.start, s, u"ン", 413);
            return;
        }
        // あら+ん+こと(を), あら+ん+限り: ん after ある's irrealis before こと or 限り is the classical volitional too
        // (幸あらんことを, あらん限りの力); after another verb it is the negative (くだらんこと, 知らん限り).
        const bool aru = prev && !prev->blank && prev->pos == u"動詞" && prev->cform == u"未然形" &&
                         (prev->base == u"ある" || prev->base == u"有る" || prev->base == u"在る");
        if (s == u"ん" && t.ctype == u"不変化型" && aru && to && !to->blank &&
            (to->surface == u"こと" || to->surface == u"事" || to->surface == u"限り" || to->surface == u"かぎり")) {
            ctx.emit(t.start, s, u"ン", 413);
            return;
        }
    }
    // 来+ん+の (今日は来んの？): ん between 来 and の, ので or のに is the one R29 reads (412), which the colloquial rule
    // tells by the kanji.
    if (s == u"ん" && prev && !prev->blank && prev->pos == u"動詞" && startsWith(prev->ctype, u"カ変") &&
        beforeNoParticle(ctx.next())) {
        ctx.emit(t.start, s, u"ン", 412);
        return;
    }
    // 食べ+ん+ので, 見+ん+のに: after a one-step verb that is no potential, ん before の, ので or のに stands for る as
    // often as it is the negative (食べるので, 食べないので): the one-step ending, as the ん-form 食べん+の reads.
    if (s == u"ん" && ambiguousOneStepN(ctx)) {
        ctx.emit(t.start, s, u"ン", 251);
        return;
    }
    // 行か+ん+かっ+た: MeCab reads the past of the negative ん as a verb かる; it is the ending かっ of an adjective
    // after the ん (行かなかった).
    const Token* next = ctx.next();
    if (s == u"ん" && next && !next->blank && next->pos == u"動詞" && next->surface == u"かっ" &&
        next->cform == u"連用タ接続") {
        ctx.emit(t.start, s, u"ン", 411);
        ctx.emit(next->start, next->surface, u"カッ", 278);
        ctx.consumed = 2;
        return;
    }
    // 行く+ん+でした, 書く+ん+じゃ: the negative ん follows an irrealis (行か+ん); after a verb's or an adjective's
    // basic form MeCab's auxiliary ん is the noun ん of explanation (行くのでした, 書くのでは), as 行く+ん+だ reads.
    if (s == u"ん" && prev && !prev->blank && (prev->pos == u"動詞" || prev->pos == u"形容詞") &&
        prev->cform == u"基本形") {
        ctx.emit(t.start, s, u"ン", 513);
        return;
    }
    // ない after く, the copula で/じゃ or で+は/も is the auxiliary adjective な (239) + its ending.
    if (t.ctype == u"特殊・ナイ" && startsWith(s, u"な") && s.size() > 1 && negatesCopulaOrKuForm(ctx)) {
        std::u16string_view ending = std::u16string_view(s).substr(1);
        emitStemEnding(ctx, t, 1, 239, adjectiveEnding(t.cform, ending, attributive));
        return;
    }
    // The auxiliary 無い (IPADIC 助動詞 of adjective type): the stem 無 and an adjective ending.
    if (t.base == u"無い" && startsWith(s, u"無")) {
        const bool afterKuOrDe = prev && ((prev->pos == u"形容詞" && prev->cform == u"連用テ接続") ||
                                          prev->surface == u"で" || prev->surface == u"は" || prev->surface == u"も");
        std::u16string_view ending = std::u16string_view(s).substr(1);
        emitStemEnding(ctx, t, 1, afterKuOrDe ? 239 : 192, adjectiveEnding(t.cform, ending, attributive));
        return;
    }
    // The auxiliary ある (学生である) and ござる: stem + five-step ending.
    if ((t.ctype == u"五段・ラ行アル" || t.base == u"ござる" || t.base == u"御座る") && !t.base.empty()) {
        const size_t stemLength = t.base.size() - 1;
        if (startsWith(s, std::u16string_view(t.base).substr(0, stemLength))) {
            const int stemCode = t.ctype == u"五段・ラ行アル" ? 729 : 758;
            std::u16string_view ending = std::u16string_view(s).substr(stemLength);
            emitStemEnding(ctx, t, stemLength, stemCode, godanEnding(824, t.cform, ending, attributive));
            return;
        }
    }
    // 入らないでね, 入らないで待つ, 入らないでいい: a copula で right after a verb's negative ない, or after the ん of
    // the polite ません (連絡もありませんで、), is the te-form's particle; before the auxiliary ある (来ないであろう)
    // and before は or も (分からないではない, the copula's negation) it stays the copula.
    const Token* before = ctx.prev2();
    const bool politeNegative = prev && before && !prev->blank && !before->blank && prev->pos == u"助動詞" &&
                                prev->surface == u"ん" && before->base == u"ます";
    if (t.ctype == u"特殊・ダ" && s == u"で" && (negativeAfterVerb(prev, before) || politeNegative)) {
        const Token* next = ctx.next();
        const bool copula = next && !next->blank &&
                            (next->ctype == u"五段・ラ行アル" ||
                             (next->pos == u"助詞" && (next->surface == u"は" || next->surface == u"も")));
        if (!copula) {
            ctx.emit(t.start, s, ctx.readingOf(t), 595);
            return;
        }
    }
    // The copula after a na-adjective stem (%71) or after そう/よう/みたい (&18-&20).
    if (t.ctype == u"特殊・ダ") {
        static const std::u16string_view forms[] = {u"だろ", u"だっ", u"で", u"に", u"だ", u"な", u"なら"};
        int offset = -1;
        for (int k = 0; k < 7; ++k) {
            if (forms[k] == s) offset = k;
        }
        const int last = ctx.lastCode();
        if (offset >= 0 && prev && !prev->blank) {
            if (last == 463) {
                ctx.emit(t.start, s, ctx.readingOf(t), 367 + offset);
                return;
            }
            if (last == 464 && (s == u"で" || s == u"だ")) {
                ctx.emit(t.start, s, ctx.readingOf(t), s == u"で" ? 374 : 375);
                return;
            }
            if (last == 465 || last == 471) {
                ctx.emit(t.start, s, ctx.readingOf(t), 376 + offset);
                return;
            }
            if (prev->sub1 == u"形容動詞語幹" || prev->sub2 == u"形容動詞語幹") {
                ctx.emit(t.start, s, ctx.readingOf(t), 287 + offset);
                return;
            }
        }
    }
    // さ-insertion: させ… right after a five-step irrealis becomes さ (せる's irrealis) + せ….
    if (t.pos == u"動詞" && t.base == u"させる" && prev && prev->pos == u"動詞" && startsWith(prev->ctype, u"五段") &&
        prev->cform == u"未然形" && s.size() > 1) {
        const std::u16string rest = s.substr(1);
        const auto* row = tables.auxiliary(t.ctype, t.cform, rest);
        int code = row ? row->code : 325;
        if (row && row->attributive && attributive) code = row->attributive;
        ctx.emit(t.start, u"さ", u"サ", 324);
        ctx.emit(t.start + 1, rest, toKatakana(rest), code);
        return;
    }
    // The suffix verbs せる/させる/れる/られる and the short causative す/さす: one code per form of
    // their group (&11-&14; す/さす as せる); a volitional よ joins the next う as よう.
    if (t.pos == u"動詞") {
        int group = 0;
        if (t.base == u"せる" || t.base == u"す" || t.base == u"さす") group = 324;
        if (t.base == u"させる") group = 330;
        if (t.base == u"れる") group = 336;
        if (t.base == u"られる") group = 342;
        // 食べ+れん+人, 食べ+られん+ので, 行か+せん (the ん-form): the irrealis and the negative ん (食べられない人), as
        // 食べ+れ+ん reads.
        if (group && t.cform == u"体言接続特殊" && s.size() >= 2 && endsWith(s, u"ん") && t.base != u"す" &&
            t.base != u"さす") {
            const std::u16string stem = s.substr(0, s.size() - 1);
            const int nAt = t.start + static_cast<int>(stem.size());
            ctx.emit(t.start, stem, toKatakana(stem), group);
            emitNegativeN(ctx, nAt);
            return;
        }
        if (group) {
            const std::u16string_view cform = t.cform;
            int offset;
            if (startsWith(cform, u"未然"))
                offset = 0;
            else if (startsWith(cform, u"連用"))
                offset = 1;
            else if (cform == u"基本形")
                offset = attributive ? 3 : 2;
            else if (startsWith(cform, u"体言接続"))
                offset = 3;
            else if (startsWith(cform, u"仮定"))
                offset = 4;
            else if (startsWith(cform, u"命令"))
                offset = 5;
            else
                offset = attributive ? 3 : 2;
            // 行かせれ+ん, 食べさせれ+ん: the ら-less potential of the causative (行かせられない).
            const Token* after = ctx.next();
            if (startsWith(cform, u"仮定") && s.size() > 1 && endsWith(s, u"れ") && after && !after->blank &&
                after->pos == u"助動詞" && after->surface == u"ん" && (group == 324 || group == 330)) {
                const std::u16string stem = s.substr(0, s.size() - 1);
                ctx.emit(t.start, stem, toKatakana(stem), group);
                ctx.emit(t.start + static_cast<int>(stem.size()), u"れ", u"レ", 336);
                return;
            }
            if (cform == u"未然ウ接続" && s.size() > 1 && endsWith(s, u"よ") && isVolitionalU(ctx.next())) {
                const std::u16string stem = s.substr(0, s.size() - 1);
                ctx.emit(t.start, stem, toKatakana(stem), group);
                ctx.emit(t.start + static_cast<int>(stem.size()), u"よう", u"ヨウ",
                         attributiveBefore(ctx.next(2)) ? 416 : 415);
                ctx.consumed = 2;
                return;
            }
            ctx.emit(t.start, s, ctx.readingOf(t), group + offset);
            return;
        }
    }
    const auto* row = tables.auxiliary(t.ctype, t.cform, s);
    int code;
    if (row) {
        code = row->attributive && attributive ? row->attributive : row->code;
    } else if (t.ctype == u"不変化型") {
        code = 413;
    } else if (t.ctype == u"文語・ル") {
        code = 338;  // classical passive: the れる group
    } else if (t.ctype == u"文語・キ" || t.ctype == u"文語・ケリ" || t.ctype == u"文語・リ" ||
               t.ctype == u"下二・タ行") {
        code = attributive ? 401 : 400;  // classical perfect and past: the た group
    } else {
        code = 386;  // dialect and classical copulas (や, じゃ, どす …): the copula's terminal form
    }
    ctx.emit(t.start, s, ctx.readingOf(t), code);
}

static void emitStemEnding(Converter::Context& ctx, const Token& t, size_t stemLength, int stemCode, int endingCode,
                           bool volitionalYo) {
    const std::u16string& s = t.surface;
    const std::u16string reading = ctx.readingOf(t);
    if (stemLength == 0 && !volitionalYo) {
        // Nothing before the ending (っ of the auxiliary く): the token is the ending alone.
        ctx.emit(t.start, s, reading, endingCode != kNoEnding ? endingCode : stemCode);
        return;
    }
    std::u16string stem = s.substr(0, stemLength);
    std::u16string ending = s.substr(stemLength);
    if (volitionalYo) ending.pop_back();  // the よ goes to よう
    std::u16string endingReading = toKatakana(ending);
    std::u16string fullEndingReading = toKatakana(s.substr(stemLength));
    std::u16string stemReading = reading;
    if (endsWith(reading, fullEndingReading)) {
        stemReading.resize(reading.size() - fullEndingReading.size());
    } else if (isAllKana(stem)) {
        stemReading = toKatakana(stem);
    }
    if (stemReading.empty()) stemReading = toKatakana(stem);
    ctx.emit(t.start, stem, stemReading, stemCode);
    if (!ending.empty() && endingCode != kNoEnding) {
        ctx.emit(t.start + static_cast<int>(stemLength), ending, endingReading, endingCode);
    } else if (!ending.empty()) {
        // No code for the ending: it stays with the stem.
        ctx.out.back().surface += ending;
        ctx.out.back().length += static_cast<int>(ending.size());
        ctx.out.back().reading += endingReading;
    }
    if (volitionalYo) {
        const bool attributive = attributiveBefore(ctx.next(2));
        ctx.emit(t.start + static_cast<int>(s.size()) - 1, u"よう", u"ヨウ", attributive ? 416 : 415);
        ctx.consumed = 2;
    }
}

}  // namespace morvane
