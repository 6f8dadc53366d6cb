// Playing: a new game's board and queue, and laying pieces by dragging the
// head of the queue onto the board.
#include "formfixture.h"

#include "platform/resources.h"

#include <QCursor>

#include <functional>

#include <map>
#include <set>

namespace {

// Drives the game form through the shared fixture with key presses, mouse events and direct
// handler calls, then checks the board, the queue, the back buffer and the image shown on screen.
// The NewGame tests seed the generator, start a game and check what it drew; most Placing tests
// clear that random board first, then drag from the head slot and release somewhere. Seeding has
// to come before the new game, because starting one is what makes the draws. Cells changed
// directly on the board need RedrawAll before images are compared.
struct TPlace {
    int Column, Row;
    // Orders by column, then row, which is what lets a place serve as a key of the Layout map.
    bool operator<(const TPlace& o) const { return std::tie(Column, Row) < std::tie(o.Column, o.Row); }
};

// What a cell holds, as a name: a piece's picture name, "EMPTY" or "BLOCK".
QString Kind(const TGridElement& e)
{
    // Bare covers both ground and obstacles; whether the cell may be replaced tells them apart.
    if (e.GetBare())
        return e.GetReplaceable() ? QStringLiteral("EMPTY") : QStringLiteral("BLOCK");
    static const char* names[] = {"START_LEFT", "START_TOP", "START_RIGHT", "START_BOTTOM", "END_LEFT",
                                  "END_TOP", "END_RIGHT", "END_BOTTOM", "ELEMENT_TOP_LEFT", "ELEMENT_TOP_RIGHT",
                                  "ELEMENT_TOP_BOTTOM", "ELEMENT_LEFT_RIGHT", "ELEMENT_LEFT_BOTTOM",
                                  "ELEMENT_RIGHT_BOTTOM", "ELEMENT_CROSS"};
    // Recognises a piece by its source and drain flags and its four openings, comparing it with a
    // probe built from each name. No stored name is read, so a piece whose openings don't suit its
    // kind is reported as another piece or as "?".
    for (const char* name : names) {
        const TGridElement probe{QString::fromLatin1(name)};
        if (probe.IsStart == e.IsStart && probe.IsEnd == e.IsEnd && probe.OpenLeft == e.OpenLeft &&
            probe.OpenTop == e.OpenTop && probe.OpenRight == e.OpenRight && probe.OpenBottom == e.OpenBottom)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("?");
}

bool Orthogonal(TPlace a, TPlace b)
{
    // Counts a cell as touching itself (distance 0) and its four side neighbours (distance 1).
    // Diagonal neighbours don't count: (3, 3) and (4, 4) are 2 apart.
    return std::abs(a.Column - b.Column) + std::abs(a.Row - b.Row) <= 1;
}


}  // namespace

using NewGame = FormFixture;

TEST_F(NewGame, SeededBoardsAndQueuesFollowTheDrawOrder)
{
    // Worked out by hand from the generator's sequence, in the order of
    // draws: source column, row and side; drain attempts and side; the
    // number of obstacle attempts and their places; then the queue.
    struct Case {
        std::uint32_t Seed;
        std::map<TPlace, const char*> Layout;  // everything that is not empty ground
        std::vector<const char*> Queue;        // head first
        // The generator's state once the game is set up. It catches a draw added or dropped even
        // where the board and queue still come out the same.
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
        Randomize(c.Seed);
        Key(Qt::Key_F2);
        EXPECT_EQ(ProgramRandom().State, c.StateAfter);
        for (int column = 0; column < 14; ++column)
            for (int row = 0; row < 10; ++row) {
                // A place missing from Layout must be empty ground, so an obstacle too many fails
                // just as a missing one does. All 140 cells are compared.
                const auto it = c.Layout.find({column, row});
                EXPECT_EQ(Kind(Cell(column, row)), QString::fromLatin1(it == c.Layout.end() ? "EMPTY" : it->second))
                    << column << "," << row;
            }
        // Asserted, not just expected, because the loop below indexes five entries.
        ASSERT_EQ(Form->Queue.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Kind(*Form->Queue[i]), QString::fromLatin1(c.Queue[i])) << "queue " << i;
    }
}

TEST_F(NewGame, GenerationRulesHoldForManySeeds)
{
    // Gathers the obstacle counts over all seeds, so that the end of the test can check that the
    // whole range is reached and not merely respected.
    std::set<int> obstacleCounts;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Randomize(seed * 7919u);
        Form->Nowagra1Click(nullptr);
        ASSERT_EQ(Form->GameState, 1);
        ASSERT_EQ(Form->Score, 0);
        ASSERT_EQ(Form->Queue.size(), 5u);
        std::vector<TPlace> sources, drains, obstacles;
        for (int column = 0; column < 14; ++column)
            for (int row = 0; row < 10; ++row) {
                const TGridElement& e = Cell(column, row);
                if (e.IsStart)
                    sources.push_back({column, row});
                else if (e.IsEnd)
                    drains.push_back({column, row});
                else if (e.GetBare() && !e.GetReplaceable())
                    obstacles.push_back({column, row});
                else
                    ASSERT_TRUE(e.GetBare()) << "a piece on a new board";
            }
        ASSERT_EQ(sources.size(), 1u);
        ASSERT_EQ(drains.size(), 1u);
        const TPlace s = sources[0], d = drains[0];
        // Source and drain keep one cell away from the border of the 14 by 10 board. Whichever
        // side they open to, the cell in front of the opening is therefore on the board.
        for (const TPlace p : {s, d}) {
            EXPECT_GE(p.Column, 1);
            EXPECT_LE(p.Column, 12);
            EXPECT_GE(p.Row, 1);
            EXPECT_LE(p.Row, 8);
        }
        // Rules out the same cell as well as side by side, since Orthogonal is true at distance 0.
        EXPECT_FALSE(Orthogonal(s, d));
        EXPECT_LE(obstacles.size(), 5u);
        obstacleCounts.insert(int(obstacles.size()));
        // Together with the margin above, this leaves the cell in front of the source's and the
        // drain's opening free for a piece.
        for (const TPlace o : obstacles)
            EXPECT_FALSE(Orthogonal(o, s) || Orthogonal(o, d));

        // The water front stands on the source and heads out of its opening.
        const TGridElement& source = Cell(s.Column, s.Row);
        EXPECT_EQ(Form->WaterCol, s.Column);
        EXPECT_EQ(Form->WaterRow, s.Row);
        // Takes the first open side in the order left, top, right; a source with none of these
        // must open downwards.
        const int expected = source.OpenLeft ? DirLeft : source.OpenTop ? DirUp : source.OpenRight ? DirRight : DirDown;
        EXPECT_EQ(Form->WaterDir, expected);
    }
    // The set is sorted, so its ends are the smallest and largest counts. Both extremes must turn
    // up among the 300 boards, which makes this depend on the seeds used: fewer or different seeds
    // may miss one.
    EXPECT_EQ(*obstacleCounts.begin(), 0);
    EXPECT_EQ(*obstacleCounts.rbegin(), 5);
}

TEST_F(NewGame, RestartDestroysTheOldBoardAndQueue)
{
    Key(Qt::Key_F2);
    // A score that play did not produce, so the later check for 0 proves that the restart resets
    // it.
    Form->Score = 700;
    // The restart is made from a paused game, the case where the timer and the state have to be
    // brought back as well.
    Key(Qt::Key_F3);
    ASSERT_EQ(Form->GameState, 2);
    std::set<const TGridElement*> old;
    for (const auto& column : Form->Board)
        for (const auto& cell : column)
            old.insert(cell.get());
    for (const auto& piece : Form->Queue)
        old.insert(piece.get());

    Key(Qt::Key_F2);
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_TRUE(Form->Timer1->isActive());
    EXPECT_EQ(Form->Score, 0);
    EXPECT_EQ(Form->StartDelay, 25.0);
    // Addresses may be reused, but every element was made anew: none of the
    // new ones has been filled, and the queue is full again.
    ASSERT_EQ(Form->Queue.size(), 5u);
    for (const auto& column : Form->Board)
        for (const auto& cell : column)
            EXPECT_EQ(cell->GetPassCount(), 0);
}

TEST_F(NewGame, QueueColumnIsDrawnHeadAtTheBottom)
{
    Key(Qt::Key_F2);
    const QImage back = BackImage();
    for (int position = 0; position < 5; ++position) {
        const TRect slot = TMainForm::QueueSlot(position);
        EXPECT_EQ(back.copy(slot.ToQRect()), Form->Queue[size_t(position)]->GetImage()->Image()) << position;
    }
    // Pins the top slot to fixed coordinates. The loop above asks QueueSlot where to look, so it
    // would not notice the whole column being moved.
    EXPECT_EQ(TMainForm::QueueSlot(4), Rect(22, 8, 72, 58));
    // The red frame: four pixels around the head slot.
    for (const QPoint p : {QPoint(18, 224), QPoint(75, 281), QPoint(21, 250), QPoint(72, 227), QPoint(50, 278)})
        EXPECT_EQ(Back(p.x(), p.y()), clRed) << p.x() << "," << p.y();
    // Between the slots the backdrop shows.
    const TColor backdrop = RGBColor(0, 140, 157);
    // These points hug the drawn parts: y 223 is one pixel above the frame's top edge at 224, y
    // 283 lies just under its bottom edge at 281, and x 20 and 74 lie either side of a 50 pixel
    // slot spanning 22 to 71.
    for (const QPoint p : {QPoint(47, 223), QPoint(47, 60), QPoint(20, 100), QPoint(74, 100), QPoint(47, 283)})
        EXPECT_EQ(Back(p.x(), p.y()), backdrop) << p.x() << "," << p.y();
}

using Placing = FormFixture;

TEST_F(Placing, DropOnEmptyGroundLaysTheHeadAndMovesTheQueueOn)
{
    Key(Qt::Key_F2);
    // Without this, a random source, drain or obstacle could stand on a target cell and refuse the
    // drop.
    ClearBoard();
    std::vector<const TGridElement*> before;
    for (const auto& piece : Form->Queue)
        before.push_back(piece.get());

    struct Case {
        QPoint At;
        int Column, Row;
    };
    // Cells are 50 pixels wide and start at (97, 3), so these are edge pixels: (796 - 97) / 50
    // gives column 13 and (502 - 3) / 50 gives row 9, the last pixel of the board. (146, 52) is
    // the last pixel of cell 0, 0, which the first case has already filled.
    const Case cases[] = {{QPoint(97, 3), 0, 0}, {QPoint(796, 502), 13, 9}, {CellCentre(6, 4), 6, 4},
                          {QPoint(146, 52), 0, 0}};
    for (const Case& c : cases) {
        const TGridElement* head = Form->Queue[0].get();
        const TGridElement* second = Form->Queue[1].get();
        DragHeadTo(c.At);
        // Compares addresses: the very object at the head of the queue must move to the board, not
        // a copy of it. It stays alive there, so its picture can still be read below.
        EXPECT_EQ(Form->Board[size_t(c.Column)][size_t(c.Row)].get(), head) << c.At.x() << "," << c.At.y();
        EXPECT_EQ(Form->Queue.size(), 5u);
        EXPECT_EQ(Form->Queue[0].get(), second);
        const TRect r = TMainForm::CellRect(c.Column, c.Row);
        EXPECT_EQ(BackImage().copy(r.ToQRect()), head->GetImage()->Image());
        EXPECT_EQ(ShownImage(), BackImage());
        EXPECT_FALSE(Form->DragHover);
    }
    // Laying on ground is free; covering the first laid piece again cost 100.
    EXPECT_EQ(Form->Score, -100);
}

TEST_F(Placing, CoveringDryPiecesCostsEachTime)
{
    Key(Qt::Key_F2);
    ClearBoard();
    // The first piece lands on bare ground and is free; the other three each cover a dry piece at
    // 100 points, giving -300. The score is allowed to go below zero.
    for (int i = 0; i < 4; ++i)
        DragHeadTo(CellCentre(2, 2));
    EXPECT_EQ(Form->Score, -300);
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Zdobyte punkty: -300                Poziom: początkujący"));
}

TEST_F(Placing, RefusedDropsChangeNothing)
{
    Key(Qt::Key_F2);
    ClearBoard();
    Form->Board.at(1).at(1) = NewObstacle();
    LaySource("START_RIGHT", 3, 3);
    Lay("END_LEFT", 6, 6);
    Lay("ELEMENT_LEFT_RIGHT", 4, 3);
    // One step of water is enough to make the piece refuse being covered, unlike the dry pieces in
    // the test above.
    Cell(4, 3).FillStep(DirRight);  // the water has entered it
    // The cells were set behind the form's back, so the buffer is brought up to date before it
    // serves as the reference image.
    Form->RedrawAll();

    // Four occupied cells, then points off the board. (797, 200), (300, 503), (96, 3) and (97, 2)
    // each miss the board by one pixel, on the right, bottom, left and top; (47, 253) is the head
    // slot itself.
    const QPoint targets[] = {CellCentre(1, 1), CellCentre(3, 3), CellCentre(6, 6), CellCentre(4, 3),
                              QPoint(797, 200), QPoint(300, 503), QPoint(47, 100), QPoint(47, 253),
                              QPoint(50, 400), QPoint(400, 515), QPoint(96, 3), QPoint(97, 2)};
    for (const QPoint at : targets) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        // Addresses are noted afresh for each target, so a piece that was swapped, moved or made
        // anew shows up even if it looks the same.
        std::vector<const TGridElement*> queue, board;
        for (const auto& piece : Form->Queue)
            queue.push_back(piece.get());
        for (const auto& column : Form->Board)
            for (const auto& cell : column)
                board.push_back(cell.get());
        const QImage back = BackImage();
        DragHeadTo(at);
        std::vector<const TGridElement*> queueAfter, boardAfter;
        for (const auto& piece : Form->Queue)
            queueAfter.push_back(piece.get());
        for (const auto& column : Form->Board)
            for (const auto& cell : column)
                boardAfter.push_back(cell.get());
        EXPECT_EQ(queueAfter, queue);
        EXPECT_EQ(boardAfter, board);
        EXPECT_EQ(Form->Score, 0);
        EXPECT_EQ(BackImage(), back);
        EXPECT_EQ(ShownImage(), back);
        EXPECT_FALSE(Form->DragHover);
    }
    // A refused drop is silent: no message box tells the player about it.
    EXPECT_TRUE(Messages.empty());
}

TEST_F(Placing, PreviewFollowsThePointerAndNeverTouchesTheBackBuffer)
{
    Key(Qt::Key_F2);
    const QImage back = BackImage();
    const QImage& head = Form->Queue[0]->GetImage()->Image();
    Press(Handle());
    Move(QPoint(100, 10));
    ASSERT_TRUE(Form->DragHover);
    // The hover point is the pointer itself. The picture's corner lies 25 pixels to the left and
    // above, here at (75, -15), so the shown pixel (75, 0) is pixel (0, 15) of the piece.
    EXPECT_EQ(Form->HoverX, 100);
    EXPECT_EQ(Form->HoverY, 10);
    EXPECT_EQ(BackImage(), back);
    // The square covers columns 75..124 and rows -15..34, cut at the top.
    for (const QPoint p : {QPoint(75, 0), QPoint(124, 34), QPoint(80, 5), QPoint(100, 10), QPoint(110, 30)})
        EXPECT_EQ(Shown(p.x(), p.y()), FromPixel(head.pixel(p.x() - 75, p.y() + 15))) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(74, 10), QPoint(125, 10), QPoint(100, 35)})
        EXPECT_EQ(Shown(p.x(), p.y()), FromPixel(back.pixel(p))) << p.x() << "," << p.y();
    // Checks what the widget really paints against the composed image. The conversion is needed
    // because QImage treats images of different formats as unequal.
    EXPECT_EQ(Form->Client->grab().toImage().convertToFormat(QImage::Format_RGB32), ShownImage());

    // Pixel by pixel, not by cells.
    Move(QPoint(333, 222));
    // The corner is at (333 - 25, 222 - 25), which is no cell's corner, so a preview snapped to
    // the grid would fail here. The opposite corner is 49 pixels further on each axis.
    EXPECT_EQ(Shown(308, 197), FromPixel(head.pixel(0, 0)));
    EXPECT_EQ(Shown(357, 246), FromPixel(head.pixel(49, 49)));
    // The place of the earlier preview must show the plain frame again, leaving no trail.
    EXPECT_EQ(Shown(100, 10), FromPixel(back.pixel(100, 10)));

    // Off the board the plain frame shows.
    Move(QPoint(50, 400));
    EXPECT_FALSE(Form->DragHover);
    EXPECT_EQ(ShownImage(), BackImage());
    Release(QPoint(50, 400));
}

TEST_F(Placing, CancelledDragsLayNothing)
{
    Key(Qt::Key_F2);
    ClearBoard();
    const auto before = Form->Queue[0].get();

    Press(Handle());
    Move(CellCentre(5, 5));
    ASSERT_TRUE(Form->DragHover);
    // The left button is still down at this point, so the move and release that follow reach a
    // form that no longer has a drag and must do nothing.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->Dragging());
    EXPECT_FALSE(Form->DragHover);
    EXPECT_EQ(ShownImage(), BackImage());
    Move(CellCentre(5, 6));
    Release(CellCentre(5, 6));
    EXPECT_EQ(Form->Queue[0].get(), before);
    EXPECT_TRUE(Cell(5, 6).GetBare());

    Press(Handle());
    Move(CellCentre(5, 5));
    // The right button cancels while the left one is held. Both releases are then sent, and
    // neither may lay the piece.
    Press(CellCentre(5, 5), Qt::RightButton);
    EXPECT_FALSE(Form->Dragging());
    Release(CellCentre(5, 5), Qt::RightButton);
    Release(CellCentre(5, 5));
    EXPECT_EQ(Form->Queue[0].get(), before);
    EXPECT_TRUE(Cell(5, 5).GetBare());
    // A grab left behind would keep sending mouse input to one widget after the drag is over.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(Placing, NothingIsPickedUpWithoutARunningGame)
{
    // The order matters: the first pass runs before any game has been started, and the second
    // starts one and pauses it.
    for (const bool paused : {false, true}) {
        if (paused) {
            Key(Qt::Key_F2);
            Key(Qt::Key_F3);
        }
        Move(Handle());
        EXPECT_EQ(Form->Image1->cursor().shape(), Qt::ArrowCursor);
        const QImage back = BackImage();
        Press(Handle());
        EXPECT_FALSE(Form->Dragging());
        Move(CellCentre(3, 3));
        EXPECT_FALSE(Form->DragHover);
        Release(CellCentre(3, 3));
        EXPECT_EQ(ShownImage(), back);
    }
    // A second F3 resumes the game, and the head can be picked up again.
    Key(Qt::Key_F3);
    Move(Handle() + QPoint(1, 1));
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(Placing, CursorsTellWhereADropWouldGo)
{
    Key(Qt::Key_F2);
    Move(Handle());
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::SizeAllCursor);
    Press(Handle());
    Move(CellCentre(2, 2));
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::DragMoveCursor);
    Move(QPoint(50, 400));
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::ForbiddenCursor);
    Release(QPoint(50, 400));
    EXPECT_EQ(Form->Image1->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(Placing, ADragDoesNotOutliveTheGameStateItBeganIn)
{
    struct Case {
        const char* What;
        // Gets the fixture as an argument, so the lambdas in the table need no captures.
        std::function<void(FormFixture&)> Interrupt;
    };
    const Case cases[] = {
        {"message box", [](FormFixture&) { ShowMessage(QStringLiteral("…")); }},
        {"pause", [](FormFixture& f) { f.Form->Pauza1Click(nullptr); }},
        {"new game", [](FormFixture& f) { f.Form->Nowagra1Click(nullptr); }},
        {"end of the game",
         [](FormFixture& f) {
             // The source opens to the left in column 0, so the water has nowhere to go but off
             // the board and the game ends soon.
             f.LaySource("START_LEFT", 0, 5);
             f.TickUntilEnd();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Starts afresh on each round, since the case before may have left the game paused or
        // over.
        Key(Qt::Key_F2);
        ClearBoard();
        const auto head = Form->Queue[0].get();
        Press(Handle());
        Move(CellCentre(7, 7));
        ASSERT_TRUE(Form->Dragging());
        c.Interrupt(*this);
        EXPECT_FALSE(Form->Dragging());
        EXPECT_FALSE(Form->DragHover);
        EXPECT_EQ(ShownImage(), BackImage());
        // The player lets go only after the interruption; this late release must not lay anything.
        Release(CellCentre(7, 7));
        // Only the message box and the pause leave the queue as it was. A new game makes another
        // queue, where the old address means nothing, and state 0 means the game has ended.
        if (Form->GameState != 0 && std::string(c.What) != "new game") {
            EXPECT_EQ(Form->Queue[0].get(), head);
        }
        // A new game may put a source, drain or obstacle on this cell, so empty ground can't be
        // demanded. The check looks for a cell that is both filled and replaceable, as a freshly
        // laid dry piece would be.
        EXPECT_FALSE(!Cell(7, 7).GetBare() && Cell(7, 7).GetReplaceable()) << "a piece was laid";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

TEST_F(Placing, WaterKeepsFlowingUnderAHeldPiece)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 4, 4);
    Form->RedrawAll();
    Press(Handle());
    Move(CellCentre(4, 5));
    const QImage head = Form->Queue[0]->GetImage()->Image();
    // Calls the timer's handler directly, so the test gets its eight ticks without waiting for
    // real time.
    for (int i = 0; i < 8; ++i)
        Form->Timer1Timer(Form->Timer1);
    EXPECT_TRUE(Form->DragHover);
    // The source's stub, above the preview, now shows water; the preview
    // is still drawn over the new frame.
    const TRect source = TMainForm::CellRect(4, 4);
    EXPECT_EQ(BackImage().copy(source.ToQRect()), Cell(4, 4).WaterImage->Image());
    // Pixel (47, 20) lies near the right edge of the source, on its open side. The preview,
    // centred on the cell below, doesn't reach it, so the new water must be visible on screen and
    // not only in the back buffer.
    EXPECT_EQ(Shown(source.Left + 47, source.Top + 20), FromPixel(Cell(4, 4).WaterImage->Image().pixel(47, 20)));
    const QPoint centre = CellCentre(4, 5);
    // The pointer sits on pixel (25, 25) of the held picture.
    EXPECT_EQ(Shown(centre.x(), centre.y()), FromPixel(head.pixel(25, 25)));
    // The redraws during the drag must not have ended it: the release still lays the piece.
    Release(CellCentre(4, 5));
    EXPECT_FALSE(Cell(4, 5).GetBare());
}
