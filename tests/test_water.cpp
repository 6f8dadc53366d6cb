// The water: the countdown, the flow through the laid pipeline, the points
// for each element it enters, and the end of a game with its settlement.
#include "formfixture.h"

using Water = FormFixture;

namespace {

// The tests compare the whole message text, so a changed word or line break in the form fails
// them. QString::number adds no digit grouping and keeps a minus sign: Won(2300) ends in "2300".
QString Won(int score)
{
    return QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: ") + QString::number(score);
}

QString Leaked(int score)
{
    return QStringLiteral("Koniec gry - woda wyciekła.\n\nZdobyte punkty: ") + QString::number(score);
}

}  // namespace

TEST_F(Water, StraightPipeAndBendsIntoTheDrain)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 2, 4);
    Lay("ELEMENT_LEFT_RIGHT", 3, 4);
    Lay("ELEMENT_LEFT_BOTTOM", 4, 4);
    Lay("ELEMENT_TOP_RIGHT", 4, 5);
    Lay("END_LEFT", 5, 5);
    Form->RedrawAll();

    // 8 ticks fill the source's outlet; each piece takes 50 ticks from its
    // entry; the drain 10; the tick after that ends the game.
    std::vector<int> scores;
    // The loop stops at 8 + 3 * 50 + 10 = 168, one tick short of the end, so that the form can be
    // checked with the drain full but the game still running.
    for (int tick = 1; tick <= 168; ++tick) {
        Form->Timer1Timer(Form->Timer1);
        // Points fall due on the tick that enters a piece, not on the one that fills it. Tick 8
        // still shows 0, and the entries come at 9, 59, 109 and 159, the last one adding 2000 for
        // the drain.
        if (tick == 8 || tick == 9 || tick == 59 || tick == 109 || tick == 159)
            scores.push_back(Form->Score);
    }
    EXPECT_EQ(scores, (std::vector<int>{0, 100, 200, 300, 2300}));
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_TRUE(Messages.empty());
    Form->Timer1Timer(Form->Timer1);
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_FALSE(Form->Timer1->isActive());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].first, TMessageKind::Information);
    EXPECT_EQ(Messages[0].second, Won(2300));

    // Every piece the water passed is full of water, on the board and in
    // the back buffer.
    for (const QPoint p : {QPoint(3, 4), QPoint(4, 4), QPoint(4, 5)}) {
        const TGridElement& e = Cell(p.x(), p.y());
        EXPECT_EQ(e.GetPassCount(), 1);
        EXPECT_EQ(e.GetImage()->Image(), e.WaterImage->Image());
        const TRect r = TMainForm::CellRect(p.x(), p.y());
        EXPECT_EQ(BackImage().copy(r.ToQRect()), e.WaterImage->Image());
    }
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    // The last board stays; F3 does nothing now.
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_TRUE(Cell(5, 5).GetIsEnd());
}

// The pipeline loops back on itself: right through the cross at (3, 2), down at (4, 2), left at
// (4, 3), up at (3, 3), then through the cross again from below into the drain at (3, 1).
TEST_F(Water, CrossCrossedTwice)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 2, 2);
    Lay("ELEMENT_CROSS", 3, 2);
    Lay("ELEMENT_LEFT_BOTTOM", 4, 2);
    Lay("ELEMENT_TOP_LEFT", 4, 3);
    Lay("ELEMENT_TOP_RIGHT", 3, 3);
    Lay("END_BOTTOM", 3, 1);
    Form->RedrawAll();

    // Source 8, four entries of 50 lines, the cross again 50, the drain 10.
    const int ticks = TickUntilEnd();
    EXPECT_EQ(ticks, 8 + 5 * 50 + 10 + 1);
    const TGridElement& cross = Cell(3, 2);
    EXPECT_EQ(cross.GetPassCount(), 2);
    EXPECT_EQ(cross.GetImage()->Image(), cross.WaterImage->Image());
    // The first four entries bring 100 each, the second pass through the cross 500 and the drain
    // 2000, 2900 in all. No dry piece is left to lower the sum.
    EXPECT_EQ(LastMessage(), Won(100 + 100 + 100 + 100 + 500 + 2000));
}

TEST_F(Water, LeaksEndTheGame)
{
    struct Case {
        const char* What;
        std::vector<std::pair<const char*, QPoint>> Pieces;  // the source first
        // Gives the length of the game: 8 ticks for the source, 50 for each piece entered, and one
        // more that finds no way on. With three entries that is 159.
        int Entries;                                          // pieces the water enters
        // The front is the cell the water failed to enter, so it may lie outside the board, as
        // (-1, 3) does. Check it before using it as an index.
        QPoint Front;                                         // where the front is left
        // A piece that stayed dry costs 200, hence -200 where water meets the closed side of a
        // pipe. A drain missed in the same way costs nothing.
        int Final;                                            // after the dry pieces are settled
    };
    const Case cases[] = {
        {"over the border", {{"START_LEFT", {1, 3}}, {"ELEMENT_LEFT_RIGHT", {0, 3}}}, 1, {-1, 3}, 100},
        {"over the top", {{"START_TOP", {5, 1}}, {"ELEMENT_TOP_BOTTOM", {5, 0}}}, 1, {5, -1}, 100},
        {"into empty ground", {{"START_RIGHT", {5, 5}}}, 0, {6, 5}, 0},
        {"into a closed side", {{"START_BOTTOM", {5, 5}}, {"ELEMENT_LEFT_RIGHT", {5, 6}}}, 0, {5, 6}, -200},
        {"into the drain's closed side", {{"START_RIGHT", {5, 5}}, {"END_TOP", {6, 5}}}, 0, {6, 5}, 0},
        {"into the source", {{"START_RIGHT", {5, 5}}, {"ELEMENT_LEFT_BOTTOM", {6, 5}},
                             {"ELEMENT_TOP_LEFT", {6, 6}}, {"ELEMENT_TOP_RIGHT", {5, 6}}}, 3, {5, 5}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one form and one message list. Without this, the check for exactly one
        // message would fail from the second case on.
        Messages.clear();
        Key(Qt::Key_F2);
        ClearBoard();
        LaySource(c.Pieces[0].first, c.Pieces[0].second.x(), c.Pieces[0].second.y());
        for (size_t i = 1; i < c.Pieces.size(); ++i)
            Lay(c.Pieces[i].first, c.Pieces[i].second.x(), c.Pieces[i].second.y());
        Form->RedrawAll();
        const int ticks = TickUntilEnd();
        EXPECT_EQ(ticks, 8 + 50 * c.Entries + 1);
        EXPECT_EQ(Form->GameState, 0);
        EXPECT_EQ(QPoint(Form->WaterCol, Form->WaterRow), c.Front);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].second, Leaked(c.Final));
    }
    // An obstacle in the way leaks as well.
    Messages.clear();
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_LEFT", 5, 5);
    // Board is indexed by column first, then row, so this is the cell left of the source. The
    // obstacle is not charged as a dry piece: the final score stays 0.
    Form->Board.at(4).at(5) = NewObstacle();
    EXPECT_EQ(TickUntilEnd(), 9);
    EXPECT_EQ(LastMessage(), Leaked(0));
}

TEST_F(Water, DryPiecesAreSettledAtTheEnd)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 2, 2);
    Lay("ELEMENT_CROSS", 3, 2);       // carries water once: kept
    Lay("ELEMENT_TOP_BOTTOM", 8, 8);  // dry: -200
    Lay("ELEMENT_CROSS", 9, 8);       // dry: -200
    Lay("END_TOP", 10, 1);            // the drain, never counted
    Form->Board.at(0).at(0) = NewObstacle();
    Form->RedrawAll();
    TickUntilEnd();
    // One pass through the cross brings 100 and the two dry pieces cost 200 each, which leaves
    // -300. The drain and the obstacle stay out of the sum.
    EXPECT_EQ(Form->Score, 100 - 400);
    EXPECT_EQ(LastMessage(), Leaked(-300));
}

TEST_F(Water, NegativeScoreAfterALeakRightAtTheSource)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_TOP", 5, 5);
    Lay("ELEMENT_LEFT_RIGHT", 1, 1);
    Lay("ELEMENT_TOP_LEFT", 2, 1);
    Lay("ELEMENT_CROSS", 3, 1);
    Form->RedrawAll();
    TickUntilEnd();
    EXPECT_EQ(Form->Score, -600);
    EXPECT_EQ(LastMessage(), Leaked(-600));
    EXPECT_TRUE(LastMessage().endsWith(QStringLiteral("Zdobyte punkty: -600")));
}

TEST_F(Water, CountdownPerLevelDrawsNothing)
{
    struct Case {
        QAction* Item;
        int Interval;
        int CountdownTicks;  // 25 s in steps of 0.2 s leave a hair above zero after 125
    };
    const Case cases[] = {{Form->LatwyPoziom, 200, 126}, {Form->SredniPoziom, 150, 134}, {Form->EkspertPoziom, 100, 151}};
    for (const Case& c : cases) {
        c.Item->trigger();
        Key(Qt::Key_F2);
        ASSERT_EQ(Form->Timer1->interval(), c.Interval);
        const QImage shown = ShownImage(), back = BackImage();
        const double start = Form->StartDelay;
        Form->Timer1Timer(Form->Timer1);
        EXPECT_DOUBLE_EQ(Form->StartDelay, start - c.Interval * 0.001);
        int ticks = 1;
        // The tick that takes the delay to zero or below still belongs to the countdown and moves
        // no water. At 0.15 s a step, 133 ticks take off 19.95 s, so a delay of 20 s needs the
        // 134th.
        while (Form->StartDelay > 0.0) {
            Form->Timer1Timer(Form->Timer1);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.CountdownTicks);
        EXPECT_EQ(ShownImage(), shown);
        EXPECT_EQ(BackImage(), back);
        EXPECT_EQ(Form->Score, 0);
        const TGridElement& source = Cell(Form->WaterCol, Form->WaterRow);
        EXPECT_EQ(source.FillPos, 42);
        Form->Timer1Timer(Form->Timer1);
        EXPECT_EQ(source.FillPos, 43);  // line 42 lies on the rim: nothing to see yet
        Form->Timer1Timer(Form->Timer1);
        EXPECT_EQ(source.FillPos, 44);
        EXPECT_NE(BackImage(), back);
    }
}

TEST_F(Water, PauseFreezesTheWaterInsideAPiece)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 2, 2);
    Lay("ELEMENT_LEFT_BOTTOM", 3, 2);
    Form->RedrawAll();
    for (int i = 0; i < 8 + 20; ++i)
        Form->Timer1Timer(Form->Timer1);
    ASSERT_EQ(Cell(3, 2).FillPos, 20);
    Key(Qt::Key_F3);
    const QImage shown = ShownImage();
    // The handler is called directly, so a stopped timer alone would not pass: the handler itself
    // has to ignore ticks during a pause.
    for (int i = 0; i < 10; ++i)
        Form->Timer1Timer(Form->Timer1);
    EXPECT_EQ(Cell(3, 2).FillPos, 20);
    EXPECT_EQ(ShownImage(), shown);
    Key(Qt::Key_F3);
    Form->Timer1Timer(Form->Timer1);
    EXPECT_EQ(Cell(3, 2).FillPos, 21);
    // The 100 points date from the entry on tick 9; pausing and resuming inside the piece must not
    // count it again.
    EXPECT_EQ(Form->Score, 100);
}

TEST_F(Water, TimerRunsExactlyWhileAGameRuns)
{
    const auto consistent = [this] { return Form->Timer1->isActive() == (Form->GameState == 1); };
    EXPECT_TRUE(consistent());
    Key(Qt::Key_F2);
    EXPECT_TRUE(consistent());
    Key(Qt::Key_F3);
    EXPECT_TRUE(consistent());
    Form->EkspertPoziom->trigger();
    EXPECT_TRUE(consistent());
    ClearBoard();
    LaySource("START_LEFT", 1, 1);
    TickUntilEnd();
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_TRUE(consistent());
}

TEST_F(Water, WholeGameWithKeysMouseAndTheRunningTimer)
{
    // Find a seed whose head piece fits the cell beyond the source's
    // opening and leads the water on to anything but the drain, so that
    // the player can lay a one-piece pipeline that leaks after it.
    const auto beyond = [](QPoint cell, int side) {
        return cell + QPoint(side == 3 ? 1 : side == 1 ? -1 : 0, side == 4 ? 1 : side == 2 ? -1 : 0);
    };
    std::uint32_t seed = 1;
    QPoint target;
    for (;; ++seed) {
        // Bounds the search, so that a change in how games are drawn fails the test instead of
        // looping forever.
        ASSERT_LT(seed, 500u);
        Randomize(seed);
        Form->Nowagra1Click(nullptr);
        const TGridElement& head = *Form->Queue[0];
        const int dir = Form->WaterDir;
        // Water moving right enters through the left side, so the opening needed is the one
        // opposite to the direction of flow.
        const bool fits = (dir == DirRight && head.OpenLeft) || (dir == DirLeft && head.OpenRight) ||
                          (dir == DirDown && head.OpenTop) || (dir == DirUp && head.OpenBottom);
        if (!fits)
            continue;
        const int outOfSource = dir == DirRight ? 3 : dir == DirLeft ? 1 : dir == DirDown ? 4 : 2;
        target = beyond(QPoint(Form->WaterCol, Form->WaterRow), outOfSource);
        const QPoint after = beyond(target, head.ExitSide(dir));
        const bool onBoard = after.x() >= 0 && after.x() < 14 && after.y() >= 0 && after.y() < 10;
        // The bounds test comes first because Cell must not be asked for a position off the board.
        // Running over the border is a leak too, so such a seed is accepted.
        if (!onBoard || !Cell(after.x(), after.y()).GetIsEnd())
            break;
    }
    // Seeding again makes F2 deal the same board and queue that the search settled on; target
    // would mean nothing on another board.
    Randomize(seed);
    Key(Qt::Key_F2);
    const TGridElement* head = Form->Queue[0].get();
    DragHeadTo(CellCentre(target.x(), target.y()));
    // Comparing addresses shows that the queue's own object moved to the board. The pointer is
    // used again after the leak, so no new game may start before then.
    ASSERT_EQ(Form->Board.at(target.x()).at(target.y()).get(), head);

    // Shortens the wait. After the countdown the water needs 8 + 50 + 1 = 59 ticks, roughly 120 ms
    // at 2 ms each, far below the limit of 20 s.
    Form->StartDelay = 0.05;
    Form->Timer1->setInterval(2);
    Form->Timer1->start();
    // qWaitFor runs the event loop, so here the ticks come from the timer itself and not from
    // direct calls to its handler.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->GameState == 0; }, 20000));
    EXPECT_FALSE(Form->Timer1->isActive());
    EXPECT_EQ(head->GetPassCount(), 1);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].second, Leaked(100));
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState, 0);
    Key(Qt::Key_F2);
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_EQ(Form->Score, 0);
}
