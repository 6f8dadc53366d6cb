// Short sounds found by name in the Qt resources (:/sounds/NAME.wav) and
// played through the session's sound server, one at a time or as a row
// of them one after the other.  A program makes a player only when sounds
// are wanted: nothing of the multimedia library is built before.  A test
// can replace the playing by a sink that records the names instead.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

class QSoundEffect;
class QTimer;

// What a player was asked to play: one sound, or a row of them.
using TSoundSink = std::function<void(const QStringList& names)>;

// Replaces the sound server by `sink` (an empty sink brings it back);
// returns the sink that was in place.
TSoundSink SetSoundSink(TSoundSink sink);

// Installs a sound sink for the life of a scope and restores the old one.
class TSoundSinkScope {
public:
    explicit TSoundSinkScope(TSoundSink sink)
        : Previous(SetSoundSink(std::move(sink)))
    {
    }
    ~TSoundSinkScope() { SetSoundSink(std::move(Previous)); }
    TSoundSinkScope(const TSoundSinkScope&) = delete;
    TSoundSinkScope& operator=(const TSoundSinkScope&) = delete;

private:
    TSoundSink Previous;
};

class TSounds : public QObject {
public:
    // The time between the end of one sound of a row and the start of the
    // next, in milliseconds.  The sounds end in silence of their own (the
    // sound server may cut a stream's last moments short), so that the
    // pause heard is longer.
    static constexpr int Gap = 40;

    explicit TSounds(QObject* parent = nullptr);
    ~TSounds() override;

    // The names of the sounds in the resources, sorted.
    static QStringList Names();
    // How long a sound's file lasts, its silent end included, in
    // milliseconds.
    static int Length(const QString& name);
    // Whether the session has a sound output to play through (a sound
    // server with a device); always while a sink stands in for it.
    static bool HasOutput();

    // Plays a sound now, over whatever plays already.  A name the
    // resources do not hold throws std::invalid_argument.
    void Play(const QString& name);
    // Plays the sounds one after the other, each after the one before has
    // ended and a gap of silence; a row still playing stops where it is.
    void PlayRow(const QStringList& names);

private:
    QSoundEffect& Effect(const QString& name);
    void PlayNext();

    // The sounds, loaded the first time one is played.
    std::map<QString, QSoundEffect*> Effects;
    // What is left of the row playing, and when its next sound starts.
    QStringList Row;
    QTimer* RowTimer = nullptr;
};
