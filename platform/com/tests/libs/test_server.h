// The interfaces of the small server library the runtime tests register, load and call.
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"

namespace ferro::platform::com::testserver {

inline constexpr Clsid kCounterClsid = guid("{6C1D4A52-0B8E-4F7A-9C3D-2E5F1A7B8C90}");
inline constexpr Clsid kHiddenClsid = guid("{6C1D4A52-0B8E-4F7A-9C3D-2E5F1A7B8C91}");  // not creatable
inline constexpr Guid kLibid = guid("{6C1D4A52-0B8E-4F7A-9C3D-2E5F1A7B8C92}");
inline constexpr char16_t kProgId[] = u"FerroTest.Counter.2";

// Dual interface of the counter.
class ICounter : public IDispatch {
 public:
  static constexpr Iid iid = guid("{6C1D4A52-0B8E-4F7A-9C3D-2E5F1A7B8CA0}");
  virtual HRESULT Add(std::int32_t amount) = 0;                          // dispid 1; fires Changed
  virtual HRESULT get_Value(std::int32_t* out) = 0;                      // dispid 2
  virtual HRESULT get_Name(BSTR* out) = 0;                               // dispid 3
  virtual HRESULT put_Name(BSTR name) = 0;                               // dispid 3
  virtual HRESULT Join(BSTR first, BSTR second, BSTR* joined) = 0;       // dispid 4: first + "/" + second
  virtual HRESULT Fail(std::uint32_t code) = 0;                          // dispid 5: fails with code, error object
  virtual HRESULT Split(BSTR text, std::int32_t* left, BSTR* rest) = 0;  // dispid 6: outputs
};

// Events of the counter (dispatch only): Changed(Value long) -> SCODE, dispid 1.
inline constexpr Iid kCounterEventsIid = guid("{6C1D4A52-0B8E-4F7A-9C3D-2E5F1A7B8CA1}");

}  // namespace ferro::platform::com::testserver
