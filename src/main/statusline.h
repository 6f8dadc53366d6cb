// What the status line under the board shows, in its words: the prompt to
// start a game, the pause, or the score and the level (and a slower pace).  The frame draws it;
// the spoken words (src/accessibility) read it.
#pragma once

#include "game/game.h"

#include <QString>

#include <cstdint>

struct TStatusLine {
    TGameState State = TGameState::NoGame;
    std::int32_t Score = 0;
    TLevel Level = TLevel::Beginner;
    TPace Pace = TPace::Normal;
    bool operator==(const TStatusLine&) const = default;
};

// A level's name as the status line shows it, in lower case.
QString LevelWord(TLevel level);

// How much slower than normal a pace is, in words ("półtora raza
// wolniej"); empty for the normal pace.
QString PaceWord(TPace pace);

// The same as the status line shows it, as a factor ("×1,5").
QString PaceSign(TPace pace);

// The line's text as drawn: a slower pace shows after the level.
QString StatusText(const TStatusLine& line);
