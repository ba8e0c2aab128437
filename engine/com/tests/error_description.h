// The description of the thread's current error object, taken (and so cleared) as a client would.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/com/interfaces.h"
#include "platform/com/error_info.h"

namespace zmprf::com::testing {

// "<none>" when no error object is set; the error's interface id goes to `guid` when given.
inline std::u16string takeErrorDescription(ferro::platform::com::Guid* guid = nullptr) {
    using namespace ferro::platform::com;
    ComPtr<IErrorInfo> info;
    if (getErrorInfo(info.put()) != S_OK || !info) return u"<none>";
    if (guid) info->GetGUID(guid);
    Bstr text;
    info->GetDescription(text.put());
    return text.str();
}

// The code and position of a dictionary utility's error information (GetErrorInfo); (0, 0) when there is none.
template <class Utility>
std::pair<uint32_t, uint32_t> errorInfoOf(Utility& utility) {
    using namespace ferro::platform::com;
    ComPtr<IUnknown> info;
    if (utility.GetErrorInfo(info.put()) != S_OK || !info) return {0, 0};
    ComPtr<IZmProofErrorInfo5T> error = info.template as<IZmProofErrorInfo5T>();
    uint32_t code = 0, position = 0;
    if (error) {
        error->get_Code(&code);
        error->get_Pos(&position);
    }
    return {code, position};
}

}  // namespace zmprf::com::testing
