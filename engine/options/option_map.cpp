/*
 * Keeps the fixed table of option names, kinds and defaults, and moves values in and out of an
 * option map under those names. Every write ends in store, which admits a name only when
 * findOptionEntry finds its row; resetOptions goes the same way through the two setters. Reads
 * look at the map alone, so a listed name without an entry answers like an unknown one. A row's
 * kind steers the reset but does not bind a set: an entry has the kind of its last write.
 */
#include "engine/options/option_map.h"

#include <array>
#include <exception>

#include "engine/foundation/result_codes.h"

namespace zmprf {

namespace {

// The option table, in the engine's order.
constexpr std::array<OptionTableEntry, 108> kOptionTable = {{
    {u"引用行判定文字列", OptionKind::text, 0, u""},
    {u"文中空白を保持する", OptionKind::integer, 1, u""},
    {u"※マークを付与する", OptionKind::integer, 1, u""},
    {u"文区切りルールファイル", OptionKind::text, 0, u""},
    {u"文体コマンド指摘数上限", OptionKind::integer, 0, u""},
    {u"間違い熟語", OptionKind::integer, 0, u""},
    {u"間違い外来語", OptionKind::integer, 0, u""},
    {u"未登録語", OptionKind::integer, 0, u""},
    {u"助詞抜け", OptionKind::integer, 0, u""},
    {u"誤字脱字", OptionKind::integer, 0, u""},
    {u"句読点", OptionKind::integer, 0, u""},
    {u"仮名遣い", OptionKind::integer, 0, u""},
    {u"慣用表現", OptionKind::integer, 0, u""},
    {u"呼応表現", OptionKind::integer, 0, u""},
    {u"ら抜き表現", OptionKind::integer, 0, u""},
    {u"さ入れ表現", OptionKind::integer, 0, u""},
    {u"二重敬語", OptionKind::integer, 0, u""},
    {u"同音語誤り", OptionKind::integer, 0, u""},
    {u"同音異義語", OptionKind::integer, 0, u""},
    {u"西暦和暦", OptionKind::integer, 0, u""},
    {u"助詞誤り", OptionKind::integer, 0, u""},
    {u"誤字脱字２", OptionKind::integer, 0, u""},
    {u"オノマトペ定義ファイル", OptionKind::text, 0, u""},
    {u"略称表記", OptionKind::integer, 0, u""},
    {u"前株・後株", OptionKind::integer, 0, u""},
    {u"常用漢字", OptionKind::integer, 0, u""},
    {u"学年別配当漢字", OptionKind::integer, 0, u""},
    {u"送り仮名", OptionKind::integer, 0, u""},
    {u"公用文表記", OptionKind::integer, 0, u""},
    {u"難しい語の言い換え", OptionKind::integer, 0, u""},
    {u"旧字体", OptionKind::integer, 0, u""},
    {u"固有名詞ふりがな付け", OptionKind::integer, 0, u""},
    {u"商標・商品名", OptionKind::integer, 0, u""},
    {u"言い換え登録", OptionKind::integer, 0, u""},
    {u"変更された名称", OptionKind::integer, 0, u""},
    {u"数詞表記", OptionKind::integer, 0, u""},
    {u"数詞表記桁区切り", OptionKind::integer, 0, u""},
    {u"数詞範囲表記", OptionKind::integer, 0, u""},
    {u"都道府県名", OptionKind::integer, 0, u""},
    {u"省略する都道府県", OptionKind::integer, 0, u""},
    {u"法人等略語", OptionKind::integer, 0, u""},
    {u"ハンドブック", OptionKind::integer, 0, u""},
    {u"ハンドブック（略語）", OptionKind::integer, 0, u""},
    {u"ハンドブック（外来語表記）", OptionKind::integer, 0, u""},
    {u"文体の統一", OptionKind::integer, 0, u""},
    {u"重ね言葉", OptionKind::integer, 0, u""},
    {u"同一助詞の連続", OptionKind::integer, 0, u""},
    {u"二重否定", OptionKind::integer, 0, u""},
    {u"あいまいな修飾関係", OptionKind::integer, 0, u""},
    {u"あいまいな並列関係", OptionKind::integer, 0, u""},
    {u"たりの並列誤り", OptionKind::integer, 0, u""},
    {u"べき止め", OptionKind::integer, 0, u""},
    {u"くだけた表現", OptionKind::integer, 0, u""},
    {u"ビジネス文", OptionKind::integer, 0, u""},
    {u"回りくどい表現", OptionKind::integer, 0, u""},
    {u"命令的表現", OptionKind::integer, 0, u""},
    {u"あいまいな程度・時期表現", OptionKind::integer, 0, u""},
    {u"あいまいな文末表現", OptionKind::integer, 0, u""},
    {u"字種統一（単位）", OptionKind::integer, 0, u""},
    {u"字種統一（句読点）", OptionKind::integer, 0, u""},
    {u"字種統一（カタカナ）", OptionKind::integer, 0, u""},
    {u"字種統一（数字）", OptionKind::integer, 0, u""},
    {u"字種統一（記号）", OptionKind::integer, 0, u""},
    {u"字種統一（英字）", OptionKind::integer, 0, u""},
    {u"長さチェック（文）", OptionKind::integer, 0, u""},
    {u"長さチェック（句読点）", OptionKind::integer, 0, u""},
    {u"長さチェック（ひらがな）", OptionKind::integer, 0, u""},
    {u"長さチェック（カタカナ）", OptionKind::integer, 0, u""},
    {u"長さチェック（漢字）", OptionKind::integer, 0, u""},
    {u"機種依存文字", OptionKind::integer, 0, u""},
    {u"環境依存文字", OptionKind::integer, 0, u""},
    {u"非印刷標準字体", OptionKind::integer, 0, u""},
    {u"校正ルール", OptionKind::integer, 0, u""},
    {u"約物チェック（リーダ・ダッシュ）", OptionKind::integer, 0, u""},
    {u"約物チェック（句点）", OptionKind::integer, 0, u""},
    {u"約物チェック（疑問符・感嘆符）", OptionKind::integer, 0, u""},
    {u"約物チェック（空白を挿入）", OptionKind::integer, 0, u""},
    {u"約物チェック（空白を削除）", OptionKind::integer, 0, u""},
    {u"表記ゆれ（解析テキスト長）", OptionKind::integer, 0, u""},
    {u"表記ゆれ（チェック対象）", OptionKind::integer, 0, u""},
    {u"表記ゆれ（全角半角同一視）", OptionKind::integer, 0, u""},
    {u"表記ゆれ（正規化ルール）", OptionKind::integer, 0, u""},
    {u"括弧（解析テキスト長）", OptionKind::integer, 0, u""},
    {u"括弧（対応）", OptionKind::integer, 0, u""},
    {u"括弧（深さ）", OptionKind::integer, 0, u""},
    {u"括弧（見出し判定文字列）", OptionKind::text, 0, u""},
    {u"読みやすさ", OptionKind::integer, 0, u""},
    {u"正規表現", OptionKind::integer, 0, u""},
    {u"正規表現ルールソース", OptionKind::text, 0, u""},
    {u"頻出語（解析テキスト長）", OptionKind::integer, 0, u""},
    {u"頻出語（対象範囲）", OptionKind::integer, 0, u""},
    {u"頻出語（対象品詞）", OptionKind::integer, 0, u""},
    {u"スペルチェック（マスター）", OptionKind::integer, 0, u""},
    {u"文頭小文字単語チェック", OptionKind::integer, 0, u""},
    {u"繰り返し単語チェック", OptionKind::integer, 0, u""},
    {u"句読点の用法チェック", OptionKind::integer, 0, u""},
    {u"統一するスペル種別", OptionKind::integer, 0, u""},
    {u"（候補）日本語名称辞書", OptionKind::integer, 0, u""},
    {u"（候補）ユーザー辞書", OptionKind::integer, 0, u""},
    {u"（無視）先頭大文字単語", OptionKind::integer, 0, u""},
    {u"（無視）すべて大文字単語", OptionKind::integer, 0, u""},
    {u"（無視）数字を含む単語", OptionKind::integer, 0, u""},
    {u"（無視）全角を含む単語", OptionKind::integer, 0, u""},
    {u"（無視）インターネットアドレス", OptionKind::integer, 0, u""},
    {u"（無視）スペースもれ", OptionKind::integer, 0, u""},
    {u"ログファイルサイズ", OptionKind::nameOnly, 0, u""},
    {u"ログローテート数", OptionKind::nameOnly, 0, u""},
    {u"ログファイルパス", OptionKind::nameOnly, 0, u""},
}};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run of the program.
std::span<const OptionTableEntry> optionTable() { return kOptionTable; }

// Walks the table from the top and returns a pointer into it, so the caller has nothing to free.
// The comparison measures entry.name up to its terminator and needs equal length and equal units:
// a trailing space or a half-width bracket is enough to miss.
const OptionTableEntry* findOptionEntry(std::u16string_view name) {
    for (const OptionTableEntry& entry : kOptionTable) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

namespace {

// Writes the value whole, kind included. The name is checked before the map is touched, which
// keeps names outside the table out of the map.
int store(OptionMap& map, std::u16string_view name, OptionValue value) {
    if (!findOptionEntry(name)) return kResultInvalidPropertyName;
    try {
        // OptionMap compares with std::less<>, so the view is looked up as it is; a key string is
        // built only when the entry is new.
        auto it = map.find(name);
        if (it == map.end()) {
            map.emplace(std::u16string(name), std::move(value));
        } else {
            it->second = std::move(value);
        }
    } catch (const std::exception&) {
        // Building the key or the map node can run out of memory; the insertion then leaves the
        // map as it was and the caller gets a code instead of an exception.
        return kResultInternalError;
    }
    return kResultNone;
}

}  // namespace

// The row's kind is not looked at: 4 set under a text row is stored as an integer, and textOption
// then reports that name as absent until text is set again. The empty third member clears text
// left by an earlier set.
int setIntegerOption(OptionMap& map, std::u16string_view name, std::uint32_t value) {
    return store(map, name, OptionValue{OptionValue::integer, value, {}});
}

int setStringOption(OptionMap& map, std::u16string_view name, std::u16string_view value) {
    // Checked ahead of the copy below, so an unknown name is refused without copying a possibly
    // long value; store checks the name a second time.
    if (!findOptionEntry(name)) return kResultInvalidPropertyName;
    try {
        // The copy of value is made here, before store's own try block is entered, so a failed
        // allocation has to be caught in this function.
        return store(map, name, OptionValue{OptionValue::text, 0, std::u16string(value)});
    } catch (const std::exception&) {
        return kResultInternalError;
    }
}

// The table is not consulted. A name-only row that has not been set, such as ログファイルパス after a
// reset of a new map, therefore gives the same code as a misspelt name.
int getIntegerOption(const OptionMap& map, std::u16string_view name, std::uint32_t& value) {
    auto it = map.find(name);
    if (it == map.end()) {
        value = 0;
        return kResultInvalidPropertyName;
    }
    // An entry holding text counts as found: the answer is 0 with success. Callers that must tell
    // this from a stored 0 use integerOption.
    value = it->second.kind == OptionValue::integer ? it->second.integerValue : 0;
    return kResultNone;
}

// Overwrites value on every path, so what the caller passed in does not survive a failed lookup.
int getStringOption(const OptionMap& map, std::u16string_view name, std::u16string& value) {
    auto it = map.find(name);
    if (it == map.end()) {
        value.clear();
        return kResultInvalidPropertyName;
    }
    if (it->second.kind == OptionValue::text) {
        value = it->second.textValue;
    } else {
        value.clear();
    }
    return kResultNone;
}

// Goes through the setters, so an entry whose kind was changed by a set gets its row's kind back
// together with the default. On a failure the rows ahead of the failing one are already reset and
// the rest keep their values.
int resetOptions(OptionMap& map) {
    for (const OptionTableEntry& entry : kOptionTable) {
        // Starts as success so that a name-only row, for which neither branch runs, passes on to
        // the next row.
        int code = kResultNone;
        if (entry.kind == OptionKind::integer) {
            code = setIntegerOption(map, entry.name, entry.integerDefault);
        } else if (entry.kind == OptionKind::text) {
            code = setStringOption(map, entry.name, entry.textDefault);
        }
        if (code != kResultNone) return code;
    }
    return kResultNone;
}

// Starting from an empty map, the reset adds one entry for each integer and text row: 108 rows
// less 3 name-only ones give 105 entries.
OptionMap defaultOptionMap() {
    OptionMap map;
    resetOptions(map);
    return map;
}

std::optional<std::uint32_t> integerOption(const OptionMap& map, std::u16string_view name) {
    auto it = map.find(name);
    if (it == map.end() || it->second.kind != OptionValue::integer) return std::nullopt;
    return it->second.integerValue;
}

// Returns a copy of the text, so the result stays good when the map is changed or destroyed later.
std::optional<std::u16string> textOption(const OptionMap& map, std::u16string_view name) {
    auto it = map.find(name);
    if (it == map.end() || it->second.kind != OptionValue::text) return std::nullopt;
    return it->second.textValue;
}

// The fallback also covers an entry of the other kind: with the text abc stored under 句読点 and a
// fallback of 3, the answer is 3, where getIntegerOption would give 0.
std::uint32_t integerOptionOr(const OptionMap& map, std::u16string_view name, std::uint32_t fallback) {
    return integerOption(map, name).value_or(fallback);
}

std::u16string textOptionOr(const OptionMap& map, std::u16string_view name, std::u16string_view fallback) {
    auto value = textOption(map, name);
    // The optional is a local copy, so its string can be moved out rather than copied a second
    // time.
    return value ? std::move(*value) : std::u16string(fallback);
}

}  // namespace zmprf
