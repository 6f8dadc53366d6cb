// A new game: the rules lay out a fresh board and fill the queue at the
// checked level; the window draws it all anew.
#include "main/mainform.h"

void TMainForm::Nowagra1Click(QObject*)
{
    CancelDrag();
    HideCursor(true);
    PausedByWindowSystem = false;
    Game.NewGame(CheckedLevel());
    BuildPictures();
    StateChanged();
    RedrawAll();
}
