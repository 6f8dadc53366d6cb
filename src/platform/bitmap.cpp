#include "platform/bitmap.h"

#include "platform/canvas.h"
#include "platform/resources.h"

#include <sys/mman.h>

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

namespace {

// Frame-sized pictures take their memory from the system with every page
// already in place: faulting in a megabyte and more page by page on first
// touch costs more than drawing the whole frame.
QImage NewPixels(int width, int height)
{
    constexpr qsizetype Prefaulted = 256 * 1024;
    const qsizetype bytes = qsizetype(width) * height * 4;
    if (bytes >= Prefaulted) {
        // The length of the mapping is kept in front of the pixels, so that
        // releasing the image can unmap it.
        constexpr size_t Header = 64;
        const size_t length = Header + size_t(bytes);
        void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory != MAP_FAILED) {
            *static_cast<size_t*>(memory) = length;
            const auto release = [](void* mapping) { munmap(mapping, *static_cast<size_t*>(mapping)); };
            return QImage(static_cast<uchar*>(memory) + Header, width, height, width * 4, QImage::Format_RGB32, release,
                          memory);
        }
    }
    return QImage(width, height, QImage::Format_RGB32);
}

}  // namespace

void TBitmap::SetSize(int width, int height, int scale)
{
    PixelScale = std::max(1, scale);
    Pixels = NewPixels(std::max(0, width) * PixelScale, std::max(0, height) * PixelScale);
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
