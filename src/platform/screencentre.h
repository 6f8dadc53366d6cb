// Placing a top-level window in the middle of its screen.
#pragma once

class QWidget;

// Moves the window so that its frame is centred on the working area of the
// screen it is on (the primary screen before it is first shown).  A window
// larger than the working area is kept at its top-left corner.
void CentreOnScreen(QWidget& window);
