#include "accessibility/announcer.h"

#include "accessibility/spoken.h"
#include "main/mainform.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {

// The one way the game tells assistive technology anything: an event of
// Qt's on an interface of the tree.
void Send(QAccessibleInterface* target, QAccessible::Event type)
{
    if (!target)
        return;
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface* Interface(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleInterface* Child(QAccessibleInterface* parent, int index)
{
    return parent ? parent->child(index) : nullptr;
}

}  // namespace

TScreenReaderAnnouncer::TScreenReaderAnnouncer(TMainForm& form)
    : Form(form)
{
    FocusLater.setSingleShot(true);
    FocusLater.setInterval(KeyUpPause);
    connect(&FocusLater, &QTimer::timeout, this, [this] {
        if (FocusPending && Form.Cursor())
            TellFocus();
        FocusPending = false;
    });
}

const QString& TScreenReaderAnnouncer::Message(int slot) const
{
    return Messages.at(std::size_t(slot));
}

// Orca 43 hears news from a Qt 6.4 program only as a notification that
// appears: the window shows a notification object, and Orca speaks its name
// once the event has reached it over the accessibility bus, reading the
// name back from the program then, not from the event.  The name must
// still be the message when Orca asks, so a slot is written again only
// four messages later: the messages go into the four slots in turn.  One
// turn of the game says at most two messages (the water starts and enters
// a cell in one tick, a key answers beside a tick), so four leave room for
// two quick turns before Orca has read the first.  (From Qt 6.8 on, an
// announcement event carries its text itself.)
void TScreenReaderAnnouncer::Say(const QString& text)
{
    if (text.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(&Form, text);
    QAccessible::updateAccessibility(&announcement);
#else
    const int slot = NextMessage;
    NextMessage = (NextMessage + 1) % Tree::MessageSlots;
    QAccessibleInterface* target = Child(Interface(&Form), Tree::FirstMessage + slot);
    // The slot's earlier message goes, and the new one appears in it.
    Send(target, QAccessible::ObjectHide);
    Messages.at(std::size_t(slot)) = text;
    Send(target, QAccessible::ObjectShow);
#endif
}

void TScreenReaderAnnouncer::TellCell(TCell cell)
{
    Send(Child(Interface(Form.BoardView()), Tree::CellIndex(cell)), QAccessible::NameChanged);
}

void TScreenReaderAnnouncer::TellQueue()
{
    QAccessibleInterface* queue = Child(Interface(&Form), Tree::Queue);
    for (int i = 0; queue && i < queue->childCount(); ++i)
        Send(queue->child(i), QAccessible::NameChanged);
}

void TScreenReaderAnnouncer::TellFocus()
{
    const std::optional<TCell> cursor = Form.Cursor();
    if (!cursor)
        return;
    FocusTold = cursor;
    Send(Child(Interface(Form.BoardView()), Tree::CellIndex(*cursor)), QAccessible::Focus);
}

void TScreenReaderAnnouncer::GameStarted()
{
    // The cells are read anew when asked for; only the queue's items are
    // told, and what the game is.
    TellQueue();
    Say(Spoken::NewGame(Form.Rules().Level(), Form.Rules().StartDelay()));
}

void TScreenReaderAnnouncer::Dropped(TCell cell, const TDrop& drop)
{
    if (!drop.Accepted) {
        Say(Spoken::Refused(drop.Refused));
        return;
    }
    TellCell(cell);
    TellQueue();
    Say(Spoken::Laid(Form.Board().At(cell), drop.Cost, Form.Score(), Form.Queue().Head()));
}

void TScreenReaderAnnouncer::Ticked(const TTick& tick)
{
    if (tick.Started)
        Say(Spoken::WaterStarted());
    if (tick.What == TTick::TWhat::Entered) {
        TellCell(tick.Cell);
        Say(Spoken::WaterEntered(Form.Board().At(tick.Cell), tick.Cell, Form.Cursor() == tick.Cell, Form.Score()));
    }
}

void TScreenReaderAnnouncer::PauseChanged()
{
    Say(Form.GameState() == TGameState::Paused ? Spoken::Paused() : Spoken::Resumed());
}

void TScreenReaderAnnouncer::StatusChanged()
{
    Send(Child(Interface(&Form), Tree::Status), QAccessible::NameChanged);
}

QString TScreenReaderAnnouncer::GameEnded(bool won)
{
    LastResult = Spoken::Result(won, Form.Score());
    return LastResult;
}

void TScreenReaderAnnouncer::CursorMoved(bool atEdge, bool held)
{
    // The edge is said once, for a press against it, however often it is
    // pressed; a held arrow says nothing of it.
    if (atEdge) {
        if (!EdgeTold && !held) {
            EdgeTold = true;
            Say(Spoken::Edge());
        }
        return;
    }
    EdgeTold = false;
    // A held arrow moves the cursor many times a second, faster than a
    // screen reader can speak, and a screen reader busy speaking answers
    // the keys late (it sees each key before the window does, and the
    // window waits for its answer).  The focus is told at once for a press
    // after a pause; for the repeats of a held arrow, or a quick row of
    // presses, once the arrow has come up (ArrowReleased).
    const bool soon = FocusPacer.isValid() && FocusPacer.elapsed() < FocusPause;
    FocusPacer.start();
    FocusLater.stop();
    FocusPending = held || soon;
    if (!FocusPending)
        TellFocus();
}

// An arrow came up: the cell the cursor stands on is told unless the arrow
// goes down again at once, as an X server repeats a held key (a release and
// a press together).
void TScreenReaderAnnouncer::ArrowReleased()
{
    if (FocusPending)
        FocusLater.start();
}

void TScreenReaderAnnouncer::CursorHidden()
{
    FocusLater.stop();
    FocusPending = false;
    if (!FocusTold)
        return;
    FocusTold.reset();
    if (Form.BoardView()->hasFocus())
        Send(Interface(Form.BoardView()), QAccessible::Focus);
}

// Keys that speak on demand: K the queue, W the water, P the score and the
// level (or the last result); one answer a press.
bool TScreenReaderAnnouncer::KeyAsked(int key, bool held)
{
    if (key != Qt::Key_K && key != Qt::Key_W && key != Qt::Key_P)
        return false;
    if (held)
        return true;
    const TGame& game = Form.Rules();
    switch (key) {
    case Qt::Key_K: Say(Spoken::QueueNow(game)); break;
    case Qt::Key_W: Say(Spoken::WaterNow(game)); break;
    default: Say(Spoken::ScoreNow(game, LastResult)); break;
    }
    return true;
}

// The focus is in the open menu: on its chosen item, or with none chosen
// on the menu's title in the menu bar.  Told a moment later, after the
// window system has handed the activation back to the window, which moves
// the focus a screen reader follows to the board.
void TScreenReaderAnnouncer::TellMenuFocus()
{
    QTimer::singleShot(0, this, [this] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (QAction* item = menu->activeAction())
            Send(Child(Interface(menu), int(menu->actions().indexOf(item))), QAccessible::Focus);
        else if (const int title = int(Form.menuBar()->actions().indexOf(menu->menuAction())); title >= 0)
            Send(Child(Interface(Form.menuBar()), title), QAccessible::Focus);
    });
}

void TScreenReaderAnnouncer::MenuShown(QMenu&)
{
    TellMenuFocus();
}

// The menus closed: the window gives the focus back to its board, and with
// the cursor shown, a screen reader is led on to the cursor's cell, where
// the player was.
void TScreenReaderAnnouncer::MenusClosed()
{
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::activePopupWidget())
            TellFocus();
    });
}

// The window system may hand the activation back to the window while the
// keys go from one menu to the next; the menu's item keeps the focus a
// screen reader follows.
void TScreenReaderAnnouncer::ActivationChanged()
{
    if (QApplication::activePopupWidget())
        TellMenuFocus();
}

// The About box's name and address, as a screen reader is to read them.
void TScreenReaderAnnouncer::SideWindowOpening(QWidget& window)
{
    auto* name = window.findChild<QLabel*>(QStringLiteral("ProductName"));
    auto* version = window.findChild<QLabel*>(QStringLiteral("Version"));
    if (name && version)
        name->setAccessibleName(Spoken::AboutProgram(version->text()));
    if (auto* address = window.findChild<QLabel*>(QStringLiteral("Comments")))
        address->setAccessibleName(Spoken::Address(QUrl(address->text())));
}
