// The homophone rule on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes and phrases, the co-occurrence library answers
// from the dictionary compiled from data/cooccurrence/examples.tsv, the rule reports.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/foundation/engine_files.h"

#include "homophone_fixture.h"
#include "outside/kelvis/cooccurrence_dictionary.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"

namespace zmprf::homophonetest {
namespace {

// The engine's code is linked into this test program, so the folder where the engine looks for the co-occurrence
// library beside itself is the build's library folder (the loader's own search does not see the program's run
// path when a sanitizer runtime makes the call).
const bool kLibraryFolderSet = [] {
    if (const char* folder = std::getenv("FERROLINT_LIB_DIR")) setEngineModuleFolder(folder);
    return true;
}();

struct Case {
    const char* text;
    uint32_t option;
    const char* expected;  // the findings' dumps (see dumpWithComments); empty: no finding
};

constexpr const char* kIshi =
    "2+3 意思が | 同音語誤りの可能性があります | 意志が | 意思（意志-強い） | 意志が (「意志が強い」)";

const Case kCases[] = {
    // The written word without evidence, a homophone with it: 少なめ (1) and 多め (2) alike.
    {"彼は意思が強い。", 2, kIshi},
    {"彼は意思が強い。", 1, kIshi},
    {"会議で意義を唱えた。", 2,
     "3+3 意義を | 同音語誤りの可能性があります | 異議を | 意義（異議-唱える） | 異議を (「異議を唱えた」)"},
    // Evidence on both sides, from two examples.
    {"強い意思を持つ。", 1,
     "2+3 意思を | 同音語誤りの可能性があります | 意志を | 意思（強い-意志、意志-持つ） | 意志を "
     "(「強い意志」「意志を持つ」)"},
    {"彼の意志を確認する。", 2,
     "2+3 意志を | 同音語誤りの可能性があります | 意思を | 意志（意思-確認） | 意思を (「意思を確認する」)"},
    // The written word has its own evidence.
    {"意志が強い。", 2, ""},
    {"意思を確認する。", 2, ""},
    {"会議で異議を唱えた。", 2, ""},
    {"強い意志を持つ。", 2, ""},
    // は stands for が in both modes.
    {"意思は強い。", 2,
     "0+3 意思は | 同音語誤りの可能性があります | 意志は | 意思（意志-強い） | 意志は (「意志は強い」)"},
    {"意思は強い。", 1,
     "0+3 意思は | 同音語誤りの可能性があります | 意志は | 意思（意志-強い） | 意志は (「意志は強い」)"},
    // Clauses written in kana only are never examined.
    {"いしが強い。", 2, ""},
    {"イシが強い。", 2, ""},
    // Other modes leave the rule off; bit 8 (kana candidates) keeps the mode.
    {"彼は意思が強い。", 0, ""},
    {"彼は意思が強い。", 3, ""},
    {"彼は意思が強い。", 0x10, ""},
    {"彼は意思が強い。", 0x100, ""},
    {"彼は意思が強い。", 0x101, kIshi},
    // A word the dictionary does not know is never reported, whatever its neighbours.
    {"彼は腕が強い。", 2, ""},
    {"人事移動で大阪に転勤した。", 2,
     "2+3 移動で | 同音語誤りの可能性があります | 異動で | 移動（人事-異動） | 異動で (「人事異動」)"},
    // A な-adjective stem is examined like a noun.
    {"的確な人物を選ぶ。", 2,
     "0+3 的確な | 同音語誤りの可能性があります | 適格な | 的確（適格-人物） | 適格な (「適格な人物」)"},
    {"適格な人物を選ぶ。", 2, ""},
    // The evidence of a homophone's synonym group (機会がある for 時機, 官吏となる for 官僚) keeps no word from being
    // written as it is: 時期 of a time, 完了 of a task.
    {"窓口が混雑する時期はありますか。", 2, ""},
    {"窓口が混雑する時期はありますか。", 1, ""},
    {"これでインストールは完了となります。", 2, ""},
    {"責任を追求する。", 2,
     "3+4 追求する | 同音語誤りの可能性があります | 追及する | 追求（責任-追及） | 追及する (「責任を追及」)"},
};

TEST(HomophoneEndToEnd, RealSentences) {
    HomophoneEngine engine;
    for (const Case& c : kCases) EXPECT_EQ(engine.run(c.text, c.option), c.expected) << c.text;
}

// The dictionary checks as the engine reports them: a refused path leaves the rule's dictionary as it was
// and the facade keeps the result code and the dictionary-file identifier (12, the co-occurrence system
// dictionary; 22 its user dictionary).
TEST(HomophoneEndToEnd, DamagedOrMismatchedDictionariesAreRefusedWithTheirCodes) {
    ferro::platform::testing::TempFolder folder;
    std::string image;
    ASSERT_TRUE(ferro::platform::readFile(dataFolder() / "ZMPRF4AIT.DIC", image));
    std::string damaged = image;
    damaged[damaged.size() / 3] ^= 0x40;
    const std::string otherLevel = kelvis::buildDictionary(
        {{"\xB2\xBC", {{1, u"意志", {}, "", std::string("\x80\x00", 2)}}}}, kelvis::kKindSystem, 17);
    ASSERT_TRUE(ferro::platform::writeFileAtomic(folder.file("damaged.dic"), damaged));
    ASSERT_TRUE(ferro::platform::writeFileAtomic(folder.file("text.dic"), "意志が強い\n"));
    ASSERT_TRUE(ferro::platform::writeFileAtomic(folder.file("level.dic"), otherLevel));
    struct Refusal {
        int id;
        const char* file;
        uint32_t errorCode;
    };
    const Refusal refusals[] = {
        {12, "damaged.dic", 5},  // damaged contents: CheckDic code 8
        {12, "text.dic", 5},     // not a co-occurrence dictionary: code 10 (another format, no sharing violation)
        {12, "level.dic", 6},    // another format level: code 9
        {12, "missing.dic", 1},  // cannot be read: code 5
        {22, "damaged.dic", 5},
    };
    HomophoneEngine engine;
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(engine.engine().setDictionaryPath(r.id, ferro::platform::fromUtf8(folder.file(r.file)))) << r.file;
        EXPECT_EQ(engine.engine().getErrorCode(), r.errorCode) << r.file;
        EXPECT_EQ(engine.engine().getErrorId(), static_cast<uint32_t>(r.id)) << r.file;
    }
    // The system dictionary as the user dictionary is the wrong kind.
    EXPECT_FALSE(engine.engine().setDictionaryPath(22, dataFile("ZMPRF4AIT.DIC")));
    EXPECT_EQ(engine.engine().getErrorCode(), 5u);
    EXPECT_EQ(engine.run("彼は意思が強い。"), kIshi) << "the good dictionary stays in use";
}

// Without a co-occurrence system dictionary the rule cannot run: opening the engine fails with its code 20, a file
// the run needs that is not set (12), for the co-occurrence system dictionary (12).
TEST(HomophoneEndToEnd, NoDictionaryFailsTheRunWhenTheRuleIsOn) {
    HomophoneEngine engine(u"");
    EXPECT_EQ(engine.run("彼は意思が強い。", 2), "!12/12");
    EXPECT_EQ(engine.run("彼は意思が強い。", 0), "");
}

}  // namespace
}  // namespace zmprf::homophonetest
