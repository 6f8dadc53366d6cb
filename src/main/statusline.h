// What the status line under the board shows, in its words: the prompt to
// start a game, the pause, or the score and the level.  The frame draws it;
// the spoken words (src/accessibility) read it.
#pragma once

#include "game/game.h"

#include <QString>

#include <cstdint>

struct TStatusLine {
    TGameState State = TGameState::NoGame;
    std::int32_t Score = 0;
    TLevel Level = TLevel::Beginner;
    bool operator==(const TStatusLine&) const = default;
};

// A level's name as the status line shows it, in lower case.
QString LevelWord(TLevel level);

// The line's text as drawn.
QString StatusText(const TStatusLine& line);
