// What the main window tells whoever listens beside the screen (a screen
// reader, through the accessibility layer above): what happened, in the
// words of the game.  The window calls its announcer after it has drawn
// what changed; the announcer decides what is said and when.  A window
// holds an announcer only while something listens, so that nothing of it
// is built or sent otherwise.
#pragma once

#include "game/game.h"

#include <QString>

#include <memory>

class QMenu;
class QWidget;
class TMainForm;

class TAnnouncer {
public:
    virtual ~TAnnouncer() = default;

    // A game started on a fresh board (a new game, a level chosen).
    virtual void GameStarted() = 0;
    // The head of the queue was laid in the cell, or the rules refused it.
    virtual void Dropped(TCell cell, const TDrop& drop) = 0;
    // The clock ticked, and what the tick changed is drawn.
    virtual void Ticked(const TTick& tick) = 0;
    // The game was paused or resumed.
    virtual void PauseChanged() = 0;
    // Another pace was chosen for the games from the next one on.
    virtual void PaceChosen(TPace pace) = 0;
    // The sounds were turned on or off as `wanted`; `on` says whether they
    // are (a session with no sound output keeps them off).
    virtual void SoundsChosen(bool wanted, bool on) = 0;
    // The status line shows another text.
    virtual void StatusChanged() = 0;
    // The game ended (the rules hold its outcome); the box with the result
    // opens next.  Returns the result as the box is to be read.
    virtual QString GameEnded() = 0;

    // The keyboard's cursor moved to its cell, or stayed at the board's
    // edge; `held` when the arrow repeats a key held down.
    virtual void CursorMoved(bool atEdge, bool held) = 0;
    // An arrow came up.
    virtual void ArrowReleased() = 0;
    // The cursor is no longer shown (the mouse took over, a new game).
    virtual void CursorHidden() = 0;

    // A key the window did not take (it plays no part now, or it is one
    // of the keys that speak on demand): true when it is answered.
    virtual bool KeyAsked(int key, bool held) = 0;

    // The menus: one of them is up with its item chosen (or none), all
    // of them closed; the window became active or stopped being active.
    virtual void MenuShown(QMenu& menu) = 0;
    virtual void MenusClosed() = 0;
    virtual void ActivationChanged() = 0;

    // A side window of the game opens (the rules, the About box).
    virtual void SideWindowOpening(QWidget& window) = 0;
};

// Makes the announcer of a window while something listens, nothing
// otherwise; installed by the layer that knows the listeners.
using TAnnouncerMaker = std::unique_ptr<TAnnouncer> (*)(TMainForm& form);
