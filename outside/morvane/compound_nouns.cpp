#include "outside/morvane/compound_nouns.h"

#include <string_view>

namespace morvane {

namespace {

bool real(const Token& t) { return !t.blank && !t.unknown; }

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

// R151: the prefix ご and する's continuative し right after a noun are the suffix ごし (越し): 喉ごし, 窓ごし, 壁ごし,
// 電話ごし. A prefix never stands before a verb.
bool suffixGoshi(std::vector<Token>& tokens, size_t k) {
    const Token& go = tokens[k];
    if (!real(go) || go.pos != u"接頭詞" || go.surface != u"ご" || k == 0 || k + 1 >= tokens.size()) return false;
    const Token& noun = tokens[k - 1];
    const Token& shi = tokens[k + 1];
    if (!real(noun) || noun.pos != u"名詞" || !real(shi) || shi.surface != u"し" || shi.pos != u"動詞" ||
        static_cast<size_t>(shi.start) != static_cast<size_t>(go.start) + go.surface.size()) {
        return false;
    }
    Token word;
    word.start = go.start;
    word.surface = u"ごし";
    word.pos = u"名詞";
    word.sub1 = u"接尾";
    word.sub2 = u"一般";
    word.sub3 = word.ctype = word.cform = u"*";
    word.base = u"越し";
    word.reading = u"ゴシ";
    tokens[k] = std::move(word);
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    return true;
}

}  // namespace

void rereadCompoundNouns(std::vector<Token>& tokens) {
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!suffixGoshi(tokens, k) && continuativeNounBeforeHaving(tokens, k)) --k;
    }
}

}  // namespace morvane
