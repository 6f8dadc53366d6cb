// Composing frames: the backdrop, the back buffer, the full redraw, the
// status line, the drag preview and the presentation of a frame.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// The status line's font: DejaVu Sans, which the set-up installs.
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

QWidget* TMainForm::BoardView() const
{
    return Client;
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

void TMainForm::BuildPictures()
{
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row)
            BoardPictures[std::size_t(column)][std::size_t(row)] =
                std::make_unique<TCellPicture>(Board().At({column, row}));
    QueuePictures.clear();
    for (std::size_t position = 0; position < Queue().Size(); ++position)
        QueuePictures.push_back(std::make_unique<TCellPicture>(Queue().At(position)));
}

std::unique_ptr<TCellPicture>& TMainForm::PictureSlot(TCell cell)
{
    return BoardPictures.at(std::size_t(cell.Column)).at(std::size_t(cell.Row));
}

TCellPicture& TMainForm::Picture(TCell cell)
{
    return *PictureSlot(cell);
}

void TMainForm::Damage(const TRect& rect)
{
    BackDamage += rect.ToQRect();
}

void TMainForm::RedrawAll()
{
    if (!Ready)
        return;
    BackCanvas->CopyRect(ClientArea, Backdrop->Canvas(), ClientArea);
    Damage(ClientArea);
    DrawQueue();
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            DrawCell({column, row});
    PresentFrame();
}

// Draws the cell's current picture into the back buffer over what is there;
// the picture's key colour lets that show through.
void TMainForm::DrawCell(TCell cell)
{
    if (!Ready)
        return;
    const TRect rect = CellRect(cell.Column, cell.Row);
    BackCanvas->StretchDraw(rect, *Picture(cell).GetImage());
    Damage(rect);
}

// The head of the queue has just been laid in the cell: its picture moves
// there with it, and the cell is drawn anew on the backdrop.
void TMainForm::PutElement(TCell cell)
{
    PictureSlot(cell) = std::move(QueuePictures.at(0));
    QueuePictures.erase(QueuePictures.begin());
    if (!Ready)
        return;
    const TRect rect = CellRect(cell.Column, cell.Row);
    BackCanvas->CopyRect(rect, Backdrop->Canvas(), rect);
    DrawCell(cell);
}

void TMainForm::DrawQueue()
{
    if (GameState() != TGameState::Running)
        return;
    // Pictures for the pieces the rules have added at the tail.
    while (QueuePictures.size() < Queue().Size())
        QueuePictures.push_back(std::make_unique<TCellPicture>(Queue().At(QueuePictures.size())));
    if (!Ready)
        return;

    TCanvas& canvas = *BackCanvas;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    for (int position = int(TQueue::Length) - 1; position >= 0; --position) {
        if (position == 0) {
            canvas.Brush.Color = clRed;
            canvas.FillRect(Layout::HeadFrame);
        }
        const TRect slot = QueueSlot(position);
        canvas.Brush.Color = Layout::SlotColor;
        canvas.FillRect(slot);
        canvas.StretchDraw(slot, *QueuePictures.at(std::size_t(position))->GetImage());
    }
    Damage(Layout::QueueColumn);
}

void TMainForm::PresentFrame()
{
    if (!Ready)
        return;
    DrawStatusLine();
    if (DragHover)
        DrawDragPreview(HoverX, HoverY);
    else
        ShowFrame(std::nullopt);
}

QString LevelWord(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: return QStringLiteral("początkujący");
    case TLevel::Intermediate: return QStringLiteral("średniozaawansowany");
    case TLevel::Expert: return QStringLiteral("ekspert");
    }
    return {};
}

TStatusLine TMainForm::CurrentStatus() const
{
    if (StatusShownAtEnd)
        return *StatusShownAtEnd;
    // Only a running game's line shows the score and the level.
    if (GameState() == TGameState::Running)
        return {TGameState::Running, Score(), CheckedLevel()};
    return {GameState()};
}

TStatusLine TMainForm::StatusShown() const
{
    return StatusBand ? StatusBandLine : CurrentStatus();
}

QString TMainForm::StatusText() const
{
    return StatusText(CurrentStatus());
}

QString TMainForm::StatusText(TGameState state, std::int32_t score) const
{
    return StatusText(TStatusLine{state, score, CheckedLevel()});
}

QString TMainForm::StatusText(const TStatusLine& line) const
{
    switch (line.State) {
    case TGameState::Running:
        return QStringLiteral("Zdobyte punkty: ") + QString::number(line.Score) +
               QStringLiteral("                Poziom: ") + LevelWord(line.Level);
    case TGameState::Paused:
        return QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić.");
    default:
        return QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
    }
}

TRect TMainForm::StatusBandRect() const
{
    const int y0 = ClientArea.Height() - 19;
    return Rect(Layout::BoardLeft, y0, Layout::BoardLeft + 700, y0 + 20);
}

void TMainForm::DrawStatusLine()
{
    const TRect band = StatusBandRect();
    const TStatusLine line = CurrentStatus();
    const QString text = StatusText(line);
    if (!StatusBand || StatusBand->Scale() != BackBitmap->Scale()) {
        StatusBand = std::make_unique<TBitmap>(band.Width(), band.Height(), BackBitmap->Scale());
        StatusBandText.clear();
    }
    // The band is drawn anew when its text changes, and copied into the
    // back buffer again when something was drawn over it there.
    const bool newText = text != StatusBandText;
    if (newText) {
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
    if (newText || BackDamage.intersects(band.ToQRect())) {
        BackCanvas->CopyRect(band, StatusBand->Canvas(), Rect(0, 0, band.Width(), band.Height()));
        Damage(band);
    }
    if (line != StatusBandLine) {
        StatusBandLine = line;
        if (Listener)
            Listener->StatusChanged();
    }
}

void TMainForm::DrawDragPreview(int x, int y)
{
    if (!DragHover || !Ready)
        return;
    ShowFrame(Rect(x - Layout::PreviewHalf, y - Layout::PreviewHalf, x + Layout::PreviewHalf,
                   y + Layout::PreviewHalf));
}

// Brings the window's frame up to date with the back buffer, draws the
// keyboard's cursor and the head of the queue hovering in `square` over it
// when they are shown, and has the window repaint what changed.  Outside
// what it draws over the back buffer the frame always equals the back
// buffer: what the back buffer changed since the last frame, and what was
// drawn over it then, are copied, nothing else.
void TMainForm::ShowFrame(std::optional<TRect> square)
{
    const QRect client = ClientArea.ToQRect();
    QRegion changed = (BackDamage + ShownOverlay) & client;
    TCanvas& frame = WindowFrame->Canvas();
    for (const QRect& r : changed) {
        const TRect rect = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        frame.CopyRect(rect, *BackCanvas, rect);
    }
    ShownOverlay = QRegion();
    if (CursorShown) {
        DrawCursor(frame);
        ShownOverlay += CellRect(CursorCell.Column, CursorCell.Row).ToQRect();
    }
    if (square) {
        frame.Brush.Style = TBrushStyle::bsSolid;
        frame.Brush.Color = Layout::SlotColor;
        frame.FillRect(*square);
        frame.StretchDraw(*square, *QueuePictures.at(0)->GetImage());
        ShownOverlay += square->ToQRect() & client;
    }
    changed += ShownOverlay;
    BackDamage = QRegion();
    Client->Repaint(changed);
    if (FramePresented)
        FramePresented();
}

// Runs inside the client view's paint event: the window repaints what was
// exposed or changed from the last presented frame, and nothing is
// composed anew.
void TMainForm::FormPaint(QObject*)
{
    QPainter painter(Client);
    if (!Ready || !WindowFrame) {
        painter.fillRect(Client->rect(), Client->palette().button());
        return;
    }
    const QImage& image = WindowFrame->Image();
    const int scale = WindowFrame->Scale();
    for (const QRect& r : Client->Exposed)
        painter.drawImage(r, image, QRect(r.topLeft() * scale, r.size() * scale));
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
