// Playing from the keyboard: the cursor the arrow keys move over the board,
// Space and Enter laying the head of the queue by the rules of a drop, and
// a whole game won with keys alone.
#include "formfixture.h"
#include "platform/heldkeys.h"
#include "keyevents.h"
#include "planner.h"
#include "qtwarnings.h"

#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <cstdint>

namespace {

constexpr TColor Outline = RGBColor(20, 24, 28);

class Keyboard : public FormFixture {
public:
    // The frame shows the cursor over the cell: the dark outline on the
    // cell's edge and inside the white band, the white band between.
    bool CursorDrawnAt(TCell cell) const
    {
        const TRect r = TFrame::CellRect(cell.Column, cell.Row);
        for (const int d : {0, 4})
            for (const QPoint p : {QPoint(r.Left + d, r.Top + 25), QPoint(r.Right - 1 - d, r.Top + 25),
                                   QPoint(r.Left + 25, r.Top + d), QPoint(r.Left + 25, r.Bottom - 1 - d)})
                if (Shown(p.x(), p.y()) != Outline)
                    return false;
        for (const int d : {1, 2, 3})
            for (const QPoint p : {QPoint(r.Left + d, r.Top + d), QPoint(r.Right - 1 - d, r.Bottom - 1 - d),
                                   QPoint(r.Left + d, r.Top + 40), QPoint(r.Left + 10, r.Bottom - 1 - d)})
                if (Shown(p.x(), p.y()) != clWhite)
                    return false;
        // Inside the frame the cell shows as it is.
        return Shown(r.Left + 25, r.Top + 25) == Back(r.Left + 25, r.Top + 25) &&
               Shown(r.Left + 5, r.Top + 5) == Back(r.Left + 5, r.Top + 5);
    }

    TCell WaterCell() const { return {Form->WaterCol(), Form->WaterRow()}; }
};

}  // namespace

TEST_F(Keyboard, TheFirstArrowShowsTheCursorInFrontOfTheSource)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    const QImage before = ShownImage();
    EXPECT_FALSE(Seam->CursorShown());
    Key(Qt::Key_Left);
    ASSERT_TRUE(Seam->CursorShown());
    EXPECT_EQ(Seam->CursorCell(), (TCell{6, 5}));
    EXPECT_TRUE(CursorDrawnAt({6, 5}));
    // Only the frame shows it; the back buffer holds the game alone.
    EXPECT_EQ(BackImage(), before);
    QImage elsewhere = ShownImage();
    const QRect cell = TFrame::CellRect(6, 5).ToQRect();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            elsewhere.setPixel(x, y, before.pixel(x, y));
    EXPECT_EQ(elsewhere, before);

    // Each further press moves it one cell; it stops at the edges.
    Key(Qt::Key_Left);
    EXPECT_EQ(Seam->CursorCell(), (TCell{5, 5}));
    EXPECT_TRUE(CursorDrawnAt({5, 5}));
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(Seam->CursorCell(), (TCell{5, 0}));
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Right);
    EXPECT_EQ(Seam->CursorCell(), (TCell{13, 0}));
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(Seam->CursorCell(), (TCell{13, 9}));
    EXPECT_TRUE(CursorDrawnAt({13, 9}));
    // The old place shows the board again.
    EXPECT_EQ(ShownImage().copy(TFrame::CellRect(5, 5).ToQRect()),
              BackImage().copy(TFrame::CellRect(5, 5).ToQRect()));
}

TEST_F(Keyboard, TheFirstPlaceIsInFrontOfTheSourceWhereverTheWaterIs)
{
    struct Case {
        const char* Name;
        TBoard Board;
        TCell WaterIn;  // the cell the water runs in when the key is pressed
        TCell Cursor;
    };
    Case cases[] = {
        {"the water in the source", BoardOf({{{5, 5}, "START_RIGHT"}}), {5, 5}, {6, 5}},
        {"the water past a bend",
         BoardOf({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_BOTTOM"}, {{6, 6}, "ELEMENT_TOP_BOTTOM"}}),
         {6, 6},
         {6, 5}},
        {"the water on its way up",
         BoardOf({{{3, 8}, "START_TOP"}, {{3, 7}, "ELEMENT_TOP_BOTTOM"}, {{3, 6}, "ELEMENT_RIGHT_BOTTOM"},
                  {{4, 6}, "ELEMENT_LEFT_RIGHT"}}),
         {4, 6},
         {3, 7}},
        {"a source open towards the edge", BoardOf({{{0, 3}, "START_LEFT"}}), {0, 3}, {0, 3}},
        {"no source", BoardOf({{{4, 4}, "ELEMENT_CROSS"}}), {-1, -1}, {Columns / 2, Rows / 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOn(std::move(c.Board));
        for (int ticks = 0; WaterCell() != c.WaterIn && ticks < 2000; ++ticks)
            Tick();
        ASSERT_EQ(WaterCell(), c.WaterIn);
        ASSERT_EQ(Form->GameState(), TGameState::Running);
        Key(Qt::Key_Down);
        EXPECT_EQ(Seam->CursorCell(), c.Cursor);
        EXPECT_TRUE(CursorDrawnAt(c.Cursor));
    }
}

TEST_F(Keyboard, SpaceAndEnterLayTheHeadByTheRulesOfADrop)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "END_LEFT"}, {{2, 2}, "BLOCK"}});
    while (Cell(6, 5).GetReplaceable())
        Tick();
    const int score = Form->Score();

    // Refused: an obstacle, the source, the drain, a piece with water in it.
    for (const TCell cell : {TCell{2, 2}, TCell{5, 5}, TCell{9, 5}, TCell{6, 5}}) {
        SCOPED_TRACE(cell.Column);
        CursorTo(cell);
        const TGridElement* head = &Form->Queue().At(0);
        const QImage back = BackImage();
        Key(Qt::Key_Space);
        Key(Qt::Key_Return);
        EXPECT_EQ(&Form->Queue().At(0), head);
        EXPECT_EQ(BackImage(), back);
        EXPECT_EQ(Form->Score(), score);
    }
    EXPECT_TRUE(Messages.empty());

    // Laid: on empty ground for nothing, over a dry piece for 100 points.
    CursorTo({3, 3});
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        const TGridElement* head = &Form->Queue().At(0);
        const TGridElement* second = &Form->Queue().At(1);
        Key(key);
        EXPECT_EQ(&Cell(3, 3), head);
        EXPECT_EQ(&Form->Queue().At(0), second);
        EXPECT_EQ(BackImage().copy(TFrame::CellRect(3, 3).ToQRect()), DryPicture(*head));
    }
    EXPECT_EQ(Form->Score(), score - 200);
    EXPECT_TRUE(CursorDrawnAt({3, 3}));
}

// Before the first game there is no board to go over: the keys do
// nothing.  A paused game's board, and the last game's once it ended, can
// be looked over with the arrows, but nothing is laid on them.
TEST_F(Keyboard, OutsideARunningGameTheCursorLooksAndLaysNothing)
{
    const QImage idle = ShownImage();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return, Qt::Key_L, Qt::Key_O})
        Key(key);
    EXPECT_FALSE(Seam->CursorShown());
    EXPECT_EQ(ShownImage(), idle);

    StartOn({{{5, 5}, "START_RIGHT"}, {{9, 5}, "END_LEFT"}});
    Key(Qt::Key_F3);
    ASSERT_EQ(Form->GameState(), TGameState::Paused);
    Key(Qt::Key_Left);
    EXPECT_EQ(Seam->CursorCell(), (TCell{6, 5}));
    EXPECT_TRUE(CursorDrawnAt({6, 5}));
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Cell(6, 5).GetBare());
    Key(Qt::Key_Down);
    EXPECT_EQ(Seam->CursorCell(), (TCell{6, 6}));
    EXPECT_TRUE(CursorDrawnAt({6, 6}));
    Key(Qt::Key_F3);
    ASSERT_EQ(Form->GameState(), TGameState::Running);

    // After the end, from in front of the source again.
    TickUntilEnd();
    ASSERT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_FALSE(Seam->CursorShown());
    Key(Qt::Key_Up);
    EXPECT_EQ(Seam->CursorCell(), (TCell{6, 5}));
    EXPECT_TRUE(CursorDrawnAt({6, 5}));
    Key(Qt::Key_Right);
    EXPECT_EQ(Seam->CursorCell(), (TCell{7, 5}));
    Key(Qt::Key_Space);
    EXPECT_TRUE(Cell(7, 5).GetBare());
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
}

// L takes the cursor to where the pipeline laid from the source ends, O to
// the cell in front of the drain's inlet: from anywhere, shown or not.
TEST_F(Keyboard, LAndOTakeTheCursorToThePipelinesEndAndTheDrainsInlet)
{
    StartOn({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
             {{10, 7}, "END_TOP"}, {{4, 3}, "BLOCK"}});
    Key(Qt::Key_L);
    ASSERT_TRUE(Seam->CursorShown());
    EXPECT_EQ(Seam->CursorCell(), (TCell{4, 3}));
    EXPECT_TRUE(CursorDrawnAt({4, 3}));
    Key(Qt::Key_O);
    EXPECT_EQ(Seam->CursorCell(), (TCell{10, 6}));
    EXPECT_TRUE(CursorDrawnAt({10, 6}));
    // The arrows go on from there.
    Key(Qt::Key_Left);
    EXPECT_EQ(Seam->CursorCell(), (TCell{9, 6}));

    // Over the edge: the pipeline's last cell.
    StartOn({{{12, 0}, "START_RIGHT"}, {{13, 0}, "ELEMENT_LEFT_BOTTOM"}, {{13, 1}, "ELEMENT_TOP_RIGHT"},
             {{2, 7}, "END_LEFT"}});
    Key(Qt::Key_L);
    EXPECT_EQ(Seam->CursorCell(), (TCell{13, 1}));
    Key(Qt::Key_O);
    EXPECT_EQ(Seam->CursorCell(), (TCell{1, 7}));
}

TEST_F(Keyboard, TheMouseAndTheEndOfAGameHideTheCursor)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(Seam->CursorCell(), (TCell{6, 6}));

    // Picked up with the mouse, the piece hides the cursor; when it is not
    // laid (given up, or refused on the source) the next arrow shows the
    // cursor where it was.
    for (const bool giveUp : {true, false}) {
        SCOPED_TRACE(giveUp);
        const TGridElement* head = &Form->Queue().Head();
        Press(Handle());
        EXPECT_FALSE(Seam->CursorShown());
        EXPECT_EQ(ShownImage(), BackImage());
        // Keys do nothing while a piece is held, F10 included.
        Key(Qt::Key_Down);
        Key(Qt::Key_F10);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(Form->Dragging());
        Move(CellCentre(5, 5));
        if (giveUp)
            Key(Qt::Key_Escape);
        Release(CellCentre(5, 5));
        ASSERT_EQ(&Form->Queue().Head(), head);
        EXPECT_FALSE(Seam->CursorShown());
        Key(Qt::Key_Down);
        EXPECT_TRUE(Seam->CursorShown());
        EXPECT_EQ(Seam->CursorCell(), (TCell{6, 6}));
        EXPECT_TRUE(CursorDrawnAt({6, 6}));
    }

    // The end of the game hides it, and in the next game the first arrow
    // shows it in front of that game's source again.
    TickUntilEnd();
    EXPECT_FALSE(Seam->CursorShown());
    EXPECT_EQ(ShownImage(), BackImage());
    StartOn({{{2, 7}, "START_TOP"}});
    Key(Qt::Key_Right);
    EXPECT_EQ(Seam->CursorCell(), (TCell{2, 6}));
    Key(Qt::Key_F2);
    EXPECT_FALSE(Seam->CursorShown());
}

TEST_F(Keyboard, AfterAMouseDropTheNextArrowShowsTheLaidPiece)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{12, 2}, "BLOCK"}});
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ASSERT_EQ(Seam->CursorCell(), (TCell{6, 6}));

    // Laid with the mouse far from the cursor: Space lays nothing while the
    // cursor is hidden; the next arrow shows it on that piece without
    // moving it, the presses after it move it from there.
    const TGridElement* laid = &Form->Queue().Head();
    DragHeadTo(CellCentre(10, 8));
    ASSERT_EQ(&Cell(10, 8), laid);
    const int score = Form->Score();
    Key(Qt::Key_Space);
    EXPECT_EQ(&Cell(10, 8), laid);
    EXPECT_TRUE(Cell(6, 6).GetBare());
    Key(Qt::Key_Up);
    EXPECT_EQ(Seam->CursorCell(), (TCell{10, 8}));
    EXPECT_TRUE(CursorDrawnAt({10, 8}));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(Seam->CursorCell(), (TCell{10, 6}));
    const TGridElement* next = &Form->Queue().Head();
    Key(Qt::Key_Space);
    EXPECT_EQ(&Cell(10, 6), next);
    EXPECT_EQ(&Cell(10, 8), laid);
    EXPECT_EQ(Form->Score(), score);

    // A drop the rules refuse moves nothing: the cursor comes back where
    // the keys left it.
    DragHeadTo(CellCentre(12, 2));
    EXPECT_TRUE(Cell(12, 2).GetBare());
    Key(Qt::Key_Left);
    EXPECT_EQ(Seam->CursorCell(), (TCell{10, 6}));

    // In a new game a drop before any arrow decides the first place too.
    StartOn({{{5, 5}, "START_RIGHT"}});
    DragHeadTo(CellCentre(1, 9));
    ASSERT_FALSE(Cell(1, 9).GetBare());
    Key(Qt::Key_Right);
    EXPECT_EQ(Seam->CursorCell(), (TCell{1, 9}));
    EXPECT_TRUE(CursorDrawnAt({1, 9}));
}

TEST_F(Keyboard, AWholeGameWonWithKeysAlone)
{
    // A seeded board with a way through, dealt by F2; the plan is a
    // player's, every piece laid with the arrows and Space.
    std::optional<std::vector<TStep>> plan;
    for (std::uint32_t seed = 500;; ++seed) {
        ASSERT_LT(seed, 600u);
        Random.Seed(seed);
        Key(Qt::Key_F2);
        plan = PlanPipeline(Form->Board(), false);
        if (plan && plan->size() >= 3)
            break;
    }
    Timer1().blockSignals(true);
    const QPoint scrap = ScrapCell(Form->Board(), *plan);
    for (const TStep& step : *plan) {
        while (!Fits(QString::fromStdString(Form->Queue().Head().GetName()), step.Piece)) {
            CursorTo({scrap.x(), scrap.y()});
            Key(Qt::Key_Space);
        }
        CursorTo({step.Cell.x(), step.Cell.y()});
        Key(Qt::Key_Space);
        ASSERT_TRUE(Fits(QString::fromStdString(Cell(step.Cell.x(), step.Cell.y()).GetName()), step.Piece));
    }
    // The water on the real timer, made fast.
    Timer1().setInterval(1);
    Timer1().blockSignals(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->GameState() == TGameState::NoGame; }, 60000));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].second.startsWith(QStringLiteral("Koniec gry - wygrana.")))
        << Messages[0].second.toStdString();
}

TEST_F(Keyboard, AHeldSpaceOrEnterLaysOnePiecePerPress)
{
    // A key put down, repeated as the window system repeats a held key,
    // and let go; then pressed once more.
    struct Case {
        const char* Name;
        Qt::Key Key;
        std::vector<TStroke> Repeats;
    };
    const Case cases[] = {
        {"Space under X, its repeats unmarked", Qt::Key_Space, std::vector<TStroke>(8, TStroke::ServerRepeat)},
        {"Return under X, marked and unmarked",
         Qt::Key_Return,
         {TStroke::MarkedServerRepeat, TStroke::ServerRepeat, TStroke::MarkedServerRepeat, TStroke::ServerRepeat}},
        {"the keypad's Enter under Wayland", Qt::Key_Enter, std::vector<TStroke>(8, TStroke::ClientRepeat)},
        {"Space pressed twice with no release between", Qt::Key_Space, {TStroke::Down}},
    };
    StartOn({{{5, 5}, "START_RIGHT"}});
    CursorTo({3, 3});
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 100000;
    const auto laidSince = [this](const std::vector<const TGridElement*>& queue) {
        const auto head = std::find(queue.begin(), queue.end(), &Form->Queue().At(0));
        return head == queue.end() ? -1 : int(head - queue.begin());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<const TGridElement*> queue;
        for (int i = 0; i < 5; ++i)
            queue.push_back(&Form->Queue().At(i));
        Send(window, c.Key, TStroke::Down, now);
        now += 660;
        for (const TStroke repeat : c.Repeats) {
            Send(window, c.Key, repeat, now);
            now += 40;
        }
        Send(window, c.Key, TStroke::Up, now);
        EXPECT_EQ(laidSince(queue), 1);
        now += 300;
        Send(window, c.Key, TStroke::Tap, now);
        now += 300;
        EXPECT_EQ(laidSince(queue), 2);
    }

    // The arrows repeat: a held arrow moves the cursor on.
    CursorTo({10, 3});
    Send(window, Qt::Key_Left, TStroke::Down, now);
    for (int i = 0; i < 2; ++i)
        Send(window, Qt::Key_Left, TStroke::ServerRepeat, now += 40);
    Send(window, Qt::Key_Left, TStroke::ClientRepeat, now += 40);
    Send(window, Qt::Key_Left, TStroke::Up, now += 40);
    EXPECT_EQ(Seam->CursorCell(), (TCell{6, 3}));
}

TEST_F(Keyboard, TheResultIsNotLostToAKeyMeantForTheBoard)
{
    // The real message box this time, on a clock of the test's own, which
    // the keys' timestamps follow.
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    std::int64_t now = 200000;
    const TMessageClockScope clock([&] { return now; });
    StartOn({{{5, 5}, "START_RIGHT"}});
    Key(Qt::Key_Right);
    ASSERT_EQ(Seam->CursorCell(), (TCell{6, 5}));

    // Return put down on the board and held as the water leaks: the X
    // server repeats it to the box for a second (unmarked, as Qt often
    // leaves the pairs), it is let go, and pressed again.
    QString told;
    std::vector<bool> shownAfter;
    QTimer player;
    player.setInterval(0);
    QObject::connect(&player, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        player.stop();
        told = box->text();
        if (!QTest::qWaitForWindowActive(box)) {
            ADD_FAILURE() << "the message box is not active";
            box->reject();
            return;
        }
        QWindow* window = box->windowHandle();
        for (int i = 0; i < 25; ++i)
            Send(window, Qt::Key_Return, TStroke::ServerRepeat, std::uint64_t(now += 40));
        shownAfter.push_back(box->isVisible());
        Send(window, Qt::Key_Return, TStroke::Up, std::uint64_t(now += 40));
        shownAfter.push_back(box->isVisible());
        Send(window, Qt::Key_Return, TStroke::Tap, std::uint64_t(now += 300));
        shownAfter.push_back(box->isVisible());
        if (box->isVisible())
            box->reject();
    });
    player.start();
    Send(Form->windowHandle(), Qt::Key_Return, TStroke::Down, std::uint64_t(now));
    ASSERT_FALSE(Cell(6, 5).GetBare());
    TickUntilEnd();
    player.stop();

    EXPECT_TRUE(told.startsWith(QStringLiteral("Koniec gry - woda wyciekła."))) << told.toStdString();
    EXPECT_EQ(shownAfter, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
}

TEST_F(Keyboard, AKeyThatClosedAWindowAsItWentDownIsPressedAnewAfterwards)
{
    // Escape closes the rules window and the About box as it goes down; the
    // window is gone before the key comes up, and the window system can let
    // the key up where the program never sees it.  The next press of the
    // key is a press of its own, not the repeat of a key still held.
    const auto closedByPressOnly = [this](const std::function<void()>& open) {
        bool closed = false;
        QTimer presser;
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                presser.stop();
                QTest::keyPress(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
                closed = !modal->isVisible();
                if (!closed)
                    modal->close();
            }
        });
        presser.start();
        open();
        // The board's window is active again before the next key, as the
        // window manager makes it.
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return closed;
    };
    EXPECT_TRUE(closedByPressOnly([&] { Key(Qt::Key_F1); })) << "the rules window, the first time";
    EXPECT_TRUE(closedByPressOnly([&] { Key(Qt::Key_F1); })) << "the rules window, the second time";
    EXPECT_TRUE(closedByPressOnly([&] { Form->Oprogramie1Click(nullptr); })) << "the About box";
    EXPECT_FALSE(HeldKeys().AnyDown());
}

TEST_F(Keyboard, AltAloneLeavesTheArrowsWithTheBoard)
{
    const TOffscreenLimits menus;
    QMenuBar* bar = Form->menuBar();
    const QImage barAtRest = bar->grab().toImage();
    QWindow* window = Form->windowHandle();
    StartOn({{{5, 5}, "START_RIGHT"}});
    QTest::keyClick(window, Qt::Key_Left);
    ASSERT_EQ(Seam->CursorCell(), (TCell{6, 5}));

    // Alt pressed and let go alone, once and twice: the arrows still move
    // the cursor, Enter lays a piece, and no menu is chosen or opened.
    for (const int alts : {1, 2}) {
        SCOPED_TRACE(alts);
        for (int i = 0; i < alts; ++i)
            QTest::keyClick(window, Qt::Key_Alt);
        const TCell from = Seam->CursorCell();
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Down);
        // (Enter must not reach a menu the arrows went through: it would
        // open one of its windows.)
        ASSERT_EQ(Seam->CursorCell(), (TCell{from.Column - 1, from.Row + 1}));
        const TGridElement* head = &Form->Queue().Head();
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(&Cell(from.Column - 1, from.Row + 1), head);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(bar->activeAction(), nullptr);
        EXPECT_EQ(bar->grab().toImage(), barAtRest);
        EXPECT_EQ(Form->GameState(), TGameState::Running);
    }

    // F10 is still the way into the menus.
    QTest::keyClick(window, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), Item(QStringLiteral("Gra"))->menu());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Keyboard, F10OpensTheMenusAndTheArrowsGoThroughThem)
{
    const TOffscreenLimits menus;
    QMenuBar* bar = Form->menuBar();
    const QImage barAtRest = bar->grab().toImage();
    QMenu* gra = Item(QStringLiteral("Gra"))->menu();
    QMenu* poziom = Item(QStringLiteral("Poziom"))->menu();
    QMenu* pomoc = Item(QStringLiteral("Pomoc"))->menu();
    QAction* pause = Item(QStringLiteral("Wstrzymaj/wznów grę"));
    // The keys go to the window, which hands them to whatever has them:
    // the board, or a menu that is open.
    const auto key = [this](Qt::Key k) { QTest::keyClick(Form->windowHandle(), k); };

    // With no game "Gra" opens with its pause item disabled and, as a press
    // of the mouse opens it, no item chosen; the arrows go round the three
    // menus, each opened the same way, and down their items.  Opening it
    // sets the pause item by the game's state, whatever it was.
    pause->setEnabled(true);
    key(Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), gra);
    EXPECT_EQ(gra->activeAction(), nullptr);
    EXPECT_FALSE(pause->isEnabled());
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), poziom);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), pomoc);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), gra);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    ASSERT_EQ(QApplication::activePopupWidget(), poziom);
    QCoreApplication::processEvents();
    EXPECT_EQ(poziom->activeAction(), nullptr);
    key(Qt::Key_Down);
    EXPECT_EQ(poziom->activeAction(), Item(QStringLiteral("Początkujący")));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Form->CheckedLevel(), TLevel::Intermediate);
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);

    // In a game the pause item is enabled and chosen with the arrows; the
    // game's own keys work as before.
    StartOn({{{5, 5}, "START_RIGHT"}});
    key(Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), gra);
    EXPECT_TRUE(pause->isEnabled());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(gra->activeAction(), pause);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
    key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    key(Qt::Key_Left);
    EXPECT_TRUE(Seam->CursorShown());

    // Escape, or F10 again, closes the menus, from whichever menu the
    // arrows have reached: the arrows are the board's again at once, and
    // the menu bar looks as it did.
    for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_F10}) {
        key(Qt::Key_F10);
        key(Qt::Key_Left);
        ASSERT_EQ(QApplication::activePopupWidget(), pomoc);
        key(closing);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(bar->grab().toImage(), barAtRest);
        const TCell before = Seam->CursorCell();
        key(Qt::Key_Left);
        EXPECT_EQ(Seam->CursorCell(), (TCell{before.Column - 1, before.Row}));
    }
    key(Qt::Key_F2);
    EXPECT_FALSE(Seam->CursorShown());
    EXPECT_NE(Form->Board().At({5, 5}).GetName(), "START_RIGHT");
    for (QAction* menu : bar->actions()) {
        EXPECT_FALSE(menu->text().contains(QLatin1Char('&'))) << menu->text().toStdString();
        for (QAction* item : menu->menu()->actions())
            EXPECT_FALSE(item->text().contains(QLatin1Char('&'))) << item->text().toStdString();
    }
}

// Run by the test entry of the screen of twice the density.
TEST_F(Keyboard, HighDensityCursorIsSharp)
{
    if (Seam->Shown().Scale() != 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    StartOn({{{5, 5}, "START_RIGHT"}});
    Key(Qt::Key_Right);
    ASSERT_TRUE(CursorDrawnAt({6, 5}));
    // Every 2 x 2 block of the frame's rings is one colour.
    const QImage& frame = Seam->Shown().Image();
    const TRect cell = TFrame::CellRect(6, 5);
    for (int y = cell.Top * 2; y < cell.Bottom * 2; y += 2)
        for (int x = cell.Left * 2; x < (cell.Left + 6) * 2; x += 2) {
            const QRgb p = frame.pixel(x, y);
            ASSERT_TRUE(frame.pixel(x + 1, y) == p && frame.pixel(x, y + 1) == p && frame.pixel(x + 1, y + 1) == p)
                << x << "," << y;
        }
}
