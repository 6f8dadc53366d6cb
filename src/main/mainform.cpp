// The main window: its components and menus, its life cycle, pause and the
// difficulty levels.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"
#include "platform/sound.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace {

TAnnouncerMaker& AnnouncerMaker()
{
    static TAnnouncerMaker maker = nullptr;
    return maker;
}

// Connects a menu item to its handler, run under the fault policy.
template <typename THandler>
void OnTriggered(QAction* item, TMainForm* form, const char* doing, THandler handler)
{
    QObject::connect(item, &QAction::triggered, form, [=] { RunGuarded(doing, [&] { (form->*handler)(item); }); });
}

}  // namespace

// The sizes a window manager draws a window's icon at; the desktop's menus
// and launchers take the larger ones from the installed icon theme.
QIcon TMainForm::ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/kranolit-%1.png").arg(size), QSize(size, size));
    return icon;
}

TMainForm::TMainForm(TRandomGenerator& random, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Game(random)
    , WindowSystem(QGuiApplication::platformName())
{
    CreateComponents();
    FormCreate(this);
    ListenersChanged(true);
}

TMainForm::~TMainForm()
{
    Listener.reset();
    FormDestroy(this);
}

void TMainForm::SetAnnouncerMaker(TAnnouncerMaker maker)
{
    AnnouncerMaker() = maker;
}

void TMainForm::ListenersChanged(bool listening)
{
    if (!listening)
        Listener.reset();
    else if (!Listener && AnnouncerMaker())
        Listener = AnnouncerMaker()(*this);
}

void TMainForm::CreateComponents()
{
    setWindowTitle(QStringLiteral("Kranolit"));

    Client = new TFrameView(*this);
    Client->setFixedSize(Layout::ClientWidth, Layout::ClientHeight);
    Frame = std::make_unique<TFrame>(Game, *Client);
    setCentralWidget(Client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    CreateMenus();
    // The window's fixed size is settled before the window system's window
    // exists, so that the window is made with it.
    layout()->activate();

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded("przepływu wody", [&] { Timer1Timer(Timer1); }); });

    Image1 = new TDragHandle(*this, Client);
    Image1->setGeometry(8, 240, 50, 50);
    Image1->setCursor(Qt::SizeAllCursor);
}

void TMainForm::CreateMenus()
{
    MainMenu1 = menuBar();

    Gra1 = MainMenu1->addMenu(QStringLiteral("Gra"));
    connect(Gra1, &QMenu::aboutToShow, this, [this] { RunGuarded("otwierania menu Gra", [&] { Gra1Click(Gra1); }); });
    Nowagra1 = Gra1->addAction(QStringLiteral("Nowa gra"));
    Nowagra1->setShortcut(Qt::Key_F2);
    OnTriggered(Nowagra1, this, "rozpoczynania nowej gry", &TMainForm::Nowagra1Click);
    Pauza1 = Gra1->addAction(QStringLiteral("Wstrzymaj/wznów grę"));
    Pauza1->setShortcut(Qt::Key_F3);
    OnTriggered(Pauza1, this, "wstrzymywania lub wznawiania gry", &TMainForm::Pauza1Click);
    N1 = Gra1->addSeparator();
    Zakocz1 = Gra1->addAction(QStringLiteral("Zakończ"));
    OnTriggered(Zakocz1, this, "zamykania gry", &TMainForm::Zakocz1Click);

    Poziom1 = MainMenu1->addMenu(QStringLiteral("Poziom"));
    LevelGroup = new QActionGroup(this);
    LevelGroup->setExclusive(true);
    LatwyPoziom = Poziom1->addAction(QStringLiteral("Początkujący"));
    SredniPoziom = Poziom1->addAction(QStringLiteral("Średniozaawansowany"));
    EkspertPoziom = Poziom1->addAction(QStringLiteral("Ekspert"));
    for (QAction* item : {LatwyPoziom, SredniPoziom, EkspertPoziom}) {
        item->setCheckable(true);
        LevelGroup->addAction(item);
    }
    LatwyPoziom->setChecked(true);
    OnTriggered(LatwyPoziom, this, "zmiany poziomu", &TMainForm::LatwyPoziomClick);
    OnTriggered(SredniPoziom, this, "zmiany poziomu", &TMainForm::SredniPoziomClick);
    OnTriggered(EkspertPoziom, this, "zmiany poziomu", &TMainForm::EkspertPoziomClick);

    Pomoc1 = MainMenu1->addMenu(QStringLiteral("Pomoc"));
    Zasadygry1 = Pomoc1->addAction(QStringLiteral("Zasady gry"));
    Zasadygry1->setShortcut(Qt::Key_F1);
    OnTriggered(Zasadygry1, this, "otwierania zasad gry", &TMainForm::Zasadygry1Click);
    N2 = Pomoc1->addSeparator();
    Oprogramie1 = Pomoc1->addAction(QStringLiteral("O programie..."));
    OnTriggered(Oprogramie1, this, "otwierania okna O programie", &TMainForm::Oprogramie1Click);
    // Each item is known by its name (what a screen reader is to read of
    // it is looked up by that name, not by its caption).
    const std::pair<QAction*, const char*> names[] = {
        {Nowagra1, "Nowagra1"},       {Pauza1, "Pauza1"},
        {Zakocz1, "Zakocz1"},         {LatwyPoziom, "LatwyPoziom"},
        {SredniPoziom, "SredniPoziom"}, {EkspertPoziom, "EkspertPoziom"},
        {Zasadygry1, "Zasadygry1"},   {Oprogramie1, "Oprogramie1"},
    };
    for (const auto& [item, name] : names)
        item->setObjectName(QString::fromLatin1(name));
    CloseMenusWithKeys();
}

void TMainForm::FormCreate(QObject*)
{
    PlaceOnScreen();
    Gra1Click(nullptr);
}

QPoint TMainForm::WindowPlace(const QRect& screen, const QSize& window)
{
    // A screen larger than 800 x 600 gets the window in its middle; on a
    // smaller one the window frame is pushed off the top-left corner so the
    // whole client area fits.
    if (screen.width() > 800 || screen.height() > 600) {
        QRect frame(QPoint(0, 0), window);
        frame.moveCenter(screen.center());
        return frame.topLeft();
    }
    return {-3, -3};
}

void TMainForm::PlaceOnScreen()
{
    if (const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen())
        move(WindowPlace(display->geometry(), sizeHint()));
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!Activated) {
        Activated = true;
        if (windowHandle() != nullptr)
            connect(windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { RunGuarded("zmiany stanu okna", [&] { EnlargementAsked(state); }); });
        RunGuarded("przygotowania okna", [this] { FormActivate(this); });
    }
}

void TMainForm::FormActivate(QObject*)
{
    Frame->Build(ScreenScale());
    Frame->NewPictures();
    Image1->setGeometry(18, 224, 58, 58);
    Client->setFocus();
    RedrawAll();
    TellStatus();
}

void TMainForm::FormDestroy(QObject*)
{
    Timer1->stop();
    Frame->Release();
}

void TMainForm::Gra1Click(QObject*)
{
    Pauza1->setEnabled(GameState() != TGameState::NoGame);
}

// The timer runs exactly while a game runs.
void TMainForm::SyncTimer()
{
    if (GameState() == TGameState::Running) {
        Timer1->setInterval(Game.Interval());
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

// After every change of the game's state: the timer, the pause item and
// whether the handle can be picked up follow it.
void TMainForm::StateChanged()
{
    SyncTimer();
    Gra1Click(nullptr);
    UpdateHandle();
}

void TMainForm::Pauza1Click(QObject*)
{
    if (GameState() == TGameState::NoGame)
        return;
    CancelDrag();
    if (!Game.Pause())
        Game.Resume();
    StateChanged();
    PresentFrame();
    if (Listener)
        Listener->PauseChanged();
    TellStatus();
}

void TMainForm::Zakocz1Click(QObject*)
{
    close();
}

TLevel TMainForm::CheckedLevel() const
{
    // The expert level is whatever neither of the first two items is.
    if (LatwyPoziom->isChecked())
        return TLevel::Beginner;
    if (SredniPoziom->isChecked())
        return TLevel::Intermediate;
    return TLevel::Expert;
}

void TMainForm::CheckLevel(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: LatwyPoziom->setChecked(true); break;
    case TLevel::Intermediate: SredniPoziom->setChecked(true); break;
    case TLevel::Expert: EkspertPoziom->setChecked(true); break;
    }
}

void TMainForm::ChooseLevel(QAction* item)
{
    item->setChecked(true);
    if (GameState() != TGameState::NoGame)
        Nowagra1Click(nullptr);
}

void TMainForm::LatwyPoziomClick(QObject*)
{
    ChooseLevel(LatwyPoziom);
}

void TMainForm::SredniPoziomClick(QObject*)
{
    ChooseLevel(SredniPoziom);
}

void TMainForm::EkspertPoziomClick(QObject*)
{
    ChooseLevel(EkspertPoziom);
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        RunGuarded("zmiany stanu okna",
                   [&] { WindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState()); });
    else if (event->type() == QEvent::ActivationChange)
        RunGuarded("zmiany aktywnego okna", [this] { ActivationChanged(); });
}

// Minimizing (and, under Wayland, leaving the window) pauses a running
// game; coming back resumes only a game that the window system paused.  A
// game the player paused stays paused.
void TMainForm::PauseForWindowSystem()
{
    if (GameState() != TGameState::Running)
        return;
    Pauza1Click(nullptr);
    PausedByWindowSystem = true;
}

void TMainForm::ResumeAfterWindowSystem()
{
    if (PausedByWindowSystem && GameState() == TGameState::Paused)
        Pauza1Click(nullptr);
    PausedByWindowSystem = false;
}

void TMainForm::WindowStateChanged(Qt::WindowStates oldState)
{
    const bool wasMinimized = oldState & Qt::WindowMinimized;
    const bool minimized = windowState() & Qt::WindowMinimized;
    if (minimized && !wasMinimized)
        PauseForWindowSystem();
    else if (!minimized && wasMinimized)
        ResumeAfterWindowSystem();
    KeepTheOneSize();
}

void TMainForm::KeepTheOneSize()
{
    // The window has one size and offers no maximize.  A maximized or
    // full-screen state asked all the same (a shortcut of the desktop,
    // another program, a title bar the toolkit draws itself) is given back
    // once the window system has finished telling it, and the game goes on
    // at its size.
    constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(windowState() & enlarged))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            RunGuarded("zmiany stanu okna", [this] {
                if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            });
        },
        Qt::QueuedConnection);
}

void TMainForm::EnlargementAsked(Qt::WindowState state)
{
    // A Wayland compositor that makes a window maximized ends the program
    // for a frame of any other size than the one it gives, and takes the
    // state back only from a window it has seen at that size.  Asked from
    // the program's side (the title bar Qt draws there has a maximize
    // button Qt 6.4 cannot hide), the window may take that size until the
    // state is given back; then it is fixed at its own size again.
    const bool enlarged = state == Qt::WindowMaximized || state == Qt::WindowFullScreen;
    if (enlarged && WindowSystem == QLatin1String("wayland") && !SizeLoosened) {
        SizeLoosened = true;
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        windowHandle()->installEventFilter(this);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (SizeLoosened && watched == windowHandle() && event->type() == QEvent::WindowStateChange &&
        event->spontaneous() && !(windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        SizeLoosened = false;
        windowHandle()->removeEventFilter(this);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->activate();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::PausesWhenLeft() const
{
    return WindowSystem == QLatin1String("wayland");
}

bool TMainForm::GrabsPointer() const
{
    return WindowSystem == QLatin1String("xcb");
}

void TMainForm::ActivationChanged()
{
    if (Listener)
        Listener->ActivationChanged();
    // A Wayland compositor never tells a window that it was minimized (Qt
    // reports the request and then a state without it); what it always
    // tells is that the window is no longer the active one.  There, leaving
    // the window pauses, and coming back resumes that pause.  Under X11
    // only minimizing pauses.
    if (!PausesWhenLeft())
        return;
    if (isActiveWindow()) {
        ResumeAfterWindowSystem();
        return;
    }
    // The game's own message boxes and side windows take the activation
    // from the window too; they keep their own rules.
    if (QApplication::activeWindow() == nullptr)
        PauseForWindowSystem();
}

int TMainForm::ScreenScale() const
{
    return std::max(1, int(std::ceil(devicePixelRatioF() - 0.01)));
}
