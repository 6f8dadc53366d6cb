// The game as assistive technology (a screen reader, a magnifier that
// follows the focus) reads it through Qt's accessibility: the main window
// holds the supply queue as a list of its five pieces, the status line as a
// status bar, the slots of the messages it speaks as notifications (before
// Qt 6.8; from 6.8 on a message is an announcement), the menu bar, and the
// board: a group named "Plansza" of 140 focusable cells that say what lies
// on them and, as their description, where they lie, and of the hint of how
// to play, shown while no cell has the focus.  The keyboard's cursor is the
// focused cell.
//
// The interfaces read the window through its public queries; its
// announcer (listener.h), made while something listens, tells what
// changed.  Each interface makes its children the first time they are
// asked for, and gives them up when it goes.
#pragma once

class QAccessibleEvent;

namespace Accessibility {

// Registers the interfaces with Qt, and the main windows' announcers with
// the windows, for as long as assistive technology listens.  Call once the
// application object exists: Qt's own factory for widgets, installed by
// QApplication, would otherwise answer first.
void Install();

// Whether an event of Qt's reaches assistive technology.  Qt gives the
// window's focus widget, the board, the focus again whenever a menu closes,
// also between two menus as the arrows go from one to the next, and tells
// so: a screen reader would read the board between the menus (Orca 48
// does).  While a menu of a main window is open or its menu bar has a
// chosen title, those focus events of Qt's own stay in the program; the
// announcer leads the screen reader back once the menus have gone.  Nor
// does a change of text of an object that gives no text (the bridge would
// warn of it).
bool PassesOn(const QAccessibleEvent& event);

}  // namespace Accessibility
