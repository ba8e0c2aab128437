/*
 * Checks how codes of the engine and the dictionaries become HRESULTs, which text a result gets,
 * and when reporting one sets the thread's error object. The last test reads that object through
 * takeErrorDescription, which clears it, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/com/error_report.h"
#include "engine/com/type_library.h"
#include "error_description.h"
#include "platform/codec.h"

namespace zmprf::com::testing {
namespace {

using namespace ferro::platform::com;

TEST(ErrorReport, MessageTableIsTheDataFile) {
    std::ifstream in(FERROLINT_MESSAGES_TSV);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = MessageTable::parse(ferro::platform::fromUtf8(text.str()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 240u);
    EXPECT_EQ(messageTable().size(), 240u);
    // The key is a base plus the decimal code: 236 is 0xEC, so this looks up 0x800440EC.
    ASSERT_NE(messageTable().find(0x80044000u + 236), nullptr);
    EXPECT_EQ(*messageTable().find(0x80044000u + 236), u"Corvelエンジンで不明なエラーが発生しました。");
    ASSERT_NE(messageTable().find(0x80045000u + 34), nullptr);
    EXPECT_EQ(*messageTable().find(0x80045000u + 34), u"指定したファイル名が標準辞書のファイル名と同一です [Ostrand]");
}

TEST(ErrorReport, CompositionAndTexts) {
    struct Case {
        HRESULT hr;
        HRESULT expected;
        std::u16string text;
    } cases[] = {
        {engineHresult(0), makeHresult(0x80041000), u"エラーなし"},
        {engineHresult(13), makeHresult(0x8004100D), u"メモリ不足のため実行できません"},
        {engineHresult(2049), makeHresult(0x80041801), u"想定外のエラー"},
        {engineHresult(17), makeHresult(0x80041011), u"エラー(0x80041011)"},
        {userDictionaryHresult(1), E_OUTOFMEMORY, u""},
        {userDictionaryHresult(202), E_OUTOFMEMORY, u""},
        {userDictionaryHresult(115), makeHresult(0x80044073), u"保護辞書のパスワードが不一致です。"},
        {spellDictionaryHresult(1), E_OUTOFMEMORY, u""},
        {spellDictionaryHresult(62), makeHresult(0x8004503E), u"エラー(0x8004503e)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hr, c.expected);
        if (c.expected == E_OUTOFMEMORY) {
            // The runtime's text for the standard code, never the table's entry 202.
            EXPECT_NE(errorDescription(c.hr), *messageTable().find(0x80044000u + 202));
            // The text column is empty for these rows because it is not compared; four units cover
            // the fallback text up to its parenthesis.
            EXPECT_NE(errorDescription(c.hr).substr(0, 4), u"エラー(");
        } else {
            // Codes 17 and 62 get the fallback text, which spells the whole result in lowercase
            // hex: 62 is 0x3E, so 0x8004503e.
            EXPECT_EQ(errorDescription(c.hr), c.text);
        }
    }
}

TEST(ErrorReport, ReportingInstallsAnErrorObjectForFailuresOnly) {
    // Clears what earlier code may have left on this thread, so the object found below comes from
    // reportError.
    setErrorInfo(nullptr);
    EXPECT_EQ(reportError(E_POINTER, IID_IZmProofread5T3), E_POINTER);
    Guid guid;
    EXPECT_NE(takeErrorDescription(&guid), u"<none>");
    EXPECT_EQ(guid, IID_IZmProofread5T3);

    // A success leaves an earlier error object in place.
    EXPECT_EQ(reportError(engineHresult(15), IID_IZmProofread5T3), makeHresult(0x8004100F));
    // S_FALSE is no failure, so the object for code 15 survives it; the first take clears that
    // object and the second finds none.
    EXPECT_EQ(reportError(S_FALSE, IID_IZmProofread5T3), S_FALSE);
    EXPECT_EQ(takeErrorDescription(), u"不適切なプロパティ名です");
    EXPECT_EQ(takeErrorDescription(), u"<none>");
}

}  // namespace
}  // namespace zmprf::com::testing
