// The command line of the game, read before anything else starts: no
// application object, no display and no window are needed to read it, to
// print the help or the version, or to refuse a bad option.
#pragma once

#include "game/level.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

enum class TCommandLineAction {
    Run,          // start the game
    PrintHelp,    // print Text to standard output and exit with ExitStatus (0)
    PrintVersion, // the same, with the version
    Refuse,       // print Text, one line, to standard error and exit with ExitStatus (2)
};

// The exit status of a bad command line, as GNU programs use it.
inline constexpr int BadCommandLineExitStatus = 2;

struct TCommandLine {
    TCommandLineAction Action = TCommandLineAction::Run;
    int ExitStatus = 0;
    // The help or the version for standard output, or the one line naming
    // the bad option or value for standard error; it ends with a newline.
    // Empty when the game runs.
    QString Text;
    // Only when the game runs: the seed of the program's random generator
    // (the clock when none is given) and the level to check at start, 1
    // Początkujący, 2 Średniozaawansowany or 3 Ekspert (the first when none
    // is given).
    std::optional<std::uint32_t> Seed;
    std::optional<int> Level;
    // Only when the game runs: the pace chosen for the games (the normal
    // one when none is given).
    std::optional<TPace> Pace;
    // Only when the game runs: whether a screen reader is told the game
    // briefly from the start.
    bool Brief = false;
    // Only when the game runs: whether the game plays its sounds from the
    // start.
    bool Sounds = false;
    // Only when the game runs: Qt's own standard options (-platform,
    // -display, -style, ...), each with its value, as they were written and
    // in their order, for the application object; and where each of them
    // stands in the arguments, so that Qt can be handed them as the very
    // bytes they were.
    QStringList ToolkitArguments;
    QList<qsizetype> ToolkitPositions;
};

// Reads the arguments of main(), the program's name first (it is not used:
// the texts always name the program "kranolit").
//
//   -h, --help          the help; -v, --version  the version
//   --seed=N, --seed N  N from 0 to 4294967295, in decimal digits only
//   --level=L, --level L  1, 2, 3 or the level's name, with or without the
//                         Polish letters, in any letter case
//   --pace=P, --pace P  1, 1.5 (or 1,5) or 2
//   --brief             brief speech
//   --sounds            the sounds on
//
// Short options may be bundled (-hv), "--" ends the options, and an option
// given again overrides the earlier one (every value is still checked).
// Qt's standard options are taken in the forms Qt reads them: one dash or
// two, the value in the next argument ("-platform offscreen"), and for
// -style, -stylesheet and -qmljsdebugger also after "=".  They are not
// checked further: Qt reads them when the game starts.
// Any fault wins over --help and --version, and --help over --version.
// A faulty command line names the first unknown option, else the first of
// Qt's options lacking its value or having one in a form Qt does not read,
// else our option lacking its value or having one it does not take, else
// the first argument that is not an option, else the first bad value.
TCommandLine ParseCommandLine(const QStringList& arguments);

// Qt's own options of a command line the game runs with, as the very bytes
// they were in `argv`, main()'s arguments (which ParseCommandLine() read
// decoded by the locale's encoding), in their order: Qt reads some of them
// as bytes, whatever that encoding makes of them.
QByteArrayList ToolkitArgumentBytes(const TCommandLine& commandLine, const char* const* argv);

// The names of Qt's standard options that the command line takes, without
// their dashes, in the order the manual lists them.
QStringList ToolkitOptionNames();

// The seed of the program's generator: the command line's, or the clock's
// seconds.
std::uint32_t StartSeed(const TCommandLine& commandLine);

// The level to check at start, if the command line chose one.
std::optional<TLevel> StartLevel(const TCommandLine& commandLine);
