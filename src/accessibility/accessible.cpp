#include "accessibility/accessible.h"

#include "accessibility/screenreader.h"
#include "accessibility/rulestext.h"
#include "accessibility/spoken.h"
#include "accessibility/tree.h"
#include "main/mainform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMenu>
#include <QPointer>

#include <array>

namespace {

constexpr int QueueItems = int(TQueue::Length);

// A rectangle of the window's client area, on the screen.
QRect OnScreen(const TMainForm& form, const TRect& rect)
{
    return QRect(form.BoardView()->mapToGlobal(QPoint(rect.Left, rect.Top)), QSize(rect.Width(), rect.Height()));
}

bool Hidden(const TMainForm& form)
{
    return !form.BoardView()->isVisible();
}

// An interface's own children without an object, made when first asked
// for and given up with their parent.
template <std::size_t Count>
class TChildren {
public:
    ~TChildren()
    {
        for (QAccessible::Id id : Ids)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    template <typename TMake>
    QAccessibleInterface* At(int index, TMake make)
    {
        if (index < 0 || index >= int(Count))
            return nullptr;
        QAccessible::Id& id = Ids.at(std::size_t(index));
        if (!id)
            id = QAccessible::registerAccessibleInterface(make());
        return QAccessible::accessibleInterface(id);
    }

    int IndexOf(const QAccessibleInterface* child) const
    {
        for (std::size_t i = 0; i < Count; ++i)
            if (child && Ids.at(i) && QAccessible::accessibleInterface(Ids.at(i)) == child)
                return int(i);
        return -1;
    }

private:
    std::array<QAccessible::Id, Count> Ids{};
};

QAccessibleInterface* WindowOf(TMainForm* form)
{
    return form ? QAccessible::queryAccessibleInterface(form) : nullptr;
}

// What every part without an object shares: the window it reads, no
// children; by default a child of the window.
class TPart : public QAccessibleInterface {
public:
    explicit TPart(TMainForm& form)
        : Form(&form)
    {
    }

    bool isValid() const override { return !Form.isNull(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return WindowOf(Form); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !Form || Hidden(*Form);
        return s;
    }

protected:
    QPointer<TMainForm> Form;
};

// One cell of the board.
class TCellAccessible : public TPart, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TMainForm& form, TCell cell)
        : TPart(form)
        , Place(cell)
    {
    }

    QAccessibleInterface* parent() const override
    {
        return Form ? QAccessible::queryAccessibleInterface(Form->BoardView()) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        switch (t) {
        case QAccessible::Name: return Spoken::CellName(Form->Board().At(Place), Place);
        case QAccessible::Description: return Spoken::CellDescription(Place);
        default: return {};
        }
    }
    QRect rect() const override
    {
        return Form ? OnScreen(*Form, TFrame::CellRect(Place.Column, Place.Row)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s = TPart::state();
        s.readOnly = false;
        s.focusable = true;
        // While a menu is open the keys are the menu's, and no cell has
        // the focus.
        s.focused = Form && Form->Cursor() == Place && !QApplication::activePopupWidget();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // Where the cell lies; the board itself is no table (a screen reader
    // reads a table's whole row whenever the focus changes rows).
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Place.Column; }
    int rowIndex() const override { return Place.Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    TCell Place;
};

// How to play, shown as text on the board while no cell has the focus
// to tell where the player is (before the first game, after one, while the
// mouse plays).  A screen reader reads a group's text with the group, once
// (it would read a group's description twice: Orca 48).
class THintAccessible : public TPart {
public:
    using TPart::TPart;

    QAccessibleInterface* parent() const override
    {
        return Form ? QAccessible::queryAccessibleInterface(Form->BoardView()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && Shown() ? Spoken::BoardDescription() : QString();
    }
    QRect rect() const override
    {
        QAccessibleInterface* board = parent();
        return board ? board->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s = TPart::state();
        s.invisible = s.invisible || !Shown();
        return s;
    }

private:
    bool Shown() const { return Form && !Form->Cursor(); }
};

// The board: the view the frames are drawn in, a group of its cells.
class TBoardAccessible : public QAccessibleWidget {
public:
    TBoardAccessible(QWidget* view, TMainForm& form)
        : QAccessibleWidget(view, QAccessible::Grouping)
        , Form(&form)
    {
    }

    int childCount() const override { return Tree::BoardChildren; }
    QAccessibleInterface* child(int index) const override
    {
        if (!Form)
            return nullptr;
        if (index == Tree::BoardHint)
            return Hint.At(0, [&] { return new THintAccessible(*Form); });
        return Cells.At(index, [&] { return new TCellAccessible(*Form, Tree::IndexCell(index)); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return Hint.IndexOf(child) == 0 ? Tree::BoardHint : Cells.IndexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Form)
            return nullptr;
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const std::optional<TCell> cell = TMainForm::CellUnder(at.x(), at.y());
        return cell ? child(Tree::CellIndex(*cell)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (Form)
            if (const std::optional<TCell> cursor = Form->Cursor())
                return child(Tree::CellIndex(*cursor));
        return QAccessibleWidget::focusChild();
    }
    QRect rect() const override
    {
        if (!Form)
            return {};
        return OnScreen(*Form, Rect(Layout::BoardLeft, Layout::BoardTop, Layout::BoardLeft + Columns * Layout::CellSize,
                                    Layout::BoardTop + Rows * Layout::CellSize));
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Spoken::BoardName();
        // How to play is the hint's text, not the board's description.
        if (t == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // While the cursor is shown its cell has the focus, not the board;
        // while a menu is open, the menu has it.
        if ((Form && Form->Cursor()) || QApplication::activePopupWidget())
            s.focused = false;
        return s;
    }

private:
    QPointer<TMainForm> Form;
    // Made when first asked for, also by a reading method.
    mutable TChildren<Tree::CellCount> Cells;
    mutable TChildren<1> Hint;
};

// One piece of the queue, top to bottom as drawn: the last is the head.
class TItemAccessible : public TPart {
public:
    TItemAccessible(TMainForm& form, int index)
        : TPart(form)
        , Index(index)
    {
    }

    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* window = WindowOf(Form);
        return window ? window->child(Tree::Queue) : nullptr;
    }

    std::size_t Position() const { return std::size_t(QueueItems - 1 - Index); }

    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        const bool there = Position() < Form->Queue().Size();
        if (t == QAccessible::Name)
            return Spoken::QueueItemName(Position(), there ? &Form->Queue().At(Position()) : nullptr);
        if (t == QAccessible::Description && there)
            return Spoken::QueueItemDescription(Position());
        return {};
    }
    QRect rect() const override { return Form ? OnScreen(*Form, TFrame::QueueSlot(int(Position()))) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

private:
    int Index;
};

// The supply queue.
class TQueueAccessible : public TPart {
public:
    using TPart::TPart;

    int childCount() const override { return QueueItems; }
    QAccessibleInterface* child(int index) const override
    {
        if (!Form)
            return nullptr;
        return Items.At(index, [&] { return new TItemAccessible(*Form, index); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return Items.IndexOf(child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* item = child(i); item && item->rect().contains(x, y))
                return item;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Spoken::QueueName();
        if (t == QAccessible::Description)
            return Spoken::QueueDescription();
        return {};
    }
    QRect rect() const override { return Form ? OnScreen(*Form, Layout::QueueColumn) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::List; }

private:
    mutable TChildren<QueueItems> Items;
};

// The status line: its name is its text as spoken.
class TStatusAccessible : public TPart {
public:
    using TPart::TPart;

    QString text(QAccessible::Text t) const override
    {
        return Form && t == QAccessible::Name ? Spoken::StatusLine(Form->StatusShown()) : QString();
    }
    QRect rect() const override { return Form ? OnScreen(*Form, TFrame::StatusBandRect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// One slot of the messages the window speaks: a notification, which a
// screen reader speaks as it appears.  The announcer gives it its words
// (setText) before it shows it.
class TMessageAccessible : public TPart {
public:
    using TPart::TPart;

    QString text(QAccessible::Text t) const override
    {
        return Form && t == QAccessible::Name ? Words : QString();
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Name)
            Words = text;
    }
    QRect rect() const override { return Form ? OnScreen(*Form, TFrame::StatusBandRect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }

private:
    QString Words;
};
#endif

// The main window: its parts, then its widgets (the menu bar, the board).
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(TMainForm& form)
        : QAccessibleWidget(&form, QAccessible::Window)
        , Form(&form)
    {
    }

    int childCount() const override { return Tree::Parts + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index >= Tree::Parts)
            return QAccessibleWidget::child(index - Tree::Parts);
        if (!Form || index < 0)
            return nullptr;
        return Parts.At(index, [&]() -> QAccessibleInterface* {
            if (index == Tree::Queue)
                return new TQueueAccessible(*Form);
            if (index == Tree::Status)
                return new TStatusAccessible(*Form);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
            return new TMessageAccessible(*Form);
#else
            return nullptr;
#endif
        });
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && !child->object())
            return Parts.IndexOf(child);
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : Tree::Parts + widget;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The queue and the status line lie over the board's view, which
        // fills the client area: they are looked for first.
        for (int i : {Tree::Queue, Tree::Status})
            if (QAccessibleInterface* part = child(i); part && part->rect().contains(x, y))
                return part;
        for (int i = Tree::Parts; i < childCount(); ++i)
            if (QAccessibleInterface* widget = child(i); widget && widget->rect().contains(x, y))
                return widget;
        return nullptr;
    }

private:
    QPointer<TMainForm> Form;
    mutable TChildren<Tree::Parts> Parts;
};

// A menu item whose caption holds punctuation a screen reader would read
// aloud ("Wstrzymaj/wznów grę", "O programie..."), named by its spoken form;
// the menu still draws the caption.  Qt's own items answer for the others.
class TMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TMenuItemAccessible(QMenu& menu, QAction& action)
        : Menu(&menu)
        , Action(&action)
    {
    }

    bool isValid() const override { return Menu && Action; }
    QObject* object() const override { return Action; }
    QWindow* window() const override { return Menu ? Menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return Menu ? QAccessible::queryAccessibleInterface(Menu) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override
    {
        if (!Action)
            return {};
        if (t == QAccessible::Name)
            return Spoken::MenuItem(Action->objectName());
        if (t == QAccessible::Accelerator)
            return Action->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = Menu->actionGeometry(Action);
        return QRect(Menu->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = s.hotTracked = Menu->activeAction() == Action;
        s.disabled = !Action->isEnabled();
        s.invisible = !Action->isVisible() || !Menu->isVisible();
        s.checkable = Action->isCheckable();
        s.checked = Action->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return Action && Action->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (Action && Action->isEnabled() && name == pressAction())
            Action->trigger();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!Action || name != pressAction() || Action->shortcut().isEmpty())
            return {};
        return {Action->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QMenu> Menu;
    QPointer<QAction> Action;
};

std::unique_ptr<TAnnouncer> MakeAnnouncer(TMainForm& form)
{
    if (!QAccessible::isActive())
        return nullptr;
    return std::make_unique<TScreenReaderAnnouncer>(form);
}

// Listeners come and go while the program runs (a screen reader started
// or stopped): every main window is told.
class TListenerWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TMainForm*>(widget))
                form->ListenersChanged(active);
    }
};

// The one handler of Qt's accessibility events: what passes goes on to the
// platform's bridge as it would without a handler.
void PassOn(QAccessibleEvent* event)
{
    if (!Accessibility::PassesOn(*event))
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(PassOn);
}

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* form = qobject_cast<TMainForm*>(object))
        return new TWindowAccessible(*form);
    if (QAccessibleInterface* rules = RulesTextInterface(object))
        return rules;
    if (auto* action = qobject_cast<QAction*>(object); action && !Spoken::MenuItem(action->objectName()).isEmpty())
        for (QObject* holder : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(holder))
                return new TMenuItemAccessible(*menu, *action);
    if (auto* widget = qobject_cast<QWidget*>(object))
        if (auto* form = qobject_cast<TMainForm*>(widget->window()); form && form->BoardView() == widget)
            return new TBoardAccessible(widget, *form);
    return nullptr;
}

}  // namespace

namespace Accessibility {

bool PassesOn(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated: {
        // A change of text only of an object that has text to read: Qt's
        // label in a message box tells the changes of its text, which its
        // interface does not give (and the bridge warns of each).
        QAccessibleInterface* target = event.accessibleInterface();
        return target && target->textInterface();
    }
    case QAccessible::Focus: break;
    default: return true;
    }
    if (TScreenReaderAnnouncer::Telling())
        return true;
    auto* widget = qobject_cast<QWidget*>(event.object());
    auto* form = widget ? qobject_cast<TMainForm*>(widget->window()) : nullptr;
    if (!form || form->BoardView() != widget)
        return true;
    return !form->menuBar()->activeAction() && !qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void Install()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(PassOn);
        QAccessible::installFactory(Factory);
        TMainForm::SetAnnouncerMaker(MakeAnnouncer);
        static TListenerWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
}

}  // namespace Accessibility
