// The program's entry point.
#include "game/random.h"
#include "main/mainform.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "startup/commandline.h"

#include "buildsettings.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char NoDisplayMessage[] =
    "kranolit: brak ekranu X ani Wayland - uruchom grę w sesji graficznej (ustaw DISPLAY lub WAYLAND_DISPLAY).\n";

// While the toolkit connects to the display, its own complaints are held
// back; if it cannot connect at all, one clear line replaces its abort.
QStringList& HeldBackMessages()
{
    static QStringList messages;
    return messages;
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldBackMessages().append(message);
}

bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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

    if (!DisplayAvailable()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }

    // The toolkit sees only the program's name: the command line is ours
    // and has been read.
    int toolkitArgc = 1;
    std::unique_ptr<TApplication> application;
    try {
        // The program's one generator, seeded with the command line's seed
        // or the clock.
        TRandomGenerator random(StartSeed(commandLine));

        const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
        application = std::make_unique<TApplication>(toolkitArgc, argv);
        qInstallMessageHandler(previous);
        for (const QString& message : HeldBackMessages())
            qWarning("%s", qUtf8Printable(message));

        SetApplicationTitle(QStringLiteral("Kranolit"));
        QGuiApplication::setApplicationName(QStringLiteral("kranolit"));
        QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ProgramVersion));
        QGuiApplication::setDesktopFileName(QStringLiteral("pl.kranolit.Kranolit"));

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
