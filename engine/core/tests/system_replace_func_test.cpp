#include "engine/core/system_replace_func.h"

#include <gtest/gtest.h>

#include "engine/core/commands.h"
#include "engine/core/proof_element.h"
#include "support/core_doubles.h"

namespace zmprf {
namespace {

using testsupport::FakeDictionaryService;
using testsupport::SentenceBuilder;

const SystemReplaceMessages kDefaults = {
    {65, {u"表記がまちがっています", u"漢字がまちがっています。\n確認・訂正してください。", u"間違い熟語"}},
    {66, {u"既定の理由", u"既定の説明", u"既定の題"}},
};

// A replacement rule over content words and honorific prefixes.
class TestReplaceFunc : public SystemReplaceFunc {
public:
    explicit TestReplaceFunc(bool acceptUnanalysed = false) : SystemReplaceFunc(256, u"間違い熟語", acceptUnanalysed) {}
    bool isTargetMorpheme(const MorphemeIterator& m, bool& contentTest) override {
        contentTest = true;
        return isContentWordTarget(m, contentTest) || (*m).posCode() == 95 || (*m).posCode() == 96;
    }
    const SystemReplaceMessages& defaultMessages() const override { return kDefaults; }
};

class Recorder : public EventListener {
public:
    void onProofElement(const counted_ptr<ProofElementImpl>& f) override { findings.push_back(f); }
    std::vector<counted_ptr<ProofElementImpl>> findings;
};

// "start+length text [first candidates | further candidates]" of each finding.
std::u16string dump(const std::vector<counted_ptr<ProofElementImpl>>& findings) {
    std::u16string out;
    for (const auto& f : findings) {
        if (!out.empty()) out += u" ; ";
        out += std::u16string(1, char16_t(u'0' + f->range.start)) + u"+" +
               std::u16string(1, char16_t(u'0' + f->range.length)) + u" " + f->text + u" [";
        for (size_t i = 0; i < f->candidates.size(); ++i) out += (i ? u"," : u"") + f->candidates[i].getHyoki();
        out += u" |";
        for (size_t i = 0; i < f->furtherCandidates.size(); ++i)
            out += (i ? u"," : u"") + f->furtherCandidates[i].getHyoki();
        out += u"]";
    }
    return out;
}

AddInfoSystemReplace record(
    std::initializer_list<std::tuple<uint8_t, std::u16string, std::vector<std::pair<uint16_t, std::u16string>>>>
        items) {
    AddInfoSystemReplace r;
    for (const auto& [kind, comment, candidates] : items) {
        SystemReplaceData item;
        item.setReplaceKind(kind);
        item.setComment(comment);
        for (const auto& [code, word] : candidates) {
            ReplaceData d;
            d.setPosCode(code);
            d.setWord(word);
            d.setComment(u"注");
            item.addReplaceData(d);
        }
        r.addSystemReplaceData(item);
    }
    return r;
}

class SystemReplaceFuncTest : public ::testing::Test {
protected:
    struct Command : ProofCommandImpl<NormalCommandRunner> {
        Command() : ProofCommandImpl(u"文体コマンド") { install(); }
        ProofFunction* buildFunction() override { return new testsupport::InactiveFunction; }
    };

    SystemReplaceFuncTest() : service(new FakeDictionaryService) {
        command.setDictionaryManager(service);
        options[u"間違い熟語"] = OptionValue{OptionValue::integer, 1, u""};
        events.addListener(counted_ptr<EventListener>(recorder = new Recorder));
    }

    // Configures the rule and runs it over the sentence.
    std::u16string check(TestReplaceFunc& rule, const counted_ptr<ConstructionImpl>& sentence) {
        rule.configure(command, options);
        rule.checkSentence(sentence.get(), events);
        rule.release();
        return dump(recorder->findings);
    }

    counted_ptr<FakeDictionaryService> service;
    Command command;
    OptionMap options;
    EventManager events;
    Recorder* recorder;
};

TEST_F(SystemReplaceFuncTest, OneFindingPerItemWithTheItemsMessage) {
    const AddInfoSystemReplace r =
        record({{65, u"一つ目", {{1, u"完璧"}}}, {66, u"二つ目", {}}, {99, u"読まれない", {{1, u"×"}}}});
    SentenceBuilder b;
    b.add({u"完壁", 1}, {&r}).add(u"を", 494).phrase().add(u"見", 147).add(u"た", 400);
    TestReplaceFunc rule;
    // Message 99 is not loaded: its item is passed over. An item without candidates still reports.
    EXPECT_EQ(check(rule, b.build()), u"0+2 完壁 [完璧 |] ; 0+2 完壁 [ |]");
    const ProofElementImpl& first = *recorder->findings[0];
    EXPECT_EQ(first.reason, u"表記がまちがっています");
    EXPECT_EQ(first.detail, u"漢字がまちがっています。\n確認・訂正してください。");
    EXPECT_EQ(first.comment, u"一つ目");
    EXPECT_EQ(first.key.functionName, u"間違い熟語");
    EXPECT_EQ(first.key.textKey, u"完壁");
    EXPECT_EQ(first.getFunctionId(), 256);
    EXPECT_EQ(recorder->findings[1]->reason, u"既定の理由");
    EXPECT_EQ(service->morph.released, service->loans);
}

TEST_F(SystemReplaceFuncTest, CandidatesInflectedLikeTheWord) {
    const AddInfoSystemReplace r = record({{65, u"", {{699, u"泳"}, {697, u"描"}, {1, u"手紙"}}}});
    SentenceBuilder b;
    b.add({u"書", 697, u"カ"}, {&r}).add(u"い", 831).add(u"た", 400).add(u"。", 668);
    TestReplaceFunc strict;
    EXPECT_EQ(check(strict, b.build()), u"0+3 書いた [泳いだ,描いた |]");
    recorder->findings.clear();
    // A rule that accepts unanalysed candidates offers them after the others, marked, with the text that
    // follows the part the failed analysis covered.
    TestReplaceFunc lenient(true);
    EXPECT_EQ(check(lenient, b.build()), u"0+3 書いた [泳いだ,描いた |手紙※た]");
}

TEST_F(SystemReplaceFuncTest, HonorificPrefixes) {
    const AddInfoSystemReplace prefix = record({{65, u"", {{96, u"ご"}, {96, u"お"}}}});
    const AddInfoSystemReplace word = record({{65, u"", {{1, u"禮"}}}});
    SentenceBuilder both;
    both.add({u"御", 96}, {&prefix}).add({u"礼", 1}, {&word}).add(u"を", 494);
    TestReplaceFunc rule;
    EXPECT_EQ(check(rule, both.build()), u"0+2 御礼 [ご禮,お禮 |]");
    recorder->findings.clear();
    // A prefix with items before a word without: the prefix's notations followed by the word's text.
    SentenceBuilder prefixOnly;
    prefixOnly.add({u"御", 96}, {&prefix}).add(u"礼", 1).add(u"を", 494);
    EXPECT_EQ(check(rule, prefixOnly.build()), u"0+2 御礼 [ご礼,お礼 |]");
    recorder->findings.clear();
    // A prefix without items before a word with items: the prefix's own text goes before each candidate.
    SentenceBuilder wordOnly;
    wordOnly.add(u"御", 96).add({u"礼", 1}, {&word}).add(u"を", 494);
    EXPECT_EQ(check(rule, wordOnly.build()), u"0+2 御礼 [御禮 |]");
}

TEST_F(SystemReplaceFuncTest, CandidatesThatAlreadyStandInTheText) {
    TestReplaceFunc rule;
    // The notation spans the morpheme before the word: the text already reads so.
    const AddInfoSystemReplace spans = record({{65, u"", {{1, u"完壁"}}}});
    SentenceBuilder a;
    a.add(u"完", 1).add({u"壁", 1}, {&spans});
    EXPECT_EQ(check(rule, a.build()), u"");
    // The word's own notation ends the check unless the dictionary holds replacements for the word.
    const AddInfoSystemReplace own = record({{65, u"", {{1, u"壁"}}}});
    SentenceBuilder b;
    b.add({u"壁", 1}, {&own});
    EXPECT_EQ(check(rule, b.build()), u"");
    service->morph.words[{u"壁", 1}] = std::make_shared<AddInfoSystemReplace>(own);
    EXPECT_EQ(check(rule, b.build()), u"0+1 壁 [壁 |]");
    recorder->findings.clear();
    // A notation that differs only in width is offered.
    const AddInfoSystemReplace wide = record({{65, u"", {{1, u"ＡＢＣ"}}}});
    SentenceBuilder c;
    c.add({u"ABC", 1}, {&wide});
    EXPECT_EQ(check(rule, c.build()), u"0+3 ABC [ＡＢＣ |]");
}

TEST_F(SystemReplaceFuncTest, PermittedKanaSpellingOffersTheTextItself) {
    const AddInfoSystemReplace r = record({{65, u"", {{1, u"稲妻"}}}});
    SentenceBuilder b;
    b.add({u"いなずま", 1, u"", {0x2300}}, {&r});
    TestReplaceFunc rule;
    EXPECT_EQ(check(rule, b.build()), u"0+4 いなずま [稲妻,いなずま |]");
    std::u16string comment;
    recorder->findings[0]->candidates[1].commentAt(comment, 0);
    EXPECT_EQ(comment, u"許容仮名遣い");
}

TEST_F(SystemReplaceFuncTest, MessagesFromTheMessageTable) {
    TestReplaceFunc rule;
    // No table: the defaults.
    rule.configure(command, options);
    EXPECT_EQ(rule.messages(), kDefaults);
    rule.release();

    auto table = std::make_unique<TblInfoMessage>();
    table->setRow(65, {u"間違い熟語", u"題", u"理由", u"説明"});
    table->setRow(70, {u"間違い熟語", u"題70", u"理由70", u"説明70"});
    table->setRow(80, {u"他の規則", u"題80", u"理由80", u"説明80"});
    table->messageIds.emplace(u"間違い熟語", 66);  // listed without texts: its default stands in
    table->messageIds.emplace(u"間違い熟語", 67);  // listed without texts and without default: left out
    service->morph.messages = std::move(table);
    rule.configure(command, options);
    const SystemReplaceMessages expected = {
        {65, {u"理由", u"説明", u"題"}}, {66, kDefaults.at(66)}, {70, {u"理由70", u"説明70", u"題70"}}};
    EXPECT_EQ(rule.messages(), expected);
    rule.release();

    // A rule whose option is off binds nothing and is disabled.
    options[u"間違い熟語"].integerValue = 0;
    const int loans = service->loans;
    rule.configure(command, options);
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_EQ(service->loans, loans);
}

}  // namespace
}  // namespace zmprf
