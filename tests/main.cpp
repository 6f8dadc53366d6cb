// Runs every test inside one application object on the offscreen platform,
// so that no display is needed; any warning Qt writes fails the test that
// was running (see qtwarnings.h).
#include "platform/application.h"
#include "startup/setup.h"
#include "qtwarnings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TExpectedQtWarnings* CurrentExpected = nullptr;
QtMessageHandler PreviousHandler = nullptr;

void FailOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool warning = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    if (warning && CurrentExpected != nullptr) {
        CurrentExpected->Messages.append(message);
        return;
    }
    if (PreviousHandler != nullptr)
        PreviousHandler(type, context, message);
    if (warning)
        ADD_FAILURE() << "Qt wrote a warning: " << message.toStdString()
                      << (context.category != nullptr ? " (category " + std::string(context.category) + ")" : std::string());
}

}  // namespace

TExpectedQtWarnings::TExpectedQtWarnings()
    : Outer(CurrentExpected)
{
    CurrentExpected = this;
}

TExpectedQtWarnings::~TExpectedQtWarnings()
{
    CurrentExpected = Outer;
}

TExpectedQtWarnings* TExpectedQtWarnings::Current()
{
    return CurrentExpected;
}

TOffscreenLimits::~TOffscreenLimits()
{
    static const QStringList limits{
        QStringLiteral("This plugin does not support raise()"),
        QStringLiteral("This plugin does not support grabbing the keyboard"),
        QStringLiteral("This plugin does not support propagateSizeHints()"),
    };
    for (const QString& message : Expected.Messages)
        if (!limits.contains(message))
            ADD_FAILURE() << "Qt wrote a warning: " << message.toStdString();
}

void InstallQtWarningsAsFailures()
{
    PreviousHandler = qInstallMessageHandler(FailOnWarnings);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A machine without a desktop session (CI, as root) has no runtime
    // directory; Qt would warn and make one of its own.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    // Sounds play into the tests' sinks; where a test asks the session for
    // a sound output, it finds none, whatever the machine runs.
    qputenv("PULSE_SERVER", "unix:/nonexistent/kranolit-tests/native");
    testing::InitGoogleTest(&argc, argv);
    InstallQtWarningsAsFailures();
    TApplication app(argc, argv);
    SetUpApplication();
    return RUN_ALL_TESTS();
}
