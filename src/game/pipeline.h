// The way the water takes through what is laid: how it passes from one
// element to the next, and where the pipeline laid from the source ends.
#pragma once

#include "game/board.h"

// The code of the water in a source: it leaves through the source's first
// opening (left, top, right, bottom), as if it had come in through the side
// across.  None for an element with no opening.
TDir SourceCode(const TGridElement& source);

// Whether water leaving the element in `cell` through `exit` enters the
// cell beyond: only when that cell is on the board, the element is open on
// that side and the next one on the side facing it.
bool PassesOn(const TBoard& board, TCell cell, TSide exit);

// How the pipeline laid from the source ends.  The queue's pieces, the
// sources and the drains have one way in for each way out, so water from
// the source never comes the same way again; only a piece open on three
// sides, on a board laid out beforehand, can close a loop.
enum class TPipelineEnding {
    NoSource,  // the cell given holds no source
    Drain,     // the water comes into the drain through its inlet
    Leak,      // the water comes out of the pipeline
    Loop,      // the water comes into a cell by the same side again, and so round for ever
};

// Where the water would run from the source through what is laid now,
// whatever it has filled so far.
struct TPipelineEnd {
    TPipelineEnding How = TPipelineEnding::NoSource;
    int Pieces = 0;          // pieces the water passes before the end; a cross passed twice counts twice
    TCell Last{-1, -1};      // the last of them, or the source when there are none
    TCell Next{-1, -1};      // the cell the water goes on to from there: the drain, the cell it leaks
                             // into (which may lie off the board), or the one it comes into again
    TSide By = TSide::None;  // the side of that cell it comes in by
    constexpr bool operator==(const TPipelineEnd&) const = default;
};

// Follows the water from the source in `source` as the game's flow does,
// one element after the other.  A source met on the way counts as a piece;
// the water stops in it, as its one opening is the side it came in by.
TPipelineEnd PipelineEnd(const TBoard& board, TCell source);
