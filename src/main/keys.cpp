/*
 * Sorts key codes into roles through one switch, and builds on that table the test of whether a
 * held key's repeats count, so an entry changed in the switch changes both answers.
 */
#include "main/keys.h"

namespace Keys {

TKeyUse Use(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return {TKeyRole::Plays, true};
    case Qt::Key_L:
    case Qt::Key_O:
    case Qt::Key_T:
    case Qt::Key_D:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3: return {TKeyRole::Plays, false};
    case Qt::Key_K:
    case Qt::Key_W:
    case Qt::Key_P:
    case Qt::Key_M:
    case Qt::Key_R:
    case Qt::Key_Z: return {TKeyRole::Speaks, false};
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F10: return {TKeyRole::Menu, false};
    default: return {};
    }
}

bool ActsOncePerPress(const QKeyEvent& key)
{
    // Ctrl, Alt or Meta rules a key out before the table is asked: Shift+L gives true, Ctrl+L
    // false.
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const int code = key.key();
    // The table's answer is final for its keys, so Left gives false here; Escape or B, with role
    // Other, go on to the list below.
    if (Use(code).Role != TKeyRole::Other)
        return !Use(code).EveryRepeat;
    return code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape ||
           (code >= Qt::Key_F1 && code <= Qt::Key_F12) || (code >= Qt::Key_A && code <= Qt::Key_Z);
}

}  // namespace Keys
