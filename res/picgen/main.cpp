// Draws every picture of the game and writes the files the build embeds:
//
//   kranolit_picgen [--sheet SHEET.png] OUTDIR
//
// OUTDIR receives NAME.dib for each picture and icons/ the program icon as
// PNG files of several sizes and as SVG.  With --sheet, a contact sheet of
// all pictures, enlarged, is written as well, for looking them over.
#include "cells.h"
#include "dib.h"
#include "workman.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using TPictures = std::vector<std::pair<QString, QImage>>;

TPictures DrawAll()
{
    const std::vector<std::pair<QString, unsigned>> pipes = {
        {"ELEMENT_TOP_LEFT", Side::Top | Side::Left},       {"ELEMENT_TOP_RIGHT", Side::Top | Side::Right},
        {"ELEMENT_TOP_BOTTOM", Side::Top | Side::Bottom},   {"ELEMENT_LEFT_RIGHT", Side::Left | Side::Right},
        {"ELEMENT_LEFT_BOTTOM", Side::Left | Side::Bottom}, {"ELEMENT_RIGHT_BOTTOM", Side::Right | Side::Bottom},
        {"ELEMENT_CROSS", Side::Left | Side::Top | Side::Right | Side::Bottom},
    };
    const std::vector<std::pair<QString, unsigned>> sides = {
        {"LEFT", Side::Left}, {"TOP", Side::Top}, {"RIGHT", Side::Right}, {"BOTTOM", Side::Bottom}};

    TPictures all;
    all.emplace_back("ELEMENT_EMPTY", DrawEmptyCell());
    all.emplace_back("ELEMENT_BLOCK", DrawObstacleCell());
    for (bool water : {false, true}) {
        const QString prefix = water ? QStringLiteral("WATER_") : QString();
        for (const auto& [name, open] : pipes)
            all.emplace_back(prefix + name, DrawPipeCell(open, water));
        for (const auto& [name, side] : sides)
            all.emplace_back(prefix + "START_" + name, DrawSourceCell(side, water));
        for (const auto& [name, side] : sides)
            all.emplace_back(prefix + "END_" + name, DrawDrainCell(side, water));
    }
    all.emplace_back("ZENDRIK", DrawZendrik());
    return all;
}

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Where things go on the contact sheet: the cell pictures in a grid,
// labelled, Zendrik to the right of it, and the icons along the bottom.
struct TSheetLayout {
    static constexpr int Zoom = 4;
    static constexpr int Gap = 12;
    static constexpr int Label = 14;
    static constexpr int PerRow = 9;
    static constexpr int Cell = CellSize * Zoom;

    int GridWidth = 0;
    int Width = 0, Height = 0;

    TSheetLayout(int cells, const std::vector<QImage>& icons)
    {
        const int rows = (cells + PerRow - 1) / PerRow;
        GridWidth = PerRow * (Cell + Gap) + Gap;
        int iconsW = Gap;
        for (const QImage& icon : icons)
            iconsW += icon.width() + Gap;
        Width = std::max(GridWidth + ZendrikWidth * Zoom + Gap, iconsW);
        const int gridH = rows * (Cell + Gap + Label) + Gap;
        Height = std::max(gridH, ZendrikHeight * Zoom + 2 * Gap) + 256 + 2 * Gap;
    }
    QRect ZendrikRect() const { return QRect(GridWidth, Gap, ZendrikWidth * Zoom, ZendrikHeight * Zoom); }
    QRect CellRect(int index) const
    {
        return QRect(Gap + (index % PerRow) * (Cell + Gap), Gap + (index / PerRow) * (Cell + Gap + Label), Cell, Cell);
    }
    int IconsTop() const { return Height - 256 - Gap; }
};

// Every picture enlarged without smoothing, the cells with their names.
void PaintPictures(QPainter& p, const TSheetLayout& layout, const TPictures& pictures)
{
    int index = 0;
    for (const auto& [name, image] : pictures) {
        if (name == QLatin1String("ZENDRIK")) {
            p.drawImage(layout.ZendrikRect(), image);
            continue;
        }
        const QRect cell = layout.CellRect(index++);
        p.drawImage(cell, image);
        p.drawText(QRect(cell.left(), cell.bottom() + 1, cell.width(), TSheetLayout::Label), Qt::AlignCenter, name);
    }
}

// A checkerboard of 8-pixel squares, which shows transparency through.
void PaintCheckerboard(QPainter& p, const QRect& area)
{
    for (int cy = 0; cy < area.height(); cy += 8)
        for (int cx = 0; cx < area.width(); cx += 8)
            p.fillRect(QRect(area.x() + cx, area.y() + cy, 8, 8).intersected(area),
                       ((cx + cy) / 8) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
}

void PaintIcons(QPainter& p, const TSheetLayout& layout, const std::vector<QImage>& icons)
{
    int x = TSheetLayout::Gap;
    const int y = layout.IconsTop();
    for (const QImage& icon : icons) {
        PaintCheckerboard(p, QRect(x, y, icon.width(), icon.height()));
        p.drawImage(QPoint(x, y), icon);
        x += icon.width() + TSheetLayout::Gap;
    }
}

// All pictures side by side, four times enlarged without smoothing, with
// the icons below them on a checkerboard that shows their transparency.
QImage ContactSheet(const TPictures& pictures, const std::vector<QImage>& icons)
{
    const TSheetLayout layout(int(pictures.size()) - 1, icons);
    QImage sheet(layout.Width, layout.Height, QImage::Format_RGB32);
    sheet.fill(QColor(64, 64, 72));
    QPainter p(&sheet);
    p.setPen(QColor(230, 230, 230));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    PaintPictures(p, layout, pictures);
    PaintIcons(p, layout, icons);
    return sheet;
}

// The output directory and, if asked for, the contact sheet's path; false
// when the command line makes no sense.
bool ParseArguments(QStringList args, QString& outDir, QString& sheetPath)
{
    const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
    if (sheetAt >= 0 && sheetAt + 1 < args.size()) {
        sheetPath = args.at(sheetAt + 1);
        args.remove(sheetAt, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
        return false;
    outDir = args.first();
    return true;
}

bool WritePictures(const QDir& out, const TPictures& pictures)
{
    for (const auto& [name, image] : pictures) {
        if (!WriteFile(out.filePath(name + ".dib"), EncodeDib(image))) {
            std::fprintf(stderr, "kranolit_picgen: cannot write %s.dib\n", qPrintable(name));
            return false;
        }
    }
    return true;
}

// Draws and writes the icon in every size and as SVG; the drawn images go
// to `icons`.
bool WriteIcons(const QDir& out, std::vector<QImage>& icons)
{
    for (int size : IconSizes) {
        icons.push_back(DrawIcon(size));
        const QString path = out.filePath(QStringLiteral("icons/kranolit-%1.png").arg(size));
        if (!icons.back().save(path, "PNG")) {
            std::fprintf(stderr, "kranolit_picgen: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    if (!WriteIconSvg(out.filePath(QStringLiteral("icons/kranolit.svg")))) {
        std::fprintf(stderr, "kranolit_picgen: cannot write the SVG icon\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString outDir, sheetPath;
    if (!ParseArguments(app.arguments().mid(1), outDir, sheetPath)) {
        std::fprintf(stderr, "usage: kranolit_picgen [--sheet SHEET.png] OUTDIR\n");
        return 2;
    }
    const QDir out(outDir);
    if (!out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "kranolit_picgen: cannot create %s\n", qPrintable(out.filePath("icons")));
        return 1;
    }

    const TPictures pictures = DrawAll();
    std::vector<QImage> icons;
    if (!WritePictures(out, pictures) || !WriteIcons(out, icons))
        return 1;
    if (!sheetPath.isEmpty() && !ContactSheet(pictures, icons).save(sheetPath, "PNG")) {
        std::fprintf(stderr, "kranolit_picgen: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
