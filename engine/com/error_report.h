// How failures reach component clients: composing HRESULTs from the engine's and the dictionary utilities'
// error codes, the library's message table, and the reporting routine that leaves an error object with the
// message text on the calling thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace zmprf::com {

using ferro::platform::com::HRESULT;

// 0x80040000 | (0x1000 + code): a failure of the proofreading engine.
HRESULT engineHresult(uint32_t code);
// User-dictionary utility failures: codes 1 and 202 are E_OUTOFMEMORY, others 0x80040000 | (0x4000 + code).
HRESULT userDictionaryHresult(uint32_t code);
// A user-dictionary utility result that is no failure but tells of something left undone (code 237: an export
// left out entries its code cannot hold): 0x00040000 | (0x4000 + code), the failure's code with the success bit.
HRESULT userDictionaryNotice(uint32_t code);
// Spelling-dictionary utility failures: code 1 is E_OUTOFMEMORY, others 0x80040000 | (0x5000 + code).
HRESULT spellDictionaryHresult(uint32_t code);

// The library's message table (240 texts keyed by HRESULT), read once from the embedded table.
const ferro::platform::com::MessageTable& messageTable();

// The description of a failure: the library's text for hr, else the runtime's text for a standard code,
// else "エラー(0x%08x)" with hr. At most 1023 units.
std::u16string errorDescription(HRESULT hr);

// The reporting routine of a working class whose error objects carry `iid`: a success is returned at once
// and leaves the thread's error object alone; a failure installs a new error object (GUID `iid`, the
// description above, no source or help) as the thread's error object and is returned unchanged. When no
// error object can be made the thread is left with none.
HRESULT reportError(HRESULT hr, const ferro::platform::com::Iid& iid);
// The same with `detail` after the description ("<description>: <detail>"), for a failure whose code does not
// say which file it concerns.
HRESULT reportError(HRESULT hr, const ferro::platform::com::Iid& iid, const std::u16string& detail);

}  // namespace zmprf::com
