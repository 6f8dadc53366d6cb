// The main window as assistive technology finds it, for the tests of
// tests/accessibility: Qt's accessibility turned on as a screen reader's
// bridge does, every event the program passes on to assistive technology
// seen through Qt's update handler, and the window's parts as a screen
// reader reaches them.  The announcers' waits run on a clock the tests
// move.
#pragma once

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


// What the pieces of the queue are called, dry, as a screen reader hears
// them: by the name of the piece's picture.
inline QString PieceWords(const TGridElement& piece)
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
        // Speech is full for the next test, whatever this one chose.
        Spoken::SetWording(Spoken::TWording::Full);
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
inline void ExpectConsistent(QAccessibleInterface* node, int depth = 0)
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

inline QPoint Centre(const QRect& rect)
{
    return rect.center();
}

// Every name, value and description of the interface and of all below it.
inline QStringList TextsBelow(QAccessibleInterface* node, int depth = 0)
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
