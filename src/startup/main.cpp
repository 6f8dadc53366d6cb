// The program's entry point.
#include "game/random.h"
#include "main/mainform.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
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

}  // namespace

int main(int argc, char** argv)
{
    if (!DisplayAvailable()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }

    std::unique_ptr<TApplication> application;
    try {
        // The program's one generator, seeded with the clock.
        TRandomGenerator random(std::uint32_t(std::time(nullptr)));

        const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
        application = std::make_unique<TApplication>(argc, argv);
        qInstallMessageHandler(previous);
        for (const QString& message : HeldBackMessages())
            qWarning("%s", qUtf8Printable(message));

        SetApplicationTitle(QStringLiteral("Kranolit"));
        QGuiApplication::setApplicationName(QStringLiteral("kranolit"));
        QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        QGuiApplication::setDesktopFileName(QStringLiteral("pl.kranolit.Kranolit"));

        TMainForm form(random);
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
