// Everything the game says or names to a screen reader, in words: the
// names of the board's cells and the queue's pieces and their places, the
// status line as spoken, the short messages of what happened, the answers
// to the keys that speak on demand, the result of a game, and the spoken
// forms of the menu items and side windows whose drawn texts hold
// punctuation.  A screen reader reads most punctuation aloud at its default
// settings, so nothing here holds a colon, a semicolon, a slash or a dash
// between words; commas and full stops only pause.
#pragma once

#include "game/game.h"
#include "game/gridelement.h"
#include "game/level.h"
#include "game/sides.h"
#include "main/statusline.h"

#include <QString>

#include <cstdint>

class QUrl;

namespace Spoken {

// How the game speaks: in full sentences, or briefly, for a player who
// knows the game, every word news: places as two numbers (the column
// first), pieces by their shape alone, the queue as a list, no word for a
// dry piece.  One choice for the whole program, full until changed (Z, or
// --brief).
enum class TWording { Full, Brief };
TWording Wording();
void SetWording(TWording wording);
// What is said when the wording changes.
QString WordingChosen(TWording wording);

// What a board cell holds: "puste pole", "przeszkoda", "źródło, wylot w
// lewo", "rura pozioma, sucha", "krzyżak, woda w jednym kanale", ...  A
// queue piece is named without its water: it has none.
QString ElementName(const TGridElement& element, bool withWater = true);

// Where a cell lies, counted from 1: "kolumna 11, wiersz 8" (briefly "11, 8").
QString CellPlace(TCell cell);
// A cell as a screen reader names it, and what it reads after the name:
// the element and the place, which briefly are one utterance, the news
// first ("pozioma, 11, 8"), so that a key that cuts it keeps what matters.
QString CellName(const TGridElement& element, TCell cell);
QString CellDescription(TCell cell);
// The same place after "w": "w kolumnie 11, wierszu 8".
QString InCell(TCell cell);
// A cell as news, as its name and place are read when it takes the focus:
// "puste pole, kolumna 14, wiersz 2."
QString CellNow(const TGridElement& element, TCell cell);

// A number of seconds with its noun: "1 sekundę", "3 sekundy", "5 sekund"
// (after "za").
QString Seconds(int seconds);
// The whole seconds something takes, counted up (what is left of a
// second is a second more, and never less than one): the one rounding of
// every time the game says.
int WholeSeconds(double seconds);

// The status line as spoken.
QString StatusLine(const TStatusLine& line);

// The board and the queue as a screen reader names them.
QString BoardName();
QString BoardDescription();
QString QueueName();
QString QueueDescription();
// A slot of the queue, `position` 0 the head; `piece` null for an empty one.
QString QueueItemName(std::size_t position, const TGridElement* piece);
QString QueueItemDescription(std::size_t position);

// The messages.
QString NewGame(TLevel level, TPace pace, double startDelay);
// The pace chosen for the games from the next one on.
QString PaceChosen(TPace pace);
// The sounds turned on or off; none to be had.
QString SoundsChosen(bool on);
QString NoSoundOutput();
QString Laid(const TGridElement& piece, int cost, std::int32_t score, const TGridElement& next);
QString Refused(TRefusal why);
QString Edge();
QString Paused();
QString Resumed();
QString WaterStarted();
// The water entered the element in the cell, told by its place (which
// stays true when the cursor has moved on by the time it is heard), and
// "pod kursorem" when the keyboard's cursor stands on it.
QString WaterEntered(const TGridElement& element, TCell cell, bool underCursor, std::int32_t score);
// The end of a game, as the box with the result is read: won, or where the
// water leaked; the dry pieces and what they cost; the score; a slower
// pace than normal.
QString Result(const TOutcome& outcome, std::int32_t score, TPace pace);
// Why a key the game did not take did nothing: no game runs, the game is
// paused, or the cursor is not shown yet.  Empty when none of these holds.
QString NotNow(const TGame& game, bool cursorShown);
// That the board has no drain to go to (or no board, no game).
QString NoDrain(const TGame& game);

// The answers to the keys that speak on demand.
QString QueueNow(const TGame& game);
QString WaterNow(const TGame& game);
// The score and the level; with no game, the result of the last one, or
// that no game runs.
QString ScoreNow(const TGame& game);
// The board at a glance: where the source is and which way it opens,
// where the drain is and from which side it takes water, where the
// obstacles are.
QString BoardNow(const TGame& game);
// Where the pipeline laid from the source ends: how many pieces the water
// would pass, and the cell it would leak into and by which side (and what
// lies there), or that it reaches the drain.
QString PipelineNow(const TGame& game);

// The spoken form of a menu item, by the action's name, whose caption holds
// punctuation, or an empty string when the caption reads well as it is.
QString MenuItem(const QString& action);

}  // namespace Spoken
