// Scratch folders of a check (the host's temporary folder of each request, the copy of the user's data a check
// with stored ignores runs on): removed when the check ends, and also when an ending signal ends it (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2). The handler first ends the host the check is running and
// reaps it (the host would otherwise go on writing its data and records into the folders, making them anew),
// then removes the folders, then lets the signal end the program as it would have.
//
// What a dying check cannot remove (SIGKILL, a crash) a later check does: each folder is locked (flock) from its
// making until its removal by a descriptor that the hosts the check starts inherit, so a folder whose lock can be
// taken is one whose check and hosts have all ended, and the first folder a check makes sweeps such folders of
// the same user out of the temporary folder first.
#pragma once

#include <filesystem>
#include <string>

#include "tools/ferrolint-client/client.h"

namespace ferro::check {

// Makes the signals above end the running host and remove every scratch folder before they end the program.
// Once.
void removeScratchFoldersOnSignals();

// What askHost needs to keep the handler told of the running host.
const client::HostTracking& hostTracking();

// Removes the scratch folders in `folder` whose lock can be taken (left by checks that were killed).
void sweepAbandonedScratchFolders(const std::filesystem::path& folder);

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Makes a new folder "ferrolint-check-XXXXXX" in the temporary folder and locks it (the first call of the
  // process sweeps the abandoned ones first). False with `error` when it cannot.
  bool create(std::string& error);
  const std::filesystem::path& path() const { return m_path; }
  void remove();

 private:
  std::filesystem::path m_path;
  int m_lock = -1;
  int m_slot = -1;
};

}  // namespace ferro::check
