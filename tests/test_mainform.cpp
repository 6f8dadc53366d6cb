// The main window: its menus, the first frame, the status line, pause,
// minimizing, the levels and the handling of failures.
#include "formfixture.h"

#include "platform/resources.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>


using MainWindow = FormFixture;

TEST_F(MainWindow, FixedWindowWithTheMenusInOrder)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kranolit"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->windowIcon().isNull(); }));
    EXPECT_EQ(Form->Client->size(), QSize(800, 524));
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QList<QAction*> bar = Form->MainMenu1->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Gra"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("Poziom"));
    EXPECT_EQ(bar[2]->text(), QStringLiteral("Pomoc"));

    struct Expected {
        QMenu* Menu;
        std::vector<std::pair<QString, QKeySequence>> Items;  // empty text: separator
    };
    const Expected menus[] = {
        {Form->Gra1,
         {{QStringLiteral("Nowa gra"), QKeySequence(Qt::Key_F2)},
          {QStringLiteral("Wstrzymaj/wznów grę"), QKeySequence(Qt::Key_F3)},
          {QString(), QKeySequence()},
          {QStringLiteral("Zakończ"), QKeySequence()}}},
        {Form->Poziom1,
         {{QStringLiteral("Początkujący"), QKeySequence()},
          {QStringLiteral("Średniozaawansowany"), QKeySequence()},
          {QStringLiteral("Ekspert"), QKeySequence()}}},
        {Form->Pomoc1,
         {{QStringLiteral("Zasady gry"), QKeySequence(Qt::Key_F1)},
          {QString(), QKeySequence()},
          {QStringLiteral("O programie..."), QKeySequence()}}},
    };
    for (const Expected& m : menus) {
        const QList<QAction*> actions = m.Menu->actions();
        ASSERT_EQ(size_t(actions.size()), m.Items.size()) << m.Menu->title().toStdString();
        for (size_t i = 0; i < m.Items.size(); ++i) {
            // An empty expected text doubles as the separator mark, so the text is compared only
            // for real items, while the shortcut is compared for both.
            EXPECT_EQ(actions[int(i)]->isSeparator(), m.Items[i].first.isEmpty());
            if (!m.Items[i].first.isEmpty()) {
                EXPECT_EQ(actions[int(i)]->text(), m.Items[i].first);
            }
            EXPECT_EQ(actions[int(i)]->shortcut(), m.Items[i].second);
        }
    }
    EXPECT_TRUE(Form->LevelGroup->isExclusive());
    EXPECT_TRUE(Form->LatwyPoziom->isChecked());
    EXPECT_FALSE(Form->SredniPoziom->isChecked());
    EXPECT_FALSE(Form->EkspertPoziom->isChecked());
    EXPECT_EQ(Form->Image1->geometry(), QRect(18, 224, 58, 58));
}

TEST_F(MainWindow, FirstFrameShowsBackdropMascotAndEmptyBoard)
{
    ASSERT_TRUE(Form->Ready);
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_TRUE(Form->Queue.empty());
    // With no game there is no water and no hovered cell. This is marked by -1 because 0 is a
    // valid column.
    EXPECT_EQ(Form->WaterCol, -1);
    EXPECT_EQ(Form->WaterDir, -1);
    EXPECT_EQ(Form->HoverX, -1);
    EXPECT_FALSE(Form->Timer1->isActive());

    const TColor backdrop = RGBColor(0, 140, 157);
    // Some points lie close to other things: (0, 314) is one pixel up and left of the mascot's
    // corner at (1, 315), and (47, 253) is the middle of Image1, where the buffer still shows
    // plain backdrop.
    for (const QPoint p : {QPoint(0, 0), QPoint(96, 2), QPoint(799, 523), QPoint(47, 253), QPoint(20, 10),
                           QPoint(47, 223), QPoint(0, 314)})
        EXPECT_EQ(Back(p.x(), p.y()), backdrop) << p.x() << "," << p.y();

    // The mascot stands at (1, 315), unscaled and opaque.
    const QImage& mascot = LoadPicture(QStringLiteral("ZENDRIK"));
    for (int y = 0; y < mascot.height(); ++y)
        for (int x = 0; x < mascot.width(); ++x)
            ASSERT_EQ(Back(1 + x, 315 + y), FromPixel(mascot.pixel(x, y))) << x << "," << y;

    // 140 cells of empty ground.
    const QImage& ground = LoadPicture(QStringLiteral("ELEMENT_EMPTY"));
    // The sizes are asserted first because the loops go by 14 columns of 10 rows, the column being
    // the outer index.
    ASSERT_EQ(Form->Board.size(), 14u);
    for (int column = 0; column < 14; ++column) {
        ASSERT_EQ(Form->Board[size_t(column)].size(), 10u);
        for (int row = 0; row < 10; ++row) {
            ASSERT_TRUE(Cell(column, row).GetBare() && Cell(column, row).GetReplaceable());
            const TRect r = TMainForm::CellRect(column, row);
            for (const QPoint p : {QPoint(0, 0), QPoint(25, 25), QPoint(49, 49), QPoint(10, 40)})
                ASSERT_EQ(Back(r.Left + p.x(), r.Top + p.y()), FromPixel(ground.pixel(p)));
        }
    }
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    EXPECT_EQ(ShownImage(), BackImage());
    // What the widget paints must equal the composed buffer too. The grab is brought to RGB32
    // first, because QImage's comparison takes images of different formats as different.
    EXPECT_EQ(Form->Client->grab().toImage().convertToFormat(QImage::Format_RGB32), BackImage());
}

TEST_F(MainWindow, StatusLineFollowsTheState)
{
    // Copies the strip at the foot of the window afresh on each call, rows 505 to 523 of 524, so
    // an earlier copy can be compared with a later one.
    const auto band = [this] { return Form->WindowFrame->Image().copy(97, 505, 700, 19); };
    const QImage idle = band();
    int white = 0;
    for (int y = 0; y < idle.height(); ++y)
        for (int x = 0; x < idle.width(); ++x)
            white += idle.pixel(x, y) == ToPixel(clWhite);
    // Glyph shapes depend on the font, so the text is shown to be present by a count of white
    // pixels and not by an exact picture.
    EXPECT_GT(white, 100);

    Key(Qt::Key_F2);
    EXPECT_EQ(Form->StatusText(),
              QStringLiteral("Zdobyte punkty: 0                Poziom: początkujący"));
    EXPECT_NE(band(), idle);

    // StatusText() follows Score and the checked level at the time of the call, so setting them is
    // enough. setChecked() emits toggled and not triggered, so the game is not restarted and the
    // score stays at -300.
    Form->Score = -300;
    Form->EkspertPoziom->setChecked(true);
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Zdobyte punkty: -300                Poziom: ekspert"));
    Form->SredniPoziom->setChecked(true);
    EXPECT_EQ(Form->StatusText(),
              QStringLiteral("Zdobyte punkty: -300                Poziom: średniozaawansowany"));

    const QImage running = band();
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić."));
    EXPECT_NE(band(), running);
}

TEST_F(MainWindow, PauseTogglesOnlyAGame)
{
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_FALSE(Form->Pauza1->isEnabled());
    Form->Pauza1Click(nullptr);  // called directly, it ignores a missing game too
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_FALSE(Form->Timer1->isActive());

    Key(Qt::Key_F2);
    ASSERT_EQ(Form->GameState, 1);
    EXPECT_TRUE(Form->Pauza1->isEnabled());
    EXPECT_TRUE(Form->Timer1->isActive());

    const double delay = Form->StartDelay;
    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState, 2);
    EXPECT_FALSE(Form->Timer1->isActive());
    // Calls the tick directly while the game is paused: the handler must leave the countdown alone
    // even when a tick arrives. The doubles are compared exactly because the value must be
    // untouched.
    Form->Timer1Timer(nullptr);
    EXPECT_EQ(Form->StartDelay, delay);

    Key(Qt::Key_F3);
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_TRUE(Form->Timer1->isActive());
}

TEST_F(MainWindow, MinimizingPausesOnlyWhatItResumes)
{
    struct Case {
        const char* What;
        int Before;       // state before minimizing
        int Minimized;    // state while minimized
        int AfterRestore; // state after restoring
    };
    // State 0 is no game, 1 running, 2 paused. Minimizing turns 1 into 2, so the state alone
    // cannot tell this pause from the player's; the form has to remember which it was, or the
    // second row would come back as 1.
    const Case cases[] = {
        {"running game", 1, 2, 1},
        {"paused game", 2, 2, 2},
        {"no game", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Before != 0) {
            Key(Qt::Key_F2);
            if (c.Before == 2)
                Key(Qt::Key_F3);
        }
        ASSERT_EQ(Form->GameState, c.Before);
        Form->setWindowState(Qt::WindowMinimized);
        EXPECT_EQ(Form->GameState, c.Minimized);
        EXPECT_EQ(Form->Timer1->isActive(), c.Minimized == 1);
        Form->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(Form->GameState, c.AfterRestore);
        EXPECT_EQ(Form->Timer1->isActive(), c.AfterRestore == 1);
        // Each case needs a form without a game. The new one is built before the assignment
        // destroys the old one, so two exist for a moment. Showing and activating finish later in
        // the event loop, hence the two waits.
        Form = std::make_unique<TMainForm>();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
}

TEST_F(MainWindow, LevelsMoveTheCheckAndRestartAGame)
{
    // Without a game, choosing a level only moves the check; the state, the stopped timer and the
    // status text show that no game was started.
    Form->SredniPoziom->trigger();
    EXPECT_TRUE(Form->SredniPoziom->isChecked());
    EXPECT_FALSE(Form->LatwyPoziom->isChecked());
    EXPECT_EQ(Form->GameState, 0);
    EXPECT_FALSE(Form->Timer1->isActive());
    EXPECT_EQ(Form->StatusText(), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    struct Case {
        QAction* Item;
        int Interval;
        double Delay;
        const char* Word;
    };
    const Case cases[] = {
        {Form->EkspertPoziom, 100, 15.0, "ekspert"},
        {Form->LatwyPoziom, 200, 25.0, "początkujący"},
        {Form->LatwyPoziom, 200, 25.0, "początkujący"},  // the checked level restarts too
        {Form->SredniPoziom, 150, 20.0, "średniozaawansowany"},
    };
    Key(Qt::Key_F2);
    ASSERT_EQ(Form->Timer1->interval(), 150);
    for (const Case& c : cases) {
        // Spoils the score and the countdown so that a restart shows: -100 must return to 0 and
        // 1.0 to the delay of the chosen level.
        Form->Score = -100;
        Form->StartDelay = 1.0;
        Key(Qt::Key_F3);  // a paused game restarts as well
        c.Item->trigger();
        EXPECT_EQ(Form->GameState, 1);
        EXPECT_TRUE(Form->Timer1->isActive());
        EXPECT_EQ(Form->Timer1->interval(), c.Interval);
        EXPECT_EQ(Form->StartDelay, c.Delay);
        EXPECT_EQ(Form->Score, 0);
        EXPECT_TRUE(Form->StatusText().endsWith(QString::fromUtf8(c.Word)));
    }
    // With neither of the first two checked, the expert timing applies.
    Form->LevelGroup->setExclusive(false);
    Form->LatwyPoziom->setChecked(false);
    Form->SredniPoziom->setChecked(false);
    // Cleared too, so the 100 and 15.0 below come from the fallback and not from this item's
    // check.
    Form->EkspertPoziom->setChecked(false);
    Key(Qt::Key_F2);
    EXPECT_EQ(Form->Timer1->interval(), 100);
    EXPECT_EQ(Form->StartDelay, 15.0);
}

TEST_F(MainWindow, ExitClosesAtOnce)
{
    Key(Qt::Key_F2);
    Form->Zakocz1->trigger();
    EXPECT_FALSE(Form->isVisible());
    // Leaving a running game asks nothing and reports nothing.
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, ExposureRepaintsTheLastFrameWithoutComposing)
{
    const QImage frame = ShownImage();
    // Paints into the back buffer without presenting it. The grab below makes the widget paint
    // itself, which must still give the last presented frame; only PresentFrame() brings out the
    // red square, whose centre is (150, 150).
    Form->BackCanvas->Brush.Style = TBrushStyle::bsSolid;
    Form->BackCanvas->Brush.Color = clRed;
    Form->BackCanvas->FillRect(Rect(100, 100, 200, 200));
    EXPECT_EQ(Form->Client->grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
    Form->PresentFrame();
    EXPECT_EQ(Form->Client->grab().toImage().pixel(150, 150), ToPixel(clRed));
}

TEST_F(MainWindow, ExceptionInAHandlerIsReportedAndPlayGoesOn)
{
    Form->Board.at(5).clear();  // a column the new game will not find
    Key(Qt::Key_F2);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].first, TMessageKind::Error);
    EXPECT_TRUE(Form->isVisible());

    // The column was emptied, and resize() brings back ten null pointers, so each needs a cell
    // before the next game touches it.
    Form->Board.at(5).resize(10);
    for (auto& cell : Form->Board.at(5))
        cell = NewEmptyCell();
    Key(Qt::Key_F2);
    EXPECT_EQ(Form->GameState, 1);
    EXPECT_EQ(Messages.size(), 1u);
}

// Uses a form of its own that is never shown. Until the first showing there is no board and no
// back buffer, so RedrawAll() and PresentFrame() must cope with both missing, while the backdrop
// is already there.
TEST(MainWindowLife, NothingIsDrawnBeforeTheFirstShowing)
{
    TMainForm form;
    EXPECT_FALSE(form.Ready);
    EXPECT_TRUE(form.Board.empty());
    EXPECT_EQ(form.BackBitmap, nullptr);
    form.RedrawAll();
    form.PresentFrame();
    ASSERT_NE(form.Backdrop, nullptr);
    EXPECT_EQ(form.Backdrop->Pixel(0, 0), RGBColor(0, 140, 157));
    EXPECT_EQ(form.ClientArea, Rect(0, 0, 800, 524));
}

TEST(HighDensity, BackBufferAtTheScreensResolution)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (form.devicePixelRatio() < 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    ASSERT_EQ(form.BackBitmap->Scale(), 2);
    const QImage& pixels = form.BackBitmap->Image();
    ASSERT_EQ(pixels.size(), QSize(1600, 1048));
    EXPECT_EQ(form.Client->size(), QSize(800, 524));
    // Pictures are enlarged by whole pixels: every 2 x 2 block is one colour.
    const TRect cell = TMainForm::CellRect(3, 3);
    // The buffer counts device pixels, two to a logical one, so the cell's rectangle is doubled
    // and the loops go in steps of 2 to land on the top left pixel of each block.
    for (int y = cell.Top * 2; y < cell.Bottom * 2; y += 2)
        for (int x = cell.Left * 2; x < cell.Right * 2; x += 2) {
            const QRgb p = pixels.pixel(x, y);
            ASSERT_TRUE(pixels.pixel(x + 1, y) == p && pixels.pixel(x, y + 1) == p && pixels.pixel(x + 1, y + 1) == p);
        }
    // The text is not: somewhere a 2 x 2 block of the status band mixes colours.
    bool fine = false;
    // The status band in device pixels: columns from 2 * 97 = 194 and rows from 2 * 505 = 1010.
    // One mixed block is enough to show that the text was drawn at the finer resolution, so both
    // loops stop at the first.
    for (int y = 1010; y < 1046 && !fine; y += 2)
        for (int x = 194; x < 1594 && !fine; x += 2)
            fine = pixels.pixel(x, y) != pixels.pixel(x + 1, y) || pixels.pixel(x, y) != pixels.pixel(x, y + 1);
    EXPECT_TRUE(fine);
    const QImage shown = form.Client->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(1600, 1048));
}
