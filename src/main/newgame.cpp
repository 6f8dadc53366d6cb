// A new game: the rules lay out a fresh board and fill the queue at the
// checked level; the window draws it all anew.
#include "main/mainform.h"

void TMainForm::Nowagra1Click(QObject*)
{
    StartGame([this](TGame& game) { game.NewGame(CheckedLevel(), NextPace); });
}

// Whatever the game was doing is given up, the rules lay the new game out,
// and the window shows it.
void TMainForm::StartGame(const std::function<void(TGame&)>& layOut)
{
    CancelDrag();
    HideCursor(true);
    PausedByWindowSystem = false;
    layOut(Game);
    Frame->NewPictures();
    StateChanged();
    RedrawAll();
    if (Listener)
        Listener->GameStarted();
    TellStatus();
}
