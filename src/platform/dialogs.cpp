#include "platform/dialogs.h"

#include "platform/heldkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

QString& Title()
{
    static QString title;
    return title;
}

TMessageSink& Sink()
{
    static TMessageSink sink;
    return sink;
}

TMessageClock& Clock()
{
    static TMessageClock clock;
    return clock;
}

std::int64_t Now()
{
    if (Clock())
        return Clock()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Keeps the keys that may still be meant for the window beneath from a box
// while it is shown: it sees every key event of the application first, and takes
// the presses of Space and Enter bound for the box or its buttons that repeat
// a key held down (held since before the box, perhaps: the window system
// then repeats it to the box) or come too soon.  A Space press taken leaves
// the button up, so its release clicks nothing either.
class TEarlyKeyGuard : public QObject {
public:
    explicit TEarlyKeyGuard(QWidget& box)
        : Box(box)
        , Opened(Now())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TEarlyKeyGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget == nullptr || (widget != &Box && !Box.isAncestorOf(widget)))
            return false;
        return HeldKeys().Repeats(*key) || Now() - Opened < MessageKeyGuardMs;
    }

private:
    const QWidget& Box;
    const std::int64_t Opened;
};

std::vector<const std::function<void()>*>& BeforeModalHandlers()
{
    static std::vector<const std::function<void()>*> handlers;
    return handlers;
}

void Show(TMessageKind kind, const QString& text, const QString& spoken = {})
{
    NotifyBeforeModal();
    if (Sink()) {
        Sink()(kind, text);
        return;
    }
    QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ApplicationTitle(),
                    text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // What a screen reader is to say of the box: the name of its label,
    // which Orca 43 reads.  Orca 48 (which comes with Qt 6.8) reads a
    // dialog's description first, as its text, and without one now and
    // then the label's own text, punctuation and all; given the description
    // it reads that alone.  Orca 43 would say both.
    if (!spoken.isEmpty()) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(spoken);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        box.setAccessibleDescription(spoken);
#endif
    }
    const TEarlyKeyGuard guard(box);
    box.exec();
}

}  // namespace

const QString& ApplicationTitle()
{
    return Title();
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}

void ShowMessage(const QString& text, const QString& spoken)
{
    Show(TMessageKind::Information, text, spoken);
}

void ShowErrorMessage(const QString& text)
{
    Show(TMessageKind::Error, text);
}

TMessageClock SetMessageClock(TMessageClock clock)
{
    TMessageClock previous = std::move(Clock());
    Clock() = std::move(clock);
    return previous;
}

TMessageSink SetMessageSink(TMessageSink sink)
{
    TMessageSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

TBeforeModalHook::TBeforeModalHook(std::function<void()> handler)
    : Handler(std::move(handler))
{
    BeforeModalHandlers().push_back(&Handler);
}

TBeforeModalHook::~TBeforeModalHook()
{
    auto& handlers = BeforeModalHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), &Handler), handlers.end());
}

void NotifyBeforeModal()
{
    // A handler may open no window, but copy the list all the same: a
    // handler that destroys a window would change it under the loop.
    const auto handlers = BeforeModalHandlers();
    for (const auto* handler : handlers)
        if (std::find(BeforeModalHandlers().begin(), BeforeModalHandlers().end(), handler) !=
            BeforeModalHandlers().end())
            (*handler)();
}
