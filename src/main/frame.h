// The frame of the main window: the back buffer every frame is composed in
// and the clean backdrop it is restored from, the pictures of the board's
// cells and of the queue's pieces, kept in step with the elements the rules
// hold, what the back buffer changed since the last frame (its damage),
// the status band, and the frame the window shows: the back buffer with the
// keyboard's cursor and the hovering piece over it (the overlay).  The
// window tells it what changed; it draws that, presents the changed parts
// to the view and says what it now shows.
#pragma once

#include "game/game.h"
#include "main/cellpicture.h"
#include "main/statusline.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/types.h"

#include <QPoint>
#include <QRegion>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TFrameView;

// Window geometry, in client pixels.
namespace Layout {
inline constexpr int ClientWidth = 800;
inline constexpr int ClientHeight = 524;
inline constexpr int CellSize = TGridElement::PictureSize;
inline constexpr int BoardLeft = 97;
inline constexpr int BoardTop = 3;
inline constexpr TColor BackdropColor = 0x9D8C00;  // red 0, green 140, blue 157
inline constexpr TColor SlotColor = 0xCCFFFF;      // light yellow
inline constexpr TRect HeadFrame = Rect(18, 224, 76, 282);
inline constexpr TRect QueueColumn = Rect(18, 8, 76, 282);
inline constexpr int MascotLeft = 1;
inline constexpr int MascotTop = 315;
inline constexpr int PreviewHalf = 25;  // the hovering piece is centred on the pointer
inline constexpr TRect ClientArea = Rect(0, 0, ClientWidth, ClientHeight);
}  // namespace Layout

// What a frame shows over the back buffer.
struct TOverlay {
    // The keyboard's cursor, around its cell.
    std::optional<TCell> Cursor;
    // The head of the queue hovering with its centre at this client point.
    std::optional<QPoint> Hover;
};

class TFrame {
public:
    // A frame of the game `game`, presented to `view`.
    TFrame(const TGame& game, TFrameView& view);
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    // Where things are drawn.
    static TRect CellRect(int column, int row);
    static TRect QueueSlot(int position);
    static TRect StatusBandRect();

    // The buffers at the screen's whole-number `scale` (anew when it
    // changed); until then, and after Release, nothing is drawn.
    void Build(int scale);
    void Release();
    bool Ready() const { return IsReady; }

    // Pictures anew for every cell of the board and piece of the queue (a
    // board laid out anew), and the picture of one cell.
    void NewPictures();
    TCellPicture& Picture(TCell cell);

    // Drawing what changed into the back buffer: everything; one cell's
    // picture; the head of the queue laid in the cell, its picture moving
    // there with it; the queue column, with pictures for new pieces.
    void DrawAll();
    void DrawCell(TCell cell);
    void PutElement(TCell cell);
    void DrawQueue();

    // Presents a frame: the status line as `line` (its band drawn anew when
    // its text changed), then what the back buffer changed and what the
    // last frame drew over it, with the overlay drawn over it now; the view
    // repaints just those parts.  True when the status line shows another
    // line than in the frame before.
    bool Present(const TStatusLine& line, const TOverlay& overlay);
    // The same without drawing the status line (a piece dragged on).
    void Show(const TOverlay& overlay);

    // What the frames show: the status line as drawn last (none before the
    // first frame) and its text, the back buffer and the frame itself.
    std::optional<TStatusLine> StatusDrawn() const;
    const QString& StatusTextDrawn() const { return StatusBandText; }
    const TBitmap& BackBuffer() const { return *BackBitmap; }
    const TBitmap& Shown() const { return *WindowFrame; }

    // Paints the exposed part of the view from the last frame.
    void Paint(QPainter& painter, const QRegion& exposed) const;

    // Called after every frame the view is given to show (for the tests).
    std::function<void()> Presented;

private:
    void BuildBackdrop(int scale);
    std::unique_ptr<TCellPicture>& PictureSlot(TCell cell);
    void Damage(const TRect& rect);
    void DrawStatusLine(const TStatusLine& line);
    void DrawCursor(TCanvas& frame, TCell cell) const;

    const TGame& Game;
    TFrameView& View;

    // The pictures of the board's cells and of the queue's pieces ([0] is
    // the head).
    std::array<std::array<std::unique_ptr<TCellPicture>, Rows>, Columns> BoardPictures;
    std::vector<std::unique_ptr<TCellPicture>> QueuePictures;

    // The back buffer (BackBitmap with BackCanvas on it), the clean
    // backdrop, and the frame the window shows.
    std::unique_ptr<TBitmap> BackBitmap;
    TCanvas* BackCanvas = nullptr;
    std::unique_ptr<TBitmap> Backdrop;
    std::unique_ptr<TBitmap> WindowFrame;
    bool IsReady = false;
    // What the back buffer has changed since the frame was last shown, and
    // where the frame shows something over it.
    QRegion BackDamage;
    QRegion ShownOverlay;

    // The status band as last drawn, kept so that presenting a frame with
    // an unchanged text copies nothing.
    std::unique_ptr<TBitmap> StatusBand;
    QString StatusBandText;
    TStatusLine StatusBandLine;
};
