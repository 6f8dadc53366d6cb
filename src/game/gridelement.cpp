#include "game/gridelement.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* SideWords[4] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};

bool Contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

// A heading after a turn, brought back into 1..4.
TDir Wrap(std::int32_t code)
{
    if (code <= 0)
        return TDir(4);
    if (code > 4)
        return TDir(1);
    return TDir(code);
}

// The line at fill position p for heading h: a column or row across the
// channel (rows or columns 19 to 30).  Position 0 is the edge the water
// comes from, so the lines of headings left and up count from the right
// and the bottom edge.  Clipped to the picture: position 50 lies beyond it.
TPixelRect FillLine(TDir heading, std::int32_t p)
{
    TPixelRect line;
    switch (heading) {
    case DirRight: line = {p, 19, p + 1, 31}; break;
    case DirDown: line = {19, p, 31, p + 1}; break;
    case DirLeft: line = {49 - p, 19, 50 - p, 31}; break;
    case DirUp: line = {19, 49 - p, 31, 50 - p}; break;
    default: return {};
    }
    constexpr int size = TGridElement::PictureSize;
    line = {std::max(line.Left, 0), std::max(line.Top, 0), std::min(line.Right, size), std::min(line.Bottom, size)};
    return line.IsEmpty() ? TPixelRect{} : line;
}

}  // namespace

TGridElement::TGridElement(bool empty)
    : Name(empty ? "ELEMENT_EMPTY" : "ELEMENT_BLOCK")
    , Replaceable(empty)
    , Bare(true)
{
}

TGridElement::TGridElement(std::string_view name)
    : Name(name)
{
    OpenLeft = Contains(name, "LEFT");
    OpenTop = Contains(name, "TOP");
    OpenRight = Contains(name, "RIGHT");
    OpenBottom = Contains(name, "BOTTOM");
    if (name == "ELEMENT_CROSS")
        OpenLeft = OpenTop = OpenRight = OpenBottom = true;

    IsStart = Contains(name, "START");
    IsEnd = Contains(name, "END");
    Replaceable = !IsStart && !IsEnd;

    // A source starts with the lines before its outlet full; a drain is
    // full after the first ten lines.
    if (IsStart) {
        FillPos = 42;
        FillEnd = 50;
    } else if (IsEnd) {
        FillEnd = 10;
    } else {
        FillEnd = 50;
    }
    TurnPoint = 31;
}

bool TGridElement::IsOpen(TSide side) const
{
    switch (side) {
    case TSide::Left: return OpenLeft;
    case TSide::Top: return OpenTop;
    case TSide::Right: return OpenRight;
    case TSide::Bottom: return OpenBottom;
    default: return false;
    }
}

std::optional<std::int32_t> TGridElement::FindTurn(TDir code) const
{
    // A source or a drain has one opening: the water goes straight on.
    if (OpeningCount() == 1)
        return 0;
    // For each entry code: the opening that lets the water straight on,
    // then the one of a left turn, then the one of a right turn; the first
    // one open decides.
    const bool ways[4][3] = {
        {OpenRight, OpenTop, OpenBottom},
        {OpenBottom, OpenRight, OpenLeft},
        {OpenLeft, OpenBottom, OpenTop},
        {OpenTop, OpenLeft, OpenRight},
    };
    const std::int32_t index = std::int32_t(code) - 1;
    if (index < 0 || index > 3)
        return std::nullopt;
    constexpr std::int32_t turns[3] = {0, -1, 1};
    for (int i = 0; i < 3; ++i)
        if (ways[index][i])
            return turns[i];
    return std::nullopt;
}

std::int32_t TGridElement::Turn(TDir code) const
{
    return FindTurn(code).value_or(0);
}

bool TGridElement::HasWayOn(TDir code) const
{
    return FindTurn(code).has_value();
}

TSide TGridElement::ExitSide(TDir code) const
{
    // After a turn the water heads code + t and so leaves through the side
    // opposite that heading's entry side, which is code - t.
    if (const std::int32_t t = Turn(code); t != 0)
        return EntrySide(Wrap(std::int32_t(code) - t));
    return Opposite(EntrySide(code));
}

TPixelRect TGridElement::FillStep(TDir code)
{
    if (IsFull() && EntryDir != code)
        FillPos = 0;  // a second pass, through the other channel of a cross
    EntryDir = code;
    const std::int32_t t = Turn(code);

    const std::int32_t p = FillPos;
    if (p < 0 || p > FillEnd)
        return {};
    // Up to the turn point the line runs in the entry heading, from there
    // in the heading after the turn.
    const TDir heading = p < TurnPoint ? code : Wrap(std::int32_t(code) + t);
    Replaceable = false;
    FillPos = p + 1;
    if (FillPos >= FillEnd)
        ++PassCount;
    return FillLine(heading, p);
}

std::string PieceName(bool top, bool left, bool right, bool bottom)
{
    const int open = int(top) + int(left) + int(right) + int(bottom);
    if (open == 4)
        return "ELEMENT_CROSS";
    if (open != 2)
        return {};
    std::string name = "ELEMENT";
    if (top)
        name += "_TOP";
    if (left)
        name += "_LEFT";
    if (right)
        name += "_RIGHT";
    if (bottom)
        name += "_BOTTOM";
    return name;
}

std::unique_ptr<TGridElement> NewEmptyCell()
{
    return std::make_unique<TGridElement>(true);
}

std::unique_ptr<TGridElement> NewObstacle()
{
    return std::make_unique<TGridElement>(false);
}

std::unique_ptr<TGridElement> NewSource(TRandomGenerator& random)
{
    return std::make_unique<TGridElement>(std::string("START_") + SideWords[random.Next() % 4]);
}

std::unique_ptr<TGridElement> NewDrain(TRandomGenerator& random)
{
    return std::make_unique<TGridElement>(std::string("END_") + SideWords[random.Next() % 4]);
}

std::unique_ptr<TGridElement> NewRandomPiece(TRandomGenerator& random)
{
    std::string name;
    while (name.empty()) {
        // Drawn in this order: top, left, right, bottom; even means open.
        // An attempt that makes no piece of the queue is thrown away whole.
        const bool top = random.Next() % 2 == 0;
        const bool left = random.Next() % 2 == 0;
        const bool right = random.Next() % 2 == 0;
        const bool bottom = random.Next() % 2 == 0;
        name = PieceName(top, left, right, bottom);
    }
    return std::make_unique<TGridElement>(name);
}
