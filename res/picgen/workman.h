// Zendrik, the plumber of the game, drawn as vector shapes so that the
// same drawing serves the full-length picture and the program icon at any
// size.
#pragma once

#include <QImage>
#include <QString>

constexpr int ZendrikWidth = 93;
constexpr int ZendrikHeight = 179;

// The full-length figure on the game's backdrop colour.
QImage DrawZendrik();

// The head-and-shoulders icon, size x size, on a transparent background.
QImage DrawIcon(int size);

// The icon as scalable vector graphics; false when the file cannot be written.
bool WriteIconSvg(const QString& path);
