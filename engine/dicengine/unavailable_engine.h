// The engine that holds the place of a dictionary engine not built yet, so that the manager keeps its six
// containers in their fixed order. It accepts no dictionary key and refuses to be opened: a command that
// borrows it fails instead of running checks that find nothing.
#pragma once

#include <string>

#include "engine/dicengine/dictionary_engine_impl.h"

namespace zmprf {

class UnavailableDictionaryEngine : public DictionaryEngineImpl {
public:
    explicit UnavailableDictionaryEngine(std::u16string engineName) : engineName_(std::move(engineName)) {}

    DictionaryEngine* clone() const override { return new UnavailableDictionaryEngine(*this); }
    void initialize() override {}
    void terminate() override {}
    // zmprf::Exception code 1 "辞書エンジン(%s)は利用できません".
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override {}
    // Never reached: the engine registers no key.
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

private:
    UnavailableDictionaryEngine(const UnavailableDictionaryEngine&) = default;

    std::u16string engineName_;
};

}  // namespace zmprf
