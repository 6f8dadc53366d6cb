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

// One copy of pixels: source pixels Sx0..Sx0+Sw, Sy0..Sy0+Sh of `Src` into
// destination pixels Dx0..Dx0+Dw, Dy0..Dy0+Dh of `Dst`, by the nearest
// pixel, optionally leaving the destination where the source has the key
// colour.  X0..X1, Y0..Y1 are the destination pixels inside `Dst`.
struct TBlit {
    QImage& Dst;
    int Dx0, Dy0, Dw, Dh;
    const QImage& Src;
    int Sx0, Sy0, Sw, Sh;
    int X0, X1, Y0, Y1;

    // Rows are found from the base addresses; asking the image for each
    // row would check for sharing every time.
    QRgb* DstRow(int y) const { return reinterpret_cast<QRgb*>(DstBits + DstStride * y); }
    const QRgb* SrcRow(int y) const { return reinterpret_cast<const QRgb*>(SrcBits + SrcStride * y); }
    uchar* DstBits = Dst.bits();
    qsizetype DstStride = Dst.bytesPerLine();
    const uchar* SrcBits = Src.constBits();
    qsizetype SrcStride = Src.bytesPerLine();
};

// Same size, opaque: straight row copies.
void CopyRows(const TBlit& b)
{
    for (int y = b.Y0; y < b.Y1; ++y) {
        const int sy = b.Sy0 + (y - b.Dy0);
        if (sy < 0 || sy >= b.Src.height())
            continue;
        const int sxStart = b.Sx0 + (b.X0 - b.Dx0);
        const int from = std::max(sxStart, 0), to = std::min(b.Sx0 + (b.X1 - b.Dx0), b.Src.width());
        if (to <= from)
            continue;
        std::memcpy(b.DstRow(y) + b.X0 + (from - sxStart), b.SrcRow(sy) + from, size_t(to - from) * sizeof(QRgb));
    }
}

// Same size with a key: one comparison a pixel.
void CopyKeyed(const TBlit& b, QRgb key)
{
    const int offset = b.Sx0 - b.Dx0;
    const int from = std::max(b.X0, b.Dx0 - b.Sx0), to = std::min(b.X1, b.Dx0 - b.Sx0 + b.Src.width());
    for (int y = b.Y0; y < b.Y1; ++y) {
        const int sy = b.Sy0 + (y - b.Dy0);
        if (sy < 0 || sy >= b.Src.height())
            continue;
        QRgb* d = b.DstRow(y);
        const QRgb* s = b.SrcRow(sy);
        // Written without a branch so that the loop vectorises.
        for (int x = from; x < to; ++x) {
            const QRgb p = s[x + offset] | 0xFF000000u;
            d[x] = p == key ? d[x] : p;
        }
    }
}

// Another size: the nearest pixel by centres, so that a whole-number
// enlargement repeats each pixel.
void StretchNearest(const TBlit& b, bool keyed, QRgb key)
{
    thread_local std::vector<int> columns;
    columns.resize(size_t(b.X1 - b.X0));
    for (int x = b.X0; x < b.X1; ++x)
        columns[size_t(x - b.X0)] = b.Sx0 + int((int64_t(2 * (x - b.Dx0) + 1) * b.Sw) / (2 * int64_t(b.Dw)));
    const int width = b.Src.width();
    for (int y = b.Y0; y < b.Y1; ++y) {
        const int sy = b.Sy0 + int((int64_t(2 * (y - b.Dy0) + 1) * b.Sh) / (2 * int64_t(b.Dh)));
        if (sy < 0 || sy >= b.Src.height())
            continue;
        QRgb* d = b.DstRow(y);
        const QRgb* s = b.SrcRow(sy);
        for (int x = b.X0; x < b.X1; ++x) {
            const int sx = columns[size_t(x - b.X0)];
            if (sx < 0 || sx >= width)
                continue;
            const QRgb p = s[sx] | 0xFF000000u;
            if (keyed && p == key)
                continue;
            d[x] = p;
        }
    }
}

// Copies (or draws with a key) source pixels sx0..sx0+sw, sy0..sy0+sh of
// `src` into destination pixels dx0..dx0+dw, dy0..dy0+dh of `dst`; the
// destination is clipped to `dst`.
void Blit(QImage& dst, int dx0, int dy0, int dw, int dh, const QImage& src, int sx0, int sy0, int sw, int sh,
          bool keyed, QRgb key)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const int x0 = std::max(dx0, 0), x1 = std::min(dx0 + dw, dst.width());
    const int y0 = std::max(dy0, 0), y1 = std::min(dy0 + dh, dst.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    const TBlit blit{dst, dx0, dy0, dw, dh, src, sx0, sy0, sw, sh, x0, x1, y0, y1};
    if (dw != sw || dh != sh)
        StretchNearest(blit, keyed, key);
    else if (keyed)
        CopyKeyed(blit, key);
    else
        CopyRows(blit);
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
    // Points at 96 pixels per inch, rounded to the nearest pixel: 11
    // points make 15 pixels.
    font.setPixelSize((Font.Size * 96 + 36) / 72);
    font.setBold(Font.Style & fsBold);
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
