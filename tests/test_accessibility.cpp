// What assistive technology reads of the main window, through Qt's
// accessibility API: the tree under the window, the board as a table of
// named cells, the queue as a list, the status line as a status bar, and
// the events that follow play (names that change, the keyboard's cursor as
// the focus).
#include "formfixture.h"
#include "qtwarnings.h"

#include "about/aboutbox.h"
#include "help/helpform.h"
#include "main/accessibility.h"

#include "buildsettings.h"

#include <QAccessible>
#include <QPlainTextEdit>

#include <map>

namespace {

struct TSeenEvent {
    QAccessible::Event Type;
    QAccessibleInterface* Target;
    QString Name;
};

class AccessibleWindow : public FormFixture {
public:
    std::vector<TSeenEvent> Events;

    void TearDown() override
    {
        Accessibility::SetWitness({});
        FormFixture::TearDown();
    }

    // Events are seen from here on, as a listener sees them that has read
    // the window first.
    void Listen()
    {
        ASSERT_NE(Board()->child(0), nullptr);
        Accessibility::SetWitness([this](QAccessibleEvent* event) {
            QAccessibleInterface* target = event->accessibleInterface();
            Events.push_back({event->type(), target, target ? target->text(QAccessible::Name) : QString()});
        });
    }

    QAccessibleInterface* Window() const { return QAccessible::queryAccessibleInterface(Form.get()); }

    // The window's child of the role; exactly one.
    QAccessibleInterface* Part(QAccessible::Role role) const
    {
        QAccessibleInterface* found = nullptr;
        QAccessibleInterface* window = Window();
        for (int i = 0; i < window->childCount(); ++i)
            if (QAccessibleInterface* child = window->child(i); child && child->role() == role) {
                EXPECT_EQ(found, nullptr) << "two children of role " << role;
                found = child;
            }
        EXPECT_NE(found, nullptr) << "no child of role " << role;
        return found;
    }
    QAccessibleInterface* Board() const { return Part(QAccessible::Table); }
    QAccessibleInterface* Queue() const { return Part(QAccessible::List); }
    QAccessibleInterface* Status() const { return Part(QAccessible::StatusBar); }
    QAccessibleInterface* CellAt(int column, int row) const
    {
        return Board()->tableInterface()->cellAt(row, column);
    }
    QString CellName(int column, int row) const { return CellAt(column, row)->text(QAccessible::Name); }
    QStringList QueueNames() const
    {
        QStringList names;
        for (int i = 0; i < Queue()->childCount(); ++i)
            names << Queue()->child(i)->text(QAccessible::Name);
        return names;
    }

    // Ticks until the water front stands in the cell.
    void WaterInto(TCell cell)
    {
        for (int i = 0; i < 2000 && Form->GameState() == TGameState::Running; ++i) {
            if (TCell{Form->WaterCol(), Form->WaterRow()} == cell)
                return;
            Tick();
        }
        FAIL() << "the water never reached the cell";
    }

    std::vector<TSeenEvent> EventsOf(QAccessible::Event type) const
    {
        std::vector<TSeenEvent> found;
        for (const TSeenEvent& e : Events)
            if (e.Type == type)
                found.push_back(e);
        return found;
    }
};

// Every child names its parent, and the parent knows its index.
void ExpectConsistent(QAccessibleInterface* node, int depth = 0)
{
    ASSERT_TRUE(node->isValid());
    if (depth > 4)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        ASSERT_NE(child, nullptr) << node->text(QAccessible::Name).toStdString() << " child " << i;
        EXPECT_EQ(child->parent(), node) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(node->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
        ExpectConsistent(child, depth + 1);
    }
}

}  // namespace

TEST_F(AccessibleWindow, TheWindowShowsTheMenusTheBoardTheQueueAndTheStatusLine)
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
    EXPECT_EQ(roles[QAccessible::Table], 1);
    EXPECT_EQ(roles[QAccessible::List], 1);
    EXPECT_EQ(roles[QAccessible::StatusBar], 1);

    // The board: 10 rows of 14 cells in reading order, each with its place.
    QAccessibleInterface* board = Board();
    EXPECT_EQ(board->object(), Client());
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Plansza"));
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->columnCount(), 14);
    ASSERT_EQ(board->childCount(), 140);
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, board->child(row * Columns + column));
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
            EXPECT_EQ(cell->tableCellInterface()->table(), board);
            const QRect onScreen(Client()->mapToGlobal(TMainForm::CellRect(column, row).ToQRect().topLeft()),
                                 QSize(50, 50));
            EXPECT_EQ(cell->rect(), onScreen);
            EXPECT_EQ(board->childAt(onScreen.center().x(), onScreen.center().y()), cell);
        }
    EXPECT_EQ(CellAt(10, 7)->text(QAccessible::Description), QStringLiteral("kolumna 11, wiersz 8"));
    EXPECT_EQ(CellAt(0, 0)->text(QAccessible::Description), QStringLiteral("kolumna 1, wiersz 1"));

    // The queue: five pieces top to bottom, the head last.
    ASSERT_EQ(Queue()->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* item = Queue()->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->rect(), QRect(Client()->mapToGlobal(TMainForm::QueueSlot(4 - i).ToQRect().topLeft()),
                                      QSize(50, 50)));
    }
    EXPECT_TRUE(Queue()->child(4)->text(QAccessible::Name).startsWith(QStringLiteral("następny: ")));
    EXPECT_FALSE(Queue()->child(3)->text(QAccessible::Name).contains(QStringLiteral("następny")));

    // The status line says what it shows.
    EXPECT_EQ(Status()->text(QAccessible::Name), Seam->StatusShown());
    EXPECT_EQ(Status()->text(QAccessible::Name),
              QStringLiteral("Zdobyte punkty: 0                Poziom: początkujący"));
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
        {{3, 5}, "kolano lewo-góra, suche"},
        {{4, 5}, "kolano prawo-góra, suche"},
        {{5, 5}, "kolano lewo-dół, suche"},
        {{6, 5}, "kolano prawo-dół, suche"},
        {{7, 5}, "krzyżak, suchy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellName(c.Cell.Column, c.Cell.Row), QString::fromUtf8(c.Name))
            << c.Cell.Column << "," << c.Cell.Row;
}

// A pipeline through a straight piece, a cross, two bends, the cross again
// from below, and a bend up to the drain.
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
    EXPECT_EQ(CellName(4, 1), QStringLiteral("kolano lewo-dół, suche"));
    WaterInto({4, 1});
    EXPECT_EQ(CellName(4, 1), QStringLiteral("kolano lewo-dół, z wodą"));
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w jednym kanale"));
    WaterInto({3, 2});
    EXPECT_EQ(CellName(3, 2), QStringLiteral("kolano prawo-góra, z wodą"));
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w jednym kanale"));
    WaterInto({3, 1});
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w obu kanałach"));
    EXPECT_EQ(CellName(4, 0), QStringLiteral("odpływ, wlot z lewej"));
    TickUntilEnd();
    EXPECT_EQ(CellName(3, 1), QStringLiteral("krzyżak, woda w obu kanałach"));
    EXPECT_EQ(CellName(4, 0), QStringLiteral("odpływ, wlot z lewej, z wodą"));
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Koniec gry - wygrana.")));
}

TEST_F(AccessibleWindow, TheQueueMovesOnAfterADrop)
{
    StartOn({{{5, 5}, "START_RIGHT"}});
    Listen();
    const QStringList before = QueueNames();
    ASSERT_EQ(before.size(), 5);
    const QString head = QString::fromUtf8("następny: ") + Accessibility::ElementName(Form->Queue().Head(), false);
    EXPECT_EQ(before[4], head);

    DragHeadTo(CellCentre(9, 2));
    const QStringList after = QueueNames();
    EXPECT_EQ(CellName(9, 2), Accessibility::ElementName(Cell(9, 2)));
    // Each piece moved one slot down, and the one behind the head is next.
    EXPECT_EQ(after[4], QStringLiteral("następny: ") + before[3]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(after[i], before[i - 1]);
    EXPECT_EQ(after[0], Accessibility::ElementName(Form->Queue().At(4), false));
    // A name changed is told; a name the same is not.
    int changed = 0;
    for (int i = 0; i < 5; ++i)
        changed += after[i] != before[i];
    EXPECT_EQ(int(EventsOf(QAccessible::NameChanged).size()), changed + 1);
    for (const TSeenEvent& e : EventsOf(QAccessible::NameChanged))
        EXPECT_TRUE(e.Target == CellAt(9, 2) || e.Target->parent() == Queue()) << e.Name.toStdString();
}

TEST_F(AccessibleWindow, TheStatusLineFollowsTheScore)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}});
    Listen();
    WaterInto({6, 5});
    EXPECT_EQ(Form->Score(), 100);
    EXPECT_EQ(Status()->text(QAccessible::Name),
              QStringLiteral("Zdobyte punkty: 100                Poziom: początkujący"));
    ASSERT_EQ(EventsOf(QAccessible::NameChanged).size(), 2u);
    EXPECT_EQ(EventsOf(QAccessible::NameChanged)[0].Target, CellAt(6, 5));
    EXPECT_EQ(EventsOf(QAccessible::NameChanged)[1].Target, Status());
    EXPECT_EQ(EventsOf(QAccessible::NameChanged)[1].Name, Status()->text(QAccessible::Name));

    Key(Qt::Key_F3);
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić."));
    EXPECT_EQ(Events.back().Type, QAccessible::NameChanged);
    EXPECT_EQ(Events.back().Target, Status());
}

TEST_F(AccessibleWindow, TheCursorIsTheFocus)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "ELEMENT_TOP_BOTTOM"}});
    Listen();
    Key(Qt::Key_Down);
    ASSERT_TRUE(Seam->CursorShown());
    const TCell first = Seam->CursorCell();
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Type, QAccessible::Focus);
    EXPECT_EQ(Events[0].Target, CellAt(first.Column, first.Row));
    EXPECT_TRUE(CellAt(first.Column, first.Row)->state().focused);
    EXPECT_FALSE(Board()->state().focused);
    EXPECT_EQ(Board()->focusChild(), CellAt(first.Column, first.Row));

    // Each move hands the focus on, and only one cell has it.
    Events.clear();
    CursorTo({9, 5});
    ASSERT_FALSE(Events.empty());
    for (const TSeenEvent& e : Events)
        EXPECT_EQ(e.Type, QAccessible::Focus);
    EXPECT_EQ(Events.back().Target, CellAt(9, 5));
    EXPECT_EQ(Events.back().Name, QStringLiteral("rura pionowa, sucha"));
    int focused = 0;
    for (int i = 0; i < Board()->childCount(); ++i)
        focused += Board()->child(i)->state().focused;
    EXPECT_EQ(focused, 1);

    // Laying a piece there tells its new name at once.
    Events.clear();
    const QString laid = Accessibility::ElementName(Form->Queue().Head());
    Key(Qt::Key_Space);
    ASSERT_FALSE(EventsOf(QAccessible::NameChanged).empty());
    EXPECT_EQ(EventsOf(QAccessible::NameChanged)[0].Target, CellAt(9, 5));
    EXPECT_EQ(EventsOf(QAccessible::NameChanged)[0].Name, laid);
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());

    // The water entering the focused cell is told; a step inside another
    // cell tells nothing.
    CursorTo({6, 5});
    Events.clear();
    WaterInto({6, 5});
    const std::vector<TSeenEvent> names = EventsOf(QAccessible::NameChanged);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0].Target, CellAt(6, 5));
    EXPECT_EQ(names[0].Name, QStringLiteral("rura pozioma, z wodą"));
    for (const TSeenEvent& e : names)
        EXPECT_TRUE(e.Target == CellAt(6, 5) || e.Target == Status()) << e.Name.toStdString();
    CursorTo({2, 2});
    Events.clear();
    Tick();
    Tick();
    EXPECT_EQ((TCell{Form->WaterCol(), Form->WaterRow()}), (TCell{6, 5}));
    EXPECT_TRUE(Events.empty());

    // A drag takes the cursor away: the board has the focus again.
    Press(Handle());
    ASSERT_FALSE(Seam->CursorShown());
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].Type, QAccessible::Focus);
    EXPECT_EQ(Events[0].Target, Board());
    EXPECT_TRUE(Board()->state().focused);
    EXPECT_EQ(Board()->focusChild(), Board());
    Release(Handle());
}

TEST_F(AccessibleWindow, NothingIsMadeOrToldWhileNothingListens)
{
    // Offscreen, no platform bridge listens: nothing of the board, the
    // queue or the status line is made, whatever the game does.
    ASSERT_FALSE(QAccessible::isActive());
    Key(Qt::Key_F2);
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);
    DragHeadTo(EmptyCellCentre());
    for (int i = 0; i < 300; ++i)
        Tick();
    Key(Qt::Key_F3);
    EXPECT_FALSE(Accessibility::PartsMade(*Form));
    // Asking makes them.
    ASSERT_NE(Board()->child(0), nullptr);
    EXPECT_TRUE(Accessibility::PartsMade(*Form));
}

namespace {

// Every name and value of the interface and of all below it.
QStringList TextsBelow(QAccessibleInterface* node, int depth = 0)
{
    QStringList texts;
    if (!node || depth > 8)
        return texts;
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        if (const QString text = node->text(t); !text.isEmpty())
            texts << text;
    for (int i = 0; i < node->childCount(); ++i)
        texts << TextsBelow(node->child(i), depth + 1);
    return texts;
}

}  // namespace

TEST(AccessibleSideWindows, TheRulesTextIsReadWithItsName)
{
    THelpForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Zasady gry"));
    auto* edit = form.findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(edit);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Zasady gry"));
    EXPECT_TRUE(text->state().readOnly);
    // The whole text, through the text interface a screen reader reads it by.
    ASSERT_NE(text->textInterface(), nullptr);
    const QString read = text->textInterface()->text(0, text->textInterface()->characterCount());
    EXPECT_EQ(read, edit->toPlainText());
    EXPECT_FALSE(read.isEmpty());
    // It lies in the window's tree.
    QAccessibleInterface* up = text;
    while (up && up != window)
        up = up->parent();
    EXPECT_EQ(up, window);
}

TEST(AccessibleSideWindows, TheAboutBoxTextsAndLinkAreRead)
{
    TAboutBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QStringList texts = TextsBelow(QAccessible::queryAccessibleInterface(&box));
    for (const QString& expected :
         {QStringLiteral("O programie"), QStringLiteral("Kranolit"), QString::fromUtf8(BuildSettings::ProgramVersion),
          QString::fromUtf8(BuildSettings::Copyright), QString::fromUtf8(BuildSettings::Homepage),
          QStringLiteral("OK")})
        EXPECT_TRUE(texts.contains(expected))
            << expected.toStdString() << " not in " << texts.join(" | ").toStdString();
}

TEST(AccessibleSideWindows, TheResultOfAGameIsRead)
{
    const TOffscreenLimits box;
    const QString result = QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: 2300");
    QStringList texts;
    OpenAndCloseModal([&] { ShowMessage(result); },
                      [&](QWidget* box) { texts = TextsBelow(QAccessible::queryAccessibleInterface(box)); });
    EXPECT_TRUE(texts.contains(result)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("OK"))) << texts.join(" | ").toStdString();
}
