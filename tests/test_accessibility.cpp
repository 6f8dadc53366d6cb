// What assistive technology reads of the main window and what a screen
// reader is told, through Qt's accessibility API: the tree under the window
// (the board as a group of named cells, the queue, the status line, the
// message slots), the cursor as the focus, and the messages the window
// speaks as play goes on.  Qt's own event path is observed: the tests turn
// the platform's accessibility on, as a screen reader's bridge does, and
// install Qt's update handler.
#include "formfixture.h"
#include "keyevents.h"
#include "qtwarnings.h"

#include "accessibility/accessible.h"
#include "accessibility/screenreader.h"
#include "accessibility/spoken.h"
#include "accessibility/tree.h"
#include "help/helpform.h"

#include "buildsettings.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <map>

namespace {

// What the pieces of the queue are called, dry, as a screen reader hears
// them: by the name of the piece's picture.
QString PieceWords(const TGridElement& piece)
{
    static const std::map<std::string, const char*> words{
        {"ELEMENT_LEFT_RIGHT", "rura pozioma"},      {"ELEMENT_TOP_BOTTOM", "rura pionowa"},
        {"ELEMENT_TOP_LEFT", "kolano lewo góra"},    {"ELEMENT_LEFT_BOTTOM", "kolano lewo dół"},
        {"ELEMENT_TOP_RIGHT", "kolano prawo góra"},  {"ELEMENT_RIGHT_BOTTOM", "kolano prawo dół"},
        {"ELEMENT_CROSS", "krzyżak"},
    };
    const auto found = words.find(piece.GetName());
    return found == words.end() ? QStringLiteral("(no words for %1)").arg(QString::fromStdString(piece.GetName()))
                                : QString::fromUtf8(found->second);
}

struct TSeenEvent {
    QAccessible::Event Type;
    QAccessibleInterface* Target;
    QString Name;
};

// While it lives, Qt's accessibility is on, and every event the program
// passes on to assistive technology reaches `Seen` through Qt's update
// handler, in place of the program's own.
class TListening {
public:
    explicit TListening(std::vector<TSeenEvent>& seen)
    {
        Seen = &seen;
        Previous = QAccessible::installUpdateHandler(&Record);
        Platform()->setActive(true);
    }
    ~TListening()
    {
        Watch = nullptr;
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(Previous);
        Seen = nullptr;
    }
    TListening(const TListening&) = delete;
    TListening& operator=(const TListening&) = delete;

private:
    static QPlatformAccessibility* Platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
    // What reaches assistive technology: the events the program passes on
    // to the platform's bridge.
    static void Record(QAccessibleEvent* event)
    {
        if (!Seen || !Accessibility::PassesOn(*event))
            return;
        QAccessibleInterface* target = event->accessibleInterface();
        QString name = target ? target->text(QAccessible::Name) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // An announcement carries its words.
        if (event->type() == QAccessible::Announcement)
            name = static_cast<const QAccessibleAnnouncementEvent*>(event)->message();
#endif
        Seen->push_back({event->type(), target, name});
        if (Watch)
            Watch(Seen->back());
    }

public:
    // Called with every event as it is sent, while it is set.
    static inline std::function<void(const TSeenEvent&)> Watch;

private:
    static inline std::vector<TSeenEvent>* Seen = nullptr;
    QAccessible::UpdateHandler Previous = nullptr;
};

class AccessibleWindow : public FormFixture {
public:
    // The announcers' waits run on this clock, which moves only when a test
    // advances it.
    TSpeechClockScope Clock;
    std::vector<TSeenEvent> Events;
    std::optional<TListening> Listening;

    void TearDown() override
    {
        Listening.reset();
        FormFixture::TearDown();
    }

    // Turns accessibility on and sees what is told from here on.
    void Listen() { Listening.emplace(Events); }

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
    QAccessibleInterface* Board() const { return Part(QAccessible::Grouping); }
    QAccessibleInterface* Queue() const { return Part(QAccessible::List); }
    QAccessibleInterface* Status() const { return Part(QAccessible::StatusBar); }
    QAccessibleInterface* CellAt(int column, int row) const
    {
        return Board()->child(row * Columns + column);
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

    // Whether the event gives a screen reader a message to speak: from Qt
    // 6.8 on, an announcement of the window, which carries its words;
    // before, one of the window's message slots appearing, whose name a
    // screen reader reads (other events' targets may be gone since: a side
    // window's parts).
    bool SaysAMessage(const TSeenEvent& e) const
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return e.Type == QAccessible::Announcement && e.Target == Window();
#else
        if (e.Type != QAccessible::ObjectShow)
            return false;
        QAccessibleInterface* window = Window();
        for (int i = 0; i < window->childCount(); ++i)
            if (window->child(i) == e.Target)
                return e.Target->role() == QAccessible::Notification;
        return false;
#endif
    }

    // The events that give a screen reader the one message of a turn:
    // the slot's earlier message going and the new one appearing in it, or
    // one announcement.
    void ExpectOneMessageIn(const std::vector<TSeenEvent>& events) const
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(SaysAMessage(events[0]));
#else
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].Type, QAccessible::ObjectHide);
        EXPECT_EQ(events[1].Type, QAccessible::ObjectShow);
        EXPECT_EQ(events[0].Target, events[1].Target);
        EXPECT_EQ(events[1].Target->role(), QAccessible::Notification);
        EXPECT_EQ(events[1].Target->parent(), Window());
#endif
    }

    // What a screen reader was given to speak since the events were last
    // cleared: the messages that appeared, in order.
    QStringList Said() const
    {
        QStringList said;
        for (const TSeenEvent& e : Events)
            if (SaysAMessage(e))
                said << e.Name;
        return said;
    }
    // Clears the events, then presses the key and returns what was said.
    QStringList SaidAfter(Qt::Key key)
    {
        Events.clear();
        Key(key);
        return Said();
    }

    // What a screen reader reads of the messages when it asks after the
    // turn: the names the shown slots hold now, or the words each
    // announcement carried.
    QStringList ReadLater() const
    {
        QStringList read;
        for (const TSeenEvent& e : Events) {
            if (!SaysAMessage(e))
                continue;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            read << e.Name;
#else
            read << e.Target->text(QAccessible::Name);
#endif
        }
        return read;
    }

    // The cursor's moves are told a moment after the last of a quick row.
    void LetTheCursorStand() { Wait(TScreenReaderAnnouncer::FocusPause + 100); }
    // Time passes for the announcers, and for what the window does with
    // the events posted meanwhile.
    void Wait(int milliseconds)
    {
        QCoreApplication::processEvents();
        Clock.Advance(milliseconds);
        QCoreApplication::processEvents();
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

QPoint Centre(const QRect& rect)
{
    return rect.center();
}

}  // namespace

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

TEST_F(AccessibleWindow, ANewGamePauseResumeAndTheKeysThatSpeakAreHeard)
{
    Listen();
    EXPECT_EQ(SaidAfter(Qt::Key_F2), QStringList{QStringLiteral("Nowa gra, poziom początkujący. Woda ruszy za 25 sekund.")});
    EXPECT_EQ(SaidAfter(Qt::Key_F3), QStringList{QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Gra wstrzymana. Punkty 0, poziom początkujący.")});
    EXPECT_EQ(SaidAfter(Qt::Key_F3), QStringList{QStringLiteral("Gra wznowiona.")});
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Punkty 0, poziom początkujący.")});
    const QStringList water = SaidAfter(Qt::Key_W);
    ASSERT_EQ(water.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Woda ruszy za 2[45] sekund[y]?\\.$")).match(water[0]).hasMatch())
        << water[0].toStdString();
    const TQueue& queue = Form->Queue();
    EXPECT_EQ(SaidAfter(Qt::Key_K), QStringList{QStringLiteral("Następny %1, potem %2, %3, %4, %5.")
                                                    .arg(PieceWords(queue.At(0)), PieceWords(queue.At(1)),
                                                         PieceWords(queue.At(2)), PieceWords(queue.At(3)),
                                                         PieceWords(queue.At(4)))});
    // A message is told in one go: a slot's earlier message goes and the
    // new one appears in it, or one announcement.
    Events.clear();
    Key(Qt::Key_P);
    ExpectOneMessageIn(Events);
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

TEST_F(AccessibleWindow, ALaySaysThePieceAndTheNextAndARefusalSaysWhy)
{
    StartOn({{{5, 5}, "START_RIGHT"}, {{6, 5}, "ELEMENT_LEFT_RIGHT"}, {{9, 5}, "END_LEFT"}, {{2, 2}, "BLOCK"}});
    Listen();
    const auto name = [](const TGridElement& e) { return PieceWords(e); };

    CursorTo({7, 7});
    QString laid = name(Form->Queue().At(0));
    QString next = name(Form->Queue().At(1));
    EXPECT_EQ(SaidAfter(Qt::Key_Space), QStringList{QStringLiteral("Leży %1. Następny %2.").arg(laid, next)});
    // The cell's new name and the queue's are told as well.
    EXPECT_EQ(EventsOf(QAccessible::NameChanged).front().Target, CellAt(7, 7));
    EXPECT_TRUE(EventsOf(QAccessible::NameChanged).front().Name.startsWith(laid + QStringLiteral(", such")));
    EXPECT_EQ(Queue()->child(4)->text(QAccessible::Name), QStringLiteral("następny ") + next);

    laid = name(Form->Queue().At(0));
    next = name(Form->Queue().At(1));
    EXPECT_EQ(SaidAfter(Qt::Key_Return),
              QStringList{QStringLiteral("Leży %1. Zakrycie kosztowało 100 punktów, masz -100. Następny %2.")
                              .arg(laid, next)});

    WaterInto({6, 5});
    const struct {
        TCell Cell;
        const char* Said;
    } refusals[] = {
        {{5, 5}, "Nie można położyć, tu jest źródło."},
        {{9, 5}, "Nie można położyć, tu jest odpływ."},
        {{2, 2}, "Nie można położyć, tu jest przeszkoda."},
        {{6, 5}, "Nie można położyć, w tym elemencie jest woda."},
    };
    for (const auto& r : refusals) {
        CursorTo(r.Cell);
        EXPECT_EQ(SaidAfter(Qt::Key_Space), QStringList{QString::fromUtf8(r.Said)}) << r.Said;
    }

    // The edge is said once, however often the arrow presses against it.
    CursorTo({0, 3});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{QStringLiteral("Krawędź planszy.")});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Right), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{QStringLiteral("Krawędź planszy.")});
}

TEST_F(AccessibleWindow, TheWaterIsSpokenOnceACellAndTheEndCanBeHeardAgain)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}, {{3, 1}, "ELEMENT_LEFT_RIGHT"},
             {{4, 1}, "END_LEFT"}, {{6, 6}, "ELEMENT_TOP_BOTTOM"}});
    CursorTo({3, 1});
    Listen();
    TickUntilEnd();
    EXPECT_EQ(Said(), (QStringList{QStringLiteral("Woda ruszyła ze źródła."),
                                   QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma. Punkty 100."),
                                   QStringLiteral("Woda pod kursorem, rura pozioma. Punkty 200."),
                                   QStringLiteral("Woda w odpływie. Punkty 2200.")}));
    // The focused cell's new name is told, and it takes no focus again.
    std::vector<TSeenEvent> names = EventsOf(QAccessible::NameChanged);
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const TSeenEvent& e) {
        return e.Target == CellAt(3, 1) && e.Name == QStringLiteral("rura pozioma, z wodą");
    }));
    for (const TSeenEvent& e : EventsOf(QAccessible::Focus))
        EXPECT_NE(e.Target, CellAt(3, 1));
    // The result, as the box speaks it, and again on demand.
    EXPECT_EQ(LastMessage(), QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: 2000"));
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{QStringLiteral("Koniec gry, wygrana, woda w odpływie. 1 suchy element "
                                                                "kosztował 200 punktów. Zdobyte punkty 2000.")});
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));

    // A water step inside a cell tells nothing at all.
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    WaterInto({2, 1});
    Events.clear();
    Tick();
    Tick();
    EXPECT_TRUE(Events.empty());
}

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

TEST_F(AccessibleWindow, NothingIsSpokenWhileNothingListens)
{
    ASSERT_FALSE(QAccessible::isActive());
    Key(Qt::Key_F2);
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    Key(Qt::Key_F3);
    Key(Qt::Key_F3);
    DragHeadTo(EmptyCellCentre());
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    TickUntilEnd();
    EXPECT_EQ(Form->Announcer(), nullptr);
    QAccessibleInterface* window = Window();
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* part = window->child(i);
        if (part->role() == QAccessible::Notification) {
            EXPECT_TRUE(part->text(QAccessible::Name).isEmpty()) << part->text(QAccessible::Name).toStdString();
        }
    }
    // The keys that speak are not taken either.
    StartOn({{{1, 1}, "START_RIGHT"}});
    for (const Qt::Key k : {Qt::Key_K, Qt::Key_W, Qt::Key_P, Qt::Key_M, Qt::Key_R}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &press);
        EXPECT_FALSE(press.isAccepted()) << k;
    }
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

// Two messages of one turn (two keys the window system hands over
// together) each keep their words until a screen reader reads them: a
// message hides its slot's earlier words and shows its own in the next
// slot, so that a screen reader that reads a slot's name some time after
// it appeared still reads the words it was shown with; an announcement
// carries its own.
TEST_F(AccessibleWindow, TheMessagesOfOneTurnKeepTheirWords)
{
    StartOn({{{1, 1}, "START_RIGHT"}});
    Listen();
    Events.clear();
    Key(Qt::Key_P);
    ExpectOneMessageIn(Events);
    QAccessibleInterface* const first = Events.back().Target;

    Events.clear();
    QWindow* window = Form->windowHandle();
    Send(window, Qt::Key_K, TStroke::Tap, 1000);
    Send(window, Qt::Key_P, TStroke::Tap, 1100);
    const QString queue = QStringLiteral("Następny %1, potem ").arg(PieceWords(Form->Queue().Head()));
    const QStringList read = ReadLater();
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read[0].startsWith(queue)) << read[0].toStdString();
    EXPECT_EQ(read[1], QStringLiteral("Punkty 0, poziom początkujący."));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    EXPECT_NE(EventsOf(QAccessible::ObjectShow)[0].Target, first);
    EXPECT_NE(EventsOf(QAccessible::ObjectShow)[0].Target, EventsOf(QAccessible::ObjectShow)[1].Target);

    // Four slots in turn: the fifth message is shown where the first was.
    Events.clear();
    Key(Qt::Key_W);
    Key(Qt::Key_P);
    const std::vector<TSeenEvent> shown = EventsOf(QAccessible::ObjectShow);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].Target, first);
    EXPECT_EQ(shown[1].Target, first);
#else
    // Every announcement is the window's own.
    for (const TSeenEvent& e : Events) {
        if (SaysAMessage(e)) {
            EXPECT_EQ(e.Target, first);
        }
    }
#endif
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

// The water's start is told with its first step out of the source, before
// it enters any cell; the water's entry into a cell once the window shows
// it there.
TEST_F(AccessibleWindow, TheWaterIsToldFromItsFirstStepOnceItIsDrawn)
{
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    Listen();
    Tick();
    EXPECT_EQ(Said(), QStringList{QStringLiteral("Woda ruszyła ze źródła.")});
    Events.clear();
    Tick();
    EXPECT_TRUE(Events.empty());

    // The first line the water fills in the pipe: its left column, across
    // the channel.
    const TRect pipe = TFrame::CellRect(2, 1);
    const TColor dry = Shown(pipe.Left, pipe.Top + 25);
    std::optional<TColor> shownWhenTold;
    TListening::Watch = [&](const TSeenEvent& e) {
        if (e.Type == QAccessible::NameChanged && e.Target == CellAt(2, 1))
            shownWhenTold = Shown(pipe.Left, pipe.Top + 25);
    };
    WaterInto({2, 1});
    TListening::Watch = nullptr;
    ASSERT_TRUE(shownWhenTold.has_value());
    EXPECT_NE(*shownWhenTold, dry);
    EXPECT_EQ(*shownWhenTold, Shown(pipe.Left, pipe.Top + 25));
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

// K, W and P answer once a press, however long the key is held, and say
// that no game runs before the first one; so does a held arrow then.
TEST_F(AccessibleWindow, TheKeysThatSpeakAnswerOncePerPress)
{
    Listen();
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_W, Qt::Key_P})
        EXPECT_EQ(SaidAfter(key), QStringList{QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.")}) << key;
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 9000;
    const auto hold = [&](Qt::Key key) {
        Events.clear();
        Send(window, key, TStroke::Down, now += 500);
        for (const TStroke repeat : {TStroke::ClientRepeat, TStroke::ServerRepeat, TStroke::MarkedServerRepeat})
            Send(window, key, repeat, now += 40);
        Send(window, key, TStroke::Up, now += 40);
        return Said();
    };
    EXPECT_EQ(hold(Qt::Key_Left), QStringList{QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.")});
    StartOn({{{1, 1}, "START_RIGHT"}});
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_W, Qt::Key_P})
        EXPECT_EQ(hold(key).size(), 1) << key;
}

// Every time the game says is counted up to whole seconds: the start delay
// just after F2 and in its last second, and how long the water stays in
// its cell, the step that carries it on included.
TEST_F(AccessibleWindow, TheTimesOfTheWaterAreCountedUp)
{
    Timer1().blockSignals(true);
    Listen();
    Key(Qt::Key_F2);
    Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W), QStringList{QStringLiteral("Woda ruszy za 25 sekund.")});
    while (Form->StartDelay() > 1.0)
        Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W), QStringList{QStringLiteral("Woda ruszy za 1 sekundę.")});

    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "ELEMENT_LEFT_RIGHT"}});
    WaterInto({2, 1});
    while (Cell(2, 1).GetFillPos() < 45)
        Tick();
    // Five lines and the step out: 1.2 s at 200 ms a step.
    EXPECT_EQ(SaidAfter(Qt::Key_W),
              QStringList{QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma, wypłynie za 2 sekundy.")});
    while (!Cell(2, 1).IsFull())
        Tick();
    EXPECT_EQ(SaidAfter(Qt::Key_W),
              QStringList{QStringLiteral("Woda w kolumnie 3, wierszu 2, rura pozioma, wypłynie za 1 sekundę.")});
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

// M says the board at a glance: the source and where it opens, the drain
// and where it takes water, the obstacles, each by its place.
TEST_F(AccessibleWindow, MSaysTheBoardAtAGlance)
{
    Listen();
    StartOn({{{12, 1}, "START_RIGHT"}, {{4, 8}, "END_LEFT"}, {{13, 6}, "BLOCK"}, {{2, 0}, "BLOCK"}});
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral(
                                        "Źródło kolumna 13, wiersz 2, wylot w prawo. Odpływ kolumna 5, wiersz 9, "
                                        "wlot z lewej. 2 przeszkody. Kolumna 3, wiersz 1. Kolumna 14, wiersz 7.")});
    StartOn({{{3, 3}, "START_TOP"}, {{9, 2}, "END_BOTTOM"}, {{0, 9}, "BLOCK"}});
    Key(Qt::Key_F3);
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral(
                                        "Gra wstrzymana. Źródło kolumna 4, wiersz 4, wylot w górę. Odpływ kolumna 10, "
                                        "wiersz 3, wlot z dołu. 1 przeszkoda. Kolumna 1, wiersz 10.")});
    StartOn({{{3, 3}, "START_LEFT"}, {{9, 2}, "END_TOP"}});
    EXPECT_EQ(SaidAfter(Qt::Key_M), QStringList{QStringLiteral("Źródło kolumna 4, wiersz 4, wylot w lewo. Odpływ "
                                                               "kolumna 10, wiersz 3, wlot z góry. Brak przeszkód.")});
}

// R says where the pipeline laid from the source ends, L takes the cursor
// there and O in front of the drain, told as any move of the cursor.
TEST_F(AccessibleWindow, RSaysWhereThePipelineEndsAndLAndOGoThere)
{
    Listen();
    struct Case {
        const char* Name;
        TBoard Board;
        const char* Said;
        TCell Cursor;  // where L takes the cursor
    };
    Case cases[] = {
        {"nothing laid", BoardOf({{{2, 2}, "START_RIGHT"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole kolumna 4, wiersz 3, od lewej, puste pole.",
         {3, 2}},
        {"a bend into an obstacle",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_LEFT_BOTTOM"},
                  {{4, 3}, "BLOCK"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg ma 2 elementy. Woda wypłynie na pole kolumna 5, wiersz 4, od góry, przeszkoda.", {4, 3}},
        {"a piece the wrong way round",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_TOP_BOTTOM"}, {{9, 7}, "END_TOP"}}),
         "Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole kolumna 4, wiersz 3, od lewej, rura pionowa.",
         {3, 2}},
        {"over the edge",
         BoardOf({{{12, 0}, "START_RIGHT"}, {{13, 0}, "ELEMENT_LEFT_RIGHT"}, {{2, 7}, "END_LEFT"}}),
         "Rurociąg ma 1 element. Woda wypłynie za krawędź planszy z pola kolumna 14, wiersz 1.", {13, 0}},
        {"into the drain",
         BoardOf({{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_LEFT_RIGHT"},
                  {{5, 2}, "END_LEFT"}}),
         "Rurociąg dochodzi do odpływu, ma 2 elementy.", {5, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartOn(std::move(c.Board));
        EXPECT_EQ(SaidAfter(Qt::Key_R), QStringList{QString::fromUtf8(c.Said)});
        LetTheCursorStand();
        Events.clear();
        Key(Qt::Key_L);
        ASSERT_EQ(Seam->CursorCell(), c.Cursor);
        ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
        EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(c.Cursor.Column, c.Cursor.Row));
    }
    LetTheCursorStand();
    Events.clear();
    Key(Qt::Key_O);
    EXPECT_EQ(Seam->CursorCell(), (TCell{4, 2}));
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(4, 2));
    // Pressed again where the cursor stands, O moves no focus, which a
    // screen reader would pass over in silence: the cell is said.
    LetTheCursorStand();
    Events.clear();
    EXPECT_EQ(SaidAfter(Qt::Key_O), QStringList{QStringLiteral("rura pozioma, sucha, kolumna 5, wiersz 3.")});
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());
    // Once the window has been left, the screen reader's focus is
    // elsewhere: O leads it back to the cell.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    LetTheCursorStand();
    Events.clear();
    EXPECT_EQ(SaidAfter(Qt::Key_O), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(4, 2));
}

// Every key answers: before the first game that no game runs and F2 starts
// one; while paused, the arrows go over the board and Space says F3
// resumes; after the end, the arrows go over the last board, Space says F2
// starts a new game and P repeats the result.
TEST_F(AccessibleWindow, EveryKeyAnswersBeforeAGameWhilePausedAndAfterTheEnd)
{
    Listen();
    const QString noGame = QStringLiteral("Gra nie trwa. Naciśnij F2, aby zacząć nową grę.");
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return,
                              Qt::Key_F3, Qt::Key_L, Qt::Key_O, Qt::Key_K, Qt::Key_W, Qt::Key_P, Qt::Key_M, Qt::Key_R})
        EXPECT_EQ(SaidAfter(key), QStringList{noGame}) << key;
    EXPECT_FALSE(Seam->CursorShown());
    EXPECT_TRUE(EventsOf(QAccessible::Focus).empty());

    StartOn({{{2, 2}, "START_RIGHT"}, {{9, 7}, "END_TOP"}});
    Key(Qt::Key_F3);
    const QString paused = QStringLiteral("Gra wstrzymana. Naciśnij F3, aby wznowić.");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        EXPECT_EQ(SaidAfter(key), QStringList{paused}) << key;
    EXPECT_TRUE(SaidAfter(Qt::Key_K).value(0).startsWith(QStringLiteral("Gra wstrzymana. Następny ")));
    EXPECT_EQ(SaidAfter(Qt::Key_R), QStringList{QStringLiteral(
                                        "Gra wstrzymana. Rurociąg nie ma jeszcze elementów. Woda wypłynie na pole "
                                        "kolumna 4, wiersz 3, od lewej, puste pole.")});
    EXPECT_EQ(SaidAfter(Qt::Key_Down), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(3, 2));
    EXPECT_TRUE(Cell(3, 2).GetBare());

    Key(Qt::Key_F3);
    TickUntilEnd();
    ASSERT_EQ(Form->GameState(), TGameState::NoGame);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_F3})
        EXPECT_EQ(SaidAfter(key), QStringList{noGame}) << key;
    const QString result = QStringLiteral(
        "Koniec gry, woda wyciekła na pole kolumna 4, wiersz 3, od lewej. Zdobyte punkty 0.");
    EXPECT_EQ(SaidAfter(Qt::Key_P), QStringList{result});
    LetTheCursorStand();
    EXPECT_EQ(SaidAfter(Qt::Key_Left), QStringList{});
    ASSERT_EQ(EventsOf(QAccessible::Focus).size(), 1u);
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Target, CellAt(3, 2));
    EXPECT_EQ(EventsOf(QAccessible::Focus)[0].Name, QStringLiteral("puste pole"));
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

// The result is read once as its box appears.  A key held as it appeared
// has a screen reader echo the key over it: it is told again once every
// key is up.  P in the box says it again.
TEST_F(AccessibleWindow, TheResultIsToldAgainOnceAKeyHeldAsItAppearedComesUp)
{
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    const QString result =
        QStringLiteral("Koniec gry, woda wyciekła na pole kolumna 4, wiersz 3, od lewej. Zdobyte punkty 0.");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "a key held" : "no key held");
        StartOn({{{2, 2}, "START_RIGHT"}});
        Listen();
        std::uint64_t now = 50000;
        if (held)
            Send(Form->windowHandle(), Qt::Key_Left, TStroke::Down, now);
        QStringList whileHeld, afterUp, afterP;
        OpenAndCloseModal([this] { TickUntilEnd(); },
                          [&](QWidget* shown) {
                              QWindow* window = shown->windowHandle();
                              Events.clear();
                              if (held)
                                  for (int i = 0; i < 5; ++i)
                                      Send(window, Qt::Key_Left, TStroke::ServerRepeat, now += 40);
                              Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
                              whileHeld = Said();
                              if (held)
                                  Send(window, Qt::Key_Left, TStroke::Up, now += 40);
                              Wait(TScreenReaderAnnouncer::KeyUpPause + 50);
                              afterUp = Said();
                              Events.clear();
                              Send(window, Qt::Key_P, TStroke::Tap, now += 500);
                              afterP = Said();
                          });
        EXPECT_EQ(whileHeld, QStringList{});
        EXPECT_EQ(afterUp, held ? QStringList{result} : QStringList{});
        EXPECT_EQ(afterP, QStringList{result});
        Listening.reset();
    }
}

TEST(SpokenWords, SecondsTakeTheirPolishForm)
{
    const struct {
        int Seconds;
        const char* Said;
    } cases[] = {{1, "1 sekundę"},   {2, "2 sekundy"},   {4, "4 sekundy"},   {5, "5 sekund"},
                 {11, "11 sekund"},  {12, "12 sekund"},  {14, "14 sekund"},  {21, "21 sekund"},
                 {22, "22 sekundy"}, {25, "25 sekund"},  {112, "112 sekund"}, {124, "124 sekundy"}};
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::Seconds(c.Seconds), QString::fromUtf8(c.Said)) << c.Seconds;
}

// Every time the game says is counted up to whole seconds, never below one.
TEST(SpokenWords, TimesAreCountedUpToWholeSeconds)
{
    const struct {
        double Seconds;
        int Said;
    } cases[] = {{25.0, 25}, {24.8, 25}, {25.0 + 1e-9, 25}, {20.01, 21}, {1.2, 2}, {1.0, 1},
                 {0.2, 1},   {0.05, 1},  {1e-12, 1},        {0.0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::WholeSeconds(c.Seconds), c.Said) << c.Seconds;
}

// The status line and the result as they are spoken: the drawn texts'
// colons and dashes go.
TEST(SpokenWords, TheStatusLineAndTheResultWithoutPunctuationReadAloud)
{
    EXPECT_EQ(Spoken::StatusLine({TGameState::Running, 300, TLevel::Expert}),
              QStringLiteral("Zdobyte punkty 300, Poziom ekspert"));
    EXPECT_EQ(Spoken::StatusLine({TGameState::Running, -200, TLevel::Intermediate}),
              QStringLiteral("Zdobyte punkty -200, Poziom średniozaawansowany"));
    EXPECT_EQ(Spoken::StatusLine({TGameState::Paused}), QStringLiteral("Gra wstrzymana, naciśnij F3 aby wznowić."));
    EXPECT_EQ(Spoken::StatusLine({TGameState::NoGame}), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
}

// The result says how the game ended: won, or where the water leaked; the
// dry pieces and what they cost, in their Polish forms; the score.
TEST(SpokenWords, TheResultSaysWhereTheWaterWentAndWhatDryPiecesCost)
{
    const struct {
        TOutcome Outcome;
        std::int32_t Score;
        const char* Said;
    } cases[] = {
        {{true, {4, 8}}, 2300, "Koniec gry, wygrana, woda w odpływie. Zdobyte punkty 2300."},
        {{true, {4, 8}, {-1, -1}, TSide::None, 1, 200},
         2100,
         "Koniec gry, wygrana, woda w odpływie. 1 suchy element kosztował 200 punktów. Zdobyte punkty 2100."},
        {{false, {13, 2}, {13, 3}, TSide::Top, 3, 600},
         -300,
         "Koniec gry, woda wyciekła na pole kolumna 14, wiersz 4, od góry. 3 suche elementy kosztowały 600 "
         "punktów. Zdobyte punkty -300."},
        {{false, {2, 5}, {3, 5}, TSide::Left, 0, 0},
         100,
         "Koniec gry, woda wyciekła na pole kolumna 4, wiersz 6, od lewej. Zdobyte punkty 100."},
        {{false, {13, 9}, {13, 10}, TSide::Top, 5, 1000},
         -800,
         "Koniec gry, woda wyciekła za krawędź planszy z pola kolumna 14, wiersz 10. 5 suchych elementów "
         "kosztowało 1000 punktów. Zdobyte punkty -800."},
        {{false, {0, 3}, {-1, 3}, TSide::Right, 12, 2400},
         -2400,
         "Koniec gry, woda wyciekła za krawędź planszy z pola kolumna 1, wiersz 4. 12 suchych elementów "
         "kosztowało 2400 punktów. Zdobyte punkty -2400."},
        {{true, {4, 8}, {-1, -1}, TSide::None, 22, 4400},
         -2400,
         "Koniec gry, wygrana, woda w odpływie. 22 suche elementy kosztowały 4400 punktów. Zdobyte punkty -2400."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::Result(c.Outcome, c.Score), QString::fromUtf8(c.Said)) << c.Said;
}

namespace {

// Every name, value and description of the interface and of all below it.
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

// A screen reader reads the lines of three words or more as the box opens:
// the name with the version, the copyright line and the address, without
// the address's scheme.
// A screen reader reading the rules to their end (say-all) asks for text
// and places around every offset, the end included and one past it; none
// of it may make the text warn.
TEST(AccessibleSideWindows, TheRulesTextAnswersAtEveryOffset)
{
    THelpForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(form.findChild<QPlainTextEdit*>())->textInterface();
    ASSERT_NE(text, nullptr);
    const int count = text->characterCount();
    ASSERT_EQ(count, THelpForm::RulesText().size());
    int start = 0, end = 0;
    for (const int offset : {-2, -1, 0, 1, count / 2, count - 1, count, count + 1, count + 2}) {
        SCOPED_TRACE(offset);
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            text->textAtOffset(offset, boundary, &start, &end);
            text->textAfterOffset(offset, boundary, &start, &end);
            text->textBeforeOffset(offset, boundary, &start, &end);
        }
        text->characterRect(offset);
        text->attributes(offset, &start, &end);
        text->text(offset, offset + 1);
        text->offsetAtPoint(QPoint(offset, offset));
    }
    // Said in full, from the first character to the last, unit by unit.
    const QString rules = THelpForm::RulesText();
    EXPECT_EQ(text->text(0, count), rules);
    EXPECT_EQ(text->text(0, -1), rules);
    EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("ZASADY"));
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("GRY"));
    EXPECT_EQ(text->textBeforeOffset(count, QAccessible::CharBoundary, &start, &end), rules.right(1));
    EXPECT_EQ(end, count);
    const QString last = text->textBeforeOffset(count, QAccessible::SentenceBoundary, &start, &end);
    EXPECT_TRUE(rules.endsWith(last)) << last.toStdString();
    EXPECT_FALSE(last.isEmpty());
    EXPECT_EQ(text->textAfterOffset(count - 1, QAccessible::CharBoundary, &start, &end), QString());
    EXPECT_EQ(text->textAtOffset(count, QAccessible::CharBoundary, &start, &end), QString());
    EXPECT_EQ(start, -1);
    // The caret after the last character stands in the last line.
    const QString lastLine = text->textAtOffset(count, QAccessible::LineBoundary, &start, &end);
    EXPECT_TRUE(lastLine.startsWith(QStringLiteral("(oczywiście"))) << lastLine.toStdString();
    EXPECT_EQ(end, count);
    EXPECT_EQ(text->textAtOffset(count + 1, QAccessible::LineBoundary, &start, &end), QString());
}

TEST_F(AccessibleWindow, TheAboutBoxSaysTheNameTheVersionAndTheAddress)
{
    const TOffscreenLimits box;
    Listen();
    QStringList texts;
    OpenAndCloseModal([&] { Form->Oprogramie1Click(nullptr); },
                      [&](QWidget* about) { texts = TextsBelow(QAccessible::queryAccessibleInterface(about)); });
    const QUrl address(QString::fromUtf8(BuildSettings::Homepage));
    for (const QString& expected :
         {QStringLiteral("O programie"),
          QStringLiteral("Gra Kranolit, wersja ") + QString::fromUtf8(BuildSettings::ProgramVersion),
          QString::fromUtf8(BuildSettings::ProgramVersion), QString::fromUtf8(BuildSettings::Copyright),
          QStringLiteral("Strona gry ") + address.host() + (address.path() == QStringLiteral("/") ? QString() : address.path()),
          QStringLiteral("OK")})
        EXPECT_TRUE(texts.contains(expected))
            << expected.toStdString() << " not in " << texts.join(" | ").toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QLatin1Char(':'))) << text.toStdString();
}

TEST_F(AccessibleWindow, TheResultOfAGameIsReadAsSpoken)
{
    TMessageSinkScope boxes{TMessageSink{}};
    const TOffscreenLimits box;
    StartOn({{{1, 1}, "START_RIGHT"}, {{2, 1}, "END_LEFT"}, {{5, 5}, "ELEMENT_CROSS"}});
    Listen();
    QStringList texts;
    QString drawn, status;
    OpenAndCloseModal([&] { TickUntilEnd(); },
                      [&](QWidget* shown) {
                          drawn = static_cast<QMessageBox*>(shown)->text();
                          texts = TextsBelow(QAccessible::queryAccessibleInterface(shown));
                          status = Status()->text(QAccessible::Name);
                      });
    EXPECT_EQ(drawn, QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: 1800"));
    // Behind the box the status line still shows the game's score, and the
    // status bar says so; once the box is gone, it asks for a new game.
    EXPECT_EQ(status, QStringLiteral("Zdobyte punkty 1800, Poziom początkujący"));
    EXPECT_EQ(Status()->text(QAccessible::Name), QStringLiteral("Naciśnij F2, aby rozpocząć nową grę."));
    // The text as spoken, once.
    const QString spoken =
        QStringLiteral("Koniec gry, wygrana, woda w odpływie. 1 suchy element kosztował 200 punktów. Zdobyte punkty 1800.");
    EXPECT_EQ(texts.count(spoken), 1) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("OK"))) << texts.join(" | ").toStdString();
}
