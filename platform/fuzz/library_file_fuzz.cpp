// Fuzz target for the check made of a library file before it is loaded: any bytes as the file. Besides crashes,
// it checks the verdict against the bytes: a file found whole begins with an ELF header, and every loadable
// segment its program headers name lies within it. Nothing is ever loaded.
#include "platform/library.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "library-file-fuzz";
    std::filesystem::create_directories(folder);
    return folder / "libcandidate.so";
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string problem = ferro::platform::libraryFileProblem(file);
  if (!problem.empty()) return 0;
  // Found whole: the header is there, and so is every loadable segment of a table the reader could check.
  ElfW(Ehdr) header{};
  if (size < sizeof header) std::abort();
  std::memcpy(&header, data, sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) std::abort();
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_ident[EI_CLASS] != ELFCLASS64) return 0;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    const std::uint64_t at = header.e_phoff + i * sizeof segment;
    if (at + sizeof segment > size) std::abort();
    std::memcpy(&segment, data + at, sizeof segment);
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > size) std::abort();
  }
  return 0;
}
