// The setup check: asks running applications of the product family to close, waits for them, then looks
// for product files in use. Result 0: nothing runs and nothing is in use; 1: something still runs or a file
// is in use.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/file_in_use.h"
#include "setupcheck/command_line.h"
#include "setupcheck/product_family.h"

namespace ferro::setupcheck {

// The names of the two messages that ask resident programs of the family to quit.
inline constexpr char16_t kMetroProcessMessage[] = u"WM_METROPROCESS";
inline constexpr char16_t kResidentProcessMessage[] = u"QRX_WM_TSR_PROCESS";
// Their wParam values: 7 asks whether the program may quit, 3 asks it to quit.
inline constexpr std::uint64_t kAskMayQuit = 7;
inline constexpr std::uint64_t kAskQuit = 3;

// How the check waits. Programs use the defaults; tests shorten them.
struct CheckTiming {
  std::chrono::milliseconds pollInterval{1000};         // between closing passes
  int maxWaits = 30;                                    // waits before giving up on windows that stay
  std::chrono::milliseconds settleDelay{2000};          // after the windows have gone, before the files are tested
  std::chrono::milliseconds answerTimeout{1000};        // for a window's answer to a sent message (none: answer 0)
  std::function<void(std::chrono::milliseconds)> wait;  // empty: sleep
};

// Window modes of the product-window step.
enum class CloseMode { wordProcessor = 1, captionList = 2 };

struct CheckContext {
  const ProductFamily& family;
  const platform::desktop::Desktop& desktop;
  std::filesystem::path systemRoot{"/"};  // root of the system drive, holding family.setupFolder
  CheckTiming timing;
};

// The user name of the current document profile; empty when the profile or name is not set.
std::u16string GetCurrentProfileUserName(const CheckContext& context);

// Sends the two quit messages to an invisible resident window; true when it is then to be closed.
bool AskResidentWindowToQuit(const CheckContext& context, const platform::desktop::WindowHandle& window,
                             CloseMode mode);

// One application window: 1 when a window of type 1 or 2 was found and not left alone, else 0. An empty
// class matches any class.
int CloseAppWindow(const CheckContext& context, const std::u16string& title, const std::u16string& className,
                   CloseMode mode, int type);

// The windows listed under the caption key; 1 when one was found (the listing stops there).
int CloseCaptionListWindows(const CheckContext& context);

// The product windows of one mode; 1 when one was found.
int CloseProductWindows(const CheckContext& context, CloseMode mode);

// The word processor is installed: its file group is selected, its folder is set and holds its program.
bool IsWordProcessorInstalled(const CheckContext& context);

// One closing pass; true when it found a window.
bool CloseRunningApps(const CheckContext& context);

// Closing passes until no window is found (0) or the waits run out (1).
int CloseRunningAppsWithWait(const CheckContext& context);

// The file tests below ask one scan of the running processes (taken after the closing phase).

// The file `file` in `folder` exists and is in use.
bool IsFileInUse(std::u16string_view file, std::u16string_view folder, const platform::FileUseScan& scan);

// 1 when the setup program is in use (in the shared-library folder or in the fixed setup folder).
int IsSetupProgramLocked(const CheckContext& context, const platform::FileUseScan& scan);

// 1 when a file of one of the shared file groups is in use.
int IsSharedFileGroupInUse(const CheckContext& context, const platform::FileUseScan& scan);

// 1 when a file of the application file list is in use.
int IsAplFileInUse(const CheckContext& context, const platform::FileUseScan& scan);

// 1 when a product file is in use.
int IsProductFileLocked(const CheckContext& context, const platform::FileUseScan& scan);

// The whole check for a command line: returns the result (0 or 1) after writing the result file.
// `writeError`, when given, receives why the result file could not be written.
int RunCheck(const CommandLine& commandLine, const CheckContext& context, std::string* writeError = nullptr);

}  // namespace ferro::setupcheck
