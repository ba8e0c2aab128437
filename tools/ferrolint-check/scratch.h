// Scratch folders of a check (the host's temporary folder of each request, the copy of the user's data a check
// with stored ignores runs on): removed when the check ends, and also when it is ended by SIGINT, SIGTERM or
// SIGHUP, after which the signal ends the program as it would have.
#pragma once

#include <filesystem>
#include <string>

namespace ferro::check {

// Makes the signals above remove every scratch folder that exists before they end the program. Once.
void removeScratchFoldersOnSignals();

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Makes a new folder "ferrolint-check-XXXXXX" in the temporary folder. False with `error` when it cannot.
  bool create(std::string& error);
  const std::filesystem::path& path() const { return m_path; }
  void remove();

 private:
  std::filesystem::path m_path;
  int m_slot = -1;
};

}  // namespace ferro::check
