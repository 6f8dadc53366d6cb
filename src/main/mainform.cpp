// The main window: its components and menus, its life cycle, pause and the
// difficulty levels.
#include "main/mainform.h"

#include "main/widgets.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

// The sizes a window manager draws a window's icon at; the desktop's menus
// and launchers take the larger ones from the installed icon theme.
QIcon TMainForm::ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/kranolit-%1.png").arg(size), QSize(size, size));
    return icon;
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    CreateComponents();
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    SetBeforeModalHandler(nullptr);
    FormDestroy(this);
}

void TMainForm::CreateComponents()
{
    setWindowTitle(QStringLiteral("Kranolit"));

    Client = new TFrameView(*this);
    Client->setFixedSize(Layout::ClientWidth, Layout::ClientHeight);
    setCentralWidget(Client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    MainMenu1 = menuBar();

    Gra1 = MainMenu1->addMenu(QStringLiteral("Gra"));
    connect(Gra1, &QMenu::aboutToShow, this, [this] { RunGuarded([&] { Gra1Click(Gra1); }); });
    Nowagra1 = Gra1->addAction(QStringLiteral("Nowa gra"));
    Nowagra1->setShortcut(Qt::Key_F2);
    connect(Nowagra1, &QAction::triggered, this, [this] { RunGuarded([&] { Nowagra1Click(Nowagra1); }); });
    Pauza1 = Gra1->addAction(QStringLiteral("Wstrzymaj/wznów grę"));
    Pauza1->setShortcut(Qt::Key_F3);
    connect(Pauza1, &QAction::triggered, this, [this] { RunGuarded([&] { Pauza1Click(Pauza1); }); });
    N1 = Gra1->addSeparator();
    Zakocz1 = Gra1->addAction(QStringLiteral("Zakończ"));
    connect(Zakocz1, &QAction::triggered, this, [this] { RunGuarded([&] { Zakocz1Click(Zakocz1); }); });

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
    connect(LatwyPoziom, &QAction::triggered, this, [this] { RunGuarded([&] { LatwyPoziomClick(LatwyPoziom); }); });
    connect(SredniPoziom, &QAction::triggered, this, [this] { RunGuarded([&] { SredniPoziomClick(SredniPoziom); }); });
    connect(EkspertPoziom, &QAction::triggered, this, [this] { RunGuarded([&] { EkspertPoziomClick(EkspertPoziom); }); });

    Pomoc1 = MainMenu1->addMenu(QStringLiteral("Pomoc"));
    Zasadygry1 = Pomoc1->addAction(QStringLiteral("Zasady gry"));
    Zasadygry1->setShortcut(Qt::Key_F1);
    connect(Zasadygry1, &QAction::triggered, this, [this] { RunGuarded([&] { Zasadygry1Click(Zasadygry1); }); });
    N2 = Pomoc1->addSeparator();
    Oprogramie1 = Pomoc1->addAction(QStringLiteral("O programie..."));
    connect(Oprogramie1, &QAction::triggered, this, [this] { RunGuarded([&] { Oprogramie1Click(Oprogramie1); }); });

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([&] { Timer1Timer(Timer1); }); });

    Image1 = new TDragHandle(*this, Client);
    Image1->setGeometry(8, 240, 50, 50);
    Image1->setCursor(Qt::SizeAllCursor);

    SetBeforeModalHandler([this] { CancelDrag(); });
}

void TMainForm::FormCreate(QObject*)
{
    // A screen larger than 800 x 600 gets the window in its middle; on a
    // smaller one the window frame is pushed off the top-left corner so the
    // whole client area fits.
    if (const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = display->geometry();
        if (area.width() > 800 || area.height() > 600) {
            QRect frame(QPoint(0, 0), sizeHint());
            frame.moveCenter(area.center());
            move(frame.topLeft());
        } else {
            move(-3, -3);
        }
    }
    ClientArea = Rect(0, 0, Client->width(), Client->height());
    GameState = 0;
    Ready = false;
    WaterCol = WaterRow = WaterDir = -1;
    HoverX = HoverY = -1;
    BuildBackdrop(1);
    Gra1Click(nullptr);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!Activated) {
        Activated = true;
        RunGuarded([this] { FormActivate(this); });
    }
}

void TMainForm::FormActivate(QObject*)
{
    BuildBackBuffer();

    Board.clear();
    Board.resize(Layout::Columns);
    for (auto& column : Board) {
        column.resize(Layout::Rows);
        for (auto& cell : column)
            cell = NewEmptyCell();
    }

    Image1->setGeometry(18, 224, 58, 58);
    Client->setFocus();
    RedrawAll();
}

void TMainForm::FormDestroy(QObject*)
{
    Ready = false;
    Timer1->stop();
    BackCanvas = nullptr;
    WindowFrame.reset();
    BackBitmap.reset();
    Backdrop.reset();
}

void TMainForm::Gra1Click(QObject*)
{
    Pauza1->setEnabled(GameState != 0);
}

void TMainForm::Pauza1Click(QObject*)
{
    if (GameState == 0)
        return;
    CancelDrag();
    if (GameState == 1) {
        Timer1->stop();
        GameState = 2;
    } else if (GameState == 2) {
        Timer1->start();
        GameState = 1;
    }
    UpdateHandle();
    PresentFrame();
}

void TMainForm::Zakocz1Click(QObject*)
{
    close();
}

void TMainForm::CheckLevel(QAction* item)
{
    item->setChecked(true);
    if (GameState != 0)
        Nowagra1Click(nullptr);
}

void TMainForm::LatwyPoziomClick(QObject*)
{
    CheckLevel(LatwyPoziom);
}

void TMainForm::SredniPoziomClick(QObject*)
{
    CheckLevel(SredniPoziom);
}

void TMainForm::EkspertPoziomClick(QObject*)
{
    CheckLevel(EkspertPoziom);
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        RunGuarded([&] { WindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState()); });
}

void TMainForm::WindowStateChanged(Qt::WindowStates oldState)
{
    // Minimizing pauses a running game; restoring resumes only a game that
    // minimizing paused.  A game the player paused stays paused.
    const bool wasMinimized = oldState & Qt::WindowMinimized;
    const bool minimized = windowState() & Qt::WindowMinimized;
    if (minimized && !wasMinimized) {
        if (GameState == 1) {
            Pauza1Click(nullptr);
            PausedByMinimize = true;
        }
    } else if (!minimized && wasMinimized) {
        if (PausedByMinimize && GameState == 2)
            Pauza1Click(nullptr);
        PausedByMinimize = false;
    }
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && DragActive) {
        RunGuarded([this] { CancelDrag(); });
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

int TMainForm::ScreenScale() const
{
    return std::max(1, int(std::ceil(devicePixelRatioF() - 0.01)));
}
