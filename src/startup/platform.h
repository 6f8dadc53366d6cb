// The window system the game asks Qt for, and what it says when one cannot
// be had: read before the application object exists, from Qt's options and
// the environment, so that it needs no display.
#pragma once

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

    static TStartEnvironment Current();
};

struct TPlatformPlan {
    // The platforms the player named: -platform, else QT_QPA_PLATFORM;
    // empty when Qt chooses by itself.
    QString Named;
    // The X display the game would open: -display, else DISPLAY.
    QString XDisplay;
    bool XDisplayFromOption = false;
    // Qt's options as they go to Qt: the player's, with a named platform
    // followed by "xcb" when an X display can take the game and "xcb" is
    // not named already.
    QStringList ToolkitArguments;
    // The platforms Qt tries, in its order, by their plugins' names.
    QStringList Tried;
    // Whether "xcb" was added after the named platforms.
    bool FallsBackToX11 = false;
};

TPlatformPlan PlanPlatforms(const QStringList& toolkitArguments, const TStartEnvironment& environment);

// True when every platform Qt would try needs a display and neither an X
// nor a Wayland display is named anywhere.
bool NoDisplayAtAll(const TPlatformPlan& plan, const TStartEnvironment& environment);

// The platform plugin's name in Qt's warning that it cannot find one
// ("Could not find the Qt platform plugin "waylnd" in """), or empty.
QString MissingPlatformPlugin(const QString& message);

// The one line (ended) saying which named platform could not be had and
// that the game runs on X11 instead, or empty when the first named one
// started.
QString FallbackNote(const TPlatformPlan& plan, const QString& started, const QStringList& missingPlugins,
                     const TStartEnvironment& environment);

// The one line (ended) saying that no platform could start, naming what
// was tried.
QString StartFailure(const TPlatformPlan& plan, const QStringList& missingPlugins, const TStartEnvironment& environment);
