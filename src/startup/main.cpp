// The program's entry point.
#include "accessibility/spoken.h"
#include "game/random.h"
#include "main/mainform.h"
#include "platform/application.h"
#include "startup/commandline.h"
#include "startup/platform.h"
#include "startup/setup.h"

#include "buildsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char NoDisplayMessage[] =
    "kranolit: brak ekranu X ani Wayland - uruchom grę w sesji graficznej (ustaw DISPLAY lub WAYLAND_DISPLAY).\n";

// What the start-up knows while Qt connects to the window system.
struct TStartup {
    TStartEnvironment Environment;
    TPlatformPlan Plan;
    // The platforms named that no plugin Qt can find provides.
    QStringList MissingPlugins;
    QtMessageHandler Previous = nullptr;
};

TStartup& Startup()
{
    static TStartup startup;
    return startup;
}

void WriteLine(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Qt's own diagnostics go on to standard error as Qt writes them; they are
// what a bug report needs.  A fatal one while the game starts (Qt would
// abort next) is followed by one line saying what failed, and the program
// ends with status 1: no plugin of the platforms tried could start, or the
// platform Qt chose stopped on its own.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TStartup& startup = Startup();
    if (startup.Previous != nullptr)
        startup.Previous(type, context, message);
    if (type != QtFatalMsg)
        return;
    const QString started = QGuiApplication::platformName();
    WriteLine(started.isEmpty() ? StartFailure(startup.Plan, startup.MissingPlugins, startup.Environment)
                                : StartedPlatformFailure(startup.Plan, started,
                                                         QStringLiteral("przerwała start błędem krytycznym (powyżej)")));
    std::_Exit(1);
}

// Prints the help, the version or the fault of the command line and gives
// the exit status; help or version that cannot be written (to a full disk,
// say) is reported and fails, as in GNU programs.
int PrintCommandLineAnswer(const TCommandLine& commandLine)
{
    const bool fault = commandLine.Action == TCommandLineAction::Refuse;
    std::FILE* const stream = fault ? stderr : stdout;
    const QByteArray text = commandLine.Text.toLocal8Bit();
    if (std::fwrite(text.constData(), 1, size_t(text.size()), stream) != size_t(text.size()) || std::fflush(stream) != 0) {
        if (!fault)
            std::fputs("kranolit: błąd zapisu na standardowe wyjście\n", stderr);
        return 1;
    }
    return commandLine.ExitStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const TCommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.Action != TCommandLineAction::Run)
        return PrintCommandLineAnswer(commandLine);

    // Qt's own options go to Qt as the bytes they were, whatever the
    // locale's encoding makes of them.
    const QByteArrayList given = ToolkitArgumentBytes(commandLine, argv);
    TStartup& startup = Startup();
    startup.Environment = TStartEnvironment::Current();
    startup.Plan = PlanPlatforms(given, startup.Environment);
    if (NoDisplayAtAll(startup.Plan, startup.Environment)) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    startup.MissingPlugins = MissingPlatformPlugins(startup.Plan);
    if (startup.Plan.Tried.isEmpty()) {
        WriteLine(StartFailure(startup.Plan, startup.MissingPlugins, startup.Environment));
        return 1;
    }

    // The toolkit sees the program's name and Qt's own options; the rest of
    // the command line is ours and has been read.  Both live as long as the
    // application object.
    std::vector<QByteArray> toolkitArguments{QByteArray(argv[0])};
    for (const QByteArray& argument : startup.Plan.ToolkitArguments)
        toolkitArguments.push_back(argument);
    std::vector<char*> toolkitArgv;
    for (QByteArray& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = int(toolkitArguments.size());
    std::unique_ptr<TApplication> application;
    try {
        // The program's one generator, seeded with the command line's seed
        // or the clock.
        TRandomGenerator random(StartSeed(commandLine));

        // Until the main window stands on a screen.
        startup.Previous = qInstallMessageHandler(StartupMessageHandler);
        application = std::make_unique<TApplication>(toolkitArgc, toolkitArgv.data());
        const QString started = QGuiApplication::platformName();
        if (QGuiApplication::primaryScreen() == nullptr) {
            // Qt would abort when the window is made.  The platform that
            // started without a screen is not taken down either: the
            // program ends here, as on Qt's own fatal errors.
            WriteLine(StartedPlatformFailure(startup.Plan, started, QStringLiteral("nie ma żadnego ekranu")));
            std::_Exit(1);
        }
        WriteLine(FallbackNote(startup.Plan, started, startup.MissingPlugins, startup.Environment));

        QGuiApplication::setApplicationName(QStringLiteral("kranolit"));
        QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
        QGuiApplication::setDesktopFileName(QStringLiteral("pl.kranolit.Kranolit"));
        SetUpApplication();
        TMainForm form(random);
        if (const auto level = StartLevel(commandLine))
            form.CheckLevel(*level);
        if (commandLine.Pace)
            form.ChoosePace(*commandLine.Pace);
        if (commandLine.Brief)
            Spoken::SetWording(Spoken::TWording::Brief);
        if (commandLine.Sounds && !form.ChooseSounds(true))
            std::fprintf(stderr, "kranolit: nie ma wyjścia dźwięku, dźwięki zostają wyłączone\n");
        form.show();
        qInstallMessageHandler(startup.Previous);
        return application->exec();
    } catch (const std::exception& error) {
        // A failure at start-up is shown, and the program reports it.
        if (application)
            TApplication::ReportFault("uruchamiania gry", &error);
        else
            std::fprintf(stderr, "kranolit: %s\n", error.what());
        return 1;
    }
}
