/*
 * Gives out the time in milliseconds and runs one-shot waits on it, from a steady timer or, while
 * a scope lives, from a clock that moves only in Advance. Starting a wait stores its due time and
 * hands it to Qt's timer or to the test clock's list; both ways end in Fire.
 */
#include "accessibility/speechclock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

struct TTestClock {
    std::int64_t Now = 0;
    std::vector<TSpeechTimer*> Timers;
};

// The test's clock while one is set.
std::optional<TTestClock>& TestClock()
{
    static std::optional<TTestClock> clock;
    return clock;
}

}  // namespace

namespace SpeechClock {

std::int64_t Now()
{
    if (TestClock())
        return TestClock()->Now;
    static QElapsedTimer steady = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return steady.elapsed();
}

}  // namespace SpeechClock

TSpeechClockScope::TSpeechClockScope()
{
    TestClock().emplace();
}

TSpeechClockScope::~TSpeechClockScope()
{
    TestClock().reset();
}

void TSpeechClockScope::Advance(std::int64_t milliseconds)
{
    const std::int64_t until = TestClock()->Now + milliseconds;
    // The waits fall due in order, each at its own moment; one may start
    // another.
    for (;;) {
        // Looked up anew on each turn, because Fire takes its timer off this list.
        auto& timers = TestClock()->Timers;
        const auto next = std::min_element(timers.begin(), timers.end(),
                                           [](const TSpeechTimer* a, const TSpeechTimer* b) { return *a->Due < *b->Due; });
        if (next == timers.end() || *(*next)->Due > until)
            break;
        // Keeps the clock from stepping back for a wait whose moment has already passed.
        TestClock()->Now = std::max(TestClock()->Now, *(*next)->Due);
        (*next)->Fire();
    }
    TestClock()->Now = until;
}

TSpeechTimer::TSpeechTimer(std::function<void()> action)
    : Action(std::move(action))
{
    Real.setSingleShot(true);
    QObject::connect(&Real, &QTimer::timeout, [this] { Fire(); });
}

TSpeechTimer::~TSpeechTimer()
{
    Stop();
}

void TSpeechTimer::Start(int milliseconds)
{
    Stop();
    Due = SpeechClock::Now() + milliseconds;
    if (TestClock())
        TestClock()->Timers.push_back(this);
    else
        Real.start(milliseconds);
}

void TSpeechTimer::Stop()
{
    Due.reset();
    Real.stop();
    if (TestClock())
        std::erase(TestClock()->Timers, this);
}

void TSpeechTimer::Fire()
{
    // Stop comes before the action, so an action that starts this timer again keeps its new wait.
    Stop();
    Action();
}
