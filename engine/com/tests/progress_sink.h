// An event sink for the proofreading object's Progress event, as a client writes one: records every event
// and answers with a scripted code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/com/interfaces.h"
#include "platform/com/object.h"

namespace zmprf::com::testing {

struct ProgressEvent {
    uint32_t tag;
    int16_t status;
    int16_t progress;
};

class ProgressSink : public IDispatch, public ferro::platform::com::ObjectRoot {
public:
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t, ferro::platform::com::LCID, ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t**, std::uint32_t, ferro::platform::com::LCID,
                          ferro::platform::com::DISPID*) override;
    HRESULT Invoke(ferro::platform::com::DISPID id, ferro::platform::com::REFIID, ferro::platform::com::LCID,
                   std::uint16_t flags, ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override;

    std::vector<ProgressEvent> events;
    // The answer to the n-th event (0-based); the default answers 0.
    std::function<HRESULT(std::size_t)> answer = [](std::size_t) { return HRESULT(0); };
    // When set, Invoke fails with this code (and an exception text) instead of answering.
    HRESULT failWith = 0;
};

}  // namespace zmprf::com::testing
