/*
 * Turns calls on one object into work of the command manager, the event manager and the option
 * table, and turns caught exceptions into a stored code and a false or null answer. A run finds
 * its command by name and gives it the text, the options, the callbacks and the event manager,
 * through which cancel reaches it. The error code lasts between calls: option calls overwrite it
 * each time, the others only when they catch a failure. Creation failures go into one record for
 * the process, behind a mutex.
 */
#include "engine/core/proofreader.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "engine/foundation/exception.h"
#include "engine/foundation/result_codes.h"

namespace zmprf {

ProofreaderImpl::ProofreaderImpl(EngineServices services)
    : commands_(new ProofCommandManager(std::move(services))), events_(new EventManager) {
    resetOptions();
}

ProofreaderImpl::ProofreaderImpl(const counted_ptr<DictionaryService>& dictionaries, EngineServices services)
    : commands_(new ProofCommandManager(dictionaries, std::move(services))), events_(new EventManager) {
    resetOptions();
}

ProofreaderImpl::~ProofreaderImpl() {
    callbacks_.clear();
    options_.clear();
    events_.release();
    commands_.release();
}

void ProofreaderImpl::handleException(const std::exception& e) {
    // The qualified name is needed, since the member of the same name hides the namespace
    // function. The identifier is written only here, so it survives later option calls that reset
    // the code.
    ExceptionReport report = zmprf::handleException(e);
    errorCode_ = static_cast<uint32_t>(report.errorCode);
    errorId_ = static_cast<uint32_t>(report.errorId);
}

bool ProofreaderImpl::setDictionaryPath(int id, const std::u16string& path) {
    try {
        commands_->setDictionaryPath(id, path);
        return true;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::getDictionaryPath(int id, std::u16string& path) {
    try {
        commands_->getDictionaryPath(id, path);
        return true;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::clearDictionaryPaths() {
    try {
        commands_->clearDictionaryPaths();
        return true;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::setStringOption(const std::u16string& name, const std::u16string& value) {
    // Success stores kResultNone too, which wipes the code of an earlier failure.
    errorCode_ = static_cast<uint32_t>(zmprf::setStringOption(options_, name, value));
    return errorCode_ == kResultNone;
}

bool ProofreaderImpl::setIntegerOption(const std::u16string& name, uint32_t value) {
    errorCode_ = static_cast<uint32_t>(zmprf::setIntegerOption(options_, name, value));
    return errorCode_ == kResultNone;
}

bool ProofreaderImpl::getStringOption(const std::u16string& name, std::u16string& value) {
    errorCode_ = static_cast<uint32_t>(zmprf::getStringOption(options_, name, value));
    return errorCode_ == kResultNone;
}

bool ProofreaderImpl::getIntegerOption(const std::u16string& name, uint32_t& value) {
    errorCode_ = static_cast<uint32_t>(zmprf::getIntegerOption(options_, name, value));
    return errorCode_ == kResultNone;
}

void ProofreaderImpl::resetOptions() { errorCode_ = static_cast<uint32_t>(zmprf::resetOptions(options_)); }

bool ProofreaderImpl::addStatusCallBack(StatusCallBack* callback) {
    // A refused null or duplicate leaves the error code untouched; only a failed push_back sets
    // it.
    if (callback == nullptr) return false;
    if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) return false;
    try {
        callbacks_.push_back(callback);
        return true;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::removeStatusCallBack(StatusCallBack* callback) {
    auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (it == callbacks_.end()) return false;
    callbacks_.erase(it);
    return true;
}

bool ProofreaderImpl::addFunction(ProofFunction* function, const std::u16string& commandName) {
    if (function == nullptr) return false;
    try {
        // The lookup comes first: when it throws, the command has not been given the function, so
        // ownership has not passed.
        commands_->getCommand(commandName)->addFunction(function);
        return true;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::execute(const std::u16string& text, const uint32_t* separators, uint32_t separatorCount,
                              const std::u16string& commandName) {
    try {
        ProofCommand* command = commands_->getCommand(commandName);
        // The throw is caught below, so the refused caller gets false. It happens before the guard
        // exists, and the outer run's flag therefore stays set.
        if (running_) {
            // A run started from a status callback of a running one would share and then drop the running
            // one's listeners.
            throw Exception("zmprf::ProofreaderImpl::execute", 0, u"校正コマンドの実行中に別の実行が要求された");
        }
        running_ = true;
        // Clears the flag on return and on a throw alike; without it one failed run would block
        // all later ones.
        struct RunningReset {
            bool& flag;
            ~RunningReset() { flag = false; }
        } reset{running_};
        // The callbacks are copied for the run, so a callback that unregisters itself is safe.
        StatusCallBacks callbacks = callbacks_;
        return command->execute(text, separators, separatorCount, options_, callbacks, *events_);
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    }
}

bool ProofreaderImpl::execute(const std::u16string& text, const std::u16string& commandName) {
    return execute(text, nullptr, 0, commandName);
}

void ProofreaderImpl::cancel() { events_->cancel(); }

Resultable* ProofreaderImpl::getResult(const std::u16string& commandName) {
    try {
        // A command without a result gives null and leaves the error code alone; a failed lookup
        // gives null and sets it.
        return commands_->getCommand(commandName)->getResult();
    } catch (const std::exception& e) {
        handleException(e);
        return nullptr;
    }
}

namespace {

std::mutex creationFailureLock;
CreationFailure creationFailure;

}  // namespace

Proofreader* createProofreader(EngineServices services) {
    // Starts as code 0 with no message, which is what an exception of unknown type leaves. A
    // successful creation returns before the record is written, so an older failure stays
    // readable.
    CreationFailure failure;
    try {
        return new ProofreaderImpl(std::move(services));
    } catch (const Exception& e) {
        // Two messages A and B become "A; B".
        for (const std::u16string& message : e.getMessages())
            failure.message += (failure.message.empty() ? u"" : u"; ") + message;
        const auto* morph = dynamic_cast<const MorphException*>(&e);
        failure.code = morph != nullptr && morph->getCode() == kAnalyserDictionaryUnloadable ? kResultCannotOpen
                                                                                              : e.getErrorCode();
    } catch (const std::bad_alloc&) {
        failure.code = kResultOutOfMemory;
    } catch (...) {
    }
    std::lock_guard<std::mutex> guard(creationFailureLock);
    creationFailure = std::move(failure);
    return nullptr;
}

CreationFailure lastCreationFailure() {
    std::lock_guard<std::mutex> guard(creationFailureLock);
    // The copy is made before the guard is destroyed.
    return creationFailure;
}

void deleteProofreader(Proofreader*& holder) {
    // Deleting null does nothing, so the null of a failed creation or a second call with the same
    // holder is accepted.
    delete holder;
    holder = nullptr;
}

}  // namespace zmprf
