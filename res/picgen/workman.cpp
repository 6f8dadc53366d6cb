#include "workman.h"

#include "smooth.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace {

// How the figure is drawn: the outline width in figure units and how much
// small detail is worth drawing at the target size.
struct TStyle {
    double Ink = 1.0;
    enum { Tiny, Simple, Full } Detail = Full;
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
    QRadialGradient g(QPointF(47, 171), 38);
    g.setColorAt(0.0, QColor(0, 0, 0, 96));
    g.setColorAt(0.55, QColor(0, 0, 0, 60));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.save();
    p.translate(47, 171);
    p.scale(1.0, 0.17);
    p.translate(-47, -171);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(47, 171), 38, 38);
    p.restore();
}

void PaintLegs(QPainter& p, const TStyle& s)
{
    QPainterPath trousers;
    trousers.moveTo(31, 96);
    trousers.lineTo(63, 96);
    trousers.cubicTo(64, 120, 65, 140, 64, 157);
    trousers.lineTo(49, 157);
    trousers.lineTo(47.5, 124);
    trousers.lineTo(46, 157);
    trousers.lineTo(30, 157);
    trousers.cubicTo(29, 140, 30, 120, 31, 96);
    trousers.closeSubpath();
    Fill(p, trousers, Lit(trousers.boundingRect(), DenimLight, DenimDark), s);
    if (s.Detail == TStyle::Full) {
        // turned-up cuffs
        p.setPen(InkPen(s, 0.8));
        p.drawLine(QPointF(30.2, 151), QPointF(46, 151));
        p.drawLine(QPointF(49, 151), QPointF(64, 151));
        // seams
        p.setPen(QPen(QColor(120, 170, 240, 160), 0.6, Qt::DashLine));
        p.drawLine(QPointF(38, 104), QPointF(38, 150));
        p.drawLine(QPointF(57, 104), QPointF(57, 150));
    }
}

void PaintBoot(QPainter& p, const TStyle& s, bool mirrored)
{
    p.save();
    if (mirrored) {
        p.translate(95, 0);
        p.scale(-1, 1);
    }
    QPainterPath boot;
    boot.moveTo(31, 153);
    boot.lineTo(46, 153);
    boot.lineTo(47, 167);
    boot.cubicTo(40, 169, 28, 169, 22, 168);
    boot.cubicTo(18, 167, 19, 160, 24, 158);
    boot.cubicTo(27, 157, 30, 157, 31, 153);
    boot.closeSubpath();
    Fill(p, boot, Lit(boot.boundingRect(), YellowLight, YellowDark), s);
    QPainterPath sole;
    sole.moveTo(20, 167);
    sole.cubicTo(28, 169.5, 40, 169.5, 47.5, 167);
    sole.lineTo(47.5, 170.5);
    sole.cubicTo(40, 172, 27, 172, 20.5, 170.5);
    sole.closeSubpath();
    Fill(p, sole, QColor(92, 58, 36), s);
    if (s.Detail == TStyle::Full) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 210, 190));
        p.drawEllipse(QPointF(25, 161), 2.2, 1.3);
        p.setPen(InkPen(s, 0.6));
        p.drawLine(QPointF(33, 156.5), QPointF(44, 156.5));
    }
    p.restore();
}

void PaintTorso(QPainter& p, const TStyle& s)
{
    QPainterPath shirt;
    shirt.moveTo(28, 70);
    shirt.cubicTo(27, 60, 33, 57, 40, 56);
    shirt.lineTo(54, 56);
    shirt.cubicTo(61, 57, 67, 60, 66, 70);
    shirt.lineTo(63, 100);
    shirt.lineTo(31, 100);
    shirt.closeSubpath();
    Fill(p, shirt, Lit(shirt.boundingRect(), ShirtLight, ShirtDark), s);

    // the bib of the dungarees with its straps
    QPainterPath bib;
    bib.moveTo(35, 72);
    bib.lineTo(59, 72);
    bib.lineTo(61, 100);
    bib.lineTo(33, 100);
    bib.closeSubpath();
    Fill(p, bib, Lit(QRectF(33, 66, 28, 36), DenimLight, DenimDark), s);
    Limb(p, QPolygonF({QPointF(37.5, 73), QPointF(34, 58)}), 4.2, DenimLight, s);
    Limb(p, QPolygonF({QPointF(56.5, 73), QPointF(60, 58)}), 4.2, DenimDark.lighter(130), s);
    p.setPen(InkPen(s, 0.7));
    p.setBrush(YellowLight);
    p.drawEllipse(QPointF(37.5, 73.5), 1.7, 1.7);
    p.drawEllipse(QPointF(56.5, 73.5), 1.7, 1.7);
    if (s.Detail != TStyle::Tiny) {
        QPainterPath pocket;
        pocket.moveTo(41, 79);
        pocket.lineTo(53, 79);
        pocket.lineTo(53, 87);
        pocket.quadTo(47, 90, 41, 87);
        pocket.closeSubpath();
        p.setPen(InkPen(s, 0.7));
        p.setBrush(QColor(44, 90, 186));
        p.drawPath(pocket);
    }
    // collar
    QPainterPath collar;
    collar.moveTo(40, 56);
    collar.lineTo(47, 62);
    collar.lineTo(54, 56);
    collar.lineTo(51, 55);
    collar.lineTo(47, 58);
    collar.lineTo(43, 55);
    collar.closeSubpath();
    Fill(p, collar, ShirtLight, s);
}

void PaintPipe(QPainter& p, const TStyle& s)
{
    const QPointF from(44, 60), to(84, 46.5);
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const double r = 5.5;
    p.save();
    p.translate(from);
    p.rotate(std::atan2(d.y(), d.x()) * 180.0 / M_PI);
    QLinearGradient body(0, -r, 0, r);
    body.setColorAt(0.0, YellowDark.lighter(115));
    body.setColorAt(0.3, QColor(255, 246, 170));
    body.setColorAt(0.55, YellowLight);
    body.setColorAt(1.0, YellowDark);
    Fill(p, [&] {
        QPainterPath path;
        path.addRect(QRectF(0, -r, length, 2 * r));
        return path;
    }(), body, s);
    // a collar near the end
    QPainterPath collar;
    collar.addRoundedRect(QRectF(length - 9, -r - 1.3, 4.5, 2 * r + 2.6), 1, 1);
    Fill(p, collar, body, s);
    // the open end
    Fill(p, Ellipse(QPointF(length, 0), 2.6, r), YellowLight, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 10));
    p.drawEllipse(QPointF(length + 0.2, 0.3), 1.4, r - 1.8);
    p.restore();
}

void PaintHead(QPainter& p, const TStyle& s)
{
    const QPointF c(47, 38);
    // neck
    QPainterPath neck;
    neck.addRect(QRectF(42, 49, 10, 9));
    Fill(p, neck, SkinShade, s);
    // ears
    for (double x : {32.5, 61.5}) {
        Fill(p, Ellipse(QPointF(x, 40), 3.6, 4.6), Skin, s);
        if (s.Detail == TStyle::Full) {
            p.setPen(InkPen(s, 0.5));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(x - 1.6, 38, 3.2, 4), x < 47 ? 90 * 16 : -90 * 16, 180 * 16);
        }
    }
    QRadialGradient face(QPointF(42, 33), 22);
    face.setColorAt(0.0, Skin.lighter(106));
    face.setColorAt(0.65, Skin);
    face.setColorAt(1.0, SkinShade);
    Fill(p, Ellipse(c, 15, 16), face, s);

    // hair showing under the cap
    p.setPen(Qt::NoPen);
    p.setBrush(Hair);
    for (double x : {33.0, 61.0}) {
        QPainterPath tuft;
        const double dir = x < 47 ? 1 : -1;
        tuft.moveTo(x - dir * 0.5, 30);
        tuft.quadTo(x + dir * 3, 31, x + dir * 3.5, 37);
        tuft.quadTo(x + dir * 1, 35, x, 38);
        tuft.closeSubpath();
        p.drawPath(tuft);
    }

    // cheeks
    if (s.Detail != TStyle::Tiny) {
        for (double x : {37.5, 56.5}) {
            QRadialGradient cheek(QPointF(x, 46), 4.5);
            cheek.setColorAt(0, QColor(255, 120, 110, 120));
            cheek.setColorAt(1, QColor(255, 120, 110, 0));
            p.setBrush(cheek);
            p.drawEllipse(QPointF(x, 46), 4.5, 4.5);
        }
    }

    // eyes
    for (double x : {41.5, 52.5}) {
        if (s.Detail == TStyle::Tiny) {
            p.setPen(Qt::NoPen);
            p.setBrush(InkColour);
            p.drawEllipse(QPointF(x + 0.3, 39), 1.7, 2.1);
            continue;
        }
        Fill(p, Ellipse(QPointF(x, 38.8), 2.9, 3.4), QColor(255, 255, 255), s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 28, 24));
        p.drawEllipse(QPointF(x + 0.5, 39.6), 1.7, 2.0);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(x + 1.0, 38.8), 0.6, 0.6);
    }
    // eyebrows
    p.setPen(QPen(Hair.darker(120), s.Detail == TStyle::Tiny ? 2.0 : 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(38.5, 33.8, 6, 3), 20 * 16, 140 * 16);
    p.drawArc(QRectF(49.5, 33.8, 6, 3), 20 * 16, 140 * 16);

    // a broad smile under the moustache
    QPainterPath mouth;
    mouth.moveTo(41, 48.5);
    mouth.quadTo(47, 50, 53, 48.5);
    mouth.quadTo(47, 56.5, 41, 48.5);
    mouth.closeSubpath();
    Fill(p, mouth, QColor(150, 30, 40), s);
    if (s.Detail == TStyle::Full) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 130, 130));
        p.drawEllipse(QPointF(47, 52.3), 3.0, 1.3);
    }

    // nose
    QRadialGradient nose(QPointF(46, 42.5), 4.5);
    nose.setColorAt(0, QColor(255, 190, 160));
    nose.setColorAt(1, QColor(232, 140, 110));
    Fill(p, Ellipse(QPointF(47, 44), 3.6, 3.0), nose, s);

    // moustache
    QPainterPath moustache;
    moustache.moveTo(47, 46);
    moustache.cubicTo(44, 44.5, 40, 45, 38.5, 48.5);
    moustache.cubicTo(41, 47.5, 43, 49.5, 47, 48.3);
    moustache.cubicTo(51, 49.5, 53, 47.5, 55.5, 48.5);
    moustache.cubicTo(54, 45, 50, 44.5, 47, 46);
    moustache.closeSubpath();
    Fill(p, moustache, Hair, s);
}

void PaintCap(QPainter& p, const TStyle& s)
{
    QPainterPath crown;
    crown.moveTo(31, 32);
    crown.cubicTo(29, 11, 65, 11, 63, 32);
    crown.quadTo(47, 28, 31, 32);
    crown.closeSubpath();
    Fill(p, crown, Lit(crown.boundingRect(), CapLight, CapDark), s);
    if (s.Detail == TStyle::Full) {
        // panel seams
        p.setPen(QPen(CapDark.darker(130), 0.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath seams;
        seams.moveTo(47, 16.5);
        seams.quadTo(40, 20, 38, 30.5);
        seams.moveTo(47, 16.5);
        seams.quadTo(54, 20, 56, 30.5);
        p.drawPath(seams);
    }
    // button on top
    Fill(p, Ellipse(QPointF(47, 16.3), 2.0, 1.4), CapLight, s);
    // a water drop badge
    if (s.Detail != TStyle::Tiny) {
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
    // the peak, seen from the front
    QPainterPath peak;
    peak.moveTo(29, 31);
    peak.quadTo(47, 26, 65, 31);
    peak.quadTo(47, 38.5, 29, 31);
    peak.closeSubpath();
    QLinearGradient g(0, 27, 0, 36);
    g.setColorAt(0, CapDark.lighter(125));
    g.setColorAt(1, CapDark.darker(140));
    Fill(p, peak, g, s);
}

// A spanner from its ring end `from` to the middle of its open jaw `to`.
void PaintSpanner(QPainter& p, const TStyle& s, QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    p.save();
    p.translate(from);
    p.rotate(std::atan2(d.y(), d.x()) * 180.0 / M_PI);
    QPainterPath shaft;
    shaft.addRoundedRect(QRectF(0, -2.6, length, 5.2), 2, 2);
    QPainterPath jaw;
    jaw.addEllipse(QPointF(length, 0), 7.8, 7.8);
    QPainterPath slot;
    slot.addRect(QRectF(length - 0.5, -3.1, 10, 6.2));
    slot.addEllipse(QPointF(length - 0.5, 0), 3.1, 3.1);
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), 5.0, 5.0);
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 2.3, 2.3);
    QPainterPath spanner = shaft.united(jaw).united(ring).subtracted(slot).subtracted(hole);
    spanner.setFillRule(Qt::OddEvenFill);
    QLinearGradient steel(0, -8, 0, 8);
    steel.setColorAt(0.0, SteelLight);
    steel.setColorAt(0.45, QColor(196, 206, 218));
    steel.setColorAt(0.55, SteelDark.lighter(120));
    steel.setColorAt(1.0, SteelDark);
    Fill(p, spanner, steel, s);
    if (s.Detail == TStyle::Full) {
        // a shine along the shaft
        p.setPen(QPen(QColor(255, 255, 255, 200), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, -1.2), QPointF(length - 9, -1.2));
    }
    p.restore();
}

void PaintFist(QPainter& p, const TStyle& s, QPointF c)
{
    QRadialGradient g(c - QPointF(1.5, 1.5), 6);
    g.setColorAt(0, Skin);
    g.setColorAt(1, SkinShade);
    Fill(p, Ellipse(c, 4.6, 4.2), g, s);
    if (s.Detail == TStyle::Full) {
        p.setPen(InkPen(s, 0.5));
        for (int i = 0; i < 2; ++i) {
            const double y = c.y() - 1.2 + 2.0 * i;
            p.drawLine(QPointF(c.x() + 0.5, y), QPointF(c.x() + 3.5, y));
        }
    }
}

void PaintRaisedArm(QPainter& p, const TStyle& s)
{
    // upper arm in its sleeve, forearm up, the spanner held high
    Limb(p, QPolygonF({QPointF(23, 79), QPointF(15.5, 66)}), 7.0, Skin, s);
    Limb(p, QPolygonF({QPointF(32, 64), QPointF(22, 80)}), 7.5, Skin, s);
    QPainterPath sleeve;
    sleeve.moveTo(28, 60);
    sleeve.cubicTo(31, 58, 36, 60, 35, 64);
    sleeve.lineTo(29.5, 74);
    sleeve.lineTo(22.5, 70);
    sleeve.closeSubpath();
    Fill(p, sleeve, Lit(sleeve.boundingRect(), ShirtLight, ShirtDark), s);
    PaintSpanner(p, s, QPointF(17.5, 74), QPointF(12, 25));
    PaintFist(p, s, QPointF(15.3, 64));
}

void PaintPipeArm(QPainter& p, const TStyle& s)
{
    Limb(p, QPolygonF({QPointF(63, 64), QPointF(74, 79), QPointF(76.5, 58)}), 7.2, Skin, s);
    QPainterPath sleeve;
    sleeve.moveTo(66, 60);
    sleeve.cubicTo(63, 58, 58, 60, 59, 64);
    sleeve.lineTo(64.5, 74);
    sleeve.lineTo(71.5, 70);
    sleeve.closeSubpath();
    Fill(p, sleeve, Lit(sleeve.boundingRect(), ShirtLight, ShirtDark), s);
}

void PaintPipeHand(QPainter& p, const TStyle& s)
{
    // fingers wrapped over the pipe
    QPainterPath hand;
    hand.addRoundedRect(QRectF(72.5, 47.5, 8, 10), 3.5, 3.5);
    QRadialGradient g(QPointF(74, 50), 9);
    g.setColorAt(0, Skin);
    g.setColorAt(1, SkinShade);
    Fill(p, hand, g, s);
    if (s.Detail == TStyle::Full) {
        p.setPen(InkPen(s, 0.5));
        p.drawLine(QPointF(73.2, 51), QPointF(77, 50));
        p.drawLine(QPointF(73.2, 53.5), QPointF(77, 52.5));
    }
}

// The whole figure in its own units (93 x 179).
void PaintFigure(QPainter& p, const TStyle& s)
{
    PaintLegs(p, s);
    PaintBoot(p, s, false);
    PaintBoot(p, s, true);
    PaintPipeArm(p, s);
    PaintTorso(p, s);
    PaintPipe(p, s);
    PaintHead(p, s);
    PaintCap(p, s);
    PaintPipeHand(p, s);
    PaintRaisedArm(p, s);
}

// The part of the figure the icon shows, in figure units.
QRectF IconView(int size)
{
    if (size <= 16)
        return QRectF(8, 12, 60, 60);
    if (size <= 32)
        return QRectF(5, 11, 74, 74);
    return QRectF(3, 10, 87, 87);
}

TStyle IconStyle(int size)
{
    const QRectF view = IconView(size);
    const double unitsPerPixel = view.width() / size;
    TStyle s;
    s.Detail = size <= 16 ? TStyle::Tiny : size <= 32 ? TStyle::Simple : TStyle::Full;
    s.Ink = std::max(1.0, 0.9 * unitsPerPixel);
    if (size >= 128)
        s.Ink = 0.9;
    return s;
}

void PaintIcon(QPainter& p, int size)
{
    const QRectF view = IconView(size);
    p.scale(size / view.width(), size / view.height());
    p.translate(-view.topLeft());
    PaintFigure(p, IconStyle(size));
}

}  // namespace

QImage DrawZendrik()
{
    QImage image(ZendrikWidth, ZendrikHeight, QImage::Format_RGB32);
    image.fill(qRgb(0, 140, 157));
    const QImage shadow = RenderSmooth(image.size(), 4, [](QPainter& p) { PaintGroundShadow(p); });
    CompositeOver(image, shadow);
    const QImage figure = RenderSmooth(image.size(), 4, [](QPainter& p) { PaintFigure(p, TStyle{}); });
    CompositeOver(image, figure);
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
