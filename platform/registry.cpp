#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace ferro::platform {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "ferrolint-registry";
constexpr int kVersion = 1;

std::u16string fold(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c < 0xD800 || c > 0xDFFF) c = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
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

struct Value {
  std::u16string name;
  RegistryData data;
};

struct Key {
  std::u16string path;
  std::vector<Value> values;
};

struct Store {
  std::vector<Key> keys;

  Key* find(std::u16string_view path) {
    for (Key& k : keys)
      if (sameName(k.path, path)) return &k;
    return nullptr;
  }

  // Whether the key exists itself or through a descendant.
  bool exists(std::u16string_view path) {
    if (path.empty() || find(path)) return true;
    const std::u16string prefix = fold(path) + u"\\";
    for (const Key& k : keys)
      if (fold(k.path).starts_with(prefix)) return true;
    return false;
  }

  Key& create(std::u16string_view path) {
    // Parents first, so enumeration sees every level.
    for (std::size_t pos = path.find(u'\\'); pos != std::u16string_view::npos; pos = path.find(u'\\', pos + 1)) {
      if (!find(path.substr(0, pos))) keys.push_back(Key{std::u16string(path.substr(0, pos)), {}});
    }
    if (Key* k = find(path)) return *k;
    keys.push_back(Key{std::u16string(path), {}});
    return keys.back();
  }
};

enum class LoadResult { ok, missing, ioError, corrupt };

LoadResult parse(const std::string& bytes, Store& store) {
  Json doc = Json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return LoadResult::corrupt;
  auto format = doc.find("format");
  auto version = doc.find("version");
  auto keys = doc.find("keys");
  if (format == doc.end() || *format != kFormat || version == doc.end() || !version->is_number_integer() ||
      *version != kVersion || keys == doc.end() || !keys->is_object())
    return LoadResult::corrupt;
  for (const auto& [keyName, values] : keys->items()) {
    if (!values.is_object()) return LoadResult::corrupt;
    std::u16string path;
    DecodeResult decoded = decode(keyName, Encoding::utf8);
    if (decoded.hadErrors || !normaliseKey(decoded.text, path) || path.empty() || store.find(path))
      return LoadResult::corrupt;
    Key key{path, {}};
    for (const auto& [valueName, value] : values.items()) {
      DecodeResult name = decode(valueName, Encoding::utf8);
      if (name.hadErrors || !value.is_object()) return LoadResult::corrupt;
      for (const Value& v : key.values)
        if (sameName(v.name, name.text)) return LoadResult::corrupt;
      auto type = value.find("type");
      auto data = value.find("data");
      if (type == value.end() || data == value.end()) return LoadResult::corrupt;
      if (*type == "string" && data->is_string()) {
        DecodeResult text = decode(data->get<std::string>(), Encoding::utf8);
        if (text.hadErrors) return LoadResult::corrupt;
        key.values.push_back(Value{name.text, text.text});
      } else if (*type == "number" && data->is_number_unsigned() && data->get<std::uint64_t>() <= 0xFFFFFFFFu) {
        key.values.push_back(Value{name.text, static_cast<std::uint32_t>(data->get<std::uint64_t>())});
      } else {
        return LoadResult::corrupt;
      }
    }
    store.keys.push_back(std::move(key));
  }
  return LoadResult::ok;
}

LoadResult load(const std::filesystem::path& file, Store& store) {
  std::string bytes;
  FileResult read = readFile(file, bytes, std::size_t(64) << 20);
  if (!read) return read.errorCode == ENOENT || read.errorCode == ENOTDIR ? LoadResult::missing : LoadResult::ioError;
  Store parsed;
  LoadResult result = parse(bytes, parsed);
  if (result == LoadResult::ok) store = std::move(parsed);
  return result;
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
      values[toUtf8(v.name)] = std::move(entry);
    }
    keys[toUtf8(key.path)] = std::move(values);
  }
  Json doc = Json::object();
  doc["format"] = kFormat;
  doc["version"] = kVersion;
  doc["keys"] = std::move(keys);
  return doc.dump(2) + "\n";
}

RegistryStatus statusOf(LoadResult result) {
  switch (result) {
    case LoadResult::ok: return RegistryStatus::ok;
    case LoadResult::missing: return RegistryStatus::notFound;
    case LoadResult::ioError: return RegistryStatus::ioError;
    case LoadResult::corrupt: return RegistryStatus::corrupt;
  }
  return RegistryStatus::ioError;
}

// Runs `change` on the scope's store under the file lock and writes the result when it returns ok.
template <typename Change>
RegistryStatus modify(RegistryScope scope, Change change, bool createMissing) {
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return RegistryStatus::ioError;
  if (createMissing && !ensureDirectory(file.parent_path())) return RegistryStatus::ioError;
  const std::string lockPath = file.string() + ".lock";
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) {
    return (errno == ENOENT && !createMissing) ? RegistryStatus::notFound : RegistryStatus::ioError;
  }
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }  // closing drops the flock
  } unlock{lockFd};
  while (::flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) return RegistryStatus::ioError;
  }
  Store store;
  LoadResult loaded = load(file, store);
  if (loaded == LoadResult::ioError || loaded == LoadResult::corrupt) return statusOf(loaded);
  RegistryStatus status = change(store);
  if (status != RegistryStatus::ok) return status;
  const unsigned mode = scope == RegistryScope::machine ? 0644 : 0600;
  return writeFileAtomic(file, serialise(store), mode) ? RegistryStatus::ok : RegistryStatus::ioError;
}

RegistryStatus readOnly(RegistryScope scope, Store& store) {
  const std::filesystem::path file = registryFile(scope);
  if (file.empty()) return RegistryStatus::ioError;
  return statusOf(load(file, store));
}

}  // namespace

const char* registryStatusText(RegistryStatus status) {
  switch (status) {
    case RegistryStatus::ok: return "ok";
    case RegistryStatus::notFound: return "not found";
    case RegistryStatus::wrongType: return "value has another type";
    case RegistryStatus::invalidArgument: return "invalid key or value name";
    case RegistryStatus::ioError: return "settings file cannot be read or written";
    case RegistryStatus::corrupt: return "settings file is damaged";
  }
  return "?";
}

std::filesystem::path registryFile(RegistryScope scope) {
  const char* fileName = scope == RegistryScope::machine ? "machine.json" : "user.json";
  std::string configured = environmentVariable("FERROLINT_REGISTRY_DIR");
  if (!configured.empty() && configured[0] == '/') return std::filesystem::path(configured) / fileName;
  if (scope == RegistryScope::machine) return std::filesystem::path("/etc/ferrolint/registry") / fileName;
  std::filesystem::path config = configDirectory();
  if (config.empty()) return {};
  return config / "ferrolint" / "registry" / fileName;
}

RegistryStatus registryRead(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                            RegistryData& out) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  Store store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  Key* k = store.find(path);
  if (!k) return RegistryStatus::notFound;
  for (const Value& v : k->values) {
    if (sameName(v.name, name)) {
      out = v.data;
      return RegistryStatus::ok;
    }
  }
  return RegistryStatus::notFound;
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
  Store store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  return store.exists(path) ? RegistryStatus::ok : RegistryStatus::notFound;
}

RegistryStatus registryWrite(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                             const RegistryData& data) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  return modify(
      scope,
      [&](Store& store) {
        Key& k = store.create(path);
        for (Value& v : k.values) {
          if (sameName(v.name, name)) {
            v.data = data;
            return RegistryStatus::ok;
          }
        }
        k.values.push_back(Value{std::u16string(name), data});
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
        auto it = std::find_if(k->values.begin(), k->values.end(),
                               [&](const Value& v) { return sameName(v.name, name); });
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
        const std::u16string prefix = folded + u"\\";
        const std::size_t before = store.keys.size();
        std::erase_if(store.keys, [&](const Key& k) {
          std::u16string f = fold(k.path);
          return f == folded || f.starts_with(prefix);
        });
        return store.keys.size() == before ? RegistryStatus::notFound : RegistryStatus::ok;
      },
      false);
}

RegistryStatus registryApply(RegistryScope scope, const std::vector<RegistryChange>& changes) {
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
        bool changed = writes;
        for (std::size_t i = 0; i < changes.size(); ++i) {
          const RegistryChange& change = changes[i];
          const std::u16string& path = paths[i];
          if (change.kind == RegistryChange::Kind::deleteKey) {
            const std::u16string folded = fold(path);
            const std::u16string prefix = folded + u"\\";
            changed |= std::erase_if(store.keys, [&](const Key& k) {
              std::u16string f = fold(k.path);
              return f == folded || f.starts_with(prefix);
            }) > 0;
            continue;
          }
          Key& k = store.create(path);
          if (change.kind == RegistryChange::Kind::createKey) continue;
          auto found = std::find_if(k.values.begin(), k.values.end(),
                                    [&](const Value& v) { return sameName(v.name, change.name); });
          if (found != k.values.end()) {
            found->data = change.data;
          } else {
            k.values.push_back(Value{change.name, change.data});
          }
        }
        return changed ? RegistryStatus::ok : RegistryStatus::notFound;  // nothing to write
      },
      writes);
}

RegistryStatus registryListSubkeys(RegistryScope scope, std::u16string_view key, std::vector<std::u16string>& out) {
  std::u16string path;
  if (!normaliseKey(key, path)) return RegistryStatus::invalidArgument;
  Store store;
  RegistryStatus status = readOnly(scope, store);
  if (status == RegistryStatus::notFound && path.empty()) {
    out.clear();
    return RegistryStatus::ok;
  }
  if (status != RegistryStatus::ok) return status;
  if (!store.exists(path)) return RegistryStatus::notFound;
  const std::u16string prefix = path.empty() ? std::u16string() : fold(path) + u"\\";
  std::vector<std::u16string> names;
  for (const Key& k : store.keys) {
    if (!fold(k.path).starts_with(prefix) || k.path.size() == prefix.size()) continue;
    std::u16string_view rest = std::u16string_view(k.path).substr(prefix.size());
    std::u16string child(rest.substr(0, rest.find(u'\\')));
    if (std::none_of(names.begin(), names.end(), [&](const std::u16string& n) { return sameName(n, child); }))
      names.push_back(std::move(child));
  }
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return fold(a) < fold(b); });
  out = std::move(names);
  return RegistryStatus::ok;
}

RegistryStatus registryListValues(RegistryScope scope, std::u16string_view key, std::vector<RegistryValueInfo>& out) {
  std::u16string path;
  if (!normaliseKey(key, path) || path.empty()) return RegistryStatus::invalidArgument;
  Store store;
  RegistryStatus status = readOnly(scope, store);
  if (status != RegistryStatus::ok) return status;
  if (!store.exists(path)) return RegistryStatus::notFound;
  out.clear();
  if (Key* k = store.find(path)) {
    for (const Value& v : k->values) {
      out.push_back(RegistryValueInfo{
          v.name, std::holds_alternative<std::u16string>(v.data) ? RegistryType::string : RegistryType::number});
    }
  }
  return RegistryStatus::ok;
}

}  // namespace ferro::platform
