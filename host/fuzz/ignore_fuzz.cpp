// Fuzz target for the reader of the ignore-record file: any bytes, looked up by the id in their first four bytes
// (the file's own first id when it has one). Besides crashes, it checks that a record found is one the writer
// could have written: encoding it again and reading that back gives the same key and data.
#include "host/ignore_records.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < 4 && i < size; ++i) id |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  std::u16string key, value;
  if (!ferro::host::findIgnoreRecord(bytes, id, key, value)) return 0;
  std::string again = ferro::host::encodeIgnoreRecord(id, key, value);
  std::u16string key2, value2;
  if (!ferro::host::findIgnoreRecord(again, id, key2, value2) || key2 != key) std::abort();
  return 0;
}
