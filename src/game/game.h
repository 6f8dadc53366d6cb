// The game: the board, the supply queue, the score, the water front and the
// state of play, with the moves a player makes and the tick of the water.
// A front end asks it to act and draws what its answers say changed.
#pragma once

#include "game/board.h"
#include "game/level.h"
#include "game/pipeline.h"
#include "game/random.h"
#include "game/sides.h"

#include <cstdint>
#include <optional>

enum class TGameState : std::int32_t { NoGame = 0, Running = 1, Paused = 2 };

// Points, as the rules hand them out and take them.
namespace Points {
inline constexpr int Entry = 100;       // the water enters an element
inline constexpr int SecondPass = 500;  // ... a cross, for its second pass, instead
inline constexpr int Drain = 2000;      // ... the drain, instead
inline constexpr int Cover = 100;       // taken for covering a pipe piece with another
inline constexpr int DryPiece = 200;    // taken at the end for each pipe piece the water never filled
}  // namespace Points

// Where the water is: the cell it runs in and its code there.  Without a
// front the cell is (-1, -1); after a leak over the edge the cell lies just
// off the board.
struct TWaterFront {
    std::int32_t Col = -1;
    std::int32_t Row = -1;
    TDir Dir = TDir::None;
    TCell Cell() const { return {Col, Row}; }
};

// Why a drop was refused.
enum class TRefusal {
    None,      // it was not
    NoGame,    // no game runs
    OffBoard,  // the cell lies off the board
    Source,    // the source takes no piece
    Drain,     // nor does the drain
    Obstacle,  // nor an obstacle
    Wet,       // nor a piece the water has entered
};

// The answer to a drop.
struct TDrop {
    bool Accepted = false;
    int Cost = 0;  // points taken for a covered piece
    TRefusal Refused = TRefusal::None;
};

// The answer to a tick.
struct TTick {
    enum class TWhat {
        Nothing,    // no game running, or no water front
        Countdown,  // the start delay ran down by one step
        Filled,     // one line of the element the water is in filled
        Entered,    // the water entered the next element and filled its first line
        Ended,      // the water filled the drain or leaked: the game is over
    };
    TWhat What = TWhat::Nothing;
    TCell Cell;         // Filled, Entered: the cell whose line filled
    TPixelRect Line;    // Filled, Entered: that line of the cell's picture
    int Points = 0;     // Entered: what entering scored
    bool Won = false;   // Ended: the water filled the drain
    int Settled = 0;    // Ended: points taken for the pipe pieces left dry
    int WrongFlows = 0; // how often the water found no way on (see HasWayOn)
    bool Started = false; // the water moved for the first time in this game
};

// How the last game ended, kept from its end until the next game starts.
struct TOutcome {
    bool Won = false;        // the water filled the drain
    TCell Last;              // the last cell the water filled: the drain when won
    TCell Next{-1, -1};      // lost: the cell the water would have gone on to, which may lie off the board
    TSide By = TSide::None;  // lost: the side of that cell it would have come in by
    int DryPieces = 0;       // pipe pieces the water never filled
    int Settled = 0;         // the points taken for them (the end's TTick::Settled)
    constexpr bool operator==(const TOutcome&) const = default;
};

class TGame {
public:
    explicit TGame(TRandomGenerator& random);

    // Abandons any game and starts a new one at the level: a fresh board
    // with the source, the drain and the obstacles, a full queue, score 0,
    // the water front on the source, and the level's start delay, at the
    // pace.
    void NewGame(TLevel level, TPace pace = TPace::Normal);
    // Starts a game at the level on a board laid out beforehand (a board
    // played again, or one built for a test), as a new game does from its
    // board on: the water front on the board's source, a full queue.
    void StartOn(TLevel level, TBoard board, TPace pace = TPace::Normal);

    // Lays the head of the queue in the cell: refused when no game runs,
    // off the board, or on a cell that takes no piece (an obstacle, the
    // source, the drain, a piece the water has entered).
    TDrop Drop(TCell cell);

    // One step of the game's clock.
    TTick Tick();

    // Stops and restarts the clock; false when there was nothing to do.
    bool Pause();
    bool Resume();

    TGameState State() const { return GameState; }
    std::int32_t Score() const { return GameScore; }
    // Seconds left before the water starts, at the game's pace.
    double StartDelay() const { return Delay * static_cast<int>(GamePace) / 2; }
    TLevel Level() const { return GameLevel; }
    TPace Pace() const { return GamePace; }
    // Milliseconds between two ticks at the game's level and pace.
    int Interval() const { return PacedTiming(GameLevel, GamePace).Interval; }
    const TWaterFront& Water() const { return Front; }
    // The cell beyond the source's opening, where the water goes first,
    // however far it has run since; it lies off the board when a board laid
    // out beforehand has its source open towards the edge.  Nothing when the
    // board has no source.
    std::optional<TCell> SourceOutlet() const;
    // The cell in front of the drain's inlet, where the pipeline must end;
    // it lies off the board when a board laid out beforehand has its drain
    // open towards the edge.  Nothing when the board has no drain.
    std::optional<TCell> DrainInlet() const;
    // Where the pipeline laid from the source ends now; NoSource when the
    // board has none.
    TPipelineEnd PipelineEnd() const { return ::PipelineEnd(GameBoard, SourceCell); }
    // How the last game ended; nothing before the first end, and from a new
    // game on until that one ends.
    const std::optional<TOutcome>& Outcome() const { return LastOutcome; }
    // Whether there is a board to look over: a game running or paused, or
    // the last one after its end.
    bool HasBoard() const { return State() != TGameState::NoGame || LastOutcome.has_value(); }
    const TBoard& Board() const { return GameBoard; }
    const TQueue& Queue() const { return GameQueue; }

private:
    // The rules' tests reach the cell replacement below through TGameSeam
    // (tests/game/rules.h).
    friend class TGameSeam;

    // The one way a board cell receives a new element during a game: the
    // old one goes, and covering anything but empty ground or an obstacle
    // costs points.  Returns the points taken.
    int PutElement(std::unique_ptr<TGridElement> element, TCell cell);

    void Reset(TLevel level, TPace pace);
    void PlaceSource();
    void PlaceDrain();
    void PlaceObstacles();
    void PointWaterOutOf(TCell source);
    void Start();
    bool FiveCellsBare(TCell cell) const;
    TCell RandomInterior();
    TTick Flow();
    TTick End(TCell last, TSide exit);

    TRandomGenerator& Random;
    TGameState GameState = TGameState::NoGame;
    TLevel GameLevel = TLevel::Beginner;
    TPace GamePace = TPace::Normal;
    std::int32_t GameScore = 0;
    double Delay = 0.0;  // in the level's own seconds: the pace stretches them
    TWaterFront Front;
    bool Flowing = false;      // the water has moved in this game
    TCell SourceCell{-1, -1};  // where the water front started, if anywhere
    TBoard GameBoard;
    TQueue GameQueue;
    std::optional<TOutcome> LastOutcome;
};
