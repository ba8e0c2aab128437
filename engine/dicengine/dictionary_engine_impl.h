// The shared half of every dictionary engine: its name, its dictionary paths by key, the command that uses
// it with a use count, and the link back to the dictionary manager. Each engine supplies the hooks that
// open, close and check its dictionaries and make a copy of itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/dictionary_service.h"

namespace zmprf {

class DictionaryEngineImpl : public DictionaryEngine {
public:
    using PathTable = std::map<std::u16string, std::u16string>;

    void setName(const std::u16string& name) override { name_ = name; }
    const std::u16string& getName() const override { return name_; }
    void setManager(DictionaryManager* manager) override { manager_ = manager; }
    // False for a key the engine did not register; else checkDictionary first (its exception leaves the
    // old path), then the path is stored.
    bool setDictionaryPath(const std::u16string& key, const std::u16string& path) override;
    bool getDictionaryPath(const std::u16string& key, std::u16string& path) const override;
    void clearDictionaryPaths() override;
    // Use count 0: owner = the command, openDictionary, count 1. The same command again: count + 1. Another
    // command while in use: zmprf::Exception code 0 "別の校正コマンドが使用中", nothing changes.
    int32_t open(const std::u16string& commandName) override;
    // Count - 1; at 0 closeDictionary and an empty owner. 0 and nothing done when not open.
    int32_t close() override;
    // Ends the owner's borrowing in the manager; true when this was its last use (the engine is gone).
    bool release() override;

    virtual void setOwnerName(const std::u16string& name) { owner_ = name; }
    virtual void initialize() = 0;
    virtual void terminate() = 0;
    virtual void openDictionary(const PathTable& paths) = 0;
    virtual void closeDictionary() = 0;
    // Throws the engine's exception when the file is not acceptable for the key.
    virtual void checkDictionary(const std::u16string& key, const std::u16string& path) = 0;

    const std::u16string& getOwnerName() const { return owner_; }
    int32_t useCount() const { return useCount_; }
    DictionaryManager* getManager() const { return manager_; }
    const PathTable& paths() const { return paths_; }

protected:
    DictionaryEngineImpl() = default;
    // A copy for clone: name, paths and manager; empty owner and a use count of 0.
    DictionaryEngineImpl(const DictionaryEngineImpl& other)
        : DictionaryEngine(), name_(other.name_), paths_(other.paths_), manager_(other.manager_) {}
    DictionaryEngineImpl& operator=(const DictionaryEngineImpl&) = delete;

    // Adds the key with an empty path; a key already there keeps its path.
    void registerDictionaryKey(const std::u16string& key) { paths_.emplace(key, std::u16string()); }

private:
    std::u16string owner_;
    std::u16string name_;
    PathTable paths_;
    DictionaryManager* manager_ = nullptr;
    int32_t useCount_ = 0;
};

// The longest path, in CP932 bytes, that the engines accept.
inline constexpr std::size_t kMaxDictionaryPathBytes = 256;
// The CP932 byte length of a path (the measure of the engines' path-length rule).
std::size_t dictionaryPathBytes(const std::u16string& path);

}  // namespace zmprf
