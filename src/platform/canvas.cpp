#include "platform/canvas.h"

#include "platform/bitmap.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A rectangle in the pixels of an image, clipped to the image.
struct TSpan {
    int X0, Y0, X1, Y1;
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
};

TSpan PhysicalSpan(const TRect& r, const QImage& image, int scale)
{
    return TSpan{std::clamp(r.Left * scale, 0, image.width()), std::clamp(r.Top * scale, 0, image.height()),
                 std::clamp(r.Right * scale, 0, image.width()), std::clamp(r.Bottom * scale, 0, image.height())};
}

// Copies (or draws with a key) source pixels sx0..sx0+sw, sy0..sy0+sh of
// `src` into destination pixels dx0..dx0+dw, dy0..dy0+dh of `dst` by the
// nearest pixel; the destination is clipped to `dst`.
void Blit(QImage& dst, int dx0, int dy0, int dw, int dh, const QImage& src, int sx0, int sy0, int sw, int sh,
          bool keyed, QRgb key)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const int x0 = std::max(dx0, 0), x1 = std::min(dx0 + dw, dst.width());
    const int y0 = std::max(dy0, 0), y1 = std::min(dy0 + dh, dst.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    // Rows are found from the base addresses; asking the image for each row
    // would check for sharing every time.
    uchar* const dstBits = dst.bits();
    const qsizetype dstStride = dst.bytesPerLine();
    const uchar* const srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    const auto dstRow = [&](int y) { return reinterpret_cast<QRgb*>(dstBits + dstStride * y); };
    const auto srcRow = [&](int y) { return reinterpret_cast<const QRgb*>(srcBits + srcStride * y); };

    if (dw == sw && dh == sh && !keyed) {
        // Same size, opaque: straight row copies.
        for (int y = y0; y < y1; ++y) {
            const int sy = sy0 + (y - dy0);
            if (sy < 0 || sy >= src.height())
                continue;
            const int sxStart = sx0 + (x0 - dx0);
            const int from = std::max(sxStart, 0), to = std::min(sx0 + (x1 - dx0), src.width());
            if (to <= from)
                continue;
            auto* d = dstRow(y) + x0 + (from - sxStart);
            const auto* s = srcRow(sy) + from;
            std::memcpy(d, s, size_t(to - from) * sizeof(QRgb));
        }
        return;
    }

    if (dw == sw && dh == sh) {
        // Same size with a key: one comparison a pixel.
        for (int y = y0; y < y1; ++y) {
            const int sy = sy0 + (y - dy0);
            if (sy < 0 || sy >= src.height())
                continue;
            const int from = std::max(x0, dx0 - sx0), to = std::min(x1, dx0 - sx0 + src.width());
            auto* d = dstRow(y);
            const auto* s = srcRow(sy);
            const int offset = sx0 - dx0;
            // Written without a branch so that the loop vectorises.
            for (int x = from; x < to; ++x) {
                const QRgb p = s[x + offset] | 0xFF000000u;
                d[x] = p == key ? d[x] : p;
            }
        }
        return;
    }

    // Nearest pixel by centres: an integer enlargement repeats each pixel.
    thread_local std::vector<int> columns;
    columns.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = sx0 + int((int64_t(2 * (x - dx0) + 1) * sw) / (2 * int64_t(dw)));
    const int sw1 = src.width();
    for (int y = y0; y < y1; ++y) {
        const int sy = sy0 + int((int64_t(2 * (y - dy0) + 1) * sh) / (2 * int64_t(dh)));
        if (sy < 0 || sy >= src.height())
            continue;
        auto* d = dstRow(y);
        const auto* s = srcRow(sy);
        for (int x = x0; x < x1; ++x) {
            const int sx = columns[size_t(x - x0)];
            if (sx < 0 || sx >= sw1)
                continue;
            const QRgb p = s[sx] | 0xFF000000u;
            if (keyed && p == key)
                continue;
            d[x] = p;
        }
    }
}

}  // namespace

TCanvas::TCanvas(TBitmap& target)
    : Bitmap(target)
{
}

void TCanvas::FillRect(const TRect& rect)
{
    if (Brush.Style == TBrushStyle::bsClear)
        return;
    QImage& image = Bitmap.Image();
    const TSpan span = PhysicalSpan(rect, image, Bitmap.Scale());
    if (span.Empty())
        return;
    const QRgb pixel = ToPixel(Brush.Color);
    uchar* const bits = image.bits();
    for (int y = span.Y0; y < span.Y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + image.bytesPerLine() * y);
        std::fill(row + span.X0, row + span.X1, pixel);
    }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    const TBitmap& from = source.Target();
    const int ds = Bitmap.Scale(), ss = from.Scale();
    Blit(Bitmap.Image(), dest.Left * ds, dest.Top * ds, dest.Width() * ds, dest.Height() * ds, from.Image(),
         sourceRect.Left * ss, sourceRect.Top * ss, sourceRect.Width() * ss, sourceRect.Height() * ss, false, 0);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    StretchDraw(Rect(x, y, x + bitmap.Width(), y + bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap)
{
    const int ds = Bitmap.Scale();
    const QImage& src = bitmap.Image();
    Blit(Bitmap.Image(), dest.Left * ds, dest.Top * ds, dest.Width() * ds, dest.Height() * ds, src, 0, 0,
         src.width(), src.height(), bitmap.Transparent, ToPixel(bitmap.TransparentColor));
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    QFont font(Font.Name);
    // Points at 96 pixels per inch, rounded as the text metrics of the
    // original desktop round them (11 points make 15 pixels).
    font.setPixelSize((Font.Size * 96 + 36) / 72);
    font.setBold(Font.Style & fsBold);
    font.setItalic(Font.Style & fsItalic);
    font.setUnderline(Font.Style & fsUnderline);
    font.setStyleHint(QFont::SansSerif);

    const QFontMetrics metrics(font);
    // The image carries its scale as its device pixel ratio, so the painter
    // works in logical pixels and renders the glyphs at full resolution.
    QPainter painter(&Bitmap.Image());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (Brush.Style == TBrushStyle::bsSolid)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), QColor::fromRgb(ToPixel(Brush.Color)));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ToPixel(Font.Color)));
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}
