// Pipe elements: what their names make of them, the random pieces and
// their draw order, the turn and exit rules, and the water running through
// them line by line.
#include "rules.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// What a newly made element should answer. The case tables fill it by position, so a new row must
// keep the order left, top, right, bottom for the openings, then the kind, then the fill numbers.
// PieceName takes top before left, so its argument order cannot be copied here.
struct TFlags {
    bool Left, Top, Right, Bottom;
    bool Replaceable, Bare, IsStart, IsEnd;
    int FillPos, FillEnd, TurnPoint;
};

// Uses EXPECT throughout, so one run lists every mismatch of an element. It suits only elements
// that no water has entered: the last two checks want no entry code and no finished pass, whatever
// f says. Callers set a SCOPED_TRACE first, because a failure is reported at a line of this
// helper, which does not tell the case.
void ExpectFlags(const TGridElement& e, const TFlags& f)
{
    EXPECT_EQ(e.IsOpen(TSide::Left), f.Left);
    EXPECT_EQ(e.IsOpen(TSide::Top), f.Top);
    EXPECT_EQ(e.IsOpen(TSide::Right), f.Right);
    EXPECT_EQ(e.IsOpen(TSide::Bottom), f.Bottom);
    EXPECT_EQ(e.GetReplaceable(), f.Replaceable);
    EXPECT_EQ(e.GetBare(), f.Bare);
    EXPECT_EQ(e.GetIsStart(), f.IsStart);
    EXPECT_EQ(e.GetIsEnd(), f.IsEnd);
    EXPECT_EQ(e.GetFillPos(), f.FillPos);
    EXPECT_EQ(e.GetFillEnd(), f.FillEnd);
    EXPECT_EQ(e.GetTurnPoint(), f.TurnPoint);
    EXPECT_EQ(e.GetEntryDir(), TDir::None);
    EXPECT_EQ(e.GetPassCount(), 0);
}

// The lines of a column x (rows 19..30) or a row y (columns 19..30), from
// one position to another.
std::vector<TPixelRect> ColumnsFrom(int from, int to)
{
    std::vector<TPixelRect> lines;
    // The loop has no condition because the line at `to` belongs to the result: the test comes
    // after the push, so equal ends give one line. The sign of the step follows from the two ends,
    // so 49 to 0 gives 50 lines running leftwards.
    for (int x = from;; x += from <= to ? 1 : -1) {
        // The right and bottom edges are exclusive: x = 0 gives {0, 19, 1, 31}, one pixel wide and
        // 12 high.
        lines.push_back({x, 19, x + 1, 31});
        if (x == to)
            return lines;
    }
}

// The counterpart for water that moves up or down. RowsFrom(7, 0) gives eight lines, the lowest
// first, as water leaves a source open at the top.
std::vector<TPixelRect> RowsFrom(int from, int to)
{
    std::vector<TPixelRect> lines;
    for (int y = from;; y += from <= to ? 1 : -1) {
        lines.push_back({19, y, 31, y + 1});
        if (y == to)
            return lines;
    }
}

// Takes `a` by value, so the appending works on a copy of its own. The order of the arguments is
// the order of the water: the lines up to the bend, then those that lead out of it.
std::vector<TPixelRect> Join(std::vector<TPixelRect> a, const std::vector<TPixelRect>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(Elements, NamesDecideOpeningsKindAndFill)
{
    struct Case {
        const char* Name;
        TFlags Flags;
    };
    // The fill numbers differ by kind. A source starts at 42 of 50, so 8 lines remain to its edge;
    // a drain starts at 0 and ends at 10; the other pieces run the full 50.
    const Case cases[] = {
        {"ELEMENT_CROSS", {true, true, true, true, true, false, false, false, 0, 50, 31}},
        {"START_TOP", {false, true, false, false, false, false, true, false, 42, 50, 31}},
        {"START_LEFT", {true, false, false, false, false, false, true, false, 42, 50, 31}},
        {"END_LEFT", {true, false, false, false, false, false, false, true, 0, 10, 31}},
        {"END_BOTTOM", {false, false, false, true, false, false, false, true, 0, 10, 31}},
        {"ELEMENT_LEFT_BOTTOM", {true, false, false, true, true, false, false, false, 0, 50, 31}},
        {"ELEMENT_TOP_RIGHT", {false, true, true, false, true, false, false, false, 0, 50, 31}},
        {"ELEMENT_TOP_BOTTOM", {false, true, false, true, true, false, false, false, 0, 50, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGridElement element(c.Name);
        ExpectFlags(element, c.Flags);
        EXPECT_EQ(element.GetName(), c.Name);
    }
    {
        SCOPED_TRACE("empty ground");
        // Position and end are both 0 on bare ground, so it counts as full from the start and has
        // no line left to fill.
        ExpectFlags(*NewEmptyCell(), {false, false, false, false, true, true, false, false, 0, 0, 0});
        EXPECT_EQ(NewEmptyCell()->GetName(), "ELEMENT_EMPTY");
        EXPECT_TRUE(NewEmptyCell()->IsFull());
    }
    {
        SCOPED_TRACE("obstacle");
        ExpectFlags(*NewObstacle(), {false, false, false, false, false, true, false, false, 0, 0, 0});
        EXPECT_EQ(NewObstacle()->GetName(), "ELEMENT_BLOCK");
    }
}

TEST(Elements, AQuotedNameIsAPieceNotABool)
{
    // A string literal would convert to bool; it must name the piece.
    const TGridElement cross("ELEMENT_CROSS");
    // Overload resolution prefers the built-in conversion from pointer to bool over the one that
    // builds a std::string, and a literal's pointer is never null. Without an overload for
    // literals, the name would make replaceable ground.
    EXPECT_FALSE(cross.GetBare());
    EXPECT_EQ(cross.OpeningCount(), 4);
    const TGridElement named{std::string("END_TOP")};
    EXPECT_TRUE(named.GetIsEnd());
    EXPECT_TRUE(TGridElement(true).GetReplaceable());
    EXPECT_FALSE(TGridElement(false).GetReplaceable());
}

TEST(Elements, SourceAndDrainSidesComeFromOneDrawEach)
{
    // The order matters: the remainder of a draw divided by 4 picks the side by this index, so 0
    // is left and 3 is bottom.
    const TSide sides[] = {TSide::Left, TSide::Top, TSide::Right, TSide::Bottom};
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        TRandomGenerator expected(seed), random(seed);
        const auto source = NewSource(random);
        const auto drain = NewDrain(random);
        const TSide sourceSide = sides[expected.Next() % 4];
        const TSide drainSide = sides[expected.Next() % 4];
        // Equal states show that the source and the drain took one draw each. An extra draw after
        // the drain's side would leave both sides right and shift everything drawn later.
        EXPECT_EQ(random.GetState(), expected.GetState());
        for (const TSide side : sides) {
            EXPECT_EQ(source->IsOpen(side), side == sourceSide) << side;
            EXPECT_EQ(drain->IsOpen(side), side == drainSide) << side;
        }
        EXPECT_TRUE(source->GetIsStart());
        EXPECT_TRUE(drain->GetIsEnd());
    }
}

TEST(Elements, RandomPiecesFollowTheDrawOrder)
{
    // Worked out by hand from the generator's sequence: four draws per
    // attempt (top, left, right, bottom), even is open, attempts with one,
    // three or no open sides are thrown away whole.
    struct Case {
        std::uint32_t Seed;
        std::vector<const char*> Pieces;
        std::uint32_t StateAfter;
    };
    // Seed 0 draws 346, 130, 10982 and 1090 first, all even, so the first piece is a cross. The
    // next attempt starts with 11656 and 7117, top open and left shut, which cannot be the second
    // cross, so that attempt was thrown away whole.
    const Case cases[] = {
        {0, {"ELEMENT_CROSS", "ELEMENT_CROSS", "ELEMENT_RIGHT_BOTTOM"}, 89175345u},
        {1, {"ELEMENT_CROSS", "ELEMENT_LEFT_BOTTOM", "ELEMENT_LEFT_RIGHT"}, 260785394u},
        {2, {"ELEMENT_LEFT_RIGHT", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_BOTTOM"}, 1226965063u},
        {6, {"ELEMENT_TOP_RIGHT", "ELEMENT_RIGHT_BOTTOM", "ELEMENT_LEFT_BOTTOM"}, 1399732819u},
        {8, {"ELEMENT_TOP_BOTTOM", "ELEMENT_TOP_RIGHT", "ELEMENT_LEFT_RIGHT"}, 3506952177u},
    };
    for (const Case& c : cases) {
        TRandomGenerator random(c.Seed);
        for (const char* name : c.Pieces)
            EXPECT_EQ(NewRandomPiece(random)->GetName(), name) << "seed " << c.Seed;
        EXPECT_EQ(random.GetState(), c.StateAfter) << "seed " << c.Seed;
    }
}

TEST(Elements, SevenShapesAreEquallyLikely)
{
    // Of the 16 ways to open four sides, six have two openings and one has four. Throwing the rest
    // away leaves seven outcomes of equal weight, so 70000 pieces give about 10000 each. The seed
    // is fixed, so the counts are the same on each run.
    TRandomGenerator random(4242);
    std::map<std::string, int> counts;
    for (int i = 0; i < 70000; ++i)
        ++counts[NewRandomPiece(random)->GetName()];
    // The loop below sees only the shapes that turned up, so a shape that never came would go
    // unnoticed without this count.
    ASSERT_EQ(counts.size(), 7u);
    for (const auto& [name, count] : counts)
        EXPECT_NEAR(count, 10000, 400) << name;
}

TEST(Elements, PieceNamesPutTheSideWordsInOrder)
{
    EXPECT_EQ(PieceName(true, false, false, true), "ELEMENT_TOP_BOTTOM");
    EXPECT_EQ(PieceName(false, true, false, true), "ELEMENT_LEFT_BOTTOM");
    EXPECT_EQ(PieceName(true, true, false, false), "ELEMENT_TOP_LEFT");
    EXPECT_EQ(PieceName(true, true, true, true), "ELEMENT_CROSS");
    EXPECT_EQ(PieceName(true, true, true, false), "");
    EXPECT_EQ(PieceName(false, false, true, false), "");
    EXPECT_EQ(PieceName(false, false, false, false), "");
}

TEST(Elements, TurnAndExitForEveryEntry)
{
    struct Case {
        const char* Name;
        TDir Code;
        int Turn;
        TSide Exit;
    };
    // The code is the direction of travel, not the side of entry. Turn is 1 for a clockwise bend
    // and -1 for a counterclockwise one: water moving right into ELEMENT_TOP_LEFT came in at the
    // left and leaves upwards, which gives -1. The START_LEFT row has its opening on neither side
    // of the path and still goes straight down.
    const Case cases[] = {
        {"ELEMENT_TOP_LEFT", DirRight, -1, TSide::Top},      {"ELEMENT_TOP_LEFT", DirDown, 1, TSide::Left},
        {"ELEMENT_TOP_RIGHT", DirLeft, 1, TSide::Top},       {"ELEMENT_TOP_RIGHT", DirDown, -1, TSide::Right},
        {"ELEMENT_LEFT_BOTTOM", DirRight, 1, TSide::Bottom}, {"ELEMENT_LEFT_BOTTOM", DirUp, -1, TSide::Left},
        {"ELEMENT_RIGHT_BOTTOM", DirLeft, -1, TSide::Bottom}, {"ELEMENT_RIGHT_BOTTOM", DirUp, 1, TSide::Right},
        {"ELEMENT_LEFT_RIGHT", DirRight, 0, TSide::Right},   {"ELEMENT_LEFT_RIGHT", DirLeft, 0, TSide::Left},
        {"ELEMENT_TOP_BOTTOM", DirDown, 0, TSide::Bottom},   {"ELEMENT_TOP_BOTTOM", DirUp, 0, TSide::Top},
        {"ELEMENT_CROSS", DirRight, 0, TSide::Right},        {"ELEMENT_CROSS", DirDown, 0, TSide::Bottom},
        {"ELEMENT_CROSS", DirLeft, 0, TSide::Left},          {"ELEMENT_CROSS", DirUp, 0, TSide::Top},
        // One opening: straight on, whatever the code, without looking.
        {"START_RIGHT", DirRight, 0, TSide::Right},          {"START_TOP", DirUp, 0, TSide::Top},
        {"END_TOP", DirDown, 0, TSide::Bottom},              {"START_LEFT", DirDown, 0, TSide::Bottom},
    };
    for (const Case& c : cases) {
        const TGridElement e(c.Name);
        EXPECT_EQ(e.Turn(c.Code), c.Turn) << c.Name << " " << c.Code;
        EXPECT_EQ(e.ExitSide(c.Code), c.Exit) << c.Name << " " << c.Code;
        EXPECT_TRUE(e.HasWayOn(c.Code)) << c.Name << " " << c.Code;
    }
}

TEST(Elements, NoWayOnGoesStraight)
{
    // A two-opening piece entered through one of its openings always finds
    // the other; a code that is no side, or a cell without openings, has
    // no way on: the water then goes straight on.
    const TGridElement bend("ELEMENT_TOP_LEFT");
    EXPECT_FALSE(bend.HasWayOn(TDir::None));
    EXPECT_EQ(bend.Turn(TDir::None), 0);
    EXPECT_EQ(bend.ExitSide(TDir(7)), TSide::None);
    EXPECT_FALSE(NewEmptyCell()->HasWayOn(DirRight));
    EXPECT_EQ(NewObstacle()->ExitSide(DirDown), TSide::Bottom);
}

TEST(Elements, WaterFillsLineByLine)
{
    struct Case {
        const char* Name;
        TDir Code;
        std::vector<TPixelRect> Lines;  // the line each step fills, in order
        TSide Exit;
    };
    // A bend takes 31 lines to its turn point and 19 after it, 50 in all. Water going right fills
    // columns 0 to 30, which already cover rows 19 to 30 of the bend, so the way up begins at row
    // 18.
    const Case cases[] = {
        {"ELEMENT_TOP_LEFT", DirRight, Join(ColumnsFrom(0, 30), RowsFrom(18, 0)), TSide::Top},
        {"ELEMENT_TOP_LEFT", DirDown, Join(RowsFrom(0, 30), ColumnsFrom(18, 0)), TSide::Left},
        {"ELEMENT_LEFT_RIGHT", DirLeft, ColumnsFrom(49, 0), TSide::Left},
        {"ELEMENT_RIGHT_BOTTOM", DirUp, Join(RowsFrom(49, 19), ColumnsFrom(31, 49)), TSide::Right},
        {"ELEMENT_TOP_BOTTOM", DirDown, RowsFrom(0, 49), TSide::Bottom},
        {"ELEMENT_CROSS", DirRight, ColumnsFrom(0, 49), TSide::Right},
        {"END_TOP", DirDown, RowsFrom(0, 9), TSide::Bottom},
        {"START_RIGHT", DirRight, ColumnsFrom(42, 49), TSide::Right},
        {"START_TOP", DirUp, RowsFrom(7, 0), TSide::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " code " + std::to_string(int(c.Code)));
        TGridElement e(c.Name);
        for (size_t step = 0; step < c.Lines.size(); ++step) {
            // Checked before each step and again, the other way round, after the loop, this pins
            // the number of lines exactly: a piece that fills up too early or too late fails.
            // ASSERT stops at the first wrong line, since those after it would be out of step too.
            ASSERT_FALSE(e.IsFull()) << "step " << step;
            const TPixelRect line = e.FillStep(c.Code);
            ASSERT_EQ(line, c.Lines[step]) << "step " << step;
            // The first step already makes the piece irreplaceable.
            EXPECT_FALSE(e.GetReplaceable());
        }
        EXPECT_TRUE(e.IsFull());
        EXPECT_EQ(e.GetPassCount(), 1);
        EXPECT_EQ(e.ExitSide(c.Code), c.Exit);
    }
}

TEST(Elements, CrossTakesASecondPassThroughItsOtherChannel)
{
    TGridElement cross("ELEMENT_CROSS");
    for (int i = 0; i < 50; ++i)
        cross.FillStep(DirRight);
    ASSERT_EQ(cross.GetPassCount(), 1);

    // The second entry restarts the fill from the new entry edge.
    EXPECT_EQ(cross.FillStep(DirDown), (TPixelRect{19, 0, 31, 1}));
    EXPECT_EQ(cross.GetFillPos(), 1);
    EXPECT_EQ(cross.GetEntryDir(), DirDown);
    EXPECT_FALSE(cross.IsFull());
    EXPECT_EQ(cross.GetPassCount(), 1);
    for (int i = 1; i < 50; ++i)
        ASSERT_EQ(cross.FillStep(DirDown), (TPixelRect{19, i, 31, i + 1}));
    EXPECT_EQ(cross.GetPassCount(), 2);
}

TEST(Elements, AFullPieceEnteredAgainTheSameWayFillsNothing)
{
    // Past its end the fill position names no line of the picture, and a
    // position beyond the end changes nothing at all.
    TGridElement pipe("ELEMENT_LEFT_RIGHT");
    for (int i = 0; i < 50; ++i)
        pipe.FillStep(DirRight);
    EXPECT_TRUE(pipe.FillStep(DirRight).IsEmpty());
    EXPECT_EQ(pipe.GetFillPos(), 51);
    EXPECT_EQ(pipe.GetPassCount(), 2);
    EXPECT_TRUE(pipe.FillStep(DirRight).IsEmpty());
    EXPECT_EQ(pipe.GetFillPos(), 51);
    EXPECT_EQ(pipe.GetPassCount(), 2);
}

TEST(RandomGenerator, FirstDrawsAfterSeeding)
{
    struct Case {
        std::uint32_t Seed;
        std::vector<int> Draws;
    };
    const Case cases[] = {
        {0, {346, 130, 10982, 1090, 11656}},
        {1, {130, 10982, 1090, 11656, 7117}},
        {12345, {24996, 10921, 23577, 19316, 10386}},
        {1700000000, {27381, 8621, 85, 10834, 17333}},
    };
    for (const Case& c : cases) {
        TRandomGenerator random(c.Seed);
        std::vector<int> draws;
        for (size_t i = 0; i < c.Draws.size(); ++i)
            draws.push_back(random.Next());
        EXPECT_EQ(draws, c.Draws) << "seed " << c.Seed;
    }
}

TEST(RandomGenerator, SeedingMakesAndDiscardsOneDraw)
{
    // The state after seeding is the one the first draw from the seed
    // leaves, so seed 0's second draw is seed 1's first.
    struct Case {
        std::uint32_t Seed, State;
    };
    // The states fit seed * 22695477 + 1, cut to 32 bits: seed 0 gives 1, seed 1 gives 22695478,
    // and the largest seed wraps round to 4272271820.
    const Case cases[] = {{0u, 1u}, {1u, 22695478u}, {0xFFFFFFFFu, 4272271820u}};
    for (const Case& c : cases)
        EXPECT_EQ(TRandomGenerator(c.Seed).GetState(), c.State) << c.Seed;
    TRandomGenerator zero(0), one(1);
    zero.Next();
    EXPECT_EQ(zero.GetState(), one.GetState());
}

TEST(Sides, OppositeAndNeighbour)
{
    struct Case {
        TSide Side, Opposite;
        TCell Beyond;  // of cell (5, 5)
        TDir Entered;  // the code of water that came in through the side
    };
    // Rows grow downwards, so the cell above (5, 5) is (5, 4). Water that came in through a side
    // moves away from it, which is why left pairs with DirRight. The loop checks EnteredThrough
    // and EntrySide as inverses of each other.
    const Case cases[] = {{TSide::Left, TSide::Right, {4, 5}, DirRight},
                          {TSide::Top, TSide::Bottom, {5, 4}, DirDown},
                          {TSide::Right, TSide::Left, {6, 5}, DirLeft},
                          {TSide::Bottom, TSide::Top, {5, 6}, DirUp}};
    for (const Case& c : cases) {
        EXPECT_EQ(Opposite(c.Side), c.Opposite) << c.Side;
        EXPECT_EQ(Neighbour({5, 5}, c.Side), c.Beyond) << c.Side;
        EXPECT_EQ(EnteredThrough(c.Side), c.Entered) << c.Side;
        EXPECT_EQ(EntrySide(c.Entered), c.Side) << c.Side;
    }
    // Neighbour does not stop at the edge: it gives (-1, 3) here, and the caller has to ask
    // OnBoard before using the cell.
    EXPECT_FALSE(OnBoard(Neighbour({0, 3}, TSide::Left)));
    EXPECT_FALSE(OnBoard(Neighbour({13, 9}, TSide::Bottom)));
    EXPECT_TRUE(OnBoard(Neighbour({12, 8}, TSide::Right)));
}
