// Playing from the keyboard: the arrow keys move a cursor over the board's
// cells, L takes it to where the pipeline ends and O to the cell in front
// of the drain, Space or Enter lays the head of the queue where it stands
// (once a press: a held key lays no more), T chooses a slower pace for the
// next games, D turns the sounds on and off (and K, while they are on,
// plays the queue instead of having it said), F10 opens the menus.  The
// cursor is a frame over its cell in the frame the window shows; the back
// buffer never holds it.
#include "main/mainform.h"

#include "main/keys.h"
#include "platform/application.h"
#include "platform/heldkeys.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// Escape and F10 in an open menu close the menus and give the keys back to
// the board at once, as a press of the mouse beside them does.  Without it
// Escape would leave the menu bar holding the arrows with nothing on the
// screen to show it, until a second Escape.
class TMenuCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_F10)
            return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

// Alt pressed and let go alone would hand the keys to the menu bar (its
// own navigation, in the styles that ask for it): its first menu chosen,
// with nothing on the screen to show it in most styles, the arrows going
// round the menus instead of over the board, and Enter opening one.  The
// menu bar learns of the lone Alt from the shortcut check of its press,
// which it watches on the window; this filter, installed on the window
// after it, keeps that check from it.  F10 stays the way into the menus.
class TLoneAltKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Alt || key == Qt::Key_Meta;
    }
};

}  // namespace

void TMainForm::CloseMenusWithKeys()
{
    auto* closer = new TMenuCloser(this);
    for (QMenu* menu : {Gra1, Poziom1, Pomoc1}) {
        menu->installEventFilter(closer);
        // A screen reader names the menu it enters by the menu's name.
        menu->setAccessibleName(menu->title());
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { MenuOpened(menu); });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            if (Listener)
                Listener->MenusClosed();
        });
    }
    installEventFilter(new TLoneAltKeeper(this));
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // A key that acts once a press does nothing with the repeats of a held
    // one (keypad Enter among them, which the application's rule lets by
    // with its keypad modifier); the arrows repeat, to move the cursor
    // along.
    const int key = event->key();
    const bool repeats = HeldKeys().Repeats(*event);
    if (repeats && Keys::Use(key).Role == TKeyRole::Plays && !Keys::Use(key).EveryRepeat) {
        event->accept();
        return;
    }
    bool handled = false;
    RunGuarded("obsługi klawiatury", [&] { handled = KeyPressed(key, repeats); });
    if (handled)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void TMainForm::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (Listener)
            Listener->ArrowReleased();
        break;
    default: break;
    }
    QMainWindow::keyReleaseEvent(event);
}

bool TMainForm::KeyPressed(int key, bool held)
{
    if (key == Qt::Key_Escape && DragActive) {
        CancelDrag();
        return true;
    }
    // Not while a piece is held; F10 opens the menus whenever no piece is
    // held.
    if (DragActive)
        return false;
    if (key == Qt::Key_F10) {
        OpenMenuBar();
        return true;
    }
    // The cursor goes over the board of a game running or paused, and over
    // the last game's board once it has ended, to look it over; a piece is
    // laid only while the game runs.
    const bool board = Game.HasBoard();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!board)
            break;
        MoveCursor(key == Qt::Key_Left ? TSide::Left
                   : key == Qt::Key_Up ? TSide::Top
                   : key == Qt::Key_Right ? TSide::Right
                                          : TSide::Bottom,
                   held);
        return true;
    case Qt::Key_L:
    case Qt::Key_O:
        if (const std::optional<TCell> cell = key == Qt::Key_L ? PipelineEndCell() : DrainInletCell(); board && cell) {
            JumpCursor(*cell, held);
            return true;
        }
        break;
    case Qt::Key_T:
        // The next pace, for the games from the next new one on.
        NextPace = NextPace == TPace::Normal ? TPace::Slower : NextPace == TPace::Slower ? TPace::Slowest : TPace::Normal;
        if (Listener)
            Listener->PaceChosen(NextPace);
        return true;
    case Qt::Key_D: {
        // Turned on, the sounds say so themselves, with or without a
        // screen reader.
        const bool wanted = !Sounds;
        ChooseSounds(wanted);
        Sound("LAY");
        if (Listener)
            Listener->SoundsChosen(wanted, SoundsOn());
        return true;
    }
    case Qt::Key_K:
        if (SoundQueue())
            return true;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (GameState() == TGameState::Running && CursorShown) {
            LayHead(CursorCell);
            return true;
        }
        break;
    default: break;
    }
    // Whatever the window did not take, a listener may answer.
    return Listener && Listener->KeyAsked(key, held);
}

// Where the pipeline laid from the source ends: the cell the water would
// leak into, where the next piece goes (or what stands in its way); the
// last cell of the pipeline when the water would leak over the edge or go
// round in a loop; the drain when the pipeline reaches it.
std::optional<TCell> TMainForm::PipelineEndCell() const
{
    const TPipelineEnd end = Game.PipelineEnd();
    switch (end.How) {
    case TPipelineEnding::NoSource: return std::nullopt;
    case TPipelineEnding::Drain: return end.Next;
    case TPipelineEnding::Leak: return OnBoard(end.Next) ? end.Next : end.Last;
    case TPipelineEnding::Loop: return end.Last;
    }
    return std::nullopt;
}

// The cell in front of the drain's inlet, or the drain itself when its
// inlet faces the board's edge.
std::optional<TCell> TMainForm::DrainInletCell() const
{
    const std::optional<TCell> inlet = Game.DrainInlet();
    if (!inlet || OnBoard(*inlet))
        return inlet;
    for (const TSide side : AllSides)
        if (const TCell drain = Neighbour(*inlet, side); OnBoard(drain) && Board().At(drain).GetIsEnd())
            return drain;
    return std::nullopt;
}

void TMainForm::JumpCursor(TCell cell, bool held)
{
    CursorCell = cell;
    CursorPlaced = true;
    CursorShown = true;
    PresentFrame();
    if (Listener)
        Listener->CursorMoved(false, held);
}

void TMainForm::MoveCursor(TSide side, bool held)
{
    // The first press of a game shows the cursor in front of the source's
    // opening, wherever the water has run since (on the source itself when
    // it opens towards the edge); a press after the cursor was hidden shows
    // it where it was, or where the mouse last laid a piece.  Every other
    // press moves it one cell, up to the board's edges.
    const auto clamped = [](TCell cell) {
        return TCell{std::clamp(cell.Column, 0, Columns - 1), std::clamp(cell.Row, 0, Rows - 1)};
    };
    bool atEdge = false;
    if (!CursorPlaced) {
        const std::optional<TCell> outlet = Game.SourceOutlet();
        CursorCell = outlet ? clamped(*outlet) : TCell{Columns / 2, Rows / 2};
        CursorPlaced = true;
    } else if (CursorShown) {
        const TCell next = clamped(Neighbour(CursorCell, side));
        atEdge = next == CursorCell;
        CursorCell = next;
    }
    CursorShown = true;
    PresentFrame();
    if (Listener)
        Listener->CursorMoved(atEdge, held);
}

std::optional<TCell> TMainForm::Cursor() const
{
    return CursorShown ? std::optional<TCell>(CursorCell) : std::nullopt;
}

void TMainForm::HideCursor(bool forNewGame)
{
    if (forNewGame)
        CursorPlaced = false;
    CursorShown = false;
    if (Listener)
        Listener->CursorHidden();
}

void TMainForm::LaidWithTheMouse(TCell cell)
{
    // Picking the piece up hid the cursor; the next arrow shows it on the
    // piece just laid, where the player was working, and the presses after
    // it move it from there.
    CursorCell = cell;
    CursorPlaced = true;
}

// F10 reaches the menus without the mouse: it opens "Gra" as a press of the
// mouse on it does, with no item chosen yet; from there the menus' own keys
// go on (Down chooses the first item, Left and Right open the menu beside,
// Enter), and Escape or F10 closes them.  A menu the arrows open is shown
// the same way: a menu bar's menu is entered by its title, then its items,
// and so a screen reader says them in that order.
void TMainForm::OpenMenuBar()
{
    MainMenu1->setActiveAction(Gra1->menuAction());
}

void TMainForm::MenuOpened(QMenu* menu)
{
    // Qt chooses the first item of a menu the arrows open only once the
    // menu is up: that choice is taken back a moment later, before the
    // menu is first drawn.
    QTimer::singleShot(0, menu, [this, menu] {
        if (menu->isVisible() && menu->activeAction() && !menu->underMouse())
            menu->setActiveAction(nullptr);
        if (Listener && menu->isVisible())
            Listener->MenuShown(*menu);
    });
}

// Lays the head of the queue in the cell, by the rules of a drop: nothing
// happens when the rules refuse it, but a screen reader says why.
bool TMainForm::LayHead(TCell cell)
{
    const TDrop drop = Game.Drop(cell);
    if (drop.Accepted) {
        PutElement(cell);
        DrawQueue();
        PresentFrame();
    }
    Sound(drop.Accepted ? "LAY" : "REFUSAL");
    if (Listener)
        Listener->Dropped(cell, drop);
    TellStatus();
    return drop.Accepted;
}
