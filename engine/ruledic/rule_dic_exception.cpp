/*
 * Turns a rule dictionary result code into text and severity, and builds the description of an
 * exception that carries one. The code is the index into a fixed text table. The constructor
 * reduces the raising place to a bare file name and a hash, and describe() joins these with the
 * note and the step position.
 */
#include "engine/ruledic/rule_dic_exception.h"

#include <array>
#include <cstring>

#include "engine/foundation/format_string.h"

namespace zmprf {

namespace {

const std::array<std::u16string, 49>& errorTexts() {
    // Rows are found by position: inserting or removing one shifts the codes after it, so a code
    // without a text keeps an empty row.
    static const std::array<std::u16string, 49> texts = {
        u"エラー無し",
        u"未登録単語",
        u"",
        u"辞書ファイルでない",
        u"不正な型変換",
        u"ステップ位置(ルールID, ステップID) の重複",
        u"上限を超えた長さの行",
        u"不正な値",
        u"値変換の失敗",
        u"不正な表記",
        u"不正な品詞",
        u"制限を超えた長さを持つ表記",
        u"不正な書式",
        u"詳細種別不正",
        u"辞書ID不正",
        u"辞書バージョン不正",
        u"不正な内部ファイル種別",
        u"不正な内部バージョン",
        u"ファイル作成失敗",
        u"範囲エラー",
        u"ファイルオープンエラー",
        u"ファイル読み込みエラー",
        u"ファイル書き込みエラー",
        u"ファイル読み込み用オープンエラー",
        u"ファイル書き込み用オープンエラー",
        u"ファイルクローズ失敗",
        u"ファイル削除失敗",
        u"不正なコマンドラインオプション",
        u"システム辞書エラー",
        u"その他のエラー",
        u"",
        u"メモリ不足",
        u"ファイルアクセスエラー",
        u"ファイルが見つからない",
        u"ファイルがオープンできない（オープン過多）",
        u"共有違反",
        u"リードオンリーファイル",
        u"ディスクの空き容量不足",
        u"ドライブの準備",
        u"ライトプロテクトエラー",
        u"参照専用フォルダ",
        u"辞書ファイルではない",
        u"辞書のバージョンが違う",
        u"ブロック個数が一杯",
        u"ブロックサイズ一杯",
        u"レコードサイズが一杯?",
        u"ファイル名が不適切",
        u"表記長が不適切",
        u"ブロックサイズ一杯(Tail)",
    };
    return texts;
}

// The address field identifies the raising code: a hash of its file name and line.
uint32_t placeOf(const char* file, int line) {
    uint32_t h = 2166136261u;
    // The path is hashed as passed in, folders included. A null file leaves the start value, so
    // just the line tells such places apart.
    for (const char* p = file; p != nullptr && *p != 0; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
    return h ^ static_cast<uint32_t>(line);
}

// The file name without its folders.
const char* baseName(const char* file) {
    if (file == nullptr) return "";
    const char* slash = std::strrchr(file, '/');
    return slash != nullptr ? slash + 1 : file;
}

}  // namespace

const std::u16string& ruleDicErrorText(int code) {
    static const std::u16string empty;
    if (code < 0 || code >= static_cast<int>(errorTexts().size())) return empty;
    return errorTexts()[static_cast<size_t>(code)];
}

const char16_t* ruleDicSeverity(int code) {
    if (code == 0) return u"メッセージ";
    if (code < 2) return u"警告";
    if (code < 30) return u"エラー";
    return u"汎用辞書エンジンエラー";
}

// 0x1001 is 4097 and 0x0FE2 is 4066, so the first container code lands on row 31. The 0 for other
// codes is also the code for no error.
int toRuleDicErrorCode(int32_t containerCode) {
    if (containerCode >= 0x1001 && containerCode <= 0x1012) return containerCode - 0x0FE2;
    return 0;
}

// file_ points into the caller's string, which must outlive the exception; a __FILE__ literal
// does.
RuleDicException::RuleDicException(int line, const char* file, int code, std::u16string note, uint16_t rule,
                                   uint8_t step)
    : address_(placeOf(file, line)),
      file_(baseName(file)),
      note_(std::move(note)),
      line_(line),
      code_(code),
      rule_(rule),
      step_(step) {}

std::u16string& RuleDicException::describe(std::u16string& out, int dicIndex) const {
    out = formatString(u"%s Code:%d, %s, at File %S, Line %d, Address %X, ", ruleDicSeverity(code_), code_,
                       ruleDicErrorText(code_), file_, line_, address_);
    // 0xFFFF and 0xFF stand for no rule and no step. With dicIndex 2, rule 5 and no step the part
    // reads "Rule(2, 5, ---), ".
    if (!(dicIndex < 0 && rule_ == 0xFFFF && step_ == 0xFF)) {
        out += u"Rule(";
        out += dicIndex < 0 ? std::u16string(u"---, ") : formatString(u"%d, ", dicIndex);
        out += rule_ == 0xFFFF ? std::u16string(u"---, ") : formatString(u"%d, ", rule_);
        out += step_ == 0xFF ? std::u16string(u"---), ") : formatString(u"%d), ", step_);
    }
    if (!note_.empty()) out += formatString(u"Note: %s\n", note_);
    return out;
}

}  // namespace zmprf
