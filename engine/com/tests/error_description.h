// The description of the thread's current error object, taken (and so cleared) as a client would.
#pragma once

#include <string>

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

}  // namespace zmprf::com::testing
