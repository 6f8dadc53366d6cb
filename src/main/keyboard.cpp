// Playing from the keyboard: the arrow keys move a cursor over the board's
// cells, Space or Enter lays the head of the queue where it stands.  The
// cursor is a frame over its cell in the frame the window shows; the back
// buffer never holds it.
#include "main/mainform.h"

#include "main/accessibility.h"
#include "platform/application.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// The cursor's frame: a dark outline on both sides of a white band three
// pixels wide, inside the cell, so that it stands out on dry and wet cells,
// empty ground and obstacles alike.
constexpr TColor CursorOutline = RGBColor(20, 24, 28);
constexpr int CursorBand = 3;

}  // namespace

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    RunGuarded("obsługi klawiatury", [&] { handled = KeyPressed(event->key()); });
    if (handled)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

bool TMainForm::KeyPressed(int key)
{
    if (key == Qt::Key_Escape && DragActive) {
        CancelDrag();
        return true;
    }
    // Like the drag, the keys act only while a game runs, and not while a
    // piece is held.
    if (GameState() != TGameState::Running || DragActive)
        return false;
    switch (key) {
    case Qt::Key_Left: MoveCursor(TSide::Left); return true;
    case Qt::Key_Up: MoveCursor(TSide::Top); return true;
    case Qt::Key_Right: MoveCursor(TSide::Right); return true;
    case Qt::Key_Down: MoveCursor(TSide::Bottom); return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CursorShown)
            LayHead(CursorCell);
        return CursorShown;
    default: return false;
    }
}

void TMainForm::MoveCursor(TSide side)
{
    // The first press of a game shows the cursor in front of the source's
    // opening; a press after the cursor was hidden shows it where it was.
    // Every other press moves it one cell, up to the board's edges.
    if (!CursorPlaced) {
        const TWaterFront& water = Game.Water();
        const TCell front = Neighbour(water.Cell(), Opposite(EntrySide(water.Dir)));
        CursorCell = OnBoard(front) ? front : TCell{Columns / 2, Rows / 2};
        CursorPlaced = true;
    } else if (CursorShown) {
        const TCell next = Neighbour(CursorCell, side);
        CursorCell = {std::clamp(next.Column, 0, Columns - 1), std::clamp(next.Row, 0, Rows - 1)};
    }
    CursorShown = true;
    PresentFrame();
    Accessibility::CursorMoved(*this);
}

void TMainForm::HideCursor(bool forNewGame)
{
    if (forNewGame)
        CursorPlaced = false;
    CursorShown = false;
    Accessibility::CursorHidden(*this);
}

// Lays the head of the queue in the cell, by the rules of a drop: nothing
// happens when the rules refuse it.
bool TMainForm::LayHead(TCell cell)
{
    if (!Game.Drop(cell).Accepted)
        return false;
    PutElement(cell);
    DrawQueue();
    PresentFrame();
    return true;
}

void TMainForm::DrawCursor(TCanvas& frame) const
{
    const TRect cell = CellRect(CursorCell.Column, CursorCell.Row);
    frame.Brush.Style = TBrushStyle::bsSolid;
    const auto ring = [&](int inset, int width, TColor colour) {
        const TRect r = Rect(cell.Left + inset, cell.Top + inset, cell.Right - inset, cell.Bottom - inset);
        frame.Brush.Color = colour;
        frame.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + width));
        frame.FillRect(Rect(r.Left, r.Bottom - width, r.Right, r.Bottom));
        frame.FillRect(Rect(r.Left, r.Top + width, r.Left + width, r.Bottom - width));
        frame.FillRect(Rect(r.Right - width, r.Top + width, r.Right, r.Bottom - width));
    };
    ring(0, CursorBand + 2, CursorOutline);
    ring(1, CursorBand, clWhite);
}
