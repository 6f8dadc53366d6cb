// The flow of the water, one pixel line a tick, and the end of a game.
#include "main/mainform.h"

#include "platform/dialogs.h"

#include <QTimer>

void TMainForm::Timer1Timer(QObject*)
{
    if (GameState != 1)
        return;
    if (StartDelay > 0.0) {
        StartDelay -= Timer1->interval() * 0.001;
        return;
    }
    if (WaterCol < 0 || WaterRow < 0)
        return;

    TGridElement& current = *Board.at(WaterCol).at(WaterRow);
    if (!current.IsFull()) {
        current.FillStep(WaterDir);
        DrawCell(WaterCol, WaterRow);
        PresentFrame();
        return;
    }

    const std::int32_t side = current.ExitSide(WaterDir);
    switch (side) {
    case 1: --WaterCol; break;
    case 2: --WaterRow; break;
    case 3: ++WaterCol; break;
    case 4: ++WaterRow; break;
    default: break;
    }

    if (WaterCol >= 0 && WaterCol < Layout::Columns && WaterRow >= 0 && WaterRow < Layout::Rows &&
        !current.GetIsEnd()) {
        TGridElement& next = *Board.at(WaterCol).at(WaterRow);
        const bool facing = (side == 1 && next.OpenRight) || (side == 2 && next.OpenBottom) ||
                            (side == 3 && next.OpenLeft) || (side == 4 && next.OpenTop);
        if (facing) {
            WaterDir = side <= 2 ? side + 2 : side - 2;
            next.FillStep(WaterDir);
            DrawCell(WaterCol, WaterRow);
            if (next.GetIsEnd())
                Score += 2000;
            else if (next.GetPassCount() == 1)
                Score += 500;
            else
                Score += 100;
            PresentFrame();
            return;
        }
    }
    EndGame(current.GetIsEnd());
}

void TMainForm::EndGame(bool won)
{
    CancelDrag();
    Timer1->stop();
    // Every pipe piece the water never filled costs 200 points.
    for (int column = 0; column < Layout::Columns; ++column)
        for (int row = 0; row < Layout::Rows; ++row) {
            const TGridElement& cell = *Board.at(column).at(row);
            if (!cell.GetBare() && !cell.GetIsEnd() && cell.GetPassCount() == 0)
                Score -= 200;
        }
    PresentFrame();
    GameState = 0;
    Gra1Click(nullptr);
    UpdateHandle();

    const QString text = (won ? QStringLiteral("Koniec gry - wygrana.\n\nZdobyte punkty: ")
                              : QStringLiteral("Koniec gry - woda wyciekła.\n\nZdobyte punkty: ")) +
                         QString::number(Score);
    ShowMessage(text);
    PresentFrame();
}
