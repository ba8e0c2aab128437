/*
 * Passes each run event synchronously to the listeners in registration order and keeps the cancel
 * flag that callbacks may set. A run goes from start to end; end drops the listeners, so the next
 * run must register its own.
 */
#include "engine/core/event_manager.h"

namespace zmprf {

// With scale 100, fraction 0.257 gives 25, 1.5 gives 100 and -0.1 gives 0. Both bounds are tested
// before the cast, which keeps it in range; NaN fails the first test and yields scale.
int32_t progressValue(double fraction, int32_t scale) {
    double scaled = static_cast<double>(scale) * fraction;
    if (static_cast<double>(scale) > scaled) {
        if (scaled < 0) return 0;
        return static_cast<int32_t>(scaled);
    }
    return scale;
}

void EventManager::addListener(const counted_ptr<EventListener>& listener) {
    for (const auto& held : listeners_) {
        // Compares object identity; a second entry would receive every event twice.
        if (held.get() == listener.get()) return;
    }
    listeners_.push_back(listener);
}

void EventManager::start() {
    // Cleared before the broadcast so that a cancel made inside onStart survives.
    cancelled_ = false;
    for (auto& listener : listeners_) listener->onStart();
}

void EventManager::progress() {
    for (auto& listener : listeners_) listener->onProgress();
}

void EventManager::notifyElement(const counted_ptr<ProofElementImpl>& element) {
    for (auto& listener : listeners_) listener->onProofElement(element);
}

void EventManager::notifyVariationElement(const VariationCandidate& element) {
    for (auto& listener : listeners_) listener->onVariationElement(element);
}

void EventManager::notifyParenthesisElement(const ParenthesisCandidate& element) {
    for (auto& listener : listeners_) listener->onParenthesisElement(element);
}

void EventManager::notifyFrequentWordElement(const FrequentWordCandidate& element) {
    for (auto& listener : listeners_) listener->onFrequentWordElement(element);
}

void EventManager::flush(uint8_t endOfParagraphKind) {
    for (auto& listener : listeners_) listener->flush(endOfParagraphKind);
}

void EventManager::end(uint32_t status) {
    for (auto& listener : listeners_) listener->onEnd(status);
    listeners_.clear();
}

bool EventManager::checkCancel() {
    if (cancelled_) return true;
    // The loop does not stop at the first cancel, so the remaining listeners are still polled.
    for (auto& listener : listeners_) listener->poll();
    return cancelled_;
}

void EventManager::getPrecedingChar(uint32_t position, char16_t& found, uint32_t& foundPosition, bool skipSpaces) {
    // All listeners share the same outputs, so a later one that writes them overrides an earlier
    // one.
    for (auto& listener : listeners_) listener->getPrecedingChar(position, found, foundPosition, skipSpaces);
}

bool EventManager::isSpaceBefore(uint32_t position) {
    bool answer = false;
    // Assigns rather than combines: true followed by false gives false, so registration order
    // decides the answer.
    for (auto& listener : listeners_) answer = listener->isSpaceBefore(position);
    return answer;
}

bool EventManager::isLineBreakAfter(uint32_t position) {
    bool answer = false;
    for (auto& listener : listeners_) answer = listener->isLineBreakAfter(position);
    return answer;
}

void EventManager::locateElement(const counted_ptr<ProofElementImpl>& element) {
    for (auto& listener : listeners_) listener->locateElement(element);
}

}  // namespace zmprf
