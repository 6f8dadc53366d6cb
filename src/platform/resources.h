// Pictures compiled into the program as Qt resources and found by name.
//
// Each picture is stored as a device-independent bitmap: a 40-byte info
// header followed by uncompressed 24-bit rows, bottom-up, each padded to a
// multiple of 4 bytes.
#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture name that the program's resources do not hold.
class EResNotFound : public EKranolitError {
public:
    explicit EResNotFound(const QString& name);
};

// Stored picture data that is not a 24-bit uncompressed bitmap.
class EInvalidGraphic : public EKranolitError {
public:
    explicit EInvalidGraphic(const QString& what);
};

// The stored bytes of the named picture; throws EResNotFound.
QByteArray PictureResource(const QString& name);

// The stored text of a window, under :/forms/; throws EResNotFound.
QString FormText(const QString& name);

// Decodes a stored bitmap into an RGB32 image; throws EInvalidGraphic.
QImage DecodeDib(const QByteArray& data);

// The named picture, decoded on first use and shared afterwards (the image
// is copied on write, so callers may draw on their copy).
const QImage& LoadPicture(const QString& name);
