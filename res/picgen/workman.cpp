#include "workman.h"

#include "smooth.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How the figure is drawn: the outline width in figure units and how much
// small detail is worth drawing at the target size.
struct TStyle {
    double Ink = 1.0;
    enum { Tiny, Simple, Full } Detail = Full;
    // The icon's close-up brings the raised spanner nearer to the head.
    double ArmShift = 0;
};

const QColor InkColour(52, 34, 30);
const QColor Skin(252, 206, 164);
const QColor SkinShade(226, 156, 116);
const QColor CapLight(74, 146, 240);
const QColor CapDark(22, 70, 170);
const QColor DenimLight(66, 120, 214);
const QColor DenimDark(26, 58, 142);
const QColor ShirtLight(255, 255, 255);
const QColor ShirtDark(196, 210, 226);
const QColor YellowLight(255, 228, 72);
const QColor YellowDark(222, 150, 0);
const QColor SteelLight(236, 242, 248);
const QColor SteelDark(110, 124, 142);
const QColor Hair(118, 66, 34);

QPen InkPen(const TStyle& s, double scale = 1.0)
{
    return QPen(InkColour, s.Ink * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Fill(QPainter& p, const QPainterPath& path, const QBrush& brush, const TStyle& s)
{
    p.setPen(InkPen(s));
    p.setBrush(brush);
    p.drawPath(path);
}

// Light comes from the top left.
QLinearGradient Lit(const QRectF& r, const QColor& light, const QColor& dark)
{
    QLinearGradient g(r.topLeft(), QPointF(r.right(), r.bottom()));
    g.setColorAt(0.15, light);
    g.setColorAt(1.0, dark);
    return g;
}

// A limb as a thick stroke along `points` with an inked edge.
void Limb(QPainter& p, const QPolygonF& points, double width, const QBrush& brush, const TStyle& s)
{
    QPainterPath path;
    path.addPolygon(points);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(InkColour, width + 2 * s.Ink, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPainterPath Ellipse(QPointF c, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// ---- Parts --------------------------------------------------------------

void PaintGroundShadow(QPainter& p)
{
    const QPointF c(50, 171);
    QRadialGradient g(c, 40);
    g.setColorAt(0.0, QColor(0, 0, 0, 110));
    g.setColorAt(0.5, QColor(0, 0, 0, 70));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.save();
    p.translate(c);
    p.scale(1.0, 0.18);
    p.translate(-c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 40, 40);
    p.restore();
}

QPainterPath TrousersPath()
{
    QPainterPath trousers;
    trousers.moveTo(30, 94);
    trousers.lineTo(64, 94);
    trousers.cubicTo(66, 114, 67.5, 134, 67, 150);
    trousers.lineTo(49.5, 150);
    trousers.lineTo(47.5, 126);
    trousers.lineTo(45.5, 150);
    trousers.lineTo(28, 150);
    trousers.cubicTo(27.5, 134, 28, 114, 30, 94);
    trousers.closeSubpath();
    return trousers;
}

// Turned-up cuffs and a patch on one knee.
void PaintCuffsAndPatch(QPainter& p, const TStyle& s)
{
    QPainterPath cuffs;
    cuffs.addRect(QRectF(28.1, 144, 17.4, 6));
    cuffs.addRect(QRectF(49.5, 144, 17.4, 6));
    Fill(p, cuffs, Lit(QRectF(28, 144, 40, 6), DenimLight.lighter(110), DenimDark), s);
    QPainterPath patch;
    patch.addRoundedRect(QRectF(33, 128, 8, 7), 1.2, 1.2);
    TStyle thin = s;
    thin.Ink *= 0.6;
    Fill(p, patch, QColor(96, 150, 228), thin);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.45, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(34, 129, 6, 5), 0.8, 0.8);
}

void PaintLegs(QPainter& p, const TStyle& s)
{
    const QPainterPath trousers = TrousersPath();
    Fill(p, trousers, Lit(trousers.boundingRect(), DenimLight, DenimDark), s);
    if (s.Detail == TStyle::Full)
        PaintCuffsAndPatch(p, s);
}

// A sturdy work boot with its toe turned outwards.
QPainterPath BootPath()
{
    QPainterPath boot;
    boot.moveTo(29, 147);
    boot.lineTo(46.5, 147);
    boot.lineTo(47, 167);
    boot.cubicTo(40, 169, 27, 169, 20, 168);
    boot.cubicTo(15.5, 167, 16, 159, 22, 157.5);
    boot.cubicTo(25.5, 156.5, 28.5, 155, 29, 147);
    boot.closeSubpath();
    return boot;
}

QPainterPath SolePath()
{
    QPainterPath sole;
    sole.moveTo(17.5, 166.5);
    sole.cubicTo(27, 169.5, 40, 169.5, 47.5, 167);
    sole.lineTo(47.5, 170.5);
    sole.cubicTo(40, 172.2, 26, 172.2, 18.5, 170);
    sole.closeSubpath();
    return sole;
}

// Toe cap shine, a welt and laces.
void PaintBootDetail(QPainter& p, const TStyle& s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 220, 200));
    p.drawEllipse(QPointF(23.5, 160.8), 2.6, 1.4);
    p.setPen(InkPen(s, 0.6));
    p.drawLine(QPointF(29.5, 157.5), QPointF(46.5, 157.5));
    p.setPen(QPen(QColor(120, 70, 20), 0.7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = 149.5 + 2.4 * i;
        p.drawLine(QPointF(34.5, y), QPointF(40.5, y + 0.6));
    }
}

// The left boot; `mirrored`, the right one.
void PaintBoot(QPainter& p, const TStyle& s, bool mirrored)
{
    p.save();
    if (mirrored) {
        p.translate(95, 0);
        p.scale(-1, 1);
    }
    QLinearGradient g(18, 147, 47, 168);
    g.setColorAt(0, YellowLight);
    g.setColorAt(1, YellowDark);
    Fill(p, BootPath(), g, s);
    Fill(p, SolePath(), QColor(96, 60, 38), s);
    if (s.Detail == TStyle::Full)
        PaintBootDetail(p, s);
    p.restore();
}

QPainterPath ShirtPath()
{
    QPainterPath shirt;
    shirt.moveTo(26.5, 72);
    shirt.cubicTo(25.5, 61, 32, 57, 40, 56);
    shirt.lineTo(54, 56);
    shirt.cubicTo(62, 57, 68.5, 61, 67.5, 72);
    shirt.lineTo(64, 98);
    shirt.lineTo(30, 98);
    shirt.closeSubpath();
    return shirt;
}

// The bib of the dungarees with its straps and their buttons.
void PaintBib(QPainter& p, const TStyle& s)
{
    QPainterPath bib;
    bib.moveTo(34.5, 71);
    bib.lineTo(59.5, 71);
    bib.lineTo(63, 98);
    bib.lineTo(31, 98);
    bib.closeSubpath();
    Fill(p, bib, Lit(QRectF(31, 64, 32, 36), DenimLight, DenimDark), s);
    Limb(p, QPolygonF({QPointF(37, 72.5), QPointF(33.5, 57.5)}), 4.4, DenimLight, s);
    Limb(p, QPolygonF({QPointF(57, 72.5), QPointF(60.5, 57.5)}), 4.4, DenimDark.lighter(135), s);
    p.setPen(InkPen(s, 0.7));
    p.setBrush(YellowLight);
    p.drawEllipse(QPointF(37, 73), 1.9, 1.9);
    p.drawEllipse(QPointF(57, 73), 1.9, 1.9);
}

// The bib's pocket, with a pencil in it at full detail.
void PaintPocket(QPainter& p, const TStyle& s)
{
    QPainterPath pocket;
    pocket.moveTo(41, 78);
    pocket.lineTo(53, 78);
    pocket.lineTo(53, 86);
    pocket.quadTo(47, 89, 41, 86);
    pocket.closeSubpath();
    p.setPen(InkPen(s, 0.7));
    p.setBrush(QColor(46, 94, 192));
    p.drawPath(pocket);
    if (s.Detail == TStyle::Full) {
        p.setBrush(QColor(240, 80, 60));
        p.drawRect(QRectF(49, 74.5, 1.8, 4));
    }
}

void PaintTorso(QPainter& p, const TStyle& s)
{
    const QPainterPath shirt = ShirtPath();
    Fill(p, shirt, Lit(shirt.boundingRect(), ShirtLight, ShirtDark), s);
    PaintBib(p, s);
    if (s.Detail != TStyle::Tiny)
        PaintPocket(p, s);
}

void PaintNeck(QPainter& p, const TStyle& s)
{
    QPainterPath neck;
    neck.moveTo(41.5, 47);
    neck.lineTo(52.5, 47);
    neck.lineTo(52.5, 56);
    neck.lineTo(47, 61);
    neck.lineTo(41.5, 56);
    neck.closeSubpath();
    Fill(p, neck, SkinShade, s);
    QPainterPath collar;
    collar.moveTo(39.5, 55.5);
    collar.lineTo(46.5, 62.5);
    collar.lineTo(43, 64.5);
    collar.closeSubpath();
    collar.moveTo(54.5, 55.5);
    collar.lineTo(47.5, 62.5);
    collar.lineTo(51, 64.5);
    collar.closeSubpath();
    Fill(p, collar, ShirtLight, s);
}

// The pipe he carries, resting on his left shoulder; its inner end is
// hidden behind his neck.
void PaintPipe(QPainter& p, const TStyle& s)
{
    const QPointF from(50, 59), to(86.5, 45);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const double r = 5.6;
    p.save();
    p.translate(from);
    p.rotate(std::atan2(d.y(), d.x()) * 180.0 / M_PI);
    QLinearGradient body(0, -r, 0, r);
    body.setColorAt(0.0, YellowDark.lighter(112));
    body.setColorAt(0.28, QColor(255, 248, 190));
    body.setColorAt(0.5, YellowLight);
    body.setColorAt(1.0, YellowDark);
    QPainterPath tube;
    tube.addRect(QRectF(0, -r, length, 2 * r));
    Fill(p, tube, body, s);
    // a collar near the end
    QPainterPath collar;
    collar.addRoundedRect(QRectF(length - 9, -r - 1.4, 4.6, 2 * r + 2.8), 1.2, 1.2);
    Fill(p, collar, body, s);
    // the open end
    Fill(p, Ellipse(QPointF(length, 0), 2.7, r), YellowLight, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 74, 8));
    p.drawEllipse(QPointF(length + 0.25, 0.35), 1.45, r - 1.9);
    p.restore();
}

void PaintEars(QPainter& p, const TStyle& s)
{
    for (double x : {32.5, 61.5}) {
        Fill(p, Ellipse(QPointF(x, 40), 3.7, 4.7), Skin, s);
        if (s.Detail == TStyle::Full) {
            p.setPen(InkPen(s, 0.5));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(x - 1.6, 38, 3.2, 4), x < 47 ? 90 * 16 : -90 * 16, 180 * 16);
        }
    }
}

void PaintFace(QPainter& p, const TStyle& s)
{
    QRadialGradient face(QPointF(42, 33), 22);
    face.setColorAt(0.0, Skin.lighter(106));
    face.setColorAt(0.65, Skin);
    face.setColorAt(1.0, SkinShade);
    Fill(p, Ellipse(QPointF(47, 38), 15, 16), face, s);
}

// Tufts of hair showing under the cap.
void PaintHair(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Hair);
    for (double x : {33.0, 61.0}) {
        QPainterPath tuft;
        const double dir = x < 47 ? 1 : -1;
        tuft.moveTo(x - dir * 0.8, 30);
        tuft.quadTo(x + dir * 3.5, 30.5, x + dir * 3.8, 37.5);
        tuft.quadTo(x + dir * 1.5, 35, x + dir * 0.2, 38.5);
        tuft.closeSubpath();
        p.drawPath(tuft);
    }
}

void PaintCheeks(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (double x : {37.0, 57.0}) {
        QRadialGradient cheek(QPointF(x, 45.5), 4.5);
        cheek.setColorAt(0, QColor(255, 110, 100, 130));
        cheek.setColorAt(1, QColor(255, 110, 100, 0));
        p.setBrush(cheek);
        p.drawEllipse(QPointF(x, 45.5), 4.5, 4.5);
    }
}

// Dark and shiny eyes; small renderings need bolder ones to keep them
// readable, and the smallest has no room for the shine.
void PaintEyes(QPainter& p, const TStyle& s)
{
    p.setPen(Qt::NoPen);
    for (double x : {41.3, 52.7}) {
        const double grow = s.Detail == TStyle::Tiny ? 1.6 : s.Detail == TStyle::Simple ? 1.3 : 1.0;
        const double rx = 1.9 * grow, ry = 2.5 * grow;
        p.setBrush(QColor(36, 24, 20));
        p.drawEllipse(QPointF(x, 38.8), rx, ry);
        if (s.Detail != TStyle::Tiny) {
            p.setBrush(QColor(255, 255, 255));
            p.drawEllipse(QPointF(x + 0.6 * grow, 38.8 - 0.9 * grow), 0.75 * grow, 0.85 * grow);
        }
    }
}

// Raised eyebrows, only at full detail: smaller, they would merge with the
// eyes.
void PaintBrows(QPainter& p)
{
    p.setPen(QPen(Hair.darker(115), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath brows;
    brows.moveTo(38.0, 34.8);
    brows.quadTo(41, 32.4, 44.2, 34.2);
    brows.moveTo(49.8, 34.2);
    brows.quadTo(53, 32.4, 56.0, 34.8);
    p.drawPath(brows);
}

// A broad grin under the moustache, with teeth and a tongue.
void PaintMouth(QPainter& p, const TStyle& s)
{
    QPainterPath mouth;
    mouth.moveTo(40, 48.2);
    mouth.quadTo(47, 50.2, 54, 48.2);
    mouth.cubicTo(53, 55.5, 41, 55.5, 40, 48.2);
    mouth.closeSubpath();
    Fill(p, mouth, QColor(140, 28, 36), s);
    p.save();
    p.setClipPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(39, 47, 16, 3.1));
    p.setBrush(QColor(240, 110, 110));
    p.drawEllipse(QPointF(47, 55), 4.2, 2.6);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(InkPen(s));
    p.drawPath(mouth);
}

void PaintNose(QPainter& p, const TStyle& s)
{
    QRadialGradient nose(QPointF(45.8, 42.3), 4.8);
    nose.setColorAt(0, QColor(255, 196, 168));
    nose.setColorAt(1, QColor(230, 136, 106));
    Fill(p, Ellipse(QPointF(47, 43.6), 3.8, 3.1), nose, s);
}

void PaintMoustache(QPainter& p, const TStyle& s)
{
    QPainterPath moustache;
    moustache.moveTo(47, 45.8);
    moustache.cubicTo(43.5, 44.2, 39.5, 44.8, 37.8, 48.8);
    moustache.cubicTo(40.5, 47.4, 43, 49.8, 47, 48.4);
    moustache.cubicTo(51, 49.8, 53.5, 47.4, 56.2, 48.8);
    moustache.cubicTo(54.5, 44.8, 50.5, 44.2, 47, 45.8);
    moustache.closeSubpath();
    Fill(p, moustache, Hair, s);
}

// The head under the cap.  At the smallest size the hair, the cheeks and
// the grin are left out: there the moustache alone says it.
void PaintHead(QPainter& p, const TStyle& s)
{
    PaintEars(p, s);
    PaintFace(p, s);
    if (s.Detail != TStyle::Tiny) {
        PaintHair(p);
        PaintCheeks(p);
    }
    PaintEyes(p, s);
    if (s.Detail == TStyle::Full)
        PaintBrows(p);
    if (s.Detail != TStyle::Tiny)
        PaintMouth(p, s);
    PaintNose(p, s);
    PaintMoustache(p, s);
}

// The crown of the cap; at full detail with its panel seams and a shine.
void PaintCapCrown(QPainter& p, const TStyle& s)
{
    QPainterPath crown;
    crown.moveTo(31, 32);
    crown.cubicTo(29, 10.5, 65, 10.5, 63, 32);
    crown.quadTo(47, 28, 31, 32);
    crown.closeSubpath();
    Fill(p, crown, Lit(crown.boundingRect(), CapLight, CapDark), s);
    if (s.Detail != TStyle::Full)
        return;
    p.setPen(QPen(CapDark.darker(130), 0.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath seams;
    seams.moveTo(47, 16.3);
    seams.quadTo(40, 20, 38, 30.5);
    seams.moveTo(47, 16.3);
    seams.quadTo(54, 20, 56, 30.5);
    p.drawPath(seams);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(34, 17, 12, 16), 110 * 16, 55 * 16);
}

// A water drop badge on the front of the crown.
void PaintCapBadge(QPainter& p, const TStyle& s)
{
    QPainterPath drop;
    drop.moveTo(47, 20.5);
    drop.cubicTo(48.5, 23, 50.3, 24.8, 50.3, 26.3);
    drop.cubicTo(50.3, 28.3, 48.8, 29.3, 47, 29.3);
    drop.cubicTo(45.2, 29.3, 43.7, 28.3, 43.7, 26.3);
    drop.cubicTo(43.7, 24.8, 45.5, 23, 47, 20.5);
    drop.closeSubpath();
    TStyle thin = s;
    thin.Ink *= 0.7;
    Fill(p, drop, QColor(255, 214, 40), thin);
}

// The peak, seen from the front.
void PaintCapPeak(QPainter& p, const TStyle& s)
{
    QPainterPath peak;
    peak.moveTo(28.5, 31);
    peak.quadTo(47, 26, 65.5, 31);
    peak.quadTo(47, 38, 28.5, 31);
    peak.closeSubpath();
    QLinearGradient g(0, 27, 0, 35);
    g.setColorAt(0, CapDark.lighter(130));
    g.setColorAt(1, CapDark.darker(145));
    Fill(p, peak, g, s);
}

void PaintCap(QPainter& p, const TStyle& s)
{
    PaintCapCrown(p, s);
    // the button on top
    Fill(p, Ellipse(QPointF(47, 16.2), 2.0, 1.4), CapLight, s);
    if (s.Detail != TStyle::Tiny)
        PaintCapBadge(p, s);
    PaintCapPeak(p, s);
}

// The outline of a spanner lying along the x axis, its ring centred on the
// origin and the middle of its open jaw at (length, 0).
QPainterPath SpannerPath(double length)
{
    QPainterPath shaft;
    shaft.moveTo(0, -3.0);
    shaft.lineTo(length, -2.4);
    shaft.lineTo(length, 2.4);
    shaft.lineTo(0, 3.0);
    shaft.closeSubpath();
    QPainterPath jaw;
    jaw.addEllipse(QPointF(length, 0), 7.8, 7.8);
    QPainterPath slot;
    slot.addRect(QRectF(length - 0.5, -3.1, 10, 6.2));
    slot.addEllipse(QPointF(length - 0.5, 0), 3.1, 3.1);
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), 5.2, 5.2);
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 2.4, 2.4);
    // Boolean operations flatten curves with a fixed tolerance, so they are
    // done on an enlarged copy to keep the round parts round.
    const QTransform up = QTransform::fromScale(32, 32);
    const QPainterPath big =
        up.map(shaft).united(up.map(jaw)).united(up.map(ring)).subtracted(up.map(slot)).subtracted(up.map(hole));
    return up.inverted().map(big);
}

QLinearGradient SpannerSteel()
{
    QLinearGradient steel(0, -8, 0, 8);
    steel.setColorAt(0.0, SteelLight);
    steel.setColorAt(0.42, QColor(200, 210, 222));
    steel.setColorAt(0.58, SteelDark.lighter(118));
    steel.setColorAt(1.0, SteelDark);
    return steel;
}

// A groove and a shine along the shaft.
void PaintSpannerShine(QPainter& p, double length)
{
    p.setPen(QPen(QColor(255, 255, 255, 210), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, -1.4), QPointF(length - 9.5, -1.2));
    p.setPen(QPen(SteelDark, 0.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 0.9), QPointF(length - 9.5, 0.8));
}

// A spanner from its ring end `from` to the middle of its open jaw `to`.
void PaintSpanner(QPainter& p, const TStyle& s, QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    p.save();
    p.translate(from);
    p.rotate(std::atan2(d.y(), d.x()) * 180.0 / M_PI);
    Fill(p, SpannerPath(length), SpannerSteel(), s);
    if (s.Detail == TStyle::Full)
        PaintSpannerShine(p, length);
    p.restore();
}

void PaintFist(QPainter& p, const TStyle& s, QPointF c)
{
    QRadialGradient g(c - QPointF(1.5, 1.5), 6);
    g.setColorAt(0, Skin);
    g.setColorAt(1, SkinShade);
    Fill(p, Ellipse(c, 4.7, 4.3), g, s);
    if (s.Detail == TStyle::Full) {
        p.setPen(InkPen(s, 0.5));
        for (int i = 0; i < 2; ++i) {
            const double y = c.y() - 1.2 + 2.0 * i;
            p.drawLine(QPointF(c.x() + 0.6, y), QPointF(c.x() + 3.6, y));
        }
    }
}

QPainterPath Sleeve(QPointF shoulder, QPointF towards)
{
    // a short puffed sleeve hanging from the shoulder towards the elbow
    const QPointF d = towards - shoulder;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    const QPointF end = shoulder + u * 11.5;
    QPainterPath path;
    path.moveTo(shoulder - n * 5.2 - u * 2.5);
    path.quadTo(shoulder - n * 6.8 + u * 5, end - n * 5.5);
    path.quadTo(end + u * 1.2, end + n * 5.5);
    path.quadTo(shoulder + n * 6.8 + u * 5, shoulder + n * 5.2 - u * 2.5);
    path.quadTo(shoulder - u * 5, shoulder - n * 5.2 - u * 2.5);
    path.closeSubpath();
    return path;
}

void PaintRaisedArm(QPainter& p, const TStyle& s)
{
    // upper arm down and out, forearm up: the spanner held high
    const QPointF shift(s.ArmShift, 0);
    Limb(p, QPolygonF({QPointF(32, 64), QPointF(21.5, 80) + shift, QPointF(15.5, 66) + shift}), 7.4, Skin, s);
    const QPainterPath sleeve = Sleeve(QPointF(31, 63), QPointF(21.5, 80) + shift);
    Fill(p, sleeve, Lit(sleeve.boundingRect(), ShirtLight, ShirtDark), s);
    PaintSpanner(p, s, QPointF(17.5, 74.5) + shift, QPointF(11.5, 24.5) + shift);
    PaintFist(p, s, QPointF(15.3, 64) + shift);
}

void PaintPipeArm(QPainter& p, const TStyle& s)
{
    Limb(p, QPolygonF({QPointF(62, 64), QPointF(74.5, 78), QPointF(77, 53)}), 7.4, Skin, s);
    const QPainterPath sleeve = Sleeve(QPointF(63, 63), QPointF(74.5, 78));
    Fill(p, sleeve, Lit(sleeve.boundingRect(), ShirtLight, ShirtDark), s);
}

void PaintPipeHand(QPainter& p, const TStyle& s)
{
    // fingers wrapped over the pipe
    QPainterPath hand;
    hand.addRoundedRect(QRectF(72.8, 42.8, 8.4, 10.6), 3.8, 3.8);
    QRadialGradient g(QPointF(74.5, 45.5), 9);
    g.setColorAt(0, Skin);
    g.setColorAt(1, SkinShade);
    Fill(p, hand, g, s);
    if (s.Detail == TStyle::Full) {
        p.setPen(InkPen(s, 0.5));
        p.drawLine(QPointF(73.4, 46.5), QPointF(77.5, 45.6));
        p.drawLine(QPointF(73.4, 49.2), QPointF(77.5, 48.3));
    }
}

// The whole figure in its own units (93 x 179).
void PaintFigure(QPainter& p, const TStyle& s)
{
    PaintLegs(p, s);
    PaintBoot(p, s, false);
    PaintBoot(p, s, true);
    PaintTorso(p, s);
    PaintPipeArm(p, s);
    PaintPipe(p, s);
    PaintNeck(p, s);
    PaintHead(p, s);
    PaintCap(p, s);
    PaintPipeHand(p, s);
    PaintRaisedArm(p, s);
}

// The part of the figure the icon shows, in figure units.
QRectF IconView(int size)
{
    if (size <= 16)
        return QRectF(17, 10, 50, 50);
    if (size <= 32)
        return QRectF(11, 9, 70, 70);
    return QRectF(8, 8, 78, 78);
}

TStyle IconStyle(int size)
{
    const QRectF view = IconView(size);
    const double unitsPerPixel = view.width() / size;
    TStyle s;
    s.Detail = size <= 16 ? TStyle::Tiny : size <= 48 ? TStyle::Simple : TStyle::Full;
    // outlines of about a pixel; thinner at the smallest size, where they
    // would otherwise swallow the face
    s.Ink = std::clamp((s.Detail == TStyle::Tiny ? 0.5 : 0.9) * unitsPerPixel, 0.9, 3.0);
    s.ArmShift = 6;
    return s;
}

void PaintIcon(QPainter& p, int size)
{
    const QRectF view = IconView(size);
    p.scale(size / view.width(), size / view.height());
    p.translate(-view.topLeft());
    PaintFigure(p, IconStyle(size));
}

// The figure's coverage moved by `offset`, from 0 to 1 a pixel.
std::vector<double> ShiftedCoverage(const QImage& figure, QPoint offset)
{
    const int w = figure.width(), h = figure.height();
    std::vector<double> a(std::size_t(w * h), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - offset.x(), sy = y - offset.y();
            if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                a[std::size_t(y * w + x)] = qAlpha(figure.pixel(sx, sy)) / 255.0;
        }
    return a;
}

// One pass of a box blur of the given radius, along the rows and then
// along the columns; `tmp` is scratch space of the same size as `a`.
void BoxBlur(std::vector<double>& a, std::vector<double>& tmp, int w, int h, int radius)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += a[std::size_t(y * w + std::clamp(x + k, 0, w - 1))];
            tmp[std::size_t(y * w + x)] = sum / (2 * radius + 1);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += tmp[std::size_t(std::clamp(y + k, 0, h - 1) * w + x)];
            a[std::size_t(y * w + x)] = sum / (2 * radius + 1);
        }
}

// A soft, faint copy of the figure's outline cast down and to the right.
QImage DropShadow(const QImage& figure, QPoint offset, int radius, double strength)
{
    const int w = figure.width(), h = figure.height();
    std::vector<double> a = ShiftedCoverage(figure, offset), tmp(a.size());
    for (int pass = 0; pass < 2; ++pass)
        BoxBlur(a, tmp, w, h, radius);
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shadow.setPixel(x, y, qRgba(0, 0, 0, int(std::lround(255 * strength * a[std::size_t(y * w + x)]))));
    return shadow;
}

const QRgb Backdrop = qRgb(0, 140, 157);

// The picture must melt into the backdrop: nothing but a whisper of shadow
// may reach its sides and bottom, and its top row is clear.
void FadeIntoBackdrop(QImage& image)
{
    const auto faint = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        image.setPixel(x, y, qRgb(0, std::clamp(qGreen(c), 140 - 6, 140), std::clamp(qBlue(c), 157 - 7, 157)));
    };
    for (int y = 0; y < image.height(); ++y) {
        faint(0, y);
        faint(image.width() - 1, y);
    }
    for (int x = 0; x < image.width(); ++x) {
        faint(x, image.height() - 1);
        image.setPixel(x, 0, Backdrop);
    }
}

}  // namespace

QImage DrawZendrik()
{
    QImage image(ZendrikWidth, ZendrikHeight, QImage::Format_RGB32);
    image.fill(Backdrop);
    const QImage figure = RenderSmooth(image.size(), 4, [](QPainter& p) { PaintFigure(p, TStyle{}); });
    CompositeOver(image, RenderSmooth(image.size(), 4, [](QPainter& p) { PaintGroundShadow(p); }));
    CompositeOver(image, DropShadow(figure, QPoint(3, 2), 2, 0.28));
    CompositeOver(image, figure);
    FadeIntoBackdrop(image);
    return image;
}

QImage DrawIcon(int size)
{
    const int factor = std::max(2, 512 / size);
    return RenderSmooth(QSize(size, size), std::min(factor, 16), [size](QPainter& p) { PaintIcon(p, size); })
        .convertToFormat(QImage::Format_ARGB32);
}

bool WriteIconSvg(const QString& path)
{
    constexpr int Size = 256;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(Size, Size));
    svg.setViewBox(QRect(0, 0, Size, Size));
    svg.setTitle(QStringLiteral("Kranolit"));
    svg.setDescription(QStringLiteral("Zendrik, the plumber of Kranolit"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    PaintIcon(p, Size);
    return p.end() && QFile::exists(path);
}
