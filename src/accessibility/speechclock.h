// The clock the announcers pace what they tell by: how long since the
// cursor last moved or the window became active, and the waits before the
// focus, news or the result is told.  It is the steady clock, unless a test
// sets a clock of its own, which moves only when the test advances it; the
// waits then fall due as it does, with no real time passing.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

namespace SpeechClock {

// Milliseconds on the clock in use.
std::int64_t Now();

}  // namespace SpeechClock

// While it lives, the announcers' clock is the test's own, starting at
// zero; Advance moves it on and runs what falls due meanwhile, in order.
class TSpeechClockScope {
public:
    TSpeechClockScope();
    ~TSpeechClockScope();
    TSpeechClockScope(const TSpeechClockScope&) = delete;
    TSpeechClockScope& operator=(const TSpeechClockScope&) = delete;

    void Advance(std::int64_t milliseconds);
};

// A wait on the announcers' clock: runs its action once, `milliseconds`
// after Start, unless stopped or started anew before.
class TSpeechTimer {
public:
    explicit TSpeechTimer(std::function<void()> action);
    ~TSpeechTimer();
    TSpeechTimer(const TSpeechTimer&) = delete;
    TSpeechTimer& operator=(const TSpeechTimer&) = delete;

    void Start(int milliseconds);
    void Stop();
    bool Active() const { return Due.has_value(); }

private:
    friend class TSpeechClockScope;
    void Fire();

    std::function<void()> Action;
    std::optional<std::int64_t> Due;
    QTimer Real;
};
