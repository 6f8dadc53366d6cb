// What a board cell or a queue piece looks like: the cell as drawn, which
// receives the water line by line, and the piece full of water that the
// lines are copied from.
#pragma once

#include "game/gridelement.h"
#include "platform/bitmap.h"

#include <memory>

class TCellPicture {
public:
    // The element's dry picture: empty ground or an obstacle, keyed white;
    // or the piece drawn over the empty-ground picture, keyed red, with
    // its water picture beside it.
    explicit TCellPicture(const TGridElement& element);
    TCellPicture(const TCellPicture&) = delete;
    TCellPicture& operator=(const TCellPicture&) = delete;

    // The picture to draw for the cell.
    const TBitmap* GetImage() const { return Image.get(); }

    // Copies one line of the water picture into the cell's picture (nothing
    // for empty ground or an obstacle, which have none).
    void FillLine(const TPixelRect& line);

private:
    std::unique_ptr<TBitmap> Image;
    std::unique_ptr<TBitmap> WaterImage;
};
