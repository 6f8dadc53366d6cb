// What each key does in the game, in one place: whether it plays (the
// window acts on it while it can, and a screen reader is told why not when
// it cannot), only speaks (the window leaves it to its announcer), or
// belongs to the window's menus; and whether a held key acts again with
// every repeat or once a press.  The window, its announcer and the
// application (which lets no repeat of a key that acts once a press go on,
// in any window of the program) read it.
//
// A new key goes into the table of keys.cpp with its role; the window's
// KeyPressed acts on it when it plays, the announcer's KeyAsked answers it
// (its words in src/accessibility/spoken.cpp).
#pragma once

#include <QKeyEvent>

enum class TKeyRole {
    // No key of the game: the window passes it on.
    Other,
    // Moves the cursor, lays a piece, pauses: a screen reader is told why
    // it did nothing when the window did not take it.
    Plays,
    // Says something on demand (the queue, the water, the score, the board,
    // the pipeline's end) or changes how it is said, while a screen reader
    // listens.
    Speaks,
    // Opens the menus or is one of their shortcuts.
    Menu,
};

struct TKeyUse {
    TKeyRole Role = TKeyRole::Other;
    // Whether a held key acts again with each repeat (the arrows move on);
    // otherwise it acts once a press.
    bool EveryRepeat = false;
};

namespace Keys {

// The game's use of a key.
TKeyUse Use(int key);

// Whether a key event, in any window of the program, acts once a press:
// the game's keys that do, and the keys every window takes so (Space,
// Enter, Escape, the letters, the function keys), typed alone or with
// Shift (or on the keypad).
bool ActsOncePerPress(const QKeyEvent& key);

}  // namespace Keys
