// What the main window tells assistive technology (a screen reader, a
// magnifier that follows the focus) through Qt's accessibility: the board
// as a table of 10 rows and 14 columns whose cells say what lies on them,
// the supply queue as a list of its five pieces, the status line as a
// status bar, and the keyboard's cursor as the focused cell.
//
// The window calls the functions below where it draws a cell, the queue or
// the status line and where the cursor moves.  While nothing listens
// (QAccessible::isActive() is false) they return at once: no accessible
// object is made and no event is built.
#pragma once

#include "game/gridelement.h"
#include "game/sides.h"

#include <QString>

#include <functional>

class QAccessibleEvent;
class TMainForm;

namespace Accessibility {

// Registers the window's accessible interfaces with Qt; once a process.
void Install();

// What a board cell holds, as it is read out: "puste pole", "przeszkoda",
// "źródło, wylot w lewo", "rura pozioma, sucha", "krzyżak, woda w jednym
// kanale", ...  A queue piece is named without its water, it has none.
QString ElementName(const TGridElement& element, bool withWater = true);
// Where a board cell lies, counted from 1: "kolumna 11, wiersz 8".
QString CellPlace(TCell cell);

// The window has drawn the cell, the queue or the status line: a name that
// changed is told.
void CellDrawn(TMainForm& form, TCell cell);
void QueueDrawn(TMainForm& form);
void StatusDrawn(TMainForm& form);
// The keyboard's cursor was shown or moved: its cell takes the focus.
void CursorMoved(TMainForm& form);
// The cursor was hidden: the board takes the focus back.
void CursorHidden(TMainForm& form);

// The window is going: its accessible parts answer nothing from now on.
void Release(TMainForm& form);

// Whether the window's accessible cells, queue and status line have been
// made (for the tests).
bool PartsMade(TMainForm& form);

// For the tests: sees every event the window sends, and counts as a
// listener.  (Qt hands its own update handler nothing while no platform
// bridge is active, as on the offscreen platform.)
void SetWitness(std::function<void(QAccessibleEvent*)> witness);

}  // namespace Accessibility
