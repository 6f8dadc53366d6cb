// One cell of the board or one piece of the supply queue: its kind, its
// openings, its two pictures and how far the water has filled it.
#pragma once

#include "platform/bitmap.h"

#include <QString>

#include <cstdint>
#include <memory>

// Side and direction codes.  A side is 1 left, 2 top, 3 right, 4 bottom.
// The water's code in a cell is the side it came in through, named after the
// heading that follows from it.
enum : std::int32_t { DirRight = 1, DirDown = 2, DirLeft = 3, DirUp = 4 };

class TGridElement {
public:
    // Empty ground when `empty` is true, an obstacle otherwise.
    explicit TGridElement(bool empty);
    // A source, drain or pipe piece, named by the picture of the dry piece;
    // the openings and the kind follow from the name.
    explicit TGridElement(const QString& name);
    ~TGridElement();
    TGridElement(const TGridElement&) = delete;
    TGridElement& operator=(const TGridElement&) = delete;

    std::unique_ptr<TBitmap> Image;       // the cell as drawn; receives the water
    std::unique_ptr<TBitmap> WaterImage;  // the piece full of water; none for plain cells
    bool Replaceable = false;  // a dropped piece may take this cell's place
    bool Bare = false;         // empty ground or an obstacle
    bool IsStart = false;
    bool IsEnd = false;
    std::int32_t FillEnd = 0;    // fill position at which the element is full
    std::int32_t TurnPoint = 0;  // fill position from which the water heads for the exit
    std::int32_t FillPos = 0;    // lines filled, counted from the entry edge
    std::int32_t EntryDir = 0;   // code of the current or last pass
    std::int32_t PassCount = 0;  // completed passes
    bool OpenLeft = false;
    bool OpenRight = false;
    bool OpenTop = false;
    bool OpenBottom = false;

    TBitmap* GetImage() const { return Image.get(); }
    bool IsFull() const { return FillPos >= FillEnd; }
    std::int32_t GetPassCount() const { return PassCount; }
    bool GetReplaceable() const { return Replaceable; }
    bool GetBare() const { return Bare; }
    bool GetIsEnd() const { return IsEnd; }

    // 0 when water that came in with `code` goes straight on, -1 when it
    // turns left, +1 when it turns right.
    std::int32_t Turn(std::int32_t code) const;
    // The side through which water that came in with `code` leaves; 0 for a
    // code outside 1..4.
    std::int32_t ExitSide(std::int32_t code) const;
    // Moves the water on by one pixel line and copies that line of
    // WaterImage into Image.
    void FillStep(std::int32_t code);

private:
    int OpeningCount() const { return int(OpenLeft) + int(OpenRight) + int(OpenTop) + int(OpenBottom); }
};

// The text of the message shown when water enters a piece where it has no
// way on.
inline const char* const WrongFlowMessage = "Błędny kierunek wpływania wody!";

std::unique_ptr<TGridElement> NewEmptyCell();
std::unique_ptr<TGridElement> NewObstacle();
std::unique_ptr<TGridElement> NewSource();      // draws Rand() % 4 for its side
std::unique_ptr<TGridElement> NewDrain();       // draws Rand() % 4 for its side
std::unique_ptr<TGridElement> NewRandomPiece(); // draws four numbers per attempt

// The name of the random pipe piece with these open sides, or an empty
// string when they make no piece of the queue (one or three open sides).
QString PieceName(bool top, bool left, bool right, bool bottom);
