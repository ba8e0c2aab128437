/*
 * Checks how the exception classes turn an engine's own code into a result code and a dictionary
 * name into an identifier, and how the free functions in result_codes do the same for file, system
 * and errno codes. The class decides what a code or a name means, so the same input gives
 * different results in different classes. The last test follows caught exceptions through
 * translateException, which joins both values with a log line.
 */
#include "engine/foundation/exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

#include "engine/foundation/factory.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/result_codes.h"

namespace zmprf {
namespace {

TEST(Exception, BaseKeepsFieldsAndTranslatesOnlyBadDictionaryIds) {
    // Code 3 together with this message start gives 14. The same message with code 0 or 2, or code
    // 3 with another message or none, gives 2048, as the checks below show.
    Exception plain("zmprf::X::f", 3, u"不適切な辞書ファイルID(abc)");
    EXPECT_STREQ(plain.getFunction(), "zmprf::X::f");
    EXPECT_EQ(plain.getCode(), 3);
    EXPECT_STREQ(plain.what(), "Unknown exception");
    EXPECT_EQ(plain.getKind(), 0);
    EXPECT_EQ(plain.getErrorCode(), 14);
    EXPECT_EQ(plain.getErrorId(), 0);
    EXPECT_NE(plain.getSite(), 0u);

    EXPECT_EQ(Exception("f", 3, formatString(u"未知の辞書エンジンID(%s)", u"x")).getErrorCode(), 2048);
    EXPECT_EQ(Exception("f", 3, formatString(u"未知の校正コマンドID(%s)", u"x")).getErrorCode(), 2048);
    EXPECT_EQ(Exception("f", 3, u"").getErrorCode(), 2048);
    EXPECT_TRUE(Exception("f", 3, u"").getMessages().empty());
    EXPECT_EQ(Exception("f", 0, u"不適切な辞書ファイルID").getErrorCode(), 2048);
    EXPECT_EQ(Exception("f", 2, u"不適切な辞書ファイルID").getErrorCode(), 2048);

    // The latest message decides.
    Exception later("f", 3, u"不適切な辞書ファイルID");
    later.addMessage(u"other");
    EXPECT_EQ(later.getErrorCode(), 2048);
    // The error code depends on the messages, so a copy that lost them would report 2048 instead
    // of 14.
    Exception copy(plain);
    EXPECT_EQ(copy.getMessages(), plain.getMessages());
    EXPECT_EQ(copy.getErrorCode(), 14);
}

TEST(Exception, EngineCodesTranslateByClass) {
    // One engine code and the result each class gives for it. For example, code 3 becomes 4 for
    // MorphException but 10 for KyokiDicException.
    struct Case {
        int code;
        int morph, kyoki, longest, rule, spell;
    };
    // 2048 is the result for a code the class does not translate; 24 and -1 are translated by none
    // of the five. Code 0 stays 0 throughout.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1, 13, 13, 13, 13, 3},
        {2, 3, 3, 11, 3, 2},
        {3, 4, 10, 10, 4, 4},
        {4, 2, 2048, 11, 10, 1},
        {5, 2048, 1, 11, 1, 5},
        {6, 7, 2048, 7, 9, 6},
        {7, 1, 7, 2048, 7, 2048},
        {8, 5, 5, 2048, 2048, 2048},
        {9, 6, 6, 11, 2048, 10},
        {10, 2048, 5, 2048, 8, 7},
        {11, 8, 2048, 2048, 2048, 8},
        {12, 2048, 2048, 11, 2048, 2048},
        {13, 10, 8, 11, 5, 2048},
        {14, 9, 2, 11, 6, 2048},
        {15, 2048, 4, 2048, 2, 2048},
        {16, 2048, 2048, 2048, 12, 2048},
        {20, 2048, 12, 2048, 2048, 2048},
        {22, 2048, 2048, 2048, 2048, 13},
        {26, 12, 2048, 2048, 2048, 2048},
        {24, 2048, 2048, 2048, 2048, 2048},
        {-1, 2048, 2048, 2048, 2048, 2048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MorphException("f", c.code, u"").getErrorCode(), c.morph) << c.code;
        EXPECT_EQ(KyokiDicException("f", c.code, u"").getErrorCode(), c.kyoki) << c.code;
        EXPECT_EQ(LongestMatchException("f", c.code, u"").getErrorCode(), c.longest) << c.code;
        EXPECT_EQ(RuleMatchException("f", c.code, u"").getErrorCode(), c.rule) << c.code;
        EXPECT_EQ(SpellCheckException("f", c.code, u"").getErrorCode(), c.spell) << c.code;
    }
    // File path codes are result codes already and pass through unchanged.
    EXPECT_EQ(FilePathException("f", 3, u"").getErrorCode(), 3);
    EXPECT_EQ(FilePathException("f", 11, u"").getErrorCode(), 11);
}

TEST(Exception, KindsAndKeyIdentifiers) {
    EXPECT_EQ(MorphException("f", 0, u"").getKind(), 1);
    EXPECT_EQ(KyokiDicException("f", 0, u"").getKind(), 2);
    EXPECT_EQ(LongestMatchException("f", 0, u"").getKind(), 3);
    EXPECT_EQ(RuleMatchException("f", 0, u"").getKind(), 4);
    // Unlike the other engine classes, this one reports the same kind as the base class.
    EXPECT_EQ(SpellCheckException("f", 0, u"").getKind(), 0);
    EXPECT_EQ(FilePathException("f", 0, u"").getKind(), 5);

    struct Case {
        // A reference keeps the dynamic type, so the overrides are reached. The temporaries live
        // as long as the array because braces initialise it; a constructor in Case would end that.
        const Exception& e;
        int id;
    };
    // A class knows just its own names: 校正用システム辞書 is 1 for MorphException but 0 for
    // KyokiDicException. LongestMatchException gives 23 whatever the key, and RuleMatchException
    // gives 30 for an empty one.
    const Case cases[] = {
        {MorphException("f", 1, u"", u""), 0},
        {MorphException("f", 1, u"", u"校正用システム辞書"), 1},
        {MorphException("f", 1, u"", u"校正用ユーザー辞書"), 2},
        {MorphException("f", 1, u"", u"校正用拡張辞書８"), 10},
        {MorphException("f", 1, u"", u"ビジネス文校正用拡張辞書"), 11},
        {MorphException("f", 1, u"", u"共起用例システム辞書"), 0},
        {KyokiDicException("f", 1, u"", u"共起用例システム辞書"), 12},
        {KyokiDicException("f", 1, u"", u"共起用例拡張辞書９"), 21},
        {KyokiDicException("f", 1, u"", u"共起用例ユーザー辞書"), 22},
        {KyokiDicException("f", 1, u"", u"校正用システム辞書"), 0},
        {LongestMatchException("f", 1, u"", u""), 23},
        {LongestMatchException("f", 1, u"", u"anything"), 23},
        {RuleMatchException("f", 1, u"", u""), 30},
        {RuleMatchException("f", 1, u"", u"校正用ルール辞書３"), 33},
        {RuleMatchException("f", 1, u"", u"ビジネス文ルール辞書"), 24},
        {RuleMatchException("f", 1, u"", u"スペルチェック英単語辞書"), 0},
        {SpellCheckException("f", 1, u"", u"スペルチェック英単語辞書"), 36},
        {SpellCheckException("f", 1, u"", u"スペルチェック拡張辞書５"), 43},
        {SpellCheckException("f", 1, u"", u"校正用システム辞書"), 0},
        {FilePathException("f", 2, u"", u"正規表現ルールソース"), 44},
        {FilePathException("f", 2, u"", u"校正用システム辞書"), 1},
        {FilePathException("f", 2, u"", u"名称変更システム辞書"), 23},
        {FilePathException("f", 2, u"", u"校正用ルール辞書"), 0},
        {FilePathException("f", 2, u"", u"共起用例拡張辞書１"), 0},
        {FilePathException("f", 2, u"", u"unknown"), 0},
        {Exception("f", 1, u""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.e.getErrorId(), c.id) << c.e.getTypeName();
    // Case 1 is the MorphException with a key. The cast throws std::bad_cast if that class stops
    // deriving from KeyedException.
    EXPECT_EQ(dynamic_cast<const KeyedException&>(cases[1].e).getKeyName(), u"校正用システム辞書");
}

TEST(ResultCodes, TablesAndTranslations) {
    EXPECT_EQ(resultCodeText(0), u"(なし)");
    EXPECT_EQ(resultCodeText(13), u"メモリ不足のため実行できません");
    EXPECT_EQ(resultCodeText(2049), u"想定外のエラー");
    // A number inside the span without a text gives an empty string, not a fallback text.
    EXPECT_TRUE(resultCodeText(17).empty());
    EXPECT_EQ(dictionaryIdName(0), u"(なし)");
    EXPECT_EQ(dictionaryIdName(28), u"あいまいな程度・時期表現ルール辞書");
    EXPECT_EQ(dictionaryIdName(44), u"正規表現ルールソース");
    EXPECT_TRUE(dictionaryIdName(45).empty());
    // Goes from number to name and back. Two identifiers with the same name would fail here,
    // because the name can lead back to just one of them.
    for (int id = 0; id < kDictionaryIdCount; ++id) EXPECT_EQ(dictionaryIdByName(dictionaryIdName(id)), id);

    // Pairs of input and expected code. 0, 6 and -1 lie outside the translated span 1 to 5 and
    // give 0.
    const int pathCodes[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 0}, {-1, 0}};
    for (const auto& p : pathCodes) EXPECT_EQ(toFilePathErrorCode(p[0]), p[1]) << p[0];

    // 20 and 36 give 10, while 18 and 37 give 9. Between them, 21 and 32 have results of their
    // own, 8 and 7.
    const uint32_t systemCodes[][2] = {{2, 1},   {3, 2},   {5, 10}, {21, 8}, {32, 7}, {206, 2},
                                       {20, 10}, {36, 10}, {18, 9}, {37, 9}, {0, 9}};
    for (const auto& s : systemCodes) EXPECT_EQ(systemErrorToResultCode(s[0]), static_cast<int>(s[1])) << s[0];
    // An errno value takes two steps, first to a system code and then to a result code.
    EXPECT_EQ(systemErrorToResultCode(errnoToSystemError(ENOENT)), 1);
    EXPECT_EQ(systemErrorToResultCode(errnoToSystemError(EACCES)), 10);
    EXPECT_EQ(systemErrorToResultCode(errnoToSystemError(EBUSY)), 7);
}

TEST(ResultCodes, TranslateCaughtExceptions) {
    ExceptionReport r = translateException(std::bad_alloc());
    EXPECT_EQ(r.errorCode, 13);
    EXPECT_EQ(r.errorId, 0);
    EXPECT_EQ(r.logLine, u"common error (0)");

    r = translateException(ExceptionFactoryError<std::u16string, int>::Exception());
    EXPECT_EQ(r.errorCode, 2048);
    EXPECT_EQ(r.logLine, u"common error (*)");

    // Code 5 becomes 1 by the rule column of the table above, and the key becomes 32. The log line
    // keeps the kind 4 and the untranslated code 5.
    r = translateException(RuleMatchException("zmprf::RuleMatchEngine::open", 5, u"x", u"校正用ルール辞書２"));
    EXPECT_EQ(r.errorCode, 1);
    EXPECT_EQ(r.errorId, 32);
    // The line is searched rather than compared whole, because it begins with a value that the
    // test does not fix.
    EXPECT_NE(r.logLine.find(u") id=(4) code=(5)"), std::u16string::npos);

    EXPECT_EQ(engineErrorLogLine(0x12AB, 0, 3), u"(000012ab) id=(0) code=(3)");
}

}  // namespace
}  // namespace zmprf
