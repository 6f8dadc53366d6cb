// Laying pieces: what a drop takes and refuses, what covering costs, and how
// the queue moves on.
#include "rules.h"

#include <string>
#include <vector>

namespace {

// Index 0 is the head, the piece the next drop lays. The names are copied into strings, so a list
// taken before a drop can still be compared after the queue has moved on.
std::vector<std::string> QueueNames(const TGame& game)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < game.Queue().Size(); ++i)
        names.push_back(game.Queue().At(i).GetName());
    return names;
}

}  // namespace

TEST(Placing, ADropLaysTheHeadAndOneNewPieceJoinsTheTail)
{
    // Equal seeds and equal starts leave both generators in the same state. The second game is
    // never played; it is started only so that twin makes the same draws as random.
    TRandomGenerator random(77), twin(77);
    TGame game(random), twinGame(twin);
    game.StartOn(TLevel::Beginner, BoardOf({{{5, 5}, "START_LEFT"}}));
    twinGame.StartOn(TLevel::Beginner, BoardOf({{{5, 5}, "START_LEFT"}}));
    // Two opposite corners and a middle cell, all different and empty, so no drop covers a piece
    // laid by an earlier one.
    for (const TCell cell : {TCell{0, 0}, TCell{13, 9}, TCell{6, 4}}) {
        SCOPED_TRACE(cell.Column);
        const std::vector<std::string> before = QueueNames(game);
        const TDrop drop = game.Drop(cell);
        EXPECT_TRUE(drop.Accepted);
        EXPECT_EQ(drop.Cost, 0);
        EXPECT_EQ(game.Board().At(cell).GetName(), before[0]);
        // The others move one place on; the new tail is the generator's
        // next piece.
        std::vector<std::string> expected(before.begin() + 1, before.end());
        // This draw also moves twin on by one piece, which keeps it in step for the state check
        // below and for the next round.
        expected.push_back(NewRandomPiece(twin)->GetName());
        EXPECT_EQ(QueueNames(game), expected);
        EXPECT_EQ(random.GetState(), twin.GetState());
    }
    EXPECT_EQ(game.Score(), 0);
}

TEST(Placing, RefusedDropsChangeNothing)
{
    TRandomGenerator random(78);
    TGame game(random);
    game.StartOn(TLevel::Beginner,
                 BoardOf({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "END_LEFT"},
                          {{2, 2}, "BLOCK"}}));
    // The water runs through the source into the pipe beside it.
    while (game.Board().At({6, 5}).GetReplaceable())
        game.Tick();

    // Taken only once the pipe is wet, because the water's entry has itself changed the score.
    const std::vector<std::string> queue = QueueNames(game);
    const std::uint32_t state = random.GetState();
    const int score = game.Score();
    struct Case {
        const char* What;
        TCell Cell;
        TRefusal Why;
    };
    const Case cases[] = {{"an obstacle", {2, 2}, TRefusal::Obstacle},
                          {"the source", {5, 5}, TRefusal::Source},
                          {"the drain", {9, 5}, TRefusal::Drain},
                          {"a wet piece", {6, 5}, TRefusal::Wet},
                          {"left of the board", {-1, 3}, TRefusal::OffBoard},
                          {"below the board", {3, 10}, TRefusal::OffBoard}};
    for (const Case& c : cases) {
        // The board is read only for cells on it. Testing the left and bottom bounds is enough for
        // {-1, 3} and {3, 10}; a case beyond the top or right edge would need its own bound here.
        const std::string before = c.Cell.Column >= 0 && c.Cell.Row < Rows ? Kind(game.Board().At(c.Cell)) : "";
        const TDrop drop = game.Drop(c.Cell);
        EXPECT_FALSE(drop.Accepted) << c.What;
        EXPECT_EQ(drop.Cost, 0) << c.What;
        EXPECT_EQ(drop.Refused, c.Why) << c.What;
        if (!before.empty()) {
            EXPECT_EQ(Kind(game.Board().At(c.Cell)), before) << c.What;
        }
    }
    // One comparison after the loop covers all the cases: a refused drop that used up the head or
    // drew a new piece would show here.
    EXPECT_EQ(QueueNames(game), queue);
    EXPECT_EQ(random.GetState(), state);
    EXPECT_EQ(game.Score(), score);

    // While paused nothing can be laid either, not even on empty ground.
    ASSERT_TRUE(game.Pause());
    EXPECT_EQ(game.Drop({0, 0}).Refused, TRefusal::NoGame);
    EXPECT_EQ(Kind(game.Board().At({0, 0})), "EMPTY");
    ASSERT_TRUE(game.Resume());
    // The same cell takes the piece once the game resumes, so the pause alone caused the refusal.
    const TDrop laid = game.Drop({0, 0});
    EXPECT_TRUE(laid.Accepted);
    EXPECT_EQ(laid.Refused, TRefusal::None);
}

TEST(Placing, CoveringADryPieceCostsEveryTime)
{
    TRandomGenerator random(79);
    TGame game(random);
    game.StartOn(TLevel::Beginner, BoardOf({{{5, 5}, "START_RIGHT"}}));
    EXPECT_EQ(game.Drop({1, 1}).Cost, 0);
    // Each drop covers the piece laid by the one before, so the score runs -100, -200, -300; it
    // may fall below zero.
    for (int i = 1; i <= 3; ++i) {
        const std::string head = game.Queue().Head().GetName();
        const TDrop drop = game.Drop({1, 1});
        EXPECT_TRUE(drop.Accepted);
        EXPECT_EQ(drop.Cost, Points::Cover);
        EXPECT_EQ(game.Score(), -100 * i);
        EXPECT_EQ(game.Board().At({1, 1}).GetName(), head);
    }
}

TEST(Placing, PutElementChargesOnlyForCoveredPieces)
{
    // The cell replacement takes points exactly when the old element is
    // neither empty ground nor an obstacle.
    TRandomGenerator random(80);
    TGame game(random);
    game.StartOn(TLevel::Beginner, BoardOf({{{1, 1}, "BLOCK"}, {{2, 2}, "ELEMENT_CROSS"}}));
    EXPECT_EQ(TGameSeam::PutElement(game, NewObstacle(), {1, 1}), 0);
    EXPECT_EQ(TGameSeam::PutElement(game, NewObstacle(), {3, 3}), 0);
    EXPECT_EQ(game.Score(), 0);
    // Laying empty ground over the cross still costs: the charge depends on the old element, not
    // the new one.
    EXPECT_EQ(TGameSeam::PutElement(game, NewEmptyCell(), {2, 2}), Points::Cover);
    EXPECT_EQ(game.Score(), -100);
    // Columns end at 13, so this throws, and the score below shows that no points were taken
    // first.
    EXPECT_THROW(TGameSeam::PutElement(game, NewObstacle(), {14, 3}), std::out_of_range);
    EXPECT_EQ(game.Score(), -100);
}
