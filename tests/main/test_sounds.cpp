// The sounds the window plays, for the player who turns them on: which it
// asks its player for, in which order, as play goes on; nothing at all
// until D turns them on, and nothing once D has turned them off.  The
// player's sink stands in for the sound server here; the real server
// hears the game in sounds_sink.py.
#include "formfixture.h"
#include "keyevents.h"
#include "platform/sound.h"

#include <QFile>

#include <cmath>
#include <map>
#include <numbers>

namespace {

using TPlayed = std::vector<QStringList>;

// The partials of each sound as the table the build generated them from
// gives them.
std::map<QString, std::vector<double>> SoundTable()
{
    std::map<QString, std::vector<double>> table;
    QFile file(QStringLiteral(KRANOLIT_SOURCE_DIR "/res/sounds.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QStringList words = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).simplified().split(
            QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 2; i < words.size(); ++i)
            table[words[0]].push_back(words[i].toDouble());
    }
    return table;
}

// The amplitude of a sine of `hertz` in the samples (full scale 1).
double Amplitude(const std::vector<double>& samples, int rate, double hertz)
{
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * hertz * double(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / double(samples.size());
}

}  // namespace

class Sounds : public FormFixture {
public:
    TPlayed Played;
    TSoundSinkScope SoundSink{[this](const QStringList& names) { Played.push_back(names); }};

    QStringList QueueNames() const
    {
        QStringList names;
        for (std::size_t i = 0; i < Form->Queue().Size(); ++i)
            names.append(QString::fromStdString(Form->Queue().At(i).GetName()));
        return names;
    }
};

// The same game played with the sounds off and on: a lay with the keys and
// one with the mouse, a refusal, K, the water through two pieces, and its
// end.  Off, nothing plays; on, every event has its sound, K plays the
// queue from the next piece on as one row, and D says it turned them on
// with the lay's sound, and turns them off again without a sound.
TEST_F(Sounds, EachEventHasItsSoundOnlyOnceTheyAreOn)
{
    const struct {
        bool On;
        TLayout Board;
        const char* End;
    } cases[] = {
        {false, {{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_CROSS"}}, nullptr},
        {true, {{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "ELEMENT_CROSS"}}, "LEAK"},
        {true, {{{2, 2}, "START_RIGHT"}, {{3, 2}, "ELEMENT_LEFT_RIGHT"}, {{4, 2}, "END_LEFT"}}, "DRAIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.End ? c.End : "off");
        Played.clear();
        TPlayed expected;
        if (c.On) {
            Key(Qt::Key_D);
            expected.push_back({QStringLiteral("LAY")});
        }
        EXPECT_EQ(Form->SoundsOn(), c.On);
        StartOn(c.Board);
        if (c.On)
            expected.push_back(QueueNames());
        Key(Qt::Key_K);
        CursorTo({8, 8});
        Key(Qt::Key_Space);
        DragHeadTo(CellCentre(9, 8));
        ASSERT_NE(Kind(Cell(9, 8)), "EMPTY") << "the mouse laid no piece";
        CursorTo({2, 2});
        Key(Qt::Key_Space);
        TickUntilEnd();
        if (c.On) {
            for (const char* name : {"LAY", "LAY", "REFUSAL", "WATER", "WATER", c.End})
                expected.push_back({QString::fromLatin1(name)});
        }
        EXPECT_EQ(Played, expected);
        // Off again: D makes no sound, nor does anything after it.
        Played.clear();
        if (c.On)
            Key(Qt::Key_D);
        EXPECT_FALSE(Form->SoundsOn());
        Key(Qt::Key_F2);
        Key(Qt::Key_K);
        EXPECT_EQ(Played, TPlayed{});
    }
}

// A held D turns the sounds on once; a held K plays the queue once, as
// the window system repeats either.
TEST_F(Sounds, HeldKeysPlayOnce)
{
    StartOn({{{2, 2}, "START_RIGHT"}});
    QWindow* window = Form->windowHandle();
    std::uint64_t now = 100000;
    for (const Qt::Key key : {Qt::Key_D, Qt::Key_K}) {
        Send(window, key, TStroke::Down, now);
        now += 660;
        for (const TStroke repeat : {TStroke::ServerRepeat, TStroke::MarkedServerRepeat, TStroke::ClientRepeat})
            Send(window, key, repeat, now += 40);
        Send(window, key, TStroke::Up, now += 40);
        now += 300;
    }
    EXPECT_TRUE(Form->SoundsOn());
    EXPECT_EQ(Played, (TPlayed{{QStringLiteral("LAY")}, QueueNames()}));
}

// The sounds the player finds are those of the table, each a PCM file of
// the table's partials: the strongest sines in it are its own, and no
// other sound's partial stands out.
TEST(SoundFiles, HoldTheTablesPartials)
{
    const auto table = SoundTable();
    QStringList names;
    for (const auto& [name, partials] : table)
        names.append(name);
    EXPECT_EQ(TSounds::Names(), names);
    for (const auto& [name, partials] : table) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        ASSERT_GT(data.size(), 44);
        const int rate = 44100;
        std::vector<double> samples;
        for (qsizetype i = 44; i + 1 < data.size(); i += 2)
            samples.push_back(qint16(quint8(data[i]) | quint8(data[i + 1]) << 8) / 32768.0);
        EXPECT_EQ(TSounds::Length(name), int(samples.size() * 1000 / rate));
        double weakestOwn = 1.0, strongestOther = 0.0;
        for (const auto& [other, hertzes] : table)
            for (const double hertz : hertzes) {
                const double amplitude = Amplitude(samples, rate, hertz);
                if (other == name)
                    weakestOwn = std::min(weakestOwn, amplitude);
                else
                    strongestOther = std::max(strongestOther, amplitude);
            }
        EXPECT_GT(weakestOwn, 10 * strongestOther) << "own " << weakestOwn << ", other " << strongestOther;
    }
}
