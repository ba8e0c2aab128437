/*
 * Builds the engine's commands by name and ties them to one dictionary manager and one set of
 * services. A manager's constructor settles the dictionary manager first, then walks the name
 * table, and each name goes through the process-wide factory to a new command that is wired up
 * before it is stored. Lookups afterwards read the map, and dictionary path calls go straight to
 * the shared dictionary manager.
 */
#include "engine/core/command_manager.h"

#include "engine/core/commands.h"

namespace zmprf {

// Each name here needs a creator in registerCreators, or constructing a manager throws.
const char16_t* const kCommandNames[7] = {
    kBuntaiCommandName, kVariationCommandName,    kParenthesisCommandName, kReadabilityCommandName,
    kRegexCommandName,  kFrequentWordCommandName, kPhraseCommandName,
};

namespace {

template <class Command>
ProofCommand* createCommand() {
    return new Command;
}

// The dictionary manager before the engine's own is linked in: it knows no dictionary and no engine.
class EmptyDictionaryService : public DictionaryService {
public:
    void setPath(int id, const std::u16string&) override { refuse(id); }
    void getPath(int id, std::u16string&) override { refuse(id); }
    // No path is ever stored, so clearing succeeds where the other calls throw.
    void clearPath() override {}
    DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string&) override {
        throw Exception("zmprf::DictionaryManager::getDictionary", 3,
                        formatString(u"未知の辞書エンジンID(%s)", engineName));
    }

private:
    // Throws for every identifier; 5 gives the message "不適切な辞書ファイルID(5)".
    [[noreturn]] static void refuse(int id) {
        throw Exception("zmprf::DictionaryManager::getPath", 3, formatString(u"%s(%d)", u"不適切な辞書ファイルID", id));
    }
};

}  // namespace

DictionaryService* createEmptyDictionaryService() { return new EmptyDictionaryService; }

ProofCommandFactoryImpl& ProofCommandFactoryImpl::instance() {
    // Built on the first call, when its constructor registers the creators.
    static ProofCommandFactoryImpl factory;
    return factory;
}

void ProofCommandFactoryImpl::registerCreators() {
    registerCreator(kBuntaiCommandName, createCommand<BuntaiCommand>);
    registerCreator(kVariationCommandName, createCommand<VariationCommand>);
    registerCreator(kParenthesisCommandName, createCommand<ParenthesisCommand>);
    registerCreator(kReadabilityCommandName, createCommand<ReadabilityCommand>);
    registerCreator(kRegexCommandName, createCommand<RegexCommand>);
    registerCreator(kFrequentWordCommandName, createCommand<FrequentWordCommand>);
    registerCreator(kPhraseCommandName, createCommand<PhraseCommand>);
}

// services_ is declared before dictionaries_ and so is initialised first; the choice of dictionary
// manager reads it.
ProofCommandManager::ProofCommandManager(EngineServices services)
    : services_(std::make_shared<const EngineServices>(std::move(services))),
      dictionaries_(services_->createDictionaries ? services_->createDictionaries() : createEmptyDictionaryService()) {
    addAll();
}

ProofCommandManager::ProofCommandManager(const counted_ptr<DictionaryService>& dictionaries, EngineServices services)
    : services_(std::make_shared<const EngineServices>(std::move(services))), dictionaries_(dictionaries) {
    addAll();
}

ProofCommandManager::~ProofCommandManager() {
    dictionaries_.release();
    commands_.clear();
}

void ProofCommandManager::addAll() {
    for (const char16_t* name : kCommandNames) add(name);
}

bool ProofCommandManager::add(const std::u16string& name) {
    // A duplicate leaves the existing command and its state untouched.
    if (commands_.count(name) != 0) return false;
    counted_ptr<ProofCommand> command(ProofCommandFactoryImpl::instance().create(name));
    command->setDictionaryManager(dictionaries_);
    // This rebuilds the command's function, so functions added to a command earlier would be lost;
    // BuntaiCommand gets the services' rules here.
    command->setServices(services_);
    // Stored last, so a throw above leaves no half-prepared command in the map.
    commands_.emplace(name, command);
    return true;
}

ProofCommand* ProofCommandManager::getCommand(const std::u16string& name) const {
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        throw Exception("zmprf::ProofCommandManager::getCommand", 3, formatString(u"未知の校正コマンドID(%s)", name));
    }
    // Entries are not removed before the destructor, so the pointer holds for the manager's
    // lifetime.
    return it->second.get();
}

void ProofCommandManager::setDictionaryPath(int id, const std::u16string& path) { dictionaries_->setPath(id, path); }

void ProofCommandManager::getDictionaryPath(int id, std::u16string& path) { dictionaries_->getPath(id, path); }

void ProofCommandManager::clearDictionaryPaths() { dictionaries_->clearPath(); }

}  // namespace zmprf
