// Fuzz target for the settings store's reader: any bytes as the user's settings file, read through every read
// operation, then one write. Besides crashes, it checks that a file the reader refuses as corrupt is reported
// by the write too and left byte for byte as it was (a damaged settings file is never overwritten).
#include "platform/registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace ferro::platform;

std::string readBack(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "settings-fuzz";
  std::filesystem::create_directories(folder);
  setenv("FERROLINT_REGISTRY_DIR", folder.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = registryFile(RegistryScope::currentUser);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::u16string key = u"Software\\Velmora\\Ferrolint";
  std::u16string text;
  std::uint32_t number = 0;
  RegistryStatus read = registryReadString(RegistryScope::currentUser, key, u"ClientID4", text);
  registryReadNumber(RegistryScope::currentUser, key, u"log", number);
  registryKeyExists(RegistryScope::currentUser, u"Software");
  std::vector<std::u16string> subkeys;
  registryListSubkeys(RegistryScope::currentUser, u"Software\\Velmora", subkeys);
  std::vector<RegistryValueInfo> values;
  registryListValues(RegistryScope::currentUser, key, values);
  RegistryStatus written = registryWrite(RegistryScope::currentUser, key, u"log", RegistryData(std::uint32_t{1}));
  if (read == RegistryStatus::corrupt && (written != RegistryStatus::corrupt || readBack(file) != bytes)) std::abort();
  if (written == RegistryStatus::ok &&
      (registryReadNumber(RegistryScope::currentUser, key, u"log", number) != RegistryStatus::ok || number != 1)) {
    std::abort();
  }
  return 0;
}
