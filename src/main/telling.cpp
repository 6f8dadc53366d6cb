// What the window tells assistive technology, through Qt's own events: a
// cell, the queue or the status line whose name changed, the cell the
// keyboard's cursor gives the focus to, and short spoken messages of what
// happened.  A message is a notification the window shows in one of its
// message slots; a screen reader speaks a notification as it appears.
// The window says what happened from the rules' answers and its own changes
// of state, and only while something listens: otherwise nothing is built
// and nothing is sent.
#include "main/mainform.h"

#include "main/spoken.h"
#include "main/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

void Send(QObject* object, int child, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

QWidget* TMainForm::BoardView() const
{
    return Client;
}

std::optional<TCell> TMainForm::Cursor() const
{
    return CursorShown ? std::optional<TCell>(CursorCell) : std::nullopt;
}

QString TMainForm::StatusSpoken() const
{
    return Spoken::Plain(StatusShownAtEnd.value_or(StatusText()));
}

const QString& TMainForm::Message(int slot) const
{
    return Messages.at(std::size_t(slot));
}

bool TMainForm::Listened()
{
    return QAccessible::isActive();
}

void TMainForm::Say(const QString& text)
{
    if (!Listened() || text.isEmpty())
        return;
    // The slot's earlier message goes, and the new one appears in it.
    const int slot = NextMessage;
    NextMessage = (NextMessage + 1) % MessageSlots;
    Send(this, AccessibleFirstMessage + slot, QAccessible::ObjectHide);
    Messages.at(std::size_t(slot)) = text;
    Send(this, AccessibleFirstMessage + slot, QAccessible::ObjectShow);
}

void TMainForm::TellCell(TCell cell)
{
    if (Listened())
        Send(Client, CellIndex(cell), QAccessible::NameChanged);
}

void TMainForm::TellQueue()
{
    if (!Listened())
        return;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* queue = window ? window->child(AccessibleQueue) : nullptr;
    if (!queue)
        return;
    for (int i = 0; i < queue->childCount(); ++i)
        if (QAccessibleInterface* item = queue->child(i)) {
            QAccessibleEvent event(item, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
}

void TMainForm::TellStatus()
{
    if (!Listened())
        return;
    QString text = StatusSpoken();
    if (text == StatusTold)
        return;
    StatusTold = std::move(text);
    Send(this, AccessibleStatus, QAccessible::NameChanged);
}

void TMainForm::TellCursor(bool held)
{
    if (!Listened() || !CursorShown)
        return;
    // A held arrow moves the cursor many times a second, faster than a
    // screen reader can speak, and a screen reader busy speaking answers
    // the keys late (it sees each key before the window does, and the
    // window waits for its answer).  The focus is told at once for a press
    // after a pause; for the repeats of a held arrow, or a quick row of
    // presses, once the arrow has come up (ArrowReleased).
    const bool soon = FocusPacer.isValid() && FocusPacer.elapsed() < FocusPause;
    FocusPacer.start();
    if (FocusLater)
        FocusLater->stop();
    FocusPending = held || soon;
    if (!FocusPending)
        TellFocus();
}

// An arrow came up: the cell the cursor stands on is told unless the arrow
// goes down again at once, as an X server repeats a held key (a release and
// a press together).
void TMainForm::ArrowReleased()
{
    if (!FocusPending)
        return;
    if (!FocusLater) {
        FocusLater = new QTimer(this);
        FocusLater->setSingleShot(true);
        FocusLater->setInterval(KeyUpPause);
        connect(FocusLater, &QTimer::timeout, this, [this] {
            if (FocusPending && Listened() && CursorShown)
                TellFocus();
            FocusPending = false;
        });
    }
    FocusLater->start();
}

void TMainForm::TellFocus()
{
    FocusTold = CursorCell;
    Send(Client, CellIndex(CursorCell), QAccessible::Focus);
}

void TMainForm::TellBoardFocus()
{
    if (FocusLater)
        FocusLater->stop();
    FocusPending = false;
    if (!Listened() || !FocusTold)
        return;
    FocusTold.reset();
    if (Client->hasFocus())
        Send(Client, -1, QAccessible::Focus);
}

void TMainForm::TellTick(const TTick& tick)
{
    const bool starts = !WaterStartTold && (tick.What == TTick::TWhat::Filled || tick.What == TTick::TWhat::Entered);
    if (starts)
        WaterStartTold = true;
    if (!Listened())
        return;
    if (starts)
        Say(Spoken::WaterStarted());
    if (tick.What == TTick::TWhat::Entered) {
        TellCell(tick.Cell);
        TellStatus();
        Say(Spoken::WaterEntered(Board().At(tick.Cell), tick.Cell, Cursor() == tick.Cell, Score()));
    }
}

// The focus is in the open menu: on its chosen item, or with none chosen
// on the menu's title in the menu bar.  Told again after the window system
// has handed the activation back to the window, which moves the focus a
// screen reader follows to the board.
void TMainForm::TellMenuFocus()
{
    if (!Listened())
        return;
    QTimer::singleShot(0, this, [this] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (QAction* item = menu->activeAction()) {
            QAccessibleEvent event(menu, QAccessible::Focus);
            event.setChild(int(menu->actions().indexOf(item)));
            QAccessible::updateAccessibility(&event);
        } else if (const int title = int(MainMenu1->actions().indexOf(menu->menuAction())); title >= 0) {
            QAccessibleEvent event(MainMenu1, QAccessible::Focus);
            event.setChild(title);
            QAccessible::updateAccessibility(&event);
        }
    });
}

// The menus closed: the window gives the focus back to its board, and with
// the cursor shown, a screen reader is led on to the cursor's cell, where
// the player was.
void TMainForm::TellFocusAfterMenus()
{
    if (!Listened())
        return;
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::activePopupWidget() && CursorShown && Listened())
            TellFocus();
    });
}

// Keys that speak on demand while a screen reader listens: K the queue, W
// the water, P the score and the level (or the last result).
bool TMainForm::SpeakOnDemand(int key)
{
    if (!Listened())
        return false;
    // One answer a press: a held key says nothing more.
    const bool speaks = key == Qt::Key_K || key == Qt::Key_W || key == Qt::Key_P;
    if (speaks && KeyHeld)
        return true;
    switch (key) {
    case Qt::Key_K:
        Say(GameState() == TGameState::NoGame ? Spoken::WaterNow(Game) : Spoken::QueueNow(Queue()));
        return true;
    case Qt::Key_W: Say(Spoken::WaterNow(Game)); return true;
    case Qt::Key_P:
        Say(Spoken::ScoreNow(GameState(), Score(),
                             GameState() == TGameState::NoGame ? CheckedLevel() : Game.Level(), LastResult));
        return true;
    default: return false;
    }
}
