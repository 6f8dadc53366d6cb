// Abuse: long seeded runs of everything a player can do to the main window
// (keys, menu items, presses, drags and releases anywhere, right clicks and
// Escape in the middle of a drag, minimizing, the side windows, the water
// running to the end of a game), with the window's invariants and the
// scoring checked after every single event.
//
//   KRANOLIT_FUZZ_SEED=<n>       replays one run (each case prints its seed);
//   KRANOLIT_FUZZ_SEED=random    draws a seed from the clock and prints it;
//   KRANOLIT_FUZZ_EVENTS=<n>     events per case (the sanitizer build runs
//                                fewer).
#include "formfixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

enum class TEvent {
    KeyF1,
    KeyF2,
    KeyF3,
    KeyEscape,
    KeyOther,
    AboutItem,
    LevelItem,
    PressLeft,
    PressRight,
    Move,
    ReleaseLeft,
    ReleaseRight,
    DoubleClick,
    Tick,
    StartNow,
    Minimize,
    Restore,
    Activate,
};

const char* EventName(TEvent e)
{
    switch (e) {
    case TEvent::KeyF1: return "F1";
    case TEvent::KeyF2: return "F2";
    case TEvent::KeyF3: return "F3";
    case TEvent::KeyEscape: return "Escape";
    case TEvent::KeyOther: return "other key";
    case TEvent::AboutItem: return "O programie";
    case TEvent::LevelItem: return "level item";
    case TEvent::PressLeft: return "left press";
    case TEvent::PressRight: return "right press";
    case TEvent::Move: return "move";
    case TEvent::ReleaseLeft: return "left release";
    case TEvent::ReleaseRight: return "right release";
    case TEvent::DoubleClick: return "double click";
    case TEvent::Tick: return "tick";
    case TEvent::StartNow: return "countdown run down";
    case TEvent::Minimize: return "minimize";
    case TEvent::Restore: return "restore";
    case TEvent::Activate: return "activate";
    }
    return "?";
}

constexpr TGameState NoGame = TGameState::NoGame, Running = TGameState::Running, Paused = TGameState::Paused;

std::string StateName(TGameState state)
{
    switch (state) {
    case NoGame: return "no game";
    case Running: return "running";
    case Paused: return "paused";
    }
    return "state " + std::to_string(int(state));
}

struct TLogEntry {
    std::int64_t Index = 0;
    TEvent Event = TEvent::Tick;
    QPoint At;
    int Extra = 0;
};

// What the window held before an event.
struct TBefore {
    TGameState State = NoGame;
    int Score = 0;
    bool Dragging = false;
    bool Minimized = false;
    double Delay = 0.0;
    int WaterCol = 0, WaterRow = 0;
    TDir WaterDir = TDir::None;
    std::array<const TGridElement*, 140> Board{};
    std::array<const TGridElement*, 5> Queue{};
    std::size_t QueueSize = 0;
    std::size_t Messages = 0;
    bool CursorShown = false;
    TCell Cursor;
    // A game runs or is paused, or the last one's board is left to look
    // over: the cursor may go over it.
    bool Reviewable = false;
};

// The seed of a case: the environment's, a clock seed when asked for, or
// the case's fixed one.
std::uint32_t CaseSeed(std::uint32_t fixed)
{
    const QByteArray text = qgetenv("KRANOLIT_FUZZ_SEED");
    if (text.isEmpty())
        return fixed;
    if (text == "random")
        return std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() ^
                             std::chrono::system_clock::now().time_since_epoch().count());
    bool ok = false;
    const std::uint32_t seed = text.toUInt(&ok, 0);
    return ok ? seed : fixed;
}

#ifndef KRANOLIT_FUZZ_DEFAULT_EVENTS
#define KRANOLIT_FUZZ_DEFAULT_EVENTS 50000
#endif

std::int64_t CaseEvents()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariable("KRANOLIT_FUZZ_EVENTS").toLongLong(&ok);
    return ok && n > 0 ? n : KRANOLIT_FUZZ_DEFAULT_EVENTS;
}

// QTest warns for every event beyond the window's right or bottom edge, and
// the offscreen platform for every grab of the pointer by the held piece;
// both are meant here, so they are counted instead of printed.
QtMessageHandler PreviousHandler = nullptr;
int OutsideWarnings = 0;
void QuietOutsideEvents(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("Mouse event at ")) ||
                                 message == QLatin1String("This plugin does not support grabbing the mouse") ||
                                 message == QLatin1String("This plugin does not support grabbing the keyboard") ||
                                 message == QLatin1String("This plugin does not support raise()"))) {
        ++OutsideWarnings;
        return;
    }
    PreviousHandler(type, context, message);
}

class Fuzz : public FormFixture {
protected:
    // Emphasis of a case: relative weights of the event kinds.
    struct TMix {
        int Keys = 10, Side = 1, Levels = 2, Mouse = 60, Ticks = 20, Window = 2, Ends = 2;
        int Restart = 20, Resume = 15;  // per cent of the events while no game runs, or one is paused
    };

    std::mt19937 Gen;
    QAction* PauseItem = nullptr;
    QAction* AboutItem = nullptr;
    QMenu* GameMenu = nullptr;
    int MenusOpened = 0;
    QAction* LevelItems[3] = {};
    std::uint32_t Seed = 0;
    std::int64_t Index = 0;
    std::array<TLogEntry, 400> Log{};
    QTimer Closer;
    int CloserPasses = 0;
    int ModalsClosed = 0;
    QString LastModalClass;
    bool HeldLeft = false, HeldRight = false;
    bool PausedByMinimize = false;  // the window's own flag, as a player sees it
    int MenuBarHeight = 0;
    std::optional<QPoint> Aim;  // where the next release goes, if not at random
    int DropsThisGame = 0;      // pieces laid in the game that runs
    std::string Failure;

    // What the run went through, so that a run which never reaches a part
    // of the game fails instead of passing by doing nothing.
    struct TCounts {
        std::int64_t Events = 0, Drops = 0, Covered = 0, DragsStarted = 0, DragsCancelled = 0, Ends = 0, Won = 0,
                     NewGames = 0, Modals = 0, Minimized = 0, Ticks = 0, Entries = 0, SecondPasses = 0,
                     CursorMoves = 0;
    } Count;

    // The last mouse events any object received, for the report of a
    // failure.
    struct TMouseTrail : QObject {
        std::string Seen;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() >= QEvent::MouseButtonPress && event->type() <= QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                Seen += std::string(receiver->metaObject()->className()) + ":" + std::to_string(int(event->type())) +
                        "@" + std::to_string(at.x()) + "," + std::to_string(at.y()) + " ";
                if (Seen.size() > 600)
                    Seen.erase(0, Seen.size() - 600);
            }
            return false;
        }
    } Spy;

    void SetUp() override
    {
        FormFixture::SetUp();
        qApp->installEventFilter(&Spy);
        PreviousHandler = qInstallMessageHandler(QuietOutsideEvents);
        // Time is the run's own: the water moves by the run's ticks only, so
        // a seed replays the same game whatever the machine's speed.
        Timer1().blockSignals(true);
        PauseItem = Item(QStringLiteral("Wstrzymaj/wznów grę"));
        AboutItem = Item(QStringLiteral("O programie..."));
        GameMenu = Item(QStringLiteral("Gra"))->menu();
        LevelItems[0] = Item(QStringLiteral("Początkujący"));
        LevelItems[1] = Item(QStringLiteral("Średniozaawansowany"));
        LevelItems[2] = Item(QStringLiteral("Ekspert"));
        MenuBarHeight = Client()->mapTo(Form.get(), QPoint(0, 0)).y();
        Closer.setInterval(0);
        QObject::connect(&Closer, &QTimer::timeout, [this] { CloseModal(); });
    }

    void TearDown() override
    {
        Closer.stop();
        if (HeldLeft)
            QTest::mouseRelease(Client(), Qt::LeftButton, {}, QPoint(40, 100));
        if (HeldRight)
            QTest::mouseRelease(Client(), Qt::RightButton, {}, QPoint(40, 100));
        qApp->removeEventFilter(&Spy);
        qInstallMessageHandler(PreviousHandler);
        FormFixture::TearDown();
    }

    int Pick(int n) { return int(Gen() % std::uint32_t(n)); }
    int Between(int low, int high) { return low + Pick(high - low + 1); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // A point in client coordinates: on the handle or just off it, on the
    // board or on its edges, elsewhere in the client area, or outside the
    // window altogether (the menu bar is left to the menu items).
    QPoint RandomPoint()
    {
        // QTest reads the point (0, 0) as "the widget's centre"; its
        // neighbour stands in for it.
        const QPoint at = AnyPoint();
        return at.isNull() ? QPoint(1, 0) : at;
    }

    QPoint AnyPoint()
    {
        switch (Pick(10)) {
        case 0:
        case 1:
        case 2: return {Between(18, 75), Between(224, 281)};
        case 3: return {Pick(2) ? 17 : 76, Between(220, 285)};
        case 4:
        case 5:
        case 6: return {Between(97, 796), Between(3, 502)};
        case 7: {
            const int xs[] = {96, 97, 98, 795, 796, 797, 799};
            const int ys[] = {2, 3, 4, 501, 502, 503, 523};
            return Pick(2) ? QPoint(xs[Pick(7)], Between(0, 523)) : QPoint(Between(0, 799), ys[Pick(7)]);
        }
        case 8: return {Between(0, 96), Between(0, 523)};
        default:
            switch (Pick(4)) {
            case 0: return {Between(-400, -1), Between(-MenuBarHeight, 523)};
            case 1: return {Between(800, 1200), Between(-MenuBarHeight, 523)};
            case 2: return {Between(-100, 900), Between(524, 900)};
            default: return {Between(-100, 900), Between(-MenuBarHeight - 300, -MenuBarHeight - 1)};
            }
        }
    }

    void Record(TEvent e, QPoint at = {}, int extra = 0)
    {
        Log[std::size_t(Index % std::int64_t(Log.size()))] = {Index, e, at, extra};
    }

    std::string Trail() const
    {
        std::ostringstream out;
        out << "seed " << Seed << " (replay: KRANOLIT_FUZZ_SEED=" << Seed << "), event " << Index
            << "; the last events:\n";
        const std::int64_t size = std::int64_t(Log.size());
        int ticks = 0;
        for (std::int64_t i = std::max<std::int64_t>(0, Index - size + 1); i <= Index; ++i) {
            const TLogEntry& entry = Log[std::size_t(i % size)];
            if (entry.Index != i)
                continue;
            if (entry.Event == TEvent::Tick) {
                ++ticks;
                continue;
            }
            if (ticks)
                out << "  " << ticks << " ticks\n";
            ticks = 0;
            out << "  #" << entry.Index << " " << EventName(entry.Event);
            if (entry.Event >= TEvent::PressLeft && entry.Event <= TEvent::DoubleClick)
                out << " at " << entry.At.x() << "," << entry.At.y();
            if (entry.Extra)
                out << " (" << entry.Extra << ")";
            out << "\n";
        }
        if (ticks)
            out << "  " << ticks << " ticks\n";
        return out.str();
    }

    // The window system's side of a failure.
    std::string Situation() const
    {
        std::ostringstream out;
        const QWidget* grabber = QWidget::mouseGrabber();
        const QWidget* active = QApplication::activeWindow();
        out << " (state " << StateName(Form->GameState()) << ", window state " << int(Form->windowState()) << ", active "
            << (active ? active->metaObject()->className() : "none") << ", grabber "
            << (grabber ? grabber->metaObject()->className() : "none") << ", buttons " << int(QGuiApplication::mouseButtons())
            << ", modal " << (QApplication::activeModalWidget() ? "yes" : "no");
        const QRect handle = Image1()->geometry();
        out << ", handle " << handle.x() << "," << handle.y() << " " << handle.width() << "x" << handle.height()
            << (Image1()->isVisible() ? " visible" : " hidden") << (Image1()->AutomaticDrag ? " armed" : "")
            << "; mouse events seen: " << Spy.Seen << ")";
        return out.str();
    }

    void Fail(const std::string& what)
    {
        if (Failure.empty())
            Failure = what;
    }

    TBefore Snapshot() const
    {
        TBefore b;
        b.State = Form->GameState();
        b.Score = Form->Score();
        b.Dragging = Form->Dragging();
        b.Minimized = Form->windowState() & Qt::WindowMinimized;
        b.Delay = Form->StartDelay();
        b.WaterCol = Form->WaterCol();
        b.WaterRow = Form->WaterRow();
        b.WaterDir = Form->WaterDir();
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r)
                b.Board[std::size_t(c * Rows + r)] = &Cell(c, r);
        b.QueueSize = Form->Queue().Size();
        for (std::size_t i = 0; i < std::min<std::size_t>(5, b.QueueSize); ++i)
            b.Queue[i] = &Form->Queue().At(i);
        b.Messages = Messages.size();
        b.CursorShown = Seam->CursorShown();
        b.Cursor = Seam->CursorCell();
        b.Reviewable = b.State != NoGame || Form->Rules().Outcome().has_value();
        return b;
    }

    // Every cell's element and the queue as they were.
    bool PiecesUnchanged(const TBefore& b) const
    {
        const TBefore now = Snapshot();
        return now.Board == b.Board && now.Queue == b.Queue && now.QueueSize == b.QueueSize;
    }

    int DryPipePieces() const
    {
        int dry = 0;
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r) {
                const TGridElement& cell = Cell(c, r);
                if (!cell.GetBare() && !cell.GetIsStart() && !cell.GetIsEnd() && cell.GetPassCount() == 0)
                    ++dry;
            }
        return dry;
    }

    bool IsCross(const TGridElement& e) const
    {
        return !e.GetIsStart() && !e.GetIsEnd() && e.OpeningCount() == 4;
    }

    void CheckInvariants()
    {
        const TGameState state = Form->GameState();
        if (Timer1().isActive() != (state == Running))
            return Fail("the timer runs " + std::string(Timer1().isActive() ? "" : "not ") + "in state " +
                        StateName(state));
        if (state != NoGame) {
            if (Form->Queue().Size() != 5)
                return Fail("the queue holds " + std::to_string(Form->Queue().Size()) + " pieces");
        }
        if (state == Running && (Form->WaterCol() < 0 || Form->WaterCol() > 13 || Form->WaterRow() < 0 || Form->WaterRow() > 9))
            return Fail("the water front is off the board while the game runs");
        if (PauseItem->isEnabled() != (state != NoGame))
            return Fail("the pause item's state does not follow the game");
        if (int(LevelItems[0]->isChecked()) + int(LevelItems[1]->isChecked()) +
                int(LevelItems[2]->isChecked()) !=
            1)
            return Fail("not exactly one level is checked");
        if (Form->Dragging() && state != Running)
            return Fail("a piece is held outside a running game");
        if (Seam->CursorShown() && (Form->Dragging() || (state == NoGame && !Form->Rules().Outcome())))
            return Fail("the keyboard's cursor shows during a drag or before the first game");
        if (Seam->DragHover() && !Form->Dragging())
            return Fail("a piece hovers with no drag");
        if (!HeldLeft && Form->Dragging())
            return Fail("a drag outlives the left button");
        if (!HeldLeft && !HeldRight && QWidget::mouseGrabber() != nullptr)
            return Fail("the mouse stays grabbed by " +
                        std::string(QWidget::mouseGrabber()->metaObject()->className()));
        if (QApplication::activeModalWidget() != nullptr)
            return Fail("a modal window stays open");
        if (QApplication::activePopupWidget() != nullptr)
            return Fail("a popup stays open");
        for (const auto& message : Messages)
            if (message.first == TMessageKind::Error)
                return Fail("error message: " + message.second.toStdString());
    }

    void ExpectNoDrag(const char* after)
    {
        if (Form->Dragging() || Seam->DragHover())
            Fail(std::string("a drag survives ") + after);
        if (QWidget::mouseGrabber() != nullptr)
            Fail(std::string("the pointer stays grabbed after ") + after);
    }

    void ExpectSame(const TBefore& b, const char* what)
    {
        if (Form->Score() != b.Score)
            Fail(std::string(what) + " changed the score by " + std::to_string(Form->Score() - b.Score));
        if (!PiecesUnchanged(b))
            Fail(std::string(what) + " changed the pieces");
        if (Messages.size() != b.Messages)
            Fail(std::string(what) + " showed a message");
    }

    void ExpectNewGame(const TBefore& b, const char* what)
    {
        if (Form->GameState() != Running || Form->Score() != 0 || !Timer1().isActive())
            return Fail(std::string(what) + " did not start a new game at 0 points");
        const double delay = LevelItems[0]->isChecked() ? 25.0 : LevelItems[1]->isChecked() ? 20.0 : 15.0;
        const int interval = LevelItems[0]->isChecked() ? 200 : LevelItems[1]->isChecked() ? 150 : 100;
        if (Form->StartDelay() != delay || Timer1().interval() != interval)
            return Fail(std::string(what) + " started a game with the wrong timing");
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r) {
                const TGridElement& cell = Cell(c, r);
                if (cell.GetPassCount() != 0 || (!cell.GetBare() && !cell.GetIsStart() && !cell.GetIsEnd()))
                    return Fail(std::string(what) + " left an old piece on the new board");
            }
        if (!Cell(Form->WaterCol(), Form->WaterRow()).GetIsStart())
            return Fail(std::string(what) + " left the water front off the source");
        if (Messages.size() != b.Messages)
            Fail(std::string(what) + " showed a message");
        ExpectNoDrag(what);
        PausedByMinimize = false;
        DropsThisGame = 0;
        ++Count.NewGames;
    }

    // The main window must be the active one for its shortcuts, as for a
    // player who clicks it first.
    void EnsureActive()
    {
        if (QApplication::activeWindow() == Form.get())
            return;
        Form->activateWindow();
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != Form.get() && !QTest::qWaitForWindowActive(Form.get(), 2000))
            Fail("the main window cannot be activated");
    }

    QWidget* KeyTarget() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == Form.get() ? focus : Form.get();
    }

    // Runs inside the modal window's own event loop: a player clicks at the
    // main window behind it (which must have no effect), then closes it.
    void CloseModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++CloserPasses > 10000) {
                Closer.stop();
                Fail("no modal window appeared");
            }
            return;
        }
        Closer.stop();
        LastModalClass = QString::fromLatin1(modal->metaObject()->className());
        if (Chance(50)) {
            const QPoint handle(Between(18, 75), Between(224, 281));
            QTest::mousePress(Client(), Qt::LeftButton, {}, handle);
            QTest::mouseMove(Client(), QPoint(Between(97, 796), Between(3, 502)));
            if (Form->Dragging())
                Fail("a drag began behind a modal window");
            QTest::mouseRelease(Client(), Qt::LeftButton, {}, QPoint(Between(97, 796), Between(3, 502)));
        }
        modal->close();
        ++ModalsClosed;
    }

    // Opens a side window by `open` and expects it closed again, the game
    // paused if it ran, and nothing else changed.
    void SideWindow(const TBefore& b, const char* what, const char* expectedClass,
                    const std::function<void()>& open)
    {
        const int closed = ModalsClosed;
        CloserPasses = 0;
        Closer.start();
        open();
        Closer.stop();
        if (ModalsClosed != closed + 1)
            return Fail(std::string(what) + " opened no window");
        if (LastModalClass != QLatin1String(expectedClass))
            Fail(std::string(what) + " opened " + LastModalClass.toStdString());
        ++Count.Modals;
        const TGameState expected = b.State == Running ? Paused : b.State;
        if (Form->GameState() != expected)
            Fail(std::string(what) + " left the game in state " + StateName(Form->GameState()));
        if (b.State == Running)
            PausedByMinimize = false;
        ExpectSame(b, what);
        ExpectNoDrag(what);
        EnsureActive();
    }

    bool OnBoard(QPoint p) const { return Form->IsOverBoard(p.x(), p.y()); }
    static bool InClient(QPoint p) { return p.x() >= 0 && p.x() < 800 && p.y() >= 0 && p.y() < 524; }
    static bool OnHandle(QPoint p) { return p.x() >= 18 && p.x() <= 75 && p.y() >= 224 && p.y() <= 281; }

    void Tick()
    {
        const TBefore b = Snapshot();
        Record(TEvent::Tick);
        // Read before the tick: the tick fills the element it is in.
        const bool due = EndDue(b);
        FormFixture::Tick();
        ++Count.Ticks;
        if (b.State != Running) {
            ExpectSame(b, "a tick outside a running game");
            if (Form->GameState() != b.State || Form->StartDelay() != b.Delay)
                Fail("a tick changed a game that does not run");
            return;
        }
        if (Form->GameState() == NoGame) {
            // The end: the drain reached or the water leaked; every dry pipe
            // piece costs 200 points, and nothing else counts.
            ++Count.Ends;
            if (!due)
                Fail("a game ended whose water could go on");
            const int expected = b.Score - 200 * DryPipePieces();
            if (Form->Score() != expected)
                Fail("the end settled " + std::to_string(Form->Score() - b.Score) + " instead of " +
                     std::to_string(expected - b.Score));
            if (Messages.size() != b.Messages + 1 || Messages.back().first != TMessageKind::Information ||
                !Messages.back().second.endsWith(QStringLiteral("Zdobyte punkty: ") + QString::number(Form->Score())))
                Fail("the end of a game did not say the score once");
            else if (Messages.back().second.contains(QStringLiteral("wygrana")) !=
                     Cell(b.WaterCol, b.WaterRow).GetIsEnd())
                Fail("the end of a game called a leak a win, or a win a leak");
            else if (Messages.back().second.contains(QStringLiteral("wygrana")))
                ++Count.Won;
            if (!PiecesUnchanged(b))
                Fail("the end of a game changed the pieces");
            ExpectNoDrag("the end of a game");
            PausedByMinimize = false;
            return;
        }
        if (Form->GameState() != Running)
            return Fail("a tick paused the game");
        if (due)
            Fail("the water could go no further, yet the game goes on");
        if (Messages.size() != b.Messages)
            Fail("a tick showed a message: " + Messages.back().second.toStdString());
        if (!PiecesUnchanged(b))
            Fail("a tick changed the pieces");
        const int delta = Form->Score() - b.Score;
        if (b.Delay > 0.0) {
            if (delta != 0 || Form->WaterCol() != b.WaterCol || Form->WaterRow() != b.WaterRow)
                Fail("the water moved during the countdown");
            return;
        }
        if (Form->WaterCol() == b.WaterCol && Form->WaterRow() == b.WaterRow) {
            if (delta != 0)
                Fail("filling a piece changed the score by " + std::to_string(delta));
            return;
        }
        // The front entered a neighbouring element: 2000 for the drain, 500
        // for a cross's second pass, 100 for the first entry of any other.
        const int moved = std::abs(Form->WaterCol() - b.WaterCol) + std::abs(Form->WaterRow() - b.WaterRow);
        if (moved != 1)
            return Fail("the water front jumped " + std::to_string(moved) + " cells");
        const TGridElement& entered = Cell(Form->WaterCol(), Form->WaterRow());
        if (entered.GetBare())
            return Fail("the water entered bare ground");
        if (entered.GetIsStart())
            return Fail("the water flowed back into the source");
        ++Count.Entries;
        int expected = 100;
        if (entered.GetIsEnd())
            expected = 2000;
        else if (entered.GetPassCount() >= 1) {
            if (!IsCross(entered))
                return Fail("the water entered a filled piece that is no cross");
            expected = 500;
            ++Count.SecondPasses;
        }
        if (delta != expected)
            Fail("entering an element scored " + std::to_string(delta) + " instead of " + std::to_string(expected));
    }

    // Whether the tick after `b` must end the game, by the pipeline as laid:
    // the water's element is full, and it is the drain, or its way out
    // leads off the board or into a cell with no opening towards it.
    bool EndDue(const TBefore& b) const
    {
        if (b.State != Running || b.Delay > 0.0 || b.WaterCol < 0)
            return false;
        const TGridElement& current = Cell(b.WaterCol, b.WaterRow);
        if (!current.IsFull())
            return false;
        if (current.GetIsEnd())
            return true;
        const TSide exit = current.ExitSide(b.WaterDir);
        const TCell next = Neighbour({b.WaterCol, b.WaterRow}, exit);
        return !::OnBoard(next) || !Cell(next.Column, next.Row).IsOpen(Opposite(exit));
    }

    // A key: Escape gives a held piece up; the arrows show and move the
    // keyboard's cursor over a board (of a game running or paused, or the
    // last one's), L and O take it to the pipeline's end and to the drain's
    // inlet, Space and Enter lay the head where it stands while the game
    // runs, by the rules of a drop; F10 opens the "Gra" menu unless a piece
    // is held (the run closes it again with Escape or F10); the others do
    // nothing.
    void PressKey(const TBefore& b, Qt::Key key)
    {
        Record(TEvent::KeyOther, {}, int(key));
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        const bool jump = key == Qt::Key_L || key == Qt::Key_O;
        const bool lay = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool plays = b.State == Running && !b.Dragging;
        const bool looks = b.Reviewable && !b.Dragging;
        const bool dropExpected = plays && lay && b.CursorShown && Cell(b.Cursor.Column, b.Cursor.Row).GetReplaceable();
        const bool targetBare = b.CursorShown && Cell(b.Cursor.Column, b.Cursor.Row).GetBare();
        QTest::keyClick(KeyTarget(), key);
        if (key == Qt::Key_F10 && !b.Dragging) {
            QWidget* menu = QApplication::activePopupWidget();
            if (menu != GameMenu)
                return Fail("F10 did not open the Gra menu");
            QTest::keyClick(menu, ++MenusOpened % 2 ? Qt::Key_Escape : Qt::Key_F10);
            if (QApplication::activePopupWidget() != nullptr)
                return Fail("Escape or F10 left a menu open");
        }
        if (key == Qt::Key_Escape) {
            ExpectNoDrag("Escape");
            if (b.Dragging)
                ++Count.DragsCancelled;
        } else if (Form->Dragging() != b.Dragging) {
            Fail("a key other than Escape changed the drag");
        }
        if (Form->GameState() != b.State)
            Fail("a key without a command changed the game's state");
        if (arrow && looks) {
            if (!Seam->CursorShown())
                return Fail("an arrow key left the cursor hidden");
            const TCell at = Seam->CursorCell();
            const int moved = std::abs(at.Column - b.Cursor.Column) + std::abs(at.Row - b.Cursor.Row);
            if (b.CursorShown && moved > 1)
                Fail("an arrow key moved the cursor " + std::to_string(moved) + " cells");
            ++Count.CursorMoves;
        } else if (jump && looks) {
            if (!Seam->CursorShown() || !::OnBoard(Seam->CursorCell()))
                return Fail("L or O left the cursor hidden or off the board");
            ++Count.CursorMoves;
        } else if ((arrow || jump) && Seam->CursorShown() != b.CursorShown) {
            Fail("a key showed or hid the cursor with no board to look over");
        }
        if (dropExpected)
            ExpectDrop(b, b.Cursor, targetBare, "a key");
        else
            ExpectSame(b, "a key");
    }

    // The head laid in the cell: the queue moved on, the score changed only
    // for a covered piece.
    void ExpectDrop(const TBefore& b, TCell cell, bool targetBare, const char* what)
    {
        if (&Cell(cell.Column, cell.Row) != b.Queue[0])
            Fail(std::string(what) + ": an accepted drop did not lay the head piece");
        for (std::size_t i = 0; i + 1 < 5; ++i)
            if (Form->Queue().Size() != 5 || &Form->Queue().At(i) != b.Queue[i + 1])
                return Fail(std::string(what) + ": the queue did not move on after a drop");
        const int expected = targetBare ? 0 : -100;
        if (Form->Score() - b.Score != expected)
            Fail(std::string(what) + ": a drop changed the score by " + std::to_string(Form->Score() - b.Score) +
                 " instead of " + std::to_string(expected));
        ++Count.Drops;
        ++DropsThisGame;
        if (!targetBare)
            ++Count.Covered;
    }

    // A drop as a keyboard player makes it: the cursor moved by the arrows
    // to the cell the player wants, and Space or Enter.
    void KeyGesture()
    {
        QPoint target;
        if (HeldLeft || Form->GameState() != Running || !PlayerCell(target))
            return Gesture();
        for (int presses = 0; presses < 40 && Failure.empty(); ++presses) {
            const TCell at = Seam->CursorCell();
            if (Seam->CursorShown() && at.Column == target.x() && at.Row == target.y())
                break;
            const Qt::Key key = !Seam->CursorShown()         ? Qt::Key_Up
                                : at.Column < target.x() ? Qt::Key_Right
                                : at.Column > target.x() ? Qt::Key_Left
                                : at.Row < target.y()    ? Qt::Key_Down
                                                         : Qt::Key_Up;
            StepKey(key);
        }
        StepKey(Chance(50) ? Qt::Key_Space : Qt::Key_Return);
    }

    void StepKey(Qt::Key key)
    {
        if (Form->windowState() & Qt::WindowMinimized)
            return Step(TEvent::Restore);
        EnsureActive();
        PressKey(Snapshot(), key);
        CheckInvariants();
        ++Index;
        ++Count.Events;
    }

    // The countdown run down by ticks, as the clock would.
    void RunDownCountdown()
    {
        while (Form->GameState() == Running && Form->StartDelay() > 0.0 && Failure.empty())
            Ticks(1);
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n && Failure.empty(); ++i) {
            Tick();
            CheckInvariants();
            ++Index;
            ++Count.Events;
        }
    }

    // One event of the given kind; returns after checking what it did.  A
    // minimized window is restored before anything a player does in it.
    void Step(TEvent e)
    {
        const TBefore b = Snapshot();
        const bool windowSystemOrClock = e == TEvent::Tick || e == TEvent::StartNow || e == TEvent::Restore ||
                                         e == TEvent::Activate;
        if (b.Minimized && !windowSystemOrClock)
            return Step(TEvent::Restore);
        std::optional<TEvent> instead;  // the event made in this one's place
        switch (e) {
        case TEvent::KeyF1:
        case TEvent::AboutItem: SideWindowEvent(e); break;
        case TEvent::KeyF2:
        case TEvent::KeyF3:
        case TEvent::KeyEscape:
        case TEvent::KeyOther: KeyEvent(e, b); break;
        case TEvent::LevelItem: LevelEvent(b); break;
        case TEvent::PressLeft:
        case TEvent::PressRight:
        case TEvent::DoubleClick: instead = PressEvent(e, b); break;
        case TEvent::Move: MoveEvent(b); break;
        case TEvent::ReleaseLeft:
        case TEvent::ReleaseRight: instead = ReleaseEvent(e, b); break;
        case TEvent::Tick: return Ticks(1);
        case TEvent::StartNow:
            Record(e);
            RunDownCountdown();
            break;
        case TEvent::Minimize:
        case TEvent::Restore:
        case TEvent::Activate: WindowEvent(e, b); break;
        }
        if (instead)
            return Step(*instead);
        CheckInvariants();
        ++Index;
        ++Count.Events;
    }

    // F1 or the About item: a side window opened and closed.
    void SideWindowEvent(TEvent e)
    {
        EnsureActive();
        const TBefore a = Snapshot();
        Record(e);
        if (e == TEvent::KeyF1)
            SideWindow(a, "F1", "THelpForm", [this] { QTest::keyClick(KeyTarget(), Qt::Key_F1); });
        else
            SideWindow(a, "O programie", "TAboutBox", [this] { AboutItem->trigger(); });
    }

    // F2 starts a new game, F3 pauses or resumes one; Escape and the other
    // keys go through PressKey.
    void KeyEvent(TEvent e, const TBefore& b)
    {
        EnsureActive();
        if (e == TEvent::KeyF2) {
            Record(e);
            QTest::keyClick(KeyTarget(), Qt::Key_F2);
            ExpectNewGame(b, "F2");
        } else if (e == TEvent::KeyF3) {
            Record(e);
            QTest::keyClick(KeyTarget(), Qt::Key_F3);
            const TGameState expected = b.State == Running ? Paused : b.State == Paused ? Running : NoGame;
            if (Form->GameState() != expected)
                Fail("F3 turned state " + StateName(b.State) + " into " + StateName(Form->GameState()));
            PausedByMinimize = false;
            ExpectSame(b, "F3");
            ExpectNoDrag("F3");
        } else {
            const Qt::Key others[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up,
                                      Qt::Key_Right, Qt::Key_Enter,  Qt::Key_A,    Qt::Key_Tab,  Qt::Key_F4,
                                      Qt::Key_F10,   Qt::Key_Delete, Qt::Key_L,    Qt::Key_O};
            PressKey(b, e == TEvent::KeyEscape ? Qt::Key_Escape : others[Pick(int(std::size(others)))]);
        }
    }

    // A level item: it checks itself, and restarts a game if one runs or
    // is paused.
    void LevelEvent(const TBefore& b)
    {
        QAction* items[] = {LevelItems[0], LevelItems[1], LevelItems[2]};
        QAction* item = items[Pick(3)];
        Record(TEvent::LevelItem, {}, int(item == LevelItems[0] ? 1 : item == LevelItems[1] ? 2 : 3));
        item->trigger();
        if (!item->isChecked())
            Fail("a level item did not check itself");
        if (b.State != NoGame) {
            ExpectNewGame(b, "a level item");
        } else {
            if (Form->GameState() != NoGame)
                Fail("a level item started a game");
            ExpectSame(b, "a level item");
        }
    }

    // A press of either button, or a double click, anywhere: a left press
    // on the handle picks the head up, a right press gives it up.  A button
    // already held is released instead.
    std::optional<TEvent> PressEvent(TEvent e, const TBefore& b)
    {
        const bool left = e != TEvent::PressRight;
        if ((left && HeldLeft) || (!left && HeldRight) || (e == TEvent::DoubleClick && HeldRight))
            return left ? TEvent::ReleaseLeft : TEvent::ReleaseRight;
        const QPoint at = RandomPoint();
        Record(e, at);
        const bool nothingHeld = !HeldLeft && !HeldRight;
        if (e == TEvent::DoubleClick) {
            QTest::mouseDClick(Client(), Qt::LeftButton, {}, at);
            ExpectNoDrag("a double click");
            ExpectSame(b, "a double click");
        } else if (left) {
            QTest::mousePress(Client(), Qt::LeftButton, {}, at);
            HeldLeft = true;
            if (Form->Dragging())
                ++Count.DragsStarted;
            if (nothingHeld && OnHandle(at) && b.State == Running && !Form->Dragging())
                Fail("a left press on the handle picked nothing up" + Situation());
            if (Form->Dragging() && !b.Dragging && !OnHandle(at))
                Fail("a press away from the handle picked a piece up");
            ExpectSame(b, "a left press");
        } else {
            QTest::mousePress(Client(), Qt::RightButton, {}, at);
            HeldRight = true;
            if (b.Dragging) {
                ExpectNoDrag("a right click");
                ++Count.DragsCancelled;
            }
            ExpectSame(b, "a right press");
        }
        if (Form->GameState() != b.State)
            Fail("a press changed the game's state");
        return std::nullopt;
    }

    // The pointer moved anywhere: a held piece hovers over the board under
    // it, and nowhere else.
    void MoveEvent(const TBefore& b)
    {
        const QPoint at = RandomPoint();
        Record(TEvent::Move, at);
        QTest::mouseMove(Client(), at);
        if (Form->Dragging() != b.Dragging)
            Fail("a move changed the drag");
        if (b.Dragging) {
            const bool hover = InClient(at) && OnBoard(at);
            if (Seam->DragHover() != hover)
                Fail(std::string("the piece ") + (hover ? "does not hover" : "hovers") + " at a move");
            if (hover && (Seam->Hover() != at))
                Fail("the piece hovers away from the pointer");
        }
        ExpectSame(b, "a move");
    }

    // A release, mostly of a button held: a held piece released over a cell
    // that takes it is laid there.  A button not held is mostly pressed
    // instead.
    std::optional<TEvent> ReleaseEvent(TEvent e, const TBefore& b)
    {
        const bool left = e == TEvent::ReleaseLeft;
        const bool held = left ? HeldLeft : HeldRight;
        if (!held && !Chance(5))  // mostly releases of what is held
            return left ? TEvent::PressLeft : TEvent::PressRight;
        const QPoint at = Aim ? *Aim : RandomPoint();
        Record(e, at, held ? 0 : 1);
        bool targetBare = false, dropExpected = false;
        if (b.Dragging && left && InClient(at) && OnBoard(at) && b.State == Running) {
            const int column = (at.x() - 97) / 50, row = (at.y() - 3) / 50;
            const TGridElement& cell = Cell(column, row);
            targetBare = cell.GetBare();
            dropExpected = cell.GetReplaceable();
        }
        QTest::mouseRelease(Client(), left ? Qt::LeftButton : Qt::RightButton, {}, at);
        (left ? HeldLeft : HeldRight) = false;
        if (left)
            ExpectNoDrag("a left release");
        else if (Form->Dragging() != b.Dragging)
            Fail("a right release changed the drag");
        if (Form->GameState() != b.State)
            Fail("a release changed the game's state");
        if (dropExpected) {
            ExpectDrop(b, {(at.x() - 97) / 50, (at.y() - 3) / 50}, targetBare, "a release");
        } else {
            ExpectSame(b, "a release without a drop");
        }
        return std::nullopt;
    }

    // The window system: minimizing pauses a running game, restoring
    // resumes only what minimizing paused, activating changes nothing.
    void WindowEvent(TEvent e, const TBefore& b)
    {
        Record(e);
        if (e == TEvent::Activate) {
            EnsureActive();
            ExpectSame(b, "activating");
            if (Form->GameState() != b.State)
                Fail("activating changed the game");
            return;
        }
        if (e == TEvent::Minimize) {
            Form->setWindowState(Form->windowState() | Qt::WindowMinimized);
            // The window system's answer comes back as an event of its own;
            // a player's next action comes after it.
            QCoreApplication::processEvents();
            ++Count.Minimized;
            if (!(Form->windowState() & Qt::WindowMinimized))
                Fail("the window did not minimize");
            if (b.State == Running) {
                PausedByMinimize = true;
                if (Form->GameState() != Paused)
                    Fail("minimizing did not pause the running game");
            } else if (Form->GameState() != b.State) {
                Fail("minimizing changed a game that did not run");
            }
            ExpectNoDrag("minimizing");
            ExpectSame(b, "minimizing");
            return;
        }
        Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
        QCoreApplication::processEvents();
        if (!b.Minimized) {
            if (Form->GameState() != b.State)
                Fail("restoring a window that is not minimized changed the game");
            return;
        }
        if (Form->windowState() & Qt::WindowMinimized)
            Fail("the window stays minimized");
        const TGameState expected = PausedByMinimize && b.State == Paused ? Running : b.State;
        PausedByMinimize = false;
        if (Form->GameState() != expected)
            Fail("restoring turned state " + StateName(b.State) + " into " + StateName(Form->GameState()) +
                 " instead of " + StateName(expected));
        ExpectSame(b, "restoring");
        EnsureActive();
    }

    // A game played on to its end: the countdown cut short and the water
    // ticked until the game stops running (or a pause stops it).
    void RunToEnd()
    {
        if (Form->GameState() != Running)
            return Step(Form->GameState() == NoGame ? TEvent::KeyF2 : TEvent::KeyF3);
        // A player lets the water go once a pipeline stands.
        if (DropsThisGame < 12 && !Chance(10))
            return Gesture();
        Step(TEvent::StartNow);
        while (Form->GameState() == Running && Failure.empty())
            Ticks(1);
    }

    // A drag as a player makes it: a press on the handle, a few moves, a
    // release over the board.
    void Gesture()
    {
        if (HeldLeft)
            return Step(TEvent::ReleaseLeft);
        const TBefore b = Snapshot();
        const QPoint start(Between(18, 75), Between(224, 281));
        Record(TEvent::PressLeft, start);
        QTest::mousePress(Client(), Qt::LeftButton, {}, start);
        HeldLeft = true;
        if (Form->Dragging())
            ++Count.DragsStarted;
        else if (b.State == Running && !HeldRight)
            Fail("a press on the handle picked nothing up" + Situation());
        ExpectSame(b, "a left press");
        CheckInvariants();
        ++Index;
        ++Count.Events;
        for (int moves = Pick(4); moves > 0 && Failure.empty(); --moves)
            Step(TEvent::Move);
        // Now and then the player thinks better of it.
        if (Chance(8))
            Step(Chance(50) ? TEvent::KeyEscape : TEvent::PressRight);
        if (!Failure.empty())
            return;
        // Mostly the player plays: the head piece goes to the open end of
        // the pipeline when it fits there and leads on, and out of the way
        // when it does not.  Otherwise the release goes anywhere.
        QPoint cell;
        if (Chance(75) && PlayerCell(cell)) {
            const TRect r = TFrame::CellRect(cell.x(), cell.y());
            Aim = QPoint(Between(r.Left, r.Right - 1), Between(r.Top, r.Bottom - 1));
        }
        Step(TEvent::ReleaseLeft);
        Aim.reset();
    }

    static QPoint Beyond(QPoint cell, int side)
    {
        return cell + QPoint(side == 1 ? -1 : side == 3 ? 1 : 0, side == 2 ? -1 : side == 4 ? 1 : 0);
    }
    static bool Open(const TGridElement& e, int side)
    {
        return e.IsOpen(TSide(side));
    }

    // The cell a player would give the head piece.
    bool PlayerCell(QPoint& cell)
    {
        if (Form->GameState() != Running || Form->Queue().Size() == 0)
            return false;
        QPoint end;
        int code = 0;
        if (!NextOpenCell(end, &code))
            return false;
        const TGridElement& head = Form->Queue().Head();
        if (Open(head, code)) {
            int exit = 0;
            if (head.OpeningCount() == 4)
                exit = code <= 2 ? code + 2 : code - 2;
            else
                for (int side = 1; side <= 4; ++side)
                    if (side != code && Open(head, side))
                        exit = side;
            const QPoint next = Beyond(end, exit);
            if (next.x() >= 0 && next.x() < 14 && next.y() >= 0 && next.y() < 10) {
                const TGridElement& there = Cell(next.x(), next.y());
                const int back = exit <= 2 ? exit + 2 : exit - 2;
                if (there.GetReplaceable() || Open(there, back)) {
                    cell = end;
                    return true;
                }
            }
        }
        // Out of the way: an empty cell away from the open end.
        for (int tries = 0; tries < 20; ++tries) {
            const QPoint away(Pick(14), Pick(10));
            const TGridElement& there = Cell(away.x(), away.y());
            if (there.GetBare() && there.GetReplaceable() &&
                std::abs(away.x() - end.x()) + std::abs(away.y() - end.y()) > 2) {
                cell = away;
                return true;
            }
        }
        return false;
    }

    // The cell the water will need next: the front followed along the laid
    // pipeline to the first cell that does not take it on.
    bool NextOpenCell(QPoint& cell, int* entry = nullptr) const
    {
        if (Form->GameState() != Running || Form->WaterCol() < 0)
            return false;
        int column = Form->WaterCol(), row = Form->WaterRow(), code = int(Form->WaterDir());
        for (int steps = 0; steps < 300; ++steps) {
            const TGridElement& e = Cell(column, row);
            const bool open[5] = {false, Open(e, 1), Open(e, 2), Open(e, 3), Open(e, 4)};
            int exit = 0;
            if (e.GetIsStart()) {
                for (int side = 1; side <= 4; ++side)
                    if (open[side])
                        exit = side;
            } else if (e.OpeningCount() == 4) {
                exit = code <= 2 ? code + 2 : code - 2;
            } else {
                for (int side = 1; side <= 4; ++side)
                    if (open[side] && side != code)
                        exit = side;
            }
            if (exit == 0 || e.GetIsEnd())
                return false;
            column += exit == 1 ? -1 : exit == 3 ? 1 : 0;
            row += exit == 2 ? -1 : exit == 4 ? 1 : 0;
            if (column < 0 || column > 13 || row < 0 || row > 9)
                return false;
            const TGridElement& next = Cell(column, row);
            code = exit <= 2 ? exit + 2 : exit - 2;
            const bool facing[5] = {false, Open(next, 1), Open(next, 2), Open(next, 3), Open(next, 4)};
            if (next.GetBare() || !facing[code]) {
                if (!next.GetReplaceable())
                    return false;
                cell = QPoint(column, row);
                if (entry)
                    *entry = code;
                return true;
            }
        }
        return false;
    }

    void Run(std::uint32_t fixedSeed, const TMix& mix)
    {
        Seed = CaseSeed(fixedSeed);
        const std::int64_t events = CaseEvents();
        std::printf("[ fuzz     ] seed %u, %lld events (replay: KRANOLIT_FUZZ_SEED=%u)\n", Seed,
                    static_cast<long long>(events), Seed);
        std::fflush(stdout);
        Gen.seed(Seed);
        Random.Seed(Seed);
        Messages.clear();
        const auto started = std::chrono::steady_clock::now();

        const int total = mix.Keys + mix.Side + mix.Levels + mix.Mouse + mix.Ticks + mix.Window + mix.Ends;
        while (Count.Events < events && Failure.empty()) {
            // Messages pile up with the ends of games; only the new ones count.
            if (Messages.size() > 64)
                Messages.erase(Messages.begin(), Messages.end() - 1);
            // A player starts a game when none runs and takes up a paused
            // one sooner or later.
            if (Form->GameState() == NoGame && !(Form->windowState() & Qt::WindowMinimized) && Chance(mix.Restart)) {
                Step(TEvent::KeyF2);
                continue;
            }
            if (Form->GameState() == Paused && !(Form->windowState() & Qt::WindowMinimized) && Chance(mix.Resume)) {
                Step(TEvent::KeyF3);
                continue;
            }
            int roll = Pick(total);
            if ((roll -= mix.Keys) < 0) {
                const TEvent keys[] = {TEvent::KeyF2, TEvent::KeyF3, TEvent::KeyEscape, TEvent::KeyEscape,
                                       TEvent::KeyOther};
                // A new game mostly when none runs, so that games live long
                // enough to be played.
                TEvent key = keys[Pick(5)];
                if (key == TEvent::KeyF2 && Form->GameState() == Running && !Chance(15))
                    key = TEvent::KeyF3;
                Step(key);
            } else if ((roll -= mix.Side) < 0) {
                Step(Chance(60) ? TEvent::KeyF1 : TEvent::AboutItem);
            } else if ((roll -= mix.Levels) < 0) {
                // A level item restarts a game: seldom in the middle of one.
                if (Form->GameState() == NoGame || Chance(10))
                    Step(TEvent::LevelItem);
                else
                    Gesture();
            } else if ((roll -= mix.Mouse) < 0) {
                switch (Pick(10)) {
                case 0:
                case 1: Gesture(); break;
                case 2: KeyGesture(); break;
                case 3: Step(TEvent::PressLeft); break;
                case 4: Step(TEvent::PressRight); break;
                case 5: Step(TEvent::ReleaseRight); break;
                case 6: Step(TEvent::DoubleClick); break;
                case 7: Step(TEvent::ReleaseLeft); break;
                default: Step(TEvent::Move); break;
                }
            } else if ((roll -= mix.Ticks) < 0) {
                if (Form->GameState() == Paused && Chance(30))
                    Step(TEvent::KeyF3);
                else if (Chance(5) && DropsThisGame >= 6)
                    Step(TEvent::StartNow);
                else
                    Ticks(Between(1, 40));
            } else if ((roll -= mix.Window) < 0) {
                const TEvent window[] = {TEvent::Minimize, TEvent::Restore, TEvent::Activate};
                Step(window[Pick(3)]);
            } else {
                RunToEnd();
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[ fuzz     ] %lld events in %.1f s: %lld new games, %lld ends (%lld won), %lld ticks, "
                    "%lld entries (%lld second passes), %lld drags, %lld drops (%lld covering), %lld cancelled, "
                    "%lld side windows, %lld minimized, %lld cursor moves, %d quiet warnings\n",
                    static_cast<long long>(Count.Events), seconds, static_cast<long long>(Count.NewGames),
                    static_cast<long long>(Count.Ends), static_cast<long long>(Count.Won),
                    static_cast<long long>(Count.Ticks), static_cast<long long>(Count.Entries),
                    static_cast<long long>(Count.SecondPasses), static_cast<long long>(Count.DragsStarted),
                    static_cast<long long>(Count.Drops), static_cast<long long>(Count.Covered),
                    static_cast<long long>(Count.DragsCancelled), static_cast<long long>(Count.Modals),
                    static_cast<long long>(Count.Minimized), static_cast<long long>(Count.CursorMoves),
                    OutsideWarnings);
        std::fflush(stdout);
        ASSERT_TRUE(Failure.empty()) << Failure << "\n" << Trail();

        // The run reached every part of the game it is meant to abuse.
        EXPECT_GT(Count.NewGames, 0);
        EXPECT_GT(Count.Ends, 0);
        EXPECT_GT(Count.Entries, 0);
        EXPECT_GT(Count.DragsStarted, 0);
        EXPECT_GT(Count.Drops, 0);
        EXPECT_GT(Count.CursorMoves, 0);
    }
};

}  // namespace

TEST_F(Fuzz, EverythingMixed)
{
    Run(20261216u, TMix{});
}

TEST_F(Fuzz, DragsAndDrops)
{
    TMix mix;
    mix.Mouse = 120;
    mix.Ticks = 10;
    mix.Ends = 1;
    Run(424242u, mix);
    EXPECT_GT(Count.DragsCancelled, 0);
    EXPECT_GT(Count.Covered, 0);
}

TEST_F(Fuzz, GamesToTheirEnd)
{
    TMix mix;
    mix.Mouse = 80;
    mix.Ticks = 30;
    mix.Ends = 6;
    mix.Side = 0;
    Run(7031u, mix);
    EXPECT_GT(Count.Ends, 10);
}

TEST_F(Fuzz, WindowAndSideWindows)
{
    TMix mix;
    mix.Side = 6;
    mix.Window = 12;
    mix.Levels = 6;
    Run(99991u, mix);
    EXPECT_GT(Count.Modals, 0);
    EXPECT_GT(Count.Minimized, 0);
}
