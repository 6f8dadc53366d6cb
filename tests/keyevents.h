// Key events as a window system delivers them: with the time they carry and
// the auto-repeat mark, so that a test can send a held key the way an X
// server repeats it (a release and a press with one timestamp, marked as
// repeats or not) or the way Wayland does (marked presses alone).
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSpontaneKeyEvent>
#include <QString>

#include <cstdint>

inline QString KeyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    default: return {};
    }
}

// Sends the event to a window (which hands it to the widget with the focus)
// through the application, as the window system's events travel, marked as
// theirs (as QTest does: sendEvent() would take the mark off).
inline void SendKey(QObject* target, bool press, Qt::Key key, std::uint64_t timestamp, bool autoRepeat = false)
{
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, KeyText(key), autoRepeat);
    event.setTimestamp(timestamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(target, &event);
}

// What a key does, as the window system delivers it: pressed and let go,
// put down or let go alone, or repeated while it is held, as an X server
// repeats it (a release and a press with one timestamp, which Qt's xcb
// plugin marks as repeats only at times) or as Wayland does (a marked press
// alone).
enum class TStroke { Tap, Down, Up, ServerRepeat, MarkedServerRepeat, ClientRepeat };

inline void Send(QObject* target, Qt::Key key, TStroke stroke, std::uint64_t at)
{
    switch (stroke) {
    case TStroke::Tap:
        SendKey(target, true, key, at);
        SendKey(target, false, key, at + 20);
        break;
    case TStroke::Down: SendKey(target, true, key, at); break;
    case TStroke::Up: SendKey(target, false, key, at); break;
    case TStroke::ServerRepeat:
    case TStroke::MarkedServerRepeat:
        SendKey(target, false, key, at, stroke == TStroke::MarkedServerRepeat);
        SendKey(target, true, key, at, stroke == TStroke::MarkedServerRepeat);
        break;
    case TStroke::ClientRepeat: SendKey(target, true, key, at, true); break;
    }
}
