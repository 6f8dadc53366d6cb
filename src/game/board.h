// The board and the supply queue, each the owner of the elements it holds.
#pragma once

#include "game/gridelement.h"

#include <cstddef>
#include <memory>
#include <vector>

// The 14 by 10 board.  Every cell always holds one element: empty ground is
// an element of its own, and a cell only changes by receiving another one.
class TBoard {
public:
    // Empty ground everywhere.
    TBoard();

    // The element in the cell; throws std::out_of_range off the board.
    const TGridElement& At(TCell cell) const;
    TGridElement& At(TCell cell);

    // Stores the element in the cell and hands back the one it replaces.
    std::unique_ptr<TGridElement> Replace(TCell cell, std::unique_ptr<TGridElement> element);

private:
    static void Check(TCell cell);
    std::unique_ptr<TGridElement>& Slot(TCell cell);
    std::vector<std::vector<std::unique_ptr<TGridElement>>> Cells;  // [column][row]
};

// The supply queue.  Position 0 is the head, the piece that can be laid;
// new pieces join at the tail.
class TQueue {
public:
    // The pieces a running game always offers.
    static constexpr std::size_t Length = 5;

    std::size_t Size() const { return Pieces.size(); }
    // The piece at a position; throws std::out_of_range beyond the tail.
    const TGridElement& At(std::size_t position) const { return *Pieces.at(position); }
    const TGridElement& Head() const { return At(0); }

    // Tops the queue up with new random pieces, one after the other; on an
    // empty queue the first one made becomes the head.
    void Refill(TRandomGenerator& random);
    // Gives the head up (to the board); the others move one place on.
    std::unique_ptr<TGridElement> TakeHead();
    void Clear() { Pieces.clear(); }

private:
    std::vector<std::unique_ptr<TGridElement>> Pieces;
};
