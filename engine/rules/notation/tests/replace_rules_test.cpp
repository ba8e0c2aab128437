// The replacement notation rules on analysed sentences written with the sentence builder: the rules that read
// the system dictionary's replacement records, the handbook abbreviations, proper-noun readings, the user's
// replacements and corporate names, with their switches.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/finding_dump.h"
#include "engine/core/tests/support/core_doubles.h"
#include "engine/options/option_map.h"
#include "engine/rules/notation/corporate_abbreviation_func.h"
#include "engine/rules/notation/handbook_func.h"
#include "engine/rules/notation/hb_gairaigo_func.h"
#include "engine/rules/notation/hb_ryakugo_func.h"
#include "engine/rules/notation/legal_forms.h"
#include "engine/rules/notation/nankaigo_func.h"
#include "engine/rules/notation/proper_noun_func.h"
#include "engine/rules/notation/trade_mark_func.h"
#include "engine/rules/notation/user_replace_func.h"
#include "notation_fixture.h"

namespace zmprf {
namespace {

using testsupport::FakeMorphEngine;
using testsupport::SentenceBuilder;

// Lends the fake morphological engine under every name.
class LendingCommand : public ProofCommand {
public:
    // The engine is borrowed: the pointer is stored and not freed here, so the caller must keep
    // the engine alive for as long as a rule may use it through this command.
    explicit LendingCommand(DictionaryEngine* engine) : engine_(engine) {}
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    // An added rule is taken over and destroyed at once. The tests hold their rules as locals and
    // pass this command to configure instead; handing a local rule to this method would delete an
    // object that is not on the heap.
    void addFunction(ProofFunction* function) override { delete function; }
    // The name asked for is ignored, so rules that look for different dictionaries all get the
    // same fake, with the same message table.
    DictionaryEngine* getDictionary(const std::u16string&) override { return engine_; }
    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>&) override {}
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(); }
    int getAnalysisTextLength(const OptionMap&) override { return -1; }
    void configure(const OptionMap&) override {}
    void checkConstruction(Construction*, EventManager&) override {}
    void processParagraph(const std::u16string&, EventManager&) override {}
    void finish(EventManager&) override {}
    void release() override {}
    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return true; }
    int needsMorphAnalysis() override { return 1; }

private:
    DictionaryEngine* engine_;
    std::u16string name_ = u"文体コマンド";
};

// The map holds this one option and nothing else, so a rule that reads another key finds it unset.
// The tests on option keys depend on this.
OptionMap integerOption(const char16_t* name, uint32_t value) {
    OptionMap map;
    setIntegerOption(map, name, value);
    return map;
}

// Runs a configured rule over sentences of one run (in order) and dumps every finding with dumpFinding.
std::string run(ProofFunctionImpl& rule, std::initializer_list<const SentenceBuilder*> sentences) {
    // The rule is neither configured nor released here. What it remembers from one sentence
    // reaches the next, and also the next call of this function, unless the test configures or
    // releases the rule in between.
    EventManager events;
    // The raw pointer is kept to read the findings after the loop, while the reference handed to
    // the event manager owns the collector. The findings must therefore be read before events goes
    // out of scope.
    auto* collector = new notationtest::Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    uint32_t offset = 0;
    for (const SentenceBuilder* b : sentences) {
        // Sentences are built end to end, so positions in the dump count from the start of the run
        // and not of the sentence. After a first sentence of 10 characters, a word that opens the
        // second one is dumped at 10.
        auto sentence = b->build(offset);
        rule.checkSentence(sentence.get(), events);
        offset += static_cast<uint32_t>(b->text().size());
    }
    std::string out;
    // Findings are joined by line breaks with none at the end, and a run without findings gives
    // the empty string, which the tests compare with directly.
    for (const auto& e : collector->elements) out += (out.empty() ? "" : "\n") + dumpFinding(*e);
    return out;
}

// Builds one dictionary record from pairs of message number and replacement words. Pairs stay
// separate items in the order given, so {161, 障害} and {163, 不可} make two items, which the handbook
// rule reports as two findings.
AddInfoSystemReplace replaceRecord(std::initializer_list<std::pair<uint8_t, std::vector<std::u16string>>> items) {
    AddInfoSystemReplace record;
    for (const auto& [message, words] : items) {
        SystemReplaceData item;
        item.setReplaceKind(message);
        for (const std::u16string& word : words) {
            ReplaceData data;
            // The candidates get the same part-of-speech code, 1, as the nouns they replace in
            // these sentences.
            data.setPosCode(1);
            data.setWord(word);
            item.addReplaceData(data);
        }
        record.addSystemReplaceData(item);
    }
    return record;
}

// --- The rules over the system dictionary's replacement records -------------------------------------------

TEST(SystemReplaceRules, EachRuleReportsTheRecordsOfItsOwnMessages) {
    // The records differ in their message numbers, and these decide which rule speaks: 68 belongs
    // to the difficult-word rule, 69 to the trademark rule, 161 and 163 to the handbook rule and
    // 168 to the loanword rule.
    const AddInfoSystemReplace difficult = replaceRecord({{68, {u"考慮"}}});
    const AddInfoSystemReplace mark = replaceRecord({{69, {u"ステープラー"}}});
    const AddInfoSystemReplace both = replaceRecord({{68, {u"甲"}}, {69, {u"乙"}}});
    const AddInfoSystemReplace handbook = replaceRecord({{161, {u"障害"}}, {163, {u"不可"}}});
    const AddInfoSystemReplace loanword = replaceRecord({{168, {u"コンピューター"}}});
    FakeMorphEngine engine;  // outlives the rules, which give it back when they go
    NankaigoFunc nankaigo;
    TradeMarkFunc tradeMark;
    HandbookFunc handbookRule;
    HBGairaigoFunc gairaigo;
    engine.messages = std::make_unique<TblInfoMessage>();
    // Of the four texts the third is the reason a finding shows. The table has no row for 68, 69,
    // 161 or 163, so the reasons expected for those are the rules' built-in ones.
    engine.messages->setRow(168, {u"外来語表記", u"ハンドブック（外来語表記）", u"外来語表記と異なる", u"詳細"});
    LendingCommand command(&engine);
    // The table has to be filled before this point, because a rule loads its messages while it is
    // being configured. Setting 2 switches this rule on just as 1 does the others.
    nankaigo.configure(command, integerOption(u"難しい語の言い換え", 2));
    tradeMark.configure(command, integerOption(u"商標・商品名", 1));
    handbookRule.configure(command, integerOption(u"ハンドブック", 1));
    gairaigo.configure(command, integerOption(u"ハンドブック（外来語表記）", 1));

    SentenceBuilder word, noun, mixed, hb, katakana, prefixed;
    word.add({u"斟酌", 1}, {&difficult}).add(u"が", 502).add(u"要る", 1);
    noun.add({u"ホッチキス", 1}, {&mark}).add(u"で", 499);
    mixed.add({u"語", 1}, {&both});
    hb.add({u"障碍", 1}, {&handbook});
    katakana.add({u"コンピュータ", 1}, {&loanword});
    // The record hangs on 斟酌 alone, and 御 is a morpheme of its own with code 95. The rule has to
    // widen the finding to the left, from 1+2 to 0+3, and put 御 before the candidate as well.
    prefixed.add({u"御", 95}).add({u"斟酌", 1}, {&difficult});
    // An expected line reads start+length, the text covered, the reason, the candidates separated
    // by spaces, and last the word the finding is about. That last column can differ from the text
    // covered: the finding on 御斟酌 ends in 斟酌.
    const struct {
        ProofFunctionImpl* rule;
        const SentenceBuilder* sentence;
        const char* expected;
    } cases[] = {
        {&nankaigo, &word, "0+2 斟酌 | 難しい表現です | 考慮 | 斟酌"},
        {&tradeMark, &word, ""},
        {&tradeMark, &noun, "0+5 ホッチキス | 商標・商品名です | ステープラー | ホッチキス"},
        {&nankaigo, &noun, ""},
        // One record with items of two rules: each rule reports its own.
        {&nankaigo, &mixed, "0+1 語 | 難しい表現です | 甲 | 語"},
        {&tradeMark, &mixed, "0+1 語 | 商標・商品名です | 乙 | 語"},
        // One finding per item of the rule's messages.
        {&handbookRule, &hb,
         "0+2 障碍 | ハンドブックの表記基準と異なっています | 障害 | 障碍\n0+2 障碍 | 不快用語等です | 不可 | 障碍"},
        // The loanword rule takes its message from the dictionary's table under its display name.
        {&gairaigo, &katakana, "0+6 コンピュータ | 外来語表記と異なる | コンピューター | コンピュータ"},
        // The honorific prefix belongs to the finding and to the candidate.
        {&nankaigo, &prefixed, "0+3 御斟酌 | 難しい表現です | 御考慮 | 斟酌"},
    };
    // The rules are not configured again between cases. 斟酌 is still reported in two of them, so
    // unlike the abbreviation rule this one does not stop after the first use.
    for (const auto& c : cases) EXPECT_EQ(run(*c.rule, {c.sentence}), c.expected) << c.rule->getFunctionId();
}

TEST(SystemReplaceRules, OptionKeysAndBuiltInMessages) {
    FakeMorphEngine engine;  // no message table: the built-in texts
    LendingCommand command(&engine);
    HandbookFunc handbook;
    handbook.configure(command, integerOption(u"表記基準", 1));  // the display name is not the option key
    EXPECT_FALSE(handbook.isEnabled());
    // Configuring again replaces the earlier outcome: the rule that the wrong key left disabled is
    // now on.
    handbook.configure(command, integerOption(u"ハンドブック", 3));
    EXPECT_TRUE(handbook.isEnabled());
    EXPECT_EQ(handbook.messages().size(), 3u);
    EXPECT_EQ(handbook.messages().at(162).title, u"ハンドブック");
    EXPECT_TRUE(handbook.acceptsUnanalysed());
    HBGairaigoFunc gairaigo;
    gairaigo.configure(command, integerOption(u"ハンドブック（外来語表記）", 1));
    // Without a table the loanword rule falls back on a reason worded like the handbook rule's,
    // but keeps its own option name as title.
    ASSERT_EQ(gairaigo.messages().count(166), 1u);
    EXPECT_EQ(gairaigo.messages().at(166).reason, u"ハンドブックの表記基準と異なっています");
    EXPECT_EQ(gairaigo.messages().at(166).title, u"ハンドブック（外来語表記）");
    OptionMap text;
    // The key is right but the value is the string 1 instead of an integer. It does not count as a
    // setting, so the rule stays off and loads no messages.
    setStringOption(text, u"難しい語の言い換え", u"1");
    NankaigoFunc nankaigo;
    nankaigo.configure(command, text);
    EXPECT_FALSE(nankaigo.isEnabled());
    EXPECT_TRUE(nankaigo.messages().empty());
}

TEST(SystemReplaceRules, HandbookLooksAtFunctionWordsWithoutThePrefixStep) {
    // The codes sit at the edges of the ranges. 215 and 249, like 722 and 765, are targets that
    // turn the content test off, while their outer neighbours 214, 250 and 766 are not targets and
    // leave it on. Moving a limit by one breaks a row.
    const struct {
        uint32_t code;
        bool target;
        bool contentTest;
    } rows[] = {{1, true, true},    {210, true, true}, {214, false, true}, {215, true, false}, {249, true, false},
                {250, false, true}, {721, true, true}, {722, true, false}, {765, true, false}, {766, false, true}};
    HandbookFunc rule;
    for (const auto& row : rows) {
        SentenceBuilder b;
        b.add(u"語", row.code);
        const auto sentence = b.build();
        // This is passed by reference and may be changed by the call, so it starts as true for
        // each row. A false afterwards can then come only from the rule.
        bool contentTest = true;
        EXPECT_EQ(rule.isTargetMorpheme(PhraseIterator(sentence.get(), 0).firstMorpheme(), contentTest), row.target)
            << row.code;
        EXPECT_EQ(contentTest, row.contentTest) << row.code;
    }
}

// --- Handbook abbreviations ------------------------------------------------------------------------------

class HBRyakugoTest : public ::testing::Test {
protected:
    HBRyakugoTest() : command_(&engine_) {}
    // Besides setting the option this begins a new run, as the rule forgets the abbreviations it
    // has met. Tests call it again with the same value for that effect.
    void configure(uint32_t value) { rule_.configure(command_, integerOption(u"ハンドブック（略語）", value)); }

    // The order of these members matters. The command takes the engine's address on construction,
    // and the rule, declared after both, is destroyed first, while the engine it gives back still
    // exists.
    FakeMorphEngine engine_;
    LendingCommand command_;
    HBRyakugoFunc rule_;
    // The candidate holds both the full form and the abbreviation in brackets, and that is the
    // form the rule accepts in the text as an introduction.
    const AddInfoSystemReplace gdp_ = replaceRecord({{164, {u"国内総生産（ＧＤＰ）"}}});
    // With both items present the word counts as usable alone: it gives one finding, with the
    // reason of 165. The item 164 is the fallback when 165 is not loaded.
    const AddInfoSystemReplace un_ = replaceRecord({{164, {u"国際連合（国連）"}}, {165, {u"国際連合（国連）"}}});
};

TEST_F(HBRyakugoTest, FirstUseOnlyAcrossSentences) {
    configure(1);
    SentenceBuilder first, second, introduced, other;
    first.add({u"ＧＤＰ", 1}, {&gdp_}).add(u"が", 502);
    second.add({u"GDP", 1}, {&gdp_}).add(u"は", 514);  // half and full width are one abbreviation
    // The second sentence starts at 4, so a finding on its GDP would appear as 4+3. It is missing
    // because the full-width form before it has already been reported.
    EXPECT_EQ(run(rule_, {&first, &second}), "0+3 ＧＤＰ | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ");
    // A new run starts afresh; the full form with the abbreviation in brackets introduces it.
    configure(1);
    introduced.add(u"国内総生産", 1).add(u"（", 676).add({u"ＧＤＰ", 1}, {&gdp_}).add(u"）", 677);
    EXPECT_EQ(run(rule_, {&introduced, &first}), "");
    // The full form with the abbreviation in other brackets, or in none, is not reported there, but the
    // abbreviation is not introduced either: its next use alone is reported.
    const struct {
        const char16_t* open;
        const char16_t* close;
    } shapes[] = {{u"「", u"」"}, {u"［", u"］"}, {u"〔", u"〕"}, {u"【", u"】"}, {nullptr, nullptr}};
    for (const auto& shape : shapes) {
        configure(1);
        SentenceBuilder written;
        written.add(u"国内総生産", 1);
        if (shape.open != nullptr) written.add(shape.open, 676);
        written.add({u"ＧＤＰ", 1}, {&gdp_});
        if (shape.close != nullptr) written.add(shape.close, 677);
        // The next sentence starts where this one ends: 国内総生産「ＧＤＰ」 has 10 characters, so 10+3 is
        // expected, and without brackets 8+3. A finding inside the written form itself would show
        // up as an extra line at 6 or 5.
        const std::string at = std::to_string(written.text().size());
        EXPECT_EQ(run(rule_, {&written, &first}), at + "+3 ＧＤＰ | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ")
            << (shape.open != nullptr ? "bracketed" : "bare");
    }
    // Brackets that are no pair make no first-use form: the abbreviation is reported where it stands.
    configure(1);
    other.add(u"国内総生産", 1).add(u"「", 676).add({u"ＧＤＰ", 1}, {&gdp_}).add(u"】", 677);
    // The five characters of the full form and the bracket put the abbreviation at 6. Having been
    // reported there, it is not reported again in the second sentence.
    EXPECT_EQ(run(rule_, {&other, &first}), "6+3 ＧＤＰ | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ");
    // After release the run is over.
    rule_.release();
    // Release clears what was met but keeps the configuration: the rule reports again without
    // being configured anew.
    EXPECT_EQ(run(rule_, {&first}), "0+3 ＧＤＰ | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ");
}

TEST_F(HBRyakugoTest, SettingTwoLeavesWordsUsableAloneAndCompoundsAreSkipped) {
    SentenceBuilder un, compound;
    un.add({u"国連", 1}, {&un_});
    configure(1);
    EXPECT_EQ(run(rule_, {&un}), "0+2 国連 | 略語です(使用可) | 国際連合（国連） | 国連");
    configure(2);
    EXPECT_EQ(run(rule_, {&un}), "");
    // Setting 1 has to come back before the compound is tried. Under 2, or in a run that has
    // already reported 国連, the word would be passed over anyway and the check would show nothing
    // about compounds.
    configure(1);
    // A noun before a word abbreviation, a digit or Latin word after a Latin one: part of a longer word.
    compound.add(u"日本", 1).add({u"国連", 1}, {&un_});
    EXPECT_EQ(run(rule_, {&compound}), "");
    SentenceBuilder latin;
    latin.add({u"ＧＤＰ", 1}, {&gdp_}).add(u"２", 1);
    // ＧＤＰ has not occurred in this run before, so the empty result comes from the digit behind it
    // and not from the first-use rule.
    EXPECT_EQ(run(rule_, {&latin}), "");
    configure(0);
    EXPECT_FALSE(rule_.isEnabled());
}

// The messages of one configuration do not outlive it: a dictionary that now lists only 164 under the rule's
// name leaves 165 unloaded.
TEST_F(HBRyakugoTest, MessagesAreLoadedAfreshByEveryConfiguration) {
    configure(1);
    EXPECT_EQ(rule_.messages().size(), 2u);
    EXPECT_EQ(rule_.title(), u"ハンドブック（略語）");
    // Changing the engine's table does not reach a rule that is already configured; the next
    // configure picks it up.
    engine_.messages = std::make_unique<TblInfoMessage>();
    engine_.messages->setRow(164, {u"略語", u"略語の題", u"略語の理由", u"略語の詳細"});
    configure(1);
    ASSERT_EQ(rule_.messages().size(), 1u);
    EXPECT_EQ(rule_.messages().at(164).reason, u"略語の理由");
    EXPECT_EQ(rule_.title(), u"略語の題");
    SentenceBuilder un;
    un.add({u"国連", 1}, {&un_});
    // The record still carries 165, but that message is no longer loaded, so the word is reported
    // with the reason of 164.
    EXPECT_EQ(run(rule_, {&un}), "0+2 国連 | 略語の理由 | 国際連合（国連） | 国連");
    // A listed id without its texts takes the built-in ones.
    engine_.messages->setRow(165, {u"略語", u"略語の題", u"", u""});
    configure(1);
    ASSERT_EQ(rule_.messages().size(), 2u);
    EXPECT_EQ(rule_.messages().at(165).reason, u"略語です(使用可)");
}

// --- Proper-noun readings ---------------------------------------------------------------------------------

// A word with further dictionary entries (code, reading, word ids).
SentenceBuilder& addEntries(SentenceBuilder& b, std::initializer_list<testsupport::MorphemeFields> entries) {
    // The entries go to the morpheme added last. Call this right after adding the word they belong
    // to and before the next one: in the test below, さん is added only once 上野 has its entries.
    for (const auto& fields : entries) {
        auto part = testsupport::makeMorpheme(0, fields);
        b.morphemes().back()->appendPart(part->part(0).attribute());
    }
    return b;
}

TEST(ProperNounFuncTest, ReadingsOfTheProperNounEntries) {
    ProperNounFunc rule;
    rule.setEnabled(true);
    SentenceBuilder two, written, common, own, none, kana;
    // Of the four readings, ウエノ occurs twice and is offered once, and ジョウヤ is dropped because its
    // entry has the common-noun code 1. That leaves うえの and うわの, turned into hiragana and in the
    // order of the entries.
    two.add(u"上野", 23, u"ウエノ");
    addEntries(two, {{u"上野", 20, u"ウワノ"}, {u"上野", 22, u"ウエノ"}, {u"上野", 1, u"ジョウヤ"}});
    two.add(u"さん", 115);
    // The reading already stands in brackets behind the name, so nothing is left to suggest. Its
    // half-width katakana is matched with the full-width reading of the entry.
    written.add(u"上野", 23, u"ウエノ").add(u"（", 676).add(u"ｳｴﾉ", 686).add(u"）", 677);
    // 大分 comes here first as a common noun and gives no finding, although a further entry has code
    // 20. In the next sentence, where the first entry has code 20, it is reported.
    common.add(u"大分", 1, u"ダイブ");
    addEntries(common, {{u"大分", 20, u"オオイタ", {0x3200}}});
    own.add(u"大分", 20, u"オオイタ");
    addEntries(own, {{u"大分", 21, u"オオイタ", {0x3200}}});
    // A proper noun without a reading is still reported, with an empty candidate column. たなか,
    // already written in the kana of its own reading, is not.
    none.add(u"語", 23);
    kana.add(u"たなか", 23, u"タナカ");
    EXPECT_EQ(run(rule, {&two}), "0+2 上野 | 固有名詞の可能性があります | 上野（うえの） 上野（うわの） | 上野");
    EXPECT_EQ(run(rule, {&written}), "");
    EXPECT_EQ(run(rule, {&common}), "");
    EXPECT_EQ(run(rule, {&own}), "0+2 大分 | 固有名詞の可能性があります | 大分（おおいた） | 大分");
    EXPECT_EQ(run(rule, {&none}), "0+1 語 | 固有名詞の可能性があります | | 語");
    EXPECT_EQ(run(rule, {&kana}), "");
}

// --- User replacements ------------------------------------------------------------------------------------

UserReplaceData userItem(const std::u16string& reason, const std::u16string& comment, uint16_t level,
                         std::initializer_list<const char16_t*> candidates, bool posSpecified = false) {
    UserReplaceData item;
    item.setReason(reason);
    item.setComment(comment);
    item.setLevel(level);
    item.setPosSpecified(posSpecified);
    for (const char16_t* text : candidates) {
        ReplaceData candidate;
        candidate.setPosCode(1);
        candidate.setWord(text);
        item.addReplaceData(candidate);
    }
    return item;
}

// The items keep the order given here, which lets the grouping test show that findings follow a
// different order.
AddInfoUserReplace userRecord(std::initializer_list<UserReplaceData> items) {
    AddInfoUserReplace record;
    for (const UserReplaceData& item : items) record.addUserReplaceData(item);
    return record;
}

TEST(UserReplaceFuncTest, ItemsGroupedByReasonCommentAndLevel) {
    FakeMorphEngine engine;
    LendingCommand command(&engine);
    UserReplaceFunc rule;
    rule.configure(command, integerOption(u"言い換え登録", 1));
    ASSERT_TRUE(rule.isEnabled());
    // Five items become four findings. The two with 社内 and level 0 merge, and 甲, present in both,
    // is offered once; level 2 stays apart. The item without a reason gets the default text, and
    // the one without candidates is reported for its reason alone. Findings are ordered by reason
    // and then level, with the empty reason first.
    const AddInfoUserReplace grouped = userRecord(
        {userItem(u"社内", u"", 0, {u"甲"}), userItem(u"社内", u"", 2, {u"乙"}),
         userItem(u"社内", u"", 0, {u"丙", u"甲"}), userItem(u"", u"", 0, {u"丁"}), userItem(u"理由だけ", u"", 0, {})});
    // The text already reads 語句, one of the candidates, so the whole item is dropped, 別 included.
    // The match runs past the word that carries the record into the next morpheme.
    const AddInfoUserReplace present = userRecord({userItem(u"社内", u"", 0, {u"語句", u"別"})});
    // A candidate equal to the word itself does not count as already written: the finding stays
    // and lists 語 with 別.
    const AddInfoUserReplace self = userRecord({userItem(u"社内", u"", 0, {u"語", u"別"})});
    SentenceBuilder many, already, same;
    many.add({u"語", 1}, {&grouped});
    already.add({u"語", 1}, {&present}).add(u"句", 1);
    same.add({u"語", 1}, {&self});
    EXPECT_EQ(run(rule, {&many}),
              "0+1 語 | 拡張辞書・ユーザー辞書に指摘情報があります | 丁 | 語\n"
              "0+1 語 | 理由だけ | | 語\n"
              "0+1 語 | 社内 | 甲 丙 | 語\n"
              "0+1 語 | 社内 | 乙 | 語");
    EXPECT_EQ(run(rule, {&already}), "");
    EXPECT_EQ(run(rule, {&same}), "0+1 語 | 社内 | 語 別 | 語");
    rule.configure(command, integerOption(u"辞書登録された指摘", 1));
    EXPECT_FALSE(rule.isEnabled());
}

TEST(UserReplaceFuncTest, ReportsTheKanaEndingWithTheWordAndOffersUsableData) {
    const AddInfoUserReplace item = userRecord({userItem(u"理由", u"注", 3, {u"候補"})});
    SentenceBuilder b;
    b.add({u"語", 1}, {&item});
    // The morpheme is used by reference below, so the sentence that owns it has to stay in a
    // variable.
    const auto sentence = b.build();
    const Morpheme& word = *PhraseIterator(sentence.get(), 0).firstMorpheme();
    EXPECT_TRUE(hasUserReplaceInfo(word));
    // This record has an item, but with no reason, comment or candidate. Carrying a record is
    // therefore not enough; at least one item must have something to show.
    const AddInfoUserReplace empty = userRecord({userItem(u"", u"", 0, {})});
    SentenceBuilder e;
    e.add({u"語", 1}, {&empty});
    const auto emptySentence = e.build();
    EXPECT_FALSE(hasUserReplaceInfo(*PhraseIterator(emptySentence.get(), 0).firstMorpheme()));
}

// --- Corporate names --------------------------------------------------------------------------------------

TEST(CorporateAbbreviationTest, LegalFormTableAndLookupLists) {
    const auto& forms = notation::legalForms();
    // This stops the test when the size differs, since the lines below index the table directly.
    // Positions are part of what is checked, so an entry inserted before the twelfth one shifts
    // them.
    ASSERT_EQ(forms.size(), 31u);
    EXPECT_EQ(forms[12].fullName(), u"医療法人社団");
    EXPECT_TRUE(forms[8].isBare());
    EXPECT_TRUE(forms[11].isBare());
    EXPECT_FALSE(forms[6].isBare());
    FakeMorphEngine engine;
    LendingCommand command(&engine);
    CorporateAbbreviationFunc rule;
    rule.configure(command, integerOption(u"法人等略語", 1));
    std::u16string joined;
    // The expected text ends in a space because one follows each entry. The comparison fixes the
    // order of the list as well as its content.
    for (const std::u16string& a : rule.abbreviations()) joined += a + u" ";
    EXPECT_EQ(
        ferro::platform::toUtf8(joined),
        "（株） ㈱ ㊑ ㍿ （有） ㈲ ㊒ （名） ㈴ ㊔ （資） ㈾ ㊮ （同） （相） （一財） （公財） （財） ㈶ ㊖ （一社） "
        "（公社） （社） ㈳ ㊓ （医） ㊩ （特非） （地独） （独） （中） （国研） （福） （大） （宗） ㊪ （学） ㈻ ㊫ "
        "（弁） （行） （司） （税） ");
    // The list has no repeats: （中） stands for two legal forms but appears once, and both forms
    // come back as candidates when it is found.
    EXPECT_EQ(rule.abbreviations().size(), 43u);
}

TEST(CorporateAbbreviationTest, SettingsAndRanges) {
    FakeMorphEngine engine;
    LendingCommand command(&engine);
    CorporateAbbreviationFunc rule;
    // The rule is shared by the cases, so it is configured for each one; otherwise the mode of the
    // case before would remain in force.
    auto check = [&](uint32_t mode, const SentenceBuilder& b) {
        rule.configure(command, integerOption(u"法人等略語", mode));
        return run(rule, {&b});
    };
    SentenceBuilder circled, inside, voiced, middle, two, bracket;
    // ㊥ is not among the abbreviations, so the finding falls on ㈱ alone, at 1.
    circled.add(u"㊥", 685).add(u"㈱", 685);
    // The mark is part of a longer morpheme here. The finding covers just the mark, 2+1, and not
    // the whole of 山田㈱.
    inside.add(u"山田㈱", 684);
    // Half-width katakana with a voicing mark is one character wide once mapped: the range is measured on the
    // text itself.
    voiced.add(u"ｶﾞｽ㈱", 686);
    // A bracketed form names the company beside it (山田: a proper noun, 23); beside a common noun or a counter
    // (360 度 (同) まで) it is something else.
    middle.add(u"（中）", 1).add(u"山田", 23);
    two.add(u"（株）", 1).add(u"山田", 23).add(u"（有）", 1);
    // The abbreviation is spread over three morphemes and has ASCII brackets. The rule joins them:
    // the finding covers the text as written, while the last column shows the full-width form from
    // the list.
    bracket.add(u"(", 676).add(u"株", 1).add(u")", 677).add(u"山田", 23);
    SentenceBuilder ditto, label;
    ditto.add(u"度", 131).add(u" ", 673).add(u"(", 676).add(u"同", 103).add(u")", 677).add(u"まで", 519);
    label.add(u"（名）", 1).add(u"は", 514);
    // The last three rows use the sentence that mode 1 reports, so their empty results come from
    // the mode and not from the text.
    const struct {
        uint32_t mode;
        const SentenceBuilder* sentence;
        const char* expected;
    } cases[] = {
        {1, &circled, "1+1 ㈱ | 法人名が設定（名称）と異なっています | 株式会社 | ㈱"},
        {1, &inside, "2+1 ㈱ | 法人名が設定（名称）と異なっています | 株式会社 | ㈱"},
        {1, &voiced, "3+1 ㈱ | 法人名が設定（名称）と異なっています | 株式会社 | ㈱"},
        {1, &middle, "0+3 （中） | 法人名が設定（名称）と異なっています | 有限責任中間法人 無限責任中間法人 | （中）"},
        {1, &two, "0+3 （株） | 法人名が設定（名称）と異なっています | 株式会社 | （株）"},
        {1, &bracket, "0+3 (株) | 法人名が設定（名称）と異なっています | 株式会社 | （株）"},
        {1, &ditto, ""},
        {1, &label, ""},
        {2, &two, ""},
        {3, &two, ""},
        {0, &two, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.mode, *c.sentence), c.expected) << c.mode;
}

}  // namespace
}  // namespace zmprf
