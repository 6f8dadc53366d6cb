/*
 * Builds a board cell or pipe piece from resource bitmaps and draws water into it one line at a
 * time. The resource name decides a piece's openings and kind, and these decide where water turns
 * and leaves. FillStep keeps its place in FillPos and EntryDir between calls, copying lines from
 * WaterImage into Image until FillPos reaches FillEnd. Turn is the shared rule behind both the
 * drawn path and ExitSide, so picture and flow agree. The factory functions at the end choose
 * names, some by random draws.
 */
#include "gridelement/gridelement.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <algorithm>

namespace {

// Index plus one is the side code, so the order decides which side a given draw picks.
constexpr const char* SideWords[4] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};

std::int32_t Wrap(std::int32_t code)
{
    if (code <= 0)
        return 4;
    if (code > 4)
        return 1;
    return code;
}

// The rectangle of the line at fill position p for heading h; the lines of
// headings 3 and 4 are counted from the right and the bottom edge.
TRect FillLine(std::int32_t heading, std::int32_t p)
{
    // Heading 3 at p = 0 gives columns 49 to 50, the right edge. At p = 50 the line lies outside a
    // 50-pixel picture, so the caller clips it.
    switch (heading) {
    case DirRight: return Rect(p, 19, p + 1, 31);
    case DirDown: return Rect(19, p, 31, p + 1);
    case DirLeft: return Rect(49 - p, 19, 50 - p, 31);
    case DirUp: return Rect(19, 49 - p, 31, 50 - p);
    default: return TRect{};
    }
}

TRect Intersect(const TRect& a, const TRect& b)
{
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

}  // namespace

TGridElement::TGridElement(bool empty)
    : Image(std::make_unique<TBitmap>())
    , Replaceable(empty)
    , Bare(true)
{
    Image->LoadFromResourceName(empty ? QStringLiteral("ELEMENT_EMPTY") : QStringLiteral("ELEMENT_BLOCK"));
    Image->Transparent = true;
    Image->TransparentColor = clWhite;
}

TGridElement::TGridElement(const QString& name)
    : Image(std::make_unique<TBitmap>())
{
    OpenLeft = name.contains(QLatin1String("LEFT"));
    OpenTop = name.contains(QLatin1String("TOP"));
    OpenRight = name.contains(QLatin1String("RIGHT"));
    OpenBottom = name.contains(QLatin1String("BOTTOM"));
    // This name holds no side word, so the searches above leave all four openings closed.
    if (name == QLatin1String("ELEMENT_CROSS"))
        OpenLeft = OpenTop = OpenRight = OpenBottom = true;

    Bare = false;
    IsStart = name.contains(QLatin1String("START"));
    IsEnd = name.contains(QLatin1String("END"));
    Replaceable = !IsStart && !IsEnd;

    // The ground goes in first and the piece is drawn over it, so ground shows through the piece's
    // red areas.
    Image->LoadFromResourceName(QStringLiteral("ELEMENT_EMPTY"));
    Image->Transparent = true;
    Image->TransparentColor = clRed;
    {
        TBitmap piece;
        piece.LoadFromResourceName(name);
        piece.Transparent = true;
        piece.TransparentColor = clRed;
        Image->Canvas().Draw(0, 0, piece);
    }

    // A source has 8 lines left to fill and, starting beyond the turn point, a drain's 10 all lie
    // before it.
    if (IsStart) {
        FillPos = 42;
        FillEnd = 50;
    } else if (IsEnd) {
        FillPos = 0;
        FillEnd = 10;
    } else {
        FillPos = 0;
        FillEnd = 50;
    }
    TurnPoint = 31;
    EntryDir = 0;
    PassCount = 0;

    WaterImage = std::make_unique<TBitmap>();
    WaterImage->LoadFromResourceName(QStringLiteral("WATER_") + name);
}

TGridElement::~TGridElement() = default;

std::int32_t TGridElement::Turn(std::int32_t code) const
{
    // Without this, water entering a drain by its only opening would find no way on and raise the
    // message.
    if (OpeningCount() == 1)
        return 0;
    // For each entry code: the opening that lets the water straight on,
    // then the one of a left turn, then the one of a right turn.
    const bool ways[4][3] = {
        {OpenRight, OpenTop, OpenBottom},
        {OpenBottom, OpenRight, OpenLeft},
        {OpenLeft, OpenBottom, OpenTop},
        {OpenTop, OpenLeft, OpenRight},
    };
    if (code >= 1 && code <= 4) {
        const bool* way = ways[code - 1];
        // Straight on is tested first, which keeps the two channels of a cross apart. In
        // ELEMENT_TOP_LEFT, code 1 finds right closed and top open, giving -1.
        if (way[0])
            return 0;
        if (way[1])
            return -1;
        if (way[2])
            return 1;
    }
    ShowMessage(QString::fromUtf8(WrongFlowMessage));
    return 0;
}

std::int32_t TGridElement::ExitSide(std::int32_t code) const
{
    const std::int32_t t = Turn(code);
    // Sides and headings number the vertical pair oppositely, hence minus here and plus in
    // FillStep. Code 1 with t = -1 leaves by side 2, the top, while heading 4, up.
    if (t != 0)
        return Wrap(code - t);
    switch (code) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return 0;
    }
}

void TGridElement::FillStep(std::int32_t code)
{
    // This must compare with the previous pass's code, so it comes before EntryDir is overwritten.
    if (IsFull() && EntryDir != code)
        FillPos = 0;  // a second pass, through the other channel of a cross
    EntryDir = code;
    const std::int32_t t = Turn(code);

    const std::int32_t p = FillPos;
    if (p < 0 || p > FillEnd)
        return;
    // For ELEMENT_TOP_LEFT and code 1, positions 0 to 30 fill columns 0 to 30, then position 31
    // starts upwards at row 18.
    const std::int32_t heading = p < TurnPoint ? code : Wrap(code + t);

    // Plain cells have no water picture, yet their position and state below still change.
    if (WaterImage) {
        const TRect line = Intersect(FillLine(heading, p), Rect(0, 0, Image->Width(), Image->Height()));
        if (!line.IsEmpty())
            Image->Canvas().CopyRect(line, WaterImage->Canvas(), line);
    }
    Replaceable = false;
    FillPos = p + 1;
    if (FillPos >= FillEnd)
        ++PassCount;
}

QString PieceName(bool top, bool left, bool right, bool bottom)
{
    const int open = int(top) + int(left) + int(right) + int(bottom);
    if (open == 4)
        return QStringLiteral("ELEMENT_CROSS");
    if (open != 2)
        return QString();
    QString name = QStringLiteral("ELEMENT");
    if (top)
        name += QLatin1String("_TOP");
    if (left)
        name += QLatin1String("_LEFT");
    if (right)
        name += QLatin1String("_RIGHT");
    if (bottom)
        name += QLatin1String("_BOTTOM");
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

std::unique_ptr<TGridElement> NewSource()
{
    return std::make_unique<TGridElement>(QStringLiteral("START_") + QLatin1String(SideWords[Rand() % 4]));
}

std::unique_ptr<TGridElement> NewDrain()
{
    return std::make_unique<TGridElement>(QStringLiteral("END_") + QLatin1String(SideWords[Rand() % 4]));
}

std::unique_ptr<TGridElement> NewRandomPiece()
{
    QString name;
    // Seven of the sixteen combinations make a piece: six pairs and the cross. Separate statements
    // fix the order of the draws, which function arguments would not.
    while (name.isEmpty()) {
        // Drawn in this order: top, left, right, bottom; even means open.
        const bool top = Rand() % 2 == 0;
        const bool left = Rand() % 2 == 0;
        const bool right = Rand() % 2 == 0;
        const bool bottom = Rand() % 2 == 0;
        name = PieceName(top, left, right, bottom);
    }
    return std::make_unique<TGridElement>(name);
}
