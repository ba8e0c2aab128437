#include "outside/morvane/compound_nouns.h"

#include <string_view>

namespace morvane {

namespace {

// A word MeCab found in IPADIC (not a blank, an unknown word or a user word forced into place).
bool real(const Token& t) { return !t.blank && !t.unknown && t.forcedCode == 0; }

// A noun that a continuative may end as one word: any noun but a pronoun, a dependent noun (こと, もの) or a numeral.
bool headNoun(const Token& t) {
    return real(t) && t.pos == u"名詞" && t.sub1 != u"代名詞" && t.sub1 != u"非自立" && t.sub1 != u"数";
}

// ある (有る) in any form, or the なし of ない (the classical adjective, the auxiliary or the suffix 無し).
bool havingOrNot(const Token& t) {
    if (!real(t)) return false;
    if ((t.pos == u"動詞" || t.pos == u"助動詞") && (t.base == u"ある" || t.base == u"有る" || t.base == u"あり")) return true;
    return t.surface == u"なし" || t.surface == u"無し";
}

// R150: a verb's continuative (one-step or five-step) right after a noun and before ある or なし ends a compound
// noun with it (字下げあり, 字送りあり, 段落下げあり, 改行送りあり): MeCab reads the continuative as a verb and ある
// after it as the dependent verb, where it reads the same words as nouns before なし (字下げなし). The noun and the
// continuative become one noun, and ある what MeCab makes of it after a noun (問題あり).
bool continuativeNounBeforeHaving(std::vector<Token>& tokens, size_t k) {
    const Token& verb = tokens[k];
    // A one-step verb's irrealis is its continuative's shape (肩+受け+なし, MeCab's 未然形 before the classical なし).
    const bool oneStep = verb.ctype == u"一段";
    if (!real(verb) || verb.pos != u"動詞" || verb.sub1 != u"自立" ||
        !(verb.cform == u"連用形" || (oneStep && verb.cform == u"未然形")) ||
        (!oneStep && verb.ctype.rfind(u"五段", 0) != 0)) {
        return false;
    }
    if (k == 0 || !headNoun(tokens[k - 1]) || k + 1 >= tokens.size() || !havingOrNot(tokens[k + 1])) return false;
    Token& noun = tokens[k - 1];
    if (static_cast<size_t>(verb.start) != static_cast<size_t>(noun.start) + noun.surface.size()) return false;
    noun.surface += verb.surface;
    noun.reading += verb.reading;
    noun.sub1 = u"一般";
    noun.sub2 = noun.sub3 = noun.ctype = noun.cform = u"*";
    noun.base = noun.surface;
    Token& aru = tokens[k + 1];
    if (aru.pos == u"動詞" && aru.sub1 == u"非自立") aru.sub1 = u"自立";  // as after a noun (問題あります)
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

// R151: ごし right after a noun is the suffix ごし (越し: 喉ごし, 窓ごし, 壁ごし, 電話ごし), where MeCab reads the prefix
// ご and する's continuative し, or the verb ごする (伍する: 保護+ご+し, 投票+ご+し); a prefix never stands before a verb,
// and a noun takes ごする only after a particle. So is 越し there, which MeCab reads as 越す's continuative after a
// noun of time (前日越しに).
bool suffixGoshi(std::vector<Token>& tokens, size_t k) {
    const Token& go = tokens[k];
    if (go.blank || k == 0 || tokens[k - 1].blank || tokens[k - 1].pos != u"名詞") return false;
    size_t pieces = 0;
    // 越す's continuative after a noun of time (前日越しに, 結果越しに), standing as a noun: before a particle, the
    // copula, a noun, a symbol or nothing.
    const Token* after = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    const bool nounPosition = !after || after->blank || after->pos == u"助詞" || after->pos == u"名詞" ||
                              after->pos == u"記号" ||
                              (after->pos == u"助動詞" && (after->ctype == u"特殊・ダ" || after->ctype == u"特殊・デス"));
    if (go.surface == u"ごし" && go.pos == u"動詞" && go.base == u"ごする") {
        pieces = 1;
    } else if (go.surface == u"越し" && go.pos == u"動詞" && go.base == u"越す" && go.cform == u"連用形" &&
               nounPosition) {
        pieces = 1;
    } else if (go.surface == u"ご" && k + 1 < tokens.size()) {
        const Token& shi = tokens[k + 1];
        const bool prefixAndSuru = go.pos == u"接頭詞" && shi.pos == u"動詞" && shi.base == u"する";
        const bool verbGosuru = go.pos == u"動詞" && go.base == u"ごする" && shi.base == u"ごする";
        if (!shi.blank && shi.surface == u"し" && (prefixAndSuru || verbGosuru) &&
            static_cast<size_t>(shi.start) == static_cast<size_t>(go.start) + go.surface.size()) {
            pieces = 2;
        }
    }
    if (pieces == 0) return false;
    Token word;
    word.start = go.start;
    word.surface = go.surface == u"越し" ? u"越し" : u"ごし";
    word.pos = u"名詞";
    word.sub1 = u"接尾";
    word.sub2 = u"一般";
    word.sub3 = word.ctype = word.cform = u"*";
    word.base = u"越し";
    word.reading = u"ゴシ";
    tokens[k] = std::move(word);
    if (pieces == 2) tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    return true;
}

}  // namespace

void rereadCompoundNouns(std::vector<Token>& tokens) {
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!suffixGoshi(tokens, k) && continuativeNounBeforeHaving(tokens, k)) --k;
    }
}

}  // namespace morvane
