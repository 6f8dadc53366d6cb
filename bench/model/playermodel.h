// A model of a careful player, to weigh how fair the game is to one who
// plays by ear beside one who sees the board.  The player keeps the board,
// the pipeline and the queue exactly, never slips, and knows the water's
// timing; both follow the same plan (the shortest pipeline from the
// source to the drain), laying the head of the queue where it fits the
// plan and elsewhere when it fits nowhere.  They differ in what a move
// costs: a sighted player lays a piece in a fixed time, one who plays by
// ear presses keys and must hear the game's own words (those of this
// program, in the wording chosen) at a speaking rate, one word after the
// other, the screen reader's echo of the key and its word for a message
// among them.
//
// The player by ear is the one tests/accessibility/blind_player.py plays
// against the real game with Orca: the same keys at the same moments, the
// answers heard as they are said.  Its keys are recorded, so that the test
// can tell when the two part ways.
#pragma once

#include "accessibility/spoken.h"
#include "game/level.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TListener { Sighted, ByEar };

struct TModelPlayer {
    TListener Listener = TListener::Sighted;
    Spoken::TWording Wording = Spoken::TWording::Full;
    double WordsPerSecond = 3.0;          // about Orca's default rate
    double SightedSecondsPerPiece = 0.6;  // a look and a drag
    double KeySeconds = 0.15;             // one key pressed after another
    double LookSeconds = 1.0;             // a sighted look at a new board
    // Words the screen reader says of a message besides the game's own:
    // Orca 43 says the role of a notification ("powiadomienie"), Orca 48
    // an announcement as it is.
    int RoleWords = 0;
    // K plays the queue as sounds, one piece after another, instead of
    // saying it; each piece's sound and the pause after it take this long.
    bool Sounds = false;
    double SoundSeconds = 0.35;
    // Seconds the player starts later than the game (earlier when
    // negative): how far a game is from going the other way.
    double Lag = 0.0;
};

struct TModelKey {
    double At = 0.0;   // seconds from the start of the game
    std::string Key;   // as X names it: "m", "k", "l", "o", "space", "Left", ...
};

struct TModelGame {
    bool Planned = false;         // the board has a pipeline to build at all
    bool Won = false;
    double PipelineDone = -1.0;   // seconds from the start to the last piece of the plan laid
    double Listening = 0.0;       // seconds the player spent hearing the game before that
    std::vector<TModelKey> Keys;  // by ear: every key pressed, from M on
};

// One game on the board the seed lays out at the level and pace.
TModelGame PlayModel(std::uint32_t seed, TLevel level, TPace pace, const TModelPlayer& player);

// The player by ear of the real-game test (brief speech), on the release's
// Orca: whether a game goes the same way however the player's timing
// strays by `lag` seconds either way.
bool ClearOutcome(std::uint32_t seed, TLevel level, double lag);
