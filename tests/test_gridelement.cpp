// Pipe elements: what their names make of them, the turn and exit rules,
// and the water running into their pictures line by line.
#include "gridelement/gridelement.h"
#include "platform/dialogs.h"
#include "platform/random.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected state of a freshly built element, filled by position from the table rows: openings
// left, top, right, bottom, then the four kind flags, the three fill numbers and whether a water
// picture exists. A field added in the middle shifts the meaning of each row.
struct TFlags {
    bool Left, Top, Right, Bottom;
    bool Replaceable, Bare, IsStart, IsEnd;
    int FillPos, FillEnd, TurnPoint;
    bool HasWater;
};

// EntryDir and the pass count are not in TFlags because a new element must have both at 0 whatever
// its name. The ASSERT on the picture leaves this function before the size checks would
// dereference a null pointer.
void ExpectFlags(const TGridElement& e, const TFlags& f, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(e.OpenLeft, f.Left);
    EXPECT_EQ(e.OpenTop, f.Top);
    EXPECT_EQ(e.OpenRight, f.Right);
    EXPECT_EQ(e.OpenBottom, f.Bottom);
    EXPECT_EQ(e.GetReplaceable(), f.Replaceable);
    EXPECT_EQ(e.GetBare(), f.Bare);
    EXPECT_EQ(e.IsStart, f.IsStart);
    EXPECT_EQ(e.GetIsEnd(), f.IsEnd);
    EXPECT_EQ(e.FillPos, f.FillPos);
    EXPECT_EQ(e.FillEnd, f.FillEnd);
    EXPECT_EQ(e.TurnPoint, f.TurnPoint);
    EXPECT_EQ(e.EntryDir, 0);
    EXPECT_EQ(e.GetPassCount(), 0);
    EXPECT_EQ(e.WaterImage != nullptr, f.HasWater);
    ASSERT_NE(e.GetImage(), nullptr);
    EXPECT_EQ(e.GetImage()->Width(), 50);
    EXPECT_EQ(e.GetImage()->Height(), 50);
}

// Pixels of the element's picture that differ from `before`.
int ChangedPixels(const TGridElement& e, const QImage& before)
{
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            changed += e.GetImage()->Image().pixel(x, y) != before.pixel(x, y);
    return changed;
}

// A line across the channel: a column x (rows 19..30) or a row y
// (columns 19..30).
struct TLine {
    bool Column;
    int At;
};

// Compares the twelve pixels on the line with the same pixels of the water picture, so the element
// must have one. A pixel that is alike in the dry and wet pictures passes too; the count of
// changed pixels in the fill test covers that case.
bool LineIsWet(const TGridElement& e, const TLine& line)
{
    for (int i = 19; i <= 30; ++i) {
        const int x = line.Column ? line.At : i, y = line.Column ? i : line.At;
        if (e.GetImage()->Image().pixel(x, y) != e.WaterImage->Image().pixel(x, y))
            return false;
    }
    return true;
}

// Both ends are included and the order follows the flow: Columns(0, 30) gives 31 lines going
// right, Columns(18, 0) gives 19 going left.
std::vector<TLine> Columns(int from, int to)
{
    std::vector<TLine> lines;
    for (int x = from; from <= to ? x <= to : x >= to; x += from <= to ? 1 : -1)
        lines.push_back({true, x});
    return lines;
}

std::vector<TLine> Rows(int from, int to)
{
    std::vector<TLine> lines;
    for (int y = from; from <= to ? y <= to : y >= to; y += from <= to ? 1 : -1)
        lines.push_back({false, y});
    return lines;
}

std::vector<TLine> Join(std::vector<TLine> a, const std::vector<TLine>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Collects message texts for as long as it lives. The lambda holds `this`, so a Recorder must stay
// where it was built. Messages is declared before Scope so that it is destroyed after it and the
// sink cannot reach a dead vector.
class Recorder {
public:
    std::vector<QString> Messages;
    TMessageSinkScope Scope{[this](TMessageKind, const QString& text) { Messages.push_back(text); }};
};

}  // namespace

TEST(GridElement, NamesDecideOpeningsKindAndFill)
{
    struct Case {
        const char* Name;
        TFlags Flags;
    };
    // An ELEMENT piece fills from 0 to 50. A source starts at 42, which leaves 50 - 42 = 8 steps,
    // and a drain ends at 10. TurnPoint 31 is where a bend leaves its entry channel: 31 lines in,
    // 19 lines out.
    const Case cases[] = {
        {"ELEMENT_CROSS", {true, true, true, true, true, false, false, false, 0, 50, 31, true}},
        {"START_TOP", {false, true, false, false, false, false, true, false, 42, 50, 31, true}},
        {"START_LEFT", {true, false, false, false, false, false, true, false, 42, 50, 31, true}},
        {"END_LEFT", {true, false, false, false, false, false, false, true, 0, 10, 31, true}},
        {"END_BOTTOM", {false, false, false, true, false, false, false, true, 0, 10, 31, true}},
        {"ELEMENT_LEFT_BOTTOM", {true, false, false, true, true, false, false, false, 0, 50, 31, true}},
        {"ELEMENT_TOP_RIGHT", {false, true, true, false, true, false, false, false, 0, 50, 31, true}},
        {"ELEMENT_TOP_BOTTOM", {false, true, false, true, true, false, false, false, 0, 50, 31, true}},
    };
    for (const Case& c : cases)
        ExpectFlags(TGridElement(QString::fromLatin1(c.Name)), c.Flags, c.Name);

    ExpectFlags(*NewEmptyCell(), {false, false, false, false, true, true, false, false, 0, 0, 0, false}, "empty");
    ExpectFlags(*NewObstacle(), {false, false, false, false, false, true, false, false, 0, 0, 0, false}, "obstacle");
    // Position and end are both 0 here, which counts as full although no water has run.
    EXPECT_TRUE(NewEmptyCell()->IsFull());
}

TEST(GridElement, PlainCellsAndPiecesKeepTheirKeyColours)
{
    const auto empty = NewEmptyCell();
    EXPECT_TRUE(empty->GetImage()->Transparent);
    EXPECT_EQ(empty->GetImage()->TransparentColor, clWhite);
    const TGridElement piece(QStringLiteral("ELEMENT_LEFT_RIGHT"));
    EXPECT_TRUE(piece.GetImage()->Transparent);
    EXPECT_EQ(piece.GetImage()->TransparentColor, clRed);
    EXPECT_FALSE(piece.WaterImage->Transparent);
    // The dry piece covers the ground it was drawn on completely.
    EXPECT_EQ(piece.GetImage()->Image(), LoadPicture(QStringLiteral("ELEMENT_LEFT_RIGHT")));
}

TEST(GridElement, SourceAndDrainSidesComeFromOneDraw)
{
    const char* sides[] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        // Replays the draws on a generator of its own. The order of `sides` and of the two New
        // calls is part of the check: the source takes the first draw, the drain the second, each
        // modulo 4.
        TRandomGenerator expected;
        expected.Seed(seed);
        Randomize(seed);
        const auto source = NewSource();
        const auto drain = NewDrain();
        const QString sourceSide = QString::fromLatin1(sides[expected.Next() % 4]);
        const QString drainSide = QString::fromLatin1(sides[expected.Next() % 4]);
        // Equal states show that the two calls together used exactly two draws; one more would
        // shift each later draw.
        EXPECT_EQ(ProgramRandom().State, expected.State);
        EXPECT_EQ(source->OpenLeft, sourceSide == QLatin1String("LEFT"));
        EXPECT_EQ(source->OpenTop, sourceSide == QLatin1String("TOP"));
        EXPECT_EQ(source->OpenRight, sourceSide == QLatin1String("RIGHT"));
        EXPECT_EQ(source->OpenBottom, sourceSide == QLatin1String("BOTTOM"));
        EXPECT_TRUE(source->IsStart);
        EXPECT_EQ(drain->OpenLeft, drainSide == QLatin1String("LEFT"));
        EXPECT_EQ(drain->OpenBottom, drainSide == QLatin1String("BOTTOM"));
        EXPECT_TRUE(drain->GetIsEnd());
    }
}

TEST(GridElement, RandomPiecesFollowTheDrawOrder)
{
    // Worked out by hand from the generator's sequence: four draws per
    // attempt (top, left, right, bottom), even is open, attempts with one,
    // three or no open sides are thrown away whole.
    struct Case {
        std::uint32_t Seed;
        std::vector<const char*> Pieces;
        // Includes the draws of discarded attempts, so a change in how many numbers an attempt
        // takes shows up even when the pieces happen to agree.
        std::uint32_t StateAfter;
    };
    const Case cases[] = {
        {0, {"ELEMENT_CROSS", "ELEMENT_CROSS", "ELEMENT_RIGHT_BOTTOM"}, 89175345u},
        {1, {"ELEMENT_CROSS", "ELEMENT_LEFT_BOTTOM", "ELEMENT_LEFT_RIGHT"}, 260785394u},
        {2, {"ELEMENT_LEFT_RIGHT", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_BOTTOM"}, 1226965063u},
        {6, {"ELEMENT_TOP_RIGHT", "ELEMENT_RIGHT_BOTTOM", "ELEMENT_LEFT_BOTTOM"}, 1399732819u},
        {8, {"ELEMENT_TOP_BOTTOM", "ELEMENT_TOP_RIGHT", "ELEMENT_LEFT_RIGHT"}, 3506952177u},
    };
    for (const Case& c : cases) {
        Randomize(c.Seed);
        for (const char* name : c.Pieces) {
            const TGridElement expected{QString::fromLatin1(name)};
            const auto piece = NewRandomPiece();
            EXPECT_EQ(piece->GetImage()->Image(), expected.GetImage()->Image()) << c.Seed << " " << name;
            EXPECT_EQ(piece->OpenLeft, expected.OpenLeft);
            EXPECT_EQ(piece->OpenTop, expected.OpenTop);
            EXPECT_EQ(piece->OpenRight, expected.OpenRight);
            EXPECT_EQ(piece->OpenBottom, expected.OpenBottom);
        }
        EXPECT_EQ(ProgramRandom().State, c.StateAfter) << "seed " << c.Seed;
    }
}

TEST(GridElement, PieceNamesPutTheSideWordsInOrder)
{
    // The arguments run top, left, right, bottom, unlike TFlags, which starts with left. Here top
    // and bottom are open. One, three or no open sides give an empty name.
    EXPECT_EQ(PieceName(true, false, false, true), QStringLiteral("ELEMENT_TOP_BOTTOM"));
    EXPECT_EQ(PieceName(false, true, false, true), QStringLiteral("ELEMENT_LEFT_BOTTOM"));
    EXPECT_EQ(PieceName(true, true, false, false), QStringLiteral("ELEMENT_TOP_LEFT"));
    EXPECT_EQ(PieceName(true, true, true, true), QStringLiteral("ELEMENT_CROSS"));
    EXPECT_TRUE(PieceName(true, true, true, false).isEmpty());
    EXPECT_TRUE(PieceName(false, false, true, false).isEmpty());
    EXPECT_TRUE(PieceName(false, false, false, false).isEmpty());
}

TEST(GridElement, TurnAndExitForEveryEntry)
{
    struct Case {
        const char* Name;
        int Code;
        int Turn;
        int Exit;
    };
    // Codes are headings, clockwise: 1 right, 2 down, 3 left, 4 up. Adding Turn, with wraparound,
    // gives the new heading, and the exit is the side it meets: 1 left, 2 top, 3 right, 4 bottom.
    // For ELEMENT_RIGHT_BOTTOM entered with 4, 4 + 1 wraps to 1, right, which is side 3.
    const Case cases[] = {
        {"ELEMENT_TOP_LEFT", 1, -1, 2},     {"ELEMENT_TOP_LEFT", 2, 1, 1},
        {"ELEMENT_TOP_RIGHT", 3, 1, 2},     {"ELEMENT_TOP_RIGHT", 2, -1, 3},
        {"ELEMENT_LEFT_BOTTOM", 1, 1, 4},   {"ELEMENT_LEFT_BOTTOM", 4, -1, 1},
        {"ELEMENT_RIGHT_BOTTOM", 3, -1, 4}, {"ELEMENT_RIGHT_BOTTOM", 4, 1, 3},
        {"ELEMENT_LEFT_RIGHT", 1, 0, 3},    {"ELEMENT_LEFT_RIGHT", 3, 0, 1},
        {"ELEMENT_TOP_BOTTOM", 2, 0, 4},    {"ELEMENT_TOP_BOTTOM", 4, 0, 2},
        {"ELEMENT_CROSS", 1, 0, 3},         {"ELEMENT_CROSS", 2, 0, 4},
        {"ELEMENT_CROSS", 3, 0, 1},         {"ELEMENT_CROSS", 4, 0, 2},
        {"START_RIGHT", 1, 0, 3},           {"START_TOP", 4, 0, 2},
        {"END_TOP", 2, 0, 4},               {"START_LEFT", 2, 0, 4},
    };
    Recorder recorder;
    for (const Case& c : cases) {
        const TGridElement e{QString::fromLatin1(c.Name)};
        EXPECT_EQ(e.Turn(c.Code), c.Turn) << c.Name << " " << c.Code;
        EXPECT_EQ(e.ExitSide(c.Code), c.Exit) << c.Name << " " << c.Code;
    }
    // A piece with one opening never tests its openings.
    EXPECT_TRUE(recorder.Messages.empty());
}

TEST(GridElement, NoWayOnShowsTheMessageAndGoesStraight)
{
    // A two-opening piece always finds its other opening; only a code
    // outside 1..4, or a cell without openings, has no way on.
    Recorder recorder;
    const TGridElement bend{QStringLiteral("ELEMENT_TOP_LEFT")};
    // Heading 3 leaves by the left side, which is open, so the bend answers straight on without a
    // message even though the right side is closed.
    EXPECT_EQ(bend.Turn(3), 0);
    EXPECT_EQ(bend.Turn(2), 1);
    EXPECT_TRUE(recorder.Messages.empty());
    EXPECT_EQ(bend.Turn(0), 0);
    // A heading outside 1..4 has no exit side, hence 0, while the obstacle below falls back to
    // straight on: down leaves by side 4.
    EXPECT_EQ(bend.ExitSide(7), 0);
    EXPECT_EQ(NewEmptyCell()->Turn(DirRight), 0);
    EXPECT_EQ(NewObstacle()->ExitSide(DirDown), 4);
    ASSERT_EQ(recorder.Messages.size(), 4u);
    for (const QString& m : recorder.Messages)
        EXPECT_EQ(m, QStringLiteral("Błędny kierunek wpływania wody!"));
}

TEST(GridElement, WaterFillsLineByLine)
{
    struct Case {
        const char* Name;
        int Code;
        std::vector<TLine> Lines;  // the line each step makes wet, in order
        // 0 skips the count for sources and drains, whose lines do not all change twelve pixels:
        // their total of 84 is spread over eight or ten steps.
        int ChangedPerLine;        // channel pixels on each line
        int Exit;
    };
    // A bend wets the corner together with the entry channel: Columns(0, 30) is 31 lines and
    // Rows(18, 0) another 19, 50 steps in all. START_TOP flows outwards, from row 7 to row 0.
    const Case cases[] = {
        {"ELEMENT_TOP_LEFT", 1, Join(Columns(0, 30), Rows(18, 0)), 12, 2},
        {"ELEMENT_TOP_LEFT", 2, Join(Rows(0, 30), Columns(18, 0)), 12, 1},
        {"ELEMENT_LEFT_RIGHT", 3, Columns(49, 0), 12, 1},
        {"ELEMENT_RIGHT_BOTTOM", 4, Join(Rows(49, 19), Columns(31, 49)), 12, 3},
        {"ELEMENT_TOP_BOTTOM", 2, Rows(0, 49), 12, 4},
        {"END_TOP", 2, Rows(0, 9), 0, 4},
        {"START_RIGHT", 1, Columns(42, 49), 0, 3},
        {"START_TOP", 4, Rows(7, 0), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " code " + std::to_string(c.Code));
        TGridElement e{QString::fromLatin1(c.Name)};
        // QImage shares its pixels until one side writes, so this copy stays dry while the element
        // is filled.
        const QImage dry = e.GetImage()->Image();
        for (size_t step = 0; step < c.Lines.size(); ++step) {
            // Together with the check after the loop this fixes the number of steps: not full
            // before the last line, full after it.
            ASSERT_FALSE(e.IsFull()) << "step " << step;
            e.FillStep(c.Code);
            EXPECT_FALSE(e.GetReplaceable());
            ASSERT_TRUE(LineIsWet(e, c.Lines[step])) << "step " << step;
            if (c.ChangedPerLine) {
                // The count is cumulative, so wetting channel pixels beyond the current line fails
                // at once: after step 30 it must be 12 * 31 = 372.
                ASSERT_EQ(ChangedPixels(e, dry), c.ChangedPerLine * int(step + 1)) << "step " << step;
            }
        }
        EXPECT_TRUE(e.IsFull());
        EXPECT_EQ(e.GetPassCount(), 1);
        EXPECT_EQ(e.ExitSide(c.Code), c.Exit);
    }
}

TEST(GridElement, StubsOfSourcesAndDrainsTakeTheWater)
{
    for (const char* name : {"START_RIGHT", "START_BOTTOM", "END_LEFT", "END_TOP"}) {
        TGridElement e{QString::fromLatin1(name)};
        const QImage dry = e.GetImage()->Image();
        // A source flows towards its opening and a drain away from it, so START_RIGHT and END_LEFT
        // both take heading 1, START_BOTTOM and END_TOP heading 2.
        const int code = e.OpenRight ? 1 : e.OpenBottom ? 2 : e.OpenLeft ? 1 : 2;
        while (!e.IsFull())
            e.FillStep(code);
        EXPECT_EQ(ChangedPixels(e, dry), 7 * 12) << name;
    }
}

TEST(GridElement, CrossTakesASecondPassThroughItsOtherChannel)
{
    TGridElement cross{QStringLiteral("ELEMENT_CROSS")};
    const QImage dry = cross.GetImage()->Image();
    for (int i = 0; i < 50; ++i)
        cross.FillStep(DirRight);
    ASSERT_EQ(cross.GetPassCount(), 1);
    const int horizontal = ChangedPixels(cross, dry);
    EXPECT_EQ(horizontal, 600);

    // A new heading on a full cross starts a second pass: the position restarts and this step
    // already wets row 0, so the loop below runs from 1 and adds the other 49.
    cross.FillStep(DirDown);
    EXPECT_EQ(cross.FillPos, 1);
    EXPECT_EQ(cross.EntryDir, DirDown);
    EXPECT_FALSE(cross.IsFull());
    for (int i = 1; i < 50; ++i) {
        ASSERT_TRUE(LineIsWet(cross, {false, i - 1}));
        cross.FillStep(DirDown);
    }
    EXPECT_EQ(cross.GetPassCount(), 2);
    // The two channels of 600 pixels share a 12 x 12 square that is already wet from the first
    // pass: 600 + 600 - 144 = 1056.
    EXPECT_EQ(ChangedPixels(cross, dry), 1056);
    EXPECT_EQ(cross.GetImage()->Image(), cross.WaterImage->Image());
}

TEST(GridElement, FillPositionOutsideTheRangeChangesNothing)
{
    TGridElement e{QStringLiteral("ELEMENT_LEFT_RIGHT")};
    const QImage dry = e.GetImage()->Image();
    // Set beforehand so that the step brings no change of heading, which restarted the position in
    // the cross test. The positions tried lie just outside 0..50; 50 itself is legal and means
    // full.
    e.EntryDir = DirRight;
    for (int position : {-1, 51}) {
        e.FillPos = position;
        e.FillStep(DirRight);
        EXPECT_EQ(e.FillPos, position);
        EXPECT_TRUE(e.GetReplaceable());
        EXPECT_EQ(e.GetPassCount(), 0);
        EXPECT_EQ(e.GetImage()->Image(), dry);
    }
}
