// The part of the dictionary manager that the proofreading core calls: dictionary paths for the facade and
// engines handed to commands. The dictionary manager (engine/dicengine) implements it and the engine's
// composition root hands its maker to the core in EngineServices; tests use doubles.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zmprf {

class DictionaryManager;

// The name under which commands lend the morphological dictionary engine.
inline constexpr char16_t kMorphEngineName[] = u"形態素解析辞書エンジン";
// The name under which commands lend the English spell-check dictionary engine.
inline constexpr char16_t kSpellCheckEngineName[] = u"スペルチェック辞書エンジン";

// The common interface of the six dictionary engines: paths by dictionary key, borrowing by one command at
// a time, and the link back to the manager that lends it. The engines of the dictionary manager derive from
// DictionaryEngineImpl (engine/dicengine/dictionary_engine_impl.h), which implements every operation; the
// bodies here only serve stand-ins that implement `release` alone (core test doubles): such an object
// accepts no dictionary key and cannot be opened or copied.
class DictionaryEngine {
public:
    virtual void setName(const std::u16string& name) { (void)name; }
    virtual const std::u16string& getName() const {
        static const std::u16string none;
        return none;
    }
    virtual void setManager(DictionaryManager* manager) { (void)manager; }
    // True when the engine accepts the key; the engine's dictionary check runs first and may throw.
    virtual bool setDictionaryPath(const std::u16string& key, const std::u16string& path) {
        (void)key, (void)path;
        return false;
    }
    // True with the key's path (possibly empty) when the engine accepts the key; out is untouched otherwise.
    virtual bool getDictionaryPath(const std::u16string& key, std::u16string& path) const {
        (void)key, (void)path;
        return false;
    }
    virtual void clearDictionaryPaths() {}
    // Opens the engine for a command (or counts one more use by the same command); the new use count.
    virtual int32_t open(const std::u16string& commandName) {
        (void)commandName;
        throw std::logic_error("not an engine of the dictionary manager");
    }
    // One use fewer; at 0 the dictionaries are closed. The new use count.
    virtual int32_t close() { return 0; }
    // A new engine of the same class and settings, owned by the caller.
    virtual DictionaryEngine* clone() const { throw std::logic_error("not an engine of the dictionary manager"); }
    // Gives the engine back to its container; true when a container took it back (the caller must not
    // touch the engine again: it may be destroyed).
    virtual bool release() = 0;
    virtual ~DictionaryEngine() = default;
};

// The mode of the morphological engine as rules ask it (the engine's query interface derives from this):
// 0 until dictionaries are opened, 2 for a system dictionary of the normal command's kind, else 1.
class MorphEngineMode {
public:
    virtual uint32_t getDictionaryKind() = 0;
    virtual ~MorphEngineMode() = default;
};

class DictionaryService {
public:
    virtual ~DictionaryService() = default;
    // Raises zmprf::Exception (code 3, "不適切な辞書ファイルID…") for an identifier no engine owns.
    virtual void setPath(int id, const std::u16string& path) = 0;
    virtual void getPath(int id, std::u16string& path) = 0;
    virtual void clearPath() = 0;
    // The engine of that name, acquired for the command; an unknown name raises zmprf::Exception (code 3).
    virtual DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& commandName) = 0;
};

}  // namespace zmprf
