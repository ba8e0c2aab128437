// The 24 entry points of the checking service, thin over Service.
#include "outside/quarnel/quarnel.h"
#include "outside/quarnel/service.h"
#include "outside/quarnel/test_hooks.h"

#include "platform/codec.h"

#include <cstring>
#include <string>

using ferro::quarnel::copyOut;
using ferro::quarnel::recordCall;
using ferro::quarnel::Result;
using ferro::quarnel::Service;

namespace {

// Borrows a result from the service's current results. Null means the index names none, and the
// queries below test for that before reading a field. Don't keep the pointer across another check
// or an unload.
const Result* result(int index) { return Service::instance().result(index); }

std::string number(long long value) { return std::to_string(value); }

// The text of a length-prefixed argument; empty for null.
[[maybe_unused]] std::u16string_view prefixedText(TmLibPrefixedText text) {
  // Without this test the read below would step back from a null pointer.
  if (text == nullptr) return {};
  std::uint32_t bytes = 0;
  // The prefix lies in the four bytes before the address passed in. Copying it with memcpy avoids
  // reading char16_t storage through an integer pointer.
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
  // The prefix counts bytes and the view counts units, so a prefix of 6 gives three units. The
  // length comes from the prefix alone, so a NUL inside the text doesn't end it. The view borrows
  // the caller's memory.
  return std::u16string_view(text, bytes / sizeof(char16_t));
}

// Writes the text when it fits in the capacity the caller gave (units, terminator included).
bool copyBounded(const std::u16string& text, char16_t* buffer, int* capacity) {
  // A null buffer counts as success, so a caller may fetch just some of a key's texts.
  if (buffer == nullptr) return true;
  // A text of 5 units needs a capacity of 6. The negative test must come before the cast, which
  // would turn -1 into a huge size.
  if (capacity == nullptr || *capacity < 0 || static_cast<std::size_t>(*capacity) < text.size() + 1) return false;
  copyOut(text, buffer);
  return true;
}

}  // namespace

QUARNEL_API int TmLib_Unload() {
  recordCall("Unload");
  Service::instance().unload();
  return 1;
}

QUARNEL_API int TmLib_ExecProofRead(const char16_t* text, TmLibProgressProc callback, int* error) {
  recordCall("ExecProofRead");
  int done = Service::instance().check(text, error);
  // The callback runs once, after a successful check, and not at all after a failed one.
  if (done != 0 && callback != nullptr) callback(100);
  return done;
}

QUARNEL_API int TmLib_GetResultsProofCount() { return Service::instance().resultCount(); }

QUARNEL_API int TmLib_GetResultProofRange(int index, int* start, int* length) {
  const Result* r = result(index);
  // On failure neither output is written, so the caller must look at the return value first.
  if (r == nullptr) return 0;
  if (start != nullptr) *start = r->start;
  if (length != nullptr) *length = r->length;
  return 1;
}

QUARNEL_API unsigned int TmLib_GetResultProofFunctionID(int index) {
  const Result* r = result(index);
  return r ? r->ruleId : 0;
}

QUARNEL_API int TmLib_GetResultProofReason(int index, char16_t* buffer) {
  const Result* r = result(index);
  return r ? copyOut(r->reason, buffer) : 0;
}

QUARNEL_API int TmLib_GetResultProofDetail(int index, char16_t* buffer) {
  const Result* r = result(index);
  return r ? copyOut(r->detail, buffer) : 0;
}

QUARNEL_API int TmLib_GetResultProofComment(int index, char16_t* buffer) {
  const Result* r = result(index);
  return r ? copyOut(r->comment, buffer) : 0;
}

QUARNEL_API int TmLib_GetResultProofAlternativeCount(int index) {
  const Result* r = result(index);
  return r ? static_cast<int>(r->candidates.size()) : 0;
}

QUARNEL_API int TmLib_GetResultProofAlternativeHyoki(int index, int candidate, char16_t* buffer) {
  const Result* r = result(index);
  // Testing for a negative candidate first keeps the cast from wrapping. A bad index gives 0, the
  // same as an empty text.
  if (r == nullptr || candidate < 0 || static_cast<std::size_t>(candidate) >= r->candidates.size()) return 0;
  return copyOut(r->candidates[static_cast<std::size_t>(candidate)], buffer);
}

QUARNEL_API int TmLib_GetResultProofIsIgnorable(int index) {
  const Result* r = result(index);
  return r && r->ignorable ? 1 : 0;
}

QUARNEL_API std::intptr_t TmLib_GetResultProofIgnoreKeyHandle(int index) {
  const Result* r = result(index);
  // The handle is the index plus one, so result 0 gets handle 1 and 0 stays free to mean no key.
  // It holds only a position, so use it before another check replaces the results.
  return r && r->ignorable ? static_cast<std::intptr_t>(index) + 1 : 0;
}

QUARNEL_API int TmLib_AppendIgnoreKeyHandle(std::intptr_t handle) {
  const Result* r = result(static_cast<int>(handle) - 1);
  // Ignorability is tested again because a caller can pass a number that the handle query never
  // returned.
  if (r == nullptr || !r->ignorable) return 0;
  return Service::instance().appendIgnoreKey(r->keyText, r->data) ? 1 : 0;
}

QUARNEL_API int TmLib_GetResultProofIgnoreKeyData(int index, char16_t* keyText, int* keyLength, char16_t* keyPart,
                                                  int* keyPartLength, char16_t* data, int* dataLength) {
  const Result* r = result(index);
  if (r == nullptr || !r->ignorable) return 0;
  // Lengths are reported only when all three buffers are null. They leave out the terminator, so
  // the caller adds one to each before the second call: a length of 4 becomes a capacity of 5.
  if (keyText == nullptr && keyPart == nullptr && data == nullptr) {
    if (keyLength) *keyLength = static_cast<int>(r->keyText.size());
    if (keyPartLength) *keyPartLength = static_cast<int>(r->keyPart.size());
    if (dataLength) *dataLength = static_cast<int>(r->data.size());
    return 1;
  }
  // The texts are copied in order and the first misfit stops the rest, so after a 0 the earlier
  // buffers may already be filled.
  return copyBounded(r->keyText, keyText, keyLength) && copyBounded(r->keyPart, keyPart, keyPartLength) &&
                 copyBounded(r->data, data, dataLength)
             ? 1
             : 0;
}

// Variants for the host's binding tests leave one entry point out (see CMakeLists.txt).
#ifndef QUARNEL_OMIT_APPEND_IGNORE_KEY
QUARNEL_API int TmLib_AppendIgnoreKey(TmLibPrefixedText keyText, TmLibPrefixedText data) {
  std::u16string_view key = prefixedText(keyText), value = prefixedText(data);
  // Recorded before the service decides, so a refused key is recorded too.
  recordCall("AppendIgnoreKey " + ferro::platform::toUtf8(key) + " " + ferro::platform::toUtf8(value));
  return Service::instance().appendIgnoreKey(key, value) ? 1 : 0;
}
#endif

QUARNEL_API int TmLib_GetResultProofReplaceLevel(int index) {
  const Result* r = result(index);
  return r ? r->level : 0;
}

QUARNEL_API int TmLib_ConvertQuilloID(unsigned int, short* category, short* item, const char16_t*, const char16_t*) {
  // The service keeps no second numbering of its rules.
  if (category) *category = 0;
  if (item) *item = 0;
  return 0;
}

#ifndef QUARNEL_OMIT_ENUM_PRESET_FILE
QUARNEL_API int TmLib_EnumPresetFile(int index, char16_t* buffer) {
  auto files = Service::instance().presetFiles();
  // The end is -1 because 0 could also be the length of a name.
  if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return -1;
  // Only the stem is returned, without directory or last extension: "dir/a.b.c" gives "a.b".
  return copyOut(ferro::platform::fromUtf8(files[static_cast<std::size_t>(index)].stem().string()), buffer);
}
#endif

QUARNEL_API int TmLib_SetCurrentPresetTitle(const char16_t* title) {
  Service::instance().setCurrentPresetTitle(title ? title : u"");
  return 1;
}

QUARNEL_API int TmLib_GetCurrentPresetFile(char16_t* buffer) {
  return copyOut(ferro::platform::fromUtf8(Service::instance().currentPresetFile().string()), buffer);
}

QUARNEL_API int TmLib_LoadPresetCashe(const char16_t* file) {
  if (file == nullptr) return 0;
  return Service::instance().loadPreset(ferro::platform::toUtf8(file)) ? 1 : 0;
}

QUARNEL_API int TmLib_GetOptionsPresetCashe(int* ids, int* values, int capacity) {
  const auto& options = Service::instance().cachedOptions();
  // Either array may be null to fetch just the other. A zero or negative capacity copies nothing.
  for (int i = 0; i < capacity && static_cast<std::size_t>(i) < options.size(); ++i) {
    if (ids) ids[i] = options[static_cast<std::size_t>(i)].first;
    if (values) values[i] = options[static_cast<std::size_t>(i)].second;
  }
  // Returns the full count, not the number copied: with 5 options and a capacity of 3, three are
  // written and 5 comes back. A capacity of 0 therefore asks for the size.
  return static_cast<int>(options.size());
}

QUARNEL_API int TmLib_GetCommentPresetCashe(char16_t* buffer) {
  return copyOut(Service::instance().cachedComment(), buffer);
}

QUARNEL_API int TmLib_SetProperty(int id, int value) {
  recordCall("SetProperty " + number(id) + " " + number(value));
  return Service::instance().setProperty(id, value) ? 1 : 0;
}

QUARNEL_API int TmLib_GetLastMessage(char16_t* buffer) { return copyOut(Service::instance().lastMessage(), buffer); }
