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
#include "planner.h"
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
        const QImage& frame = Seam->Shown().Image();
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

    QPoint Find(const std::function<bool(const TGridElement&)>& what) const
    {
        return FindCell(Form->Board(), what);
    }

    std::optional<std::vector<TStep>> Plan(bool loop) const { return PlanPipeline(Form->Board(), loop); }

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
            while (!Fits(HeadName(), step.Piece)) {
                DragTo(Centre(scrap) + QPoint(drops % 7 * 3 - 9, drops % 5 * 4 - 8));
                ++drops;
            }
            DragTo(Centre(step.Cell));
            ++drops;
        }
    }

    QPoint Scrap(const std::vector<TStep>& steps) const { return ScrapCell(Form->Board(), steps); }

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
