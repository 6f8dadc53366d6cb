// A real main window on the offscreen platform, shown and active, playing
// with a seeded generator, with the message boxes recorded instead of
// shown.  The tests act as a player does (keys, menu items, the mouse) and
// look at the game through the rules the window plays and at its pixels
// through the window's test seam.
#pragma once

#include "game/rules.h"
#include "printers.h"
#include "main/mainform.h"
#include "main/mainformseam.h"
#include "main/widgets.h"
#include "platform/dialogs.h"
#include "platform/resources.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Runs `open`, which opens a modal window, and closes that window from
// inside its event loop, once `look` (when given) has seen it; returns the
// window's class.
inline QString OpenAndCloseModal(const std::function<void()>& open,
                                 const std::function<void(QWidget*)>& look = {})
{
    QString opened;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            closer.stop();
            opened = QString::fromLatin1(modal->metaObject()->className());
            if (look)
                look(modal);
            modal->close();
        }
    });
    closer.start();
    open();
    closer.stop();
    EXPECT_FALSE(opened.isEmpty()) << "no modal window opened";
    return opened;
}

class FormFixture : public ::testing::Test {
public:
    std::vector<std::pair<TMessageKind, QString>> Messages;
    TMessageSinkScope Sink{[this](TMessageKind kind, const QString& text) { Messages.emplace_back(kind, text); }};
    TRandomGenerator Random{20261216};
    std::unique_ptr<TMainForm> Form;
    std::unique_ptr<TMainFormSeam> Seam;

    void SetUp() override
    {
        Form = std::make_unique<TMainForm>(Random);
        Seam = std::make_unique<TMainFormSeam>(*Form);
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    void TearDown() override
    {
        Seam.reset();
        Form.reset();
    }

    // A menu item, found by its caption as a player finds it.
    QAction* Item(const QString& caption) const
    {
        for (QAction* menu : Form->menuBar()->actions()) {
            if (menu->text() == caption)
                return menu;
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == caption)
                        return item;
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
        return nullptr;
    }

    QTimer& Timer1() const { return Seam->Timer(); }
    TFrameView* Client() const { return &Seam->Client(); }
    TDragHandle* Image1() const { return &Seam->Handle(); }

    // Colours of the back buffer and of the frame the window shows.
    TColor Back(int x, int y) const { return Seam->BackBuffer().Pixel(x, y); }
    TColor Shown(int x, int y) const { return Seam->Shown().Pixel(x, y); }
    QImage BackImage() const { return Seam->BackBuffer().Image().copy(); }
    QImage ShownImage() const { return Seam->Shown().Image().copy(); }

    void Key(Qt::Key key) { QTest::keyClick(Form.get(), key); }

    // Moves the cursor onto the cell with the arrow keys.
    void CursorTo(TCell cell)
    {
        if (!Seam->CursorShown())
            Key(Qt::Key_Up);
        while (Seam->CursorCell().Column != cell.Column)
            Key(Seam->CursorCell().Column < cell.Column ? Qt::Key_Right : Qt::Key_Left);
        while (Seam->CursorCell().Row != cell.Row)
            Key(Seam->CursorCell().Row < cell.Row ? Qt::Key_Down : Qt::Key_Up);
    }

    // Mouse events in client coordinates, through the window system.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(Client(), button, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(Client(), at); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(Client(), button, {}, at); }
    static QPoint Handle() { return QPoint(47, 253); }
    static QPoint CellCentre(int column, int row)
    {
        const TRect r = TFrame::CellRect(column, row);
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

    const TGridElement& Cell(int column, int row) const { return Form->Board().At({column, row}); }

    // Starts a running game on a board of the test's own, past its
    // countdown.  The water of such a game moves by the test's own ticks
    // only: the running timer's timeouts are held back, or a slow machine
    // (a sanitizer build, two test processes on two cores) would see the
    // water move between the test's steps.  The timer itself runs and
    // stops as the game says.
    void StartOn(TBoard board, TLevel level = TLevel::Beginner)
    {
        Timer1().blockSignals(true);
        Seam->StartOn(level, std::move(board));
        while (Form->StartDelay() > 0.0)
            Tick();
    }
    void StartOn(TLayout pieces, TLevel level = TLevel::Beginner) { StartOn(BoardOf(pieces), level); }

    void Tick() { Form->Timer1Timer(&Timer1()); }

    // Ticks the water by hand until the game ends or `limit` ticks pass;
    // returns the number of ticks.
    int TickUntilEnd(int limit = 5000)
    {
        int ticks = 0;
        while (Form->GameState() == TGameState::Running && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }

    // An element's dry picture, and the picture of the piece full of water.
    static QImage DryPicture(const TGridElement& element) { return TCellPicture(element).GetImage()->Image(); }
    static QImage WetPicture(const TGridElement& element)
    {
        return LoadPicture(QStringLiteral("WATER_") + QString::fromStdString(element.GetName()));
    }

    // The centre of a cell of empty ground on the board.
    QPoint EmptyCellCentre() const
    {
        for (int column = 0; column < Columns; ++column)
            for (int row = 0; row < Rows; ++row)
                if (Kind(Cell(column, row)) == "EMPTY")
                    return CellCentre(column, row);
        ADD_FAILURE() << "no empty ground";
        return {};
    }

    QString OpenAndClose(const std::function<void()>& open) { return OpenAndCloseModal(open); }

    QString LastMessage() const { return Messages.empty() ? QString() : Messages.back().second; }
};
