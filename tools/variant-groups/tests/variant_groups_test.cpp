// Every group of data/variant-groups.tsv through the system dictionary the build compiles from it, the analyser
// and the notation-variant check: the spellings of a group that the dictionary holds carry the group's number,
// and the check reports them as one group unless they are one written form by the check's own rule (the same
// stem and stem reading). Every okurigana group of data/okurigana-groups.tsv (the nouns of compound verbs,
// 振り込み/振込み/振込) likewise, each spelling as a noun in a sentence of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/com/engine_assembly.h"
#include "engine/core/proofreader.h"
#include "engine/core/variation_detector.h"
#include "engine/core/variation_func.h"
#include "engine/foundation/pos_table.h"
#include "engine/text/construction.h"
#include "engine/text/morpheme.h"
#include "platform/codec.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/morvane-dic/mkdic.h"

namespace {

using ferro::tools::mkdic::VariantRow;

// The dictionary's word for a spelling: the whole spelling, or the stem the analyser cuts a conjugating word at.
std::u16string wordOf(const std::u16string& text, bool conjugates) {
    return conjugates ? text.substr(0, text.size() - 1) : text;
}

bool isHiragana(char16_t c) { return c >= u'ぁ' && c <= u'ゖ'; }

// The written form the check compares in number mode, worked out here from the word the analyser gives (its
// surface and reading), not by the check: the stem (the surface less hiragana after its last other character)
// and the length of the stem's reading (the reading less the kana that spell that hiragana). 書く/書ける
// (書, 1: カ and カケ less ケ), いにしえ/いにしへ (no stem) are one form; 行う/行なう are two.
std::pair<std::u16string, size_t> writtenForm(const std::u16string& surface, const std::u16string& reading) {
    size_t stemEnd = 0;
    for (size_t i = 0; i < surface.size(); ++i) {
        const char16_t c = surface[i];
        if (isHiragana(c)) continue;
        if ((c == u'ー' || c == u'゛' || c == u'゜') && stemEnd != i) continue;
        stemEnd = i + 1;
    }
    size_t matched = 0;
    while (matched < surface.size() - stemEnd && matched < reading.size()) {
        const char16_t r = reading[reading.size() - 1 - matched];
        const char16_t h = (r >= u'ァ' && r <= u'ヶ') ? static_cast<char16_t>(r - 0x60) : r;
        if (surface[surface.size() - 1 - matched] != h) break;
        ++matched;
    }
    return {surface.substr(0, stemEnd), reading.size() - matched};
}

// Whether some group of the check's result holds a word at each of the starts.
bool reportedAsOne(const zmprf::VariationResult& result, const std::vector<uint32_t>& starts) {
    for (uint32_t g = 0; g < result.count(); ++g) {
        std::set<uint32_t> reported;
        for (uint32_t i = 0; i < result.at(g)->count(); ++i) reported.insert(result.at(g)->at(i)->getRange().start);
        if (std::all_of(starts.begin(), starts.end(), [&](uint32_t start) { return reported.count(start); }))
            return true;
    }
    return false;
}

std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < 40; ++i) out += "\n  " + items[i];
    return out;
}

TEST(VariantGroups, EveryGroupWithTwoSpellingsInTheDictionaryIsReportedAsOne) {
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_TRUE(source && data);
    std::map<uint32_t, std::vector<VariantRow>> groups;
    for (VariantRow& row : ferro::tools::mkdic::readVariantGroups(std::string(source) + "/data/variant-groups.tsv"))
        groups[row.group].push_back(std::move(row));
    ASSERT_GT(groups.size(), 10000u);
    const std::string dictionary = std::string(data) + "/ZMPRF4ST.DIC";

    // Which spellings the dictionary holds: each alone on a line, the analyser reads it as the word a row names
    // (its surface and reading; a conjugating word by its stem) of the kind the row's numbers go on: a word of a
    // plain row a noun or another content word, a conjugating word a conjugable stem. Each such word must
    // carry its group's number.
    std::vector<const VariantRow*> spellings;
    std::u16string lines;
    for (const auto& [number, members] : groups)
        for (const VariantRow& s : members) {
            spellings.push_back(&s);
            lines += s.surface + u"\n";
        }
    std::map<const VariantRow*, std::pair<std::u16string, size_t>> held;  // with the written form of its word
    std::vector<std::string> unnumbered;
    size_t sentence = 0;
    ferro::tools::EngineChain chain({dictionary});
    chain.analyse(lines, [&](const zmprf::ConstructionImpl& c) {
        const size_t at = sentence++;
        if (at >= spellings.size() || !c.morphemes() || c.morphemes()->items().empty()) return;
        const VariantRow* s = spellings[at];
        const zmprf::MorphemeImpl& m = *c.morphemes()->items().front();
        const uint16_t kind = s->conjugates ? zmprf::pos::kConjugableStem : zmprf::pos::kNounLike;
        if (m.text() != wordOf(s->surface, s->conjugates) || m.reading() != wordOf(s->reading, s->conjugates) ||
            (m.baseClass() & kind) == 0)
            return;
        held[s] = writtenForm(m.text(), m.reading());
        const std::vector<uint32_t> numbers = zmprf::VariationFunc::variantNumbers(m);
        if (std::none_of(numbers.begin(), numbers.end(), [&](uint32_t n) { return (n & 0x1FFFFFFFu) == s->group; }))
            unnumbered.push_back(std::to_string(s->group) + ": " + ferro::platform::toUtf8(s->surface));
    });
    ASSERT_EQ(sentence, spellings.size());

    // Each group with two or more of them: its spellings, a line each, checked for notation variants (wide
    // mode). One reported group holds every line; only spellings of one written form (the same kanji with
    // other kana, 合う/合える; kana that differ, いにしえ/いにしへ) show no variation and need not be reported.
    zmprf::ProofreaderImpl engine(zmprf::com::engineServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, ferro::platform::fromUtf8(dictionary)));
    ASSERT_TRUE(engine.setIntegerOption(u"表記ゆれ（チェック対象）", 2));
    size_t checked = 0, oneForm = 0;
    std::vector<std::string> missed;
    for (const auto& [number, members] : groups) {
        std::u16string text;
        std::vector<uint32_t> starts;
        std::set<std::pair<std::u16string, size_t>> forms;
        for (const VariantRow& s : members) {
            if (!held.count(&s)) continue;
            starts.push_back(static_cast<uint32_t>(text.size()));
            text += s.surface + u"\n";
            forms.insert(held.at(&s));
        }
        if (starts.size() < 2) continue;
        ++checked;
        if (forms.size() < 2) {
            ++oneForm;
            continue;
        }
        ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
        const auto* result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        ASSERT_NE(result, nullptr);
        if (!reportedAsOne(*result, starts)) {
            std::string shown = std::to_string(number) + ":";
            for (const VariantRow& s : members)
                if (held.count(&s)) shown += " " + ferro::platform::toUtf8(s.surface);
            missed.push_back(shown);
        }
    }
    EXPECT_TRUE(unnumbered.empty()) << unnumbered.size()
                                    << " spellings without their group's number:" << list(unnumbered);
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << checked << " groups not reported as one:" << list(missed);
    std::cout << groups.size() << " groups, " << held.size() << " spellings in the dictionary; " << checked
              << " groups with two or more: " << checked - oneForm - missed.size() << " reported as one, " << oneForm
              << " one written form, " << missed.size() << " not reported as one\n";
}

// Every okurigana group (data/okurigana-groups.tsv: the noun of each compound verb of IPADIC in its full spelling
// and the shorter ones the okurigana rules allow, 振り込み/振込み/振込): each spelling in a sentence of its own,
// 「Xの手続きをした。」, is in the dictionary when the analyser reads it as the word (a noun of that surface and
// reading, or the verb stem the row names with the continuative's ending). Every group with two or more of
// them, checked in the narrow mode, must come out as one group.
TEST(VariantGroups, EveryOkuriganaPairOfTheLexiconIsReportedAsOne) {
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_TRUE(source && data);
    const std::vector<ferro::tools::mkdic::OkuriganaRow> rows =
        ferro::tools::mkdic::readOkuriganaGroups(std::string(source) + "/data/okurigana-groups.tsv");
    ASSERT_GT(rows.size(), 500u);
    const std::string dictionary = std::string(data) + "/ZMPRF4ST.DIC";
    const std::u16string after = u"の件で連絡した。";

    std::u16string lines;
    for (const auto& r : rows) lines += r.surface + after + u"\n";
    std::vector<bool> held(rows.size());
    std::vector<std::string> misread;
    size_t sentence = 0;
    ferro::tools::EngineChain chain({dictionary});
    chain.analyse(lines, [&](const zmprf::ConstructionImpl& c) {
        const size_t at = sentence++;
        if (at >= rows.size() || !c.morphemes()) return;
        const auto& r = rows[at];
        const auto& items = c.morphemes()->items();
        if (items.empty()) return;
        const zmprf::MorphemeImpl& m = *items.front();
        if (m.text() == r.surface && m.reading() == r.reading && (m.baseClass() & zmprf::pos::kNounLike)) {
            held[at] = r.noun != ferro::tools::mkdic::OkuriganaRow::Noun::None;
        } else if (!r.stem.empty() && m.text() == r.stem && (m.baseClass() & zmprf::pos::kConjugableStem) &&
                   (m.conjugationType() & 0xC000) &&
                   r.reading.compare(0, m.reading().size(), m.reading()) == 0) {
            // The verb stem and its continuative ending (振込+み), or a one-step stem alone (乗換え).
            std::u16string word = m.text();
            if (items.size() > 1 && word.size() < r.surface.size()) word += items[1]->text();
            held[at] = word == r.surface;
        }
        // An added spelling must be read as the word: the dictionary joins its pieces.
        if (!held[at] && r.noun == ferro::tools::mkdic::OkuriganaRow::Noun::Added)
            misread.push_back(std::to_string(r.group) + ": " + ferro::platform::toUtf8(r.surface));
    });
    ASSERT_EQ(sentence, rows.size());

    zmprf::ProofreaderImpl engine(zmprf::com::engineServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, ferro::platform::fromUtf8(dictionary)));
    ASSERT_TRUE(engine.setIntegerOption(u"表記ゆれ（チェック対象）", 1));
    size_t groups = 0, formed = 0, pairs = 0, pairsReported = 0, spellings = 0;
    std::vector<std::string> missed;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        while (end < rows.size() && rows[end].group == rows[i].group) ++end;
        std::u16string text;
        std::vector<uint32_t> starts;
        std::string shown = std::to_string(rows[i].group) + ":";
        for (size_t k = i; k < end; ++k) {
            if (!held[k]) continue;
            starts.push_back(static_cast<uint32_t>(text.size()));
            text += rows[k].surface + after + u"\n";
            shown += " " + ferro::platform::toUtf8(rows[k].surface);
        }
        i = end;
        spellings += starts.size();
        if (starts.size() < 2) continue;
        ++groups;
        const size_t n = starts.size() * (starts.size() - 1) / 2;
        pairs += n;
        ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
        const auto* result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        ASSERT_NE(result, nullptr);
        if (reportedAsOne(*result, starts)) {
            ++formed;
            pairsReported += n;
        } else {
            missed.push_back(shown);
        }
    }
    EXPECT_TRUE(misread.empty()) << misread.size() << " added spellings not read as the word:" << list(misread);
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << groups << " groups not reported as one:" << list(missed);
    EXPECT_GT(groups, 300u);
    std::cout << rows.size() << " okurigana spellings, " << spellings << " in the dictionary; " << groups
              << " groups with two or more (" << pairs << " pairs): " << formed << " groups (" << pairsReported
              << " pairs) reported as one\n";
}

// A verb stem takes the group of the noun its continuative spells only where the continuative stands as a noun:
// 振込みの手続き beside 振り込みの手続き is one word written two ways; 振込みました (the verb) beside 振り込み (the
// noun) is what the official rules write (the noun 振込み, the verb 振り込む) and no variant of it.
TEST(VariantGroups, AContinuativeJoinsItsNounsGroupOnlyWhereItStandsAsANoun) {
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_TRUE(data);
    zmprf::ProofreaderImpl engine(zmprf::com::engineServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, ferro::platform::fromUtf8(std::string(data) + "/ZMPRF4ST.DIC")));
    ASSERT_TRUE(engine.setIntegerOption(u"表記ゆれ（チェック対象）", 1));
    const struct {
        const char16_t* text;
        const char16_t* first;   // the two words a group must hold, or none
        const char16_t* second;
    } cases[] = {
        {u"振込みの手続きをした。振り込みの手続きをした。", u"振込", u"振り込み"},
        {u"振込み手数料を払う。振り込み手数料を払う。", u"振込", u"振り込み"},
        {u"乗換えです。乗り換えの案内を見た。", u"乗換え", u"乗り換え"},
        {u"申立ての件で呼ばれた。申し立ての件は済んだ。", u"申立て", u"申し立て"},
        {u"振込は済んだ。振り込みは済んだ。", u"振込", u"振り込み"},
        {u"見合せの件で連絡した。見合わせの件で連絡した。", u"見合せ", u"見合わせ"},
        {u"付替えの件で連絡した。付け替えの件で連絡した。", u"付替え", u"付け替え"},
        {u"口座引落しの件。口座引き落としの件。", u"引落し", u"引き落とし"},
        {u"代金を振込みました。振り込みの手続きをした。", nullptr, nullptr},
        {u"株式を譲渡し、代金を得た。譲り渡しの件で連絡した。", nullptr, nullptr},
        {u"譲渡しの件で連絡した。譲り渡しの件で連絡した。", u"譲渡し", u"譲り渡し"},
        {u"株式を譲渡した。譲り渡しの件で連絡した。", nullptr, nullptr},
        {u"付け替えました。付替えの件で連絡した。", nullptr, nullptr},
        {u"振込みに行く。振り込みの件で来た。", nullptr, nullptr},
        {u"書類を受取り、確認した。受け取りの件で来た。", nullptr, nullptr},
        {u"異議を申立てた。申し立ての件は済んだ。", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const std::u16string text = c.text;
        SCOPED_TRACE(ferro::platform::toUtf8(text));
        ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
        const auto* result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        ASSERT_NE(result, nullptr);
        if (c.first == nullptr) {
            EXPECT_EQ(result->count(), 0u);
            continue;
        }
        const uint32_t second = static_cast<uint32_t>(text.find(c.second, text.find(u'。')));
        EXPECT_TRUE(reportedAsOne(*result, {static_cast<uint32_t>(text.find(c.first)), second}));
    }
}


// The compound verbs of IPADIC and their continuatives, read here from its CSV sources by the okurigana rules
// themselves, not from the derived table: a verb of two verbs (振り込む of 振る and 込む; 見合わせる of 見る, whose
// continuative is its kanji alone, and 合わせる), the reading theirs, and each continuative (振り込み, 乗り換え,
// 譲り渡し) with the spelling the notice's general rule 6 gives its noun, the first verb's okurigana left out (振込み,
// 乗換え, 譲渡し, 付替え), and for the nouns IPADIC files, one kana of a two-kana okurigana left out (見合せ, 引き落し,
// 引落し). Each pair, written in two sentences of one text, must come out as one group whose elements cover the
// whole written words: unifying the group to the full spelling gives the text with the full spelling twice. A
// shorter spelling that is a noun of する and its continuative し (譲渡し, 解放し) groups there too, and must not where
// it is that verb (それを譲渡し、); one that IPADIC holds as another word or the project files as another word
// (data/okurigana-groups-excluded.tsv) is left out, and so are verbs the analyser reads otherwise.
namespace lexicon {

struct Entry {
    std::u16string surface, pos, sub1, type, form, base, reading;
};

std::vector<Entry> ipadicEntries() {
    std::vector<Entry> out;
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator("/usr/share/mecab/dic/ipadic"))
        if (f.path().extension() == ".csv") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::u16string text = ferro::platform::decode(bytes.str(), ferro::platform::Encoding::eucJp).text;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find(u'\n', at);
            if (end == std::u16string::npos) end = text.size();
            std::vector<std::u16string> cells;
            size_t from = at;
            for (size_t comma; (comma = text.find(u',', from)) < end; from = comma + 1)
                cells.push_back(text.substr(from, comma - from));
            cells.push_back(text.substr(from, end - from));
            at = end + 1;
            if (cells.size() >= 12) out.push_back({cells[0], cells[4], cells[5], cells[8], cells[9], cells[10], cells[11]});
        }
    }
    return out;
}

bool isKanji(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == u'々'; }

std::u16string fold(std::u16string r) {
    for (char16_t& c : r) c = c == u'ヅ' ? u'ズ' : c == u'ヂ' ? u'ジ' : c;
    return r;
}

// A spelling pair of one continuative: the full spelling, its reading, the shorter spelling.
struct Pair {
    std::u16string full, reading, shorter;
    bool suruLookAlike = false;  // the shorter spelling is a noun of する and し
};

}  // namespace lexicon

TEST(VariantGroups, EveryCompoundVerbsContinuativeGroupsWithItsShorterSpellingsAsWhole) {
    using namespace lexicon;
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_TRUE(source && data);
    const std::vector<Entry> entries = ipadicEntries();
    ASSERT_GT(entries.size(), 300000u);
    std::map<std::u16string, std::set<std::u16string>> firstParts, bases, nouns, hypotheticals;
    std::map<std::u16string, std::set<std::pair<std::u16string, std::u16string>>> continuatives;  // base -> (surface, reading)
    std::set<std::u16string> surfaces, suruNouns;
    for (const Entry& e : entries) {
        surfaces.insert(e.surface);
        if (e.pos == u"名詞" && e.sub1 == u"サ変接続") suruNouns.insert(e.surface);
        if (e.pos == u"名詞") nouns[e.surface].insert(fold(e.reading));
        if (e.pos != u"動詞" || e.sub1 != u"自立") continue;
        if (e.form == u"連用形" || e.form == u"連用タ接続") firstParts[e.surface].insert(fold(e.reading));
        if (e.form == u"連用形") continuatives[e.base].insert({e.surface, e.reading});
        if (e.form == u"基本形") bases[e.surface].insert(fold(e.reading));
        if (e.form == u"仮定形" && e.type.rfind(u"五段", 0) == 0) hypotheticals[e.surface + u"る"];
    }
    std::set<std::pair<std::u16string, std::u16string>> excluded;
    {
        std::ifstream in(std::string(source) + "/data/okurigana-groups-excluded.tsv");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::u16string l = ferro::platform::fromUtf8(line);
            const size_t a = l.find(u'\t'), b = l.find(u'\t', a + 1);
            if (a != std::u16string::npos) excluded.insert({l.substr(0, a), fold(l.substr(a + 1, b - a - 1))});
        }
    }
    std::vector<Pair> pairs;
    std::set<std::pair<std::u16string, std::u16string>> seen;
    size_t continuativeCount = 0;
    for (const auto& [base, readings] : bases) {
        if (hypotheticals.count(base)) continue;  // a potential verb (譲り渡せる)
        // The runs of kanji and kana: K h K h, or K h with the first verb's continuative its kanji alone.
        std::vector<std::pair<bool, std::u16string>> runs;
        for (char16_t c : base) {
            const bool kanji = isKanji(c);
            if (!kanji && !(c >= u'ぁ' && c <= u'ゖ')) {
                runs.clear();
                break;
            }
            if (runs.empty() || runs.back().first != kanji) runs.push_back({kanji, {}});
            runs.back().second += c;
        }
        std::vector<std::array<std::u16string, 4>> cuts;
        if (runs.size() == 4 && runs[0].first && runs[2].first)
            cuts.push_back({runs[0].second, runs[1].second, runs[2].second, runs[3].second});
        else if (runs.size() == 2 && runs[0].first && runs[0].second.size() >= 2)
            for (size_t i = 1; i < runs[0].second.size(); ++i)
                cuts.push_back({runs[0].second.substr(0, i), u"", runs[0].second.substr(i), runs[1].second});
        for (const std::u16string& reading : readings) {
            const std::array<std::u16string, 4>* parts = nullptr;
            for (const auto& cut : cuts) {
                for (const std::u16string& first : firstParts[cut[0] + cut[1]])
                    if (reading.rfind(first, 0) == 0 && bases[cut[2] + cut[3]].count(reading.substr(first.size())))
                        parts = &cut;
                if (parts) break;
            }
            if (!parts) continue;
            const auto& [k1Kanji, k1, k2Kanji, k2] = *parts;
            for (const auto& [full, fullReading] : continuatives[base]) {
                const std::u16string folded = fold(fullReading);
                if (folded.substr(0, folded.size() - 1) != reading.substr(0, reading.size() - 1) &&
                    folded != reading.substr(0, reading.size() - 1))
                    continue;
                if (full.rfind(k1Kanji + k1 + k2Kanji, 0) != 0 || !seen.insert({full, folded}).second) continue;
                ++continuativeCount;
                const std::u16string ending = full.substr((k1Kanji + k1 + k2Kanji).size());
                const bool noun = nouns.count(full) && nouns[full].count(folded);
                std::vector<std::u16string> shorter;
                if (!k1.empty() && !ending.empty()) shorter.push_back(k1Kanji + k2Kanji + ending);
                if (noun && ending.size() == 2) shorter.push_back(k1Kanji + k1 + k2Kanji + ending.substr(1));
                for (const std::u16string& s : shorter) {
                    if (excluded.count({s, folded}) || excluded.count({full, folded})) continue;
                    const bool lookAlike =
                        s.back() == u'し' && suruNouns.count(s.substr(0, s.size() - 1)) && !surfaces.count(s);
                    // A spelling IPADIC holds as another word (見合 of 見合い) is that word.
                    if (!lookAlike && surfaces.count(s) && !(nouns.count(s) && nouns[s].count(folded)) &&
                        !std::any_of(continuatives.begin(), continuatives.end(), [&, &fullReading = fullReading](const auto& c) {
                            return c.second.count({s, fullReading}) != 0;
                        }))
                        continue;
                    pairs.push_back({full, fullReading, s, lookAlike});
                }
            }
        }
    }
    // A shorter spelling of two continuatives of other readings (向合い of 向き合い and of 向かい合い) is left out:
    // the analyser reads it one way.
    std::map<std::u16string, std::set<std::u16string>> readingsOf;
    for (const Pair& p : pairs) readingsOf[p.shorter].insert(fold(p.reading));
    size_t ambiguous = 0;
    // A continuative that is itself a shorter spelling of another of its reading (当り散らし of 当たり散らし) is
    // grouped with that one, under which its pairs are checked.
    std::map<std::u16string, size_t> longest;  // the longest full spelling of each reading
    for (const Pair& p : pairs) longest[fold(p.reading)] = std::max(longest[fold(p.reading)], p.full.size());
    for (Pair& p : pairs)
        if (p.full.size() < longest[fold(p.reading)]) readingsOf[p.shorter].insert(u"*");
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Pair& p) { return readingsOf[p.shorter].size() > 1 && ++ambiguous; }),
                pairs.end());
    ASSERT_GT(pairs.size(), 1000u);

    // Each spelling read as the word: a noun of the continuative's reading, or a verb stem whose reading begins
    // it, with its continuative ending. Pairs of a spelling the analyser reads otherwise (入込み イレコミ, 差止め
    // サシドメ) are counted apart.
    const std::string dictionary = std::string(data) + "/ZMPRF4ST.DIC";
    const std::u16string after = u"の件で連絡した。";
    std::vector<std::u16string> spellings;
    for (const Pair& p : pairs) {
        spellings.push_back(p.full);
        spellings.push_back(p.shorter);
    }
    std::u16string lines;
    for (const std::u16string& w : spellings) lines += w + after + u"\n";
    std::vector<std::u16string> readAs(spellings.size());
    size_t sentence = 0;
    ferro::tools::EngineChain chain({dictionary});
    chain.analyse(lines, [&](const zmprf::ConstructionImpl& c) {
        const size_t at = sentence++;
        if (at >= spellings.size() || !c.morphemes() || c.morphemes()->items().empty()) return;
        const auto& items = c.morphemes()->items();
        std::u16string word = items[0]->text(), reading = items[0]->reading();
        if (items.size() > 1 && (items[1]->baseClass() & zmprf::pos::kEnding)) {
            word += items[1]->text();
            reading += items[1]->reading();
        }
        if (word == spellings[at]) readAs[at] = fold(reading);
    });
    ASSERT_EQ(sentence, spellings.size());
    size_t readOtherwise = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::u16string r = fold(pairs[i].reading);
        if (readAs[2 * i] != r || readAs[2 * i + 1] != r) {
            ++readOtherwise;
            pairs[i].full.clear();
        }
    }
    zmprf::ProofreaderImpl engine(zmprf::com::engineServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, ferro::platform::fromUtf8(dictionary)));
    ASSERT_TRUE(engine.setIntegerOption(u"表記ゆれ（チェック対象）", 1));
    size_t grouped = 0, lookAlikes = 0;
    std::vector<std::string> missed, partial, joined;
    std::set<std::u16string> forms;
    for (const Pair& p : pairs) {
        if (p.full.empty()) continue;
        forms.insert(p.full);
        forms.insert(p.shorter);
        const std::u16string first = p.full + after + u"\n", second = p.shorter + after + u"\n";
        const std::u16string text = first + second;
        ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
        const auto* result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        ASSERT_NE(result, nullptr);
        const std::string shown = ferro::platform::toUtf8(p.full + u" / " + p.shorter);
        const bool one = reportedAsOne(*result, {0u, static_cast<uint32_t>(first.size())});
        if (p.suruLookAlike) {
            // The same spelling as the verb する's continuative after its noun: no group.
            ++lookAlikes;
            const std::u16string verb = u"それを" + p.shorter + u"、連絡した。\n";
            ASSERT_TRUE(engine.execute(first + verb, u"表記ゆれコマンド"));
            const auto* asVerb = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
            ASSERT_NE(asVerb, nullptr);
            if (reportedAsOne(*asVerb, {0u, static_cast<uint32_t>(first.size() + 3)}))
                joined.push_back(ferro::platform::toUtf8(p.full + u" / それを" + p.shorter + u"、"));
            ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
            result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        }
        if (!one) {
            missed.push_back(shown);
            continue;
        }
        ++grouped;
        // Unifying to the full spelling: each element replaced by the text of the one at the start.
        for (uint32_t g = 0; g < result->count(); ++g) {
            const auto* group = result->at(g);
            std::u16string fullText;
            for (uint32_t i = 0; i < group->count(); ++i)
                if (group->at(i)->getRange().start == 0) fullText = group->at(i)->getText();
            if (fullText.empty()) continue;
            std::u16string unified = text;
            for (uint32_t i = group->count(); i-- > 0;) {
                const auto range = group->at(i)->getRange();
                unified.replace(range.start, range.length, fullText);
            }
            if (unified != first + first) partial.push_back(shown + " → " + ferro::platform::toUtf8(unified));
        }
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << pairs.size() << " pairs not one group:" << list(missed);
    EXPECT_TRUE(partial.empty()) << partial.size() << " groups whose elements do not cover their words:" << list(partial);
    EXPECT_TRUE(joined.empty()) << joined.size() << " verbs of する grouped with a noun they look like:" << list(joined);
    std::cout << continuativeCount << " continuatives of compound verbs, " << pairs.size() << " pairs; "
              << forms.size() << " spellings read as the word: " << grouped << " grouped and unified whole, " << lookAlikes
              << " of them a noun of する and し, kept apart where it is that verb; " << ambiguous << " spellings of two readings or of a shorter full spelling left out, "
              << readOtherwise << " pairs with a spelling the analyser reads otherwise\n";
}

}  // namespace
