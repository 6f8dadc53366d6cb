#include "game/game.h"

#include <algorithm>

TGame::TGame(TRandomGenerator& random)
    : Random(random)
{
}

void TGame::NewGame(TLevel level, TPace pace)
{
    // The steps draw their random numbers in this order: the source, the
    // drain, the obstacles, then the pieces of the queue.  One state of the
    // generator therefore always gives the same game.
    Reset(level, pace);
    PlaceSource();
    PlaceDrain();
    PlaceObstacles();
    Start();
}

void TGame::StartOn(TLevel level, TBoard board, TPace pace)
{
    Reset(level, pace);
    GameBoard = std::move(board);
    for (int column = 0; column < Columns && Front.Col < 0; ++column)
        for (int row = 0; row < Rows && Front.Col < 0; ++row)
            if (GameBoard.At({column, row}).GetIsStart())
                PointWaterOutOf({column, row});
    Start();
}

// Everything of the last game given up: an empty board and queue, no
// water, no score, no outcome, at the level's start delay.
void TGame::Reset(TLevel level, TPace pace)
{
    GameLevel = level;
    GamePace = pace;
    Delay = LevelTiming(level).StartDelay;
    GameScore = 0;
    Front = TWaterFront{};
    SourceCell = {-1, -1};
    LastOutcome.reset();
    GameQueue.Clear();
    GameBoard = TBoard();
}

// A cell of the board's interior, columns 1..12 and rows 1..8: the column
// is drawn first.
TCell TGame::RandomInterior()
{
    const int column = Random.Next() % 12 + 1;
    const int row = Random.Next() % 8 + 1;
    return {column, row};
}

void TGame::PlaceSource()
{
    // Never on the border, so the cell beyond its opening is on the board.
    const TCell cell = RandomInterior();
    PutElement(NewSource(Random), cell);
    PointWaterOutOf(cell);
}

void TGame::PointWaterOutOf(TCell source)
{
    // The water leaves the source through its one opening: it heads that
    // way, as if it had come in through the opposite side.
    const TGridElement& element = GameBoard.At(source);
    SourceCell = source;
    Front.Col = source.Column;
    Front.Row = source.Row;
    Front.Dir = SourceCode(element);
}

std::optional<TCell> TGame::SourceOutlet() const
{
    if (!OnBoard(SourceCell))
        return std::nullopt;
    const TGridElement& source = GameBoard.At(SourceCell);
    if (!source.GetIsStart())
        return std::nullopt;
    for (const TSide side : AllSides)
        if (source.IsOpen(side))
            return Neighbour(SourceCell, side);
    return std::nullopt;
}

std::optional<TCell> TGame::DrainInlet() const
{
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row)
            if (const TGridElement& drain = GameBoard.At({column, row}); drain.GetIsEnd())
                for (const TSide side : AllSides)
                    if (drain.IsOpen(side))
                        return Neighbour({column, row}, side);
    return std::nullopt;
}

void TGame::PlaceDrain()
{
    // Never on the border, nor on or beside the source; drawn again until
    // it fits (at most five of the 96 interior cells do not).
    for (;;) {
        const TCell cell = RandomInterior();
        if (FiveCellsBare(cell)) {
            PutElement(NewDrain(Random), cell);
            return;
        }
    }
}

void TGame::PlaceObstacles()
{
    // One to five attempts; an attempt on or beside the source or the drain
    // is dropped, one on an earlier obstacle replaces it.
    const int attempts = Random.Next() % 5 + 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int column = Random.Next() % Columns;
        const int row = Random.Next() % Rows;
        if (FiveCellsBare({column, row}))
            PutElement(NewObstacle(), {column, row});
    }
}

void TGame::Start()
{
    GameState = TGameState::Running;
    Flowing = false;
    GameQueue.Refill(Random);
}

bool TGame::FiveCellsBare(TCell cell) const
{
    // The cell and its four neighbours, tested in this order; at the
    // border the neighbour that would lie off the board is the cell itself.
    const auto bare = [this](int column, int row) { return GameBoard.At({column, row}).GetBare(); };
    const int c = cell.Column, r = cell.Row;
    return bare(c, r) && bare(std::max(c - 1, 0), r) && bare(std::min(c + 1, Columns - 1), r) &&
           bare(c, std::max(r - 1, 0)) && bare(c, std::min(r + 1, Rows - 1));
}

int TGame::PutElement(std::unique_ptr<TGridElement> element, TCell cell)
{
    const bool covered = !GameBoard.At(cell).GetBare();
    GameBoard.Replace(cell, std::move(element));
    if (!covered)
        return 0;
    GameScore -= Points::Cover;
    return Points::Cover;
}

TDrop TGame::Drop(TCell cell)
{
    if (GameState != TGameState::Running)
        return {.Refused = TRefusal::NoGame};
    if (!OnBoard(cell))
        return {.Refused = TRefusal::OffBoard};
    if (const TGridElement& there = GameBoard.At(cell); !there.GetReplaceable()) {
        if (there.GetIsStart())
            return {.Refused = TRefusal::Source};
        if (there.GetIsEnd())
            return {.Refused = TRefusal::Drain};
        return {.Refused = there.GetBare() ? TRefusal::Obstacle : TRefusal::Wet};
    }
    // The head moves to the board, and one new piece joins at the tail.
    const int cost = PutElement(GameQueue.TakeHead(), cell);
    GameQueue.Refill(Random);
    return {true, cost};
}

bool TGame::Pause()
{
    if (GameState != TGameState::Running)
        return false;
    GameState = TGameState::Paused;
    return true;
}

bool TGame::Resume()
{
    if (GameState != TGameState::Paused)
        return false;
    GameState = TGameState::Running;
    return true;
}

TTick TGame::Tick()
{
    if (GameState != TGameState::Running)
        return {};
    if (Delay > 0.0) {
        // The delay runs down by the tick's interval in seconds, in double
        // arithmetic as the clock of the level runs.  Neither 0.2, 0.15 nor
        // 0.1 is exact in binary: 25 s less 125 steps of 0.2 s leaves a hair
        // above zero, so the water starts after 126 countdown ticks at the
        // first level (134 at the second, 151 at the third).  The tick that
        // brings the delay to zero or below moves no water.  It counts in
        // the level's own seconds: a slower pace lengthens each tick, not
        // their number.
        Delay -= LevelTiming(GameLevel).Interval * 0.001;
        TTick tick;
        tick.What = TTick::TWhat::Countdown;
        return tick;
    }
    if (Front.Col < 0 || Front.Row < 0)
        return {};
    return Flow();
}

TTick TGame::Flow()
{
    const TCell here = Front.Cell();
    TGridElement& current = GameBoard.At(here);
    TTick tick;
    tick.Started = !Flowing;
    Flowing = true;
    tick.WrongFlows = current.HasWayOn(Front.Dir) ? 0 : 1;

    // Inside the element: one more line of it.
    if (!current.IsFull()) {
        tick.What = TTick::TWhat::Filled;
        tick.Cell = here;
        tick.Line = current.FillStep(Front.Dir);
        return tick;
    }

    // The element is full: the water leaves it, and the front moves on
    // whether or not the next cell takes it.  It goes on only through an
    // opening of this element into one of the next: never out of the drain,
    // nor out of a further source on a laid-out board, whose one opening
    // is the side the water came in by.
    const TSide exit = current.ExitSide(Front.Dir);
    const TCell next = Neighbour(here, exit);
    Front.Col = next.Column;
    Front.Row = next.Row;
    if (PassesOn(GameBoard, here, exit)) {
        TGridElement& entered = GameBoard.At(next);
        Front.Dir = EnteredThrough(Opposite(exit));
        tick.WrongFlows += entered.HasWayOn(Front.Dir) ? 0 : 1;
        tick.What = TTick::TWhat::Entered;
        tick.Cell = next;
        tick.Line = entered.FillStep(Front.Dir);
        tick.Points = entered.GetIsEnd()              ? Points::Drain
                      : entered.GetPassCount() == 1 ? Points::SecondPass
                                                    : Points::Entry;
        GameScore += tick.Points;
        return tick;
    }
    const int wrongFlows = tick.WrongFlows;
    const bool started = tick.Started;
    tick = End(here, exit);
    tick.WrongFlows = wrongFlows;
    tick.Started = started;
    return tick;
}

TTick TGame::End(TCell last, TSide exit)
{
    // The water stopped in `last`, full, with no way on through `exit`: the
    // game is won when that is the drain.
    TOutcome outcome;
    outcome.Won = GameBoard.At(last).GetIsEnd();
    outcome.Last = last;
    if (!outcome.Won) {
        outcome.Next = Neighbour(last, exit);
        outcome.By = Opposite(exit);
    }
    // Every pipe piece the water never filled costs points; the source is
    // always filled first, and the drain is never counted.
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row) {
            const TGridElement& cell = GameBoard.At({column, row});
            if (!cell.GetBare() && !cell.GetIsEnd() && cell.GetPassCount() == 0)
                ++outcome.DryPieces;
        }
    outcome.Settled = outcome.DryPieces * Points::DryPiece;
    LastOutcome = outcome;
    GameScore -= outcome.Settled;
    GameState = TGameState::NoGame;
    TTick tick;
    tick.What = TTick::TWhat::Ended;
    tick.Won = outcome.Won;
    tick.Settled = outcome.Settled;
    return tick;
}
