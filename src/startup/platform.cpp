/*
 * Works out which window-system platforms Qt will try and words the one-line messages for when one
 * cannot be had. TStartEnvironment::Current() takes a snapshot of the environment, PlanPlatforms()
 * merges it with Qt's options into a plan, and MissingPlatformPlugins() compares the plan's names
 * with the metadata of the plugins it finds. The message functions explain a failure from the
 * plan, the snapshot and the missing names, so these must belong to the same start. No state is
 * kept between calls: everything travels in those values.
 */
#include "startup/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QtGlobal>

#include <algorithm>

namespace {

// An unset variable gives a null string, for which isEmpty() is true just as for an empty one.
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
        // Skipping empty parts deals with ";;", but an entry such as ":foo" still has an empty
        // name and is dropped here. A value of ";" therefore gives an empty list.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Matches by prefix, so "wayland-egl" counts as well as "wayland".
bool IsWayland(const QString& name)
{
    return name.startsWith(QLatin1String("wayland"));
}

bool IsX11(const QString& name)
{
    return name == QLatin1String("xcb");
}

bool IsOption(const QByteArray& argument, const char* name)
{
    // One character is cut off even when it is no dash: "platform" becomes "latform", and the
    // startsWith('-') test below refuses it.
    const QByteArray bare = argument.startsWith("--") ? argument.mid(2) : argument.mid(1);
    return argument.startsWith('-') && bare == name;
}

// The arguments without every `name` option and its value when the last
// one's value is empty (Qt's options come in pairs of a name and its value
// where they take one; the last one given counts, as in Qt).
QByteArrayList WithoutEmpty(const QByteArrayList& arguments, const char* name)
{
    // Index of the last such option's value, not of its name. For {"-platform", "xcb",
    // "-platform", ""} it ends at 3; that value is empty, so both pairs go and the earlier "xcb"
    // does not come back into force.
    qsizetype last = -1;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (IsOption(arguments[i], name))
            last = ++i;
    if (last < 0 || !arguments[last].isEmpty())
        return arguments;
    QByteArrayList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Steps onto the value; the loop's own increment then passes it, so the pair is left out
        // together.
        if (i + 1 < arguments.size() && IsOption(arguments[i], name))
            ++i;
        else
            kept.append(arguments[i]);
    }
    return kept;
}

// A value shown in one line: control characters written out.
QString Shown(const QString& value)
{
    QString text;
    // A newline (code 10) comes out as \x0a, which keeps the message to one line.
    for (const QChar c : value)
        text += c.category() == QChar::Other_Control ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                     : QString(c);
    return text;
}

// Why one platform did not start, as far as the game can tell.
QString Reason(const QString& name, const TPlatformPlan& plan, const QStringList& missingPlugins,
               const TStartEnvironment& environment)
{
    // Tested before any display: without its plugin a platform cannot even try to connect.
    if (missingPlugins.contains(name)) {
        if (IsWayland(name))
            return QStringLiteral("nie ma wtyczki platformy Qt '%1' (daje ją pakiet Debiana qt6-wayland)").arg(name);
        return QStringLiteral("nie ma wtyczki platformy Qt '%1'").arg(name);
    }
    if (IsX11(name)) {
        // Both values go into one arg() call, which substitutes them in a single pass, so a "%2"
        // inside a display name stays plain text.
        if (!plan.XDisplay.isEmpty())
            return QStringLiteral("nie można otworzyć ekranu X '%1'%2")
                .arg(plan.XDisplay, plan.XDisplayFromOption ? QStringLiteral(" (opcja -display)") : QStringLiteral(" (DISPLAY)"));
        return environment.DisplaySet ? QStringLiteral("nie można otworzyć ekranu X: zmienna DISPLAY jest pusta")
                                      : QStringLiteral("nie można otworzyć ekranu X: zmienna DISPLAY nie jest ustawiona");
    }
    if (IsWayland(name)) {
        const QString socket = environment.WaylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : environment.WaylandDisplay;
        // Follows the Wayland client library's rule: an absolute WAYLAND_DISPLAY is the socket's
        // own path, any other is a name within XDG_RUNTIME_DIR. "wayland-1" with "/run/user/1000"
        // is shown as "/run/user/1000/wayland-1".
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
    // Kept apart because Display is empty in both cases, while Reason() words an empty DISPLAY and
    // an unset one differently.
    environment.DisplaySet = qEnvironmentVariableIsSet("DISPLAY");
    environment.WaylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.RuntimeDirectory = Variable("XDG_RUNTIME_DIR");
    environment.SessionType = Variable("XDG_SESSION_TYPE");
    environment.PluginPath = Variable("QT_QPA_PLATFORM_PLUGIN_PATH");
    return environment;
}

TPlatformPlan PlanPlatforms(const QByteArrayList& toolkitArguments, const TStartEnvironment& environment)
{
    TPlatformPlan plan;
    // An empty -platform or -display would have Qt look for a plugin, or
    // an X display, with no name; the game chooses as without it.
    plan.ToolkitArguments = WithoutEmpty(WithoutEmpty(toolkitArguments, "platform"), "display");
    // The environment's values come first; the loop below overwrites them with the options, so a
    // later option also replaces an earlier one.
    plan.Named = environment.QpaPlatform;
    plan.XDisplay = environment.Display;
    plan.PluginPath = environment.PluginPath;
    // Where ";xcb" can be appended later; it stays -1 when no -platform option was given. It
    // indexes plan.ToolkitArguments, the list already rid of empty options, not the caller's.
    qsizetype platformValue = -1;
    const QByteArrayList& arguments = plan.ToolkitArguments;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (IsOption(arguments[i], "platform")) {
            platformValue = i + 1;
            plan.Named = QString::fromLocal8Bit(arguments[i + 1]);
            plan.NamedByOption = true;
            ++i;
        } else if (IsOption(arguments[i], "display")) {
            plan.XDisplay = QString::fromLocal8Bit(arguments[i + 1]);
            plan.XDisplayFromOption = true;
            ++i;
        } else if (IsOption(arguments[i], "platformpluginpath")) {
            plan.PluginPath = QString::fromLocal8Bit(arguments[i + 1]);
            ++i;
        }
    }

    if (plan.Named.isEmpty()) {
        // Qt's own choice: Wayland first in a Wayland session, then X11.
        if (!environment.WaylandDisplay.isEmpty() || environment.SessionType == QLatin1String("wayland"))
            plan.Tried.append(QStringLiteral("wayland"));
        // Tried is never empty on this path, and Qt's arguments get no -platform, so Qt still
        // makes the choice itself.
        plan.Tried.append(QStringLiteral("xcb"));
        return plan;
    }

    plan.Tried = PluginNames(plan.Named);
    // An empty Tried gets no fallback, so that the caller can refuse a value naming no plugin
    // instead of quietly starting on X11.
    if (!plan.XDisplay.isEmpty() && !plan.Tried.isEmpty() && !plan.Tried.contains(QStringLiteral("xcb"))) {
        plan.FallsBackToX11 = true;
        plan.Tried.append(QStringLiteral("xcb"));
        if (platformValue >= 0) {
            // Appended to the option's own bytes rather than rebuilt from the decoded Named:
            // "wayland" becomes "wayland;xcb".
            plan.ToolkitArguments[platformValue] += ";xcb";
        } else {
            plan.ToolkitArguments.append("-platform");
            // The names came from QT_QPA_PLATFORM, which a -platform option overrides, so they
            // must be repeated in front of "xcb" or Qt would no longer try them.
            plan.ToolkitArguments.append(environment.QpaPlatform.toLocal8Bit() + ";xcb");
        }
    }
    return plan;
}

bool NoDisplayAtAll(const TPlatformPlan& plan, const TStartEnvironment& environment)
{
    // One platform that needs no display, such as "offscreen", settles the answer. An empty Tried
    // passes the loop and is judged by the display names alone.
    for (const QString& name : plan.Tried)
        if (!IsX11(name) && !IsWayland(name))
            return false;
    return plan.XDisplay.isEmpty() && environment.WaylandDisplay.isEmpty() &&
           std::none_of(plan.Tried.cbegin(), plan.Tried.cend(), IsWayland);
}

QStringList PlatformPluginKeys(const QString& pluginPath)
{
    // Qt's plugin loader reads the folder the plugin path names itself, and
    // the "platforms" folder of each library path; it adds the program's
    // folder to those when the application object is made.
    QStringList folders;
    if (!pluginPath.isEmpty())
        folders.append(pluginPath);
    QStringList libraryPaths = QCoreApplication::libraryPaths();
    // Resolves the link to the running executable, since QCoreApplication::applicationDirPath()
    // needs an application object, which does not exist yet.
    libraryPaths.append(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path());
    for (const QString& path : libraryPaths)
        folders.append(QDir(path).filePath(QStringLiteral("platforms")));

    QList<QJsonObject> metadata;
    for (const QString& folder : folders)
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            if (QLibrary::isLibrary(file.fileName()))
                metadata.append(QPluginLoader(file.absoluteFilePath()).metaData());
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins())
        metadata.append(plugin.metaData());

    QStringList keys;
    for (const QJsonObject& data : metadata) {
        // A prefix match, so that a version number after the interface's name does not matter.
        if (!data.value(QLatin1String("IID")).toString().startsWith(
                QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
            continue;
        // One plugin may answer to several keys. They are lower-cased to match the names from
        // PluginNames(), and a key found in two folders is listed once.
        for (const QJsonValue key : data.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
            if (!keys.contains(key.toString().toLower()))
                keys.append(key.toString().toLower());
    }
    return keys;
}

QStringList MissingPlatformPlugins(const TPlatformPlan& plan)
{
    const QStringList keys = PlatformPluginKeys(plan.PluginPath);
    QStringList missing;
    for (const QString& name : plan.Tried)
        if (!keys.contains(name))
            missing.append(name);
    return missing;
}

QString FallbackNote(const TPlatformPlan& plan, const QString& started, const QStringList& missingPlugins,
                     const TStartEnvironment& environment)
{
    // The empty result lets the caller write the note unconditionally.
    if (!plan.FallsBackToX11 || started != QLatin1String("xcb"))
        return {};
    QStringList reasons;
    // Leaves out the last entry, the "xcb" that PlanPlatforms() added and that started. Tried
    // {"foo", "wayland", "xcb"} gives two reasons.
    for (const QString& name : plan.Tried.mid(0, plan.Tried.size() - 1))
        reasons.append(Reason(name, plan, missingPlugins, environment));
    return QStringLiteral("kranolit: %1 - gra działa na ekranie X '%2' (xcb)\n").arg(reasons.join(QStringLiteral("; ")), plan.XDisplay);
}

QString StartFailure(const TPlatformPlan& plan, const QStringList& missingPlugins, const TStartEnvironment& environment)
{
    QStringList reasons;
    for (const QString& name : plan.Tried)
        reasons.append(Reason(name, plan, missingPlugins, environment));
    // Happens only when a platform was named, as Qt's own choice always includes "xcb"; Named is
    // therefore not empty here.
    if (plan.Tried.isEmpty())
        reasons.append(QStringLiteral("%1 '%2' nie nazywa żadnej wtyczki platformy Qt")
                           .arg(plan.NamedByOption ? QStringLiteral("opcja -platform") : QStringLiteral("zmienna QT_QPA_PLATFORM"),
                                Shown(plan.Named)));
    return QStringLiteral("kranolit: nie można uruchomić gry: %1\n").arg(reasons.join(QStringLiteral("; ")));
}

QString StartedPlatformFailure(const TPlatformPlan& plan, const QString& started, const QString& why)
{
    QString line = QStringLiteral("kranolit: nie można uruchomić gry: platforma Qt '%1' %2").arg(started, why);
    const qsizetype at = plan.Tried.indexOf(started);
    // Qt stops at the first platform that starts, so those after it were never reached. With Tried
    // {"wayland", "xcb"}, "wayland" started and display ":0", the line ends by saying X display
    // ':0' was not tried.
    const QStringList untried = at < 0 ? QStringList() : plan.Tried.mid(at + 1);
    QStringList names;
    for (const QString& name : untried)
        names.append(IsX11(name) && !plan.XDisplay.isEmpty() ? QStringLiteral("ekranu X '%1'").arg(plan.XDisplay)
                                                            : QStringLiteral("platformy '%1'").arg(name));
    if (!names.isEmpty())
        line += QStringLiteral("; %1 nie próbowano").arg(names.join(QStringLiteral(", ")));
    return line + QLatin1Char('\n');
}
