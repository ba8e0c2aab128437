// Every group of data/variant-groups.tsv through the system dictionary the build compiles from it, the analyser
// and the notation-variant check: the spellings of a group that the dictionary holds carry the group's number,
// and the check reports them as one group unless it takes them for one written form.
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
    std::set<const VariantRow*> held;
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
        held.insert(s);
        const std::vector<uint32_t> numbers = zmprf::VariationFunc::variantNumbers(m);
        if (std::none_of(numbers.begin(), numbers.end(), [&](uint32_t n) { return (n & 0x3FFFFFFFu) == s->group; }))
            unnumbered.push_back(std::to_string(s->group) + ": " + ferro::platform::toUtf8(s->surface));
    });
    ASSERT_EQ(sentence, spellings.size());

    // Each group with two or more of them: its spellings, a line each, checked for notation variants (wide
    // mode). One reported group holds every line, or none is reported: the check takes the spellings for one
    // written form (the same kanji with other kana, 合う/合える; kana that differ, いにしえ/いにしへ).
    zmprf::ProofreaderImpl engine(zmprf::com::engineServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, ferro::platform::fromUtf8(dictionary)));
    ASSERT_TRUE(engine.setIntegerOption(u"表記ゆれ（チェック対象）", 2));
    size_t checked = 0, oneForm = 0;
    std::vector<std::string> missed;
    for (const auto& [number, members] : groups) {
        std::u16string text;
        std::vector<uint32_t> starts;
        for (const VariantRow& s : members) {
            if (!held.count(&s)) continue;
            starts.push_back(static_cast<uint32_t>(text.size()));
            text += s.surface + u"\n";
        }
        if (starts.size() < 2) continue;
        ++checked;
        ASSERT_TRUE(engine.execute(text, u"表記ゆれコマンド"));
        const auto* result = dynamic_cast<zmprf::VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        ASSERT_NE(result, nullptr);
        if (result->count() == 0) {
            ++oneForm;
            continue;
        }
        bool formed = false;
        for (uint32_t g = 0; g < result->count() && !formed; ++g) {
            std::set<uint32_t> reported;
            for (uint32_t i = 0; i < result->at(g)->count(); ++i)
                reported.insert(result->at(g)->at(i)->getRange().start);
            formed = std::all_of(starts.begin(), starts.end(), [&](uint32_t start) { return reported.count(start); });
        }
        if (!formed) {
            std::string shown = std::to_string(number) + ":";
            for (const VariantRow& s : members)
                if (held.count(&s)) shown += " " + ferro::platform::toUtf8(s.surface);
            missed.push_back(shown);
        }
    }
    auto list = [](const std::vector<std::string>& items) {
        std::string out;
        for (size_t i = 0; i < items.size() && i < 40; ++i) out += "\n  " + items[i];
        return out;
    };
    EXPECT_TRUE(unnumbered.empty()) << unnumbered.size()
                                    << " spellings without their group's number:" << list(unnumbered);
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << checked << " groups split:" << list(missed);
    std::cout << groups.size() << " groups, " << held.size() << " spellings in the dictionary; " << checked
              << " groups with two or more: " << checked - oneForm - missed.size() << " reported as one, " << oneForm
              << " one written form for the check, " << missed.size() << " split\n";
}

}  // namespace
