// The main window, which is also the game: the board, the supply queue, the
// state of the game, the water front, the drag of a piece and the back
// buffer that every frame is composed in.
#pragma once

#include "gridelement/gridelement.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/types.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QIcon;
class QActionGroup;
class QMenu;
class QMenuBar;
class QTimer;
class TDragHandle;
class TFrameView;

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Board and window geometry, in client pixels.
namespace Layout {
inline constexpr int ClientWidth = 800;
inline constexpr int ClientHeight = 524;
inline constexpr int Columns = 14;
inline constexpr int Rows = 10;
inline constexpr int CellSize = 50;
inline constexpr int BoardLeft = 97;
inline constexpr int BoardTop = 3;
inline constexpr TColor BackdropColor = 0x9D8C00;  // red 0, green 140, blue 157
inline constexpr TColor SlotColor = 0xCCFFFF;      // light yellow
inline constexpr TRect HeadFrame = Rect(18, 224, 76, 282);
inline constexpr int MascotLeft = 1;
inline constexpr int MascotTop = 315;
}  // namespace Layout

class TMainForm : public QMainWindow {
    Q_OBJECT
    friend class TDragHandle;
    friend class TFrameView;

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Components of the form.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Gra1 = nullptr;
    QAction* Nowagra1 = nullptr;
    QAction* Pauza1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Zakocz1 = nullptr;
    QMenu* Poziom1 = nullptr;
    QActionGroup* LevelGroup = nullptr;
    QAction* LatwyPoziom = nullptr;
    QAction* SredniPoziom = nullptr;
    QAction* EkspertPoziom = nullptr;
    QMenu* Pomoc1 = nullptr;
    QAction* Zasadygry1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Oprogramie1 = nullptr;
    QTimer* Timer1 = nullptr;
    TDragHandle* Image1 = nullptr;  // invisible handle over the head of the queue
    TFrameView* Client = nullptr;   // the client area, showing the last frame

    // Drawing: the back buffer every frame is composed in (BackBitmap with
    // BackCanvas on it), the clean backdrop it is restored from, and the
    // frame the window shows (the back buffer, or the back buffer with the
    // hovering piece).
    std::unique_ptr<TBitmap> BackBitmap;
    TCanvas* BackCanvas = nullptr;
    std::unique_ptr<TBitmap> Backdrop;
    std::unique_ptr<TBitmap> WindowFrame;
    TRect ClientArea;
    bool Ready = false;

    // The game.
    std::int32_t GameState = 0;  // 0 no game, 1 running, 2 paused
    std::int32_t Score = 0;
    double StartDelay = 0.0;
    bool DragHover = false;
    std::int32_t HoverX = 0;
    std::int32_t HoverY = 0;
    std::int32_t WaterCol = 0;
    std::int32_t WaterRow = 0;
    std::int32_t WaterDir = 0;
    std::vector<std::vector<std::unique_ptr<TGridElement>>> Board;  // [column][row]
    std::vector<std::unique_ptr<TGridElement>> Queue;               // [0] is the head

    // Life of the window.
    void FormCreate(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormPaint(QObject* Sender);
    void FormDestroy(QObject* Sender);

    // Menu commands.
    void Gra1Click(QObject* Sender);
    void Nowagra1Click(QObject* Sender);
    void Pauza1Click(QObject* Sender);
    void Zakocz1Click(QObject* Sender);
    void LatwyPoziomClick(QObject* Sender);
    void SredniPoziomClick(QObject* Sender);
    void EkspertPoziomClick(QObject* Sender);
    void Zasadygry1Click(QObject* Sender);
    void Oprogramie1Click(QObject* Sender);

    // The water and the end of a game.
    void Timer1Timer(QObject* Sender);
    void EndGame(bool won);

    // Placing pieces.
    bool IsOverBoard(int x, int y) const;
    void FormDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept);
    void FormDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void Image1EndDrag(QObject* Sender, QObject* Target, int X, int Y);
    void Image1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // The board and the queue.
    void PutElement(std::unique_ptr<TGridElement> element, unsigned column, unsigned row);
    void DrawQueue();

    // Composing and presenting frames.
    static TRect CellRect(int column, int row);
    static TRect QueueSlot(int position);
    void RedrawAll();
    void PresentFrame();
    void DrawStatusLine();
    void DrawDragPreview(int x, int y);
    QString StatusText() const;

    // Called after every frame the window is given to show.
    std::function<void()> FramePresented;

    // The drag of the head piece, driven by the handle's mouse events.
    bool Dragging() const { return DragActive; }
    void CancelDrag();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QIcon ProgramIcon();
    void CreateComponents();
    void WindowStateChanged(Qt::WindowStates oldState);
    void CheckLevel(QAction* item);
    void BuildBackdrop(int scale);
    void BuildBackBuffer();
    int ScreenScale() const;

    bool FiveCellsBare(int column, int row) const;
    void DrawCell(int column, int row);

    void BeginDrag();
    void DragMove(int x, int y);
    void DragRelease(int x, int y);
    void FinishDrag(int x, int y);
    void UpdateHandle();

    // The status band as last drawn, kept so that presenting a frame with
    // an unchanged text copies it instead of setting the text again.
    std::unique_ptr<TBitmap> StatusBand;
    QString StatusBandText;

    bool Activated = false;
    bool IconRequested = false;
    bool DragActive = false;     // a piece is held
    bool DragAccept = false;     // the last drag-over would take a drop
    bool DragOutside = false;    // the pointer has left the client area
    bool PausedByMinimize = false;
};
