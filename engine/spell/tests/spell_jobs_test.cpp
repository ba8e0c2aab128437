// The dictionary jobs: registering and deleting words with block splits, the optimisation, the enumeration,
// the text and dictionary imports with their failure report, and the creation of a user dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_edit_store.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_jobs.h"
#include "engine/spell/spell_word_list_file.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"
#include "spell_test_support.h"

namespace zmprf::spell {
namespace {

using namespace testing;

// A parameter block with the two system dictionaries open, for the presence test of the edit jobs.
struct Query {
    // The block keeps raw pointers into the arrays below it, so a Query must stay where it was
    // built: a copy or a move would leave param pointing into the old object.
    SplParam param;
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer] = {};
    Query(const std::string& english, const std::string& names) {
        for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
        param.word = word;
        // Slot 6 takes the English words dictionary and slot 7 the names dictionary; the fixture
        // relies on this order when it expects kJobInEnglish for "apple" and kJobInNames for
        // "Tokyo".
        std::snprintf(paths[6], kSplPathBuffer, "%s", english.c_str());
        std::snprintf(paths[7], kSplPathBuffer, "%s", names.c_str());
    }
    // Runs in the destructor because a failed ASSERT returns from the test at once, and a call at
    // the end of the test body would then be skipped.
    ~Query() { SplCheckTerm(&param); }
};

// A job block with its word buffer.
struct Job {
    // As in Query, param points into this object (the word buffer and the characters of the three
    // strings), so a Job is built in place and not copied. The strings own the text for as long as
    // the job may read it.
    SplDicParam param;
    char word[kSplWordBuffer] = {};
    std::string dictionary, source, log;
    explicit Job(const std::string& path) : dictionary(path) {
        param.dictionaryPath = dictionary.c_str();
        param.word = word;
    }
    // Reached by jobs that never opened, failed to start or were already closed, as well as by
    // those a failed ASSERT leaves open.
    ~Job() { SplAbandonJob(&param); }
    // Writes into the buffer whose address param already holds, so setting a new word needs no
    // change to param. Text longer than the buffer is cut and still terminated.
    void setWord(const std::string& w) { std::snprintf(word, sizeof word, "%s", w.c_str()); }
    void setSource(const std::string& path) {
        source = path;
        param.sourcePath = source.c_str();
    }
    // The tests use mode 1 for a new report and mode 2 to append to an existing one; mode 0 goes
    // with an empty path where no report is wanted.
    void setLog(const std::string& path, uint16_t mode) {
        log = path;
        param.logPath = log.c_str();
        param.logMode = mode;
    }
};

// Distinct lower-case words from a fixed sequence: none of them is an English word of the test dictionaries.
std::vector<std::string> generatedWords(std::size_t count) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    // The fixed seed gives the same words in the same order on every run, so a failure at a given
    // word can be repeated.
    uint32_t x = 12345;
    while (words.size() < count) {
        x = x * 1103515245u + 12345u;
        // The shared first letter crowds the words into one narrow stretch of the dictionary's
        // order, which fills blocks and brings on splits much sooner than evenly spread words
        // would.
        std::string w = "q";
        // The remainder is 0 to 6, so 4 to 10 letters follow the "q" and a word has 5 to 11 in
        // all, well under the 64-letter limit.
        const std::size_t length = 4 + (x >> 8) % 7;
        // Letters come from a second generator seeded by x, so the length of one word does not
        // shift the sequence that starts the next. Its higher bits are used because the low bits
        // of such a generator repeat after short periods.
        uint32_t y = x;
        for (std::size_t i = 0; i < length; ++i) {
            y = y * 1664525u + 1013904223u;
            w += static_cast<char>('a' + (y >> 16) % 26);
        }
        // A repeated word is dropped and the loop draws again, so the result has exactly count
        // distinct words. They stay in drawing order, not sorted; tests that compare with a
        // listing sort them first.
        if (seen.insert(w).second) words.push_back(w);
    }
    return words;
}

// Lists a dictionary through the enumeration job, from start onwards. The tests pass mask 2 for
// the words the user registered and mask 4 for system words marked as deleted.
std::vector<std::string> enumerate(const std::string& path, uint16_t mask, const std::string& start = {}) {
    Job job(path);
    job.param.mode = mask;
    job.setWord(start);
    std::vector<std::string> words;
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a vector.
    EXPECT_EQ(SplGetWordOpen(&job.param), 0) << job.param.status;
    int seek = SplGetWordSeek(&job.param);
    // Other seek results mean there is nothing to walk and the list stays empty; a start after the
    // last word, for instance, gives 3.
    if (seek == 0 || seek == 1) {
        // A result of 0 puts a word in the job's buffer, 2 ends the list and -1 is an error that
        // must leave the loop. Any other result yields no word and the loop simply asks again.
        for (int r; (r = SplGetWordNext(&job.param)) != 2;) {
            EXPECT_NE(r, -1);
            if (r == -1) break;
            if (r == 0) words.push_back(job.word);
        }
    }
    SplGetWordClose(&job.param);
    return words;
}

class SpellJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        englishPath = folder.write(
            "ZMENG2.DSS", buildImage(DictionaryKind::english, {valid("apple"), valid("banana"), valid("cherry")}));
        namesPath = folder.write("ZMJPNNM.DSS", buildImage(DictionaryKind::names, {valid("Tokyo"), valid("Osaka")}));
        userPath = folder.write("USER.DSS", newUserDictionaryImage("user"));
        // The system dictionaries must be written before this call, since query was constructed
        // with paths to files that did not exist yet. A fatal failure here makes the framework
        // skip the test body.
        ASSERT_EQ(SplOpenSystemDic(&query.param), 0) << query.param.status;
    }
    // A refused word returns -1 and leaves its reason in job.param.status. The system dictionaries
    // opened in query are what the word is checked against.
    int append(Job& job, const std::string& word) {
        job.setWord(word);
        return SplEditDicAppendWord(&job.param, &query.param);
    }
    int remove(Job& job, const std::string& word) {
        job.setWord(word);
        return SplEditDicDeleteWord(&job.param, &query.param);
    }
    // Looks in the file itself rather than through a job, so a change that a job still holds in
    // memory is not seen here.
    bool userDictionaryHolds(const std::string& word) {
        SpellDictionary d;
        EXPECT_EQ(d.open(userPath, SpellDictionary::Mode::read), kCodeOk);
        SpellRecord record;
        if (d.findRecord(spellKeyOf(word), record) != kCodeOk) return false;
        // One key can lead to a record with several entries, so both the exact spelling and the
        // kind have to match; an entry of another kind for the same word does not count as
        // registered.
        for (const SpellEntry& e : record.entries)
            if (e.spelling == word && e.kind == kEntryUserValid) return true;
        return false;
    }
    std::string readAll(const std::string& path) {
        std::string bytes;
        ferro::platform::readFile(path, bytes);
        return bytes;
    }

    ferro::platform::testing::TempFolder folder;
    std::string englishPath, namesPath, userPath;
    // Declared after folder because its initialiser asks folder for paths. Members are destroyed
    // in reverse order, so the dictionaries are also closed before the temporary folder goes away.
    Query query{folder.file("ZMENG2.DSS"), folder.file("ZMJPNNM.DSS")};
};

TEST_F(SpellJobsTest, RegisterAndDeleteFollowTheSystemDictionaries) {
    Job job(userPath);
    ASSERT_EQ(SplEditDicOpen(&job.param), 0) << job.param.status;
    EXPECT_EQ(append(job, "don't"), 0);
    // Spellings that differ in case are separate words, so both go in; the exact repeat that
    // follows is refused.
    EXPECT_EQ(append(job, "Don't"), 0);
    EXPECT_EQ(append(job, "don't"), -1);
    EXPECT_EQ(job.param.status, kJobRegistered);
    // A word of the English words dictionary: refused, deleted (invalidated), registered again.
    EXPECT_EQ(append(job, "apple"), -1);
    EXPECT_EQ(job.param.status, kJobInEnglish);
    EXPECT_EQ(append(job, "Tokyo"), -1);
    EXPECT_EQ(job.param.status, kJobInNames);
    // The user dictionary does not hold "apple", so deleting it records that the system word is no
    // longer accepted. That record is what mask 4 lists, and a second delete finds it already
    // there.
    EXPECT_EQ(remove(job, "apple"), 0);
    EXPECT_EQ(remove(job, "apple"), -1);
    EXPECT_EQ(job.param.status, kJobAlreadyDeleted);
    // The job's changes are in the file once it closes.
    EXPECT_TRUE(enumerate(userPath, 4).empty());
    ASSERT_EQ(SplEditDicClose(&job.param), 0);
    EXPECT_EQ(enumerate(userPath, 4), (std::vector<std::string>{"apple"}));
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    // Registering a deleted system word just lifts the deletion: afterwards mask 4 lists nothing,
    // and the mask 2 listing further down does not contain "apple" either.
    EXPECT_EQ(append(job, "apple"), 0);
    ASSERT_EQ(SplEditDicClose(&job.param), 0);
    EXPECT_TRUE(enumerate(userPath, 4).empty());
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    EXPECT_EQ(remove(job, "nowhere"), -1);
    EXPECT_EQ(job.param.status, kJobNotInDictionary);
    // Words that cannot be registered.
    EXPECT_EQ(append(job, std::string(65, 'a')), -1);
    EXPECT_EQ(job.param.status, kJobTooLong);
    EXPECT_EQ(append(job, "a--b"), -1);
    EXPECT_EQ(job.param.status, kJobBadChar);
    SplEditDicClose(&job.param);
    EXPECT_EQ(enumerate(userPath, 2), (std::vector<std::string>{"Don't", "don't"}));
    EXPECT_TRUE(userDictionaryHolds("Don't"));
    // Without a job.
    Job none(userPath);
    EXPECT_EQ(append(none, "word"), -1);
    EXPECT_EQ(none.param.status, kJobNoJob);
}

// 10,000 words go into a new user dictionary (its blocks split many times), half of them are deleted, the
// dictionary is optimised and the rest are listed back in order.
TEST_F(SpellJobsTest, TenThousandWordsSplitDeleteOptimiseEnumerate) {
    const std::vector<std::string> words = generatedWords(10000);
    Job job(userPath);
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    for (const std::string& w : words) ASSERT_EQ(append(job, w), 0) << w << " status " << job.param.status;
    std::size_t blocks = 0;
    {
        EditableDictionary d;
        ASSERT_EQ(d.open(userPath, EditableDictionary::Mode::read), kCodeOk);
        blocks = d.blockCount();
        // The physical chain: every block once, in ascending offsets, none overlapping the next.
        std::size_t b = d.headBlock(), visited = 0, lastEnd = d.dataStart();
        while (b != d.blockCount()) {
            const DirectoryEntry& e = d.entry(b);
            EXPECT_GE(e.offset, lastEnd) << b;
            lastEnd = e.offset + e.trieBytes + e.heapBytes + e.freeBytes;
            // Stops the walk if the links form a loop, which would otherwise hang the test.
            ASSERT_LT(++visited, 600u);
            b = e.next;
        }
        EXPECT_EQ(visited, blocks);
        // The end mark's offset is the file size, so these two checks together show that the last
        // block ends inside the file.
        EXPECT_LE(lastEnd, d.entry(blocks).offset);
        EXPECT_EQ(d.entry(blocks).offset, d.fileSize());
    }
    EXPECT_GT(blocks, 27u);  // blocks were split
    std::set<std::string> kept;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Even positions are deleted, so words[0] is gone and 5,000 words remain. The set sorts
        // them by bytes, which for lower-case words is the order the enumeration is expected to
        // give.
        if (i % 2 == 0) {
            ASSERT_EQ(remove(job, words[i]), 0) << words[i];
        } else {
            kept.insert(words[i]);
        }
    }
    SplEditDicClose(&job.param);
    // Measured after the close, because closing writes the job's pending changes and the file is
    // not final before that.
    const std::size_t sizeBefore = std::filesystem::file_size(userPath);

    Job optimise(userPath);
    ASSERT_EQ(SplOptimizeDicStart(&optimise.param), 0);
    int r;
    uint16_t lastPercent = 0;
    // A step returns 1 while work remains and 0 when done; the percentage may stand still between
    // steps but must not fall.
    while ((r = SplOptimizeDicNext(&optimise.param)) == 1) {
        EXPECT_GE(optimise.param.percent, lastPercent);
        lastPercent = optimise.param.percent;
    }
    ASSERT_EQ(r, 0) << optimise.param.status;
    EXPECT_EQ(optimise.param.percent, 100);
    ASSERT_EQ(SplOptimizeDicEnd(&optimise.param), 0);
    EXPECT_LT(std::filesystem::file_size(userPath), sizeBefore);

    const std::vector<std::string> listed = enumerate(userPath, 2);
    EXPECT_EQ(listed, std::vector<std::string>(kept.begin(), kept.end()));
    EXPECT_TRUE(userDictionaryHolds(*kept.begin()));
    EXPECT_FALSE(userDictionaryHolds(words[0]));
    // Starting at a word lists it and the ones after it; a start after every word lists nothing.
    const std::string middle = *std::next(kept.begin(), 2500);
    // Position 2,500 of the 5,000 kept words has 2,499 after it, so a list that includes the start
    // word has 2,500.
    EXPECT_EQ(enumerate(userPath, 2, middle).front(), middle);
    EXPECT_EQ(enumerate(userPath, 2, middle).size(), 2500u);
    Job late(userPath);
    late.param.mode = 2;
    late.setWord("zzzzzzzz");
    ASSERT_EQ(SplGetWordOpen(&late.param), 0);
    EXPECT_EQ(SplGetWordSeek(&late.param), 3);
    SplGetWordClose(&late.param);
}

TEST_F(SpellJobsTest, OptimisingANewDictionaryKeepsItsBlocks) {
    Job job(userPath);
    ASSERT_EQ(SplOptimizeDicStart(&job.param), 0);
    while (SplOptimizeDicNext(&job.param) == 1) {}
    ASSERT_EQ(SplOptimizeDicEnd(&job.param), 0);
    // Nothing can be reclaimed from a new dictionary, so the result must equal the original image
    // byte for byte, not merely list the same words.
    EXPECT_EQ(readAll(userPath), newUserDictionaryImage("user"));
}

// A split that fails leaves the file exactly as it was, and the job goes on.
TEST_F(SpellJobsTest, FailedSplitLeavesTheDictionaryAsItWas) {
    Job job(userPath);
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    const std::vector<std::string> words = generatedWords(3000);
    std::size_t i = 0;
    std::string before;
    bool failedOnce = false;
    // Let the image writer of splits fail: every word up to the first split goes in, that word fails.
    testing::setImageWriter([&](const std::string&, std::string_view) {
        failedOnce = true;
        return ENOSPC;
    });
    for (; i < words.size(); ++i) {
        // Read again before each word, so that when the loop stops this is the file just before
        // the refused word, and i is that word's position.
        before = readAll(userPath);
        if (append(job, words[i]) != 0) break;
    }
    // Restored before the first ASSERT, since a fatal failure would return and leave the failing
    // writer in place for later tests.
    testing::setImageWriter({});
    ASSERT_TRUE(failedOnce);
    ASSERT_LT(i, words.size());
    EXPECT_EQ(job.param.status, kJobDiskFull);
    EXPECT_EQ(readAll(userPath), before);
    // The same word goes in once splits can be written; every earlier word is still there.
    ASSERT_EQ(append(job, words[i]), 0) << job.param.status;
    SplEditDicClose(&job.param);
    const std::vector<std::string> listed = enumerate(userPath, 2);
    // Positions 0 to i are now in, which makes i + 1 words. The loop below samples every 97th of
    // them in the file, to keep the check short.
    EXPECT_EQ(listed.size(), i + 1);
    for (std::size_t k = 0; k <= i; k += 97) EXPECT_TRUE(userDictionaryHolds(words[k])) << words[k];
}

// A block whose words all share their first eight letters cannot be split: status 16, nothing changed.
TEST_F(SpellJobsTest, BlockThatCannotBeSplitReportsItAndKeepsItsWords) {
    Job job(userPath);
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    std::size_t registered = 0;
    std::string before;
    for (int i = 0;; ++i) {
        before = readAll(userPath);
        // The number makes the words distinct, but it comes after the eight shared letters and so
        // gives a split nothing to divide on: "mmmmmmmm0x", "mmmmmmmm1x" and so on.
        std::string w = "mmmmmmmm" + std::to_string(i) + "x";
        if (append(job, w) != 0) break;
        ++registered;
        // The loop has no end condition of its own, so this bound fails the test if the block is
        // never reported full.
        ASSERT_LT(i, 5000);
    }
    EXPECT_EQ(job.param.status, kJobBlockFull);
    EXPECT_EQ(readAll(userPath), before);
    SplEditDicClose(&job.param);
    EXPECT_EQ(enumerate(userPath, 2).size(), registered);
}

// A change whose write fails is undone: the file stays as it was.
TEST_F(SpellJobsTest, FailedWriteBackRestoresTheBlock) {
    {
        Job job(userPath);
        ASSERT_EQ(SplEditDicOpen(&job.param), 0);
        ASSERT_EQ(append(job, "first"), 0);
        ASSERT_EQ(SplEditDicClose(&job.param), 0);
    }
    const std::string before = readAll(userPath);
    {
        Job job(userPath);
        ASSERT_EQ(SplEditDicOpen(&job.param), 0);
        // Succeeds because the change is held in memory at this point; the write, and so the
        // failure, comes with the close.
        EXPECT_EQ(append(job, "second"), 0);
        testing::failCommitsFrom(1);
        EXPECT_EQ(SplEditDicClose(&job.param), -1);
        // The setting is shared by the whole process, so it is cleared before anything else is
        // written. Here 1 makes commits fail and 0 lets them through.
        testing::failCommitsFrom(0);
        EXPECT_EQ(job.param.status, kJobDiskFull);
        EXPECT_EQ(readAll(userPath), before);
    }
    Job job(userPath);
    ASSERT_EQ(SplEditDicOpen(&job.param), 0);
    EXPECT_EQ(append(job, "second"), 0);
    EXPECT_EQ(SplEditDicClose(&job.param), 0);
    EXPECT_EQ(enumerate(userPath, 2), (std::vector<std::string>{"first", "second"}));
}

// An update job holds its dictionary alone; a second one waits until the first has closed.
TEST_F(SpellJobsTest, OneUpdatingJobAtATimePerDictionary) {
    Job first(userPath), second(userPath);
    ASSERT_EQ(SplEditDicOpen(&first.param), 0);
    EXPECT_EQ(SplOptimizeDicStart(&second.param), -1);
    EXPECT_EQ(second.param.stage, 1);
    EXPECT_EQ(second.param.status, sessionStatusOf(kCodeSharing));
    EXPECT_EQ(enumerate(userPath, 2).size(), 0u);  // reading is not refused
    SplEditDicClose(&first.param);
    // The refused start left nothing behind in the parameter block, so the same block can be used
    // again once the first job has closed.
    EXPECT_EQ(SplOptimizeDicStart(&second.param), 0);
    SplOptimizeDicEnd(&second.param);
}

TEST_F(SpellJobsTest, ProtectedOrSystemDictionariesAreNotEdited) {
    Job system(englishPath);
    EXPECT_EQ(SplEditDicOpen(&system.param), -1);
    EXPECT_EQ(system.param.stage, 1);
    EXPECT_EQ(system.param.status, sessionStatusOf(kCodeNotUpdatable));
    // A failed open leaves no job behind, so there is nothing for the caller to close.
    EXPECT_EQ(system.param.job, nullptr);
    std::string image = newUserDictionaryImage("locked");
    // Setting this one byte of an otherwise valid user dictionary is enough to have it refused for
    // updating.
    image[kLayoutOffset + 94] = 1;
    Job locked(folder.write("LOCKED.DSS", image));
    EXPECT_EQ(SplOptimizeDicStart(&locked.param), -1);
    EXPECT_EQ(locked.param.status, sessionStatusOf(kCodeNotUpdatable));
}

// ---- Creating a user dictionary ----

TEST_F(SpellJobsTest, CreatesAnEmptyUserDictionary) {
    SplParam param;
    std::string path = folder.file("NEW.DSS");
    // Longer than the 64-byte title field, to show that the title is cut to 63 characters and a
    // zero byte.
    std::string title(70, 't');
    param.newDictionaryPath = path.data();
    param.newDictionaryTitle = title.data();
    param.protectedFlag = 1;
    ASSERT_EQ(SplCreateUserDic(&param), 0);
    const std::string image = readAll(path);
    EXPECT_EQ(image.size(), 29440u);
    EXPECT_EQ(image.substr(8, 8), std::string("ZMENG2U\x7F", 8));
    EXPECT_EQ(image.substr(64, 64), std::string(63, 't') + '\0');
    EXPECT_TRUE(enumerate(path, 2).empty());
    // Over an existing file: replaced.
    param.protectedFlag = 0;
    title = "second";
    param.newDictionaryTitle = title.data();
    ASSERT_EQ(SplCreateUserDic(&param), 0);
    EXPECT_EQ(readAll(path), newUserDictionaryImage("second"));
    // Bad paths create nothing.
    for (std::string bad : {folder.path().string(), folder.file("NUL.DSS"), folder.file("missing/X.DSS")}) {
        param.newDictionaryPath = bad.data();
        EXPECT_EQ(SplCreateUserDic(&param), -1) << bad;
        EXPECT_EQ(param.status, 1) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("NUL.DSS")));
}

// ---- Word-list files and the failure report ----

std::string sjis(const char16_t* text) { return ferro::platform::toCp932(text); }

TEST(SpellWordListFile, HeaderLines) {
    // Versions 1 and 2 are accepted in either case and with either line ending. Version 3 gets its
    // own code, apart from text with no header, and an empty file counts as a read failure.
    EXPECT_EQ(readSpellListHeader("!!SPELL1\r\nword"), 0);
    EXPECT_EQ(readSpellListHeader("!!spell2\n"), 0);
    EXPECT_EQ(readSpellListHeader("!!SPELL3\n"), kCodeListVersion);
    EXPECT_EQ(readSpellListHeader("word\n"), kCodeNotWordList);
    EXPECT_EQ(readSpellListHeader(""), kCodeReadWrite);
}

TEST(SpellWordListFile, LinesInEveryEndingCommentsAndCutLines) {
    ferro::platform::testing::TempFolder folder;
    // Covers all three line endings, a control character that is dropped from "four", an empty
    // line and a comment that are skipped, and a 200-letter line cut to 127 with code 14. The 0x1A
    // byte ends the list, so "after" is not read. It stands in a separate literal because its
    // first letters would otherwise be taken as part of the hexadecimal escape.
    const std::string path = folder.write("LIST.TXT", "!!SPELL2\r\none\r\ntwo\nthree\rfo\x01ur\n\n!!comment\r\n" +
                                                          std::string(200, 'x') + "\nlast\x1A" + "after");
    SpellWordListReader reader;
    ASSERT_EQ(reader.open(path), 0);
    std::vector<std::pair<std::string, int>> lines;
    std::string word;
    bool end = false;
    for (int guard = 0; guard < 20; ++guard) {
        const int code = reader.readWord(word, end);
        // Tested before storing, because the call that reports the end brings no word.
        if (end) break;
        lines.emplace_back(word, code);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"one", 0}, {"two", 0}, {"three", 0}, {"four", 0}, {std::string(127, 'x'), 14}, {"last", 0}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(reader.open(folder.file("MISSING.TXT")), kCodeListNotFound);
    EXPECT_EQ(reader.open(folder.write("WORDS.TXT", "word\n")), kCodeNotWordList);
}

// A word list with words that cannot be registered: the import goes on, and the report names each failure.
TEST_F(SpellJobsTest, ImportTextReportsTheWordsThatFailed) {
    {
        Job job(userPath);
        ASSERT_EQ(SplEditDicOpen(&job.param), 0);
        ASSERT_EQ(append(job, "already"), 0);
        SplEditDicClose(&job.param);
    }
    // Seven words: "alpha" and "omega" go in, and the five between them fail for five different
    // reasons, which gives the counts 2 and 5 below.
    const std::string list = folder.write("LIST.TXT", "!!SPELL2\r\nalpha\r\n" + std::string(200, 'y') +
                                                          "\r\nbad(word\r\nalready\r\napple\r\nTokyo\r\nomega\r\n");
    Job job(userPath);
    job.setSource(list);
    job.setLog(folder.file("REPORT.TXT"), 1);
    ASSERT_EQ(SplImportTextStart(&job.param), 0) << job.param.status << " stage " << job.param.stage;
    int r;
    while ((r = SplImportTextNext(&job.param, &query.param)) == 1) {}
    ASSERT_EQ(r, 0) << job.param.status;
    EXPECT_EQ(job.param.percent, 100);
    ASSERT_EQ(SplImportTextEnd(&job.param), 0);
    EXPECT_EQ(job.param.succeededCount, 2u);
    EXPECT_EQ(job.param.failedCount, 5u);
    EXPECT_EQ(enumerate(userPath, 2), (std::vector<std::string>{"alpha", "already", "omega"}));

    const std::string report = readAll(folder.file("REPORT.TXT"));
    const std::string expectedStart = "!!SPELL2\r\n" + sjis(u"!!一括登録;未登録語ファイル") + "\r\n" +
                                      sjis(u"!!対象辞書;") + userPath + "\r\n" + sjis(u"!!単語ファイル;") + list +
                                      "\r\n" + sjis(u"!!出力日時;");
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    // The output time stands between the two expected parts and changes with each run, so the
    // start and the end of the report are compared separately.
    const std::string expectedBody =
        "\r\n\r\n" + std::string(127, 'y') + "\r\n!!" + sjis(u"登録できる単語は６４文字までです") +
        "\r\nbad(word\r\n!!" + sjis(u"単語が不適切です") + "\r\nalready\r\n!!" + sjis(u"すでに登録されています") +
        "\r\napple\r\n!!" + sjis(u"英単語辞書に登録されています") + "\r\nTokyo\r\n!!" +
        sjis(u"日本語名称辞書に登録されています") + "\r\n!!5" + sjis(u" 語登録できませんでした") + "\r\n\r\n";
    // Fatal because the subtraction below is unsigned and would wrap around for a report shorter
    // than the expected text.
    ASSERT_GE(report.size(), expectedBody.size());
    EXPECT_EQ(report.substr(report.size() - expectedBody.size()), expectedBody);
}

TEST_F(SpellJobsTest, ImportTextStartFailuresNameTheirStage) {
    const std::string list = folder.write("LIST.TXT", "!!SPELL2\r\nword\r\n");
    struct Case {
        std::string source, log;
        uint16_t logMode, stage, status;
    };
    // Stage 2 goes with the word list and stage 3 with a report that cannot be created. A report
    // path equal to the list or to the dictionary is refused with status 2, at stage 2 and stage 1
    // respectively, before either file could be overwritten.
    const std::vector<Case> cases = {
        {folder.file("NONE.TXT"), "", 0, 2, 24},
        {folder.write("PLAIN.TXT", "word\n"), "", 0, 2, 25},
        {folder.write("V3.TXT", "!!SPELL3\n"), "", 0, 2, 26},
        {userPath, "", 0, 2, 25},
        {list, list, 1, 2, 2},
        {list, userPath, 1, 1, 2},
        {list, folder.file("no/REPORT.TXT"), 1, 3, 1},
    };
    for (const Case& c : cases) {
        Job job(userPath);
        job.setSource(c.source);
        job.setLog(c.log, c.logMode);
        EXPECT_EQ(SplImportTextStart(&job.param), -1) << c.source;
        EXPECT_EQ(job.param.stage, c.stage) << c.source << " " << c.log;
        EXPECT_EQ(job.param.status, c.status) << c.source << " " << c.log;
        EXPECT_EQ(job.param.job, nullptr);
    }
    // None of the failed starts may have touched the dictionary, even where it was named as the
    // source or the report.
    EXPECT_EQ(readAll(userPath), newUserDictionaryImage("user"));
}

TEST_F(SpellJobsTest, ReportWithoutFailuresAndAppendedOverItsEndByte) {
    const std::string reportPath = folder.write("REPORT.TXT", "old\r\n\x1A");
    // The first run registers two words and the second has an empty list, so the two reports end
    // with different closing lines in the same file.
    for (const std::string& words : {std::string("one\r\ntwo\r\n"), std::string()}) {
        Job job(userPath);
        job.setSource(folder.write("LIST.TXT", "!!SPELL2\r\n" + words));
        job.setLog(reportPath, 2);
        ASSERT_EQ(SplImportTextStart(&job.param), 0) << job.param.status;
        while (SplImportTextNext(&job.param, &query.param) == 1) {}
        ASSERT_EQ(SplImportTextEnd(&job.param), 0);
    }
    const std::string report = readAll(reportPath);
    EXPECT_EQ(report.substr(0, 15), "old\r\n!!SPELL2\r\n");
    EXPECT_EQ(report.find('\x1A'), std::string::npos);
    EXPECT_NE(report.find("!!" + sjis(u"未登録単語はありません") + "\r\n\r\n!!SPELL2"), std::string::npos);
    // The 6 is the two exclamation marks plus the two line ends around the message.
    EXPECT_EQ(report.substr(report.size() - 6 - sjis(u"対象単語はありません").size()),
              "!!" + sjis(u"対象単語はありません") + "\r\n\r\n");
}

// An import writes the dictionary every 256 words and at its end. When a write fails (a full disk), the words it
// held are counted and reported as failures, never as registered, and the file keeps what the writes before held.
TEST_F(SpellJobsTest, AnImportWhoseWriteFailsCountsItsWordsAsFailed) {
    std::string list = "!!SPELL2\r\n";
    const std::vector<std::string> words = generatedWords(300);
    for (const std::string& w : words) list += w + "\r\n";
    Job job(userPath);
    job.setSource(folder.write("LIST.TXT", list));
    job.setLog(folder.file("REPORT.TXT"), 1);
    ASSERT_EQ(SplImportTextStart(&job.param), 0);
    // Goes through the whole list, but the words since the last write are still in memory, so the
    // failure is set up before the End call that writes them.
    while (SplImportTextNext(&job.param, &query.param) == 1) {}
    const std::size_t written = enumerate(userPath, 2).size();  // the first 256 words, or a split's write
    EXPECT_GE(written, 256u);
    EXPECT_LT(written, words.size());
    testing::failCommitsFrom(1);
    EXPECT_EQ(SplImportTextEnd(&job.param), -1);
    testing::failCommitsFrom(0);
    EXPECT_EQ(job.param.status, kJobDiskFull);
    EXPECT_EQ(job.param.succeededCount, written);
    // If 256 words were written, the other 44 of the 300 move to the failures although they had
    // been accepted one by one.
    EXPECT_EQ(job.param.failedCount, words.size() - written);
    EXPECT_EQ(enumerate(userPath, 2).size(), written);
    const std::string report = readAll(folder.file("REPORT.TXT"));
    // The last word was accepted when it was read, so its place in the report shows that words
    // lost in the final write are named too.
    EXPECT_NE(report.find(words.back() + "\r\n!!"), std::string::npos);
}

// A long import shows its progress after every word and can be stopped between words: what was registered
// stays, the dictionary stays usable, and the report is closed.
TEST_F(SpellJobsTest, LongImportShowsProgressAndCanBeStopped) {
    std::string list = "!!SPELL2\r\n";
    const std::vector<std::string> words = generatedWords(400);
    for (const std::string& w : words) list += w + "\r\n";
    Job job(userPath);
    job.setSource(folder.write("LIST.TXT", list));
    job.setLog(folder.file("REPORT.TXT"), 1);
    ASSERT_EQ(SplImportTextStart(&job.param), 0);
    std::vector<uint16_t> percents;
    while (SplImportTextNext(&job.param, &query.param) == 1) {
        percents.push_back(job.param.percent);
        if (job.param.percent >= 50) break;  // the user cancels
    }
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.back(), 50);
    EXPECT_LT(percents.front(), 5);
    const uint32_t done = job.param.succeededCount;
    // Half of 400 words is 200; the margin allows for how the percentage is measured and rounded.
    EXPECT_NEAR(done, 200u, 10u);
    ASSERT_EQ(SplImportTextEnd(&job.param), 0);
    EXPECT_EQ(job.param.job, nullptr);
    // The words registered since the last write reach the file through the End call, so a stopped
    // import keeps as many as it counted.
    EXPECT_EQ(enumerate(userPath, 2).size(), done);
    // Optimisation stopped halfway: only closes, the dictionary still lists every word.
    Job optimise(userPath);
    ASSERT_EQ(SplOptimizeDicStart(&optimise.param), 0);
    while (SplOptimizeDicNext(&optimise.param) == 1 && optimise.param.percent < 50) {}
    EXPECT_LT(optimise.param.percent, 100);
    ASSERT_EQ(SplOptimizeDicEnd(&optimise.param), 0);
    EXPECT_EQ(enumerate(userPath, 2).size(), done);
}

TEST_F(SpellJobsTest, ImportDictionaryTakesTheUserRegisteredWords) {
    const std::string otherPath = folder.write("OTHER.DSS", newUserDictionaryImage("other"));
    {
        Job job(otherPath);
        ASSERT_EQ(SplEditDicOpen(&job.param), 0);
        for (const char* w : {"zeta", "eta", "already"}) ASSERT_EQ(append(job, w), 0);
        // "banana" is in the English dictionary, so this leaves a deletion record in the source.
        // It appears in neither count later: "zeta" and "eta" succeed, "already" fails.
        ASSERT_EQ(remove(job, "banana"), 0);  // an invalidation is not imported
        SplEditDicClose(&job.param);
        Job target(userPath);
        ASSERT_EQ(SplEditDicOpen(&target.param), 0);
        ASSERT_EQ(append(target, "already"), 0);
        SplEditDicClose(&target.param);
    }
    Job job(userPath);
    job.setSource(otherPath);
    job.setLog(folder.file("MERGE.TXT"), 1);
    ASSERT_EQ(SplImportDicStart(&job.param), 0) << job.param.status;
    int r;
    while ((r = SplImportDicNext(&job.param, &query.param)) == 1) {}
    ASSERT_EQ(r, 0) << job.param.status;
    ASSERT_EQ(SplImportDicEnd(&job.param), 0);
    EXPECT_EQ(job.param.succeededCount, 2u);
    EXPECT_EQ(job.param.failedCount, 1u);
    EXPECT_EQ(enumerate(userPath, 2), (std::vector<std::string>{"already", "eta", "zeta"}));
    EXPECT_TRUE(enumerate(userPath, 4).empty());
    const std::string report = readAll(folder.file("MERGE.TXT"));
    EXPECT_NE(report.find(sjis(u"!!辞書マージ;未登録語ファイル")), std::string::npos);
    EXPECT_NE(report.find("already\r\n!!" + sjis(u"すでに登録されています")), std::string::npos);
}

}  // namespace
}  // namespace zmprf::spell
