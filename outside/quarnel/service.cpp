/*
 * Keeps the checking service's state in one object per process and runs checks against an engine
 * that is created on first need. Properties are stored by id and turned into named engine options
 * at each check, so a change takes effect at the next one. A check replaces the result list, which
 * callers then read by index until the next check or unload. Test hooks are asked before the
 * engine and can answer in its place. Preset files follow a separate path: loading one fills a
 * cache and leaves the stored properties alone.
 */
#include "outside/quarnel/service.h"

#include "outside/quarnel/engine_session.h"
#include "outside/quarnel/property_options.h"
#include "outside/quarnel/test_hooks.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace ferro::quarnel {

Service::Service() = default;
Service::~Service() = default;

Service& Service::instance() {
  // Never destroyed: the engine's objects stay alive until the process ends, since the engine library may
  // already be finalised when this library's destructors run.
  static Service* service = new Service;
  return *service;
}

// Setting properties or reading presets does not come through here, so a process that does only
// that never creates an engine.
EngineSession& Service::engine() {
  if (!m_engine) m_engine = std::make_unique<EngineSession>();
  return *m_engine;
}

bool Service::setProperty(int id, int value) {
  if (findPropertyOption(id) == nullptr) return false;
  m_properties[id] = value;
  return true;
}

std::optional<int> Service::property(int id) const {
  auto found = m_properties.find(id);
  if (found == m_properties.end()) return std::nullopt;
  return found->second;
}

// Properties that were never set are absent, and so are those whose table row has no option name.
std::map<std::u16string, int> Service::engineOptions() const {
  std::map<std::u16string, int> options;
  for (const auto& [id, value] : m_properties) {
    const PropertyOption* row = findPropertyOption(id);
    if (row != nullptr && !row->option.empty()) options[std::u16string(row->option)] = value;
  }
  return options;
}

// Pointers handed out by result() end here, since the old results go before the text is even
// looked at. Returns 1 on success, and this function itself then leaves the error variable
// untouched.
int Service::check(const char16_t* text, int* error) {
  auto fail = [error](int value) {
    if (error != nullptr) *error = value;
    return 0;
  };
  m_results.clear();
  if (text == nullptr) return fail(1001);
  // A text of exactly 1000000 units still passes; 1000001 gives 1002.
  if (std::char_traits<char16_t>::length(text) > kMaxTextUnits) return fail(1002);
  if (std::optional<int> scripted = testCheck(text, m_results, error)) return *scripted;
  if (int value = engine().check(text, engineOptions(), m_results)) {
    // A failing engine may already have added results; dropping them keeps a failed check at a
    // count of 0.
    m_results.clear();
    return fail(value);
  }
  return 1;
}

const Result* Service::result(int index) const {
  if (index < 0 || index >= resultCount()) return nullptr;
  return &m_results[static_cast<std::size_t>(index)];
}

bool Service::appendIgnoreKey(std::u16string_view keyText, std::u16string_view data) {
  if (std::optional<bool> taken = testAppendIgnoreKey(keyText, data)) return *taken;
  return engine().appendIgnoreKey(keyText, data);
}

// Asks only an engine that already exists, so reading the message does not create one.
std::u16string Service::lastMessage() const { return m_engine ? m_engine->lastMessage() : std::u16string(); }

namespace {

std::filesystem::path presetFolder() {
  std::filesystem::path data = platform::appDataDirectory(false);
  // An empty path is passed on as it is: appending to it would give a relative folder, looked up
  // in the working directory.
  return data.empty() ? data : data / "ferrolint" / "presets";
}

}  // namespace

std::vector<std::filesystem::path> Service::presetFiles() const {
  std::vector<std::filesystem::path> files;
  std::filesystem::path folder = presetFolder();
  std::error_code ignored;
  if (folder.empty() || !std::filesystem::is_directory(folder, ignored)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.is_regular_file(ignored) && entry.path().extension() == ".preset") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives callers a stable list.
  std::sort(files.begin(), files.end());
  return files;
}

// Scans the folder anew on each call. The title "house" matches "house.preset"; an empty title or
// one without a file gives an empty path.
std::filesystem::path Service::currentPresetFile() const {
  if (m_presetTitle.empty()) return {};
  for (const auto& file : presetFiles()) {
    if (platform::fromUtf8(file.stem().string()) == m_presetTitle) return file;
  }
  return {};
}

// The cache is replaced only after the whole file was read, so an unreadable file leaves the
// previous preset in place. Repeated ids are all kept in file order, while the last comment wins.
bool Service::loadPreset(const std::filesystem::path& file) {
  constexpr std::size_t kMaxPresetBytes = 64 * 1024;
  std::string bytes;
  if (!platform::readFile(file, bytes, kMaxPresetBytes)) return false;
  std::vector<std::pair<int, int>> options;
  std::u16string comment;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "comment") {
      comment = platform::fromUtf8(value);
      continue;
    }
    try {
      std::size_t used = 0;
      int id = std::stoi(key, &used);
      // std::stoi stops at the first character it cannot use, so the used length must cover the
      // whole text: "1x" yields 1 with one character used out of two, and the line is skipped.
      if (used != key.size()) continue;
      int number = std::stoi(value, &used);
      if (used != value.size() || findPropertyOption(id) == nullptr) continue;
      options.emplace_back(id, number);
    } catch (const std::exception&) {
      continue;  // a line that does not parse is skipped
    }
  }
  m_cachedOptions = std::move(options);
  m_cachedComment = std::move(comment);
  return true;
}

// The buffer must hold one unit more than the returned length: "abc" returns 3 and writes 4.
int copyOut(const std::u16string& text, char16_t* buffer) {
  if (buffer != nullptr) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = u'\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace ferro::quarnel
