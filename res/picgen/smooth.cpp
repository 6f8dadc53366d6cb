/*
 * Drawings are rendered enlarged, averaged down to premultiplied pixels, and can then be laid over
 * an opaque picture. RenderSmooth paints through the callback and hands the big image to
 * BoxAverage. CompositeOver blends such a result into its base in place, so the order of calls
 * decides what lies on top.
 */
#include "smooth.h"

#include <QPainter>

#include <algorithm>

namespace {

// Each pixel of the result is the average of its factor x factor box in
// `big`, channel by channel, rounded to nearest.
QImage BoxAverage(const QImage& big, QSize size, int factor)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const int area = factor * factor;
    for (int y = 0; y < size.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy) {
                const auto* src = reinterpret_cast<const QRgb*>(big.constScanLine(y * factor + sy)) + x * factor;
                for (int sx = 0; sx < factor; ++sx) {
                    sum[0] += qRed(src[sx]);
                    sum[1] += qGreen(src[sx]);
                    sum[2] += qBlue(src[sx]);
                    sum[3] += qAlpha(src[sx]);
                }
            }
            // Premultiplied channels can be averaged independently, and no colour ends up above
            // its alpha. At factor 4, one opaque white pixel in a clear box gives (255 + 8) / 16 =
            // 16 in all four channels.
            dst[x] = qRgba((sum[0] + area / 2) / area, (sum[1] + area / 2) / area, (sum[2] + area / 2) / area,
                           (sum[3] + area / 2) / area);
        }
    }
    return out;
}

}  // namespace

QImage RenderSmooth(QSize size, int factor, const std::function<void(QPainter&)>& paint)
{
    QImage big(size * factor, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would otherwise leak into the average.
    big.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(factor, factor);
        paint(p);
    }
    return BoxAverage(big, size, factor);
}

// Both images need 32-bit pixels, since rows are accessed as QRgb; parts outside the base are
// clipped.
void CompositeOver(QImage& base, const QImage& over, QPoint at)
{
    for (int y = 0; y < over.height(); ++y) {
        const int by = y + at.y();
        if (by < 0 || by >= base.height())
            continue;
        const auto* src = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(base.scanLine(by));
        for (int x = 0; x < over.width(); ++x) {
            const int bx = x + at.x();
            if (bx < 0 || bx >= base.width())
                continue;
            const int a = qAlpha(src[x]);
            if (a == 0)
                continue;
            const int keep = 255 - a;
            // The source is already multiplied by alpha, so only the base is scaled: o = 128, keep
            // = 127, b = 255 gives 128 + 127 = 255.
            const auto mix = [&](int o, int b) { return std::min(255, o + (b * keep + 127) / 255); };
            dst[bx] = qRgb(mix(qRed(src[x]), qRed(dst[bx])), mix(qGreen(src[x]), qGreen(dst[bx])),
                           mix(qBlue(src[x]), qBlue(dst[bx])));
        }
    }
}
