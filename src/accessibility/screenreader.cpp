#include "accessibility/screenreader.h"

#include "accessibility/spoken.h"
#include "main/keys.h"
#include "main/mainform.h"

#include "platform/heldkeys.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWindow>

namespace {

bool TellingNow = false;

// The one way the game tells assistive technology anything: an event of
// Qt's on an interface of the tree, known as the announcer's own while it
// goes (Accessibility::PassesOn).
void Tell(QAccessibleEvent& event)
{
    TellingNow = true;
    QAccessible::updateAccessibility(&event);
    TellingNow = false;
}

void Send(QAccessibleInterface* target, QAccessible::Event type)
{
    if (!target)
        return;
    QAccessibleEvent event(target, type);
    Tell(event);
}

// A change of the target's states.
void SendStates(QAccessibleInterface* target, QAccessible::State changed)
{
    if (!target)
        return;
    QAccessibleStateChangeEvent event(target, changed);
    Tell(event);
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

bool TScreenReaderAnnouncer::Telling()
{
    return TellingNow;
}

TScreenReaderAnnouncer::TScreenReaderAnnouncer(TMainForm& form)
    : Form(form)
    , FocusLater([this] {
        if (FocusPending && Form.Cursor())
            TellFocus();
        FocusPending = false;
    })
    , Settle([this] { TellNews(); })
    , KeysUp([this] {
        if (ResultAgain && !HeldKeys().AnyDown()) {
            ResultAgain = false;
            Say(ResultShown);
        }
    })
{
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
    Tell(announcement);
#else
    const int slot = NextMessage;
    NextMessage = (NextMessage + 1) % Tree::MessageSlots;
    QAccessibleInterface* target = Child(Interface(&Form), Tree::FirstMessage + slot);
    // The slot's earlier message goes, and the new one appears in it.
    Send(target, QAccessible::ObjectHide);
    if (target)
        target->setText(QAccessible::Name, text);
    Send(target, QAccessible::ObjectShow);
#endif
}

// A cell whose name changed is told so, but for the cell the screen reader
// was led to last: a screen reader speaks a new name of the object that has
// its focus (Orca 48 does), and the game's own message says what changed
// there.  That cell's new name is told once the focus has gone on from it
// (TellFocus, CursorHidden), when the screen reader no longer speaks it and
// reads it anew as the focus comes back.
void TScreenReaderAnnouncer::TellCell(TCell cell)
{
    if (cell == FocusTold) {
        RenameLater = cell;
        return;
    }
    Send(Child(Interface(Form.BoardView()), Tree::CellIndex(cell)), QAccessible::NameChanged);
}

void TScreenReaderAnnouncer::TellRename()
{
    if (!RenameLater)
        return;
    const TCell cell = *RenameLater;
    RenameLater.reset();
    Send(Child(Interface(Form.BoardView()), Tree::CellIndex(cell)), QAccessible::NameChanged);
    if (RedescribeLater) {
        RedescribeLater = false;
        Send(Child(Interface(Form.BoardView()), Tree::CellIndex(cell)), QAccessible::DescriptionChanged);
    }
}

// Every name and description is in other words now: a screen reader keeps
// what it read of each until told that it changed.  It read the cells it
// was led to, and only those are told (the one it was led to last as any
// renamed cell): all 140 at once keep Orca busy for longer than the window
// system waits for its answer to the next key.
void TScreenReaderAnnouncer::WordingChanged()
{
    QAccessibleInterface* board = Interface(Form.BoardView());
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            const TCell cell{column, row};
            if (!CellsFocused.test(std::size_t(Tree::CellIndex(cell))))
                continue;
            TellCell(cell);
            // The description of the cell the screen reader stands on goes
            // with its name, once the focus has gone on: Orca 48 speaks a
            // new description of the focus too.
            if (cell == FocusTold)
                RedescribeLater = true;
            else
                Send(Child(board, Tree::CellIndex(cell)), QAccessible::DescriptionChanged);
        }
    TellQueue();
    if (HintShown)
        Send(Child(board, Tree::BoardHint), QAccessible::NameChanged);
}

void TScreenReaderAnnouncer::TellQueue()
{
    QAccessibleInterface* queue = Child(Interface(&Form), Tree::Queue);
    for (int i = 0; queue && i < queue->childCount(); ++i)
        Send(queue->child(i), QAccessible::NameChanged);
}

// The board's hint is shown while no cell has the focus: a screen reader
// keeps what it read of it until it is told that it changed.
void TScreenReaderAnnouncer::TellHint()
{
    const bool shown = !Form.Cursor();
    if (shown == HintShown)
        return;
    HintShown = shown;
    QAccessibleInterface* hint = Child(Interface(Form.BoardView()), Tree::BoardHint);
    Send(hint, QAccessible::NameChanged);
    QAccessible::State visibility;
    visibility.invisible = true;
    SendStates(hint, visibility);
}

void TScreenReaderAnnouncer::TellFocus()
{
    const std::optional<TCell> cursor = Form.Cursor();
    if (!cursor)
        return;
    TellHint();
    FocusTold = cursor;
    CellsFocused.set(std::size_t(Tree::CellIndex(*cursor)));
    Send(Child(Interface(Form.BoardView()), Tree::CellIndex(*cursor)), QAccessible::Focus);
    // After the focus event: a screen reader takes the name it reads for
    // the focus as known, and passes over the rename of any other cell.
    TellRename();
}

// News is told at once in a window that has been active a moment; else
// once it has, and then the cell under the cursor, where the player was.
// News of the player's coming `back` to the window (from a side window)
// always waits for that moment.  Newer news takes the place of older that
// waits.
void TScreenReaderAnnouncer::News(const QString& text, bool back)
{
    Pending = text;
    const int since = ActivatedAt ? int(SpeechClock::Now() - *ActivatedAt) : SettlePause;
    const bool here = Form.isActiveWindow() && !QApplication::activeModalWidget();
    if (here && since >= SettlePause && !back) {
        Settle.Stop();
        TellNews();
        return;
    }
    PendingFocus = true;
    if (here)
        Settle.Start(back ? SettlePause : SettlePause - since);
}

void TScreenReaderAnnouncer::TellNews()
{
    if (Pending.isEmpty() || !Form.isActiveWindow() || QApplication::activeModalWidget())
        return;
    Say(Pending);
    Pending.clear();
    if (PendingFocus)
        TellFocus();
    PendingFocus = false;
}

void TScreenReaderAnnouncer::GameStarted()
{
    // The cells are read anew when asked for; only the queue's items are
    // told, and what the game is.
    ResultDown();
    Pending.clear();
    PendingFocus = false;
    TellQueue();
    Say(Spoken::NewGame(Form.Rules().Level(), Form.Rules().Pace(), Form.Rules().StartDelay()));
}

void TScreenReaderAnnouncer::PaceChosen(TPace pace)
{
    Say(Spoken::PaceChosen(pace));
}

void TScreenReaderAnnouncer::SoundsChosen(bool wanted, bool on)
{
    Say(wanted && !on ? Spoken::NoSoundOutput() : Spoken::SoundsChosen(on));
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
    News(Form.GameState() == TGameState::Paused ? Spoken::Paused() : Spoken::Resumed());
}

void TScreenReaderAnnouncer::StatusChanged()
{
    Send(Child(Interface(&Form), Tree::Status), QAccessible::NameChanged);
}

QString TScreenReaderAnnouncer::GameEnded()
{
    const std::optional<TOutcome>& outcome = Form.Rules().Outcome();
    if (!outcome)
        return {};
    Pending.clear();
    // Until the box goes, its result is told again once every key held as
    // it appeared, or pressed in its first moments, is up, and P says it.
    ResultShown = Spoken::Result(*outcome, Form.Score(), Form.Rules().Pace());
    ResultAgain = HeldKeys().AnyDown();
    ResultAt = SpeechClock::Now();
    QCoreApplication::instance()->installEventFilter(this);
    return ResultShown;
}

void TScreenReaderAnnouncer::ResultDown()
{
    if (ResultShown.isEmpty())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    ResultShown.clear();
    ResultAgain = false;
    KeysUp.Stop();
}

// While the box with the result is up: each key let go may be the last one
// held, and P in the box says the result again.  A key let go that was held
// was held as the box appeared, even if the window system had let it up for
// a moment then (an X server repeats a held key as a release and a press).
// A key pressed in the box's first moments came as the screen reader began
// the result, which it stops saying at a key: the box takes no such key
// (platform/dialogs.h), and the result is told again once the keys are up.
bool TScreenReaderAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // A key goes to the box's window, then to its widget with the focus.
    // With the box gone, the keys are the window's again.
    QWidget* box = QApplication::activeModalWidget();
    if (!box) {
        ResultDown();
        return QObject::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inBox =
        box && (watched == box->windowHandle() || (widget && (widget == box || box->isAncestorOf(widget))));
    // P in the box: the result once a press, however long it is held.
    if (key->key() == Qt::Key_P && inBox) {
        if (event->type() == QEvent::KeyPress && !HeldKeys().Repeats(*key))
            Say(ResultShown);
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        ResultAgain = ResultAgain || HeldKeys().Repeating(key->key());
        if (ResultAgain)
            KeysUp.Start(KeyUpPause);
    } else {
        if (!HeldKeys().Repeats(*key) && SpeechClock::Now() - ResultAt < ResultFirstMoments)
            ResultAgain = true;
    }
    return QObject::eventFilter(watched, event);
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
    const std::int64_t now = SpeechClock::Now();
    const bool soon = LastMove && now - *LastMove < FocusPause;
    LastMove = now;
    FocusLater.Stop();
    FocusPending = held || soon;
    if (FocusPending)
        return;
    // A jump (L, O) onto the cell the screen reader was led to last moves
    // no focus, and a screen reader says nothing of a focus that stays
    // where it is: the cell is said as news.
    const std::optional<TCell> cursor = Form.Cursor();
    if (cursor && cursor == FocusTold)
        Say(Spoken::CellNow(Form.Board().At(*cursor), *cursor));
    else
        TellFocus();
}

// An arrow came up: the cell the cursor stands on is told unless the arrow
// goes down again at once, as an X server repeats a held key (a release and
// a press together).
void TScreenReaderAnnouncer::ArrowReleased()
{
    if (FocusPending)
        FocusLater.Start(KeyUpPause);
}

void TScreenReaderAnnouncer::CursorHidden()
{
    FocusLater.Stop();
    FocusPending = false;
    TellHint();
    if (FocusTold) {
        FocusTold.reset();
        if (Form.BoardView()->hasFocus())
            Send(Interface(Form.BoardView()), QAccessible::Focus);
    }
    TellRename();
}

// Keys that speak on demand: K the queue, W the water, P the score and the
// level (or the last result), M the board at a glance, R where the pipeline
// ends.  The keys that play say why they did nothing when the window did
// not take them.  One answer a press.
bool TScreenReaderAnnouncer::KeyAsked(int key, bool held)
{
    const TGame& game = Form.Rules();
    QString answer;
    switch (Keys::Use(key).Role) {
    case TKeyRole::Speaks:
        switch (key) {
        case Qt::Key_K: answer = Spoken::QueueNow(game); break;
        case Qt::Key_W: answer = Spoken::WaterNow(game); break;
        case Qt::Key_P: answer = Spoken::ScoreNow(game); break;
        case Qt::Key_M: answer = Spoken::BoardNow(game); break;
        case Qt::Key_R: answer = Spoken::PipelineNow(game); break;
        case Qt::Key_Z:
            if (held)
                return true;
            Spoken::SetWording(Spoken::Wording() == Spoken::TWording::Full ? Spoken::TWording::Brief
                                                                            : Spoken::TWording::Full);
            // Said first, then the names told anew.
            Say(Spoken::WordingChosen(Spoken::Wording()));
            WordingChanged();
            return true;
        default: break;
        }
        break;
    case TKeyRole::Plays:
        // A key that plays comes here when the window did not take it.
        switch (key) {
        case Qt::Key_L:
            // L moves the cursor to where R says the pipeline ends: there
            // is no such place.
            answer = Spoken::PipelineNow(game);
            break;
        case Qt::Key_O: answer = game.DrainInlet() ? Spoken::NotNow(game, true) : Spoken::NoDrain(game); break;
        default: answer = Spoken::NotNow(game, Form.Cursor().has_value()); break;
        }
        break;
    default: return false;
    }
    if (answer.isEmpty())
        return false;
    if (!held)
        Say(answer);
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
        if (QApplication::activePopupWidget())
            return;
        if (Form.Cursor())
            TellFocus();
        else if (Form.BoardView()->hasFocus())
            Send(Interface(Form.BoardView()), QAccessible::Focus);
    });
}

// The window system may hand the activation back to the window while the
// keys go from one menu to the next; the menu's item keeps the focus a
// screen reader follows.
void TScreenReaderAnnouncer::ActivationChanged()
{
    if (QApplication::activePopupWidget())
        TellMenuFocus();
    ActivatedAt = SpeechClock::Now();
    if (!Form.isActiveWindow()) {
        // The screen reader's focus leaves with the window.
        FocusTold.reset();
        Settle.Stop();
        return;
    }
    // Back in the window: the box with the result has gone.
    if (!QApplication::activeModalWidget())
        ResultDown();
    if (!Pending.isEmpty())
        Settle.Start(SettlePause);
}

// A side window pauses a running game as it opens, where a screen reader
// hears the window rather than the pause: once it has gone, the pause is
// told.
void TScreenReaderAnnouncer::SideWindowOpening(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        connect(dialog, &QDialog::finished, this, [this] {
            if (Form.GameState() == TGameState::Paused)
                News(Spoken::Paused(), true);
        });
}
