// A fault inside one of the game's handlers is reported where the handler
// was called, and the toolkit around it goes on undisturbed (in the
// sanitizer build: without leaking what its frames held when the fault
// passed through them).  The faults are raised where a frame is presented,
// the one place every handler draws through.
#include "formfixture.h"

#include <QApplication>

#include <stdexcept>

namespace {

class HandlerFaults : public FormFixture {
public:
    // The next frame presented raises a fault, as a library would.
    void FailNextFrame()
    {
        Seam->OnFramePresented([this] {
            Seam->OnFramePresented(nullptr);
            throw std::out_of_range("vector::_M_range_check: __n (which is 6) >= this->size() (which is 0)");
        });
    }

    bool OneError(const char* doing) const
    {
        return Messages.size() == 1 && Messages[0].first == TMessageKind::Error &&
               Messages[0].second == QStringLiteral("Wystąpił nieoczekiwany błąd podczas %1.").arg(QString::fromUtf8(doing));
    }
};

}  // namespace

TEST_F(HandlerFaults, FaultInADropEndsTheDragAndIsReported)
{
    StartOn({});
    Press(Handle());
    Move(CellCentre(6, 4));
    ASSERT_TRUE(Seam->DragHover());
    FailNextFrame();
    testing::internal::CaptureStderr();
    Release(CellCentre(6, 4));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("_M_range_check"), std::string::npos);
    EXPECT_TRUE(OneError("przeciągania elementu"));
    EXPECT_FALSE(Form->Dragging());
    EXPECT_FALSE(Seam->DragHover());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The window takes the next drag as usual.
    const TGridElement* head = &Form->Queue().At(0);
    DragHeadTo(CellCentre(6, 5));
    EXPECT_EQ(&Cell(6, 5), head);
    EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(HandlerFaults, FaultInATimerTickIsReportedAndTheTimerGoesOn)
{
    StartOn({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}});
    FailNextFrame();
    Timer1().setInterval(1);
    Timer1().blockSignals(false);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Messages.empty(); }, 5000));
    Timer1().blockSignals(true);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(OneError("przepływu wody"));
    EXPECT_EQ(Form->GameState(), TGameState::Running);
    EXPECT_TRUE(Timer1().isActive());

    // The water goes on from where it was.
    const auto lines = [this] { return Cell(2, 2).GetFillPos() + Cell(3, 2).GetFillPos(); };
    const int before = lines();
    Tick();
    EXPECT_EQ(lines(), before + 1);
    EXPECT_EQ(Messages.size(), 1u);
}
