// What a cell looks like: the dry picture of each kind of element with its
// key colour, and the water copied into it line by line.
#include "main/cellpicture.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int ChangedPixels(const QImage& a, const QImage& b)
{
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

QImage Picture(const char* name)
{
    return LoadPicture(QString::fromLatin1(name));
}

}  // namespace

TEST(CellPicture, EachKindWithItsKeyColour)
{
    const TCellPicture empty(*NewEmptyCell());
    EXPECT_EQ(empty.GetImage()->Image(), Picture("ELEMENT_EMPTY"));
    EXPECT_TRUE(empty.GetImage()->Transparent);
    EXPECT_EQ(empty.GetImage()->TransparentColor, clWhite);
    const TCellPicture block(*NewObstacle());
    EXPECT_EQ(block.GetImage()->Image(), Picture("ELEMENT_BLOCK"));
    EXPECT_EQ(block.GetImage()->TransparentColor, clWhite);
    for (const char* name : {"ELEMENT_LEFT_RIGHT", "ELEMENT_CROSS", "START_BOTTOM", "END_LEFT"}) {
        const TCellPicture piece{TGridElement(name)};
        // The piece covers the ground it was drawn on completely.
        EXPECT_EQ(piece.GetImage()->Image(), Picture(name)) << name;
        EXPECT_TRUE(piece.GetImage()->Transparent);
        EXPECT_EQ(piece.GetImage()->TransparentColor, clRed);
    }
}

TEST(CellPicture, WaterLinesComeFromTheWaterPicture)
{
    // Every line the element fills is copied, and nothing else: a straight
    // piece or a bend changes 600 channel pixels, a cross twice 1056, the
    // stub of a source or a drain 7 by 12.
    struct Case {
        const char* Name;
        std::vector<TDir> Passes;
        int Changed;
    };
    const Case cases[] = {
        {"ELEMENT_TOP_LEFT", {DirRight}, 600},         {"ELEMENT_RIGHT_BOTTOM", {DirUp}, 600},
        {"ELEMENT_LEFT_RIGHT", {DirLeft}, 600},        {"ELEMENT_CROSS", {DirRight, DirDown}, 1056},
        {"START_RIGHT", {DirRight}, 84},               {"START_BOTTOM", {DirDown}, 84},
        {"END_LEFT", {DirRight}, 84},                  {"END_TOP", {DirDown}, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridElement element(c.Name);
        TCellPicture picture(element);
        const QImage dry = picture.GetImage()->Image();
        for (const TDir code : c.Passes) {
            do
                picture.FillLine(element.FillStep(code));
            while (!element.IsFull());
        }
        EXPECT_EQ(ChangedPixels(picture.GetImage()->Image(), dry), c.Changed);
        if (c.Changed != 84) {
            EXPECT_EQ(picture.GetImage()->Image(), Picture((std::string("WATER_") + c.Name).c_str()));
        }
    }
}

TEST(CellPicture, PlainCellsTakeNoWater)
{
    TCellPicture ground(*NewEmptyCell());
    ground.FillLine({0, 19, 1, 31});
    EXPECT_EQ(ground.GetImage()->Image(), Picture("ELEMENT_EMPTY"));
}
