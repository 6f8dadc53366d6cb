// The command line: what the parser accepts and what it makes of it, the
// one line naming what it refuses, the help and the version.
#include "startup/commandline.h"

#include "buildsettings.h"

#include "main/mainform.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds the list in the form QCoreApplication::arguments() gives it, with the program's name at
// index 0. The parser and ToolkitPositions both count from that entry.
QStringList CommandLine(const std::vector<const char*>& arguments, const char* program = "kranolit")
{
    QStringList list{QString::fromUtf8(program)};
    for (const char* argument : arguments)
        list.append(QString::fromUtf8(argument));
    return list;
}

// Names the failing case in the test's output. The brackets keep an empty argument, or one with
// spaces, visible.
std::string Show(const std::vector<const char*>& arguments)
{
    std::string text = "kranolit";
    for (const char* argument : arguments)
        text += std::string(" [") + argument + "]";
    return text;
}

// A refused command line: the one line naming the fault, status 2, and
// nothing to start with, for the game or for Qt.
void ExpectRefused(const std::vector<const char*>& arguments, const std::string& line)
{
    SCOPED_TRACE(Show(arguments));
    const TCommandLine parsed = ParseCommandLine(CommandLine(arguments));
    EXPECT_EQ(parsed.Action, TCommandLineAction::Refuse);
    EXPECT_EQ(parsed.ExitStatus, 2);
    EXPECT_EQ(parsed.Text.toStdString(), line + "\n");
    // The quoted argument may itself hold a line break, as one of the --level cases does, and it
    // must not split the message.
    EXPECT_EQ(parsed.Text.count(QLatin1Char('\n')), 1);
    // A refusal drops the good arguments as well: `--seed 1 --level` leaves no seed, and `-reverse
    // plansza` leaves nothing for Qt.
    EXPECT_FALSE(parsed.Seed);
    EXPECT_FALSE(parsed.Level);
    EXPECT_TRUE(parsed.ToolkitArguments.isEmpty());
}

}  // namespace

TEST(CommandLine, AcceptedArgumentsAndWhatTheyAskFor)
{
    using enum TCommandLineAction;
    struct Case {
        std::vector<const char*> Arguments;
        TCommandLineAction Action;
        // Empty means that no seed was given, which differs from a seed of 0.
        std::optional<std::uint32_t> Seed;
        std::optional<int> Level;
    };
    // The seed is limited by its value, not by its number of digits, so a long row of zeros before
    // 42 is fine; 4294967295 is the largest 32-bit value. Level names ignore case and Polish
    // accents, and an accent may also come as a combining character. Short options may be bundled,
    // as in -vh. When help or the version is printed, the seed and level on the same line are left
    // empty.
    const Case cases[] = {
        {{}, Run, {}, {}},
        {{"--"}, Run, {}, {}},
        // Seeds: the whole range, both ways of giving the value, the last
        // one given wins.
        {{"--seed", "0"}, Run, 0u, {}},
        {{"--seed=0"}, Run, 0u, {}},
        {{"--seed", "4294967295"}, Run, 4294967295u, {}},
        {{"--seed=4294967295"}, Run, 4294967295u, {}},
        {{"--seed", "000000000000000000042"}, Run, 42u, {}},
        {{"--seed", "1", "--seed=2"}, Run, 2u, {}},
        // Levels: the numbers and every spelling of the names.
        {{"--level", "1"}, Run, {}, 1},
        {{"--level", "2"}, Run, {}, 2},
        {{"--level", "3"}, Run, {}, 3},
        {{"--level", "poczatkujacy"}, Run, {}, 1},
        {{"--level", "początkujący"}, Run, {}, 1},
        {{"--level=Początkujący"}, Run, {}, 1},
        {{"--level", "POCZĄTKUJĄCY"}, Run, {}, 1},
        {{"--level", "sredniozaawansowany"}, Run, {}, 2},
        {{"--level", "średniozaawansowany"}, Run, {}, 2},
        {{"--level=Średniozaawansowany"}, Run, {}, 2},
        {{"--level", "S\xcc\x81redniozaawansowany"}, Run, {}, 2},  // S and a combining acute accent
        {{"--level", "ekspert"}, Run, {}, 3},
        {{"--level", "Ekspert"}, Run, {}, 3},
        {{"--level", "ekspert", "--level", "1"}, Run, {}, 1},
        // Both, in either order.
        {{"--seed", "12345", "--level", "2"}, Run, 12345u, 2},
        {{"--level=ekspert", "--seed=7"}, Run, 7u, 3},
        // Help and version, which win over running; help wins over version.
        {{"--help"}, PrintHelp, {}, {}},
        {{"-h"}, PrintHelp, {}, {}},
        {{"--version"}, PrintVersion, {}, {}},
        {{"-v"}, PrintVersion, {}, {}},
        {{"--version", "--help"}, PrintHelp, {}, {}},
        {{"-vh"}, PrintHelp, {}, {}},
        {{"--seed", "5", "--level", "3", "--version"}, PrintVersion, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Arguments));
        const TCommandLine parsed = ParseCommandLine(CommandLine(c.Arguments));
        EXPECT_EQ(parsed.Action, c.Action);
        EXPECT_EQ(parsed.Seed, c.Seed);
        EXPECT_EQ(parsed.Level, c.Level);
        EXPECT_EQ(parsed.ExitStatus, 0);
        // Text is filled exactly when there is something to print. For a run it must be empty.
        EXPECT_EQ(parsed.Text.isEmpty(), c.Action == Run);
    }
}

TEST(CommandLine, PaceByItsFactorBriefSpeechAndSounds)
{
    struct Case {
        std::vector<const char*> Arguments;
        // Empty when no --pace was given, so the caller can tell that from a pace of 1 asked for.
        std::optional<TPace> Pace;
    };
    // The factor may have a point or a comma, and the last one given wins, as with the seed.
    const Case taken[] = {
        {{}, std::nullopt},
        {{"--pace", "1"}, TPace::Normal},
        {{"--pace=1.5"}, TPace::Slower},
        {{"--pace", "1,5"}, TPace::Slower},
        {{"--pace", "2", "--level", "3"}, TPace::Slowest},
        {{"--pace=2", "--pace=1"}, TPace::Normal},
    };
    for (const Case& c : taken) {
        SCOPED_TRACE(Show(c.Arguments));
        const TCommandLine parsed = ParseCommandLine(CommandLine(c.Arguments));
        EXPECT_EQ(parsed.Action, TCommandLineAction::Run);
        EXPECT_EQ(parsed.Pace, c.Pace);
        // Both switches are off unless they are named; giving a pace does not turn them on.
        EXPECT_FALSE(parsed.Brief);
        EXPECT_FALSE(parsed.Sounds);
    }
    EXPECT_TRUE(ParseCommandLine(CommandLine({"--brief", "--pace", "2"})).Brief);
    EXPECT_FALSE(ParseCommandLine(CommandLine({"--brief", "--pace", "2"})).Sounds);
    EXPECT_TRUE(ParseCommandLine(CommandLine({"--level", "3", "--sounds"})).Sounds);
    // A switch takes no value, so even `=1` is refused. It is not read as turning the switch on.
    ExpectRefused({"--brief=1"}, "kranolit: opcja '--brief' nie przyjmuje wartości (listę opcji wypisuje 'kranolit --help')");
    ExpectRefused({"--sounds=tak"}, "kranolit: opcja '--sounds' nie przyjmuje wartości (listę opcji wypisuje 'kranolit --help')");
    const char* const paces = " (potrzebne tempo 1, 1.5 albo 2)";
    const std::string badPace = "kranolit: nieprawidłowa wartość opcji --pace: ";
    // The value is compared as it is written and not as a number: 1.50 is refused although it
    // equals 1.5.
    ExpectRefused({"--pace", "3"}, badPace + "'3'" + paces);
    ExpectRefused({"--pace=0.5"}, badPace + "'0.5'" + paces);
    ExpectRefused({"--pace", "1.50"}, badPace + "'1.50'" + paces);
    ExpectRefused({"--pace", "2", "--pace", "x"}, badPace + "'x'" + paces);
    // With nothing after it the option gets the message about a missing value, not the one about a
    // wrong value.
    ExpectRefused({"--pace"}, "kranolit: opcja '--pace' wymaga wartości (listę opcji wypisuje 'kranolit --help')");
}

TEST(CommandLine, RefusedArgumentsAreNamedInOneLine)
{
    // The endings differ by the kind of fault: a wrong value is told what is accepted, while a
    // wrong option or argument is pointed to the help.
    const char* const seeHelp = " (listę opcji wypisuje 'kranolit --help')";
    const std::string badSeed = "kranolit: nieprawidłowa wartość opcji --seed: ";
    const char* const seedRange = " (potrzebna liczba całkowita od 0 do 4294967295)";
    const std::string badLevel = "kranolit: nieprawidłowa wartość opcji --level: ";
    const char* const levels = " (potrzebny poziom 1, 2, 3, poczatkujacy, sredniozaawansowany albo ekspert)";
    struct Case {
        std::vector<const char*> Arguments;
        std::string Line;
    };
    // An option that needs a value takes the next argument even if it starts with a dash, so
    // `--seed -1` is a wrong value and not an unknown option. 4294967296 is one above the range.
    // Option names keep their case, unlike level names. A fault anywhere wins over --help, so
    // `--help --bogus` is refused. Control characters in a quoted value are written as escapes,
    // which keeps the message on one line. After `--` everything is a plain argument, and the game
    // takes none.
    const Case cases[] = {
        {{"--seed", "-1"}, badSeed + "'-1'" + seedRange},
        {{"--seed", "4294967296"}, badSeed + "'4294967296'" + seedRange},
        {{"--seed=99999999999999999999999"}, badSeed + "'99999999999999999999999'" + seedRange},
        {{"--seed", "12x"}, badSeed + "'12x'" + seedRange},
        {{"--seed", ""}, badSeed + "''" + seedRange},
        {{"--seed="}, badSeed + "''" + seedRange},
        {{"--seed", "+1"}, badSeed + "'+1'" + seedRange},
        {{"--seed", " 1"}, badSeed + "' 1'" + seedRange},
        {{"--seed", "0x10"}, badSeed + "'0x10'" + seedRange},
        {{"--seed", "1.5"}, badSeed + "'1.5'" + seedRange},
        {{"--seed", "12x", "--seed", "5"}, badSeed + "'12x'" + seedRange},  // an overridden value is checked too
        {{"--seed", "--level"}, badSeed + "'--level'" + seedRange},          // the next argument is the value
        {{"--level", "0"}, badLevel + "'0'" + levels},
        {{"--level", "4"}, badLevel + "'4'" + levels},
        {{"--level", ""}, badLevel + "''" + levels},
        {{"--level", "latwy"}, badLevel + "'latwy'" + levels},
        {{"--level", "ekspert2"}, badLevel + "'ekspert2'" + levels},
        {{"--level", "zaawansowany"}, badLevel + "'zaawansowany'" + levels},
        {{"--level", "eks\npert"}, badLevel + "'eks\\npert'" + levels},  // still one line
        {{"--level", "\x1b[2J"}, badLevel + "'\\x1b[2J'" + levels},
        {{"--bogus"}, "kranolit: nieznana opcja '--bogus'" + std::string(seeHelp)},
        {{"--Seed", "1"}, "kranolit: nieznana opcja '--Seed'" + std::string(seeHelp)},
        {{"-x"}, "kranolit: nieznana opcja '-x'" + std::string(seeHelp)},
        {{"--=5"}, "kranolit: nieznana opcja '--=5'" + std::string(seeHelp)},
        {{"--bogus=5"}, "kranolit: nieznana opcja '--bogus'" + std::string(seeHelp)},
        {{"-seed", "1"}, "kranolit: nieznana opcja '-seed'" + std::string(seeHelp)},
        {{"--help", "--bogus"}, "kranolit: nieznana opcja '--bogus'" + std::string(seeHelp)},
        {{"--seed"}, "kranolit: opcja '--seed' wymaga wartości" + std::string(seeHelp)},
        {{"--level"}, "kranolit: opcja '--level' wymaga wartości" + std::string(seeHelp)},
        {{"--seed", "1", "--level"}, "kranolit: opcja '--level' wymaga wartości" + std::string(seeHelp)},
        {{"--help=yes"}, "kranolit: opcja '--help' nie przyjmuje wartości" + std::string(seeHelp)},
        {{"--version="}, "kranolit: opcja '--version' nie przyjmuje wartości" + std::string(seeHelp)},
        {{"plansza"}, "kranolit: nieoczekiwany argument 'plansza'" + std::string(seeHelp)},
        {{"--seed", "1", "2"}, "kranolit: nieoczekiwany argument '2'" + std::string(seeHelp)},
        {{"--", "--seed"}, "kranolit: nieoczekiwany argument '--seed'" + std::string(seeHelp)},
        {{"-"}, "kranolit: nieoczekiwany argument '-'" + std::string(seeHelp)},
        {{"--help", "plansza"}, "kranolit: nieoczekiwany argument 'plansza'" + std::string(seeHelp)},
    };
    for (const Case& c : cases)
        ExpectRefused(c.Arguments, c.Line);
}

// Qt's standard options go to Qt as they were written, with their values
// and in their order, beside ours; the game reads none of them itself.
TEST(CommandLine, QtsOwnOptionsArePassedOnUntouched)
{
    using enum TCommandLineAction;
    struct Case {
        std::vector<const char*> Arguments;
        TCommandLineAction Action;
        // The arguments Qt should get, in order and without the program's name.
        std::vector<const char*> Toolkit;
        std::optional<std::uint32_t> Seed;
        std::optional<int> Level;
    };
    // Where an option of Qt takes a value, the value travels with it and is not looked at: in
    // `-platform --seed` the second word is no seed. -style and -stylesheet also keep a value
    // joined with =, in one piece. One dash or two, the spelling is passed on as it was typed.
    // With help or the version nothing is started, so Qt gets nothing.
    const Case cases[] = {
        {{"-platform", "offscreen"}, Run, {"-platform", "offscreen"}, {}, {}},
        {{"--platform", "offscreen"}, Run, {"--platform", "offscreen"}, {}, {}},
        {{"-platform", "wayland;xcb"}, Run, {"-platform", "wayland;xcb"}, {}, {}},
        {{"-display", ":1"}, Run, {"-display", ":1"}, {}, {}},
        {{"--seed", "5", "-style", "fusion"}, Run, {"-style", "fusion"}, 5u, {}},
        {{"-style=fusion", "--level=3"}, Run, {"-style=fusion"}, {}, 3},
        {{"--style=fusion"}, Run, {"--style=fusion"}, {}, {}},
        {{"-stylesheet", "a.qss", "-stylesheet=b.qss"}, Run, {"-stylesheet", "a.qss", "-stylesheet=b.qss"}, {}, {}},
        {{"-qwindowgeometry", "800x600+10+10", "-reverse"}, Run, {"-qwindowgeometry", "800x600+10+10", "-reverse"}, {}, {}},
        {{"-geometry", "+0+0", "-title", "K", "-icon", "k.png", "-name", "gra"}, Run,
         {"-geometry", "+0+0", "-title", "K", "-icon", "k.png", "-name", "gra"}, {}, {}},
        {{"-platformtheme", "gtk3", "-platformpluginpath", "/tmp", "-plugin", "evdevmouse"}, Run,
         {"-platformtheme", "gtk3", "-platformpluginpath", "/tmp", "-plugin", "evdevmouse"}, {}, {}},
        {{"-qwindowtitle", "K", "-qwindowicon", "k", "-session", "s1", "-visual", "0x21"}, Run,
         {"-qwindowtitle", "K", "-qwindowicon", "k", "-session", "s1", "-visual", "0x21"}, {}, {}},
        {{"-nograb", "--dograb", "-widgetcount", "-qmljsdebugger=port:1234"}, Run,
         {"-nograb", "--dograb", "-widgetcount", "-qmljsdebugger=port:1234"}, {}, {}},
        // A value is the next argument whatever it looks like, for Qt's
        // options as for ours.
        {{"-platform", "--seed"}, Run, {"-platform", "--seed"}, {}, {}},
        {{"-qwindowtitle", "-reverse", "--level", "ekspert"}, Run, {"-qwindowtitle", "-reverse"}, {}, 3},
        // Mixed in any order with ours; ours still win with help and version.
        {{"-platform", "xcb", "--seed=7", "-display", ":0", "--level", "2", "-reverse"}, Run,
         {"-platform", "xcb", "-display", ":0", "-reverse"}, 7u, 2},
        {{"-platform", "offscreen", "--help"}, PrintHelp, {}, {}, {}},
        {{"-v", "-display", ":0"}, PrintVersion, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Arguments));
        const TCommandLine parsed = ParseCommandLine(CommandLine(c.Arguments));
        EXPECT_EQ(parsed.Action, c.Action);
        EXPECT_EQ(parsed.ExitStatus, 0);
        QStringList toolkit;
        for (const char* argument : c.Toolkit)
            toolkit.append(QString::fromUtf8(argument));
        // Joined into one string, so that a failure prints both lists as readable lines.
        EXPECT_EQ(parsed.ToolkitArguments.join(QLatin1Char(' ')).toStdString(), toolkit.join(QLatin1Char(' ')).toStdString());
        // Each stands where the arguments have it.
        const QStringList given = CommandLine(c.Arguments);
        // The positions count from the program's name at 0: in `--seed 5 -style fusion` the option
        // of Qt is at 3 and its value at 4. Reading the given list at those places must yield the
        // same arguments again.
        QStringList byPosition;
        // value() returns an empty string for an index out of range, so a wrong position shows up
        // as a difference and does not stop the program.
        for (const qsizetype position : parsed.ToolkitPositions)
            byPosition.append(given.value(position));
        EXPECT_EQ(byPosition.join(QLatin1Char(' ')).toStdString(), parsed.ToolkitArguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(parsed.Seed, c.Seed);
        EXPECT_EQ(parsed.Level, c.Level);
    }
}

// Qt gets its options as the bytes main() was given, decoded or not: a
// title and a window name in Latin-2, a display name with a byte of its
// own, beside options in UTF-8 and ours.
TEST(CommandLine, QtsOwnOptionsGoOnAsTheirBytes)
{
    // The escaped bytes are not valid UTF-8, while the last title is. Both kinds have to come
    // through unchanged.
    const char* const argv[] = {"kranolit", "-qwindowtitle", "Gra \xb1\xea", "-name", "gra\xb3", "--seed=5",
                                "-display", ":1\xff", "-title", "Kranolit – gra"};
    // In a UTF-8 locale decoding replaces the broken bytes, and the strings can no longer give
    // them back. The parser works on these strings, so the bytes themselves have to be taken from
    // argv.
    QStringList arguments;
    for (const char* argument : argv)
        arguments.append(QString::fromLocal8Bit(argument));
    const TCommandLine parsed = ParseCommandLine(arguments);
    // A refused line hands nothing on to Qt, so the comparison below would only repeat the fault;
    // the parser's own message says more.
    ASSERT_EQ(parsed.Action, TCommandLineAction::Run) << parsed.Text.toStdString();
    // Everything except the program's name and `--seed=5`, which is the game's own. The gap it
    // leaves at index 5 would expose positions that merely count on.
    const QByteArrayList handed{"-qwindowtitle", "Gra \xb1\xea", "-name", "gra\xb3", "-display", ":1\xff",
                                "-title", "Kranolit – gra"};
    // The list was built from this same argv entry by entry, so a position found in one is valid
    // in the other.
    EXPECT_EQ(ToolkitArgumentBytes(parsed, argv), handed);
}

TEST(CommandLine, QtsOptionsWrittenWrongAreRefusedInOneLine)
{
    const std::string seeHelp = " (listę opcji wypisuje 'kranolit --help')";
    struct Case {
        std::vector<const char*> Arguments;
        std::string Line;
    };
    // A word after one dash is a bundle only if each of its letters is a known short option, so
    // -hx is refused whole while -vh is accepted. The order of the checks shows where two faults
    // meet: `-platform=xcb --bogus` names --bogus, and `-platform=xcb --level 9` names -platform.
    // In `--seed -platform` there is only one fault, since the second word is the value of the
    // seed.
    const Case cases[] = {
        // Misspelt: named whole, not as the letters of a bundle.
        {{"-platfrom", "xcb"}, "kranolit: nieznana opcja '-platfrom'" + seeHelp},
        {{"--platfrom", "xcb"}, "kranolit: nieznana opcja '--platfrom'" + seeHelp},
        {{"-Platform", "xcb"}, "kranolit: nieznana opcja '-Platform'" + seeHelp},
        {{"-displays", ":0"}, "kranolit: nieznana opcja '-displays'" + seeHelp},
        {{"-hx"}, "kranolit: nieznana opcja '-hx'" + seeHelp},
        {{"---platform", "xcb"}, "kranolit: nieznana opcja '---platform'" + seeHelp},
        // A value missing, or in a form Qt does not read.
        {{"-platform"}, "kranolit: opcja '-platform' wymaga wartości" + seeHelp},
        {{"--seed", "1", "-display"}, "kranolit: opcja '-display' wymaga wartości" + seeHelp},
        {{"-platform=xcb"}, "kranolit: opcja '-platform' przyjmuje wartość w następnym argumencie, nie po znaku =" + seeHelp},
        {{"--display=:0"}, "kranolit: opcja '--display' przyjmuje wartość w następnym argumencie, nie po znaku =" + seeHelp},
        {{"-reverse=1"}, "kranolit: opcja '-reverse' nie przyjmuje wartości" + seeHelp},
        // An unknown option wins, then Qt's faulty one, then ours.
        {{"-platform=xcb", "--bogus"}, "kranolit: nieznana opcja '--bogus'" + seeHelp},
        {{"--seed", "-platform"}, "kranolit: nieprawidłowa wartość opcji --seed: '-platform' "
                                  "(potrzebna liczba całkowita od 0 do 4294967295)"},
        {{"--level", "-platform=xcb"}, "kranolit: nieprawidłowa wartość opcji --level: '-platform=xcb' "
                                       "(potrzebny poziom 1, 2, 3, poczatkujacy, sredniozaawansowany albo ekspert)"},
        {{"-platform=xcb", "--level", "9"}, "kranolit: opcja '-platform' przyjmuje wartość w następnym argumencie, nie po znaku =" + seeHelp},
        // After "--" Qt's options are arguments like any other.
        {{"--", "-platform", "xcb"}, "kranolit: nieoczekiwany argument '-platform'" + seeHelp},
        {{"-reverse", "plansza"}, "kranolit: nieoczekiwany argument 'plansza'" + seeHelp},
    };
    for (const Case& c : cases)
        ExpectRefused(c.Arguments, c.Line);
}

TEST(CommandLine, HelpListsEveryOption)
{
    // The whole text is compared, so a change to an option or to its wording has to be made here
    // too. Only the home page comes from the build settings.
    const std::string expected =
        "Użycie: kranolit [OPCJA]...\n"
        "Gra logiczna w układanie rurociągu od źródła wody do odpływu.\n"
        "\n"
        "  -h, --help          wypisuje tę pomoc i kończy działanie\n"
        "  -v, --version       wypisuje wersję programu i kończy działanie\n"
        "      --seed=N        ustawia ziarno generatora liczb losowych na N (liczba\n"
        "                      całkowita od 0 do 4294967295) zamiast odczytu zegara:\n"
        "                      to samo N daje te same plansze i te same elementy\n"
        "      --level=POZIOM  zaznacza poziom na starcie: 1 albo poczatkujacy,\n"
        "                      2 albo sredniozaawansowany, 3 albo ekspert\n"
        "                      (nazwy także z polskimi i wielkimi literami)\n"
        "      --pace=TEMPO    gra w tempie 1 (zwykłym), 1.5 albo 2: tyle razy\n"
        "                      dłużej trwa czas do startu wody i każdy jej krok\n"
        "                      (1,5 także z przecinkiem; w grze zmienia je klawisz T)\n"
        "      --brief         czytnik ekranu słyszy grę zwięźle: miejsca jako dwie\n"
        "                      liczby, elementy samym kształtem (w grze klawisz Z)\n"
        "      --sounds        gra z dźwiękami: każdy element kolejki, ułożenie,\n"
        "                      odmowa, woda i koniec gry mają swój dźwięk\n"
        "                      (w grze klawisz D)\n"
        "\n"
        "Wartość opcji można podać po znaku = albo w następnym argumencie.\n"
        "Bez opcji ziarnem jest zegar, a gra zaczyna się na poziomie Początkujący\n"
        "w zwykłym tempie, bez dźwięków.\n"
        "Działają też standardowe opcje Qt: https://doc.qt.io/qt-6/qguiapplication.html\n"
        "\n"
        "Strona domowa: <" + std::string(BuildSettings::Homepage) + ">\n";
    // Compared as UTF-8 strings, so that a difference prints as text.
    EXPECT_EQ(ParseCommandLine(CommandLine({"--help"})).Text.toStdString(), expected);

    // The program is named "kranolit" whatever its path, or the application
    // object of these tests, calls it.
    ASSERT_NE(QCoreApplication::applicationName(), QStringLiteral("kranolit"));
    // Both the path and the changed file name must leave the text as it was. The check before it
    // makes sure that the application's name differs as well, or a help text built from that name
    // would pass unnoticed.
    EXPECT_EQ(ParseCommandLine(CommandLine({"-h"}, "/usr/games/kranolit-old")).Text.toStdString(), expected);
    // A list without even the program's name is still accepted and runs with the defaults.
    EXPECT_EQ(ParseCommandLine(QStringList{}).Action, TCommandLineAction::Run);
}

TEST(CommandLine, VersionComesFromTheBuild)
{
    const QString text = ParseCommandLine(CommandLine({"--version"})).Text;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting five ended lines gives a sixth, empty piece, which also proves that the last line
    // is ended. The size must be right before the lines are read by index.
    ASSERT_EQ(lines.size(), 6) << text.toStdString();  // five lines, each ended
    // Name and version come from the build settings, so a new version needs no change here.
    EXPECT_EQ(lines[0].toStdString(), "kranolit " + std::string(BuildSettings::ProgramVersion));
    EXPECT_EQ(lines[1].toStdString(), BuildSettings::Copyright);
    // Only the beginning is fixed; the rest of the line may change without failing the test.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Licencja GPLv3+")));
    EXPECT_TRUE(lines[5].isEmpty());
}

// What main() makes of the command line: the seed of the program's
// generator and the level it checks in the window before the first game.
// (The board a seed deals is the new game's business: see
// NewGame.F2DealsTheBoardTheGeneratorGives.)
TEST(CommandLine, SeedAndLevelForTheStart)
{
    // Takes whatever the form may announce, so that no message box waits for an answer and holds
    // up the test.
    TMessageSinkScope sink([](TMessageKind, const QString&) {});
    struct Case {
        std::vector<const char*> Arguments;
        std::uint32_t Seed;
        // What StartLevel should return. It stays empty without --level, and the form then keeps
        // the level it has by itself.
        std::optional<TLevel> Level;
        // The water's delay is the visible proof that the level reached the game: 25 for beginner,
        // 20 for intermediate, 15 for expert.
        double Delay;  // of the first game
    };
    // The numbers 1 to 3 and the names lead to the same levels. The last case gives no level and
    // must play as beginner, with a delay of 25.
    const Case cases[] = {
        {{"--seed", "0", "--level", "ekspert"}, 0u, TLevel::Expert, 15.0},
        {{"--seed=77", "--level", "2"}, 77u, TLevel::Intermediate, 20.0},
        {{"--level=1", "--seed", "4294967295"}, 4294967295u, TLevel::Beginner, 25.0},
        {{"--seed", "5"}, 5u, std::nullopt, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Arguments));
        const TCommandLine commandLine = ParseCommandLine(CommandLine(c.Arguments));
        // The seed and level mean something only for a line that was accepted, so a refusal ends
        // the test here.
        ASSERT_EQ(commandLine.Action, TCommandLineAction::Run);
        EXPECT_EQ(StartSeed(commandLine), c.Seed);
        EXPECT_EQ(StartLevel(commandLine), c.Level);

        // As main() hands them to the window: the level checked in the
        // menu, and the first game played at it.
        TRandomGenerator random(StartSeed(commandLine));
        // The generator is declared before the form, so it is destroyed after the form that was
        // given it.
        TMainForm form(random);
        // CheckLevel is called only for a level that was given, and before the game starts, since
        // the first game is played at the checked level.
        if (const auto level = StartLevel(commandLine))
            form.CheckLevel(*level);
        EXPECT_EQ(form.CheckedLevel(), c.Level.value_or(TLevel::Beginner));
        form.show();
        // The game is started only once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Starts a game through the form's own handler; no sender is passed.
        form.Nowagra1Click(nullptr);
        EXPECT_EQ(form.GameState(), TGameState::Running);
        // The delays are whole numbers, which a double holds exactly, so a plain comparison is
        // enough.
        EXPECT_EQ(form.StartDelay(), c.Delay);
    }
    // Without --seed, the clock's seconds.
    const auto before = std::uint32_t(std::time(nullptr));
    // The clock was read just before this call, so the seed cannot be smaller than that reading
    // unless the clock is set back.
    const std::uint32_t clock = StartSeed(ParseCommandLine(CommandLine({})));
    EXPECT_GE(clock, before);
    // The second may change between the two readings, and a slow machine may take longer still, so
    // up to two seconds more are accepted.
    EXPECT_LE(clock, before + 2);
    // Without --level there is no start level at all; it is the form that falls back to beginner.
    EXPECT_FALSE(StartLevel(ParseCommandLine(CommandLine({}))));
}
