#include "main/statusline.h"

QString LevelWord(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: return QStringLiteral("początkujący");
    case TLevel::Intermediate: return QStringLiteral("średniozaawansowany");
    case TLevel::Expert: return QStringLiteral("ekspert");
    }
    return {};
}

QString StatusText(const TStatusLine& line)
{
    switch (line.State) {
    case TGameState::Running:
        return QStringLiteral("Zdobyte punkty: ") + QString::number(line.Score) +
               QStringLiteral("                Poziom: ") + LevelWord(line.Level);
    case TGameState::Paused:
        return QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić.");
    default:
        return QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
    }
}
