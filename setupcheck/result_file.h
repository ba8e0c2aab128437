// The result message and the file it is written to.
#pragma once

#include <string>
#include <string_view>

namespace ferro::setupcheck {

// The message for a result: `busy` when an application still runs or a file is in use. Line breaks are "\n".
std::u16string_view CheckResultMessage(bool busy);

// The bytes of a result file: the byte-order mark FF FE, then the message in UTF-16LE with every "\n"
// written as CR LF.
std::string ResultFileBytes(std::u16string_view message);

// Writes the message to `path` (replacing the file as a whole). Nothing happens for an empty path; a file
// that cannot be written is skipped: false, and `error` says why.
bool WriteResultFile(std::u16string_view path, std::u16string_view message, std::string* error = nullptr);

}  // namespace ferro::setupcheck
