// The kanji tables built from Unihan and KANJIDIC2 and the per-word notation records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {
namespace {

std::string sourcePath(const char* name) { return std::string(FERROLINT_KANJI_SOURCES) + "/" + name; }

const KanjiSources& sources() {
    static const KanjiSources s = readKanjiSources(sourcePath("Unihan_OtherMappings.txt"), sourcePath("kanjidic2.xml"));
    return s;
}

TEST(KanjiTables, CommonUseListAndSchoolGradesFromTheDebianSources) {
    const zmprf::TblInfoKanjiKijyun table = kanjiStandardTable(sources());
    // The 2,136 kanji of the list and the iteration mark 々.
    EXPECT_EQ(table.firstKanjiSet.size(), 2137u);
    EXPECT_TRUE(table.isInKanjiSet(u"々", true));
    EXPECT_TRUE(table.isInKanjiSet(u"𠮟", true));  // the list's own glyph, outside the basic plane
    EXPECT_FALSE(table.isInKanjiSet(u"薔", false));
    // Second list: the widely used glyphs of listed kanji.
    EXPECT_EQ(table.secondKanjiSet.size(), 4u);
    EXPECT_TRUE(table.isInSecondKanjiSet(u"頬"));
    // The 1,026 school kanji by grade, each one in the common-use list.
    uint32_t perGrade[8] = {};
    for (const auto& [c, g] : table.grades) {
        ++perGrade[g];
        EXPECT_TRUE(std::binary_search(table.firstKanjiSet.begin(), table.firstKanjiSet.end(), c));
    }
    const uint32_t expected[8] = {0, 80, 160, 200, 202, 193, 191, 0};
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(perGrade[g], expected[g]) << g;
    EXPECT_EQ(table.getGrade(u'日'), 1u);
    EXPECT_EQ(table.getGrade(u'館'), 3u);
    EXPECT_EQ(table.getGrade(u'薔'), 7u);
    std::vector<std::u16string> words;
    ASSERT_TRUE(table.getReplaceWords(u'館', words));
    EXPECT_EQ(words, (std::vector<std::u16string>{u"カン", u"やかた", u"たて"}));
    ASSERT_TRUE(table.getReplaceWords(u'集', words));
    EXPECT_EQ(words[1], u"あつ");  // the kanji's own part: あつ.まる and あつ.める give one word
    // A verb's kanji: the stem, and the stem with the okurigana of the continuative (とど.ける, とど.く), marked
    // as a part only a compound of several kanji gives it.
    ASSERT_TRUE(table.getReplaceWords(u'届', words));
    EXPECT_EQ(words, (std::vector<std::u16string>{u"カイ", u"とど", u"+とどけ", u"+とどき"}));
    ASSERT_TRUE(table.getReplaceWords(u'申', words));
    EXPECT_EQ(words, (std::vector<std::u16string>{u"シン", u"もう", u"+もうし", u"さる"}));
    // A common-use kanji outside the grade map has its readings too (込 of 申込: こみ); an adjective its stem.
    EXPECT_EQ(table.getGrade(u'込'), 7u);
    ASSERT_TRUE(table.getReplaceWords(u'込', words));
    EXPECT_EQ(words, (std::vector<std::u16string>{u"こ", u"+こみ", u"+こめ"}));
    ASSERT_TRUE(table.getReplaceWords(u'高', words));
    EXPECT_EQ(std::count(words.begin(), words.end(), u"たか"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), u"たかい"), 0);
    EXPECT_FALSE(table.getReplaceWords(u'薔', words));  // outside the common-use list
}

TEST(KanjiTables, OldFormsOfTheReviewedListAndOfUnihan) {
    const auto reviewed = readOldForms(std::string(FERROLINT_DATA_SOURCES) + "/kanji/old-forms.tsv");
    const zmprf::TblInfoKyuujiSinji table = oldFormTable(sources(), reviewed);
    // Every reviewed pair reaches the table: its new form is a common-use kanji, its old form is not.
    for (const auto& [o, n] : reviewed) {
        char16_t found = 0;
        EXPECT_TRUE(table.getSinji(static_cast<char16_t>(o), found)) << o;
        EXPECT_EQ(found, n) << o;
    }
    char16_t n = 0;
    EXPECT_TRUE(table.getSinji(u'學', n) && n == u'学');
    EXPECT_TRUE(table.getSinji(u'佛', n) && n == u'仏');  // from Unihan's pairs
    EXPECT_FALSE(table.getSinji(u'学', n));
}

void readAddInfo(const std::vector<std::vector<uint8_t>>& items, zmprf::PrfAddInfoContainer& container) {
    std::vector<uint8_t> bytes;
    for (const auto& item : items) bytes.insert(bytes.end(), item.begin(), item.end());
    zmprf::ByteArchive archive(bytes);
    ASSERT_TRUE(container.read(archive));
}

// The committed records against the common-use list: a word with outside-list forms holds a kanji outside the
// list unless its value names another problem (a reading outside the list or an irregular reading), and its
// substitute and mixed forms use listed kanji only.
TEST(WordRecords, OutsideListRecordsAgreeWithTheCommonUseList) {
    const auto rows = readWordRecords(std::string(FERROLINT_DATA_SOURCES) + "/kanji/word-records.tsv");
    const auto& list = sources().commonUse;
    auto outside = [&](const std::u16string& text) {
        for (char16_t c : text) {
            if (c >= 0x4E00 && c <= 0x9FFF && !list.count(c)) return true;
        }
        return false;
    };
    std::set<std::u16string> valued;
    for (const auto& r : rows) {
        if (r.kind == zmprf::kAddInfoHyougaijiInfo) valued.insert(r.surface);
    }
    for (const auto& r : rows) {
        if (r.kind != zmprf::kAddInfoHyougaijiDaitai && r.kind != zmprf::kAddInfoHyougaijiMaze &&
            r.kind != zmprf::kAddInfoHyougaijiKakko) {
            continue;
        }
        const std::string word = morvane::utf16ToUtf8(r.surface);
        EXPECT_TRUE(outside(r.surface) || valued.count(r.surface)) << word;
        if (r.kind == zmprf::kAddInfoHyougaijiKakko) continue;
        for (const auto& f : r.forms) EXPECT_FALSE(outside(f)) << word << " " << morvane::utf16ToUtf8(f);
    }
}

std::string writeTemp(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / ("kanji_records_" + std::to_string(::getpid()) + ".tsv");
    std::ofstream(path) << text;
    return path.string();
}

TEST(WordRecords, MalformedLinesAreReportedWithTheirPlace) {
    const std::string header = "surface\treading\tcode\trecord\tforms\n";
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"行な\t*\t695\tspelling\t行\n", ":2: unknown record spelling"},
        {"行な\t*\t0\tmain-rule\t行\n", ":2: code must be 1-836"},
        {"行な\t*\t695\tmain-rule\n", ":2: expected 5 columns"},
        {"行な\t*\t695\tmain-rule\t行||行\n", ":2: empty form"},
        {"行な\t*\t695\tuntaught\t3\n", ":2: number out of range"},  // a position beyond the word
        {"行な\t*\t695\toutside\tx\n", ":2: number expected"},
    };
    for (const auto& c : cases) {
        const std::string path = writeTemp(header + c.body);
        try {
            readWordRecords(path);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        std::filesystem::remove(path);
    }
}

TEST(WordRecords, RecordsJoinTheEntryOfTheirWord) {
    const std::string path = writeTemp(
        "surface\treading\tcode\trecord\tforms\n行な\t*\t695\tmain-rule\t行\n行な\t*\t695\tofficial\t行\n"
        "範疇\t*\t1\tsubstitute\t部類\n");
    std::vector<morvane::WordRecord> lexicon(1);
    lexicon[0].hyoki = u"行な";
    lexicon[0].yomi = u"オコナ";
    lexicon[0].code = 695;
    mergeWordRecords(lexicon, readWordRecords(path));
    std::filesystem::remove(path);
    ASSERT_EQ(lexicon.size(), 2u);  // 範疇 became an entry
    zmprf::PrfAddInfoContainer container;
    readAddInfo(lexicon[0].addInfo[0].items, container);
    zmprf::AddInfoOkuriganaHonsoku main;
    zmprf::AddInfoOkuriganaKouyou official;
    std::u16string form;
    ASSERT_TRUE(container.getAddInfo(main) && main.getReplaceString(0, form));
    EXPECT_EQ(form, u"行");
    EXPECT_TRUE(container.getAddInfo(official));
}

// Words with okurigana holding a kanji outside the list get their forms by rule: a table of entries, each with
// the form it gets (empty: none) and whether that is a mixed form.
TEST(WordRecords, WordsWithOkuriganaAndAKanjiOutsideTheListGetTheirForms) {
    const struct {
        const char16_t* surface;
        const char16_t* reading;
        int code;
        const char16_t* form;
        bool mixed;
    } cases[] = {
        {u"揃え", u"ソロエ", 149, u"そろえ", false},              // a one-step verb's stem (揃える)
        {u"綴", u"ツヅ", 711, u"つづ", false},                     // a five-step stem without kana
        {u"儚", u"ハカナ", 190, u"はかな", false},                 // an adjective's stem
        {u"下拵え", u"シタゴシラエ", 1, u"下ごしらえ", true},      // a noun of a continuative: the listed kanji kept
        {u"綴じ込み", u"トジコミ", 6, u"とじ込み", true},
        {u"綴込み", u"トジコミ", 1, u"とじ込み", true},            // a run of both kinds parted at a listed kanji
        {u"磯臭", u"イソクサ", 190, u"いそ臭", true},
        {u"味噌和え", u"ミソアエ", 1, u"みそあえ", false},        // a Sino-Japanese word: no piece of its own
        {u"馴染み", u"ナジミ", 6, u"なじみ", false},               // a word read as a whole (染 じ)
        {u"磯臭さ", u"イソクササ", 3, u"いそ臭さ", true},
        {u"挾", u"ハサ", 709, u"挟", false},                       // an old form: its common-use form
        {u"脆", u"モロ", 190, u"もろ", false},
        {u"脆さ", u"モロサ", 3, u"もろさ", false},                 // the noun in さ of an adjective (脆)
        {u"堅牢さ", u"ケンロウサ", 3, nullptr, false},             // that of a na-adjective: no okurigana
        {u"鞄", u"カバン", 1, nullptr, false},                     // a noun without okurigana
        {u"揃", u"ソロ", 695, nullptr, false},                     // authored forms stand
        {u"叱", u"シカ", 711, nullptr, false},                     // a widely used glyph of a listed kanji
        {u"噛み合", u"カミア", 701, u"かみ合", true},
        {u"草臥れ", u"クタビレ", 149, u"くたびれ", false},         // a run of both kinds read as a whole: in kana
        {u"薔薇", u"バラ", 20, nullptr, false},                    // a name
        {u"渡す", u"ワタス", 1, nullptr, false},                   // no kanji outside the list
    };
    std::vector<morvane::WordRecord> lexicon;
    for (const auto& c : cases) {
        morvane::WordRecord w;
        w.hyoki = c.surface;
        w.yomi = c.reading;
        w.code = c.code;
        lexicon.push_back(w);
    }
    WordRecordRow authored;
    authored.surface = u"揃";
    authored.code = 695;
    authored.kind = zmprf::kAddInfoHyougaijiDaitai;
    authored.forms = {u"そろ"};
    std::set<uint32_t> commonUse = sources().commonUse;
    commonUse.insert(sources().commonGlyphs.begin(), sources().commonGlyphs.end());
    const auto rows = outsideKanjiForms(lexicon, commonUse, {{0x633E, 0x631F}}, sources().readings, {authored});
    for (const auto& c : cases) {
        const std::string word = morvane::utf16ToUtf8(c.surface);
        const auto row = std::find_if(rows.begin(), rows.end(), [&c](const WordRecordRow& r) {
            return r.surface == c.surface && r.code == c.code;
        });
        if (c.form == nullptr) {
            EXPECT_EQ(row, rows.end()) << word;
            continue;
        }
        ASSERT_NE(row, rows.end()) << word;
        EXPECT_EQ(row->reading, c.reading) << word;
        ASSERT_EQ(row->forms.size(), 1u) << word;
        EXPECT_EQ(morvane::utf16ToUtf8(row->forms[0]), morvane::utf16ToUtf8(c.form)) << word;
        EXPECT_EQ(row->kind, c.mixed ? zmprf::kAddInfoHyougaijiMaze : zmprf::kAddInfoHyougaijiDaitai) << word;
    }
}

}  // namespace
}  // namespace ferro::tools::mkdic
