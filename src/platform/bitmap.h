// A bitmap of 24-bit colour with an optional transparent key colour.
//
// The pixels live in an RGB32 QImage.  A bitmap has a whole-number scale:
// its logical size (the size every caller works with) times the scale is its
// size in pixels.  The pictures of the game have scale 1; the back buffer of
// the main window takes the scale of the screen, so that on a high-density
// screen it is drawn at the screen's full resolution.  The image carries the
// scale as its device pixel ratio.
#pragma once

#include "platform/types.h"

#include <QImage>
#include <QString>

#include <memory>

class TCanvas;

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, int scale = 1);
    explicit TBitmap(const QImage& pixels, int scale = 1);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Replaces the picture by the named picture of the program's resources;
    // throws EResNotFound when there is none of that name.
    void LoadFromResourceName(const QString& name);

    int Width() const { return Pixels.width() / PixelScale; }
    int Height() const { return Pixels.height() / PixelScale; }
    int Scale() const { return PixelScale; }

    // When Transparent is set, drawing the bitmap leaves the destination
    // unchanged wherever a pixel has exactly TransparentColor.
    bool Transparent = false;
    TColor TransparentColor = clWhite;

    TCanvas& Canvas();

    const QImage& Image() const { return Pixels; }
    QImage& Image() { return Pixels; }

    // The colour at logical point (x, y).
    TColor Pixel(int x, int y) const;

private:
    // Resizes to width x height logical pixels, filled black.
    void SetSize(int width, int height, int scale);

    QImage Pixels;
    int PixelScale = 1;
    std::unique_ptr<TCanvas> OwnCanvas;
};
