#include "platform/bitmap.h"

#include "platform/canvas.h"
#include "platform/resources.h"

#include <algorithm>

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, int scale)
{
    SetSize(width, height, scale);
}

TBitmap::TBitmap(const QImage& pixels, int scale)
    : Pixels(pixels.format() == QImage::Format_RGB32 ? pixels : pixels.convertToFormat(QImage::Format_RGB32))
    , PixelScale(std::max(1, scale))
{
    Pixels.setDevicePixelRatio(PixelScale);
}

TBitmap::~TBitmap() = default;

void TBitmap::LoadFromResourceName(const QString& name)
{
    Pixels = LoadPicture(name);
    PixelScale = 1;
}

void TBitmap::SetSize(int width, int height, int scale)
{
    PixelScale = std::max(1, scale);
    Pixels = QImage(std::max(0, width) * PixelScale, std::max(0, height) * PixelScale, QImage::Format_RGB32);
    Pixels.fill(ToPixel(clBlack));
    Pixels.setDevicePixelRatio(PixelScale);
}

TCanvas& TBitmap::Canvas()
{
    if (!OwnCanvas)
        OwnCanvas = std::make_unique<TCanvas>(*this);
    return *OwnCanvas;
}

TColor TBitmap::Pixel(int x, int y) const
{
    return FromPixel(Pixels.pixel(x * PixelScale, y * PixelScale));
}
