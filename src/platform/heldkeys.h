// Which presses of a key put it down and which only repeat a key held down.
//
// A held key repeats, and the window systems say so differently.  A Wayland
// compositor leaves the repeating to the client, and Qt marks each repeated
// press as an auto-repeat, with no release between.  An X server repeats a
// held key itself, as a release and a press with one and the same
// timestamp, again and again until the key comes up; Qt's xcb plugin marks
// such a pair as an auto-repeat only when the press is already in its queue
// as it reads the release, and under load it often is not: the pair then
// arrives as a plain release and a plain press.  A key really let go and
// pressed again is never released and pressed in the same millisecond.
//
// So a press repeats a held key when it is marked as an auto-repeat, when
// the application saw the key go down and not come up, or when it comes
// right after the key's release (no other key between) with the same
// timestamp.  The application object shows every key event the window
// system delivers to the one tracker (HeldKeys()) before anything else
// sees it; a press the program posts again later (the accessibility bridge
// does, once assistive technology has let the key through) is answered as
// the last press of its key was.  A release missed while another
// application held the keyboard is forgotten when the application loses it,
// and so is one that goes to a window that closed on the key's press (the
// rules window on Escape, a message box on Return): the window system lets
// the key up in a window that is gone.
#pragma once

#include <cstdint>
#include <map>

class QEvent;
class QKeyEvent;
class QObject;

class THeldKeys {
public:
    // Takes a key event, or the application's change of state, into
    // account; other events change nothing.  Called once for each event,
    // before the event is delivered, with the window a key event goes to.
    void Note(const QEvent& event, const QObject* window = nullptr);

    // The window has closed: the keys whose last press went to it and that
    // are still down are forgotten, for their releases go to it.
    void WindowClosed(const QObject* window);

    // Whether `press`, the last press noted of its key, repeats a key
    // that was already held down.
    bool Repeats(const QKeyEvent& press) const;

    // Whether the last press noted of the key repeated a key held down:
    // the key is held, or its release ends a hold.
    bool Repeating(int key) const;

    // Whether a key is down now.  An X server's repeat lets a held key up
    // for no time at all: a key is let go only when it stays up.
    bool AnyDown() const;

private:
    struct TKeyState {
        bool Down = false;               // pressed, and not released since
        bool LastPressRepeated = false;  // what the last press was
        const QObject* Window = nullptr; // where the last press went, while down
    };
    std::map<int, TKeyState> Keys;
    // The last key event noted, when it was a release: its key and time.
    bool LastWasRelease = false;
    int ReleasedKey = 0;
    std::uint64_t ReleasedAt = 0;
};

// The application's tracker, which the application object keeps informed.
THeldKeys& HeldKeys();
