#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/heldkeys.h"

#include <QKeyEvent>

#include <cstdio>

namespace {

// The keys that act once a press in every window of the program: their
// repeats do nothing, while the arrows' (and the keys that move through a
// text) go on moving.
bool ActsOncePerPress(const QKeyEvent& key)
{
    if (key.modifiers() & ~Qt::ShiftModifier)
        return false;
    const int code = key.key();
    return code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape ||
           (code >= Qt::Key_F1 && code <= Qt::Key_F12) || (code >= Qt::Key_A && code <= Qt::Key_Z);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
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
        HeldKeys().Note(*event);
        // The repeats of a held key that acts once a press go nowhere: not
        // to the windows, which would do nothing with them, nor to
        // assistive technology, whose screen reader would echo every one
        // of them over what the game says (and, busy with them, answer the
        // program's questions about the keys too late).
        if (type == QEvent::KeyPress && ActsOncePerPress(static_cast<const QKeyEvent&>(*event)) &&
            HeldKeys().Repeats(static_cast<const QKeyEvent&>(*event)))
            return true;
        keyInDelivery = event;
    } else if (type == QEvent::ApplicationStateChange) {
        HeldKeys().Note(*event);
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
