#include "startup/platform.h"

#include <QDir>
#include <QtGlobal>

namespace {

QString Variable(const char* name)
{
    return qEnvironmentVariable(name);
}

// "wayland;xcb:foo" -> {"wayland", "xcb"}: Qt lower-cases the names and
// reads a plugin's parameters after a colon.
QStringList PluginNames(const QString& platforms)
{
    QStringList names;
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool IsWayland(const QString& name)
{
    return name.startsWith(QLatin1String("wayland"));
}

bool IsX11(const QString& name)
{
    return name == QLatin1String("xcb");
}

bool IsOption(const QString& argument, const char* name)
{
    const QString bare = argument.startsWith(QStringLiteral("--")) ? argument.mid(2) : argument.mid(1);
    return argument.startsWith(QLatin1Char('-')) && bare == QLatin1String(name);
}

// Why one platform did not start, as far as the game can tell.
QString Reason(const QString& name, const TPlatformPlan& plan, const QStringList& missingPlugins,
               const TStartEnvironment& environment)
{
    if (missingPlugins.contains(name)) {
        if (IsWayland(name))
            return QStringLiteral("nie ma wtyczki platformy Qt '%1' (daje ją pakiet Debiana qt6-wayland)").arg(name);
        return QStringLiteral("nie ma wtyczki platformy Qt '%1'").arg(name);
    }
    if (IsX11(name)) {
        if (!plan.XDisplay.isEmpty())
            return QStringLiteral("nie można otworzyć ekranu X '%1'%2")
                .arg(plan.XDisplay, plan.XDisplayFromOption ? QStringLiteral(" (opcja -display)") : QStringLiteral(" (DISPLAY)"));
        return environment.DisplaySet ? QStringLiteral("nie można otworzyć ekranu X: zmienna DISPLAY jest pusta")
                                      : QStringLiteral("nie można otworzyć ekranu X: zmienna DISPLAY nie jest ustawiona");
    }
    if (IsWayland(name)) {
        const QString socket = environment.WaylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : environment.WaylandDisplay;
        if (QDir::isAbsolutePath(socket))
            return QStringLiteral("nie można połączyć się z serwerem Wayland przez gniazdo '%1'").arg(socket);
        if (environment.RuntimeDirectory.isEmpty())
            return QStringLiteral("nie można połączyć się z serwerem Wayland przez gniazdo '%1': "
                                  "zmienna XDG_RUNTIME_DIR nie jest ustawiona")
                .arg(socket);
        return QStringLiteral("nie można połączyć się z serwerem Wayland przez gniazdo '%1'")
            .arg(QDir(environment.RuntimeDirectory).filePath(socket));
    }
    return QStringLiteral("platforma Qt '%1' nie uruchomiła się").arg(name);
}

}  // namespace

TStartEnvironment TStartEnvironment::Current()
{
    TStartEnvironment environment;
    environment.QpaPlatform = Variable("QT_QPA_PLATFORM");
    environment.Display = Variable("DISPLAY");
    environment.DisplaySet = qEnvironmentVariableIsSet("DISPLAY");
    environment.WaylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.RuntimeDirectory = Variable("XDG_RUNTIME_DIR");
    environment.SessionType = Variable("XDG_SESSION_TYPE");
    return environment;
}

TPlatformPlan PlanPlatforms(const QStringList& toolkitArguments, const TStartEnvironment& environment)
{
    TPlatformPlan plan;
    plan.ToolkitArguments = toolkitArguments;
    plan.Named = environment.QpaPlatform;
    plan.XDisplay = environment.Display;
    qsizetype platformValue = -1;
    // Qt's options come in pairs of a name and its value where they take
    // one; the last one given counts, as in Qt.
    for (qsizetype i = 0; i + 1 < toolkitArguments.size(); ++i) {
        if (IsOption(toolkitArguments[i], "platform")) {
            platformValue = i + 1;
            plan.Named = toolkitArguments[i + 1];
            ++i;
        } else if (IsOption(toolkitArguments[i], "display")) {
            plan.XDisplay = toolkitArguments[i + 1];
            plan.XDisplayFromOption = true;
            ++i;
        }
    }

    if (plan.Named.isEmpty()) {
        // Qt's own choice: Wayland first in a Wayland session, then X11.
        if (!environment.WaylandDisplay.isEmpty() || environment.SessionType == QLatin1String("wayland"))
            plan.Tried.append(QStringLiteral("wayland"));
        plan.Tried.append(QStringLiteral("xcb"));
        return plan;
    }

    plan.Tried = PluginNames(plan.Named);
    if (!plan.XDisplay.isEmpty() && !plan.Tried.isEmpty() && !plan.Tried.contains(QStringLiteral("xcb"))) {
        plan.FallsBackToX11 = true;
        plan.Tried.append(QStringLiteral("xcb"));
        const QString handed = plan.Named + QStringLiteral(";xcb");
        if (platformValue >= 0) {
            plan.ToolkitArguments[platformValue] = handed;
        } else {
            plan.ToolkitArguments.append(QStringLiteral("-platform"));
            plan.ToolkitArguments.append(handed);
        }
    }
    return plan;
}

bool NoDisplayAtAll(const TPlatformPlan& plan, const TStartEnvironment& environment)
{
    for (const QString& name : plan.Tried)
        if (!IsX11(name) && !IsWayland(name))
            return false;
    return plan.XDisplay.isEmpty() && environment.WaylandDisplay.isEmpty();
}

QString MissingPlatformPlugin(const QString& message)
{
    const QString prefix = QStringLiteral("Could not find the Qt platform plugin \"");
    if (!message.startsWith(prefix))
        return {};
    const qsizetype end = message.indexOf(QLatin1Char('"'), prefix.size());
    return end < 0 ? QString() : message.mid(prefix.size(), end - prefix.size()).toLower();
}

QString FallbackNote(const TPlatformPlan& plan, const QString& started, const QStringList& missingPlugins,
                     const TStartEnvironment& environment)
{
    if (!plan.FallsBackToX11 || started != QLatin1String("xcb"))
        return {};
    QStringList reasons;
    for (const QString& name : plan.Tried.mid(0, plan.Tried.size() - 1))
        reasons.append(Reason(name, plan, missingPlugins, environment));
    return QStringLiteral("kranolit: %1 - gra działa na ekranie X '%2' (xcb)\n").arg(reasons.join(QStringLiteral("; ")), plan.XDisplay);
}

QString StartFailure(const TPlatformPlan& plan, const QStringList& missingPlugins, const TStartEnvironment& environment)
{
    QStringList reasons;
    for (const QString& name : plan.Tried)
        reasons.append(Reason(name, plan, missingPlugins, environment));
    return QStringLiteral("kranolit: nie można uruchomić gry: %1\n").arg(reasons.join(QStringLiteral("; ")));
}
