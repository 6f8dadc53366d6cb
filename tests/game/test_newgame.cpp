// A new game: the level's timing, the board's layout and the order in which
// it draws its random numbers, and the full queue.
#include "rules.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// True for the same cell as well as for the four neighbours, since the distance counts column and
// row steps together. A diagonal neighbour is two steps away and does not count: (9, 6) matches
// (10, 6) but not (10, 7).
bool Orthogonal(TCell a, TCell b)
{
    return std::abs(a.Column - b.Column) + std::abs(a.Row - b.Row) <= 1;
}

}  // namespace

TEST(NewGame, SeededBoardsAndQueuesFollowTheDrawOrder)
{
    // Worked out by hand from the generator's sequence, in the order of
    // draws: source column, row and side; drain attempts and side; the
    // number of obstacle attempts and their places; then the queue.
    struct Case {
        std::uint32_t Seed;
        // Keyed by pairs because std::map needs an ordering, which std::pair brings with it.
        std::map<std::pair<int, int>, const char*> Layout;  // everything that is not empty ground
        std::vector<const char*> Queue;                     // head first
        std::uint32_t StateAfter;
    };
    const Case cases[] = {
        {7,
         {{{9, 6}, "START_LEFT"}, {{12, 4}, "END_BOTTOM"}, {{3, 5}, "BLOCK"}, {{4, 7}, "BLOCK"},
          {{2, 3}, "BLOCK"}, {{0, 0}, "BLOCK"}},
         {"ELEMENT_LEFT_RIGHT", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_LEFT", "ELEMENT_LEFT_RIGHT", "ELEMENT_TOP_BOTTOM"},
         3163604981u},
        {2026,
         {{{7, 2}, "START_RIGHT"}, {{9, 1}, "END_RIGHT"}, {{0, 2}, "BLOCK"}, {{3, 4}, "BLOCK"},
          {{8, 5}, "BLOCK"}, {{2, 8}, "BLOCK"}, {{2, 1}, "BLOCK"}},
         {"ELEMENT_CROSS", "ELEMENT_TOP_BOTTOM", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_BOTTOM", "ELEMENT_LEFT_RIGHT"},
         1154160968u},
        {99991,
         {{{1, 5}, "START_TOP"}, {{8, 8}, "END_TOP"}, {{5, 4}, "BLOCK"}, {{1, 8}, "BLOCK"}},
         {"ELEMENT_TOP_RIGHT", "ELEMENT_LEFT_RIGHT", "ELEMENT_TOP_RIGHT", "ELEMENT_TOP_BOTTOM", "ELEMENT_TOP_LEFT"},
         1800125579u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Seed);
        // The game draws from this very generator, as the state check below relies on, so it is
        // declared before the game and outlives it.
        TRandomGenerator random(c.Seed);
        TGame game(random);
        game.NewGame(TLevel::Beginner);
        // The state depends on the number of draws, so this also catches one made too many or too
        // few after the last queued piece, which neither the board nor the queue would show.
        EXPECT_EQ(random.GetState(), c.StateAfter);
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row) {
                // A cell missing from the layout must be empty ground, so the loop checks the
                // whole board and a stray obstacle fails as surely as a misplaced one.
                const auto it = c.Layout.find({column, row});
                EXPECT_EQ(Kind(game.Board().At({column, row})), it == c.Layout.end() ? "EMPTY" : it->second)
                    << TCell{column, row};
            }
        ASSERT_EQ(game.Queue().Size(), TQueue::Length);
        for (size_t i = 0; i < TQueue::Length; ++i)
            EXPECT_EQ(game.Queue().At(i).GetName(), c.Queue[i]) << "queue " << i;
    }
}

TEST(NewGame, GenerationRulesHoldForManySeeds)
{
    std::set<int> obstacleCounts;
    TRandomGenerator random;
    // One game serves all the seeds, so each NewGame must also clear away the board and queue of
    // the one before.
    TGame game(random);
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE(seed);
        random.Seed(seed * 7919u);
        game.NewGame(TLevel::Beginner);
        ASSERT_EQ(game.State(), TGameState::Running);
        ASSERT_EQ(game.Score(), 0);
        ASSERT_EQ(game.Queue().Size(), TQueue::Length);
        std::vector<TCell> sources, drains, obstacles;
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row) {
                const TGridElement& e = game.Board().At({column, row});
                // The order of the tests sorts each cell into one group: source, drain, then bare
                // ground that cannot be replaced, which is an obstacle. What is left must be bare,
                // so a pipe piece on a new board fails.
                if (e.GetIsStart())
                    sources.push_back({column, row});
                else if (e.GetIsEnd())
                    drains.push_back({column, row});
                else if (e.GetBare() && !e.GetReplaceable())
                    obstacles.push_back({column, row});
                else
                    ASSERT_TRUE(e.GetBare()) << "a piece on a new board";
            }
        // These must be ASSERTs: the next line reads the first entry of both lists, which would be
        // undefined on an empty one.
        ASSERT_EQ(sources.size(), 1u);
        ASSERT_EQ(drains.size(), 1u);
        const TCell s = sources[0], d = drains[0];
        // Keeping both off the outer ring of the board means that the cell beyond their opening is
        // on the board, whichever side is open.
        for (const TCell p : {s, d}) {
            EXPECT_GE(p.Column, 1);
            EXPECT_LE(p.Column, 12);
            EXPECT_GE(p.Row, 1);
            EXPECT_LE(p.Row, 8);
        }
        EXPECT_FALSE(Orthogonal(s, d));
        EXPECT_LE(obstacles.size(), 5u);
        // The set is sorted, so after the loop its first and last entries are the smallest and
        // largest counts met. Checking them for 0 and 5 shows that the seeds reach both ends of
        // the range, not just that none exceeds it.
        obstacleCounts.insert(int(obstacles.size()));
        for (const TCell o : obstacles)
            EXPECT_FALSE(Orthogonal(o, s) || Orthogonal(o, d)) << o;

        // The water front stands on the source and heads out of its opening.
        const TGridElement& source = game.Board().At(s);
        EXPECT_EQ(game.Water().Cell(), s);
        // Dir tells where the water is heading, so the side it leaves by is opposite to the one
        // that code enters through. For DirRight, EntrySide gives left and Opposite gives right,
        // the opening of START_RIGHT.
        EXPECT_TRUE(source.IsOpen(Opposite(EntrySide(game.Water().Dir))));
        const std::optional<TCell> outlet = game.SourceOutlet();
        ASSERT_TRUE(outlet.has_value());
        EXPECT_EQ(*outlet, Neighbour(s, Opposite(EntrySide(game.Water().Dir))));
        EXPECT_TRUE(OnBoard(*outlet));
    }
    EXPECT_EQ(*obstacleCounts.begin(), 0);
    EXPECT_EQ(*obstacleCounts.rbegin(), 5);
}

TEST(NewGame, LevelsAndPacesSetTheClock)
{
    // A slower pace stretches the level's start delay and its steps by
    // one and a half or two, and lays out the very game the normal pace
    // would from the same generator.
    struct Case {
        TLevel Level;
        TPace Pace;
        int Interval;
        double Delay;
    };
    const Case cases[] = {
        {TLevel::Beginner, TPace::Normal, 200, 25.0},     {TLevel::Intermediate, TPace::Normal, 150, 20.0},
        {TLevel::Expert, TPace::Normal, 100, 15.0},       {TLevel::Beginner, TPace::Slower, 300, 37.5},
        {TLevel::Intermediate, TPace::Slower, 225, 30.0}, {TLevel::Expert, TPace::Slower, 150, 22.5},
        {TLevel::Beginner, TPace::Slowest, 400, 50.0},    {TLevel::Intermediate, TPace::Slowest, 300, 40.0},
        {TLevel::Expert, TPace::Slowest, 200, 30.0},
    };
    for (const Case& c : cases) {
        // Two generators with the same seed, one for each game: sharing one would let the first
        // game use up the draws of the second, and the boards would differ.
        TRandomGenerator random(5), normalRandom(5);
        TGame game(random), normal(normalRandom);
        game.NewGame(c.Level, c.Pace);
        normal.NewGame(c.Level);
        EXPECT_EQ(game.Level(), c.Level);
        EXPECT_EQ(game.Pace(), c.Pace);
        EXPECT_EQ(game.Interval(), c.Interval);
        // Exact comparison of doubles works here because the delays are whole or half numbers,
        // which binary holds without rounding: 15.0 times 1.5 is exactly 22.5.
        EXPECT_EQ(game.StartDelay(), c.Delay);
        EXPECT_EQ(game.SourceOutlet(), normal.SourceOutlet());
        EXPECT_EQ(game.DrainInlet(), normal.DrainInlet());
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row)
                EXPECT_EQ(game.Board().At({column, row}).GetName(), normal.Board().At({column, row}).GetName());
        for (std::size_t i = 0; i < TQueue::Length; ++i)
            EXPECT_EQ(game.Queue().At(i).GetName(), normal.Queue().At(i).GetName()) << i;
    }
}

TEST(NewGame, AbandonsTheGameInProgress)
{
    TRandomGenerator random(11);
    TGame game(random);
    game.NewGame(TLevel::Expert);
    // Some play: a covering drop, the countdown run out, water in the source.
    const TCell cell{0, 9};
    // A source or drain cannot lie in this corner, since they keep to columns 1 to 12 and rows 1
    // to 8, but an obstacle can. The fixed seed settles that, and the ASSERTs make sure the play
    // really happened. The second drop covers the piece laid by the first.
    ASSERT_TRUE(game.Drop(cell).Accepted);
    ASSERT_TRUE(game.Drop(cell).Accepted);
    while (game.StartDelay() > 0.0)
        game.Tick();
    game.Tick();
    ASSERT_TRUE(game.Pause());

    game.NewGame(TLevel::Beginner);
    EXPECT_EQ(game.State(), TGameState::Running);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.StartDelay(), 25.0);
    ASSERT_EQ(game.Queue().Size(), TQueue::Length);
    // Every element was made anew: none carries water or a covered piece.
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            const TGridElement& e = game.Board().At({column, row});
            EXPECT_EQ(e.GetPassCount(), 0);
            EXPECT_TRUE(e.GetBare() || e.GetIsStart() || e.GetIsEnd());
        }
    // A new source starts at 42, so a higher number would mean that water from the old game, or an
    // early step of the new one, had reached it.
    EXPECT_EQ(game.Board().At(game.Water().Cell()).GetFillPos(), 42);
}

TEST(NewGame, NothingRunsBeforeTheFirstGame)
{
    TRandomGenerator random(3);
    TGame game(random);
    EXPECT_EQ(game.State(), TGameState::NoGame);
    EXPECT_EQ(game.Queue().Size(), 0u);
    EXPECT_EQ(game.Water().Col, -1);
    EXPECT_FALSE(game.SourceOutlet().has_value());
    EXPECT_EQ(game.Tick().What, TTick::TWhat::Nothing);
    EXPECT_FALSE(game.Drop({3, 3}).Accepted);
    EXPECT_FALSE(game.Pause());
    EXPECT_FALSE(game.Resume());
    // A fresh generator with the same seed has the same state, so neither making the game nor any
    // of the refused calls above took a draw.
    EXPECT_EQ(random.GetState(), TRandomGenerator(3).GetState());
    // The board can be read before the first game. It has columns 0 to 13 and rows 0 to 9, and At
    // throws beyond them instead of returning a cell.
    EXPECT_EQ(Kind(game.Board().At({13, 9})), "EMPTY");
    EXPECT_THROW(game.Board().At({14, 0}), std::out_of_range);
    EXPECT_THROW(game.Board().At({0, -1}), std::out_of_range);
}

TEST(NewGame, StartOnALaidOutBoard)
{
    TRandomGenerator random(9), expected(9);
    TGame game(random);
    game.StartOn(TLevel::Intermediate, BoardOf({{{4, 4}, "START_BOTTOM"}, {{6, 6}, "END_TOP"}}));
    EXPECT_EQ(game.State(), TGameState::Running);
    EXPECT_EQ(game.Water().Cell(), (TCell{4, 4}));
    EXPECT_EQ(game.Water().Dir, DirDown);
    EXPECT_EQ(game.StartDelay(), 20.0);
    // The queue is filled from the generator as after a new game.
    ASSERT_EQ(game.Queue().Size(), TQueue::Length);
    // The twin generator makes its pieces directly, so the names agree only if StartOn draws
    // nothing before the queue and puts the first piece at the head.
    for (size_t i = 0; i < TQueue::Length; ++i)
        EXPECT_EQ(game.Queue().At(i).GetName(), NewRandomPiece(expected)->GetName());
}

TEST(NewGame, TheSourcesOutletStaysWhereverTheWaterRuns)
{
    struct Case {
        const char* Name;
        TBoard Board;
        std::optional<TCell> Outlet;
    };
    // Not const, because the loop moves each board into its game; a case can be played only once.
    // The outlet is the cell beyond the source's opening even where that is off the board, as (-1,
    // 4) for a source at (0, 4) open to the left. An empty value means that there is no source.
    Case cases[] = {
        {"right, then down past a bend", Pipeline({5, 5}, {TSide::Right, TSide::Bottom, TSide::Bottom}), TCell{6, 5}},
        {"up, then left", Pipeline({3, 6}, {TSide::Top, TSide::Left, TSide::Left}), TCell{3, 5}},
        {"left, then up past a bend", Pipeline({9, 2}, {TSide::Left, TSide::Top}), TCell{8, 2}},
        {"down into the drain", Pipeline({1, 1}, {TSide::Bottom}), TCell{1, 2}},
        {"towards the edge", BoardOf({{{0, 4}, "START_LEFT"}}), TCell{-1, 4}},
        {"no source", BoardOf({{{4, 4}, "ELEMENT_CROSS"}}), std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlayedGame play(std::move(c.Board));
        // TPlayedGame has already run the countdown down when this is checked, so the water is
        // about to move. The same check after UntilEnd compares with the end of its run.
        EXPECT_EQ(play.Game.SourceOutlet(), c.Outlet);
        // The water runs on to the end of the game: the outlet stays.
        play.UntilEnd();
        EXPECT_EQ(play.Game.SourceOutlet(), c.Outlet);
    }

    // A new game on a board without a source forgets the last one's.
    TRandomGenerator random(4);
    TGame game(random);
    game.NewGame(TLevel::Beginner);
    ASSERT_TRUE(game.SourceOutlet().has_value());
    // The earlier game had an outlet, as asserted above, so an empty one now shows that StartOn
    // works it out afresh.
    game.StartOn(TLevel::Beginner, TBoard());
    EXPECT_FALSE(game.SourceOutlet().has_value());
}

TEST(NewGame, TheDrainsInletFacesItsOpening)
{
    struct Case {
        const char* Name;
        TBoard Board;
        std::optional<TCell> Inlet;
    };
    // The inlet is the neighbour on the drain's open side, whether or not it is on the board:
    // END_TOP at (13, 0) gives (13, -1).
    Case cases[] = {
        {"open to the left", BoardOf({{{5, 5}, "END_LEFT"}}), TCell{4, 5}},
        {"open upwards", BoardOf({{{5, 5}, "END_TOP"}}), TCell{5, 4}},
        {"open to the right", BoardOf({{{2, 7}, "END_RIGHT"}}), TCell{3, 7}},
        {"open downwards", BoardOf({{{2, 7}, "END_BOTTOM"}}), TCell{2, 8}},
        {"towards the edge", BoardOf({{{13, 0}, "END_TOP"}}), TCell{13, -1}},
        {"no drain", BoardOf({{{1, 1}, "START_RIGHT"}}), std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRandomGenerator random(4);
        TGame game(random);
        game.StartOn(TLevel::Beginner, std::move(c.Board));
        EXPECT_EQ(game.DrainInlet(), c.Inlet);
    }
    // Every new game's drain lies inside the board, its inlet on it.
    TRandomGenerator random(11);
    TGame game(random);
    // The generator runs on from game to game without a new seed, so the 50 games draw from
    // different stretches of one sequence.
    for (int i = 0; i < 50; ++i) {
        game.NewGame(TLevel::Expert);
        const std::optional<TCell> inlet = game.DrainInlet();
        // Reading an empty optional is undefined, so the test has to stop here if there is no
        // inlet.
        ASSERT_TRUE(inlet.has_value());
        EXPECT_TRUE(OnBoard(*inlet));
        // Bare is true of ground and obstacles alike, so this rules out a source or a pipe on the
        // inlet. That obstacles keep clear of the drain is checked over the many seeds above.
        EXPECT_TRUE(game.Board().At(*inlet).GetBare());
    }
}
