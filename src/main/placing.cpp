// Laying pieces: the drag of the head of the queue from its handle onto the
// board, and the drop that lays it.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"

#include <QMouseEvent>

bool TMainForm::IsOverBoard(int x, int y) const
{
    return x >= 97 && x <= 796 && y >= 3 && y <= 502;
}

void TMainForm::FormDragOver(QObject*, QObject* Source, int X, int Y, TDragState, bool& Accept)
{
    if (GameState != 1) {
        Accept = false;
        DragHover = false;
        return;
    }
    const bool ok = IsOverBoard(X, Y) && qobject_cast<TDragHandle*>(Source) != nullptr;
    Accept = ok;
    if (ok) {
        DragHover = true;
        HoverX = X;
        HoverY = Y;
        DrawDragPreview(X, Y);
    } else {
        DragHover = false;
        PresentFrame();
    }
}

void TMainForm::FormDragDrop(QObject*, QObject*, int X, int Y)
{
    if (GameState != 1 || !IsOverBoard(X, Y))
        return;
    const int column = (X - Layout::BoardLeft) / Layout::CellSize;
    const int row = (Y - Layout::BoardTop) / Layout::CellSize;
    if (!Board.at(column).at(row)->GetReplaceable())
        return;  // refused, silently

    // The head leaves the queue without being destroyed: the board owns it.
    std::unique_ptr<TGridElement> head = std::move(Queue.at(0));
    Queue.erase(Queue.begin());
    PutElement(std::move(head), unsigned(column), unsigned(row));
    DrawQueue();
    PresentFrame();
}

void TMainForm::Image1EndDrag(QObject*, QObject*, int, int)
{
    DragHover = false;
    PresentFrame();
}

void TMainForm::Image1MouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    // Only a running game lets the handle be picked up.
    const bool armed = GameState == 1;
    Image1->AutomaticDrag = armed;
    Image1->setCursor(armed ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TMainForm::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // A press away from the handle places nothing.
}

void TMainForm::UpdateHandle()
{
    if (!DragActive)
        Image1MouseMove(Image1, Qt::NoModifier, -1, -1);
}

void TMainForm::BeginDrag()
{
    DragActive = true;
    DragAccept = false;
    DragOutside = false;
    Image1->setCursor(Qt::ForbiddenCursor);
    // The held piece takes the pointer until it is dropped or given up.
    // The toolkit's own grab of a pressed button is not enough: it belongs
    // to whichever widget took the first of several held buttons, and a
    // release with no such widget is thrown away, which would leave the
    // piece held with no button down.
    Image1->grabMouse();
}

void TMainForm::DragMove(int x, int y)
{
    // Outside the client area only the leaving counts, once.
    const bool inside = ClientArea.Contains(x, y);
    if (!inside && DragOutside)
        return;
    DragOutside = !inside;
    bool accept = false;
    FormDragOver(this, Image1, x, y, inside ? TDragState::dsDragMove : TDragState::dsDragLeave, accept);
    DragAccept = accept;
    Image1->setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TMainForm::DragRelease(int x, int y)
{
    if (!DragActive)
        return;
    if (ClientArea.Contains(x, y)) {
        bool accept = false;
        FormDragOver(this, Image1, x, y, TDragState::dsDragMove, accept);
        DragAccept = accept;
    }
    const bool drop = DragAccept;
    DragActive = false;
    try {
        if (drop)
            FormDragDrop(this, Image1, x, y);
    } catch (...) {
        FinishDrag(x, y);
        throw;
    }
    FinishDrag(x, y);
}

void TMainForm::FinishDrag(int x, int y)
{
    DragActive = false;
    DragAccept = false;
    DragOutside = false;
    if (QWidget::mouseGrabber() == Image1)
        Image1->releaseMouse();
    Image1EndDrag(Image1, nullptr, x, y);
    UpdateHandle();
}

void TMainForm::CancelDrag()
{
    if (DragActive)
        FinishDrag(HoverX, HoverY);
}

TDragHandle::TDragHandle(TMainForm& form, QWidget* parent)
    : QWidget(parent)
    , Form(form)
{
    // Nothing is painted: the head piece drawn in the frame shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

QPoint TDragHandle::ToClient(const QPointF& local) const
{
    return mapTo(Form.Client, local.toPoint());
}

void TDragHandle::mousePressEvent(QMouseEvent* event)
{
    RunGuarded([&] { HandleMousePressEvent(event); });
}

void TDragHandle::HandleMousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // While another button is held the handle has the pointer grabbed and
    // sees presses anywhere in the window; only one on the handle itself
    // picks the head piece up.
    if (event->button() == Qt::LeftButton && !Form.Dragging() && rect().contains(at)) {
        Form.Image1MouseMove(this, event->modifiers(), at.x(), at.y());
        if (AutomaticDrag)
            Form.BeginDrag();
    } else if (event->button() == Qt::RightButton && Form.Dragging()) {
        Form.CancelDrag();
    }
    event->accept();
}

void TDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    RunGuarded([&] { HandleMouseMoveEvent(event); });
}

void TDragHandle::HandleMouseMoveEvent(QMouseEvent* event)
{
    if (Form.Dragging() && !(event->buttons() & Qt::LeftButton)) {
        // The left button came up where its release never reached us (in
        // another program's window, say): the piece is given up, not laid.
        Form.CancelDrag();
        return;
    }
    if (Form.Dragging()) {
        const QPoint at = ToClient(event->position());
        Form.DragMove(at.x(), at.y());
    } else {
        const QPoint at = event->position().toPoint();
        Form.Image1MouseMove(this, event->modifiers(), at.x(), at.y());
    }
}

void TDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    RunGuarded([&] { HandleMouseReleaseEvent(event); });
}

void TDragHandle::HandleMouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && Form.Dragging()) {
        const QPoint at = ToClient(event->position());
        Form.DragRelease(at.x(), at.y());
    }
}

void TDragHandle::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!Form.Dragging())
        RunGuarded([this] { Form.Image1MouseMove(this, Qt::NoModifier, -1, -1); });
}
