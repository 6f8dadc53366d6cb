// A real main window on the offscreen platform, shown and active, with the
// message boxes recorded instead of shown and the generator seeded.
#pragma once

#include "main/mainform.h"
#include "main/widgets.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class FormFixture : public ::testing::Test {
public:
    std::vector<std::pair<TMessageKind, QString>> Messages;
    TMessageSinkScope Sink{[this](TMessageKind kind, const QString& text) { Messages.emplace_back(kind, text); }};
    std::unique_ptr<TMainForm> Form;

    void SetUp() override
    {
        Randomize(20261216);
        Form = std::make_unique<TMainForm>();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    void TearDown() override { Form.reset(); }

    // Colours of the back buffer and of the frame the window shows.
    TColor Back(int x, int y) const { return Form->BackBitmap->Pixel(x, y); }
    TColor Shown(int x, int y) const { return Form->WindowFrame->Pixel(x, y); }
    QImage BackImage() const { return Form->BackBitmap->Image().copy(); }
    QImage ShownImage() const { return Form->WindowFrame->Image().copy(); }

    void Key(Qt::Key key) { QTest::keyClick(Form.get(), key); }

    // Mouse events in client coordinates, through the window system.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(Form->Client, button, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(Form->Client, at); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Form->Client, button, {}, at);
    }
    static QPoint Handle() { return QPoint(47, 253); }
    static QPoint CellCentre(int column, int row)
    {
        const TRect r = TMainForm::CellRect(column, row);
        return QPoint(r.Left + 25, r.Top + 25);
    }
    // Picks up the head piece and lets it go at `to`, moving there in steps.
    void DragHeadTo(QPoint to)
    {
        Press(Handle());
        Move(QPoint(60, 200));
        Move((to + QPoint(60, 200)) / 2);
        Move(to);
        Release(to);
    }

    TGridElement& Cell(int column, int row) { return *Form->Board.at(column).at(row); }

    // Turns the board of a running game into empty ground with no water
    // front and no countdown, ready for a layout of the test's own.  The
    // water of such a layout moves only by the test's own ticks: the running
    // timer's timeouts are held back, or a slow machine (a sanitizer build,
    // two test processes on two cores) would see the water move between the
    // test's steps.  The timer itself runs and stops as the game says.
    void ClearBoard()
    {
        Form->Timer1->blockSignals(true);
        for (auto& column : Form->Board)
            for (auto& cell : column)
                cell = NewEmptyCell();
        Form->WaterCol = Form->WaterRow = Form->WaterDir = -1;
        Form->StartDelay = 0.0;
    }

    void Lay(const char* name, int column, int row)
    {
        Form->Board.at(column).at(row) = std::make_unique<TGridElement>(QString::fromLatin1(name));
    }

    // Lays a source and points the water front out of its opening.
    void LaySource(const char* name, int column, int row)
    {
        Lay(name, column, row);
        const TGridElement& source = Cell(column, row);
        Form->WaterCol = column;
        Form->WaterRow = row;
        Form->WaterDir = source.OpenLeft ? DirLeft : source.OpenTop ? DirUp : source.OpenRight ? DirRight : DirDown;
    }

    // Ticks the water by hand until the game ends or `limit` ticks pass;
    // returns the number of ticks.
    int TickUntilEnd(int limit = 5000)
    {
        int ticks = 0;
        while (Form->GameState == 1 && ticks < limit) {
            Form->Timer1Timer(Form->Timer1);
            ++ticks;
        }
        return ticks;
    }

    QString LastMessage() const { return Messages.empty() ? QString() : Messages.back().second; }
};
