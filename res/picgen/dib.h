// Encoding of the game's picture format: a 40-byte info header followed by
// bottom-up 24-bit rows, each padded to a multiple of 4 bytes.
#pragma once

#include <QByteArray>
#include <QImage>

QByteArray EncodeDib(const QImage& image);
