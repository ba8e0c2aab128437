// The dictionary manager: one container per engine name, each holding a prototype engine that carries the
// dictionary paths, and lending each command its own opened copy of the prototype.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/cooccurrence_getter.h"
#include "engine/core/dictionary_service.h"
#include "engine/core/name_search.h"
#include "engine/core/numeral_reader.h"
#include "engine/core/rule_match.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/foundation/factory.h"

namespace zmprf {

// The six engine names, in the order the manager creates its containers (kMorphEngineName first;
// kCoOccurrenceEngineName, kLongestMatchEngineName, kRuleMatchEngineName and kAddressSearchEngineName are declared
// with their query interfaces).
inline constexpr const char16_t* kDictionaryEngineNames[6] = {
    kMorphEngineName,     kCoOccurrenceEngineName, kLongestMatchEngineName,
    kRuleMatchEngineName, kSpellCheckEngineName,   kAddressSearchEngineName,
};

// Creators of dictionary engines by name. Registering a name again keeps the first creator.
class DictionaryEngineFactoryImpl : public Factory<DictionaryEngine, std::u16string> {
public:
    static DictionaryEngineFactoryImpl& instance();

protected:
    void registerCreators() override;

private:
    DictionaryEngineFactoryImpl() { registerCreators(); }
};

class DictionaryContainer {
public:
    // The copy lent to one command and the borrowings it has not given back.
    class EngineManager {
    public:
        explicit EngineManager(DictionaryEngine* engine) : engine(engine) {}
        ~EngineManager() { delete engine; }
        EngineManager(const EngineManager&) = delete;
        EngineManager& operator=(const EngineManager&) = delete;

        DictionaryEngine* engine;
        int32_t count = 1;
    };

    // Creates the prototype through the factory (an unregistered name raises the factory's "Unknown Type").
    DictionaryContainer(const std::u16string& name, DictionaryManager* manager);
    ~DictionaryContainer();
    DictionaryContainer(const DictionaryContainer&) = delete;
    DictionaryContainer& operator=(const DictionaryContainer&) = delete;

    // The command's copy: the one it holds (opened once more), else a new copy opened for it. A copy that
    // fails to open is destroyed and the exception passes.
    DictionaryEngine* getEngine(const std::u16string& commandName);
    // One borrowing given back; true when it was the last and the copy is destroyed.
    bool releaseEngine(const std::u16string& commandName);
    bool getPath(const std::u16string& key, std::u16string& path) const;
    bool setPath(const std::u16string& key, const std::u16string& path);
    void clearPath();

    const std::u16string& name() const { return name_; }
    DictionaryEngine& prototype() const { return *prototype_; }
    // The copy lent to a command, or null.
    DictionaryEngine* lentEngine(const std::u16string& commandName) const;

private:
    std::u16string name_;
    counted_ptr<DictionaryEngine> prototype_;
    std::map<std::u16string, counted_ptr<EngineManager>> lent_;
};

// Also the dictionary service of the proofreading core: paths by dictionary-file identifier go to the key
// of that identifier.
class DictionaryManager : public DictionaryService {
public:
    // Creates the six containers; an exception of a container (the analyser's set-up) passes. The
    // morphological engine joins numerals, and the rule-matching engine writes numeral-conversion candidates,
    // with readers of the given maker (empty: no joining, no such candidates).
    explicit DictionaryManager(NumeralReaderCreator numerals = {});
    ~DictionaryManager() override;
    DictionaryManager(const DictionaryManager&) = delete;
    DictionaryManager& operator=(const DictionaryManager&) = delete;

    void init();
    // Unknown engine name: zmprf::Exception code 3 "未知の辞書エンジンID(%s)".
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& commandName) override;
    // No engine knows the key: zmprf::Exception code 3 "不適切な辞書ファイルID(key)".
    void getPath(const std::u16string& key, std::u16string& path);
    // A reserved device file name: FilePathException code 2 before any engine sees the path.
    void setPath(const std::u16string& key, const std::u16string& path);
    void clearPath() override;
    DictionaryContainer* findContainer(const std::u16string& engineName) const;
    bool releaseEngine(const std::u16string& engineName, const std::u16string& commandName);

    // The core's identifiers (1 to 44) name the keys of the identifier table.
    void setPath(int id, const std::u16string& path) override;
    void getPath(int id, std::u16string& path) override;

    const std::vector<counted_ptr<DictionaryContainer>>& containers() const { return containers_; }

private:
    std::vector<counted_ptr<DictionaryContainer>> containers_;
};

}  // namespace zmprf
