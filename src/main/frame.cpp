// Composing frames: the backdrop, the back buffer, the full redraw, the
// queue, the status line, the cursor and the hovering piece, and the
// presentation of a frame to the view.
#include "main/frame.h"

#include "main/widgets.h"

#include <QPainter>

namespace {

// The status line's font: DejaVu Sans, which the set-up installs.
const QString StatusFontName = QStringLiteral("DejaVu Sans");

// The cursor's frame: a dark outline on both sides of a white band three
// pixels wide, inside the cell, so that it stands out on dry and wet cells,
// empty ground and obstacles alike.
constexpr TColor CursorOutline = RGBColor(20, 24, 28);
constexpr int CursorBand = 3;

}  // namespace

TFrame::TFrame(const TGame& game, TFrameView& view)
    : Game(game)
    , View(view)
{
    BuildBackdrop(1);
}

TFrame::~TFrame() = default;

TRect TFrame::CellRect(int column, int row)
{
    const int left = Layout::BoardLeft + Layout::CellSize * column;
    const int top = Layout::BoardTop + Layout::CellSize * row;
    return Rect(left, top, left + Layout::CellSize, top + Layout::CellSize);
}

TRect TFrame::QueueSlot(int position)
{
    return Rect(22, 228 - 55 * position, 72, 278 - 55 * position);
}

TRect TFrame::StatusBandRect()
{
    const int y0 = Layout::ClientArea.Height() - 19;
    return Rect(Layout::BoardLeft, y0, Layout::BoardLeft + 700, y0 + 20);
}

void TFrame::BuildBackdrop(int scale)
{
    TBitmap mascot;
    mascot.LoadFromResourceName(QStringLiteral("ZENDRIK"));
    Backdrop = std::make_unique<TBitmap>(Layout::ClientArea.Width(), Layout::ClientArea.Height(), scale);
    TCanvas& canvas = Backdrop->Canvas();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = Layout::BackdropColor;
    canvas.FillRect(Layout::ClientArea);
    canvas.Draw(Layout::MascotLeft, Layout::MascotTop, mascot);
}

// The buffers have the screen's whole-number scale, so that a high-density
// screen gets sharp pictures and text at full resolution.
void TFrame::Build(int scale)
{
    if (!Backdrop || Backdrop->Scale() != scale)
        BuildBackdrop(scale);
    const TRect area = Layout::ClientArea;
    BackBitmap = std::make_unique<TBitmap>(area.Width(), area.Height(), scale);
    BackCanvas = &BackBitmap->Canvas();
    WindowFrame = std::make_unique<TBitmap>(area.Width(), area.Height(), scale);
    IsReady = true;
}

void TFrame::Release()
{
    IsReady = false;
    BackCanvas = nullptr;
    WindowFrame.reset();
    BackBitmap.reset();
    Backdrop.reset();
}

void TFrame::NewPictures()
{
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row)
            BoardPictures[std::size_t(column)][std::size_t(row)] =
                std::make_unique<TCellPicture>(Game.Board().At({column, row}));
    QueuePictures.clear();
    for (std::size_t position = 0; position < Game.Queue().Size(); ++position)
        QueuePictures.push_back(std::make_unique<TCellPicture>(Game.Queue().At(position)));
}

std::unique_ptr<TCellPicture>& TFrame::PictureSlot(TCell cell)
{
    return BoardPictures.at(std::size_t(cell.Column)).at(std::size_t(cell.Row));
}

TCellPicture& TFrame::Picture(TCell cell)
{
    return *PictureSlot(cell);
}

void TFrame::Damage(const TRect& rect)
{
    BackDamage += rect.ToQRect();
}

void TFrame::DrawAll()
{
    if (!IsReady)
        return;
    const TRect area = Layout::ClientArea;
    BackCanvas->CopyRect(area, Backdrop->Canvas(), area);
    Damage(area);
    DrawQueue();
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            DrawCell({column, row});
}

// Draws the cell's current picture into the back buffer over what is there;
// the picture's key colour lets that show through.
void TFrame::DrawCell(TCell cell)
{
    if (!IsReady)
        return;
    const TRect rect = CellRect(cell.Column, cell.Row);
    BackCanvas->StretchDraw(rect, *Picture(cell).GetImage());
    Damage(rect);
}

// The head of the queue has just been laid in the cell: its picture moves
// there with it, and the cell is drawn anew on the backdrop.
void TFrame::PutElement(TCell cell)
{
    PictureSlot(cell) = std::move(QueuePictures.at(0));
    QueuePictures.erase(QueuePictures.begin());
    if (!IsReady)
        return;
    const TRect rect = CellRect(cell.Column, cell.Row);
    BackCanvas->CopyRect(rect, Backdrop->Canvas(), rect);
    DrawCell(cell);
}

void TFrame::DrawQueue()
{
    if (Game.State() != TGameState::Running)
        return;
    // Pictures for the pieces the rules have added at the tail.
    while (QueuePictures.size() < Game.Queue().Size())
        QueuePictures.push_back(std::make_unique<TCellPicture>(Game.Queue().At(QueuePictures.size())));
    if (!IsReady)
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

bool TFrame::Present(const TStatusLine& line, const TOverlay& overlay)
{
    if (!IsReady)
        return false;
    const bool changed = line != StatusBandLine;
    DrawStatusLine(line);
    Show(overlay);
    return changed;
}

std::optional<TStatusLine> TFrame::StatusDrawn() const
{
    return StatusBand ? std::optional<TStatusLine>(StatusBandLine) : std::nullopt;
}

void TFrame::DrawStatusLine(const TStatusLine& line)
{
    const TRect band = StatusBandRect();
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
    StatusBandLine = line;
}

void TFrame::DrawCursor(TCanvas& frame, TCell cursor) const
{
    const TRect cell = CellRect(cursor.Column, cursor.Row);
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

// Brings the window's frame up to date with the back buffer, draws the
// keyboard's cursor and the head of the queue hovering over it when they
// are shown, and has the view repaint what changed.  Outside what it draws
// over the back buffer the frame always equals the back buffer: what the
// back buffer changed since the last frame, and what was drawn over it
// then, are copied, nothing else.
void TFrame::Show(const TOverlay& overlay)
{
    if (!IsReady)
        return;
    const QRect client = Layout::ClientArea.ToQRect();
    QRegion changed = (BackDamage + ShownOverlay) & client;
    TCanvas& frame = WindowFrame->Canvas();
    for (const QRect& r : changed) {
        const TRect rect = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        frame.CopyRect(rect, *BackCanvas, rect);
    }
    ShownOverlay = QRegion();
    if (overlay.Cursor) {
        DrawCursor(frame, *overlay.Cursor);
        ShownOverlay += CellRect(overlay.Cursor->Column, overlay.Cursor->Row).ToQRect();
    }
    if (overlay.Hover) {
        const int x = overlay.Hover->x(), y = overlay.Hover->y();
        const TRect square =
            Rect(x - Layout::PreviewHalf, y - Layout::PreviewHalf, x + Layout::PreviewHalf, y + Layout::PreviewHalf);
        frame.Brush.Style = TBrushStyle::bsSolid;
        frame.Brush.Color = Layout::SlotColor;
        frame.FillRect(square);
        frame.StretchDraw(square, *QueuePictures.at(0)->GetImage());
        ShownOverlay += square.ToQRect() & client;
    }
    changed += ShownOverlay;
    BackDamage = QRegion();
    View.Repaint(changed);
    if (Presented)
        Presented();
}

void TFrame::Paint(QPainter& painter, const QRegion& exposed) const
{
    if (!IsReady || !WindowFrame) {
        painter.fillRect(View.rect(), View.palette().button());
        return;
    }
    const QImage& image = WindowFrame->Image();
    const int scale = WindowFrame->Scale();
    for (const QRect& r : exposed)
        painter.drawImage(r, image, QRect(r.topLeft() * scale, r.size() * scale));
}
