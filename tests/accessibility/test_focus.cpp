// Where the screen reader's focus is led and when: the cursor's cell, the
// pacing of quick or held arrows, the menus, and the window coming back.
#include "accessibility/windowfixture.h"

TEST_F(AccessibleWindow, TheCursorIsTheFocus)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "ELEMENT_TOP_BOTTOM"}});
    Listen();
    Key(Qt::Key_Down);
    ASSERT_TRUE(Seam->CursorShown());
    const TCell first = Seam->CursorCell();
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(first.Column, first.Row));
    EXPECT_TRUE(CellAt(first.Column, first.Row)->state().focused);
    EXPECT_FALSE(Board()->state().focused);
    EXPECT_EQ(Board()->focusChild(), CellAt(first.Column, first.Row));

    // A quick row of moves is told once, when the cursor stands; only one
    // cell has the focus.
    LetTheCursorStand();
    Events.clear();
    CursorTo({9, 5});
    LetTheCursorStand();
    const std::vector<TSeenEvent> moves = EventsOf(QAccessible::Focus);
    ASSERT_FALSE(moves.empty());
    EXPECT_LT(moves.size(), 4u);
    EXPECT_EQ(moves.back().Target, CellAt(9, 5));
    EXPECT_EQ(moves.back().Name, QStringLiteral("rura pionowa, sucha"));
    int focused = 0;
    for (int i = 0; i < Board()->childCount(); ++i)
        focused += Board()->child(i)->state().focused;
    EXPECT_EQ(focused, 1);

    // A drag takes the cursor away: the board has the focus again.
    Events.clear();
    Press(Handle());
    ASSERT_FALSE(Seam->CursorShown());
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, Board());
    EXPECT_TRUE(Board()->state().focused);
    Release(Handle());
}

TEST_F(AccessibleWindow, AMenuIsEnteredByItsTitle)
{
    const TOffscreenLimits menus;
    StartOn({{{5, 5}, "START_RIGHT"}});
    Key(Qt::Key_Up);
    ASSERT_TRUE(Seam->CursorShown());
    Listen();
    QMenu* gra = Form->menuBar()->actions().at(0)->menu();
    QMenu* poziom = Form->menuBar()->actions().at(1)->menu();
    const auto key = [this](Qt::Key k) {
        Events.clear();
        QTest::keyClick(Form->windowHandle(), k);
        QCoreApplication::processEvents();
    };
    const auto focusedName = [this]() {
        const std::vector<TSeenEvent> focus = EventsOf(QAccessible::Focus);
        return focus.empty() ? QString() : focus.back().Name;
    };
    const auto onlyMenus = [this](const char* when) {
        for (const TSeenEvent& e : EventsOf(QAccessible::Focus))
            EXPECT_EQ(e.Target->role(), QAccessible::MenuItem) << when << ": " << e.Name.toStdString();
    };
    key(Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), gra);
    EXPECT_EQ(gra->activeAction(), nullptr);
    EXPECT_EQ(focusedName(), QStringLiteral("Gra"));
    onlyMenus("F10");
    key(Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget(), poziom);
    EXPECT_EQ(poziom->activeAction(), nullptr);
    EXPECT_EQ(focusedName(), QStringLiteral("Poziom"));
    // From one menu to the next the board is not given the focus in
    // between (a screen reader would read the board), nor is a cell.
    onlyMenus("Right");
    key(Qt::Key_Left);
    ASSERT_EQ(QApplication::activePopupWidget(), gra);
    onlyMenus("Left");
    key(Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget(), poziom);
    key(Qt::Key_Down);
    EXPECT_EQ(poziom->activeAction(), poziom->actions().at(0));
    EXPECT_EQ(focusedName(), QStringLiteral("Początkujący"));
    // No cell or board takes the focus while the menu is open.
    EXPECT_FALSE(Board()->state().focused);
    // Out of the menus, the focus is on the cursor's cell again.
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const TCell cursor = Seam->CursorCell();
    ASSERT_FALSE(EventsOf(QAccessible::Focus).empty());
    EXPECT_EQ(EventsOf(QAccessible::Focus).back().Target, CellAt(cursor.Column, cursor.Row));
    // And the board has the keys again.
    EXPECT_TRUE(Client()->hasFocus());
}

// A quick row of presses of any arrow, or an arrow held down, moves the
// cursor faster than a screen reader speaks: its cell is told once the
// arrow has come up.  Reaching the edge while held says nothing of it.
TEST_F(AccessibleWindow, ArrowsInAQuickRowOrHeldAreToldOnceTheyComeUp)
{
    StartOn({{{1, 1}, "START_RIGHT"}});
    Listen();
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 5000;
    const auto focused = [this] {
        QList<QAccessibleInterface*> cells;
        for (const TSeenEvent& e : EventsOf(QAccessible::Focus))
            cells << e.Target;
        return cells;
    };
    const struct {
        Qt::Key Key;
        TCell After;
    } arrows[] = {{Qt::Key_Left, {4, 5}}, {Qt::Key_Up, {4, 3}}, {Qt::Key_Right, {6, 3}}, {Qt::Key_Down, {6, 5}}};
    CursorTo({6, 5});
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.Key);
        LetTheCursorStand();
        Events.clear();
        Send(window, arrow.Key, TStroke::Tap, now += 100);
        Send(window, arrow.Key, TStroke::Tap, now += 40);
        ASSERT_EQ(Seam->CursorCell(), arrow.After);
        LetTheCursorStand();
        ASSERT_FALSE(focused().empty());
        EXPECT_EQ(focused().back(), CellAt(arrow.After.Column, arrow.After.Row));
    }

    // Held, its repeats coming slower than a quick row: after the press's
    // own cell, nothing until it comes up, then the cell where it stopped.
    LetTheCursorStand();
    Events.clear();
    Send(window, Qt::Key_Left, TStroke::Down, now += 1000);
    EXPECT_EQ(focused(), QList<QAccessibleInterface*>{CellAt(5, 5)});
    Events.clear();
    for (int i = 0; i < 4; ++i) {
        Wait(TScreenReaderAnnouncer::FocusPause + 30);
        Send(window, Qt::Key_Left, TStroke::ClientRepeat, now += 200);
    }
    ASSERT_EQ(Seam->CursorCell(), (TCell{1, 5}));
    EXPECT_TRUE(focused().empty());
    Send(window, Qt::Key_Left, TStroke::Up, now += 40);
    LetTheCursorStand();
    EXPECT_EQ(focused(), QList<QAccessibleInterface*>{CellAt(1, 5)});

    // Held into the edge: the cursor stops there, and nothing is said of it.
    Events.clear();
    Send(window, Qt::Key_Left, TStroke::Down, now += 1000);
    for (int i = 0; i < 3; ++i)
        Send(window, Qt::Key_Left, TStroke::ClientRepeat, now += 40);
    Send(window, Qt::Key_Left, TStroke::Up, now += 40);
    LetTheCursorStand();
    EXPECT_EQ(Seam->CursorCell(), (TCell{0, 5}));
    EXPECT_EQ(Said(), QStringList{});
    EXPECT_EQ(focused(), QList<QAccessibleInterface*>{CellAt(0, 5)});
}

// With no cursor shown, the menus give the focus back to the board alone;
// with the cursor shown, its cell has no focus while a menu is open.
TEST_F(AccessibleWindow, TheMenusLeaveTheFocusWhereItWas)
{
    const TOffscreenLimits menus;
    StartOn({{{5, 5}, "START_RIGHT"}});
    Listen();
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(Form->windowHandle(), k);
        QCoreApplication::processEvents();
    };
    Events.clear();
    key(Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    Wait(50);
    for (const TSeenEvent& e : EventsOf(QAccessible::Focus))
        EXPECT_NE(e.Target->role(), QAccessible::Cell) << e.Name.toStdString();

    Key(Qt::Key_Up);
    ASSERT_TRUE(Seam->CursorShown());
    const TCell cursor = Seam->CursorCell();
    ASSERT_TRUE(CellAt(cursor.Column, cursor.Row)->state().focused);
    key(Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(CellAt(cursor.Column, cursor.Row)->state().focused);
    key(Qt::Key_Escape);
    EXPECT_TRUE(CellAt(cursor.Column, cursor.Row)->state().focused);
}

// A pause or a resume as the window is left and comes back, and the pause
// of a side window, are told once the window has been active a moment
// (a screen reader speaks the window as it comes back, and drops what is
// said with it), and then the cursor's cell.
TEST_F(AccessibleWindow, PauseAndResumeAreToldOnceTheWindowIsBack)
{
    const TOffscreenLimits windows;
    StartOn({{{2, 2}, "START_RIGHT"}});
    Key(Qt::Key_Right);
    ASSERT_EQ(Seam->CursorCell(), (TCell{3, 2}));
    Listen();
    const auto told = [this] {
        // What was said, and whether the cursor's cell had the focus after it.
        QStringList said;
        for (const TSeenEvent& e : Events)
            if (SaysAMessage(e))
                said << e.Name;
            else if (e.Type == QAccessible::Focus && e.Target == CellAt(3, 2) && !said.isEmpty())
                said << QStringLiteral("(the cursor's cell)");
        return said;
    };
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Events.clear();
    Form->setWindowState(Qt::WindowMinimized);
    ASSERT_EQ(Form->GameState(), TGameState::Paused);
    Form->setWindowState(Qt::WindowNoState);
    ASSERT_EQ(Form->GameState(), TGameState::Running);
    Wait(TScreenReaderAnnouncer::SettlePause + 100);
    EXPECT_EQ(told(), QStringList{});
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Wait(TScreenReaderAnnouncer::SettlePause / 2);
    EXPECT_EQ(told(), QStringList{});
    Wait(TScreenReaderAnnouncer::SettlePause);
    EXPECT_EQ(told(), (QStringList{QStringLiteral("Gra wznowiona."), QStringLiteral("(the cursor's cell)")}));

    // The rules window pauses the game as it opens; once it has gone and
    // the window system has given the window back its activation, the
    // pause is told again.
    other.close();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Events.clear();
    EXPECT_EQ(OpenAndClose([this] { Key(Qt::Key_F1); }), QStringLiteral("THelpForm"));
    ASSERT_EQ(Form->GameState(), TGameState::Paused);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Wait(TScreenReaderAnnouncer::SettlePause + 100);
    const QStringList afterRules = told();
    ASSERT_GE(afterRules.size(), 2);
    EXPECT_EQ(afterRules.mid(afterRules.size() - 2),
              (QStringList{QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić."),
                           QStringLiteral("(the cursor's cell)")}));
}

// A quick row of arrows is told once the arrow has come up, and that
// leaves nothing waiting: a press against the board's edge afterwards
// says the edge and leads the screen reader to no cell again.
TEST_F(AccessibleWindow, APressAtTheEdgeAfterAQuickRowTellsNoCellAgain)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    Listen();
    CursorTo({1, 5});
    Key(Qt::Key_Left);
    LetTheCursorStand();
    ASSERT_EQ(Seam->CursorCell(), (TCell{0, 5}));
    ASSERT_FALSE(EventsOf(QAccessible::Focus).empty());
    ASSERT_EQ(EventsOf(QAccessible::Focus).back().Target, CellAt(0, 5));
    Events.clear();
    Key(Qt::Key_Left);
    LetTheCursorStand();
    EXPECT_EQ(Said(), QStringList{QStringLiteral("Krawędź planszy.")});
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());
}

// With no cursor shown, the board is the focus; while a menu is open it is
// not (the menu is).
TEST_F(AccessibleWindow, TheBoardIsNotFocusedUnderAnOpenMenu)
{
    const TOffscreenLimits menus;
    StartOn({{{5, 5}, "START_RIGHT"}});
    ASSERT_FALSE(Seam->CursorShown());
    Listen();
    EXPECT_TRUE(Board()->state().focused);
    QTest::keyClick(Form->windowHandle(), Qt::Key_F10);
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(Board()->state().focused);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Board()->state().focused);
}
