// Settings store standing in for the Windows registry.
//
// Two scopes: the machine and the current user. Keys are paths separated by '\' such as
// u"Software\\Velmora\\Ferrolint"; key and value names compare without regard to case (their first spelling is
// kept for enumeration). A value is a string or an unsigned 32-bit number.
//
// Each scope is one JSON file, human-readable and editable (only a regular file is read: a FIFO, a device or a
// folder under the name is a file that cannot be read, answered at once):
//   machine: $FERROLINT_REGISTRY_DIR/machine.json, else /etc/ferrolint/registry/machine.json
//   user:    $FERROLINT_REGISTRY_DIR/user.json,    else $XDG_CONFIG_HOME/ferrolint/registry/user.json
//                                                   (or ~/.config/ferrolint/registry/user.json)
// File layout:
//   { "format": "ferrolint-registry", "version": 1,
//     "keys": { "Software\\Velmora\\Ferrolint": { "log": { "type": "number", "data": 1 },
//                                                 "ClientID4": { "type": "string", "data": "..." } } } }
// Writes hold a lock on "<file>.lock" across read-modify-write and replace the file atomically (temporary
// file in the same folder, then rename), so readers never see half a file and concurrent writers lose nothing.
// A write waits for the lock while other writers take turns (the file changes), and at most
// kRegistryLockWaitMs for one holder that keeps it (a program stopped with Ctrl-Z, a script's flock): then it
// answers RegistryStatus::busy. registrySetLockDeadline bounds the waits of a thread by a time of its own.
// A file that cannot be parsed is reported as RegistryStatus::corrupt and is never overwritten.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ferro::platform {

enum class RegistryScope { machine, currentUser };

enum class RegistryStatus {
  ok,
  notFound,         // the key or value does not exist (or the scope's file does not exist yet)
  wrongType,        // the value exists with another type
  invalidArgument,  // empty or malformed key path or value name
  ioError,          // the file could not be read or written (permissions, disk)
  corrupt,          // the file exists but is not a valid registry file
  busy,             // another process held the store's lock for the whole wait
};

// How long a write waits for a store's lock that one other process keeps (the wait starts again whenever the
// store changes meanwhile, so a queue of writers that moves is never busy).
inline constexpr std::uint32_t kRegistryLockWaitMs = 10000;

const char* registryStatusText(RegistryStatus status);

enum class RegistryType { string, number };

using RegistryData = std::variant<std::u16string, std::uint32_t>;

struct RegistryValueInfo {
  std::u16string name;
  RegistryType type = RegistryType::string;
};

// The file that holds a scope (see above for the environment variables consulted on every call).
std::filesystem::path registryFile(RegistryScope scope);

// From this call on, every call of this process for the machine scope reads and writes the current user's store
// instead (a user's own installation registers its component servers there); false ends the redirection.
void registryRedirectMachineToUser(bool redirect);

// Removes the scope's file, with its lock, when no key of it holds a value; `removed` tells whether it did.
// ok also when the file does not exist or still holds values.
RegistryStatus registryRemoveIfEmpty(RegistryScope scope, bool& removed);

// Why a change of the scope's store could not be made, for messages ("…/user.json.lock is a folder, not the
// store's lock file: remove it"; "…/registry cannot be made: Permission denied"); empty when its folder and lock
// can be had. Makes the folder and the lock file when they are missing, as a change would.
std::string registryWriteProblem(RegistryScope scope);

// From this call on, every wait of the calling thread for a store's lock ends at `deadline` at the latest (a
// request that must answer within its own bound); registryClearLockDeadline goes back to the usual wait.
void registrySetLockDeadline(std::chrono::steady_clock::time_point deadline);
void registryClearLockDeadline();

// Why the last write of a store's file by the calling thread failed ("cannot write …/user.json: File too large");
// empty when none did.
std::string registryLastWriteError();

// The lock file of the scope's store ("…/user.json.lock").
std::filesystem::path registryLockFile(RegistryScope scope);

// Why a change found the store busy, for messages: "the settings store is busy: …/user.json.lock is held by
// process 1234 (ferrolint-register), which did not let it go within 10 seconds; end that process (or resume it,
// if it was stopped), and run again". `waitedMs` is the wait that passed.
std::string registryBusyText(RegistryScope scope, std::uint32_t waitedMs);

// Why the scope's file cannot be read, for messages: "cannot read …/user.json: it is a FIFO, not a regular file"
// (a file that is not a regular file is never waited on), "…/user.json: settings file is damaged (…)"; empty when
// it can be read or does not exist.
std::string registryReadProblem(RegistryScope scope);

// Reads. `out` is changed only on ok.
RegistryStatus registryRead(RegistryScope scope, std::u16string_view key, std::u16string_view name, RegistryData& out);
RegistryStatus registryReadString(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                                  std::u16string& out);
RegistryStatus registryReadNumber(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                                  std::uint32_t& out);

// Whether the key exists (ok) or not (notFound).
RegistryStatus registryKeyExists(RegistryScope scope, std::u16string_view key);

// Writes a value, creating the key and its parents as needed; an existing value of any type is replaced.
RegistryStatus registryWrite(RegistryScope scope, std::u16string_view key, std::u16string_view name,
                             const RegistryData& data);

// Creates a key (and its parents) without values; ok when it already exists.
RegistryStatus registryCreateKey(RegistryScope scope, std::u16string_view key);

// Deletes one value; notFound when it does not exist.
RegistryStatus registryDeleteValue(RegistryScope scope, std::u16string_view key, std::u16string_view name);

// Deletes a key with all its values and subkeys; notFound when it does not exist.
RegistryStatus registryDeleteKey(RegistryScope scope, std::u16string_view key);

// A group of changes made as one: other processes see the store before or after all of them, never in between
// (registration replaces a class's entries without a moment in which they are missing). Applied in order under
// the write lock and written atomically. notFound when the changes only remove keys and none existed.
struct RegistryChange {
  enum class Kind { write, createKey, deleteKey };
  Kind kind = Kind::write;
  std::u16string key;
  std::u16string name;  // write only
  RegistryData data;    // write only
};
RegistryStatus registryApply(RegistryScope scope, const std::vector<RegistryChange>& changes);

// Direct subkey names (last path element, first spelling), sorted without regard to case.
RegistryStatus registryListSubkeys(RegistryScope scope, std::u16string_view key, std::vector<std::u16string>& out);

// Values of a key in the order they were first written.
RegistryStatus registryListValues(RegistryScope scope, std::u16string_view key, std::vector<RegistryValueInfo>& out);

}  // namespace ferro::platform
