/*
 * Finds pictures and form texts by name among the Qt resources and turns pictures into RGB32
 * images. LoadPicture passes the bytes from PictureResource through DecodeDib and keeps the
 * result, so later calls for that name skip both steps. A name that cannot be opened or a bitmap
 * that cannot be decoded ends in an exception with Polish text.
 */
#include "platform/resources.h"

#include <QFile>
#include <QHash>

#include <cstdint>
#include <cstring>

namespace {

std::int32_t ReadInt32(const char* p)
{
    // Each byte goes through uint8_t first, since a signed char of 0x80 or more would spread its
    // sign over the higher bytes.
    std::uint32_t v = std::uint8_t(p[0]) | (std::uint32_t(std::uint8_t(p[1])) << 8) |
                      (std::uint32_t(std::uint8_t(p[2])) << 16) | (std::uint32_t(std::uint8_t(p[3])) << 24);
    return std::int32_t(v);
}

std::uint16_t ReadUInt16(const char* p)
{
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint16_t(std::uint8_t(p[1])) << 8));
}

}  // namespace

EResNotFound::EResNotFound(const QString& name)
    : EKranolitError(QStringLiteral("Nie znaleziono zasobu %1.").arg(name))
{
}

EInvalidGraphic::EInvalidGraphic(const QString& what)
    : EKranolitError(what)
{
}

QByteArray PictureResource(const QString& name)
{
    QFile file(QStringLiteral(":/pictures/") + name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
        throw EResNotFound(name);
    return file.readAll();
}

QString FormText(const QString& name)
{
    QFile file(QStringLiteral(":/forms/") + name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
        throw EResNotFound(name);
    return QString::fromUtf8(file.readAll());
}

QImage DecodeDib(const QByteArray& data)
{
    constexpr int HeaderSize = 40;
    if (data.size() < HeaderSize || ReadInt32(data.constData()) != HeaderSize)
        throw EInvalidGraphic(QStringLiteral("Nieprawidłowy nagłówek mapy bitowej."));
    const char* h = data.constData();
    const std::int32_t width = ReadInt32(h + 4);
    const std::int32_t rawHeight = ReadInt32(h + 8);
    const std::uint16_t planes = ReadUInt16(h + 12);
    const std::uint16_t bits = ReadUInt16(h + 14);
    const std::int32_t compression = ReadInt32(h + 16);
    const std::int32_t colours = ReadInt32(h + 32);
    if (planes != 1 || bits != 24 || compression != 0 || colours != 0)
        throw EInvalidGraphic(QStringLiteral("Obsługiwane są tylko nieskompresowane 24-bitowe mapy bitowe."));
    // These bounds also keep the negation of rawHeight and the size sums below from overflowing.
    if (width <= 0 || width > 16384 || rawHeight == 0 || rawHeight < -16384 || rawHeight > 16384)
        throw EInvalidGraphic(QStringLiteral("Nieprawidłowe wymiary mapy bitowej."));

    const bool bottomUp = rawHeight > 0;
    const int height = bottomUp ? rawHeight : -rawHeight;
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked to 16.
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (data.size() < HeaderSize + stride * height)
        throw EInvalidGraphic(QStringLiteral("Dane mapy bitowej są niepełne."));

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up bitmap of height 10, image row 0 comes from stored row 9.
        const int storedRow = bottomUp ? height - 1 - y : y;
        const auto* src = reinterpret_cast<const std::uint8_t*>(h + HeaderSize + stride * storedRow);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Stored pixels run blue, green, red.
        for (int x = 0; x < width; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

const QImage& LoadPicture(const QString& name)
{
    static QHash<QString, QImage> decoded;
    auto it = decoded.find(name);
    // When decoding throws, nothing is inserted, so the next call tries again.
    if (it == decoded.end())
        it = decoded.insert(name, DecodeDib(PictureResource(name)));
    // A later insertion may move the entries, so copy the image rather than keep the reference.
    return it.value();
}
