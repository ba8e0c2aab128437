// Loading shared libraries at run time with an explicit search order.
//
// Only absolute paths are ever handed to the loader: folders must be absolute and names must be plain file
// names (no '/'), so neither the current directory nor a relative path is searched. loadSystem() is the one
// exception: it lets the system loader search for a bare name (LD_LIBRARY_PATH, the program's run path, the
// system folders; never the current directory).
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ferro::platform {

class Library {
 public:
  Library() = default;
  ~Library();  // closes the library
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;

  // Tries every folder in order and, within a folder, every name in order; the first that loads wins.
  // On failure the result is closed and errorText lists every attempt with the loader's message.
  static Library load(const std::vector<std::filesystem::path>& folders, const std::vector<std::string>& names,
                      std::string* errorText = nullptr);
  // Loads one absolute path, once libraryFileProblem() finds nothing wrong with it (errorText: "PATH: problem").
  static Library loadPath(const std::filesystem::path& path, std::string* errorText = nullptr);
  // Lets the system loader search for a bare file name (no '/'). Inline, so that the loader searches the run
  // path of the library that asks, as it does for that library's own dependencies (a call made inside the
  // shared platform library would search the platform library's run path instead).
  static Library loadSystem(const std::string& name, std::string* errorText = nullptr) {
    if (!acceptSystemName(name, errorText)) return Library();
    ::dlerror();
    return adoptSystemLoad(::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL), name, errorText);
  }

  bool isOpen() const { return handle_ != nullptr; }
  explicit operator bool() const { return isOpen(); }
  // The path as it was loaded (the name alone for loadSystem).
  const std::filesystem::path& path() const { return path_; }

  // Address of an exported symbol; nullptr when absent (errorText says why).
  void* symbol(const char* name, std::string* errorText = nullptr) const;
  template <typename F>
  F function(const char* name, std::string* errorText = nullptr) const {
    return reinterpret_cast<F>(symbol(name, errorText));
  }

  void close();

 private:
  static bool acceptSystemName(const std::string& name, std::string* errorText);
  static Library adoptSystemLoad(void* handle, const std::string& name, std::string* errorText);

  void* handle_ = nullptr;
  std::filesystem::path path_;
};

// The full path of a library already loaded into the process whose file name is `name` (compared exactly;
// a name without '.' also matches "lib" + name + ".so"); nothing is loaded. False when none is loaded.
bool loadedModulePath(const std::string& name, std::filesystem::path& out);

// Why the file at `path` cannot be loaded as a library, found without waiting and without mapping it: "it does not
// exist", "it is a loop of symbolic links", "it is a FIFO, not a library file" (a folder, a device), "it is empty,
// not a library", "it is no library (…)", "it is cut short: …" (its loadable segments reach past its end, which
// would end the process with SIGBUS once mapped). Empty when it is a regular file whose ELF header, program
// headers and loadable segments lie within its size (links followed).
std::string libraryFileProblem(const std::filesystem::path& path);

// The message of the last failed load or symbol lookup made through the platform library on this thread (the
// loader's own text where it gave one), empty when none.
std::string lastLibraryError();

}  // namespace ferro::platform
