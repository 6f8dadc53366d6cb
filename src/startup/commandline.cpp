#include "startup/commandline.h"

#include "buildsettings.h"

#include <QChar>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <array>
#include <ctime>

namespace {

// The name every text gives the program, whatever the first argument says.
QString ProgramName()
{
    return QStringLiteral("kranolit");
}

// The end of a line that names a faulty option or argument.
QString SeeHelp()
{
    return QStringLiteral(" (listę opcji wypisuje '%1 --help')").arg(ProgramName());
}

// The options, in the order the help lists them. A description may span
// lines; the help aligns them.
struct TOptions {
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("wypisuje tę pomoc i kończy działanie")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("wypisuje wersję programu i kończy działanie")};
    QCommandLineOption Seed{QStringLiteral("seed"),
                            QStringLiteral("ustawia ziarno generatora liczb losowych na N (liczba\n"
                                           "całkowita od 0 do 4294967295) zamiast odczytu zegara:\n"
                                           "to samo N daje te same plansze i te same elementy"),
                            QStringLiteral("N")};
    QCommandLineOption Level{QStringLiteral("level"),
                             QStringLiteral("zaznacza poziom na starcie: 1 albo poczatkujacy,\n"
                                            "2 albo sredniozaawansowany, 3 albo ekspert\n"
                                            "(nazwy także z polskimi i wielkimi literami)"),
                             QStringLiteral("POZIOM")};
    QCommandLineOption Pace{QStringLiteral("pace"),
                            QStringLiteral("gra w tempie 1 (zwykłym), 1.5 albo 2: tyle razy\n"
                                           "dłużej trwa czas do startu wody i każdy jej krok\n"
                                           "(1,5 także z przecinkiem; w grze zmienia je klawisz T)"),
                            QStringLiteral("TEMPO")};
    QCommandLineOption Brief{QStringLiteral("brief"),
                             QStringLiteral("czytnik ekranu słyszy grę zwięźle: miejsca jako dwie\n"
                                            "liczby, elementy samym kształtem (w grze klawisz Z)")};
    QCommandLineOption Sounds{QStringLiteral("sounds"),
                              QStringLiteral("gra z dźwiękami: każdy element kolejki, ułożenie,\n"
                                             "odmowa, woda i koniec gry mają swój dźwięk\n"
                                             "(w grze klawisz D)")};

    std::array<const QCommandLineOption*, 7> All() const
    {
        return {&Help, &Version, &Seed, &Level, &Pace, &Brief, &Sounds};
    }
    // Whether the name is one of our options that take a value.
    bool TakesValue(const QString& name) const
    {
        return Seed.names().contains(name) || Level.names().contains(name) || Pace.names().contains(name);
    }
};

// Qt's standard options on Linux, as Qt's application classes and its X11
// platform plugin read them from the arguments: "-name" or "--name", the
// value in the next argument, for a few also after "=".
struct TToolkitOption {
    const char* Name;
    bool TakesValue;
    bool ValueAfterEquals;
};

constexpr TToolkitOption ToolkitOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"reverse", false, false},
    {"session", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    {"qmljsdebugger", true, true},
    // Read on X11 only; elsewhere Qt passes them by.
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
};

const TToolkitOption* FindToolkitOption(const QString& name)
{
    for (const TToolkitOption& option : ToolkitOptions)
        if (name == QLatin1String(option.Name))
            return &option;
    return nullptr;
}

// "  -h, --help" or "      --seed=N".
QString Synopsis(const QCommandLineOption& option)
{
    QString shortName;
    QString longName;
    for (const QString& name : option.names())
        (name.size() == 1 ? shortName : longName) = name;
    QString text = shortName.isEmpty() ? QStringLiteral("      ") : QStringLiteral("  -%1, ").arg(shortName);
    text += QStringLiteral("--") + longName;
    if (!option.valueName().isEmpty())
        text += QLatin1Char('=') + option.valueName();
    return text;
}

QString HelpText(const TOptions& options)
{
    qsizetype width = 0;
    for (const QCommandLineOption* option : options.All())
        width = std::max(width, Synopsis(*option).size());
    width += 2;

    QString text = QStringLiteral("Użycie: %1 [OPCJA]...\n"
                                  "Gra logiczna w układanie rurociągu od źródła wody do odpływu.\n"
                                  "\n")
                       .arg(ProgramName());
    for (const QCommandLineOption* option : options.All()) {
        const QStringList lines = option->description().split(QLatin1Char('\n'));
        text += Synopsis(*option).leftJustified(width) + lines.first() + QLatin1Char('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QString(width, QLatin1Char(' ')) + lines[i] + QLatin1Char('\n');
    }
    text += QStringLiteral("\n"
                           "Wartość opcji można podać po znaku = albo w następnym argumencie.\n"
                           "Bez opcji ziarnem jest zegar, a gra zaczyna się na poziomie Początkujący\n"
                           "w zwykłym tempie, bez dźwięków.\n"
                           "Działają też standardowe opcje Qt: https://doc.qt.io/qt-6/qguiapplication.html\n"
                           "\n"
                           "Strona domowa: <%1>\n")
                .arg(QString::fromUtf8(BuildSettings::Homepage));
    return text;
}

QString VersionText()
{
    return QStringLiteral("%1 %2\n%3\n"
                          "Licencja GPLv3+: GNU GPL w wersji 3 lub późniejszej <https://gnu.org/licenses/gpl.html>.\n"
                          "To jest wolne oprogramowanie: wolno je zmieniać i rozpowszechniać.\n"
                          "Nie ma ŻADNEJ GWARANCJI w granicach dopuszczonych prawem.\n")
        .arg(ProgramName(), QString::fromUtf8(BuildSettings::ProgramVersion), QString::fromUtf8(BuildSettings::Copyright));
}

// An argument between quotes, with control characters written out so that
// the message stays one line whatever the argument holds.
QString Quoted(const QString& argument)
{
    QString text = QStringLiteral("'");
    for (const QChar c : argument) {
        if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text + QLatin1Char('\'');
}

TCommandLine Refusal(const QString& problem)
{
    TCommandLine result;
    result.Action = TCommandLineAction::Refuse;
    result.ExitStatus = BadCommandLineExitStatus;
    result.Text = ProgramName() + QStringLiteral(": ") + problem + QLatin1Char('\n');
    return result;
}

// The parser tells which options it does not know, but names an option that
// lacks its value, or has one it does not take, only in its error text,
// between quotes ("Missing value after '--seed'."); the option's kind tells
// the two apart.
TCommandLine ValueRefusal(const QString& errorText, const TOptions& options)
{
    const qsizetype from = errorText.indexOf(QLatin1Char('\''));
    const qsizetype to = errorText.lastIndexOf(QLatin1Char('\''));
    if (from < 0 || to <= from)
        return Refusal(errorText + SeeHelp());
    const QString written = errorText.mid(from + 1, to - from - 1);
    QString name = written;
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    if (options.TakesValue(name))
        return Refusal(QStringLiteral("opcja %1 wymaga wartości").arg(Quoted(written)) + SeeHelp());
    return Refusal(QStringLiteral("opcja %1 nie przyjmuje wartości").arg(Quoted(written)) + SeeHelp());
}

// The arguments sorted before our parser reads them: Qt's options go
// aside, since their single-dash words would read as bundles of our short
// options ("-platform" as -p -l -a ...).
struct TSortedArguments {
    QStringList Ours;     // the program's name first
    QStringList Toolkit;  // Qt's options with their values
    QList<qsizetype> ToolkitPositions;  // where each of them stands
    // The first of Qt's options written in a form Qt does not read.
    std::optional<QString> ToolkitFault;
    // Our arguments written as a single dash and a word ("-hv", "-x"), which
    // the parser reads letter by letter.
    QStringList ShortWords;
};

TSortedArguments SortArguments(const QStringList& all, const TOptions& options)
{
    TSortedArguments sorted;
    sorted.Ours.append(all.first());
    const auto fault = [&](const QString& problem) {
        if (!sorted.ToolkitFault)
            sorted.ToolkitFault = problem;
    };
    const auto toolkitArgument = [&](qsizetype position) {
        sorted.Toolkit.append(all[position]);
        sorted.ToolkitPositions.append(position);
    };
    bool optionsEnded = false;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString& argument = all[i];
        if (optionsEnded || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            sorted.Ours.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            sorted.Ours.append(argument);
            continue;
        }
        const bool doubleDash = argument.startsWith(QStringLiteral("--"));
        const QString word = argument.mid(doubleDash ? 2 : 1);
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? word : word.left(equals);
        // Our options that take a value take the next argument whatever it
        // is, as the parser does.
        if (doubleDash && equals < 0 && options.TakesValue(name)) {
            sorted.Ours.append(argument);
            if (i + 1 < all.size())
                sorted.Ours.append(all[++i]);
            continue;
        }
        const TToolkitOption* toolkit = FindToolkitOption(name);
        if (toolkit == nullptr) {
            sorted.Ours.append(argument);
            if (!doubleDash)
                sorted.ShortWords.append(argument);
            continue;
        }
        const QString written = argument.left(argument.size() - word.size() + name.size());
        if (!toolkit->TakesValue) {
            if (equals >= 0)
                fault(QStringLiteral("opcja %1 nie przyjmuje wartości").arg(Quoted(written)));
            else
                toolkitArgument(i);
        } else if (equals >= 0) {
            if (toolkit->ValueAfterEquals)
                toolkitArgument(i);
            else
                fault(QStringLiteral("opcja %1 przyjmuje wartość w następnym argumencie, nie po znaku =").arg(Quoted(written)));
        } else if (i + 1 < all.size()) {
            toolkitArgument(i);
            toolkitArgument(++i);
        } else {
            fault(QStringLiteral("opcja %1 wymaga wartości").arg(Quoted(written)));
        }
    }
    return sorted;
}

// An unknown letter the parser found in a single-dash word is shown as the
// whole word, up to an "=": "-platfrom" rather than "-p".
QString UnknownShortWord(const QString& letter, const QStringList& shortWords)
{
    for (const QString& word : shortWords)
        if (word.mid(1).section(QLatin1Char('='), 0, 0).contains(letter))
            return word.section(QLatin1Char('='), 0, 0);
    return QLatin1Char('-') + letter;
}

// Decimal digits only: no sign, no spaces, no other base.
std::optional<std::uint32_t> ParseSeed(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + std::uint64_t(c.unicode() - u'0');
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return std::uint32_t(value);
}

// A level by its number or its name; the names are compared without their
// Polish letters' marks and without regard to letter case, so "Początkujący"
// (as the menu spells it), "początkujący" and "poczatkujacy" are one level.
std::optional<int> ParseLevel(const QString& text)
{
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    plain = plain.toCaseFolded();
    const struct {
        const char* Number;
        const char* Name;
        int Level;
    } levels[] = {{"1", "poczatkujacy", 1}, {"2", "sredniozaawansowany", 2}, {"3", "ekspert", 3}};
    for (const auto& level : levels)
        if (plain == QLatin1String(level.Number) || plain == QLatin1String(level.Name))
            return level.Level;
    return std::nullopt;
}

// A pace by its factor: 1, 1.5 (or 1,5, as Polish writes it) or 2.
std::optional<TPace> ParsePace(const QString& text)
{
    if (text == QStringLiteral("1"))
        return TPace::Normal;
    if (text == QStringLiteral("1.5") || text == QStringLiteral("1,5"))
        return TPace::Slower;
    if (text == QStringLiteral("2"))
        return TPace::Slowest;
    return std::nullopt;
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    const TOptions options;
    QCommandLineParser parser;
    // As getopt reads them: -hv is -h -v; options may follow other arguments.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption* option : options.All())
        parser.addOption(*option);

    // The parser skips the first argument as the program's name.
    QStringList given = arguments;
    if (given.isEmpty())
        given.append(ProgramName());
    const TSortedArguments sorted = SortArguments(given, options);
    const QStringList& all = sorted.Ours;
    const bool parsed = parser.parse(all);
    const QStringList unknown = parser.unknownOptionNames();
    if (!parsed && !unknown.isEmpty()) {
        const QString& name = unknown.first();
        QString written = name.size() == 1 ? UnknownShortWord(name, sorted.ShortWords) : QStringLiteral("--") + name;
        if (name.isEmpty()) {
            // "--=x" names no option; it is shown whole.
            const auto nameless = std::find_if(all.cbegin() + 1, all.cend(), [](const QString& argument) {
                return argument.startsWith(QStringLiteral("--="));
            });
            if (nameless != all.cend())
                written = *nameless;
        }
        return Refusal(QStringLiteral("nieznana opcja %1").arg(Quoted(written)) + SeeHelp());
    }
    if (sorted.ToolkitFault)
        return Refusal(*sorted.ToolkitFault + SeeHelp());
    if (!parsed)
        return ValueRefusal(parser.errorText(), options);
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        return Refusal(QStringLiteral("nieoczekiwany argument %1").arg(Quoted(positional.first())) + SeeHelp());

    TCommandLine result;
    result.ToolkitArguments = sorted.Toolkit;
    result.ToolkitPositions = sorted.ToolkitPositions;
    for (const QString& value : parser.values(options.Seed)) {
        result.Seed = ParseSeed(value);
        if (!result.Seed)
            return Refusal(QStringLiteral("nieprawidłowa wartość opcji --seed: %1 "
                                          "(potrzebna liczba całkowita od 0 do 4294967295)")
                               .arg(Quoted(value)));
    }
    for (const QString& value : parser.values(options.Level)) {
        result.Level = ParseLevel(value);
        if (!result.Level)
            return Refusal(QStringLiteral("nieprawidłowa wartość opcji --level: %1 "
                                          "(potrzebny poziom 1, 2, 3, poczatkujacy, sredniozaawansowany albo ekspert)")
                               .arg(Quoted(value)));
    }
    for (const QString& value : parser.values(options.Pace)) {
        result.Pace = ParsePace(value);
        if (!result.Pace)
            return Refusal(QStringLiteral("nieprawidłowa wartość opcji --pace: %1 (potrzebne tempo 1, 1.5 albo 2)")
                               .arg(Quoted(value)));
    }

    result.Brief = parser.isSet(options.Brief);
    result.Sounds = parser.isSet(options.Sounds);

    if (parser.isSet(options.Help) || parser.isSet(options.Version)) {
        const bool help = parser.isSet(options.Help);
        TCommandLine print;
        print.Action = help ? TCommandLineAction::PrintHelp : TCommandLineAction::PrintVersion;
        print.Text = help ? HelpText(options) : VersionText();
        return print;
    }
    return result;
}

QByteArrayList ToolkitArgumentBytes(const TCommandLine& commandLine, const char* const* argv)
{
    QByteArrayList given;
    for (const qsizetype position : commandLine.ToolkitPositions)
        given.append(QByteArray(argv[position]));
    return given;
}

QStringList ToolkitOptionNames()
{
    QStringList names;
    for (const TToolkitOption& option : ToolkitOptions)
        names.append(QString::fromLatin1(option.Name));
    return names;
}

std::uint32_t StartSeed(const TCommandLine& commandLine)
{
    return commandLine.Seed ? *commandLine.Seed : std::uint32_t(std::time(nullptr));
}

std::optional<TLevel> StartLevel(const TCommandLine& commandLine)
{
    if (!commandLine.Level)
        return std::nullopt;
    return TLevel(*commandLine.Level);
}
