// One cell of the board or one piece of the supply queue: its kind, its
// openings and how far the water has filled it.  What it looks like is the
// front end's business; the element names its dry picture and tells which
// line of its picture each step of the water fills.
#pragma once

#include "game/random.h"
#include "game/sides.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A rectangle of a cell's 50 by 50 picture, in its pixels; the right column
// and the bottom row are not part of it.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TPixelRect&) const = default;
};

class TGridElement {
public:
    // Width and height of a cell's picture, and the length of a channel.
    static constexpr int PictureSize = 50;

    // Empty ground when `empty` is true, an obstacle otherwise.
    explicit TGridElement(bool empty);
    // A source, drain or pipe piece, named by the picture of the dry piece;
    // the openings and the kind follow from the name.  A name written in
    // quotes takes the second form, never the bool's.
    explicit TGridElement(std::string_view name);
    explicit TGridElement(const char* name)
        : TGridElement(std::string_view(name))
    {
    }

    TGridElement(const TGridElement&) = delete;
    TGridElement& operator=(const TGridElement&) = delete;

    // The name of the dry picture: ELEMENT_EMPTY, ELEMENT_BLOCK or the
    // piece's own.
    const std::string& GetName() const { return Name; }

    bool IsFull() const { return FillPos >= FillEnd; }
    std::int32_t GetPassCount() const { return PassCount; }
    bool GetReplaceable() const { return Replaceable; }
    bool GetBare() const { return Bare; }
    bool GetIsStart() const { return IsStart; }
    bool GetIsEnd() const { return IsEnd; }
    std::int32_t GetFillPos() const { return FillPos; }
    std::int32_t GetFillEnd() const { return FillEnd; }
    std::int32_t GetTurnPoint() const { return TurnPoint; }
    TDir GetEntryDir() const { return EntryDir; }
    bool IsOpen(TSide side) const;
    int OpeningCount() const { return int(OpenLeft) + int(OpenRight) + int(OpenTop) + int(OpenBottom); }

    // 0 when water that came in with `code` goes straight on, -1 when it
    // turns left, +1 when it turns right; 0 too when it has no way on.
    std::int32_t Turn(TDir code) const;
    // False when water that came in with `code` finds no way on: a code
    // that is no side, or no opening straight on or to either hand.  The
    // player is told, and the water goes straight on.  Water only ever
    // enters through an opening, so play never comes here.
    bool HasWayOn(TDir code) const;
    // The side through which water that came in with `code` leaves.
    TSide ExitSide(TDir code) const;
    // Moves the water on by one pixel line and returns that line of the
    // picture (empty when none is filled).
    TPixelRect FillStep(TDir code);

private:
    std::optional<std::int32_t> FindTurn(TDir code) const;

    std::string Name;
    bool Replaceable = false;    // a dropped piece may take this cell's place
    bool Bare = false;           // empty ground or an obstacle
    bool IsStart = false;        // the water source
    bool IsEnd = false;          // the drain
    std::int32_t FillEnd = 0;    // fill position at which the element is full
    std::int32_t TurnPoint = 0;  // fill position from which the water heads for the exit
    std::int32_t FillPos = 0;    // lines filled, counted from the entry edge
    TDir EntryDir = TDir::None;  // code of the current or last pass
    std::int32_t PassCount = 0;  // completed passes
    bool OpenLeft = false;
    bool OpenRight = false;
    bool OpenTop = false;
    bool OpenBottom = false;
};

// The message the player gets when water finds no way on in a piece.
inline constexpr const char* WrongFlowMessage = "Błędny kierunek wpływania wody!";

std::unique_ptr<TGridElement> NewEmptyCell();
std::unique_ptr<TGridElement> NewObstacle();
std::unique_ptr<TGridElement> NewSource(TRandomGenerator& random);       // draws Next() % 4 for its side
std::unique_ptr<TGridElement> NewDrain(TRandomGenerator& random);        // draws Next() % 4 for its side
std::unique_ptr<TGridElement> NewRandomPiece(TRandomGenerator& random);  // draws four numbers per attempt

// The name of the pipe piece with these open sides, or an empty string when
// they make no piece of the queue (none, one or three open sides).
std::string PieceName(bool top, bool left, bool right, bool bottom);
