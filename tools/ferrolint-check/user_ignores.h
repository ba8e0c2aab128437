// The ignore keys stored in the user's proofreading dictionary, through the engine's user-dictionary utility
// (the engine is found by its registration, as the checking service finds it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ferro::check {

struct StoredIgnore {
  std::uint32_t id = 0;  // the finding's ignore key as the host answers it (and as a check's --json shows it)
  std::string rule;      // the rule's function name
  std::string text;      // the text the key silences
};

class UserIgnores {
 public:
  UserIgnores();
  ~UserIgnores();
  UserIgnores(const UserIgnores&) = delete;
  UserIgnores& operator=(const UserIgnores&) = delete;

  // The user dictionary (it need not exist). Empty with `error` when the engine cannot be created.
  std::filesystem::path dictionaryPath(std::string& error);

  // False with `error` when the engine or the dictionary fails. No dictionary: an empty list.
  bool list(std::vector<StoredIgnore>& ignores, std::string& error);
  // Removes every key with this id; `removed` counts them (0: none had it). A user dictionary that cannot be
  // written is listed (through a private copy) but never changed: remove and clear fail naming it.
  bool remove(std::uint32_t id, std::size_t& removed, std::string& error);
  bool clear(std::size_t& removed, std::string& error);

  // Copies the folder of the user dictionary to the same place under `scratch` and clears the copy's ignores:
  // a host run with XDG_DATA_HOME=`scratch` checks as if no finding had been ignored.
  bool copyWithoutIgnores(const std::filesystem::path& scratch, std::string& error);

  // A dictionary that the engine cannot attach although it can be read is damaged: it is renamed aside (kept as
  // "ZMTPRF2U.DIC.damaged-YYYYMMDD-HHMMSS", as a check does when it meets one) and the command goes on as if
  // there were none, so the next stored ignore starts a new dictionary. What was done, for the user.
  const std::vector<std::string>& notes() const;
  // The user dictionary is a link to a file that cannot be used: it and the file it leads to are left as they
  // are (never renamed), and the commands go on as if there were none. What to say of it (a check's host, which
  // meets the same link, says it too); empty otherwise.
  const std::string& leftAsItIs() const;
  // Whether the dictionary listed is read-only (its ignores apply; they cannot be changed).
  bool readOnly() const;
  // Why no change can be made to the user dictionary although it can be read: something else at its lock file's
  // name ("the user dictionary D cannot be changed: …/.ZMTPRF2U.DIC.lock is a FIFO, not the user dictionary's lock
  // file: remove it, and run again"); empty otherwise. remove and clear fail with it.
  std::string changeProblem();
  // The damaged dictionaries kept beside the user dictionary, oldest first; and those of the English spelling
  // user dictionary beside it (a check sets one aside when the engine cannot use it).
  std::vector<std::filesystem::path> keptAside(std::string& error);
  std::vector<std::filesystem::path> spellingKeptAside(std::string& error);

 private:
  struct State;
  bool open(bool needDictionary, std::string& error);
  // False with `error` naming the dictionary when it is read-only.
  bool writable(std::string& error) const;
  State* m_state;
};

}  // namespace ferro::check
