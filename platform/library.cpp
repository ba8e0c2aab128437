#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace ferro::platform {

namespace {
struct ModuleSearch {
  std::string name;
  std::string alternative;
  std::filesystem::path found;
};

int matchModule(struct dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  std::filesystem::path path(info->dlpi_name);
  const std::string file = path.filename().string();
  if (file == search->name || (!search->alternative.empty() && file == search->alternative)) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
    search->found = ec ? path : full;
    return 1;
  }
  return 0;
}
}  // namespace

bool loadedModulePath(const std::string& name, std::filesystem::path& out) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  ModuleSearch search{name, name.find('.') == std::string::npos ? "lib" + name + ".so" : std::string(), {}};
  dl_iterate_phdr(matchModule, &search);
  if (search.found.empty()) return false;
  out = search.found;
  return true;
}

namespace {

std::string takeDlError() {
  const char* text = ::dlerror();
  return text ? std::string(text) : std::string();
}

thread_local std::string tLastError;

void remember(std::string text, std::string* errorText) {
  tLastError = text;
  if (errorText) *errorText = std::move(text);
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

Library::~Library() { close(); }

Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void Library::close() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

Library Library::loadPath(const std::filesystem::path& path, std::string* errorText) {
  Library library;
  if (!path.is_absolute()) {
    remember("refusing to load a library by a relative path: " + path.string(), errorText);
    return library;
  }
  ::dlerror();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::string text = takeDlError();
    remember(text.empty() ? "cannot load " + path.string() : text, errorText);
    return library;
  }
  library.handle_ = handle;
  library.path_ = path;
  return library;
}

bool Library::acceptSystemName(const std::string& name, std::string* errorText) {
  if (isPlainName(name)) return true;
  remember("a library searched by the system must be a plain file name: " + name, errorText);
  return false;
}

Library Library::adoptSystemLoad(void* handle, const std::string& name, std::string* errorText) {
  Library library;
  if (!handle) {
    std::string text = takeDlError();
    remember(text.empty() ? "cannot load " + name : text, errorText);
    return library;
  }
  library.handle_ = handle;
  library.path_ = name;
  return library;
}

Library Library::load(const std::vector<std::filesystem::path>& folders, const std::vector<std::string>& names,
                      std::string* errorText) {
  std::string attempts;
  auto note = [&attempts](const std::string& line) {
    if (!attempts.empty()) attempts += "; ";
    attempts += line;
  };
  for (const std::filesystem::path& folder : folders) {
    if (!folder.is_absolute()) {
      note("skipped relative folder '" + folder.string() + "'");
      continue;
    }
    for (const std::string& name : names) {
      if (!isPlainName(name)) {
        note("skipped name '" + name + "'");
        continue;
      }
      std::string error;
      Library library = loadPath(folder / name, &error);
      if (library) return library;
      note(error);
    }
  }
  if (attempts.empty()) attempts = "no folder or name to search";
  remember(attempts, errorText);
  return Library();
}

void* Library::symbol(const char* name, std::string* errorText) const {
  if (!handle_ || !name) {
    remember(handle_ ? "no symbol name given" : "library is not loaded", errorText);
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address) {
    std::string text = takeDlError();
    remember(text.empty() ? std::string("symbol ") + name + " is null" : text, errorText);
  }
  return address;
}

std::string lastLibraryError() { return tLastError; }

}  // namespace ferro::platform
