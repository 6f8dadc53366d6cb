// The tree under the main window as a screen reader reads it: the board as
// a group of named cells with its hint, the queue, the status line, the
// message slots (before Qt 6.8), the menu items' names, and what is renamed
// when, without punctuation a screen reader would read aloud.
#include "accessibility/windowfixture.h"

TEST_F(AccessibleWindow, TheWindowHoldsTheQueueTheStatusLineTheMessagesTheMenusAndTheBoard)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    QAccessibleInterface* window = Window();
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Kranolit"));
    ExpectConsistent(window);
    std::map<QAccessible::Role, int> roles;
    for (int i = 0; i < window->childCount(); ++i)
        ++roles[window->child(i)->role()];
    EXPECT_EQ(roles[QAccessible::MenuBar], 1);
    EXPECT_EQ(roles[QAccessible::Grouping], 1);
    EXPECT_EQ(roles[QAccessible::List], 1);
    EXPECT_EQ(roles[QAccessible::StatusBar], 1);
    // The message slots, before Qt 6.8; from 6.8 on messages are
    // announcements, and the tree has none.
    EXPECT_EQ(roles[QAccessible::Notification], QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? 0 : 4);

    // The board is a group of its cells in reading order, each with its
    // place and its own rectangle; no table, whose rows a screen reader
    // would read whole.
    QAccessibleInterface* board = Board();
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Plansza"));
    EXPECT_EQ(board->tableInterface(), nullptr);
    // The cells, then how to play as text on the board (not its
    // description: a screen reader would read a group's description twice,
    // Orca 48), shown while no cell has the focus.
    ASSERT_EQ(board->childCount(), Rows * Columns + 1);
    QAccessibleInterface* hint = board->child(Rows * Columns);
    EXPECT_EQ(hint->role(), QAccessible::StaticText);
    EXPECT_TRUE(hint->text(QAccessible::Name).startsWith(QStringLiteral("14 kolumn, 10 wierszy. F2 zaczyna nową grę")))
        << hint->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(hint->state().invisible);
    EXPECT_TRUE(board->text(QAccessible::Description).isEmpty());
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            QAccessibleInterface* cell = CellAt(column, row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_TRUE(cell->state().focusable);
            ASSERT_NE(cell->tableCellInterface(), nullptr);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->text(QAccessible::Description),
                      QStringLiteral("kolumna %1, wiersz %2").arg(column + 1).arg(row + 1));
            const TRect r = TFrame::CellRect(column, row);
            EXPECT_EQ(cell->rect(), QRect(Client()->mapToGlobal(QPoint(r.Left, r.Top)), QSize(50, 50)));
        }
    EXPECT_EQ(CellAt(10, 7)->text(QAccessible::Description), QStringLiteral("kolumna 11, wiersz 8"));
    EXPECT_EQ(CellName(5, 5), QStringLiteral("źródło, wylot w prawo"));

    // The queue from the top down, the head last.
    ASSERT_EQ(Queue()->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const QString piece = PieceWords(Form->Queue().At(std::size_t(4 - i)));
        EXPECT_EQ(Queue()->child(i)->text(QAccessible::Name), i == 4 ? QStringLiteral("następny ") + piece : piece);
        EXPECT_EQ(Queue()->child(i)->text(QAccessible::Description),
                  i == 4 ? QStringLiteral("następny do ułożenia")
                         : QStringLiteral("w kolejce, %1. do ułożenia").arg(5 - i));
    }
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Zdobyte punkty 0, Poziom początkujący"));

    // A point finds the part drawn there.
    EXPECT_EQ(window->childAt(Centre(Queue()->rect()).x(), Centre(Queue()->rect()).y()), Queue());
    EXPECT_EQ(window->childAt(Centre(Status()->rect()).x(), Centre(Status()->rect()).y()), Status());
    const QPoint cell = Centre(CellAt(3, 4)->rect());
    EXPECT_EQ(window->childAt(cell.x(), cell.y()), board);
    EXPECT_EQ(board->childAt(cell.x(), cell.y()), CellAt(3, 4));
    const QPoint head = Centre(Queue()->child(4)->rect());
    EXPECT_EQ(Queue()->childAt(head.x(), head.y()), Queue()->child(4));

    // Past either end of its children, a part has none.
    for (QAccessibleInterface* part : {window, board, Queue()}) {
        EXPECT_EQ(part->child(-1), nullptr);
        EXPECT_EQ(part->child(part->childCount()), nullptr);
    }
}

TEST_F(AccessibleWindow, CellsSayWhatLiesOnThem)
{
    StartOn({{{1, 1}, "START_LEFT"}, {{2, 1}, "START_TOP"}, {{3, 1}, "START_RIGHT"}, {{4, 1}, "START_BOTTOM"},
             {{1, 3}, "END_LEFT"}, {{2, 3}, "END_TOP"}, {{3, 3}, "END_RIGHT"}, {{4, 3}, "END_BOTTOM"},
             {{1, 5}, "ELEMENT_LEFT_RIGHT"}, {{2, 5}, "ELEMENT_TOP_BOTTOM"}, {{3, 5}, "ELEMENT_TOP_LEFT"},
             {{4, 5}, "ELEMENT_TOP_RIGHT"}, {{5, 5}, "ELEMENT_LEFT_BOTTOM"}, {{6, 5}, "ELEMENT_RIGHT_BOTTOM"},
             {{7, 5}, "ELEMENT_CROSS"}, {{8, 8}, "BLOCK"}});
    const struct {
        TCell Cell;
        const char* Name;
    } cases[] = {
        {{0, 0}, "puste pole"},
        {{8, 8}, "przeszkoda"},
        {{1, 1}, "źródło, wylot w lewo"},
        {{2, 1}, "źródło, wylot w górę"},
        {{3, 1}, "źródło, wylot w prawo"},
        {{4, 1}, "źródło, wylot w dół"},
        {{1, 3}, "odpływ, wlot z lewej"},
        {{2, 3}, "odpływ, wlot z góry"},
        {{3, 3}, "odpływ, wlot z prawej"},
        {{4, 3}, "odpływ, wlot z dołu"},
        {{1, 5}, "rura pozioma, sucha"},
        {{2, 5}, "rura pionowa, sucha"},
        {{3, 5}, "kolano lewo góra, suche"},
        {{4, 5}, "kolano prawo góra, suche"},
        {{5, 5}, "kolano lewo dół, suche"},
        {{6, 5}, "kolano prawo dół, suche"},
        {{7, 5}, "krzyżak, suchy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellName(c.Cell.Column, c.Cell.Row), QString::fromUtf8(c.Name))
            << c.Cell.Column << "," << c.Cell.Row;
}

// A pipeline through a straight piece, a cross, two bends, the cross again
// from below, and a bend up to the drain; the second pass through the
// cross is said as such.
TEST_F(AccessibleWindow, CellsSayWhetherWaterIsInThem)
{
    StartOn({{{1, 1}, "START_RIGHT"},
             {{2, 1}, "ELEMENT_LEFT_RIGHT"},
             {{3, 1}, "ELEMENT_CROSS"},
             {{4, 1}, "ELEMENT_LEFT_BOTTOM"},
             {{4, 2}, "ELEMENT_TOP_LEFT"},
             {{3, 2}, "ELEMENT_TOP_RIGHT"},
             {{3, 0}, "ELEMENT_RIGHT_BOTTOM"},
             {{4, 0}, "END_LEFT"}});
    EXPECT_EQ(CellName(2, 1), QStringLiteral("rura pozioma, sucha"));
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, suchy"));
    WaterInto({2, 1});
    EXPECT_EQ(CellName(2, 1), QStringLiteral("rura pozioma, z wodą"));
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, suchy"));
    WaterInto({3, 1});
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w jednym kanale"));
    EXPECT_EQ(CellName(4, 1), QStringLiteral("kolano lewo dół, suche"));
    WaterInto({4, 1});
    EXPECT_EQ(CellName(4, 1), QStringLiteral("kolano lewo dół, z wodą"));
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w jednym kanale"));
    WaterInto({3, 2});
    EXPECT_EQ(CellName(3, 2), QStringLiteral("kolano prawo góra, z wodą"));
    Listen();
    WaterInto({3, 1});
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w obu kanałach"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("Woda w kolumnie 4, wierszu 2, krzyżak, drugi kanał. Punkty 1000.")});
    EXPECT_EQ(CellName(4, 0), QStringLiteral("odpływ, wlot z lewej"));
    TickUntilEnd();
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w obu kanałach"));
    EXPECT_EQ(CellName(4, 0), QStringLiteral("odpływ, wlot z lewej, z wodą"));
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Koniec gry - wygrana.")));
}

// The menu items whose captions hold a slash or an ellipsis are named in
// words; the menus still draw the captions.
TEST_F(AccessibleWindow, MenuItemsAreNamedWithoutPunctuationReadAloud)
{
    QStringList names;
    QStringList captions;
    for (QAction* title : Form->menuBar()->actions()) {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(title->menu());
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->childCount(); ++i)
            if (menu->child(i)->role() != QAccessible::Separator) {
                names << menu->child(i)->text(QAccessible::Name);
                EXPECT_EQ(menu->child(i)->parent(), menu);
                EXPECT_EQ(menu->indexOfChild(menu->child(i)), i);
            }
        for (QAction* item : title->menu()->actions())
            if (!item->isSeparator())
                captions << item->text();
    }
    EXPECT_EQ(names, (QStringList{"Nowa gra", "Wstrzymaj lub wznów grę", "Zakończ", "Początkujący",
                                  "Średniozaawansowany", "Ekspert", "Zasady gry", "O programie"}));
    EXPECT_EQ(captions, (QStringList{"Nowa gra", "Wstrzymaj/wznów grę", "Zakończ", "Początkujący",
                                     "Średniozaawansowany", "Ekspert", "Zasady gry", "O programie..."}));
    // The named item answers as an item does: its key, its state, its press.
    QAccessibleInterface* pause = QAccessible::queryAccessibleInterface(Item(QStringLiteral("Wstrzymaj/wznów grę")));
    EXPECT_EQ(pause->role(), QAccessible::MenuItem);
    EXPECT_EQ(pause->text(QAccessible::Accelerator), QStringLiteral("F3"));
    EXPECT_TRUE(pause->state().disabled);
    StartOn({{{1, 1}, "START_RIGHT"}});
    EXPECT_FALSE(pause->state().disabled);
    ASSERT_NE(pause->actionInterface(), nullptr);
    pause->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Form->GameState(), TGameState::Paused);
}

TEST_F(AccessibleWindow, NothingSpokenHasPunctuationThatIsReadAloud)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_CROSS"}, {{3, 1}, "ELEMENT_LEFT_BOTTOM"},
             {{3, 2}, "ELEMENT_TOP_LEFT"}, {{2, 2}, "ELEMENT_TOP_RIGHT"}, {{2, 0}, "ELEMENT_RIGHT_BOTTOM"},
             {{3, 0}, "END_LEFT"}, {{5, 5}, "BLOCK"}});
    Listen();
    QStringList spoken;
    const auto read = [&] {
        spoken << Said() << Status()->text(QAccessible::Name) << Board()->text(QAccessible::Description);
        for (int i = 0; i < Board()->childCount(); ++i)
            spoken << Board()->child(i)->text(QAccessible::Name) << Board()->child(i)->text(QAccessible::Description);
        for (int i = 0; i < Queue()->childCount(); ++i)
            spoken << Queue()->child(i)->text(QAccessible::Name) << Queue()->child(i)->text(QAccessible::Description);
        Events.clear();
    };
    read();
    for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Space, Qt::Key_Space, Qt::Key_K, Qt::Key_W, Qt::Key_P, Qt::Key_F3,
                            Qt::Key_P, Qt::Key_W, Qt::Key_F3}) {
        Key(k);
        read();
    }
    CursorTo({5, 5});
    Key(Qt::Key_Space);
    read();
    for (int i = 0; i < 40 && Form->GameState() == TGameState::Running; ++i) {
        for (int t = 0; t < 25; ++t)
            Tick();
        Key(Qt::Key_W);
        read();
    }
    Key(Qt::Key_P);
    read();
    ASSERT_GT(spoken.size(), 300);
    static const QRegularExpression readAloud(QStringLiteral("[:;]|\\w-\\w|\\s-\\s"));
    for (const QString& text : spoken)
        EXPECT_FALSE(readAloud.match(text).hasMatch()) << text.toStdString();
}

// What a lay changes is named anew: the cell, the five pieces of the queue
// and, when the score changed, the status line; a status line that reads
// as before is not told again.
TEST_F(AccessibleWindow, ALayNamesTheQueueAndTheStatusLineAnew)
{
    Listen();
    Events.clear();
    Form->SredniPoziomClick(nullptr);
    EXPECT_TRUE(EventsOf(QAccessible::NameChanged).empty());
    StartOn({{{5, 5}, "START_RIGHT"}, {{7, 7}, "ELEMENT_CROSS"}}, TLevel::Intermediate);
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Zdobyte punkty 0, Poziom średniozaawansowany"));

    const auto renamed = [this](QAccessibleInterface* target) {
        QStringList names;
        for (const TSeenEvent& e : EventsOf(QAccessible::NameChanged))
            if (e.Target == target)
                names << e.Name;
        return names;
    };
    CursorTo({3, 3});
    Events.clear();
    Key(Qt::Key_Space);
    for (int i = 0; i < 5; ++i) {
        const QString piece = PieceWords(Form->Queue().At(std::size_t(4 - i)));
        EXPECT_EQ(renamed(Queue()->child(i)), QStringList{i == 4 ? QStringLiteral("następny ") + piece : piece}) << i;
    }
    EXPECT_EQ(renamed(Status()), QStringList{});

    CursorTo({7, 7});
    Events.clear();
    Key(Qt::Key_Space);
    EXPECT_EQ(renamed(Status()), QStringList{QStringLiteral("Zdobyte punkty -100, Poziom średniozaawansowany")});
    EXPECT_EQ(EventsOf(QAccessible::NameChanged).size(), 7u);
}

// The cell the screen reader's focus is on keeps its old name on the bus
// while a piece is laid or the water enters it (a screen reader speaks a
// new name of its focus, beside the game's own message); its rename is
// told right after the focus has gone on, and the hint goes while a cell
// has the focus.
TEST_F(AccessibleWindow, TheFocusedCellIsRenamedOnceTheFocusHasGoneOn)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{9, 5}, "END_LEFT"}});
    Listen();
    QAccessibleInterface* hint = Board()->child(Rows * Columns);
    CursorTo({7, 7});
    LetTheCursorStand();
    ASSERT_EQ(EventsOf(QAccessible::Focus).back().Target, CellAt(7, 7));
    EXPECT_TRUE(hint->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(hint->state().invisible);
    // The hint's going is told (a screen reader keeps what it read).
    const auto told = [this](QAccessible::Event type, QAccessibleInterface* target) {
        return std::count_if(Events.begin(), Events.end(),
                             [&](const TSeenEvent& e) { return e.Type == type && e.Target == target; });
    };
    EXPECT_EQ(told(QAccessible::NameChanged, hint), 1);
    EXPECT_EQ(told(QAccessible::StateChanged, hint), 1);

    Events.clear();
    const QString laid = PieceWords(Form->Queue().Head());
    Key(Qt::Key_Space);
    ASSERT_TRUE(CellName(7, 7).startsWith(laid)) << CellName(7, 7).toStdString();
    for (const TSeenEvent& e : EventsOf(QAccessible::NameChanged))
        EXPECT_NE(e.Target, CellAt(7, 7)) << "renamed while it has the focus";

    // Held where it is, the cell keeps its rename back; a step on tells it.
    Events.clear();
    Key(Qt::Key_Right);
    const auto at = [this](QAccessible::Event type, QAccessibleInterface* target) {
        for (std::size_t i = 0; i < Events.size(); ++i)
            if (Events[i].Type == type && Events[i].Target == target)
                return int(i);
        return -1;
    };
    const int focus = at(QAccessible::Focus, CellAt(8, 7));
    const int rename = at(QAccessible::NameChanged, CellAt(7, 7));
    ASSERT_GE(focus, 0);
    ASSERT_GE(rename, 0);
    EXPECT_LT(focus, rename);
    EXPECT_TRUE(Events[std::size_t(rename)].Name.startsWith(laid));

    // A piece laid with the mouse takes the cursor away: the hint is back,
    // and the cell the piece went to, which no focus is on, is renamed at
    // once.
    LetTheCursorStand();
    Events.clear();
    DragHeadTo(CellCentre(2, 2));
    ASSERT_NE(Cell(2, 2).GetName(), "ELEMENT_EMPTY");
    EXPECT_GE(at(QAccessible::NameChanged, CellAt(2, 2)), 0);
    EXPECT_FALSE(hint->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(hint->state().invisible);
    EXPECT_EQ(told(QAccessible::NameChanged, hint), 1);
    EXPECT_EQ(told(QAccessible::StateChanged, hint), 1);
}

// The status line is told once a frame, after the frame is drawn and after
// the cell and the message of the tick that changed it: the tick that
// takes the water into a cell scores, and the status bar's rename comes
// last, once, reading the new score.
TEST_F(AccessibleWindow, TheStatusLineIsToldOnceAFrameAfterTheCell)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    Listen();
    Tick();
    Tick();
    for (int i = 0; i < 2000 && Form->Score() == 0; ++i) {
        Events.clear();
        Tick();
    }
    ASSERT_EQ(Form->Score(), 100);
    std::vector<std::size_t> status;
    std::optional<std::size_t> cell, message;
    for (std::size_t i = 0; i < Events.size(); ++i) {
        if (Events[i].Type == QAccessible::NameChanged && Events[i].Target == Status())
            status.push_back(i);
        if (Events[i].Type == QAccessible::NameChanged && Events[i].Target == CellAt(2, 1))
            cell = i;
        if (SaysAMessage(Events[i]))
            message = i;
    }
    ASSERT_EQ(status.size(), 1u);
    ASSERT_TRUE(cell && message);
    EXPECT_GT(status[0], *cell);
    EXPECT_GT(status[0], *message);
    EXPECT_EQ(Events[status[0]].Name, QStringLiteral("Zdobyte punkty 100, Poziom początkujący"));
}
