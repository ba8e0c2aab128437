// The kanji and notation rules on real sentences through the normal proofreading command, the analyser and
// the system dictionary with its kanji tables and per-word notation records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/haito_char_func.h"
#include "engine/rules/notation/haito_morph_func.h"
#include "engine/rules/notation/joyo_char_func.h"
#include "engine/rules/notation/joyo_morph_func.h"
#include "engine/rules/notation/kouyoubun_func.h"
#include "engine/rules/notation/kyuujitai_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/notation/okurigana_func.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

std::u16string dataFile(const char* name) {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return fromUtf8((std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / name).string());
}

// "start+length text | reason | candidate[comment,comment] … | key name / key text"
std::string dump(const ProofElementImpl& e) {
    std::u16string out = fromUtf8(std::to_string(e.range.start) + "+" + std::to_string(e.range.length) + " ");
    out += e.text + u" | " + e.reason + u" |";
    for (const CandidateWordImpl& c : e.candidates) {
        out += u" " + c.getHyoki();
        if (c.commentCount() != 0) {
            out += u"[";
            for (uint32_t i = 0; i < c.commentCount(); ++i) {
                std::u16string comment;
                c.commentAt(comment, i);
                out += (i > 0 ? u"," : u"") + comment;
            }
            out += u"]";
        }
    }
    out += u" | " + e.key.functionName + u" / " + e.key.textKey;
    return toUtf8(out);
}

const char16_t* const kOptions[] = {u"常用漢字", u"学年別配当漢字", u"旧字体", u"送り仮名", u"公用文表記"};

class KanjiEngine {
public:
    KanjiEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "JoyoMorphFunc", &makeRosterRule<JoyoMorphFunc>);
        addRosterRule(services.rules, "JoyoCharFunc", &makeRosterRule<JoyoCharFunc>);
        addRosterRule(services.rules, "HaitoMorphFunc", &makeRosterRule<HaitoMorphFunc>);
        addRosterRule(services.rules, "HaitoCharFunc", &makeRosterRule<HaitoCharFunc>);
        addRosterRule(services.rules, "KyuujitaiFunc", &makeRosterRule<KyuujitaiFunc>);
        addRosterRule(services.rules, "OkuriganaFunc", &makeRosterRule<OkuriganaFunc>);
        addRosterRule(services.rules, "KouyoubunFunc", &makeRosterRule<KouyoubunFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), dataFile("ZMPRF4ST.DIC"));
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    std::string run(const char* text, const char16_t* option, uint32_t value) {
        for (const char16_t* name : kOptions) {
            engine_->setIntegerOption(name, name == std::u16string_view(option) ? value : 0);
        }
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? dump(*finding) : "?");
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

struct Case {
    const char* text;
    const char16_t* option;
    uint32_t value;
    const char* expected;  // empty: no finding
};

const Case kCases[] = {
    // Common-use kanji: every kanji outside the list, one finding each.
    {"薔薇が咲く。", u"常用漢字", 1,
     "0+1 薔 | 常用漢字表にない漢字が含まれています | | 常用漢字 / 薔\n"
     "1+1 薇 | 常用漢字表にない漢字が含まれています | | 常用漢字 / 薇"},
    {"薔薇が咲く。", u"常用漢字", 2,
     "0+1 薔 | 常用漢字表にない漢字が含まれています | | 常用漢字（拡張） / 薔\n"
     "1+1 薇 | 常用漢字表にない漢字が含まれています | | 常用漢字（拡張） / 薇"},
    {"桜が咲く。", u"常用漢字", 1, ""},
    // Words with outside-list forms are reported once as words, their kanji not again.
    {"範疇に入る。", u"常用漢字", 1,
     "0+2 範疇 | 常用漢字表にない漢字が含まれています | 部類[代替表記] 範ちゅう | 常用漢字 / 範疇"},
    {"業者を斡旋する。", u"常用漢字", 1,
     "3+4 斡旋する | 常用漢字表にない漢字が含まれています | あっ旋する 斡旋（あっせん）する | 常用漢字 / 斡旋"},
    // A common-use kanji in a reading outside the list: 仰 read おっしゃ (the stem of the honorific row).
    {"社長が仰った。", u"常用漢字", 1,
     "3+3 仰った | 常用漢字表にない音訓が含まれています | おっしゃった | 常用漢字 / 仰る"},
    // 御 before a word written お: the prefix joins the finding and is written お in the candidates.
    {"御詫び申し上げます。", u"常用漢字", 1,
     "0+3 御詫び | 常用漢字表にない漢字が含まれています | おわび | 常用漢字 / 詫び"},
    // An irregular reading of listed kanji: message 6.
    {"煙草を吸う。", u"常用漢字", 1, "0+2 煙草 | 当て字・難読語です | たばこ | 常用漢字 / 煙草"},
    // A reading that the list does not give to a listed kanji: message 5, the kana carried through the ending.
    {"この説明ではよく解らない。", u"常用漢字", 1,
     "8+4 解らない | 常用漢字表にない音訓が含まれています | わからない 分からない[代替表記] | 常用漢字 / 解る"},
    {"問題を解く。", u"常用漢字", 1, ""},
    {"流石に疲れた。", u"常用漢字", 1, "0+3 流石に | 当て字・難読語です | さすがに | 常用漢字 / 流石"},
    // The verb of a noun with outside-list forms carries forms of its own.
    {"一瞬、飛び込むのを躊躇った。", u"常用漢字", 1,
     "9+4 躊躇った | 常用漢字表にない漢字が含まれています | ためらった | 常用漢字 / 躊躇う"},
    {"曖昧な返事をする。", u"常用漢字", 1, ""},
    // A word read outside the list is reported through its forms, and so is a word that the handbook also names.
    {"雨の日は合羽を着る。", u"常用漢字", 1, "4+2 合羽 | 当て字・難読語です | かっぱ | 常用漢字 / 合羽"},
    {"城の防禦を固める。", u"常用漢字", 1,
     "2+2 防禦 | 常用漢字表にない漢字が含まれています | 防御[代替表記] | 常用漢字 / 防禦"},
    {"綺麗な花", u"常用漢字", 1, "0+3 綺麗な | 常用漢字表にない漢字が含まれています | きれいな | 常用漢字 / 綺麗"},
    // The bracket form is already written: no finding of the word.
    {"業者を斡旋（あっせん）する。", u"常用漢字", 1, ""},
    {"人々が集まる。", u"常用漢字", 1, ""},
    {"薔薇が咲く。", u"常用漢字", 0x100, ""},
    // Words with okurigana and a kanji outside the list carry their forms by rule: a verb in every form and the
    // continuative that ends a compound noun, the listed kanji of the word kept, an old form in its new form.
    {"見出し：左揃え・下に5mmの空白", u"常用漢字", 1, "5+2 揃え | 常用漢字表にない漢字が含まれています | そろえ | 常用漢字 / 揃える"},
    {"中央揃えの書式にする。", u"常用漢字", 1, "2+3 揃えの | 常用漢字表にない漢字が含まれています | そろえの | 常用漢字 / 揃える"},
    {"材料を揃えて下拵えした。", u"常用漢字", 1,
     "3+3 揃えて | 常用漢字表にない漢字が含まれています | そろえて | 常用漢字 / 揃える\n"
     "6+3 下拵え | 常用漢字表にない漢字が含まれています | 下ごしらえ | 常用漢字 / 下拵え"},
    {"書類の綴じ込みを作る。", u"常用漢字", 1, "3+4 綴じ込み | 常用漢字表にない漢字が含まれています | とじ込み | 常用漢字 / 綴じ込み"},
    {"紙を挾む。", u"常用漢字", 1, "2+2 挾む | 常用漢字表にない漢字が含まれています | 挟む[通用字体] | 常用漢字 / 挾む"},
    // School grades: 館 is a grade-3 kanji, offered as the reading it has in its word (かん of としょかん).
    {"日曜日に図書館へ行く。", u"学年別配当漢字", 2,
     "6+1 館 | 指定された学年（２年）では学習していない漢字です | かん | 配当漢字 / 館"},
    {"日曜日に図書館へ行く。", u"学年別配当漢字", 3, ""},
    {"人々が集まる。", u"学年別配当漢字", 1,
     "3+1 集 | 指定された学年（１年）では学習していない漢字です | あつ | 配当漢字 / 集"},
    // A kanji outside the grade map (not a common-use kanji) has no candidates.
    {"薔薇", u"学年別配当漢字", 6,
     "0+1 薔 | 指定された学年（６年）では学習していない漢字です | | 配当漢字 / 薔\n"
     "1+1 薇 | 指定された学年（６年）では学習していない漢字です | | 配当漢字 / 薇"},
    // Irregular readings and readings not taught at elementary school.
    {"素敵な服", u"学年別配当漢字", 6, "0+3 素敵な | 当て字です | | 配当漢字 / 素敵"},
    {"神社の境内で", u"学年別配当漢字", 6,
     "3+2 境内 | 小学校では学習しない読みを含んでいます（境） | | 配当漢字 / 境内"},
    {"寺を建立する。", u"学年別配当漢字", 6,
     "2+4 建立する | 小学校では学習しない読みを含んでいます（建・立） | | 配当漢字 / 建立"},
    {"神社の境内で", u"学年別配当漢字", 0, ""},
    // A kanji after a noun keeps the reading its word gives it where that is known: 目盛 one word (盛 もり), 沖 read
    // オキ but for the verbal noun 沖する, 宿 ヤド beside 宿る's ヤドリ written short (やど in both); where the
    // analysis leaves it open (印 シルシ or イン), none.
    {"軸目盛を見る。", u"学年別配当漢字", 5,
     "0+1 軸 | 指定された学年（５年）では学習していない漢字です | | 配当漢字 / 軸\n"
     "2+1 盛 | 指定された学年（５年）では学習していない漢字です | もり | 配当漢字 / 盛"},
    {"県沖で見た。", u"学年別配当漢字", 3, "1+1 沖 | 指定された学年（３年）では学習していない漢字です | おき | 配当漢字 / 沖"},
    {"温泉宿に行く。", u"学年別配当漢字", 2,
     "0+1 温 | 指定された学年（２年）では学習していない漢字です | おん | 配当漢字 / 温\n"
     "1+1 泉 | 指定された学年（２年）では学習していない漢字です | せん | 配当漢字 / 泉\n"
     "2+1 宿 | 指定された学年（２年）では学習していない漢字です | やど | 配当漢字 / 宿"},
    {"受領印を見る。", u"学年別配当漢字", 3,
     "1+1 領 | 指定された学年（３年）では学習していない漢字です | りょう | 配当漢字 / 領\n"
     "2+1 印 | 指定された学年（３年）では学習していない漢字です | | 配当漢字 / 印"},
    {"學校に通う。", u"旧字体", 1, "0+1 學 | 旧字体です。 | 学 | 旧字体 / 學"},
    {"國の體制", u"旧字体", 1, "0+1 國 | 旧字体です。 | 国 | 旧字体 / 國\n2+1 體 | 旧字体です。 | 体 | 旧字体 / 體"},
    {"学校に通う。", u"旧字体", 1, ""},
    // A person's name is kept as its owner writes it: a name followed by an e-mail address or an honorific.
    {"翻訳は倉澤 望 <nozomu@example.jp> です。", u"旧字体", 1, ""},
    {"倉澤さんに聞く。", u"旧字体", 1, ""},
    {"山の澤に下りる。", u"旧字体", 1, "2+1 澤 | 旧字体です。 | 沢 | 旧字体 / 澤"},
    // Okurigana under the main rule, official documents and the extended setting.
    {"調査を行なう。", u"送り仮名", 1,
     "3+3 行なう | 送り仮名が設定（本則）と異なっています | 行う | 送り仮名（本則） / 行なう"},
    {"調査を行う。", u"送り仮名", 1, ""},
    {"調査を行なった。", u"送り仮名", 2,
     "3+4 行なった | 送り仮名が設定（公用文）と異なっています | 行った[本則・公用文とも] | 送り仮名（公用文） / "
     "行なう"},
    {"取扱いに注意する。", u"送り仮名", 1,
     "0+3 取扱い | 送り仮名が設定（本則）と異なっています | 取り扱い | 送り仮名（本則） / 取扱い"},
    {"取扱いに注意する。", u"送り仮名", 2, ""},
    {"取り扱いに注意する。", u"送り仮名", 2,
     "0+4 取り扱い | 送り仮名が設定（公用文）と異なっています | 取扱い | 送り仮名（公用文） / 取り扱い"},
    // The extended setting shows the texts of the official setting's message, without comments.
    {"取り扱いに注意する。", u"送り仮名", 4,
     "0+4 取り扱い | 送り仮名が設定（公用文）と異なっています | 取扱い | 送り仮名（公用文） / 取り扱い"},
    {"取り扱いに注意する。", u"送り仮名", 1, ""},
    {"取り扱いに注意する。", u"送り仮名", 3,
     "0+4 取り扱い | 送り仮名が設定（公用文（解説・広報））と異なっています | 取扱い | "
     "送り仮名（公用文（解説・広報）） / 取り扱い"},
    // Official notation.
    {"御ゆっくりどうぞ。", u"公用文表記", 1,
     "0+5 御ゆっくり | 公用文の標準表記と異なっています | ごゆっくり | 公用文表記 / ゆっくり"},
    {"大事な事を話す。", u"公用文表記", 1, "3+1 事 | 公用文の標準表記と異なっています | こと | 公用文表記 / 事"},
    {"大事なことを話す。", u"公用文表記", 1, ""},
    // A prefix other than 御 before a word of common-use kanji: 御 in the standard setting only.
    {"ご協力ください。", u"公用文表記", 1,
     "0+3 ご協力 | 公用文の標準表記と異なっています | 御協力 | 公用文表記 / 協力"},
    {"ご協力ください。", u"公用文表記", 2, ""},
    {"時々雨が降る。", u"公用文表記", 1, ""},
    {"書面または口頭で", u"公用文表記", 1,
     "2+3 または | 公用文の標準表記と異なっています | 又は | 公用文表記 / または"},
    {"書面又は口頭で", u"公用文表記", 1, ""},
    {"御ゆっくりどうぞ。", u"公用文表記", 0, ""},
};

TEST(KanjiEndToEndTest, RealSentences) {
    KanjiEngine engine;
    for (const Case& c : kCases) {
        EXPECT_EQ(engine.run(c.text, c.option, c.value), c.expected) << c.text << " " << c.value;
    }
}

}  // namespace
}  // namespace zmprf
