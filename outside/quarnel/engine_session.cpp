#include "outside/quarnel/engine_session.h"

#include "outside/quarnel/quarnel.h"

#include "engine/com/interfaces.h"
#include "engine/foundation/engine_files.h"
#include "engine/foundation/result_codes.h"
#include "platform/codec.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult.h"
#include "platform/com/server.h"
#include "platform/com/variant.h"
#include "platform/file_problems.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace ferro::quarnel {

using namespace ferro::platform::com;
using zmprf::com::IZmAlternative5T;
using zmprf::com::IZmAlternatives5T;
using zmprf::com::IZmIgnoreKey5T;
using zmprf::com::IZmProofErrorInfo5T;
using zmprf::com::IZmProofread5T3;
using zmprf::com::IZmRange5T;
using zmprf::com::IZmStyleResult5T;
using zmprf::com::IZmStyleResults5T;

namespace {

constexpr std::u16string_view kSystemDictionary = u"校正用システム辞書";
constexpr std::u16string_view kUserDictionary = u"校正用ユーザー辞書";
constexpr std::u16string_view kSpellingUserDictionary = u"スペルチェックユーザー辞書";
// How long the making of the user dictionary waits for a change in progress (as long as a change waits).
constexpr std::uint32_t kCreateLockWaitMs = 10000;
// The installed dictionaries besides the system dictionary that the engine reads when they are there.
constexpr std::u16string_view kOptionalDictionaries[] = {
    u"ビジネス文校正用拡張辞書",     u"共起用例システム辞書",
    u"名称変更システム辞書",         u"ビジネス文ルール辞書",
    u"前株・後株ルール辞書",         u"回りくどい表現ルール辞書",
    u"命令的表現ルール辞書",         u"あいまいな程度・時期表現ルール辞書",
    u"あいまいな文末表現ルール辞書", u"スペルチェック英単語辞書",
    u"スペルチェック日本語名称辞書",
};

// How the user-dictionary utility answers a write that did not fit: its code 198, a full disk (the engine takes
// a write past the process's file size limit, EFBIG, the same way).
constexpr HRESULT kUserDictionaryDiskFull = static_cast<HRESULT>(0x80040000u | (0x4000u + 198u));

// When this process may write files of a bounded size only (ulimit -f), what a "full disk" may also be.
std::u16string fileSizeLimitNote() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
  return u" (or the file size limit: this process may write files of at most " +
         ferro::platform::fromUtf8(std::to_string(static_cast<unsigned long long>(limit.rlim_cur))) +
         u" bytes, ulimit -f; raise it)";
}

// When this process can open only a few more files (its RLIMIT_NOFILE nearly used up, which fails the opening of
// a dictionary with the engine's generic "cannot read or write"), says so for the message; empty otherwise. Probes
// through the platform (platform::openFileLimitProblem).
std::u16string openFileLimitNote() {
  const std::string problem = ferro::platform::openFileLimitProblem();
  return problem.empty() ? std::u16string() : u" (" + ferro::platform::fromUtf8(problem) + u")";
}

// What stands at the compiled user words' folder ("mecab-user" in the private temporary folder) when it is no
// folder of the user's: for the check's note; empty otherwise (a private temporary folder that cannot be had is
// the host's to name).
std::string compiledWordsFolderProblem() {
  const std::filesystem::path folder = ferro::platform::privateTempDirectory();
  if (folder.empty()) return {};
  const std::filesystem::path cache = folder / "mecab-user";
  struct stat st {};
  if (::lstat(cache.c_str(), &st) != 0) return {};
  std::string kind;
  if (S_ISLNK(st.st_mode)) {
    kind = "a symbolic link";
  } else if (!S_ISDIR(st.st_mode)) {
    kind = S_ISREG(st.st_mode) ? "a file" : ferro::platform::fileKindText(st.st_mode);
  } else if (st.st_uid != ::geteuid()) {
    kind = "a folder of " + ferro::platform::userText(st.st_uid);
  } else {
    return {};
  }
  return "the conjugated forms of the user dictionary's words are not known to this check: " + cache.string() +
         " is " + kind + ", not a folder of yours for their compiled dictionary: remove it, and run again";
}

// Why no change of the user dictionary can be made: something else at its lock file's name.
std::string userDictionaryLockProblem(const std::string& file) {
  return ferro::platform::lockFileProblemText(file, "the user dictionary's lock file");
}

constexpr std::int32_t kEngineFailureBase = static_cast<std::int32_t>(0x80041000u);
// How the proofreading object's SetDicPath answers for a user dictionary that cannot be written: the
// user-dictionary utility's code 194 and the spelling utility's code 4 (its engine's "read-only"). The engine
// itself has taken the path by then; only the utility that changes the dictionary refused it.
constexpr HRESULT kUserDictionaryReadOnly = static_cast<HRESULT>(0x80040000u | (0x4000u + 194u));
constexpr HRESULT kSpellingUserDictionaryReadOnly = static_cast<HRESULT>(0x80040000u | (0x5000u + 4u));
// The user-dictionary utility's "busy" (196): another process kept the dictionary's lock past the wait.
constexpr HRESULT kUserDictionaryBusy = static_cast<HRESULT>(0x80040000u | (0x4000u + 196u));

// Who keeps the user dictionary `file`'s lock (".NAME.lock" beside it), for a busy refusal's message, as the
// settings store's lock is named; empty when no other process holds it.
std::u16string dictionaryLockHolderNote(const std::string& file) {
  const std::filesystem::path path(file);
  const std::filesystem::path lock = path.parent_path() / ("." + path.filename().string() + ".lock");
  const std::string holder = ferro::platform::lockHolderText(lock);
  if (holder.empty() || holder.starts_with("process " + std::to_string(::getpid()) + " ") ||
      holder == "process " + std::to_string(::getpid())) {
    return {};
  }
  return u" (" + ferro::platform::fromUtf8(lock.string()) + u" is held by " + ferro::platform::fromUtf8(holder) +
         u", which did not let it go within the wait; end that process (or resume it, if it was stopped), and run "
         u"again)";
}

// Calls a method of a dispatch object by name; `args` in the caller's order.
// A failure's description (the engine's error information) goes to `why` when given.
HRESULT invokeByName(IDispatch* object, std::u16string name, Variant* args, std::uint32_t count,
                     std::u16string* why = nullptr) {
  if (object == nullptr) return E_POINTER;
  char16_t* names[] = {name.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (failed(hr)) return hr;
  std::vector<Variant> reversed;
  reversed.reserve(count);
  for (std::uint32_t i = count; i > 0; --i) reversed.push_back(args[i - 1]);
  DISPPARAMS params{reversed.data(), nullptr, count, 0};
  Variant result;
  EXCEPINFO exception;
  std::uint32_t argError = 0;
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &exception, &argError);
  if (failed(hr) && why != nullptr) {
    *why = bstrView(exception.bstrDescription);
    if (hr == DISP_E_EXCEPTION && exception.scode != 0) hr = exception.scode;
  }
  clearExcepInfo(&exception);
  return hr;
}

// The description of the error information the last failed call left; empty when it left none.
std::u16string lastErrorDescription() {
  ComPtr<IErrorInfo> info;
  if (getErrorInfo(info.put()) != S_OK || !info) return {};
  Bstr text;
  if (failed(info->GetDescription(text.put()))) return {};
  return text.str();
}

// Why a call failed: the engine's description, else the code.
std::u16string failureText(HRESULT hr, const std::u16string& description) {
  if (!description.empty()) return description;
  char code[32];
  std::snprintf(code, sizeof code, "error 0x%08x", static_cast<unsigned>(hr));
  return ferro::platform::fromUtf8(code);
}

// The error value of a failure while the findings are read.
int readFailure(HRESULT hr) { return hr == E_OUTOFMEMORY ? kTmLibErrorNoMemory : 3000; }

}  // namespace

int errorValueOfHresult(std::int32_t hr, bool duringOptions) {
  if (hr >= 0) return 0;
  if (hr == E_OUTOFMEMORY) return kTmLibErrorNoMemory;
  if ((static_cast<std::uint32_t>(hr) & 0xFFFFF000u) == static_cast<std::uint32_t>(kEngineFailureBase)) {
    const int code = static_cast<int>(static_cast<std::uint32_t>(hr) & 0xFFFu);
    if (code == 13) return kTmLibErrorNoMemory;
    if (duringOptions) return kTmLibErrorBadProperty;
    if (code >= 1 && code <= 12) return kTmLibErrorDictionary;
    return 2000;  // another failure of the engine
  }
  return duringOptions ? kTmLibErrorBadProperty : 3000;
}

// The user's two dictionaries (the proofreading user dictionary with its ignores and words, the English spelling
// user dictionary with its words). `left`: left out of this process's checks, as it could not be attached;
// `attached`: taking part in the checks now.
struct EngineSession::UserDictionary {
  std::u16string_view id;
  std::u16string_view what;     // how messages name it
  std::u16string_view without;  // what a check without it lacks
  bool left = false;
  bool attached = false;
  // Left because it is a link to a file that cannot be used: what the refusal of a change says.
  std::u16string linkProblem;
  // The version of its file that was attached: a check that fails on a dictionary is tried again without it
  // only when this file changed meanwhile (or the engine names it).
  ferro::platform::FileStamp stamp;
  bool changedSinceAttached(const std::string& file) const {
    ferro::platform::FileStamp now;
    return !ferro::platform::statFile(file, now) || !(now == stamp);
  }
};

struct EngineSession::State {
  ComPtr<IZmProofread5T3> proofread;
  std::filesystem::path engineFolder;
  bool opened = false;
  int openError = 0;

  // The default file of a dictionary: the engine's answer, else the same lookup here (the registry's
  // dictionary folder, else the installed data folder beside the engine). Empty when there is none.
  std::u16string defaultPath(std::u16string_view id) {
    Bstr path;
    HRESULT hr = proofread->GetDefaultDicPath(Bstr(id).get(), path.put());
    if (succeeded(hr)) return path.str();
    setErrorInfo(nullptr);
    // The engine looks beside its own file, which may be a link into another folder; the service knows
    // where the installation put it.
    if (hr == E_INVALIDARG || hr == E_POINTER) return {};
    std::u16string own;
    const std::u16string key(id);
    if (zmprf::GetDefaultDicPathByID(key.c_str(), &own) != zmprf::kHrOk) return {};
    return own;
  }

  bool setPath(std::u16string_view id, const std::u16string& path) { return succeeded(trySetPath(id, path)); }

  // Sets a user dictionary for the checks. One that cannot be written (its mode, a read-only folder) is used for
  // reading once its contents pass the checks the utility makes of a dictionary it is shown: the checks apply
  // its ignores and words, and only a change of it is refused.
  bool useForChecks(std::u16string_view id, const std::u16string& path) {
    const HRESULT hr = trySetPath(id, path);
    if (succeeded(hr)) return true;
    const bool user = id == kUserDictionary;
    if (hr != (user ? kUserDictionaryReadOnly : kSpellingUserDictionaryReadOnly)) return false;
    ComPtr<IUnknown> unknown;
    HRESULT read = user ? proofread->get_UserDicUtil(unknown.put()) : proofread->get_SpellDicUtil(unknown.put());
    Bstr title, summary, copyright;
    if (succeeded(read) && user) {
      ComPtr<zmprf::com::IZmUserDicUtil5T2> utility = unknown.as<zmprf::com::IZmUserDicUtil5T2>();
      read = utility ? utility->GetDicInfo(Bstr(path).get(), title.put(), summary.put(), copyright.put()) : E_FAIL;
    } else if (succeeded(read)) {
      ComPtr<zmprf::com::IZmSpellDicUtil5T> utility = unknown.as<zmprf::com::IZmSpellDicUtil5T>();
      read = utility ? utility->GetDicInfo(Bstr(path).get(), title.put()) : E_FAIL;
    }
    if (failed(read)) setErrorInfo(nullptr);
    return succeeded(read);
  }

  HRESULT trySetPath(std::u16string_view id, const std::u16string& path) {
    HRESULT hr = proofread->SetDicPath(Bstr(id).get(), Bstr(path).get());
    if (failed(hr)) {
      setPathFailure = failureText(hr, lastErrorDescription());
      setErrorInfo(nullptr);
    }
    return hr;
  }
  // Why the last dictionary path was refused.
  std::u16string setPathFailure;

  // A dictionary of the installation that cannot be set: named, with where it was looked for.
  int dictionaryUnusable(std::u16string_view id, const std::u16string& path) {
    const std::u16string name(id);
    if (path.empty()) {
      note(u"the dictionary " + name + u" cannot be opened: " +
           ferro::platform::fromUtf8(zmprf::defaultDicPathProblem(id)));
    } else {
      note(u"the dictionary " + name + u" " + path + u" cannot be opened: " + setPathFailure + openFileLimitNote());
    }
    return openError = kTmLibErrorDictionary;
  }

  UserDictionary user{kUserDictionary, u"the user dictionary", u"the stored ignores", false, false, {}, {}};
  UserDictionary spellingUser{
      kSpellingUserDictionary, u"the English spelling user dictionary", u"its words", false, false, {}, {}};
  // What the last check or refused key has to say (TmLib_GetLastMessage); several notes are joined.
  std::u16string message;
  // Why the last attempt of a check failed on a dictionary the engine names (noted once the check fails), and the
  // dictionary's identifier (empty when the engine named none).
  std::u16string dictionaryFailure;
  std::u16string_view failedDictionary;
  // A note said once however often the engine is opened again in one run.
  void note(const std::u16string& text) {
    if (message.find(text) != std::u16string::npos) return;
    message += (message.empty() ? u"" : u"; ") + text;
  }
};

EngineSession::EngineSession() : m_state(new State) {}

EngineSession::~EngineSession() { delete m_state; }

int EngineSession::open() {
  State& s = *m_state;
  if (s.opened) return s.openError;
  s.opened = true;
  Clsid clsid;
  HRESULT created = E_FAIL;
  if (failed(clsidFromProgId(kProofreadProgId, &clsid)) ||
      failed(created = coCreateInstance(clsid, nullptr, IZmProofread5T3::iid, s.proofread.putVoid())) ||
      !s.proofread) {
    // An engine that cannot be made because a dictionary cannot be opened (the analyser's own, for one) is no
    // engine missing from the registration: it is answered as a dictionary that cannot be opened, naming it.
    const std::u16string why = lastErrorDescription();
    s.proofread.reset();
    setErrorInfo(nullptr);
    if (failed(created) && errorValueOfHresult(created, false) == kTmLibErrorDictionary) {
      s.note(u"the proofreading engine cannot open a dictionary: " + failureText(created, why));
      return s.openError = kTmLibErrorDictionary;
    }
    // A settings store that cannot be read (damaged, a FIFO in the file's place) is named: it may hold the
    // registration.
    for (ferro::platform::RegistryScope scope :
         {ferro::platform::RegistryScope::currentUser, ferro::platform::RegistryScope::machine}) {
      if (const std::string problem = ferro::platform::registryReadProblem(scope); !problem.empty()) {
        s.note(u"the engine's registration cannot be read: " + ferro::platform::fromUtf8(problem));
      }
    }
    // A registered library that cannot be loaded (missing, a FIFO or a folder in its place, cut short, no
    // engine): the loader's account names the file and the cause.
    if ((created == CO_E_DLLNOTFOUND || created == CO_E_ERRORINDLL) && !why.empty()) {
      s.note(u"the proofreading engine cannot be loaded: " + why);
    }
    return s.openError = kTmLibErrorEngineUnavailable;
  }
  // The lookup of default files made here finds the installation beside the engine's library.
  std::filesystem::path server = registeredServerPath(clsid);
  std::error_code ignored;
  if (!server.empty()) zmprf::setEngineModuleFolder(std::filesystem::weakly_canonical(server, ignored).parent_path());

  std::u16string system = s.defaultPath(kSystemDictionary);
  if (system.empty() || !s.setPath(kSystemDictionary, system)) return s.dictionaryUnusable(kSystemDictionary, system);
  for (std::u16string_view id : kOptionalDictionaries) {
    std::u16string path = s.defaultPath(id);
    if (!path.empty() && !s.setPath(id, path)) return s.dictionaryUnusable(id, path);
  }
  // The user's dictionaries take part once they exist (the user dictionary is made when the first ignore key is
  // stored). One that cannot be attached never stops the checks: they run without it, and the message says why.
  for (UserDictionary* dictionary : {&s.user, &s.spellingUser}) {
    dictionary->attached = false;
    if (dictionary->left) continue;
    const std::u16string path = s.defaultPath(dictionary->id);
    const std::u16string without = u"; this check ran without " + std::u16string(dictionary->without);
    if (path.empty()) {
      // No folder for them (a file in its place): said once, for both.
      const std::string problem = zmprf::userDictionaryFolderProblem();
      if (dictionary == &s.user && !problem.empty() && !ferro::platform::appDataDirectory(false).empty()) {
        s.note(u"the user dictionaries cannot be used: " + ferro::platform::fromUtf8(problem) +
               u"; this check ran without the stored ignores");
      }
      continue;
    }
    const std::string file = ferro::platform::toUtf8(path);
    if (dictionary == &s.user) {
      // Something else at its lock file's name (a link, a FIFO, a folder) keeps every change out: said with the
      // check, which still applies the stored ignores.
      if (const std::string problem = userDictionaryLockProblem(file); !problem.empty()) {
        s.note(u"the user dictionary " + path + u" cannot be changed: " + ferro::platform::fromUtf8(problem) +
               u" (no ignore can be stored)");
      }
    }
    if (!ferro::platform::isRegularFile(file)) {
      // Something at the name that cannot be read as a dictionary (a link to a FIFO or a device, a link whose
      // file is missing, a folder) is named; a name with nothing there is a dictionary still to be made.
      if (const std::string problem = ferro::platform::unreadableFileText(file); !problem.empty()) {
        s.note(std::u16string(dictionary->what) + u" " + path + u" cannot be used: " +
               ferro::platform::fromUtf8(problem) + without);
      }
      continue;
    }
    if (!ferro::platform::statFile(file, dictionary->stamp)) dictionary->stamp = {};
    if (s.useForChecks(dictionary->id, path) || attachOrSetAside(*dictionary, path)) {
      dictionary->attached = true;
      continue;
    }
    // The failed attachment may have left the engine's dictionaries half set: start again without it.
    dictionary->left = true;
    s.proofread.reset();
    s.opened = false;
    return open();
  }
  // The analyser learns the conjugated forms of the user's words from a dictionary compiled into "mecab-user" in
  // the private temporary folder, a folder of the user's own that is never followed through a link: with
  // something else at that name the checks run without those forms, and say so.
  if (s.user.attached) {
    if (const std::string problem = compiledWordsFolderProblem(); !problem.empty()) s.note(ferro::platform::fromUtf8(problem));
  }
  return 0;
}

// Called when a user dictionary cannot be attached. Under the dictionary's lock (so no writer of this system is
// replacing it and no other host is doing the same) it is tried again; a file that can be read but still not
// attached is damaged and is renamed aside (the newest few kept files stay), so that the next change starts a
// new one. One that cannot be read (permissions) is left where it is, and so is a link with the file it leads
// to (which may be another user's, in a folder of theirs): named, never renamed. True when it attached after
// all; else the message says what was done (nothing when another host had set it aside meanwhile).
bool EngineSession::attachOrSetAside(UserDictionary& dictionary, const std::u16string& path) {
  State& s = *m_state;
  const std::string file = ferro::platform::toUtf8(path);
  // Messages name the user's own file: a check of the check program runs on a copy of the user's folder where
  // the spelling user dictionary is a link to the user's file, and the copy is gone when the check ends.
  std::filesystem::path named;
  if (ferro::platform::resolveLinks(file, named) != 0) named = file;
  const std::u16string without = u"; this check ran without " + std::u16string(dictionary.without);
  using Outcome = ferro::platform::UnusableFile::Outcome;
  const ferro::platform::UnusableFile settled = ferro::platform::settleUnusableFile(
      file, kDamagedLabel, kCreateLockWaitMs, [&] { return s.useForChecks(dictionary.id, path); });
  if (settled.outcome == Outcome::usable) return true;
  if (settled.outcome == Outcome::gone) return false;
  const std::string what = ferro::platform::toUtf8(std::u16string(dictionary.what)) + " ";
  const std::u16string said = ferro::platform::fromUtf8(ferro::platform::unusableFileNote(settled, what, named, file));
  if (settled.outcome == Outcome::link) dictionary.linkProblem = said;
  const bool startsAgain = settled.outcome == Outcome::keptAside && dictionary.id == kUserDictionary;
  s.note(said + without + (startsAgain ? u" (a new one is made when a finding is next ignored)" : u""));
  return false;
}

const std::u16string& EngineSession::lastMessage() const { return m_state->message; }

void EngineSession::clearMessage() { m_state->message.clear(); }

int EngineSession::check(std::u16string_view text, const std::map<std::u16string, int>& options,
                         std::vector<Result>& results) {
  for (int attempt = 0;; ++attempt) {
    const int error = checkOnce(text, options, results);
    if (error == kTmLibErrorDictionary && reopenAfterDictionaryFailure(attempt)) continue;
    if (error == kTmLibErrorDictionary && !m_state->dictionaryFailure.empty()) m_state->note(m_state->dictionaryFailure);
    return error;
  }
}

// A user dictionary rewritten in place (a backup restored with cp, a sync program, an editor) after it was
// attached is opened again by the check and found changed or damaged there: it is met like a damaged one at
// the start, never as a failed check. The first time the engine is opened anew (a whole file attaches again; a
// damaged one is set aside); should the check fail again with a user dictionary taking part, it runs without
// the user's dictionaries.
bool EngineSession::reopenAfterDictionaryFailure(int attempt) {
  State& s = *m_state;
  bool tookPart = false;
  for (UserDictionary* dictionary : {&s.user, &s.spellingUser}) {
    // Only a user dictionary that the engine named, or whose file changed since it was attached, is concerned:
    // another dictionary that cannot be opened (one not installed) is said as it is.
    if (!dictionary->attached) continue;
    if (s.failedDictionary != dictionary->id &&
        !dictionary->changedSinceAttached(ferro::platform::toUtf8(s.defaultPath(dictionary->id)))) {
      continue;
    }
    tookPart = true;
    if (attempt == 0) continue;
    dictionary->left = true;
    s.note(std::u16string(dictionary->what) + u" " + s.defaultPath(dictionary->id) +
           u" changed while the check used it; this check ran without " + std::u16string(dictionary->without));
  }
  if (!tookPart) return false;
  s.proofread.reset();
  s.opened = false;
  return true;
}

int EngineSession::checkOnce(std::u16string_view text, const std::map<std::u16string, int>& options,
                             std::vector<Result>& results) {
  results.clear();
  m_state->dictionaryFailure.clear();
  m_state->failedDictionary = {};
  if (int error = open()) return error;
  IZmProofread5T3& engine = *m_state->proofread.get();
  try {
    HRESULT hr = engine.InitializeProperties();
    for (auto it = options.begin(); succeeded(hr) && it != options.end(); ++it) {
      hr = engine.SetNumericProperty(Bstr(it->first).get(), static_cast<std::uint32_t>(it->second));
    }
    if (failed(hr)) {
      setErrorInfo(nullptr);
      return errorValueOfHresult(hr, true);
    }
    Bstr body(text);
    if (!body.ok()) return kTmLibErrorNoMemory;
    hr = engine.CheckStyle(1, body.get());
    if (hr != S_OK) {
      const int error = failed(hr) ? errorValueOfHresult(hr, false) : kTmLibErrorCancelled;
      // A dictionary that a chosen check needs and that cannot be opened, or has no file installed to be set: the
      // engine names it by its identifier.
      if (error == kTmLibErrorDictionary) {
        const std::u16string why = failureText(hr, lastErrorDescription());
        ComPtr<IUnknown> info;
        std::uint32_t id = 0;
        if (succeeded(engine.GetErrorInfo(info.put())) && info) {
          if (ComPtr<IZmProofErrorInfo5T> position = info.as<IZmProofErrorInfo5T>()) position->get_Pos(&id);
        }
        const std::u16string_view name = id > 0 ? zmprf::dictionaryIdName(static_cast<int>(id)) : std::u16string_view();
        m_state->failedDictionary = name;
        // An installed dictionary without its file says where it was looked for.
        const std::string missing = name.empty() ? std::string() : zmprf::defaultDicPathProblem(name);
        const std::u16string where = missing.empty() ? u"" : u" (" + ferro::platform::fromUtf8(missing) + u")";
        m_state->dictionaryFailure = name.empty() ? u"a dictionary the check needs cannot be opened: " + why
                                                  : u"the check needs the dictionary " + std::u16string(name) +
                                                        u", which cannot be opened: " + why + where;
        m_state->dictionaryFailure += openFileLimitNote();
      }
      setErrorInfo(nullptr);
      return error;
    }

    ComPtr<IUnknown> unknown;
    if (failed(hr = engine.get_StyleResults(unknown.put()))) return readFailure(hr);
    ComPtr<IZmStyleResults5T> collection = unknown.as<IZmStyleResults5T>();
    if (!collection) return 3000;
    std::int32_t count = 0;
    if (failed(hr = collection->get_Count(&count))) return readFailure(hr);
    results.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
      ComPtr<IUnknown> item;
      if (failed(hr = collection->get_Item(i, item.put()))) return readFailure(hr);
      ComPtr<IZmStyleResult5T> finding = item.as<IZmStyleResult5T>();
      if (!finding) return 3000;
      Result r;
      std::uint16_t id = 0, level = 0;
      Bstr reason, detail, comment;
      ComPtr<IUnknown> rangeObject, alternativesObject;
      VARIANT_BOOL ignorable = VARIANT_FALSE;
      if (failed(hr = finding->get_FunctionID(&id)) || failed(hr = finding->get_Level(&level)) ||
          failed(hr = finding->get_Reason(reason.put())) || failed(hr = finding->get_Detail(detail.put())) ||
          failed(hr = finding->get_Comment(comment.put())) || failed(hr = finding->get_Range(rangeObject.put())) ||
          failed(hr = finding->get_IsIgnorable(&ignorable)) ||
          failed(hr = finding->get_Alternatives(alternativesObject.put()))) {
        return readFailure(hr);
      }
      ComPtr<IZmRange5T> range = rangeObject.as<IZmRange5T>();
      ComPtr<IZmAlternatives5T> alternatives = alternativesObject.as<IZmAlternatives5T>();
      if (!range || !alternatives) return 3000;
      std::uint32_t start = 0, length = 0;
      if (failed(hr = range->get_Start(&start)) || failed(hr = range->get_Length(&length))) return readFailure(hr);
      r.start = static_cast<int>(start);
      r.length = static_cast<int>(length);
      r.ruleId = id;
      r.level = level;
      r.reason = reason.str();
      r.detail = detail.str();
      r.comment = comment.str();

      // Candidates as the replacement of the finding's range.
      std::int32_t candidates = 0;
      if (failed(hr = alternatives->get_Count(&candidates))) return readFailure(hr);
      for (std::int32_t k = 0; k < candidates; ++k) {
        ComPtr<IUnknown> candidateObject;
        if (failed(hr = alternatives->get_Item(k, candidateObject.put()))) return readFailure(hr);
        ComPtr<IZmAlternative5T> candidate = candidateObject.as<IZmAlternative5T>();
        if (!candidate) return 3000;
        Bstr hyoki, replacement;
        if (failed(hr = candidate->get_Hyoki(hyoki.put())) ||
            failed(hr = finding->MakeTextForReplace(hyoki.get(), replacement.put()))) {
          return readFailure(hr);
        }
        r.candidates.push_back(replacement.str());
      }

      // Ignore data: the text key, the rule's function name and the record information of the key.
      if (ignorable != VARIANT_FALSE) {
        ComPtr<IUnknown> keyObject;
        if (failed(hr = finding->get_IgnoreKey(keyObject.put()))) return readFailure(hr);
        ComPtr<IZmIgnoreKey5T> key = keyObject.as<IZmIgnoreKey5T>();
        if (!key) return 3000;
        Bstr textKey, functionName, recordInfo;
        if (failed(hr = key->get_TextKey(textKey.put())) || failed(hr = key->get_FunctionName(functionName.put())) ||
            failed(hr = key->get_RecordInfo(recordInfo.put()))) {
          return readFailure(hr);
        }
        r.ignorable = true;
        r.keyText = textKey.str();
        r.keyPart = functionName.str();
        r.data = recordInfo.str();
      }
      results.push_back(std::move(r));
    }
    return 0;
  } catch (const std::bad_alloc&) {
    results.clear();
    return kTmLibErrorNoMemory;
  }
}

bool EngineSession::appendIgnoreKey(std::u16string_view keyText, std::u16string_view recordInfo) {
  State& s = *m_state;
  s.message.clear();
  if (recordInfo.empty()) return false;
  if (open() != 0) {
    s.message = u"the proofreading engine or its dictionaries cannot be opened";
    return false;
  }
  ComPtr<IUnknown> utilityObject;
  if (failed(s.proofread->get_UserDicUtil(utilityObject.put())) || !utilityObject) {
    setErrorInfo(nullptr);
    return false;
  }
  ComPtr<IDispatch> utility = utilityObject.as<IDispatch>();
  if (!utility) return false;
  std::u16string path = s.defaultPath(kUserDictionary);
  if (path.empty()) {
    // No folder for it: say which and why (a file in the folder's place, a folder that cannot be made).
    s.message = u"the ignore cannot be stored: " + ferro::platform::fromUtf8(zmprf::userDictionaryFolderProblem());
    return false;
  }
  HRESULT hr = S_OK;
  std::u16string why;
  // The user dictionary is made when the first key is stored: under the dictionary's lock, which every change
  // holds, and only when it is still missing then. Two hosts storing their first keys at once would otherwise
  // both make it, and the later making would replace the dictionary holding the other's key.
  const std::string file = ferro::platform::toUtf8(path);
  const auto refused = [&](const std::string& problem) {
    s.message = u"the ignore cannot be stored: the user dictionary " + path + u" cannot be used: " +
                ferro::platform::fromUtf8(problem);
    return false;
  };
  if (!s.user.linkProblem.empty()) {
    s.message = u"the ignore cannot be stored: " + s.user.linkProblem;
    return false;
  }
  if (const std::string problem = userDictionaryLockProblem(file); !problem.empty()) {
    s.message = u"the ignore cannot be stored: the user dictionary " + path + u" cannot be changed: " +
                ferro::platform::fromUtf8(problem);
    return false;
  }
  if (!ferro::platform::isRegularFile(file)) {
    // A link to a device or a FIFO, a loop of links or a link into a missing folder is named, never written
    // through.
    if (const std::string problem = ferro::platform::unusableFileText(file); !problem.empty()) return refused(problem);
    ferro::platform::FileLock lock;
    if (const int code = lock.lock(file, kCreateLockWaitMs); code != 0) {
      if (code == EWOULDBLOCK) {
        s.message = u"the user dictionary " + path + u" is busy (another program is changing it)" +
                    dictionaryLockHolderNote(file);
        return false;
      }
      const std::string problem = ferro::platform::unusableFileText(file);
      return refused(problem.empty() ? "its lock cannot be made beside it (" + ferro::platform::errnoText(code) + ")"
                                     : problem);
    }
    if (!ferro::platform::isRegularFile(file)) {
      Variant create[] = {Variant::text(path), Variant::text(u"ユーザー辞書"), Variant::text(u""), Variant::text(u""),
                          Variant::text(u"")};
      hr = invokeByName(utility.get(), u"CreateDic", create, 5, &why);
    }
  }
  if (succeeded(hr)) {
    hr = s.proofread->SetDicPath(Bstr(kUserDictionary).get(), Bstr(path).get());
    if (failed(hr)) why = lastErrorDescription();
  }
  if (succeeded(hr)) {
    Variant append[] = {Variant::text(keyText), Variant::text(recordInfo)};
    hr = invokeByName(utility.get(), u"AppendIgnoreKeyFromRecordInfo", append, 2, &why);
  }
  if (hr == kUserDictionaryReadOnly && ferro::platform::isLinkToAnotherUsersFile(file)) {
    std::filesystem::path target;
    ferro::platform::resolveLinks(file, target);
    s.message = u"the ignore cannot be stored: the user dictionary " + path + u" is a link to " +
                ferro::platform::fromUtf8(target.string()) +
                u", a file of another user, which is read and never written (its ignores and words still apply to "
                u"checks)";
    if (const std::string refused = ferro::platform::linkWriteRefusal(file); !refused.empty()) {
      s.message = u"the ignore cannot be stored: " + ferro::platform::fromUtf8(refused) +
                  u", which is read and never written through (its ignores and words still apply to checks)";
    }
  } else if (hr == kUserDictionaryReadOnly) {
    s.message = u"the ignore cannot be stored: the user dictionary " + path +
                u" is read-only (its ignores and words still apply to checks; make it writable to store ignores)";
  } else if (failed(hr)) {
    s.message = u"the ignore cannot be stored in the user dictionary " + path + u": " + failureText(hr, why);
    if (hr == kUserDictionaryDiskFull) s.message += fileSizeLimitNote();
    if (hr == kUserDictionaryBusy) s.message += dictionaryLockHolderNote(file);
  }
  setErrorInfo(nullptr);
  return succeeded(hr);
}

}  // namespace ferro::quarnel
