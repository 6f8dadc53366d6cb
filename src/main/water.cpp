// The flow of the water, one pixel line a tick, and the end of a game.
#include "main/mainform.h"

#include "platform/dialogs.h"

void TMainForm::Timer1Timer(QObject*)
{
    const TTick tick = Game.Tick();
    for (int i = 0; i < tick.WrongFlows; ++i)
        ShowMessage(QString::fromUtf8(WrongFlowMessage));
    switch (tick.What) {
    case TTick::TWhat::Nothing:
    case TTick::TWhat::Countdown:
        // The countdown draws nothing.
        break;
    case TTick::TWhat::Filled:
    case TTick::TWhat::Entered:
        Frame->Picture(tick.Cell).FillLine(tick.Line);
        Frame->DrawCell(tick.Cell);
        PresentFrame();
        if (tick.What == TTick::TWhat::Entered)
            Sound("WATER");
        break;
    case TTick::TWhat::Ended:
        EndGame(tick.Won, tick.Settled);
        return;
    }
    // What the tick changed is drawn, then told: the cell, then the status
    // line.
    if (Listener)
        Listener->Ticked(tick);
    TellStatus();
}

void TMainForm::EndGame(bool won, int settled)
{
    // The rules have ended the game and taken `settled` points for the dry
    // pieces.  Until the result is told, the status line still shows the
    // game running: as it stood when the water stopped, then with the
    // settled score.
    StatusShownAtEnd = TStatusLine{TGameState::Running, Score() + settled, CheckedLevel()};
    CancelDrag();
    HideCursor(true);
    StateChanged();
    StatusShownAtEnd->Score = Score();
    PresentFrame();
    StatusShownAtEnd.reset();
    Sound(won ? "DRAIN" : "LEAK");

    const QString text = (won ? QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: ")
                              : QStringLiteral("Koniec gry - woda wyciekła.\n\nZdobyte punkty: ")) +
                         QString::number(Score());
    ShowMessage(text, Listener ? Listener->GameEnded() : QString());
    PresentFrame();
    TellStatus();
}
