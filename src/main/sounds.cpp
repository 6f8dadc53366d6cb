// The sounds, a second channel beside the screen for the player who asks
// for them (D, or --sounds): each piece of the queue has a tone of its own
// (named as its dry picture is), and a lay, a refusal, the water entering
// a piece, the leak and the drain each have theirs (res/sounds.txt).  The
// window makes its player when sounds are turned on and drops it when
// they are turned off; while they are off nothing plays and nothing of
// them exists.
#include "main/mainform.h"

#include "platform/sound.h"

#include <QStringList>

// A session with no sound output (no sound server, or one without a
// device) keeps them off: nothing could be heard.
bool TMainForm::ChooseSounds(bool on)
{
    if (on && !Sounds && TSounds::HasOutput())
        Sounds = std::make_unique<TSounds>();
    else if (!on)
        Sounds.reset();
    return SoundsOn();
}

void TMainForm::Sound(const char* name)
{
    if (Sounds)
        Sounds->Play(QString::fromLatin1(name));
}

// K with sounds on: the queue's pieces from the next one on, one after the
// other, instead of their names.  Nothing when no game has a queue.  (The
// repeats of a held K never reach the window: the application keeps the
// repeats of a key that acts once a press from every window.)
bool TMainForm::SoundQueue()
{
    if (!Sounds || Game.State() == TGameState::NoGame || Game.Queue().Size() == 0)
        return false;
    QStringList pieces;
    for (std::size_t i = 0; i < Game.Queue().Size(); ++i)
        pieces.append(QString::fromStdString(Game.Queue().At(i).GetName()));
    Sounds->PlayRow(pieces);
    return true;
}
