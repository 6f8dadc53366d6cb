// A fault inside one of the game's handlers is reported in the error box
// where the handler was called, and the toolkit around it goes on
// undisturbed (in the sanitizer build: without leaking what its frames held
// when the fault passed through them).
#include "formfixture.h"

#include <QApplication>

using HandlerFaults = FormFixture;

namespace {

bool OneError(const std::vector<std::pair<TMessageKind, QString>>& messages)
{
    return messages.size() == 1 && messages[0].first == TMessageKind::Error && !messages[0].second.isEmpty();
}

}  // namespace

TEST_F(HandlerFaults, FaultInADropEndsTheDragAndIsReported)
{
    Key(Qt::Key_F2);
    ClearBoard();
    Form->RedrawAll();
    Press(Handle());
    Move(CellCentre(6, 4));
    ASSERT_TRUE(Form->DragHover);
    Form->Board.at(6).clear();  // a column the drop will not find
    Release(CellCentre(6, 4));
    EXPECT_TRUE(OneError(Messages));
    EXPECT_FALSE(Form->Dragging());
    EXPECT_FALSE(Form->DragHover);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The window takes the next drag as usual.
    Form->Board.at(6).resize(10);
    for (auto& cell : Form->Board.at(6))
        cell = NewEmptyCell();
    const TGridElement* head = Form->Queue[0].get();
    DragHeadTo(CellCentre(6, 4));
    EXPECT_EQ(Form->Board.at(6).at(4).get(), head);
    EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(HandlerFaults, FaultInATimerTickIsReportedAndTheTimerGoesOn)
{
    Key(Qt::Key_F2);
    ClearBoard();
    LaySource("START_RIGHT", 2, 2);
    Form->Board.at(2).clear();  // the water front's own column is gone
    Form->Timer1->setInterval(1);
    Form->Timer1->blockSignals(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Messages.empty(); }, 5000));
    Form->Timer1->blockSignals(true);
    EXPECT_EQ(Messages.front().first, TMessageKind::Error);
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_TRUE(Form->Timer1->isActive());

    Form->Board.at(2).resize(10);
    for (auto& cell : Form->Board.at(2))
        cell = NewEmptyCell();
    LaySource("START_RIGHT", 2, 2);
    Messages.clear();
    Form->Timer1Timer(Form->Timer1);
    EXPECT_TRUE(Messages.empty());
}
