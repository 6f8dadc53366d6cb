// Messages to the player: a modal box captioned with the application title,
// holding the text and one OK button.  A test can replace the boxes by a
// sink that records the text instead of waiting for the player.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

enum class TMessageKind { Information, Error };

using TMessageSink = std::function<void(TMessageKind kind, const QString& text)>;

// The title shown on every message box and error box.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Shows text in a modal box with one OK button and waits until it is closed.
// `spoken`, when given, is what assistive technology reads instead of the
// text.
void ShowMessage(const QString& text, const QString& spoken = {});

// Shows text in the standard error box, captioned with the application title.
void ShowErrorMessage(const QString& text);

// Space and Enter that may still be meant for the window beneath do not
// close either box: the repeats of a key held down, even one held since
// before the box appeared (heldkeys.h), and any press in the box's first
// MessageKeyGuardMs.  A press that starts later, Escape or the mouse
// closes it.
inline constexpr std::int64_t MessageKeyGuardMs = 500;

// The clock a box measures its first moments by, in milliseconds; the
// steady clock unless a test sets its own (an empty one brings it back).
// Returns the clock that was in place.
using TMessageClock = std::function<std::int64_t()>;
TMessageClock SetMessageClock(TMessageClock clock);

// Installs a message clock for the life of a scope and restores the old one.
class TMessageClockScope {
public:
    explicit TMessageClockScope(TMessageClock clock)
        : Previous(SetMessageClock(std::move(clock)))
    {
    }
    ~TMessageClockScope() { SetMessageClock(std::move(Previous)); }
    TMessageClockScope(const TMessageClockScope&) = delete;
    TMessageClockScope& operator=(const TMessageClockScope&) = delete;

private:
    TMessageClock Previous;
};

// Replaces the modal boxes by `sink` (an empty sink brings the boxes back);
// returns the sink that was in place.
TMessageSink SetMessageSink(TMessageSink sink);

// Runs every hook registered below, just before any modal window of the
// program opens (a message box, an error box or a side window).
void NotifyBeforeModal();

// Registers a handler run before any modal window opens, for as long as the
// hook lives; each window keeps its own, so destroying one window leaves
// the others' hooks in place.
class TBeforeModalHook {
public:
    explicit TBeforeModalHook(std::function<void()> handler);
    ~TBeforeModalHook();
    TBeforeModalHook(const TBeforeModalHook&) = delete;
    TBeforeModalHook& operator=(const TBeforeModalHook&) = delete;

private:
    std::function<void()> Handler;
};

// Installs a message sink for the life of a scope and restores the old one.
class TMessageSinkScope {
public:
    explicit TMessageSinkScope(TMessageSink sink)
        : Previous(SetMessageSink(std::move(sink)))
    {
    }
    ~TMessageSinkScope() { SetMessageSink(std::move(Previous)); }
    TMessageSinkScope(const TMessageSinkScope&) = delete;
    TMessageSinkScope& operator=(const TMessageSinkScope&) = delete;

private:
    TMessageSink Previous;
};
