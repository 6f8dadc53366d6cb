// The game as assistive technology (a screen reader, a magnifier that
// follows the focus) reads it through Qt's accessibility: the main window
// holds the supply queue as a list of its five pieces, the status line as a
// status bar, the slots of the messages it speaks as notifications, the menu
// bar, and the board: a group named "Plansza" of 140 focusable cells that
// say what lies on them and, as their description, where they lie.  The
// keyboard's cursor is the focused cell.
//
// The interfaces read the window through its public queries; its
// announcer (announcer.h), made while something listens, tells what
// changed.  Each interface makes its children the first time they are
// asked for, and gives them up when it goes.
#pragma once

namespace Accessibility {

// Registers the interfaces with Qt, and the main windows' announcers with
// the windows, for as long as assistive technology listens.  Call once the
// application object exists: Qt's own factory for widgets, installed by
// QApplication, would otherwise answer first.
void Install();

}  // namespace Accessibility
