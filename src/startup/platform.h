// The window system the game asks Qt for, and what it says when one cannot
// be had: read before the application object exists, from Qt's options and
// the environment, so that it needs no display.
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

// What of the environment decides the window system.
struct TStartEnvironment {
    QString QpaPlatform;       // QT_QPA_PLATFORM
    QString Display;           // DISPLAY
    bool DisplaySet = false;
    QString WaylandDisplay;    // WAYLAND_DISPLAY
    QString RuntimeDirectory;  // XDG_RUNTIME_DIR
    QString SessionType;       // XDG_SESSION_TYPE
    QString PluginPath;        // QT_QPA_PLATFORM_PLUGIN_PATH

    static TStartEnvironment Current();
};

struct TPlatformPlan {
    // The platforms the player named: -platform, else QT_QPA_PLATFORM;
    // empty when Qt chooses by itself.  An empty -platform names nothing.
    QString Named;
    bool NamedByOption = false;
    // The X display the game would open: -display, else DISPLAY.  An
    // empty -display names nothing: DISPLAY counts.
    QString XDisplay;
    bool XDisplayFromOption = false;
    // Where Qt looks for platform plugins besides its library paths:
    // -platformpluginpath, else QT_QPA_PLATFORM_PLUGIN_PATH.
    QString PluginPath;
    // Qt's options as they go to Qt, as the bytes they were: the player's,
    // without an empty -platform or -display, with a named platform
    // followed by "xcb" when an X display can take the game and "xcb" is
    // not named already.
    QByteArrayList ToolkitArguments;
    // The platforms Qt tries, in its order, by their plugins' names; empty
    // when the platforms named ("-platform ';'") name no plugin at all.
    QStringList Tried;
    // Whether "xcb" was added after the named platforms.
    bool FallsBackToX11 = false;
};

TPlatformPlan PlanPlatforms(const QByteArrayList& toolkitArguments, const TStartEnvironment& environment);

// True when every platform Qt would try needs a display and neither an X
// nor a Wayland display is named anywhere, nor a Wayland platform (whose
// client connects to "wayland-0" in XDG_RUNTIME_DIR when WAYLAND_DISPLAY
// is not set).
bool NoDisplayAtAll(const TPlatformPlan& plan, const TStartEnvironment& environment);

// The keys (in lower case) of the platform plugins Qt can find: in the
// plan's plugin path and in the "platforms" folder of each of Qt's library
// paths and of the program's own folder, as Qt's plugin loader looks for
// them, and among the plugins built into the program.  Each plugin's
// metadata is read without loading the plugin.
QStringList PlatformPluginKeys(const QString& pluginPath);

// The platforms of the plan that no plugin there provides.
QStringList MissingPlatformPlugins(const TPlatformPlan& plan);

// The one line (ended) saying which named platform could not be had and
// that the game runs on X11 instead, or empty when the first named one
// started.
QString FallbackNote(const TPlatformPlan& plan, const QString& started, const QStringList& missingPlugins,
                     const TStartEnvironment& environment);

// The one line (ended) saying that no platform could start, naming what
// was tried, or that the platforms named name none.
QString StartFailure(const TPlatformPlan& plan, const QStringList& missingPlugins, const TStartEnvironment& environment);

// The one line (ended) saying that the platform `started`, which Qt had
// chosen, could not take the game, `why` (a phrase), and which of the
// plan's later platforms were therefore not tried.
QString StartedPlatformFailure(const TPlatformPlan& plan, const QString& started, const QString& why);
