// The accessible interfaces of the main window and what it tells through
// them.  The frame view is the board, a table whose 140 cells are objects
// of their own; the main window's interface adds the queue and the status
// line beside the menu bar and the board.  The cells, the queue's items and
// the status line have no widget of their own: their interfaces are made
// the first time assistive technology asks for them or is told something,
// registered with Qt, and given up with the window.
#include "main/accessibility.h"

#include "main/mainform.h"
#include "main/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>
#include <optional>
#include <utility>

namespace {

// The function-local static is built on first use, so a witness can be set at any time. Callers
// get a reference: SetWitness() assigns through it, Listening() and Send() read it.
std::function<void(QAccessibleEvent*)>& Witness()
{
    static std::function<void(QAccessibleEvent*)> witness;
    return witness;
}

// An empty std::function counts as false, so without a witness the answer is Qt's own. With one,
// the parts are made and events built even when no accessibility bridge is active.
bool Listening()
{
    return Witness() || QAccessible::isActive();
}

// Qt is told first, then the witness. The event lives on the caller's stack, so a witness may use
// the pointer only during the call and must copy what it wants to keep.
void Send(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
    if (Witness())
        Witness()(&event);
}

// `out` picks the direction the water leaves in ("w lewo", to the left) over the side it comes
// from ("z lewej", from the left). TSide::None gives an empty string.
QString SideWord(TSide side, bool out)
{
    switch (side) {
    case TSide::Left: return out ? QStringLiteral("w lewo") : QStringLiteral("z lewej");
    case TSide::Top: return out ? QStringLiteral("w górę") : QStringLiteral("z góry");
    case TSide::Right: return out ? QStringLiteral("w prawo") : QStringLiteral("z prawej");
    case TSide::Bottom: return out ? QStringLiteral("w dół") : QStringLiteral("z dołu");
    default: return {};
    }
}

// Meant for sources and drains, which are read out with a single side: the first open side in the
// order of AllSides wins. With no side open the result is None, which SideWord() turns into
// nothing.
TSide OnlyOpening(const TGridElement& element)
{
    for (const TSide side : AllSides)
        if (element.IsOpen(side))
            return side;
    return TSide::None;
}

// The channels of a cross the water has been in: the completed passes and
// the one under way.
int WetChannels(const TGridElement& element)
{
    // A pass counts as under way once the water has an entry side and the piece is not yet full.
    // With one pass completed and a second running this gives 1 + 1 = 2; the cap keeps the result
    // within the two channels a cross has.
    const bool underWay = element.GetEntryDir() != TDir::None && !element.IsFull();
    return std::min(2, int(element.GetPassCount()) + int(underWay));
}

// The 140 board cells in reading order, as table cells.
constexpr int CellCount = Rows * Columns;

// Row by row: column 10, row 7 gives 7 * 14 + 10 = 108. Nothing is checked here, so a column past
// the edge would land in the next row; callers must pass a cell on the board.
int CellIndex(TCell cell)
{
    return cell.Row * Columns + cell.Column;
}

// The inverse of CellIndex(): 108 gives column 108 % 14 = 10 and row 108 / 14 = 7. TCell takes the
// column first, then the row.
TCell IndexCell(int index)
{
    return {index % Columns, index / Columns};
}

// The queue's items top to bottom as drawn: the first is the tail, the
// last the head in the red frame.
constexpr int QueueItems = int(TQueue::Length);

// Turns an item's place on the screen into its place in the queue, where 0 is the next piece to
// lay. With five items, item 0 at the top is position 4 and item 4 at the bottom is position 0.
int ItemPosition(int index)
{
    return QueueItems - 1 - index;
}

}  // namespace

// The accessible parts of one window that have no widget: made when
// assistive technology first asks for them or is first told something, a
// child of the window, and with it they go.  It keeps the names as they
// were when made or last told, so that only a name that changed is told.
class TAccessibleGame : public QObject {
public:
    // `open`: with the interfaces; a closed one stands for a window that
    // is going, and makes none.
    TAccessibleGame(TMainForm& form, bool open);
    // Runs when the form deletes its children, at a time when the form is already being destroyed.
    // That works because Close() touches only the ids kept here and reads nothing from the form.
    ~TAccessibleGame() override { Close(); }

    // Gives the interfaces up: they answer nothing from now on.
    void Close();
    bool IsOpen() const { return Open; }

    // Looks for the form's object and, with `make`, builds an open one if there is none. A closed
    // object is returned as it is and never replaced, so a caller that needs live interfaces must
    // check IsOpen().
    static TAccessibleGame* Of(TMainForm& form, bool make);
    // The window is going: nothing of it may be read any more.
    static bool Going(TMainForm& form)
    {
        // Asked without making, so that the question itself creates nothing. A form with no such
        // object counts as not going.
        const TAccessibleGame* game = Of(form, false);
        return game && !game->IsOpen();
    }

    QAccessibleInterface* Cell(TCell cell) const
    {
        // The id is looked up on every call instead of keeping a pointer. After Close() the ids
        // are 0, which Qt knows no interface for, so the result is null and callers have to allow
        // for that.
        return QAccessible::accessibleInterface(CellIds.at(std::size_t(CellIndex(cell))));
    }
    QAccessibleInterface* Queue() const { return QAccessible::accessibleInterface(QueueId); }
    QAccessibleInterface* Item(int index) const
    {
        return QAccessible::accessibleInterface(ItemIds.at(std::size_t(index)));
    }
    QAccessibleInterface* Status() const { return QAccessible::accessibleInterface(StatusId); }

    // What the window shows, read from it.
    static QString CellName(const TMainForm& form, TCell cell)
    {
        return Accessibility::ElementName(form.Board().At(cell));
    }
    static QString ItemName(const TMainForm& form, int index);
    static QString StatusName(const TMainForm& form) { return form.StatusBandText; }
    static std::optional<TCell> Cursor(const TMainForm& form)
    {
        // A hidden cursor is an empty optional, so the stale CursorCell of a hidden cursor is not
        // mistaken for a focused cell.
        return form.CursorShown ? std::optional<TCell>(form.CursorCell) : std::nullopt;
    }
    static QWidget* Board(const TMainForm& form) { return form.Client; }
    // A rectangle of the client area, on the screen.
    static QRect OnScreen(const TMainForm& form, const TRect& rect)
    {
        // Only the corner is mapped; the size carries over unchanged. Qt's accessibility expects
        // rect() in screen coordinates, while the layout is kept in those of the client area.
        return QRect(form.Client->mapToGlobal(QPoint(rect.Left, rect.Top)), QSize(rect.Width(), rect.Height()));
    }
    static TRect StatusBand(const TMainForm& form) { return form.StatusBandRect(); }

    // The names last told, indexed like the ids: cells by CellIndex(), queue items from top to
    // bottom. The drawing functions compare against them and overwrite them through TellName().
    std::array<QString, CellCount> CellNames;
    std::array<QString, QueueItems> ItemNames;
    QString StatusText;
    // The cell last told as focused, empty while the cursor is hidden. CursorMoved() uses it to
    // keep quiet when the cell is the same.
    std::optional<TCell> Focused;

private:
    bool Open = false;
    std::array<QAccessible::Id, CellCount> CellIds{};
    QAccessible::Id QueueId = 0;
    std::array<QAccessible::Id, QueueItems> ItemIds{};
    QAccessible::Id StatusId = 0;
};

namespace {

// One cell of the board.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TMainForm& form, TCell cell)
        : Form(&form)
        , Place(cell)
    {
    }

    // The QPointer turns null when the form is destroyed, so an interface still held by Qt then
    // reports itself invalid instead of reading a dead window.
    bool isValid() const override { return !Form.isNull(); }
    // There is no QObject behind a cell. TWindowAccessible::indexOfChild() relies on this null to
    // tell drawn parts from real widgets.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is the interface of the frame view, which Qt gets from Factory() and which
        // lists this cell among its children.
        return Form ? QAccessible::queryAccessibleInterface(TAccessibleGame::Board(*Form)) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        switch (t) {
        case QAccessible::Name: return TAccessibleGame::CellName(*Form, Place);
        case QAccessible::Description: return Accessibility::CellPlace(Place);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        return Form ? TAccessibleGame::OnScreen(*Form, TMainForm::CellRect(Place.Column, Place.Row)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        if (Form) {
            // Compares an optional with a cell: with the cursor hidden the optional is empty and
            // equals no cell, so none claims the focus.
            s.focused = TAccessibleGame::Cursor(*Form) == Place;
            s.invisible = !TAccessibleGame::Board(*Form)->isVisible();
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters because the class has two bases. The result travels as void*, so it
        // must already point at the table-cell base; a plain `this` would point at the wrong part
        // of the object.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Place.Column; }
    int rowIndex() const override { return Place.Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TMainForm> Form;
    TCell Place;
};

// A part of the window drawn in the frame view but not on the board: the
// queue, one of its items, the status line.
class TPartAccessible : public QAccessibleInterface {
public:
    enum class TPart { Queue, Item, Status };

    TPartAccessible(TMainForm& form, TPart part, int index = 0)
        : Form(&form)
        , Part(part)
        , Index(index)
    {
    }

    bool isValid() const override { return !Form.isNull(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Only the queue has children, so items and the status line fall straight through to null.
        // The point and the item rectangles are both in screen coordinates, and an item that is
        // already given up is skipped.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* item = child(i); item && item->rect().contains(x, y))
                return item;
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        if (!Form)
            return nullptr;
        // Items hang below the queue; the queue and the status line hang below the window,
        // matching what TWindowAccessible::child() hands out.
        if (Part == TPart::Item)
            return Game()->Queue();
        return QAccessible::queryAccessibleInterface(Form.data());
    }
    QAccessibleInterface* child(int index) const override
    {
        return Part == TPart::Queue && Form && index >= 0 && index < QueueItems ? Game()->Item(index) : nullptr;
    }
    int childCount() const override { return Part == TPart::Queue ? QueueItems : 0; }
    int indexOfChild(const QAccessibleInterface* item) const override
    {
        // Comparing pointers is enough, since a registered interface is one object that each
        // lookup by id returns again.
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == item)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!Form)
            return {};
        switch (Part) {
        case TPart::Queue:
            return t == QAccessible::Name          ? QStringLiteral("Kolejka elementów")
                   : t == QAccessible::Description ? QStringLiteral("od góry; na dole następny element do ułożenia")
                                                   : QString();
        case TPart::Item:
            if (t == QAccessible::Name)
                return TAccessibleGame::ItemName(*Form, Index);
            // An empty slot gets no description. In a full queue of five, item 4 has position 0
            // and reads "następny do ułożenia", while item 0 has position 4 and reads "w kolejce,
            // 5. do ułożenia".
            if (t == QAccessible::Description && std::size_t(ItemPosition(Index)) < Form->Queue().Size())
                return ItemPosition(Index) == 0
                           ? QStringLiteral("następny do ułożenia")
                           : QStringLiteral("w kolejce, %1. do ułożenia").arg(ItemPosition(Index) + 1);
            return {};
        case TPart::Status: return t == QAccessible::Name ? TAccessibleGame::StatusName(*Form) : QString();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!Form)
            return {};
        switch (Part) {
        case TPart::Queue: return TAccessibleGame::OnScreen(*Form, Layout::QueueColumn);
        // QueueSlot() is given the position counted from the head, hence the conversion from the
        // top-to-bottom index.
        case TPart::Item: return TAccessibleGame::OnScreen(*Form, TMainForm::QueueSlot(ItemPosition(Index)));
        case TPart::Status: return TAccessibleGame::OnScreen(*Form, TAccessibleGame::StatusBand(*Form));
        }
        return {};
    }
    QAccessible::Role role() const override
    {
        switch (Part) {
        case TPart::Queue: return QAccessible::List;
        case TPart::Item: return QAccessible::ListItem;
        case TPart::Status: return QAccessible::StatusBar;
        }
        return QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (Form)
            s.invisible = !TAccessibleGame::Board(*Form)->isVisible();
        return s;
    }

private:
    // Dereferences Form, so callers must test it first. Once the window is going this yields the
    // closed object, whose lookups return null.
    TAccessibleGame* Game() const { return TAccessibleGame::Of(*Form, true); }

    QPointer<TMainForm> Form;
    TPart Part;
    int Index;
};

// The frame view: the board, a table of its cells.
class TBoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    TBoardAccessible(QWidget* view, TMainForm& form)
        : QAccessibleWidget(view, QAccessible::Table)
        , Form(&form)
    {
    }

    // The cells stand in for whatever child widgets the view has, so child(), indexOfChild() and
    // this count must agree on the same reading order.
    int childCount() const override { return CellCount; }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < CellCount && Form ? Game()->Cell(IndexCell(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The index is worked out from the cell's own row and column and matches CellIndex(). Any
        // other kind of interface, or null, fails the cast and gives -1.
        if (const auto* cell = dynamic_cast<const TCellAccessible*>(child))
            return cell->rowIndex() * Columns + cell->columnIndex();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Form)
            return nullptr;
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        // This test has to precede the division below: integer division rounds toward zero, so a
        // point just left of or above the board would otherwise be taken for column or row 0.
        if (!Form->IsOverBoard(at.x(), at.y()))
            return nullptr;
        return Game()->Cell(
            {(at.x() - Layout::BoardLeft) / Layout::CellSize, (at.y() - Layout::BoardTop) / Layout::CellSize});
    }
    QAccessibleInterface* focusChild() const override
    {
        // Going() is asked before the cursor is read, because a form that is being torn down must
        // not be read any more. With no cursor shown the widget's own answer stands.
        if (Form && !TAccessibleGame::Going(*Form))
            if (const std::optional<TCell> cursor = TAccessibleGame::Cursor(*Form))
                return Game()->Cell(*cursor);
        return QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Plansza");
        if (t == QAccessible::Description)
            return QStringLiteral("%1 kolumn, %2 wierszy; strzałki przesuwają kursor, spacja lub Enter kładzie "
                                  "następny element")
                .arg(Columns)
                .arg(Rows);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // While the cursor is shown its cell has the focus, not the board.
        if (Form && !TAccessibleGame::Going(*Form) && TAccessibleGame::Cursor(*Form))
            s.focused = false;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The table interface is a second base here, so it is cast explicitly before it becomes
        // void*. Other requests go on to the widget's implementation.
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Qt passes the row first and TCell takes the column first, so the two are swapped. The
        // board test guards CellIndex(): row 0, column 14 would otherwise give index 14, the first
        // cell of row 1.
        return OnBoard({column, row}) && Form ? Game()->Cell({column, row}) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    // Counted from 1 like CellPlace(), while the interface's own row and column numbers start at
    // 0.
    QString columnDescription(int column) const override { return QStringLiteral("kolumna %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("wiersz %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns; }
    int rowCount() const override { return Rows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TAccessibleGame* Game() const { return TAccessibleGame::Of(*Form, true); }

    QPointer<TMainForm> Form;
};

// The main window: its widgets (the menu bar, the board), then the queue
// and the status line.
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(TMainForm& form)
        : QAccessibleWidget(&form, QAccessible::Window)
        , Form(&form)
    {
    }

    // The two extra children are the queue and the status line. They come after the widgets, so
    // with two widgets the queue is child 2 and the status line child 3.
    int childCount() const override { return QAccessibleWidget::childCount() + 2; }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        if (!Form)
            return nullptr;
        if (index == widgets)
            return Game()->Queue();
        if (index == widgets + 1)
            return Game()->Status();
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only parts without a QObject can be the queue or the status line. Board cells and queue
        // items have none either, but they belong to other parents and so get -1; real widgets go
        // to the base class.
        if (Form && child && !child->object()) {
            if (child == Game()->Queue())
                return QAccessibleWidget::childCount();
            if (child == Game()->Status())
                return QAccessibleWidget::childCount() + 1;
            return -1;
        }
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    TAccessibleGame* Game() const { return TAccessibleGame::Of(*Form, true); }

    QPointer<TMainForm> Form;
};

// Qt calls this with each class name up an object's inheritance chain until some factory returns
// an interface. Null therefore means "not ours" and lets Qt fall back, as for a frame view whose
// top-level window is no TMainForm. Qt owns the interface returned.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TMainForm"))
        if (auto* form = qobject_cast<TMainForm*>(object))
            return new TWindowAccessible(*form);
    if (className == QLatin1String("TFrameView"))
        if (auto* view = qobject_cast<TFrameView*>(object))
            if (auto* form = qobject_cast<TMainForm*>(view->window()))
                return new TBoardAccessible(view, *form);
    return nullptr;
}

}  // namespace

// As a child of the form the object is found by Of() and deleted with the window. A closed one
// stops after that: its ids stay 0, and its mere presence keeps Of() from building an open one.
TAccessibleGame::TAccessibleGame(TMainForm& form, bool open)
    : QObject(&form)
    , Open(open)
{
    if (!open)
        return;
    for (int i = 0; i < CellCount; ++i) {
        // Registering hands the interface over to Qt, which keeps it until Close() deletes it by
        // id.
        CellIds.at(std::size_t(i)) = QAccessible::registerAccessibleInterface(new TCellAccessible(form, IndexCell(i)));
        // The name as it stands now counts as told. A draw call that causes this object to be made
        // therefore finds nothing changed, and only later changes send events.
        CellNames.at(std::size_t(i)) = CellName(form, IndexCell(i));
    }
    QueueId = QAccessible::registerAccessibleInterface(new TPartAccessible(form, TPartAccessible::TPart::Queue));
    for (int i = 0; i < QueueItems; ++i) {
        ItemIds.at(std::size_t(i)) =
            QAccessible::registerAccessibleInterface(new TPartAccessible(form, TPartAccessible::TPart::Item, i));
        ItemNames.at(std::size_t(i)) = ItemName(form, i);
    }
    StatusId = QAccessible::registerAccessibleInterface(new TPartAccessible(form, TPartAccessible::TPart::Status));
    StatusText = StatusName(form);
    Focused = Cursor(form);
}

void TAccessibleGame::Close()
{
    // Makes a second call harmless: Release() closes the object early and the destructor closes it
    // again.
    if (!Open)
        return;
    // Cleared before anything is deleted, so that Going() and ListeningGame() already treat the
    // window as going while the interfaces disappear.
    Open = false;
    // std::exchange sets the stored id to 0 before Qt deletes the interface, so a lookup from then
    // on finds null rather than a stale id. Pointers obtained earlier from Cell(), Item(), Queue()
    // or Status() are dead after this.
    for (QAccessible::Id& id : CellIds)
        QAccessible::deleteAccessibleInterface(std::exchange(id, 0));
    for (QAccessible::Id& id : ItemIds)
        QAccessible::deleteAccessibleInterface(std::exchange(id, 0));
    QAccessible::deleteAccessibleInterface(std::exchange(QueueId, 0));
    QAccessible::deleteAccessibleInterface(std::exchange(StatusId, 0));
}

TAccessibleGame* TAccessibleGame::Of(TMainForm& form, bool make)
{
    TAccessibleGame* game = nullptr;
    // The class has no Q_OBJECT, so qobject_cast and findChild() cannot pick it out and
    // dynamic_cast does. Each failed cast sets `game` back to null, so it is null after a search
    // without a match.
    for (QObject* child : form.children())
        if ((game = dynamic_cast<TAccessibleGame*>(child)))
            break;
    if (!game && make)
        game = new TAccessibleGame(form, true);
    return game;
}

QString TAccessibleGame::ItemName(const TMainForm& form, int index)
{
    const std::size_t position = std::size_t(ItemPosition(index));
    // The queue may hold fewer pieces than there are slots. With three pieces, items 0 and 1 at
    // the top have positions 4 and 3 and read as empty places.
    if (position >= form.Queue().Size())
        return QStringLiteral("puste miejsce");
    const QString piece = Accessibility::ElementName(form.Queue().At(position), false);
    return position == 0 ? QStringLiteral("następny: ") + piece : piece;
}

namespace {

// The window's accessible parts, when something listens and the window is
// not going; else null.
TAccessibleGame* ListeningGame(TMainForm& form)
{
    // Checked before Of(), which would otherwise build well over a hundred interfaces for nobody.
    if (!Listening())
        return nullptr;
    TAccessibleGame* game = TAccessibleGame::Of(form, true);
    return game->IsOpen() ? game : nullptr;
}

// Tells a part's name if it is another than the one last told.
void TellName(QString& told, QString name, QAccessibleInterface* part)
{
    if (name == told)
        return;
    // Stored before the event goes out: should a listener cause another draw, the name is already
    // known as told and is not sent twice. `told` refers into the window's TAccessibleGame, so
    // this also updates the record there.
    told = std::move(name);
    QAccessibleEvent event(part, QAccessible::NameChanged);
    Send(event);
}

}  // namespace

namespace Accessibility {

void Install()
{
    // A static local is initialised once per process, so further calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString ElementName(const TGridElement& element, bool withWater)
{
    const std::string& name = element.GetName();
    // The order of the tests matters. Empty fields and blocks go first, then source and drain,
    // which have their own wording, then the cross; what remains is read below as a pipe with two
    // openings.
    if (name == "ELEMENT_EMPTY")
        return QStringLiteral("puste pole");
    if (name == "ELEMENT_BLOCK")
        return QStringLiteral("przeszkoda");
    // An entry side means water has come in, whether or not the piece is full yet. Sources are
    // named without it.
    const bool wet = withWater && element.GetEntryDir() != TDir::None;
    if (element.GetIsStart())
        return QStringLiteral("źródło, wylot ") + SideWord(OnlyOpening(element), true);
    if (element.GetIsEnd())
        return QStringLiteral("odpływ, wlot ") + SideWord(OnlyOpening(element), false) +
               (wet ? QStringLiteral(", z wodą") : QString());
    if (element.OpeningCount() == 4) {
        if (!withWater)
            return QStringLiteral("krzyżak");
        // A cross can be wet in one channel and dry in the other, so the simple `wet` flag is not
        // enough and the channels are counted.
        switch (WetChannels(element)) {
        case 0: return QStringLiteral("krzyżak, suchy");
        case 1: return QStringLiteral("krzyżak, woda w jednym kanale");
        default: return QStringLiteral("krzyżak, woda w obu kanałach");
        }
    }
    const bool left = element.IsOpen(TSide::Left);
    const bool right = element.IsOpen(TSide::Right);
    const bool top = element.IsOpen(TSide::Top);
    const bool bottom = element.IsOpen(TSide::Bottom);
    QString piece;
    QString dry;
    // Two opposite openings make a straight pipe, anything else an elbow. The elbow checks only
    // left and top and takes their absence as right and bottom: a piece open to the right and the
    // bottom becomes "kolano prawo-dół".
    if (left && right) {
        piece = QStringLiteral("rura pozioma");
        dry = QStringLiteral("sucha");
    } else if (top && bottom) {
        piece = QStringLiteral("rura pionowa");
        dry = QStringLiteral("sucha");
    } else {
        piece = QStringLiteral("kolano ") + (left ? QStringLiteral("lewo") : QStringLiteral("prawo")) +
                (top ? QStringLiteral("-góra") : QStringLiteral("-dół"));
        // The word for dry follows the Polish gender of the noun: "rura" takes "sucha", "kolano"
        // takes "suche".
        dry = QStringLiteral("suche");
    }
    if (!withWater)
        return piece;
    return piece + QStringLiteral(", ") + (wet ? QStringLiteral("z wodą") : dry);
}

QString CellPlace(TCell cell)
{
    return QStringLiteral("kolumna %1, wiersz %2").arg(cell.Column + 1).arg(cell.Row + 1);
}

// The name is read from the board here, so the board must already hold the new state when this is
// called.
void CellDrawn(TMainForm& form, TCell cell)
{
    if (TAccessibleGame* game = ListeningGame(form))
        TellName(game->CellNames.at(std::size_t(CellIndex(cell))), TAccessibleGame::CellName(form, cell),
                 game->Cell(cell));
}

void QueueDrawn(TMainForm& form)
{
    if (TAccessibleGame* game = ListeningGame(form))
        for (int i = 0; i < QueueItems; ++i)
            TellName(game->ItemNames.at(std::size_t(i)), TAccessibleGame::ItemName(form, i), game->Item(i));
}

void StatusDrawn(TMainForm& form)
{
    if (TAccessibleGame* game = ListeningGame(form))
        TellName(game->StatusText, TAccessibleGame::StatusName(form), game->Status());
}

void CursorMoved(TMainForm& form)
{
    TAccessibleGame* game = ListeningGame(form);
    const std::optional<TCell> cursor = TAccessibleGame::Cursor(form);
    // Nothing is told while the cursor is hidden or when it is still on the cell last told, so
    // redrawing the cursor in place causes no repeated announcement.
    if (!game || !cursor || game->Focused == cursor)
        return;
    game->Focused = cursor;
    QAccessibleEvent event(game->Cell(*cursor), QAccessible::Focus);
    Send(event);
}

void CursorHidden(TMainForm& form)
{
    if (!Listening())
        return;
    // Looks without making: if no parts exist, no cell was ever told as focused and there is
    // nothing to take back.
    TAccessibleGame* game = TAccessibleGame::Of(form, false);
    if (!game || !game->IsOpen() || !game->Focused)
        return;
    // Forgotten even if no event follows, so that showing the cursor again on the same cell is
    // told as a new focus.
    game->Focused.reset();
    QWidget* board = TAccessibleGame::Board(form);
    // If another widget has the keyboard focus, an event for the board would draw assistive
    // technology away from it.
    if (!board->hasFocus())
        return;
    // The board's state() reports focus only while the form shows no cursor, so the form must have
    // cleared CursorShown before calling CursorHidden().
    QAccessibleEvent event(board, QAccessible::Focus);
    Send(event);
}

void Release(TMainForm& form)
{
    // Open parts are closed at once. If none were made but something listens, a closed object is
    // left as a marker, so that a question or draw call during the teardown cannot build
    // interfaces on a window that is going.
    if (TAccessibleGame* game = TAccessibleGame::Of(form, false))
        game->Close();
    else if (Listening())
        new TAccessibleGame(form, false);
}

bool PartsMade(TMainForm& form)
{
    // Looks without making, so asking does not change the answer. Parts that were made and then
    // closed count as not made.
    const TAccessibleGame* game = TAccessibleGame::Of(form, false);
    return game && game->IsOpen();
}

// An empty function removes the witness, and Listening() then depends on Qt alone again.
void SetWitness(std::function<void(QAccessibleEvent*)> witness)
{
    Witness() = std::move(witness);
}

}  // namespace Accessibility
