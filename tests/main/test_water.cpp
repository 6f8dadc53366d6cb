// The water as the window shows it: the pieces filling in the back buffer,
// a countdown that draws nothing, a pause that freezes the picture, the end
// of a game with its frames and its message, and whole games on the real
// timer.  The rules of the water have tests of their own.
#include "formfixture.h"
#include "statusband.h"

using Water = FormFixture;

namespace {

QString Won(int score)
{
    return QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: ") + QString::number(score);
}

QString Leaked(int score)
{
    return QStringLiteral("Koniec gry - woda wyciekła.\n\nZdobyte punkty: ") + QString::number(score);
}

}  // namespace

TEST_F(Water, PiecesFillLineByLineOnTheScreen)
{
    StartOn({{{2, 4}, "START_RIGHT"},
             {{3, 4}, "ELEMENT_LEFT_RIGHT"},
             {{4, 4}, "ELEMENT_LEFT_BOTTOM"},
             {{4, 5}, "ELEMENT_TOP_RIGHT"},
             {{5, 5}, "END_LEFT"}});
    const TRect bend = TFrame::CellRect(4, 4);
    const QImage dry = DryPicture(Cell(4, 4)), wet = WetPicture(Cell(4, 4));
    // Into the bend from the left: 31 columns across the meeting square,
    // then the rows down to the bottom edge.
    for (int t = 0; t < 8 + 50 + 31; ++t)
        Tick();
    const QImage half = BackImage().copy(bend.ToQRect());
    for (int x = 0; x < 50; ++x)
        for (int y = 19; y <= 30; ++y)
            ASSERT_EQ(half.pixel(x, y), (x <= 30 ? wet : dry).pixel(x, y)) << x << "," << y;
    EXPECT_EQ(half.pixel(25, 40), dry.pixel(25, 40));
    EXPECT_EQ(ShownImage(), BackImage());

    TickUntilEnd();
    // Every piece the water passed is full of water in the back buffer.
    for (const QPoint p : {QPoint(3, 4), QPoint(4, 4), QPoint(4, 5)}) {
        const TRect r = TFrame::CellRect(p.x(), p.y());
        EXPECT_EQ(BackImage().copy(r.ToQRect()), WetPicture(Cell(p.x(), p.y()))) << p.x() << "," << p.y();
    }
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].first, TMessageKind::Information);
    EXPECT_EQ(Messages[0].second, Won(2300));
}

TEST_F(Water, ACrossPassedTwiceShowsBothChannelsWet)
{
    StartOn({{{2, 2}, "START_RIGHT"},
             {{3, 2}, "ELEMENT_CROSS"},
             {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
             {{4, 3}, "ELEMENT_TOP_LEFT"},
             {{3, 3}, "ELEMENT_TOP_RIGHT"},
             {{3, 1}, "END_BOTTOM"}});
    EXPECT_EQ(TickUntilEnd(), 8 + 5 * 50 + 10 + 1);
    EXPECT_EQ(BackImage().copy(TFrame::CellRect(3, 2).ToQRect()), WetPicture(Cell(3, 2)));
    EXPECT_EQ(LastMessage(), Won(100 + 100 + 100 + 100 + 500 + 2000));
}

TEST_F(Water, TheEndShowsTheSettledScoreUnderTheMessage)
{
    // A leak right at the source with three dry pieces: the frame under the
    // message shows the running game's status with the settled score; after
    // the message, the prompt for a new game.  The board stays.
    StartOn({{{5, 5}, "START_TOP"},
             {{1, 1}, "ELEMENT_LEFT_RIGHT"},
             {{2, 1}, "ELEMENT_TOP_LEFT"},
             {{3, 1}, "ELEMENT_CROSS"}});
    QImage underMessage;
    QString statusUnderMessage;
    TMessageSinkScope sink([&](TMessageKind, const QString& text) {
        Messages.emplace_back(TMessageKind::Information, text);
        underMessage = ShownImage();
        statusUnderMessage = StatusText(TStatusLine{Form->GameState()});
    });
    const QImage board = BackImage().copy(0, 0, 800, 504);
    TickUntilEnd();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].second, Leaked(-600));
    EXPECT_EQ(underMessage.copy(StatusBandRect.ToQRect()),
              ReferenceStatusBand(QStringLiteral("Zdobyte punkty: -600                Poziom: początkujący"), 1));
    // The state is over already while the message is up.
    EXPECT_EQ(statusUnderMessage, QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    EXPECT_EQ(ShownImage().copy(StatusBandRect.ToQRect()),
              ReferenceStatusBand(QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."), 1));
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_FALSE(Timer1().isActive());
    // Only the source took water; the rest of the board is as it was.
    QImage after = BackImage().copy(0, 0, 800, 504);
    const QRect source = TFrame::CellRect(5, 5).ToQRect();
    EXPECT_EQ(after.copy(source), WetPicture(Cell(5, 5)));
    for (int y = source.top(); y <= source.bottom(); ++y)
        for (int x = source.left(); x <= source.right(); ++x)
            after.setPixel(x, y, board.pixel(x, y));
    EXPECT_EQ(after, board);
    // F3 does nothing now; F2 starts again.
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
}

TEST_F(Water, CountdownDrawsNothing)
{
    for (const char* level : {"Początkujący", "Średniozaawansowany", "Ekspert"}) {
        SCOPED_TRACE(level);
        Item(QString::fromUtf8(level))->trigger();
        Key(Qt::Key_F2);
        Timer1().blockSignals(true);
        int frames = 0;
        Seam->OnFramePresented([&] { ++frames; });
        const QImage shown = ShownImage();
        while (Form->StartDelay() > 0.0)
            Tick();
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(ShownImage(), shown);
        Tick();  // line 42 of the source lies on its rim: a frame, nothing new to see
        Tick();
        EXPECT_EQ(frames, 2);
        EXPECT_NE(ShownImage(), shown);
        Seam->OnFramePresented(nullptr);
    }
}

TEST_F(Water, PauseFreezesThePicture)
{
    StartOn({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_BOTTOM"}});
    for (int i = 0; i < 8 + 20; ++i)
        Tick();
    Key(Qt::Key_F3);
    const QImage shown = ShownImage();
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(ShownImage(), shown);
    Key(Qt::Key_F3);
    Tick();
    EXPECT_NE(ShownImage(), shown);
    EXPECT_EQ(Cell(3, 2).GetFillPos(), 21);
}

TEST_F(Water, TimerRunsExactlyWhileAGameRuns)
{
    const auto consistent = [this] { return Timer1().isActive() == (Form->GameState() == TGameState::Running); };
    EXPECT_TRUE(consistent());
    Key(Qt::Key_F2);
    EXPECT_TRUE(consistent());
    EXPECT_EQ(Timer1().interval(), 200);
    Key(Qt::Key_F3);
    EXPECT_TRUE(consistent());
    Item(QStringLiteral("Ekspert"))->trigger();
    EXPECT_TRUE(consistent());
    EXPECT_EQ(Timer1().interval(), 100);
    StartOn({{{1, 1}, "START_LEFT"}});
    TickUntilEnd();
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    EXPECT_TRUE(consistent());
}

TEST_F(Water, WholeGameWithKeysMouseAndTheRunningTimer)
{
    // A seed whose head piece fits the cell beyond the source's opening and
    // leads the water on to anything but the drain: the player lays a
    // one-piece pipeline that leaks after it.
    std::uint32_t seed = 1;
    TCell target;
    for (;; ++seed) {
        ASSERT_LT(seed, 500u);
        TRandomGenerator random(seed);
        TGame game(random);
        game.NewGame(TLevel::Beginner);
        const TGridElement& head = game.Queue().Head();
        const TDir dir = game.Water().Dir;
        const TSide out = Opposite(EntrySide(dir));
        if (!head.IsOpen(EntrySide(dir)))
            continue;
        target = Neighbour(game.Water().Cell(), out);
        const TCell after = Neighbour(target, head.ExitSide(dir));
        if (!OnBoard(after) || !game.Board().At(after).GetIsEnd())
            break;
    }
    Random.Seed(seed);
    Key(Qt::Key_F2);
    const TGridElement* head = &Form->Queue().At(0);
    DragHeadTo(CellCentre(target.Column, target.Row));
    ASSERT_EQ(&Cell(target.Column, target.Row), head);

    // The real timer, fast: the countdown still takes its 126 ticks.
    Timer1().setInterval(2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->GameState() == TGameState::NoGame; }, 30000));
    EXPECT_FALSE(Timer1().isActive());
    EXPECT_EQ(head->GetPassCount(), 1);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].second, Leaked(100));
    EXPECT_EQ(StatusText(Form->StatusShown()), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState(), TGameState::NoGame);
    Key(Qt::Key_F2);
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    EXPECT_EQ(Form->Score(), 0);
}
