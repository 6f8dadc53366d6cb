// The main window: the front end of the game.  It turns the player's input
// into moves of the rules (TGame), runs the game's clock, and has its frame
// (frame.h) draw what the rules say changed, presenting only the parts of a
// frame that changed; then it tells its announcer, while something
// listens.
#pragma once

#include "game/game.h"
#include "main/listener.h"
#include "main/frame.h"
#include "main/statusline.h"
#include "platform/dialogs.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QIcon;
class QMenu;
class QMenuBar;
class QTimer;
class TDragHandle;
class TFrameView;
class TMainFormSeam;
class TSounds;

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class TMainForm : public QMainWindow {
    Q_OBJECT
    friend class TDragHandle;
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
    // The pace of the games from the next new one on (T steps through the
    // paces); the running game keeps its own.
    TPace ChosenPace() const { return NextPace; }
    void ChoosePace(TPace pace) { NextPace = pace; }
    // Whether the window plays its sounds (D turns them on and off): off
    // until chosen, and nothing of them is made before (sounds.cpp).
    // Choosing returns whether they are on: not without a sound output.
    bool SoundsOn() const { return Sounds != nullptr; }
    bool ChooseSounds(bool on);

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

    // Drawing what changed on the board and in the queue, and presenting
    // the frame (the frame draws; these tell it what changed).
    void PutElement(TCell cell);
    void DrawQueue();
    void RedrawAll();
    void PresentFrame();
    void DrawDragPreview(int x, int y);

    // Where the window goes on a screen of the given geometry.
    static QPoint WindowPlace(const QRect& screen, const QSize& window);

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
    const TGame& Rules() const { return Game; }

    // Who makes the windows' announcers (listener.h).  A window asks for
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
    int ScreenScale() const;
    // What the frame shows over the board now: the cursor, the hovering
    // piece.
    TOverlay Overlay() const;
    // Tells the announcer, after the rest of what happened, that the status
    // line shows another line since it was last told.
    void TellStatus();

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
    // Plays a sound, or the queue's pieces one after the other, while
    // sounds are on (sounds.cpp).
    void Sound(const char* name);
    bool SoundQueue();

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

    // What the window shows: the frame, and, at the end of a game, the
    // status line it keeps showing until the result is told; whether the
    // status line changed since the announcer was last told.
    std::unique_ptr<TFrame> Frame;
    std::optional<TStatusLine> StatusShownAtEnd;
    bool StatusUntold = false;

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

    // Who listens beside the screen, while something does.
    std::unique_ptr<TAnnouncer> Listener;
    TPace NextPace = TPace::Normal;
    // The sounds' player, while sounds are on.
    std::unique_ptr<TSounds> Sounds;

    // A drag in progress is given up before any modal window opens.
    TBeforeModalHook EndDragBeforeModal{[this] { CancelDrag(); }};
};
