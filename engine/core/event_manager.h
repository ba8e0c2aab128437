// Events of a command run: listeners, the event manager that broadcasts to them, progress reporting to the
// caller's status callbacks, and the cancel flag.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core_support.h"

namespace zmprf {

class ProofElementImpl;
struct VariationCandidate;
struct ParenthesisCandidate;
struct FrequentWordCandidate;

// How a run ended, as runners return it and EventManager::end passes it on.
enum RunStatus : uint32_t {
    RunCompleted = 2,
    RunCancelled = 3,
    RunFailed = 4,
    RunStopped = 5,
};

// Kinds of StatusCallBack::notifyStatus.
enum StatusKind : uint32_t {
    StatusStarted = 0,
    StatusProgress = 1,
    // 2-5: the run ended with that RunStatus.
    StatusCancelPoll = 6,
};

// Implemented by the component layer: receives the run's start, progress, end and cancel polls.
class StatusCallBack {
public:
    virtual ~StatusCallBack() = default;
    // The result is ignored by the engine.
    virtual uint32_t notifyStatus(uint32_t kind, int32_t value) = 0;
};

using StatusCallBacks = std::vector<StatusCallBack*>;

// A listener of run events; every operation does nothing by default. Positions are UTF-16 units in the
// coordinates of the analysed text.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void onStart() {}
    virtual void onProgress() {}
    virtual void onProofElement(const counted_ptr<ProofElementImpl>& element) { (void)element; }
    virtual void onVariationElement(const VariationCandidate& element) { (void)element; }
    virtual void onParenthesisElement(const ParenthesisCandidate& element) { (void)element; }
    virtual void onFrequentWordElement(const FrequentWordCandidate& element) { (void)element; }
    virtual void flush(uint8_t endOfParagraphKind) { (void)endOfParagraphKind; }
    virtual void onEnd(uint32_t status) { (void)status; }
    virtual void poll() {}
    // Leaves the outputs as the caller set them unless the listener knows the answer.
    virtual void getPrecedingChar(uint32_t position, char16_t& found, uint32_t& foundPosition, bool skipSpaces) {
        (void)position, (void)found, (void)foundPosition, (void)skipSpaces;
    }
    virtual bool isSpaceBefore(uint32_t position) {
        (void)position;
        return false;
    }
    virtual bool isLineBreakAfter(uint32_t position) {
        (void)position;
        return false;
    }
    virtual void locateElement(const counted_ptr<ProofElementImpl>& element) { (void)element; }
};

// The run's switchboard: listeners in registration order and the cancel flag.
class EventManager {
public:
    EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Registers a listener unless the same object is already registered.
    void addListener(const counted_ptr<EventListener>& listener);
    // Clears the cancel flag, then tells every listener that the run starts.
    void start();
    void progress();
    void notifyElement(const counted_ptr<ProofElementImpl>& element);
    void notifyVariationElement(const VariationCandidate& element);
    void notifyParenthesisElement(const ParenthesisCandidate& element);
    void notifyFrequentWordElement(const FrequentWordCandidate& element);
    void flush(uint8_t endOfParagraphKind);
    // Tells every listener the run status, then drops all listeners.
    void end(uint32_t status);
    // True at once when the flag is set; otherwise polls every listener (a callback may cancel from inside)
    // and returns the flag afterwards.
    bool checkCancel();
    void getPrecedingChar(uint32_t position, char16_t& found, uint32_t& foundPosition, bool skipSpaces);
    // The last listener's answer; false without listeners.
    bool isSpaceBefore(uint32_t position);
    bool isLineBreakAfter(uint32_t position);
    void locateElement(const counted_ptr<ProofElementImpl>& element);
    void cancel() { cancelled_ = true; }

    bool isCancelled() const { return cancelled_; }
    size_t listenerCount() const { return listeners_.size(); }

private:
    bool cancelled_ = false;
    std::vector<counted_ptr<EventListener>> listeners_;
};

// scale x fraction truncated toward zero, never above scale.
int32_t progressValue(double fraction, int32_t scale);

// Turns run events into calls of the caller's status callbacks. Source is anything with a `progress()`
// operation that gives the fraction done, from 0 to 1.
template <class Source>
class ProgressListener : public EventListener {
public:
    ProgressListener(const StatusCallBacks& callbacks, const counted_ptr<Source>& source, int32_t scale)
        : callbacks_(callbacks), source_(source), scale_(scale) {}

    void onStart() override { notifyAll(StatusStarted, 0); }

    void onProgress() override {
        double fraction = source_.get() != nullptr ? source_->progress() : 0.0;
        notifyAll(StatusProgress, progressValue(fraction, scale_));
    }

    void onEnd(uint32_t status) override { notifyAll(status, status == RunCompleted ? 100 : -1); }

    void poll() override { notifyAll(StatusCancelPoll, -1); }

private:
    void notifyAll(uint32_t kind, int32_t value) {
        for (StatusCallBack* callback : callbacks_) callback->notifyStatus(kind, value);
    }

    StatusCallBacks callbacks_;
    counted_ptr<Source> source_;
    int32_t scale_;
};

}  // namespace zmprf
