#include "engine/core/rule_roster.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/function_suite.h"

namespace zmprf {

namespace {

constexpr RosterEntry kRoster[] = {
    {1, "UserReplaceFunc", 520, u"辞書登録された指摘", 1, CheckMorphemes},
    {2, "RuleMatchFunc", 2060, u"校正ルール", 1, CheckPhrases},
    {3, "JukugoFunc", 256, u"間違い熟語", 1, CheckMorphemes},
    {4, "GairaigoFunc", 257, u"間違い外来語", 1, CheckMorphemes},
    {5, "UnknownFunc", 258, u"未登録語", 1, CheckPhrases},
    {6, "JosiNukeFunc", 259, u"助詞抜け", 1, CheckPhrases},
    {7, "JosiAyamariFunc", 271, u"助詞誤り", 1, CheckPhrases},
    {8, "GojiDatujiFunc", 260, u"誤字脱字", 1, CheckPhrases},
    {9, "KutoutenFunc", 261, u"句読点", 1, CheckPhrases},
    {10, "KanadukaiFunc", 262, u"仮名遣い", 1, CheckMorphemes},
    {11, "KoouFunc", 264, u"呼応表現", 1, CheckPhrases},
    {12, "RanukiFunc", 265, u"ら抜き表現", 1, CheckPhrases},
    {13, "SaireFunc", 266, u"さ入れ表現", 1, CheckPhrases},
    {14, "NijyuKeigoFunc", 267, u"二重敬語", 1, CheckPhrases},
    {15, "HomophoneErrorFunc", 268, u"同音語誤り", 1, CheckPhrases},
    {16, "DouonIgigoFunc", 269, u"同音異義語", 1, CheckMorphemes},
    {17, "SeirekiWarekiFunc", 270, u"西暦和暦", 1, CheckPhrases},
    {18, "IdiomFunc", 263, u"慣用表現", 1, CheckMorphemes},
    {19, "AbbreviationFunc", 273, u"略称表記", 1, CheckMorphemes},
    {20, "HandbookFunc", 640, u"表記基準", 1, CheckMorphemes},
    {21, "HBRyakugoFunc", 641, u"略語", 1, CheckMorphemes},
    {22, "HBGairaigoFunc", 642, u"外来語表記", 1, CheckMorphemes},
    {23, "JoyoMorphFunc", 512, u"常用漢字", 1, CheckMorphemes},
    {23, "JoyoCharFunc", 512, u"常用漢字", 1, CheckMorphemeChars},
    {24, "HaitoMorphFunc", 513, u"配当漢字", 1, CheckMorphemes},
    {25, "HaitoCharFunc", 513, u"配当漢字", 1, CheckMorphemeChars},
    {26, "KouyoubunFunc", 515, u"公用文表記", 1, CheckMorphemes},
    {27, "OkuriganaFunc", 514, u"送り仮名", 1, CheckMorphemes},
    {28, "NankaigoFunc", 516, u"難しい語の言い換え", 1, CheckMorphemes},
    {29, "KyuujitaiFunc", 517, u"旧字体", 1, CheckMorphemeChars},
    {30, "ProperNounFunc", 518, u"固有名詞ふりがな付け", 1, CheckMorphemes},
    {31, "TradeMarkFunc", 519, u"商標・商品名", 1, CheckMorphemes},
    {32, "NameChangeFunc", 521, u"変更された名称", 1, CheckPhrases},
    {33, "SuusiAyamariFunc", 522, u"数詞表記", 1, CheckMorphemes},
    {34, "NumRangeAyamariFunc", 523, u"数詞範囲表記", 1, CheckMorphemes},
    {35, "PrefecturesNameFunc", 524, u"都道府県名", 1, CheckPhrases},
    {36, "CorporateAbbreviationFunc", 526, u"法人等略語", 1, CheckPhrases},
    {37, "CorporateNameFunc", 527, u"前株・後株", 1, CheckPhrases},
    {38, "StyleFunc", 1024, u"文体の統一", 1, CheckPhrases},
    {39, "KasaneKotobaFunc", 1025, u"重ね言葉", 1, CheckPhrases},
    {40, "RepeatJosiFunc", 1026, u"同一助詞の連続", 1, CheckPhrases},
    {41, "NijyuHiteiFunc", 1027, u"二重否定", 1, CheckPhrases},
    {42, "AimaiSyusyokuFunc", 1028, u"あいまいな修飾関係", 1, CheckPhrases},
    {43, "AimaiHeiretuFunc", 1029, u"あいまいな並列関係", 1, CheckPhrases},
    {44, "TariHeiretuFunc", 1030, u"たりの脱落", 1, CheckPhrases},
    {45, "BekiDomeFunc", 1031, u"べき止め不可", 1, CheckPhrases},
    {46, "BrokenFunc", 1032, u"くだけた表現", 1, CheckPhrases},
    {47, "BusinessMatchFunc", 1033, u"ビジネス文", 1, CheckPhrases},
    {48, "MawarikudoiFunc", 1034, u"回りくどい表現", 1, CheckPhrases},
    {49, "MeireiFunc", 1035, u"命令的表現", 1, CheckPhrases},
    {50, "AmbiguousDegreeFunc", 1036, u"あいまいな程度・時期表現", 1, CheckPhrases},
    {51, "AmbiguousSentenceEndFunc", 1037, u"あいまいな文末表現", 1, CheckPhrases},
    {52, "UnitCharFunc", 2048, u"字種統一（単位）", 0, CheckSurfaceChars},
    {53, "PunctCharFunc", 2049, u"字種統一（句読点）", 1, CheckMorphemeChars},
    {54, "KatakanaCharFunc", 2050, u"字種統一（カタカナ）", 0, CheckSurfaceChars},
    {55, "NumberCharFunc", 2051, u"字種統一（数字）", 1, CheckMorphemes},
    {56, "MarkCharFunc", 2052, u"字種統一（記号）", 0, CheckSurfaceChars},
    {57, "AlphabetCharFunc", 2053, u"字種統一（英字）", 0, CheckSurfaceChars},
    {58, "LengthSentenceFunc", 2054, u"長さチェック（文）", 0, CheckSurfaceChars},
    {59, "LengthPunctFunc", 2055, u"長さチェック（句読点）", 0, CheckSurfaceChars},
    {60, "LengthHiraganaFunc", 2056, u"長さチェック（ひらがな）", 0, CheckSurfaceChars},
    {61, "LengthKatakanaFunc", 2057, u"長さチェック（カタカナ）", 0, CheckSurfaceChars},
    {62, "LengthKanjiFunc", 2058, u"長さチェック（漢字）", 0, CheckSurfaceChars},
    {63, "DependenceCharFunc", 2059, u"機種依存文字", 0, CheckSurfaceChars},
    {64, "CharDependedOnEnvFunc", 2061, u"環境依存文字", 0, CheckSurfaceChars},
    {65, "NonStandardKanjiOnPress", 2062, u"非印刷標準字体", 1, CheckMorphemeChars},
    {66, "YakumonoLeaderFunc", 2064, u"約物（リーダ・ダッシュ）", 0, CheckSurfaceChars},
    {67, "YakumonoQuestionFunc", 2066, u"約物（疑問符・感嘆符）", 0, CheckSurfaceChars},
    {68, "YakumonoPunctuationMorphFunc", 2065, u"約物（句点）", 1, CheckMorphemes},
    {69, "YakumonoPunctuationSurfaceFunc", 2065, u"約物（句点）", 0, CheckSurfaceChars},
    {70, "YakumonoInsertSpaceFunc", 2067, u"約物（空白）", 0, CheckSurfaceChars},
    {71, "YakumonoDeleteSpaceFunc", 2068, u"約物（空白）", 0, CheckSurfaceChars},
};

std::map<std::string, RosterRuleCreator, std::less<>>& creators() {
    static std::map<std::string, RosterRuleCreator, std::less<>> table;
    return table;
}

}  // namespace

std::span<const RosterEntry> buntaiRoster() { return kRoster; }

const RosterEntry* findRosterEntry(std::string_view className) {
    for (const RosterEntry& entry : kRoster) {
        if (className == entry.className) return &entry;
    }
    return nullptr;
}

bool registerRosterRule(std::string_view className, RosterRuleCreator creator) {
    if (findRosterEntry(className) == nullptr || creator == nullptr) return false;
    creators()[std::string(className)] = creator;
    return true;
}

bool unregisterRosterRule(std::string_view className) {
    auto it = creators().find(className);
    if (it == creators().end()) return false;
    creators().erase(it);
    return true;
}

RosterRuleCreator rosterRuleCreator(std::string_view className) {
    auto it = creators().find(className);
    return it == creators().end() ? nullptr : it->second;
}

void buildRoster(ProofFunction& suite) {
    const auto roster = buntaiRoster();
    for (size_t i = 0; i < roster.size();) {
        // The entries of one row: one rule, or the members of a rule set.
        size_t end = i + 1;
        while (end < roster.size() && roster[end].row == roster[i].row) ++end;
        if (end - i == 1) {
            if (RosterRuleCreator create = rosterRuleCreator(roster[i].className)) suite.add(create(roster[i]));
        } else {
            std::unique_ptr<ProofRuleSet> set(new ProofRuleSet);
            for (size_t m = i; m < end; ++m) {
                if (RosterRuleCreator create = rosterRuleCreator(roster[m].className)) set->add(create(roster[m]));
            }
            if (!set->members().empty()) suite.add(set.release());
        }
        i = end;
    }
}

}  // namespace zmprf
