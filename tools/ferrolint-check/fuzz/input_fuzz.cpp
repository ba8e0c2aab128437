// Fuzz target for reading a text to check: any bytes are recognised and decoded (or refused), and a text that is
// read places a finding made from its first bytes anywhere on its lines without reading past them. Besides
// crashes, it checks that a text read is valid UTF-8 without a zero character or a leading byte-order mark, and
// looks for markup in the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codec.h"
#include "tools/ferrolint-check/input_text.h"
#include "tools/ferrolint-check/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ferro::check::InputText input;
  std::string error;
  // Markup is looked for in any bytes (the reader is given the decoded text, but must not depend on it).
  const std::string kind = ferro::check::markupKind("input.txt", bytes);
  if (!kind.empty() && kind != "HTML" && kind != "Markdown") std::abort();
  if (!ferro::check::decodeText(bytes, input, error)) return 0;
  if (input.utf8.find('\0') != std::string::npos || input.utf8.rfind("\xEF\xBB\xBF", 0) == 0) std::abort();
  if (ferro::platform::decode(input.utf8, ferro::platform::Encoding::utf8).hadErrors) std::abort();
  ferro::check::Finding finding;
  finding.line = size > 0 ? data[0] % 4 : 0;
  finding.endLine = size > 1 ? data[1] % 4 : 0;
  finding.startPos = size > 2 ? data[2] % 64 - 2 : 0;
  finding.endPos = size > 3 ? data[3] % 64 - 2 : 0;
  const ferro::check::Placed placed = ferro::check::place(input.utf8, finding);
  if (placed.flagged.size() > input.utf8.size()) std::abort();
  (void)ferro::check::displayWidth(input.utf8);
  return 0;
}
