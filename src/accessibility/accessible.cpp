#include "accessibility/accessible.h"

#include "main/mainform.h"
#include "main/spoken.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>

#include <array>

namespace {

constexpr int CellCount = Rows * Columns;
constexpr int QueueItems = int(TQueue::Length);

TCell IndexCell(int index)
{
    return {index % Columns, index / Columns};
}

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
        const QAccessible::Id id = child ? QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) : 0;
        for (std::size_t i = 0; i < Count; ++i)
            if (id && Ids.at(i) == id)
                return int(i);
        return -1;
    }

private:
    std::array<QAccessible::Id, Count> Ids{};
};

// What every part without an object shares: the window it reads, its
// parent, no children.
class TPart : public QAccessibleInterface {
public:
    TPart(TMainForm& form, QAccessibleInterface* parent)
        : Form(&form)
        , Parent(parent)
    {
    }

    bool isValid() const override { return !Form.isNull(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return Form ? Parent : nullptr; }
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
    QAccessibleInterface* Parent;
};

// One cell of the board.
class TCellAccessible : public TPart, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TMainForm& form, QAccessibleInterface* board, TCell cell)
        : TPart(form, board)
        , Place(cell)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        switch (t) {
        case QAccessible::Name: return Spoken::ElementName(Form->Board().At(Place));
        case QAccessible::Description: return Spoken::CellPlace(Place);
        default: return {};
        }
    }
    QRect rect() const override
    {
        return Form ? OnScreen(*Form, TMainForm::CellRect(Place.Column, Place.Row)) : QRect();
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

// The board: the view the frames are drawn in, a group of its cells.
class TBoardAccessible : public QAccessibleWidget {
public:
    TBoardAccessible(QWidget* view, TMainForm& form)
        : QAccessibleWidget(view, QAccessible::Grouping)
        , Form(&form)
    {
    }

    int childCount() const override { return CellCount; }
    QAccessibleInterface* child(int index) const override
    {
        if (!Form)
            return nullptr;
        auto* self = const_cast<TBoardAccessible*>(this);
        return self->Cells.At(index, [&] { return new TCellAccessible(*Form, self, IndexCell(index)); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return Cells.IndexOf(child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Form)
            return nullptr;
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        if (!Form->IsOverBoard(at.x(), at.y()))
            return nullptr;
        return child(TMainForm::CellIndex(
            {(at.x() - Layout::BoardLeft) / Layout::CellSize, (at.y() - Layout::BoardTop) / Layout::CellSize}));
    }
    QAccessibleInterface* focusChild() const override
    {
        if (Form)
            if (const std::optional<TCell> cursor = Form->Cursor())
                return child(TMainForm::CellIndex(*cursor));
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
            return QStringLiteral("Plansza");
        if (t == QAccessible::Description)
            return QStringLiteral("%1 kolumn, %2 wierszy. Strzałki przesuwają kursor, spacja lub Enter kładzie "
                                  "następny element. K mówi kolejkę, W wodę, P punkty.")
                .arg(Columns)
                .arg(Rows);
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
    TChildren<CellCount> Cells;
};

// One piece of the queue, top to bottom as drawn: the last is the head.
class TItemAccessible : public TPart {
public:
    TItemAccessible(TMainForm& form, QAccessibleInterface* queue, int index)
        : TPart(form, queue)
        , Index(index)
    {
    }

    std::size_t Position() const { return std::size_t(QueueItems - 1 - Index); }

    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        const bool there = Position() < Form->Queue().Size();
        if (t == QAccessible::Name) {
            if (!there)
                return QStringLiteral("puste miejsce");
            const QString piece = Spoken::ElementName(Form->Queue().At(Position()), false);
            return Position() == 0 ? QStringLiteral("następny ") + piece : piece;
        }
        if (t == QAccessible::Description && there)
            return Position() == 0 ? QStringLiteral("następny do ułożenia")
                                   : QStringLiteral("w kolejce, %1. do ułożenia").arg(Position() + 1);
        return {};
    }
    QRect rect() const override { return Form ? OnScreen(*Form, TMainForm::QueueSlot(int(Position()))) : QRect(); }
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
        auto* self = const_cast<TQueueAccessible*>(this);
        return self->Items.At(index, [&] { return new TItemAccessible(*Form, self, index); });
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
            return QStringLiteral("Kolejka elementów");
        if (t == QAccessible::Description)
            return QStringLiteral("od góry, na dole następny element do ułożenia");
        return {};
    }
    QRect rect() const override { return Form ? OnScreen(*Form, Layout::QueueColumn) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::List; }

private:
    TChildren<QueueItems> Items;
};

// The status line: its name is its text as spoken.
class TStatusAccessible : public TPart {
public:
    using TPart::TPart;

    QString text(QAccessible::Text t) const override
    {
        return Form && t == QAccessible::Name ? Form->StatusSpoken() : QString();
    }
    QRect rect() const override { return Form ? OnScreen(*Form, Form->StatusBandRect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
};

// One slot of the messages the window speaks: a notification, which a
// screen reader speaks as it appears.
class TMessageAccessible : public TPart {
public:
    TMessageAccessible(TMainForm& form, QAccessibleInterface* window, int slot)
        : TPart(form, window)
        , Slot(slot)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return Form && t == QAccessible::Name ? Form->Message(Slot) : QString();
    }
    QRect rect() const override { return Form ? OnScreen(*Form, Form->StatusBandRect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }

private:
    int Slot;
};

// The main window: its parts, then its widgets (the menu bar, the board).
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(TMainForm& form)
        : QAccessibleWidget(&form, QAccessible::Window)
        , Form(&form)
    {
    }

    int childCount() const override { return TMainForm::AccessibleParts + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index >= TMainForm::AccessibleParts)
            return QAccessibleWidget::child(index - TMainForm::AccessibleParts);
        if (!Form || index < 0)
            return nullptr;
        auto* self = const_cast<TWindowAccessible*>(this);
        return self->Parts.At(index, [&]() -> QAccessibleInterface* {
            if (index == TMainForm::AccessibleQueue)
                return new TQueueAccessible(*Form, self);
            if (index == TMainForm::AccessibleStatus)
                return new TStatusAccessible(*Form, self);
            return new TMessageAccessible(*Form, self, index - TMainForm::AccessibleFirstMessage);
        });
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && !child->object())
            return Parts.IndexOf(child);
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : TMainForm::AccessibleParts + widget;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The queue and the status line lie over the board's view, which
        // fills the client area: they are looked for first.
        for (int i : {TMainForm::AccessibleQueue, TMainForm::AccessibleStatus})
            if (QAccessibleInterface* part = child(i); part && part->rect().contains(x, y))
                return part;
        for (int i = TMainForm::AccessibleParts; i < childCount(); ++i)
            if (QAccessibleInterface* widget = child(i); widget && widget->rect().contains(x, y))
                return widget;
        return nullptr;
    }

private:
    QPointer<TMainForm> Form;
    TChildren<TMainForm::AccessibleParts> Parts;
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* form = qobject_cast<TMainForm*>(object))
        return new TWindowAccessible(*form);
    if (auto* widget = qobject_cast<QWidget*>(object))
        if (auto* form = qobject_cast<TMainForm*>(widget->window()); form && form->BoardView() == widget)
            return new TBoardAccessible(widget, *form);
    return nullptr;
}

}  // namespace

namespace Accessibility {

void Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace Accessibility
