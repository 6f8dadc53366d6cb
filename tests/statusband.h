// The status band as it must look: the text in white, bold 11-point DejaVu
// Sans, its top-left corner at (97, 505), on the backdrop colour, the band's
// last row cut off by the client area's bottom edge.
#pragma once

#include "platform/bitmap.h"
#include "platform/canvas.h"

inline constexpr TRect StatusBandRect = Rect(97, 505, 797, 524);

inline QImage ReferenceStatusBand(const QString& text, int scale)
{
    TBitmap frame(800, 524, scale);
    TCanvas& canvas = frame.Canvas();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = RGBColor(0, 140, 157);
    canvas.FillRect(Rect(0, 0, 800, 524));
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Name = QStringLiteral("DejaVu Sans");
    canvas.Font.Size = 11;
    canvas.Font.Style = fsBold;
    canvas.Font.Color = clWhite;
    canvas.TextOut(StatusBandRect.Left, StatusBandRect.Top, text);
    return frame.Image().copy(StatusBandRect.Left * scale, StatusBandRect.Top * scale, StatusBandRect.Width() * scale,
                              StatusBandRect.Height() * scale);
}
