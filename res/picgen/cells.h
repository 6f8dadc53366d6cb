// The 50x50 pictures of the board's cells: ground, obstacle, pipes,
// sources and drains, each dry or full of water.
#pragma once

#include <QImage>

namespace Side {
enum : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };
}

constexpr int CellSize = 50;

QImage DrawEmptyCell();
QImage DrawObstacleCell();
// A pipe open on the given sides (two sides, or all four for the crossing).
QImage DrawPipeCell(unsigned sides, bool water);
// A source (arrow) or a drain (cross) whose opening is on `side`.
QImage DrawSourceCell(unsigned side, bool water);
QImage DrawDrainCell(unsigned side, bool water);
