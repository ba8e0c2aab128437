// Error objects: the per-thread error information that a failing method leaves for its caller, and the
// message tables from which its texts come.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace ferro::platform::com {

struct EXCEPINFO;

class IErrorInfo : public IUnknown {
 public:
  static constexpr Iid iid = guid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT GetGUID(Guid* out) = 0;
  virtual HRESULT GetSource(BSTR* out) = 0;
  virtual HRESULT GetDescription(BSTR* out) = 0;
  virtual HRESULT GetHelpFile(BSTR* out) = 0;
  virtual HRESULT GetHelpContext(std::uint32_t* out) = 0;

 protected:
  ~IErrorInfo() = default;
};

class ICreateErrorInfo : public IUnknown {
 public:
  static constexpr Iid iid = guid("{22F03340-547D-101B-8E65-08002B2BD119}");
  virtual HRESULT SetGUID(const Guid& value) = 0;
  // Texts are NUL-terminated; null counts as empty.
  virtual HRESULT SetSource(const char16_t* value) = 0;
  virtual HRESULT SetDescription(const char16_t* value) = 0;
  virtual HRESULT SetHelpFile(const char16_t* value) = 0;
  virtual HRESULT SetHelpContext(std::uint32_t value) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

class ISupportErrorInfo : public IUnknown {
 public:
  static constexpr Iid iid = guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
  // S_OK when methods of interface `riid` leave error objects, else S_FALSE.
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// A new, empty error object (it also answers IErrorInfo).
HRESULT createErrorInfo(ICreateErrorInfo** out);
// Installs `info` as the calling thread's error object, replacing any earlier one; null clears it.
HRESULT setErrorInfo(IErrorInfo* info);
// Takes the calling thread's error object (the thread has none afterwards): S_OK with it, or S_FALSE with
// null when there is none. Null `out` gives E_POINTER.
HRESULT getErrorInfo(IErrorInfo** out);

// Fills an exception record for a failed call: no deferred fill-in, scode = hr, and the source,
// description, help file and help context of the thread's error object when there is one (the object is
// taken from the thread).
void fillExcepInfo(EXCEPINFO* info, HRESULT hr);
// An error object carrying the texts of an exception record; E_INVALIDARG when the record says nothing
// (no description and no source).
HRESULT errorInfoFromExcepInfo(const EXCEPINFO& info, IErrorInfo** out);

// Message texts by identifier (an HRESULT). A library keeps one for its own codes.
class MessageTable {
 public:
  void add(std::uint32_t id, std::u16string text);
  const std::u16string* find(std::uint32_t id) const;
  std::size_t size() const { return texts_.size(); }

  // Reads the text form: a header line "id<TAB>text", then one entry per line, the identifier in hex
  // ("0x80041000") and the text after one tab. Empty lines are skipped. nullopt with `error` set (line number
  // and reason) when a line is malformed or an identifier repeats.
  static std::optional<MessageTable> parse(std::u16string_view text, std::string* error = nullptr);

 private:
  std::map<std::uint32_t, std::u16string> texts_;
};

// The text for `id`: from `module` first, then from the runtime's own table of the standard codes. Line
// breaks inside the text become blanks and closing ones are dropped. A text longer than `maxUnits` counts as
// not found, as does an unknown identifier.
std::optional<std::u16string> formatMessage(std::uint32_t id, const MessageTable* module, std::size_t maxUnits = 1023);

}  // namespace ferro::platform::com
