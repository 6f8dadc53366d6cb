// The program's entry point.
#include "accessibility/accessible.h"
#include "game/random.h"
#include "main/mainform.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "startup/commandline.h"
#include "startup/platform.h"

#include "buildsettings.h"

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
    // The platform plugins Qt said it could not find.
    QStringList MissingPlugins;
    QtMessageHandler Previous = nullptr;
};

TStartup& Startup()
{
    static TStartup startup;
    return startup;
}

// Qt's own diagnostics go on to standard error as Qt writes them; they are
// what a bug report needs.  When no platform can start, Qt's abort (which
// advises reinstalling) gives way to one line naming what was tried.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TStartup& startup = Startup();
    if (type == QtFatalMsg) {
        const QByteArray line = StartFailure(startup.Plan, startup.MissingPlugins, startup.Environment).toLocal8Bit();
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const QString missing = MissingPlatformPlugin(message);
    if (!missing.isEmpty())
        startup.MissingPlugins.append(missing);
    if (startup.Previous != nullptr)
        startup.Previous(type, context, message);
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

    TStartup& startup = Startup();
    startup.Environment = TStartEnvironment::Current();
    startup.Plan = PlanPlatforms(commandLine.ToolkitArguments, startup.Environment);
    if (NoDisplayAtAll(startup.Plan, startup.Environment)) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }

    // The toolkit sees the program's name and Qt's own options; the rest of
    // the command line is ours and has been read.  Both live as long as the
    // application object.
    std::vector<QByteArray> toolkitArguments{QByteArray(argv[0])};
    for (const QString& argument : startup.Plan.ToolkitArguments)
        toolkitArguments.push_back(argument.toLocal8Bit());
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

        startup.Previous = qInstallMessageHandler(StartupMessageHandler);
        application = std::make_unique<TApplication>(toolkitArgc, toolkitArgv.data());
        qInstallMessageHandler(startup.Previous);
        const QString note = FallbackNote(startup.Plan, QGuiApplication::platformName(), startup.MissingPlugins,
                                          startup.Environment);
        if (!note.isEmpty()) {
            std::fputs(note.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
        }

        SetApplicationTitle(QStringLiteral("Kranolit"));
        QGuiApplication::setApplicationName(QStringLiteral("kranolit"));
        QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
        QGuiApplication::setDesktopFileName(QStringLiteral("pl.kranolit.Kranolit"));

        Accessibility::Install();
        TMainForm form(random);
        if (const auto level = StartLevel(commandLine))
            form.CheckLevel(*level);
        form.show();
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
