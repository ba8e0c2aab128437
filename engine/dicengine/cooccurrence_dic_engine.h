// The co-occurrence engine "共起用例辞書エンジン": configures the co-occurrence example dictionaries (one
// system dictionary, up to nine extension dictionaries and one user dictionary), checks them, opens them as
// one set in the co-occurrence library through KyokiDicManager and answers the homophone rule's queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/cooccurrence_getter.h"
#include "engine/dicengine/dictionary_engine_impl.h"
#include "engine/dicengine/kyoki_dic_manager.h"

namespace zmprf {

inline constexpr char16_t kCoOccurrenceSystemKey[] = u"共起用例システム辞書";
inline constexpr char16_t kCoOccurrenceUserKey[] = u"共起用例ユーザー辞書";
// The extension keys "共起用例拡張辞書１" to "共起用例拡張辞書９" (full-width digits).
std::u16string coOccurrenceExtensionKey(int number);

class CoOccurrenceDicEngine : public CoOccurrenceGetter, public DictionaryEngineImpl {
public:
    CoOccurrenceDicEngine();
    ~CoOccurrenceDicEngine() override;
    CoOccurrenceDicEngine& operator=(const CoOccurrenceDicEngine&) = delete;

    bool findWord(KelvisRequest* request) override;
    bool nextWordEntry(KelvisRequest* request, bool first) override;
    bool nextCooccurrence(KelvisRequest* request, const void* second, const void* third, bool first) override;

    DictionaryEngine* clone() const override;
    void initialize() override;
    void terminate() override;
    // Checks the system and extension dictionaries (codes of CheckDic; 20 without a system dictionary; 15
    // when two name one file), drops a user dictionary that is not one, and starts the library over the set.
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    // An empty path is accepted for every key (it leaves the dictionary out). Otherwise: over 256 ANSI bytes
    // code 2; a file that is not a dictionary of the key's kind: the code of CheckDic.
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    KyokiDicManager* manager() const { return manager_.get(); }

private:
    CoOccurrenceDicEngine(const CoOccurrenceDicEngine& other);

    std::unique_ptr<KyokiDicManager> manager_;
};

}  // namespace zmprf
