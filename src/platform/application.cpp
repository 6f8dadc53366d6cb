#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/heldkeys.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

TApplication::TKeyRule& OncePerPress()
{
    static TApplication::TKeyRule rule = nullptr;
    return rule;
}

// The window of the screen a key event goes to: the window system hands it
// to the window, a test may hand it to a widget in one.
const QObject* WindowOf(const QObject* receiver)
{
    if (receiver->isWindowType())
        return receiver;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        if (const QWindow* window = widget->window()->windowHandle())
            return window;
    return receiver;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void TApplication::SetActsOncePerPress(TKeyRule rule)
{
    OncePerPress() = rule;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // The held keys learn of a key event from the window system before any
    // filter or widget sees it, and once: the event passes through here
    // again on its way from the window to the widget with the focus.  The
    // copies that the accessibility bridge posts again once assistive
    // technology has let a key through are not the window system's: they
    // are answered as their originals were.
    static const QEvent* keyInDelivery = nullptr;
    const QEvent* const outerKey = keyInDelivery;
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous() && event != keyInDelivery) {
        HeldKeys().Note(*event, WindowOf(receiver));
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The repeats of a held key go no further than the windows.  The
        // accessibility bridge holds every key the window system delivers
        // until the screen reader has seen it, and a screen reader flooded
        // with repeats echoes them over what the game says and answers
        // too late (the bridge then warns).  So the repeats of a key that
        // acts once a press go nowhere at all, and those of the others (the
        // arrows) reach the windows as the program's own events, which the
        // bridge lets by; so do the releases of a held key (an X server
        // repeats a key as a release and a press), the last one too.
        const bool repeat = type == QEvent::KeyPress ? HeldKeys().Repeats(key)
                                                     : key.isAutoRepeat() || HeldKeys().Repeating(key.key());
        if (repeat && type == QEvent::KeyPress && OncePerPress() && OncePerPress()(key))
            return true;
        if (repeat) {
            QKeyEvent own(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                          key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
            own.setTimestamp(key.timestamp());
            bool handled = false;
            RunGuarded("obsługi zdarzenia", [&] { handled = QApplication::notify(receiver, &own); });
            event->setAccepted(own.isAccepted());
            return handled;
        }
        keyInDelivery = event;
    } else if (type == QEvent::ApplicationStateChange) {
        HeldKeys().Note(*event);
    } else if (type == QEvent::Hide && receiver->isWindowType()) {
        HeldKeys().WindowClosed(receiver);
    }
    bool handled = false;
    RunGuarded("obsługi zdarzenia", [&] { handled = QApplication::notify(receiver, event); });
    keyInDelivery = outerKey;
    return handled;
}

void TApplication::ReportFault(const char* doing, const std::exception* error)
{
    std::fprintf(stderr, "kranolit: błąd podczas %s: %s\n", doing, error ? error->what() : "nieznany wyjątek");
    std::fflush(stderr);
    QString text = QStringLiteral("Wystąpił nieoczekiwany błąd podczas %1.").arg(QString::fromUtf8(doing));
    if (const auto* own = dynamic_cast<const EKranolitError*>(error))
        text += QStringLiteral("\n\n") + QString::fromUtf8(own->what());
    ShowErrorMessage(text);
}
