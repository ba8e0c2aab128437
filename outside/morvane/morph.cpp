// CMorph: the analyser's entry points.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "outside/morvane/analyser_state.h"
#include "outside/morvane/compound_nouns.h"
#include "outside/morvane/contractions.h"
#include "outside/morvane/mecab_user_dic.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"

using morvane::AnalyserState;
using morvane::MorphRecord;
using morvane::WordRecord;

namespace morvane {

void AnalyserState::updateMecabUserDic() {
    if (mecabUserDicChecked_) return;
    mecabUserDicChecked_ = true;
    std::shared_ptr<MecabModel> model;
    std::string path = mecabUserDictionary(ipadicFolder(), dics, &model);
    mecabUserModel_ = std::move(model);
    if (path == mecabUserDic_) return;
    mecabUserDic_ = std::move(path);
    converter_.reset();
    tokenizer_.reset();
}

MecabTokenizer& AnalyserState::tokenizer() {
    updateMecabUserDic();
    if (!tokenizer_) tokenizer_ = std::make_unique<MecabTokenizer>(MecabModel::get(ipadicFolder(), mecabUserDic_));
    return *tokenizer_;
}

const Converter& AnalyserState::converter() {
    updateMecabUserDic();
    if (!converter_) converter_ = std::make_unique<Converter>(&tokenizer());
    return *converter_;
}

std::vector<WordRecord> AnalyserState::lookup(std::u16string_view hyoki) const {
    std::vector<WordRecord> out;
    for (size_t d = 0; d < dics.size(); ++d) {
        for (auto& e : dics[d]->lookup(hyoki)) {
            e.dicIndex = static_cast<int>(d);
            out.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<MecabTokenizer::ForcedWord> AnalyserState::userWords(std::u16string_view text) const {
    std::vector<MecabTokenizer::ForcedWord> words;
    std::vector<const DicFile*> userDics;
    for (const auto& d : dics) {
        if (d->kind() == kDicKindUser && d->entryCount() > 0) userDics.push_back(d.get());
    }
    if (userDics.empty()) return words;
    auto accept = [](const WordRecord& e) { return forcibleWord(e.code, e.hyoki); };
    // Left to right, the longest user word at each position (the first dictionary wins a tie).
    for (size_t i = 0; i < text.size();) {
        size_t best = 0;
        WordRecord bestWord;
        for (const DicFile* d : userDics) {
            WordRecord w;
            const size_t n = d->longestMatch(text.substr(i), accept, w);
            if (n > best) {
                best = n;
                bestWord = std::move(w);
            }
        }
        if (best == 0) {
            ++i;
            continue;
        }
        words.push_back({i, i + best, bestWord.code, bestWord.yomi});
        i += best;
    }
    return words;
}

std::span<const std::pair<size_t, size_t>> AnalyserState::forcedAt(size_t d, std::u16string_view text,
                                                                   size_t begin) const {
    constexpr uint32_t kNotSearched = static_cast<uint32_t>(-1);
    const bool memo = text.data() == forcedText_.data() && text.size() == forcedText_.size() && !text.empty();
    if (!memo) {
        forcedOnce_ = dics[d]->forcedMatches(text.substr(begin));
        return forcedOnce_;
    }
    const size_t slot = begin * dics.size() + d;
    if (forcedSpans_.size() != text.size() * dics.size()) forcedSpans_.assign(text.size() * dics.size(), {kNotSearched, 0});
    auto& span = forcedSpans_[slot];
    if (span.first == kNotSearched) {
        const auto found = dics[d]->forcedMatches(text.substr(begin));
        span = {static_cast<uint32_t>(forcedPool_.size()), static_cast<uint32_t>(found.size())};
        forcedPool_.insert(forcedPool_.end(), found.begin(), found.end());
    }
    return {forcedPool_.data() + span.first, span.second};
}

namespace {

// A word that ends in a full stop (the era letter Ｈ． or H.) is a word only before the number of a year of
// the era: one or two digits, kanji digits or 元, followed by 年 or a closing bracket (Ｈ．3年, H.31年度,
// Ｓ．元年, 2019（Ｈ．31）年). Elsewhere the letter and the stop stay apart (Richard M. Stallman, H.264, M.2).
bool stopWordFits(std::u16string_view word, const std::vector<Token>& tokens, size_t next) {
    if (word.empty() || (word.back() != u'.' && word.back() != u'．')) return true;
    if (next >= tokens.size() || tokens[next].surface.empty()) return false;
    const std::u16string_view s = tokens[next].surface;
    auto digit = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); };
    if (s == u"元年" || s == u"元年度") return true;
    const bool number = digit(s.front()) ? s.size() <= 2 && digit(s.back())
                                         : s.find_first_not_of(u"〇一二三四五六七八九十元") == std::u16string_view::npos;
    if (!number || next + 1 >= tokens.size() || tokens[next + 1].surface.empty()) return false;
    const char16_t after = tokens[next + 1].surface.front();
    return after == u'年' || after == u'）' || after == u')';
}

// R110: a forced noun whose last token MeCab reads as a verb's continuative or irrealis is the verb where an
// auxiliary other than the copula, a conjunctive particle or a dependent verb or adjective follows it
// (申+立て+た, 置き換え+られ, 貸付けます, 申立てて, 申込みやすい: the verb written without okurigana), and its tokens
// stay apart; before a particle, the copula, a noun, a symbol or nothing it is the noun (申立ての, 貸付けです,
// 申込み手続き; 字下げ、行間、余白). A forced noun that is one token MeCab reads as a verb (申込み, 振込み as the
// continuatives of 申込む, 振込む) is never joined: the notation-variant check reads such a continuative as its
// noun where it stands as one, and the okurigana rule finds the verb's records on its stem; only the pieces MeCab
// cuts such a word into (申+込み before は) are joined.
bool verbInUse(const std::vector<Token>& tokens, size_t next) {
    if (next == 0 || next >= tokens.size()) return false;
    const Token& last = tokens[next - 1];
    const Token& after = tokens[next];
    // A one-step verb's irrealis and continuative are one spelling (置き換え+られ, 置き換え+ます).
    if (last.pos != u"動詞" || after.blank || (last.cform != u"連用形" && last.cform.rfind(u"未然", 0) != 0))
        return false;
    if (after.pos == u"助動詞") return after.ctype != u"特殊・ダ" && after.ctype != u"特殊・デス";
    return (after.pos == u"助詞" && after.sub1 == u"接続助詞") ||
           ((after.pos == u"動詞" || after.pos == u"形容詞") && after.sub1 != u"自立");
}

// R153: a forced noun whose tokens are a noun of する and し, its continuative (譲渡し, the noun of 譲り渡す spelt
// short, beside 譲渡+し of 譲渡する), is the noun only where a case particle other than に, と and で, a binding
// particle or the attributive の follows it (譲渡しの件, 譲渡しは, 譲渡しを求める); elsewhere it is the verb (株を
// 譲渡し、, 譲渡した, 作成したり, 作成しようと, 作成し実行する) and its tokens stay apart.
bool suruContinuativeAsVerb(const std::vector<Token>& tokens, size_t first, size_t next) {
    if (next != first + 2 || next > tokens.size()) return false;
    const Token& noun = tokens[first];
    const Token& shi = tokens[first + 1];
    if (noun.pos != u"名詞" || noun.sub1 != u"サ変接続" || shi.pos != u"動詞" || shi.base != u"する") return false;
    if (next >= tokens.size() || tokens[next].blank) return true;
    const Token& after = tokens[next];
    if (after.pos != u"助詞") return true;
    if (after.surface == u"に" || after.surface == u"と" || after.surface == u"で") return true;
    return !(after.sub1 == u"格助詞" || after.sub1 == u"係助詞" || after.sub1 == u"連体化");
}

}  // namespace

void AnalyserState::joinForcedWords(std::u16string_view text, std::vector<Token>& tokens) const {
    std::vector<size_t> withForced;
    for (size_t d = 0; d < dics.size(); ++d) {
        if (!dics[d]->forcedEntries().empty()) withForced.push_back(d);
    }
    if (withForced.empty()) return;
    // Where a forced word starts and ends on token boundaries, its tokens become one token; MeCab's
    // segmentation around it and its connections to its neighbours stay as they are, and a word that
    // would cut through a token MeCab found is not there (質感|違い keeps 感違い out).
    // The tokens are joined in place: a token goes back to position `kept` (never after its own).
    size_t kept = 0;
    for (size_t k = 0; k < tokens.size();) {
        const Token& first = tokens[k];
        const size_t begin = static_cast<size_t>(first.start);
        // The longest forced word starting here that ends on a boundary and holds no user word (the
        // first dictionary wins a tie); last: one past its final token.
        size_t bestLength = 0;
        size_t last = 0;
        WordRecord best;
        if (!first.blank && !first.forcedCode) {
            for (const size_t di : withForced) {
                const DicFile* d = dics[di].get();
                if (!d->mayStartForced(text[begin])) continue;
                for (const auto& [length, index] : forcedAt(di, text, begin)) {
                    if (length <= bestLength) break;
                    size_t j = k;
                    size_t end = begin;
                    while (j < tokens.size() && end < begin + length && !tokens[j].forcedCode) {
                        end = static_cast<size_t>(tokens[j].start) + tokens[j].surface.size();
                        ++j;
                    }
                    if (end != begin + length) continue;
                    WordRecord e = d->entry(index);
                    if (!forcibleWord(e.code, e.hyoki)) continue;
                    if (!stopWordFits(e.hyoki, tokens, j)) continue;
                    // R110, for words written with kanji (the kana-usage words, うなづき, are kana misspellings
                    // MeCab reads as verbs, and are joined wherever they stand).
                    if (isKanji(e.hyoki.front()) && (verbInUse(tokens, j) || (j == k + 1 && first.pos == u"動詞")))
                        continue;
                    if (suruContinuativeAsVerb(tokens, k, j)) continue;
                    bestLength = length;
                    last = j;
                    best = std::move(e);
                    break;
                }
            }
        }
        if (bestLength == 0) {
            if (kept != k) tokens[kept] = std::move(tokens[k]);
            ++kept;
            ++k;
            continue;
        }
        Token word;
        word.start = first.start;
        word.surface = std::u16string(text.substr(begin, bestLength));
        word.pos = u"名詞";
        word.sub1 = u"一般";
        word.base = word.surface;
        word.forcedCode = best.code;
        word.reading = best.yomi;
        if (word.reading.empty()) {
            // No reading stored: the readings MeCab gave the pieces.
            for (size_t j = k; j < last; ++j) {
                const Token& t = tokens[j];
                word.reading += !t.reading.empty()     ? t.reading
                                : isAllKana(t.surface) ? toKatakana(t.surface)
                                                       : t.surface;
            }
        }
        tokens[kept++] = std::move(word);
        k = last;
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
}

std::vector<MecabTokenizer::ForcedWord> AnalyserState::hiddenForcedWords(std::u16string_view text,
                                                                         const std::vector<Token>& tokens) {
    std::vector<MecabTokenizer::ForcedWord> words;
    std::vector<size_t> withForced;
    for (size_t d = 0; d < dics.size(); ++d) {
        if (dics[d]->kind() != kDicKindUser && !dics[d]->forcedEntries().empty()) withForced.push_back(d);
    }
    if (withForced.empty()) return words;
    auto longest = [&](size_t begin, size_t limit, auto&& accept) {
        MecabTokenizer::ForcedWord best;
        for (const size_t di : withForced) {
            const DicFile* d = dics[di].get();
            if (!d->mayStartForced(text[begin])) continue;
            // The words of the whole rest of the text, less those that run past limit.
            for (const auto& [length, index] : forcedAt(di, text, begin)) {
                if (length > limit - begin) continue;
                if (length <= best.end - best.begin) break;
                WordRecord e = d->entry(index);
                if (!forcibleWord(e.code, e.hyoki) || !accept(length)) continue;
                best = {begin, begin + length, e.code, e.yomi};
                break;
            }
        }
        return best;
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.blank || t.forcedCode) continue;
        const size_t begin = static_cast<size_t>(t.start);
        const size_t tokenEnd = begin + t.surface.size();
        if (t.unknown && t.surface.size() > 4 && isAllKana(t.surface) && isKatakana(t.surface.front())) {
            // Inside an unknown katakana run: the leftmost, then longest, word of four units or more whose
            // rest of the run on either side MeCab reads as known words (シュミレーション|ゲーム; not
            // ヴィル|ヘルム, a name). The whole run is joined as it is below.
            const std::u16string_view run(t.surface);
            const auto whole = longest(begin, tokenEnd, [&](size_t length) { return length == run.size(); });
            if (whole.end > whole.begin) continue;
            for (size_t at = begin; at + 4 <= tokenEnd; ++at) {
                auto w = longest(at, tokenEnd, [&](size_t length) {
                    if (length < 4 || (at == begin && length == run.size())) return false;
                    const std::u16string_view left = run.substr(0, at - begin);
                    const std::u16string_view right = run.substr(at - begin + length);
                    return (left.empty() || tokenizer().isKnownText(left)) &&
                           (right.empty() || tokenizer().isKnownText(right));
                });
                if (w.end > w.begin) {
                    words.push_back(w);
                    break;
                }
            }
            continue;
        }
        // Where the word from `from` (inside token k or at its start) ends among the tokens: exactly on a
        // token's end (0), inside a token whose rest is hiragana (1, a particle MeCab glued to it), or neither.
        auto ending = [&](size_t from, size_t length, size_t& pieces) {
            size_t j = k;
            size_t end = begin;
            while (j < tokens.size() && end < from + length && !tokens[j].forcedCode && !tokens[j].blank) {
                end = static_cast<size_t>(tokens[j].start) + tokens[j].surface.size();
                ++j;
            }
            pieces = j - k;
            if (end == from + length) return 0;
            if (end < from + length) return -1;
            for (size_t u = from + length; u < end; ++u) {
                if (!isHiragana(text[u])) return -1;
            }
            return 1;
        };
        size_t pieces = 0;
        // A word that ends on a token boundary is joined as it is (below); its tokens are passed over.
        const auto exact =
            longest(begin, text.size(), [&](size_t length) { return ending(begin, length, pieces) == 0; });
        if (exact.end > exact.begin) {
            while (k + 1 < tokens.size() && static_cast<size_t>(tokens[k + 1].start) < exact.end) ++k;
            continue;
        }
        // An era name (a forced proper noun) that MeCab cut with the 元 of its first year, or the kanji numeral of
        // a year, into a word (建|久元|年末, 白|雉元|年, 建|久一|年始): the name ends before the year, and MeCab reads
        // the year after it anew (R121).
        const auto era = longest(begin, text.size(), [&](size_t length) {
            static constexpr std::u16string_view kYear = u"元〇一二三四五六七八九十";
            const size_t end = begin + length;
            size_t digits = end;
            while (digits < text.size() && digits < end + 4 && kYear.find(text[digits]) != std::u16string_view::npos) {
                ++digits;
            }
            return digits > end && digits < text.size() && text[digits] == u'年' && ending(begin, length, pieces) != 0;
        });
        if (era.end > era.begin && era.code == 17) {
            words.push_back(era);
            while (k + 1 < tokens.size() && static_cast<size_t>(tokens[k + 1].start) < era.end) ++k;
            continue;
        }
        // Its last token runs on into hiragana (徹頭徹|備に, 右|応左|往に), but not across a particle
        // (に|は|なじま|ない holds the kana of はなじ, but は is the topic particle and なじま a verb).
        // A word that ends in a kanji runs on only into particles or the verb する (徹頭徹|備に, 譜|刻する), not into
        // the okurigana of a word MeCab read from that kanji on (引|落とす, 盛|上げる: R122), nor into those of a noun
        // MeCab read from it even where they read as particles alone (行|当たり: たり).
        auto w = longest(begin, text.size(), [&](size_t length) {
            if (ending(begin, length, pieces) != 1 || pieces < 2) return false;
            // Not a noun of する and し that runs on into kana (作成|しよ|う, a form of する: R153).
            if (tokens[k].pos == u"名詞" && tokens[k].sub1 == u"サ変接続" && length == tokens[k].surface.size() + 1 &&
                text[begin + length - 1] == u'し')
                return false;
            for (size_t j = k; j + 1 < k + pieces; ++j) {
                if (tokens[j].pos == u"助詞") return false;
            }
            if (!isKanji(text[begin + length - 1])) return true;
            const Token& last = tokens[k + pieces - 1];
            const size_t end = static_cast<size_t>(last.start) + last.surface.size();
            // A noun MeCab read from that kanji on keeps its kana, particles or not (1|行|当たり: not 行当|たり).
            if (static_cast<size_t>(last.start) == begin + length - 1 && last.pos == u"名詞") return false;
            const std::vector<Token> rest = tokenizer().tokenize(text.substr(begin + length, end - begin - length));
            if (rest.empty()) return false;
            if (rest.front().pos == u"動詞" && rest.front().base == u"する") return true;
            return std::all_of(rest.begin(), rest.end(), [](const Token& t) { return t.pos == u"助詞"; });
        });
        // Or a hiragana word starts inside a hiragana token and ends on a boundary (の|き|づな read as のき|づな).
        for (size_t at = begin + 1;
             w.end == w.begin && at < tokenEnd && isHiragana(text[at - 1]) && isAllKana(t.surface); ++at) {
            w = longest(at, text.size(), [&](size_t length) { return length >= 3 && ending(at, length, pieces) == 0; });
        }
        if (w.end > w.begin) {
            words.push_back(w);
            while (k + 1 < tokens.size() && static_cast<size_t>(tokens[k + 1].start) < w.end) ++k;
        }
    }
    return words;
}

namespace {

// A verb form ending in the sound-change っ right before から (あし|たっ|から, さい|しょっ|から, は|なっ|から): no verb
// form joins から there, so MeCab has cut a word in kana before the colloquial っから (あしたっから, さいしょっから,
// はなっから) into pieces. The span of っから, or an empty one.
MecabTokenizer::ForcedWord kkaraAfterCutWord(const std::vector<Token>& tokens, size_t k) {
    const Token& t = tokens[k];
    if (t.blank || t.forcedCode || t.pos != u"動詞" || t.cform != u"連用タ接続" || t.surface.size() < 2 ||
        t.surface.back() != u'っ' || k + 1 >= tokens.size()) {
        return {};
    }
    const Token& kara = tokens[k + 1];
    if (kara.blank || kara.pos != u"助詞" || kara.surface != u"から") return {};
    const size_t begin = static_cast<size_t>(t.start) + t.surface.size() - 1;
    return {begin, static_cast<size_t>(kara.start) + kara.surface.size(), 501, u"ッカラ"};
}

// The prefix 元 (モト) right after a noun, before a noun that begins with 年 and is not 年度 alone (令和元|年内,
// 平成元|年頃, 令和元|年度内, 令和元|年中): no noun takes 元 as "former" before such a word, it is the first year of an
// era, 元年 or 元年度 (as MeCab reads 令和元年 and the forced 元年度), and the rest a word of its own (内, 頃, 中). The
// span of 元年 or 元年度, or an empty one.
MecabTokenizer::ForcedWord firstYearBeforeNoun(const std::vector<Token>& tokens, size_t k) {
    const Token& t = tokens[k];
    if (k == 0 || k + 1 >= tokens.size() || t.blank || t.forcedCode || t.pos != u"接頭詞" || t.surface != u"元")
        return {};
    const Token& before = tokens[k - 1];
    const Token& noun = tokens[k + 1];
    // Or after an era letter with its stop (Ｒ．元年内: Ｒ + ．).
    auto latin = [](const Token& x) {
        return x.surface.size() == 1 && ((x.surface[0] >= u'A' && x.surface[0] <= u'Z') ||
                                         (x.surface[0] >= u'Ａ' && x.surface[0] <= u'Ｚ'));
    };
    const bool eraLetter =
        (before.surface == u"．" || before.surface == u".") && k >= 2 && !tokens[k - 2].blank && latin(tokens[k - 2]);
    if (before.blank || (before.pos != u"名詞" && !before.forcedCode && !eraLetter) || noun.blank || noun.forcedCode || noun.pos != u"名詞" ||
        noun.surface.size() < 2 || noun.surface.front() != u'年' || noun.surface == u"年度") {
        return {};
    }
    const size_t begin = static_cast<size_t>(t.start);
    const bool fiscal = noun.surface.size() > 2 && noun.surface.compare(0, 2, u"年度") == 0;
    return fiscal ? MecabTokenizer::ForcedWord{begin, begin + 3, 1, u"ガンネンド"}
                  : MecabTokenizer::ForcedWord{begin, begin + 2, 1, u"ガンネン"};
}

}  // namespace

// Reads such a っから again with token boundaries around it (each becomes one token of the particle っから), and
// keeps the new reading where a noun of two or more units ends right before it (あした, むかし). Where MeCab still
// reads no noun there (さい|しょ, あ|たま: spellings IPADIC lacks), the kana of the tokens before the っ that a
// dictionary holds as a noun (the longest, from one of the last three tokens' starts) become that noun (さいしょ,
// あたま, はな); without one the first reading stays.
void AnalyserState::rereadKkara(std::u16string_view text, const std::vector<MecabTokenizer::ForcedWord>& forced,
                                std::vector<Token>& tokens) {
    struct Span {
        MecabTokenizer::ForcedWord kkara, noun;
        size_t token;  // the token MeCab cut, in the first reading
    };
    std::vector<Span> spans;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const MecabTokenizer::ForcedWord w = kkaraAfterCutWord(tokens, k);
        const bool overlaps = std::any_of(forced.begin(), forced.end(),
                                          [&](const auto& u) { return w.begin < u.end && u.begin < w.end; });
        if (w.end > w.begin && !overlaps) spans.push_back({w, {}, k});
    }
    // The noun of the dictionaries spelt by the kana before the っ of span s, or an empty span: the longest, starting
    // anywhere in the last three tokens (彼は+あたまっから, which MeCab reads as はあ+たまっ+から: あたま begins inside
    // はあ).
    auto nounBefore = [&](const Span& s) {
        const size_t end = s.kkara.begin;
        size_t first = end;
        for (size_t back = 0; back < 3 && back <= s.token; ++back) {
            const Token& from = tokens[s.token - back];
            if (from.blank || from.forcedCode || !isAllKana(from.surface)) break;
            first = static_cast<size_t>(from.start);
        }
        for (size_t begin = first; begin + 2 <= end; ++begin) {
            const bool overlaps = std::any_of(forced.begin(), forced.end(),
                                              [&](const auto& u) { return begin < u.end && u.begin < end; });
            if (overlaps) continue;
            for (const WordRecord& e : lookup(text.substr(begin, end - begin))) {
                if (e.code >= 1 && e.code <= 23) return MecabTokenizer::ForcedWord{begin, end, e.code, e.yomi};
            }
        }
        return MecabTokenizer::ForcedWord{};
    };
    for (int pass = 0; pass < 3 && !spans.empty(); ++pass) {
        std::vector<MecabTokenizer::ForcedWord> all(forced);
        for (const Span& s : spans) {
            all.push_back(s.kkara);
            if (s.noun.end > s.noun.begin) all.push_back(s.noun);
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
        std::vector<Token> again;
        tokenizer().tokenize(text, all, again);
        bool changed = false;
        for (size_t i = 0; i < spans.size();) {
            Span& s = spans[i];
            bool noun = false;
            size_t nounStart = s.kkara.begin;
            for (size_t j = 1; j < again.size(); ++j) {
                if (static_cast<size_t>(again[j].start) != s.kkara.begin) continue;
                const Token& word = again[j - 1];
                noun = !word.blank && word.pos == u"名詞" && word.sub1 != u"非自立" && word.sub1 != u"接尾" &&
                       word.surface.size() >= 2;
                nounStart = static_cast<size_t>(word.start);
                break;
            }
            if (noun && s.noun.end == s.noun.begin) {
                // A longer noun of the dictionaries ending there wins (あ+たま: あたま).
                const MecabTokenizer::ForcedWord longer = nounBefore(s);
                if (longer.end > longer.begin && longer.begin < nounStart) {
                    s.noun = longer;
                    changed = true;
                }
            }
            if (noun) {
                ++i;
                continue;
            }
            changed = true;
            if (s.noun.end == s.noun.begin) {
                s.noun = nounBefore(s);
                if (s.noun.end > s.noun.begin) {
                    ++i;
                    continue;
                }
            }
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!changed) {
            tokens = std::move(again);
            return;
        }
    }
}

void AnalyserState::rereadContractionEnds(std::u16string_view text,
                                          const std::vector<MecabTokenizer::ForcedWord>& forced,
                                          std::vector<Token>& tokens) {
    std::vector<size_t> ends;
    // The contractions of a te-form and an auxiliary verb (待ってろ, 持ってこう, 読んどらん, 書いとくって): their
    // ends, so that MeCab does not cut a word across them (書いと+くっ+て).
    for (const ContractionSpan& c : findContractions(tokens)) {
        ends.push_back(c.begin);
        ends.push_back(c.end);
    }
    for (const std::u16string_view word : {std::u16string_view(u"じゃう"), std::u16string_view(u"ちゃう")}) {
        for (size_t p = text.find(word); p != std::u16string_view::npos; p = text.find(word, p + 1)) {
            const size_t end = p + word.size();
            bool atStart = false;  // a token begins at じゃ/ちゃ
            bool crossed = false;  // a token begins at the う and runs past it
            for (const Token& t : tokens) {
                const size_t start = static_cast<size_t>(t.start);
                if (t.blank || t.forcedCode) continue;
                atStart = atStart || start == p;
                crossed = crossed || (start == end - 1 && start + t.surface.size() > end);
            }
            if (atStart && crossed) ends.push_back(end);
        }
    }
    // The volitional of ちゃう and じゃう with its う said short (過ぎちゃおっかな, もうしゃべっちゃおっかな): MeCab, which
    // knows ちゃお only before う, may read the kana from the te-form on as one unknown word; boundaries before ちゃ
    // and after おっ let it read the te-form and the contraction (R142).
    for (const std::u16string_view word : {std::u16string_view(u"ちゃおっ"), std::u16string_view(u"じゃおっ")}) {
        for (size_t p = text.find(word); p != std::u16string_view::npos; p = text.find(word, p + 1)) {
            const size_t end = p + word.size();
            const bool crossed = std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
                const size_t start = static_cast<size_t>(t.start);
                const size_t stop = start + t.surface.size();
                return !t.blank && !t.forcedCode && ((start < p && stop > p) || (start < end && stop > end));
            });
            if (p > 0 && crossed) {
                ends.push_back(p);
                ends.push_back(end);
            }
        }
    }
    if (ends.empty()) return;
    std::sort(ends.begin(), ends.end());
    tokenizer().setBoundaries(std::move(ends));
    tokenizer().tokenize(text, forced, tokens);
}

std::shared_ptr<const std::vector<MorphRecord>> AnalyserState::analyse(std::u16string_view text) {
    const Converter& conv = converter();
    // A result that still holds the last block keeps it; the analysis then takes a new one.
    constexpr size_t kKeptMorphs = 512;
    if (!morphs_ || morphs_.use_count() > 1 || morphs_->capacity() > kKeptMorphs) {
        morphs_ = std::make_shared<std::vector<MorphRecord>>();
    }
    std::vector<MorphRecord>& morphs = *morphs_;
    morphs.clear();
    // The forced words at each position are searched once for the passes below.
    forcedText_ = text;
    forcedPool_.clear();
    forcedSpans_.clear();
    struct EndOfAnalysis {
        std::u16string_view& text;
        MecabTokenizer& tokenizer;
        ~EndOfAnalysis() {
            text = {};
            tokenizer.setBoundaries({});
        }
    } endOfAnalysis{forcedText_, tokenizer()};
    tokenizer().setBoundaries({});
    std::vector<MecabTokenizer::ForcedWord> forced = userWords(text);
    std::vector<Token>& tokens = tokens_;
    tokenizer().tokenize(text, forced, tokens);
    std::vector<MecabTokenizer::ForcedWord> hidden = hiddenForcedWords(text, tokens);
    for (size_t k = 0; k < tokens.size(); ++k) {
        const MecabTokenizer::ForcedWord w = firstYearBeforeNoun(tokens, k);
        const bool overlaps = std::any_of(hidden.begin(), hidden.end(),
                                          [&](const auto& h) { return w.begin < h.end && h.begin < w.end; });
        if (w.end > w.begin && !overlaps) hidden.push_back(w);
    }
    if (!hidden.empty()) {
        // User words keep their place; a hidden word that overlaps one is dropped.
        for (const auto& h : hidden) {
            const bool overlaps = std::any_of(forced.begin(), forced.end(),
                                              [&](const auto& u) { return h.begin < u.end && u.begin < h.end; });
            if (!overlaps) forced.push_back(h);
        }
        std::sort(forced.begin(), forced.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
        tokenizer().tokenize(text, forced, tokens);
        // The 元 of a first year that an era name forced above now stands before (建久|元|年始め, R121 with R71).
        bool more = false;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const MecabTokenizer::ForcedWord w = firstYearBeforeNoun(tokens, k);
            const bool overlaps = std::any_of(forced.begin(), forced.end(),
                                              [&](const auto& f) { return w.begin < f.end && f.begin < w.end; });
            if (w.end > w.begin && !overlaps) {
                forced.push_back(w);
                more = true;
            }
        }
        if (more) {
            std::sort(forced.begin(), forced.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
            tokenizer().tokenize(text, forced, tokens);
        }
    }
    rereadContractionEnds(text, forced, tokens);
    rereadKkara(text, forced, tokens);
    rereadCompoundNouns(tokens);
    joinForcedWords(text, tokens);
    conv.convert(tokens, morphs);
    // The room of ordinary sentences is kept for the next; that of a long text is given back.
    constexpr size_t kKeptTokens = 512;
    if (tokens.capacity() > kKeptTokens) std::vector<Token>().swap(tokens);
    constexpr size_t kKeptSlots = 16384;
    if (forcedSpans_.capacity() > kKeptSlots) {
        std::vector<std::pair<uint32_t, uint32_t>>().swap(forcedSpans_);
        std::vector<std::pair<size_t, size_t>>().swap(forcedPool_);
    }
    tokenizer().releaseLargeBuffers();
    if (dics.empty()) return morphs_;
    // What the dictionaries say of a notation with a code and reading is kept while they stay the same.
    constexpr size_t kMaxKeptMatches = 20000;
    if (matchesGeneration_ != generation || matches_.size() >= kMaxKeptMatches) {
        matches_.clear();
        matchesGeneration_ = generation;
    }
    // One search per dictionary and morpheme: the entries of its notation, found when first needed.
    std::vector<std::pair<size_t, size_t>>& ranges = ranges_;
    for (auto& m : morphs) {
        // The key: code and notation length (two units each), notation, reading.
        std::u16string& key = matchKey_;
        key.clear();
        for (uint32_t v : {static_cast<uint32_t>(m.code), static_cast<uint32_t>(m.surface.size())}) {
            key.push_back(static_cast<char16_t>(v >> 16));
            key.push_back(static_cast<char16_t>(v & 0xFFFF));
        }
        key += m.surface;
        key += m.reading;
        if (auto kept = matches_.find(key); kept != matches_.end()) {
            const DictionaryMatch& match = kept->second;
            m.code = match.code;
            m.dicIndex = match.dicIndex;
            m.addInfo = match.addInfo;
            continue;
        }
        constexpr size_t kNotSearched = static_cast<size_t>(-1);
        ranges.assign(dics.size(), {kNotSearched, 0});
        auto range = [&](size_t d) {
            if (ranges[d].first == kNotSearched) ranges[d] = dics[d]->equalRange(m.surface);
            return ranges[d];
        };
        // A na-adjective stem that the dictionaries also hold as a common noun with the same reading is a
        // noun and na-adjective (元気, 困難: 45); one that is only a stem stays 204 (静か).
        if (m.code == 204) {
            for (size_t d = 0; d < dics.size(); ++d) {
                if (dics[d]->findIn(range(d), 1, m.reading) >= 0) {
                    m.code = 45;
                    break;
                }
            }
        }
        // The first dictionary (in appended order: user, extensions, system) holding the morpheme's
        // notation with its code (and reading, when the entry has one) gives its number and add-info.
        for (size_t d = 0; d < dics.size(); ++d) {
            const long index = dics[d]->findIn(range(d), m.code, m.reading);
            if (index < 0) continue;
            m.dicIndex = static_cast<int>(d);
            if (auto blocks = dics[d]->addInfo(static_cast<size_t>(index)); !blocks.empty()) {
                m.addInfo = std::make_shared<const std::vector<AddInfoBlock>>(std::move(blocks));
            }
            break;
        }
        matches_.emplace(key, DictionaryMatch{m.code, m.dicIndex, m.addInfo});
    }
    return morphs_;
}

}  // namespace morvane

namespace {

int copyText(const std::u16string& text, char16_t* buffer, int size) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(morvane::kMaxReadingLength)));
    if (!buffer) return length;
    if (size <= 0) return 0;
    const int n = std::min(length, size - 1);
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string keyText(const char16_t* text, int length) {
    if (!text) return {};
    if (length <= 0) return std::u16string(text);
    return std::u16string(text, static_cast<size_t>(length));
}

}  // namespace

CMorphException::CMorphException(int code, int dic, int part, std::string message)
    : code_(code), dic_(dic), part_(part), message_(std::move(message)) {}

// --- CMorphAddInfo ---

bool CMorphAddInfo::bAppendData(const void* bytes, int size) {
    if (size < 0 || (size > 0 && !bytes)) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    items_.emplace_back(p, p + size);
    return true;
}

int CMorphAddInfo::nGetDataSize(int index) const {
    if (index < 0 || index >= nGetDataCnt()) return -1;
    return static_cast<int>(items_[static_cast<size_t>(index)].size());
}

bool CMorphAddInfo::bGetData(int index, void* buffer, int* size) const {
    if (index < 0 || index >= nGetDataCnt() || !size) return false;
    const auto& item = items_[static_cast<size_t>(index)];
    if (!buffer || *size < static_cast<int>(item.size())) {
        *size = static_cast<int>(item.size());
        return false;
    }
    if (!item.empty()) std::memcpy(buffer, item.data(), item.size());
    *size = static_cast<int>(item.size());
    return true;
}

bool CMorphAddInfo::bDeleteData(int index) {
    if (index < 0 || index >= nGetDataCnt()) return false;
    items_.erase(items_.begin() + index);
    return true;
}

// --- CMorphMorph ---

CMorphMorph::CMorphMorph() = default;
CMorphMorph::~CMorphMorph() = default;
CMorphMorph::CMorphMorph(const CMorphMorph& other) = default;
CMorphMorph& CMorphMorph::operator=(const CMorphMorph& other) = default;

int CMorphMorph::nGetStart() const { return record_ ? record_->start : -1; }
int CMorphMorph::nGetLength() const { return record_ ? record_->length : 0; }
int CMorphMorph::nGetHinCode() const { return record_ ? record_->code : 0; }

long CMorphMorph::lFuncExtra(long func, void* arg) const {
    if (func == morvane::kFuncDicIndex && arg) {
        *static_cast<int32_t*>(arg) = record_ ? record_->dicIndex : -1;
        return 0;
    }
    return -1;
}

bool CMorphMorph::bCanGetAddInfo() const { return record_ && record_->addInfo && !record_->addInfo->empty(); }

// --- CMorphResult ---

CMorphResult::CMorphResult() = default;
CMorphResult::~CMorphResult() = default;

int CMorphResult::nGetSentenceCnt() const { return static_cast<int>(sentences_.size()); }

int CMorphResult::nGetMorphCnt(int sentence, int candidate) const {
    if (sentence < 0 || sentence >= nGetSentenceCnt() || candidate != 0) return 0;
    const auto& morphs = sentences_[static_cast<size_t>(sentence)];
    return morphs ? static_cast<int>(morphs->size()) : 0;
}

bool CMorphResult::bGetMorph(int sentence, int candidate, int index, CMorphMorph& morph) const {
    if (index < 0 || index >= nGetMorphCnt(sentence, candidate)) return false;
    const auto& morphs = sentences_[static_cast<size_t>(sentence)];
    // The morph shares the ownership of its sentence's block.
    morph.assign(std::shared_ptr<const MorphRecord>(morphs, &(*morphs)[static_cast<size_t>(index)]));
    return true;
}

// --- CMorphWord / CMorphWordSet ---

CMorphWord::CMorphWord() : record_(std::make_unique<WordRecord>()) {}
CMorphWord::~CMorphWord() = default;
CMorphWord::CMorphWord(const CMorphWord& other) : record_(std::make_unique<WordRecord>(*other.record_)) {}
CMorphWord& CMorphWord::operator=(const CMorphWord& other) {
    *record_ = *other.record_;
    return *this;
}

bool CMorphWord::SetKeyHyoki(const char16_t* text, int length) {
    record_->hyoki = keyText(text, length);
    return true;
}
bool CMorphWord::SetKeyYomi(const char16_t* text, int length) {
    record_->yomi = keyText(text, length);
    return true;
}
bool CMorphWord::SetKeyHinCode(int code) {
    record_->code = code;
    return true;
}
int CMorphWord::nGetHyoki(char16_t* buffer, int size) const { return copyText(record_->hyoki, buffer, size); }
int CMorphWord::nGetYomi(char16_t* buffer, int size) const { return copyText(record_->yomi, buffer, size); }
int CMorphWord::nGetHinCode() const { return record_->code; }

long CMorphWord::lFuncExtra(long func, void* arg) {
    switch (func) {
        case morvane::kFuncSetCost:
            record_->cost = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(arg));
            return 0;
        case morvane::kFuncGetCost:
            if (!arg) return -1;
            *static_cast<uint16_t*>(arg) = record_->cost;
            return 0;
        case morvane::kFuncDicIndex:
            if (!arg) return -1;
            *static_cast<int32_t*>(arg) = record_->dicIndex;
            return 0;
        default:
            return -1;
    }
}

int CMorphWord::nGetAddInfoCnt() const { return static_cast<int>(record_->addInfo.size()); }

bool CMorphWord::bGetAddInfo(int index, CMorphAddInfo& info) const {
    if (index < 0 || index >= nGetAddInfoCnt()) return false;
    const auto& block = record_->addInfo[static_cast<size_t>(index)];
    info.Clear();
    info.SetInfoNo(block.number);
    for (const auto& item : block.items) info.bAppendData(item.data(), static_cast<int>(item.size()));
    return true;
}

bool CMorphWord::bAppendAddInfoBytes(int infoNo, std::vector<uint8_t>& out) const {
    bool any = false;
    for (const auto& block : record_->addInfo) {
        if (block.number != infoNo) continue;
        for (const auto& item : block.items) {
            out.insert(out.end(), item.begin(), item.end());
            any = true;
        }
    }
    return any;
}

bool CMorphWordSet::bGetWord(int index, CMorphWord& word) const {
    if (index < 0 || index >= nGetWordCnt()) return false;
    word = words_[static_cast<size_t>(index)];
    return true;
}

// --- CMorphDicHeader ---

int CMorphDicHeader::nGetFileName(char* buffer, int /*flag*/, int size) const {
    const int length = static_cast<int>(fileName_.size());
    if (!buffer) return length;
    if (size <= 0) return 0;
    const int n = std::min(length, size - 1);
    std::memcpy(buffer, fileName_.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

int CMorphDicHeader::nGetExtName(char16_t* buffer, int size) const { return copyText(extName_, buffer, size); }
int CMorphDicHeader::nGetComment(char16_t* buffer, int size) const { return copyText(comment_, buffer, size); }

int CMorphDicHeader::nGetPassword(uint8_t* buffer, int size) const {
    if (!buffer) return 8;
    const int n = std::min(size, 8);
    if (n > 0) std::memcpy(buffer, protection_, static_cast<size_t>(n));
    return std::max(n, 0);
}

void CMorphDicHeader::set(std::string fileName, std::u16string extName, uint8_t aplId, uint8_t aplVersion,
                          std::u16string comment, const uint8_t (&protection)[8]) {
    fileName_ = std::move(fileName);
    extName_ = std::move(extName);
    aplId_ = aplId;
    aplVersion_ = aplVersion;
    comment_ = std::move(comment);
    std::memcpy(protection_, protection, 8);
}

// --- CMorph ---

CMorph::CMorph() : state_(std::make_unique<AnalyserState>()) {}
CMorph::~CMorph() = default;

bool CMorph::bInit(int, int) {
    state_->initialised = true;
    return true;
}

long CMorph::lFuncExtra(long func, void* arg) {
    switch (func) {
        case morvane::kFuncSetOption:
            return 0;
        case morvane::kFuncAppData:
            // A buffer without its size is never written (the three-argument form takes the size).
            return arg ? -1 : lFuncExtra(func, nullptr, 0);
        case morvane::kFuncStageAppData: {
            const auto* block = static_cast<const morvane::AppDataBlock*>(arg);
            if (!block || (block->size > 0 && !block->data)) return -1;
            const auto* p = static_cast<const uint8_t*>(block->data);
            state_->edit.staged.assign(p, p + block->size);
            return 0;
        }
        case morvane::kFuncStageFileName: {
            const char* name = static_cast<const char*>(arg);
            if (!name || std::strlen(name) > 64) return -1;
            state_->edit.stagedFileName = name;
            return 0;
        }
        case morvane::kFuncStageProtection:
            state_->edit.protection = static_cast<const morvane::ProtectionMaker*>(arg);
            return 0;
        case morvane::kFuncCheckAppData: {
            const auto* block = static_cast<const morvane::AppDataBlock*>(arg);
            if (!block || state_->dics.empty()) return 0;
            const auto& data = state_->dics.back()->appData();
            const auto* p = static_cast<const uint8_t*>(block->data);
            return data.size() == block->size && (block->size == 0 || std::equal(data.begin(), data.end(), p)) ? 1 : 0;
        }
        case morvane::kFuncCheckDic:
            if (state_->dics.empty()) return -1;
            return state_->dics.back()->kind() == morvane::kDicKindSystem ? 0 : 1;
        case morvane::kFuncEntryCount: {
            if (state_->dics.empty() || !arg) return -1;
            const auto& e = state_->edit;
            const size_t count = e.active ? e.words.size() : state_->dics.back()->entryCount();
            *static_cast<int32_t*>(arg) = static_cast<int32_t>(count);
            return 0;
        }
        default:
            return -1;
    }
}

long CMorph::lFuncExtra(long func, void* buffer, size_t size) {
    if (func != morvane::kFuncAppData) return lFuncExtra(func, buffer);
    if (state_->dics.empty()) throw CMorphException(morvane::kErrorNoDictionary, -1, 0, "no dictionary appended");
    const auto& data = state_->dics.back()->appData();
    if (!buffer) return static_cast<long>(data.size());
    if (size < data.size()) return -1;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    return static_cast<long>(data.size());
}

bool CMorph::bAnalyzeInit(long, int) {
    if (!state_->initialised) return false;
    state_->tokenizer();  // loads the shared model now, so failures surface here
    state_->analysisReady = true;
    return true;
}

bool CMorph::bAnalyzeTerm() {
    state_->analysisReady = false;
    return true;
}

bool CMorph::bClearDic() {
    state_->dics.clear();
    state_->dicPaths.clear();
    state_->edit.active = false;
    state_->dictionariesChanged();
    return true;
}

bool CMorph::bAppendDic(const char16_t* path, int length) {
    const std::u16string p = keyText(path, length);
    if (p.empty()) return false;
    const std::string file = morvane::utf16ToUtf8(p);
    state_->dics.push_back(morvane::DicFile::open(file));
    state_->dicPaths.push_back(file);
    state_->dictionariesChanged();
    return true;
}

int CMorph::nGetDicCnt() const { return static_cast<int>(state_->dics.size()); }

uint64_t CMorph::GetDicGeneration() const { return state_->generation; }

bool CMorph::bCheckDic() {
    for (const auto& dic : state_->dics) {
        if (dic->extName() != u"DIC" || dic->aplId() != 0x10 || dic->aplVersion() != 0x10) return false;
    }
    return true;
}

bool CMorph::GetDicHeader(const char16_t* path, int length, CMorphDicHeader& header) {
    const std::u16string p = keyText(path, length);
    if (p.empty()) return false;
    auto dic = morvane::DicFile::open(morvane::utf16ToUtf8(p));
    uint8_t protection[8];
    std::memcpy(protection, dic->protection(), 8);
    header.set(dic->fileName(), dic->extName(), dic->aplId(), dic->aplVersion(), dic->comment(), protection);
    return true;
}

void CMorph::AnalyzeExecStart() {}
void CMorph::AnalyzeExecEnd() {}

bool CMorph::bAnalyzeExec(const char16_t* text, int length, CMorphResult& result) {
    result.sentences().clear();
    if (!state_->initialised) {
        throw CMorphException(morvane::kErrorNotInitialised, -1, 0, "the analyser is not initialised");
    }
    if (!text) return false;
    const std::u16string_view view =
        length > 0 ? std::u16string_view(text, static_cast<size_t>(length)) : std::u16string_view(text);
    if (view.empty()) return true;
    result.sentences().push_back(state_->analyse(view));
    return true;
}

int CMorph::nGetYomi(const CMorphMorph& morph, char16_t* buffer, int size) const {
    if (!morph.record()) return 0;
    return copyText(morph.record()->reading, buffer, size);
}

int CMorph::nGetNumberString(const CMorphMorph& morph, char16_t* buffer, int size) const {
    const MorphRecord* r = morph.record();
    if (!r || r->numberString.empty()) return 0;
    return copyText(r->numberString, buffer, size);
}

bool CMorph::bGetAddInfo(const CMorphMorph& morph, int infoNo, CMorphAddInfo& info) const {
    info.Clear();
    info.SetInfoNo(infoNo);
    const MorphRecord* r = morph.record();
    if (!r || !r->addInfo) return false;
    bool found = false;
    for (const auto& block : *r->addInfo) {
        if (block.number != infoNo) continue;
        found = true;
        for (const auto& item : block.items) info.bAppendData(item.data(), static_cast<int>(item.size()));
    }
    return found;
}

bool CMorph::bAppendAddInfoBytes(const CMorphMorph& morph, int infoNo, std::vector<uint8_t>& out) const {
    const MorphRecord* r = morph.record();
    if (!r || !r->addInfo) return false;
    bool any = false;
    for (const auto& block : *r->addInfo) {
        if (block.number != infoNo) continue;
        for (const auto& item : block.items) {
            out.insert(out.end(), item.begin(), item.end());
            any = true;
        }
    }
    return any;
}

bool CMorph::bGetWord(const CMorphWord& key, CMorphWordSet& set, int mode) {
    set.Clear();
    const WordRecord& k = key.record();
    if (k.hyoki.empty()) return false;
    const bool byCode = k.code >= 1 && k.code <= 836;
    std::vector<WordRecord> found = state_->lookup(k.hyoki);
    set.words().reserve(found.size());
    for (auto& e : found) {
        if (byCode && e.code != k.code) continue;
        if (!k.yomi.empty() && e.yomi != k.yomi) continue;
        if (e.code == 211 && !(mode == 1 && k.code == 211)) continue;
        CMorphWord word;
        word.record() = std::move(e);
        set.words().push_back(std::move(word));
    }
    return set.nGetWordCnt() > 0;
}
