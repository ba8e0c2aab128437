/*
 * Drives the spelling engine through its parameter block, the way a caller does: set paths, word
 * buffers and options, create a state, open the dictionaries, then ask for one finding after
 * another. Each test starts from dictionary files written anew into a temporary folder, so learnt
 * and ignored words do not pass from one test to the next. Inside a test the engine keeps state
 * between calls, so the order of cases can matter. Results come back in the same block: a status
 * and, for findings, a kind, the text and its candidates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_engine.h"
#include "platform/tests/temp_folder.h"
#include "spell_test_support.h"

namespace zmprf::spell {
namespace {

using namespace testing;

// One parameter block with its buffers, as the spelling dictionary engine holds it.
struct Block {
    // param holds pointers into the buffers beside it, so a Block must be used where it was built:
    // a copy would still write into the buffers of the first.
    SplParam param;
    uint16_t options[kSplOptionCount] = {};
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer] = {};
    char learnt[kSplWordBuffer] = {};
    char replacement[kSplWordBuffer] = {};
    char candidates[kSplCandidateBuffer] = {};

    Block() {
        for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
        param.word = word;
        param.learntWord = learnt;
        param.replacementWord = replacement;
        param.candidates = candidates;
        param.options = options;
    }
    // Ending a state that does not exist succeeds, so this also suits a Block that was never
    // initialised or whose test has ended the state itself.
    ~Block() { SplCheckTerm(&param); }
    void setPath(unsigned slot, const std::string& path) {
        std::snprintf(paths[slot], kSplPathBuffer, "%s", path.c_str());
    }
};

class SpellEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // googletest builds a new fixture for each test, so the files are fresh each time. Slot 0
        // takes the user dictionary, 6 the English one and 7 the names. No state is made here,
        // which lets a test call the engine without one.
        userPath = folder.write("USER.DSS", newUserDictionaryImage("user"));
        // Expected findings rest on this list word by word: and is missing, so it is reported with
        // ad and an, each one deletion away. A word added here can add candidates to findings
        // elsewhere.
        englishPath = folder.write(
            "ZMENG2.DSS",
            buildImage(DictionaryKind::english, {valid("this"),
                                                 valid("is"),
                                                 valid("a"),
                                                 valid("test"),
                                                 valid("the"),
                                                 valid("cat"),
                                                 valid("sat"),
                                                 valid("dog"),
                                                 valid("ran"),
                                                 valid("he"),
                                                 valid("had"),
                                                 valid("enough"),
                                                 valid("etc."),
                                                 valid("e"),
                                                 valid("mail"),
                                                 valid("apples"),
                                                 valid("smith"),
                                                 valid("J"),
                                                 valid("receive"),
                                                 valid("hello"),
                                                 valid("world"),
                                                 valid("Paris"),
                                                 valid("we"),
                                                 valid("have"),
                                                 valid("it"),
                                                 valid("ad"),
                                                 valid("hoc"),
                                                 valid("an"),
                                                 valid("meeting"),
                                                 variant("color", kEntryAmerican, "colour"),
                                                 variant("colour", kEntryBritish, "color"),
                                                 misspelling("recieve", 2, {"receive"}),
                                                 misspelling("alot", 8, {"a lot"}),
                                                 misspelling("eg.", 2, {"e.g."}),
                                                 phrase("could", kEntryValidWithItems, "of", 4, {"could have"}),
                                                 phrase("et", kEntryPhraseOnly, "al", 0)}));
        namesPath = folder.write("ZMJPNNM.DSS", buildImage(DictionaryKind::names, {valid("Shinjuku"), valid("Tokyo")}));
        block.setPath(0, userPath);
        block.setPath(6, englishPath);
        block.setPath(7, namesPath);
    }

    void open() {
        // The order counts: SplCheckInit makes the state, and without one the other two calls fail
        // with status 43.
        ASSERT_EQ(SplCheckInit(&block.param), 0);
        ASSERT_EQ(SplCheckDic(&block.param), 0) << block.param.status;
        ASSERT_EQ(SplOpenDic(0, &block.param), 0) << block.param.status;
    }

    // Every finding of a text as "kind:text@byte>candidate|candidate", space separated.
    std::string check(const std::string& text) {
        SplText t;
        t.text = text.c_str();
        t.newText = 1;
        std::string out;
        for (int guard = 0; guard < 100; ++guard) {
            if (ExecSpellCheck(kSplModeAll, &t, &block.param) != 0)
                return "error " + std::to_string(block.param.status);
            // State 1 is the end of the text and 2 a finding; any other state is passed over with
            // one more call.
            if (block.param.resultState == 1) break;
            if (block.param.resultState != 2) continue;
            // The candidates are asked for in a second call for the same finding. That call may
            // still settle that the word is correct, so kind is read only after it.
            if (ExecSpellCheck(kSplModeCandidates, &t, &block.param) != 0) return "error";
            if (block.param.kind == kKindCorrect) continue;
            if (!out.empty()) out += " ";
            out += std::to_string(block.param.kind) + ":" + block.param.word + "@" + std::to_string(t.position);
            const char* c = block.param.candidates;
            // Candidates lie one after another, each with its NUL, so c moves by the length plus
            // one. The first is joined with ">" and the rest with "|".
            for (int i = 0; i < block.param.candidateCount; ++i, c += std::strlen(c) + 1)
                out += (i ? "|" : ">") + std::string(c);
        }
        return out;
    }

    // Members are destroyed in reverse order, so block ends its state while the folder and its
    // files are still there.
    ferro::platform::testing::TempFolder folder;
    std::string userPath, englishPath, namesPath;
    Block block;
};

TEST_F(SpellEngineTest, FindingsOfTexts) {
    open();
    // All cases run on one engine state, and the sentence check (option 6) remembers how the text
    // before ended. The second "  the cat sat" is reported as 3:the@2>The because the case before
    // it ends in a full stop; the first one follows a text without a stop and gives nothing.
    // Moving or adding cases there changes the results.
    struct Case {
        // Pairs of option index and value. Option 7 turns on the check of variants and 8 picks the
        // side: with 1 colour is reported, with 2 color, and with neither option both pass. Option
        // 12 accepts a number joined to a word, so 3apples passes and 3applez is reported from the
        // letter at byte 1.
        std::vector<std::pair<int, uint16_t>> options;
        // Full-width letters and Japanese text are given as Shift-JIS bytes, two for a character,
        // and positions count bytes: two such characters put recieve at 4.
        std::string text;
        // In the form check() returns. Candidates take over the capitals of the text, so RECIEVE
        // gives RECEIVE. A phrase finding covers all its words: in "we could of it" it is could of
        // at byte 3, while could alone is valid. With option 5, had may stand twice but not three
        // times: the third, at byte 2 * 4 = 8, is reported.
        std::string findings;
    } cases[] = {
        {{}, "", ""},
        {{}, "this is a test", ""},
        {{},
         "\x82\xB1\x82\xCC"
         "recieve\x82\xCD",
         "8:recieve@4>receive"},
        {{}, "Recieve it", "8:Recieve@0>Receive"},
        {{}, "RECIEVE", "8:RECIEVE@0>RECEIVE"},
        {{}, "helo", "0:helo@0>hello"},
        {{}, "alot", "5:alot@0>a lot"},
        {{}, "colour and color", "0:and@7>ad|an"},
        {{{7, 1}, {8, 1}}, "colour", "4:colour@0>color"},
        {{{7, 1}, {8, 2}}, "color", "4:color@0>colour"},
        {{{7, 1}, {8, 1}}, "color", ""},
        {{}, "\x82\x83\x82\x8F\x82\x8C\x82\x8F\x82\x95\x82\x92", ""},
        {{{3, 1}}, "\x82\x88\x82\x85\x82\x8C\x82\x8F", ""},
        {{}, "Paris", ""},
        {{}, "paris", "6:paris@0>Paris"},
        {{}, "Tokyo Shinjuku", ""},
        {{}, "we could of it", "10:could of@3>could have"},
        {{}, "we could have it", ""},
        {{}, "et al. had it", ""},
        {{}, "et", "0:et@0"},
        {{{5, 1}}, "This is is a test.", "2:is@8"},
        {{{5, 1}}, "This is, is a test.", ""},
        {{{5, 1}}, "He had had enough.", ""},
        {{{5, 1}}, "had had had", "2:had@8"},
        {{{5, 1}}, "etc. etc.", ""},
        {{{6, 1}}, "The cat sat. the dog ran.", "3:the@13>The"},
        {{{6, 1}}, "the cat sat", ""},
        {{{6, 1}}, "  the cat sat", ""},  // the text before did not end a sentence
        {{{6, 1}}, "the dog ran.", ""},
        {{{6, 1}}, "  the cat sat", "3:the@2>The"},
        {{{6, 1}}, "J. smith ran", ""},
        {{{4, 1}}, "http://example.com/foo/bar", ""},
        // Internet addresses: any prefix, in either width, capitals only as a whole or at the start.
        {{{4, 1}}, "GOPHER://example", ""},
        {{{4, 1}}, "Ftp://example", ""},
        {{{4, 1}}, "\x82\x88\x82\x94\x82\x94\x82\x90\x81\x46\x81\x5E\x81\x5E\x82\x85", ""},
        {{{4, 1}}, "hTTp://example", "0:hTTp@0 0:example@7"},
        {{{4, 1}}, "http:/example", "0:http@0 0:example@6"},
        {{{4, 1}}, "http:\x81\x5E\x82\xA0/example", "0:http@0 0:example@10"},
        {{}, "news://example", "0:news://example@0"},
        {{}, std::string(70, 'x'), ""},
        {{}, "e-mail", ""},
        {{}, "e-mial", "0:mial@2>mail"},
        {{}, "Send an e-mail.", "0:Send@0"},
        {{}, "an e-mial.", "0:mial@5>mail"},
        {{}, "the 1st. the 11st.", "0:11st@13>11th"},
        {{}, "3apples", "5:3apples@0>3 apples"},
        {{{12, 1}}, "3apples", ""},
        {{{12, 1}}, "3applez", "0:applez@1>apples"},
        {{}, "1st 11st 22nd 3RD", "0:11st@4>11th"},
        {{}, "US$100 us$100", "0:us$100@7"},
        {{{2, 1}}, "us$100", ""},
        {{{0, 1}}, "Helo", ""},
        {{{1, 1}}, "HELO", ""},
        {{}, "receive.", ""},
        {{}, "helo.", "0:helo@0>hello"},
        {{}, "We had alot.", "5:alot@7>a lot"},
        {{{7, 1}, {8, 1}}, "colour.", "4:colour@0>color"},
        {{}, "see eg. it", "0:see@0 8:eg.@4>e.g."},
    };
    for (const Case& c : cases) {
        // The options live in the block and stay until changed, so each case clears those of the
        // case before.
        std::fill(std::begin(block.options), std::end(block.options), 0);
        for (const auto& [index, value] : c.options) block.options[index] = value;
        EXPECT_EQ(check(c.text), c.findings) << c.text;
    }
}

TEST_F(SpellEngineTest, IgnoreListAcceptsWordsAndIsWrittenBack) {
    open();
    EXPECT_EQ(check("Ferrolint"), "0:Ferrolint@0");
    std::strcpy(block.word, "Ferrolint");
    ASSERT_EQ(SplAppendIgnoreWord(&block.param), 0);
    EXPECT_EQ(SplAppendIgnoreWord(&block.param), -1);
    EXPECT_EQ(block.param.status, 41);
    EXPECT_EQ(check("Ferrolint"), "");
    EXPECT_EQ(check("It is Ferrolint."), "");
    // Full-width form is stored in half width.
    std::strcpy(block.word, "\x82\x60\x82\x61");
    ASSERT_EQ(SplAppendIgnoreWord(&block.param), 0);
    std::strcpy(block.word, "AB");
    EXPECT_EQ(SplAppendIgnoreWord(&block.param), -1);
    // The list must have reached the file once these calls are done. SplCloseDic needs the state
    // and so has to come before SplCheckTerm.
    ASSERT_EQ(SplCloseDic(&block.param), 0);
    ASSERT_EQ(SplCheckTerm(&block.param), 0);

    Block again;
    again.setPath(0, userPath);
    again.setPath(6, englishPath);
    again.setPath(7, namesPath);
    // Works without SplCheckInit before it, in a block with no state yet; SplCheckEnd then leaves
    // the state pointer null.
    ASSERT_EQ(SplOpenUserDic(&again.param), 0);
    std::vector<std::u16string> words;
    ASSERT_EQ(SplGetIgnoreWords(&again.param, words), 0);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"Ferrolint", u"AB"}));
    EXPECT_EQ(SplCheckEnd(&again.param), 0);
    EXPECT_EQ(again.param.state, nullptr);
}

TEST_F(SpellEngineTest, FullIgnoreListIsAnErrorAndKeepsEveryWord) {
    open();
    int added = 0;
    for (int i = 0; i < 150; ++i) {
        std::snprintf(block.word, kSplWordBuffer, "word%03d", i);
        if (SplAppendIgnoreWord(&block.param) != 0) break;
        ++added;
    }
    EXPECT_EQ(added, 128);  // 128 words of 7 bytes and their NULs fill the 1024 bytes
    EXPECT_EQ(block.param.status, 39);
    std::vector<std::u16string> words;
    SplGetIgnoreWords(&block.param, words);
    EXPECT_EQ(words.size(), 128u);
    EXPECT_EQ(words.front(), u"word000");
    EXPECT_EQ(words.back(), u"word127");
    // Deleting a word that is not there still succeeds; deleting one makes room again.
    std::strcpy(block.word, "absent");
    EXPECT_EQ(SplDeleteIgnoreWord(&block.param), 0);
    std::strcpy(block.word, "word000");
    // This frees 8 bytes, exactly what word200 with its NUL needs in the full list.
    EXPECT_EQ(SplDeleteIgnoreWord(&block.param), 0);
    std::strcpy(block.word, "word200");
    EXPECT_EQ(SplAppendIgnoreWord(&block.param), 0);
}

TEST_F(SpellEngineTest, LearntReplacementsComeFirst) {
    open();
    std::strcpy(block.word, "helo");
    std::strcpy(block.replacement, "help");
    ASSERT_EQ(SplAppendReplace(&block.param, 1), 0);
    std::strcpy(block.replacement, "hello");
    ASSERT_EQ(SplAppendReplace(&block.param, 1), 0);
    // The pair learnt last leads, and hello stands once although the dictionary offers it, too.
    EXPECT_EQ(check("helo"), "0:helo@0>hello|help");
    SplText text;
    text.text = "helo";
    text.newText = 1;
    // check() does not show the learnt fields, so the two calls are made by hand: the finding
    // first, then its candidates.
    ASSERT_EQ(ExecSpellCheck(kSplModeAll, &text, &block.param), 0);
    ASSERT_EQ(ExecSpellCheck(kSplModeCandidates, &text, &block.param), 0);
    EXPECT_EQ(block.param.learntFlag, 1);
    EXPECT_STREQ(block.learnt, "hello");
    EXPECT_EQ(block.param.resultFlags, 4 | 8 | 3);
    // Forgetting the word removes every pair that leads to it.
    std::strcpy(block.word, "hello");
    EXPECT_EQ(SplForgetWord(-1, &block.param), 2);
    // hello is still offered, as the dictionary finds it by itself; it only loses its place before
    // the learnt help.
    EXPECT_EQ(check("helo"), "0:helo@0>help|hello");
}

TEST_F(SpellEngineTest, FullReplacementListIsAnErrorAndStartsEmptyAfterANewInit) {
    open();
    int added = 0;
    for (int i = 0; i < 200; ++i) {
        // A pair takes 6 + 1 + 7 + 1 = 15 bytes. 136 pairs make 2040, and one more would make
        // 2055, past 2048.
        std::snprintf(block.word, kSplWordBuffer, "wrd%03d", i);
        std::snprintf(block.replacement, kSplWordBuffer, "word%03d", i);
        if (SplAppendReplace(&block.param, 1) != 0) break;
        ++added;
    }
    EXPECT_EQ(added, 136);  // pairs of 15 bytes while the list stays below 2048 bytes
    EXPECT_EQ(block.param.status, 39);
    EXPECT_EQ(check("wrd000 wrd135"), "0:wrd000@0>word000 0:wrd135@7>word135");
    ASSERT_EQ(SplCloseDic(&block.param), 0);
    // A new state has empty lists until the user dictionary is opened again.
    ASSERT_EQ(SplCheckInit(&block.param), 0);
    // Opened with 1 the list stays empty and with 0 the stored pairs return, so they must have
    // been written to the file by then.
    ASSERT_EQ(SplOpenDic(1, &block.param), 0);
    EXPECT_EQ(check("wrd135"), "0:wrd135@0");
    ASSERT_EQ(SplOpenDic(0, &block.param), 0);
    EXPECT_EQ(check("wrd135"), "0:wrd135@0>word135");
}

TEST_F(SpellEngineTest, PunctuationUsage) {
    open();
    block.options[kOptPunctuation] = 1;
    // A finding includes the blank that belongs to the mistake, so " ," begins at byte 5. In etc..
    // the first stop belongs to the word and the second, at byte 4, is reported. An exclamation
    // mark in half width before a full-width comma gets two candidates: both marks narrow or both
    // wide.
    const std::pair<std::string, std::string> cases[] = {
        {"hello , world", "54: ,@5>,"},
        {"Hello ,world", "51: ,@5"},
        {"hello, world.", ""},
        {"it - we", "52:-@3>--"},
        {"it -- we", ""},
        {"etc.. we", "55:.@4"},
        {"it(we)", "53:(@2> ("},
        {"it (we).", ""},
        {"hello!\x81\x43 world", "50:!\x81\x43@5>!,|\x81\x49\x81\x43"},
        {"it" + std::string(70, ',') + " we", ""},
        {"he had it.\"", ""},
        {"hello.. world", "55:.@6"},
        {"he had it... we", ""},
    };
    for (const auto& [text, findings] : cases) EXPECT_EQ(check(text), findings) << text;
    block.options[kOptPunctuation] = 0;
    EXPECT_EQ(check("hello ,world"), "");
}

// A pair with nothing to learn is no failure and records nothing; a pair that cannot be stored fails with its
// status, and a full list is an error, never an eviction.
TEST_F(SpellEngineTest, ReplacementsWithNothingToLearnRecordNothing) {
    open();
    struct Case {
        std::string word, replacement;
        int result;
        uint16_t status;
    } cases[] = {
        {"helo", "", 0, 0},
        {"helo", "helo", 0, 0},
        {"helo", std::string(129, 'x'), -1, 35},
        {std::string(65, 'x'), "hello", -1, 35},
    };
    for (const Case& c : cases) {
        std::snprintf(block.word, kSplWordBuffer, "%s", c.word.c_str());
        std::snprintf(block.replacement, kSplWordBuffer, "%s", c.replacement.c_str());
        // None of the cases expects 99, so a status left unwritten would show.
        block.param.status = 99;
        EXPECT_EQ(SplAppendReplace(&block.param, 1), c.result) << c.replacement;
        EXPECT_EQ(block.param.status, c.status) << c.replacement;
    }
    EXPECT_EQ(check("helo"), "0:helo@0>hello");  // nothing learnt: the dictionary's candidate only
    // While a punctuation finding stands nothing is learnt; the next word check ends it.
    block.options[kOptPunctuation] = 1;
    SplText text;
    text.text = "hello ,world";
    text.newText = 1;
    // Leaves a punctuation finding standing in the state, so the pair below is accepted with 0 but
    // dropped.
    ASSERT_EQ(ExecSpellCheck(kSplModeAll, &text, &block.param), 0);
    ASSERT_EQ(block.param.kind, 51);
    std::strcpy(block.word, "helo");
    std::strcpy(block.replacement, "hallo");
    EXPECT_EQ(SplAppendReplace(&block.param, 1), 0);
    EXPECT_EQ(block.param.status, 0);
    block.options[kOptPunctuation] = 0;
    // This word check ends the punctuation finding, and its result shows that hallo was not
    // learnt.
    EXPECT_EQ(check("helo"), "0:helo@0>hello");
    // check() had its findings written into block.word, so the pair is set again before the next
    // try.
    std::strcpy(block.word, "helo");
    std::strcpy(block.replacement, "hallo");
    EXPECT_EQ(SplAppendReplace(&block.param, 1), 0);
    EXPECT_EQ(check("helo"), "0:helo@0>hallo|hello");
}

TEST_F(SpellEngineTest, OpeningStatuses) {
    Block missing;
    missing.setPath(0, userPath);
    missing.setPath(6, folder.file("NONE.DSS"));
    missing.setPath(7, namesPath);
    ASSERT_EQ(SplCheckInit(&missing.param), 0);
    EXPECT_EQ(SplOpenDic(0, &missing.param), -1);
    EXPECT_EQ(missing.param.status, 12);
    // One bit for each slot: slot 6 is 1 << 6 = 64.
    EXPECT_EQ(missing.param.failingSlots, 1 << 6);

    Block extension;
    extension.setPath(0, userPath);
    extension.setPath(3, folder.file("NONE.DSS"));
    extension.setPath(6, englishPath);
    extension.setPath(7, namesPath);
    extension.param.useMask = kSplDefaultUseMask | (1 << 3);
    ASSERT_EQ(SplCheckInit(&extension.param), 0);
    // A missing file in slot 3 gives -2, while one in slot 6 gave -1, so a caller can tell the two
    // apart.
    EXPECT_EQ(SplOpenDic(0, &extension.param), -2);
    EXPECT_EQ(extension.param.status, 56);
    EXPECT_EQ(extension.param.failingSlots, 1 << 3);

    Block same;
    same.setPath(0, userPath);
    same.setPath(2, userPath);
    same.setPath(6, englishPath);
    same.setPath(7, namesPath);
    same.param.useMask = kSplDefaultUseMask | (1 << 2);
    ASSERT_EQ(SplCheckInit(&same.param), 0);
    EXPECT_EQ(SplCheckDic(&same.param), -1);
    EXPECT_EQ(same.param.status, 7);
    EXPECT_EQ(same.param.failingSlots, 1 << 2);

    Block noUser;
    // 0xC0 is the bits of slots 6 and 7, 64 + 128, without bit 0 for the user dictionary.
    noUser.param.useMask = 0xC0;
    ASSERT_EQ(SplCheckInit(&noUser.param), 0);
    EXPECT_EQ(SplCheckDic(&noUser.param), -1);
    EXPECT_EQ(noUser.param.status, 8);

    Block swapped;
    swapped.setPath(0, userPath);
    swapped.setPath(6, namesPath);
    swapped.setPath(7, englishPath);
    ASSERT_EQ(SplCheckInit(&swapped.param), 0);
    EXPECT_EQ(SplCheckDic(&swapped.param), -1);
    EXPECT_EQ(swapped.param.status, 27);

    // A protected user dictionary and a read-only one.
    const std::string protectedPath = folder.write("P.DSS", newUserDictionaryImage("p", false));
    {
        std::string image = newUserDictionaryImage("p", false);
        // Byte 128 + 94 = 222 marks the dictionary as protected. The file is written a second time
        // under the same name, so protectedPath now leads to the changed image.
        image[128 + 94] = 1;
        folder.write("P.DSS", image);
    }
    Block guarded;
    guarded.setPath(0, protectedPath);
    guarded.setPath(6, englishPath);
    guarded.setPath(7, namesPath);
    ASSERT_EQ(SplCheckInit(&guarded.param), 0);
    EXPECT_EQ(SplCheckDicFile(&guarded.param, 0), -1);
    EXPECT_EQ(guarded.param.status, 24);
    EXPECT_EQ(SplOpenDic(0, &guarded.param), -1);
    EXPECT_EQ(guarded.param.status, 24);
    // From here on the user file is marked as readable only; earlier blocks use the same path, so
    // the change has to come after their checks.
    std::filesystem::permissions(userPath, std::filesystem::perms::owner_read);
    Block readOnly;
    readOnly.setPath(0, userPath);
    ASSERT_EQ(SplCheckInit(&readOnly.param), 0);
    EXPECT_EQ(SplCheckDicFile(&readOnly.param, 0), -1);
    EXPECT_EQ(readOnly.param.status, 29);
}

// Without an engine state every entry point fails with status 43, the file checks too, even with every path
// valid; only ending a state (there is none) and clearing a list (nothing to clear) succeed.
TEST_F(SpellEngineTest, EntryPointsWithoutAStateFail) {
    // The words and the text are usable as they stand, so a failure comes from the missing state:
    // open() is not called in this test.
    std::strcpy(block.word, "helo");
    std::strcpy(block.replacement, "hello");
    SplText text;
    text.text = "helo";
    text.newText = 1;
    std::vector<std::u16string> words;
    const struct {
        const char* entry;
        std::function<int()> call;
        int result;
        uint16_t status;
    } cases[] = {
        {"SplOpenDic", [&] { return SplOpenDic(0, &block.param); }, -1, 43},
        {"SplCloseDic", [&] { return SplCloseDic(&block.param); }, -1, 43},
        {"SplCheckDic", [&] { return SplCheckDic(&block.param); }, -1, 43},
        {"SplCheckDicFile (user)", [&] { return SplCheckDicFile(&block.param, 0); }, -1, 43},
        {"SplCheckDicFile (English)", [&] { return SplCheckDicFile(&block.param, 6); }, -1, 43},
        {"ExecSpellCheck", [&] { return ExecSpellCheck(kSplModeAll, &text, &block.param); }, -1, 43},
        {"SplAppendIgnoreWord", [&] { return SplAppendIgnoreWord(&block.param); }, -1, 43},
        {"SplDeleteIgnoreWord", [&] { return SplDeleteIgnoreWord(&block.param); }, -1, 43},
        {"SplGetIgnoreWords", [&] { return SplGetIgnoreWords(&block.param, words); }, -1, 43},
        {"SplForgetWord", [&] { return SplForgetWord(-1, &block.param); }, -1, 43},
        {"SplAppendReplace", [&] { return SplAppendReplace(&block.param, 1); }, -1, 43},
        {"SplCheckTerm", [&] { return SplCheckTerm(&block.param); }, 0, 0},
        {"SplCheckEnd", [&] { return SplCheckEnd(&block.param); }, 0, 0},
        {"SplClearWordList", [&] { return SplClearWordList(&block.param, 0); }, 0, 0},
    };
    for (const auto& c : cases) {
        // The 99 would stay if a call did not set the status, which also tests the calls that
        // succeed with 0.
        block.param.status = 99;
        EXPECT_EQ(c.call(), c.result) << c.entry;
        EXPECT_EQ(block.param.status, c.status) << c.entry;
    }
}

}  // namespace
}  // namespace zmprf::spell
