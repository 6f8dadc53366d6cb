#include "platform/heldkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

void THeldKeys::Note(const QEvent& event, const QObject* window)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& press = static_cast<const QKeyEvent&>(event);
        TKeyState& key = Keys[press.key()];
        // A timestamp of 0 is a press without a time (one the program
        // made itself), which says nothing about the release before it.
        const bool pairedWithRelease = LastWasRelease && ReleasedKey == press.key() && press.timestamp() != 0 &&
                                       press.timestamp() == ReleasedAt;
        key.LastPressRepeated = press.isAutoRepeat() || key.Down || pairedWithRelease;
        key.Down = true;
        key.Window = window;
        LastWasRelease = false;
        break;
    }
    case QEvent::KeyRelease: {
        const auto& release = static_cast<const QKeyEvent&>(event);
        TKeyState& key = Keys[release.key()];
        key.Down = false;
        key.Window = nullptr;
        LastWasRelease = true;
        ReleasedKey = release.key();
        ReleasedAt = release.timestamp();
        break;
    }
    case QEvent::ApplicationStateChange:
        // Keys let go while the application was not active were released
        // for another one; a key still held when it comes back repeats as
        // a release and a press, or not at all.
        if (static_cast<const QApplicationStateChangeEvent&>(event).applicationState() != Qt::ApplicationActive)
            for (auto& [code, key] : Keys)
                key = {false, key.LastPressRepeated, nullptr};
        break;
    default: break;
    }
}

void THeldKeys::WindowClosed(const QObject* window)
{
    for (auto& [code, key] : Keys)
        if (key.Down && key.Window == window)
            key = {false, key.LastPressRepeated, nullptr};
}

bool THeldKeys::Repeats(const QKeyEvent& press) const
{
    if (press.isAutoRepeat())
        return true;
    const auto key = Keys.find(press.key());
    return key != Keys.end() && key->second.LastPressRepeated;
}

bool THeldKeys::Repeating(int key) const
{
    const auto found = Keys.find(key);
    return found != Keys.end() && found->second.LastPressRepeated;
}

bool THeldKeys::AnyDown() const
{
    for (const auto& [code, key] : Keys)
        if (key.Down)
            return true;
    return false;
}

THeldKeys& HeldKeys()
{
    static THeldKeys keys;
    return keys;
}
