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

// All pictures side by side, four times enlarged without smoothing, with
// the icons below them on a checkerboard that shows their transparency.
QImage ContactSheet(const TPictures& pictures, const std::vector<QImage>& icons)
{
    constexpr int Zoom = 4;
    constexpr int Gap = 12;
    constexpr int Label = 14;
    constexpr int PerRow = 9;
    const int cell = CellSize * Zoom;
    const int rows = (int(pictures.size()) - 1 + PerRow - 1) / PerRow;
    const int zendrikW = ZendrikWidth * Zoom;
    const int zendrikH = ZendrikHeight * Zoom;
    const int gridW = PerRow * (cell + Gap) + Gap;
    int iconsW = Gap;
    for (const QImage& icon : icons)
        iconsW += icon.width() + Gap;
    const int width = std::max(gridW + zendrikW + Gap, iconsW);
    const int gridH = rows * (cell + Gap + Label) + Gap;
    const int height = std::max(gridH, zendrikH + 2 * Gap) + 256 + 2 * Gap;

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(64, 64, 72));
    QPainter p(&sheet);
    p.setPen(QColor(230, 230, 230));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    int index = 0;
    for (const auto& [name, image] : pictures) {
        if (name == QLatin1String("ZENDRIK")) {
            p.drawImage(QRect(gridW, Gap, zendrikW, zendrikH), image);
            continue;
        }
        const int x = Gap + (index % PerRow) * (cell + Gap);
        const int y = Gap + (index / PerRow) * (cell + Gap + Label);
        p.drawImage(QRect(x, y, cell, cell), image);
        p.drawText(QRect(x, y + cell, cell, Label), Qt::AlignCenter, name);
        ++index;
    }
    int x = Gap;
    const int y = height - 256 - Gap;
    for (const QImage& icon : icons) {
        for (int cy = 0; cy < icon.height(); cy += 8)
            for (int cx = 0; cx < icon.width(); cx += 8)
                p.fillRect(QRect(x + cx, y + cy, 8, 8).intersected(QRect(x, y, icon.width(), icon.height())),
                           ((cx + cy) / 8) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
        p.drawImage(QPoint(x, y), icon);
        x += icon.width() + Gap;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheetPath;
    const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
    if (sheetAt >= 0 && sheetAt + 1 < args.size()) {
        sheetPath = args.at(sheetAt + 1);
        args.remove(sheetAt, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: kranolit_picgen [--sheet SHEET.png] OUTDIR\n");
        return 2;
    }
    const QDir out(args.first());
    if (!out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "kranolit_picgen: cannot create %s\n", qPrintable(out.filePath("icons")));
        return 1;
    }

    const TPictures pictures = DrawAll();
    for (const auto& [name, image] : pictures) {
        if (!WriteFile(out.filePath(name + ".dib"), EncodeDib(image))) {
            std::fprintf(stderr, "kranolit_picgen: cannot write %s.dib\n", qPrintable(name));
            return 1;
        }
    }
    std::vector<QImage> icons;
    for (int size : IconSizes) {
        icons.push_back(DrawIcon(size));
        const QString path = out.filePath(QStringLiteral("icons/kranolit-%1.png").arg(size));
        if (!icons.back().save(path, "PNG")) {
            std::fprintf(stderr, "kranolit_picgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    if (!WriteIconSvg(out.filePath(QStringLiteral("icons/kranolit.svg")))) {
        std::fprintf(stderr, "kranolit_picgen: cannot write the SVG icon\n");
        return 1;
    }
    if (!sheetPath.isEmpty() && !ContactSheet(pictures, icons).save(sheetPath, "PNG")) {
        std::fprintf(stderr, "kranolit_picgen: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
