// Every group of data/variant-groups.tsv through the system dictionary the build compiles from it, the analyser
// and the notation-variant check: the spellings of a group that the dictionary holds carry the group's number,
// and the check reports them as one group unless they are one written form by the check's own rule (the same
// stem and stem reading). Every okurigana group of data/okurigana-groups.tsv (the nouns of compound verbs,
// 振り込み/振込み/振込) likewise, each spelling as a noun in a sentence of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
        {u"代金を振込みました。振り込みの手続きをした。", nullptr, nullptr},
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

}  // namespace
