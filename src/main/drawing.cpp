// What the window shows: it tells its frame what changed and what shows over
// the board, and paints the frame; the client view it paints into.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

QWidget* TMainForm::BoardView() const
{
    return Client;
}

TOverlay TMainForm::Overlay() const
{
    TOverlay overlay;
    if (CursorShown)
        overlay.Cursor = CursorCell;
    if (DragHover)
        overlay.Hover = QPoint(HoverX, HoverY);
    return overlay;
}

void TMainForm::PutElement(TCell cell)
{
    Frame->PutElement(cell);
}

void TMainForm::DrawQueue()
{
    Frame->DrawQueue();
}

void TMainForm::RedrawAll()
{
    if (!Frame->Ready())
        return;
    Frame->DrawAll();
    PresentFrame();
}

void TMainForm::PresentFrame()
{
    if (Frame->Present(CurrentStatus(), Overlay()))
        StatusUntold = true;
}

void TMainForm::DrawDragPreview(int x, int y)
{
    if (!DragHover || !Frame->Ready())
        return;
    TOverlay overlay = Overlay();
    overlay.Hover = QPoint(x, y);
    Frame->Show(overlay);
}

void TMainForm::TellStatus()
{
    if (StatusUntold && Listener)
        Listener->StatusChanged();
    StatusUntold = false;
}

TStatusLine TMainForm::CurrentStatus() const
{
    if (StatusShownAtEnd)
        return *StatusShownAtEnd;
    // Only a running game's line shows the score and the level.
    if (GameState() == TGameState::Running)
        return {TGameState::Running, Score(), CheckedLevel(), Game.Pace()};
    return {GameState()};
}

TStatusLine TMainForm::StatusShown() const
{
    return Frame->StatusDrawn().value_or(CurrentStatus());
}

// Runs inside the client view's paint event: the window repaints what was
// exposed or changed from the last presented frame, and nothing is
// composed anew.
void TMainForm::FormPaint(QObject*)
{
    QPainter painter(Client);
    Frame->Paint(painter, Client->Exposed);
    if (Frame->Ready() && !IconRequested) {
        // The icon is decoded once the first frame is on the screen, so it
        // does not hold the first frame back.
        IconRequested = true;
        QTimer::singleShot(0, this, [this] { setWindowIcon(ProgramIcon()); });
    }
}

TFrameView::TFrameView(TMainForm& form)
    : QWidget(&form)
    , Form(form)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    Pacer.setSingleShot(true);
    Pacer.setTimerType(Qt::PreciseTimer);
    connect(&Pacer, &QTimer::timeout, this, [this] { Flush(); });
}

void TFrameView::Repaint(const QRegion& region)
{
    Pending += region;
    if (Pacer.isActive())
        return;  // a repaint is due at the next refresh already
    const qreal refresh = screen() ? screen()->refreshRate() : 60.0;
    const qint64 frame = qint64(1000.0 / std::clamp(refresh, 24.0, 240.0));
    const qint64 since = SinceFlush.isValid() ? SinceFlush.elapsed() : frame;
    if (since >= frame)
        Flush();
    else
        Pacer.start(int(frame - since));
}

void TFrameView::Flush()
{
    update(Pending);
    Pending = QRegion();
    SinceFlush.start();
}

void TFrameView::paintEvent(QPaintEvent* event)
{
    Exposed = event->region();
    RunGuarded("rysowania okna", [this] { Form.FormPaint(this); });
}

void TFrameView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    RunGuarded("obsługi myszy", [&] { Form.FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}
