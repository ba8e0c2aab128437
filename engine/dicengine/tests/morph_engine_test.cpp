// The morphological engine's dictionaries: validation of a dictionary for its key, the dictionary set of
// each command, the information tables, extension-dictionary flags, word and ignore-word lookups, and the
// translation of analyser errors.
#include <gtest/gtest.h>

#include "engine/dicstore/info_tables.h"
#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/exception.h"
#include "engine_fixture.h"

namespace zmprf::test {
namespace {

// One row of the check table. The name in `what` serves twice, as the trace of a failing row and
// as the name of the dictionary file written for it, so it must be usable as a file name. A row
// with code -1 leaves the message null because it is never compared.
struct CheckCase {
    const char* what;
    const char16_t* key;
    DictionaryPlan plan;
    int32_t code;  // -1: accepted
    const char16_t* message;
};

// The unchanged default plan is accepted under the user key, so a row that alters one field of it
// shows the answer to that field alone.
DictionaryPlan userSpec() { return DictionaryPlan{}; }
// Differs from the user plan only in file name and identifier. That is enough to have it refused
// as a user dictionary.
DictionaryPlan variantSpec() {
    DictionaryPlan plan;
    plan.fileName = "ZMPRFYR";
    plan.identifier = u"YURE";
    return plan;
}
// Version 3 is the one the system key accepts; version 1 is refused with code 9. The identifier
// decides the dictionary kind the engine reports after opening.
DictionaryPlan systemSpec(const std::u16string& identifier = u"STANDARD", uint32_t version = 3) {
    DictionaryPlan plan;
    plan.fileName = "ZMPRF4ST";
    plan.kind = morvane::kDicKindSystem;
    plan.identifier = identifier;
    plan.aplVersion = version;
    return plan;
}
// Takes the plan by value and alters that copy, so a table row can state its one deviation inside
// an initialiser.
template <class F>
DictionaryPlan changed(DictionaryPlan plan, F change) {
    change(plan);
    return plan;
}

TEST(DictionaryCheck, EachKeyTakesOnlyTheDictionariesMeantForIt) {
    const char16_t* user = kUserDictionaryKey;
    const char16_t* extension = u"校正用拡張辞書１";
    // The rows also fix which test reports first. The system file offered as user dictionary
    // carries version 3, which alone would give code 9, yet code 8 is expected: the kind is tested
    // before the version. In the reverse row the user file gets version 3, so that only its kind
    // is wrong for the system key.
    const CheckCase cases[] = {
        {"user dictionary", user, userSpec(), -1, nullptr},
        {"protected", user, changed(userSpec(), [](auto& s) { s.isProtected = true; }), 8,
         u"保護辞書はユーザー辞書として設定不可"},
        {"variant as user", user, variantSpec(), 8, u"表記ゆれ辞書はユーザー辞書として設定不可"},
        {"protected variant as extension", extension, changed(variantSpec(), [](auto& s) { s.isProtected = true; }), -1,
         nullptr},
        {"user with system version", user, changed(userSpec(), [](auto& s) { s.aplVersion = 3; }), 9,
         u"不正な辞書内部バージョン(0x3)"},
        {"system with user version", kSystemDictionaryKey, systemSpec(u"STANDARD", 1), 9,
         u"不正な辞書内部バージョン(0x1)"},
        {"system file as user", user, systemSpec(), 8, u"CMorph::lFuncExtra(CMORPH_FUNC_CHECK_DIC) 失敗"},
        {"user file as system", kSystemDictionaryKey, changed(userSpec(), [](auto& s) { s.aplVersion = 3; }), 8,
         u"CMorph::lFuncExtra(CMORPH_FUNC_CHECK_DIC) 失敗"},
        {"header id", user, changed(userSpec(), [](auto& s) { s.aplId = 0x11; }), 8, u"不正な辞書ID(0x11)"},
        {"header version", user, changed(userSpec(), [](auto& s) { s.headerVersion = 0x11; }), 9,
         u"不正な辞書バージョン(0x11)"},
        {"file kind", extension, changed(userSpec(), [](auto& s) { s.extName = u"TXT"; }), 8,
         u"不正なファイル種別大別(TXT)"},
        {"no application block", user, changed(userSpec(), [](auto& s) { s.withApplicationBlock = false; }), 25,
         u"校正用アプリテーブルヘッダの読み込み失敗"},
    };
    TempFolder folder;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each row, so no path accepted for an earlier row can be found when the
        // stored path is read below.
        MorphDictionaryEngine engine;
        const std::u16string path = writeDictionary(folder.file(std::string(c.what) + ".dic"), c.plan);
        if (c.code < 0) {
            EXPECT_TRUE(engine.setDictionaryPath(c.key, path));
            continue;
        }
        try {
            engine.setDictionaryPath(c.key, path);
            // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "accepted";
        } catch (const MorphException& e) {
            EXPECT_EQ(e.getCode(), c.code);
            EXPECT_EQ(e.latestMessage(), c.message);
            EXPECT_EQ(e.getKind(), 1);
        }
        std::u16string kept;
        engine.getDictionaryPath(c.key, kept);
        EXPECT_EQ(kept, u"");  // the refused path is not stored
    }
}

TEST(DictionaryCheck, PathsAndMissingFiles) {
    MorphDictionaryEngine engine;
    // An empty extension path is accepted untested; the user and system keys are tested even when empty.
    EXPECT_TRUE(engine.setDictionaryPath(u"校正用拡張辞書３", u""));
    EXPECT_THROW(engine.setDictionaryPath(kUserDictionaryKey, u""), MorphException);

    // 5 characters of "/tmp/", 248 letters and 4 of ".dic" make 257, one more than the length rule
    // lets through. All are ASCII, so UTF-16 units and bytes agree.
    const std::u16string tooLong = u"/tmp/" + std::u16string(248, u'a') + u".dic";  // 257 bytes
    ASSERT_EQ(tooLong.size(), 257u);
    try {
        engine.setDictionaryPath(kUserDictionaryKey, tooLong);
        FAIL() << "accepted";
    } catch (const MorphException& e) {
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_EQ(e.latestMessage(), u"辞書ファイルパス長(257)が長すぎる");
        EXPECT_EQ(e.getKeyName(), kUserDictionaryKey);
        EXPECT_EQ(e.getErrorId(), 2);
    }
    try {
        // Dropping the leading slash leaves a relative path of 256 bytes to a file that does not
        // exist. The call must still throw, but now from the attempt to open it.
        engine.setDictionaryPath(kUserDictionaryKey, tooLong.substr(1));  // 256 bytes pass the length rule
        FAIL() << "accepted";
    } catch (const MorphException& e) {
        EXPECT_NE(e.getCode(), 2);
        // The analyser's "cannot open" comes back translated, with the key.
        EXPECT_EQ(e.getCode(), 13);
        // rfind from position 0 is a prefix test: the dictionary number and the rest of the
        // message are left open.
        EXPECT_EQ(e.latestMessage().rfind(u"[Corvel Error] Code=3, DicNo=", 0), 0u);
        EXPECT_STREQ(e.getFunction(), "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::checkDictionary");
        EXPECT_EQ(e.getKeyName(), kUserDictionaryKey);
    }
}

// Configures a system, a user and a variant dictionary together. The tests then borrow an engine
// for a command and look at which of the three were opened and at what positions.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        manager.setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        manager.setPath(std::u16string(kUserDictionaryKey), writeDictionary(folder.file("user.dic"), userSpec()));
        // The identifier YURE is replaced here, so only the file name ZMPRFYR still marks this as
        // a variant dictionary. The selection must go by that name for the tests below to hold.
        manager.setPath(std::u16string(u"校正用拡張辞書１"),
                        writeDictionary(folder.file("variant.dic"),
                                        changed(variantSpec(), [](auto& s) { s.identifier = u"EXT"; })));
    }
    // The command decides which of the configured dictionaries are opened, so all paths must be
    // set before this call. The reference points into the engine lent by the manager and must not
    // be used once that engine is gone.
    MorphDicEngineImpl& borrow(const std::u16string& command) {
        auto* engine = dynamic_cast<MorphDictionaryEngine*>(manager.getDictionary(kMorphEngineName, command));
        return engine->impl();
    }
    // Members are destroyed in reverse order, so the manager goes before the folder that holds the
    // files it opened.
    TempFolder folder;
    DictionaryManager manager;
};

TEST_F(Selection, TheVariantCommandAnalysesWithVariantDictionariesOnly) {
    MorphDicEngineImpl& impl = borrow(u"表記ゆれコマンド");
    EXPECT_EQ(impl.analyser().nGetDicCnt(), 2);  // the variant dictionary and the system dictionary
    // -1 means that no user dictionary is open, although a user path is configured. The variant
    // dictionary takes position 0 and pushes the system dictionary to 1.
    EXPECT_EQ(impl.userDictionaryIndex, -1);
    EXPECT_EQ(impl.systemDictionaryIndex, 1);
    EXPECT_EQ(impl.commandFlags, 4u);
}

// The count of two is the same as for the variant command, so the indices are what tell the sets
// apart: the user dictionary is at 0 here and absent there.
TEST_F(Selection, OtherCommandsSkipVariantDictionaries) {
    for (const char16_t* command : {u"文体コマンド", u"括弧コマンド"}) {
        MorphDicEngineImpl& impl = borrow(command);
        EXPECT_EQ(impl.analyser().nGetDicCnt(), 2);  // user and system
        EXPECT_EQ(impl.userDictionaryIndex, 0);
        EXPECT_EQ(impl.systemDictionaryIndex, 1);
        EXPECT_EQ(impl.dictionaryKind, 2u);  // the system dictionary is "STANDARD"
    }
}

TEST(DictionaryTables, RegisteredTablesByNameAndTheirLoading) {
    MorphDictionaryEngine engine;
    // Before any dictionary is opened the tables exist, empty.
    auto* messages = dynamic_cast<TblInfoMessage*>(engine.getDictionaryTable(kMessageTableName));
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->messages.empty());
    // Kind 0 stands for no dictionary opened yet; an opened system dictionary gives 1 or 2.
    EXPECT_EQ(engine.getDictionaryKind(), 0u);
    try {
        engine.getDictionaryTable(u"メッセージ");
        FAIL() << "no exception";
    } catch (const MorphException& e) {
        EXPECT_EQ(e.getCode(), 24);
        EXPECT_EQ(e.latestMessage(), u"未知の辞書テーブルID(メッセージ)");
        // The same failure has code 24 from getCode and 2048 from getErrorCode, so the two numbers
        // are not interchangeable.
        EXPECT_EQ(e.getErrorCode(), 2048);
    }

    // The built system dictionary carries the message table.
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.open(u"文体コマンド");
    // This is the pointer taken before the open. Loading has to fill the registered table in
    // place, since a table object put in its stead would leave earlier callers with a stale
    // pointer.
    EXPECT_FALSE(messages->messages.empty());
    EXPECT_EQ(engine.getDictionaryKind(), 2u);
    engine.close();
}

TEST(DictionaryTables, KindFromTheIdentifierAndTablesByKind) {
    TempFolder folder;
    TblInfoKyuujiSinji forms;
    forms.sinjiMap[u'國'] = u'国';
    struct {
        const char16_t* identifier;
        uint32_t kind;
    } kinds[] = {{u"STANDARD", 2}, {u"STANDARDX", 1}, {u"", 1}, {u"standard", 1}};
    // Kind 2 needs exactly STANDARD. A longer name that begins with it, or the same letters in
    // lower case, gives 1, so neither a prefix test nor a caseless comparison would do.
    for (const auto& k : kinds) {
        DictionaryPlan plan = systemSpec(k.identifier);
        // The plan holds only the address of the table, which must therefore outlive the writing
        // of the dictionary.
        plan.tables = {&forms};
        plan.entries = {word("国", "クニ", 1)};
        MorphDictionaryEngine engine;
        engine.setDictionaryPath(kSystemDictionaryKey,
                                 writeDictionary(folder.file("system-" + u8(k.identifier) + ".dic"), plan));
        engine.open(u"文体コマンド");
        EXPECT_EQ(engine.getDictionaryKind(), k.kind) << u8(k.identifier);
        // Starts at 0, so the comparison below succeeds only if getSinji has written the new form.
        char16_t out = 0;
        EXPECT_TRUE(dynamic_cast<TblInfoKyuujiSinji*>(engine.getDictionaryTable(u"新字体・旧字体テーブル"))
                        ->getSinji(u'國', out));
        EXPECT_EQ(out, u'国');
        // A kind the directory lacks leaves its table empty.
        EXPECT_TRUE(dynamic_cast<TblInfoMessage*>(engine.getDictionaryTable(kMessageTableName))->messages.empty());
        engine.close();
    }
}

TEST(ExtensionDictionaries, WordsCarryThePositionBitInTheirVariantNumbers) {
    TempFolder folder;
    AddInfoYureNo variants;
    variants.setNumbers({5});
    AddInfoTangoID ids;
    ids.setNumbers({0x1234});
    DictionaryPlan extension;
    // The variant numbers go in under 4 and the word IDs under 3. The two lookups below each pick
    // their own kind of information from this one entry.
    extension.entries = {word("試験語", "シケンゴ", 1, {{4, {addInfoElement(variants)}}, {3, {addInfoElement(ids)}}})};
    DictionaryPlan other;
    // This dictionary has no entries. It is there to take the first extension position, so that
    // the word under test comes from the second one.
    other.fileName = "OTHER";

    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.setDictionaryPath(u"校正用拡張辞書１", writeDictionary(folder.file("first.dic"), other));
    engine.setDictionaryPath(u"校正用拡張辞書２", writeDictionary(folder.file("second.dic"), extension));
    engine.open(u"文体コマンド");
    // No user dictionary: the second extension dictionary (position 1) counts as position 2, bit 26.
    AddInfoYureNo found;
    EXPECT_TRUE(engine.lookupWordIds(found, u"試験語", 0, u""));
    // The stored number 5 keeps its low bits and gains the position bit, giving 0x4000005. Whoever
    // compares variant numbers has to allow for that bit.
    EXPECT_EQ(found.numbers(), (std::vector<uint32_t>{5u | 0x4000000u}));
    AddInfoTangoID foundIds;
    // The lookup before this one passed code 0 and still found the word stored with code 1, so 0
    // does not restrict the search. Here code and reading are both given and both fit.
    EXPECT_TRUE(engine.lookupWordIds(foundIds, u"試験語", 1, u"シケンゴ"));
    EXPECT_TRUE(foundIds.contains(0x1234));
    EXPECT_FALSE(engine.lookupWordIds(foundIds, u"試験語", 2, u""));  // another code
    engine.close();
}

// Sets the indices by hand and opens nothing, since the bit depends on them alone. Positions count
// from 1, and position p gives bit 28 - p: position 1 is 0x8000000 (bit 27) and position 8 is
// 0x100000 (bit 20).
TEST(ExtensionDictionaries, BitsByPosition) {
    MorphDicEngineImpl impl;
    impl.userDictionaryIndex = -1;
    // Lies beyond every index tried below, so the 0 for index 8 comes from the limit of eight
    // positions and not from meeting the system dictionary.
    impl.systemDictionaryIndex = 9;
    EXPECT_EQ(impl.extensionBits(0), 0x8000000u);
    EXPECT_EQ(impl.extensionBits(1), 0x4000000u);
    EXPECT_EQ(impl.extensionBits(7), 0x100000u);
    EXPECT_EQ(impl.extensionBits(8), 0u);  // position 9
    // An absent dictionary has index -1. Counted on like the others it would become position 0 and
    // bit 28, so it has to be turned away.
    EXPECT_EQ(impl.extensionBits(-1), 0u);
    impl.userDictionaryIndex = 0;
    impl.systemDictionaryIndex = 3;
    EXPECT_EQ(impl.extensionBits(0), 0u);  // the user dictionary
    // With a user dictionary at 0 the index is already the position, while without one it is
    // raised by one. The first extension dictionary thus has the same bit in both layouts.
    EXPECT_EQ(impl.extensionBits(1), 0x8000000u);
    EXPECT_EQ(impl.extensionBits(3), 0u);  // the system dictionary
}

TEST(IgnoreWords, OnlyAnItemEqualToTheKeyMatches) {
    TempFolder folder;
    const std::vector<uint8_t> key = {1, 2, 3, 4};
    DictionaryPlan user;
    // One surface has two entries, an ignore record with code 211 and no reading and a word with
    // code 1, so the search meets more than one analysis of it.
    user.entries = {word("無視語", "", 211, {{1, {key}}}), word("無視語", "ムシゴ", 1, {{1, {key}}})};
    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.setDictionaryPath(kUserDictionaryKey, writeDictionary(folder.file("user.dic"), user));
    engine.open(u"文体コマンド");
    EXPECT_TRUE(engine.searchIgnoreWord(u"無視語", key));
    // A beginning of the stored item is not enough, so lengths must agree as well as bytes. The
    // last lookup offers the right key under another word, and that finds nothing either.
    EXPECT_FALSE(engine.searchIgnoreWord(u"無視語", {1, 2, 3}));
    EXPECT_FALSE(engine.searchIgnoreWord(u"無視語", {1, 2, 3, 5}));
    EXPECT_FALSE(engine.searchIgnoreWord(u"別の語", key));
    engine.close();
}

// "reading/code" of every analysis of each morpheme, morphemes separated by spaces.
std::string partsDump(MorphEngine& engine, const char* text) {
    MorphemeSequencePtr sequence(new MorphemeSequence);
    engine.analyze(sequence, u16(text), 0);
    std::string out;
    for (const auto& m : sequence->items()) {
        if (!out.empty()) out += ' ';
        out += u8(m->text()) + ":";
        // The parts are printed in their stored order, so the expectations below fix the order of
        // the alternatives as well as their presence.
        for (int32_t i = 0; i < m->elementCount(); ++i) {
            out += (i ? "," : "") + u8(m->elementAt(i).reading()) + "/" + std::to_string(m->elementAt(i).posCode());
        }
    }
    return out;
}

// A further part may differ in reading or in code: 私 has two readings under code 24, while 学校 has
// one reading under codes 1 and 20. Comparing only one of the two would lose such parts.
TEST(AlternativeAnalyses, DictionaryWordsOfTheSameSurfaceJoinAsFurtherParts) {
    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.open(u"文体コマンド");
    EXPECT_EQ(partsDump(engine, "私は学校へ行きます。"),
              "私:ワタシ/24,ワタクシ/24 は:ハ/514 学校:ガッコウ/1,ガッコウ/20 へ:ヘ/498 行:イ/720,ユ/720 き:キ/777 "
              "ます:マス/392 。:。/668");
    // Before the sound-changed っ the ユ reading of 行 is not offered.
    EXPECT_EQ(partsDump(engine, "東京へ行った。"),
              "東京:トウキョウ/20 へ:ヘ/498 行:イ/720 っ:ッ/834 た:タ/400 。:。/668");
    engine.close();
}

TEST(AlternativeAnalyses, HonorificPrefixBeforeAMarkedWordTakesItsPrefixEntry) {
    TempFolder folder;
    AddInfoTangoID marked;
    // The small dictionary attaches this ID to 案内. With it, 御 is left with the single part ゴ/96,
    // where the built dictionary gives it two parts of code 95.
    marked.setNumbers({0x3000});
    DictionaryPlan system = systemSpec();
    system.entries = {word("案内", "アンナイ", 29, {{3, {addInfoElement(marked)}}}), word("御", "ゴ", 96)};
    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.open(u"文体コマンド");
    // The length is in UTF-8 bytes: 23 for 御 with its two parts and the space, less the 6 of 案内
    // already counted, would be misleading, so count 18 up to the space and 6 for 案内, 24 in all.
    // What follows is not compared.
    EXPECT_EQ(partsDump(engine, "御案内します。").substr(0, 24), "御:ゴ/95,オ/95 案内");
    engine.close();
    engine.setDictionaryPath(kSystemDictionaryKey, writeDictionary(folder.file("system.dic"), system));
    engine.open(u"文体コマンド");
    EXPECT_EQ(partsDump(engine, "御案内します。"), "御:ゴ/96 案内:アンナイ/29 し:シ/169 ます:マス/392 。:。/668");
    engine.close();
}

// Every field of the attributes a lookup gives, one line each.
std::string attributesDump(const std::vector<MorphemeAttributePtr>& attributes) {
    // The dumps are compared as a whole to decide whether two answers are equal. A field added to
    // the attributes must be added here too, or a difference in it would go unnoticed.
    std::string out;
    for (const MorphemeAttributePtr& a : attributes) {
        out += std::to_string(a->posCode) + " " + u8(a->reading) + " u" + std::to_string(a->fromUserDictionary) +
               " e" + std::to_string(a->fromExtensionDictionary) + " " + std::to_string(a->base) + "/" +
               std::to_string(a->sub) + "/" + std::to_string(a->conjugationType) + "/" +
               std::to_string(a->conjugationRow) + "/" + std::to_string(a->conjugationForm) + " ids";
        for (uint32_t id : a->wordIds.numbers()) out += " " + std::to_string(id);
        AddInfoYureNo variants;
        // The word "variants" is written only when the information is present, so an absent block
        // and an empty list give different dumps.
        if (a->addInfo.getAddInfo(variants, 0)) {
            out += " variants";
            for (uint32_t n : variants.numbers()) out += " " + std::to_string(n);
        }
        out += "\n";
    }
    return out;
}

TEST(AlternativeAnalyses, KeptAnswersEqualFreshLookupsAndFollowTheDictionaries) {
    TempFolder folder;
    AddInfoYureNo variants;
    variants.setNumbers({7});
    DictionaryPlan extension;
    extension.entries = {word("学校", "ガッコー", 1, {{4, {addInfoElement(variants)}}})};
    MorphDictionaryEngine engine;
    engine.setDictionaryPath(kSystemDictionaryKey, systemDictionaryPath());
    engine.open(u"文体コマンド");
    // The same implementation object serves before and after the close and reopening below, so its
    // kept answers have to be given up when the dictionaries change.
    MorphDicEngineImpl& impl = engine.impl();
    const char* sentences[] = {
        "私は学校へ行きます。", "東京へ行った。", "御案内します。", "パッケージを（注）インストールする前に設定を確認してください。",
        "ａｐｔ－ｇｅｔでソフトウェアを入れ、元気に静かな部屋で３月に１１０番を読んだ。",
        "彼は堂々たる態度で、高さ１，２３４メートルの山へ登り、その美しさを語った。",
    };
    // The direct lookup is the reference. The kept answer is asked for twice, because the first
    // request may still have to fill the cache while the second has to be answered from it.
    auto checkAll = [&](const char* what) {
        for (const char* sentence : sentences) {
            MorphemeSequencePtr sequence(new MorphemeSequence);
            engine.analyze(sequence, u16(sentence), 0);
            for (const auto& m : sequence->items()) {
                SCOPED_TRACE(std::string(what) + ": " + u8(m->text()));
                const std::string fresh = attributesDump(impl.lookupAttributes(m->text()));
                EXPECT_EQ(attributesDump(impl.cachedAttributes(m->text())), fresh);
                EXPECT_EQ(attributesDump(impl.cachedAttributes(m->text())), fresh);  // now from the cache
            }
        }
    };
    checkAll("system only");
    // Kept as text, so that it can be compared after the dictionaries it came from are closed.
    const std::string before = attributesDump(impl.cachedAttributes(u"学校"));
    engine.close();
    // Another dictionary set: what was kept is not used again.
    engine.setDictionaryPath(u"校正用拡張辞書１", writeDictionary(folder.file("extension.dic"), extension));
    engine.open(u"文体コマンド");
    const std::string after = attributesDump(impl.cachedAttributes(u"学校"));
    // A difference shows that the old answer was dropped. The search after it shows where the new
    // reading comes from: u0 e1 means not from the user dictionary but from an extension
    // dictionary.
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("ガッコー u0 e1"), std::string::npos) << after;
    checkAll("with an extension dictionary");
    engine.close();
}

TEST(AnalyserErrors, CodesAndMessage) {
    // Several analyser codes may share one engine code: 1, 34 and -1 all become 24. Code 0 stays
    // 0.
    const std::pair<int, int32_t> codes[] = {{0, 0},   {1, 24},  {2, 1},   {3, 13},  {10, 9},
                                             {16, 16}, {21, 25}, {33, 32}, {34, 24}, {-1, 24}};
    for (auto [analyser, engine] : codes) {
        EXPECT_EQ(translateAnalyserError(CMorphException(analyser, 0, 0, "x")).first, engine) << analyser;
    }
    // The dictionary number is printed with its sign, and the exception's own text "x" does not
    // appear in the message.
    EXPECT_EQ(translateAnalyserError(CMorphException(10, -1, 7, "x")).second,
              u"[Corvel Error] Code=10, DicNo=-1, PartID=7");
}

TEST(Brackets, StrippedPartsForTheSecondLookup) {
    // Half-width and full-width pairs are both removed with their contents, so "a(b)c（d）e" leaves
    // "ace". Without a complete pair the result is empty rather than the unchanged text, which
    // tells the caller that there is nothing different to look up.
    const std::pair<const char*, const char*> cases[] = {
        {"語(ご)", "語"}, {"（注）本文", "本文"}, {"a(b)c（d）e", "ace"}, {"語(ご", ""}, {"語", ""}, {"語)", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(u8(stripBracketed(u16(in))), out) << in;
}

}  // namespace
}  // namespace zmprf::test
