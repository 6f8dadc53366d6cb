// The one way a board cell receives a new element.
#include "main/mainform.h"

void TMainForm::PutElement(std::unique_ptr<TGridElement> element, unsigned column, unsigned row)
{
    std::unique_ptr<TGridElement>& cell = Board.at(column).at(row);
    if (cell) {
        // Covering a pipe piece costs 100 points; empty ground and
        // obstacles go for nothing.
        if (!cell->GetBare())
            Score -= 100;
        cell.reset();
    }
    cell = std::move(element);

    if (!Ready)
        return;
    const TRect rect = CellRect(int(column), int(row));
    BackCanvas->CopyRect(rect, Backdrop->Canvas(), rect);
    DrawCell(int(column), int(row));
}
