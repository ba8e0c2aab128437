/*
 * Turns numeric error codes into HRESULTs and HRESULTs into text, and leaves an error object on
 * the calling thread. The text goes from the message table through errorDescription into the
 * two-argument and three-argument forms of reportError, which share one body.
 */
#include "engine/com/error_report.h"

#include "engine/foundation/format_string.h"
#include "platform/com/unknown.h"

namespace zmprf::com::embedded {
extern const char16_t* const kErrorMessages;
}

namespace zmprf::com {

using namespace ferro::platform::com;

// Code 5 gives 0x80040000 | 0x1005 = 0x80041005. Codes below 0xF000 keep the sum inside the low
// sixteen bits.
HRESULT engineHresult(uint32_t code) { return makeHresult(0x80040000u | (0x1000u + code)); }

HRESULT userDictionaryHresult(uint32_t code) {
    if (code == 1 || code == 202) return E_OUTOFMEMORY;
    return makeHresult(0x80040000u | (0x4000u + code));
}

// Code 237 (0xED) gives 0x000440ED here and 0x800440ED from userDictionaryHresult.
HRESULT userDictionaryNotice(uint32_t code) { return makeHresult(0x00040000u | (0x4000u + code)); }

HRESULT spellDictionaryHresult(uint32_t code) {
    if (code == 1) return E_OUTOFMEMORY;
    return makeHresult(0x80040000u | (0x5000u + code));
}

const MessageTable& messageTable() {
    static const MessageTable table = [] {
        std::string error;
        std::optional<MessageTable> parsed = MessageTable::parse(embedded::kErrorMessages, &error);
        // The table is checked by the tests; a damaged build falls back to the formatted texts.
        return parsed ? std::move(*parsed) : MessageTable();
    }();
    return table;
}

std::u16string errorDescription(HRESULT hr) {
    std::optional<std::u16string> text = formatMessage(static_cast<uint32_t>(hr), &messageTable(), 1023);
    if (text) return std::move(*text);
    return formatString(u"エラー(0x%08x)", static_cast<uint32_t>(hr));
}

HRESULT reportError(HRESULT hr, const Iid& iid) { return reportError(hr, iid, std::u16string()); }

HRESULT reportError(HRESULT hr, const Iid& iid, const std::u16string& detail) {
    if (!failed(hr)) return hr;
    ComPtr<ICreateErrorInfo> create;
    if (failed(createErrorInfo(create.put())) || !create) {
        // Clearing the slot keeps a caller from reading the object of an earlier failure as this
        // one's.
        setErrorInfo(nullptr);
        return hr;
    }
    create->SetGUID(iid);
    std::u16string text = errorDescription(hr);
    if (!detail.empty()) text += u": " + detail;
    create->SetDescription(text.c_str());
    // The setter takes the IErrorInfo side, so the object filled through ICreateErrorInfo is
    // queried for it first.
    ComPtr<IErrorInfo> info = create.as<IErrorInfo>();
    setErrorInfo(info.get());
    return hr;
}

}  // namespace zmprf::com
