// Where the pipeline laid from the source ends, checked against the water
// itself: laid-out boards, and seeded games built by drops.
#include "rules.h"

#include <cstdlib>

namespace {

using W = TTick::TWhat;
using E = TPipelineEnding;

constexpr TSide L = TSide::Left, T = TSide::Top, R = TSide::Right, B = TSide::Bottom;

bool IntoPiece(const TGame& game, const TTick& tick)
{
    return tick.What == W::Entered && !game.Board().At(tick.Cell).GetIsEnd();
}

// Runs the water of a game whose pipeline ends as `end` until the game is
// over, and checks that it goes that way: the way stays while nothing is
// laid, the game is won exactly at the drain, the water enters as many
// pieces as were counted (`entered` of them already), and the game ends
// where the pipeline does.  Water that still runs after many ticks must be
// going round a loop.
void ExpectTheWaterGoes(TGame& game, const TPipelineEnd& end, int entered = 0)
{
    for (int ticks = 1; ticks <= 20000; ++ticks) {
        const TTick tick = game.Tick();
        ASSERT_EQ(game.PipelineEnd(), end) << "tick " << ticks;
        entered += int(IntoPiece(game, tick));
        if (tick.What == W::Nothing) {
            EXPECT_EQ(end.How, E::NoSource) << "the water stopped without an end, tick " << ticks;
            return;
        }
        if (tick.What != W::Ended)
            continue;
        EXPECT_EQ(tick.Won, end.How == E::Drain);
        EXPECT_TRUE(end.How == E::Drain || end.How == E::Leak) << end.How;
        EXPECT_EQ(entered, end.Pieces);
        ASSERT_TRUE(game.Outcome().has_value());
        const TOutcome& outcome = *game.Outcome();
        if (end.How == E::Drain) {
            EXPECT_EQ(outcome.Last, end.Next);
        } else {
            EXPECT_EQ(outcome.Last, end.Last);
            EXPECT_EQ(outcome.Next, end.Next);
            EXPECT_EQ(outcome.By, end.By);
        }
        return;
    }
    EXPECT_EQ(end.How, E::Loop) << "the water still runs";
}

int Distance(TCell a, TCell b)
{
    return std::abs(a.Column - b.Column) + std::abs(a.Row - b.Row);
}

}  // namespace

TEST(Pipeline, EndsOfLaidOutBoards)
{
    struct Case {
        const char* What;
        TLayout Layout;
        TCell Source;
        TPipelineEnd End;
    };
    const Case cases[] = {
        {"a straight run",
         {{{2, 4}, "START_RIGHT"}, {{3, 4}, "ELEMENT_LEFT_RIGHT"}, {{4, 4}, "ELEMENT_LEFT_RIGHT"},
          {{5, 4}, "ELEMENT_LEFT_RIGHT"}},
         {2, 4},
         {E::Leak, 3, {5, 4}, {6, 4}, L}},
        {"a bend",
         {{{2, 4}, "START_RIGHT"}, {{3, 4}, "ELEMENT_LEFT_BOTTOM"}, {{3, 5}, "ELEMENT_TOP_BOTTOM"}},
         {2, 4},
         {E::Leak, 2, {3, 5}, {3, 6}, T}},
        {"a cross passed twice",
         {{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_CROSS"}, {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
          {{4, 3}, "ELEMENT_TOP_LEFT"}, {{3, 3}, "ELEMENT_TOP_RIGHT"}},
         {2, 2},
         {E::Leak, 5, {3, 2}, {3, 1}, B}},
        {"a piece the wrong way round at the source",
         {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_TOP_BOTTOM"}},
         {5, 5},
         {E::Leak, 0, {5, 5}, {6, 5}, L}},
        {"a piece the wrong way round after a pipe",
         {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{7, 5}, "ELEMENT_TOP_RIGHT"}},
         {5, 5},
         {E::Leak, 1, {6, 5}, {7, 5}, L}},
        {"into the top edge",
         {{{4, 1}, "START_TOP"}, {{4, 0}, "ELEMENT_TOP_BOTTOM"}},
         {4, 1},
         {E::Leak, 1, {4, 0}, {4, -1}, B}},
        {"from the source over the left edge", {{{0, 4}, "START_LEFT"}}, {0, 4}, {E::Leak, 0, {0, 4}, {-1, 4}, R}},
        {"into the drain's closed side",
         {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{7, 5}, "END_TOP"}},
         {5, 5},
         {E::Leak, 1, {6, 5}, {7, 5}, L}},
        {"into the drain",
         {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_BOTTOM"}, {{6, 6}, "END_TOP"}},
         {5, 5},
         {E::Drain, 1, {6, 5}, {6, 6}, T}},
        {"from the source into the drain",
         {{{5, 5}, "START_TOP"}, {{5, 4}, "END_BOTTOM"}},
         {5, 5},
         {E::Drain, 0, {5, 5}, {5, 4}, B}},
        {"nothing laid", {{{3, 3}, "START_BOTTOM"}}, {3, 3}, {E::Leak, 0, {3, 3}, {3, 4}, T}},
        {"into an obstacle", {{{3, 3}, "START_LEFT"}, {{2, 3}, "BLOCK"}}, {3, 3}, {E::Leak, 0, {3, 3}, {2, 3}, R}},
        {"into a further source, which lets no water on",
         {{{4, 5}, "START_RIGHT"}, {{5, 5}, "START_LEFT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}},
         {4, 5},
         {E::Leak, 1, {5, 5}, {6, 5}, L}},
        // A piece open on three sides lets the water in from the top and,
        // round the loop, from the left, and out to the right both times.
        {"a closed loop through a three-way piece",
         {{{5, 4}, "START_BOTTOM"}, {{5, 5}, "ELEMENT_TOP_LEFT_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_BOTTOM"},
          {{6, 6}, "ELEMENT_TOP_LEFT"}, {{5, 6}, "ELEMENT_LEFT_RIGHT"}, {{4, 6}, "ELEMENT_TOP_RIGHT"},
          {{4, 5}, "ELEMENT_RIGHT_BOTTOM"}},
         {5, 4},
         {E::Loop, 7, {5, 5}, {6, 5}, L}},
        {"no source", {{{4, 4}, "ELEMENT_CROSS"}, {{6, 6}, "END_TOP"}}, {4, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayedGame play(c.Layout);
        EXPECT_EQ(PipelineEnd(play.Game.Board(), c.Source), c.End);
        EXPECT_EQ(play.Game.PipelineEnd(), c.End);
        ExpectTheWaterGoes(play.Game, c.End);
    }
}

TEST(Pipeline, NoSourceBeforeAGameOrAwayFromTheSource)
{
    TRandomGenerator random(6);
    TGame game(random);
    EXPECT_EQ(game.PipelineEnd(), TPipelineEnd{});
    const TBoard board = BoardOf({{{5, 5}, "START_RIGHT"}});
    EXPECT_EQ(PipelineEnd(board, {5, 5}).How, E::Leak);
    for (const TCell cell : {TCell{6, 5}, TCell{-1, 5}, TCell{5, 10}})
        EXPECT_EQ(PipelineEnd(board, cell), TPipelineEnd{}) << cell;
}

TEST(Pipeline, SeededGamesEndWhereTheirPipelinesDo)
{
    // Seeded games, built by a player who lays the head in front of the
    // pipeline's end when it leads closer to the drain's inlet and anywhere
    // else otherwise, while the clock runs; then, some ticks later, the
    // water runs on from wherever it is to the end.
    int won = 0, lost = 0, running = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        TRandomGenerator random(seed), player(seed * 7919u);
        TGame game(random);
        game.NewGame(TLevel(seed % 3 + 1));
        TCell drain{-1, -1};
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row)
                if (game.Board().At({column, row}).GetIsEnd())
                    drain = {column, row};
        ASSERT_TRUE(OnBoard(drain));
        TCell inlet = drain;  // the cell in front of the drain's opening
        for (const TSide side : AllSides)
            if (game.Board().At(drain).IsOpen(side))
                inlet = Neighbour(drain, side);
        const auto distance = [&](TCell cell) { return cell == drain ? -1 : Distance(cell, inlet); };

        int entered = 0;
        for (int drops = player.Next() % 60; drops > 0 && game.State() == TGameState::Running; --drops) {
            const TPipelineEnd end = game.PipelineEnd();
            if (end.How == E::Drain)
                break;
            const TGridElement& head = game.Queue().Head();
            const bool fits = OnBoard(end.Next) && game.Board().At(end.Next).GetReplaceable() &&
                              head.IsOpen(end.By) &&
                              distance(Neighbour(end.Next, head.ExitSide(EnteredThrough(end.By)))) <
                                  distance(end.Next);
            game.Drop(fits ? end.Next : TCell{player.Next() % Columns, player.Next() % Rows});
            for (int ticks = player.Next() % 6; ticks > 0 && game.State() == TGameState::Running; --ticks)
                entered += int(IntoPiece(game, game.Tick()));
        }
        // The pipeline is taken at some moment after the last drop.
        for (int ticks = player.Next() % 300; ticks > 0 && game.State() == TGameState::Running; --ticks)
            entered += int(IntoPiece(game, game.Tick()));
        if (game.State() != TGameState::Running)
            continue;  // the water caught up with the player
        const TPipelineEnd end = game.PipelineEnd();
        ASSERT_NE(end.How, E::NoSource);
        running += game.StartDelay() <= 0.0;
        ++(end.How == E::Drain ? won : lost);
        ExpectTheWaterGoes(game, end, entered);
    }
    // Enough of each for the checks to mean something.
    EXPECT_GE(won, 30);
    EXPECT_GE(lost, 30);
    EXPECT_GE(running, 30);
}
