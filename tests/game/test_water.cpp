// The water: the countdown, the flow through every kind of piece, the
// points for each element it enters, leaks, and the end of a game with its
// settlement.
#include "rules.h"

#include <optional>
#include <vector>

namespace {

using W = TTick::TWhat;

constexpr TSide L = TSide::Left, T = TSide::Top, R = TSide::Right, B = TSide::Bottom;

std::vector<TSide> Repeat(TSide first, TSide side, int times, TSide last)
{
    std::vector<TSide> steps{first};
    steps.insert(steps.end(), size_t(times), side);
    steps.push_back(last);
    return steps;
}

// A case of a pipeline laid by Pipeline(): its source and the steps its
// water takes to the drain.
struct TPipelineCase {
    const char* What;
    TCell Source;
    std::vector<TSide> Steps;
};

}  // namespace

TEST(Water, CountdownPerLevel)
{
    // The delay runs down in steps of the level's interval; the water
    // starts on the tick after the one that brings it to zero or below.
    // A slower pace lengthens the ticks, not their count.
    struct Case {
        TLevel Level;
        int Ticks;
    };
    for (const TPace pace : AllPaces)
    for (const Case c : {Case{TLevel::Beginner, 126}, Case{TLevel::Intermediate, 134}, Case{TLevel::Expert, 151}}) {
        SCOPED_TRACE(static_cast<int>(pace));
        TRandomGenerator random(1);
        TGame game(random);
        game.StartOn(c.Level, BoardOf({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}}), pace);
        for (int tick = 1; tick <= c.Ticks; ++tick) {
            const TTick countdown = game.Tick();
            ASSERT_EQ(countdown.What, W::Countdown) << "tick " << tick;
            EXPECT_FALSE(countdown.Started);
            EXPECT_EQ(game.Board().At({5, 5}).GetFillPos(), 42);
        }
        EXPECT_LE(game.StartDelay(), 0.0);
        // The first step of the water says so; none after it, until the
        // next game.
        const TTick first = game.Tick();
        EXPECT_EQ(first.What, W::Filled);
        EXPECT_TRUE(first.Started);
        EXPECT_EQ(first.Cell, (TCell{5, 5}));
        EXPECT_EQ(first.Line, (TPixelRect{42, 19, 43, 31}));
        EXPECT_EQ(game.Score(), 0);
        for (int tick = 0; tick < 20; ++tick)
            EXPECT_FALSE(game.Tick().Started) << "tick " << tick;
        game.StartOn(c.Level, BoardOf({{{5, 5}, "START_RIGHT"}}), pace);
        while (game.StartDelay() > 0.0)
            game.Tick();
        EXPECT_TRUE(game.Tick().Started);
    }
}

TEST(Water, StraightPipeAndBendsIntoTheDrain)
{
    TPlayedGame play({{{2, 4}, "START_RIGHT"},
                      {{3, 4}, "ELEMENT_LEFT_RIGHT"},
                      {{4, 4}, "ELEMENT_LEFT_BOTTOM"},
                      {{4, 5}, "ELEMENT_TOP_RIGHT"},
                      {{5, 5}, "END_LEFT"}});
    TGame& game = play.Game;
    // 8 ticks fill the source's outlet; each piece takes 50 ticks from its
    // entry; the drain 10; the tick after that ends the game.
    struct Entry {
        int Tick;
        TCell Cell;
        int Points;
    };
    const Entry entries[] = {{9, {3, 4}, 100}, {59, {4, 4}, 100}, {109, {4, 5}, 100}, {159, {5, 5}, 2000}};
    int score = 0;
    size_t next = 0;
    for (int t = 1; t <= 168; ++t) {
        const TTick tick = game.Tick();
        if (next < std::size(entries) && t == entries[next].Tick) {
            ASSERT_EQ(tick.What, W::Entered) << "tick " << t;
            EXPECT_EQ(tick.Cell, entries[next].Cell);
            EXPECT_EQ(tick.Points, entries[next].Points);
            score += entries[next++].Points;
        } else {
            ASSERT_EQ(tick.What, W::Filled) << "tick " << t;
        }
        ASSERT_EQ(game.Score(), score) << "tick " << t;
    }
    const TTick end = game.Tick();
    EXPECT_EQ(end.What, W::Ended);
    EXPECT_TRUE(end.Won);
    EXPECT_EQ(end.Settled, 0);
    EXPECT_EQ(game.Score(), 2300);
    EXPECT_EQ(game.State(), TGameState::NoGame);
    // The front was moved on beyond the drain's far side before the drain
    // was found to let nothing out; the board stays; nothing ticks any more.
    EXPECT_EQ(game.Water().Cell(), (TCell{6, 5}));
    EXPECT_EQ(game.Tick().What, W::Nothing);
    for (const TCell cell : {TCell{3, 4}, TCell{4, 4}, TCell{4, 5}})
        EXPECT_EQ(game.Board().At(cell).GetPassCount(), 1);
}

TEST(Water, ThroughEveryPieceFromEveryOpening)
{
    // A source, one piece entered through each of its openings in turn, and
    // the drain beyond the side the water must leave by.
    struct Case {
        const char* Piece;
        TSide Entry, Exit;
    };
    const Case cases[] = {
        {"ELEMENT_LEFT_RIGHT", L, R},   {"ELEMENT_LEFT_RIGHT", R, L},   {"ELEMENT_TOP_BOTTOM", T, B},
        {"ELEMENT_TOP_BOTTOM", B, T},   {"ELEMENT_TOP_LEFT", T, L},     {"ELEMENT_TOP_LEFT", L, T},
        {"ELEMENT_TOP_RIGHT", T, R},    {"ELEMENT_TOP_RIGHT", R, T},    {"ELEMENT_LEFT_BOTTOM", L, B},
        {"ELEMENT_LEFT_BOTTOM", B, L},  {"ELEMENT_RIGHT_BOTTOM", R, B}, {"ELEMENT_RIGHT_BOTTOM", B, R},
        {"ELEMENT_CROSS", L, R},        {"ELEMENT_CROSS", T, B},        {"ELEMENT_CROSS", R, L},
        {"ELEMENT_CROSS", B, T},
    };
    const TCell middle{6, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Piece) + " from the " + SideWord(c.Entry));
        TBoard board;
        board.Replace(Neighbour(middle, c.Entry),
                      std::make_unique<TGridElement>(std::string("START_") + SideWord(Opposite(c.Entry))));
        board.Replace(middle, std::make_unique<TGridElement>(c.Piece));
        board.Replace(Neighbour(middle, c.Exit),
                      std::make_unique<TGridElement>(std::string("END_") + SideWord(Opposite(c.Exit))));
        TPlayedGame play(std::move(board));
        const auto [ticks, end] = play.UntilEnd();
        EXPECT_EQ(ticks, 8 + 50 + 10 + 1);
        EXPECT_TRUE(end.Won);
        EXPECT_EQ(play.Game.Score(), 100 + 2000);
        EXPECT_EQ(play.Game.Board().At(middle).GetEntryDir(), EnteredThrough(c.Entry));
    }
}

TEST(Water, CrossCrossedTwice)
{
    TPlayedGame play({{{2, 2}, "START_RIGHT"},
                      {{3, 2}, "ELEMENT_CROSS"},
                      {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
                      {{4, 3}, "ELEMENT_TOP_LEFT"},
                      {{3, 3}, "ELEMENT_TOP_RIGHT"},
                      {{3, 1}, "END_BOTTOM"}});
    int secondPasses = 0;
    for (int t = 1; t <= 8 + 5 * 50 + 10; ++t) {
        const TTick tick = play.Game.Tick();
        if (tick.What == W::Entered && tick.Points == Points::SecondPass) {
            ++secondPasses;
            EXPECT_EQ(tick.Cell, (TCell{3, 2}));
            // The second channel fills from its own entry edge.
            EXPECT_EQ(tick.Line, (TPixelRect{19, 49, 31, 50}));
        }
    }
    EXPECT_EQ(secondPasses, 1);
    const auto [ticks, end] = play.UntilEnd();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(end.Won);
    EXPECT_EQ(play.Game.Board().At({3, 2}).GetPassCount(), 2);
    EXPECT_EQ(play.Game.Score(), 100 + 100 + 100 + 100 + 500 + 2000);
}

TEST(Water, PipelinesAlongEveryEdgeReachTheDrain)
{
    // Along each edge of the board, both ways: the water runs through the
    // border cells to a drain just inside.
    const TPipelineCase cases[] = {
        {"bottom row, rightwards", {1, 8}, Repeat(B, R, 5, T)}, {"bottom row, leftwards", {6, 8}, Repeat(B, L, 5, T)},
        {"top row, rightwards", {1, 1}, Repeat(T, R, 5, B)},    {"top row, leftwards", {6, 1}, Repeat(T, L, 5, B)},
        {"left column, down", {1, 1}, Repeat(L, B, 5, R)},      {"left column, up", {1, 6}, Repeat(L, T, 5, R)},
        {"right column, down", {12, 1}, Repeat(R, B, 5, L)},    {"right column, up", {12, 6}, Repeat(R, T, 5, L)},
        {"round the bottom-right corner", {11, 8}, {B, R, R, T, T, L}},
    };
    for (const TPipelineCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayedGame play(Pipeline(c.Source, c.Steps));
        const int pieces = int(c.Steps.size()) - 1;
        const auto [ticks, end] = play.UntilEnd();
        EXPECT_EQ(ticks, 8 + 50 * pieces + 10 + 1);
        EXPECT_TRUE(end.Won);
        EXPECT_EQ(end.Settled, 0);
        EXPECT_EQ(play.Game.Score(), 100 * pieces + 2000);
    }
}

TEST(Water, AFilledDrainLetsNoWaterOn)
{
    // The drain in the middle, reached from each side, with a piece behind
    // each of its closed sides that is open towards it: the water stops in
    // the drain, the game is won on the tick after the drain fills, and the
    // pieces behind stay dry and are settled.
    const TPipelineCase cases[] = {
        {"heading right", {4, 5}, {R, R}},
        {"heading left", {8, 5}, {L, L}},
        {"heading down", {6, 3}, {B, B}},
        {"heading up", {6, 7}, {T, T}},
    };
    const TCell drain{6, 5};
    for (const TPipelineCase& c : cases) {
        SCOPED_TRACE(c.What);
        TBoard board = Pipeline(c.Source, c.Steps);
        const TSide entry = Opposite(c.Steps.back());
        ASSERT_TRUE(board.At(drain).GetIsEnd());
        std::vector<TCell> behind;
        for (const TSide side : AllSides)
            if (side != entry) {
                behind.push_back(Neighbour(drain, side));
                board.Replace(behind.back(), std::make_unique<TGridElement>(PieceOpenOn(Opposite(side), side)));
            }
        TPlayedGame play(std::move(board));
        const auto [ticks, end] = play.UntilEnd();
        EXPECT_EQ(ticks, 8 + 50 + 10 + 1);
        EXPECT_EQ(end.What, W::Ended);
        EXPECT_TRUE(end.Won);
        EXPECT_EQ(end.Settled, 3 * 200);
        EXPECT_EQ(play.Game.Score(), 100 + 2000 - 3 * 200);
        for (const TCell cell : behind)
            EXPECT_EQ(play.Game.Board().At(cell).GetFillPos(), 0) << cell;
    }
}

TEST(Water, NoWaterLeavesThroughAClosedSide)
{
    // A further source on a laid-out board takes the water in through its
    // one opening and fills its last 8 lines; the side across is closed, so
    // the piece beyond, open towards it, stays dry and the game is lost.
    TPlayedGame play({{{4, 5}, "START_RIGHT"}, {{5, 5}, "START_LEFT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}});
    const auto [ticks, end] = play.UntilEnd();
    EXPECT_EQ(ticks, 8 + 8 + 1);
    EXPECT_EQ(end.What, W::Ended);
    EXPECT_FALSE(end.Won);
    EXPECT_EQ(play.Game.Water().Cell(), (TCell{6, 5}));
    EXPECT_EQ(play.Game.Board().At({6, 5}).GetFillPos(), 0);
    EXPECT_EQ(end.Settled, 200);
    EXPECT_EQ(play.Game.Score(), 100 - 200);
}

TEST(Water, LeaksEndTheGame)
{
    struct Case {
        const char* What;
        TBoard Board;
        int Entries;  // pieces the water enters
        TCell Front;  // where the front is left
        int Final;    // after the dry pieces are settled
    };
    Case cases[] = {
        {"over the left edge", Pipeline({1, 3}, {L}, L), 1, {-1, 3}, 100},
        {"over the top edge", Pipeline({5, 1}, {T}, T), 1, {5, -1}, 100},
        {"over the right edge", Pipeline({12, 6}, {R}, R), 1, {14, 6}, 100},
        {"over the bottom edge", Pipeline({7, 8}, {B}, B), 1, {7, 10}, 100},
        {"over the right edge along the bottom row", Pipeline({9, 8}, {B, R, R, R, R}, R), 5, {14, 9}, 500},
        {"over the bottom edge down the right column", Pipeline({12, 5}, {R, B, B, B, B}, B), 5, {13, 10}, 500},
        {"into empty ground", BoardOf({{{5, 5}, "START_RIGHT"}}), 0, {6, 5}, 0},
        {"into an obstacle", BoardOf({{{5, 5}, "START_LEFT"}, {{4, 5}, "BLOCK"}}), 0, {4, 5}, 0},
        {"into a closed side", BoardOf({{{5, 5}, "START_BOTTOM"}, {{5, 6}, "ELEMENT_LEFT_RIGHT"}}), 0, {5, 6}, -200},
        {"into the drain's closed side", BoardOf({{{5, 5}, "START_RIGHT"}, {{6, 5}, "END_TOP"}}), 0, {6, 5}, 0},
        {"back into the source",
         BoardOf({{{5, 5}, "START_RIGHT"},
                  {{6, 5}, "ELEMENT_LEFT_BOTTOM"},
                  {{6, 6}, "ELEMENT_TOP_LEFT"},
                  {{5, 6}, "ELEMENT_TOP_RIGHT"}}),
         3, {5, 5}, 300},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayedGame play(std::move(c.Board));
        const auto [ticks, end] = play.UntilEnd();
        EXPECT_EQ(ticks, 8 + 50 * c.Entries + 1);
        EXPECT_EQ(end.What, W::Ended);
        EXPECT_FALSE(end.Won);
        EXPECT_EQ(play.Game.State(), TGameState::NoGame);
        EXPECT_EQ(play.Game.Water().Cell(), c.Front);
        EXPECT_EQ(play.Game.Score(), c.Final);
    }
}

TEST(Water, DryPiecesAreSettledAtTheEnd)
{
    struct Case {
        const char* What;
        TLayout Layout;
        bool Won;
        int Settled, Final;
    };
    const Case cases[] = {
        {"a leak with two dry pieces; a cross passed once is kept",
         {{{2, 2}, "START_RIGHT"},
          {{3, 2}, "ELEMENT_CROSS"},
          {{8, 8}, "ELEMENT_TOP_BOTTOM"},
          {{9, 8}, "ELEMENT_CROSS"},
          {{10, 1}, "END_TOP"},
          {{0, 0}, "BLOCK"}},
         false, 400, 100 - 400},
        {"a win with one dry piece",
         {{{2, 2}, "START_RIGHT"}, {{3, 2}, "END_LEFT"}, {{7, 7}, "ELEMENT_TOP_LEFT"}}, true, 200, 2000 - 200},
        {"a leak right at the source with three dry pieces",
         {{{5, 5}, "START_RIGHT"},
          {{1, 1}, "ELEMENT_CROSS"},
          {{1, 2}, "ELEMENT_TOP_LEFT"},
          {{1, 3}, "ELEMENT_LEFT_RIGHT"}},
         false, 600, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayedGame play(c.Layout);
        const auto [ticks, end] = play.UntilEnd();
        EXPECT_EQ(end.Won, c.Won);
        EXPECT_EQ(end.Settled, c.Settled);
        EXPECT_EQ(play.Game.Score(), c.Final);
    }
}

TEST(Water, PauseFreezesTheCountdownAndTheWater)
{
    TRandomGenerator random(4);
    TGame game(random);
    game.StartOn(TLevel::Beginner, Pipeline({3, 3}, {R, R, R}));
    for (int i = 0; i < 50; ++i)
        game.Tick();
    const double delay = game.StartDelay();
    ASSERT_TRUE(game.Pause());
    EXPECT_FALSE(game.Pause());
    EXPECT_EQ(game.State(), TGameState::Paused);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(game.Tick().What, W::Nothing);
    EXPECT_EQ(game.StartDelay(), delay);
    ASSERT_TRUE(game.Resume());
    EXPECT_FALSE(game.Resume());

    // In the middle of a piece the water waits on the same line.
    while (game.StartDelay() > 0.0)
        game.Tick();
    for (int i = 0; i < 8 + 20; ++i)
        game.Tick();
    const int filled = game.Board().At({4, 3}).GetFillPos();
    ASSERT_EQ(filled, 20);
    game.Pause();
    game.Tick();
    game.Resume();
    EXPECT_EQ(game.Tick().Line, (TPixelRect{20, 19, 21, 31}));
    EXPECT_EQ(game.Board().At({4, 3}).GetFillPos(), 21);
}

TEST(Water, NoSourceNoWater)
{
    // A board without a source has no water front: once the countdown has
    // run out, the ticks do nothing.
    TPlayedGame play({{{4, 4}, "ELEMENT_CROSS"}});
    EXPECT_EQ(play.Game.Water().Col, -1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(play.Game.Tick().What, W::Nothing);
    EXPECT_EQ(play.Game.State(), TGameState::Running);
}

TEST(Water, TheOutcomeTellsHowTheGameEnded)
{
    // Nothing while the game runs; at the end what the end's answer says,
    // with where the water stopped and, when lost, where it would have gone.
    constexpr TCell none{-1, -1};
    struct Case {
        const char* What;
        TLayout Layout;
        TOutcome Outcome;
    };
    const Case cases[] = {
        {"won", {{{2, 4}, "START_RIGHT"}, {{3, 4}, "ELEMENT_LEFT_RIGHT"}, {{4, 4}, "END_LEFT"}},
         {true, {4, 4}, none, TSide::None, 0, 0}},
        {"won with two dry pieces",
         {{{2, 4}, "START_RIGHT"}, {{3, 4}, "END_LEFT"}, {{8, 8}, "ELEMENT_CROSS"}, {{9, 9}, "ELEMENT_TOP_LEFT"}},
         {true, {3, 4}, none, TSide::None, 2, 400}},
        {"leaked into empty ground", {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_BOTTOM"}},
         {false, {6, 5}, {6, 6}, T, 0, 0}},
        {"leaked from the source into empty ground", {{{5, 5}, "START_TOP"}}, {false, {5, 5}, {5, 4}, B, 0, 0}},
        {"leaked over the top edge", {{{3, 1}, "START_TOP"}, {{3, 0}, "ELEMENT_TOP_BOTTOM"}},
         {false, {3, 0}, {3, -1}, B, 0, 0}},
        {"leaked over the right edge with a dry piece",
         {{{12, 6}, "START_RIGHT"}, {{13, 6}, "ELEMENT_LEFT_RIGHT"}, {{2, 2}, "ELEMENT_CROSS"}},
         {false, {13, 6}, {14, 6}, L, 1, 200}},
        {"leaked into a piece turned the wrong way, which stays dry",
         {{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{7, 5}, "ELEMENT_TOP_BOTTOM"}},
         {false, {6, 5}, {7, 5}, L, 1, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPlayedGame play(c.Layout);
        EXPECT_FALSE(play.Game.Outcome().has_value());
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(play.Game.Tick().What, W::Filled);
        ASSERT_TRUE(play.Game.Pause());
        EXPECT_FALSE(play.Game.Outcome().has_value());
        ASSERT_TRUE(play.Game.Resume());
        const auto [ticks, end] = play.UntilEnd();
        ASSERT_EQ(end.What, W::Ended);
        EXPECT_EQ(play.Game.Outcome(), c.Outcome);
        EXPECT_EQ(end.Won, c.Outcome.Won);
        EXPECT_EQ(end.Settled, c.Outcome.Settled);
    }
}

TEST(Water, TheOutcomeIsKeptUntilTheNextGame)
{
    TPlayedGame play({{{5, 5}, "START_RIGHT"}, {{6, 5}, "END_LEFT"}});
    TGame& game = play.Game;
    play.UntilEnd();
    const std::optional<TOutcome> outcome = game.Outcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->Won);
    // Told again on demand, whatever is asked of the ended game meanwhile.
    EXPECT_EQ(game.Tick().What, W::Nothing);
    EXPECT_FALSE(game.Drop({1, 1}).Accepted);
    EXPECT_FALSE(game.Pause());
    EXPECT_EQ(game.Outcome(), outcome);

    // A new game forgets it, and so does a game on a laid-out board.
    game.NewGame(TLevel::Beginner);
    EXPECT_FALSE(game.Outcome().has_value());
    game.StartOn(TLevel::Beginner, BoardOf({{{5, 5}, "START_LEFT"}}));
    while (game.State() == TGameState::Running)
        game.Tick();
    ASSERT_TRUE(game.Outcome().has_value());
    EXPECT_EQ(*game.Outcome(), (TOutcome{false, {5, 5}, {4, 5}, R, 0, 0}));
    game.StartOn(TLevel::Beginner, BoardOf({{{5, 5}, "START_LEFT"}}));
    EXPECT_FALSE(game.Outcome().has_value());
}
