/*
 * Maps result codes to fixed Japanese texts through a single switch, with null for codes it does
 * not list.
 */
#include "platform/com/system_messages.h"

#include "platform/com/hresult.h"

namespace ferro::platform::com {

// The texts are string literals: they last as long as the program and the caller must not free
// them. Callers have to handle null, which for example CO_E_DLLNOTFOUND gives.
const char16_t* systemMessage(std::uint32_t id) {
  // The cast brings the unsigned id to the type of the case constants; failure codes have the top
  // bit set, so they are negative as signed 32-bit numbers.
  switch (static_cast<HRESULT>(id)) {
    case S_OK:
      return u"正常に終了しました。";
    case E_NOTIMPL:
      return u"この操作は実装されていません。";
    case E_NOINTERFACE:
      return u"求められたインターフェイスがありません。";
    case E_POINTER:
      return u"ポインターが正しくありません。";
    case E_ABORT:
      return u"処理が中止されました。";
    case E_FAIL:
      return u"処理に失敗しました。";
    case E_UNEXPECTED:
      return u"想定していない状態で失敗しました。";
    case E_ACCESSDENIED:
      return u"アクセスが許可されていません。";
    case E_OUTOFMEMORY:
      return u"メモリが不足しています。";
    case E_INVALIDARG:
      return u"引数が正しくありません。";
    case DISP_E_MEMBERNOTFOUND:
      return u"そのメンバーはありません。";
    case DISP_E_PARAMNOTFOUND:
      return u"その名前の引数はありません。";
    case DISP_E_TYPEMISMATCH:
      return u"引数の型が合いません。";
    case DISP_E_UNKNOWNNAME:
      return u"知らない名前です。";
    case DISP_E_BADVARTYPE:
      return u"値の種類が正しくありません。";
    case DISP_E_EXCEPTION:
      return u"呼び出し先で例外が起きました。";
    case DISP_E_OVERFLOW:
      return u"値が範囲を超えています。";
    case DISP_E_BADINDEX:
      return u"番号が範囲外です。";
    case DISP_E_BADPARAMCOUNT:
      return u"引数の数が合いません。";
    case CLASS_E_NOAGGREGATION:
      return u"このクラスは集約できません。";
    case CLASS_E_CLASSNOTAVAILABLE:
      return u"このクラスは作成できません。";
    case REGDB_E_CLASSNOTREG:
      return u"クラスが登録されていません。";
    // One text for both causes, as clsidFromProgId answers this code for an unknown ProgID and for
    // an identifier that does not parse.
    case CO_E_CLASSSTRING:
      return u"ProgIDまたはクラスIDが正しくありません。";
    default:
      return nullptr;
  }
}

}  // namespace ferro::platform::com
