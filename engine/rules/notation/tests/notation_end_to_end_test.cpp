// The changed-name and prefecture-name rules on real sentences through the whole chain: the normal
// proofreading command, the analyser with the system dictionary, the name-change dictionary behind the
// longest-match engine and the address library behind the address search engine.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/longest_match_engine.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/dicstore/apl_headers.h"
#include "engine/dicstore/prf_record.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/engine_files.h"
#include "engine/rules/notation/corporate_abbreviation_func.h"
#include "engine/rules/notation/handbook_func.h"
#include "engine/rules/notation/hb_gairaigo_func.h"
#include "engine/rules/notation/hb_ryakugo_func.h"
#include "engine/rules/notation/name_change_func.h"
#include "engine/rules/notation/nankaigo_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/notation/prefectures_name_func.h"
#include "engine/rules/notation/proper_noun_func.h"
#include "engine/rules/notation/trade_mark_func.h"
#include "engine/rules/notation/user_replace_func.h"
#include "notation_fixture.h"
#include "outside/morvane/dic_file.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;

std::u16string dataFile(const char* name) {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return fromUtf8((std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / name).string());
}

// The engine's code is linked into this test program, so the folder where the engine looks for the address
// library beside itself is the build's library folder (the loader's own search does not see the program's run
// path when a sanitizer runtime makes the call).
const bool kLibraryFolderSet = [] {
    if (const char* folder = std::getenv("FERROLINT_LIB_DIR")) setEngineModuleFolder(folder);
    return true;
}();

// The options of the rules this test runs; each run switches on one of them.
const char16_t* const kOptions[] = {u"変更された名称",
                                    u"都道府県名",
                                    u"難しい語の言い換え",
                                    u"商標・商品名",
                                    u"ハンドブック",
                                    u"ハンドブック（略語）",
                                    u"ハンドブック（外来語表記）",
                                    u"固有名詞ふりがな付け",
                                    u"言い換え登録",
                                    u"法人等略語"};

class NotationEngine {
public:
    explicit NotationEngine(const std::u16string& userDictionary = {}) {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "NameChangeFunc", &makeRosterRule<NameChangeFunc>);
        addRosterRule(services.rules, "PrefecturesNameFunc", &makeRosterRule<PrefecturesNameFunc>);
        addRosterRule(services.rules, "NankaigoFunc", &makeRosterRule<NankaigoFunc>);
        addRosterRule(services.rules, "TradeMarkFunc", &makeRosterRule<TradeMarkFunc>);
        addRosterRule(services.rules, "HandbookFunc", &makeRosterRule<HandbookFunc>);
        addRosterRule(services.rules, "HBGairaigoFunc", &makeRosterRule<HBGairaigoFunc>);
        addRosterRule(services.rules, "HBRyakugoFunc", &makeRosterRule<HBRyakugoFunc>);
        addRosterRule(services.rules, "ProperNounFunc", &makeRosterRule<ProperNounFunc>);
        addRosterRule(services.rules, "UserReplaceFunc", &makeRosterRule<UserReplaceFunc>);
        addRosterRule(services.rules, "CorporateAbbreviationFunc", &makeRosterRule<CorporateAbbreviationFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), dataFile("ZMPRF4ST.DIC"));
        dictionaries->setPath(std::u16string(kNameChangeDictionaryKey), dataFile("ZMPRF4NCT.DIC"));
        if (!userDictionary.empty()) dictionaries->setPath(std::u16string(kUserDictionaryKey), userDictionary);
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // Runs one rule with its option value (the prefecture left out for the prefecture rule).
    std::string run(const char* text, const char16_t* rule, uint32_t value = 1, uint32_t omitted = 0) {
        for (const char16_t* name : kOptions) {
            engine_->setIntegerOption(name, name == std::u16string_view(rule) ? value : 0);
        }
        engine_->setIntegerOption(u"省略する都道府県", omitted);
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? notationtest::dump(*finding) : "?");
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

struct Case {
    const char* text;
    const char16_t* rule;
    uint32_t value;
    uint32_t omitted;
    const char* expected;  // "start+length text | reason | candidates | ignore key"; empty: no finding
};

const Case kCases[] = {
    {"ビルマの首都", u"変更された名称", 1, 0, "0+3 ビルマ | 名称が変更されています（1989年6月） | ミャンマー | ビルマ"},
    {"旧ビルマの首都", u"変更された名称", 1, 0, ""},
    {"元ビルマ大使", u"変更された名称", 1, 0, ""},
    {"過去のビルマ", u"変更された名称", 1, 0, ""},
    {"ビルマの竪琴", u"変更された名称", 1, 0, ""},
    {"セイロンティー", u"変更された名称", 1, 0, ""},
    {"浦和市に住む。", u"変更された名称", 1, 0,
     "0+3 浦和市 | 名称が変更されています‐合併（2001年5月） | さいたま市 | 浦和市"},
    {"厚生省の発表", u"変更された名称", 1, 0, "0+3 厚生省 | 名称が変更されています（2001年1月） | 厚生労働省 | 厚生省"},
    {"ミャンマーの首都", u"変更された名称", 1, 0, ""},
    {"ビルマの首都", u"変更された名称", 0, 0, ""},
    {"新宿区西新宿2丁目", u"都道府県名", 1, 0,
     "0+3 新宿区 | 都道府県名が省略されている可能性があります | 東京都新宿区 | 新宿区"},
    {"府中市に行く。", u"都道府県名", 1, 0,
     "0+3 府中市 | 都道府県名が省略されている可能性があります | 東京都府中市 広島県府中市 | 府中市"},
    {"東京都新宿区", u"都道府県名", 1, 0, ""},
    {"東京都新宿区", u"都道府県名", 17, 13,
     "0+6 東京都新宿区 | 都道府県名が省略されていません | 新宿区 | 東京都新宿区"},
    {"新宿区に住む。", u"都道府県名", 17, 13, ""},
    {"横浜市役所に", u"都道府県名", 1, 0, ""},
    {"横浜市民の", u"都道府県名", 1, 0, ""},
    {"東京消防庁", u"都道府県名", 1, 0, ""},
    {"横浜市消防局", u"都道府県名", 1, 0, ""},
    {"札幌市中央区に住む。", u"都道府県名", 1, 0,
     "0+6 札幌市中央区 | 都道府県名が省略されている可能性があります | 北海道札幌市中央区 | 札幌市中央区"},
    // An address starts at a place-name morpheme: 洞爺湖 is analysed as another proper noun, 虻田郡 as a place.
    {"洞爺湖町の温泉", u"都道府県名", 1, 0, ""},
    {"虻田郡洞爺湖町", u"都道府県名", 1, 0,
     "0+7 虻田郡洞爺湖町 | 都道府県名が省略されている可能性があります | 北海道虻田郡洞爺湖町 | 虻田郡洞爺湖町"},
    // Bit 2: addresses in designated cities are written without their prefecture.
    {"神奈川県横浜市中区", u"都道府県名", 2, 0,
     "0+9 神奈川県横浜市中区 | 都道府県名が省略されていません | 横浜市中区 | 神奈川県横浜市中区"},
    {"横浜市中区に住む。", u"都道府県名", 2, 0, ""},
    {"大阪市北区梅田", u"都道府県名", 1, 0,
     "0+5 大阪市北区 | 都道府県名が省略されている可能性があります | 大阪府大阪市北区 | 大阪市北区"},
    {"さいたま市浦和区", u"変更された名称", 1, 0, ""},
    // 浦和市 ends inside the morpheme 市役所: no name.
    {"浦和市役所", u"変更された名称", 1, 0, ""},
    {"文部省と通産省", u"変更された名称", 1, 0,
     "0+3 文部省 | 名称が変更されています（2001年1月） | 文部科学省 | 文部省\n"
     "4+3 通産省 | 名称が変更されています（2001年1月） | 経済産業省 | 通産省"},
    {"看護婦さん", u"変更された名称", 1, 0, "0+3 看護婦 | 名称が変更されています（2002年3月） | 看護師 | 看護婦"},
    // A name the analyser does not know (セイロン) or joins to 行き; the language, the gulf and the cat keep
    // the old name.
    {"セイロンに旅行した。", u"変更された名称", 1, 0,
     "0+4 セイロン | 名称が変更されています（1972年5月） | スリランカ | セイロン"},
    {"カルカッタ行きの便", u"変更された名称", 1, 0,
     "0+5 カルカッタ | 名称が変更されています（2001年1月） | コルカタ | カルカッタ"},
    {"ペルシア語とペルシャ湾とシャム猫", u"変更された名称", 1, 0, ""},
    // A setting outside 1 to 47 names no prefecture: nothing is left out.
    {"東京都新宿区", u"都道府県名", 17, 48, ""},
    {"東京都新宿区", u"都道府県名", 17, 0xFFFFFFFF, ""},
    // Difficult words: the kana ending belongs to the finding and to every candidate.
    {"斟酌する。", u"難しい語の言い換え", 1, 0, "0+4 斟酌する | 難しい表現です | 考慮する 参酌する | 斟酌"},
    {"事情を斟酌して決める。", u"難しい語の言い換え", 1, 0, "3+4 斟酌して | 難しい表現です | 考慮して 参酌して | 斟酌"},
    {"財政が逼迫している。", u"難しい語の言い換え", 1, 0,
     "3+6 逼迫している | 難しい表現です | ひっ迫している 切迫している | 逼迫"},
    // A plainer verb for a サ変 noun takes over the noun's ending.
    {"税率を過去に遡及して適用する。", u"難しい語の言い換え", 1, 0,
     "6+4 遡及して | 難しい表現です | さかのぼって そ及して | 遡及"},
    {"感染症に罹患した職員", u"難しい語の言い換え", 1, 0,
     "4+4 罹患した | 難しい表現です | かかった 発病した り患した | 罹患"},
    {"事情を考慮する。", u"難しい語の言い換え", 1, 0, ""},
    {"斟酌する。", u"難しい語の言い換え", 0, 0, ""},
    // Trade marks and their generic names.
    {"ホッチキスで留める。", u"商標・商品名", 1, 0, "0+5 ホッチキス | 商標・商品名です | ステープラー | ホッチキス"},
    {"セロテープを貼る。", u"商標・商品名", 1, 0, "0+5 セロテープ | 商標・商品名です | セロハンテープ | セロテープ"},
    {"ステープラーで留める。", u"商標・商品名", 1, 0, ""},
    // Handbook notation and loanword spellings.
    {"殆どの人が賛成した。", u"ハンドブック", 1, 0,
     "0+2 殆ど | ハンドブックの表記基準と異なっています | ほとんど | 殆ど"},
    {"障碍を乗り越える。", u"ハンドブック", 1, 0, "0+2 障碍 | ハンドブックの表記基準と異なっています | 障害 | 障碍"},
    {"コンピュータを使う。", u"ハンドブック（外来語表記）", 1, 0,
     "0+6 コンピュータ | ハンドブックの表記基準と異なっています | コンピューター | コンピュータ"},
    {"コンピューターを使う。", u"ハンドブック（外来語表記）", 1, 0, ""},
    // A misspelt loanword of the loanword rule is no handbook spelling.
    {"ヴァッテリーを使う。", u"ハンドブック（外来語表記）", 1, 0, ""},
    // Handbook abbreviations: the first use only, across sentences and paragraphs.
    {"ＧＤＰが伸びた。ＧＤＰは大きい。\n来年のＧＤＰも伸びる。", u"ハンドブック（略語）", 1, 0,
     "0+3 ＧＤＰ | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ"},
    {"国内総生産（ＧＤＰ）が伸びた。\nＧＤＰは大きい。", u"ハンドブック（略語）", 1, 0, ""},
    {"ＧＤＰ（国内総生産）が伸びた。ＧＤＰは大きい。", u"ハンドブック（略語）", 1, 0,
     "0+10 ＧＤＰ（国内総生産） | 略語です | 国内総生産（ＧＤＰ） | ＧＤＰ"},
    {"国連が決めた。", u"ハンドブック（略語）", 1, 0, "0+2 国連 | 略語です(使用可) | 国際連合（国連） | 国連"},
    {"国連が決めた。", u"ハンドブック（略語）", 2, 0, ""},
    // Proper-noun readings: two proper-noun entries with one reading give one candidate.
    {"田中さんが来た。", u"固有名詞ふりがな付け", 1, 0,
     "0+2 田中 | 固有名詞の可能性があります | 田中（たなか） | 田中"},
    {"田中（タナカ）さんが来た。", u"固有名詞ふりがな付け", 1, 0, ""},
    {"田中（たなか）さんが来た。", u"固有名詞ふりがな付け", 1, 0, ""},
    {"山田さんが来た。", u"固有名詞ふりがな付け", 1, 0,
     "0+2 山田 | 固有名詞の可能性があります | 山田（やまた） 山田（やまだ） | 山田"},
    // Corporate names: setting 1 wants the full name, setting 2 the abbreviation.
    {"㈱山田商店に行く。", u"法人等略語", 1, 0, "0+1 ㈱ | 法人名が設定（名称）と異なっています | 株式会社 | ㈱"},
    {"（株）山田に行く。", u"法人等略語", 1, 0,
     "0+3 （株） | 法人名が設定（名称）と異なっています | 株式会社 | （株）"},
    {"(株)山田に行く。", u"法人等略語", 1, 0, "0+3 (株) | 法人名が設定（名称）と異なっています | 株式会社 | （株）"},
    {"（医）山田会に行く。", u"法人等略語", 1, 0,
     "0+3 （医） | 法人名が設定（名称）と異なっています | 医療法人社団 医療法人財団 社会医療法人 医療法人 | （医）"},
    {"（財）日本協会", u"法人等略語", 1, 0,
     "0+3 （財） | 法人名が設定（名称）と異なっています | 一般財団法人 公益財団法人 | （財）"},
    // A bracket is compared with the text after it: a different word, a sentence that ends too soon or
    // just in time, blanks inside.
    {"（株式）を買う。", u"法人等略語", 1, 0, ""},
    {"山田（株", u"法人等略語", 1, 0, ""},
    {"山田（株）", u"法人等略語", 1, 0, "2+3 （株） | 法人名が設定（名称）と異なっています | 株式会社 | （株）"},
    {"（ 株 ）山田に行く。", u"法人等略語", 1, 0, ""},
    {"株式会社山田に行く。", u"法人等略語", 1, 0, ""},
    {"財団法人日本協会", u"法人等略語", 2, 0,
     "0+4 財団法人 | 法人名が設定（漢字略語）と異なっています | （一財） (一財) （公財） (公財) | 財団法人"},
    {"一般財団法人日本協会", u"法人等略語", 2, 0,
     "0+6 一般財団法人 | 法人名が設定（漢字略語）と異なっています | （一財） (一財) | 一般財団法人"},
    {"株式会社山田に行く。", u"法人等略語", 2, 0,
     "0+4 株式会社 | 法人名が設定（漢字略語）と異なっています | （株） (株) ㈱ | 株式会社"},
    {"医療法人社団山田会", u"法人等略語", 2, 0,
     "0+6 医療法人社団 | 法人名が設定（漢字略語）と異なっています | （医） (医) | 医療法人社団"},
    {"会社に行く。", u"法人等略語", 2, 0, ""},
    {"株式会社山田に行く。", u"法人等略語", 3, 0, ""},
};

TEST(NotationEndToEndTest, RealSentences) {
    NotationEngine engine;
    for (const Case& c : kCases) {
        EXPECT_EQ(engine.run(c.text, c.rule, c.value, c.omitted), c.expected) << c.text << " " << c.value;
    }
}

}  // namespace
}  // namespace zmprf

namespace zmprf {
namespace {

// Every authored row of the notation rules' messages in data/rules/system-replace.tsv is reported inside two
// sentences, where the segmentation around the word differs from the word alone.
TEST(NotationEndToEndTest, EveryNotationReplacementRowIsFoundInASentence) {
    const std::map<std::string, const char16_t*> rules = {
        {"68", u"難しい語の言い換え"},    {"69", u"商標・商品名"},
        {"161", u"ハンドブック"},         {"162", u"ハンドブック"},
        {"163", u"ハンドブック"},         {"164", u"ハンドブック（略語）"},
        {"165", u"ハンドブック（略語）"}, {"168", u"ハンドブック（外来語表記）"}};
    std::ifstream in(std::string(std::getenv("FERROLINT_SOURCE_DIR")) + "/data/rules/system-replace.tsv");
    ASSERT_TRUE(in);
    NotationEngine engine;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 5 || rules.count(cells[3]) == 0) continue;
        ++rows;
        for (const std::string& text : {"「" + cells[0] + "」について話した。", cells[0] + "について話した。"}) {
            const std::string found = engine.run(text.c_str(), rules.at(cells[3]));
            const size_t offset = text.rfind("「", 0) == 0 ? 1 : 0;
            EXPECT_EQ(found.rfind(std::to_string(offset) + "+", 0), 0u) << text << " → " << found;
            EXPECT_NE(found.find(" " + cells[0]), std::string::npos) << text << " → " << found;
        }
    }
    EXPECT_GT(rows, 500);
}

// A proofreading user dictionary with one word and the replacement data a user registered for it.
std::string writeUserDictionary(const std::filesystem::path& path, const std::u16string& word,
                                const std::u16string& reading, int code, const std::vector<UserReplaceData>& items) {
    PrfDicIdentifier identifier;
    identifier.setDicId(u"USER");
    identifier.setAplVersion(1);
    PrfApliTableHeader header;
    header.setDicIdentifier(identifier);
    ByteArchive block;
    header.write(block);
    AddInfoUserReplace record;
    for (const UserReplaceData& item : items) record.addUserReplaceData(item);
    PrfAddInfoContainer container;
    container.setAddInfo(record);
    ByteArchive info;
    container.write(info);
    morvane::DicContents contents;
    contents.fileName = "USERDIC";
    contents.kind = morvane::kDicKindUser;
    contents.appData = block.bytes();
    morvane::WordRecord entry;
    entry.hyoki = word;
    entry.yomi = reading;
    entry.code = code;
    entry.addInfo.push_back({3, {info.bytes()}});
    contents.entries.push_back(entry);
    morvane::DicFile::write(path.string(), contents);
    return path.string();
}

UserReplaceData userItem(const std::u16string& reason, const std::u16string& comment, uint16_t level,
                         std::initializer_list<const char16_t*> candidates) {
    UserReplaceData item;
    item.setReason(reason);
    item.setComment(comment);
    item.setLevel(level);
    for (const char16_t* text : candidates) {
        ReplaceData candidate;
        candidate.setPosCode(1);
        candidate.setWord(text);
        item.addReplaceData(candidate);
    }
    return item;
}

// Replacements a user registered reach the rule through the analyser's user dictionary: the items of one
// reason, comment and level make one finding with the union of their candidates, in key order.
TEST(NotationEndToEndTest, UserReplacementsAreGroupedByReason) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("notation-user-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = writeUserDictionary(
        folder / "USER.DIC", u"打合せ", u"ウチアワセ", 1,
        {userItem(u"社内表記", u"", 0, {u"打ち合わせ"}), userItem(u"用語統一", u"会議の場合", 0, {u"会議"}),
         userItem(u"社内表記", u"", 0, {u"打合わせ", u"打ち合わせ"}), userItem(u"", u"", 0, {u"ミーティング"})});
    NotationEngine engine(fromUtf8(path));
    EXPECT_EQ(engine.run("明日の打合せに出る。", u"言い換え登録"),
              "3+3 打合せ | 拡張辞書・ユーザー辞書に指摘情報があります | ミーティング | 打合せ\n"
              "3+3 打合せ | 用語統一 | 会議 | 打合せ\n"
              "3+3 打合せ | 社内表記 | 打ち合わせ 打合わせ | 打合せ");
    EXPECT_EQ(engine.run("明日の打合せに出る。", u"言い換え登録", 0), "");
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zmprf
