// The board's coordinates, the four sides of a cell and the codes of the
// water's direction.
#pragma once

#include <cstdint>

// The board: 14 columns from the left, 10 rows from the top.
inline constexpr int Columns = 14;
inline constexpr int Rows = 10;

struct TCell {
    int Column = 0;
    int Row = 0;
    constexpr bool operator==(const TCell&) const = default;
};

constexpr bool OnBoard(TCell cell)
{
    return cell.Column >= 0 && cell.Column < Columns && cell.Row >= 0 && cell.Row < Rows;
}

// The four sides of a cell, numbered as the game numbers them.
enum class TSide : std::int32_t { None = 0, Left = 1, Top = 2, Right = 3, Bottom = 4 };

inline constexpr TSide AllSides[] = {TSide::Left, TSide::Top, TSide::Right, TSide::Bottom};

// The side across the cell: left and right, top and bottom.
constexpr TSide Opposite(TSide side)
{
    switch (side) {
    case TSide::Left: return TSide::Right;
    case TSide::Top: return TSide::Bottom;
    case TSide::Right: return TSide::Left;
    case TSide::Bottom: return TSide::Top;
    default: return TSide::None;
    }
}

// The cell beyond the given side; it may lie off the board.
constexpr TCell Neighbour(TCell cell, TSide side)
{
    switch (side) {
    case TSide::Left: return {cell.Column - 1, cell.Row};
    case TSide::Top: return {cell.Column, cell.Row - 1};
    case TSide::Right: return {cell.Column + 1, cell.Row};
    case TSide::Bottom: return {cell.Column, cell.Row + 1};
    default: return cell;
    }
}

// The water's code in a cell is the side it came in through, named after
// the heading that follows from it: water that came in on the left heads
// right.  The same codes name a heading wherever the water runs.
enum class TDir : std::int32_t { None = 0, Right = 1, Down = 2, Left = 3, Up = 4 };

inline constexpr TDir DirRight = TDir::Right;
inline constexpr TDir DirDown = TDir::Down;
inline constexpr TDir DirLeft = TDir::Left;
inline constexpr TDir DirUp = TDir::Up;

// The code of water that came in through `side`.
constexpr TDir EnteredThrough(TSide side)
{
    return TDir(std::int32_t(side));
}

// The side water with this code came in through.
constexpr TSide EntrySide(TDir code)
{
    return TSide(std::int32_t(code));
}
