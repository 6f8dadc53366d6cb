/*
 * Appends the header fields in a fixed order through two little-endian writers, then the pixels,
 * blue first.
 */
#include "dib.h"

#include <cstdint>

namespace {

void Put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

}  // namespace

QByteArray EncodeDib(const QImage& image)
{
    // The row loop reads pixels as QRgb, so other formats must become 32-bit first.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Rounds up to a multiple of 4: 50 pixels give 150 + 3 = 153, and clearing the low two bits
    // leaves 152.
    const int stride = (width * 3 + 3) & ~3;
    constexpr std::uint32_t PixelsPerMetre = 2834;  // 72 dots per inch

    QByteArray out;
    out.reserve(40 + stride * height);
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));  // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    // Padding counts here, so this must match what the loops below append.
    Put32(out, std::uint32_t(stride * height));
    Put32(out, PixelsPerMetre);
    Put32(out, PixelsPerMetre);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
        }
        // A width divisible by 4 needs no padding.
        for (int pad = width * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}
