#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace {

TSoundSink& Sink()
{
    static TSoundSink sink;
    return sink;
}

QString ResourcePath(const QString& name)
{
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

void Check(const QString& name)
{
    if (!QFile::exists(ResourcePath(name)))
        throw std::invalid_argument("no sound named " + name.toStdString());
}

// A little-endian field of a file's header.
unsigned Field(const QByteArray& header, int at, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(header[at + i]);
    return value;
}

}  // namespace

TSoundSink SetSoundSink(TSoundSink sink)
{
    TSoundSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

TSounds::TSounds(QObject* parent)
    : QObject(parent)
    , RowTimer(new QTimer(this))
{
    RowTimer->setSingleShot(true);
    connect(RowTimer, &QTimer::timeout, this, &TSounds::PlayNext);
}

TSounds::~TSounds() = default;

QStringList TSounds::Names()
{
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/sounds")).entryList(QDir::Files, QDir::Name))
        names.append(file.chopped(4));
    return names;
}

int TSounds::Length(const QString& name)
{
    Check(name);
    // The canonical header of a PCM file: the rate at 24, the bytes a
    // sample frame at 32, the data's size at 40.
    QFile file(ResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the sound " + name.toStdString());
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(36, 4) != "data")
        throw std::runtime_error("the sound " + name.toStdString() + " is no PCM file");
    const unsigned rate = Field(header, 24, 4);
    const unsigned frame = Field(header, 32, 2);
    const unsigned data = Field(header, 40, 4);
    if (rate == 0 || frame == 0)
        throw std::runtime_error("the sound " + name.toStdString() + " is no PCM file");
    return int(qint64(data / frame) * 1000 / rate);
}

bool TSounds::HasOutput()
{
    return Sink() || !QMediaDevices::audioOutputs().isEmpty();
}

QSoundEffect& TSounds::Effect(const QString& name)
{
    // Every sound is loaded the first time one is played, so that the next
    // ones, a row's among them, start when they are asked to.
    if (Effects.empty())
        for (const QString& each : Names()) {
            auto* effect = new QSoundEffect(this);
            effect->setSource(QUrl(QStringLiteral("qrc") + ResourcePath(each)));
            Effects[each] = effect;
        }
    return *Effects.at(name);
}

void TSounds::Play(const QString& name)
{
    Check(name);
    if (Sink()) {
        Sink()({name});
        return;
    }
    // A sound still loading plays once it has loaded.
    Effect(name).play();
}

void TSounds::PlayRow(const QStringList& names)
{
    for (const QString& name : names)
        Check(name);
    RowTimer->stop();
    Row.clear();
    if (Sink()) {
        Sink()(names);
        return;
    }
    Row = names;
    PlayNext();
}

void TSounds::PlayNext()
{
    if (Row.isEmpty())
        return;
    const QString name = Row.takeFirst();
    Effect(name).play();
    if (!Row.isEmpty())
        RowTimer->start(Length(name) + Gap);
}
