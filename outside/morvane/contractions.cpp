#include "outside/morvane/contractions.h"

#include <string>
#include <string_view>

#include "outside/morvane/text_util.h"

namespace morvane {

namespace {

// The contracted auxiliary verbs: their base, their stem after an unvoiced and after a voiced te-form, and their
// conjugation (the five kana of their row, a to o, and the ending before た, for the five-step ones).
struct Auxiliary {
    std::u16string_view base, voicedBase, stem, voicedStem;
    std::u16string_view ctype;
    std::u16string_view row;    // あ い う え お of the row; empty: one-step
    std::u16string_view sound;  // the ending before た and て
    bool fromTeParticle;        // the stem is the te particle itself (て, で): 待って+る, 持って+く
};

constexpr Auxiliary kAuxiliaries[] = {
    {u"てる", u"でる", u"て", u"で", u"一段", u"", u"", true},
    {u"てく", u"でく", u"て", u"で", u"五段・カ行促音便", u"かきくけこ", u"", true},
    {u"とく", u"どく", u"と", u"ど", u"五段・カ行イ音便", u"かきくけこ", u"い", false},
    {u"とる", u"どる", u"と", u"ど", u"五段・ラ行", u"らりるれろ", u"っ", false},
    {u"ちゃう", u"じゃう", u"ちゃ", u"じゃ", u"五段・ワ行促音便", u"わいうえお", u"っ", false},
};

// What may follow a form that ends a clause (an imperative, a volitional, a basic form): nothing more of the
// sentence, or a particle.
bool endsClause(std::u16string_view after) {
    if (after.empty()) return true;
    for (std::u16string_view p : {u"よ", u"ね", u"ぞ", u"ぜ", u"な", u"わ", u"か", u"と", u"っ", u"し", u"けど",
                                  u"から", u"の", u"ん", u"さ"}) {
        if (after.starts_with(p)) return true;
    }
    return false;
}

struct Suffix {
    std::u16string_view surface;
    std::u16string_view pos, sub1, ctype, cform, base;
};

constexpr Suffix kNai[] = {
    {u"なきゃ", u"助動詞", u"*", u"特殊・ナイ", u"仮定縮約１", u"ない"},
    {u"なかっ", u"助動詞", u"*", u"特殊・ナイ", u"連用タ接続", u"ない"},
    {u"ねえ", u"助動詞", u"*", u"特殊・ナイ", u"音便基本形", u"ない"},
    {u"なけれ", u"助動詞", u"*", u"特殊・ナイ", u"仮定形", u"ない"},
    {u"なく", u"助動詞", u"*", u"特殊・ナイ", u"連用テ接続", u"ない"},
    {u"ない", u"助動詞", u"*", u"特殊・ナイ", u"基本形", u"ない"},
};
constexpr Suffix kN = {u"ん", u"助動詞", u"*", u"不変化型", u"基本形", u"ん"};
constexpr Suffix kMasu[] = {
    {u"ます", u"助動詞", u"*", u"特殊・マス", u"基本形", u"ます"},
    {u"まし", u"助動詞", u"*", u"特殊・マス", u"連用形", u"ます"},
    {u"ませ", u"助動詞", u"*", u"特殊・マス", u"未然形", u"ます"},
};
constexpr Suffix kTa[] = {
    {u"たら", u"助動詞", u"*", u"特殊・タ", u"仮定形", u"た"},
    {u"た", u"助動詞", u"*", u"特殊・タ", u"基本形", u"た"},
};
constexpr Suffix kTe = {u"て", u"助詞", u"接続助詞", u"*", u"*", u"て"};
constexpr Suffix kU = {u"う", u"助動詞", u"*", u"不変化型", u"基本形", u"う"};
// The volitional う said short, as っ before か or at a clause's end (寝ちゃおっかな, 食べちゃおっ！: 寝てしまおうかな),
// and the quotative っと after a volitional that drops its う (寝ちゃおっと: 寝てしまおうっと).
constexpr Suffix kUShort = {u"っ", u"助動詞", u"*", u"不変化型", u"基本形", u"う"};
constexpr Suffix kTto = {u"っと", u"助詞", u"格助詞", u"*", u"*", u"っと"};
constexpr Suffix kBa = {u"ば", u"助詞", u"接続助詞", u"*", u"*", u"ば"};


// A form of one auxiliary: the verb's own surface and conjugation form, the suffixes that may follow it (one of
// them must, unless it ends a clause).
struct Form {
    std::u16string surface;
    std::u16string_view cform;
    std::vector<const Suffix*> suffixes;
    bool endsClause = false;  // stands without a suffix where a clause ends
};

std::vector<Form> formsOf(const Auxiliary& a, std::u16string_view stem) {
    const std::u16string s(stem);
    std::vector<Form> forms;
    std::vector<const Suffix*> nai;
    for (const Suffix& x : kNai) nai.push_back(&x);
    std::vector<const Suffix*> masu;
    for (const Suffix& x : kMasu) masu.push_back(&x);
    std::vector<const Suffix*> ta = {&kTa[0], &kTa[1], &kTe};
    if (a.row.empty()) {
        // One-step: 待ってる, 待ってない, 待ってれば, 待ってろ, 待ってよう (the ん after て is てる's ん-form, and た, て and
        // ます after it MeCab reads).
        forms.push_back({s + u"る", u"基本形", {}, true});
        forms.push_back({s, u"未然形", nai, false});
        forms.push_back({s + u"れ", u"仮定形", {&kBa}, false});
        forms.push_back({s + u"ろ", u"命令ｒｏ", {}, true});
        forms.push_back({s + u"よ", u"未然ウ接続", {&kU, &kTto, &kUShort}, false});
        // The ん-form before の (読んでんの): MeCab reads it as it reads し+てん+の where it does not cut it otherwise.
        forms.push_back({s + u"ん", u"体言接続特殊", {}, false});
        return forms;
    }
    std::vector<const Suffix*> negative = nai;
    negative.push_back(&kN);
    forms.push_back({s + a.row[2], u"基本形", {}, true});
    // The volitional without its う (書いとこ, 頼んどこ: 書いておこう), at a clause's end.
    if (a.base == u"とく") forms.push_back({s + a.row[4], u"未然ウ接続", {}, true});
    forms.push_back({s + a.row[0], u"未然形", negative, false});
    forms.push_back({s + a.row[3], u"仮定形", {&kBa}, false});
    forms.push_back({s + a.row[3], u"命令ｅ", {}, true});
    forms.push_back({s + a.row[4], u"未然ウ接続", {&kU, &kTto, &kUShort}, false});
    // ていき+ます is 行きます as often as 来ます (持ってきます), and てっ+た MeCab reads (持ってった).
    if (!a.fromTeParticle) {
        forms.push_back({s + a.row[1], u"連用形", masu, false});
        forms.push_back({s + std::u16string(a.sound), u"連用タ接続", ta, false});
    }
    return forms;
}

// Whether the token is a te-form a contraction may follow, and whether its te is voiced (読ん+で, 泳い+で).
bool isTeForm(const Token& v, bool& voiced) {
    if (v.blank || v.unknown || v.pos != u"動詞" || v.surface.empty()) return false;
    if (v.cform == u"連用タ接続") {
        voiced = v.surface.back() == u'ん' || (v.surface.back() == u'い' && v.ctype == u"五段・ガ行");
        return true;
    }
    voiced = false;
    return v.cform == u"連用形" && (v.ctype.starts_with(u"一段") || v.ctype.starts_with(u"カ変") ||
                                   v.ctype.starts_with(u"サ変") || v.ctype == u"五段・サ行");
}

bool isContractionVerb(const Token& t) {
    for (const Auxiliary& a : kAuxiliaries) {
        if (t.pos == u"動詞" && t.sub1 == u"非自立" && (t.base == a.base || t.base == a.voicedBase)) return true;
    }
    return false;
}

}  // namespace

Token piece(std::u16string_view surface, size_t start, std::u16string_view pos, std::u16string_view sub1,
            std::u16string_view ctype, std::u16string_view cform, std::u16string_view base) {
    Token t;
    t.surface = std::u16string(surface);
    t.start = static_cast<int>(start);
    t.pos = std::u16string(pos);
    t.sub1 = std::u16string(sub1);
    t.sub2 = t.sub3 = u"*";
    t.ctype = std::u16string(ctype);
    t.cform = std::u16string(cform);
    t.base = std::u16string(base);
    t.reading = toKatakana(surface);
    return t;
}

std::vector<ContractionSpan> findContractions(const std::vector<Token>& tokens) {
    std::vector<ContractionSpan> spans;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        bool voiced = false;
        if (!isTeForm(tokens[i], voiced)) continue;
        // The text after the te-form, to the next blank or symbol.
        const size_t begin = static_cast<size_t>(tokens[i].start) + tokens[i].surface.size();
        std::u16string rest;
        for (size_t k = i + 1; k < tokens.size() && rest.size() < 12; ++k) {
            const Token& t = tokens[k];
            if (t.blank || t.pos == u"記号" || static_cast<size_t>(t.start) != begin + rest.size()) break;
            rest += t.surface;
        }
        ContractionSpan best;
        for (const Auxiliary& a : kAuxiliaries) {
            const std::u16string_view stem = voiced ? a.voicedStem : a.stem;
            const std::u16string_view base = voiced ? a.voicedBase : a.base;
            if (!std::u16string_view(rest).starts_with(stem)) continue;
            for (const Form& f : formsOf(a, stem)) {
                if (!std::u16string_view(rest).starts_with(f.surface)) continue;
                const std::u16string_view after = std::u16string_view(rest).substr(f.surface.size());
                const Suffix* suffix = nullptr;
                for (const Suffix* x : f.suffixes) {
                    if (after.starts_with(x->surface)) {
                        suffix = x;
                        break;
                    }
                }
                // A basic form may stand before anything (書いとく人, 遊んじゃうかも), but a te particle and く
                // before more kana are て+くれ, て+くる, て+ください, no てく (返してくんない: くれない).
                const bool basic = f.cform == u"基本形";
                const bool stands = basic ? !(a.fromTeParticle && !a.row.empty() &&
                                              (after.starts_with(u"ん") ||
                                               (!endsClause(after) && !after.starts_with(u"人"))))
                                        : f.cform == u"体言接続特殊" ? after.starts_with(u"の")
                                                                     : f.endsClause && endsClause(after);
                if (!suffix && !stands) continue;
                const size_t length = f.surface.size() + (suffix ? suffix->surface.size() : 0);
                // A further word must not go on from the suffix's kana (待ってよう+やく: ようやく).
                if ((suffix == &kU || suffix == &kUShort || suffix == &kTto) &&
                    !endsClause(std::u16string_view(rest).substr(length))) {
                    continue;
                }
                // The の after the ん-form goes with it where MeCab would join it to って (の+って: 乗っ+て), as the final
                // particle.
                const bool no = f.cform == u"体言接続特殊" && after.substr(1).starts_with(u"っ");
                const size_t spanLength = length + (no ? 1 : 0);
                if (spanLength <= best.end - best.begin) continue;
                best = ContractionSpan{begin, begin + spanLength, {}};
                best.pieces.push_back(piece(f.surface, begin, u"動詞", u"非自立", a.ctype, f.cform, base));
                if (no) best.pieces.push_back(piece(u"の", begin + length, u"助詞", u"終助詞", u"*", u"*", u"の"));
                if (suffix) {
                    best.pieces.push_back(piece(suffix->surface, begin + f.surface.size(), suffix->pos, suffix->sub1,
                                                suffix->ctype, suffix->cform, suffix->base));
                    if (suffix == &kTto) best.pieces.back().sub2 = u"引用";
                }
            }
        }
        // MeCab's own reading of the form as the auxiliary verb stays (書い+てる, 待っ+とる).
        const Token& next = tokens[i + 1];
        if (best.end > best.begin && !(isContractionVerb(next) && next.surface == best.pieces.front().surface)) {
            spans.push_back(std::move(best));
        }
    }
    return spans;
}

bool rewriteContractions(const std::vector<Token>& tokens, std::vector<Token>& out) {
    const std::vector<ContractionSpan> spans = findContractions(tokens);
    if (spans.empty()) return false;
    bool changed = false;
    std::vector<Token> result;
    result.reserve(tokens.size() + 2);
    size_t s = 0;
    for (size_t k = 0; k < tokens.size();) {
        while (s < spans.size() && spans[s].begin < static_cast<size_t>(tokens[k].start)) ++s;
        if (s < spans.size() && spans[s].begin == static_cast<size_t>(tokens[k].start)) {
            // The tokens that the span covers must end where it ends.
            size_t j = k;
            size_t end = spans[s].begin;
            while (j < tokens.size() && end < spans[s].end) {
                end = static_cast<size_t>(tokens[j].start) + tokens[j].surface.size();
                ++j;
            }
            if (end == spans[s].end) {
                for (const Token& p : spans[s].pieces) result.push_back(p);
                changed = true;
                k = j;
                ++s;
                continue;
            }
        }
        result.push_back(tokens[k]);
        ++k;
    }
    if (changed) out = std::move(result);
    return changed;
}

}  // namespace morvane
