// Composing frames: the backdrop, the back buffer, the full redraw, the
// status line, the drag preview and the presentation of a frame.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// "MS Sans Serif" of the original desktop does not exist here; the status
// line uses DejaVu Sans, which the set-up installs.
const QString StatusFontName = QStringLiteral("DejaVu Sans");

}  // namespace

TRect TMainForm::CellRect(int column, int row)
{
    const int left = Layout::BoardLeft + Layout::CellSize * column;
    const int top = Layout::BoardTop + Layout::CellSize * row;
    return Rect(left, top, left + Layout::CellSize, top + Layout::CellSize);
}

TRect TMainForm::QueueSlot(int position)
{
    return Rect(22, 228 - 55 * position, 72, 278 - 55 * position);
}

void TMainForm::BuildBackdrop(int scale)
{
    TBitmap mascot;
    mascot.LoadFromResourceName(QStringLiteral("ZENDRIK"));
    Backdrop = std::make_unique<TBitmap>(ClientArea.Width(), ClientArea.Height(), scale);
    TCanvas& canvas = Backdrop->Canvas();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = Layout::BackdropColor;
    canvas.FillRect(ClientArea);
    canvas.Draw(Layout::MascotLeft, Layout::MascotTop, mascot);
}

void TMainForm::BuildBackBuffer()
{
    // The buffer has the screen's whole-number scale, so that a
    // high-density screen gets sharp pictures and text at full resolution.
    const int scale = ScreenScale();
    if (!Backdrop || Backdrop->Scale() != scale)
        BuildBackdrop(scale);
    BackBitmap = std::make_unique<TBitmap>(ClientArea.Width(), ClientArea.Height(), scale);
    BackCanvas = &BackBitmap->Canvas();
    WindowFrame = std::make_unique<TBitmap>(ClientArea.Width(), ClientArea.Height(), scale);
    Ready = true;
}

void TMainForm::RedrawAll()
{
    if (!Ready)
        return;
    BackCanvas->CopyRect(ClientArea, Backdrop->Canvas(), ClientArea);
    DrawQueue();
    for (int row = 0; row < Layout::Rows; ++row)
        for (int column = 0; column < Layout::Columns; ++column)
            DrawCell(column, row);
    PresentFrame();
}

// Draws the cell's current picture into the back buffer over what is there;
// the picture's key colour lets that show through.
void TMainForm::DrawCell(int column, int row)
{
    if (!Ready)
        return;
    if (const TGridElement* cell = Board.at(column).at(row).get())
        BackCanvas->StretchDraw(CellRect(column, row), *cell->GetImage());
}

void TMainForm::PresentFrame()
{
    if (!Ready)
        return;
    DrawStatusLine();
    if (DragHover) {
        DrawDragPreview(HoverX, HoverY);
    } else {
        WindowFrame->Canvas().CopyRect(ClientArea, *BackCanvas, ClientArea);
        Client->update();
        if (FramePresented)
            FramePresented();
    }
}

QString TMainForm::StatusText() const
{
    switch (GameState) {
    case 1: {
        const QString level = LatwyPoziom->isChecked()    ? QStringLiteral("początkujący")
                              : SredniPoziom->isChecked() ? QStringLiteral("średniozaawansowany")
                                                          : QStringLiteral("ekspert");
        return QStringLiteral("Zdobyte punkty: ") + QString::number(Score) +
               QStringLiteral("                Poziom: ") + level;
    }
    case 2:
        return QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić.");
    default:
        return QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
    }
}

void TMainForm::DrawStatusLine()
{
    const int y0 = ClientArea.Height() - 19;
    const TRect band = Rect(Layout::BoardLeft, y0, Layout::BoardLeft + 700, y0 + 20);
    const QString text = StatusText();
    if (!StatusBand || StatusBand->Scale() != BackBitmap->Scale()) {
        StatusBand = std::make_unique<TBitmap>(band.Width(), band.Height(), BackBitmap->Scale());
        StatusBandText.clear();
    }
    if (text != StatusBandText) {
        TCanvas& canvas = StatusBand->Canvas();
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = Layout::BackdropColor;
        canvas.FillRect(Rect(0, 0, band.Width(), band.Height()));
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Font.Name = StatusFontName;
        canvas.Font.Size = 11;
        canvas.Font.Style = fsBold;
        canvas.Font.Color = clWhite;
        canvas.TextOut(0, 0, text);
        StatusBandText = text;
    }
    BackCanvas->CopyRect(band, StatusBand->Canvas(), Rect(0, 0, band.Width(), band.Height()));
}

void TMainForm::DrawDragPreview(int x, int y)
{
    if (!DragHover || !Ready)
        return;
    // The window's frame serves as the temporary picture: the back buffer
    // with the hovering piece over it.  The back buffer stays as it is.
    TCanvas& frame = WindowFrame->Canvas();
    frame.CopyRect(ClientArea, *BackCanvas, ClientArea);
    const TRect square = Rect(x - 25, y - 25, x + 25, y + 25);
    frame.Brush.Style = TBrushStyle::bsSolid;
    frame.Brush.Color = Layout::SlotColor;
    frame.FillRect(square);
    frame.StretchDraw(square, *Queue.at(0)->GetImage());
    Client->update();
    if (FramePresented)
        FramePresented();
}

// Runs inside the client view's paint event: an exposed window repaints the
// last presented frame, and nothing is composed anew.
void TMainForm::FormPaint(QObject*)
{
    QPainter painter(Client);
    if (!Ready || !WindowFrame) {
        painter.fillRect(Client->rect(), Client->palette().button());
        return;
    }
    painter.drawImage(QPoint(0, 0), WindowFrame->Image());
    if (!IconRequested) {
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
}

void TFrameView::paintEvent(QPaintEvent*)
{
    RunGuarded([this] { Form.FormPaint(this); });
}

void TFrameView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    RunGuarded([&] { Form.FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}
