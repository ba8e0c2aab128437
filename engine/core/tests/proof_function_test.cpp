/*
 * Checks how a rule walks a sentence at its level (phrases, morphemes, characters of morphemes or
 * bare surface characters) and how its findings reach the listeners. The probe rule takes its
 * behaviour from hooks set by each test, and a collector attached to the event manager keeps what
 * is reported. Sentences are built from a short notation with known offsets, so ranges can be
 * worked out by hand. The last tests cover enabling by option and the binding and giving back of
 * dictionary engines.
 */
#include "engine/core/proof_function.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/command_manager.h"
#include "engine/core/event_manager.h"
#include "engine/core/function_suite.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/result_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/tests/support/sentence_builder.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

// An analysed sentence at a paragraph offset, built from the builder's notation.
struct Sentence {
    Sentence(uint32_t offset, const std::u16string& notation)
        : builder(notation), construction(offset, builder.text()) {
        MorphemeSequencePtr morphemes(new MorphemeSequence);
        for (const auto& m : builder.morphemes()) morphemes->append(m);
        construction.setMorphemes(morphemes);
        construction.setPhrases(builder.phrases());
    }
    SentenceBuilder builder;
    ConstructionImpl construction;
};

// "𠮷野さんが手紙を書いた。": three phrases; 𠮷 is a surrogate pair.
const char16_t kNotation[] = u"𠮷野:23 さん:115 が:502 / 手紙:1 を:494 / 書:697 い:831 た:400 。:668";

class Collector : public EventListener {
public:
    // Keeps a counted reference, so a finding can still be examined after the check has returned.
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override { elements.push_back(element); }
    std::vector<counted_ptr<ProofElementImpl>> elements;
};

// A rule whose level and checks are given by the test; it records what it is shown.
class ProbeRule : public ProofFunctionImpl {
public:
    // The level given here decides which of the check hooks is called at all.
    ProbeRule(CheckRuleID level, uint16_t id = 50) : ProofFunctionImpl(id, u"探査", 1, level) {}

    std::function<bool(PhraseIterator&)> acceptPhraseHook;
    std::function<bool(MorphemeIterator&)> acceptMorphemeHook;
    std::function<bool(PhraseIterator&, EventManager&)> phraseHook;
    std::function<bool(MorphemeIterator&, EventManager&)> morphemeHook;
    std::function<bool(CharIterator&, EventManager&)> charHook;

    // An accept hook that is not set lets everything through, while a check hook that is not set
    // reports nothing. A test therefore sets only the hooks it is about.
    bool acceptPhrase(PhraseIterator& p) override { return acceptPhraseHook ? acceptPhraseHook(p) : true; }
    bool acceptMorpheme(MorphemeIterator& m) override { return acceptMorphemeHook ? acceptMorphemeHook(m) : true; }
    bool checkPhrases(PhraseIterator& p, EventManager& e) override { return phraseHook && phraseHook(p, e); }
    bool checkMorphemes(MorphemeIterator& m, EventManager& e) override { return morphemeHook && morphemeHook(m, e); }
    bool checkChars(CharIterator& c, EventManager& e) override { return charHook && charHook(c, e); }

    // Reports the span between two iterators as a finding.
    void report(const SentenceElementIterator& begin, const SentenceElementIterator& end, EventManager& events) {
        // The element is created by the rule and so carries its identifier and name. Its range and
        // text have to be set before the listeners receive it.
        counted_ptr<ProofElementImpl> element(createElement());
        element->setRange(begin, end);
        events.notifyElement(element);
    }
};

class CheckLevelTest : public ::testing::Test {
protected:
    // The event manager holds the counted reference and the member is only a bare pointer to the
    // same object. Ending the run on the manager would release the collector and leave this
    // pointer dangling.
    CheckLevelTest() : collector(new Collector) { events.addListener(counted_ptr<EventListener>(collector)); }
    Collector* collector;
    EventManager events;
};

TEST_F(CheckLevelTest, PhraseLevelSeesEveryPhraseAndReportsItsRange) {
    Sentence sentence(10, kNotation);
    ProbeRule rule(CheckPhrases);
    std::vector<std::u16string> seen;
    rule.phraseHook = [&](PhraseIterator& p, EventManager& e) {
        seen.emplace_back(p.text(), p.range().length);
        // Every phrase is shown, but only the last one is reported, so exactly one finding is
        // expected.
        if (!p.isLast()) return false;
        rule.report(p, p, e);
        return true;
    };
    EXPECT_TRUE(rule.checkSentence(&sentence.construction, events));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"𠮷野さんが", u"手紙を", u"書いた。"}));
    ASSERT_EQ(collector->elements.size(), 1u);
    const ProofElementImpl& finding = *collector->elements[0];
    // The sentence starts at 10 in its paragraph and the third phrase at 9 within the sentence,
    // which gives 19.
    EXPECT_EQ(finding.getRange(), (TextRange{10 + 9, 4}));
    EXPECT_EQ(finding.getText(), u"書いた。");
    EXPECT_EQ(finding.getFunctionId(), 50);
    EXPECT_EQ(finding.getKey()->getFunctionName(), u"探査");
}

TEST_F(CheckLevelTest, MorphemeLevelWalksAcceptedPhrases) {
    Sentence sentence(0, kNotation);
    ProbeRule rule(CheckMorphemes);
    std::vector<std::u16string> seen;
    // Turns down the second phrase, so 手紙 and を must not be shown to the morpheme hook.
    rule.acceptPhraseHook = [](PhraseIterator& p) { return p.index() != 1; };
    rule.morphemeHook = [&](MorphemeIterator& m, EventManager&) {
        if (!(*m).text().empty()) seen.push_back((*m).text());
        return false;
    };
    EXPECT_FALSE(rule.checkSentence(&sentence.construction, events));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"𠮷野", u"さん", u"が", u"書", u"い", u"た", u"。"}));

    // A rule that accepts no phrase is never asked.
    seen.clear();
    rule.acceptPhraseHook = [](PhraseIterator&) { return false; };
    EXPECT_FALSE(rule.checkSentence(&sentence.construction, events));
    EXPECT_TRUE(seen.empty());
}

TEST_F(CheckLevelTest, MorphemeLevelContinuesAfterWhereTheRuleMovedTo) {
    Sentence sentence(0, kNotation);
    ProbeRule rule(CheckMorphemes);
    int calls = 0;
    rule.morphemeHook = [&](MorphemeIterator& m, EventManager& e) {
        ++calls;
        // The start is copied first because m is moved next; the finding then spans from the copy
        // to the last morpheme.
        MorphemeIterator begin = m;
        while (m.offset(1).isValid()) m.nextInSentence(1);
        rule.report(begin, m, e);
        return true;
    };
    EXPECT_TRUE(rule.checkSentence(&sentence.construction, events));
    // The hook moved the walk's own iterator to the last morpheme, and the walk goes on after that
    // place, so there is no second call.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(collector->elements.size(), 1u);
    EXPECT_EQ(collector->elements[0]->getText(), u"𠮷野さんが手紙を書いた。");
}

TEST_F(CheckLevelTest, MorphemeLevelNeverWalksBackIntoEarlierPhrases) {
    Sentence sentence(0, kNotation);
    ProbeRule rule(CheckMorphemes);
    std::vector<std::u16string> plain, moving;
    rule.morphemeHook = [&](MorphemeIterator& m, EventManager&) {
        plain.push_back((*m).text());
        return false;
    };
    // This first run leaves the iterator alone and records the normal order, against which the
    // second run is compared.
    rule.checkSentence(&sentence.construction, events);
    rule.morphemeHook = [&](MorphemeIterator& m, EventManager&) {
        moving.push_back((*m).text());
        // Back before the first morpheme of the sentence, from wherever the walk is.
        while (m.offset(-1).isValid()) m.prevInSentence(1);
        // One step further back makes the iterator invalid, the hardest case for the walk to go on
        // from.
        m.prevInSentence(1);
        return false;
    };
    EXPECT_FALSE(rule.checkSentence(&sentence.construction, events));
    // Moving back neither repeats nor skips a morpheme. A walk that resumed from the moved
    // iterator would start over each time and never end.
    EXPECT_EQ(moving, plain);
}

TEST_F(CheckLevelTest, CharLevelStepsOverASurrogatePairOnce) {
    Sentence sentence(3, kNotation);
    ProbeRule rule(CheckMorphemeChars);
    std::vector<std::pair<std::u16string, ElementRange>> seen;
    rule.acceptMorphemeHook = [](MorphemeIterator& m) { return (*m).posCode() != 502 && (*m).posCode() != 494; };
    rule.charHook = [&](CharIterator& c, EventManager&) {
        // charLength is 2 for a surrogate pair, so the pair is recorded as one text.
        seen.emplace_back(std::u16string(c.text(), c.charLength()), c.range());
        return false;
    };
    EXPECT_FALSE(rule.checkSentence(&sentence.construction, events));
    ASSERT_EQ(seen.size(), 10u);  // 𠮷 野 さ ん 手 紙 書 い た 。: the particles が and を are not accepted
    EXPECT_EQ(seen[0].first, u"𠮷");
    // The sentence starts at 3. The pair covers 3 and 4, so 野 is at 5, and 手, six units into the
    // sentence, at 9.
    EXPECT_EQ(seen[0].second, (ElementRange{3, 2}));
    EXPECT_EQ(seen[1].first, u"野");
    EXPECT_EQ(seen[1].second, (ElementRange{5, 1}));
    EXPECT_EQ(seen[4].first, u"手");
    EXPECT_EQ(seen[4].second, (ElementRange{3 + 6, 1}));
}

TEST_F(CheckLevelTest, SurfaceLevelNeedsNoAnalysis) {
    // This sentence has only a text, with neither morphemes nor phrases set, and the surface level
    // must still walk it.
    ConstructionImpl plain(4, u"𠮷a。");
    ProbeRule rule(CheckSurfaceChars);
    std::vector<ElementRange> seen;
    rule.charHook = [&](CharIterator& c, EventManager& e) {
        seen.push_back(c.range());
        if (*c.text() != u'。') return false;
        rule.report(c, c, e);
        return true;
    };
    EXPECT_TRUE(rule.checkSentence(&plain, events));
    // The pair takes 4 and 5, so the next characters are at 6 and 7.
    EXPECT_EQ(seen, (std::vector<ElementRange>{{4, 2}, {6, 1}, {7, 1}}));
    ASSERT_EQ(collector->elements.size(), 1u);
    EXPECT_EQ(collector->elements[0]->getRange(), (TextRange{7, 1}));
    EXPECT_EQ(collector->elements[0]->getText(), u"。");
}

TEST_F(CheckLevelTest, RangeAndTextBetweenTwoIterators) {
    Sentence sentence(2, kNotation);
    PhraseIterator second = sentence.construction.phraseAt(1);
    MorphemeIterator tegami = second.firstMorpheme();
    // Both ends are included: with the same iterator twice, the range is that morpheme itself, 2
    // units long.
    EXPECT_EQ(getRange(tegami, tegami), (TextRange{2 + 6, 2}));
    std::u16string text;
    getText(text, tegami, tegami);
    EXPECT_EQ(text, u"手紙");

    MorphemeIterator first = sentence.construction.firstPhrase().firstMorpheme();
    // The range runs from the start of the first morpheme to the end of the second, 6 + 2 = 8
    // units.
    EXPECT_EQ(getRange(first, tegami), (TextRange{2, 8}));
    try {
        // The end lies before the start here, which raises an exception instead of giving a
        // negative length.
        getRange(tegami, first);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_STREQ(e.getFunction(), "zmprf::getRange");
        EXPECT_EQ(e.latestMessage(), u"文要素反復子の起点と終点の関係が不正");
    }
    EXPECT_THROW(getText(text, tegami, first), Exception);
    // An invalid iterator gives the empty text.
    getText(text, first, MorphemeIterator());
    EXPECT_EQ(text, u"");
}

TEST_F(CheckLevelTest, RuleSetHearsOnlyTheFirstMemberThatReports) {
    Sentence sentence(0, kNotation);
    ProofRuleSet set;
    std::vector<std::string> heard;
    auto* first = new ProbeRule(CheckPhrases, 60);
    auto* second = new ProbeRule(CheckPhrases, 60);
    first->phraseHook = [&](PhraseIterator& p, EventManager&) {
        // This member reports only at the middle phrase, so the second member gets its turn at the
        // other two.
        if (p.index() != 1) return false;
        heard.push_back("first");
        return true;
    };
    second->phraseHook = [&](PhraseIterator&, EventManager&) {
        heard.push_back("second");
        return true;
    };
    set.add(first);
    set.add(second);
    EXPECT_FALSE(set.checkSentence(&sentence.construction, events));  // not enabled
    set.setEnabled(true);
    EXPECT_TRUE(set.checkSentence(&sentence.construction, events));
    // At each phrase the members are asked in the order they were added, until one reports. At
    // phrase 1 the first member reports, so the second is not heard there. The disabled run before
    // it has added nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "first", "second"}));
}

TEST_F(CheckLevelTest, RuleSetWalksTheSurfaceOfASentenceWithoutPhrases) {
    ConstructionImpl plain(0, u"ab");
    ProofRuleSet set;
    auto* phraseMember = new ProbeRule(CheckPhrases, 61);
    auto* surfaceMember = new ProbeRule(CheckSurfaceChars, 61);
    std::u16string seen;
    // This member would report at any phrase, but the sentence has none, so the result has to come
    // from the surface member.
    phraseMember->phraseHook = [](PhraseIterator&, EventManager&) { return true; };
    surfaceMember->charHook = [&](CharIterator& c, EventManager&) {
        seen += *c.text();
        return *c.text() == u'b';
    };
    set.add(phraseMember);
    set.add(surfaceMember);
    set.setEnabled(true);
    EXPECT_TRUE(set.checkSentence(&plain, events));
    // The false given for the a lets the walk go on to the b, which is reported.
    EXPECT_EQ(seen, u"ab");
}

TEST(ProofFunctionImpl, UnknownLevelRaisesUnknownType) {
    try {
        // 4 is no known level, and the cast is needed to pass it at all.
        ProbeRule rule(static_cast<CheckRuleID>(4));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown Type");
        // The exception is not one of the engine's own type, so a handler for Exception alone
        // would not catch it.
        EXPECT_EQ(dynamic_cast<const Exception*>(&e), nullptr);
    }
}

TEST(ProofFunctionImpl, UsualRuleIsEnabledByTheOptionOfItsName) {
    ProofCommandManager manager;
    ProofCommand& command = *manager.getCommand(kBuntaiCommandName);
    OptionMap options = defaultOptionMap();
    ProbeRule rule(CheckPhrases);
    rule.configure(command, options);
    EXPECT_FALSE(rule.isEnabled());
    // Any integer that is not zero should do, so 2 is used instead of the usual 1.
    options[u"探査"] = OptionValue{OptionValue::integer, 2, {}};
    rule.configure(command, options);
    EXPECT_TRUE(rule.isEnabled());
    options[u"探査"] = OptionValue{OptionValue::text, 0, u"1"};
    rule.configure(command, options);
    // The text "1" is not read as a number, so configuring again switches the rule off.
    EXPECT_FALSE(rule.isEnabled());
}

// Dictionary engines handed out by a test dictionary manager.
class CountingEngine : public DictionaryEngine {
public:
    bool release() override {
        // Only counts the call. The engines are members of the test service, so nothing is freed
        // here.
        ++releases;
        return true;
    }
    int releases = 0;
};
// The two types are siblings, so both pass as dictionary engines, but a cast from one to the other
// fails.
class OtherEngine : public CountingEngine {};
class WantedEngine : public CountingEngine {};

class EngineDictionaries : public DictionaryService {
public:
    void setPath(int, const std::u16string&) override {}
    void getPath(int, std::u16string&) override {}
    void clearPath() override {}
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& commandName) override {
        // Remembers who asked, so the test can see that the name of the rule's command is passed
        // on.
        lastCommand = commandName;
        if (engineName == u"形態素解析辞書エンジン") return &wanted;
        return &other;
    }
    WantedEngine wanted;
    OtherEngine other;
    std::u16string lastCommand;
};

TEST(ProofFunctionImpl, BindsAndGivesBackAnEngineOfTheExpectedType) {
    // The manager takes the counted reference below. This pointer serves only to look into the
    // service and is valid while the manager lives.
    auto* dictionaries = new EngineDictionaries;
    ProofCommandManager manager{counted_ptr<DictionaryService>(dictionaries)};
    ProofCommand& command = *manager.getCommand(kRegexCommandName);
    ProbeRule rule(CheckPhrases);

    const char* kFunction = kMorphEngineHolderFunction;
    const char* kType = kMorphEngineTypeName;
    EXPECT_EQ(bindDictionaryEngine<WantedEngine>(rule, command, kMorphEngineName, kFunction, kType),
              &dictionaries->wanted);
    EXPECT_EQ(dictionaries->lastCommand, kRegexCommandName);
    EXPECT_EQ(rule.getMorphEngine(), &dictionaries->wanted);
    EXPECT_TRUE(rule.releaseMorphEngine());
    // After the first release the rule holds no engine, so the second answers false and the
    // engine's count stays at 1.
    EXPECT_FALSE(rule.releaseMorphEngine());
    EXPECT_EQ(dictionaries->wanted.releases, 1);

    try {
        // For this name the service hands out the other engine type, so the cast to the wanted
        // type fails.
        bindDictionaryEngine<WantedEngine>(rule, command, u"共起用例辞書エンジン", kFunction, kType);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        // The function and type names passed in are used only to describe the failure, so they
        // appear in the exception as given.
        EXPECT_STREQ(e.getFunction(), kFunction);
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::MorphDictionaryEngine)へのキャスト失敗");
    }
    // The unsuitable engine is given back before the exception leaves; otherwise it would stay
    // taken with no rule holding it.
    EXPECT_EQ(dictionaries->other.releases, 1);
    EXPECT_EQ(rule.getMorphEngine(), nullptr);
}

}  // namespace
}  // namespace zmprf
