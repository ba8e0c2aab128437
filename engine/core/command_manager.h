// The command manager: the engine's seven commands under their names, and the dictionary manager they share.
#pragma once

#include <map>
#include <string>

#include "engine/core/core_support.h"
#include "engine/core/dictionary_service.h"
#include "engine/core/proof_command.h"
#include "engine/foundation/factory.h"

namespace zmprf {

// The names of the seven commands.
inline constexpr char16_t kBuntaiCommandName[] = u"文体コマンド";
inline constexpr char16_t kVariationCommandName[] = u"表記ゆれコマンド";
inline constexpr char16_t kParenthesisCommandName[] = u"括弧コマンド";
inline constexpr char16_t kReadabilityCommandName[] = u"読みやすさコマンド";
inline constexpr char16_t kRegexCommandName[] = u"正規表現コマンド";
inline constexpr char16_t kFrequentWordCommandName[] = u"頻出語コマンド";
inline constexpr char16_t kPhraseCommandName[] = u"文節列生成コマンド";

// The seven command names in the order of registration and creation.
extern const char16_t* const kCommandNames[7];

// Makes a command from its name; an unknown name raises the factory's "Unknown Type".
class ProofCommandFactoryImpl : public Factory<ProofCommand, std::u16string> {
public:
    static ProofCommandFactoryImpl& instance();

private:
    ProofCommandFactoryImpl() { registerCreators(); }
    void registerCreators() override;
};

// A dictionary manager without dictionaries: every path identifier and engine name is refused. The command
// manager uses it when its services make none.
DictionaryService* createEmptyDictionaryService();

class ProofCommandManager {
public:
    // Creates the dictionary manager with the services' maker, then the seven commands, each handed the
    // services.
    explicit ProofCommandManager(EngineServices services = {});
    // Uses the given dictionary manager (tests hand in a double).
    explicit ProofCommandManager(const counted_ptr<DictionaryService>& dictionaries, EngineServices services = {});
    ~ProofCommandManager();
    ProofCommandManager(const ProofCommandManager&) = delete;
    ProofCommandManager& operator=(const ProofCommandManager&) = delete;

    // Creates the command of that name; false when it exists already; an unknown name raises "Unknown Type".
    bool add(const std::u16string& name);
    // The command of that name, owned by the manager; an unknown name raises zmprf::Exception (code 3,
    // "未知の校正コマンドID(…)").
    ProofCommand* getCommand(const std::u16string& name) const;

    void setDictionaryPath(int id, const std::u16string& path);
    void getDictionaryPath(int id, std::u16string& path);
    void clearDictionaryPaths();

    const counted_ptr<DictionaryService>& dictionaryManager() const { return dictionaries_; }

private:
    void addAll();

    EngineServicesPtr services_;
    std::map<std::u16string, counted_ptr<ProofCommand>> commands_;
    counted_ptr<DictionaryService> dictionaries_;
};

}  // namespace zmprf
