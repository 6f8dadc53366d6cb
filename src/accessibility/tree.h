// The shape of the game's accessible tree, which the interfaces build
// (accessible.cpp) and the announcer names its events by (screenreader.cpp):
// the main window's children before its widgets, and the board's cells.
#pragma once

#include "game/sides.h"

#include <QtGlobal>

namespace Tree {

// A notification slot a message is shown in; four, taken in turn (see
// screenreader.cpp for why four).  From Qt 6.8 on a message is an announcement
// that carries its words, and the tree has no slots.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
inline constexpr int MessageSlots = 0;
#else
inline constexpr int MessageSlots = 4;
#endif

// The main window's own parts come first among its children, in this
// order; its widgets (the menu bar, the board) follow them.
inline constexpr int Queue = 0;
inline constexpr int Status = 1;
inline constexpr int FirstMessage = 2;
inline constexpr int Parts = FirstMessage + MessageSlots;

// The board's children are its cells in reading order, then the hint of
// how to play, which a screen reader reads with the board while no cell
// has the focus.
inline constexpr int CellCount = Rows * Columns;
inline constexpr int BoardHint = CellCount;
inline constexpr int BoardChildren = CellCount + 1;
constexpr int CellIndex(TCell cell)
{
    return cell.Row * Columns + cell.Column;
}
constexpr TCell IndexCell(int index)
{
    return {index % Columns, index / Columns};
}

}  // namespace Tree
