// The pictures as the game loads them from its resources: storage format,
// the see-through colours, pipe geometry, the water versions, the fills of
// the discs and of the obstacle's face, and the icons.
#include "platform/resources.h"

#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// CellNames and WaterCases both build on this list, so a name added here needs a second picture
// under the same name with WATER_ in front, and both must be 50 by 50.
const QStringList PipeNames = {"ELEMENT_TOP_LEFT",    "ELEMENT_TOP_RIGHT",    "ELEMENT_TOP_BOTTOM", "ELEMENT_LEFT_RIGHT",
                               "ELEMENT_LEFT_BOTTOM", "ELEMENT_RIGHT_BOTTOM", "ELEMENT_CROSS"};
// The ending of a name picks its stub in StubChannel, and the beginning, START or END, picks the
// sign's square and the disc's colours further down, so both parts carry meaning.
const QStringList EndpointNames = {"START_LEFT", "START_TOP", "START_RIGHT", "START_BOTTOM",
                                   "END_LEFT",   "END_TOP",   "END_RIGHT",   "END_BOTTOM"};

// Two plain cells without a water version, then a dry and a WATER_ name for each of the 7 pipes
// and 8 endpoints: 2 + 15 * 2 = 32 names.
QStringList CellNames()
{
    QStringList names = {"ELEMENT_EMPTY", "ELEMENT_BLOCK"};
    for (const QString& n : PipeNames + EndpointNames)
        names << n << "WATER_" + n;
    return names;
}

// Copying the bytes avoids a misaligned read through a cast pointer. The value comes out in the
// machine's own byte order, which matches the bitmap header on little-endian machines. The caller
// must make sure that four bytes exist at that offset.
std::int32_t Int32At(const QByteArray& d, int at)
{
    std::int32_t v;
    std::memcpy(&v, d.constData() + at, 4);
    return v;
}

std::int16_t Int16At(const QByteArray& d, int at)
{
    std::int16_t v;
    std::memcpy(&v, d.constData() + at, 2);
    return v;
}

// The mask drops the alpha byte, so the result compares equal to colours made by Rgb below. The
// point must lie inside the picture. LoadPicture is called anew for each pixel asked for, so loops
// over whole pictures elsewhere keep the image instead.
QRgb At(const QString& name, int x, int y) { return LoadPicture(name).pixel(x, y) & 0xffffff; }

// Unlike qRgb, this leaves the top byte zero. A raw QImage pixel must therefore be masked with
// 0xffffff before it is compared with any of these constants.
constexpr QRgb Rgb(int r, int g, int b) { return QRgb((r << 16) | (g << 8) | b); }

// Indexed by shade level, from 0 at the wall to 5 in the middle of the run. Water below has the
// same order, so one level from Across serves for both tables.
constexpr std::array<QRgb, 6> Dry = {Rgb(255, 109, 0), Rgb(255, 128, 0), Rgb(255, 155, 0),
                                     Rgb(255, 187, 0), Rgb(255, 221, 0), Rgb(255, 248, 0)};
constexpr std::array<QRgb, 6> Water = {Rgb(0, 164, 232), Rgb(0, 176, 235), Rgb(0, 193, 239),
                                       Rgb(0, 213, 244), Rgb(0, 234, 250), Rgb(0, 251, 254)};
// Runs from the darkest tone, next to the pipe's wall, to one that nearly equals Ground. The order
// matters, because AreaCases uses the index as the distance from the pipe.
constexpr std::array<QRgb, 8> Shadow = {Rgb(167, 139, 101), Rgb(172, 144, 104), Rgb(181, 151, 109),
                                        Rgb(193, 161, 116), Rgb(206, 172, 125), Rgb(218, 182, 132),
                                        Rgb(227, 189, 137), Rgb(232, 194, 140)};
constexpr QRgb Black = Rgb(0, 0, 0);
// The ground of the cells with something on them. ELEMENT_EMPTY is a shade different, (236, 196,
// 144), and AreaCases spells that out instead of using this constant.
constexpr QRgb Ground = Rgb(235, 196, 142);
constexpr QRgb Backdrop = Rgb(0, 140, 157);

// Shade level of the n-th pixel across a run (0 and 11 touch the walls).
constexpr std::array<int, 12> Across = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0};

// The stub between a source's or drain's disc and the edge of its opening.
QRect StubChannel(const QString& name)
{
    // Only the ending is looked at, so a WATER_ name gives the same stub as its dry one. The stub
    // is 7 pixels deep and 12 wide, and a name with none of the three tested endings is taken as a
    // bottom one.
    if (name.endsWith("_LEFT"))
        return QRect(0, 19, 7, 12);
    if (name.endsWith("_RIGHT"))
        return QRect(43, 19, 7, 12);
    if (name.endsWith("_TOP"))
        return QRect(19, 0, 12, 7);
    return QRect(19, 43, 12, 7);
}

// ---- Storage ------------------------------------------------------------

struct TSizeCase {
    QString Name;
    // Bytes is the size of the whole resource, header and row padding included.
    int Width, Height, Bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be shown as raw bytes instead of the picture's name.
void PrintTo(const TSizeCase& c, std::ostream* os) { *os << c.Name.toStdString(); }

class PictureStorage : public testing::TestWithParam<TSizeCase> {};

// The size is asserted before anything else, so the header reads that follow stay inside the data.
// The resource begins directly with the 40-byte info header; no bitmap file header comes before
// it.
TEST_P(PictureStorage, IsA24BitBottomUpBitmapWithExactHeader)
{
    const TSizeCase& c = GetParam();
    const QByteArray data = PictureResource(c.Name);
    ASSERT_EQ(data.size(), c.Bytes);
    // Bitmap rows are padded to a multiple of four bytes: 50 pixels take 150 bytes and become 152,
    // 93 pixels take 279 and become 280.
    const int stride = (c.Width * 3 + 3) & ~3;
    EXPECT_EQ(Int32At(data, 0), 40);
    EXPECT_EQ(Int32At(data, 4), c.Width);
    // The sign matters as well as the size: a positive height means that the rows are stored from
    // the bottom up, a negative one would mean top down.
    EXPECT_EQ(Int32At(data, 8), c.Height);
    EXPECT_EQ(Int16At(data, 12), 1);
    EXPECT_EQ(Int16At(data, 14), 24);
    // Zero in the compression field means plain, uncompressed pixels, which is why the image size
    // checked next is simply stride times height.
    EXPECT_EQ(Int32At(data, 16), 0);
    EXPECT_EQ(Int32At(data, 20), stride * c.Height);
    EXPECT_EQ(Int32At(data, 24), 2834);
    EXPECT_EQ(Int32At(data, 28), 2834);
    EXPECT_EQ(Int32At(data, 32), 0);
    EXPECT_EQ(Int32At(data, 36), 0);
    const QImage image = LoadPicture(c.Name);
    EXPECT_EQ(image.size(), QSize(c.Width, c.Height));
}

std::vector<TSizeCase> SizeCases()
{
    std::vector<TSizeCase> cases;
    // 7640 is the header's 40 bytes plus 50 rows of 152.
    for (const QString& n : CellNames())
        cases.push_back({n, 50, 50, 7640});
    // 50160 is the header's 40 bytes plus 179 rows of 280.
    cases.push_back({"ZENDRIK", 93, 179, 50160});
    return cases;
}

// The picture's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must not occur twice in the list.
INSTANTIATE_TEST_SUITE_P(All, PictureStorage, testing::ValuesIn(SizeCases()),
                         [](const auto& info) { return info.param.Name.toStdString(); });

// ---- See-through colours -------------------------------------------------

class KeyColour : public testing::TestWithParam<QString> {};

TEST_P(KeyColour, NeverAppearsSoEveryPieceIsOpaque)
{
    const QString name = GetParam();
    // The two plain cells are checked against white and all the others, water versions included,
    // against pure red. White can't be ruled out for the endpoints, whose signs are drawn in it.
    const bool plain = name == "ELEMENT_EMPTY" || name == "ELEMENT_BLOCK";
    const QRgb key = plain ? Rgb(255, 255, 255) : Rgb(255, 0, 0);
    const QImage image = LoadPicture(name);
    // Counting to the end instead of stopping at the first hit lets a failure tell how many pixels
    // have the key colour.
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found += (image.pixel(x, y) & 0xffffff) == key;
    EXPECT_EQ(found, 0);
}

INSTANTIATE_TEST_SUITE_P(All, KeyColour, testing::ValuesIn(CellNames()),
                         [](const auto& info) { return info.param.toStdString(); });

// ---- Water versions -------------------------------------------------------

struct TWaterCase {
    QString Name;
    int Changed;  // channel pixels; 84 for the stub of a source or drain
};

void PrintTo(const TWaterCase& c, std::ostream* os) { *os << c.Name.toStdString(); }

class WaterVersion : public testing::TestWithParam<TWaterCase> {};

// Pipes and endpoints are held to different rules. For an endpoint the place of each changed pixel
// is checked, for a pipe its colours before and after; the total count then catches channel pixels
// that stayed dry.
TEST_P(WaterVersion, DiffersFromTheDryPieceExactlyInTheChannel)
{
    const TWaterCase& c = GetParam();
    const QImage dry = LoadPicture(c.Name);
    const QImage wet = LoadPicture("WATER_" + c.Name);
    const bool endpoint = EndpointNames.contains(c.Name);
    int changed = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const QRgb d = dry.pixel(x, y) & 0xffffff, w = wet.pixel(x, y) & 0xffffff;
            if (d == w)
                continue;
            ++changed;
            if (endpoint) {
                EXPECT_TRUE(StubChannel(c.Name).contains(x, y)) << x << "," << y;
            } else {
                EXPECT_NE(std::find(Dry.begin(), Dry.end(), d), Dry.end()) << x << "," << y;
                EXPECT_NE(std::find(Water.begin(), Water.end(), w), Water.end()) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(changed, c.Changed);
}

std::vector<TWaterCase> WaterCases()
{
    std::vector<TWaterCase> cases;
    // A straight run is 12 * 50 = 600 pixels. A bend has two arms of 19 * 12 and a centre of 12 *
    // 12, again 600. The cross is two runs sharing one centre: 600 + 600 - 144 = 1056.
    for (const QString& n : PipeNames)
        cases.push_back({n, n == "ELEMENT_CROSS" ? 1056 : 600});
    for (const QString& n : EndpointNames)
        cases.push_back({n, 7 * 12});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(All, WaterVersion, testing::ValuesIn(WaterCases()),
                         [](const auto& info) { return info.param.Name.toStdString(); });

// ---- Geometry -------------------------------------------------------------

struct TAreaCase {
    const char* What;
    QString Name;
    QRect Area;
    QRgb Colour;
};

void PrintTo(const TAreaCase& c, std::ostream* os) { *os << c.Name.toStdString() << ": " << c.What; }

class PictureArea : public testing::TestWithParam<TAreaCase> {};

// The assertion ends the case at its first wrong pixel, so a misplaced area gives one message and
// not hundreds. The loops include right() and bottom(), which in QRect are the last column and row
// inside the area.
TEST_P(PictureArea, HasItsColour)
{
    const TAreaCase& c = GetParam();
    for (int y = c.Area.top(); y <= c.Area.bottom(); ++y)
        for (int x = c.Area.left(); x <= c.Area.right(); ++x)
            ASSERT_EQ(At(c.Name, x, y), c.Colour) << c.What << " at " << x << "," << y;
}

std::vector<TAreaCase> AreaCases()
{
    // A QRect made from two points includes both of them: (0, 16) to (33, 18) is 34 pixels wide
    // and 3 high, the thickness of a pipe's wall.
    std::vector<TAreaCase> cases = {
        {"outer wall, top", "ELEMENT_LEFT_BOTTOM", QRect(QPoint(0, 16), QPoint(33, 18)), Black},
        {"outer wall, right", "ELEMENT_LEFT_BOTTOM", QRect(QPoint(31, 16), QPoint(33, 49)), Black},
        {"inner wall, left run", "ELEMENT_LEFT_BOTTOM", QRect(QPoint(0, 31), QPoint(18, 33)), Black},
        {"inner wall, bottom run", "ELEMENT_LEFT_BOTTOM", QRect(QPoint(16, 31), QPoint(18, 49)), Black},
        {"wall block of the crossing", "ELEMENT_CROSS", QRect(QPoint(31, 31), QPoint(33, 33)), Black},
        {"wall block of the crossing", "ELEMENT_CROSS", QRect(QPoint(16, 0), QPoint(18, 18)), Black},
        {"frame, top", "ELEMENT_TOP_BOTTOM", QRect(QPoint(0, 0), QPoint(18, 0)), Black},
        {"frame, bottom", "ELEMENT_LEFT_RIGHT", QRect(QPoint(0, 49), QPoint(49, 49)), Black},
        {"frame, left", "ELEMENT_EMPTY", QRect(QPoint(0, 0), QPoint(0, 49)), Black},
        {"frame, right", "ELEMENT_BLOCK", QRect(QPoint(49, 0), QPoint(49, 49)), Black},
        {"frame, left", "START_RIGHT", QRect(QPoint(0, 0), QPoint(0, 49)), Black},
        {"frame beside the stub", "END_TOP", QRect(QPoint(0, 0), QPoint(18, 0)), Black},
        {"empty ground", "ELEMENT_EMPTY", QRect(QPoint(1, 1), QPoint(48, 48)), Rgb(236, 196, 144)},
        {"ground round the plate, no shadow", "ELEMENT_BLOCK", QRect(QPoint(1, 1), QPoint(3, 48)), Ground},
        {"ground round the plate, no shadow", "ELEMENT_BLOCK", QRect(QPoint(46, 1), QPoint(48, 48)), Ground},
        {"ground round the plate, no shadow", "ELEMENT_BLOCK", QRect(QPoint(1, 46), QPoint(48, 48)), Ground},
        {"ground above a pipe", "ELEMENT_LEFT_RIGHT", QRect(QPoint(1, 1), QPoint(48, 15)), Ground},
        {"ground beyond the shadow", "ELEMENT_LEFT_RIGHT", QRect(QPoint(1, 42), QPoint(48, 48)), Ground},
        {"lit strip left of a vertical run", "ELEMENT_TOP_BOTTOM", QRect(QPoint(15, 1), QPoint(15, 48)), Shadow[7]},
        {"ground left of a vertical run", "ELEMENT_TOP_BOTTOM", QRect(QPoint(1, 1), QPoint(14, 48)), Ground},
        {"ground beyond the shadow", "ELEMENT_TOP_BOTTOM", QRect(QPoint(41, 1), QPoint(48, 48)), Ground},
        {"stub wall", "START_TOP", QRect(QPoint(16, 0), QPoint(18, 6)), Black},
        {"stub wall", "WATER_END_LEFT", QRect(QPoint(0, 31), QPoint(6, 33)), Black},
    };
    // shades across a run, and shadows beside it, row by row
    for (int i = 0; i < 12; ++i) {
        const int level = Across[std::size_t(i)];
        cases.push_back({"shade across", "ELEMENT_LEFT_RIGHT", QRect(QPoint(1, 19 + i), QPoint(48, 19 + i)), Dry[level]});
        cases.push_back(
            {"shade across", "WATER_ELEMENT_TOP_BOTTOM", QRect(QPoint(19 + i, 1), QPoint(19 + i, 48)), Water[level]});
        cases.push_back({"shade across", "ELEMENT_LEFT_BOTTOM", QRect(QPoint(19 + i, 31), QPoint(19 + i, 49)), Dry[level]});
        cases.push_back({"shade across", "START_LEFT", QRect(QPoint(0, 19 + i), QPoint(6, 19 + i)), Dry[level]});
        cases.push_back({"shade across", "WATER_END_TOP", QRect(QPoint(19 + i, 0), QPoint(19 + i, 6)), Water[level]});
    }
    // The lower wall ends at row 33, so the shadow takes rows 34 to 41 and plain ground starts at
    // 42, where the area listed above begins.
    for (int i = 0; i < 8; ++i)
        cases.push_back({"shadow below", "ELEMENT_LEFT_RIGHT", QRect(QPoint(1, 34 + i), QPoint(48, 34 + i)), Shadow[i]});
    // Beside a vertical run the shadow sits one pixel closer: level 0 would fall on column 33, the
    // last one of a right-hand wall. So column 34 has Shadow[1], column 40 has Shadow[7], and
    // ground starts at 41.
    for (int i = 1; i < 8; ++i)
        cases.push_back({"shadow beside", "ELEMENT_TOP_BOTTOM", QRect(QPoint(33 + i, 1), QPoint(33 + i, 48)), Shadow[i]});
    return cases;
}

// These tests are numbered instead of named, because a picture and even its description occur in
// several cases, and GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(All, PictureArea, testing::ValuesIn(AreaCases()));

struct TPixelCase {
    QString Name;
    int X, Y;
    QRgb Colour;
};

void PrintTo(const TPixelCase& c, std::ostream* os) { *os << c.Name.toStdString() << " " << c.X << "," << c.Y; }

class ChannelPixel : public testing::TestWithParam<TPixelCase> {};

TEST_P(ChannelPixel, HasTheShadeOfItsRun)
{
    const TPixelCase& c = GetParam();
    EXPECT_EQ(At(c.Name, c.X, c.Y), c.Colour) << c.X << "," << c.Y;
}

// With 19 subtracted, a coordinate indexes Across. In the cross, (22, 27) gives levels 3 and 3,
// and (30, 21) gives 0 and 2, so 2 wins. In a bend, the smaller distance from the two outer walls
// is the index: in ELEMENT_LEFT_BOTTOM, (25, 20) is 5 from the right and 1 from the top, hence
// level 1. Coordinates are part of the test name, so a pixel may be listed only once per picture.
INSTANTIATE_TEST_SUITE_P(
    All, ChannelPixel,
    testing::Values(
        // the crossing's centre takes the higher of the two levels
        TPixelCase{"ELEMENT_CROSS", 19, 19, Dry[0]}, TPixelCase{"ELEMENT_CROSS", 24, 19, Dry[5]},
        TPixelCase{"ELEMENT_CROSS", 20, 24, Dry[5]}, TPixelCase{"ELEMENT_CROSS", 22, 27, Dry[3]},
        TPixelCase{"ELEMENT_CROSS", 30, 21, Dry[2]}, TPixelCase{"WATER_ELEMENT_CROSS", 29, 20, Water[1]},
        TPixelCase{"WATER_ELEMENT_CROSS", 26, 30, Water[4]},
        // a bend's centre is mitred along the diagonal from the outer corner
        TPixelCase{"ELEMENT_LEFT_BOTTOM", 19, 19, Dry[0]}, TPixelCase{"ELEMENT_LEFT_BOTTOM", 30, 30, Dry[0]},
        TPixelCase{"ELEMENT_LEFT_BOTTOM", 30, 19, Dry[0]}, TPixelCase{"ELEMENT_LEFT_BOTTOM", 25, 20, Dry[1]},
        TPixelCase{"ELEMENT_LEFT_BOTTOM", 29, 24, Dry[1]}, TPixelCase{"ELEMENT_LEFT_BOTTOM", 19, 30, Dry[0]},
        TPixelCase{"ELEMENT_TOP_RIGHT", 19, 19, Dry[0]}, TPixelCase{"ELEMENT_TOP_RIGHT", 21, 27, Dry[2]},
        TPixelCase{"ELEMENT_TOP_RIGHT", 26, 29, Dry[1]}, TPixelCase{"WATER_ELEMENT_TOP_LEFT", 30, 22, Water[0]},
        TPixelCase{"WATER_ELEMENT_TOP_LEFT", 22, 29, Water[1]}, TPixelCase{"ELEMENT_RIGHT_BOTTOM", 28, 28, Dry[2]},
        // channel pixels at the edge interrupt the frame
        TPixelCase{"ELEMENT_TOP_LEFT", 24, 0, Dry[5]}, TPixelCase{"ELEMENT_TOP_LEFT", 0, 19, Dry[0]},
        TPixelCase{"START_LEFT", 0, 25, Dry[5]}, TPixelCase{"WATER_END_TOP", 25, 0, Water[5]}),
    [](const auto& info) { return info.param.Name.toStdString() + "_" + std::to_string(info.param.X) + "_" +
                                  std::to_string(info.param.Y); });

// A plain sum from 0 to 765 without weights for the eye, good enough for telling which of two
// pixels is darker.
int Brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

TEST(EndpointStub, OnTheRightOrBottomLiesInTheDiscsShadow)
{
    for (const char* kind : {"START_", "END_", "WATER_START_", "WATER_END_"}) {
        const QString k = kind;
        // Counts inwards from the cell's edge, so the opposite stubs are compared as mirror
        // images: at 0, column 49 of the right one against column 0 of the left one. Each pixel
        // must be strictly darker, not just the average.
        for (int along = 0; along < 7; ++along) {
            for (int across = 19; across <= 30; ++across) {
                EXPECT_LT(Brightness(At(k + "RIGHT", 49 - along, across)), Brightness(At(k + "LEFT", along, across)));
                EXPECT_LT(Brightness(At(k + "BOTTOM", across, 49 - along)), Brightness(At(k + "TOP", across, along)));
            }
        }
    }
}

TEST(EndpointSign, StaysInsideItsSquareOnTheDisc)
{
    for (const QString& name : EndpointNames) {
        const QRect allowed = name.startsWith("START") ? QRect(QPoint(17, 17), QPoint(32, 32))
                                                       : QRect(QPoint(16, 16), QPoint(33, 33));
        int white = 0;
        for (int y = 1; y < 49; ++y) {
            for (int x = 1; x < 49; ++x) {
                const QRgb c = At(name, x, y);
                // The disc's fill can't be mistaken for the sign: the sources' gradient has no red
                // and the drains' has no blue, so neither comes near 250 in all three channels.
                if (qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250) {
                    ++white;
                    EXPECT_TRUE(allowed.contains(x, y)) << name.toStdString() << " " << x << "," << y;
                }
            }
        }
        // Without this lower bound a picture with no sign at all would pass, since the check above
        // looks only at white pixels that exist.
        EXPECT_GT(white, 40) << name.toStdString();
    }
}

// ---- Fills ----------------------------------------------------------------

// The colour a linear gradient from `from` (t = 0) to `to` (t = 1) has at t.
QRgb Mix(QRgb from, QRgb to, double t)
{
    // Each channel is rounded to the nearest whole number by itself. t is not clamped, so callers
    // have to keep it between 0 and 1.
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return Rgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

// The largest difference of the three channels, not their sum: a colour off by 3 in all of them is
// at distance 3 and still within FillTolerance, one off by 4 in a single channel is not.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

std::string Describe(QRgb c)
{
    return "(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) + ")";
}

// Compares each point of `name` with the colour `expected` gives it, allowing
// `tolerance` per channel for rounding; returns the points that differ more
// (the first few of them spelt out), empty when all agree.
std::string Mismatches(const QString& name, const std::vector<QPoint>& points,
                       const std::function<QRgb(QPoint)>& expected, int tolerance)
{
    std::string report;
    int count = 0;
    for (const QPoint& pt : points) {
        const QRgb have = At(name, pt.x(), pt.y()), want = expected(pt);
        if (ChannelDistance(have, want) <= tolerance)
            continue;
        // Each mismatch is counted, but only the first five are written out, so the total stays
        // right while the message stays short.
        if (++count <= 5)
            report += " (" + std::to_string(pt.x()) + "," + std::to_string(pt.y()) + ") is " + Describe(have) +
                      ", wants " + Describe(want) + ";";
    }
    // Success is the empty string, so a caller can compare with "" and GoogleTest prints the whole
    // report when the test fails.
    return count ? std::to_string(count) + " of " + std::to_string(points.size()) + " points differ:" + report : "";
}

constexpr int FillTolerance = 3;

struct TDiscCase {
    QString Name;
    // The colours at the outer edges of the fill. No pixel is expected to have exactly these, as
    // even the first row's centre lies half a pixel further in.
    QRgb Top, Bottom;
};

void PrintTo(const TDiscCase& c, std::ostream* os) { *os << c.Name.toStdString(); }

class DiscFill : public testing::TestWithParam<TDiscCase> {};

// The disc covers x and y 6 to 43; inside its 3-pixel rim (an inner radius
// of 16 round the point (25, 25)) the fill runs from the top edge of row 9
// to the bottom edge of row 40.  The sign and its outline stay within the
// square 15 to 35 (pixel edges), so the points sampled are the pixels lying
// wholly inside the rim and wholly outside that square: along the centre
// line (columns 24 and 25) above and below the sign, down columns 12 and 37
// beside it, and the ring of pixels just past the outline all round it.
TEST_P(DiscFill, IsThePlainVerticalGradientInsideTheRim)
{
    const TDiscCase& c = GetParam();
    constexpr double Centre = 25, Inner = 16, FillTop = 9, FillHeight = 32;
    // Tests all four corners of the pixel. A circle is convex, so if the corners are inside, the
    // whole pixel is, and no blend with the rim gets into the sample.
    const auto insideRim = [&](int x, int y) {
        for (int cx : {x, x + 1})
            for (int cy : {y, y + 1})
                if (std::hypot(cx - Centre, cy - Centre) > Inner)
                    return false;
        return true;
    };
    const auto besideSign = [](int x, int y) { return x + 1 <= 15 || x >= 35 || y + 1 <= 15 || y >= 35; };
    const auto onLine = [](int x) { return x == 12 || x == 24 || x == 25 || x == 37; };
    const auto onRing = [](int x, int y) {
        return ((x == 14 || x == 35) && y >= 14 && y <= 35) || ((y == 14 || y == 35) && x >= 14 && x <= 35);
    };
    std::vector<QPoint> points;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (insideRim(x, y) && besideSign(x, y) && (onLine(x) || onRing(x, y)))
                points.emplace_back(x, y);
    // The ring has 4 * 21 = 84 pixels, columns 12 and 37 have 18 each, and columns 24 and 25 have
    // 10 each; 4 of those lie on the ring too, so 84 + 36 + 20 - 4 = 136. The check keeps a
    // changed condition from quietly thinning out the sample.
    ASSERT_EQ(points.size(), 136u);
    // Measured at the pixel's centre. Row 24 of a source has t = (24.5 - 9) / 32, about 0.484,
    // which gives (0, 209, 243).
    const auto gradient = [&](QPoint pt) { return Mix(c.Top, c.Bottom, (pt.y() + 0.5 - FillTop) / FillHeight); };
    EXPECT_EQ(Mismatches(c.Name, points, gradient, FillTolerance), "");
}

std::vector<TDiscCase> DiscCases()
{
    std::vector<TDiscCase> cases;
    for (const QString& n : EndpointNames) {
        const bool source = n.startsWith("START");
        const QRgb top = source ? Rgb(0, 251, 254) : Rgb(241, 218, 0);
        const QRgb bottom = source ? Rgb(0, 164, 232) : Rgb(212, 117, 0);
        cases.push_back({n, top, bottom});
        // The same colours are expected with water, because the water changes only the stub and
        // leaves the disc alone.
        cases.push_back({"WATER_" + n, top, bottom});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(All, DiscFill, testing::ValuesIn(DiscCases()),
                         [](const auto& info) { return info.param.Name.toStdString(); });

// The face covers x and y 7 to 42; its gradient runs along the diagonal from
// the top left corner (7, 7) to the bottom right one (43, 43), pixel edges.
// The rivet heads are centred on the pixel corners 13, 25 and 37 each way;
// a head with its little shadow keeps within pixels c - 3 to c + 4 of its
// centre c both ways, so the points sampled are the face pixels outside the
// squares c - 4 to c + 5 round the rivets, a pixel of margin: the strips
// along the face's edges and between the rows and columns of rivets.
TEST(ObstacleFace, IsThePlainDiagonalGradientBetweenTheRivets)
{
    // True for 9 to 18, 21 to 30 and 33 to 42, which is 30 of the face's 36 lines each way; 7, 8,
    // 19, 20, 31 and 32 remain.
    const auto nearRivet = [](int v) {
        for (int c : {13, 25, 37})
            if (v >= c - 4 && v <= c + 5)
                return true;
        return false;
    };
    std::vector<QPoint> points;
    for (int y = 7; y <= 42; ++y)
        for (int x = 7; x <= 42; ++x)
            if (!nearRivet(x) || !nearRivet(y))
                points.emplace_back(x, y);
    ASSERT_EQ(points.size(), 36u * 36 - 30 * 30);
    const auto gradient = [](QPoint pt) {
        // Along the diagonal, t is the sum of both distances from the top left corner over 36 +
        // 36. Pixel (7, 7) is at 1/72 and pixel (42, 42) at 71/72.
        return Mix(Rgb(245, 250, 253), Rgb(160, 209, 243), (pt.x() + 0.5 - 7 + pt.y() + 0.5 - 7) / 72.0);
    };
    EXPECT_EQ(Mismatches("ELEMENT_BLOCK", points, gradient, FillTolerance), "");
}

// ---- Mascot ---------------------------------------------------------------

TEST(Zendrik, TopRowIsBackdrop)
{
    const QImage image = LoadPicture("ZENDRIK");
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, 0) & 0xffffff, Backdrop) << x;
}

// The shadow may only darken the backdrop: red stays 0, green may drop from 140 to 134 and blue
// from 157 to 150. The untouched backdrop passes too.
TEST(Zendrik, OtherBordersShowOnlyBackdropOrFaintShadow)
{
    const QImage image = LoadPicture("ZENDRIK");
    std::vector<QPoint> border;
    for (int y = 0; y < image.height(); ++y)
        border.insert(border.end(), {QPoint(0, y), QPoint(image.width() - 1, y)});
    for (int x = 0; x < image.width(); ++x)
        border.emplace_back(x, image.height() - 1);
    for (const QPoint& pt : border) {
        const QRgb c = image.pixel(pt);
        EXPECT_EQ(qRed(c), 0) << pt.x() << "," << pt.y();
        EXPECT_GE(qGreen(c), 140 - 6) << pt.x() << "," << pt.y();
        EXPECT_LE(qGreen(c), 140) << pt.x() << "," << pt.y();
        EXPECT_GE(qBlue(c), 157 - 7) << pt.x() << "," << pt.y();
        EXPECT_LE(qBlue(c), 157) << pt.x() << "," << pt.y();
    }
}

// Anything not exactly the backdrop counts, faint shadow included. Of the 93 * 179 = 16647 pixels,
// more than 4161 and fewer than 12485 must differ, which rules out both a blank picture and a
// filled one.
TEST(Zendrik, FigureStandsOutFromTheBackdrop)
{
    const QImage image = LoadPicture("ZENDRIK");
    int figure = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            figure += (image.pixel(x, y) & 0xffffff) != Backdrop;
    EXPECT_GT(figure, image.width() * image.height() / 4);
    EXPECT_LT(figure, image.width() * image.height() * 3 / 4);
}

// ---- Icons ----------------------------------------------------------------

class Icon : public testing::TestWithParam<int> {};

TEST_P(Icon, IsSquareWithTransparentBackground)
{
    const int size = GetParam();
    QImageReader reader(QStringLiteral(":/icons/kranolit-%1.png").arg(size));
    const QImage image = reader.read();
    // Has to come before the pixel reads, which mean nothing on a null image; the reader's own
    // message then tells why loading failed.
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_TRUE(image.hasAlphaChannel());
    // An indexed image with a transparent palette entry would also report an alpha channel, so the
    // format is checked separately.
    EXPECT_NE(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0);
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255;
    // Keeps a fully transparent icon from passing; at size 16 more than 64 pixels must be fully
    // opaque.
    EXPECT_GT(opaque, size * size / 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Icon, testing::Values(16, 32, 48, 64, 128, 256));

TEST(IconSvg, ParsesAndDrawsTheSamePicture)
{
    QImageReader reader(QStringLiteral(":/icons/kranolit.svg"), "svg");
    // Must be set before read, so that the drawing is rendered at 64 by 64 and not scaled
    // afterwards.
    reader.setScaledSize(QSize(64, 64));
    const QImage svg = reader.read().convertToFormat(QImage::Format_ARGB32);
    // Reading SVG needs Qt's SVG image plugin; without it the image is null. Converting a null
    // image leaves it null, so the check still works after the conversion.
    ASSERT_FALSE(svg.isNull()) << reader.errorString().toStdString();
    const QImage png = QImage(QStringLiteral(":/icons/kranolit-64.png")).convertToFormat(QImage::Format_ARGB32);
    int agree = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            agree += (qAlpha(svg.pixel(x, y)) > 128) == (qAlpha(png.pixel(x, y)) > 128);
    EXPECT_GT(agree, 64 * 64 * 9 / 10);
}

}  // namespace
