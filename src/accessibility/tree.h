// The shape of the game's accessible tree, which the interfaces build
// (accessible.cpp) and the announcer names its events by (announcer.cpp):
// the main window's children before its widgets, and the board's cells.
#pragma once

#include "game/sides.h"

namespace Tree {

// A notification slot a message is shown in; four, taken in turn (see
// announcer.cpp for why four).
inline constexpr int MessageSlots = 4;

// The main window's own parts come first among its children, in this
// order; its widgets (the menu bar, the board) follow them.
inline constexpr int Queue = 0;
inline constexpr int Status = 1;
inline constexpr int FirstMessage = 2;
inline constexpr int Parts = FirstMessage + MessageSlots;

// The board's children are its cells in reading order.
inline constexpr int CellCount = Rows * Columns;
constexpr int CellIndex(TCell cell)
{
    return cell.Row * Columns + cell.Column;
}
constexpr TCell IndexCell(int index)
{
    return {index % Columns, index / Columns};
}

}  // namespace Tree
