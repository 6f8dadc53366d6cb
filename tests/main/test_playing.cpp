// Playing through the window: a new game drawn from the keyboard, the
// queue column, and laying pieces by dragging the head of the queue onto
// the board.  The rules behind them have tests of their own.
#include "formfixture.h"

#include <functional>

using NewGame = FormFixture;

TEST_F(NewGame, F2DealsTheBoardTheGeneratorGives)
{
    // The window plays the rules with the program's generator: a board
    // dealt by the rules from the same state is the one it shows.
    for (const std::uint32_t seed : {0u, 7u, 2026u, 99991u, 4294967295u}) {
        SCOPED_TRACE(seed);
        Random.Seed(seed);
        TRandomGenerator twin(seed);
        TGame expected(twin);
        expected.NewGame(TLevel::Beginner);
        Key(Qt::Key_F2);
        EXPECT_EQ(Random.GetState(), twin.GetState());
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row) {
                ASSERT_EQ(Kind(Cell(column, row)), Kind(expected.Board().At({column, row})));
                const TRect r = TFrame::CellRect(column, row);
                ASSERT_EQ(BackImage().copy(r.ToQRect()), DryPicture(Cell(column, row)));
            }
        for (size_t i = 0; i < TQueue::Length; ++i)
            EXPECT_EQ(Form->Queue().At(i).GetName(), expected.Queue().At(i).GetName());
        EXPECT_EQ(ShownImage(), BackImage());
    }
}

TEST_F(NewGame, QueueColumnIsDrawnHeadAtTheBottom)
{
    Key(Qt::Key_F2);
    const auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        const QImage back = BackImage();
        for (int position = 0; position < 5; ++position) {
            const TRect slot = TFrame::QueueSlot(position);
            EXPECT_EQ(back.copy(slot.ToQRect()), DryPicture(Form->Queue().At(size_t(position)))) << position;
        }
        // The red frame: four pixels around the head slot.
        for (const QPoint p : {QPoint(18, 224), QPoint(75, 281), QPoint(21, 250), QPoint(72, 227), QPoint(50, 278)})
            EXPECT_EQ(Back(p.x(), p.y()), clRed) << p.x() << "," << p.y();
        // Between the slots the backdrop shows.
        const TColor backdrop = RGBColor(0, 140, 157);
        for (const QPoint p : {QPoint(47, 223), QPoint(47, 60), QPoint(20, 100), QPoint(74, 100), QPoint(47, 283)})
            EXPECT_EQ(Back(p.x(), p.y()), backdrop) << p.x() << "," << p.y();
        EXPECT_EQ(ShownImage(), back);
    };
    EXPECT_EQ(TFrame::QueueSlot(4), Rect(22, 8, 72, 58));
    check("after a new game");
    // After a drop every piece moves down a slot and a new one fills the top.
    DragHeadTo(EmptyCellCentre());
    check("after a drop");
}

using Placing = FormFixture;

namespace {

// Where every element of the board and the queue is, to see that nothing
// was laid, taken or made.
std::vector<const TGridElement*> Elements(const TMainForm& form)
{
    std::vector<const TGridElement*> all;
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row)
            all.push_back(&form.Board().At({column, row}));
    for (size_t i = 0; i < form.Queue().Size(); ++i)
        all.push_back(&form.Queue().At(i));
    return all;
}

}  // namespace

TEST_F(Placing, DropOnEmptyGroundLaysTheHeadAndMovesTheQueueOn)
{
    StartOn({});
    struct Case {
        QPoint At;
        int Column, Row;
    };
    const Case cases[] = {{QPoint(97, 3), 0, 0}, {QPoint(796, 502), 13, 9}, {CellCentre(6, 4), 6, 4},
                          {QPoint(146, 52), 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.At.x()) + "," + std::to_string(c.At.y()));
        const TGridElement* head = &Form->Queue().At(0);
        const TGridElement* second = &Form->Queue().At(1);
        DragHeadTo(c.At);
        EXPECT_EQ(&Cell(c.Column, c.Row), head);
        EXPECT_EQ(Form->Queue().Size(), 5u);
        EXPECT_EQ(&Form->Queue().At(0), second);
        const TRect r = TFrame::CellRect(c.Column, c.Row);
        EXPECT_EQ(BackImage().copy(r.ToQRect()), DryPicture(*head));
        EXPECT_EQ(ShownImage(), BackImage());
        EXPECT_FALSE(Seam->DragHover());
    }
    // Laying on ground is free; covering the first laid piece again cost 100.
    EXPECT_EQ(Form->Score(), -100);
}

TEST_F(Placing, RefusedDropsChangeNothing)
{
    StartOn({{{1, 1}, "BLOCK"}, {{3, 3}, "START_RIGHT"}, {{6, 6}, "END_LEFT"}, {{4, 3}, "ELEMENT_LEFT_RIGHT"}});
    // The water runs through the source into the pipe beside it.
    while (Cell(4, 3).GetReplaceable())
        Tick();
    ASSERT_EQ(Form->Score(), 100);

    const QPoint targets[] = {CellCentre(1, 1), CellCentre(3, 3), CellCentre(6, 6), CellCentre(4, 3),
                              QPoint(797, 200), QPoint(300, 503), QPoint(47, 100), QPoint(47, 253),
                              QPoint(50, 400), QPoint(400, 515), QPoint(96, 3), QPoint(97, 2)};
    for (const QPoint at : targets) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        const std::vector<const TGridElement*> before = Elements(*Form);
        const QImage back = BackImage();
        DragHeadTo(at);
        EXPECT_EQ(Elements(*Form), before);
        EXPECT_EQ(Form->Score(), 100);
        EXPECT_EQ(BackImage(), back);
        EXPECT_EQ(ShownImage(), back);
        EXPECT_FALSE(Seam->DragHover());
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(Placing, PreviewFollowsThePointerAndNeverTouchesTheBackBuffer)
{
    Key(Qt::Key_F2);
    const QImage back = BackImage();
    const QImage head = DryPicture(Form->Queue().At(0));
    Press(Handle());
    Move(QPoint(100, 10));
    ASSERT_TRUE(Seam->DragHover());
    EXPECT_EQ(Seam->Hover(), QPoint(100, 10));
    EXPECT_EQ(BackImage(), back);
    // The square covers columns 75..124 and rows -15..34, cut at the top;
    // everything else is the back buffer.
    QImage expected = back;
    for (int y = 0; y < 35; ++y)
        for (int x = 75; x < 125; ++x)
            expected.setPixel(x, y, head.pixel(x - 75, y + 15));
    EXPECT_EQ(ShownImage(), expected);

    // Pixel by pixel, not by cells; the old place shows the back buffer again.
    Move(QPoint(333, 222));
    expected = back;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            expected.setPixel(308 + x, 197 + y, head.pixel(x, y));
    EXPECT_EQ(ShownImage(), expected);

    // Off the board the plain frame shows.
    Move(QPoint(50, 400));
    EXPECT_FALSE(Seam->DragHover());
    EXPECT_EQ(ShownImage(), BackImage());
    Release(QPoint(50, 400));
}

TEST_F(Placing, CancelledDragsLayNothing)
{
    StartOn({});
    const TGridElement* before = &Form->Queue().At(0);

    Press(Handle());
    Move(CellCentre(5, 5));
    ASSERT_TRUE(Seam->DragHover());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->Dragging());
    EXPECT_FALSE(Seam->DragHover());
    EXPECT_EQ(ShownImage(), BackImage());
    Move(CellCentre(5, 6));
    Release(CellCentre(5, 6));
    EXPECT_EQ(&Form->Queue().At(0), before);
    EXPECT_TRUE(Cell(5, 6).GetBare());

    Press(Handle());
    Move(CellCentre(5, 5));
    Press(CellCentre(5, 5), Qt::RightButton);
    EXPECT_FALSE(Form->Dragging());
    Release(CellCentre(5, 5), Qt::RightButton);
    Release(CellCentre(5, 5));
    EXPECT_EQ(&Form->Queue().At(0), before);
    EXPECT_TRUE(Cell(5, 5).GetBare());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(Placing, NothingIsPickedUpWithoutARunningGame)
{
    for (const bool paused : {false, true}) {
        if (paused) {
            Key(Qt::Key_F2);
            Key(Qt::Key_F3);
        }
        Move(Handle());
        EXPECT_EQ(Image1()->cursor().shape(), Qt::ArrowCursor);
        const QImage back = BackImage();
        Press(Handle());
        EXPECT_FALSE(Form->Dragging());
        Move(CellCentre(3, 3));
        EXPECT_FALSE(Seam->DragHover());
        Release(CellCentre(3, 3));
        EXPECT_EQ(ShownImage(), back);
    }
    Key(Qt::Key_F3);
    Move(Handle() + QPoint(1, 1));
    EXPECT_EQ(Image1()->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(Placing, CursorsTellWhereADropWouldGo)
{
    Key(Qt::Key_F2);
    Move(Handle());
    EXPECT_EQ(Image1()->cursor().shape(), Qt::SizeAllCursor);
    Press(Handle());
    Move(CellCentre(2, 2));
    EXPECT_EQ(Image1()->cursor().shape(), Qt::DragMoveCursor);
    Move(QPoint(50, 400));
    EXPECT_EQ(Image1()->cursor().shape(), Qt::ForbiddenCursor);
    Release(QPoint(50, 400));
    EXPECT_EQ(Image1()->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(Placing, ADragDoesNotOutliveTheGameStateItBeganIn)
{
    struct Case {
        const char* What;
        std::function<void(FormFixture&)> Interrupt;
    };
    const Case cases[] = {
        {"message box", [](FormFixture&) { ShowMessage(QStringLiteral("…")); }},
        {"pause", [](FormFixture& f) { f.Form->Pauza1Click(nullptr); }},
        {"new game", [](FormFixture& f) { f.Form->Nowagra1Click(nullptr); }},
        {"end of the game", [](FormFixture& f) { f.TickUntilEnd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        StartOn({{{0, 5}, "START_LEFT"}});
        const TGridElement* head = &Form->Queue().At(0);
        Press(Handle());
        Move(CellCentre(7, 7));
        ASSERT_TRUE(Form->Dragging());
        c.Interrupt(*this);
        EXPECT_FALSE(Form->Dragging());
        EXPECT_FALSE(Seam->DragHover());
        EXPECT_EQ(ShownImage(), BackImage());
        Release(CellCentre(7, 7));
        if (Form->GameState() != TGameState::NoGame && std::string(c.What) != "new game") {
            EXPECT_EQ(&Form->Queue().At(0), head);
        }
        EXPECT_FALSE(!Cell(7, 7).GetBare() && Cell(7, 7).GetReplaceable()) << "a piece was laid";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

TEST_F(Placing, WaterKeepsFlowingUnderAHeldPiece)
{
    StartOn({{{4, 4}, "START_RIGHT"}});
    Press(Handle());
    Move(CellCentre(4, 5));
    const QImage head = DryPicture(Form->Queue().At(0));
    for (int i = 0; i < 8; ++i)
        Tick();
    EXPECT_TRUE(Seam->DragHover());
    // The source's stub, above the preview, now shows water; the preview
    // is still drawn over the new frame.
    const TRect source = TFrame::CellRect(4, 4);
    const QImage water = WetPicture(Cell(4, 4));
    EXPECT_EQ(BackImage().copy(source.ToQRect()), water);
    EXPECT_EQ(Shown(source.Left + 47, source.Top + 20), FromPixel(water.pixel(47, 20)));
    const QPoint centre = CellCentre(4, 5);
    EXPECT_EQ(Shown(centre.x(), centre.y()), FromPixel(head.pixel(25, 25)));
    Release(CellCentre(4, 5));
    EXPECT_FALSE(Cell(4, 5).GetBare());
}
