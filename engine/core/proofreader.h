// The engine facade: the one object through which the component layer drives the engine. Every operation
// that can fail catches the failure here, keeps a result code and a dictionary-file identifier, writes one
// log line and answers false (or null).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/core/event_manager.h"
#include "engine/options/option_map.h"

namespace zmprf {

class ProofFunction;

class Proofreader {
public:
    virtual ~Proofreader() = default;
    virtual bool setDictionaryPath(int id, const std::u16string& path) = 0;
    virtual bool getDictionaryPath(int id, std::u16string& path) = 0;
    virtual bool clearDictionaryPaths() = 0;
    virtual bool setStringOption(const std::u16string& name, const std::u16string& value) = 0;
    virtual bool setIntegerOption(const std::u16string& name, uint32_t value) = 0;
    virtual bool getStringOption(const std::u16string& name, std::u16string& value) = 0;
    virtual bool getIntegerOption(const std::u16string& name, uint32_t& value) = 0;
    virtual void resetOptions() = 0;
    // Registers a callback (not owned); null and duplicates are refused.
    virtual bool addStatusCallBack(StatusCallBack* callback) = 0;
    virtual bool removeStatusCallBack(StatusCallBack* callback) = 0;
    // Hands a rule function (the command takes ownership) to the named command.
    virtual bool addFunction(ProofFunction* function, const std::u16string& commandName) = 0;
    // Runs the named command; false only when the run failed (a cancelled run is true). A run requested while
    // one is in progress (from a status callback) is refused with result code 2048.
    virtual bool execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                         const std::u16string& commandName) = 0;
    virtual bool execute(const std::u16string& text, const std::u16string& commandName) = 0;
    // Stops a run at its next cancel poll; usable from inside a status callback.
    virtual void cancel() = 0;
    // The named command's result, owned by the command; null for an unknown name or no result.
    virtual Resultable* getResult(const std::u16string& commandName) = 0;
    virtual uint32_t getErrorCode() = 0;
    virtual uint32_t getErrorId() = 0;
};

class ProofreaderImpl : public Proofreader {
public:
    // Creates the command manager with the services (the engine library's come from its composition root)
    // and the event manager, then applies the option table. The process locale is left alone.
    explicit ProofreaderImpl(EngineServices services = {});
    // With a given dictionary manager (tests hand in a double).
    explicit ProofreaderImpl(const counted_ptr<DictionaryService>& dictionaries, EngineServices services = {});
    ~ProofreaderImpl() override;
    ProofreaderImpl(const ProofreaderImpl&) = delete;
    ProofreaderImpl& operator=(const ProofreaderImpl&) = delete;

    bool setDictionaryPath(int id, const std::u16string& path) override;
    bool getDictionaryPath(int id, std::u16string& path) override;
    bool clearDictionaryPaths() override;
    bool setStringOption(const std::u16string& name, const std::u16string& value) override;
    bool setIntegerOption(const std::u16string& name, uint32_t value) override;
    bool getStringOption(const std::u16string& name, std::u16string& value) override;
    bool getIntegerOption(const std::u16string& name, uint32_t& value) override;
    void resetOptions() override;
    bool addStatusCallBack(StatusCallBack* callback) override;
    bool removeStatusCallBack(StatusCallBack* callback) override;
    bool addFunction(ProofFunction* function, const std::u16string& commandName) override;
    bool execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                 const std::u16string& commandName) override;
    bool execute(const std::u16string& text, const std::u16string& commandName) override;
    void cancel() override;
    Resultable* getResult(const std::u16string& commandName) override;
    uint32_t getErrorCode() override { return errorCode_; }
    uint32_t getErrorId() override { return errorId_; }

    const OptionMap& options() const { return options_; }
    ProofCommandManager& commandManager() { return *commands_; }

private:
    // Keeps the code and identifier of a caught failure and writes its log line.
    void handleException(const std::exception& e);

    counted_ptr<ProofCommandManager> commands_;
    counted_ptr<EventManager> events_;
    OptionMap options_;
    StatusCallBacks callbacks_;
    uint32_t errorCode_ = 0;
    uint32_t errorId_ = 0;
    bool running_ = false;
};

// A new facade built with the services, or null when it cannot be constructed (nothing is thrown).
Proofreader* createProofreader(EngineServices services = {});
// Deletes the facade the holder points to (if any) and sets the holder to null.
void deleteProofreader(Proofreader*& holder);
// Why the last createProofreader of the process failed: the result code (kResultCannotOpen also for an analyser
// whose own dictionary cannot be loaded; 0 when unknown) and the engine's messages (empty when it said nothing).
struct CreationFailure {
    int code = 0;
    std::u16string message;
};
CreationFailure lastCreationFailure();

}  // namespace zmprf
