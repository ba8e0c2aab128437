#include "tools/ferrolint-check/user_ignores.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/com/interfaces.h"
#include "engine/foundation/engine_files.h"
#include "host/ignore_records.h"
#include "platform/codec.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult.h"
#include "platform/com/server.h"
#include "platform/file_problems.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "tools/ferrolint-check/check_run.h"

namespace ferro::check {

namespace fs = std::filesystem;
using namespace ferro::platform::com;
using zmprf::com::IZmIgnoreKey5T;
using zmprf::com::IZmIgnoreKeys5T;
using zmprf::com::IZmProofread5T3;
using zmprf::com::IZmUserDicUtil5T2;

namespace {

constexpr std::u16string_view kProofreadProgId = u"ZmProofReadCore5T.Proofread.3";
constexpr std::u16string_view kSystemDictionary = u"校正用システム辞書";
constexpr std::u16string_view kUserDictionary = u"校正用ユーザー辞書";
constexpr std::u16string_view kSpellingUserDictionary = u"スペルチェックユーザー辞書";
// As the checking service names a damaged user dictionary it keeps aside, and as long as a change waits for it.
constexpr const char* kDamagedLabel = "damaged";
constexpr std::uint32_t kLockWaitMs = 10000;
// The proofreading object's answer for a user dictionary that cannot be written (the utility's code 194), and for
// an English spelling user dictionary that cannot be written (its utility's code 4).
constexpr HRESULT kReadOnly = static_cast<HRESULT>(0x80040000u | (0x4000u + 194u));
constexpr HRESULT kSpellingReadOnly = static_cast<HRESULT>(0x80040000u | (0x5000u + 4u));

std::string describe(HRESULT hr) {
  std::string text;
  ComPtr<IErrorInfo> info;
  if (getErrorInfo(info.put()) == S_OK && info) {
    Bstr description;
    if (succeeded(info->GetDescription(description.put()))) text = platform::toUtf8(description.str());
  }
  char code[32];
  std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
  return text.empty() ? std::string("error ") + code : text + " (" + code + ")";
}

}  // namespace

struct UserIgnores::State {
  ComPtr<IZmProofread5T3> proofread;
  ComPtr<IZmUserDicUtil5T2> utility;
  fs::path dictionary;
  bool created = false;
  bool attached = false;
  // The user dictionary cannot be written (its mode, a read-only folder): it is read through a private copy
  // (`readCopy`, in a folder of its own under the temporary folder) and nothing is changed in it.
  bool readOnly = false;
  fs::path readCopy;
  // A link to a dictionary that cannot be used: left as it is, and the commands go on as if there were none;
  // what to say of it (a check's host says the same when it meets it).
  std::string left;
  std::vector<std::string> notes;

  ~State() {
    std::error_code ignored;
    if (!readCopy.empty()) fs::remove_all(readCopy.parent_path(), ignored);
  }

  // Attaches a private copy of the read-only dictionary; the copy's answer (a damaged file fails there as it
  // would as itself).
  HRESULT attachReadCopy(std::string& error) {
    if (readCopy.empty()) {
      std::string folder = (platform::tempDirectory() / "ferrolint-ignores-XXXXXX").string();
      if (::mkdtemp(folder.data()) == nullptr) {
        error = dictionary.string() + " is read-only and cannot be read through a copy: " + folder + ": " +
                platform::errnoText(errno);
        return E_FAIL;
      }
      readCopy = fs::path(folder) / dictionary.filename();
      std::error_code ec;
      fs::copy_file(dictionary, readCopy, ec);
      if (!ec) fs::permissions(readCopy, fs::perms::owner_read | fs::perms::owner_write, ec);
      if (ec) {
        error = dictionary.string() + " is read-only and cannot be read through a copy: " + ec.message();
        return E_FAIL;
      }
    }
    return proofread->SetDicPath(Bstr(kUserDictionary).get(), Bstr(platform::fromUtf8(readCopy.string())).get());
  }

  // Settles a dictionary the engine refused (`hr`) under its lock, trying it again (platform::settleUnusableFile);
  // `hr` is the last attempt's answer.
  platform::UnusableFile settle(std::u16string_view id, const fs::path& file, HRESULT& hr) {
    return platform::settleUnusableFile(file, kDamagedLabel, kLockWaitMs, [&] {
      hr = proofread->SetDicPath(Bstr(id).get(), Bstr(platform::fromUtf8(file.string())).get());
      if (failed(hr)) setErrorInfo(nullptr);
      return succeeded(hr) || (id == kSpellingUserDictionary && hr == kSpellingReadOnly);
    });
  }

  // Whether the engine takes the English spelling user dictionary; one it refuses is settled (see settle) and
  // the note says what was done: the check then runs without its words.
  bool spellingUsable(const fs::path& spelling) {
    HRESULT hr = proofread->SetDicPath(Bstr(kSpellingUserDictionary).get(),
                                       Bstr(platform::fromUtf8(spelling.string())).get());
    // Read-only is answered only for contents the engine took: they are used for reading.
    if (succeeded(hr) || hr == kSpellingReadOnly) return true;
    setErrorInfo(nullptr);
    const platform::UnusableFile settled = settle(kSpellingUserDictionary, spelling, hr);
    if (settled.outcome == platform::UnusableFile::Outcome::usable) return true;
    if (settled.outcome != platform::UnusableFile::Outcome::gone) {
      notes.push_back(platform::unusableFileNote(settled, "the English spelling user dictionary ", spelling, spelling) +
                      "; this check ran without its words");
    }
    return false;
  }

  std::u16string defaultPath(std::u16string_view id) {
    Bstr path;
    if (succeeded(proofread->GetDefaultDicPath(Bstr(id).get(), path.put()))) return path.str();
    setErrorInfo(nullptr);
    std::u16string own;
    const std::u16string key(id);
    return zmprf::GetDefaultDicPathByID(key.c_str(), &own) == zmprf::kHrOk ? own : std::u16string();
  }
};

UserIgnores::UserIgnores() : m_state(new State) {}
UserIgnores::~UserIgnores() { delete m_state; }

bool UserIgnores::open(bool needDictionary, std::string& error) {
  State& s = *m_state;
  if (!s.created) {
    Clsid clsid;
    HRESULT hr = clsidFromProgId(kProofreadProgId, &clsid);
    if (succeeded(hr)) hr = coCreateInstance(clsid, nullptr, IZmProofread5T3::iid, s.proofread.putVoid());
    if (failed(hr) || !s.proofread) {
      error = engineNotFound("") + " (" + describe(hr) + ")";
      return false;
    }
    std::error_code ignored;
    const fs::path server = registeredServerPath(clsid);
    if (!server.empty()) zmprf::setEngineModuleFolder(fs::weakly_canonical(server, ignored).parent_path());
    s.dictionary = platform::toUtf8(s.defaultPath(kUserDictionary));
    if (s.dictionary.empty()) {
      const std::string problem = zmprf::userDictionaryFolderProblem();
      error = "the engine names no user dictionary (" + (problem.empty() ? "no data folder" : problem) + ")";
      return false;
    }
    s.created = true;
  }
  if (!needDictionary || s.attached || !s.left.empty()) return true;
  const std::u16string system = s.defaultPath(kSystemDictionary);
  HRESULT hr = system.empty() ? E_FAIL : s.proofread->SetDicPath(Bstr(kSystemDictionary).get(), Bstr(system).get());
  if (succeeded(hr)) {
    hr = s.proofread->SetDicPath(Bstr(kUserDictionary).get(), Bstr(platform::fromUtf8(s.dictionary.string())).get());
    if (hr == kReadOnly) {
      // Read, never changed, never set aside for being read-only: through a copy, which the utility takes.
      setErrorInfo(nullptr);
      std::string copyError;
      hr = s.attachReadCopy(copyError);
      if (!copyError.empty()) {
        error = copyError;
        return false;
      }
      s.readOnly = succeeded(hr);
    }
    if (failed(hr)) {
      setErrorInfo(nullptr);
      // Tried again under the dictionary's lock (no writer is replacing it meanwhile); a file that can be read
      // but still not attached is damaged and is kept aside under a new name. A link is left as it is, with the
      // file it leads to.
      const platform::UnusableFile settled = s.settle(kUserDictionary, s.dictionary, hr);
      const bool keptAside = settled.outcome == platform::UnusableFile::Outcome::keptAside;
      if (keptAside || settled.outcome == platform::UnusableFile::Outcome::link) {
        const std::string said =
            platform::unusableFileNote(settled, "the user dictionary ", s.dictionary, s.dictionary) +
            "; its ignores are not used";
        if (keptAside) {
          s.notes.push_back(said + " (a new dictionary is made when a finding is next ignored)");
        } else {
          s.left = said;
        }
        // The failed attachment may have left the engine half set: a fresh engine object, as if there were no
        // dictionary.
        s.proofread.reset();
        s.utility.reset();
        s.created = false;
        return open(false, error);
      }
      if (failed(hr)) {
        error = s.dictionary.string() + ": the user dictionary cannot be opened: " +
                (settled.why.empty() ? describe(hr) : settled.why);
        return false;
      }
    }
  }
  ComPtr<IUnknown> unknown;
  if (succeeded(hr)) hr = s.proofread->get_UserDicUtil(unknown.put());
  if (succeeded(hr)) s.utility = unknown.as<IZmUserDicUtil5T2>();
  if (failed(hr) || !s.utility) {
    error = s.dictionary.string() + ": the user dictionary cannot be opened: " + describe(failed(hr) ? hr : E_NOINTERFACE);
    return false;
  }
  s.attached = true;
  return true;
}

const std::vector<std::string>& UserIgnores::notes() const { return m_state->notes; }

const std::string& UserIgnores::leftAsItIs() const { return m_state->left; }

std::vector<fs::path> UserIgnores::keptAside(std::string& error) {
  if (!open(false, error)) return {};
  return platform::filesKeptAside(m_state->dictionary, kDamagedLabel);
}

std::vector<fs::path> UserIgnores::spellingKeptAside(std::string& error) {
  if (!open(false, error)) return {};
  const fs::path spelling = platform::toUtf8(m_state->defaultPath(kSpellingUserDictionary));
  return spelling.empty() ? std::vector<fs::path>() : platform::filesKeptAside(spelling, kDamagedLabel);
}

fs::path UserIgnores::dictionaryPath(std::string& error) {
  return open(false, error) ? m_state->dictionary : fs::path();
}

bool UserIgnores::list(std::vector<StoredIgnore>& ignores, std::string& error) {
  ignores.clear();
  if (!open(false, error)) return false;
  if (!platform::isRegularFile(m_state->dictionary.string())) {
    // Something at the name that is no dictionary (a link to a FIFO or a device, a link whose file is missing) is
    // named and left as it is; nothing at all is a dictionary still to be made.
    if (const std::string problem = platform::unreadableFileText(m_state->dictionary); !problem.empty()) {
      m_state->left = "the user dictionary " + m_state->dictionary.string() + " cannot be used: " + problem +
                      "; its ignores are not used";
    }
    return true;
  }
  if (!open(true, error)) return false;
  if (!m_state->attached) return true;  // damaged, and set aside: no ignores
  ComPtr<IUnknown> unknown;
  HRESULT hr = m_state->utility->GetIgnoreKeys(0, unknown.put());
  ComPtr<IZmIgnoreKeys5T> keys = succeeded(hr) && unknown ? unknown.as<IZmIgnoreKeys5T>() : ComPtr<IZmIgnoreKeys5T>();
  std::int32_t count = 0;
  if (succeeded(hr) && keys) hr = keys->get_Count(&count);
  if (failed(hr) || !keys) {
    error = m_state->dictionary.string() + ": the ignores cannot be listed: " + describe(failed(hr) ? hr : E_NOINTERFACE);
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    ComPtr<IUnknown> item;
    ComPtr<IZmIgnoreKey5T> key;
    Bstr function, text;
    if (succeeded(hr = keys->get_Item(i, item.put()))) key = item.as<IZmIgnoreKey5T>();
    if (succeeded(hr) && key) hr = key->get_FunctionName(function.put());
    if (succeeded(hr) && key) hr = key->get_TextKey(text.put());
    if (failed(hr) || !key) {
      error = m_state->dictionary.string() + ": an ignore cannot be read: " + describe(failed(hr) ? hr : E_NOINTERFACE);
      return false;
    }
    ignores.push_back({host::ignoreId(text.str(), function.str()), platform::toUtf8(function.str()),
                       platform::toUtf8(text.str())});
  }
  return true;
}

bool UserIgnores::remove(std::uint32_t id, std::size_t& removed, std::string& error) {
  removed = 0;
  std::vector<StoredIgnore> ignores;
  if (!list(ignores, error) || !writable(error)) return false;
  if (ignores.empty()) return true;
  // Deleting changes the collection: look the key up afresh each time.
  for (bool again = true; again;) {
    again = false;
    ComPtr<IUnknown> unknown;
    HRESULT hr = m_state->utility->GetIgnoreKeys(0, unknown.put());
    ComPtr<IZmIgnoreKeys5T> keys = succeeded(hr) && unknown ? unknown.as<IZmIgnoreKeys5T>() : ComPtr<IZmIgnoreKeys5T>();
    std::int32_t count = 0;
    if (keys) hr = keys->get_Count(&count);
    for (std::int32_t i = 0; keys && succeeded(hr) && i < count; ++i) {
      ComPtr<IUnknown> item;
      if (failed(hr = keys->get_Item(i, item.put()))) break;
      ComPtr<IZmIgnoreKey5T> key = item.as<IZmIgnoreKey5T>();
      Bstr function, text;
      if (!key || failed(key->get_FunctionName(function.put())) || failed(key->get_TextKey(text.put()))) continue;
      if (host::ignoreId(text.str(), function.str()) != id) continue;
      if (failed(hr = m_state->utility->DeleteIgnoreKey(item.get()))) break;
      ++removed;
      again = true;
      break;
    }
    if (failed(hr) || !keys) {
      error = m_state->dictionary.string() + ": the ignore cannot be removed: " + describe(failed(hr) ? hr : E_NOINTERFACE);
      return false;
    }
  }
  return true;
}

bool UserIgnores::clear(std::size_t& removed, std::string& error) {
  std::vector<StoredIgnore> ignores;
  if (!list(ignores, error) || !writable(error)) return false;
  removed = ignores.size();
  if (ignores.empty()) return true;
  const HRESULT hr = m_state->utility->ClearIgnoreKeys(0);
  if (failed(hr)) {
    error = m_state->dictionary.string() + ": the ignores cannot be cleared: " + describe(hr);
    return false;
  }
  return true;
}

std::string UserIgnores::changeProblem() {
  std::string error;
  if (!open(false, error)) return {};
  const std::string problem = platform::lockFileProblemText(m_state->dictionary, "the user dictionary's lock file");
  return problem.empty() ? problem : "the user dictionary " + m_state->dictionary.string() + " cannot be changed: " + problem;
}

bool UserIgnores::writable(std::string& error) const {
  // Something else at the lock file's name keeps every change out.
  if (const std::string problem = platform::lockFileProblemText(m_state->dictionary, "the user dictionary's lock file");
      !problem.empty()) {
    error = "the user dictionary " + m_state->dictionary.string() + " cannot be changed: " + problem;
    return false;
  }
  if (!m_state->readOnly) return true;
  if (platform::isLinkToAnotherUsersFile(m_state->dictionary)) {
    if (const std::string refused = platform::linkWriteRefusal(m_state->dictionary); !refused.empty()) {
      error = refused + ", which is read and never written through: its ignores cannot be changed (they still "
                        "apply to checks)";
      return false;
    }
    fs::path target;
    platform::resolveLinks(m_state->dictionary, target);
    error = m_state->dictionary.string() + " is a link to " + target.string() +
            ", a file of another user, which is read and never written: its ignores cannot be changed (they still "
            "apply to checks)";
    return false;
  }
  error = m_state->dictionary.string() +
          " is read-only: its ignores cannot be changed (they still apply to checks; make the file writable, for "
          "example with chmod u+w, to change them)";
  return false;
}

bool UserIgnores::readOnly() const { return m_state->readOnly; }

bool UserIgnores::copyWithoutIgnores(const fs::path& scratch, std::string& error) {
  if (!open(true, error)) return false;
  State& st = *m_state;
  if (!st.attached) return true;  // damaged, and set aside: a check without it has no ignores anyway
  const fs::path data = platform::appDataDirectory(false);
  std::error_code ec;
  const fs::path relative = fs::relative(st.dictionary, data, ec);
  if (ec || relative.empty() || *relative.begin() == "..") {
    error = st.dictionary.string() + " is not under the data folder " + data.string();
    return false;
  }
  const fs::path copy = scratch / relative;
  fs::create_directories(copy.parent_path(), ec);
  // Only the dictionaries a check reads: the user dictionary, copied (and made writable, so that its copy's
  // ignores can be cleared when the user's file is read-only), and the English spelling user dictionary, linked
  // once it is known to be usable: one that is not is settled here, where the user has it (a damaged one kept
  // aside, a link left as it is), since the host would meet only the copy's link, which it never sets aside.
  // Kept damaged files and everything else in the folder stay where they are.
  if (!ec) fs::copy_file(st.dictionary, copy, ec);
  if (!ec) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  const fs::path spelling = platform::toUtf8(st.defaultPath(kSpellingUserDictionary));
  std::error_code missing;
  if (!ec && !spelling.empty() && fs::is_regular_file(spelling, missing) && st.spellingUsable(spelling)) {
    fs::create_symlink(spelling, copy.parent_path() / spelling.filename(), ec);
  } else if (const std::string problem = spelling.empty() ? std::string() : platform::unreadableFileText(spelling);
             !ec && !problem.empty()) {
    // The host meets only the copy, which has none: what is at the user's name is said here.
    st.notes.push_back("the English spelling user dictionary " + spelling.string() + " cannot be used: " + problem +
                       "; this check ran without its words");
  }
  if (ec) {
    error = "cannot copy " + st.dictionary.string() + ": " + ec.message();
    return false;
  }
  // The copy's ignores are cleared through this engine; the user's dictionary is attached again when needed.
  st.attached = false;
  HRESULT hr = st.proofread->SetDicPath(Bstr(kUserDictionary).get(), Bstr(platform::fromUtf8(copy.string())).get());
  if (succeeded(hr)) hr = st.utility->ClearIgnoreKeys(0);
  if (failed(hr)) {
    error = copy.string() + ": the copy's ignores cannot be cleared: " + describe(hr);
    return false;
  }
  return true;
}

}  // namespace ferro::check
