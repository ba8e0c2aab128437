// The spelling dictionaries built into the data folder: capacity and real words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/spell/compile/spelling_sources.h"
#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_format.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf::spell {
namespace {

std::string dataFile(const char* name) {
    const char* dir = std::getenv("FERROLINT_DATA_DIR");
    return std::string(dir != nullptr ? dir : "share/ferrolint") + "/" + name;
}

bool holds(const SpellDictionary& dictionary, const std::string& word) {
    SpellRecord record;
    if (dictionary.findRecord(spellKeyOf(word), record) != 0) return false;
    for (const SpellEntry& entry : record.entries)
        if (entry.spelling == word) return true;
    return false;
}

TEST(SystemSpellingDictionaries, HoldEveryWordOfTheListsWithinTheBlockLimit) {
    SpellDictionary english;
    ASSERT_EQ(english.open(dataFile("ZMENG2.DSS"), SpellDictionary::Mode::read), kCodeOk);
    EXPECT_LE(english.blockCount(), kMaxBlocks);
    for (const char* list : {"/usr/share/dict/american-english-large", "/usr/share/dict/british-english-large"}) {
        std::string text;
        ASSERT_TRUE(ferro::platform::readFile(list, text)) << list;
        const std::vector<std::string> words = asciiWords(text);
        EXPECT_GT(words.size(), 150000u);
        std::size_t missing = 0;
        for (const std::string& word : words)
            if (!holds(english, word)) ++missing;
        EXPECT_EQ(missing, 0u) << list;
    }
    // The computing vocabulary, names with inner capitals in their own form.
    for (const char* word : {"fetchmail", "datagram", "systemd", "PostScript", "LaTeX", "perl"})
        EXPECT_TRUE(holds(english, word)) << word;
    SpellDictionary names;
    ASSERT_EQ(names.open(dataFile("ZMJPNNM.DSS"), SpellDictionary::Mode::read), kCodeOk);
    for (const char* name : {"Tokyo", "Shinjuku", "Osaka", "Kyoto", "Yokohama", "Sapporo", "Tanaka", "Suzuki"})
        EXPECT_TRUE(holds(names, name)) << name;
}

TEST(SystemSpellingDictionaries, RomanisedReadings) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"ト", "to"},   {"ウ", "u"},  {"キョ", "kyo"}, {"キ", "ki"}, {"シ", "shi"}, {"ン", "n"},
        {"ジュ", "ju"}, {"ク", "ku"}, {"ホ", "ho"},    {"ッ", "?"},  {"カ", "ka"},  {"イ", "i"},
        {"ド", "do"},   {"サ", "sa"}, {"ポ", "po"},    {"ロ", "ro"}, {"チ", "chi"}};
    EXPECT_EQ(romaniseReading("トウキョウ", table), (std::vector<std::string>{"Tokyo", "Toukyou"}));
    EXPECT_EQ(romaniseReading("シンジュク", table), (std::vector<std::string>{"Shinjuku"}));
    EXPECT_EQ(romaniseReading("ホッカイドウ", table), (std::vector<std::string>{"Hokkaido", "Hokkaidou"}));
    EXPECT_EQ(romaniseReading("サッポロ", table), (std::vector<std::string>{"Sapporo"}));
    EXPECT_EQ(romaniseReading("イッチ", table), (std::vector<std::string>{"Itchi"}));
    EXPECT_TRUE(romaniseReading("ア", table).empty());
}

TEST(SystemSpellingDictionaries, CheckRealText) {
    SplParam param;
    uint16_t options[kSplOptionCount] = {};
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer], learnt[kSplWordBuffer], replacement[kSplWordBuffer], candidates[kSplCandidateBuffer];
    for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
    param.word = word;
    param.learntWord = learnt;
    param.replacementWord = replacement;
    param.candidates = candidates;
    param.options = options;
    param.useMask = 0xC0;  // the two system dictionaries only
    param.userSlot = 0;
    std::snprintf(paths[6], kSplPathBuffer, "%s", dataFile("ZMENG2.DSS").c_str());
    std::snprintf(paths[7], kSplPathBuffer, "%s", dataFile("ZMJPNNM.DSS").c_str());
    ASSERT_EQ(SplCheckInit(&param), 0);
    ASSERT_EQ(SplOpenDic(1, &param), 0) << param.status;
    auto findings = [&](const std::string& text) {
        SplText t;
        t.text = text.c_str();
        t.newText = 1;
        std::string out;
        while (ExecSpellCheck(kSplModeAll, &t, &param) == 0 && param.resultState != 1) {
            if (param.resultState != 2 || ExecSpellCheck(kSplModeCandidates, &t, &param) != 0) continue;
            if (param.kind == kKindCorrect) continue;  // as the engine's caller: no finding after all
            out += (out.empty() ? "" : " ") + std::to_string(param.kind) + ":" + param.word;
            if (param.candidateCount) out += std::string(">") + param.candidates;
        }
        return out;
    };
    EXPECT_EQ(findings("\x82\xB1\x82\xCC"
                       "recieve\x82\xCD\x8C\xEB\x82\xE8\x82\xC5\x82\xB7\x81\x42"),
              "8:recieve>receive");
    EXPECT_EQ(findings("We visited Tokyo and Shinjuku in the colour of autumn."), "");
    options[kOptUnifySpelling] = 1;
    options[kOptSpellingKind] = 1;
    EXPECT_EQ(findings("the colour"), "4:colour>color");
    EXPECT_EQ(findings("They organised a centre."), "4:organised>organized 4:centre>center");
    options[kOptSpellingKind] = 2;
    EXPECT_EQ(findings("the color"), "4:color>colour");
    EXPECT_EQ(findings("Mr. Smith arrived at 3 p.m. with his dogs' toys, e.g. balls."), "");
    EXPECT_EQ(findings("We could of done it ad hoc."), "10:could of>could have");

    // English words in Japanese technical prose, with the options the host sets (capitalised, all-capital,
    // digit and full-width words and addresses not checked): misspellings are found with the right first
    // candidate, and every other word is checked. Names and code written in small letters, words with inner
    // capitals and words run together are reported as what they look like.
    options[kOptUnifySpelling] = 0;
    for (int option : {kOptIgnoreInitialCapital, kOptIgnoreAllCapitals, kOptIgnoreDigits, kOptIgnoreFullWidth,
                       kOptIgnoreInternet})
        options[option] = 1;
    const struct {
        const char16_t* text;
        const char* expected;
    } kJapaneseProse[] = {
        {u"メールをrecieveする。", "8:recieve>receive"},
        {u"設定をseperateに保存し、エラーがoccuredした。", "8:seperate>separate 9:occured>occurred"},
        {u"実行enviromentを用意する。", "8:enviroment>environment"},
        {u"これはteh例です。", "8:teh>the"},
        {u"ファイルをsaveしてからopenします。", ""},
        // Program, format and protocol names the dictionaries hold.
        {u"PostScriptとLaTeXで組版し、fetchmailでメールを取る。", ""},
        {u"datagramをsystemdのsocketで受ける。", ""},
        {u"IDsとMHzを表示し、cdとpsを実行する。", ""},
        // Only a word whose one capital is its first letter is skipped.
        {u"Qzxwv と Zebedee を使う。", ""},
        {u"THe値を返す。", "6:THe>THE"},
        {u"DConf の設定を変更し、DBus で通知する。", "6:DConf>DCONF"},
        {u"GNU Bourne-Again SHellとUniversally Unique IDentifierを使う。", "6:SHell>SHELL 6:IDentifier>IDENTIFIER"},
        // Names in small letters: the dictionaries hold them capitalised.
        {u"ユーザーericがheliosでjolietを使う。", "6:eric>Eric 6:helios>Helios 6:joliet>Joliet"},
        {u"会議はmondayとjanuaryに開く。", "6:monday>Monday 6:january>January"},
        {u"\"this friday\" ならば、今週の金曜日とマッチする。", "6:friday>Friday"},
        // Code quoted in the prose: each word is checked as a word; one joined at a sign in code (an option's
        // value, a substitution variable) is no missing space.
        {u"-noexitを付けるとtar --aclsのように動く。", "5:noexit>no exit 6:acls>ACLs"},
        {u"mount -o root,daemon で指定する。", "0:root,daemon"},
        {u"Depends: ${shlibs:Depends}, ${misc:Depends}", "0:shlibs:Depends 0:misc:Depends"},
        {u"設定は/etc/foorcと.foorcに書き、max_linezとusermod(8)を見る。",
         "0:foorc 0:foorc 0:max_linez 0:usermod>usemod"},
        {u"$ stty tostop", "0:stty>sty 5:tostop>to stop"},
        {u"sourcefileとmirrordirを設定する。", "5:sourcefile>source file 5:mirrordir>mirror dir"},
        {u"cvsupとswaponとnologinとsizeofを使う。",
         "5:cvsup>cvs up 5:swapon>swap on 5:nologin>no login 5:sizeof>size of"},
        {u"これはinthe例です。", "5:inthe>in the"},
        // The trail byte of ポ (a "|") or ソ (a "\\") is no part of the word after it.
        {u"ポfunctoinとソfunctoin", "0:functoin>function 0:functoin>function"},
        // A capitalised known misspelling that opens an English sentence (after Japanese text, a quote or a
        // full stop) is still one; alone before Japanese it may be a name (Calender), and a capitalised word
        // later in a sentence is left to the option.
        {u"\"Writting the file failed\" と出た。", "9:Writting>Writing"},
        {u"Done. Recieved the data, then stopped.", "9:Recieved>Received"},
        {u"\"Unfortunatly, it failed\" と出た。", "8:Unfortunatly>Unfortunately"},
        {u"Calender さんが来た。", ""},
        {u"The Writting Desk を読む。", ""},
        {u"\"recieve\" と書く。", "8:recieve>receive"},
        // The large word lists' rarest variants that are common misspellings (SCOWL size 70 only).
        {u"パッケージのdependancyを解決する。", "8:dependancy>dependency"},
    };
    for (const auto& c : kJapaneseProse) {
        const std::string text = ferro::platform::toCp932(c.text);
        EXPECT_EQ(findings(text), c.expected) << ferro::platform::toUtf8(c.text);
    }
    // A sentence in small letters after a sentence end, in English prose or not.
    options[kOptLowerCaseStart] = 1;
    EXPECT_EQ(findings("It failed. when DST changes, it moves."), "3:when>When");
    EXPECT_EQ(findings("It can start. (default: 0)"), "3:default>Default");
    EXPECT_EQ(findings(ferro::platform::toCp932(u"Use these.  coherent, stable, simple の3つ。")), "3:coherent>Coherent");
    EXPECT_EQ(findings("It failed. country code is wrong."), "3:country>Country");
    SplCloseDic(&param);
    SplCheckTerm(&param);
}

// Candidate quality on common misspellings that the dictionary does not list as known misspellings: the
// intended word must be among the candidates. The figures are recorded in docs/QUALITY.md.
TEST(SystemSpellingDictionaries, CandidatesOfCommonMisspellings) {
    static const std::pair<const char*, const char*> kCases[] = {
        {"abberation", "aberration"},
        {"acquaintence", "acquaintance"},
        {"adresses", "addresses"},
        {"agression", "aggression"},
        {"allready", "already"},
        {"alwasy", "always"},
        {"amature", "amateur"},
        {"anual", "annual"},
        {"athiest", "atheist"},
        {"awfull", "awful"},
        {"beautifull", "beautiful"},
        {"becuse", "because"},
        {"bizzare", "bizarre"},
        {"brocolli", "broccoli"},
        {"cauhgt", "caught"},
        {"changable", "changeable"},
        {"cheif", "chief"},
        {"colum", "column"},
        {"concensus", "consensus"},
        {"decieve", "deceive"},
        {"desparate", "desperate"},
        {"dissapear", "disappear"},
        {"ecstacy", "ecstasy"},
        {"exagerate", "exaggerate"},
        {"excede", "exceed"},
        {"fourty", "forty"},
        {"freindship", "friendship"},
        {"gaurd", "guard"},
        {"greatful", "grateful"},
        {"happended", "happened"},
        {"harrassment", "harassment"},
        {"humourous", "humorous"},
        {"ignorence", "ignorance"},
        {"intresting", "interesting"},
        {"lenght", "length"},
        {"liason", "liaison"},
        {"neice", "niece"},
        {"occurance", "occurrence"},
        {"peice", "piece"},
        {"potatos", "potatoes"},
        {"realy", "really"},
        {"reccomend", "recommend"},
        {"tatoo", "tattoo"},
        {"truley", "truly"},
        {"twelth", "twelfth"},
        {"tyrany", "tyranny"},
        {"visable", "visible"},
        {"writen", "written"},
        {"yeild", "yield"},
        {"useing", "using"},
        {"arguemnt", "argument"},
        {"hte", "the"},
        {"taht", "that"},
        {"wiht", "with"},
    };
    SplParam param;
    uint16_t options[kSplOptionCount] = {};
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer], learnt[kSplWordBuffer], replacement[kSplWordBuffer], candidates[kSplCandidateBuffer];
    for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
    param.word = word;
    param.learntWord = learnt;
    param.replacementWord = replacement;
    param.candidates = candidates;
    param.options = options;
    param.useMask = 0xC0;
    std::snprintf(paths[6], kSplPathBuffer, "%s", dataFile("ZMENG2.DSS").c_str());
    std::snprintf(paths[7], kSplPathBuffer, "%s", dataFile("ZMJPNNM.DSS").c_str());
    ASSERT_EQ(SplCheckInit(&param), 0);
    ASSERT_EQ(SplOpenDic(1, &param), 0) << param.status;
    std::size_t top1 = 0, top5 = 0, total = 0;
    std::string misses;
    for (const auto& [wrong, right] : kCases) {
        SplText t;
        t.text = wrong;
        t.newText = 1;
        ASSERT_EQ(ExecSpellCheck(kSplModeAll, &t, &param), 0);
        ASSERT_EQ(param.resultState, 2) << wrong;
        ASSERT_EQ(ExecSpellCheck(kSplModeCandidates, &t, &param), 0) << wrong << " status " << param.status;
        std::vector<std::string> list;
        const char* c = candidates;
        for (int i = 0; i < param.candidateCount; ++i, c += std::strlen(c) + 1) list.emplace_back(c);
        ++total;
        const auto at = std::find(list.begin(), list.end(), right);
        if (at == list.begin()) ++top1;
        if (at != list.end() && at - list.begin() < 5) ++top5;
        if (at == list.end() || at - list.begin() >= 5) misses += std::string(" ") + wrong;
    }
    std::printf("candidate quality: %zu words, top-1 %zu, top-5 %zu; missed:%s\n", total, top1, top5, misses.c_str());
    EXPECT_GE(top1 * 100, total * 75);
    EXPECT_GE(top5 * 100, total * 80);
    SplCheckTerm(&param);
}

}  // namespace
}  // namespace zmprf::spell
