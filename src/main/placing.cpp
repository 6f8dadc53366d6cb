// Laying pieces: the drag of the head of the queue from its handle onto the
// board, and the drop that lays it.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>

bool TMainForm::IsOverBoard(int x, int y) const
{
    return CellUnder(x, y).has_value();
}

std::optional<TCell> TMainForm::CellUnder(int x, int y)
{
    if (x < Layout::BoardLeft || x >= Layout::BoardLeft + Columns * Layout::CellSize || y < Layout::BoardTop ||
        y >= Layout::BoardTop + Rows * Layout::CellSize)
        return std::nullopt;
    return TCell{(x - Layout::BoardLeft) / Layout::CellSize, (y - Layout::BoardTop) / Layout::CellSize};
}

void TMainForm::FormDragOver(QObject*, QObject* Source, int X, int Y, [[maybe_unused]] TDragState State,
                             bool& Accept)
{
    if (GameState() != TGameState::Running) {
        Accept = false;
        DragHover = false;
        return;
    }
    // Only the place is looked at here; what the cell holds decides at the
    // drop.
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

void TMainForm::FormDragDrop(QObject*, [[maybe_unused]] QObject* Source, int X, int Y)
{
    // A refused drop leaves the board as it was.
    if (const std::optional<TCell> cell = CellUnder(X, Y); cell && LayHead(*cell))
        LaidWithTheMouse(*cell);
}

void TMainForm::Image1EndDrag(QObject*, [[maybe_unused]] QObject* Target, [[maybe_unused]] int X,
                              [[maybe_unused]] int Y)
{
    DragHover = false;
    PresentFrame();
}

void TMainForm::Image1MouseMove(QObject*, [[maybe_unused]] Qt::KeyboardModifiers Shift, [[maybe_unused]] int X,
                                [[maybe_unused]] int Y)
{
    // Only a running game lets the handle be picked up.
    const bool armed = GameState() == TGameState::Running;
    Image1->AutomaticDrag = armed;
    Image1->SetShape(armed ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TMainForm::FormMouseDown(QObject*, [[maybe_unused]] Qt::MouseButton Button,
                              [[maybe_unused]] Qt::KeyboardModifiers Shift, [[maybe_unused]] int X,
                              [[maybe_unused]] int Y)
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
    // The mouse takes over from the keyboard's cursor.
    if (CursorShown) {
        HideCursor(false);
        PresentFrame();
    }
    DragActive = true;
    DragAccept = false;
    DragOutside = false;
    Image1->SetShape(Qt::ForbiddenCursor);
    // The held piece takes the pointer until it is dropped or given up.
    // The toolkit's own grab of a pressed button is not enough: it belongs
    // to whichever widget took the first of several held buttons, and a
    // release with no such widget is thrown away, which would leave the
    // piece held with no button down.
    Image1->HoldPointer();
}

void TMainForm::DragMove(int x, int y)
{
    // Outside the client area only the leaving counts, once.
    const bool inside = Layout::ClientArea.Contains(x, y);
    if (!inside && DragOutside)
        return;
    DragOutside = !inside;
    bool accept = false;
    FormDragOver(this, Image1, x, y, inside ? TDragState::dsDragMove : TDragState::dsDragLeave, accept);
    DragAccept = accept;
    Image1->SetShape(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TMainForm::DragRelease(int x, int y)
{
    if (!DragActive)
        return;
    // Whatever fails on the way, the drag ends here.
    try {
        if (Layout::ClientArea.Contains(x, y)) {
            bool accept = false;
            FormDragOver(this, Image1, x, y, TDragState::dsDragMove, accept);
            DragAccept = accept;
        }
        const bool drop = DragAccept;
        DragActive = false;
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
    Image1->ReleasePointer();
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

void TDragHandle::SetShape(Qt::CursorShape shape)
{
    if (cursor().shape() == shape)
        return;
    setCursor(shape);
    if (Filtering)
        QGuiApplication::changeOverrideCursor(cursor());
}

void TDragHandle::HoldPointer()
{
    // Only X11 gives a window the pointer; other window systems refuse the
    // request with a warning.
    if (Form.GrabsPointer()) {
        grabMouse();
        return;
    }
    if (Filtering)
        return;
    Filtering = true;
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(cursor());
}

void TDragHandle::ReleasePointer()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (Filtering) {
        Filtering = false;
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

bool TDragHandle::eventFilter(QObject* watched, QEvent* event)
{
    // The events are taken where they reach a window, before the toolkit
    // picks the widget for them, as a pointer grab would.
    if (!Filtering || !watched->isWindowType())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    QMouseEvent handed(type, mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(), mouse->button(),
                       mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    QCoreApplication::sendEvent(this, &handed);
    // A release goes on as well, so that the toolkit forgets the button; the
    // handle, no longer holding a piece, passes it by.
    return type != QEvent::MouseButtonRelease;
}

QPoint TDragHandle::ToClient(const QPointF& local) const
{
    return mapTo(Form.Client, local.toPoint());
}

void TDragHandle::mousePressEvent(QMouseEvent* event)
{
    RunGuarded("przeciągania elementu", [&] { HandleMousePressEvent(event); });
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
    RunGuarded("przeciągania elementu", [&] { HandleMouseMoveEvent(event); });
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
    RunGuarded("przeciągania elementu", [&] { HandleMouseReleaseEvent(event); });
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
        RunGuarded("przeciągania elementu", [this] { Form.Image1MouseMove(this, Qt::NoModifier, -1, -1); });
}
