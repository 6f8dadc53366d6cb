// A new game: the rules lay out a fresh board and fill the queue at the
// checked level; the window draws it all anew.
#include "main/mainform.h"

#include "main/spoken.h"

void TMainForm::Nowagra1Click(QObject*)
{
    CancelDrag();
    HideCursor(true);
    PausedByWindowSystem = false;
    Game.NewGame(CheckedLevel());
    WaterStartTold = false;
    BuildPictures();
    StateChanged();
    RedrawAll();
    // The cells are read anew when asked for; only the queue's items are
    // told, and what the game is.
    if (Listened()) {
        TellQueue();
        Say(Spoken::NewGame(Game.Level(), StartDelay()));
    }
}
