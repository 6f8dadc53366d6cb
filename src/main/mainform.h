// The main window: the front end of the game.  It turns the player's input
// into moves of the rules (TGame), runs the game's clock, and draws what
// the rules say changed into the back buffer that every frame is composed
// in, showing the window only the parts of a frame that changed.
#pragma once

#include "game/game.h"
#include "main/announcer.h"
#include "main/cellpicture.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/types.h"

#include <QMainWindow>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QIcon;
class QMenu;
class QMenuBar;
class QTimer;
class TDragHandle;
class TFrameView;
class TMainFormSeam;

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What the status line shows: the prompt to start a game, the pause, or
// the score and the level.
struct TStatusLine {
    TGameState State = TGameState::NoGame;
    std::int32_t Score = 0;
    TLevel Level = TLevel::Beginner;
    bool operator==(const TStatusLine&) const = default;
};

// A level's name as the status line shows it, in lower case.
QString LevelWord(TLevel level);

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
}  // namespace Layout

class TMainForm : public QMainWindow {
    Q_OBJECT
    friend class TDragHandle;
    friend class TFrameView;
    friend class TMainFormSeam;

public:
    // The window plays with the program's random generator.
    explicit TMainForm(TRandomGenerator& random, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The state of the game, as the rules hold it.
    TGameState GameState() const { return Game.State(); }
    std::int32_t Score() const { return Game.Score(); }
    double StartDelay() const { return Game.StartDelay(); }
    std::int32_t WaterCol() const { return Game.Water().Col; }
    std::int32_t WaterRow() const { return Game.Water().Row; }
    TDir WaterDir() const { return Game.Water().Dir; }
    const TBoard& Board() const { return Game.Board(); }
    const TQueue& Queue() const { return Game.Queue(); }

    // The level checked in the "Poziom" menu.
    TLevel CheckedLevel() const;
    void CheckLevel(TLevel level);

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
    void EndGame(bool won, int settled);

    // Placing pieces.
    bool IsOverBoard(int x, int y) const;
    // The board's cell under a point of the client area, if any.
    static std::optional<TCell> CellUnder(int x, int y);
    void FormDragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept);
    void FormDragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void Image1EndDrag(QObject* Sender, QObject* Target, int X, int Y);
    void Image1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // Drawing what changed on the board and in the queue.
    void PutElement(TCell cell);
    void DrawQueue();

    // Where the window goes on a screen of the given geometry.
    static QPoint WindowPlace(const QRect& screen, const QSize& window);

    // Composing and presenting frames.
    static TRect CellRect(int column, int row);
    static TRect QueueSlot(int position);
    void RedrawAll();
    void PresentFrame();
    void DrawStatusLine();
    void DrawDragPreview(int x, int y);
    // The status line's text for the game's state and score.
    QString StatusText() const;
    QString StatusText(TGameState state, std::int32_t score) const;

    // The drag of the head piece, driven by the handle's mouse events.
    bool Dragging() const { return DragActive; }
    void CancelDrag();

    // What assistive technology reads of the window beside its widgets:
    // the view the board is drawn in, the cell under the keyboard's cursor
    // while it is shown, what the status line shows (as drawn last) and
    // where it lies, and the game itself.
    QWidget* BoardView() const;
    std::optional<TCell> Cursor() const;
    TStatusLine StatusShown() const;
    TRect StatusBandRect() const;
    const TGame& Rules() const { return Game; }

    // Who makes the windows' announcers (announcer.h).  A window asks for
    // one as it is made and again when it is told that listeners came, and
    // drops it when they went: it holds one only while something listens.
    static void SetAnnouncerMaker(TAnnouncerMaker maker);
    void ListenersChanged(bool listening);
    TAnnouncer* Announcer() const { return Listener.get(); }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    static QIcon ProgramIcon();
    void CreateComponents();
    void CreateMenus();
    void PlaceOnScreen();
    void WindowStateChanged(Qt::WindowStates oldState);
    void KeepTheOneSize();
    void EnlargementAsked(Qt::WindowState state);
    void ActivationChanged();
    bool PausesWhenLeft() const;
    // Whether the window system lets a window take the pointer (X11 only).
    bool GrabsPointer() const;
    void PauseForWindowSystem();
    void ResumeAfterWindowSystem();
    void ChooseLevel(QAction* item);
    void SyncTimer();
    void StateChanged();
    void StartGame(const std::function<void(TGame&)>& layOut);
    TStatusLine CurrentStatus() const;
    QString StatusText(const TStatusLine& line) const;
    void BuildBackdrop(int scale);
    void BuildBackBuffer();
    int ScreenScale() const;

    void BuildPictures();
    std::unique_ptr<TCellPicture>& PictureSlot(TCell cell);
    TCellPicture& Picture(TCell cell);
    void DrawCell(TCell cell);
    void Damage(const TRect& rect);
    void ShowFrame(std::optional<TRect> square);

    bool KeyPressed(int key, bool held);
    void MoveCursor(TSide side, bool held);
    void JumpCursor(TCell cell, bool held);
    std::optional<TCell> PipelineEndCell() const;
    std::optional<TCell> DrainInletCell() const;
    void HideCursor(bool forNewGame);
    void LaidWithTheMouse(TCell cell);
    void OpenMenuBar();
    void MenuOpened(QMenu* menu);
    // Escape and F10 close the menus; Alt alone does not reach them.
    void CloseMenusWithKeys();
    bool LayHead(TCell cell);
    void DrawCursor(TCanvas& frame) const;

    void BeginDrag();
    void DragMove(int x, int y);
    void DragRelease(int x, int y);
    void FinishDrag(int x, int y);
    void UpdateHandle();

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

    // The rules.
    TGame Game;

    // The window system the window lives in ("xcb", "wayland", ...): it
    // decides what pauses the game when the player leaves the window.
    QString WindowSystem;

    // The pictures of the board's cells and of the queue's pieces, kept in
    // step with the elements the rules hold.
    std::array<std::array<std::unique_ptr<TCellPicture>, Rows>, Columns> BoardPictures;
    std::vector<std::unique_ptr<TCellPicture>> QueuePictures;  // [0] is the head

    // Drawing: the back buffer every frame is composed in (BackBitmap with
    // BackCanvas on it), the clean backdrop it is restored from, and the
    // frame the window shows: the back buffer, with the hovering piece over
    // it while a piece is dragged over the board.
    std::unique_ptr<TBitmap> BackBitmap;
    TCanvas* BackCanvas = nullptr;
    std::unique_ptr<TBitmap> Backdrop;
    std::unique_ptr<TBitmap> WindowFrame;
    TRect ClientArea;
    bool Ready = false;
    // What the back buffer has changed since the frame was last shown, and
    // where the frame shows something over it: the hovering piece, the
    // keyboard's cursor.
    QRegion BackDamage;
    QRegion ShownOverlay;

    // The status band as last drawn, kept so that presenting a frame with
    // an unchanged text copies nothing; and, at the end of a game, the text
    // the band keeps showing until the result is told.
    std::unique_ptr<TBitmap> StatusBand;
    QString StatusBandText;
    TStatusLine StatusBandLine;
    std::optional<TStatusLine> StatusShownAtEnd;

    // The drag of a piece.
    bool DragHover = false;     // a piece hovers over the board
    std::int32_t HoverX = -1;   // where, in client pixels
    std::int32_t HoverY = -1;
    bool DragActive = false;    // a piece is held
    bool DragAccept = false;    // the last drag-over would take a drop
    bool DragOutside = false;   // the pointer has left the client area

    // The keyboard's cursor: the cell it stands on, whether it is shown,
    // and whether it has been placed in this game.
    TCell CursorCell;
    bool CursorShown = false;
    bool CursorPlaced = false;

    bool Activated = false;
    bool IconRequested = false;
    bool PausedByWindowSystem = false;
    // The fixed size let go while a Wayland compositor holds the window
    // maximized or full screen.
    bool SizeLoosened = false;

    // Called after every frame the window is given to show (for the tests).
    std::function<void()> FramePresented;

    // Who listens beside the screen, while something does.
    std::unique_ptr<TAnnouncer> Listener;

    // A drag in progress is given up before any modal window opens.
    TBeforeModalHook EndDragBeforeModal{[this] { CancelDrag(); }};
};
