// Recorded games: scripted, seeded games played through the real window
// (keys, menu items, the mouse, ticks of the water), with every frame the
// window is given to show, its status text and every message compared with
// a recording kept beside the tests.  A change to the rules or the drawing
// that alters one pixel of one frame, or a frame more or less, shows here.
//
// The frame's status band is left out of the frame's hash: its pixels are
// compared with the status text rendered at the band's place instead, so
// the recording does not depend on how this machine's fonts rasterise.
//
// KRANOLIT_RECORD=1 plays the games anew, choosing the moves from the boards
// the generator gives, and rewrites the recording of the screen's scale.
#include "formfixture.h"
#include "statusband.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {


// FNV-1a over 64-bit words of the frame's rows, the status band left out.
std::uint64_t FrameHash(const QImage& image, int scale)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const uchar* bytes, qsizetype length) {
        qsizetype i = 0;
        for (; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        for (; i < length; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    const int bandLeft = StatusBandRect.Left * scale * 4, bandRight = StatusBandRect.Right * scale * 4;
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        if (y >= StatusBandRect.Top * scale && y < StatusBandRect.Bottom * scale) {
            add(row, bandLeft);
            add(row + bandRight, rowBytes - bandRight);
        } else {
            add(row, rowBytes);
        }
    }
    return hash;
}

QString Escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// Sides of a cell, for the planner: 0 left, 1 top, 2 right, 3 bottom.
constexpr int Opp(int side) { return (side + 2) % 4; }
constexpr std::array<QPoint, 4> Step = {QPoint(-1, 0), QPoint(0, -1), QPoint(1, 0), QPoint(0, 1)};

// The piece whose openings are the two sides.
QString PieceFor(int a, int b)
{
    const bool open[4] = {a == 0 || b == 0, a == 1 || b == 1, a == 2 || b == 2, a == 3 || b == 3};
    return QString::fromStdString(PieceName(open[1], open[0], open[2], open[3]));
}

struct TStep {
    QPoint Cell;
    QString Piece;  // what must be laid there
};

class RecordedGames : public FormFixture {
protected:
    QStringList Observed;                       // what the window did since the last action
    std::optional<QPoint> HeldAt;               // where the held piece hovers
    QHash<QString, QImage> Bands;               // reference status bands by text
    std::string BandFailure;
    QString ShownStatus;
    int Scale = 1;
    QStringList Written;                        // the new recording, in record mode
    std::unique_ptr<TMessageSinkScope> MessageSink;

    void SetUp() override
    {
        FormFixture::SetUp();
        // The water moves by the script's ticks only.
        Timer1().blockSignals(true);
        Scale = Seam->BackBuffer().Scale();
        Seam->OnFramePresented([this] { FrameShown(QStringLiteral("frame")); });
        MessageSink = std::make_unique<TMessageSinkScope>([this](TMessageKind, const QString& text) {
            FrameShown(QStringLiteral("message ") + Escaped(text) + QStringLiteral(" over"));
        });
    }

    void TearDown() override
    {
        if (HeldAt)
            Release(*HeldAt);
        MessageSink.reset();
        FormFixture::TearDown();
    }

    // A presented frame shows the status text of that moment; a message
    // box opens over the last presented frame.
    void FrameShown(const QString& what)
    {
        if (what == QLatin1String("frame"))
            ShownStatus = Seam->StatusShown();
        const QImage& frame = Seam->Frame().Image();
        Observed << QStringLiteral("%1 %2 %3")
                        .arg(what)
                        .arg(FrameHash(frame, Scale), 16, 16, QLatin1Char('0'))
                        .arg(ShownStatus);
        CheckBand(frame);
    }

    // The band shows the status text at its place; only the hovering piece
    // may cover part of it.
    void CheckBand(const QImage& frame)
    {
        if (!BandFailure.empty())
            return;
        const QString& text = ShownStatus;
        auto it = Bands.find(text);
        if (it == Bands.end())
            it = Bands.insert(text, ReferenceStatusBand(text, Scale));
        const QImage& band = *it;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x) {
                const int fx = StatusBandRect.Left * Scale + x, fy = StatusBandRect.Top * Scale + y;
                if (frame.pixel(fx, fy) == band.pixel(x, y))
                    continue;
                if (HeldAt && QRect(*HeldAt - QPoint(25, 25), QSize(50, 50)).contains(fx / Scale, fy / Scale))
                    continue;
                BandFailure = QStringLiteral("status band differs at (%1, %2) for \"%3\"")
                                  .arg(fx)
                                  .arg(fy)
                                  .arg(text)
                                  .toStdString();
                return;
            }
    }

    QString RecordingPath() const
    {
        return QStringLiteral(KRANOLIT_RECORDINGS_DIR "/games-scale%1.txt").arg(Scale);
    }

    // Carries out one line of the script.
    void Act(const QString& line)
    {
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto num = [&](int i) { return w.at(i).toInt(); };
        const QString& verb = w.at(0);
        if (verb == QLatin1String("seed")) {
            Random.Seed(w.at(1).toUInt());
        } else if (verb == QLatin1String("level")) {
            const char* items[] = {"Początkujący", "Średniozaawansowany", "Ekspert"};
            Item(QString::fromUtf8(items[num(1) - 1]))->trigger();
        } else if (verb == QLatin1String("key")) {
            const std::map<QString, Qt::Key> keys = {
                {QStringLiteral("F2"), Qt::Key_F2}, {QStringLiteral("F3"), Qt::Key_F3},
                {QStringLiteral("Escape"), Qt::Key_Escape}};
            Key(keys.at(w.at(1)));
        } else if (verb == QLatin1String("press") || verb == QLatin1String("release")) {
            const QPoint at(num(1), num(2));
            const Qt::MouseButton button = w.size() > 3 ? Qt::RightButton : Qt::LeftButton;
            if (verb == QLatin1String("press")) {
                Press(at, button);
                if (button == Qt::LeftButton)
                    HeldAt = at;
            } else {
                Release(at, button);
                if (button == Qt::LeftButton)
                    HeldAt.reset();
            }
        } else if (verb == QLatin1String("move")) {
            const QPoint at(num(1), num(2));
            if (HeldAt)
                HeldAt = at;
            Move(at);
        } else if (verb == QLatin1String("tick")) {
            for (int i = num(1); i > 0; --i)
                Tick();
        } else {
            FAIL() << "unknown step " << line.toStdString();
        }
    }

    // Record mode: carries out a step and writes it with what it showed.
    void Do(const QString& line)
    {
        Observed.clear();
        Act(line);
        Written << QStringLiteral("> ") + line;
        Written << Observed;
    }

    // ---- Choosing the moves (record mode only) --------------------------

    bool EmptyAt(QPoint p) const
    {
        if (p.x() < 0 || p.x() >= 14 || p.y() < 0 || p.y() >= 10)
            return false;
        const TGridElement& e = Cell(p.x(), p.y());
        return e.GetBare() && e.GetReplaceable();
    }

    QPoint Find(const std::function<bool(const TGridElement&)>& what)
    {
        for (int c = 0; c < 14; ++c)
            for (int r = 0; r < 10; ++r)
                if (what(Cell(c, r)))
                    return {c, r};
        return {-1, -1};
    }

    static int OpenSide(const TGridElement& e)
    {
        return e.IsOpen(TSide::Left) ? 0 : e.IsOpen(TSide::Top) ? 1 : e.IsOpen(TSide::Right) ? 2 : 3;
    }

    // The shortest run of empty cells from `from` (entered through side
    // `entry`) to `to`, leaving `to` through `exit`; none when blocked.
    std::optional<std::vector<TStep>> Route(QPoint from, int entry, QPoint to, int exit, std::set<std::pair<int, int>> used)
    {
        std::map<std::pair<int, int>, QPoint> parent;
        std::deque<QPoint> open{from};
        parent[{from.x(), from.y()}] = from;
        used.insert({from.x(), from.y()});
        while (!open.empty() && !parent.count({to.x(), to.y()})) {
            const QPoint p = open.front();
            open.pop_front();
            for (int s = 0; s < 4; ++s) {
                const QPoint q = p + Step[size_t(s)];
                if (!EmptyAt(q) || used.count({q.x(), q.y()}))
                    continue;
                used.insert({q.x(), q.y()});
                parent[{q.x(), q.y()}] = p;
                open.push_back(q);
            }
        }
        if (!parent.count({to.x(), to.y()}))
            return std::nullopt;
        std::vector<QPoint> cells{to};
        while (cells.back() != from)
            cells.push_back(parent[{cells.back().x(), cells.back().y()}]);
        std::reverse(cells.begin(), cells.end());
        std::vector<TStep> steps;
        int in = entry;
        for (size_t i = 0; i < cells.size(); ++i) {
            int out = exit;
            if (i + 1 < cells.size())
                for (int s = 0; s < 4; ++s)
                    if (cells[i] + Step[size_t(s)] == cells[i + 1])
                        out = s;
            steps.push_back({cells[i], PieceFor(in, out)});
            in = Opp(out);
        }
        return steps;
    }

    // A pipeline from the source to the drain; with `loop`, the first cell
    // is a cross that the water passes twice, round a square of three bends.
    std::optional<std::vector<TStep>> Plan(bool loop)
    {
        const QPoint source = Find([](const TGridElement& e) { return e.GetIsStart(); });
        const QPoint drain = Find([](const TGridElement& e) { return e.GetIsEnd(); });
        const int out = OpenSide(Cell(source.x(), source.y()));
        const int drainSide = OpenSide(Cell(drain.x(), drain.y()));
        const QPoint first = source + Step[size_t(out)];
        const QPoint last = drain + Step[size_t(drainSide)];
        if (!EmptyAt(last))
            return std::nullopt;
        if (!loop)
            return Route(first, Opp(out), last, Opp(drainSide), {});
        for (const int turn : {(out + 1) % 4, (out + 3) % 4}) {
            const QPoint l1 = first + Step[size_t(out)], l2 = l1 + Step[size_t(turn)], l3 = l2 - Step[size_t(out)];
            const QPoint second = first - Step[size_t(turn)];
            if (!EmptyAt(l1) || !EmptyAt(l2) || !EmptyAt(l3) || !EmptyAt(second) || first == last)
                continue;
            std::set<std::pair<int, int>> used;
            for (const QPoint p : {first, l1, l2, l3})
                used.insert({p.x(), p.y()});
            auto rest = Route(second, turn, last, Opp(drainSide), used);
            if (!rest)
                continue;
            std::vector<TStep> steps = {{first, QStringLiteral("ELEMENT_CROSS")},
                                        {l1, PieceFor(Opp(out), turn)},
                                        {l2, PieceFor(Opp(turn), Opp(out))},
                                        {l3, PieceFor(out, Opp(turn))}};
            steps.insert(steps.end(), rest->begin(), rest->end());
            return steps;
        }
        return std::nullopt;
    }

    QString HeadName() const
    {
        return QString::fromStdString(Form->Queue().Head().GetName());
    }

    static QString At(QPoint p) { return QStringLiteral("%1 %2").arg(p.x()).arg(p.y()); }

    void DragTo(QPoint to, std::optional<QPoint> via = std::nullopt)
    {
        Do(QStringLiteral("press 47 253"));
        Do(QStringLiteral("move 60 200"));
        if (via)
            Do(QStringLiteral("move ") + At(*via));
        Do(QStringLiteral("move ") + At((to + QPoint(60, 200)) / 2));
        Do(QStringLiteral("move ") + At(to));
        Do(QStringLiteral("release ") + At(to));
    }

    QPoint Centre(QPoint cell) const { return CellCentre(cell.x(), cell.y()); }

    // Lays the steps in order; a head piece that fits none goes onto the
    // scrap cell, covering the one laid there before.
    void LayPlan(const std::vector<TStep>& steps, QPoint scrap)
    {
        int drops = 0;
        for (const TStep& step : steps) {
            while (HeadName() != step.Piece &&
                   !(HeadName() == QLatin1String("ELEMENT_CROSS") &&
                     (step.Piece == QLatin1String("ELEMENT_LEFT_RIGHT") ||
                      step.Piece == QLatin1String("ELEMENT_TOP_BOTTOM")))) {
                DragTo(Centre(scrap) + QPoint(drops % 7 * 3 - 9, drops % 5 * 4 - 8));
                ++drops;
            }
            DragTo(Centre(step.Cell));
            ++drops;
        }
    }

    QPoint Scrap(const std::vector<TStep>& steps)
    {
        for (int c = 13; c >= 0; --c)
            for (int r = 9; r >= 0; --r) {
                const QPoint p(c, r);
                if (EmptyAt(p) && std::none_of(steps.begin(), steps.end(), [p](const TStep& s) { return s.Cell == p; }))
                    return p;
            }
        return {0, 0};
    }

    // Chooses the level, then starts a game on the first seed from `seed`
    // on whose board a plan exists, and returns the plan.  The boards
    // passed over leave nothing in the recording: a new game draws the
    // whole frame anew whatever came before it.
    std::vector<TStep> Start(std::uint32_t seed, int level, bool loop)
    {
        Do(QStringLiteral("level %1").arg(level));
        for (;; ++seed) {
            const qsizetype mark = Written.size();
            Do(QStringLiteral("seed %1").arg(seed));
            Do(QStringLiteral("key F2"));
            if (auto plan = Plan(loop); plan && plan->size() >= 4)
                return *plan;
            Written.resize(mark);
        }
    }

    void RecordGames()
    {
        // A won game on the first level, with everything a player may try
        // on the way: refused drops, drags given up, pause, a drop held
        // while the water runs, a drop on a piece with water in it.
        {
            const std::vector<TStep> plan = Start(1001, 1, false);
            const QPoint source = Find([](const TGridElement& e) { return e.GetIsStart(); });
            const QPoint drain = Find([](const TGridElement& e) { return e.GetIsEnd(); });
            DragTo(Centre(source));
            DragTo(Centre(drain), QPoint(100, 10));
            const QPoint block = Find([](const TGridElement& e) { return e.GetBare() && !e.GetReplaceable(); });
            if (block.x() >= 0)
                DragTo(Centre(block));
            DragTo(QPoint(30, 100));   // the queue column
            DragTo(QPoint(400, 515));  // the status line
            DragTo(QPoint(97, 3), QPoint(-40, 200));
            Do(QStringLiteral("press 47 253"));
            Do(QStringLiteral("move 300 300"));
            Do(QStringLiteral("key Escape"));
            Do(QStringLiteral("release 300 300"));
            Do(QStringLiteral("press 47 253"));
            Do(QStringLiteral("move 796 502"));
            Do(QStringLiteral("press 796 502 right"));
            Do(QStringLiteral("release 796 502 right"));
            Do(QStringLiteral("release 796 502"));
            LayPlan(plan, Scrap(plan));
            Do(QStringLiteral("tick 126"));
            Do(QStringLiteral("tick 40"));
            Do(QStringLiteral("key F3"));
            Do(QStringLiteral("tick 5"));
            Do(QStringLiteral("key F3"));
            Do(QStringLiteral("press 47 253"));
            Do(QStringLiteral("move 60 200"));
            Do(QStringLiteral("move ") + At(Centre(plan[0].Cell) + QPoint(7, -4)));
            Do(QStringLiteral("tick 12"));
            Do(QStringLiteral("release ") + At(Centre(plan[0].Cell) + QPoint(7, -4)));
            Do(QStringLiteral("tick 3000"));
        }
        // The second level: the water passes a cross twice on its way.
        {
            const std::vector<TStep> plan = Start(2002, 2, true);
            LayPlan(plan, Scrap(plan));
            Do(QStringLiteral("tick 3000"));
        }
        // The expert level: a pipeline left unfinished leaks, and the dry
        // pieces are settled.
        {
            const std::vector<TStep> plan = Start(3003, 3, false);
            LayPlan({plan[0], plan[1]}, Scrap(plan));
            DragTo(Centre(plan[3].Cell));
            Do(QStringLiteral("tick 3000"));
        }
        // A game abandoned by F2 while the water runs, and one restarted by
        // choosing a level.
        {
            const std::vector<TStep> plan = Start(4004, 1, false);
            LayPlan({plan[0], plan[1]}, Scrap(plan));
            Do(QStringLiteral("tick 140"));
            Do(QStringLiteral("key F2"));
            DragTo(Centre(QPoint(0, 0)));
            DragTo(Centre(QPoint(13, 9)));
            Do(QStringLiteral("level 3"));
            Do(QStringLiteral("tick 155"));
        }
    }

    void Run()
    {
        if (qEnvironmentVariableIsSet("KRANOLIT_RECORD")) {
            Written << QStringLiteral("# Recorded games at scale %1: lines after \"> \" are the steps, the others "
                                      "what the window showed (kind, frame hash, status text).")
                           .arg(Scale);
            RecordGames();
            QFile file(RecordingPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            QTextStream(&file) << Written.join(QLatin1Char('\n')) << '\n';
            EXPECT_TRUE(BandFailure.empty()) << BandFailure;
            GTEST_SKIP() << "recorded " << Written.size() << " lines into " << RecordingPath().toStdString();
        }

        QFile file(RecordingPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << RecordingPath().toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int frames = 0, messages = 0, steps = 0;
        for (int i = 0; i < lines.size();) {
            if (lines[i].startsWith(QLatin1Char('#'))) {
                ++i;
                continue;
            }
            ASSERT_TRUE(lines[i].startsWith(QLatin1String("> "))) << "line " << i + 1;
            const QString step = lines[i].mid(2);
            QStringList expected;
            for (++i; i < lines.size() && !lines[i].startsWith(QLatin1String("> ")); ++i)
                expected << lines[i];
            Observed.clear();
            Act(step);
            ++steps;
            // The first line that differs, with where it stands.
            for (qsizetype k = 0; k < std::max(Observed.size(), expected.size()); ++k) {
                const QString seen = k < Observed.size() ? Observed[k] : QStringLiteral("(nothing)");
                const QString wanted = k < expected.size() ? expected[k] : QStringLiteral("(nothing)");
                ASSERT_EQ(seen, wanted) << "event " << k + 1 << " of step " << steps << " ("
                                        << step.toStdString() << "), before recording line " << i + 1;
            }
            ASSERT_TRUE(BandFailure.empty()) << BandFailure << " after step " << steps << " (" << step.toStdString()
                                             << ")";
            for (const QString& e : expected)
                (e.startsWith(QLatin1String("frame")) ? frames : messages) += 1;
        }
        // The recording holds whole games: many frames and one message for
        // each of the three games that ended.
        EXPECT_GT(frames, 1000);
        EXPECT_EQ(messages, 3);
    }
};

}  // namespace

TEST_F(RecordedGames, ShowTheSameFrames)
{
    if (Scale != 1)
        GTEST_SKIP() << "recorded at scale 1";
    Run();
}

// Run by its own test entry on a screen of twice the density.
using RecordedGamesAtScale2 = RecordedGames;

TEST_F(RecordedGamesAtScale2, ShowTheSameFrames)
{
    if (Scale != 2)
        GTEST_SKIP() << "recorded at scale 2; run with QT_SCALE_FACTOR=2";
    Run();
}
