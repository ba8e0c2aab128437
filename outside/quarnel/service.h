// The state of the checking service in one process: the properties set, the results of the last check and
// the preset cache. The entry points in exports.cpp are thin over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ferro::quarnel {

class EngineSession;

struct Result {
  int start = 0;
  int length = 0;
  unsigned int ruleId = 0;
  int level = 2;
  std::u16string reason, detail, comment;
  std::vector<std::u16string> candidates;
  bool ignorable = false;
  std::u16string keyText, keyPart, data;
};

// The longest text the service checks, in UTF-16 units.
inline constexpr std::size_t kMaxTextUnits = 1000000;

class Service {
 public:
  static Service& instance();

  // Stores a property; false (and nothing stored) for an id the service does not know.
  bool setProperty(int id, int value);
  std::optional<int> property(int id) const;
  // The engine's options as the properties set them: option name to value.
  std::map<std::u16string, int> engineOptions() const;

  // Runs a check; 0 with `error` set when it fails. See docs/CHECKING-SERVICE.md for the error values.
  int check(const char16_t* text, int* error);
  const Result* result(int index) const;
  int resultCount() const { return static_cast<int>(m_results.size()); }
  void unload() { m_results.clear(); }

  // Stores an ignore key (the text key and the data of a finding) in the engine's user dictionary; false when
  // the engine or its user dictionary refuses it.
  bool appendIgnoreKey(std::u16string_view keyText, std::u16string_view data);

  // What the last check or refused key has to say (TmLib_GetLastMessage); empty when nothing.
  std::u16string lastMessage() const;

  // Preset files: "*.preset" in the service's preset folder, each line "property=value" or "comment=text".
  std::vector<std::filesystem::path> presetFiles() const;
  void setCurrentPresetTitle(std::u16string title) { m_presetTitle = std::move(title); }
  std::filesystem::path currentPresetFile() const;
  bool loadPreset(const std::filesystem::path& file);
  const std::vector<std::pair<int, int>>& cachedOptions() const { return m_cachedOptions; }
  const std::u16string& cachedComment() const { return m_cachedComment; }

 private:
  Service();
  ~Service();
  EngineSession& engine();

  std::unique_ptr<EngineSession> m_engine;
  std::map<int, int> m_properties;
  std::vector<Result> m_results;
  std::u16string m_presetTitle;
  std::vector<std::pair<int, int>> m_cachedOptions;
  std::u16string m_cachedComment;
};

// Copies a text for a two-phase query: writes it with its terminator when a buffer is given; its length.
int copyOut(const std::u16string& text, char16_t* buffer);

}  // namespace ferro::quarnel
