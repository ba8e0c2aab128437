/*
 * Stores dictionary paths under registered keys and counts how often one command has opened the
 * engine. The first open calls openDictionary and the last close calls closeDictionary; calls
 * between them only move the count. The paths are handed over when openDictionary runs, so one set
 * later waits for the next opening from zero.
 */
#include "engine/dicengine/dictionary_engine_impl.h"

#include "engine/dicengine/dictionary_manager.h"
#include "engine/foundation/exception.h"
#include "platform/codec.h"

namespace zmprf {

bool DictionaryEngineImpl::setDictionaryPath(const std::u16string& key, const std::u16string& path) {
    auto it = paths_.find(key);
    if (it == paths_.end()) return false;
    checkDictionary(key, path);
    it->second = path;
    return true;
}

bool DictionaryEngineImpl::getDictionaryPath(const std::u16string& key, std::u16string& path) const {
    auto it = paths_.find(key);
    if (it == paths_.end()) return false;
    path = it->second;
    return true;
}

void DictionaryEngineImpl::clearDictionaryPaths() {
    for (auto& entry : paths_) entry.second.clear();
}

int32_t DictionaryEngineImpl::open(const std::u16string& commandName) {
    if (useCount_ == 0) {
        // The owner is set before the hook runs, so openDictionary can read it; if the hook
        // throws, the owner is cleared and the count is still 0, so another command can try.
        setOwnerName(commandName);
        try {
            openDictionary(paths_);
        } catch (...) {
            setOwnerName(std::u16string());
            throw;
        }
        useCount_ = 1;
        return useCount_;
    }
    if (commandName == owner_) return ++useCount_;
    throw Exception("zmprf::DictionaryEngineImpl::open", 0, u"別の校正コマンドが使用中");
}

int32_t DictionaryEngineImpl::close() {
    if (useCount_ == 0) return 0;
    if (--useCount_ == 0) {
        closeDictionary();
        setOwnerName(std::u16string());
    }
    return useCount_;
}

bool DictionaryEngineImpl::release() {
    if (manager_ == nullptr) return false;
    // Copies: the call may destroy this engine.
    const std::u16string name = name_;
    const std::u16string owner = owner_;
    return manager_->releaseEngine(name, owner);
}

std::size_t dictionaryPathBytes(const std::u16string& path) { return ferro::platform::cp932ByteLength(path); }

}  // namespace zmprf
