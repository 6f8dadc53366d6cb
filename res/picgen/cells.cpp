#include "cells.h"

#include "smooth.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int N = CellSize;

constexpr QRgb Black = 0xff000000;
constexpr QRgb Ground = qRgb(235, 196, 142);
constexpr QRgb EmptyGround = qRgb(236, 196, 144);

// The inside of a run is 12 pixels wide (19..30) between 3-pixel walls
// (16..18 and 31..33); across it the shade rises to the middle and falls.
constexpr int ChannelLo = 19;
constexpr int ChannelHi = 30;
constexpr int WallLo = 16;
constexpr int WallHi = 33;
constexpr std::array<int, 12> AcrossLevel = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0};
constexpr std::array<QRgb, 6> DryShade = {qRgb(255, 109, 0), qRgb(255, 128, 0), qRgb(255, 155, 0),
                                          qRgb(255, 187, 0), qRgb(255, 221, 0), qRgb(255, 248, 0)};
constexpr std::array<QRgb, 6> WaterShade = {qRgb(0, 164, 232), qRgb(0, 176, 235), qRgb(0, 193, 239),
                                            qRgb(0, 213, 244), qRgb(0, 234, 250), qRgb(0, 251, 254)};
// Ground in the shadow of a pipe, from next to the wall outwards.
constexpr std::array<QRgb, 8> ShadowRamp = {qRgb(167, 139, 101), qRgb(172, 144, 104), qRgb(181, 151, 109),
                                            qRgb(193, 161, 116), qRgb(206, 172, 125), qRgb(218, 182, 132),
                                            qRgb(227, 189, 137), qRgb(232, 194, 140)};
constexpr int NoShadow = 99;

// The stub that joins a source's or drain's disc to the cell edge.
constexpr int StubLength = 7;

bool Within(int v, int lo, int hi) { return v >= lo && v <= hi; }
int LevelAt(int across) { return AcrossLevel[std::size_t(across - ChannelLo)]; }

// What every pixel of a cell is made of.
struct TPlan {
    enum Kind : unsigned char { Ground, Wall, Channel };
    std::array<Kind, N * N> Kind_{};
    std::array<signed char, N * N> Level{};
    std::array<bool, N * N> Lit{};  // the lit strip left of a vertical run

    Kind& KindAt(int x, int y) { return Kind_[std::size_t(y * N + x)]; }
    Kind KindAt(int x, int y) const { return Kind_[std::size_t(y * N + x)]; }
    signed char& LevelAt(int x, int y) { return Level[std::size_t(y * N + x)]; }
    bool IsBody(int x, int y) const { return KindAt(x, y) != Ground; }
};

// The sides a pipe is open on.
struct TOpenings {
    bool Left, Top, Right, Bottom;

    explicit TOpenings(unsigned sides)
        : Left(sides & Side::Left), Top(sides & Side::Top), Right(sides & Side::Right), Bottom(sides & Side::Bottom)
    {
    }
    bool Cross() const { return Left && Top && Right && Bottom; }
    // Whether (x, y) lies in the band lo..hi of a horizontal run, or of a
    // vertical one; a run reaches from its edge to the far side of the band.
    bool InHorizontal(int x, int y, int lo, int hi) const
    {
        return Within(y, lo, hi) && ((Left && x <= hi) || (Right && x >= lo));
    }
    bool InVertical(int x, int y, int lo, int hi) const
    {
        return Within(x, lo, hi) && ((Top && y <= hi) || (Bottom && y >= lo));
    }
};

// The shade level of a channel pixel that lies in the horizontal run
// (`inH`), the vertical one (`inV`) or both.
int ChannelLevel(const TOpenings& open, int x, int y, bool inH, bool inV)
{
    if (inH && !inV)
        return LevelAt(y);
    if (inV && !inH)
        return LevelAt(x);
    if (open.Cross())
        return std::max(LevelAt(x), LevelAt(y));
    // A bend: the mitre runs from the inner corner (a = b = 0) to the outer
    // one; each half belongs to its own run.
    const int a = open.Left ? x - ChannelLo : ChannelHi - x;
    const int b = open.Top ? y - ChannelLo : ChannelHi - y;
    return a <= b ? LevelAt(y) : LevelAt(x);
}

// The ground column just left of a vertical run's wall catches the light.
void MarkLitStrip(TPlan& plan, const TOpenings& open)
{
    for (int y = 0; y < N; ++y) {
        const bool vertical = (open.Top && y <= WallHi) || (open.Bottom && y >= WallLo);
        if (vertical && !plan.IsBody(WallLo - 1, y))
            plan.Lit[std::size_t(y * N + WallLo - 1)] = true;
    }
}

TPlan PipePlan(unsigned sides)
{
    const TOpenings open(sides);
    TPlan plan;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const bool inH = open.InHorizontal(x, y, ChannelLo, ChannelHi);
            const bool inV = open.InVertical(x, y, ChannelLo, ChannelHi);
            if (inH || inV) {
                plan.KindAt(x, y) = TPlan::Channel;
                plan.LevelAt(x, y) = static_cast<signed char>(ChannelLevel(open, x, y, inH, inV));
            } else if (open.InHorizontal(x, y, WallLo, WallHi) || open.InVertical(x, y, WallLo, WallHi)) {
                plan.KindAt(x, y) = TPlan::Wall;
            }
        }
    }
    MarkLitStrip(plan, open);
    return plan;
}

// The stub of a source or drain: a run from the edge of `side`, StubLength
// pixels long.
TPlan StubPlan(unsigned side)
{
    TPlan plan;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            int along, across;
            if (side == Side::Left || side == Side::Right) {
                along = side == Side::Left ? x : N - 1 - x;
                across = y;
            } else {
                along = side == Side::Top ? y : N - 1 - y;
                across = x;
            }
            if (along >= StubLength || !Within(across, WallLo, WallHi))
                continue;
            if (Within(across, ChannelLo, ChannelHi)) {
                plan.KindAt(x, y) = TPlan::Channel;
                plan.LevelAt(x, y) = static_cast<signed char>(LevelAt(across));
            } else {
                plan.KindAt(x, y) = TPlan::Wall;
            }
            if ((side == Side::Top || side == Side::Bottom) && across == WallLo)
                plan.Lit[std::size_t(y * N + x - 1)] = true;
        }
    }
    return plan;
}

// How deep in the shadow of the casters the ground pixel (x, y) lies, when
// the light falls from the top left: right below a caster the ramp starts
// at 0, right beside it at 1, and round its corners the depth grows with
// the distance.  NoShadow where no caster is near enough.
int DepthAt(const std::array<bool, N * N>& caster, int x, int y)
{
    int best = NoShadow;
    for (int dy = 0; dy <= int(ShadowRamp.size()) + 1 && dy <= y; ++dy) {
        for (int dx = 0; dx <= int(ShadowRamp.size()) && dx <= x; ++dx) {
            if (!caster[std::size_t((y - dy) * N + x - dx)])
                continue;
            const int down = std::max(0, dy - 1);
            const int d = int(std::floor(std::sqrt(double(dx * dx + down * down))));
            best = std::min(best, d);
        }
    }
    return best < int(ShadowRamp.size()) ? best : NoShadow;
}

// How deep in shadow each pixel lies: an index into ShadowRamp, or NoShadow.
std::array<int, N * N> ShadowDepth(const std::array<bool, N * N>& caster)
{
    std::array<int, N * N> depth;
    depth.fill(NoShadow);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (!caster[std::size_t(y * N + x)])
                depth[std::size_t(y * N + x)] = DepthAt(caster, x, y);
    return depth;
}

QImage GroundImage(QRgb ground)
{
    QImage image(N, N, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

// Ground in the shadow of the casters, lit strips included.
void PaintShadow(QImage& image, const std::array<bool, N * N>& caster, const std::array<bool, N * N>& lit)
{
    auto depth = ShadowDepth(caster);
    for (std::size_t i = 0; i < depth.size(); ++i) {
        if (lit[i] && !caster[i])
            depth[i] = std::min(depth[i], int(ShadowRamp.size()) - 1);
        if (depth[i] != NoShadow)
            image.setPixel(int(i % N), int(i / N), ShadowRamp[std::size_t(depth[i])]);
    }
}

// The black frame round the cell; channel pixels that reach the edge keep
// their colour, since the pipe runs on into the next cell.
void PaintFrame(QImage& image, const TPlan* plan)
{
    for (int i = 0; i < N; ++i) {
        const std::array<QPoint, 4> edge = {QPoint(i, 0), QPoint(i, N - 1), QPoint(0, i), QPoint(N - 1, i)};
        for (const QPoint& pt : edge)
            if (!plan || plan->KindAt(pt.x(), pt.y()) != TPlan::Channel)
                image.setPixel(pt, Black);
    }
}

// Keeps the game's see-through colour out of a picture: anti-aliasing could
// have produced it by chance.
void AvoidColour(QImage& image, QRgb key, QRgb replacement)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xffffff) == (key & 0xffffff))
                row[x] = replacement;
    }
}

constexpr QRgb WhiteKey = qRgb(255, 255, 255);
constexpr QRgb RedKey = qRgb(255, 0, 0);

QRgb Darken(QRgb colour, int depth)
{
    if (depth == NoShadow)
        return colour;
    const QRgb s = ShadowRamp[std::size_t(depth)];
    const auto scale = [](int c, int shade, int ground) { return (c * shade + ground / 2) / ground; };
    return qRgb(scale(qRed(colour), qRed(s), qRed(Ground)), scale(qGreen(colour), qGreen(s), qGreen(Ground)),
                scale(qBlue(colour), qBlue(s), qBlue(Ground)));
}

// Walls and channel of a plan; channel pixels darkened by `shade` where given.
void PaintBody(QImage& image, const TPlan& plan, bool water, const std::array<int, N * N>* shade = nullptr)
{
    const auto& colours = water ? WaterShade : DryShade;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const std::size_t i = std::size_t(y * N + x);
            if (plan.Kind_[i] == TPlan::Wall) {
                image.setPixel(x, y, Black);
            } else if (plan.Kind_[i] == TPlan::Channel) {
                const QRgb c = colours[std::size_t(plan.Level[i])];
                image.setPixel(x, y, shade ? Darken(c, (*shade)[i]) : c);
            }
        }
    }
}

std::array<bool, N * N> BodyMask(const TPlan& plan)
{
    std::array<bool, N * N> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = plan.Kind_[i] != TPlan::Ground;
    return mask;
}

// ---- Sources and drains -------------------------------------------------

constexpr double DiscCentre = 25.0;
constexpr double DiscRadius = 19.0;
constexpr double RimWidth = 3.0;

bool InDisc(int x, int y)
{
    const double dx = x + 0.5 - DiscCentre, dy = y + 0.5 - DiscCentre;
    return dx * dx + dy * dy <= DiscRadius * DiscRadius;
}

std::array<bool, N * N> DiscMask()
{
    std::array<bool, N * N> mask{};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            mask[std::size_t(y * N + x)] = InDisc(x, y);
    return mask;
}

struct TDiscStyle {
    QColor Top, Bottom;   // the fill's vertical gradient
    QColor Outline;       // round the white sign
};

// Rotates the painter so that "right" points out of `side`.
void TurnTowards(QPainter& p, unsigned side)
{
    p.translate(DiscCentre, DiscCentre);
    p.rotate(side == Side::Right ? 0 : side == Side::Bottom ? 90 : side == Side::Left ? 180 : 270);
    p.translate(-DiscCentre, -DiscCentre);
}

// The black disc whose inner part the fill covers, leaving the rim.
void PaintRim(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(QPointF(DiscCentre, DiscCentre), DiscRadius, DiscRadius);
}

// Inside the rim, a plain vertical gradient from the top colour at the top
// of the inner circle to the bottom colour at its bottom.
void PaintFill(QPainter& p, const TDiscStyle& style)
{
    const double inner = DiscRadius - RimWidth;
    QLinearGradient fill(0, DiscCentre - inner, 0, DiscCentre + inner);
    fill.setColorAt(0, style.Top);
    fill.setColorAt(1, style.Bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(DiscCentre, DiscCentre), inner, inner);
}

void PaintDisc(QPainter& p, const TDiscStyle& style)
{
    PaintRim(p);
    PaintFill(p, style);
}

// The outline is a 4-pixel stroke along the sign's edge; the white body,
// painted over it, leaves its outer half showing.
void PaintSignOutline(QPainter& p, const QPainterPath& sign, const QColor& outline)
{
    QPen pen(outline, 4.0);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(sign);
}

void PaintSignBody(QPainter& p, const QPainterPath& sign)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(sign);
}

// The sign on a disc: its white body inside a 2-pixel outline.
void PaintSign(QPainter& p, const QPainterPath& sign, const QColor& outline)
{
    PaintSignOutline(p, sign, outline);
    PaintSignBody(p, sign);
}

// An arrow pointing right inside x and y 17..32.
QPainterPath ArrowSign()
{
    QPainterPath path;
    path.moveTo(17, 21);
    path.lineTo(25, 21);
    path.lineTo(25, 17);
    path.lineTo(33, 25);
    path.lineTo(25, 33);
    path.lineTo(25, 29);
    path.lineTo(17, 29);
    path.closeSubpath();
    return path;
}

// A straight stroke from a to b, `halfWidth` to either side, as an area.
QPainterPath Stroke(QPointF a, QPointF b, double halfWidth)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len * halfWidth, d.x() / len * halfWidth);
    QPainterPath s;
    s.moveTo(a + n);
    s.lineTo(b + n);
    s.lineTo(b - n);
    s.lineTo(a - n);
    s.closeSubpath();
    return s;
}

// Two crossed strokes inside x and y 18..31 (the outline reaches 16..33).
QPainterPath CrossSign()
{
    const double lo = 18.6, hi = 31.4, w = 1.5;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path = Stroke({lo, lo}, {hi, hi}, w).united(Stroke({hi, lo}, {lo, hi}, w));
    return path;
}

const TDiscStyle SourceStyle{QColor(0, 251, 254), QColor(0, 164, 232), QColor(22, 104, 177)};
const TDiscStyle DrainStyle{QColor(241, 218, 0), QColor(212, 117, 0), QColor(141, 63, 0)};

// The stub's walls reach in under the rim, so that they join it.
void PaintStubJoins(QPainter& p, unsigned side)
{
    p.save();
    TurnTowards(p, side);
    p.fillRect(QRectF(N - 12, WallLo, 12, 3), Qt::black);
    p.fillRect(QRectF(N - 12, WallHi - 2, 12, 3), Qt::black);
    p.restore();
}

// The anti-aliased layer of a source or drain: the disc with its sign,
// turned towards the opening.
QImage DiscLayer(unsigned side, bool source)
{
    const TDiscStyle& style = source ? SourceStyle : DrainStyle;
    return RenderSmooth(QSize(N, N), 8, [&](QPainter& p) {
        PaintStubJoins(p, side);
        PaintDisc(p, style);
        TurnTowards(p, side);
        PaintSign(p, source ? ArrowSign() : CrossSign(), style.Outline);
    });
}

// Both the disc and the stub cast a shadow onto the ground.
std::array<bool, N * N> EndpointCasters(const std::array<bool, N * N>& stubMask)
{
    std::array<bool, N * N> caster = DiscMask();
    for (std::size_t i = 0; i < caster.size(); ++i)
        caster[i] = caster[i] || stubMask[i];
    return caster;
}

// The disc's shadow alone, which darkens a stub on the lower or right side.
std::array<int, N * N> DiscShadowOverStub(const std::array<bool, N * N>& stubMask)
{
    std::array<bool, N * N> discOnly = DiscMask();
    for (std::size_t i = 0; i < discOnly.size(); ++i)
        discOnly[i] = discOnly[i] && !stubMask[i];
    return ShadowDepth(discOnly);
}

QImage DrawEndpoint(unsigned side, bool water, bool source)
{
    const TPlan stub = StubPlan(side);
    const auto stubMask = BodyMask(stub);
    QImage image = GroundImage(Ground);
    PaintShadow(image, EndpointCasters(stubMask), stub.Lit);
    CompositeOver(image, DiscLayer(side, source));
    const bool shaded = side == Side::Right || side == Side::Bottom;
    const auto discShadow = DiscShadowOverStub(stubMask);
    PaintBody(image, stub, water, shaded ? &discShadow : nullptr);
    PaintFrame(image, &stub);
    AvoidColour(image, RedKey, qRgb(254, 0, 0));
    return image;
}

// ---- The obstacle -------------------------------------------------------

const QRectF PlateOuter(4, 4, 42, 42);
const QRectF PlateFace(7, 7, 36, 36);

// The rim's colour, from light at t = 0 to dark at t = 1.
QColor RimColour(double t)
{
    const QColor light(150, 202, 238), dark(6, 88, 124);
    return QColor::fromRgbF(float(light.redF() + (dark.redF() - light.redF()) * t),
                            float(light.greenF() + (dark.greenF() - light.greenF()) * t),
                            float(light.blueF() + (dark.blueF() - light.blueF()) * t));
}

// One bevelled side of the rim, its colour running from t0 at `from` to t1
// at `to`.
void PaintBevel(QPainter& p, const QPolygonF& side, QPointF from, QPointF to, double t0, double t1)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, RimColour(t0));
    g.setColorAt(1, RimColour(t1));
    p.setBrush(g);
    p.drawPolygon(side);
}

// The rim is bevelled: the upper and left faces catch the light, the lower
// and right ones turn away from it.
void PaintPlateRim(QPainter& p)
{
    p.setPen(Qt::NoPen);
    QPainterPath rounded;
    rounded.addRoundedRect(PlateOuter, 2, 2);
    p.setClipPath(rounded);
    PaintBevel(p, QPolygonF({QPointF(4, 4), QPointF(46, 4), QPointF(43, 7), QPointF(7, 7)}), {4, 0}, {46, 0}, 0.0,
               0.35);
    PaintBevel(p, QPolygonF({QPointF(4, 4), QPointF(7, 7), QPointF(7, 43), QPointF(4, 46)}), {0, 4}, {0, 46}, 0.0,
               0.35);
    PaintBevel(p, QPolygonF({QPointF(46, 4), QPointF(46, 46), QPointF(43, 43), QPointF(43, 7)}), {0, 4}, {0, 46},
               0.6, 1.0);
    PaintBevel(p, QPolygonF({QPointF(4, 46), QPointF(7, 43), QPointF(43, 43), QPointF(46, 46)}), {4, 0}, {46, 0},
               0.6, 1.0);
    p.setClipping(false);
}

// The face: a plain diagonal gradient, from almost white at its top left
// corner to light blue at its bottom right one.
void PaintPlateFace(QPainter& p)
{
    QLinearGradient steel(7, 7, 43, 43);
    steel.setColorAt(0, QColor(245, 250, 253));
    steel.setColorAt(1, QColor(160, 209, 243));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRect(PlateFace);
}

// A rivet head centred on `c`: a dome lit at the top left, with a little
// shadow.
void PaintRivet(QPainter& p, QPointF c)
{
    p.setPen(Qt::NoPen);
    QRadialGradient cast(c + QPointF(0.9, 0.9), 3.6);
    cast.setColorAt(0.7, QColor(10, 50, 90, 110));
    cast.setColorAt(1.0, QColor(10, 50, 90, 0));
    p.setBrush(cast);
    p.drawEllipse(c + QPointF(0.9, 0.9), 3.6, 3.6);
    QRadialGradient head(c, 3.0, c - QPointF(1.3, 1.3));
    head.setColorAt(0.0, QColor(252, 254, 255));
    head.setColorAt(0.45, QColor(176, 208, 232));
    head.setColorAt(1.0, QColor(44, 100, 142));
    p.setBrush(head);
    p.drawEllipse(c, 3, 3);
}

void PaintRivets(QPainter& p)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            PaintRivet(p, QPointF(13 + 12 * col, 13 + 12 * row));
}

}  // namespace

QImage DrawEmptyCell()
{
    QImage image = GroundImage(EmptyGround);
    PaintFrame(image, nullptr);
    AvoidColour(image, WhiteKey, qRgb(254, 254, 254));
    return image;
}

QImage DrawPipeCell(unsigned sides, bool water)
{
    const TPlan plan = PipePlan(sides);
    QImage image = GroundImage(Ground);
    PaintShadow(image, BodyMask(plan), plan.Lit);
    PaintBody(image, plan, water);
    PaintFrame(image, &plan);
    AvoidColour(image, RedKey, qRgb(254, 0, 0));
    return image;
}

QImage DrawSourceCell(unsigned side, bool water) { return DrawEndpoint(side, water, true); }

QImage DrawDrainCell(unsigned side, bool water) { return DrawEndpoint(side, water, false); }

QImage DrawObstacleCell()
{
    QImage image = GroundImage(Ground);
    const QImage plate = RenderSmooth(QSize(N, N), 8, [](QPainter& p) {
        PaintPlateRim(p);
        PaintPlateFace(p);
        PaintRivets(p);
    });
    CompositeOver(image, plate);
    PaintFrame(image, nullptr);
    AvoidColour(image, WhiteKey, qRgb(254, 254, 254));
    return image;
}
