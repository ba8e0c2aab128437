/*
 * Creates one container per engine name and routes paths and borrowings to them. A path goes to
 * the first container whose prototype knows the key; getDictionary clones the named container's
 * prototype for the command, opens the copy and lends it, and releaseEngine closes it and destroys
 * it after the last borrowing. Paths therefore have to be set before a command borrows, because
 * later changes reach only the prototype. The containers own the engines, so the pointers handed
 * out are valid only until the last release or the end of the manager.
 */
#include "engine/dicengine/dictionary_manager.h"

#include "engine/core/command_manager.h"
#include "engine/core/construction_analyzer.h"
#include "engine/dicengine/address_search_engine.h"
#include "engine/dicengine/cooccurrence_dic_engine.h"
#include "engine/dicengine/longest_match_engine.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/dicengine/rule_match_engine.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/dicengine/spell_check_dictionary_engine.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/path_utils.h"
#include "engine/foundation/result_codes.h"

namespace zmprf {

namespace {

DictionaryEngine* createMorphEngine() { return new MorphDictionaryEngine; }
DictionaryEngine* createLongestMatchEngine() { return new LongestMatchDicEngine; }
DictionaryEngine* createAddressSearchEngine() { return new AddressSearchEngine; }
DictionaryEngine* createRuleMatchEngine() { return new RuleMatchDicEngine; }
DictionaryEngine* createCoOccurrenceEngine() { return new CoOccurrenceDicEngine; }

std::u16string invalidKeyMessage(const std::u16string& key) {
    return formatString(u"%s(%s)", u"不適切な辞書ファイルID", key);
}

}  // namespace

DictionaryEngineFactoryImpl& DictionaryEngineFactoryImpl::instance() {
    static DictionaryEngineFactoryImpl factory;
    return factory;
}

// Runs from the factory's constructor, so every name in kDictionaryEngineNames has a creator
// before the first create call.
void DictionaryEngineFactoryImpl::registerCreators() {
    registerCreator(kMorphEngineName, createMorphEngine);
    registerCreator(kLongestMatchEngineName, createLongestMatchEngine);
    registerCreator(kAddressSearchEngineName, createAddressSearchEngine);
    registerCreator(kSpellCheckEngineName, createSpellCheckEngine);
    registerCreator(kRuleMatchEngineName, createRuleMatchEngine);
    registerCreator(kCoOccurrenceEngineName, createCoOccurrenceEngine);
}

DictionaryContainer::DictionaryContainer(const std::u16string& name, DictionaryManager* manager)
    : name_(name), prototype_(DictionaryEngineFactoryImpl::instance().create(name)) {
    prototype_->setName(name);
    prototype_->setManager(manager);
}

// Lent copies are destroyed first, given back or not, through their EngineManager; a command that
// still holds one is left with a dangling pointer.
DictionaryContainer::~DictionaryContainer() {
    lent_.clear();
    prototype_.release();
}

// Each command has at most one copy here, and the entry's count moves in step with the copy's own
// use count: two calls for one command return the same pointer with both counts at 2.
DictionaryEngine* DictionaryContainer::getEngine(const std::u16string& commandName) {
    auto it = lent_.find(commandName);
    if (it != lent_.end()) {
        EngineManager& entry = *it->second;
        entry.engine->open(commandName);
        ++entry.count;
        return entry.engine;
    }
    counted_ptr<EngineManager> entry(new EngineManager(prototype_->clone()));
    if (entry->engine == nullptr) {
        throw Exception("zmprf::DictionaryContainer::getEngine", 1, formatString(u"未知の辞書エンジンID(%s)", name_));
    }
    entry->engine->open(commandName);  // a failure destroys the copy with the entry
    // Entered in the map only once open has succeeded, so a failed opening can be tried again with
    // a fresh copy.
    lent_.emplace(commandName, entry);
    return entry->engine;
}

bool DictionaryContainer::releaseEngine(const std::u16string& commandName) {
    auto it = lent_.find(commandName);
    if (it == lent_.end()) return false;
    // Keeps the entry alive past the erase, which drops the map's reference.
    counted_ptr<EngineManager> entry = it->second;
    // With a count of 2 the first release closes once and returns false; the second brings the
    // count to 0 and the copy goes.
    if (entry->count > 0) {
        entry->engine->close();
        if (--entry->count > 0) return false;
    }
    lent_.erase(it);
    delete entry->engine;
    // Cleared because the entry's destructor deletes the engine too, and would otherwise do so a
    // second time.
    entry->engine = nullptr;
    return true;
}

DictionaryEngine* DictionaryContainer::lentEngine(const std::u16string& commandName) const {
    auto it = lent_.find(commandName);
    return it == lent_.end() ? nullptr : it->second->engine;
}

bool DictionaryContainer::getPath(const std::u16string& key, std::u16string& path) const {
    return prototype_->getDictionaryPath(key, path);
}

bool DictionaryContainer::setPath(const std::u16string& key, const std::u16string& path) {
    return prototype_->setDictionaryPath(key, path);
}

void DictionaryContainer::clearPath() { prototype_->clearDictionaryPaths(); }

DictionaryManager::DictionaryManager(NumeralReaderCreator numerals) {
    init();
    if (!numerals) return;
    // The prototypes get the reader maker here, before any copy can be lent. The rule-matching
    // engine is given it without a move, since the maker is still needed for the morphological
    // engine below.
    if (DictionaryContainer* rules = findContainer(kRuleMatchEngineName)) {
        if (auto* engine = dynamic_cast<RuleMatchDicEngine*>(&rules->prototype())) engine->setNumeralReaderCreator(numerals);
    }
    if (DictionaryContainer* morph = findContainer(kMorphEngineName)) {
        if (auto* engine = dynamic_cast<MorphDictionaryEngine*>(&morph->prototype())) {
            engine->setNumeralReaderCreator(std::move(numerals));
        }
    }
}

DictionaryManager::~DictionaryManager() {
    // Later containers first, so that no engine outlives the manager it points back to.
    while (!containers_.empty()) containers_.pop_back();
}

void DictionaryManager::init() {
    if (!containers_.empty()) return;
    for (const char16_t* name : kDictionaryEngineNames) {
        containers_.push_back(counted_ptr<DictionaryContainer>(new DictionaryContainer(name, this)));
    }
}

DictionaryEngine* DictionaryManager::getDictionary(const std::u16string& engineName,
                                                   const std::u16string& commandName) {
    DictionaryContainer* container = findContainer(engineName);
    if (container == nullptr) {
        throw Exception("zmprf::DictionaryManager::getDictionary", 3,
                        formatString(u"未知の辞書エンジンID(%s)", engineName));
    }
    return container->getEngine(commandName);
}

void DictionaryManager::getPath(const std::u16string& key, std::u16string& path) {
    for (const auto& container : containers_) {
        if (container->getPath(key, path)) return;
    }
    throw Exception("zmprf::DictionaryManager::getPath", 3, invalidKeyMessage(key));
}

void DictionaryManager::setPath(const std::u16string& key, const std::u16string& path) {
    if (isReservedDeviceName(path)) {
        throw FilePathException("zmprf::DictionaryManager::setPath", 2, std::u16string(), key);
    }
    // Stops at the first engine that registered the key. An exception from its check of the file
    // passes straight out, and no further container is asked.
    for (const auto& container : containers_) {
        if (container->setPath(key, path)) return;
    }
    throw Exception("zmprf::DictionaryManager::setPath", 3, invalidKeyMessage(key));
}

void DictionaryManager::clearPath() {
    for (const auto& container : containers_) container->clearPath();
}

DictionaryContainer* DictionaryManager::findContainer(const std::u16string& engineName) const {
    for (const auto& container : containers_) {
        if (container->name() == engineName) return container.get();
    }
    return nullptr;
}

bool DictionaryManager::releaseEngine(const std::u16string& engineName, const std::u16string& commandName) {
    DictionaryContainer* container = findContainer(engineName);
    return container != nullptr && container->releaseEngine(commandName);
}

namespace {

// The key of a dictionary-file identifier; identifier 0 and unknown ones have none, and their message
// names the number.
std::u16string keyOfIdentifier(int id) {
    if (id <= 0 || id >= kDictionaryIdCount) return std::u16string();
    return std::u16string(dictionaryIdName(id));
}

}  // namespace

// Turns the identifier into its key and then takes the same route as the key overload, including
// the refusal of device names.
void DictionaryManager::setPath(int id, const std::u16string& path) {
    const std::u16string key = keyOfIdentifier(id);
    if (key.empty()) {
        throw Exception("zmprf::DictionaryManager::setPath", 3, formatString(u"%s(%d)", u"不適切な辞書ファイルID", id));
    }
    setPath(key, path);
}

void DictionaryManager::getPath(int id, std::u16string& path) {
    const std::u16string key = keyOfIdentifier(id);
    if (key.empty()) {
        throw Exception("zmprf::DictionaryManager::getPath", 3, formatString(u"%s(%d)", u"不適切な辞書ファイルID", id));
    }
    getPath(key, path);
}

}  // namespace zmprf
