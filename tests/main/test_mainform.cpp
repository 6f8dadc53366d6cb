// The main window: its menus, its place on the screen, the first frame,
// the status line, pause, minimizing, the levels, repainting, and faults in
// its handlers.
#include "formfixture.h"
#include "statusband.h"

#include <QActionGroup>
#include <QPaintEvent>
#include <QScreen>

#include <stdexcept>
#include <string>

using MainWindow = FormFixture;

namespace {

QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A region as the board's cells it covers, and any rectangles besides:
// "(4, 4) (5, 7)".
std::string BoardCells(QRegion region)
{
    std::string text;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            const QRect cell = TFrame::CellRect(column, row).ToQRect();
            if ((region & cell) == QRegion(cell)) {
                text += "(" + std::to_string(column) + ", " + std::to_string(row) + ") ";
                region -= cell;
            }
        }
    for (const QRect& r : region)
        text += std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
                std::to_string(r.y()) + " ";
    return text;
}

// What a window is asked to repaint.
class TPaintSpy : public QObject {
public:
    explicit TPaintSpy(QWidget* widget)
        : Widget(widget)
    {
        Widget->installEventFilter(this);
    }
    ~TPaintSpy() override { Widget->removeEventFilter(this); }

    // What was painted from now until the next repaint has come, which is
    // at the latest a screen refresh after a change.
    QRegion PaintedNext()
    {
        Painted = QRegion();
        QTest::qWait(50);
        return Painted;
    }

    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* Widget;
};

}  // namespace

TEST_F(MainWindow, FixedWindowWithTheMenusInOrder)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kranolit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->windowIcon().isNull(); }));
    EXPECT_EQ(Client()->size(), QSize(800, 524));
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowMinimizeButtonHint);

    struct Expected {
        QString Title;
        std::vector<std::pair<QString, QKeySequence>> Items;  // empty text: separator
    };
    const Expected menus[] = {
        {QStringLiteral("Gra"),
         {{QStringLiteral("Nowa gra"), QKeySequence(Qt::Key_F2)},
          {QStringLiteral("Wstrzymaj/wznów grę"), QKeySequence(Qt::Key_F3)},
          {QString(), QKeySequence()},
          {QStringLiteral("Zakończ"), QKeySequence()}}},
        {QStringLiteral("Poziom"),
         {{QStringLiteral("Początkujący"), QKeySequence()},
          {QStringLiteral("Średniozaawansowany"), QKeySequence()},
          {QStringLiteral("Ekspert"), QKeySequence()}}},
        {QStringLiteral("Pomoc"),
         {{QStringLiteral("Zasady gry"), QKeySequence(Qt::Key_F1)},
          {QString(), QKeySequence()},
          {QStringLiteral("O programie..."), QKeySequence()}}},
    };
    const QList<QAction*> bar = Form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(bar[m]->text(), menus[m].Title);
        const QList<QAction*> actions = bar[m]->menu()->actions();
        ASSERT_EQ(size_t(actions.size()), menus[m].Items.size()) << menus[m].Title.toStdString();
        for (size_t i = 0; i < menus[m].Items.size(); ++i) {
            EXPECT_EQ(actions[int(i)]->isSeparator(), menus[m].Items[i].first.isEmpty());
            if (!menus[m].Items[i].first.isEmpty()) {
                EXPECT_EQ(actions[int(i)]->text(), menus[m].Items[i].first);
            }
            EXPECT_EQ(actions[int(i)]->shortcut(), menus[m].Items[i].second);
        }
    }
    QAction* first = Item(QStringLiteral("Początkujący"));
    ASSERT_NE(first->actionGroup(), nullptr);
    EXPECT_TRUE(first->actionGroup()->isExclusive());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(Item(QStringLiteral("Średniozaawansowany"))->isChecked());
    EXPECT_FALSE(Item(QStringLiteral("Ekspert"))->isChecked());
    EXPECT_EQ(Image1()->geometry(), QRect(18, 224, 58, 58));
}

TEST_F(MainWindow, PlacedInTheMiddleOfALargeScreenAndOffTheCornerOfASmallOne)
{
    struct Case {
        QRect Screen;
        QPoint Place;
    };
    const QSize window(806, 550);
    const Case cases[] = {
        {QRect(0, 0, 800, 600), QPoint(-3, -3)},  {QRect(0, 0, 640, 480), QPoint(-3, -3)},
        {QRect(0, 0, 801, 600), QPoint(-2, 25)},  {QRect(0, 0, 800, 601), QPoint(-3, 26)},
        {QRect(0, 0, 1280, 1024), QPoint(237, 237)}, {QRect(1920, 0, 1280, 1024), QPoint(2157, 237)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainForm::WindowPlace(c.Screen, window), c.Place) << c.Screen.width() << "x" << c.Screen.height();

    // The offscreen screen is a large one: the window stands in its middle.
    const QRect screen = Form->screen()->geometry();
    ASSERT_TRUE(screen.width() > 800 || screen.height() > 600);
    EXPECT_LE(std::abs(Form->geometry().center().x() - screen.center().x()), 4);
    EXPECT_LE(std::abs(Form->geometry().center().y() - screen.center().y()), 40);
}

TEST_F(MainWindow, FirstFrameShowsBackdropMascotAndEmptyBoard)
{
    ASSERT_TRUE(Seam->Ready());
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_EQ(Form->Queue().Size(), 0u);
    EXPECT_EQ(Form->WaterCol(), -1);
    EXPECT_EQ(Form->WaterDir(), TDir::None);
    EXPECT_FALSE(Seam->DragHover());
    EXPECT_FALSE(Timer1().isActive());

    const TColor backdrop = RGBColor(0, 140, 157);
    for (const QPoint p : {QPoint(0, 0), QPoint(96, 2), QPoint(799, 523), QPoint(47, 253), QPoint(20, 10),
                           QPoint(47, 223), QPoint(0, 314)})
        EXPECT_EQ(Back(p.x(), p.y()), backdrop) << p.x() << "," << p.y();

    // The mascot stands at (1, 315), unscaled and opaque.
    const QImage mascot = LoadPicture(QStringLiteral("ZENDRIK"));
    EXPECT_EQ(BackImage().copy(1, 315, 93, 179), mascot);

    // 140 cells of empty ground.
    const QImage ground = LoadPicture(QStringLiteral("ELEMENT_EMPTY"));
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            ASSERT_EQ(Kind(Cell(column, row)), "EMPTY");
            ASSERT_EQ(BackImage().copy(TFrame::CellRect(column, row).ToQRect()), ground);
        }
    EXPECT_EQ(StatusText(Form->StatusShown()), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    EXPECT_EQ(ShownImage(), BackImage());
    EXPECT_EQ(Grab(Client()), BackImage());
}

TEST_F(MainWindow, StatusLineStandsWhereItShould)
{
    // The band's pixels, against the text rendered at the band's place.
    const auto band = [this] { return ShownImage().copy(StatusBandRect.ToQRect()); };
    const auto expect = [&](const char* text) {
        EXPECT_EQ(StatusText(Form->StatusShown()), QString::fromUtf8(text));
        EXPECT_EQ(band(), ReferenceStatusBand(QString::fromUtf8(text), 1)) << text;
    };
    expect("Naciśnij F2, aby rozpocząć nową grę.");

    StartOn({{{5, 5}, "START_RIGHT"}});
    expect("Zdobyte punkty: 0                Poziom: początkujący");
    // The score changes during play: three covering drops.
    for (int i = 0; i < 4; ++i)
        DragHeadTo(CellCentre(2, 2));
    expect("Zdobyte punkty: -300                Poziom: początkujący");

    // A level chosen in the menu starts a new game at that level.
    Item(QStringLiteral("Ekspert"))->trigger();
    expect("Zdobyte punkty: 0                Poziom: ekspert");
    Item(QStringLiteral("Średniozaawansowany"))->trigger();
    expect("Zdobyte punkty: 0                Poziom: średniozaawansowany");

    Key(Qt::Key_F3);
    expect("Gra wstrzymana - naciśnij F3 aby wznowić.");
}

TEST_F(MainWindow, StatusLineAfterANewGameWithTheSameText)
{
    // A new game from a game at 0 points on the same level keeps the
    // status text; the band must still stand there once the board is dealt
    // anew, in the frame and in what the window paints.
    struct Case {
        const char* What;
        const char* Level;
        bool ByLevelItem;  // the new game comes from the checked level's item, else from F2
        const char* Text;
    };
    const Case cases[] = {
        {"F2", "Początkujący", false, "Zdobyte punkty: 0                Poziom: początkujący"},
        {"the checked level chosen again", "Ekspert", true, "Zdobyte punkty: 0                Poziom: ekspert"},
    };
    // What the window painted, as its backing store holds it.
    const auto onScreen = [this] {
        QTest::qWait(50);  // a repaint comes at the latest a screen refresh later
        const QPoint client = Client()->mapTo(Form.get(), QPoint(0, 0));
        const QRect band = StatusBandRect.ToQRect().translated(client);
        return Form->screen()
            ->grabWindow(Form->winId(), band.x(), band.y(), band.width(), band.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString text = QString::fromUtf8(c.Text);
        const QImage expected = ReferenceStatusBand(text, 1).convertToFormat(QImage::Format_RGB32);
        Item(QString::fromUtf8(c.Level))->trigger();
        Key(Qt::Key_F2);
        ASSERT_EQ(StatusText(Form->StatusShown()), text);
        ASSERT_EQ(ShownImage().copy(StatusBandRect.ToQRect()), expected);
        ASSERT_EQ(onScreen(), expected);

        if (c.ByLevelItem)
            Item(QString::fromUtf8(c.Level))->trigger();
        else
            Key(Qt::Key_F2);
        ASSERT_EQ(Form->GameState(), TGameState::Running);
        EXPECT_EQ(StatusText(Form->StatusShown()), text);
        EXPECT_EQ(ShownImage().copy(StatusBandRect.ToQRect()), expected);
        EXPECT_EQ(onScreen(), expected);
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindow, PauseTogglesOnlyAGame)
{
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_FALSE(Item(QStringLiteral("Wstrzymaj/wznów grę"))->isEnabled());
    Form->Pauza1Click(nullptr);  // called directly, it ignores a missing game too
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_FALSE(Timer1().isActive());

    Key(Qt::Key_F2);
    ASSERT_EQ(Form->GameState(), TGameState::Running);
    EXPECT_TRUE(Item(QStringLiteral("Wstrzymaj/wznów grę"))->isEnabled());
    EXPECT_TRUE(Timer1().isActive());

    const double delay = Form->StartDelay();
    const QImage board = ShownImage().copy(0, 0, 800, 504);
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
    EXPECT_FALSE(Timer1().isActive());
    Tick();
    EXPECT_EQ(Form->StartDelay(), delay);
    // Only the status line changes.
    EXPECT_EQ(ShownImage().copy(0, 0, 800, 504), board);

    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    EXPECT_TRUE(Timer1().isActive());
}

TEST_F(MainWindow, MinimizingPausesOnlyWhatItResumes)
{
    struct Case {
        const char* What;
        TGameState Before;        // state before minimizing
        TGameState Minimized;     // state while minimized
        TGameState AfterRestore;  // state after restoring
    };
    constexpr TGameState N = TGameState::NoGame, R = TGameState::Running, P = TGameState::Paused;
    const Case cases[] = {
        {"running game", R, P, R},
        {"paused game", P, P, P},
        {"no game", N, N, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Before != N) {
            Key(Qt::Key_F2);
            if (c.Before == P)
                Key(Qt::Key_F3);
        }
        ASSERT_EQ(Form->GameState(), c.Before);
        Form->setWindowState(Qt::WindowMinimized);
        EXPECT_EQ(Form->GameState(), c.Minimized);
        EXPECT_EQ(Timer1().isActive(), c.Minimized == R);
        Form->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(Form->GameState(), c.AfterRestore);
        EXPECT_EQ(Timer1().isActive(), c.AfterRestore == R);
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindow, LevelsMoveTheCheckAndRestartAGame)
{
    Item(QStringLiteral("Średniozaawansowany"))->trigger();
    EXPECT_TRUE(Item(QStringLiteral("Średniozaawansowany"))->isChecked());
    EXPECT_FALSE(Item(QStringLiteral("Początkujący"))->isChecked());
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_FALSE(Timer1().isActive());
    EXPECT_EQ(StatusText(Form->StatusShown()), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    struct Case {
        const char* Item;
        int Interval;
        double Delay;
        const char* Word;
    };
    const Case cases[] = {
        {"Ekspert", 100, 15.0, "ekspert"},
        {"Początkujący", 200, 25.0, "początkujący"},
        {"Początkujący", 200, 25.0, "początkujący"},  // the checked level restarts too
        {"Średniozaawansowany", 150, 20.0, "średniozaawansowany"},
    };
    Key(Qt::Key_F2);
    ASSERT_EQ(Timer1().interval(), 150);
    Timer1().blockSignals(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        // Some play to be undone: the countdown run down a little, and a
        // covered piece.
        Tick();
        const QPoint ground = EmptyCellCentre();
        DragHeadTo(ground);
        DragHeadTo(ground);
        ASSERT_EQ(Form->Score(), -100);
        Key(Qt::Key_F3);  // a paused game restarts as well
        Item(QString::fromUtf8(c.Item))->trigger();
        EXPECT_EQ(Form->GameState(), TGameState::Running);
        EXPECT_TRUE(Timer1().isActive());
        EXPECT_EQ(Timer1().interval(), c.Interval);
        EXPECT_EQ(Form->StartDelay(), c.Delay);
        EXPECT_EQ(Form->Score(), 0);
        EXPECT_TRUE(StatusText(Form->StatusShown()).endsWith(QString::fromUtf8(c.Word)));
        // The chosen item holds the one check mark.
        for (const char* level : {"Początkujący", "Średniozaawansowany", "Ekspert"})
            EXPECT_EQ(Item(QString::fromUtf8(level))->isChecked(), std::string(level) == c.Item) << level;
    }
}

// T steps through the paces for the games from the next new one on (a
// level chosen starts one); the running game keeps its own, and the status
// line shows a slower pace after the level.
TEST_F(MainWindow, TChoosesThePaceOfTheNextGames)
{
    Timer1().blockSignals(true);
    const QString prompt = QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
    Key(Qt::Key_T);
    EXPECT_EQ(Form->ChosenPace(), TPace::Slower);
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_EQ(StatusText(Form->StatusShown()), prompt);
    struct Case {
        const char* Start;  // a level's item, or nothing for F2
        int Interval;
        double Delay;
        const char* Status;
        TPace ThenChosen;  // after T in the running game
    };
    const Case cases[] = {
        {nullptr, 300, 37.5, "Zdobyte punkty: 0                Poziom: początkujący, tempo ×1,5",
         TPace::Slowest},
        {"Ekspert", 200, 30.0, "Zdobyte punkty: 0                Poziom: ekspert, tempo ×2", TPace::Normal},
        {nullptr, 100, 15.0, "Zdobyte punkty: 0                Poziom: ekspert", TPace::Slower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Interval);
        if (c.Start)
            Item(QString::fromUtf8(c.Start))->trigger();
        else
            Key(Qt::Key_F2);
        EXPECT_EQ(Timer1().interval(), c.Interval);
        EXPECT_EQ(Form->StartDelay(), c.Delay);
        EXPECT_EQ(StatusText(Form->StatusShown()), QString::fromUtf8(c.Status));
        Key(Qt::Key_T);
        EXPECT_EQ(Form->ChosenPace(), c.ThenChosen);
        EXPECT_EQ(Timer1().interval(), c.Interval);
        EXPECT_EQ(Form->StartDelay(), c.Delay);
        EXPECT_EQ(StatusText(Form->StatusShown()), QString::fromUtf8(c.Status));
    }
}

TEST_F(MainWindow, SideWindowsPauseARunningGameAndLeaveItPaused)
{
    struct Case {
        const char* What;
        std::function<void(FormFixture&)> Open;
        const char* Class;
    };
    const Case cases[] = {
        {"F1", [](FormFixture& f) { f.Key(Qt::Key_F1); }, "THelpForm"},
        {"O programie...", [](FormFixture& f) { f.Item(QStringLiteral("O programie..."))->trigger(); }, "TAboutBox"},
    };
    const QString paused = QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Key(Qt::Key_F2);
        ASSERT_EQ(Form->GameState(), TGameState::Running);
        EXPECT_EQ(OpenAndClose([&] { c.Open(*this); }), QString::fromLatin1(c.Class));
        // Paused before the window opened, and still after it closed.
        EXPECT_EQ(Form->GameState(), TGameState::Paused);
        EXPECT_FALSE(Timer1().isActive());
        EXPECT_EQ(ShownImage().copy(StatusBandRect.ToQRect()), ReferenceStatusBand(paused, 1));
        // Opened while paused, or with no game, it changes nothing.  (The
        // keys reach the window once it is the active one again.)
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        OpenAndClose([&] { c.Open(*this); });
        EXPECT_EQ(Form->GameState(), TGameState::Paused);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Key(Qt::Key_F3);
        EXPECT_EQ(Form->GameState(), TGameState::Running);
    }
    TearDown();
    SetUp();
    OpenAndClose([this] { Key(Qt::Key_F1); });
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, ExitClosesAtOnce)
{
    Key(Qt::Key_F2);
    Item(QStringLiteral("Zakończ"))->trigger();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, TheWindowShowsExactlyTheLastFrame)
{
    // Whatever was repainted piece by piece, a full repaint of the window
    // shows the frame, and so does the window's own picture of itself.
    StartOn({{{4, 4}, "START_RIGHT"}, {{5, 4}, "ELEMENT_LEFT_BOTTOM"}});
    const auto check = [this](const char* when) {
        QTest::qWait(50);
        EXPECT_EQ(Grab(Client()), ShownImage()) << when;
    };
    check("a new game");
    for (int i = 0; i < 20; ++i)
        Tick();
    check("water steps");
    Press(Handle());
    for (const QPoint at : {QPoint(300, 300), QPoint(310, 305), QPoint(100, 10), QPoint(796, 502)})
        Move(at);
    check("a piece dragged over the board");
    for (int i = 0; i < 5; ++i)
        Tick();
    check("water steps under the held piece");
    Release(CellCentre(8, 8));
    check("a drop");
    EXPECT_EQ(ShownImage(), BackImage());
}

TEST_F(MainWindow, AWaterStepRepaintsOnlyItsCell)
{
    // What the window is asked to repaint, step by step.
    StartOn({{{4, 4}, "START_RIGHT"}, {{5, 4}, "ELEMENT_LEFT_RIGHT"}});
    QTest::qWait(50);
    TPaintSpy spy(Client());
    const auto painted = [&] { return spy.PaintedNext(); };
    // Eight lines of the source, then the first of the pipe beyond it.
    for (int i = 0; i < 8; ++i) {
        Tick();
        EXPECT_EQ(painted(), QRegion(TFrame::CellRect(4, 4).ToQRect())) << "tick " << i;
    }
    // Entering the pipe scores: the status line changes too.
    const QRect band = QRect(97, 505, 700, 19);
    Tick();
    EXPECT_EQ(painted(), QRegion(TFrame::CellRect(5, 4).ToQRect()) + band);

    // A covering drop (the mouse events are delivered at once, paints and
    // all): the cell, the queue column and the status line, besides the
    // piece's path across the board.
    DragHeadTo(CellCentre(9, 9));
    painted();
    DragHeadTo(CellCentre(9, 9));
    QTest::qWait(50);
    const QRegion drop = spy.Painted;
    EXPECT_TRUE(drop.contains(TFrame::CellRect(9, 9).ToQRect()));
    EXPECT_TRUE(drop.contains(QRect(18, 8, 58, 274)));
    EXPECT_TRUE(drop.contains(band));
    EXPECT_FALSE(drop.intersects(TFrame::CellRect(5, 4).ToQRect()));
}

TEST_F(MainWindow, AWaterStepRepaintsOnlyItsCellAfterTheCursorAndADragCrossedTheBoard)
{
    // What was shown over the board in earlier frames is repainted once,
    // when it goes, and never again.
    StartOn({{{4, 4}, "START_RIGHT"}, {{5, 4}, "ELEMENT_LEFT_RIGHT"}});
    QTest::qWait(50);
    TPaintSpy spy(Client());
    const QRegion water(TFrame::CellRect(4, 4).ToQRect());
    const auto cell = [](int column, int row) { return QRegion(TFrame::CellRect(column, row).ToQRect()); };

    // The cursor over (5, 4) .. (5, 7), left on (5, 7).
    CursorTo({5, 4});
    CursorTo({5, 7});
    spy.PaintedNext();
    Tick();
    EXPECT_EQ(BoardCells(spy.PaintedNext()), BoardCells(water + cell(5, 7)));

    // A piece dragged across the board and laid on (9, 9); picking it up
    // hid the cursor.
    DragHeadTo(CellCentre(9, 9));
    ASSERT_NE(Kind(Cell(9, 9)), "EMPTY");
    ASSERT_FALSE(Seam->CursorShown());
    spy.PaintedNext();
    Tick();
    EXPECT_EQ(BoardCells(spy.PaintedNext()), BoardCells(water));

    // The cursor back on the laid piece, then one cell up.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    ASSERT_EQ(Seam->CursorCell(), (TCell{9, 8}));
    spy.PaintedNext();
    Tick();
    EXPECT_EQ(BoardCells(spy.PaintedNext()), BoardCells(water + cell(9, 8)));
    Tick();
    EXPECT_EQ(BoardCells(spy.PaintedNext()), BoardCells(water + cell(9, 8)));
}

TEST_F(MainWindow, FaultsInHandlersAreToldInPolishAndPlayGoesOn)
{
    // A fault inside a handler, as a library raises it: the player reads
    // what we were doing, standard error gets the technical text.
    struct Case {
        const char* What;
        std::function<void()> Act;
        const char* Told;
    };
    const Case cases[] = {
        {"new game", [this] { Key(Qt::Key_F2); }, "Wystąpił nieoczekiwany błąd podczas rozpoczynania nowej gry."},
        {"water",
         [this] {
             Timer1().blockSignals(false);
             Timer1().setInterval(1);
             QTest::qWait(50);
         },
         "Wystąpił nieoczekiwany błąd podczas przepływu wody."},
        {"pause", [this] { Key(Qt::Key_F3); },
         "Wystąpił nieoczekiwany błąd podczas wstrzymywania lub wznawiania gry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Key(Qt::Key_F2);
        StartOn({{{4, 4}, "START_RIGHT"}, {{5, 4}, "ELEMENT_LEFT_RIGHT"}});
        Messages.clear();
        bool thrown = false;
        Seam->OnFramePresented([&] {
            if (!thrown) {
                thrown = true;
                throw std::out_of_range("vector::_M_range_check: __n (which is 5) >= this->size() (which is 0)");
            }
        });
        testing::internal::CaptureStderr();
        c.Act();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        Seam->OnFramePresented(nullptr);
        Timer1().blockSignals(true);
        ASSERT_TRUE(thrown);
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages[0].first, TMessageKind::Error);
        EXPECT_EQ(Messages[0].second, QString::fromUtf8(c.Told));
        EXPECT_NE(stderrText.find("vector::_M_range_check"), std::string::npos) << stderrText;
        // The game goes on.
        EXPECT_TRUE(Form->isVisible());
        Messages.clear();
        Key(Qt::Key_F2);
        EXPECT_EQ(Form->GameState(), TGameState::Running);
        EXPECT_TRUE(Messages.empty());
    }
}

TEST(MainWindowLife, NothingIsDrawnBeforeTheFirstShowing)
{
    TRandomGenerator random(1);
    TMainForm form(random);
    TMainFormSeam seam(form);
    int frames = 0;
    seam.OnFramePresented([&] { ++frames; });
    EXPECT_FALSE(seam.Ready());
    EXPECT_EQ(Kind(form.Board().At({0, 0})), "EMPTY");
    form.RedrawAll();
    form.PresentFrame();
    EXPECT_EQ(frames, 0);
}

TEST(HighDensity, BackBufferAtTheScreensResolution)
{
    TRandomGenerator random(1);
    TMainForm form(random);
    TMainFormSeam seam(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (form.devicePixelRatio() < 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    ASSERT_EQ(seam.BackBuffer().Scale(), 2);
    const QImage& pixels = seam.BackBuffer().Image();
    ASSERT_EQ(pixels.size(), QSize(1600, 1048));
    EXPECT_EQ(seam.Client().size(), QSize(800, 524));
    // Pictures are enlarged by whole pixels: every 2 x 2 block is one colour.
    const TRect cell = TFrame::CellRect(3, 3);
    for (int y = cell.Top * 2; y < cell.Bottom * 2; y += 2)
        for (int x = cell.Left * 2; x < cell.Right * 2; x += 2) {
            const QRgb p = pixels.pixel(x, y);
            ASSERT_TRUE(pixels.pixel(x + 1, y) == p && pixels.pixel(x, y + 1) == p && pixels.pixel(x + 1, y + 1) == p);
        }
    // The text is not: the band matches the text rendered at full resolution.
    EXPECT_EQ(pixels.copy(194, 1010, 1400, 38),
              ReferenceStatusBand(QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."), 2));
    const QImage shown = seam.Client().grab().toImage();
    EXPECT_EQ(shown.size(), QSize(1600, 1048));
}
