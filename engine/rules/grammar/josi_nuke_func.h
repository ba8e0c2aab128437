// The missing-particle rule: a phrase ending in a bare noun (or a katakana word the analyser does not know,
// スマホ) followed by a predicate phrase (学校行きます) or by another bare noun, and within one phrase: 本 that the
// analyser reads as a prefix before a verb (この本読みましたか), a place joined to 行き before ます or たい
// (京都行きます), a noun and 始める, 続ける or くれる (仕事始めます). The finding spans both phrases (or the one);
// no candidates.
//
// No finding for pairs that do without a particle or that the analyser made of one word:
// - the built-in pair table (時間あれば, お腹空いた; read on first use, shared by every instance);
// - nouns that stand as adverbs (通常, 十分, 最大, 全部), quantities and spans (3種類, 複数個, 一周, 一定期間,
//   どの程度, この秒数), compound adverbs (礼儀正しく), a noun before an adverbial suffix in kanji (この冬限りで);
// - compounds cut in two: a verbal noun and する / できる, ない / 過ぎる / 以外 / 可能 after a noun, verbs cut
//   after one kanji (文字化け), compound verbs (つなぎ合わせる, 関係づける, 並び替え, 日本語訳す), nouns made of a
//   noun and a continuative (左揃えの, コマンド待ち, 運任せである; before a comma only nouns of state, so
//   新聞読み、 is still reported), katakana words cut before ン (トークン), compounds of negation (行方不明);
// - a noun before ある (問題ありません, 依存有り), set requests (ご覧いただく, 連絡願います), apposition (歴史
//   それ自体, 大文字小文字どちらでも, 変更その他の, 誰でも), いつ, quotations (学校行くって言った);
// - words that a wrapped line split at a space between two hiragana (す なわち).
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/proof_function.h"
#include "engine/rules/grammar/grammar_tables.h"

namespace zmprf {

class JosiNukeFunc : public ProofFunctionImpl {
public:
    JosiNukeFunc();
    explicit JosiNukeFunc(const RosterEntry& entry);

    // Enabled when the integer option "助詞抜け" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // True when a finding was reported; the iterator is then left on the phrase after the noun phrase, so
    // that phrase is not examined as a noun phrase itself.
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

private:
    // The analyser leaves some compounds in two phrases: a verbal noun and its する or できる, a noun and
    // ない, a counted noun after its numeral. None of them lacks a particle.
    // 本 read as a prefix before a verb (この本読みましたか → 本+読み): the noun 本 without its particle.
    static bool isNounReadAsPrefix(const PhraseIterator& phrase);
    static bool isSplitCompound(const PhraseIterator& prev, const PhraseIterator& next);
    static bool hasPredicate(const PhraseIterator& next);
    static bool isExemptPair(const PhraseIterator& prev, const PhraseIterator& next);
    void reportMissingParticle(EventManager& events, const PhraseIterator& prev, const PhraseIterator& next);
};

}  // namespace zmprf
