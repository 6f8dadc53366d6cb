// Drawing on a bitmap: rectangles, copies, pictures and text.  Coordinates
// are logical pixels of the target bitmap; rectangles exclude their right
// column and bottom row.
#pragma once

#include "platform/types.h"

#include <QString>

class TBitmap;

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1u };

struct TFont {
    QString Name = QStringLiteral("DejaVu Sans");
    int Size = 8;  // points, at 96 pixels per inch
    unsigned Style = 0;
    TColor Color = clBlack;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& target);

    TBrush Brush;
    TFont Font;

    TBitmap& Target() const { return Bitmap; }

    // Fills the rectangle with the brush colour (nothing with a clear brush).
    void FillRect(const TRect& rect);

    // Copies the source rectangle of another canvas into dest, stretching by
    // the nearest pixel when the sizes differ.  No key colour is honoured.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

    // Draws the bitmap with its top-left corner at (x, y), unscaled.
    void Draw(int x, int y, const TBitmap& bitmap);

    // Draws the whole bitmap into dest, scaled by the nearest pixel.  A
    // transparent bitmap leaves every destination pixel under its key colour
    // unchanged; nothing else is blended.
    void StretchDraw(const TRect& dest, const TBitmap& bitmap);

    // Draws one line of text with its top-left corner at (x, y), in Font.
    // A solid brush fills the text's box first; a clear brush leaves the
    // background as it is.
    void TextOut(int x, int y, const QString& text);

private:
    TBitmap& Bitmap;
};
