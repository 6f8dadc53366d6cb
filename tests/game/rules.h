// Helpers of the rules' tests: boards laid out by name, and games played by
// their ticks.
#pragma once

#include "game/game.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline std::ostream& operator<<(std::ostream& out, TCell cell)
{
    return out << "(" << cell.Column << ", " << cell.Row << ")";
}

inline std::ostream& operator<<(std::ostream& out, TSide side)
{
    static const char* names[] = {"none", "left", "top", "right", "bottom"};
    return out << names[int(side)];
}

inline std::ostream& operator<<(std::ostream& out, TDir code)
{
    return out << "code " << int(code);
}

inline std::ostream& operator<<(std::ostream& out, TPipelineEnding how)
{
    static const char* names[] = {"no source", "drain", "leak", "loop"};
    return out << names[int(how)];
}

inline std::ostream& operator<<(std::ostream& out, const TPipelineEnd& end)
{
    return out << end.How << " after " << end.Pieces << " pieces, last " << end.Last << ", next " << end.Next
               << " by its " << end.By;
}

inline std::ostream& operator<<(std::ostream& out, const TOutcome& outcome)
{
    return out << (outcome.Won ? "won" : "lost") << ", last " << outcome.Last << ", next " << outcome.Next
               << " by its " << outcome.By << ", " << outcome.DryPieces << " dry for " << outcome.Settled;
}

// What a cell holds, as a name: a piece's picture name, "EMPTY" or "BLOCK".
inline std::string Kind(const TGridElement& e)
{
    if (e.GetBare())
        return e.GetReplaceable() ? "EMPTY" : "BLOCK";
    return e.GetName();
}

using TLayout = std::initializer_list<std::pair<TCell, const char*>>;

// Empty ground but for the named pieces; "BLOCK" lays an obstacle.
inline TBoard BoardOf(TLayout pieces)
{
    TBoard board;
    for (const auto& [cell, name] : pieces)
        board.Replace(cell, std::string(name) == "BLOCK" ? NewObstacle() : std::make_unique<TGridElement>(name));
    return board;
}

inline const char* SideWord(TSide side)
{
    static const char* words[] = {"", "LEFT", "TOP", "RIGHT", "BOTTOM"};
    return words[int(side)];
}

// The piece open on the two sides.
inline std::string PieceOpenOn(TSide a, TSide b)
{
    const auto open = [&](TSide s) { return a == s || b == s; };
    return PieceName(open(TSide::Top), open(TSide::Left), open(TSide::Right), open(TSide::Bottom));
}

// A pipeline from a source at `from` whose water takes the given steps: the
// source opens towards the first, each piece turns from one to the next,
// and after the last step comes the drain, open back towards the water.
// With `leakOut` there is no drain: the last cell holds a piece open on
// towards that side instead.
inline TBoard Pipeline(TCell from, const std::vector<TSide>& steps, TSide leakOut = TSide::None)
{
    TBoard board;
    board.Replace(from, std::make_unique<TGridElement>(std::string("START_") + SideWord(steps.front())));
    TCell cell = from;
    for (size_t i = 0; i < steps.size(); ++i) {
        cell = Neighbour(cell, steps[i]);
        const TSide entry = Opposite(steps[i]);
        if (i + 1 < steps.size())
            board.Replace(cell, std::make_unique<TGridElement>(PieceOpenOn(entry, steps[i + 1])));
        else if (leakOut != TSide::None)
            board.Replace(cell, std::make_unique<TGridElement>(PieceOpenOn(entry, leakOut)));
        else
            board.Replace(cell, std::make_unique<TGridElement>(std::string("END_") + SideWord(entry)));
    }
    return board;
}

// The rules' own replacement of a board cell, which only the rules call
// in play (a drop, the deal of a new board).
class TGameSeam {
public:
    static int PutElement(TGame& game, std::unique_ptr<TGridElement> element, TCell cell)
    {
        return game.PutElement(std::move(element), cell);
    }
};

// A running game on the board, past its countdown.
class TPlayedGame {
public:
    TRandomGenerator Random{20261217};
    TGame Game{Random};

    explicit TPlayedGame(TLayout pieces, TLevel level = TLevel::Beginner)
        : TPlayedGame(BoardOf(pieces), level)
    {
    }

    explicit TPlayedGame(TBoard board, TLevel level = TLevel::Beginner)
    {
        Game.StartOn(level, std::move(board));
        while (Game.StartDelay() > 0.0) {
            EXPECT_EQ(Game.Tick().What, TTick::TWhat::Countdown);
            ++CountdownTicks;
        }
    }

    // Ticks until the game ends or `limit` ticks pass; the ticks made, with
    // the end's answer.
    std::pair<int, TTick> UntilEnd(int limit = 10000)
    {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            const TTick tick = Game.Tick();
            if (tick.What == TTick::TWhat::Ended)
                return {ticks, tick};
        }
        return {limit, TTick{}};
    }

    int CountdownTicks = 0;
};
