// Token dispatch and the words that do not conjugate: nouns, particles, symbols, numerals and
// unknown words. Conjugated words and auxiliaries are in conjugation.cpp.
#include "outside/morvane/converter.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstring>
#include <iterator>

#include "outside/morvane/contractions.h"
#include "outside/morvane/converter_context.h"
#include "outside/morvane/mapping_tables.h"
#include "outside/morvane/text_util.h"

namespace morvane {

void setFeatures(Token& token, std::u16string_view feature) {
    std::u16string* fields[] = {&token.pos,   &token.sub1,  &token.sub2, &token.sub3,
                                &token.ctype, &token.cform, &token.base, &token.reading};
    size_t field = 0;
    size_t start = 0;
    while (field < 8) {
        size_t comma = feature.find(u',', start);
        std::u16string_view cell = feature.substr(start, comma == std::u16string_view::npos ? comma : comma - start);
        *fields[field++] = std::u16string(cell);
        if (comma == std::u16string_view::npos) break;
        start = comma + 1;
    }
    if (token.reading == u"*") token.reading.clear();
    // A user word forced into the lattice carries "@zm,<code>" after the eight IPADIC fields.
    if (field == 8 && start < feature.size()) {
        const std::u16string_view tail = feature.substr(start);
        if (tail.substr(0, 4) == u"@zm,") {
            int code = 0;
            for (char16_t c : tail.substr(4)) {
                if (c < u'0' || c > u'9') break;
                code = code * 10 + (c - u'0');
            }
            if (code >= 1 && code <= 836) token.forcedCode = code;
        }
    }
    if (token.base == u"*") token.base.clear();
}

namespace {

// UTF-8 to UTF-16 into out (replaced), as utf8ToUtf16 converts: a malformed sequence becomes U+FFFD.
void assignUtf8(std::u16string& target, std::string_view text) {
    // Never more units than bytes: written into a buffer first, so that a short text stays in the string
    // itself (a field of 6 bytes is 2 units).
    char16_t local[128];
    std::u16string spill;
    char16_t* out = local;
    if (text.size() > std::size(local)) {
        spill.resize(text.size());
        out = spill.data();
    }
    const std::size_t at = utf8ToUtf16Into(text, out);
    target.assign(out, at);
}

}  // namespace

namespace {

// The fields from number field on, the first starting at byte start; then the reading and base marks and
// the forced-word tail as setFeatures reads them.
void setFeatureFields(Token& token, std::string_view feature, size_t field, size_t start) {
    // A comma is one byte that no multi-byte sequence holds: splitting the bytes splits the text alike.
    std::u16string* fields[] = {&token.pos,   &token.sub1,  &token.sub2, &token.sub3,
                                &token.ctype, &token.cform, &token.base, &token.reading};
    while (field < 8) {
        const size_t comma = feature.find(',', start);
        assignUtf8(*fields[field++],
                   feature.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (token.reading.size() == 1 && token.reading[0] == u'*') token.reading.clear();
    if (field == 8 && start < feature.size()) {
        const std::string_view tail = feature.substr(start);
        if (tail.substr(0, 4) == "@zm,") {
            int code = 0;
            for (char c : tail.substr(4)) {
                if (c < '0' || c > '9') break;
                code = code * 10 + (c - '0');
            }
            if (code >= 1 && code <= 836) token.forcedCode = code;
        }
    }
    if (token.base.size() == 1 && token.base[0] == u'*') token.base.clear();
}

}  // namespace

void setFeatures(Token& token, std::string_view feature) { setFeatureFields(token, feature, 0, 0); }

void FeatureSplitter::split(Token& token, std::string_view feature) {
    constexpr size_t kMaxHeads = 4096;  // IPADIC has far fewer; forced user words add none
    size_t end = 0;  // the sixth comma
    for (int n = 0; n < 6; ++n, ++end) {
        end = feature.find(',', end);
        if (end == std::string_view::npos) {
            setFeatures(token, feature);
            return;
        }
    }
    --end;
    key_.assign(feature.data(), end);
    auto it = heads_.find(key_);
    if (it == heads_.end()) {
        if (heads_.size() >= kMaxHeads) heads_.clear();
        Token head;
        setFeatureFields(head, feature.substr(0, end), 0, 0);
        it = heads_.emplace(key_, std::array<std::u16string, 6>{head.pos, head.sub1, head.sub2, head.sub3,
                                                                  head.ctype, head.cform})
                 .first;
    }
    const auto& h = it->second;
    token.pos = h[0];
    token.sub1 = h[1];
    token.sub2 = h[2];
    token.sub3 = h[3];
    token.ctype = h[4];
    token.cform = h[5];
    setFeatureFields(token, feature, 6, end + 1);
}

void FeatureSplitter::split(Token& token, const char* feature) {
    constexpr size_t kMaxKept = 8192;  // distinct words of a long text; kept bounded
    auto it = byAddress_.find(feature);
    if (it != byAddress_.end()) {
        const Split& kept = it->second;
        const size_t n = kept.bytes.size();
        // strncmp stops at the string's NUL, so nothing past its end is read.
        if (std::strncmp(feature, kept.bytes.data(), n) == 0 && feature[n] == '\0') {
            std::u16string* fields[] = {&token.pos,   &token.sub1,  &token.sub2, &token.sub3,
                                        &token.ctype, &token.cform, &token.base, &token.reading};
            for (size_t f = 0; f < 8; ++f) *fields[f] = kept.fields[f];
            if (kept.forcedCode) token.forcedCode = kept.forcedCode;
            return;
        }
    }
    const std::string_view bytes(feature);
    Token fresh;
    split(fresh, bytes);
    if (it == byAddress_.end()) {
        if (byAddress_.size() >= kMaxKept) byAddress_.clear();
        it = byAddress_.try_emplace(feature).first;
    }
    Split& kept = it->second;
    kept.bytes.assign(bytes);
    kept.fields = {fresh.pos, fresh.sub1, fresh.sub2, fresh.sub3, fresh.ctype, fresh.cform, fresh.base, fresh.reading};
    kept.forcedCode = fresh.forcedCode;
    std::u16string* fields[] = {&token.pos,   &token.sub1,  &token.sub2, &token.sub3,
                                &token.ctype, &token.cform, &token.base, &token.reading};
    for (size_t f = 0; f < 8; ++f) *fields[f] = kept.fields[f];
    if (fresh.forcedCode) token.forcedCode = fresh.forcedCode;
}

namespace {

// An ASCII "," or "." written as Japanese punctuation: right after a kana or kanji (晴れ,明日 / 雨.) and not
// followed by an ASCII letter or digit (so 日本.com, file names and numbers keep theirs): 669 / 668.
int asciiPunctuationCode(const Token* prev, const Token* next, char16_t c) {
    if ((c != u',' && c != u'.') || !prev || prev->blank || prev->surface.empty()) return 0;
    const std::u16string& p = prev->surface;
    UChar32 last;
    int32_t at = static_cast<int32_t>(p.size());
    U16_PREV(p.data(), 0, at, last);
    if (!isKana(static_cast<char32_t>(last)) && !isKanji(static_cast<char32_t>(last))) return 0;
    if (next && !next->blank && !next->surface.empty()) {
        const char16_t n = next->surface.front();
        if ((n >= u'0' && n <= u'9') || (n >= u'A' && n <= u'Z') || (n >= u'a' && n <= u'z')) return 0;
    }
    return c == u',' ? 669 : 668;
}

constexpr char16_t kLongVowelMark = u'ー';
// The code of a drawn-out mark after a particle (よ|ー): the final particle of no word of its own (=1512), so
// it stays in its phrase.
constexpr int kDrawnOutMarkCode = 588;
// The final particle ってば (=1405).
constexpr int kFinalParticleTteba = 567;
// The final particle かな (=1413).
constexpr int kFinalParticleKana = 571;
// The quotative って as the word classes give MeCab's って (格助詞,連語).
constexpr int kQuotativeTte = 626;
// The noun ん (=1202), also standing for the る of a verb (見てんの, 見てんじゃない).
constexpr int kNounN = 513;
// The particle じゃ of では after a noun (=1303).
constexpr int kParticleJaWa = 516;

// A run of long-vowel marks and nothing else.
bool isDrawnOutMark(std::u16string_view s) {
    return !s.empty() && s.find_first_not_of(kLongVowelMark) == std::u16string_view::npos;
}

// Nothing, a blank or a symbol: the clause has ended.
bool clauseEndToken(const Token* t) { return !t || t->blank || t->pos == u"記号"; }

// Stems of the contracted auxiliaries: てる, でる, じゃう, てく, でく.
constexpr int kAuxTeruStem = 233;
constexpr int kAuxDeruStem = 234;
constexpr int kAuxJauStem = 751;
constexpr int kAuxChauStem = 752;
// The continuative ending い of a five-step わ-row verb (%5A03).
constexpr int kFiveStepWaContinuative = 770;
constexpr int kAuxTekuStem = 762;
constexpr int kAuxDekuStem = 763;

// A five-step か-row type (the auxiliary く of ていく is カ行促音便).
bool startsWith5Ka(std::u16string_view ctype) { return ctype.substr(0, 5) == u"五段・カ行"; }

// Whether a terminal form stands before a noun (and so is attributive): a noun or an unknown word.
bool attributiveBeforeToken(const Token* next) {
    return next && !next->blank && (next->unknown || next->pos == u"名詞");
}

}  // namespace

Converter::Converter(const VerbOracle* oracle) : oracle_(oracle) {}

std::vector<MorphRecord> Converter::convert(const std::vector<Token>& tokens) const {
    std::vector<MorphRecord> out;
    convert(tokens, out);
    return out;
}

namespace {

// …するといいです, 休むといいですよ: after と, MeCab reads the adjective いい as the continuative of 言う. A verb's
// continuative never stands before です; いい there is the adjective (形容詞・イイ).
bool isAdjectiveIiBeforeDesu(const std::vector<Token>& tokens, size_t i) {
    const Token& t = tokens[i];
    if (t.blank || t.pos != u"動詞" || t.surface != u"いい" || t.base != u"いう" || t.cform != u"連用形") return false;
    if (i + 1 >= tokens.size()) return false;
    const Token& next = tokens[i + 1];
    return !next.blank && next.pos == u"助動詞" && next.ctype == u"特殊・デス";
}

// The forms of じゃう after a te-form's ん as MeCab cuts them: じゃ+う, じゃ+おう, じゃ+って, じゃ+い, じゃっ+た/て; the
// number of tokens they take (0: none).
size_t jauFormAt(const std::vector<Token>& tokens, size_t k) {
    if (k + 1 >= tokens.size() || tokens[k].blank || tokens[k + 1].blank) return 0;
    const Token& ja = tokens[k];
    const Token& next = tokens[k + 1];
    if (ja.pos == u"動詞" && ja.base == u"じゃう") return 1;
    if (ja.surface == u"じゃっ" && (next.surface.starts_with(u"た") || next.surface == u"て")) return 2;
    if (ja.surface != u"じゃ" || ja.pos != u"助詞") return 0;
    if (next.surface == u"う" || next.surface == u"おう" || next.surface == u"って" ||
        (next.surface == u"い" && next.base == u"いる")) {
        return 2;
    }
    return 0;
}

}  // namespace

// ジュースを全部のんじゃう: before ん and a form of じゃう MeCab may read the kana stem of a five-step verb of the ま,
// ば or な row as a particle or a word of its own (全部+の+ん+じゃ+う). When the kana and む, ぶ or ぬ spell a five-step
// verb, they are its sound-changed continuative (のん, as 水をのんじゃう reads), and じゃっ of じゃった is the
// contraction's stem, as after 読ん. Answers whether the tokens were read again into `out`.
bool Converter::rereadKanaStemBeforeJau(const std::vector<Token>& tokens, std::vector<Token>& out) const {
    if (!oracle_) return false;
    bool changed = false;
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        const Token& stem = tokens[i];
        const Token& n = tokens[i + 1];
        if (stem.blank || stem.unknown || stem.pos == u"記号" || stem.pos == u"動詞" || stem.surface.size() != 1 ||
            !isAllKana(stem.surface) || n.blank || n.surface != u"ん" || jauFormAt(tokens, i + 2) == 0) {
            continue;
        }
        static constexpr std::pair<std::u16string_view, std::u16string_view> kRows[] = {
            {u"む", u"五段・マ行"}, {u"ぶ", u"五段・バ行"}, {u"ぬ", u"五段・ナ行"}};
        for (const auto& [tail, ctype] : kRows) {
            const std::u16string base = stem.surface + std::u16string(tail);
            if (!oracle_->isGodanVerb(base, toKatakana(base))) continue;
            if (!changed) out = tokens;
            changed = true;
            Token& verb = out[i];
            verb.surface = stem.surface + u"ん";
            verb.pos = u"動詞";
            verb.sub1 = u"自立";
            verb.sub2 = verb.sub3 = u"*";
            verb.ctype = std::u16string(ctype);
            verb.cform = u"連用タ接続";
            verb.base = base;
            verb.reading = toKatakana(verb.surface);
            out[i + 1].surface.clear();  // taken into the verb
            // じゃっ+た, じゃ+って, じゃ+おう as MeCab reads them after 読ん: the verb じゃう and what follows it.
            Token& ja = out[i + 2];
            Token& after = out[i + 3];
            auto makeJau = [&](std::u16string_view surface, std::u16string_view cform) {
                ja.surface = std::u16string(surface);
                ja.pos = u"動詞";
                ja.sub1 = u"非自立";
                ja.sub2 = ja.sub3 = u"*";
                ja.ctype = u"五段・ワ行促音便";
                ja.cform = std::u16string(cform);
                ja.base = u"じゃう";
                ja.reading = toKatakana(ja.surface);
            };
            if (ja.pos == u"動詞") {
                // じゃう as MeCab reads it after 飲ん: nothing to change.
            } else if (ja.surface == u"じゃ" && (after.surface == u"う" || after.surface == u"い")) {
                ja.pos = u"助詞";  // the particle after a te-form, as after 読ん (じゃ+う, じゃ+い+ます)
                ja.sub1 = u"接続助詞";
            } else if (ja.surface == u"じゃっ") {
                makeJau(u"じゃっ", u"連用タ接続");
                if (after.surface == u"たって") {  // read as an adverb after the copula: the particle たって
                    after.pos = u"助詞";
                    after.sub1 = u"接続助詞";
                }
            } else if (after.surface == u"って" || after.surface == u"おう") {
                const bool te = after.surface == u"って";
                makeJau(te ? u"じゃっ" : u"じゃお", te ? u"連用タ接続" : u"未然ウ接続");
                after.surface = te ? u"て" : u"う";
                after.start += 1;
                after.pos = te ? u"助詞" : u"助動詞";
                after.sub1 = te ? u"接続助詞" : u"*";
                after.sub2 = after.sub3 = u"*";
                after.ctype = te ? u"*" : u"不変化型";
                after.cform = te ? u"*" : u"基本形";
                after.base = after.surface;
                after.reading = toKatakana(after.surface);
            }
            break;
        }
    }
    return changed;
}

namespace {

// 見れん+の？, 書けん+の？, 書かせん+の？: before a の that ends the clause (nothing, a symbol or a final particle after
// it), the ん of a potential, a ら-less potential, a passive or a causative stands for its negative (見られないの, in
// western speech) as often as for its る (見れるの, said short): it is given the ending 251 that R60 gives the ん of
// 食べんの, which reads both ways (R92). Before のは, ので or のに it stays the negative (R47).
void markNFormBeforeFinalNo(std::vector<MorphRecord>& out, size_t first) {
    for (size_t i = first + 1; i + 1 < out.size(); ++i) {
        MorphRecord& n = out[i];
        if (n.surface != u"ん" || (n.code != 411 && n.code != 412)) continue;
        const int before = out[i - 1].code;
        // 行け+ん (MeCab's hypothetical of 行く, the potential 行ける): a five-step verb's ending in え.
        const std::u16string& ending = out[i - 1].surface;
        const bool eEnding = before >= 774 && before <= 836 && ending.size() == 1 &&
                             std::u16string_view(u"えけげせぜてでねべぺめれ").find(ending[0]) != std::u16string_view::npos;
        if (!eEnding && before != 151 && before != 324 && before != 330 && before != 336 && before != 342) continue;
        const MorphRecord& no = out[i + 1];
        if (no.surface != u"の" || (no.code != 568 && no.code != 512 && no.code != 493)) continue;
        const MorphRecord* after = i + 2 < out.size() ? &out[i + 2] : nullptr;
        const bool ends = after == nullptr || (after->code >= 668 && after->code <= 679) ||
                          (after->code >= 563 && after->code <= 590);
        if (ends) n.code = 251;
    }
}

}  // namespace

// 好きじゃ+ねー: MeCab reads ね drawn out (ねー, ね+ー) after the copula じゃ (after a na-adjective stem) as the final
// particle; it is ない said ね (好きではない), and じゃ, already given, the じゃ of では (R93). Before ね alone (好きじゃね？)
// both stay; before ねえ R100 has read じゃ and ない already.
bool Converter::copulaJaBeforeDrawnOutNe(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* p1 = ctx.prev();
    if (!p1 || p1->blank || ctx.out.empty()) return false;
    if (t.surface.size() == 1 && !(ctx.next() && isDrawnOutMark(ctx.next()->surface))) return false;
    if (p1->pos != u"助動詞" || p1->surface != u"じゃ" || p1->ctype != u"特殊・ジャ") return false;
    ctx.out.back().code = kParticleJaWa;
    return true;
}

void Converter::convert(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const {
    const size_t first = out.size();
    // Colloquial words MeCab reads as other words, given as the words they stand for.
    std::vector<Token> colloquial;
    const std::vector<Token>& spoken = rereadColloquialWords(tokens, colloquial) ? colloquial : tokens;
    // ない said ね or ねえ where MeCab reads the final particle (全然飲めねえ。).
    std::vector<Token> negatives;
    const std::vector<Token>& words = rereadNegativeNe(spoken, negatives) ? negatives : spoken;
    std::vector<Token> reread;
    // The contractions of a te-form and an auxiliary verb in every form, as MeCab reads the forms it knows.
    if (rewriteContractions(words, reread)) {
        convertAfterContractions(reread, out);
    } else {
        convertAfterContractions(words, out);
    }
    markNFormBeforeFinalNo(out, first);
}

void Converter::convertAfterContractions(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const {
    std::vector<Token> reread;
    if (rereadKanaStemBeforeJau(tokens, reread)) {
        std::erase_if(reread, [](const Token& t) { return t.surface.empty(); });
        convertAfterContractions(reread, out);
        return;
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isAdjectiveIiBeforeDesu(tokens, i)) continue;
        std::vector<Token> reread(tokens);
        for (size_t k = i; k < reread.size(); ++k) {
            if (!isAdjectiveIiBeforeDesu(tokens, k)) continue;
            Token& t = reread[k];
            t.pos = u"形容詞";
            t.sub1 = u"自立";
            t.sub2 = t.sub3 = u"*";
            t.ctype = u"形容詞・イイ";
            t.cform = u"基本形";
            t.base = u"いい";
            t.reading = u"イイ";
        }
        convertTokens(reread, out);
        return;
    }
    convertTokens(tokens, out);
}

void Converter::convertTokens(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const {
    Context ctx(tokens, out);
    while (ctx.i < tokens.size()) {
        ctx.consumed = 1;
        convertToken(ctx);
        ctx.i += ctx.consumed;
    }
}

void Converter::convertToken(Context& ctx) const {
    const Token& t = ctx.tok();
    if (t.surface.empty()) return;
    if (t.blank) {
        ctx.emit(t.start, t.surface, t.surface, 673);
        return;
    }
    if (t.forcedCode) {
        ctx.emit(t.start, t.surface, ctx.readingOf(t), t.forcedCode);
        return;
    }
    // A long-vowel mark after a particle or an auxiliary draws the word out (行くぞー, いいですー): MeCab gives
    // it as an unknown noun, which would stand as a phrase of its own. It is the drawn-out mark of the phrase.
    const Token* before = ctx.prev();
    if (before && !before->blank && (before->pos == u"助詞" || before->pos == u"助動詞") && isDrawnOutMark(t.surface)) {
        ctx.emit(t.start, t.surface, t.surface, kDrawnOutMarkCode);
        return;
    }
    // 知ら+ね(ー), 高く+ねー: the final particle ね never follows a verb's irrealis or an adjective's く; there it is
    // ない said ね, drawn out or not (知らねー, 行かね, 高くねー): ね 351 (352 before a noun) and the marks.
    if (t.pos == u"助詞" && t.sub1 == u"終助詞" && t.surface.size() >= 1 && t.surface[0] == u'ね' &&
        std::all_of(t.surface.begin() + 1, t.surface.end(), [](char16_t c) { return c == kLongVowelMark; })) {
        const Token* p1 = ctx.prev();
        // Also after a ら-row verb's ん-form (分かんねー) and the く of たい or らしい (行きたくね) (R100), and drawn out
        // after the copula じゃ (好きじゃねー, R93).
        const bool negatable =
            p1 && !p1->blank &&
            ((p1->pos == u"動詞" && (p1->cform == u"未然形" || (p1->cform == u"未然特殊" && p1->surface.ends_with(u"ん")))) ||
             ((p1->pos == u"形容詞" || p1->pos == u"助動詞") && p1->cform == u"連用テ接続"));
        if (negatable || copulaJaBeforeDrawnOutNe(ctx)) {
            ctx.emit(t.start, u"ね", u"ネ", attributiveBeforeToken(ctx.next()) ? 352 : 351);
            if (t.surface.size() > 1) ctx.emit(t.start + 1, t.surface.substr(1), t.surface.substr(1), kDrawnOutMarkCode);
            return;
        }
    }
    // 夢み+たい+だ, 夢み+たい+に: the continuative of a verb in み (夢みる) before たい and the copula or に is a noun
    // and the みたい of likeness (夢みたいだ); たい takes neither (行きたいだ is no Japanese).
    if (t.pos == u"動詞" && t.cform == u"連用形" && t.surface.size() >= 2 && t.surface.back() == u'み') {
        const Token* tai = ctx.next();
        const Token* after = ctx.next(2);
        const bool likeness = tai && !tai->blank && tai->pos == u"助動詞" && tai->surface == u"たい" && after &&
                              !after->blank &&
                              ((after->pos == u"助動詞" && after->ctype == u"特殊・ダ") ||
                               (after->pos == u"助詞" && after->surface == u"に"));
        // 夢み+たい+な+人 (R131): MeCab's final particle な never stands before a noun; it is the attributive な of the
        // same みたい (夢みたいな人: 夢のような人).
        const Token* head = ctx.next(3);
        const bool beforeNoun = tai && !tai->blank && tai->pos == u"助動詞" && tai->surface == u"たい" && after &&
                                !after->blank && after->pos == u"助詞" && after->sub1 == u"終助詞" &&
                                after->surface == u"な" && head && !head->blank && head->pos == u"名詞" &&
                                head->sub1 != u"非自立" && head->sub1 != u"接尾";
        const std::u16string noun = t.surface.substr(0, t.surface.size() - 1);
        if ((likeness || beforeNoun) && std::none_of(noun.begin(), noun.end(), isHiragana)) {
            const std::u16string reading = ctx.readingOf(t);
            ctx.emit(t.start, noun, reading.ends_with(u"ミ") ? reading.substr(0, reading.size() - 1) : noun, 1);
            ctx.emit(t.start + static_cast<int>(noun.size()), u"みたい", u"ミタイ", 471);
            ctx.consumed = 2;
            if (beforeNoun) {
                ctx.emit(after->start, u"な", u"ナ", 381);
                ctx.consumed = 3;
            }
            return;
        }
    }
    // 少し+も (少しも疲れない), in kana too (すこしも分かった): one adverb, the one that calls for a negation.
    if (t.reading == u"スコシ" && t.pos == u"副詞") {
        const Token* mo = ctx.next();
        if (mo && !mo->blank && mo->pos == u"助詞" && mo->surface == u"も") {
            ctx.emit(t.start, t.surface + u"も", u"スコシモ", 66);
            ctx.consumed = 2;
            return;
        }
    }
    if (drawnOutParticle(ctx)) return;
    if (colloquialAdjective(ctx)) return;
    if (t.unknown) {
        convertUnknown(ctx);
        return;
    }
    // A noun derived with さ from an adjective stem (IPADIC's ガル接続 form) or a na-adjective stem:
    // 高さ, 若さ, 静かさ.
    const Token* following = ctx.next();
    if (following && !following->unknown && !following->blank && following->surface == u"さ" &&
        following->pos == u"名詞" && following->sub1 == u"接尾" && following->sub2 == u"特殊" &&
        ((t.pos == u"形容詞" && t.cform == u"ガル接続") || (t.pos == u"名詞" && t.sub1 == u"形容動詞語幹"))) {
        ctx.emit(t.start, t.surface + u"さ", ctx.readingOf(t) + u"サ", 3);
        ctx.consumed = 2;
        return;
    }
    // A counter right after a numeral (3月, 3つ), whatever IPADIC made of it.
    const int last = ctx.lastCode();
    if ((last == 57 || last == 59) && t.pos != u"記号") {
        if (const CounterRow* counter = MappingTables::instance().counter(t.surface)) {
            ctx.emit(t.start, t.surface, counter->reading, counter->code);
            return;
        }
    }
    if (t.pos == u"接続詞" && splitNJa(ctx)) return;
    // 元気そうね, 静かそうね: MeCab reads そう right after a na-adjective stem as the adverb; no adverb joins a stem,
    // it is the そう of appearance (元気そうだ).
    if (t.pos == u"副詞" && t.surface == u"そう" && before && !before->blank && before->pos == u"名詞" &&
        before->sub1 == u"形容動詞語幹") {
        ctx.emit(t.start, t.surface, u"ソウ", 463);
        return;
    }
    // 高く+ねえ, 本じゃ+ねえ, 高くは+ねえ: MeCab reads ねえ after an adjective's く or the じゃ of では (and は or も
    // after them) as the final particle or an interjection; there it is ない said ねえ (高くない, 本じゃない), as MeCab
    // reads it after a verb (知らねえ).
    if ((t.surface == u"ねえ" || t.surface == u"ねぇ") && (t.pos == u"助詞" || t.pos == u"感動詞")) {
        auto negated = [](const Token* x) {
            return x && !x->blank &&
                   ((x->pos == u"形容詞" && x->cform == u"連用テ接続") || (x->pos == u"助詞" && x->surface == u"じゃ"));
        };
        const Token* p1 = ctx.prev();
        const bool topic = p1 && !p1->blank && p1->pos == u"助詞" && (p1->surface == u"は" || p1->surface == u"も");
        if (negated(p1) || (topic && negated(ctx.prev2()))) {
            ctx.emit(t.start, t.surface, toKatakana(t.surface), attributiveBeforeToken(ctx.next()) ? 352 : 351);
            return;
        }
    }
    if (t.pos == u"記号") {
        convertSymbols(ctx);
    } else if (t.pos == u"動詞") {
        convertVerb(ctx);
    } else if (t.pos == u"形容詞") {
        convertAdjective(ctx);
    } else if (t.pos == u"助動詞") {
        convertAuxiliary(ctx);
    } else if (t.pos == u"助詞") {
        convertParticle(ctx);
    } else if (t.pos == u"名詞") {
        convertNoun(ctx);
    } else if (t.pos == u"連体詞" && t.surface.size() > 2 && t.surface.ends_with(u"たる")) {
        // 堂々たる: the たり-adjective stem and its attributive ending.
        const std::u16string stem = t.surface.substr(0, t.surface.size() - 2);
        std::u16string reading = ctx.readingOf(t);
        if (reading.ends_with(u"タル")) reading.resize(reading.size() - 2);
        ctx.emit(t.start, stem, reading, 205);
        ctx.emit(t.start + static_cast<int>(stem.size()), u"たる", u"タル", 442);
    } else {
        const int code = MappingTables::instance().wordClass(t.pos, t.sub1, t.sub2, t.sub3, t.surface);
        ctx.emit(t.start, t.surface, ctx.readingOf(t), code ? code : 1);
    }
}

namespace {

// Final particles drawn out with a vowel at the end of a clause, read as one particle: MeCab cuts them (か+あ,
// ぞ+お, か+なあ, の+ぉ, かしら+ん) or reads them as an interjection (さあ).
struct DrawnOutParticle {
    std::u16string_view surface;
    std::u16string_view reading;
    int code;
};
constexpr DrawnOutParticle kDrawnOutParticles[] = {
    {u"かあ", u"カア", 563},     {u"かぁ", u"カァ", 569},   {u"かしらん", u"カシラン", 569}, {u"さあ", u"サア", 584},
    {u"さぁ", u"サァ", 584},     {u"ねえ", u"ネエ", 587},   {u"ねぇ", u"ネェ", 587},         {u"ぞお", u"ゾオ", 565},
    {u"ぞぉ", u"ゾォ", 565},     {u"かなあ", u"カナア", 571}, {u"かなぁ", u"カナァ", 571},   {u"のぉ", u"ノォ", 568},
    // The small vowel in katakana (何してんのォ？, 本当かァ).
    {u"かァ", u"カァ", 569},     {u"ねェ", u"ネェ", 587},     {u"ぞォ", u"ゾォ", 565},       {u"かなァ", u"カナァ", 571},
    {u"のォ", u"ノォ", 568},
};

const DrawnOutParticle* drawnOut(std::u16string_view surface) {
    for (const DrawnOutParticle& d : kDrawnOutParticles) {
        if (d.surface == surface) return &d;
    }
    return nullptr;
}

}  // namespace

namespace {

// Colloquial spellings of 大きい and 小さい that MeCab cuts into pieces (大+っ+きい, 小+っ+ちゃ+い, ちっ+こい,
// 小+っ+さい): the stem and its reading.
struct ColloquialAdjective {
    std::u16string_view stem;
    std::u16string_view reading;
};
constexpr ColloquialAdjective kColloquialAdjectives[] = {
    {u"大っき", u"オッキ"}, {u"小っちゃ", u"チッチャ"}, {u"小っこ", u"チッコ"},
    {u"ちっこ", u"チッコ"}, {u"小っさ", u"チッサ"}, {u"ちっちゃ", u"チッチャ"}, {u"ちっさ", u"チッサ"},
};

// The ending of an adjective that can follow a colloquial stem (大っき+かっ+た, 小っちゃ+く), and its code; 0 when
// the text is none.
int colloquialAdjectiveEnding(std::u16string_view ending, bool attributive) {
    if (ending == u"い") return attributive ? 280 : 279;
    if (ending == u"く") return 277;
    if (ending == u"かっ") return 278;
    if (ending == u"かろ") return 276;
    if (ending == u"けれ") return 281;
    return 0;
}

}  // namespace

// 大っきい, 小っちゃい, 小っこい, ちっこい, 小っさい and their other forms (大っきかった, 小っちゃく, ちっこければ) written
// as a whole, tokens that begin a word: the adjective's stem (190) and its ending, as MeCab reads おっきい, ちっさい
// and ちっちゃかった. The stem may end inside a token (大+っ+きく: the ending く) or on a token's end (小+っ+ちゃ+く).
bool Converter::colloquialAdjective(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    if (prev && !prev->blank && prev->pos == u"接頭詞") return false;
    for (const ColloquialAdjective& a : kColloquialAdjectives) {
        if (t.surface.empty() || t.surface.size() >= a.stem.size() || a.stem.substr(0, t.surface.size()) != t.surface) {
            continue;
        }
        std::u16string joined;
        size_t k = 0;
        while (joined.size() < a.stem.size()) {
            const Token* piece = k == 0 ? &t : ctx.next(k);
            if (!piece || piece->blank || piece->surface.empty() || piece->forcedCode) break;
            joined += piece->surface;
            ++k;
        }
        if (joined.size() < a.stem.size() || joined.substr(0, a.stem.size()) != a.stem) continue;
        std::u16string ending = joined.substr(a.stem.size());
        if (ending.empty()) {
            // The stem ends on a token's end: the ending is the next token.
            const Token* piece = ctx.next(k);
            if (!piece || piece->blank || piece->forcedCode) continue;
            ending = piece->surface;
            ++k;
        }
        // The い glued by MeCab to a particle after it (小っちゃ+いか, 小っさ+いね, 小っちゃ+いっ+て): the ending, and
        // the particle or って.
        if (ending == u"いか" || ending == u"いね" || ending == u"いよ" ||
            (ending == u"いっ" && ctx.next(k) && ctx.next(k)->surface == u"て")) {
            const int at = t.start + static_cast<int>(a.stem.size());
            ctx.emit(t.start, std::u16string(a.stem), std::u16string(a.reading), 190);
            ctx.emit(at, u"い", u"イ", 279);
            if (ending == u"いか") {
                ctx.emit(at + 1, u"か", u"カ", clauseEndToken(ctx.next(k)) ? 563 : 530);
            } else if (ending == u"いね" || ending == u"いよ") {
                const bool ne = ending == u"いね";
                ctx.emit(at + 1, ne ? u"ね" : u"よ", ne ? u"ネ" : u"ヨ", ne ? 587 : 585);
            } else {
                ctx.emit(at + 1, u"って", u"ッテ", kQuotativeTte);
                ++k;
            }
            ctx.consumed = k;
            return true;
        }
        const int code = colloquialAdjectiveEnding(ending, attributiveBeforeToken(ctx.next(k)));
        if (code == 0) continue;
        ctx.emit(t.start, std::u16string(a.stem), std::u16string(a.reading), 190);
        ctx.emit(t.start + static_cast<int>(a.stem.size()), ending, toKatakana(ending), code);
        ctx.consumed = k;
        return true;
    }
    return false;
}

// A final particle drawn out with a vowel (見てるかあ。, 行くぞお。, 見てるのぉ。, そうかしらん。): after a word of
// the clause and before its end, the particle and the vowel are one final particle.
bool Converter::drawnOutParticle(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    if (!prev || prev->blank || prev->pos == u"記号") return false;
    if (t.pos == u"感動詞" && (t.surface == u"さあ" || t.surface == u"さぁ") && clauseEndToken(ctx.next()) &&
        (prev->pos == u"動詞" || prev->pos == u"助動詞" || prev->pos == u"助詞")) {
        const DrawnOutParticle* d = drawnOut(t.surface);
        ctx.emit(t.start, t.surface, std::u16string(d->reading), d->code);
        return true;
    }
    // 本当か+しら+ん: MeCab reads かしらん as か, 知る and the negative ん; at a clause end it is one final particle.
    if (t.pos == u"助詞" && t.surface == u"か") {
        const Token* shira = ctx.next();
        const Token* n = ctx.next(2);
        if (shira && !shira->blank && shira->surface == u"しら" && shira->pos == u"動詞" && n && !n->blank &&
            n->surface == u"ん" && n->pos == u"助動詞" && clauseEndToken(ctx.next(3))) {
            ctx.emit(t.start, u"かしらん", u"カシラン", 569);
            ctx.consumed = 3;
            return true;
        }
    }
    // The particle ends a clause of a conjugated word, a particle or the noun ん (見てるか+あ, 行くぞ+お, 見てん+の+ぉ);
    // after another noun it may be the か of いくつか, and あ the start of a word cut at a line end.
    const bool afterClause = prev->pos == u"動詞" || prev->pos == u"助動詞" || prev->pos == u"形容詞" ||
                             prev->pos == u"助詞" || (prev->pos == u"名詞" && prev->sub1 == u"非自立");
    if (t.pos != u"助詞" || !afterClause) return false;
    const Token* next = ctx.next();
    // The vowel is a filler, an interjection, a prefix or a noun in MeCab's reading (か+あ, ぞ+お, の+ぉ) or the
    // particle なあ; a verb (いくつか+あ(る) cut at a line end) is no drawn-out vowel.
    if (clauseEndToken(next) || next->surface.empty() ||
        !(next->pos == u"フィラー" || next->pos == u"感動詞" || next->pos == u"接頭詞" || next->pos == u"名詞" ||
          next->pos == u"助詞")) {
        return false;
    }
    const DrawnOutParticle* d = drawnOut(t.surface + next->surface);
    if (!d || !clauseEndToken(ctx.next(2))) return false;
    ctx.emit(t.start, std::u16string(d->surface), std::u16string(d->reading), d->code);
    ctx.consumed = 2;
    return true;
}

// 見て+んじゃ(ない), 静かな+んじゃ: MeCab reads んじゃ as the conjunction of んじゃ、行こう (それでは); after a te-form, the
// copula な or an attributive form it is the noun ん and the particle じゃ (見ているのではない, 静かなのでは), as
// 行く+ん+じゃ reads.
bool Converter::splitNJa(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    if (t.surface != u"んじゃ" || !prev || prev->blank) return false;
    const int last = ctx.lastCode();
    const bool teru = last == kAuxTeruStem || last == kAuxDeruStem;
    const bool attributive = (prev->pos == u"助動詞" && prev->cform == u"体言接続") ||
                             ((prev->pos == u"動詞" || prev->pos == u"形容詞" || prev->pos == u"助動詞") &&
                              prev->cform == u"基本形");
    if (!teru && !attributive) return false;
    ctx.emit(t.start, u"ん", u"ン", kNounN);
    ctx.emit(t.start + 1, u"じゃ", u"ジャ", kParticleJaWa);
    // ねえ after it (見てんじゃねえよ), an interjection or a final particle in MeCab's reading, is ない said ねえ
    // (本じゃねえ).
    const Token* next = ctx.next();
    if (next && !next->blank && (next->pos == u"感動詞" || next->pos == u"助詞") &&
        (next->surface == u"ねえ" || next->surface == u"ねぇ")) {
        ctx.emit(next->start, next->surface, toKatakana(next->surface), attributiveBeforeToken(ctx.next(2)) ? 352 : 351);
        ctx.consumed = 2;
    }
    return true;
}

void Converter::convertNoun(Context& ctx) const {
    const Token& t = ctx.tok();
    // だ+もん (好きだもん): もん after the copula is the final particle (好きだもの).
    const Token* before = ctx.prev();
    // もん at a clause end after a predicate (教えてくれないもん, 行くもん) is the same final particle.
    const bool predicateBefore = before && !before->blank &&
                                 (before->pos == u"助動詞" || before->pos == u"動詞" || before->pos == u"形容詞") &&
                                 clauseEndToken(ctx.next());
    if (t.surface == u"もん" && t.sub1 == u"非自立" && before && !before->blank &&
        ((before->pos == u"助動詞" && before->surface == u"だ") || predicateBefore)) {
        ctx.emit(t.start, t.surface, u"モン", 565);
        return;
    }
    // かい there (行くかい」, 寒いかい」) is the final particle of a question, as 行くかい。 reads; the noun (甲斐) of
    // 頑張ったかいがあった stands before a particle.
    if (t.surface == u"かい" && t.sub1 == u"非自立" && predicateBefore) {
        ctx.emit(t.start, t.surface, u"カイ", 588);
        return;
    }
    // 避け+られ+ん+だろう, 行か+せ+ん+だろう: the noun ん stands after an attributive form; after the irrealis or the
    // continuative of a one-step verb or suffix verb it is the negative ん (避けられないだろう). (After the auxiliary
    // いる, し+て+い+ん, it is the half-contracted ている of していんの.)
    if (t.surface == u"ん" && t.sub1 == u"非自立" && before && !before->blank && before->pos == u"動詞" &&
        before->sub1 != u"非自立" && before->ctype.starts_with(u"一段") && (before->cform == u"未然形" || before->cform == u"連用形")) {
        // The suffix verb before it is in the irrealis (せ 324, させ 330, れ 336, られ 342), not the continuative
        // MeCab gives: 食べ+れ+ん reads as 食べれん (食べられない).
        const int last = ctx.lastCode();
        // Before の, ので or のに after a one-step verb that is no potential it stands for る as often (食べんので).
        const Token* following = ctx.next();
        if ((last == 147 || last == 149) && before->sub1 == u"自立" && following && !following->blank &&
            (following->surface == u"の" || following->surface == u"ので" || following->surface == u"のに")) {
            ctx.emit(t.start, t.surface, u"ン", 251);
            return;
        }
        if (last == 325 || last == 331 || last == 337 || last == 343) ctx.out.back().code = last - 1;
        ctx.emit(t.start, t.surface, u"ン", attributiveBeforeToken(ctx.next()) ? 412 : 411);
        return;
    }
    // 勉強+せん+人, 何も+せん+人, 気に+せん: after a サ変 noun or the particle も, は, を or に MeCab may read the kana せん as a noun
    // (栓, 線); it is する's irrealis and the negative ん (勉強しない人, 何もしない人), as 勉強+せ+ん reads. (A counter
    // after it makes it 千: せん円.)
    const Token* after = ctx.next();
    const bool counterAfter = after && !after->blank && after->pos == u"名詞" && after->sub2 == u"助数詞";
    if (t.surface == u"せん" && t.sub1 == u"一般" && before && !before->blank && !counterAfter &&
        ((before->pos == u"名詞" && before->sub1 == u"サ変接続") ||
         (before->pos == u"助詞" && (before->surface == u"も" || before->surface == u"は" || before->surface == u"を" ||
                                     before->surface == u"に")))) {
        ctx.emit(t.start, u"せ", u"セ", 167);
        ctx.emit(t.start + 1, u"ん", u"ン", attributiveBeforeToken(ctx.next()) ? 412 : 411);
        return;
    }
    // どうにも+なん+ない: ない after the pronoun なん (何) is なる's ん-form and ない (ならない), as なん+ない of なる
    // reads (R21): 何ない says nothing.
    if (t.surface == u"なん" && t.sub1 == u"代名詞" && after && !after->blank && after->base == u"ない" &&
        after->surface.starts_with(u"な") && after->surface.size() > 1 &&
        (after->pos == u"形容詞" || (after->pos == u"助動詞" && after->ctype == u"特殊・ナイ"))) {
        const std::u16string ending = after->surface.substr(1);
        const bool attributive = ctx.next(2) && !ctx.next(2)->blank && ctx.next(2)->pos == u"名詞";
        int endingCode = 0;
        if (ending == u"い") endingCode = attributive ? 280 : 279;
        if (ending == u"く") endingCode = 277;
        if (ending == u"かっ") endingCode = 278;
        if (endingCode != 0) {
            ctx.emit(t.start, t.surface, u"ナン", 1);
            ctx.emit(after->start, u"な", u"ナ", 192);
            ctx.emit(after->start + 1, ending, toKatakana(ending), endingCode);
            ctx.consumed = 2;
            return;
        }
    }
    if (t.sub1 == u"数") {
        convertNumeral(ctx);
        return;
    }
    if (splitDigitsAndCounter(ctx)) return;
    // A place name and its place suffix (新宿+区) are one place-name morpheme.
    const Token* next = ctx.next();
    if (t.sub1 == u"固有名詞" && t.sub2 == u"地域" && next && !next->unknown && next->pos == u"名詞" &&
        next->sub1 == u"接尾" && next->sub2 == u"地域") {
        ctx.emit(t.start, t.surface + next->surface, ctx.readingOf(t) + ctx.readingOf(*next), 20);
        ctx.consumed = 2;
        return;
    }
    if (imperativeReadAsNoun(ctx)) return;
    int code = MappingTables::instance().wordClass(t.pos, t.sub1, t.sub2, t.sub3, t.surface);
    if (code == 1 && t.sub1 == u"一般" && isVerbContinuativeNoun(t)) code = 6;
    // After the prefix お/ご, a suffix noun that is a verb's continuative is that verb (お書きになる: not the
    // suffix 書き of 手書き, read with its voiced ガキ).
    const Token* prev = ctx.prev();
    if (code != 6 && t.sub1 == u"接尾" && prev && prev->pos == u"接頭詞" &&
        (prev->surface == u"お" || prev->surface == u"ご" || prev->surface == u"御") && !t.reading.empty()) {
        Token plain = t;
        static const std::u16string_view voiced = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ";
        static const std::u16string_view unvoiced = u"カキクケコサシスセソタチツテトハヒフヘホ";
        const size_t v = voiced.find(t.reading.front());
        for (int variant = 0; variant < 2; ++variant) {
            if (variant == 1) {
                if (v == std::u16string_view::npos) break;
                plain.reading.front() = unvoiced[v];
            }
            if (isVerbContinuativeNoun(plain)) {
                ctx.emit(t.start, t.surface, plain.reading, 6);
                return;
            }
        }
    }
    ctx.emit(t.start, t.surface, ctx.readingOf(t), code ? code : 1);
}

// A common noun that is the continuative form of a verb with the same reading (思い ← 思う, 誤り ←
// 誤る, 備え ← 備える): written with a kanji and ending in hiragana.
bool Converter::isVerbContinuativeNoun(const Token& t) const {
    const std::u16string& s = t.surface;
    if (!oracle_ || s.size() < 2 || t.reading.size() < 2 || !isHiragana(s.back())) return false;
    bool hasKanji = false;
    for (char16_t c : s) hasKanji = hasKanji || isKanji(c);
    if (!hasKanji) return false;
    static const std::u16string_view iRow = u"いきぎしじちにひびみり";
    static const std::u16string_view uRow = u"うくぐすずつぬふぶむる";
    const size_t k = iRow.find(s.back());
    if (k != std::u16string_view::npos) {
        std::u16string verb = s.substr(0, s.size() - 1);
        verb.push_back(uRow[k]);
        std::u16string reading = t.reading.substr(0, t.reading.size() - 1);
        reading.push_back(static_cast<char16_t>(uRow[k] + 0x60));
        if (oracle_->isGodanVerb(verb, reading)) return true;
    }
    const int column = kanaColumn(s.back());
    return (column == 1 || column == 3) && oracle_->isOneStepVerb(s + u"る", t.reading + u"ル");
}

namespace {

bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }

// Value text of a kanji numeral character, empty when it has none.
std::u16string kanjiDigitValue(char32_t c) {
    static const std::u16string_view digits = u"〇一二三四五六七八九";
    const size_t d = digits.find(static_cast<char16_t>(c));
    if (c <= 0xFFFF && d != std::u16string_view::npos) return std::u16string(1, static_cast<char16_t>(u'0' + d));
    if (c == u'零') return u"0";
    if (c == u'十') return u"10";
    if (c == u'百') return u"100";
    if (c == u'千') return u"1000";
    return {};
}

bool isLargeUnit(char32_t c) { return c == u'万' || c == u'億' || c == u'兆' || c == u'京'; }

}  // namespace

void Converter::convertNumeral(Context& ctx) const {
    const Token& t = ctx.tok();
    const std::u16string& s = t.surface;
    // A numeral morpheme per character when every character is a digit, a kanji digit, a large unit
    // or a separator inside digits; other numeral words (幾, 数) stay whole.
    bool perCharacter = true;
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        if (!isDigit(c) && kanjiDigitValue(c).empty() && !isLargeUnit(c) && c != ',' && c != '.' && c != u'，' &&
            c != u'．') {
            perCharacter = false;
        }
    }
    if (!perCharacter) {
        ctx.emit(t.start, s, ctx.readingOf(t), 61);
        return;
    }
    const bool single = s.size() == 1;
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
        const int32_t begin = i;
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        std::u16string ch = s.substr(static_cast<size_t>(begin), static_cast<size_t>(i - begin));
        int code = 57;
        std::u16string number;
        std::u16string reading = single && !t.reading.empty() ? t.reading : ch;
        if (isDigit(c)) {
            number = std::u16string(1, static_cast<char16_t>(c >= 0xFF10 ? u'0' + (c - 0xFF10) : c));
        } else if (isLargeUnit(c)) {
            code = 58;
        } else if (!kanjiDigitValue(c).empty()) {
            code = 59;
            number = kanjiDigitValue(c);
        } else {
            number = std::u16string(1, (c == u'，' ? u',' : c == u'．' ? u'.' : static_cast<char16_t>(c)));
        }
        ctx.emit(t.start + begin, ch, reading, code, number);
    }
}

// A known word made of Arabic digits and a counter (３月 サンガツ, ３つ, １１０番): numerals one per digit
// and the counter with its own reading.
bool Converter::splitDigitsAndCounter(Context& ctx) const {
    const Token& t = ctx.tok();
    const std::u16string& s = t.surface;
    size_t digits = 0;
    while (digits < s.size() && isDigit(s[digits])) ++digits;
    if (digits == 0 || digits == s.size()) return false;
    const CounterRow* counter = MappingTables::instance().counter(std::u16string_view(s).substr(digits));
    if (counter == nullptr || !t.reading.ends_with(counter->reading)) return false;
    for (size_t k = 0; k < digits; ++k) {
        const char16_t c = s[k];
        const char16_t half = c >= 0xFF10 ? static_cast<char16_t>(u'0' + (c - 0xFF10)) : c;
        ctx.emit(t.start + static_cast<int>(k), std::u16string(1, c), std::u16string(1, c), 57,
                 std::u16string(1, half));
    }
    ctx.emit(t.start + static_cast<int>(digits), counter->surface, counter->reading, counter->code);
    return true;
}

void Converter::convertSymbols(Context& ctx) const {
    const Token& t = ctx.tok();
    const auto& tables = MappingTables::instance();
    const std::u16string& s = t.surface;
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
        const int32_t begin = i;
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        std::u16string ch = s.substr(static_cast<size_t>(begin), static_cast<size_t>(i - begin));
        int code = u_isUWhiteSpace(c) ? 673 : tables.wordClass(u"記号", t.sub1, t.sub2, t.sub3, ch);
        if (code == 0 && n == 1) code = asciiPunctuationCode(ctx.prev(), ctx.next(), s[0]);
        if (code == 0 || code == 682) {
            if (t.sub1 == u"アルファベット") {
                code = 682;
            } else if (isKanji(c)) {
                code = 684;
            } else {
                code = otherSymbolCode(c);
            }
        }
        ctx.emit(t.start + begin, ch, ch, code);
    }
}

void Converter::convertUnknown(Context& ctx) const {
    const Token& t = ctx.tok();
    const std::u16string& s = t.surface;
    bool digits = true;
    for (int32_t i = 0, n = static_cast<int32_t>(s.size()); digits && i < n;) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        digits = isDigit(c);
    }
    // Whether every character alone is a symbol (asked only when the word is no numeral; stops at the first
    // that is not).
    auto allSymbols = [&s] {
        for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
            const int32_t begin = i;
            U16_FWD_1(s.data(), i, n);
            const int code = unknownWordCode(
                std::u16string_view(s).substr(static_cast<size_t>(begin), static_cast<size_t>(i - begin)));
            if (code != 685 && code != 689) return false;
        }
        return true;
    };
    // A separator between two digit runs (1,234 / 3.5) belongs to the numeral.
    const Token* prev = ctx.prev();
    const Token* next = ctx.next();
    auto isNumberToken = [](const Token* x) { return x && !x->blank && x->pos == u"名詞" && x->sub1 == u"数"; };
    if (s.size() == 1 && (s[0] == u',' || s[0] == u'.') && isNumberToken(prev) && isNumberToken(next)) {
        ctx.emit(t.start, s, s, 57, s);
        return;
    }
    if (digits || (t.pos == u"名詞" && t.sub1 == u"数")) {
        convertNumeral(ctx);
        return;
    }
    if (allSymbols()) {
        // A run of unknown symbols: one morpheme per character; listed symbols keep their code.
        const auto& tables = MappingTables::instance();
        for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
            const int32_t begin = i;
            UChar32 c;
            U16_NEXT(s.data(), i, n, c);
            std::u16string ch = s.substr(static_cast<size_t>(begin), static_cast<size_t>(i - begin));
            int code = u_isUWhiteSpace(c) ? 673 : tables.wordClass(u"記号", u"", u"", u"", ch);
            if (code == 0 && n == 1) code = asciiPunctuationCode(ctx.prev(), ctx.next(), s[0]);
            if (code == 0) code = isFullWidth(c) ? 685 : 689;
            ctx.emit(t.start + begin, ch, ch, code);
        }
        return;
    }
    const int code = unknownWordCode(s);
    ctx.emit(t.start, s, isAllKana(s) ? toKatakana(s) : s, code);
}

// Contractions of a verb's te-form that MeCab reads as the particle and what follows:
// - 飲ん+じゃ+う: the じゃ of じゃう (the particle じゃ and the volitional う) is the stem of でしまう's
//   contraction (751) and う its ending, as MeCab reads 死んじゃう;
// - 持っ+て+く, 飛ん+で+く (the ending of the auxiliary く follows): て/で are the stem of ていく's contraction
//   (762, 763), as MeCab reads the whole てく nowhere;
// - 見+て+ん+の, 読ん+で+ん+の: て/で before the noun ん and の are the stem of ている's contraction (233,
//   234), ん its る (見てるの), as MeCab reads し+てん+の.
bool Converter::colloquialAfterTeForm(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    const Token* next = ctx.next();
    if (t.sub1 != u"接続助詞" || !prev || prev->blank || prev->pos != u"動詞" || !next || next->blank) return false;
    const bool teForm = prev->cform == u"連用タ接続" || prev->cform == u"連用形";
    if (!teForm) return false;
    if (t.surface == u"じゃ" && prev->cform == u"連用タ接続" && next->pos == u"助動詞" && next->surface == u"う" &&
        next->ctype == u"不変化型") {
        ctx.emit(t.start, t.surface, u"ジャ", kAuxJauStem);
        ctx.emit(next->start, next->surface, u"ウ", attributiveBeforeToken(ctx.next(2)) ? 772 : 771);
        ctx.consumed = 2;
        return true;
    }
    // 遊ん+じゃ+おう: the volitional of じゃう, which MeCab reads as the particle and a verb おう: the stem, the
    // volitional お and う (遊んでしまおう), as 飲ん+じゃお+う reads.
    if (t.surface == u"じゃ" && prev->cform == u"連用タ接続" && next->pos == u"動詞" && next->surface == u"おう") {
        ctx.emit(t.start, t.surface, u"ジャ", kAuxJauStem);
        ctx.emit(next->start, u"お", u"オ", 769);
        ctx.emit(next->start + 1, u"う", u"ウ", 413);
        ctx.consumed = 2;
        return true;
    }
    // 飲ん+じゃ+い+ます, 忘れ+ちゃ+い+ます, 割っ+ちゃ+い+そう, 食べ+ちゃ+い+たく: MeCab reads the continuative of
    // じゃう/ちゃう before ます, the そう of appearance or たい as the particle and いる; it is the stem (751, 752) and
    // the ending い of a five-step わ-row verb (飲んでしまいます, 割ってしまいそう, 食べてしまいたく). (Before ない the
    // particle and いる stay: 負けちゃいない.)
    if ((t.surface == u"じゃ" || t.surface == u"ちゃ") && next->pos == u"動詞" && next->sub1 == u"非自立" &&
        next->surface == u"い" && next->base == u"いる" && next->cform == u"連用形") {
        const Token* masu = ctx.next(2);
        if (masu && !masu->blank &&
            ((masu->pos == u"助動詞" && (masu->ctype == u"特殊・マス" || masu->ctype == u"特殊・タイ")) ||
             (masu->pos == u"名詞" && masu->sub2 == u"助動詞語幹" && masu->surface == u"そう"))) {
            const bool ja = t.surface == u"じゃ";
            ctx.emit(t.start, t.surface, ja ? u"ジャ" : u"チャ", ja ? kAuxJauStem : kAuxChauStem);
            ctx.emit(next->start, next->surface, u"イ", kFiveStepWaContinuative);
            ctx.consumed = 2;
            return true;
        }
    }
    // 飲ん+じゃ+あ: the particle じゃあ drawn out (飲んではだめだ), as MeCab reads ちゃあ.
    if (t.surface == u"じゃ" && next->surface == u"あ" && (next->pos == u"フィラー" || next->pos == u"感動詞")) {
        ctx.emit(t.start, u"じゃあ", u"ジャア", 596);
        ctx.consumed = 2;
        return true;
    }
    if (t.surface != u"て" && t.surface != u"で") return false;
    const bool de = t.surface == u"で";
    if (next->pos == u"動詞" && next->sub1 == u"非自立" && next->base == u"く" && startsWith5Ka(next->ctype)) {
        // 手伝っ+て+っ+て+頼ん(だ), 待っ+て+っ+て+ば: MeCab reads the quotative って after a te-form as the auxiliary
        // く and て; it quotes the request (手伝ってと頼んだ), and ってば is the final particle.
        const Token* te = ctx.next(2);
        if (next->surface == u"っ" && te && !te->blank && te->pos == u"助詞" && te->surface == u"て" &&
            quotesRequest(ctx, 3)) {
            ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? 595 : 591);
            const Token* ba = ctx.next(3);
            if (ba && !ba->blank && ba->surface == u"ば" &&
                (clauseEndToken(ctx.next(4)) || isDrawnOutMark(ctx.next(4)->surface))) {
                ctx.emit(next->start, u"ってば", u"ッテバ", kFinalParticleTteba);
                ctx.consumed = 4;
                return true;
            }
            ctx.emit(next->start, u"って", u"ッテ", kQuotativeTte);
            ctx.consumed = 3;
            return true;
        }
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDekuStem : kAuxTekuStem);
        return true;
    }
    if ((next->pos == u"名詞" && next->sub1 == u"非自立" && next->surface == u"ん") ||
        (next->pos == u"接続詞" && next->surface == u"んじゃ")) {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        return true;
    }
    // 寝+て+んで, 読ん+で+んで: MeCab reads んで after the te-form as the particle of 行くんで; it is the ん of てる
    // standing for る and the で of ので (寝ているので), as 寝てんで、 reads.
    if (next->pos == u"助詞" && next->surface == u"んで") {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, u"ん", u"ン", kNounN);
        ctx.emit(next->start + 1, u"で", u"デ", 385);
        ctx.consumed = 2;
        return true;
    }
    // 書い+て+たって(言われた), 読ん+で+たって: MeCab reads たって after the te-form as an adverb or the concessive
    // particle; it is てる's past and the quotative って (書いていたって言われた).
    if ((next->pos == u"副詞" || next->pos == u"助詞") && next->surface == u"たって") {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, u"た", u"タ", 400);
        ctx.emit(next->start + 1, u"って", u"ッテ", kQuotativeTte);
        ctx.consumed = 2;
        return true;
    }
    // 思っ+て+たより, 読ん+で+たか(確かめた): MeCab reads a noun spelt with た after the te-form (便り, 鷹); it is
    // てる's past and the particle (思っていたより, 読んでいたか), as 言っ+て+た+ほど reads.
    if (next->pos == u"名詞" && (next->surface == u"たより" || next->surface == u"たか")) {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, u"た", u"タ", 400);
        if (next->surface == u"たより") {
            ctx.emit(next->start + 1, u"より", u"ヨリ", 503);
        } else {
            const Token* after = ctx.next(2);
            ctx.emit(next->start + 1, u"か", u"カ", clauseEndToken(after) ? 563 : 530);
        }
        ctx.consumed = 2;
        return true;
    }
    // 書い+て+てっ+て(言われた): MeCab reads てく's te-form after the te-form; it is てる's te-form (書いていて) and
    // the quotative って.
    if (next->pos == u"動詞" && (next->surface == u"てっ" || next->surface == u"でっ") && next->base.ends_with(u"く")) {
        const Token* te = ctx.next(2);
        if (te && !te->blank && te->pos == u"助詞" && te->surface == u"て") {
            ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
            ctx.emit(next->start, next->surface.substr(0, 1), next->surface == u"てっ" ? u"テ" : u"デ",
                     next->surface == u"てっ" ? 591 : 595);
            ctx.emit(next->start + 1, u"って", u"ッテ", kQuotativeTte);
            ctx.consumed = 3;
            return true;
        }
    }
    // 読ん+で+ん+の(を), 読ん+で+ん+のに: MeCab reads the ん as a verb form of its own or as the auxiliary ん; after
    // the te-form it is the ん of てる standing for る (読んでるのに), as in し+てん+の.
    if (next->surface == u"ん" && !clauseEndToken(ctx.next(2)) &&
        ((next->pos == u"動詞" && next->sub1 == u"非自立") || next->pos == u"助動詞")) {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, next->surface, u"ン", kNounN);
        ctx.consumed = 2;
        return true;
    }
    // 待っ+て+て, 読ん+で+て: MeCab reads the second て as the continuative of てる; the first is the stem of てる
    // (でる) and the second the particle (待っていて, 読んでいて). (て+で is the te-form and the particle で:
    // 組み合わせてでのみ.)
    if (next->pos == u"動詞" && next->sub1 == u"非自立" && (next->base == u"てる" || next->base == u"でる") &&
        (next->surface == t.surface || next->surface == u"て") && next->cform == u"連用形") {
        const bool secondDe = next->surface == u"で";
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, next->surface, secondDe ? u"デ" : u"テ", secondDe ? 595 : 591);
        ctx.consumed = 2;
        return true;
    }
    // 泳い+で+て, 遊ん+で+て: MeCab may read the second て as the te particle (or the て of 何て); two te particles
    // never follow each other: the first is the stem of でる (てる) and the second the particle (泳いでいて).
    if (next->pos == u"助詞" && next->surface == u"て" && (next->sub1 == u"接続助詞" || next->sub2 == u"連語")) {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        ctx.emit(next->start, next->surface, u"テ", 591);
        ctx.consumed = 2;
        return true;
    }
    // 見+て+ます, 読ん+で+た: a te-form is never followed by ます or た; the て is the stem of てる (見ています,
    // 読んでいた).
    if (next->pos == u"助動詞" && (next->ctype == u"特殊・マス" || next->ctype == u"特殊・タ")) {
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? kAuxDeruStem : kAuxTeruStem);
        return true;
    }
    // 遊ん+で+って(ね): って after the te-form is the contraction of いって (遊んでいってね), unless it quotes the
    // request (読んでって言われた, 遊んでってば): then it is the quotative って the word classes give.
    if (next->pos == u"助詞" && next->surface == u"って") {
        if (quotesRequest(ctx, 2)) return false;
        ctx.emit(t.start, t.surface, de ? u"デ" : u"テ", de ? 595 : 591);
        ctx.emit(next->start, next->surface, u"ッテ", 505);
        ctx.consumed = 2;
        return true;
    }
    return false;
}

// Whether the って that ends before token k (counted from the current one) quotes a request made with the
// te-form (早く読んでって言われた, 手伝ってって頼んだ, 待ってってば) rather than being the te-form of the verb いく
// contracted (寄ってって, お茶でも飲んでって, 持ってってください): ば follows (ってば), or a word of saying, asking or
// thinking (data/analyser/quoting-words.tsv) comes before any other predicate, with only nouns, particles that
// join them, adverbs and adverbial forms between (早くしてって何度も言った, 読んでって母に言われた).
bool Converter::quotesRequest(const Context& ctx, size_t k) const {
    const Token* first = ctx.next(k);
    if (first && !first->blank && first->surface == u"ば") return true;
    // お茶でも飲んでってと言われた: a quotative と or って right after it quotes the request itself, so the って is
    // the いって of the request (飲んでいってと言われた).
    if (first && !first->blank && first->pos == u"助詞" && (first->surface == u"と" || first->surface == u"って")) {
        return false;
    }
    const MappingTables& tables = MappingTables::instance();
    constexpr size_t kReach = 12;  // tokens looked at after the って
    for (size_t j = k; j < k + kReach; ++j) {
        const Token* w = ctx.next(j);
        if (!w || w->pos == u"記号") return false;
        if (w->blank) continue;
        if ((w->pos == u"動詞" || w->pos == u"名詞") &&
            (tables.isQuotingWord(w->base) || tables.isQuotingWord(w->surface))) {
            return true;
        }
        const bool between =
            (w->pos == u"名詞" && w->sub1 != u"非自立") || w->pos == u"副詞" || w->pos == u"接頭詞" ||
            w->pos == u"連体詞" || (w->pos == u"助詞" && w->sub1 != u"接続助詞" && w->sub1 != u"終助詞") ||
            (w->pos == u"形容詞" && w->cform == u"連用テ接続");
        if (!between) return false;
    }
    return false;
}

void Converter::convertParticle(Context& ctx) const {
    const Token& t = ctx.tok();
    const Token* prev = ctx.prev();
    // よー, ねー, なー: a particle drawn out with the long-vowel mark is the particle and the mark.
    size_t marks = 0;
    while (marks < t.surface.size() && t.surface[t.surface.size() - 1 - marks] == kLongVowelMark) ++marks;
    if (marks > 0 && marks < t.surface.size()) {
        const std::u16string particle = t.surface.substr(0, t.surface.size() - marks);
        std::u16string reading = ctx.readingOf(t);
        while (!reading.empty() && reading.back() == kLongVowelMark) reading.pop_back();
        int code = MappingTables::instance().wordClass(t.pos, t.sub1, t.sub2, t.sub3, particle);
        ctx.emit(t.start, particle, reading.empty() ? toKatakana(particle) : reading, code != 0 ? code : 637);
        const std::u16string drawn = t.surface.substr(particle.size());
        ctx.emit(t.start + static_cast<int>(particle.size()), drawn, drawn, kDrawnOutMarkCode);
        return;
    }
    // 見てるってば: MeCab cuts the final particle ってば into って and ば (a noun or a conjunctive particle).
    if (t.surface == u"って") {
        const Token* ba = ctx.next();
        const Token* after = ctx.next(2);
        if (ba && !ba->blank && ba->surface == u"ば" &&
            (clauseEndToken(after) || (after && isDrawnOutMark(after->surface)))) {
            ctx.emit(t.start, u"ってば", u"ッテバ", kFinalParticleTteba);
            ctx.consumed = 2;
            return;
        }
    }
    // 食べちゃっ+たって+ー, 行っ+たって。: MeCab reads た and the quotative って as the concessive たって (行ったって
    // 無駄だ), which never ends a clause; at the end (before a symbol, a blank, a final particle or long-vowel marks)
    // they are the past and って (行ったって。: he said he went).
    if ((t.surface == u"たって" || t.surface == u"だって") && t.sub1 == u"接続助詞" && prev && !prev->blank &&
        (prev->pos == u"動詞" || prev->pos == u"助動詞" || prev->pos == u"形容詞")) {
        const Token* next = ctx.next();
        if (clauseEndToken(next) || isDrawnOutMark(next->surface) || (next->pos == u"助詞" && next->sub1 == u"終助詞")) {
            const bool da = t.surface == u"だって";
            ctx.emit(t.start, da ? u"だ" : u"た", da ? u"ダ" : u"タ", da ? 404 : 400);
            const int tte = MappingTables::instance().wordClass(u"助詞", u"格助詞", u"連語", u"*", u"って");
            ctx.emit(t.start + 1, u"って", u"ッテ", tte != 0 ? tte : kQuotativeTte);
            return;
        }
    }
    // 行くん+だって(言われた), 静かなん+だって: after the noun ん MeCab reads だって as the particle (子供だって); it is
    // the copula and the quotative って (行くのだって).
    if (t.surface == u"だって" && ctx.lastCode() == kNounN) {
        ctx.emit(t.start, u"だ", u"ダ", 386);
        ctx.emit(t.start + 1, u"って", u"ッテ", kQuotativeTte);
        return;
    }
    // 食べ+んで, 勉強+せ+んで (食べんで、寝てしまった): after a one-step verb's or する's irrealis MeCab reads んで as the
    // ので of 行くんで; it is the negative ん and the te-form's で (食べないで, 勉強しないで).
    if (t.surface == u"んで" && t.sub1 == u"接続助詞" && prev && !prev->blank && prev->pos == u"動詞" &&
        ((prev->ctype.starts_with(u"一段") && (prev->cform == u"連用形" || prev->cform == u"未然形")) ||
         (prev->ctype == u"サ変・スル" && prev->surface == u"せ"))) {
        ctx.emit(t.start, u"ん", u"ン", 411);
        ctx.emit(t.start + 1, u"で", u"デ", 595);
        return;
    }
    // Colloquial contractions MeCab cuts after a verb's te-form (see colloquialAfterTeForm).
    if (colloquialAfterTeForm(ctx)) return;
    int code = MappingTables::instance().wordClass(t.pos, t.sub1, t.sub2, t.sub3, t.surface);
    if (code == 0) code = 637;
    // じゃ after the noun ん (し+てん+じゃ, which MeCab reads as the conjunctive じゃ of 飲んじゃだめ) is the じゃ of
    // では after a noun (しているのでは).
    if (t.surface == u"じゃ" && code == 596 && ctx.lastCode() == kNounN) code = kParticleJaWa;
    // The と of the volitional ん (守らんとする, 出発せんとする) is the quotative と of 守ろうとする.
    if (t.surface == u"と" && code == 500 && prev && !prev->blank && prev->pos == u"助動詞" && prev->surface == u"ん") {
        code = 504;
    }
    // に after a na-adjective stem is the stem's ending; after そう/よう/みたい the auxiliary's.
    if (t.sub1 == u"副詞化" && t.surface == u"に" && prev) {
        if (prev->sub1 == u"形容動詞語幹" || prev->sub2 == u"形容動詞語幹") {
            const int last = ctx.lastCode();
            if (last == 471) {
                code = 379;
            } else {
                code = 290;
            }
        } else if (ctx.lastCode() == 463) {
            code = 370;
        } else if (ctx.lastCode() == 465) {
            code = 379;
        }
    }
    // 行ったのね, そうなのよ: MeCab reads the の before a final particle as a final particle after some words; it is
    // the nominalising の (512) that 行くのね has, the のです of the polite form.
    if (t.surface == u"の" && t.sub1 == u"終助詞") {
        const Token* next = ctx.next();
        if (next && !next->blank && next->pos == u"助詞" && next->sub1 == u"終助詞") code = 512;
    }
    // 入らないで。, 触らないでね: MeCab reads the で of a verb's negative te-form as the final particle で after some
    // verbs; after ない it is always the te-form's particle (行かないで, 見ないで).
    if (t.surface == u"で" && t.sub1 == u"終助詞" && negativeAfterVerb(prev, ctx.prev2())) code = 595;
    // でも right after the auxiliary ない is ないで + も, the conjunctive でも of a te-form (知らないでもない,
    // 行かないでも済む), not the adverbial でも of 子供でも.
    if (t.surface == u"でも" && t.sub1 == u"副助詞" && prev && prev->pos == u"助動詞" && prev->base == u"ない") {
        code = 601;
    }
    // 雨かな。, 行くかなあ。, 本当かなぁ: MeCab cuts the final particle かな (=1413) into か and な, なあ or なぁ.
    // At a clause end (also before drawn-out marks: かなー) they are one word, as かしら is.
    if (t.surface == u"か" && (code == 530 || code == 563)) {
        const Token* na = ctx.next();
        if (na && !na->blank && na->pos == u"助詞" && na->sub1 == u"終助詞") {
            size_t marks = 0;
            const std::u16string& s = na->surface;
            while (marks < s.size() && s[s.size() - 1 - marks] == kLongVowelMark) ++marks;
            const std::u16string word = s.substr(0, s.size() - marks);
            const Token* after = ctx.next(2);
            if ((word == u"な" || word == u"なあ" || word == u"なぁ") &&
                (clauseEndToken(after) || (after && isDrawnOutMark(after->surface)))) {
                const std::u16string kana = u"か" + word;
                ctx.emit(t.start, kana, toKatakana(kana), kFinalParticleKana);
                if (marks > 0) {
                    const std::u16string drawn = s.substr(word.size());
                    ctx.emit(na->start + static_cast<int>(word.size()), drawn, drawn, kDrawnOutMarkCode);
                }
                ctx.consumed = 2;
                return;
            }
        }
    }
    // か ends a sentence (563) at the end, before a final particle or a symbol; else it joins (530).
    if (t.surface == u"か" && (code == 530 || code == 563)) {
        const Token* next = ctx.next();
        const bool final =
            !next || next->blank || next->pos == u"記号" || (next->pos == u"助詞" && next->sub1 == u"終助詞");
        code = final ? 563 : 530;
        // Ctrl キーのいずれか, AとBのどちらか: an interrogative after the attributive の names one of a set (the
        // indefinite か of いずれかを選ぶ), no question, also where nothing follows.
        const Token* before = ctx.prev2();
        const bool asked = next && (next->surface == u"？" || next->surface == u"?");
        if (final && !asked && prev && !prev->blank && prev->pos == u"名詞" && prev->sub1 == u"代名詞" && before &&
            before->pos == u"助詞" && before->sub1 == u"連体化") {
            static constexpr std::u16string_view kIndefinite[] = {u"いずれ", u"どれ", u"どちら", u"どっち",
                                                                  u"誰",     u"何",   u"どこ",   u"いつ"};
            for (std::u16string_view w : kIndefinite) {
                if (prev->surface == w) code = 530;
            }
        }
    }
    ctx.emit(t.start, t.surface, ctx.readingOf(t), code);
}

}  // namespace morvane
