/*
 * Loads an element's bitmaps once, at construction, by resource names built from the element's
 * name, so that filling with water later only copies pixels.
 */
#include "main/cellpicture.h"

#include "platform/canvas.h"

namespace {

QString PictureName(const std::string& name)
{
    return QString::fromStdString(name);
}

}  // namespace

TCellPicture::TCellPicture(const TGridElement& element)
    : Image(std::make_unique<TBitmap>())
{
    if (element.GetBare()) {
        Image->LoadFromResourceName(PictureName(element.GetName()));
        Image->Transparent = true;
        Image->TransparentColor = clWhite;
        // WaterImage stays null here, which is how FillLine knows there is nothing to fill.
        return;
    }
    // Red pixels of the piece's picture leave the ground visible.
    Image->LoadFromResourceName(QStringLiteral("ELEMENT_EMPTY"));
    // This key applies when the finished cell is drawn; the piece's own, below, only while it is
    // merged onto the ground.
    Image->Transparent = true;
    Image->TransparentColor = clRed;
    {
        TBitmap piece;
        piece.LoadFromResourceName(PictureName(element.GetName()));
        piece.Transparent = true;
        piece.TransparentColor = clRed;
        Image->Canvas().Draw(0, 0, piece);
    }
    WaterImage = std::make_unique<TBitmap>();
    WaterImage->LoadFromResourceName(QStringLiteral("WATER_") + PictureName(element.GetName()));
}

void TCellPicture::FillLine(const TPixelRect& line)
{
    if (!WaterImage || line.IsEmpty())
        return;
    // One rectangle is both source and target, so the two pictures must line up pixel for pixel.
    const TRect rect = Rect(line.Left, line.Top, line.Right, line.Bottom);
    Image->Canvas().CopyRect(rect, WaterImage->Canvas(), rect);
}
