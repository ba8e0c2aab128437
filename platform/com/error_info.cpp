/*
 * Keeps one error object per thread, converts it to and from exception records, and looks up
 * message texts by code. An object made by createErrorInfo is filled through ICreateErrorInfo, and
 * its IErrorInfo side is installed with setErrorInfo; getErrorInfo, which fillExcepInfo also uses,
 * takes it out again, so a second read finds nothing. errorInfoFromExcepInfo goes from record to
 * object and leaves installing the result to its caller. MessageTable and formatMessage share no
 * state with the error objects.
 */
#include "platform/com/error_info.h"

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/system_messages.h"

namespace ferro::platform::com {

namespace {

class ErrorInfo : public IErrorInfo, public ICreateErrorInfo, public ObjectRoot {
 public:
  InterfaceEntry findInterface(REFIID iid) {
    // The first entry also answers IUnknown, so the object's identity is its IErrorInfo side.
    return interfaceMap(iid, entry<IErrorInfo>(this), entry<ICreateErrorInfo>(this));
  }

  HRESULT GetGUID(Guid* out) override {
    if (!out) return E_INVALIDARG;
    *out = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* out) override { return copyOut(source_, out); }
  HRESULT GetDescription(BSTR* out) override { return copyOut(description_, out); }
  HRESULT GetHelpFile(BSTR* out) override { return copyOut(helpFile_, out); }
  HRESULT GetHelpContext(std::uint32_t* out) override {
    if (!out) return E_INVALIDARG;
    *out = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(const Guid& value) override {
    guid_ = value;
    return S_OK;
  }
  HRESULT SetSource(const char16_t* value) override { return assign(source_, value); }
  HRESULT SetDescription(const char16_t* value) override { return assign(description_, value); }
  HRESULT SetHelpFile(const char16_t* value) override { return assign(helpFile_, value); }
  HRESULT SetHelpContext(std::uint32_t value) override {
    helpContext_ = value;
    return S_OK;
  }

 private:
  static HRESULT copyOut(const std::u16string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // An empty text is given as null with S_OK, so callers must tell failure by the result code,
    // not by a null string.
    if (text.empty()) return S_OK;
    *out = bstrAlloc(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT assign(std::u16string& field, const char16_t* value) {
    try {
      // The new string is built before the field changes, so the earlier text stays when memory
      // runs out.
      field = value ? std::u16string(value) : std::u16string();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  Guid guid_{};
  std::u16string source_;
  std::u16string description_;
  std::u16string helpFile_;
  std::uint32_t helpContext_ = 0;
};

// The error object of each thread; released when the thread ends.
thread_local ComPtr<IErrorInfo> threadError;

}  // namespace

HRESULT createErrorInfo(ICreateErrorInfo** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ObjectPtr<ErrorInfo> info;
  HRESULT hr = Object<ErrorInfo>::create(info);
  if (failed(hr)) return hr;
  // The query adds the caller's reference before `info` drops its own on return, which keeps the
  // object alive.
  return info->QueryInterface(ICreateErrorInfo::iid, reinterpret_cast<void**>(out));
}

HRESULT setErrorInfo(IErrorInfo* info) {
  threadError = ComPtr<IErrorInfo>(info);
  return S_OK;
}

// The slot's reference passes to the caller through detach, which also empties the slot; the
// caller must release it.
HRESULT getErrorInfo(IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = threadError.detach();
  return *out ? S_OK : S_FALSE;
}

void fillExcepInfo(EXCEPINFO* info, HRESULT hr) {
  if (!info) return;
  info->pfnDeferredFillIn = nullptr;
  info->scode = hr;
  ComPtr<IErrorInfo> error;
  // Without an error object the texts and help context keep what the caller put there, so the
  // record must be initialised beforehand.
  if (getErrorInfo(error.put()) != S_OK || !error) return;
  error->GetSource(&info->bstrSource);
  error->GetDescription(&info->bstrDescription);
  error->GetHelpFile(&info->bstrHelpFile);
  error->GetHelpContext(&info->dwHelpContext);
}

HRESULT errorInfoFromExcepInfo(const EXCEPINFO& info, IErrorInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  EXCEPINFO filled = info;
  if (filled.pfnDeferredFillIn) {
    // The record is completed by its filler; work on a copy of the texts so the caller's record stays its own.
    filled.bstrSource = bstrAlloc(bstrView(info.bstrSource));
    filled.bstrDescription = bstrAlloc(bstrView(info.bstrDescription));
    filled.bstrHelpFile = bstrAlloc(bstrView(info.bstrHelpFile));
    filled.pfnDeferredFillIn(&filled);
  }
  // Checked after the filler has run, because a deferred record may have no texts until then. A
  // help file or help context alone still counts as empty.
  const bool empty = bstrLength(filled.bstrDescription) == 0 && bstrLength(filled.bstrSource) == 0;
  HRESULT hr = E_INVALIDARG;
  if (!empty) {
    ComPtr<ICreateErrorInfo> create;
    hr = createErrorInfo(create.put());
    if (succeeded(hr)) {
      // The setters read up to the first NUL, so a text with an embedded NUL is cut there.
      const std::u16string source(bstrView(filled.bstrSource));
      const std::u16string description(bstrView(filled.bstrDescription));
      const std::u16string helpFile(bstrView(filled.bstrHelpFile));
      create->SetSource(source.c_str());
      create->SetDescription(description.c_str());
      create->SetHelpFile(helpFile.c_str());
      create->SetHelpContext(filled.dwHelpContext);
      hr = create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(out));
    }
  }
  // Only the deferred case owns its strings; otherwise `filled` shares the caller's. The test
  // reads `info` because the filler may have changed the pointer in `filled`.
  if (info.pfnDeferredFillIn) {
    bstrFree(filled.bstrSource);
    bstrFree(filled.bstrDescription);
    bstrFree(filled.bstrHelpFile);
  }
  return hr;
}

void MessageTable::add(std::uint32_t id, std::u16string text) { texts_[id] = std::move(text); }

// The pointer leads into the map: adding other identifiers leaves it valid, adding the same one
// changes the text behind it.
const std::u16string* MessageTable::find(std::uint32_t id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

std::optional<MessageTable> MessageTable::parse(std::u16string_view text, std::string* error) {
  MessageTable table;
  std::size_t lineNumber = 0;
  bool headerSeen = false;
  auto fail = [&](const std::string& why) -> std::optional<MessageTable> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    // A last line without a line break gives npos: substr then takes the rest and `text` becomes
    // empty, ending the loop.
    std::size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!headerSeen) {
      if (line != u"id\ttext") return fail("the header must be \"id<TAB>text\"");
      headerSeen = true;
      continue;
    }
    if (line.empty()) continue;
    std::size_t tab = line.find(u'\t');
    if (tab == std::u16string_view::npos) return fail("no tab between identifier and text");
    std::u16string_view id = line.substr(0, tab);
    // Ten characters at most means eight digits, so the value fits the 32-bit key; three at least
    // means one digit or more.
    if (id.size() < 3 || id.size() > 10 || id[0] != u'0' || (id[1] != u'x' && id[1] != u'X'))
      return fail("the identifier must be hexadecimal, 0x...");
    std::uint64_t value = 0;
    for (char16_t c : id.substr(2)) {
      int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
      if (digit < 0) return fail("the identifier must be hexadecimal, 0x...");
      // For "0x1F" the value goes 0, 1, then 1 * 16 + 15 = 31.
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    // Compared by value, so "0x1" and "0x00000001" clash; without this check add would silently
    // replace the earlier text.
    if (table.find(static_cast<std::uint32_t>(value))) return fail("identifier repeated");
    // Only the first tab separates; later ones stay in the text.
    table.add(static_cast<std::uint32_t>(value), std::u16string(line.substr(tab + 1)));
  }
  if (!headerSeen) return fail("empty table");
  return table;
}

std::optional<std::u16string> formatMessage(std::uint32_t id, const MessageTable* module, std::size_t maxUnits) {
  const std::u16string* found = module ? module->find(id) : nullptr;
  std::u16string_view source;
  if (found) {
    source = *found;
  } else if (const char16_t* system = systemMessage(id)) {
    source = system;
  } else {
    return std::nullopt;
  }
  while (!source.empty() && (source.back() == u'\n' || source.back() == u'\r')) source.remove_suffix(1);
  std::u16string text;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Skipping the first half of a pair makes "a\r\nb" into "a b" with one blank, not two.
    if (source[i] == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n') continue;
    text.push_back(source[i] == u'\n' || source[i] == u'\r' ? u' ' : source[i]);
  }
  // Measured after the clean-up, so dropped line breaks do not count. An overlong module text is
  // not replaced by the system one.
  if (text.size() > maxUnits) return std::nullopt;
  return text;
}

}  // namespace ferro::platform::com
