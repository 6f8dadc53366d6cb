// The held piece and several mouse buttons: cases the fuzz runs found, each
// reduced to the few events that showed it.
#include "formfixture.h"
#include "qtwarnings.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

#include <functional>
#include <optional>

// A running game with the head piece held over cell (3, 3) of an empty
// board, and what a given-up drag must leave behind.
class DragButtons : public FormFixture {
public:
    QImage Back;
    const TGridElement* Head = nullptr;

    void HoldHeadOverTheBoard()
    {
        StartOn({});
        Back = BackImage();
        Head = &Form->Queue().At(0);
        Press(Handle());
        Move(CellCentre(3, 3));
        ASSERT_TRUE(Seam->DragHover());
    }

    void ExpectGivenUp()
    {
        EXPECT_FALSE(Form->Dragging());
        EXPECT_FALSE(Seam->DragHover());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(&Form->Queue().At(0), Head);
        EXPECT_TRUE(Cell(3, 3).GetBare());
        EXPECT_EQ(ShownImage(), Back);
        EXPECT_TRUE(Messages.empty());
    }
};


// The right button held on the handle gives the handle every press in the
// window; a left press on the board then must not pick up the head piece.
TEST_F(DragButtons, LeftPressAwayFromTheHandleWhileTheRightIsHeldOnIt)
{
    Key(Qt::Key_F2);
    const QPoint board = CellCentre(5, 5);
    Press(Handle(), Qt::RightButton);
    Press(board);
    EXPECT_FALSE(Form->Dragging());
    Move(CellCentre(6, 6));
    EXPECT_FALSE(Seam->DragHover());
    const TGridElement* head = &Form->Queue().At(0);
    Release(CellCentre(6, 6));
    Release(CellCentre(6, 6), Qt::RightButton);
    EXPECT_EQ(&Form->Queue().At(0), head);
    EXPECT_TRUE(Cell(6, 6).GetBare());

    // A left press on the handle itself still picks it up.
    Press(Handle(), Qt::RightButton);
    Press(Handle() + QPoint(10, 10));
    EXPECT_TRUE(Form->Dragging());
    Release(CellCentre(6, 6));
    Release(CellCentre(6, 6), Qt::RightButton);
    EXPECT_FALSE(Form->Dragging());
    EXPECT_TRUE(Messages.empty());
}

// A modal window makes the toolkit forget which widget took the right
// button; a piece picked up with the left button afterwards used to stay
// held after the left button came up, as its release went nowhere.
TEST_F(DragButtons, ReleaseAfterASideWindowWhileTheRightButtonIsHeld)
{
    struct Case {
        const char* Name;
        QPoint Release;
        bool Laid;
    };
    const Case cases[] = {
        {"on the board", CellCentre(7, 2), true},
        {"off the board", QPoint(40, 100), false},
        {"outside the window", QPoint(-40, 900), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOn({});
        Press(QPoint(300, 510), Qt::RightButton);
        OpenAndClose([this] { Item(QStringLiteral("O programie..."))->trigger(); });
        ASSERT_EQ(Form->GameState(), TGameState::Paused);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Key(Qt::Key_F3);
        ASSERT_EQ(Form->GameState(), TGameState::Running);

        const TGridElement* head = &Form->Queue().At(0);
        Press(Handle());
        ASSERT_TRUE(Form->Dragging());
        // Events outside the window make the test library warn, on purpose.
        std::optional<TExpectedQtWarnings> outside;
        if (!Form->rect().contains(Client()->mapTo(Form.get(), c.Release)))
            outside.emplace();
        Move(c.Release);
        Release(c.Release);
        EXPECT_FALSE(Form->Dragging());
        EXPECT_FALSE(Seam->DragHover());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(&Cell(7, 2) == head, c.Laid);
        Release(c.Release, Qt::RightButton);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        if (outside) {
            EXPECT_EQ(outside->Messages.size(), 3);
            for (const QString& message : outside->Messages)
                EXPECT_TRUE(message.contains(QStringLiteral("outside target window"))) << message.toStdString();
            outside.reset();
        }
        // The handle takes the next drag as usual.
        Press(Handle());
        EXPECT_TRUE(Form->Dragging());
        Release(QPoint(40, 100));
        EXPECT_FALSE(Form->Dragging());
    }
    EXPECT_TRUE(Messages.empty());
}

// The left button released over another window of the program: the held
// piece has the pointer, so it hears of the release and is given up there.
TEST_F(DragButtons, ReleaseOverAnotherWindowGivesThePieceUp)
{
    HoldHeadOverTheBoard();

    QWidget other;
    other.setGeometry(Form->geometry().translated(Form->width() + 50, 0));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(50, 50));
    ExpectGivenUp();
}

// The left button released where the game never saw it (in another
// program's window): the window system's next move shows no button held,
// and the piece is given up, not laid.
TEST_F(DragButtons, ReleaseTheGameNeverSawGivesThePieceUp)
{
    HoldHeadOverTheBoard();

    QWindow* window = Form->windowHandle();
    const QPoint at = Client()->mapTo(Form.get(), CellCentre(4, 3));
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, ++QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
    ExpectGivenUp();
    EXPECT_TRUE(Cell(4, 3).GetBare());

    // The test's own record of the button goes up too.
    Release(QPoint(40, 100));
    EXPECT_FALSE(Form->Dragging());
}
