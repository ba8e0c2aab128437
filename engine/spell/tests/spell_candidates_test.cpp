// Correction candidates of unknown words: one edit away in the dictionaries, split words, the article rule,
// and the finding kinds the first candidate decides.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>

#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_state.h"
#include "platform/tests/temp_folder.h"
#include "spell_test_support.h"

namespace zmprf::spell {
namespace {

using namespace testing;

class SpellCandidatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<NewEntry> words;
        for (const char* w : {"in",    "the",    "a",      "little", "apple", "an",    "hour",    "well-known", "hello",
                              "world", "saw",    "hand",   "son",    "car",   "World", "of",      "course",     "dog",
                              "cat",   "London", "Paris",  "Mr.",    "Smith", "misc",  "depends", "pre",        "post",
                              "root",  "daemon", "height", "width",  "lang",  "host",    "USA",        "Japan",
                              "data",  "be",     "new",    "York",   "user",  "agent",  "version", "open",       "office",
                              "HTTP",  "server", "x86"})
            words.push_back(valid(w));
        words.push_back(phrase("of", kEntryValidWithItems, "course", 0));
        const std::string english = folder.write("ZMENG2.DSS", buildImage(DictionaryKind::english, words));
        const std::string names = folder.write("ZMJPNNM.DSS", buildImage(DictionaryKind::names, {valid("Tokyo")}));
        const std::string user = folder.write(
            "USER.DSS", buildImage(DictionaryKind::user, {NewEntry{"ferrolint", kEntryUserValid, 0, {}, {}}}));
        for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
        std::snprintf(paths[0], kSplPathBuffer, "%s", user.c_str());
        std::snprintf(paths[6], kSplPathBuffer, "%s", english.c_str());
        std::snprintf(paths[7], kSplPathBuffer, "%s", names.c_str());
        param.word = word;
        param.learntWord = learnt;
        param.replacementWord = replacement;
        param.candidates = candidates;
        param.options = options;
        ASSERT_EQ(SplCheckInit(&param), 0);
        ASSERT_EQ(SplOpenDic(0, &param), 0) << param.status;
    }
    void TearDown() override { SplCheckTerm(&param); }

    // The first finding of a text with its candidates: "kind:word>c1|c2".
    std::string firstFinding(const std::string& text) {
        SplText t;
        t.text = text.c_str();
        t.newText = 1;
        if (ExecSpellCheck(kSplModeAll, &t, &param) != 0 || param.resultState != 2) return "";
        if (ExecSpellCheck(kSplModeCandidates, &t, &param) != 0) return "error";
        return shown();
    }
    // The finding on `target` in a text, as firstFinding shows it; empty when no finding names it.
    std::string findingOn(const std::string& text, const std::string& target) {
        SplText t;
        t.text = text.c_str();
        t.newText = 1;
        while (ExecSpellCheck(kSplModeAll, &t, &param) == 0 && param.resultState == 2) {
            if (word != target) continue;
            if (ExecSpellCheck(kSplModeCandidates, &t, &param) != 0) return "error";
            return shown();
        }
        return "";
    }
    std::string shown() const {
        std::string out = std::to_string(param.kind) + ":" + word;
        const char* c = candidates;
        for (int i = 0; i < param.candidateCount; ++i, c += std::strlen(c) + 1) out += (i ? "|" : ">") + std::string(c);
        return out;
    }

    ferro::platform::testing::TempFolder folder;
    SplParam param;
    uint16_t options[kSplOptionCount] = {};
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer] = {}, learnt[kSplWordBuffer] = {}, replacement[kSplWordBuffer] = {};
    char candidates[kSplCandidateBuffer] = {};
};

TEST_F(SpellCandidatesTest, CandidatesAndTheKindsTheyDecide) {
    const std::pair<std::string, std::string> cases[] = {
        {"inthe", "5:inthe>in the"},
        {"alittle", "0:alittle>little|a little"},  // edits come before split words
        {"anhour", "0:anhour"},                    // "an" fits only before a vowel
        {"aapple", "0:aapple>apple"},              // "a apple" breaks the article rule
        {"anapple", "5:anapple>an apple"},
        {"hello,world", "5:hello,world>hello, world"},
        {"wellknown", "7:wellknown>well-known"},
        {"Wolrd", "0:Wolrd>World"},
        {"HELLLO", "0:HELLLO>HELLO"},
        {"wrold", "0:wrold>world"},
        {"ofcourse", ""},  // a phrase of the dictionary is no missing space
        {"sawhand", "5:sawhand>saw hand"},
        {"carson", "5:carson>car son"},
        {"ferrolimt", "0:ferrolimt"},  // only the user dictionary knows the word
        {"qqqqq", "0:qqqqq"},
    };
    for (const auto& [text, expected] : cases) {
        if (expected.empty()) {
            EXPECT_NE(firstFinding(text).substr(0, 2), "5:") << text;
            continue;
        }
        EXPECT_EQ(firstFinding(text), expected) << text;
    }
    options[kOptUserCandidates] = 1;
    EXPECT_EQ(firstFinding("ferrolimt"), "0:ferrolimt>ferrolint");
    // A missing space after a comma is not reported when the option says so.
    options[kOptOmitSpaceMask] = 0x10;
    EXPECT_EQ(firstFinding("hello,world"), "1:hello,world");
}

// A split keeps each part's letters as written, whatever the capitals of the word: at a sign (, : ;), after the
// period of a word (Mr.) or with no separator (NewYork). It is a missing space, which the bit of option 12 for its
// separator leaves unreported; switching a bit on never makes a finding appear; two words in title case without a
// separator keep the split as a candidate of an unknown word. Where the capitals show notation
// no split is offered: an identifier in mixed case (userAgent, inThe, openOffice) and, at a colon, a word in
// capitals before one with small letters (the flags DATA:Be of a command line).
TEST_F(SpellCandidatesTest, WordsSplitKeepTheirLettersAsWritten) {
    struct Case {
        const char* word;
        const char* finding;
        uint16_t bit;  // the bit of option 12 that leaves it unreported; 0: none
    };
    const Case cases[] = {
        {"London,Paris", "5:London,Paris>London, Paris", 0x10},
        {"dog,Cat", "5:dog,Cat>dog, Cat", 0x10},
        {"HELLO,WORLD", "5:HELLO,WORLD>HELLO, WORLD", 0x10},
        {"Mr.Smith", "5:Mr.Smith>Mr. Smith", 0x02},
        {"London:Paris", "5:London:Paris>London: Paris", 0x20},
        {"hello;World", "5:hello;World>hello; World", 0x40},
        {"Inthe", "5:Inthe>In the", 0},
        {"INTHE", "5:INTHE>IN THE", 0},
        // All capitals and title case side by side, at a sign or with none.
        {"USA,Japan", "5:USA,Japan>USA, Japan", 0x10},
        {"HELLO,World", "5:HELLO,World>HELLO, World", 0x10},
        {"Japan,USA", "5:Japan,USA>Japan, USA", 0x10},
        // Two words in title case run together: the split as written, but names such as VirtualBox are far more
        // common than a missing space.
        {"NewYork", "0:NewYork>New York", 0},
        {"HTTPServer", "0:HTTPServer", 0},
        {"USA;Japan", "5:USA;Japan>USA; Japan", 0x40},
        // Digits and signs stay as written.
        {"x86,Japan", "5:x86,Japan>x86, Japan", 0x10},
        {"Japan,x86", "5:Japan,x86>Japan, x86", 0x10},
        // Notation: identifiers in mixed case, a word in capitals before one with small letters at a colon.
        {"inThe", "0:inThe", 0},
        {"userAgent", "0:userAgent", 0},
        {"openOffice", "0:openOffice", 0},
        {"DATA:Be", "0:DATA:Be", 0},
    };
    for (const Case& c : cases) {
        options[kOptOmitSpaceMask] = 0;
        const std::string plain = firstFinding(c.word);
        EXPECT_EQ(plain, c.finding) << c.word;
        for (uint16_t bit : {0x01, 0x02, 0x10, 0x20, 0x40, 0x73}) {
            options[kOptOmitSpaceMask] = bit;
            const std::string expected = (bit & c.bit) != 0 ? "1:" + std::string(c.word) : plain;
            EXPECT_EQ(firstFinding(c.word), expected) << c.word << " with 0x" << std::hex << bit;
        }
    }
    options[kOptOmitSpaceMask] = 0;
    // The width of the word stays: Ｌｏｎｄｏｎ，Ｐａｒｉｓ (CP932) gives Ｌｏｎｄｏｎ，　Ｐａｒｉｓ.
    const std::string london = "\x82\x6B\x82\x8F\x82\x8E\x82\x84\x82\x8F\x82\x8E";
    const std::string paris = "\x82\x6F\x82\x81\x82\x92\x82\x89\x82\x93";
    const std::string comma = "\x81\x43", space = "\x81\x40";
    EXPECT_EQ(firstFinding(london + comma + paris),
              "5:" + london + comma + paris + ">" + london + comma + space + paris);
}

// A word joined at a sign or after a period that stands in code is no missing space, whatever its capitals:
// inside braces or angle brackets, in a call, after a backtick or an option, in a path or a URL, and at a
// colon after a prefix without capitals or beside another colon. The same words in prose keep the finding.
TEST_F(SpellCandidatesTest, WordsJoinedInCodeAreNoMissingSpace) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"${misc:Depends}", "misc:Depends", "0:misc:Depends"},
        {"{misc:Pre-Depends}", "misc:Pre", "0:misc:Pre"},
        {"{pre,post}{inst,rm}", "pre,post", "0:pre,post"},
        {"<Misc:Depends>", "Misc:Depends", "0:Misc:Depends"},
        {"max(Height,Width)", "Height,Width", "0:Height,Width"},
        {"Height,Width()", "Height,Width", "0:Height,Width"},
        {"`Height;Width`", "Height;Width", "0:Height;Width"},
        {"/usr/share/Height,Width", "Height,Width", "0:Height,Width"},
        {"--Height:Width", "Height:Width", "0:Height:Width"},
        {"pgrep -u root,daemon", "root,daemon", "0:root,daemon"},
        {"f(Mr.Smith)", "Mr.Smith", "0:Mr.Smith"},
        {"misc:Depends", "misc:Depends", "0:misc:Depends"},
        {"lang:Root", "lang:Root", "0:lang:Root"},
        {"Root:host: or", "Root:host", "0:Root:host"},
        {"chown root:Host \x82\xC5", "root:Host", "0:root:Host"},
        // Prose: brackets, quotes and the marks that end a clause around the word, a dash alone before it.
        {"Misc:Depends", "Misc:Depends", "5:Misc:Depends>Misc: Depends"},
        {"(Height,Width).", "Height,Width", "5:Height,Width>Height, Width"},
        {"\"root,daemon\"", "root,daemon", "5:root,daemon>root, daemon"},
        {"- Mr.Smith!", "Mr.Smith", "5:Mr.Smith>Mr. Smith"},
        {"(1)Height;Width", "Height;Width", "5:Height;Width>Height; Width"},
        // A prefix without capitals between the words of an English sentence.
        {"I saw root:Host in the car", "root:Host", "5:root:Host>root: Host"},
        {"I saw root:Host.", "root:Host", "5:root:Host>root: Host"},
    };
    for (const auto& [text, target, expected] : cases) EXPECT_EQ(findingOn(text, target), expected) << text;
}

// Random edits of the dictionary's words, checked in a random order with repeats: every answer with
// remembered candidates is the answer of the plain search.
TEST_F(SpellCandidatesTest, RememberedCandidatesAreThoseOfThePlainSearch) {
    std::mt19937 random(21);
    const std::string words[] = {"little", "apple", "hello", "world", "World", "course", "well-known", "hour"};
    const std::string letters = "abcdefghijklmnopqrstuvwxyz'-";
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        std::string w = words[random() % std::size(words)];
        const std::size_t at = random() % w.size();
        switch (random() % 4) {
            case 0:
                w.erase(at, 1);
                break;
            case 1:
                w.insert(at, 1, letters[random() % letters.size()]);
                break;
            case 2:
                w[at] = letters[random() % letters.size()];
                break;
            default:
                if (at + 1 < w.size()) std::swap(w[at], w[at + 1]);
                break;
        }
        texts.push_back(w);
        texts.push_back(w + "'s");
    }
    texts.insert(texts.end(), {"inthe", "alittle", "Wolrd", "HELLLO", "ferrolimt", "hello,world", "sawhand"});
    options[kOptUserCandidates] = 1;
    SplState& state = *param.state;
    state.candidateCache.setCapacity(0);
    std::vector<std::string> plain;
    for (const std::string& text : texts) plain.push_back(firstFinding(text));
    state.candidateCache.setCapacity(CandidateCache::kDefaultCapacity);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::size_t> order(texts.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i : order) EXPECT_EQ(firstFinding(texts[i]), plain[i]) << texts[i] << " round " << round;
    }
    EXPECT_GT(state.candidateCache.size(), 0u);
}

// The remembered candidates follow what the search reads: the options, the user dictionary, and the
// learnt replacements a finding starts with.
TEST_F(SpellCandidatesTest, RememberedCandidatesFollowOptionsDictionariesAndLearntWords) {
    SplState& state = *param.state;
    EXPECT_EQ(firstFinding("ferrolimt"), "0:ferrolimt");
    options[kOptUserCandidates] = 1;
    EXPECT_EQ(firstFinding("ferrolimt"), "0:ferrolimt>ferrolint");
    EXPECT_EQ(state.candidateCache.size(), 1u);

    // Another user dictionary (the user's words changed): the cache is emptied.
    const std::string user = folder.write(
        "USER2.DSS", buildImage(DictionaryKind::user, {NewEntry{"ferrolimb", kEntryUserValid, 0, {}, {}}}));
    std::snprintf(paths[0], kSplPathBuffer, "%s", user.c_str());
    ASSERT_EQ(SplOpenDic(0, &param), 0) << param.status;
    EXPECT_EQ(firstFinding("ferrolimt"), "0:ferrolimt>ferrolimb");
    EXPECT_EQ(state.candidateCache.size(), 1u);

    // A learnt replacement comes first; the plain search gives the same.
    EXPECT_EQ(firstFinding("wrold"), "0:wrold>world");
    std::strcpy(word, "wrold");
    std::strcpy(replacement, "would");
    ASSERT_EQ(SplAppendReplace(&param, 1), 0);
    EXPECT_EQ(firstFinding("wrold"), "0:wrold>would|world");
    state.candidateCache.setCapacity(0);
    EXPECT_EQ(firstFinding("wrold"), "0:wrold>would|world");
}

}  // namespace
}  // namespace zmprf::spell
