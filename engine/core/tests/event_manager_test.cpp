/*
 * Checks how an event manager passes polls and queries on to its listeners, and how a progress
 * listener turns run events into status callbacks. A run is framed by start, which clears the
 * cancel flag, and end, which lets the listeners go. In between, checkCancel polls the listeners
 * until the flag is set. The test doubles leave their results in call logs and counters that the
 * tests read afterwards.
 */
#include "engine/core/event_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace zmprf {
namespace {

using Calls = std::vector<std::pair<uint32_t, int32_t>>;

class RecordingCallback : public StatusCallBack {
public:
    uint32_t notifyStatus(uint32_t kind, int32_t value) override {
        // The call is logged before the hook runs, so a call that cancels the run still appears in
        // the log.
        calls.emplace_back(kind, value);
        if (onCall) onCall(kind);
        return 0;
    }
    Calls calls;
    std::function<void(uint32_t)> onCall;
};

// The progress listener is a template and asks only for progress(), so a plain struct without a
// base class will do.
struct FixedSource {
    double progress() const { return fraction; }
    double fraction = 0;
};

class CountingListener : public EventListener {
public:
    // The counter is held by reference and written in the destructor, so it has to outlive the
    // listener. The tests declare it before the manager for that reason.
    explicit CountingListener(int& destroyed, bool answer = false) : destroyed_(destroyed), answer_(answer) {}
    ~CountingListener() override { ++destroyed_; }
    void poll() override { ++polls; }
    bool isSpaceBefore(uint32_t) override { return answer_; }
    int polls = 0;

private:
    int& destroyed_;
    bool answer_;
};

TEST(EventManager, WithoutListeners) {
    EventManager events;
    EXPECT_FALSE(events.checkCancel());
    EXPECT_FALSE(events.isSpaceBefore(3));
    EXPECT_FALSE(events.isLineBreakAfter(3));
    events.end(RunCompleted);
    // Cancelling also works after the end and without listeners. The flag then stays set until the
    // next start.
    events.cancel();
    EXPECT_TRUE(events.checkCancel());
    events.start();
    EXPECT_FALSE(events.checkCancel());
}

TEST(EventManager, SameListenerOnceAndReleasedAtEnd) {
    int destroyed = 0;
    EventManager events;
    {
        counted_ptr<EventListener> listener(new CountingListener(destroyed));
        events.addListener(listener);
        events.addListener(listener);
        EXPECT_EQ(events.listenerCount(), 1u);
        events.checkCancel();
        // Added twice but held once, the listener is polled once for one checkCancel.
        EXPECT_EQ(static_cast<CountingListener*>(listener.get())->polls, 1);
    }
    // The test's own pointer is gone by now, and the manager's reference alone keeps the listener
    // alive until end drops it.
    EXPECT_EQ(destroyed, 0);
    events.end(RunCompleted);
    EXPECT_EQ(events.listenerCount(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(EventManager, QueriesAnswerWithTheLastListener) {
    int destroyed = 0;
    EventManager events;
    events.addListener(counted_ptr<EventListener>(new CountingListener(destroyed, true)));
    events.addListener(counted_ptr<EventListener>(new CountingListener(destroyed, false)));
    // The first listener would answer true; the answer of the one added last replaces it.
    EXPECT_FALSE(events.isSpaceBefore(0));

    char16_t found = u'x';
    uint32_t position = 9;
    events.getPrecedingChar(4, found, position, true);
    // Neither listener overrides this query, so both output values must stay as the caller set
    // them.
    EXPECT_EQ(found, u'x');
    EXPECT_EQ(position, 9u);
}

TEST(EventManager, CancelFromACallbackDuringThePollStopsThatPoll) {
    EventManager events;
    RecordingCallback callback;
    callback.onCall = [&](uint32_t kind) {
        if (kind == StatusCancelPoll) events.cancel();
    };
    counted_ptr<FixedSource> source(new FixedSource);
    events.addListener(counted_ptr<EventListener>(new ProgressListener<FixedSource>({&callback}, source, 100)));
    events.start();
    EXPECT_TRUE(events.checkCancel());
    // Once set, the flag answers without polling again.
    EXPECT_TRUE(events.checkCancel());
    // Two checks leave a single poll entry, with -1 as its value, and no progress report follows
    // the cancelling callback.
    EXPECT_EQ(callback.calls, (Calls{{StatusStarted, 0}, {StatusCancelPoll, -1}}));
}

TEST(ProgressListener, ReportsStartProgressAndEndToEveryCallbackInOrder) {
    RecordingCallback first, second;
    counted_ptr<FixedSource> source(new FixedSource);
    ProgressListener<FixedSource> listener({&first, &second}, source, 100);
    listener.onStart();
    source->fraction = 0.504;
    listener.onProgress();
    listener.onEnd(RunCompleted);
    listener.onEnd(RunCancelled);
    listener.onEnd(RunFailed);
    // The first number is the kind, the second the value. 0.504 of 100 is cut to 50, a completed
    // run reports the full scale, and a cancelled or failed one reports -1.
    Calls expected{{0, 0}, {1, 50}, {2, 100}, {3, -1}, {4, -1}};
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);
}

TEST(ProgressListener, ValueIsTruncatedAndCappedAtTheScale) {
    struct Case {
        double fraction;
        int32_t scale;
        int32_t expected;
    } cases[] = {
        {0.0, 100, 0}, {0.504, 100, 50}, {0.999, 100, 99}, {1.0, 100, 100}, {1.7, 100, 100}, {0.5, 1000, 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressValue(c.fraction, c.scale), c.expected) << c.fraction << " x " << c.scale;
    }
}

}  // namespace
}  // namespace zmprf
