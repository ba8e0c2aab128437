/*
 * Works in two stages, driven by RunCheck: windows are asked to close in repeated passes until a
 * pass finds none, and only then are product files probed for use. Names come from the family
 * table in the CheckContext, and many of them are registry values that lead to the real folders
 * and titles. What the registry does not hold is skipped rather than treated as an error. In the
 * int results 1 means busy, or for the closing functions that a window was found, and 0 means
 * nothing stands in the way.
 */
#include "setupcheck/setup_check.h"

#include <thread>

#include "platform/codec.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "setupcheck/result_file.h"

namespace ferro::setupcheck {
namespace {

using platform::RegistryScope;
using platform::desktop::WindowHandle;

// A string value of the machine scope; nullopt when the key or value cannot be read or is not a string.
std::optional<std::u16string> readString(std::u16string_view key, std::u16string_view name) {
  std::u16string value;
  if (platform::registryReadString(RegistryScope::machine, key, name, value) != platform::RegistryStatus::ok) {
    return std::nullopt;
  }
  return value;
}

// A folder named under the folder key; nullopt when it is not set (an empty value counts as not set).
std::optional<std::u16string> readFolder(const CheckContext& context, std::u16string_view valueName) {
  std::optional<std::u16string> folder = readString(context.family.folderKey, valueName);
  if (!folder || folder->empty()) return std::nullopt;
  return folder;
}

// The string values of a key, in order; empty when the key cannot be read. Values of other types are left out.
std::vector<std::u16string> readStringValues(std::u16string_view key) {
  std::vector<platform::RegistryValueInfo> values;
  std::vector<std::u16string> out;
  if (platform::registryListValues(RegistryScope::machine, key, values) != platform::RegistryStatus::ok) return out;
  for (const platform::RegistryValueInfo& value : values) {
    if (value.type != platform::RegistryType::string) continue;
    // A value that can no longer be read after the listing is left out as well.
    if (std::optional<std::u16string> data = readString(key, value.name)) out.push_back(std::move(*data));
  }
  return out;
}

// Joins a folder and a file name with one '/'.
std::filesystem::path joinPath(std::u16string_view folder, std::u16string_view file) {
  std::u16string joined(folder);
  // An empty folder gives a path at the root: "" and "a.so" make "/a.so".
  if (joined.empty() || joined.back() != u'/') joined += u'/';
  joined += file;
  return std::filesystem::path(platform::toUtf8(joined));
}

// Gives at least one part, so callers may use parts[0] unchecked: an empty text makes one empty
// part, and "a,,b" makes three with the middle one empty. Blanks around a comma are kept.
std::vector<std::u16string> splitAtCommas(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(u',', start);
    if (comma == std::u16string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// A decimal number as the C runtime reads one: blanks, a sign, digits; 0 when there are none.
int decimalNumber(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  // Reading stops at the first character that is not a digit, so " 2x" gives 2 and "x" gives 0.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 1'000'000'000) break;  // far beyond any window type
  }
  return static_cast<int>(negative ? -value : value);
}

void waitFor(const CheckContext& context, std::chrono::milliseconds interval) {
  if (context.timing.wait) {
    context.timing.wait(interval);
  } else {
    std::this_thread::sleep_for(interval);
  }
}

// Sends a registered message and returns the answer; 0 when the message has no number or no answer came.
std::int64_t sendRegistered(const CheckContext& context, const WindowHandle& window, std::uint32_t message,
                            std::uint64_t wParam) {
  // A missing answer and an answer of 0 look alike to the caller: neither is consent to quit.
  if (message == 0) return 0;
  return context.desktop.sendMessage(window, message, wParam, 0, context.timing.answerTimeout).value_or(0);
}

}  // namespace

// Takes two steps: CurrentProfile names a subkey of the profile key, and UserName is read from
// that subkey. An empty result stands for any failure on the way, and CloseAppWindow then looks
// for no window.
std::u16string GetCurrentProfileUserName(const CheckContext& context) {
  std::optional<std::u16string> profile = readString(context.family.profileKey, u"CurrentProfile");
  if (!profile || profile->empty()) return {};
  return readString(context.family.profileKey + u"\\" + *profile, u"UserName").value_or(std::u16string());
}

// Tells whether the window should also get a close message. Both modes send the resident message
// first. In the word processor mode its answer is not used: the other message asks for permission,
// the quit request follows only on an answer of 1, and the result is true either way. In the
// caption list mode the window must agree, with exactly 1 to one message or anything but 0 to the
// other.
bool AskResidentWindowToQuit(const CheckContext& context, const WindowHandle& window, CloseMode mode) {
  // Registered on every use, as the programs of the family do.
  std::uint32_t metro = context.desktop.registerMessage(kMetroProcessMessage);
  std::uint32_t resident = context.desktop.registerMessage(kResidentProcessMessage);
  std::int64_t residentAnswer = sendRegistered(context, window, resident, kAskQuit);
  if (mode == CloseMode::wordProcessor) {
    if (sendRegistered(context, window, metro, kAskMayQuit) == 1) sendRegistered(context, window, metro, kAskQuit);
    return true;
  }
  if (sendRegistered(context, window, metro, kAskQuit) == 1) return true;
  return residentAnswer != 0;
}

// Returns 1 when a window of type 1 or 2 was found, even if it declined to quit and got no close
// message. The message is only posted, so the window may still exist on return; the caller learns
// that it has gone by looking again.
int CloseAppWindow(const CheckContext& context, const std::u16string& title, const std::u16string& className,
                   CloseMode mode, int type) {
  std::u16string windowTitle = title;
  if (title == context.family.profileTitle) {
    std::u16string user = GetCurrentProfileUserName(context);
    if (user.empty()) return 0;
    windowTitle += u" - " + user;
  }
  std::optional<std::u16string> windowClass;
  if (!className.empty()) windowClass = className;
  std::optional<platform::desktop::WindowInfo> window = context.desktop.findWindow(windowClass, windowTitle);
  if (!window) return 0;
  bool close = true;
  if (type == 1) {
    if (window->visible) return 0;  // the user's own window is left alone
    close = AskResidentWindowToQuit(context, window->handle, mode);
  } else if (type != 2) {
    // Other types are neither closed nor counted, so they cannot hold up the check.
    return 0;
  }
  if (close) context.desktop.postMessage(window->handle, platform::desktop::kWmClose, 0, 0);
  return 1;
}

// Each pass acts on the first entry that has a window to count and leaves the rest to later
// passes. An entry such as "Title,,2" has no class and type 2; a type that is left out or empty
// counts as 1.
int CloseCaptionListWindows(const CheckContext& context) {
  int found = 0;
  for (const std::u16string& caption : readStringValues(context.family.captionKey)) {
    std::vector<std::u16string> parts = splitAtCommas(caption);
    if (parts.size() > 3) continue;
    std::u16string title = parts[0];
    std::u16string className = parts.size() > 1 ? parts[1] : std::u16string();
    int type = parts.size() > 2 && !parts[2].empty() ? decimalNumber(parts[2]) : 1;
    found = CloseAppWindow(context, title, className, CloseMode::captionList, type);
    if (title == context.family.editionTitle) {
      // Combined with |= so that the suffixed title is tried even when the plain one was found.
      found |= CloseAppWindow(context, title + context.family.editionSuffix, className, CloseMode::captionList, type);
    }
    if (found) break;
  }
  return found;
}

int CloseProductWindows(const CheckContext& context, CloseMode mode) {
  if (mode == CloseMode::wordProcessor) {
    return CloseAppWindow(context, context.family.wordProcessorTitle, context.family.wordProcessorClass, mode, 1);
  }
  return CloseCaptionListWindows(context);
}

// Needs both the selection entry and the program file on disk, so an entry left without its
// program does not count as installed.
bool IsWordProcessorInstalled(const CheckContext& context) {
  platform::RegistryData selection;
  if (platform::registryRead(RegistryScope::machine, context.family.fileGroupSelectionKey,
                             context.family.wordProcessorGroupValue, selection) != platform::RegistryStatus::ok) {
    return false;
  }
  bool selected = false;
  if (const std::uint32_t* number = std::get_if<std::uint32_t>(&selection)) {
    selected = *number != 0;
  } else {
    // Text is tested by its raw units and not as a number: "0" is the unit 0x30 and counts as
    // selected.
    const std::u16string& text = std::get<std::u16string>(selection);
    // The first four bytes of the data are its first two UTF-16 units.
    selected = (!text.empty() && text[0] != 0) || (text.size() > 1 && text[1] != 0);
  }
  if (!selected) return false;
  std::optional<std::u16string> folder = readFolder(context, context.family.wordProcessorFolderValue);
  return folder && platform::isRegularFile(joinPath(*folder, context.family.wordProcessorProgram));
}

// Makes one pass and reports what it found, not what is still open: a window that closes at once
// still gives true, and only a further pass can show that nothing is left.
bool CloseRunningApps(const CheckContext& context) {
  bool found = false;
  for (const std::u16string& title : context.family.residentTitles) {
    if (title.empty()) break;
    if (std::optional<platform::desktop::WindowInfo> window = context.desktop.findWindow(std::nullopt, title)) {
      context.desktop.postMessage(window->handle, platform::desktop::kWmClose, 0, 0);
      found = true;
    }
  }
  // The modes exclude each other: with the word processor installed, the caption list is not read
  // in this pass.
  CloseMode mode = IsWordProcessorInstalled(context) ? CloseMode::wordProcessor : CloseMode::captionList;
  if (CloseProductWindows(context, mode) == 1) found = true;
  return found;
}

// Makes at most maxWaits + 1 passes, each of which sends the close requests again. With maxWaits
// at 3 that is one pass at once and three after a wait; if the last still finds a window, the
// result is 1.
int CloseRunningAppsWithWait(const CheckContext& context) {
  if (!CloseRunningApps(context)) return 0;
  for (int waits = 0; waits < context.timing.maxWaits; ++waits) {
    waitFor(context, context.timing.pollInterval);
    if (!CloseRunningApps(context)) {
      // A window can vanish before its process has ended and released its files, which are probed
      // next. When the first pass finds nothing, this delay is skipped.
      waitFor(context, context.timing.settleDelay);
      return 0;
    }
  }
  return 1;
}

bool IsFileInUse(std::u16string_view file, std::u16string_view folder, const platform::FileUseScan& scan) {
  // Without this test an empty name would make the scan look at the folder itself.
  if (file.empty()) return false;
  return scan.isFileInUse(joinPath(folder, file));
}

int IsSetupProgramLocked(const CheckContext& context, const platform::FileUseScan& scan) {
  const ProductFamily& family = context.family;
  if (std::optional<std::u16string> folder = readFolder(context, family.sharedLibraryFolderValue)) {
    if (scan.isExclusiveOpenRefused(joinPath(*folder, family.setupProgram))) return 1;
  }
  // Probed even when the registry names no folder. With "/" as the root the table gives
  // /VelmoraSetup/vmsetup; setupFolder must stay relative, since appending an absolute path would
  // drop the root.
  std::filesystem::path fixed =
      context.systemRoot / platform::toUtf8(family.setupFolder) / platform::toUtf8(family.setupProgram);
  return scan.isExclusiveOpenRefused(fixed) ? 1 : 0;
}

int IsSharedFileGroupInUse(const CheckContext& context, const platform::FileUseScan& scan) {
  for (const FileGroup& group : context.family.sharedFileGroups) {
    std::optional<std::u16string> folder = readFolder(context, group.folderValue);
    if (!folder) continue;
    for (const std::u16string& file : group.files) {
      if (IsFileInUse(file, *folder, scan)) return 1;
    }
  }
  return 0;
}

// The folder part of an entry is used as a path as it stands, not looked up as a value name. An
// entry without a comma has no file and counts as not in use.
int IsAplFileInUse(const CheckContext& context, const platform::FileUseScan& scan) {
  for (const std::u16string& entry : readStringValues(context.family.applicationFilesKey)) {
    std::vector<std::u16string> parts = splitAtCommas(entry);
    if (parts.size() > 2) continue;
    std::u16string file = parts.size() > 1 ? parts[1] : std::u16string();
    if (IsFileInUse(file, parts[0], scan)) return 1;
  }
  return 0;
}

// Stops at the first file found busy. The family's own programs and main library are tested by an
// exclusive open, the shared groups and listed files by the in-use test. A folder that is not set
// counts as not locked.
int IsProductFileLocked(const CheckContext& context, const platform::FileUseScan& scan) {
  const ProductFamily& family = context.family;
  auto programsLocked = [&](std::u16string_view folderValue, const std::vector<std::u16string>& programs) {
    std::optional<std::u16string> folder = readFolder(context, folderValue);
    if (!folder) return false;
    for (const std::u16string& program : programs) {
      if (scan.isExclusiveOpenRefused(joinPath(*folder, program))) return true;
    }
    return false;
  };
  if (programsLocked(family.sharedLibraryFolderValue, {family.sharedLibrary})) return 1;
  if (programsLocked(family.firstProductFolderValue, family.firstProductPrograms)) return 1;
  if (programsLocked(family.secondProductFolderValue, family.secondProductPrograms)) return 1;
  if (IsSharedFileGroupInUse(context, scan) == 1) return 1;
  if (IsAplFileInUse(context, scan) == 1) return 1;
  for (std::size_t i = 0; i < family.editionFolderValues.size() && i < family.editionPrograms.size(); ++i) {
    // These values live under the edition's own key, so readFolder, which reads under folderKey,
    // does not fit here.
    std::optional<std::u16string> folder = readString(family.editionKey, family.editionFolderValues[i]);
    if (!folder || folder->empty()) continue;
    if (scan.isExclusiveOpenRefused(joinPath(*folder, family.editionPrograms[i]))) return 1;
  }
  return 0;
}

int RunCheck(const CommandLine& commandLine, const CheckContext& context, std::string* writeError) {
  int result = CloseRunningAppsWithWait(context);
  // Files are not probed while a window remains, as the result is busy already.
  if (result != 1) {
    platform::FileUseScan scan;
    result = IsSetupProgramLocked(context, scan);
    if (result != 1) result = IsProductFileLocked(context, scan);
  }
  std::string error;
  // A failed write is reported through writeError but does not change the result, so the exit code
  // still tells the installer the outcome.
  if (!WriteResultFile(commandLine.resultPath, CheckResultMessage(result != 0), &error) && writeError) {
    *writeError = error;
  }
  return result != 0 ? 1 : 0;
}

}  // namespace ferro::setupcheck
