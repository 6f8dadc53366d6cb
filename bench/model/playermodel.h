// A model of a careful player, to weigh how fair the game is to one who
// plays by ear beside one who sees the board.  The player keeps the board,
// the pipeline and the queue exactly, never slips, and knows the water's
// timing; both follow the same plan (the shortest pipeline from the
// source to the drain), laying the head of the queue where it fits the
// plan and elsewhere when it fits nowhere.  They differ in what a move
// costs: a sighted player lays a piece in a fixed time, one who plays by
// ear presses keys and must hear the game's own words (those of this
// program, in the wording chosen) at a speaking rate, one utterance after
// the other, the water's news among them.
#pragma once

#include "accessibility/spoken.h"
#include "game/level.h"

#include <cstdint>

enum class TListener { Sighted, ByEar };

struct TModelPlayer {
    TListener Listener = TListener::Sighted;
    Spoken::TWording Wording = Spoken::TWording::Full;
    double WordsPerSecond = 3.0;          // about Orca's default rate
    double SightedSecondsPerPiece = 0.6;  // a look and a drag
    double KeySeconds = 0.15;             // one key pressed after another
    double LookSeconds = 1.0;             // a sighted look at a new board
};

struct TModelGame {
    bool Planned = false;         // the board has a pipeline to build at all
    bool Won = false;
    double PipelineDone = -1.0;   // seconds from the start to the last piece of the plan laid
    double Listening = 0.0;       // seconds the player spent hearing the game before that
};

// One game on the board the seed lays out at the level and pace.
TModelGame PlayModel(std::uint32_t seed, TLevel level, TPace pace, const TModelPlayer& player);
