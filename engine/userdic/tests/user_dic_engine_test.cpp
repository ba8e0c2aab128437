// The user-dictionary engine over real dictionary files: creation, words, protection, rollback, ignore keys,
// reorganisation and enumeration; and what its dictionaries change in the proofreading engine.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/command_manager.h"
#include "engine/core/commands.h"
#include "engine/core/phrase_func.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/tests/engine_fixture.h"
#include "engine/dicstore/replace_data.h"
#include "engine/text/iterator.h"
#include "engine/rules/notation/user_replace_func.h"
#include "engine/userdic/user_dic_engine.h"

namespace zmprf {
namespace {

using test::TempFolder;
using namespace userdic_error;

// Binary mode keeps the bytes as they are on disk, so two results can be compared to show that a
// file was not touched. A file that cannot be opened gives an empty vector.
std::vector<char> fileBytes(const std::u16string& path) {
    std::ifstream in(test::u8(path), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Level and Comment keep their defaults; a test that needs them sets them on the result. A cost of
// 0 stands for no cost given, which lets appendWord take over the cost of a word already stored.
DicWordRecord word(std::u16string hyoki, std::u16string yomi, std::u16string part,
                   std::vector<AlternativeRecord> candidates = {}, std::u16string reason = {}, uint16_t cost = 0) {
    DicWordRecord r;
    r.Hyoki = std::move(hyoki);
    r.Yomi = std::move(yomi);
    r.Part = std::move(part);
    r.candidates = std::move(candidates);
    r.Reason = std::move(reason);
    r.Cost = cost;
    return r;
}

ProofElementKeyImpl ignoreKey(std::u16string function, std::u16string text) {
    ProofElementKeyImpl k;
    k.functionName = std::move(function);
    k.textKey = std::move(text);
    return k;
}

// Records every status and can stop at a given call.
class Listener : public ZmProofDicUTStatusCallBack {
public:
    // The call is recorded before the stop is decided, so stopAt counts from 1 and the call
    // answered with false is itself in the list. With stopAt 2 the first call gets true and the
    // second false; with 0 no call is stopped.
    bool notifyStatus(int status, int percentage) override {
        calls.emplace_back(status, percentage);
        return !(stopAt > 0 && static_cast<int>(calls.size()) == stopAt);
    }
    std::vector<std::pair<int, int>> calls;
    int stopAt = 0;
};

// Gives each test an empty user dictionary in a temporary folder and an engine pointed at it.
// engine_ is declared after folder_, so it is destroyed first, while the folder object still
// exists.
class UserDicEngine : public ::testing::Test {
protected:
    // createDic works between initMorph and termEdit. The path is set after that, because
    // runRequest takes no path and works on the dictionary set for kUserDicId.
    void SetUp() override {
        path_ = folder_.file("user.dic");
        ASSERT_TRUE(engine_.initMorph());
        ASSERT_TRUE(engine_.createDic(path_, u"利用者辞書", u"概要", u"著作権", u"USER"))
            << engine_.getLastError().first;
        ASSERT_TRUE(engine_.termEdit());
        ASSERT_TRUE(engine_.setDicPath(kUserDicId, path_));
    }
    // One request over the user dictionary; false with the engine's error code.
    bool request(const std::function<bool(ZmProofDicUT&)>& work, ZmProofDicUT* engine = nullptr) {
        // The second argument of runRequest is true for requests that may change the file; the
        // listing helpers pass false. When work returns false, the changes it made are dropped.
        // The error code stays in the engine that ran the request, so a test that passes its own
        // engine must ask that one and not error().
        ZmProofDicUT& e = engine ? *engine : engine_;
        return e.runRequest([&] { return work(e); }, true);
    }
    // With all set, the entries a group word has under its analyser codes are listed too; without
    // it such a word appears once.
    std::vector<DicWordRecord> words(bool all = false) {
        std::vector<DicWordRecord> out;
        EXPECT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, nullptr, all); }, false));
        return out;
    }
    // Joins notation and part as in 完壁/名詞, so one comparison covers the order, the notations and
    // the part names.
    std::vector<std::u16string> notations(bool all = false) {
        std::vector<std::u16string> out;
        for (const auto& w : words(all)) out.push_back(w.Hyoki + u"/" + w.Part);
        return out;
    }
    uint32_t error() const { return engine_.getLastError().first; }

    TempFolder folder_;
    std::u16string path_;
    ZmProofDicUT engine_;
};

TEST_F(UserDicEngine, CreatedDictionaryCarriesItsTitleSummaryAndKind) {
    std::u16string comment, summary, copyright;
    // The calls below go to the engine directly and not through runRequest, so the test has to
    // call initMorph itself before it reads or attaches.
    ASSERT_TRUE(engine_.initMorph());
    ASSERT_TRUE(engine_.getDicComment(path_, comment));
    EXPECT_EQ(comment, u"利用者辞書");
    ASSERT_TRUE(engine_.attachDic(kUserDicId, path_, u"", true));
    std::vector<uint8_t> apl;
    ASSERT_TRUE(engine_.getAplData(apl));
    ASSERT_TRUE(readDicIdentifierTexts(apl, summary, copyright));
    EXPECT_EQ(summary, u"概要");
    EXPECT_EQ(copyright, u"著作権");
    // A notation-variant dictionary is refused as the user dictionary and taken as the variant dictionary.
    const std::u16string variant = folder_.file("variant.dic");
    ASSERT_TRUE(engine_.createDic(variant, u"ゆれ", u"", u"", u"YURE"));
    {
        CMorphDicHeader header;
        ASSERT_TRUE(engine_.analyser().GetDicHeader(variant.c_str(), 0, header));
        char name[32] = {};
        header.nGetFileName(name, 1, sizeof name);
        EXPECT_STREQ(name, "ZMPRFYR");  // what the proofreading engine knows variant dictionaries by
    }
    ASSERT_TRUE(engine_.initMorph());
    // The same file is refused here and accepted below under kVariantDicId, so the id passed in
    // decides which kind is expected. Each attempt begins with its own initMorph.
    EXPECT_FALSE(engine_.attachDic(kUserDicId, variant, u"", false));
    EXPECT_EQ(error(), kExtension);
    ASSERT_TRUE(engine_.initMorph());
    EXPECT_TRUE(engine_.attachDic(kVariantDicId, variant, u"", false));
    // Title limits in CP932 bytes: 30 double-byte characters pass, 31 do not.
    EXPECT_TRUE(engine_.createDic(folder_.file("t30.dic"), std::u16string(30, u'辞'), u"", u"", u"USER"));
    // 31 characters take 62 bytes against 60 for the title that passed, so the limit is counted in
    // bytes and not in characters.
    EXPECT_FALSE(engine_.createDic(folder_.file("t31.dic"), std::u16string(31, u'辞'), u"", u"", u"USER"));
    EXPECT_EQ(error(), kTitleTooLong);
    engine_.termEdit();
}

TEST_F(UserDicEngine, AttachingChecksHeaderKindAndVersion) {
    struct Case {
        const char* name;
        test::DictionaryPlan plan;
        const char16_t* id;
        uint32_t code;  // 0: attached
    };
    // The unchanged plan attaches as a user dictionary, as the first case shows. The other cases
    // make one change to it, so a refusal can be put down to that change.
    auto plan = [](auto change) {
        test::DictionaryPlan p;
        change(p);
        return p;
    };
    // Two codes cover more than one cause: kExtension answers both a differently written extension
    // and the wrong kind of dictionary, and kIdVersion both another application version and a
    // dictionary without an application block.
    const Case cases[] = {
        {"user dictionary", plan([](auto&) {}), kUserDicId, 0},
        {"lower-case extension", plan([](auto& p) { p.extName = u"dic"; }), kUserDicId, kExtension},
        {"application id", plan([](auto& p) { p.aplId = 0x11; }), kUserDicId, kAplId},
        {"application version", plan([](auto& p) { p.headerVersion = 0x11; }), kUserDicId, kAplVersion},
        {"variant as user", plan([](auto& p) { p.identifier = u"YURE"; }), kUserDicId, kExtension},
        {"variant as variant", plan([](auto& p) { p.identifier = u"YURE"; }), kVariantDicId, 0},
        {"user of version 3", plan([](auto& p) { p.aplVersion = 3; }), kUserDicId, kIdVersion},
        {"no application block", plan([](auto& p) { p.withApplicationBlock = false; }), kUserDicId, kIdVersion},
        {"protected, password not checked", plan([](auto& p) { p.isProtected = true; }), kUserDicId, 0},
    };
    for (const auto& c : cases) {
        // The cases reuse one file name, so the engine of a round is ended before the next round
        // writes the file again. A new engine per case keeps an earlier error code from being read
        // as the result of a later case.
        const std::u16string file = test::writeDictionary(folder_.file("case.dic"), c.plan);
        ZmProofDicUT engine;
        ASSERT_TRUE(engine.initMorph());
        EXPECT_EQ(engine.attachDic(c.id, file, u"", false), c.code == 0) << c.name;
        // This also checks the cases that attach: their code is 0, so a successful attach must
        // leave no error behind.
        EXPECT_EQ(engine.getLastError().first, c.code) << c.name;
        engine.termEdit();
    }
    // The system dictionary is checked by the analyser only.
    ASSERT_TRUE(engine_.initMorph());
    EXPECT_TRUE(engine_.attachDic(kSystemDicId, test::systemDictionaryPath(), u"", false));
    engine_.termEdit();
    // An empty dictionary lists nothing, with a start and an end.
    Listener listener;
    std::vector<DicWordRecord> out;
    // The first of one phase, so progress runs over the full 0 to 100. With no entry to report, no
    // status 1 comes between the start (0, 0) and the end (2, 100).
    engine_.setProgressMode(1, 1);
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, &listener, false); }, false));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(listener.calls, (std::vector<std::pair<int, int>>{{0, 0}, {2, 100}}));
}

TEST_F(UserDicEngine, WordsWithCandidatesAreStoredAndListedInOrder) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        // The candidate has no part of its own and takes ラ行五段 from the word. That makes it a
        // conjugating word as well, so it is stored as 探 and not as 探る.
        DicWordRecord verb = word(u"ググる", u"ググル", u"ラ行五段", {{u"探る", u"", u"ネット検索"}}, u"俗語");
        DicWordRecord noun = word(u"完壁", u"カンペキ", u"名詞", {{u"完璧", u"", u""}}, u"誤字", 5);
        DicWordRecord plain = word(u"猫又", u"ネコマタ", u"");
        // appendWord changes the record it is given: ググる comes back as the stem ググ. A caller that
        // still needs the original text must keep a copy.
        return e.appendWord(verb) && e.appendWord(noun) && e.appendWord(plain) && verb.Hyoki == u"ググ";
    })) << error();
    const auto list = words();
    ASSERT_EQ(list.size(), 3u);
    // The list follows the character codes of the notations, not the order of registration:
    // katakana, then 完, then 猫. The word given without a part is listed as 名詞サ変.
    EXPECT_EQ(notations(), (std::vector<std::u16string>{u"ググ/ラ行五段", u"完壁/名詞", u"猫又/名詞サ変"}));
    EXPECT_EQ(list[0].Reason, u"俗語");
    ASSERT_EQ(list[0].candidates.size(), 1u);
    // A candidate that conjugates is stored and listed like its word, by its stem.
    EXPECT_EQ(list[0].candidates[0], (AlternativeRecord{u"探", u"ラ行五段", u"ネット検索"}));
    EXPECT_EQ(list[1].Cost, 5);  // the cost comes back as stored
    EXPECT_EQ(list[1].candidates[0].Hyoki, u"完璧");

    // A word without cost inherits the cost of the word stored with its notation and code.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord again = word(u"完壁", u"カンペキ", u"名詞", {}, u"言い換え");
        return e.appendWord(again);
    }));
    // The second registration replaced the first, so index 1 is still 完壁: the reason is the new
    // one while the cost 5 was carried over.
    EXPECT_EQ(words()[1].Cost, 5);
    EXPECT_EQ(words()[1].Reason, u"言い換え");
    // Also for a verb, stored by its stem.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord costly = word(u"バズる", u"バズル", u"ラ行五段", {}, u"", 9);
        DicWordRecord again = word(u"バズる", u"バズル", u"ラ行五段", {}, u"流行語");
        // Both registrations are in one request, so the cost has to be found among changes made
        // earlier in the same request. The lookup must also use the stem バズ, since that is the
        // stored notation.
        return e.appendWord(costly) && e.appendWord(again);
    }));
    // バズ sorts between ググ and 完壁 and so takes index 1, which 完壁 held until now.
    EXPECT_EQ(words()[1].Hyoki, u"バズ");
    EXPECT_EQ(words()[1].Cost, 9);

    // Listing from a start text.
    std::vector<DicWordRecord> from;
    // The start text is a position in the order and not a prefix filter: 猫又 does not begin with 完
    // but comes after it and is listed. ググ and バズ come before it and are left out.
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"完", from, nullptr, false); }, false));
    ASSERT_EQ(from.size(), 2u);
    EXPECT_EQ(from[0].Hyoki, u"完壁");
}

TEST_F(UserDicEngine, AGroupWordIsStoredUnderItsCodesAndListedOnce) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord w = word(u"いただく", u"イタダク", u"補助カ行五段", {{u"頂く", u"", u""}});
        return e.appendWord(w);
    })) << error();
    EXPECT_EQ(notations(), (std::vector<std::u16string>{u"いただく/補助カ行五段"}));
    const auto all = words(true);
    ASSERT_EQ(all.size(), 5u);  // the group code and its four analyser codes
    // The entries under the analyser codes show the name of the group too, so a caller listing
    // with all set cannot tell the five apart by Part.
    for (const auto& w : all) EXPECT_EQ(w.Part, u"補助カ行五段");
    // Deleting the word removes it under every code.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.deleteWord(word(u"いただく", u"イタダク", u"補助カ行五段")); }))
        << error();
    // Listed with all set, because entries left under the analyser codes would not show in the
    // plain list.
    EXPECT_TRUE(words(true).empty());
}

TEST_F(UserDicEngine, RecordsListedFromOneDictionaryRegisterUnchangedInAnother) {
    // What an export and an import do through the engine: every field, the cost included, comes back the same.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord a = word(u"ググる", u"ググル", u"ラ行五段", {{u"検索する", u"", u"注"}}, u"俗語", 1234);
        a.Level = 2;
        a.Comment = u"口語";
        DicWordRecord b =
            word(u"完壁", u"カンペキ", u"名詞", {{u"完璧", u"名詞", u""}, {u"完全", u"", u"別案"}}, u"誤字", 7);
        // The analyser name has to survive the round trip as it was typed; it is listed as #1100
        // and not replaced by a name of the table.
        DicWordRecord c = word(u"猫又", u"", u"#1100");  // given by the analyser's own name
        return e.appendWord(a) && e.appendWord(b) && e.appendWord(c);
    })) << error();
    const auto exported = words();
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(exported[0].Cost, 1234);
    EXPECT_EQ(exported[0].Level, 2);
    EXPECT_EQ(exported[2].Part, u"#1100");

    // The importer is a second engine with its own file, prepared in the same order as the
    // fixture's: create between initMorph and termEdit, then set the path.
    const std::u16string other = folder_.file("other.dic");
    ZmProofDicUT importer;
    ASSERT_TRUE(importer.initMorph());
    ASSERT_TRUE(importer.createDic(other, u"取り込み先", u"", u"", u"USER"));
    importer.termEdit();
    importer.setDicPath(kUserDicId, other);
    ASSERT_TRUE(importer.runRequest(
        [&] {
            // r is a copy because appendWord may change its record, and exported is compared with
            // the result below. The verb arrives here already as the stem ググ, which must be stored
            // as it is and not be shortened again.
            for (DicWordRecord r : exported) {
                if (!importer.appendWord(r)) return false;
            }
            return true;
        },
        true))
        << importer.getLastError().first;
    std::vector<DicWordRecord> imported;
    ASSERT_TRUE(importer.runRequest([&] { return importer.getWords(u"", imported, nullptr, false); }, false));
    // Whole records are compared, so a field lost or altered by storing and listing makes the test
    // fail, even one not named above.
    EXPECT_EQ(imported, exported);
}

TEST_F(UserDicEngine, WordRecordsAreCheckedWithTheirCodes) {
    struct Case {
        const char* name;
        DicWordRecord record;
        uint32_t code;
    };
    const std::u16string long201(201, u'理');
    // In the duplicate case, 甲 without a part and 甲 with 名詞サ変 count as the same candidate: the
    // word has no part either, and such a word is stored as 名詞サ変. The last case fails for a
    // different reason, as the candidate's part does not go with that of the word.
    const Case cases[] = {
        {"empty notation", word(u"", u"", u"名詞"), kHyokiEmpty},
        {"long notation", word(std::u16string(101, u'語'), u"", u"名詞"), kHyokiLong},
        {"control in notation", word(u"語\t", u"", u"名詞"), 18},
        {"control in reading", word(u"語", u"ゴ\n", u"名詞"), 20},
        {"unknown part", word(u"語", u"", u"名詞もどき"), kPosName},
        {"long reason", word(u"語", u"", u"名詞", {}, long201), kReasonLong},
        {"duplicate candidates",
         word(u"語", u"", u"", {{u"甲", u"", u""}, {u"乙", u"", u""}, {u"甲", u"名詞サ変", u""}}), 141},
        {"candidate of another sort", word(u"語", u"", u"名詞", {{u"甲", u"サ変本体", u""}}), kCandidatePos},
    };
    for (const auto& c : cases) {
        // The case table is const and appendWord takes a record it may change, so each case works
        // on a copy.
        DicWordRecord r = c.record;
        EXPECT_FALSE(request([&](ZmProofDicUT& e) { return e.appendWord(r); })) << c.name;
        EXPECT_EQ(error(), c.code) << c.name;
    }
    // A reason of exactly 200 units passes; a sixth candidate is left out of the check and the store.
    DicWordRecord six = word(u"語", u"", u"名詞",
                             {{u"一", u"", u""},
                              {u"二", u"", u""},
                              {u"三", u"", u""},
                              {u"四", u"", u""},
                              {u"五", u"", u""},
                              {u"一", u"", u""}},
                             std::u16string(200, u'理'));
    // The sixth candidate repeats 一, which would be refused as a duplicate if it were checked.
    // That the word is accepted shows it was dropped before the check.
    ASSERT_TRUE(request([&](ZmProofDicUT& e) { return e.appendWord(six); })) << error();
    EXPECT_EQ(words()[0].candidates.size(), 5u);
    EXPECT_TRUE(fileBytes(path_).size() > 0);
}

TEST_F(UserDicEngine, DeleteAndEditKeepTheDictionaryWholeOnFailure) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord a = word(u"完壁", u"カンペキ", u"名詞");
        return e.appendWord(a);
    }));
    // Deleting a word that is not stored fails with 11 and changes nothing.
    const auto before = fileBytes(path_);
    EXPECT_FALSE(request([](ZmProofDicUT& e) { return e.deleteWord(word(u"無い語", u"ナイゴ", u"名詞")); }));
    EXPECT_EQ(error(), kNotStored);
    // Comparing bytes is stricter than comparing lists: it would also show a file rewritten with
    // the same words but other contents.
    EXPECT_EQ(fileBytes(path_), before);
    // An edit whose destination is refused leaves the source and reports the destination's code.
    EXPECT_FALSE(request([](ZmProofDicUT& e) {
        DicWordRecord to = word(u"完璧", u"カンペキ", u"名詞もどき");
        // The source word exists, so the failure comes from the destination's unknown part. The
        // list below shows that the source is not lost when the new word cannot be stored.
        return e.editWord(word(u"完壁", u"カンペキ", u"名詞"), to);
    }));
    EXPECT_EQ(error(), kPosName);
    EXPECT_EQ(notations(), (std::vector<std::u16string>{u"完壁/名詞"}));
    // A request that fails after some changes were made leaves the file exactly as it was.
    const auto kept = fileBytes(path_);
    // The first two steps succeed and the third fails on an empty notation, so at that moment the
    // request has both an added and a deleted word to take back.
    EXPECT_FALSE(request([](ZmProofDicUT& e) {
        DicWordRecord b = word(u"新語", u"シンゴ", u"名詞");
        return e.appendWord(b) && e.deleteWord(word(u"完壁", u"カンペキ", u"名詞")) &&
               e.appendWord(b = word(u"", u"", u""));
    }));
    EXPECT_EQ(fileBytes(path_), kept);
    // A successful edit replaces the word.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord to = word(u"完璧", u"カンペキ", u"名詞");
        return e.editWord(word(u"完壁", u"カンペキ", u"名詞"), to);
    })) << error();
    EXPECT_EQ(notations(), (std::vector<std::u16string>{u"完璧/名詞"}));
}

TEST_F(UserDicEngine, APasswordProtectsTheDictionaryAgainstRequestsWithAnother) {
    // The dictionary was created without a password. The one set here goes into the file with the
    // first change, which is why the request below is needed before another engine can be refused.
    ASSERT_TRUE(engine_.setPassword(u"ひみつ"));
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord a = word(u"完壁", u"カンペキ", u"名詞");
        return e.appendWord(a);
    })) << error();
    ZmProofDicUT other;
    other.setDicPath(kUserDicId, path_);
    other.setPassword(u"違う");
    // The work would succeed on a dictionary that can be read, so a false result here comes from
    // the password check made before it.
    EXPECT_FALSE(request([](ZmProofDicUT& e) { return e.getWordCount() >= 0; }, &other));
    EXPECT_EQ(other.getLastError(), std::make_pair(kWrongPassword, 2u));
    other.setPassword(u"ひみつ");
    EXPECT_TRUE(request([](ZmProofDicUT& e) { return e.getWordCount() == 1; }, &other)) << other.getLastError().first;
    // Without the password check the dictionary attaches; the field is only a label.
    ASSERT_TRUE(other.initMorph());
    // The last argument turns the password check off, so the wrong password passed here makes no
    // difference.
    EXPECT_TRUE(other.attachDic(kUserDicId, path_, u"違う", false));
    other.termEdit();
    // A change made behind the engine's back breaks the digest.
    {
        auto dic = morvane::DicFile::open(test::u8(path_));
        std::vector<uint8_t> image(dic->bytes().begin(), dic->bytes().end());
        // Skips the 8 bytes of the password field and 4 more, then flips one bit. The field stays
        // as it was while the contents it was made from differ.
        image[dic->protectionOffset() + 8 + 4] ^= 1;  // inside the application block
        // The image is sealed after the flip. Sealing does not renew the password field, so the
        // mismatch is still there for the request below.
        morvane::DicFile::seal(image);
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // written and closed before the next request opens it.
        std::ofstream(test::u8(path_), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    // The engine still has the right password, and the work itself returns true. The refusal shows
    // that the field depends on the contents as well as on the password, and that both mismatches
    // give the same code.
    EXPECT_FALSE(request([](ZmProofDicUT&) { return true; }, &other));
    EXPECT_EQ(other.getLastError().first, kWrongPassword);
}

TEST_F(UserDicEngine, ADictionaryWrittenWithoutPasswordAcceptsAnyPassword) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord a = word(u"完壁", u"カンペキ", u"名詞");
        return e.appendWord(a);
    }));
    CMorph morph;
    CMorphDicHeader header;
    // The header is read by a separate analyser object straight from the file, so the test sees
    // what was stored and not what the engine holds in memory.
    ASSERT_TRUE(morph.GetDicHeader(path_.c_str(), 0, header));
    uint8_t field[8] = {};
    header.nGetPassword(field, 8);
    // The last byte of the field tells whether a password was used. The seven before it are filled
    // even without one, so a dictionary without a password is known by this byte and not by an
    // empty field.
    EXPECT_EQ(field[7], 0);
    EXPECT_NE(std::vector<uint8_t>(field, field + 7), std::vector<uint8_t>(7, 0));
    ZmProofDicUT other;
    other.setDicPath(kUserDicId, path_);
    other.setPassword(u"なんでも");
    EXPECT_TRUE(request([](ZmProofDicUT& e) { return e.getWordCount() == 1; }, &other)) << other.getLastError().first;
}

TEST_F(UserDicEngine, IgnoreKeysShareAnEntryAndAreRemovedOneByOne) {
    // Two keys of one text in two requests: two blocks in one entry.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(u"規則甲", u"猫")); }));
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(u"規則乙", u"猫")); }));
    const std::u16string longText(150, u'長');
    ASSERT_TRUE(request([&](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(u"規則甲", longText)); }));
    // The same key stored again (a second host, the same finding ignored twice) is kept once.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(u"規則乙", u"猫")); }));
    std::vector<ProofElementKeyImpl> keys;
    // Four keys were appended and three are expected, because the repeated one adds nothing. The
    // blocks of an entry keep the order in which they were added, so 規則甲 comes before 規則乙.
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(keys, nullptr); }, false));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].textKey, u"猫");
    EXPECT_EQ(keys[1].functionName, u"規則乙");
    EXPECT_EQ(keys[2].textKey, longText);  // the entry holds the first 100 units, the key the whole text
    EXPECT_TRUE(words().empty());          // ignore entries are no words

    // Removing the key of the first block keeps the key of the second.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.deleteIgnoreKey(ignoreKey(u"規則甲", u"猫")); }));
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(keys, nullptr); }, false));
    // keys still held three elements from the listing before, so a size of 2 also shows that
    // getIgnoreKeys replaces the list and does not add to it.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].functionName, u"規則乙");
    // Removing the last key of an entry removes the entry; removing an absent key changes nothing.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        // The second call finds the key already gone and still returns true. This differs from
        // deleteWord, which fails with kNotStored for a word that is absent.
        return e.deleteIgnoreKey(ignoreKey(u"規則乙", u"猫")) && e.deleteIgnoreKey(ignoreKey(u"規則乙", u"猫"));
    }));
    EXPECT_EQ(engine_.getLastError().first, 0u);
    // Starts at -1 so that a count that was not set cannot pass for a real one.
    int32_t entries = -1;
    ASSERT_TRUE(engine_.runRequest([&] { return (entries = engine_.getWordCount()) >= 0; }, false));
    // The entry left is that of the 150-character text. getWordCount counts ignore entries,
    // although getWords leaves them out.
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(request([](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(u"規則", u"")); }));
    EXPECT_EQ(error(), kEmptyTextKey);
    // Clearing removes every ignore key and leaves the words.
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord a = word(u"完壁", u"カンペキ", u"名詞");
        return e.appendWord(a) && e.appendIgnoreKey(ignoreKey(u"規則", u"犬"));
    }));
    // Clearing takes an optional listener; nullptr means no progress is reported. The key of the
    // long text goes as well as the one for 犬, since the list must be empty afterwards.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.clearIgnoreKeys(nullptr); }));
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(keys, nullptr); }, false));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(notations(), (std::vector<std::u16string>{u"完壁/名詞"}));
}

TEST_F(UserDicEngine, ProgressIsReportedAndACancelIsNoFailure) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        // Twenty neighbouring characters give twenty different notations, so no word replaces
        // another and the count below is exact.
        for (char16_t c = u'ア'; c < u'ア' + 20; ++c) {
            DicWordRecord w = word(std::u16string(1, c) + u"語", u"", u"名詞");
            if (!e.appendWord(w)) return false;
        }
        return true;
    }));
    Listener all;
    std::vector<DicWordRecord> out;
    engine_.setProgressMode(1, 1);
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, &all, false); }, false));
    EXPECT_EQ(out.size(), 20u);
    EXPECT_EQ(all.calls.front(), std::make_pair(0, 0));
    EXPECT_EQ(all.calls.back(), std::make_pair(2, 100));
    // Second of two phases: no start, the first progress at 50 or more.
    Listener second;
    // In the second of two phases the percentages are mapped to the upper half, so 0 becomes 50.
    // The start status belongs to the first phase, so the first call here is already a progress
    // call.
    engine_.setProgressMode(2, 2);
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, &second, false); }, false));
    EXPECT_EQ(second.calls.front().first, 1);
    EXPECT_GE(second.calls.front().second, 50);
    // Stopped at the first item: status 3, true, error 0, what was gathered so far.
    Listener stop;
    // Call 1 is the start status, so stopping at call 2 means stopping at the first word.
    stop.stopAt = 2;
    engine_.setProgressMode(1, 1);
    // The same engine serves several requests in this test, so the cancel state is cleared before
    // this listing and again after it, to keep a cancel within the request it was meant for.
    engine_.clearCancel();
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getWords(u"", out, &stop, false); }, false));
    EXPECT_EQ(stop.calls.back().first, 3);
    // The word is added to the list before its progress is reported, so the one at which the
    // listener stopped is included. The twenty words of the earlier listing are gone from out.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(error(), 0u);
    engine_.clearCancel();
}

TEST_F(UserDicEngine, ReorganisationAfterManyDeletionsKeepsTheRestInOrder) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        for (int i = 0; i < 120; ++i) {
            // The second character runs through 120 neighbouring codes from 一, so the notations
            // differ and their order in the dictionary is the order of i.
            DicWordRecord w = word(u"語" + std::u16string(1, static_cast<char16_t>(u'一' + i)), u"", u"名詞");
            if (!e.appendWord(w)) return false;
        }
        return true;
    }));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(request([&](ZmProofDicUT& e) {
            // One request per key and one text for the three of them, so the entry of 猫 ends up
            // with three separate blocks for the reorganisation to merge.
            return e.appendIgnoreKey(ignoreKey(u"規則" + std::u16string(1, u'A' + round), u"猫"));
        }));
    }
    // Taken before the deletions, so the smaller size checked below is the joint effect of
    // deleting and reorganising.
    const auto full = fileBytes(path_).size();
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        for (int i = 0; i < 120; ++i) {
            // Keeps i = 0, 4, 8 up to 116, which are 30 words spread over the whole range; that is
            // the count expected below.
            if (i % 4 == 0) continue;
            if (!e.deleteWord(word(u"語" + std::u16string(1, static_cast<char16_t>(u'一' + i)), u"", u"名詞")))
                return false;
        }
        return true;
    })) << error();
    Listener listener;
    engine_.setProgressMode(1, 1);
    // The reorganisation runs inside a request like any other change, and is given the path of the
    // dictionary the request works on.
    ASSERT_TRUE(request([&](ZmProofDicUT& e) { return e.collectGarbage(path_, &listener); })) << error();
    EXPECT_EQ(listener.calls.front(), std::make_pair(0, 0));
    EXPECT_EQ(listener.calls.back(), std::make_pair(2, 100));
    EXPECT_LT(fileBytes(path_).size(), full);
    const auto list = notations();
    ASSERT_EQ(list.size(), 30u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // The ignore keys of three blocks were merged into one and stay readable.
    auto dic = morvane::DicFile::open(test::u8(path_));
    // Looks in the file itself, past the engine, for the entry of 猫 under the code of ignore
    // entries with an empty reading. A negative result means not found, so it must be ruled out
    // before the value is used as an index.
    const long at = dic->find(u"猫", 211, u"");
    ASSERT_GE(at, 0);
    EXPECT_EQ(dic->entry(static_cast<size_t>(at)).addInfo.size(), 1u);
    std::vector<ProofElementKeyImpl> keys;
    ASSERT_TRUE(engine_.runRequest([&] { return engine_.getIgnoreKeys(keys, nullptr); }, false));
    EXPECT_EQ(keys.size(), 3u);
    // A reorganisation stopped by the listener still ends and reports status 3.
    Listener stop;
    stop.stopAt = 2;
    engine_.clearCancel();
    // A stopped reorganisation returns true, so the request ends as a successful one. The stop is
    // seen from the last status 3 and not from the return value.
    ASSERT_TRUE(request([&](ZmProofDicUT& e) { return e.collectGarbage(path_, &stop); }));
    EXPECT_EQ(stop.calls.back().first, 3);
    engine_.clearCancel();
}

TEST(UserDicEngineErrors, AnalyserErrorsAreMapped) {
    // 18 is also what appendWord answers for a control character in the notation. Number 40 in the
    // next line passes through unchanged, while the others are translated.
    EXPECT_EQ(ZmProofDicUT::mapMorphError(29), 18u);
    EXPECT_EQ(ZmProofDicUT::mapMorphError(40), 40u);
    EXPECT_EQ(ZmProofDicUT::mapMorphError(1), 236u);
    EXPECT_EQ(ZmProofDicUT::mapMorphError(10), 168u);
    ZmProofDicUT engine;
    EXPECT_EQ(ZmProofDicUT::mapNuvikNumber(0), 208u);
    EXPECT_EQ(ZmProofDicUT::mapNuvikNumber(24), 206u);
    EXPECT_EQ(ZmProofDicUT::mapNuvikNumber(99), 205u);
    engine.setProgressMode(2, 3);
    // Phase 2 of 3 begins at 100 / 3 = 33 and adds 50 / 3 = 16, giving 49. The two parts are
    // rounded down separately; dividing the sum of 150 by 3 would give 50.
    EXPECT_EQ(engine.calcProgress(50), 33 + 16);
    std::u16string temp;
    // The call creates the file and does not just pick a name, so the caller has to remove it, as
    // is done at the end.
    ASSERT_TRUE(makeTempFileName(temp));
    const std::filesystem::path made(test::u8(temp));
    EXPECT_TRUE(std::filesystem::is_regular_file(made));
    EXPECT_EQ(made.filename().string().substr(0, 3), "ZMt");
    std::filesystem::remove(made);
}

// --- Through the proofreading engine ---

constexpr char16_t kUserRuleName[] = u"ユーザー辞書の指摘";

// Stands in for the user-replacement rule: reports every morpheme that carries a user-replacement record, with
// its candidates and reason, and an ignore key of the rule and the morpheme's text.
class UserWordRule : public ProofFunctionImpl {
public:
    UserWordRule() : ProofFunctionImpl(312, kUserRuleName, 1, CheckMorphemes) {}
    // The rule switches itself on whatever the options say, so the tests using it need not set
    // one.
    void configure(ProofCommand&, const OptionMap&) override { setEnabled(true); }
    bool checkMorphemes(MorphemeIterator& m, EventManager& events) override {
        AddInfoUserReplace replace;
        UserReplaceData data;
        // The order matters: data is filled from replace, and its count is read after that. A
        // morpheme without a record, or with a record that has no candidates, is not reported.
        if (!(*m).getAddInfo(replace) || !replace.getUserReplaceData(0, data) || data.getReplaceDataCount() == 0)
            return false;
        counted_ptr<ProofElementImpl> f(createElement());
        f->setRange(m, m);
        f->reason = data.getReason();
        for (uint32_t i = 0; i < data.getReplaceDataCount(); ++i) {
            ReplaceData c;
            data.getReplaceData(i, c);
            f->candidates.emplace_back(c.getWord());
        }
        // An ignore key silences a finding when it names the same function and text, so these two
        // fields must agree with the key the test stores, here kUserRuleName and 完壁.
        f->key.functionName = kUserRuleName;
        f->key.textKey = (*m).text();
        events.notifyElement(f);
        // rejected is read after the notification, because that is where a finding can be turned
        // down; a rejected finding does not count as reported.
        return !f->rejected;
    }
};

// The product's own user-replacement rule over a dictionary this engine wrote: the words' candidates, grouped
// by reason, with the conjugating verb's candidate inflected like the word.
TEST_F(UserDicEngine, UserReplacementRuleReportsTheRegisteredWords) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        // The first candidate takes the verb's ラ行五段 and the second brings its own サ変動詞. The two
        // conjugate differently, so the rule has to inflect each by its own part.
        DicWordRecord verb = word(u"ググる", u"ググル", u"ラ行五段", {{u"探る", u"", u""}, {u"検索する", u"サ変動詞", u""}}, u"俗語です");
        DicWordRecord noun = word(u"完壁", u"カンペキ", u"名詞", {{u"完璧", u"", u""}}, u"誤字");
        return e.appendWord(verb) && e.appendWord(noun);
    })) << error();
    ProofreaderImpl proofreader{analysisServices()};
    // Number 1 is the system dictionary and number 2 the user's.
    ASSERT_TRUE(proofreader.setDictionaryPath(1, test::systemDictionaryPath()));
    ASSERT_TRUE(proofreader.setDictionaryPath(2, path_)) << proofreader.getErrorCode();
    proofreader.addFunction(new UserReplaceFunc, kBuntaiCommandName);
    ASSERT_TRUE(proofreader.setIntegerOption(u"言い換え登録", 1));
    const std::u16string text = u"昨日ググったら完壁だった。";
    ASSERT_TRUE(proofreader.execute(text, kBuntaiCommandName)) << proofreader.getErrorCode();
    auto* result = dynamic_cast<ProofreadResult*>(proofreader.getResult(kBuntaiCommandName));
    ASSERT_NE(result, nullptr);
    std::vector<std::u16string> out;
    for (uint32_t i = 0; i < result->count(); ++i) {
        const ProofElement* f = result->at(i);
        std::u16string line = text.substr(f->getRange().start, f->getRange().length) + u"→";
        for (uint32_t c = 0; c < f->candidateCount(); ++c) line += (c ? u"," : u"") + f->candidateAt(c)->getHyoki();
        out.push_back(line);
    }
    EXPECT_EQ(out, (std::vector<std::u16string>{u"ググったら→探ったら,検索したら", u"完壁→完璧"})) << test::u8(out.empty() ? u"" : out[0]);
}

TEST_F(UserDicEngine, UserWordsChangeAnalysisAndFindingsAndIgnoreKeysSilenceThem) {
    ASSERT_TRUE(request([](ZmProofDicUT& e) {
        DicWordRecord verb = word(u"ググる", u"ググル", u"ラ行五段", {{u"検索", u"", u""}}, u"俗語です");
        DicWordRecord doVerb = word(u"執り行う", u"トリオコナウ", u"ワ行五段", {{u"行う", u"", u""}}, u"硬い表現");
        DicWordRecord noun = word(u"完壁", u"カンペキ", u"名詞", {{u"完璧", u"", u""}}, u"誤字");
        return e.appendWord(verb) && e.appendWord(doVerb) && e.appendWord(noun);
    })) << error();

    // The proofreader starts with the system dictionary alone, so the first run is the state to
    // compare with.
    ProofreaderImpl proofreader{analysisServices()};
    ASSERT_TRUE(proofreader.setDictionaryPath(1, test::systemDictionaryPath()));
    proofreader.addFunction(new UserWordRule, kBuntaiCommandName);
    const std::u16string text = u"昨日ググらなかったので、式を執り行った。完壁だ。";
    auto findings = [&] {
        // EXPECT is used because ASSERT needs a function that returns nothing, and this lambda
        // returns a list. A run without a result therefore goes on, and the loop guards against a
        // null pointer.
        EXPECT_TRUE(proofreader.execute(text, kBuntaiCommandName)) << proofreader.getErrorCode();
        auto* result = dynamic_cast<ProofreadResult*>(proofreader.getResult(kBuntaiCommandName));
        std::vector<std::u16string> out;
        for (uint32_t i = 0; result && i < result->count(); ++i) {
            const ProofElement* f = result->at(i);
            std::u16string line = text.substr(f->getRange().start, f->getRange().length) + u"→";
            for (uint32_t c = 0; c < f->candidateCount(); ++c) line += f->candidateAt(c)->getHyoki();
            out.push_back(line + u":" + f->getReason());
        }
        return out;
    };
    // The phrase sequence shows the analysis: the verb's stem and its endings.
    auto phrases = [&] {
        EXPECT_TRUE(proofreader.execute(text, kPhraseCommandName));
        auto* seq = dynamic_cast<PhraseSequenceResult*>(proofreader.getResult(kPhraseCommandName));
        std::u16string joined;
        for (uint32_t i = 0; seq && i < seq->count(); ++i) joined += seq->at(i)->text() + u"|";
        return joined;
    };
    // The rule is active but finds nothing, which shows that the later findings come from the user
    // dictionary.
    EXPECT_TRUE(findings().empty());
    const std::u16string without = phrases();

    ASSERT_TRUE(proofreader.setDictionaryPath(2, path_)) << proofreader.getErrorCode();
    EXPECT_EQ(findings(),
              (std::vector<std::u16string>{u"ググ→検索:俗語です", u"執り行→行:硬い表現", u"完壁→完璧:誤字"}));
    const std::u16string with = phrases();
    EXPECT_NE(with, without);
    // The bars on both sides show that the whole form is one phrase: ググ is taken as a verb stem
    // and the endings are attached to it.
    EXPECT_NE(with.find(u"|ググらなかったので|"), std::u16string::npos) << test::u8(with);

    // An ignore key stored in the user dictionary: the finding is gone on the next run, and back once removed.
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.appendIgnoreKey(ignoreKey(kUserRuleName, u"完壁")); }));
    // The path is set again after each change to the file, so that the next run works from the
    // dictionary as it now stands.
    ASSERT_TRUE(proofreader.setDictionaryPath(2, path_));
    EXPECT_EQ(findings(), (std::vector<std::u16string>{u"ググ→検索:俗語です", u"執り行→行:硬い表現"}));
    ASSERT_TRUE(request([](ZmProofDicUT& e) { return e.deleteIgnoreKey(ignoreKey(kUserRuleName, u"完壁")); }));
    ASSERT_TRUE(proofreader.setDictionaryPath(2, path_));
    // The third finding is back, so the ignore key hid it without touching the word 完壁 or its
    // candidate.
    EXPECT_EQ(findings().size(), 3u);
}

}  // namespace
}  // namespace zmprf
