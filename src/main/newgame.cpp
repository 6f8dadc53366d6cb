// A new game: the level's timing, a fresh board with the source, the drain
// and the obstacles, an empty queue refilled by the redraw.
#include "main/mainform.h"

#include "platform/random.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

namespace {

struct TLevelTiming {
    int Interval;  // milliseconds between two steps of the water
    double Delay;  // seconds before the water starts
};

}  // namespace

bool TMainForm::FiveCellsBare(int column, int row) const
{
    // The cell and its four neighbours; at the border the neighbour that
    // would lie off the board is the cell itself.
    const auto bare = [this](int c, int r) { return Board.at(c).at(r)->GetBare(); };
    return bare(column, row) && bare(std::max(column - 1, 0), row) &&
           bare(std::min(column + 1, Layout::Columns - 1), row) && bare(column, std::max(row - 1, 0)) &&
           bare(column, std::min(row + 1, Layout::Rows - 1));
}

void TMainForm::Nowagra1Click(QObject*)
{
    CancelDrag();
    PausedByMinimize = false;

    const TLevelTiming timing = LatwyPoziom->isChecked()    ? TLevelTiming{200, 25.0}
                                : SredniPoziom->isChecked() ? TLevelTiming{150, 20.0}
                                                            : TLevelTiming{100, 15.0};
    Timer1->setInterval(timing.Interval);
    StartDelay = timing.Delay;

    Score = 0;
    WaterCol = WaterRow = WaterDir = -1;

    for (auto& piece : Queue)
        piece.reset();
    Queue.clear();

    for (int column = 0; column < Layout::Columns; ++column)
        for (int row = 0; row < Layout::Rows; ++row) {
            Board.at(column).at(row).reset();
            Board.at(column).at(row) = NewEmptyCell();
        }

    // The source, never on the border; the water leaves through its opening.
    {
        const int column = Rand() % 12 + 1;
        const int row = Rand() % 8 + 1;
        PutElement(NewSource(), unsigned(column), unsigned(row));
        WaterCol = column;
        WaterRow = row;
        const TGridElement& source = *Board.at(column).at(row);
        if (source.OpenLeft)
            WaterDir = DirLeft;
        else if (source.OpenTop)
            WaterDir = DirUp;
        else if (source.OpenRight)
            WaterDir = DirRight;
        else if (source.OpenBottom)
            WaterDir = DirDown;
    }

    // The drain, never on the border nor on or beside the source.
    for (;;) {
        const int column = Rand() % 12 + 1;
        const int row = Rand() % 8 + 1;
        if (FiveCellsBare(column, row)) {
            PutElement(NewDrain(), unsigned(column), unsigned(row));
            break;
        }
    }

    // One to five attempts at an obstacle; an attempt on or beside the
    // source or the drain is dropped.
    const int attempts = Rand() % 5 + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int column = Rand() % 14;
        const int row = Rand() % 10;
        if (FiveCellsBare(column, row))
            PutElement(NewObstacle(), unsigned(column), unsigned(row));
    }

    GameState = 1;
    Timer1->start();
    Gra1Click(nullptr);
    UpdateHandle();
    RedrawAll();
}
