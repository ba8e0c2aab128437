// Result codes of the component runtime: every HRESULT value the runtime and the component objects use.
//
// An HRESULT is a signed 32-bit value; the top bit marks a failure. The numbers are the standard ones, so
// that clients written against them keep working.
#pragma once

#include <cstdint>

namespace ferro::platform::com {

using HRESULT = std::int32_t;
using SCODE = std::int32_t;

constexpr HRESULT makeHresult(std::uint32_t value) { return static_cast<HRESULT>(value); }
constexpr bool failed(HRESULT hr) { return hr < 0; }
constexpr bool succeeded(HRESULT hr) { return hr >= 0; }

// A failure from an operating-system error number (facility 7).
constexpr HRESULT hresultFromWin32(std::uint32_t code) {
  return code == 0 ? 0 : makeHresult(0x80070000u | (code & 0xFFFFu));
}
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_BADDB = 1009;

// Success codes.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

// General failures.
inline constexpr HRESULT E_NOTIMPL = makeHresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = makeHresult(0x80004002);
inline constexpr HRESULT E_POINTER = makeHresult(0x80004003);
inline constexpr HRESULT E_ABORT = makeHresult(0x80004004);
inline constexpr HRESULT E_FAIL = makeHresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = makeHresult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = makeHresult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = makeHresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = makeHresult(0x80070057);

// Late-bound dispatch.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = makeHresult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHresult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = makeHresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = makeHresult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = makeHresult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = makeHresult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = makeHresult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = makeHresult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = makeHresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = makeHresult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHresult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = makeHresult(0x8002000F);

// Type information.
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = makeHresult(0x8002802B);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = makeHresult(0x8002801D);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = makeHresult(0x80029C4A);

// Class objects, creation and registration.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = makeHresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHresult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = makeHresult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = makeHresult(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = makeHresult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = makeHresult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = makeHresult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = makeHresult(0x800401F9);
inline constexpr HRESULT SELFREG_E_TYPELIB = makeHresult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = makeHresult(0x80040201);

// Connection points (the same numbers as the two above; the interface that returns them tells them apart).
inline constexpr HRESULT CONNECT_E_NOCONNECTION = makeHresult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = makeHresult(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = makeHresult(0x80040202);

}  // namespace ferro::platform::com
