/*
 * Builds the Polish text of the status line: StatusText picks the sentence by game state, and only
 * a running game draws on the level and pace helpers.
 */
#include "main/statusline.h"

QString LevelWord(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: return QStringLiteral("początkujący");
    case TLevel::Intermediate: return QStringLiteral("średniozaawansowany");
    case TLevel::Expert: return QStringLiteral("ekspert");
    }
    // Reached only by a value that matches no case, which yields an empty string.
    return {};
}

QString PaceWord(TPace pace)
{
    switch (pace) {
    case TPace::Normal: break;
    case TPace::Slower: return QStringLiteral("półtora raza wolniej");
    case TPace::Slowest: return QStringLiteral("dwa razy wolniej");
    }
    return {};
}

QString PaceSign(TPace pace)
{
    switch (pace) {
    case TPace::Normal: break;
    case TPace::Slower: return QStringLiteral("×1,5");
    case TPace::Slowest: return QStringLiteral("×2");
    }
    return {};
}

QString StatusText(const TStatusLine& line)
{
    switch (line.State) {
    case TGameState::Running: {
        QString text = QStringLiteral("Zdobyte punkty: ") + QString::number(line.Score) +
                       QStringLiteral("                Poziom: ") + LevelWord(line.Level);
        // PaceSign is empty for the normal pace and would leave a bare ", tempo "; Beginner at
        // Slower ends in "początkujący, tempo ×1,5".
        if (line.Pace != TPace::Normal)
            text += QStringLiteral(", tempo ") + PaceSign(line.Pace);
        return text;
    }
    case TGameState::Paused:
        return QStringLiteral("Gra wstrzymana - naciśnij F3 aby wznowić.");
    // A default-constructed TStatusLine lands here, its score and level unread.
    default:
        return QStringLiteral("Naciśnij F2, aby rozpocząć nową grę.");
    }
}
