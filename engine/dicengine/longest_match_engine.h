// The longest-match engine "最長一致検索辞書エンジン": finds the longest changed name at a point of the text
// through the changed-names library (dunmere), whose engine object it creates, drives and destroys. One
// dictionary key, "名称変更システム辞書".
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/name_search.h"
#include "engine/dicengine/dictionary_engine_impl.h"

namespace zmprf {

inline constexpr char16_t kNameChangeDictionaryKey[] = u"名称変更システム辞書";

// The LongestMatchException code of a changed-names library failure code.
int32_t toLongestMatchErrorCode(int32_t daCode);

class LongestMatchDicEngine : public LongestMatcher, public DictionaryEngineImpl {
public:
    LongestMatchDicEngine();
    ~LongestMatchDicEngine() override;
    LongestMatchDicEngine& operator=(const LongestMatchDicEngine&) = delete;

    // 0 without an outside engine (after terminate); a library failure: LongestMatchException.
    int32_t search(const char16_t* text, dunmere::NameChangeData& result) override;

    DictionaryEngine* clone() const override;
    void initialize() override;
    // Closes an open dictionary, then deletes the outside engine.
    void terminate() override;
    // Opens the path of "名称変更システム辞書"; a refusal is raised as LongestMatchException.
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    // Path over 256 ANSI bytes: code 2. Otherwise the file is opened and closed again to test it.
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    // The outside engine (null after terminate); for tests.
    dunmere::DaEngine* daEngine() const { return daEngine_; }

private:
    LongestMatchDicEngine(const LongestMatchDicEngine& other);
    void closeOpenDictionary();

    dunmere::DaEngine* daEngine_ = nullptr;
};

}  // namespace zmprf
