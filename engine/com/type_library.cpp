// The engine's type library as data: its identity, every interface with its members in function-table order,
// and every component class. Transcribed from the published interface definitions; keep it in step with them.
#include "engine/com/type_library.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

// Row layout used by the interface tables: DISPID, name, kind, parameters, result type, help text.
// A get and a put of one property share a DISPID, so the kind tells them apart: get_Hyoki and
// put_Hyoki are both 1 but fill two function-table slots. After the seven IDispatch entries,
// get_Hyoki is zero-based slot 7 and put_Hyoki slot 8, so inserting or reordering a row shifts the
// later ones and breaks compiled clients. The put rows describe the interface, not an object's
// willingness: a finding's own candidates answer put_Hyoki with DISP_E_BADPARAMCOUNT.
const InterfaceDescription kIZmAlternative5T{
    u"IZmAlternative5T", guid("{10A7144E-BAD7-455C-9144-9A5493507E21}"), nullptr, interfaceDual, u"IZmAlternative5T インターフェイス",
    {
        {1, u"Hyoki", MemberKind::propertyGet, {}, VT_BSTR, u"表記"},
        {1, u"Hyoki", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"表記"},
        {2, u"Part", MemberKind::propertyGet, {}, VT_BSTR, u"品詞"},
        {2, u"Part", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"品詞"},
        {3, u"Comment", MemberKind::propertyGet, {}, VT_BSTR, u"コメント"},
        {3, u"Comment", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"コメント"},
    }};
// The ids -4 and 0 are fixed by Automation: DISPID_NEWENUM drives For Each and DISPID_VALUE makes
// Item the default member. The order of Add's parameters is also a contract, because a named
// argument is identified by its index: Hyoki 0, Part 1, Comment 2. Arguments passed as comment,
// notation, part with the ids 2, 0, 1 therefore end up in the right places, while id 3 gives
// DISP_E_PARAMNOTFOUND. Index being VT_I4 is what lets the text "0" be converted and makes "abc" a
// type mismatch.
const InterfaceDescription kIZmAlternatives5T{
    u"IZmAlternatives5T", guid("{12C5BC5F-2949-4BD1-AE6B-478B8F0A1417}"), nullptr, interfaceDual, u"IZmAlternatives5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
        {2, u"Add", MemberKind::method, {{u"Hyoki", VT_BSTR}, {u"Part", VT_BSTR}, {u"Comment", VT_BSTR}}, VT_EMPTY, u"追加"},
    }};
// Ids cannot be carried over from IZmAlternative5T: Hyoki is 2 here and 1 there, Part 3 against 2,
// Comment 5 against 3. Alternatives has a get row only, so the list object cannot be replaced
// through this interface. Cost and Level are VT_UI2 and hold 0 to 65535. The eight ids fill
// fifteen slots, seven of them being get and put pairs.
const InterfaceDescription kIZmDicWord5T{
    u"IZmDicWord5T", guid("{217803B6-F1CC-418D-A062-B8938BDFE759}"), nullptr, interfaceDual, u"IZmDicWord5T インターフェイス",
    {
        {1, u"Yomi", MemberKind::propertyGet, {}, VT_BSTR, u"読み"},
        {1, u"Yomi", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"読み"},
        {2, u"Hyoki", MemberKind::propertyGet, {}, VT_BSTR, u"表記"},
        {2, u"Hyoki", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"表記"},
        {3, u"Part", MemberKind::propertyGet, {}, VT_BSTR, u"品詞"},
        {3, u"Part", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"品詞"},
        {4, u"Reason", MemberKind::propertyGet, {}, VT_BSTR, u"指摘理由"},
        {4, u"Reason", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"指摘理由"},
        {5, u"Comment", MemberKind::propertyGet, {}, VT_BSTR, u"指摘コメント"},
        {5, u"Comment", MemberKind::propertyPut, {{u"Val", VT_BSTR}}, VT_EMPTY, u"指摘コメント"},
        {6, u"Alternatives", MemberKind::propertyGet, {}, VT_UNKNOWN, u"訂正候補"},
        {7, u"Cost", MemberKind::propertyGet, {}, VT_UI2, u"コスト値"},
        {7, u"Cost", MemberKind::propertyPut, {{u"Val", VT_UI2}}, VT_EMPTY, u"コスト値"},
        {8, u"Level", MemberKind::propertyGet, {}, VT_UI2, u"指摘レベル"},
        {8, u"Level", MemberKind::propertyPut, {{u"Val", VT_UI2}}, VT_EMPTY, u"指摘レベル"},
    }};
// There is no Add row, so a client can read this collection but not extend it through this
// interface. Item is typed VT_UNKNOWN, which means the caller has to query the returned object for
// the interface it wants.
const InterfaceDescription kIZmDicWords5T{
    u"IZmDicWords5T", guid("{A6116CF6-65D0-4520-9973-4781AE7FBF78}"), nullptr, interfaceDual, u"IZmDicWords5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// Both values are unsigned 32-bit numbers, so a client that reads them into a signed variable sees
// anything above 2147483647 as negative.
const InterfaceDescription kIZmProofErrorInfo5T{
    u"IZmProofErrorInfo5T", guid("{D132FC27-66D4-4B17-B9AB-2BE5598CC146}"), nullptr, interfaceDual, u"IZmProofErrorInfo5T インターフェイス",
    {
        {1, u"Code", MemberKind::propertyGet, {}, VT_UI4, u"エラーコード"},
        {2, u"Pos", MemberKind::propertyGet, {}, VT_UI4, u"エラー位置"},
    }};
// Text and Range have the same ids as in IZmVariation5T, but ID is 3 here and 5 there, so
// late-bound code must look the id up for each interface. Range is returned as an object, not as a
// number.
const InterfaceDescription kIZmFrequentWord5T2{
    u"IZmFrequentWord5T2", guid("{947CFAF2-2F31-4DB4-BC8A-0A618E621EC1}"), nullptr, interfaceDual, u"IZmFrequentWord5T2 インターフェイス",
    {
        {1, u"Text", MemberKind::propertyGet, {}, VT_BSTR, u"指摘対象文字列"},
        {2, u"Range", MemberKind::propertyGet, {}, VT_UNKNOWN, u"指摘範囲"},
        {3, u"ID", MemberKind::propertyGet, {}, VT_I4, u"識別番号"},
    }};
// End is exclusive: a finding that starts at 3 with a two-character text reports Start 3, End 5
// and Length 2. The three values are separate properties and not updated by a client, since none
// of them has a put row.
const InterfaceDescription kIZmRange5T{
    u"IZmRange5T", guid("{A247FC3C-E715-4989-A1AF-ACA4909B52A6}"), nullptr, interfaceDual, u"IZmRange5T インターフェイス",
    {
        {1, u"Start", MemberKind::propertyGet, {}, VT_UI4, u"開始位置"},
        {2, u"End", MemberKind::propertyGet, {}, VT_UI4, u"終了位置"},
        {3, u"Length", MemberKind::propertyGet, {}, VT_UI4, u"長さ"},
    }};
// A collection with a property of its own: BaseText belongs to the group as a whole, not to an
// item. It takes id 2, the first one free after Item and Count; in IZmAlternatives5T the same id
// is the method Add.
const InterfaceDescription kIZmFrequentWordResult5T2{
    u"IZmFrequentWordResult5T2", guid("{07160F94-7131-4625-A1AC-769237D6F18B}"), nullptr, interfaceDual, u"IZmFrequentWordResult5T2 インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
        {2, u"BaseText", MemberKind::propertyGet, {}, VT_BSTR, u"基本表記"},
    }};
// The name differs from the preceding interface by a single letter, and the first three rows are
// equal, so the IID is what keeps the two apart. This one has no BaseText; a client has to fetch
// an item before it can ask for that.
const InterfaceDescription kIZmFrequentWordResults5T2{
    u"IZmFrequentWordResults5T2", guid("{EBAB6191-49CD-404C-9FD7-53A1642A0DDC}"), nullptr, interfaceDual, u"IZmFrequentWordResults5T2 インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// IsSameAs compares keys, not object identity: two key objects taken from one finding are
// different pointers and still give VARIANT_TRUE. Its argument is a plain IUnknown, so the type
// does not stop a caller from passing some other object; a style result passed here is refused
// with E_INVALIDARG. The key is read-only, as no row is a put.
const InterfaceDescription kIZmIgnoreKey5T{
    u"IZmIgnoreKey5T", guid("{BB1B40C1-1E47-4752-B306-1636251DFF2A}"), nullptr, interfaceDual, u"IZmIgnoreKey5T インターフェイス",
    {
        {1, u"FunctionName", MemberKind::propertyGet, {}, VT_BSTR, u"機能名"},
        {2, u"TextKey", MemberKind::propertyGet, {}, VT_BSTR, u"テキストキー"},
        {3, u"IsSameAs", MemberKind::method, {{u"One", VT_UNKNOWN}}, VT_BOOL, u"同一指摘"},
        {4, u"RecordInfo", MemberKind::propertyGet, {}, VT_BSTR, u"レコード情報"},
    }};
// Only reading is offered here. Adding and removing ignore keys are methods of the dictionary
// utility interface, AppendIgnoreKey and DeleteIgnoreKey, which take the key object as their
// argument.
const InterfaceDescription kIZmIgnoreKeys5T{
    u"IZmIgnoreKeys5T", guid("{9A3400E2-DE69-40F7-8D25-CBBE623C9F22}"), nullptr, interfaceDual, u"IZmIgnoreKeys5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// Ids and rows run in step from 1 to 11 because no property has a put, so the id plus 6 is the
// zero-based slot: Text is 7 and Conjform 17. The first three are texts and the remaining eight
// are VT_I4 codes whose meanings are not part of the type library.
const InterfaceDescription kIZmMorpheme5T3{
    u"IZmMorpheme5T3", guid("{F356481F-B574-423F-BC25-E5760258D567}"), nullptr, interfaceDual, u"IZmMorpheme5T3 インターフェイス",
    {
        {1, u"Text", MemberKind::propertyGet, {}, VT_BSTR, u"表記"},
        {2, u"Yomi", MemberKind::propertyGet, {}, VT_BSTR, u"読み"},
        {3, u"BaseText", MemberKind::propertyGet, {}, VT_BSTR, u"基本表記文字列"},
        {4, u"Hinshi", MemberKind::propertyGet, {}, VT_I4, u"品詞コード"},
        {5, u"Base", MemberKind::propertyGet, {}, VT_I4, u"大分類"},
        {6, u"Taigen", MemberKind::propertyGet, {}, VT_I4, u"体言分類"},
        {7, u"Particle", MemberKind::propertyGet, {}, VT_I4, u"助詞分類"},
        {8, u"Unknown", MemberKind::propertyGet, {}, VT_I4, u"未知語分類"},
        {9, u"Conjugate", MemberKind::propertyGet, {}, VT_I4, u"活用型"},
        {10, u"V5pattern", MemberKind::propertyGet, {}, VT_I4, u"活用行"},
        {11, u"Conjform", MemberKind::propertyGet, {}, VT_I4, u"活用形"},
    }};
// Open and Close are both typed VT_UNKNOWN, so the description does not tell a client which
// interface the two objects have; it must query for one and handle a refusal.
const InterfaceDescription kIZmParenthesisResult5T{
    u"IZmParenthesisResult5T", guid("{1EC18997-B9FD-43C8-ABE7-EBAD3FCB8465}"), nullptr, interfaceDual, u"IZmParenthesisResult5T インターフェイス",
    {
        {1, u"Reason", MemberKind::propertyGet, {}, VT_BSTR, u"指摘理由"},
        {2, u"Open", MemberKind::propertyGet, {}, VT_UNKNOWN, u"開き括弧"},
        {3, u"Close", MemberKind::propertyGet, {}, VT_UNKNOWN, u"閉じ括弧"},
    }};
// Count is a signed VT_I4, matching the type of Index, so a loop over the items can use one signed
// variable for both.
const InterfaceDescription kIZmParenthesisResults5T{
    u"IZmParenthesisResults5T", guid("{AB25193A-BDAA-45CF-B094-35B6867BC43B}"), nullptr, interfaceDual, u"IZmParenthesisResults5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// A phrase is at once a collection and an object with values. The collection members take 0 and 1,
// which pushes Text to 2 and Hinshi to 3, whereas IZmMorpheme5T3 has them at 1 and 4.
const InterfaceDescription kIZmPhrase5T3{
    u"IZmPhrase5T3", guid("{46B29C4C-D8DF-4F36-8E82-82A0F47B3E45}"), nullptr, interfaceDual, u"IZmPhrase5T3 インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
        {2, u"Text", MemberKind::propertyGet, {}, VT_BSTR, u"表記"},
        {3, u"Hinshi", MemberKind::propertyGet, {}, VT_I4, u"品詞コード"},
    }};
// The outer level of the phrase data: the sequence has no text of its own, and Text and Hinshi are
// found on IZmPhrase5T3.
const InterfaceDescription kIZmPhraseSequence5T3{
    u"IZmPhraseSequence5T3", guid("{BA14CF39-BFDB-4217-95EF-06D502F46F2C}"), nullptr, interfaceDual, u"IZmPhraseSequence5T3 インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// An outgoing interface: the client implements it and the engine calls it. It is dispatch-only, so
// there is no slot for Progress and the call goes through Invoke with id 1. Invoke passes
// positional arguments in reverse, so a handler finds Prog in rgvarg[0], Status in rgvarg[1] and
// Tag in rgvarg[2]. VT_ERROR as the result type means that the handler returns a status code. The
// published name starts with an underscore, which the constant's name leaves out.
const InterfaceDescription kIZmProofreadEvents5T{
    u"_IZmProofreadEvents5T", guid("{A192CEBA-1E1C-481C-9773-9598289C21B9}"), nullptr, interfaceDispatchOnly, u"_IZmProofreadEvents5T インターフェイス",
    {
        {1, u"Progress", MemberKind::method, {{u"Tag", VT_UI4}, {u"Status", VT_UI2}, {u"Prog", VT_UI2}}, VT_ERROR, u"進捗"},
    }};
// Ids and rows part company at History, whose get and put share 17: up to there id n is row n,
// afterwards it is row n + 1. CheckVariation2, id 35, is thus row 36 and zero-based slot 42.
// ReplaceTextA is the published name, and late-bound clients look it up by that spelling. In the
// methods ending in 2, pSep is typed as a reference to one VT_UI4, so its type says nothing about
// how many values it leads to; SepSize is passed beside it.
const InterfaceDescription kIZmProofread5T{
    u"IZmProofread5T", guid("{63B99CC4-8FDF-44D9-82EB-9404A42CF716}"), nullptr, interfaceDual, u"IZmProofread5T インターフェイス",
    {
        {1, u"SetNumericProperty", MemberKind::method, {{u"PropName", VT_BSTR}, {u"Val", VT_UI4}}, VT_EMPTY, u"数値プロパティ設定"},
        {2, u"SetStringProperty", MemberKind::method, {{u"PropName", VT_BSTR}, {u"Val", VT_BSTR}}, VT_EMPTY, u"文字列プロパティ設定"},
        {3, u"SetDicPath", MemberKind::method, {{u"ID", VT_BSTR}, {u"DicPath", VT_BSTR}}, VT_EMPTY, u"辞書設定"},
        {4, u"GetDicPath", MemberKind::method, {{u"ID", VT_BSTR}}, VT_BSTR, u"辞書設定取得"},
        {5, u"Execute", MemberKind::method, {{u"Tag", VT_UI4}, {u"Command", VT_BSTR}, {u"Text", VT_BSTR}}, VT_EMPTY, u"校正実行"},
        {6, u"GetResults", MemberKind::method, {{u"Command", VT_BSTR}}, VT_UNKNOWN, u"校正結果取得"},
        {7, u"CheckStyle", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"文体チェック実行"},
        {8, u"CheckParenthesis", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"括弧対応チェック実行"},
        {9, u"CheckVariation", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"表記ゆれチェック実行"},
        {10, u"StyleResults", MemberKind::propertyGet, {}, VT_UNKNOWN, u"文体チェック結果"},
        {11, u"ParenthesisResults", MemberKind::propertyGet, {}, VT_UNKNOWN, u"括弧対応チェック結果"},
        {12, u"VariationResults", MemberKind::propertyGet, {}, VT_UNKNOWN, u"表記ゆれチェック結果"},
        {13, u"GetErrorInfo", MemberKind::method, {}, VT_UNKNOWN, u"エラー情報取得"},
        {14, u"InsertText", MemberKind::method, {{u"Pos", VT_UI4}, {u"Length", VT_UI4}}, VT_EMPTY, u"テキスト挿入"},
        {15, u"DeleteText", MemberKind::method, {{u"Pos", VT_UI4}, {u"Length", VT_UI4}}, VT_EMPTY, u"テキスト削除"},
        {16, u"ReplaceTextA", MemberKind::method, {{u"Pos", VT_UI4}, {u"OldLength", VT_UI4}, {u"NewLength", VT_UI4}}, VT_EMPTY, u"テキスト置換"},
        {17, u"History", MemberKind::propertyGet, {}, VT_I4, u"履歴"},
        {17, u"History", MemberKind::propertyPut, {{u"pVal", VT_I4}}, VT_EMPTY, u"履歴"},
        {18, u"UserDicUtil", MemberKind::propertyGet, {}, VT_UNKNOWN, u"ユーザー辞書ユーティリティ"},
        {19, u"SpellDicUtil", MemberKind::propertyGet, {}, VT_UNKNOWN, u"スペルチェック辞書ユーティリティ"},
        {20, u"GetDefaultDicPath", MemberKind::method, {{u"ID", VT_BSTR}}, VT_BSTR, u"デフォルト辞書設定取得"},
        {21, u"AppendIgnore", MemberKind::method, {{u"Target", VT_UNKNOWN}}, VT_EMPTY, u"指摘対象外情報登録"},
        {22, u"DeleteIgnore", MemberKind::method, {{u"Target", VT_UNKNOWN}}, VT_EMPTY, u"指摘対象外情報削除"},
        {23, u"CheckReadability", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"読みやすさチェック実行"},
        {24, u"ReadabilityResult", MemberKind::propertyGet, {}, VT_UNKNOWN, u"読みやすさチェック結果"},
        {25, u"GetModulePath", MemberKind::method, {{u"TargetFile", VT_BSTR}}, VT_BSTR, u"モジュール所在確認"},
        {26, u"GetNumericProperty", MemberKind::method, {{u"PropName", VT_BSTR}}, VT_UI4, u"数値プロパティ取得"},
        {27, u"GetStringProperty", MemberKind::method, {{u"PropName", VT_BSTR}}, VT_BSTR, u"文字列プロパティ取得"},
        {28, u"InitializeProperties", MemberKind::method, {}, VT_EMPTY, u"プロパティ初期化"},
        {29, u"ClearDicPath", MemberKind::method, {}, VT_EMPTY, u"辞書設定初期化"},
        {30, u"CheckRegexRule", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"正規表現ルールチェック実行"},
        {31, u"RegexRuleResults", MemberKind::propertyGet, {}, VT_UNKNOWN, u"正規表現ルールチェック結果"},
        {32, u"Execute2", MemberKind::method, {{u"Tag", VT_UI4}, {u"Command", VT_BSTR}, {u"Text", VT_BSTR}, {u"pSep", VT_BYREF | VT_UI4}, {u"SepSize", VT_UI4}}, VT_EMPTY, u"校正実行：複数ファイル対応"},
        {33, u"CheckStyle2", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}, {u"pSep", VT_BYREF | VT_UI4}, {u"SepSize", VT_UI4}}, VT_EMPTY, u"文体チェック実行：複数ファイル対応"},
        {34, u"CheckParenthesis2", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}, {u"pSep", VT_BYREF | VT_UI4}, {u"SepSize", VT_UI4}}, VT_EMPTY, u"括弧対応チェック実行：複数ファイル対応"},
        {35, u"CheckVariation2", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}, {u"pSep", VT_BYREF | VT_UI4}, {u"SepSize", VT_UI4}}, VT_EMPTY, u"表記ゆれチェック実行：複数ファイル対応"},
    }};
// Only the added members are listed; the rest are reached through the base pointer. The ids go on
// at 36 because a derived interface shares one id space with its base, and a repeated id would
// make Invoke ambiguous. The base has 36 rows after the seven IDispatch entries, so
// CheckFrequentWord is zero-based slot 43. Adding a row to the base would move it, which is why
// new members belong in a new interface.
const InterfaceDescription kIZmProofread5T2{
    u"IZmProofread5T2", guid("{A3686983-8A17-4216-A3F6-C692A1237D17}"), &kIZmProofread5T, interfaceDual, u"IZmProofread5T2 インターフェイス",
    {
        {36, u"CheckFrequentWord", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"頻出語チェック実行"},
        {37, u"FrequentWordResults", MemberKind::propertyGet, {}, VT_UNKNOWN, u"頻出語チェック結果"},
    }};
// The end of a chain of three: this table leads to IZmProofread5T2 and that one to IZmProofread5T.
// A lookup by name or id that stops at these two rows would miss ids 1 to 37. CreatePhraseSequence
// follows the base's last row at zero-based slot 45.
const InterfaceDescription kIZmProofread5T3{
    u"IZmProofread5T3", guid("{779F60A6-7495-49FD-A4EB-E636323736E7}"), &kIZmProofread5T2, interfaceDual, u"IZmProofread5T3 インターフェイス",
    {
        {38, u"CreatePhraseSequence", MemberKind::method, {{u"Tag", VT_UI4}, {u"Text", VT_BSTR}}, VT_EMPTY, u"文節リスト生成"},
        {39, u"PhraseSequence", MemberKind::propertyGet, {}, VT_UNKNOWN, u"文節リスト取得"},
    }};
// The members equal those of the proofreading events, but a client subscribes to a connection
// point by IID, so each source needs an interface with an identity of its own.
const InterfaceDescription kIZmUserDicUtilEvents5T{
    u"_IZmUserDicUtilEvents5T", guid("{F8678695-0243-499B-A0B2-DD0975D14667}"), nullptr, interfaceDispatchOnly, u"_IZmUserDicUtilEvents5T インターフェイス",
    {
        {1, u"Progress", MemberKind::method, {{u"Tag", VT_UI4}, {u"Status", VT_UI2}, {u"Prog", VT_UI2}}, VT_ERROR, u"進捗"},
    }};
// A third value of true on a parameter marks one the method fills in, so the caller passes a
// pointer: GetDicInfo takes a path and fills three texts. A method's single result is not listed
// as a parameter but stands in the result column, as for GetDicPath. In ExportText the two outputs
// have the indexes 7 and 8, in ImportDic the four counts have 7 to 10; a named argument depends on
// these positions. The non-extensible flag tells clients that objects add no members at run time
// beyond those described.
const InterfaceDescription kIZmUserDicUtil5T{
    u"IZmUserDicUtil5T", guid("{C8F702E8-8F94-47F5-946B-C64FED7A4BAB}"), nullptr, interfaceDual | interfaceNonExtensible, u"IZmUserDicUtil5T インターフェイス",
    {
        {1, u"SetDicPath", MemberKind::method, {{u"ID", VT_BSTR}, {u"DicPath", VT_BSTR}, {u"Password", VT_BSTR}}, VT_EMPTY, u"辞書パス設定"},
        {2, u"GetDicPath", MemberKind::method, {{u"ID", VT_BSTR}}, VT_BSTR, u"辞書パス取得"},
        {3, u"GetDicInfo", MemberKind::method, {{u"DicPath", VT_BSTR}, {u"Title", VT_BSTR, true}, {u"Summary", VT_BSTR, true}, {u"Copyright", VT_BSTR, true}}, VT_EMPTY, u"辞書情報取得"},
        {4, u"ClearDicPath", MemberKind::method, {}, VT_EMPTY, u"パス設定クリア"},
        {5, u"CreateDic", MemberKind::method, {{u"DicPath", VT_BSTR}, {u"Title", VT_BSTR}, {u"Summary", VT_BSTR}, {u"Copyright", VT_BSTR}, {u"Password", VT_BSTR}}, VT_EMPTY, u"辞書作成"},
        {6, u"AppendWord", MemberKind::method, {{u"Word", VT_UNKNOWN}}, VT_EMPTY, u"単語登録"},
        {7, u"EditWord", MemberKind::method, {{u"Src", VT_UNKNOWN}, {u"Dst", VT_UNKNOWN}}, VT_EMPTY, u"単語修正"},
        {8, u"DeleteWord", MemberKind::method, {{u"Word", VT_UNKNOWN}}, VT_EMPTY, u"単語削除"},
        {9, u"AppendIgnoreKey", MemberKind::method, {{u"Ignore", VT_UNKNOWN}}, VT_EMPTY, u"指摘対象外情報登録"},
        {10, u"DeleteIgnoreKey", MemberKind::method, {{u"Ignore", VT_UNKNOWN}}, VT_EMPTY, u"指摘対象外情報削除"},
        {11, u"GetWords", MemberKind::method, {{u"Tag", VT_UI4}}, VT_UNKNOWN, u"登録単語一覧取得"},
        {12, u"GetIgnoreKeys", MemberKind::method, {{u"Tag", VT_UI4}}, VT_UNKNOWN, u"指摘対象外情報一覧取得"},
        {13, u"ClearIgnoreKeys", MemberKind::method, {{u"Tag", VT_UI4}}, VT_EMPTY, u"指摘対象外情報全削除"},
        {14, u"ExportText", MemberKind::method, {{u"Tag", VT_UI4}, {u"FilePath", VT_BSTR}, {u"IgnoresPath", VT_BSTR}, {u"OpenMode", VT_UI2}, {u"EncodeMode", VT_UI2}, {u"Start", VT_BSTR}, {u"End", VT_BSTR}, {u"OutCount", VT_I4, true}, {u"OutIgnoresCount", VT_I4, true}}, VT_EMPTY, u"エクスポート"},
        {15, u"ImportText", MemberKind::method, {{u"Tag", VT_UI4}, {u"FilePath", VT_BSTR}, {u"Mode", VT_UI2}, {u"LogPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}, {u"CountIgnoreSucceeded", VT_I4, true}, {u"CountIgnoreFailed", VT_I4, true}}, VT_EMPTY, u"テキストインポート"},
        {16, u"ImportDic", MemberKind::method, {{u"Tag", VT_UI4}, {u"DicPath", VT_BSTR}, {u"Password", VT_BSTR}, {u"LogPath", VT_BSTR}, {u"LogIgnoresPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"IgnoreMode", VT_UI2}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}, {u"CountIgnoreSucceeded", VT_I4, true}, {u"CountIgnoreFailed", VT_I4, true}}, VT_EMPTY, u"辞書インポート"},
        {17, u"ImportNuvikDic", MemberKind::method, {{u"Tag", VT_UI4}, {u"NuvikDicPath", VT_BSTR}, {u"LogPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"ImportComments", VT_BOOL}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}}, VT_EMPTY, u"NUVIK辞書インポート"},
        {18, u"OptimizeDic", MemberKind::method, {{u"Tag", VT_UI4}}, VT_EMPTY, u"辞書内容整理"},
        {19, u"GetUserDicVer", MemberKind::method, {{u"DicPath", VT_BSTR}}, VT_UI4, u"ユーザー辞書バージョン取得"},
        {20, u"GetNuvikUserDicName", MemberKind::method, {}, VT_BSTR, u"NUVIK辞書パス取得"},
        {21, u"GetErrorInfo", MemberKind::method, {}, VT_UNKNOWN, u"エラー情報取得"},
        {22, u"GetWordFileInfo", MemberKind::method, {{u"FilePath", VT_BSTR}, {u"IsUnicode", VT_BOOL, true}, {u"FileType", VT_UI2, true}}, VT_EMPTY, u"単語ファイル情報取得"},
    }};
// The base has 22 rows and no get and put pairs, so the new method gets id 23 and zero-based slot
// 29. The flags are stated again because each description carries its own set. The method takes a
// key as two texts, where AppendIgnoreKey takes a key object.
const InterfaceDescription kIZmUserDicUtil5T2{
    u"IZmUserDicUtil5T2", guid("{BC3375BC-777B-48FB-80DD-BDC60FB01F82}"), &kIZmUserDicUtil5T, interfaceDual | interfaceNonExtensible, u"IZmUserDicUtil5T2 インターフェイス",
    {
        {23, u"AppendIgnoreKeyFromRecordInfo", MemberKind::method, {{u"TextKey", VT_BSTR}, {u"RecordInfo", VT_BSTR}}, VT_EMPTY, u"指摘対象外情報登録"},
    }};
// The third progress interface with the same single row. Code that handles one of them can serve
// all three, but it must still be registered under each IID separately.
const InterfaceDescription kIZmSpellDicUtilEvents5T{
    u"_IZmSpellDicUtilEvents5T", guid("{56F410A7-09FD-49F9-B7F4-3159655BDB79}"), nullptr, interfaceDispatchOnly, u"_IZmSpellDicUtilEvents5T インターフェイス",
    {
        {1, u"Progress", MemberKind::method, {{u"Tag", VT_UI4}, {u"Status", VT_UI2}, {u"Prog", VT_UI2}}, VT_ERROR, u"進捗"},
    }};
// The help texts mark SetDicPath, CreateDic and ImportDic as due to be retired, yet their rows
// have to stay: taking out id 1 would move every later slot. Their successors are therefore at the
// end, as 23 to 25, and differ by a Password parameter. It is not always last: in ImportDic2 it
// has index 2, so LogPath moves from 2 to 3. CreateDic also calls its first parameter Path, where
// CreateDic2 says DicPath, which matters to callers who pass arguments by name.
const InterfaceDescription kIZmSpellDicUtil5T{
    u"IZmSpellDicUtil5T", guid("{A23E75E4-2423-4151-8638-80AB5680478C}"), nullptr, interfaceDual | interfaceNonExtensible, u"IZmSpellDicUtil5T インターフェイス",
    {
        {1, u"SetDicPath", MemberKind::method, {{u"ID", VT_BSTR}, {u"DicPath", VT_BSTR}}, VT_EMPTY, u"旧・辞書パス設定・廃止予定"},
        {2, u"GetDicPath", MemberKind::method, {{u"ID", VT_BSTR}}, VT_BSTR, u"辞書パス取得"},
        {3, u"GetDicInfo", MemberKind::method, {{u"DicPath", VT_BSTR}, {u"Title", VT_BSTR, true}}, VT_EMPTY, u"辞書情報取得"},
        {4, u"ClearDicPath", MemberKind::method, {}, VT_EMPTY, u"パス設定クリア"},
        {5, u"CreateDic", MemberKind::method, {{u"Path", VT_BSTR}, {u"Title", VT_BSTR}}, VT_EMPTY, u"旧・辞書作成・廃止予定"},
        {6, u"AppendWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"単語登録"},
        {7, u"DeleteWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"単語削除"},
        {8, u"InvalidateWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"単語無効化"},
        {9, u"ValidateWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"単語有効化"},
        {10, u"AppendIgnoreWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"指摘対象外単語登録"},
        {11, u"DeleteIgnoreWord", MemberKind::method, {{u"Word", VT_BSTR}}, VT_EMPTY, u"指摘対象外単語削除"},
        {12, u"ClearIgnoreWords", MemberKind::method, {}, VT_EMPTY, u"指摘対象外単語全削除"},
        {13, u"AppendReplace", MemberKind::method, {{u"Src", VT_BSTR}, {u"Dst", VT_BSTR}}, VT_EMPTY, u"置換学習情報登録"},
        {14, u"ClearReplaces", MemberKind::method, {}, VT_EMPTY, u"置換学習情報全削除"},
        {15, u"GetWords", MemberKind::method, {}, VT_UNKNOWN, u"登録単語一覧取得"},
        {16, u"GetInvalidWords", MemberKind::method, {}, VT_UNKNOWN, u"無効化単語一覧取得"},
        {17, u"GetIgnoreWords", MemberKind::method, {}, VT_UNKNOWN, u"指摘対象外単語一覧取得"},
        {18, u"ImportText", MemberKind::method, {{u"Tag", VT_UI4}, {u"FilePath", VT_BSTR}, {u"Mode", VT_UI2}, {u"LogPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}}, VT_EMPTY, u"テキストインポート"},
        {19, u"ImportDic", MemberKind::method, {{u"Tag", VT_UI4}, {u"DicPath", VT_BSTR}, {u"LogPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}}, VT_EMPTY, u"旧・辞書インポート・廃止予定"},
        {20, u"OptimizeDic", MemberKind::method, {{u"Tag", VT_UI4}}, VT_EMPTY, u"辞書内容整理"},
        {21, u"GetErrorInfo", MemberKind::method, {}, VT_UNKNOWN, u"エラー情報取得"},
        {22, u"GetWordFileInfo", MemberKind::method, {{u"FilePath", VT_BSTR}, {u"IsUnicode", VT_BOOL, true}, {u"FileType", VT_UI2, true}}, VT_EMPTY, u"単語ファイル情報取得"},
        {23, u"SetDicPath2", MemberKind::method, {{u"ID", VT_BSTR}, {u"DicPath", VT_BSTR}, {u"Password", VT_BSTR}}, VT_EMPTY, u"新・辞書パス設定"},
        {24, u"CreateDic2", MemberKind::method, {{u"DicPath", VT_BSTR}, {u"Title", VT_BSTR}, {u"Password", VT_BSTR}}, VT_EMPTY, u"新・辞書作成"},
        {25, u"ImportDic2", MemberKind::method, {{u"Tag", VT_UI4}, {u"DicPath", VT_BSTR}, {u"Password", VT_BSTR}, {u"LogPath", VT_BSTR}, {u"LogOpenMode", VT_UI2}, {u"CountSucceeded", VT_I4, true}, {u"CountFailed", VT_I4, true}}, VT_EMPTY, u"新・辞書インポート"},
    }};
// Level is VT_UI2, so an engine level of 0x10003 arrives as 3. The comparisons differ in
// strictness: findings with one key but different texts are similar and not the same.
// MakeTextForReplace has one parameter here, but its native form also takes a pointer for the
// VT_BSTR result. It puts a line break back into the candidate at its distance from the start: for
// a text with a break after two characters, 見られると becomes 見ら, the break, れると. Alternatives returns
// the same list on each call, IgnoreKey a new object.
const InterfaceDescription kIZmStyleResult5T{
    u"IZmStyleResult5T", guid("{183FA4D3-1F3F-4B00-9128-BE6956195D7E}"), nullptr, interfaceDual, u"IZmStyleResult5T インターフェイス",
    {
        {1, u"FunctionID", MemberKind::propertyGet, {}, VT_UI2, u"校正機能ID"},
        {2, u"Text", MemberKind::propertyGet, {}, VT_BSTR, u"指摘対象文字列"},
        {3, u"Reason", MemberKind::propertyGet, {}, VT_BSTR, u"指摘理由"},
        {4, u"Detail", MemberKind::propertyGet, {}, VT_BSTR, u"詳細説明"},
        {5, u"Comment", MemberKind::propertyGet, {}, VT_BSTR, u"指摘コメント"},
        {6, u"IsIgnorable", MemberKind::propertyGet, {}, VT_BOOL, u"指摘対象外可能"},
        {7, u"Alternatives", MemberKind::propertyGet, {}, VT_UNKNOWN, u"訂正候補"},
        {8, u"IgnoreKey", MemberKind::propertyGet, {}, VT_UNKNOWN, u"指摘対象外キー"},
        {9, u"Range", MemberKind::propertyGet, {}, VT_UNKNOWN, u"指摘範囲"},
        {10, u"IsSameAs", MemberKind::method, {{u"One", VT_UNKNOWN}}, VT_BOOL, u"同一指摘"},
        {11, u"IsSimilarTo", MemberKind::method, {{u"One", VT_UNKNOWN}}, VT_BOOL, u"類似指摘"},
        {12, u"MakeTextForReplace", MemberKind::method, {{u"Alternative", VT_BSTR}}, VT_BSTR, u"置換用文字列生成"},
        {13, u"Level", MemberKind::propertyGet, {}, VT_UI2, u"指摘レベル"},
    }};
// Index counts from zero: with two findings, 0 and 1 are valid, and Item(2) returns E_INVALIDARG
// and leaves the output empty. The returned object is then queried for IZmStyleResult5T.
const InterfaceDescription kIZmStyleResults5T{
    u"IZmStyleResults5T", guid("{4950E4ED-8EC9-40D5-A02A-9966212F3036}"), nullptr, interfaceDual, u"IZmStyleResults5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// MakeTextForReplace has the same parameter and result as in IZmStyleResult5T but id 3 instead of
// 12. IsWrong is a VT_BOOL, whose true value is -1, so a client should test it against zero or
// VARIANT_TRUE and not against 1.
const InterfaceDescription kIZmVariation5T{
    u"IZmVariation5T", guid("{4AB66128-316E-4637-8968-DD46FB0A8B53}"), nullptr, interfaceDual, u"IZmVariation5T インターフェイス",
    {
        {1, u"Text", MemberKind::propertyGet, {}, VT_BSTR, u"指摘対象文字列"},
        {2, u"Range", MemberKind::propertyGet, {}, VT_UNKNOWN, u"指摘範囲"},
        {3, u"MakeTextForReplace", MemberKind::method, {{u"Alternative", VT_BSTR}}, VT_BSTR, u"置換用文字列生成"},
        {4, u"IsWrong", MemberKind::propertyGet, {}, VT_BOOL, u"誤り表記"},
        {5, u"ID", MemberKind::propertyGet, {}, VT_I4, u"識別番号"},
    }};
// The inner of two collections whose names differ by one letter. Unlike its counterpart for
// frequent words, it has no BaseText row.
const InterfaceDescription kIZmVariationResult5T{
    u"IZmVariationResult5T", guid("{DB632D80-8E8A-44D9-834F-831B9BE4DF6D}"), nullptr, interfaceDual, u"IZmVariationResult5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// Its rows match those of IZmVariationResult5T exactly, so mixing the two up gives no error about
// members; only the IID shows which level a client is holding.
const InterfaceDescription kIZmVariationResults5T{
    u"IZmVariationResults5T", guid("{1880BD5F-5A89-44AD-9B55-ABE6469CFB42}"), nullptr, interfaceDual, u"IZmVariationResults5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_UNKNOWN, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// Four measures appear twice: ids 4 to 7 as whole numbers and ids 8 to 11 as doubles, each four
// higher than its partner, so RateOfKanji is 6 and RateOfKanjiDx 10. An average of 20.5 can be
// given exactly only by the VT_R8 form. The doubles stand at the end, which keeps the slots of the
// whole-number properties unchanged.
const InterfaceDescription kIZmReadabilityRes5T{
    u"IZmReadabilityRes5T", guid("{75393003-EE32-4819-89D9-7218D949A1A4}"), nullptr, interfaceDual, u"IZmReadabilityRes5T インターフェイス",
    {
        {1, u"TotalCharCount", MemberKind::propertyGet, {}, VT_UI4, u"総文字数"},
        {2, u"SentenceCount", MemberKind::propertyGet, {}, VT_UI4, u"文数"},
        {3, u"ParagraphCount", MemberKind::propertyGet, {}, VT_UI4, u"段落数"},
        {4, u"AverageLengthOfSentence", MemberKind::propertyGet, {}, VT_UI4, u"平均の文の長さ"},
        {5, u"AverageLengthOfPunctuation", MemberKind::propertyGet, {}, VT_UI4, u"平均の句読点間の長さ"},
        {6, u"RateOfKanji", MemberKind::propertyGet, {}, VT_UI4, u"漢字使用率・日本語内"},
        {7, u"RateOfKatakana", MemberKind::propertyGet, {}, VT_UI4, u"カタカナ使用率・日本語内"},
        {8, u"AverageLengthOfSentenceDx", MemberKind::propertyGet, {}, VT_R8, u"平均の文の長さ:DBL"},
        {9, u"AverageLengthOfPunctuationDx", MemberKind::propertyGet, {}, VT_R8, u"平均の句読点間の長さ:DBL"},
        {10, u"RateOfKanjiDx", MemberKind::propertyGet, {}, VT_R8, u"漢字使用率・日本語内:DBL"},
        {11, u"RateOfKatakanaDx", MemberKind::propertyGet, {}, VT_R8, u"カタカナ使用率・日本語内:DBL"},
    }};
// Item returns a VT_BSTR here, while the other collections in the library return an object. Code
// that walks collections in general must not assume that an item can be queried for an interface.
const InterfaceDescription kIZmSpells5T{
    u"IZmSpells5T", guid("{CF6C97DD-282C-4DC0-8D6B-968287998F2A}"), nullptr, interfaceDual, u"IZmSpells5T インターフェイス",
    {
        {-4, u"_NewEnum", MemberKind::propertyGet, {}, VT_UNKNOWN, u"列挙"},
        {0, u"Item", MemberKind::propertyGet, {{u"Index", VT_I4}}, VT_BSTR, u"要素"},
        {1, u"Count", MemberKind::propertyGet, {}, VT_I4, u"個数"},
    }};
// A class entry gives name, CLSID, ProgID, title, help text, a flag and the interfaces. Each
// interface has two flags of its own: the first marks the one a client gets by default, the second
// one that the class calls instead of implementing. The class-level flag is true for CAlternative,
// CDicWord, CProofread and the two dictionary utilities, and false for the others.
const ClassDescription kCAlternativeClass{
    u"CAlternative", guid("{92F6F686-92A9-458E-BE47-6174EA8C4395}"), u"ZmProofReadCore5T.Alternative.1", u"CAlternative Object", u"訂正候補", true,
    {{&kIZmAlternative5T, true, false}}};
// A false class flag does not keep the engine from making the object itself:
// Object<CAlternatives>::create works inside the process and gives a list that accepts Add.
const ClassDescription kCAlternativesClass{
    u"CAlternatives", guid("{D653D519-5B0F-4736-B860-C14D10EEA852}"), u"", u"", u"訂正候補リスト", false,
    {{&kIZmAlternatives5T, true, false}}};
// The CLSID names the implementation and the IID inside kIZmDicWord5T names the contract; the two
// are never interchangeable, and each has its own lookup function below.
const ClassDescription kCDicWordClass{
    u"CDicWord", guid("{5D8793C4-51DF-4CA5-938A-6B6294821D80}"), u"ZmProofReadCore5T.DicWord.1", u"CDicWord Object", u"ユーザー登録単語", true,
    {{&kIZmDicWord5T, true, false}}};
const ClassDescription kCDicWordsClass{
    u"CDicWords", guid("{28B9D003-020D-41CD-A168-181DEE314205}"), u"", u"", u"登録単語一覧", false,
    {{&kIZmDicWords5T, true, false}}};
// The class name lacks the word Proof that its interface has, so the link between the two is the
// pointer here and not a naming rule.
const ClassDescription kCErrorInfoClass{
    u"CErrorInfo", guid("{5D5D856D-1BEB-4EB7-9F30-42C6C8EB2B5D}"), u"", u"", u"エラー情報", false,
    {{&kIZmProofErrorInfo5T, true, false}}};
const ClassDescription kCFrequentWordClass{
    u"CFrequentWord", guid("{6CE78771-1774-4E10-9701-FF36C2220E5D}"), u"", u"", u"頻出語チェック結果", false,
    {{&kIZmFrequentWord5T2, true, false}}};
// One class serves for ranges in general: Range properties occur on style findings, variations and
// frequent words, and IZmRange5T is the only range interface described.
const ClassDescription kCRangeClass{
    u"CRange", guid("{5FCA1631-FDBB-4A8A-91CB-6AEC23D2B782}"), u"", u"", u"指摘範囲", false,
    {{&kIZmRange5T, true, false}}};
const ClassDescription kCFrequentWordResultClass{
    u"CFrequentWordResult", guid("{B83F45DE-CDC0-4CA1-A53E-D23CA131053A}"), u"", u"", u"頻出語チェック結果", false,
    {{&kIZmFrequentWordResult5T2, true, false}}};
const ClassDescription kCFrequentWordResultsClass{
    u"CFrequentWordResults", guid("{F94E72A0-ABC4-4CD9-AF0F-8C32D5340023}"), u"", u"", u"頻出語チェック結果リスト", false,
    {{&kIZmFrequentWordResults5T2, true, false}}};
// The class is separate from CStyleResult although a key is obtained from a finding, so a key
// object can be passed on without the finding's own interface.
const ClassDescription kCIgnoreKeyClass{
    u"CIgnoreKey", guid("{EE96A586-CC5E-4A74-B08D-B43A75327FE8}"), u"", u"", u"指摘対象外", false,
    {{&kIZmIgnoreKey5T, true, false}}};
const ClassDescription kCIgnoreKeysClass{
    u"CIgnoreKeys", guid("{61B3676E-146C-45D6-8FD1-1A5708CEF387}"), u"", u"", u"指摘対象外情報リスト", false,
    {{&kIZmIgnoreKeys5T, true, false}}};
// The interface name ends in 5T3 and the class name has no suffix; a later interface could take
// its place here while the CLSID stays the same.
const ClassDescription kCMorphemeClass{
    u"CMorpheme", guid("{E14D523D-CB20-4338-B864-B305E70DA609}"), u"", u"", u"形態素情報", false,
    {{&kIZmMorpheme5T3, true, false}}};
const ClassDescription kCParenthesisResultClass{
    u"CParenthesisResult", guid("{2E34CBAD-10B4-40E5-A757-203DF9C5953D}"), u"", u"", u"括弧対応チェック結果", false,
    {{&kIZmParenthesisResult5T, true, false}}};
const ClassDescription kCParenthesisResultsClass{
    u"CParenthesisResults", guid("{5BCFF5F7-98B6-4773-95EE-EA4D9FD02CD5}"), u"", u"", u"括弧対応チェック結果リスト", false,
    {{&kIZmParenthesisResults5T, true, false}}};
const ClassDescription kCPhraseClass{
    u"CPhrase", guid("{33BC7DDA-EA03-44A2-AAB3-1FC5FB48EFA3}"), u"", u"", u"文節情報", false,
    {{&kIZmPhrase5T3, true, false}}};
const ClassDescription kCPhraseSequenceClass{
    u"CPhraseSequence", guid("{65744358-D05E-42F7-8FCD-D4AE543BEB18}"), u"", u"", u"文節情報リスト", false,
    {{&kIZmPhraseSequence5T3, true, false}}};
// Only the newest interface is named as default. IZmProofread5T2 and IZmProofread5T are implied by
// its chain of base pointers, so code that must answer for every supported IID has to follow that
// chain. The second entry has its flags the other way round, false and true, because the class
// fires these events and does not implement them. The digit at the end of the ProgID is part of
// the registered name, and clients that create the object by that name depend on it.
const ClassDescription kCProofreadClass{
    u"CProofread", guid("{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}"), u"ZmProofReadCore5T.Proofread.3", u"CProofread Object", u"文書校正", true,
    {{&kIZmProofread5T3, true, false}, {&kIZmProofreadEvents5T, false, true}}};
// As with CProofread, the older IZmUserDicUtil5T is not listed but follows from the base pointer
// of IZmUserDicUtil5T2. The event entry must name this class's own event interface, since the
// three look alike and a wrong pointer would still compile.
const ClassDescription kCUserDicUtilClass{
    u"CUserDicUtil", guid("{B52A2CD8-2450-402E-8EB8-C5F63F692C4C}"), u"ZmProofReadCore5T.UserDicUtil.2", u"CUserDicUtil Object", u"Tesmo! 日本語辞書ユーティリティ", true,
    {{&kIZmUserDicUtil5T2, true, false}, {&kIZmUserDicUtilEvents5T, false, true}}};
// There is a single interface version here, so no base chain has to be followed; the later methods
// were added as extra rows of the same table.
const ClassDescription kCSpellDicUtilClass{
    u"CSpellDicUtil", guid("{E7E5B72E-CEDC-4BEE-8F8F-BD1B43BC30D7}"), u"ZmProofReadCore5T.SpellDicUtil.1", u"CSpellDicUtil Object", u"Tesmo! スペルチェック辞書ユーティリティ", true,
    {{&kIZmSpellDicUtil5T, true, false}, {&kIZmSpellDicUtilEvents5T, false, true}}};
const ClassDescription kCStyleResultClass{
    u"CStyleResult", guid("{60F3E3DE-CDBC-415B-880D-BC01E6B72409}"), u"", u"", u"文体チェック結果", false,
    {{&kIZmStyleResult5T, true, false}}};
// The class holds the collection and CStyleResult the single finding; the two CLSIDs and the two
// interface pointers have to be kept matched, as both pointers have the same type and a swap would
// not be caught by the compiler.
const ClassDescription kCStyleResultsClass{
    u"CStyleResults", guid("{569F38E6-2E26-403C-AF3C-F5BF2894EAEF}"), u"", u"", u"文体チェック結果リスト", false,
    {{&kIZmStyleResults5T, true, false}}};
const ClassDescription kCVariationClass{
    u"CVariation", guid("{42B047A7-D330-4B20-B410-A045C4166707}"), u"", u"", u"表記揺れチェック結果", false,
    {{&kIZmVariation5T, true, false}}};
// Singular class with singular interface, as for the next entry the plural goes with the plural.
// The help texts differ only in the word for list.
const ClassDescription kCVariationResultClass{
    u"CVariationResult", guid("{4D622594-E55C-4E80-A7AB-C3CE96B1785D}"), u"", u"", u"表記揺れチェック結果", false,
    {{&kIZmVariationResult5T, true, false}}};
const ClassDescription kCVariationResultsClass{
    u"CVariationResults", guid("{B52BC872-EE10-43E6-A329-75CE650F0479}"), u"", u"", u"表記揺れチェック結果リスト", false,
    {{&kIZmVariationResults5T, true, false}}};
// The class name includes Zm, unlike the other classes, and has to stay as published because it is
// part of what clients see in the library.
const ClassDescription kCZmReadabilityResClass{
    u"CZmReadabilityRes", guid("{1FD40ADA-11F0-4880-8C7E-4B859FFB5C76}"), u"", u"", u"読みやすさ情報", false,
    {{&kIZmReadabilityRes5T, true, false}}};
// The last of the class entries. Defining an entry is not enough to publish it: its address must
// also be put into the class list in typeLibrary().
const ClassDescription kCSpellsClass{
    u"CSpells", guid("{3D23639B-D7AC-4FF8-B73E-6C885D6CCA84}"), u"", u"", u"スペルリスト", false,
    {{&kIZmSpells5T, true, false}}};

}  // namespace

// The one way to reach the tables from outside, since everything above has internal linkage. It
// returns a reference to an object that lives until the program ends, so callers may keep pointers
// into it and must not free them.
const TypeLibraryDescription& typeLibrary() {
    // Built on the first call, and the language makes that safe when several threads arrive
    // together. The lists hold addresses, not copies, so each description exists once and pointers
    // can be compared. A table that is defined but missing from these lists is not found by the
    // lookups. Base interfaces are entered in their own right, next to the derived ones, because
    // the lookup by IID does not follow base pointers.
    static const TypeLibraryDescription library{
        u"ZmProofReadCore5T", kLibid, 5, 3, 0x409, u"ZmProofReadCore5T タイプ ライブラリ",
        {&kCAlternativeClass, &kCAlternativesClass, &kCDicWordClass, &kCDicWordsClass, &kCErrorInfoClass, &kCFrequentWordClass, &kCRangeClass, &kCFrequentWordResultClass, &kCFrequentWordResultsClass, &kCIgnoreKeyClass, &kCIgnoreKeysClass, &kCMorphemeClass, &kCParenthesisResultClass, &kCParenthesisResultsClass, &kCPhraseClass, &kCPhraseSequenceClass, &kCProofreadClass, &kCUserDicUtilClass, &kCSpellDicUtilClass, &kCStyleResultClass, &kCStyleResultsClass, &kCVariationClass, &kCVariationResultClass, &kCVariationResultsClass, &kCZmReadabilityResClass, &kCSpellsClass},
        {&kIZmAlternative5T, &kIZmAlternatives5T, &kIZmDicWord5T, &kIZmDicWords5T, &kIZmProofErrorInfo5T, &kIZmFrequentWord5T2, &kIZmRange5T, &kIZmFrequentWordResult5T2, &kIZmFrequentWordResults5T2, &kIZmIgnoreKey5T, &kIZmIgnoreKeys5T, &kIZmMorpheme5T3, &kIZmParenthesisResult5T, &kIZmParenthesisResults5T, &kIZmPhrase5T3, &kIZmPhraseSequence5T3, &kIZmProofreadEvents5T, &kIZmProofread5T3, &kIZmProofread5T2, &kIZmProofread5T, &kIZmUserDicUtilEvents5T, &kIZmUserDicUtil5T2, &kIZmUserDicUtil5T, &kIZmSpellDicUtilEvents5T, &kIZmSpellDicUtil5T, &kIZmStyleResult5T, &kIZmStyleResults5T, &kIZmVariation5T, &kIZmVariationResult5T, &kIZmVariationResults5T, &kIZmReadabilityRes5T, &kIZmSpells5T}};
    return library;
}

// Searches the library's interface list for an exact IID. Asking for IZmProofread5T2 gives that
// interface's own table, with its two rows and a base pointer, not the table of IZmProofread5T3.
// The result points to static data and is not owned by the caller.
const InterfaceDescription* findInterfaceDescription(const Iid& iid) {
    // A linear pass over 32 entries that stops at the first match, so the order of the list
    // matters only if two entries had the same IID.
    for (const InterfaceDescription* i : typeLibrary().interfaces)
        if (i->iid == iid) return i;
    // Also the answer for system interfaces such as IUnknown and IDispatch, whose IIDs are not in
    // the list, so callers must check for null before they read members.
    return nullptr;
}

// The same search over the class list, by CLSID. An IID passed here finds nothing even where class
// and interface belong together, as the two kinds of identifier are kept in separate lists.
const ClassDescription* findClassDescription(const Clsid& clsid) {
    // The class flag is not looked at, so classes such as CStyleResult, where it is false, are
    // found as well; a caller that cares about the flag must test it on the result.
    for (const ClassDescription* c : typeLibrary().classes)
        if (c->clsid == clsid) return c;
    // Null means that the CLSID is not one of the 26 classes of this library; nothing is reported
    // beyond that, so the caller has to choose the error code.
    return nullptr;
}

}  // namespace zmprf::com
