// What the game says to a screen reader, in words: the names of the board's
// cells and the queue's pieces, their places, and the short messages the
// window speaks when something happens.  A screen reader reads most
// punctuation aloud at its default settings, so nothing here holds a colon,
// a semicolon or a dash between words; commas and full stops only pause.
#pragma once

#include "game/game.h"
#include "game/gridelement.h"
#include "game/level.h"
#include "game/sides.h"

#include <QString>

#include <cstdint>

namespace Spoken {

// What a board cell holds: "puste pole", "przeszkoda", "źródło, wylot w
// lewo", "rura pozioma, sucha", "krzyżak, woda w jednym kanale", ...  A
// queue piece is named without its water: it has none.
QString ElementName(const TGridElement& element, bool withWater = true);

// Where a cell lies, counted from 1: "kolumna 11, wiersz 8".
QString CellPlace(TCell cell);
// The same place after "w": "w kolumnie 11, wierszu 8".
QString InCell(TCell cell);

// The level's name, in lower case: "początkujący", ...
QString LevelName(TLevel level);

// A number of seconds with its noun: "1 sekundę", "3 sekundy", "5 sekund"
// (after "za").
QString Seconds(int seconds);

// A text the window draws, as it is spoken: a dash between words becomes a
// comma, colons and semicolons go, line breaks become spaces.
QString Plain(const QString& drawn);

// The messages.
QString NewGame(TLevel level, double startDelay);
QString Laid(const TGridElement& piece, int cost, std::int32_t score, const TGridElement& next);
QString Refused(TRefusal why);
QString Edge();
QString Paused();
QString Resumed();
QString WaterStarted();
// The water entered the element in the cell; `underCursor` when the
// keyboard's cursor stands on it.
QString WaterEntered(const TGridElement& element, TCell cell, bool underCursor, std::int32_t score);

// The answers to the keys that speak on demand.
QString QueueNow(const TQueue& queue);
QString WaterNow(const TGame& game);
// The score and the level; with no game, the result of the last one.
QString ScoreNow(TGameState state, std::int32_t score, TLevel level, const QString& lastResult);

}  // namespace Spoken
