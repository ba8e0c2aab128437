/*
 * Keeps named settings in one JSON file per scope, as a flat list of keys with text or number
 * values. Reads go through readOnly to loadShared, which hands out the store parsed earlier while
 * the file's identity is unchanged, and otherwise parses it, with the quick reader first and the
 * document reader if that gives up. Writes go through modify, which takes the lock file, loads the
 * store afresh, runs the caller's change and replaces the whole file. The redirect flag decides
 * which file both use; the lock deadline and last write error belong to the calling thread.
 */
#include "platform/registry.h"
#include "platform/file_problems.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <chrono>
#include <thread>
#include <optional>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace ferro::platform {
namespace {

using Json = nlohmann::ordered_json;

// Both readers demand exactly these two, and serialise writes them. Raising kVersion makes the
// files written before it read as corrupt, and modify refuses to change a corrupt store.
constexpr const char* kFormat = "ferrolint-registry";
constexpr int kVersion = 1;

// Set by registryRedirectMachineToUser: the machine scope's calls go to the current user's store.
std::atomic<bool> gMachineToUser{false};

// Folds unit by unit and so keeps the length, which sameName and registryListSubkeys rely on.
// Surrogate units pass unchanged, so characters outside the BMP are compared with their case. Only
// simple folding is used: no character becomes two.
std::u16string fold(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c < 0x80) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');  // what u_foldCase gives
    } else if (c < 0xD800 || c > 0xDFFF) {
      c = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
  }
  return out;
}

bool sameName(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && fold(a) == fold(b); }

// Strips one leading and one trailing '\'; rejects empty components. An empty path stays empty.
bool normaliseKey(std::u16string_view key, std::u16string& out) {
  if (!key.empty() && key.front() == u'\\') key.remove_prefix(1);
  if (!key.empty() && key.back() == u'\\') key.remove_suffix(1);
  if (key.find(u"\\\\") != std::u16string_view::npos) return false;
  if (!key.empty() && (key.front() == u'\\' || key.back() == u'\\')) return false;
  out.assign(key);
  return true;
}

// Names keep their first spelling for enumeration and their case-folded form for comparison, folded once.
struct Value {
  std::u16string name;
  RegistryData data;
  // Must equal fold(name). makeValue sets it, and code that renames a value would have to refresh
  // it, since findValue and registryDeleteValue compare this field alone.
  std::u16string folded;
};

// Keys are not nested: A\B is an entry of its own beside A, and the two are related only by the
// beginning of their paths.
struct Key {
  std::u16string path;
  std::vector<Value> values;
  std::u16string folded;
};

Value makeValue(std::u16string name, RegistryData data) {
  std::u16string folded = fold(name);
  return Value{std::move(name), std::move(data), std::move(folded)};
}

Key makeKey(std::u16string path) {
  std::u16string folded = fold(path);
  return Key{std::move(path), {}, std::move(folded)};
}

const Value* findValue(const Key& key, std::u16string_view name) {
  const std::u16string folded = fold(name);
  for (const Value& v : key.values)
    if (v.folded == folded) return &v;
  return nullptr;
}

struct Store {
  std::vector<Key> keys;
  std::unordered_map<std::u16string, std::size_t> index;  // folded path -> position in keys

  const Key* find(std::u16string_view path) const {
    auto it = index.find(fold(path));
    return it == index.end() ? nullptr : &keys[it->second];
  }
  // The caller makes sure that the path is not there yet. emplace leaves an existing index entry
  // alone, so a duplicate would stand in keys, and be written to the file, yet find would not
  // reach it.
  void add(Key key) {
    index.emplace(key.folded, keys.size());
    keys.push_back(std::move(key));
  }
  // Needed after keys are erased: the positions behind the erased ones shift, and index would
  // point at the wrong entries or past the end.
  void reindex() {
    index.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) index.emplace(keys[i].folded, i);
  }
  Key* find(std::u16string_view path) { return const_cast<Key*>(std::as_const(*this).find(path)); }

  // Whether the key exists itself or through a descendant.
  bool exists(std::u16string_view path) const {
    if (path.empty() || find(path)) return true;
    // The separator belongs to the prefix: with it AB\C does not count as a descendant of A. A
    // file may list A\B without A, and A then exists although find gives null.
    const std::u16string prefix = fold(path) + u"\\";
    for (const Key& k : keys)
      if (k.folded.starts_with(prefix)) return true;
    return false;
  }

  Key& create(std::u16string_view path) {
    // Parents first, so enumeration sees every level.
    for (std::size_t pos = path.find(u'\\'); pos != std::u16string_view::npos; pos = path.find(u'\\', pos + 1)) {
      // For A\B\C this adds A, then A\B, each only if absent; an existing parent keeps its
      // spelling. The reference returned below lasts until keys changes again.
      if (!find(path.substr(0, pos))) add(makeKey(std::u16string(path.substr(0, pos))));
    }
    if (Key* k = find(path)) return *k;
    add(makeKey(std::u16string(path)));
    return keys.back();
  }
};

// The difference matters to modify: missing starts an empty store, while ioError and corrupt stop
// the write, so that a file which could not be read is not overwritten.
enum class LoadResult { ok, missing, ioError, corrupt };

// The document reader: parses the whole file into a JSON document, then checks it. What it accepts, merges
// (a member named twice keeps its first place and its last value) and refuses is the reference.
LoadResult parseDocument(const std::string& bytes, Store& store) {
  Json doc = Json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return LoadResult::corrupt;
  auto format = doc.find("format");
  auto version = doc.find("version");
  auto keys = doc.find("keys");
  // The integer test on version is needed besides the comparison, because the JSON library
  // compares numbers across types and 1.0 would equal 1. Other members of the document are
  // ignored.
  if (format == doc.end() || *format != kFormat || version == doc.end() || !version->is_number_integer() ||
      *version != kVersion || keys == doc.end() || !keys->is_object())
    return LoadResult::corrupt;
  for (const auto& [keyName, values] : keys->items()) {
    if (!values.is_object()) return LoadResult::corrupt;
    std::u16string path;
    DecodeResult decoded = decode(keyName, Encoding::utf8);
    // Two names that fold to the same path, such as A and a, make the file corrupt, since the
    // index could reach only one of them. The root is refused too: values live in named keys only.
    if (decoded.hadErrors || !normaliseKey(decoded.text, path) || path.empty() || store.find(path))
      return LoadResult::corrupt;
    Key key = makeKey(path);
    for (const auto& [valueName, value] : values.items()) {
      DecodeResult name = decode(valueName, Encoding::utf8);
      if (name.hadErrors || !value.is_object()) return LoadResult::corrupt;
      if (findValue(key, name.text)) return LoadResult::corrupt;
      auto type = value.find("type");
      auto data = value.find("data");
      if (type == value.end() || data == value.end()) return LoadResult::corrupt;
      if (*type == "string" && data->is_string()) {
        DecodeResult text = decode(data->get<std::string>(), Encoding::utf8);
        if (text.hadErrors) return LoadResult::corrupt;
        key.values.push_back(makeValue(name.text, text.text));
      } else if (*type == "number" && data->is_number_unsigned() && data->get<std::uint64_t>() <= 0xFFFFFFFFu) {
        // The range test above lets 4294967295 through and stops 4294967296, so the cast drops
        // nothing; negative numbers fail is_number_unsigned.
        key.values.push_back(makeValue(name.text, static_cast<std::uint32_t>(data->get<std::uint64_t>())));
      } else {
        return LoadResult::corrupt;
      }
    }
    store.add(std::move(key));
  }
  return LoadResult::ok;
}

// The quick reader: builds the store straight from the parser's events, without a JSON document. It takes
// only the plain case (each member named once, every value as the layout wants it) and gives up on anything
// else, leaving the verdict to the document reader; what it accepts, it reads as the document reader would.
class QuickReader final : public nlohmann::json_sax<Json> {
 public:
  explicit QuickReader(Store& store) : store_(store) {}

  // Whether the whole file was read and the store is complete.
  bool complete() const { return depth_ == 0 && format_ && version_ && keys_; }

  bool null() override { return scalar(Scalar::other); }
  bool boolean(bool) override { return scalar(Scalar::other); }
  bool number_integer(number_integer_t) override { return scalar(Scalar::other); }
  bool number_unsigned(number_unsigned_t value) override {
    unsigned_ = value;
    return scalar(Scalar::unsignedNumber);
  }
  bool number_float(number_float_t, const string_t&) override { return scalar(Scalar::other); }
  bool string(string_t& value) override {
    text_ = &value;
    return scalar(Scalar::string);
  }
  bool binary(binary_t&) override { return false; }

  // depth_ rises only for objects that belong to the layout. An object under an unknown member is
  // counted in skip_ instead, and depth_ stands still until it closes. Returning false from an
  // event stops the parse, after which parse turns to parseDocument.
  bool start_object(std::size_t) override {
    if (skip_ > 0) return enterSkipped();
    switch (depth_) {
      case 0:
        break;
      case 1:
        if (member_ == Member::other) return enterSkipped();
        if (member_ != Member::keys || keys_) return false;
        keys_ = true;
        break;
      case 2:
        break;  // a key's values
      case 3:
        // Cleared for each value, so that one lacking its type or data cannot borrow that of the
        // value before it.
        type_ = Field::missing;
        data_ = Field::missing;
        break;  // a value
      case 4:
        if (member_ != Member::other) return false;
        return enterSkipped();
      default:
        return false;
    }
    ++depth_;
    return true;
  }

  bool end_object() override {
    if (skip_ > 0) return leaveSkipped();
    switch (depth_) {
      case 3:
        // The key enters the store when it closes, with its values complete and before the next
        // key's name is checked against the store. key() fills key_ anew after this move.
        store_.add(std::move(key_));
        break;
      case 4:
        if (!finishValue()) return false;
        break;
      default:
        break;
    }
    --depth_;
    return true;
  }

  bool start_array(std::size_t) override {
    if (skip_ > 0) return enterSkipped();
    if ((depth_ == 1 || depth_ == 4) && member_ == Member::other) return enterSkipped();
    return false;
  }
  bool end_array() override { return skip_ > 0 && leaveSkipped(); }

  bool key(string_t& name) override {
    if (skip_ > 0) return true;
    switch (depth_) {
      case 1:
        // member_ serves both the file's object and a value's object. That works because a
        // member's name arrives before its contents, so it is set anew before it is read.
        member_ = name == "format" ? Member::format : name == "version" ? Member::version
                  : name == "keys"                                     ? Member::keys
                                                                       : Member::other;
        return true;
      case 2: {
        DecodeResult decoded = decode(name, Encoding::utf8);
        std::u16string path;
        if (decoded.hadErrors || !normaliseKey(decoded.text, path) || path.empty() || store_.find(path)) return false;
        key_ = makeKey(std::move(path));
        names_.clear();
        return true;
      }
      case 3: {
        DecodeResult decoded = decode(name, Encoding::utf8);
        // A set of folded names finds a repeated one without going through the values read so far.
        // Size and size in one key stop the quick reader, and parseDocument then calls the file
        // corrupt.
        if (decoded.hadErrors || !names_.insert(fold(decoded.text)).second) return false;
        valueName_ = std::move(decoded.text);
        return true;
      }
      case 4:
        member_ = name == "type" ? Member::type : name == "data" ? Member::data : Member::other;
        return true;
      default:
        return false;
    }
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  enum class Member { format, version, keys, type, data, other };
  enum class Scalar { string, unsignedNumber, other };
  enum class Field { missing, string, number, unsignedNumber };

  bool enterSkipped() {
    ++skip_;
    return true;
  }
  bool leaveSkipped() {
    --skip_;
    return true;
  }

  bool scalar(Scalar kind) {
    if (skip_ > 0) return true;
    if (depth_ == 1) {
      switch (member_) {
        case Member::format:
          if (format_ || kind != Scalar::string || *text_ != kFormat) return false;
          format_ = true;
          return true;
        case Member::version:
          if (version_ || kind != Scalar::unsignedNumber || unsigned_ != static_cast<unsigned>(kVersion)) return false;
          version_ = true;
          return true;
        case Member::other:
          return true;
        default:
          return false;
      }
    }
    if (depth_ != 4) return false;
    switch (member_) {
      case Member::type:
        if (type_ != Field::missing || kind != Scalar::string) return false;
        type_ = *text_ == "string" ? Field::string : *text_ == "number" ? Field::number : Field::missing;
        return type_ != Field::missing;
      case Member::data:
        if (data_ != Field::missing || kind == Scalar::other) return false;
        if (kind == Scalar::string) {
          // Only kept here, not decoded: "data" may come before "type", so the two are matched in
          // finishValue when the object closes.
          dataText_ = std::move(*text_);
          data_ = Field::string;
        } else {
          data_ = Field::unsignedNumber;
          dataNumber_ = unsigned_;
        }
        return true;
      case Member::other:
        return true;
      default:
        return false;
    }
  }

  // Joins the two members once both are known. An absent one, a disagreement between them or a
  // number above 32 bits returns false; the document reader then decides.
  bool finishValue() {
    if (type_ == Field::string && data_ == Field::string) {
      DecodeResult text = decode(dataText_, Encoding::utf8);
      if (text.hadErrors) return false;
      key_.values.push_back(makeValue(std::move(valueName_), std::move(text.text)));
      return true;
    }
    if (type_ == Field::number && data_ == Field::unsignedNumber && dataNumber_ <= 0xFFFFFFFFu) {
      key_.values.push_back(makeValue(std::move(valueName_), static_cast<std::uint32_t>(dataNumber_)));
      return true;
    }
    return false;
  }

  Store& store_;
  int depth_ = 0;  // 1 in the file's object, 2 in "keys", 3 in a key, 4 in a value
  int skip_ = 0;   // depth inside a member that is not read
  Member member_ = Member::other;
  bool format_ = false, version_ = false, keys_ = false;
  std::string* text_ = nullptr;
  std::uint64_t unsigned_ = 0;
  Key key_;
  std::unordered_set<std::u16string> names_;  // the folded names of key_'s values so far
  std::u16string valueName_;
  Field type_ = Field::missing, data_ = Field::missing;
  std::string dataText_;
  std::uint64_t dataNumber_ = 0;
};

LoadResult parse(const std::string& bytes, Store& store) {
  {
    // The quick reader fills a store of its own. If it gave up halfway with store itself,
    // parseDocument would meet the keys already added and take them for duplicates, calling a good
    // file corrupt.
    Store quick;
    QuickReader reader(quick);
    if (Json::sax_parse(bytes, &reader) && reader.complete()) {
      store = std::move(quick);
      return LoadResult::ok;
    }
  }
  return parseDocument(bytes, store);
}

LoadResult load(const std::filesystem::path& file, Store& store) {
  std::string bytes;
  // 64 << 20 is 67,108,864. registryReadProblem passes the same value, and the two must stay equal
  // for its answer to match what loading does.
  FileResult read = readFile(file, bytes, std::size_t(64) << 20);
  if (!read) return read.errorCode == ENOENT || read.errorCode == ENOTDIR ? LoadResult::missing : LoadResult::ioError;
  Store parsed;
  LoadResult result = parse(bytes, parsed);
  if (result == LoadResult::ok) store = std::move(parsed);
  return result;
}

// The parsed files of this process. A file is parsed again only when it is not the one parsed before: every
// write replaces the file by a new one (new inode), and an edit in place changes its size or times.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // The status-change time moves even when a program sets the modification time back, so an edit
  // of the same length is still noticed.
  timespec changed{};
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

struct ParsedFile {
  FileIdentity identity;
  // Const and shared: a reader keeps the store it got alive after a newer one has taken its place
  // in the map.
  std::shared_ptr<const Store> store;
};

// Guards the map only. It is not held while a file is read and parsed, so two threads may parse
// the same file at once, and the later one to finish leaves its entry.
std::mutex parsedMutex;
std::map<std::filesystem::path, ParsedFile>& parsedFiles() {
  static auto* files = new std::map<std::filesystem::path, ParsedFile>();  // never destroyed: usable at exit
  return *files;
}

bool identify(const std::filesystem::path& file, FileIdentity& out, int& errorCode) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    errorCode = errno;
    return false;
  }
  out = FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// The scope's store as parsed, shared with the other readers of this process.
LoadResult loadShared(const std::filesystem::path& file, std::shared_ptr<const Store>& out) {
  FileIdentity identity;
  int errorCode = 0;
  if (!identify(file, identity, errorCode)) {
    return errorCode == ENOENT || errorCode == ENOTDIR ? LoadResult::missing : LoadResult::ioError;
  }
  {
    std::lock_guard<std::mutex> lock(parsedMutex);
    auto it = parsedFiles().find(file);
    if (it != parsedFiles().end() && it->second.identity == identity) {
      out = it->second.store;
      return LoadResult::ok;
    }
  }
  auto store = std::make_shared<Store>();
  LoadResult result = load(file, *store);
  if (result != LoadResult::ok) return result;
  FileIdentity after;
  // Kept only when the file read is still the one identified (a writer may have replaced it meanwhile).
  if (identify(file, after, errorCode) && after == identity) {
    std::lock_guard<std::mutex> lock(parsedMutex);
    parsedFiles()[file] = ParsedFile{identity, store};
  }
  out = std::move(store);
  return LoadResult::ok;
}

// Appends a member to an object. Names are unique in a store (keys and values by their folded names), so the
// object's own insertion, which looks for the name among the members before it, is not needed: with it the
// store's write took time in the square of its keys.
void appendMember(Json& object, std::string name, Json value) {
  // ordered_json's object is a map class built on a vector of pairs; the cast reaches the vector's
  // own emplace_back, which does not search. This depends on that JSON type, and object must
  // already be a JSON object.
  static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
      .emplace_back(std::move(name), std::move(value));
}

std::string serialise(const Store& store) {
  Json keys = Json::object();
  for (const Key& key : store.keys) {
    Json values = Json::object();
    for (const Value& v : key.values) {
      Json entry = Json::object();
      if (const auto* text = std::get_if<std::u16string>(&v.data)) {
        entry["type"] = "string";
        entry["data"] = toUtf8(*text);
      } else {
        entry["type"] = "number";
        entry["data"] = std::get<std::uint32_t>(v.data);
      }
      appendMember(values, toUtf8(v.name), std::move(entry));
    }
    // Keys and values leave in the order of their vectors, and a key without values is written as
    // an empty object, so it is there after the next load.
    appendMember(keys, toUtf8(key.path), std::move(values));
  }
  Json doc = Json::object();
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["keys"] = std::move(keys);
  return doc.dump(2) + "\n";
}

RegistryStatus statusOf(LoadResult result) {
  switch (result) {
    case LoadResult::ok:
      return RegistryStatus::ok;
    case LoadResult::missing:
      return RegistryStatus::notFound;
    case LoadResult::ioError:
      return RegistryStatus::ioError;
    case LoadResult::corrupt:
      return RegistryStatus::corrupt;
  }
  return RegistryStatus::ioError;
}

// Why the last write of this thread failed (registryLastWriteError).
thread_local std::string gLastWriteError;

// The bound a thread set on its waits for a store's lock (registrySetLockDeadline).
thread_local std::optional<std::chrono::steady_clock::time_point> gLockDeadline;

// What tells whether other writers are taking turns: each write replaces the store's file.
bool sameStoreVersion(const FileIdentity& a, bool hadA, const FileIdentity& b, bool hadB) {
  return hadA == hadB && (!hadA || a == b);
}

// Takes the lock on `lockFd` (the store `file`'s lock), waiting while other writers take turns and at most
// kRegistryLockWaitMs for one holder, or until the thread's deadline.
RegistryStatus waitForLock(int lockFd, const std::filesystem::path& file) {
  using Clock = std::chrono::steady_clock;
  FileIdentity seen;
  int errorCode = 0;
  bool hadSeen = identify(file, seen, errorCode);
  auto bound = Clock::now() + std::chrono::milliseconds(kRegistryLockWaitMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // Tries without blocking, because flock has no time limit of its own. The first try comes
    // before the deadline test, so a free lock is taken even when the deadline has passed.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return RegistryStatus::ok;
    if (errno != EWOULDBLOCK && errno != EINTR) return RegistryStatus::ioError;
    const auto now = Clock::now();
    if (gLockDeadline && now >= *gLockDeadline) return RegistryStatus::busy;
    FileIdentity current;
    const bool hadCurrent = identify(file, current, errorCode);
    // A changed store file shows that the lock went round since the last look, so the wait for one
    // holder starts afresh. The thread's deadline is not moved, and it ends the wait even while
    // writers make progress.
    if (!sameStoreVersion(seen, hadSeen, current, hadCurrent)) {
      seen = current;
      hadSeen = hadCurrent;
      bound = now + std::chrono::milliseconds(kRegistryLockWaitMs);
    } else if (now >= bound) {
      return RegistryStatus::busy;
    }
    auto sleep = std::chrono::duration_cast<Clock::duration>(pause);
    if (gLockDeadline) sleep = std::min(sleep, *gLockDeadline - now);
    std::this_thread::sleep_for(sleep);
    // The sleeps go 1, 2, 4, 8, 16 and then 32 ms: 16 is still below 20 and is doubled, 32 is not.
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

// Runs `change` on the scope's store under the file lock and writes the result when it returns ok.
template <typename Change>
RegistryStatus modify(RegistryScope scope, Change change, bool createMissing) {
  // change works on a private store. With ok that store is written; another status goes back to
  // the caller and the file is left as it was, unless change itself touched it, as
  // registryRemoveIfEmpty does. createMissing is false for deletions, which have nothing to do in
  // a folder that is not there.
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return RegistryStatus::ioError;
  if (createMissing && !ensureDirectory(file.parent_path())) return RegistryStatus::ioError;
  const std::string lockPath = file.string() + ".lock";
  int lockFd = -1;
  struct Unlock {
    int& fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);  // closing drops the flock
    }
  } unlock{lockFd};
  // A store removed while this process waited for its lock took the lock file with it: the lock is only held
  // when the file locked is still the one under the lock's name.
  for (;;) {
    // O_NOFOLLOW makes the open fail on a symbolic link in the lock's place. O_CLOEXEC keeps a
    // program started meanwhile from inheriting the descriptor and with it the lock.
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
      return (errno == ENOENT && !createMissing) ? RegistryStatus::notFound : RegistryStatus::ioError;
    }
    if (const RegistryStatus waited = waitForLock(lockFd, file); waited != RegistryStatus::ok) return waited;
    struct stat locked {}, named {};
    if (::fstat(lockFd, &locked) != 0) return RegistryStatus::ioError;
    // Without this test, a process that waited on the removed lock file could hold that one while
    // another holds the new file of the same name, and both would write. Inode and device together
    // name the file.
    if (::lstat(lockPath.c_str(), &named) == 0 && named.st_ino == locked.st_ino && named.st_dev == locked.st_dev) break;
    ::close(lockFd);
    lockFd = -1;
  }
  Store store;
  // Read anew under the lock, not taken from the parsed files of the process: change alters the
  // store, and those are shared with readers.
  LoadResult loaded = load(file, store);
  if (loaded == LoadResult::ioError || loaded == LoadResult::corrupt) return statusOf(loaded);
  RegistryStatus status = change(store);
  if (status != RegistryStatus::ok) return status;
  const bool machineFile = scope == RegistryScope::machine && !gMachineToUser.load();
  // The machine's file is readable by other users, hence 0644; a redirected machine scope writes
  // the user's file and gives it the user's mode.
  const unsigned mode = machineFile ? 0644 : 0600;
  const FileResult written = writeFileAtomic(file, serialise(store), mode);
  if (!written) {
    gLastWriteError = written.errorText;
    return RegistryStatus::ioError;
  }
  return RegistryStatus::ok;
}

RegistryStatus readOnly(RegistryScope scope, std::shared_ptr<const Store>& store) {
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return RegistryStatus::ioError;
  // Takes no lock: writers replace the file as a whole, so a reader gets the old store or the new
  // one.
  return statusOf(loadShared(file, store));
}

}  // namespace

const char* registryStatusText(RegistryStatus status) {
  switch (status) {
    case RegistryStatus::ok:
      return "ok";
    case RegistryStatus::notFound:
      return "not found";
    case RegistryStatus::wrongType:
      return "value has another type";
    case RegistryStatus::invalidArgument:
      return "invalid key or value name";
    case RegistryStatus::ioError:
      return "settings file cannot be read or written";
    case RegistryStatus::corrupt:
      return "settings file is damaged";
    case RegistryStatus::busy:
      return "settings store is busy (another process holds its lock)";
  }
  return "?";
}

void registrySetLockDeadline(std::chrono::steady_clock::time_point deadline) { gLockDeadline = deadline; }

void registryClearLockDeadline() { gLockDeadline.reset(); }

// Filled where modify fails to write the file and kept until the next such failure; a lock or load
// error leaves it as it was.
std::string registryLastWriteError() { return gLastWriteError; }

std::filesystem::path registryLockFile(RegistryScope scope) {
  const std::filesystem::path file = registryFile(scope);
  return file.empty() ? file : std::filesystem::path(file.string() + ".lock");
}

std::string registryBusyText(RegistryScope scope, std::uint32_t waitedMs) {
  const std::filesystem::path lock = registryLockFile(scope);
  const std::string holder = lockHolderText(lock);
  // Rounds up, so a short wait is not reported as 0 seconds: 1 gives 1, 1000 gives 1, 1001 gives
  // 2.
  const std::uint32_t seconds = (waitedMs + 999) / 1000;
  return "the settings store is busy: " + lock.string() + " is held by " +
         (holder.empty() ? std::string("another process") : holder) + ", which did not let it go within " +
         std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
         "; end that process (or resume it, if it was stopped), and run again";
}

void registryRedirectMachineToUser(bool redirect) { gMachineToUser.store(redirect); }

// Goes through what a write needs, from the folder to the file to its lock, and returns the first
// obstacle as text, or an empty string. It is not a pure question: the folder and the lock file
// are made if absent. It does not take the lock.
std::string registryWriteProblem(RegistryScope scope) {
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return "no settings store (neither FERROLINT_REGISTRY_DIR, XDG_CONFIG_HOME nor HOME is set)";
  const std::filesystem::path folder = file.parent_path();
  if (const std::string problem = folderProblemText(folder); !problem.empty()) {
    return "the settings folder " + folder.string() + " cannot be used: " + problem;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!isDirectory(folder)) {
    return folder.string() + " cannot be made: " + (ec ? ec.message() : std::string("a file is in its way"));
  }
  // The file itself: a link to a file that cannot be written (another user's, a FIFO, a missing folder).
  if (isLinkToAnotherUsersFile(file)) {
    if (const std::string refused = linkWriteRefusal(file); !refused.empty()) {
      return refused + " (nothing is written through a link another user may have planted)";
    }
    std::filesystem::path target;
    resolveLinks(file, target);
    return file.string() + " is a link to " + target.string() +
           (fileExists(target) ? ", a file" : ", which does not exist, in a folder") +
           " of another user (nothing is written through a link into another user's files)";
  }
  if (const std::string problem = unusableFileText(file); !problem.empty()) return file.string() + ": " + problem;
  const std::string lockPath = file.string() + ".lock";
  struct stat named {};
  if (::lstat(lockPath.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    const char* kind = S_ISLNK(named.st_mode) ? "a symbolic link" : S_ISDIR(named.st_mode) ? "a folder" : "no regular file";
    return lockPath + " is " + kind + ", not the store's lock file: remove it, and run again";
  }
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return lockPath + " cannot be opened: " + errnoText(errno);
  ::close(fd);
  // Asked separately because the lock file may have existed before: opening it then proves nothing
  // about making new files in the folder, which replacing the store needs.
  if (::access(folder.c_str(), W_OK) != 0) return folder.string() + " cannot be written: " + errnoText(errno);
  return {};
}

std::string registryReadProblem(RegistryScope scope) {
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return "no settings store (neither FERROLINT_REGISTRY_DIR, XDG_CONFIG_HOME nor HOME is set)";
  std::string bytes;
  const FileResult read = readFile(file, bytes, std::size_t(64) << 20);
  if (!read && (read.errorCode == ENOENT || read.errorCode == ENOTDIR)) {
    // Missing: a store still to be made, unless its folder cannot be one (a file, a FIFO or a device in its place).
    const std::string problem = folderProblemText(file.parent_path());
    if (problem.empty()) return {};
    return "the settings folder " + file.parent_path().string() + " cannot be used: " + problem;
  }
  if (!read) return read.errorText;
  Store store;
  if (parse(bytes, store) != LoadResult::ok) {
    return file.string() + ": " + registryStatusText(RegistryStatus::corrupt) + " (not a settings store that can be read)";
  }
  return {};
}

// Both outcomes of a successful callback return notFound, so that modify does not write the file
// back after it was removed; removed tells them apart. Keys without values do not keep the store.
// Had the lock gone first, another process could lock a new one and write a store that the second
// unlink would then delete.
RegistryStatus registryRemoveIfEmpty(RegistryScope scope, bool& removed) {
  removed = false;
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return RegistryStatus::ioError;
  const std::string lockPath = file.string() + ".lock";
  RegistryStatus status = modify(
      scope,
      [&](Store& store) {
        for (const Key& key : store.keys)
          if (!key.values.empty()) return RegistryStatus::notFound;  // values remain: nothing to write
        // Under the lock: the file first, then the lock (waiters notice it is gone and start over).
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) return RegistryStatus::ioError;
        ::unlink(lockPath.c_str());
        removed = true;
        return RegistryStatus::notFound;  // nothing to write
      },
      false);
  // A notFound without removal means that values remain or that the store's folder is absent; both
  // are answered with ok and removed false.
  if (removed || status == RegistryStatus::notFound) return RegistryStatus::ok;
  return status;
}

std::filesystem::path registryFile(RegistryScope scope) {
  if (scope == RegistryScope::machine && gMachineToUser.load()) scope = RegistryScope::currentUser;
  const char* fileName = scope == RegistryScope::machine ? "machine.json" : "user.json";
  std::string configured = environmentVariable("FERROLINT_REGISTRY_DIR");
  // A relative path is passed over, as if the variable were not set; with /srv/reg the user's file
  // is /srv/reg/user.json.
  if (!configured.empty() && configured[0] == '/') return std::filesystem::path(configured) / fileName;
  if (scope == RegistryScope::machine) return std::filesystem::path("/etc/ferrolint/registry") / fileName;
  std::filesystem::path config = configDirectory();
  if (config.empty()) return {};
  return config / "ferrolint" / "registry" / fileName;
}

RegistryStatus registryRead(RegistryScope scope, std::u16string_view key, std::u16string_view name, RegistryData& out) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  std::shared_ptr<const Store> store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  const Key* k = store->find(path);
  if (!k) return RegistryStatus::notFound;
  const Value* v = findValue(*k, name);
  if (!v) return RegistryStatus::notFound;
  // A copy, as the shared store may be released when this function returns. On failure out is left
  // as it was.
  out = v->data;
  return RegistryStatus::ok;
}

RegistryStatus registryReadString(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                                  std::u16string& out) {
  RegistryData data;
  RegistryStatus status = registryRead(scope, key, name, data);
  if (status != RegistryStatus::ok) return status;
  const auto* text = std::get_if<std::u16string>(&data);
  if (!text) return RegistryStatus::wrongType;
  out = *text;
  return RegistryStatus::ok;
}

RegistryStatus registryReadNumber(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                                  std::uint32_t& out) {
  RegistryData data;
  RegistryStatus status = registryRead(scope, key, name, data);
  if (status != RegistryStatus::ok) return status;
  const auto* number = std::get_if<std::uint32_t>(&data);
  if (!number) return RegistryStatus::wrongType;
  out = *number;
  return RegistryStatus::ok;
}

RegistryStatus registryKeyExists(RegistryScope scope, std::u16string_view key) {
  std::u16string path;
  if (!normaliseKey(key, path)) return RegistryStatus::invalidArgument;
  std::shared_ptr<const Store> store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  // The root is accepted here, but only a store that could be read has one: without a file the
  // status above is already notFound.
  return store->exists(path) ? RegistryStatus::ok : RegistryStatus::notFound;
}

RegistryStatus registryWrite(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                             const RegistryData& data) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  return modify(
      scope,
      [&](Store& store) {
        Key& k = store.create(path);
        if (const Value* v = findValue(k, name)) {
          // Keeps the name's first spelling and its place; the new data may be of the other type.
          // The cast is allowed because k itself is not const.
          const_cast<Value*>(v)->data = data;
          return RegistryStatus::ok;
        }
        k.values.push_back(makeValue(std::u16string(name), data));
        return RegistryStatus::ok;
      },
      true);
}

RegistryStatus registryCreateKey(RegistryScope scope, std::u16string_view key) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  return modify(
      scope,
      [&](Store& store) {
        store.create(path);
        return RegistryStatus::ok;
      },
      true);
}

RegistryStatus registryDeleteValue(RegistryScope scope, std::u16string_view key, std::u16string_view name) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  return modify(
      scope,
      [&](Store& store) {
        Key* k = store.find(path);
        if (!k) return RegistryStatus::notFound;
        const std::u16string folded = fold(name);
        auto it = std::find_if(k->values.begin(), k->values.end(), [&](const Value& v) { return v.folded == folded; });
        if (it == k->values.end()) return RegistryStatus::notFound;
        k->values.erase(it);
        return RegistryStatus::ok;
      },
      false);
}

RegistryStatus registryDeleteKey(RegistryScope scope, std::u16string_view key) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  return modify(
      scope,
      [&](Store& store) {
        const std::u16string folded = fold(path);
        // Deleting A takes A\B and A\B\C along and leaves AB. A key known only through its
        // descendants can be deleted this way too.
        const std::u16string prefix = folded + u"\\";
        const std::size_t before = store.keys.size();
        std::erase_if(store.keys, [&](const Key& k) { return k.folded == folded || k.folded.starts_with(prefix); });
        store.reindex();
        return store.keys.size() == before ? RegistryStatus::notFound : RegistryStatus::ok;
      },
      false);
}

RegistryStatus registryApply(RegistryScope scope, const std::vector<RegistryChange>& changes) {
  // The paths are checked before the lock is taken, so one bad key refuses the whole list. The
  // changes then run in order on one store with a single write at the end, so a later change sees
  // the effect of those before it.
  std::vector<std::u16string> paths;
  for (const RegistryChange& change : changes) {
    std::u16string path;
    if (!normaliseKey(change.key, path) || path.empty()) return RegistryStatus::invalidArgument;
    paths.push_back(std::move(path));
  }
  bool writes = std::any_of(changes.begin(), changes.end(),
                            [](const RegistryChange& c) { return c.kind != RegistryChange::Kind::deleteKey; });
  return modify(
      scope,
      [&](Store& store) {
        // Starts true when something is to be created or set, even if the outcome equals the old
        // store. For deletions alone it turns true with the first key erased.
        bool changed = writes;
        for (std::size_t i = 0; i < changes.size(); ++i) {
          const RegistryChange& change = changes[i];
          const std::u16string& path = paths[i];
          if (change.kind == RegistryChange::Kind::deleteKey) {
            const std::u16string folded = fold(path);
            const std::u16string prefix = folded + u"\\";
            const bool erased = std::erase_if(store.keys, [&](const Key& k) {
                                  return k.folded == folded || k.folded.starts_with(prefix);
                                }) > 0;
            if (erased) store.reindex();
            changed |= erased;
            continue;
          }
          Key& k = store.create(path);
          if (change.kind == RegistryChange::Kind::createKey) continue;
          auto found = std::find_if(k.values.begin(), k.values.end(),
                                    [&](const Value& v) { return sameName(v.name, change.name); });
          if (found != k.values.end()) {
            found->data = change.data;
          } else {
            k.values.push_back(makeValue(change.name, change.data));
          }
        }
        // Deleting an absent key is no failure among other changes; notFound comes back only when
        // nothing at all was there to do, an empty list included.
        return changed ? RegistryStatus::ok : RegistryStatus::notFound;  // nothing to write
      },
      writes);
}

RegistryStatus registryListSubkeys(RegistryScope scope, std::u16string_view key, std::vector<std::u16string>& out) {
  std::u16string path;
  if (!normaliseKey(key, path)) return RegistryStatus::invalidArgument;
  std::shared_ptr<const Store> store;
  RegistryStatus status = readOnly(scope, store);
  // A store not made yet has an empty root, so its listing succeeds with no names; for a named key
  // notFound stands.
  if (status == RegistryStatus::notFound && path.empty()) {
    out.clear();
    return RegistryStatus::ok;
  }
  if (status != RegistryStatus::ok) return status;
  if (!store->exists(path)) return RegistryStatus::notFound;
  const std::u16string prefix = path.empty() ? std::u16string() : fold(path) + u"\\";
  // Each child once, by its folded name (a set: a key of many children is listed in time linear in them).
  std::vector<std::pair<std::u16string, std::u16string>> children;  // folded name, first spelling
  std::unordered_set<std::u16string> seen;
  for (const Key& k : store->keys) {
    if (!k.folded.starts_with(prefix) || k.path.size() == prefix.size()) continue;
    // The prefix was measured on the folded path but cuts the original spelling, which works
    // because folding keeps the length.
    std::u16string_view rest = std::u16string_view(k.path).substr(prefix.size());
    // Listing A, the path A\B\C leaves B\C and so the child B, even if A\B has no entry. Without a
    // further separator the whole rest is the name.
    std::u16string child(rest.substr(0, rest.find(u'\\')));
    std::u16string folded = fold(child);
    if (seen.insert(folded).second) children.emplace_back(std::move(folded), std::move(child));
  }
  std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> names;
  names.reserve(children.size());
  for (auto& child : children) names.push_back(std::move(child.second));
  out = std::move(names);
  return RegistryStatus::ok;
}

RegistryStatus registryListValues(RegistryScope scope, std::u16string_view key, std::vector<RegistryValueInfo>& out) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  std::shared_ptr<const Store> store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  // A key that exists only through a descendant gives ok and an empty list; the lookup below then
  // finds nothing.
  if (!store->exists(path)) return RegistryStatus::notFound;
  out.clear();
  if (const Key* k = store->find(path)) {
    for (const Value& v : k->values) {
      out.push_back(RegistryValueInfo{
          v.name, std::holds_alternative<std::u16string>(v.data) ? RegistryType::string : RegistryType::number});
    }
  }
  return RegistryStatus::ok;
}

}  // namespace ferro::platform
