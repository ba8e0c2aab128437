/*
 * Binds the checking service's library at run time and forwards the Lib_ calls to it. One
 * process-wide Binding holds the library, its entry pointers and the load state; the wrappers
 * reach it through entries(), which loads the library on first need. A failed load is tried again
 * at the next call, unless a test has installed its own entries. Without a binding the wrappers
 * that return a value give 0, which callers read as a failed check or an absent text; Lib_Unload
 * differs, answering 1 while nothing has been bound.
 */
#include "host/service_binding.h"

#include "platform/library.h"
#include "platform/system.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace ferro::host {
namespace {

struct Binding {
  platform::Library library;
  bool loaded = false;
  // Lets Lib_Unload tell whether there was ever a service to unload, without loading the library
  // to find out.
  bool everLoaded = false;
  bool installed = false;  // entries given by a test
  ServiceEntries entries;
};

// Never destroyed, so the service library stays loaded until the process ends: its service object, which is
// never destroyed either, holds the engine's objects, and closing the library at exit would drop the only
// pointer to them (leak checkers then report the whole engine) while they may still point into its code.
Binding& binding() {
  static Binding& state = *new Binding;
  return state;
}

// The function type comes from the slot, so the name must belong to that slot: the compiler cannot
// catch a mismatch. LoadEngineLibrary ignores the result and judges the whole set afterwards.
template <typename F>
bool resolve(const platform::Library& library, const char* name, F& slot) {
  slot = library.function<F>(name);
  return slot != nullptr;
}

// Of the entries LoadEngineLibrary resolves, AppendIgnoreKey and GetLastMessage are left out: a
// library lacking them still binds, and their wrappers test the pointer themselves. The other
// wrappers call without a test, so an entry they use must be listed here.
bool requiredPresent(const ServiceEntries& e) {
  return e.Unload && e.ExecProofRead && e.GetResultsProofCount && e.GetResultProofRange && e.GetResultProofFunctionID &&
         e.GetResultProofReason && e.GetResultProofDetail && e.GetResultProofComment &&
         e.GetResultProofAlternativeCount && e.GetResultProofAlternativeHyoki && e.GetResultProofIsIgnorable &&
         e.GetResultProofIgnoreKeyHandle && e.AppendIgnoreKeyHandle && e.GetResultProofIgnoreKeyData &&
         e.GetResultProofReplaceLevel && e.ConvertQuilloID && e.EnumPresetFile && e.SetCurrentPresetTitle &&
         e.GetCurrentPresetFile && e.LoadPresetCashe && e.GetOptionsPresetCashe && e.GetCommentPresetCashe &&
         e.SetProperty;
}

// A length-prefixed text as TmLib_AppendIgnoreKey takes it, freed when it goes out of scope.
class PrefixedText {
 public:
  // The block holds a 4-byte length counted in bytes, the text and a closing zero unit: u"ab"
  // stores length 4 in a block of 10 bytes. An empty text still gets a block, so a null from get()
  // means only a text that is too long or a failed allocation.
  explicit PrefixedText(std::u16string_view text) {
    std::size_t bytes = text.size() * sizeof(char16_t);
    // Keeps the byte count within 31 bits and leaves room for the prefix and the closing unit in
    // the sum below.
    if (bytes > 0x7FFFFFF0u) return;
    m_block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(char16_t)));
    if (m_block == nullptr) return;
    auto length = static_cast<std::uint32_t>(bytes);
    std::memcpy(m_block, &length, sizeof length);
    if (bytes > 0) std::memcpy(m_block + sizeof length, text.data(), bytes);
    std::memset(m_block + sizeof length + bytes, 0, sizeof(char16_t));
  }
  ~PrefixedText() { std::free(m_block); }
  PrefixedText(const PrefixedText&) = delete;
  PrefixedText& operator=(const PrefixedText&) = delete;
  const char16_t* get() const {
    // Points past the prefix, at the first unit of the text; the length sits in the 4 bytes before
    // it. The pointer is valid only while this object lives.
    return m_block == nullptr ? nullptr : reinterpret_cast<const char16_t*>(m_block + sizeof(std::uint32_t));
  }

 private:
  char* m_block = nullptr;
};

}  // namespace

// An executable /opt/app/bin/tool gives /opt/app/bin, then /opt/app/lib. When its own path is
// unknown the list is empty.
std::vector<std::filesystem::path> serviceLibraryFolders() {
  std::filesystem::path self = platform::executablePath();
  if (self.empty()) return {};
  std::filesystem::path folder = self.parent_path();
  return {folder, (folder.parent_path() / "lib").lexically_normal()};
}

bool LoadEngineLibrary() {
  Binding& state = binding();
  if (state.loaded) return true;
  // Reached with installed entries only when a required one is missing; the real library must not
  // take their place in a test.
  if (state.installed) return false;
  if (!state.library.isOpen()) {
    state.library = platform::Library::load(serviceLibraryFolders(), {kServiceLibraryName});
    if (!state.library.isOpen()) return false;
  }
  const platform::Library& lib = state.library;
  ServiceEntries e;
  resolve(lib, "TmLib_Unload", e.Unload);
  resolve(lib, "TmLib_ExecProofRead", e.ExecProofRead);
  resolve(lib, "TmLib_GetResultsProofCount", e.GetResultsProofCount);
  resolve(lib, "TmLib_GetResultProofRange", e.GetResultProofRange);
  resolve(lib, "TmLib_GetResultProofFunctionID", e.GetResultProofFunctionID);
  resolve(lib, "TmLib_GetResultProofReason", e.GetResultProofReason);
  resolve(lib, "TmLib_GetResultProofDetail", e.GetResultProofDetail);
  resolve(lib, "TmLib_GetResultProofComment", e.GetResultProofComment);
  resolve(lib, "TmLib_GetResultProofAlternativeCount", e.GetResultProofAlternativeCount);
  resolve(lib, "TmLib_GetResultProofAlternativeHyoki", e.GetResultProofAlternativeHyoki);
  resolve(lib, "TmLib_GetResultProofIsIgnorable", e.GetResultProofIsIgnorable);
  resolve(lib, "TmLib_GetResultProofIgnoreKeyHandle", e.GetResultProofIgnoreKeyHandle);
  resolve(lib, "TmLib_AppendIgnoreKeyHandle", e.AppendIgnoreKeyHandle);
  resolve(lib, "TmLib_GetResultProofIgnoreKeyData", e.GetResultProofIgnoreKeyData);
  resolve(lib, "TmLib_AppendIgnoreKey", e.AppendIgnoreKey);
  resolve(lib, "TmLib_GetResultProofReplaceLevel", e.GetResultProofReplaceLevel);
  resolve(lib, "TmLib_ConvertQuilloID", e.ConvertQuilloID);
  resolve(lib, "TmLib_EnumPresetFile", e.EnumPresetFile);
  resolve(lib, "TmLib_SetCurrentPresetTitle", e.SetCurrentPresetTitle);
  resolve(lib, "TmLib_GetCurrentPresetFile", e.GetCurrentPresetFile);
  resolve(lib, "TmLib_LoadPresetCashe", e.LoadPresetCashe);
  resolve(lib, "TmLib_GetOptionsPresetCashe", e.GetOptionsPresetCashe);
  resolve(lib, "TmLib_GetCommentPresetCashe", e.GetCommentPresetCashe);
  resolve(lib, "TmLib_SetProperty", e.SetProperty);
  resolve(lib, "TmLib_GetLastMessage", e.GetLastMessage);
  // The entries are gathered in a local and stored only when complete, so the state never holds
  // pointers into the library closed here. Closing it also makes the next call load afresh.
  if (!requiredPresent(e)) {
    state.library.close();
    return false;
  }
  state.entries = e;
  state.loaded = true;
  state.everLoaded = true;
  return true;
}

// An incomplete set leaves `loaded` false, so a test can see the wrappers behave as they do when
// no library is found.
void InstallServiceEntriesForTesting(const ServiceEntries& entries) {
  Binding& state = binding();
  state.library.close();
  state.installed = true;
  state.entries = entries;
  state.loaded = requiredPresent(entries);
  state.everLoaded = state.loaded;
}

void ResetServiceBindingForTesting() {
  Binding& state = binding();
  state.library.close();
  // The fresh state also clears `installed` and `everLoaded`, so the next wrapper that needs
  // entries looks for the real library again.
  state = Binding{};
}

namespace {
const ServiceEntries* entries() { return LoadEngineLibrary() ? &binding().entries : nullptr; }
}  // namespace

int Lib_Unload() {
  if (!binding().everLoaded) return 1;
  const ServiceEntries* e = entries();
  return e ? e->Unload() : 0;
}

// Without a binding `error` is left untouched. CExecProofReadCmd starts it at 0, which
// answerCodeForServiceError turns into 309.
int Lib_ExecProofRead(const char16_t* text, TmLibProgressProc callback, int* error) {
  const ServiceEntries* e = entries();
  return e ? e->ExecProofRead(text, callback, error) : 0;
}

int Lib_GetResultsProofCount() {
  const ServiceEntries* e = entries();
  return e ? e->GetResultsProofCount() : 0;
}

int Lib_GetResultProofRange(int index, int* start, int* length) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofRange(index, start, length) : 0;
}

unsigned int Lib_GetResultProofFunctionID(int index) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofFunctionID(index) : 0;
}

// queryText calls this and the other text queries first with a null buffer for the length, then
// with a buffer of length + 1 units. A 0 from the first call gives an empty text and no second
// call.
int Lib_GetResultProofReason(int index, char16_t* buffer) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofReason(index, buffer) : 0;
}

int Lib_GetResultProofDetail(int index, char16_t* buffer) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofDetail(index, buffer) : 0;
}

int Lib_GetResultProofComment(int index, char16_t* buffer) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofComment(index, buffer) : 0;
}

int Lib_GetResultProofAlternativeCount(int index) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofAlternativeCount(index) : 0;
}

int Lib_GetResultProofAlternativeHyoki(int index, int candidate, char16_t* buffer) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofAlternativeHyoki(index, candidate, buffer) : 0;
}

int Lib_GetResultProofIsIgnorable(int index) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofIsIgnorable(index) : 0;
}

// answerFinding also calls this twice: null buffers for the three lengths, then buffers with each
// length + 1 as capacity. A 0 from either call leaves the finding with ignore id 0.
int Lib_GetResultProofIgnoreKeyData(int index, char16_t* keyText, int* keyLength, char16_t* keyPart, int* keyPartLength,
                                    char16_t* data, int* dataLength) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofIgnoreKeyData(index, keyText, keyLength, keyPart, keyPartLength, data, dataLength) : 0;
}

int Lib_AppendIgnoreKey(std::u16string_view keyText, std::u16string_view data) {
  const ServiceEntries* e = entries();
  if (e == nullptr || e->AppendIgnoreKey == nullptr) return 0;
  PrefixedText key(keyText), value(data);
  // Both texts must have been built before the service is called, so it never gets a key without
  // its data. The blocks are freed on return.
  if (key.get() == nullptr || value.get() == nullptr) return 0;
  return e->AppendIgnoreKey(key.get(), value.get());
}

int Lib_GetResultProofReplaceLevel(int index) {
  const ServiceEntries* e = entries();
  return e ? e->GetResultProofReplaceLevel(index) : 0;
}

void Lib_ConvertQuilloID(unsigned int ruleId, short* category, short* item, const char16_t* name,
                         const char16_t* detail) {
  // Zeroed before the binding is tried, so the caller has defined values even when no library is
  // there.
  if (category) *category = 0;
  if (item) *item = 0;
  const ServiceEntries* e = entries();
  if (e) e->ConvertQuilloID(ruleId, category, item, name, detail);
}

void Lib_SetProperty(int id, int value) {
  const ServiceEntries* e = entries();
  if (e) e->SetProperty(id, value);
}

int Lib_GetLastMessage(char16_t* buffer) {
  const ServiceEntries* e = entries();
  // A library without this entry gives 0, so the proofreading answer simply carries no note from
  // the service.
  if (e == nullptr || e->GetLastMessage == nullptr) return 0;
  return e->GetLastMessage(buffer);
}

}  // namespace ferro::host
