// Word ids of the agreement rule given by rule, over the whole lexicon: the kana spellings of the words the
// authored rows name, found by their reading (かならずしも for 必ずしも, すこしも for 少しも, だめ and ダメ for 駄目), and the
// na-adjectives that a negative prefix opens (不可能, 無意味, 非常識, 未完成), predicates negative in meaning, which
// answer 全然 and 到底 as ない does.
#include <set>

#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

namespace {

constexpr uint32_t kFirstCallerId = 0x2500;  // adverbs that call for an expression (data/word-ids.tsv)
constexpr uint32_t kLastCallerId = 0x250E;   // 0x250E: a caller that a predicate negative in meaning answers too
constexpr uint32_t kNegationAnswerId = 0x254C;
constexpr uint32_t kMeaningAnswerId = 0x254E;  // a predicate negative in meaning (不可能, 駄目, 無理)
constexpr uint32_t kNegativePrefixId = 0x4100;  // 不, 無, 未, 非 as prefixes
constexpr int kPrefixCode = 103;
constexpr int kNaAdjectiveStem = 204;          // IPADIC's 形容動詞語幹
constexpr int kNaAdjectiveAlsoNoun = 45;       // a na-adjective stem that is also a common noun

constexpr int kAdverbCodes[] = {65, 66};     // 副詞 (助詞類接続, 一般)

bool isCaller(uint32_t id) { return id >= kFirstCallerId && id <= kLastCallerId; }
bool isContentCode(int code) { return code >= 1 && code <= 210; }

// A spelling of the row's word: an adverb or the row's own code for a calling word (いったい for 一体, not the noun
// たとえ for 仮令); a common noun or a na-adjective stem for a content word (ダメ 45 for 駄目 204).
bool spellingCode(int code, int rowCode, bool caller) {
    if (code == rowCode) return true;
    if (caller) return code == kAdverbCodes[0] || code == kAdverbCodes[1];
    return code == 1 || code == kNaAdjectiveStem || code == kNaAdjectiveAlsoNoun;
}

bool hasId(const AuthoredEntry& a, uint32_t id) {
    for (uint32_t v : a.wordIds) {
        if (v == id) return true;
    }
    return false;
}

bool allKatakana(const std::u16string& text) {
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (!((c >= u'ァ' && c <= u'ヶ') || c == u'ー')) return false;
    }
    return true;
}

}  // namespace

std::vector<AuthoredEntry> agreementWords(const std::vector<morvane::WordRecord>& lexicon,
                                          const std::vector<AuthoredEntry>& authored,
                                          std::vector<SystemReplaceRow>& forced) {
    std::map<std::u16string, std::vector<const morvane::WordRecord*>> bySurface;
    for (const auto& w : lexicon) bySurface[w.hyoki].push_back(&w);
    std::vector<AuthoredEntry> out;
    std::set<std::u16string> prefixes;
    for (const AuthoredEntry& a : authored) {
        if (a.code == kPrefixCode && hasId(a, kNegativePrefixId) && a.surface.size() == 1) prefixes.insert(a.surface);
        // The ids of the rule on the row: a calling word, or a content word that answers a negation (知らぬ顔) or is
        // negative in meaning (駄目, 無理).
        std::vector<uint32_t> ids;
        bool caller = false;
        for (uint32_t v : a.wordIds) {
            if (isCaller(v)) caller = true;
            if (isCaller(v) || ((v == kNegationAnswerId || v == kMeaningAnswerId) && isContentCode(a.code)))
                ids.push_back(v);
        }
        if (ids.empty()) continue;
        std::set<std::u16string> readings;
        if (!a.reading.empty()) readings.insert(a.reading);
        for (const auto* w : bySurface[a.surface]) {
            if (!a.reading.empty() && w->yomi != a.reading) continue;
            if (w->code == a.code) readings.insert(w->yomi);
            // A calling adverb in its other adverb code (何故 65 and 66, 金輪際 written as a noun and read as an
            // adverb) and reading (何故 ナゼ and ナニユエ) is the same word.
            if (caller && w->code != a.code && spellingCode(w->code, a.code, true)) {
                out.push_back({a.surface, w->yomi, w->code, ids});
                readings.insert(w->yomi);
            }
        }
        for (const std::u16string& reading : readings) {
            if (!allKatakana(reading)) continue;  // a word the lexicon lacks, read as its own text
            // Adverbs are spelt in hiragana; a content word also in katakana (ダメ).
            std::vector<std::u16string> spellings = {morvane::toHiragana(reading)};
            if (!caller) spellings.push_back(reading);
            for (const std::u16string& spelling : spellings) {
                if (spelling == a.surface) continue;
                bool found = false;
                for (const auto* w : bySurface[spelling]) {
                    if (w->yomi != reading || !spellingCode(w->code, a.code, caller)) continue;
                    out.push_back({spelling, reading, w->code, ids});
                    found = true;
                }
                // A calling adverb MeCab cuts in kana (に+ど+と, ゆめ+に+も), or a content word's kana spelling it does not
                // know (むり, ムリ), is a word the analyser joins.
                if (!found) {
                    out.push_back({spelling, reading, a.code, ids});
                    SystemReplaceRow row;
                    row.surface = spelling;
                    row.reading = reading;
                    row.code = a.code;
                    forced.push_back(std::move(row));
                }
            }
        }
    }
    for (const auto& w : lexicon) {
        if ((w.code == kNaAdjectiveStem || w.code == kNaAdjectiveAlsoNoun) && w.hyoki.size() >= 2 &&
            prefixes.count(w.hyoki.substr(0, 1)) != 0) {
            out.push_back({w.hyoki, w.yomi, w.code, {kMeaningAnswerId}});
        }
    }
    return out;
}

}  // namespace ferro::tools::mkdic
