/*
 * Holds the board's elements and the waiting pieces through owning pointers, so laying a piece
 * moves it from queue to cell without a copy. Cell access passes one bounds check, which throws
 * before anything changes.
 */
#include "game/board.h"

#include <stdexcept>
#include <string>

TBoard::TBoard()
    : Cells(Columns)
{
    // Column by column, each from the top row down.
    for (auto& column : Cells) {
        column.resize(Rows);
        for (auto& cell : column)
            cell = NewEmptyCell();
    }
}

void TBoard::Check(TCell cell)
{
    if (!OnBoard(cell))
        throw std::out_of_range("board cell (" + std::to_string(cell.Column) + ", " + std::to_string(cell.Row) +
                                ") lies off the board");
}

std::unique_ptr<TGridElement>& TBoard::Slot(TCell cell)
{
    Check(cell);
    return Cells[std::size_t(cell.Column)][std::size_t(cell.Row)];
}

const TGridElement& TBoard::At(TCell cell) const
{
    Check(cell);
    return *Cells[std::size_t(cell.Column)][std::size_t(cell.Row)];
}

TGridElement& TBoard::At(TCell cell)
{
    return *Slot(cell);
}

std::unique_ptr<TGridElement> TBoard::Replace(TCell cell, std::unique_ptr<TGridElement> element)
{
    std::unique_ptr<TGridElement>& slot = Slot(cell);
    // The parameter now holds the old element. The new one must not be null, as At dereferences
    // the cell unchecked.
    std::swap(slot, element);
    return element;
}

void TQueue::Refill(TRandomGenerator& random)
{
    // A full queue draws nothing from the generator; after one TakeHead four pieces remain, so one
    // is made.
    while (Pieces.size() < Length)
        Pieces.push_back(NewRandomPiece(random));
}

std::unique_ptr<TGridElement> TQueue::TakeHead()
{
    if (Pieces.empty())
        throw std::out_of_range("the supply queue is empty");
    std::unique_ptr<TGridElement> head = std::move(Pieces.front());
    Pieces.erase(Pieces.begin());
    return head;
}
