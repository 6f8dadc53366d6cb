// The window system the game asks Qt for: the platforms handed to Qt with
// the X display as the way out, and the one line that names what could not
// be had.  The real program on those platforms: tests/startup/platforms.py.
#include "startup/platform.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

TStartEnvironment Environment(const char* platform, const char* display, const char* wayland = "")
{
    TStartEnvironment environment;
    environment.QpaPlatform = QString::fromUtf8(platform);
    environment.Display = QString::fromUtf8(display);
    environment.DisplaySet = display[0] != '\0';
    environment.WaylandDisplay = QString::fromUtf8(wayland);
    environment.RuntimeDirectory = QStringLiteral("/run/user/1000");
    return environment;
}

// Qt's options split at spaces; '' is an empty argument.
QByteArrayList Split(const char* text)
{
    QByteArrayList arguments;
    for (const QByteArray& argument : QByteArray(text).split(' '))
        if (!argument.isEmpty())
            arguments.append(argument == "''" ? QByteArray() : argument);
    return arguments;
}

std::string Joined(const QByteArrayList& arguments)
{
    QByteArrayList shown;
    for (const QByteArray& argument : arguments)
        shown.append(argument.isEmpty() ? QByteArray("''") : argument);
    return shown.join(' ').toStdString();
}

}  // namespace

TEST(PlatformChoice, TheXDisplayFollowsANamedPlatform)
{
    struct Case {
        const char* Arguments;  // Qt's options, split at spaces
        const char* QpaPlatform;
        const char* Display;
        const char* Wayland;
        const char* Handed;  // Qt's options as they go to Qt
        const char* Tried;
        bool NoDisplay;
        const char* SessionType = "";  // XDG_SESSION_TYPE
    };
    const Case cases[] = {
        // Nothing named: Qt's own choice, untouched.
        {"", "", ":0", "", "", "xcb", false},
        {"", "", ":0", "wayland-0", "", "wayland xcb", false},
        // A Wayland session puts Wayland first even without WAYLAND_DISPLAY
        // (its client then tries "wayland-0"); an X11 session does not.
        {"", "", ":0", "", "", "wayland xcb", false, "wayland"},
        {"", "", "", "", "", "wayland xcb", false, "wayland"},
        {"", "", ":0", "", "", "xcb", false, "x11"},
        {"", "", "", "", "", "xcb", true, "x11"},
        {"-style fusion", "", "", "", "-style fusion", "xcb", true},
        // Named in the environment: the X display follows when there is one.
        {"", "wayland", ":0", "", "-platform wayland;xcb", "wayland xcb", false},
        {"", "waylnd", ":1", "", "-platform waylnd;xcb", "waylnd xcb", false},
        {"", "wayland", "", "wayland-1", "", "wayland", false},
        // A Wayland client without WAYLAND_DISPLAY tries "wayland-0".
        {"", "wayland", "", "", "", "wayland", false},
        {"", "xcb", ":0", "", "", "xcb", false},
        {"", "wayland;xcb", ":0", "", "", "wayland xcb", false},
        {"", "offscreen", "", "", "", "offscreen", false},
        // Named on the command line, over the environment; its value grows.
        {"-platform wayland", "offscreen", ":0", "", "-platform wayland;xcb", "wayland xcb", false},
        {"-reverse --platform Wayland:foo -style fusion", "", ":0", "", "-reverse --platform Wayland:foo;xcb -style fusion",
         "wayland xcb", false},
        {"-platform offscreen", "", "", "", "-platform offscreen", "offscreen", false},
        {"-platform offscreen", "", ":0", "", "-platform offscreen;xcb", "offscreen xcb", false},
        // -display names the X display, over DISPLAY.
        {"-platform bogus -display :5", "", "", "", "-platform bogus;xcb -display :5", "bogus xcb", false},
        {"-display :5", "", "", "", "-display :5", "xcb", false},
        // An empty -platform or -display names nothing: the choice is made
        // as without it, and Qt does not see it.
        {"-platform ''", "", ":0", "", "-", "xcb", false},
        {"-platform xcb -style fusion -platform ''", "offscreen", ":0", "", "-style fusion -platform offscreen;xcb",
         "offscreen xcb", false},
        {"-display ''", "", ":0", "", "-", "xcb", false},
        {"-display :5 -display '' -reverse", "", "", "", "-reverse", "xcb", true},
        {"-platform wayland -display ''", "", ":0", "", "-platform wayland;xcb", "wayland xcb", false},
        // A list that names no plugin.
        {"-platform ;", "", ":0", "", "", "", false},
        {"", ";:x", ":0", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Arguments) + " QT_QPA_PLATFORM=" + c.QpaPlatform + " DISPLAY=" + c.Display +
                     " WAYLAND_DISPLAY=" + c.Wayland + " XDG_SESSION_TYPE=" + c.SessionType);
        TStartEnvironment environment = Environment(c.QpaPlatform, c.Display, c.Wayland);
        environment.SessionType = QString::fromUtf8(c.SessionType);
        const TPlatformPlan plan = PlanPlatforms(Split(c.Arguments), environment);
        const QByteArrayList handed = std::string(c.Handed) == "-" ? QByteArrayList()
                                      : c.Handed[0] != '\0'           ? Split(c.Handed)
                                                                       : Split(c.Arguments);
        EXPECT_EQ(Joined(plan.ToolkitArguments), Joined(handed));
        EXPECT_EQ(plan.Tried.join(QLatin1Char(' ')).toStdString(), c.Tried);
        EXPECT_EQ(NoDisplayAtAll(plan, environment), c.NoDisplay);
    }
}

TEST(PlatformChoice, TheLinesNameWhatCouldNotBeHad)
{
    const TStartEnvironment x11 = Environment("wayland", ":77");
    const TPlatformPlan wayland = PlanPlatforms({}, x11);
    EXPECT_EQ(FallbackNote(wayland, QStringLiteral("xcb"), {QStringLiteral("wayland")}, x11).toStdString(),
              "kranolit: nie ma wtyczki platformy Qt 'wayland' (daje ją pakiet Debiana qt6-wayland) - "
              "gra działa na ekranie X ':77' (xcb)\n");
    EXPECT_EQ(FallbackNote(wayland, QStringLiteral("xcb"), {}, x11).toStdString(),
              "kranolit: nie można połączyć się z serwerem Wayland przez gniazdo '/run/user/1000/wayland-0' - "
              "gra działa na ekranie X ':77' (xcb)\n");
    // The first named platform started: nothing to say.
    EXPECT_TRUE(FallbackNote(wayland, QStringLiteral("wayland"), {}, x11).isEmpty());
    EXPECT_EQ(StartFailure(wayland, {}, x11).toStdString(),
              "kranolit: nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo "
              "'/run/user/1000/wayland-0'; nie można otworzyć ekranu X ':77' (DISPLAY)\n");

    // A socket named by its path; a misspelt plugin.
    const TStartEnvironment socket = Environment("", "", "/tmp/w-1");
    EXPECT_EQ(StartFailure(PlanPlatforms({}, socket), {}, socket).toStdString(),
              "kranolit: nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo '/tmp/w-1'; "
              "nie można otworzyć ekranu X: zmienna DISPLAY nie jest ustawiona\n");
    // The socket Wayland's client tries: WAYLAND_DISPLAY, else "wayland-0",
    // in XDG_RUNTIME_DIR; a path as it is, with or without that folder.
    struct TSocketCase {
        const char* Wayland;
        const char* RuntimeDirectory;
        const char* Socket;
    };
    const TSocketCase sockets[] = {
        {"", "/run/user/1000", "'/run/user/1000/wayland-0'"},
        {"wayland-1", "/tmp/x", "'/tmp/x/wayland-1'"},
        {"wayland-1", "", "'wayland-1': zmienna XDG_RUNTIME_DIR nie jest ustawiona"},
        {"/run/user/1000/wayland-0", "", "'/run/user/1000/wayland-0'"},
        {"/tmp/x/wayland-1", "", "'/tmp/x/wayland-1'"},
        {"/tmp/x/wayland-1", "/run/user/1000", "'/tmp/x/wayland-1'"},
    };
    for (const TSocketCase& c : sockets) {
        SCOPED_TRACE(std::string("WAYLAND_DISPLAY=") + c.Wayland + " XDG_RUNTIME_DIR=" + c.RuntimeDirectory);
        TStartEnvironment environment = Environment("wayland", "", c.Wayland);
        environment.RuntimeDirectory = QString::fromUtf8(c.RuntimeDirectory);
        EXPECT_EQ(StartFailure(PlanPlatforms({}, environment), {}, environment).toStdString(),
                  std::string("kranolit: nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo ") +
                      c.Socket + "\n");
    }
    const TStartEnvironment none = Environment("", "");
    const TPlatformPlan bogus = PlanPlatforms(Split("-platform bogus"), none);
    EXPECT_EQ(StartFailure(bogus, {QStringLiteral("bogus")}, none).toStdString(),
              "kranolit: nie można uruchomić gry: nie ma wtyczki platformy Qt 'bogus'\n");
    const TPlatformPlan option = PlanPlatforms(Split("-display :9"), Environment("", ":0"));
    EXPECT_EQ(StartFailure(option, {}, Environment("", ":0")).toStdString(),
              "kranolit: nie można uruchomić gry: nie można otworzyć ekranu X ':9' (opcja -display)\n");

    // DISPLAY set but empty is not called unset.
    TStartEnvironment empty = Environment("xcb", "");
    empty.DisplaySet = true;
    const std::string failure = StartFailure(PlanPlatforms({}, empty), {}, empty).toStdString();
    EXPECT_NE(failure.find("zmienna DISPLAY jest pusta"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("nie jest ustawiona"), std::string::npos) << failure;
}

TEST(PlatformChoice, TheOptionsGoToQtAsTheirBytes)
{
    // Not UTF-8: a title in Latin-2, a display name with a byte of its own.
    const QByteArrayList given{"-qwindowtitle", "Gra \xb1\xea", "-platform", "bogus", "-display", ":1\xff"};
    const TPlatformPlan plan = PlanPlatforms(given, Environment("", ""));
    const QByteArrayList handed{"-qwindowtitle", "Gra \xb1\xea", "-platform", "bogus;xcb", "-display", ":1\xff"};
    EXPECT_EQ(plan.ToolkitArguments, handed);
}

TEST(PlatformChoice, ThePluginsAreFoundWhereQtLooksForThem)
{
    // Qt's own platform plugins, by the keys in their metadata, in any
    // letter case; none for a name no plugin has.
    const TStartEnvironment none = Environment("", "");
    const auto missing = [&](const char* arguments, const TStartEnvironment& environment) {
        return MissingPlatformPlugins(PlanPlatforms(Split(arguments), environment)).join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(missing("-platform offscreen;XCB;minimal", none), "");
    EXPECT_EQ(missing("-platform Offscreen;bogus;waylnd", none), "bogus waylnd");

    // A folder named by -platformpluginpath or QT_QPA_PLATFORM_PLUGIN_PATH
    // is read too: a plugin there under any file name counts by its key,
    // a file that is no plugin adds nothing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString offscreen = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
    ASSERT_TRUE(QFile::exists(offscreen)) << offscreen.toStdString();
    ASSERT_TRUE(QFile::link(offscreen, folder.filePath(QStringLiteral("libqother.so"))));
    QFile notAPlugin(folder.filePath(QStringLiteral("libqbogus.so")));
    ASSERT_TRUE(notAPlugin.open(QIODevice::WriteOnly));
    notAPlugin.write("bogus");
    notAPlugin.close();
    const QStringList keys = PlatformPluginKeys(folder.path());
    EXPECT_TRUE(keys.contains(QStringLiteral("offscreen"))) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("xcb"))) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("bogus"))) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("other"))) << keys.join(QLatin1Char(' ')).toStdString();
    const QByteArray path = folder.path().toLocal8Bit();
    TStartEnvironment withPath = none;
    withPath.PluginPath = folder.path();
    EXPECT_EQ(PlanPlatforms(Split("-platform bogus"), withPath).PluginPath, folder.path());
    EXPECT_EQ(PlanPlatforms({"-platformpluginpath", path, "-platform", "bogus"}, none).PluginPath, folder.path());
}

TEST(PlatformChoice, TheLinesSayWhatReallyFailed)
{
    // The platforms named name no plugin.
    const TStartEnvironment x11 = Environment("", ":77");
    EXPECT_EQ(StartFailure(PlanPlatforms(Split("-platform ;"), x11), {}, x11).toStdString(),
              "kranolit: nie można uruchomić gry: opcja -platform ';' nie nazywa żadnej wtyczki platformy Qt\n");
    const TStartEnvironment listed = Environment(";:x", ":77");
    EXPECT_EQ(StartFailure(PlanPlatforms({}, listed), {}, listed).toStdString(),
              "kranolit: nie można uruchomić gry: zmienna QT_QPA_PLATFORM ';:x' nie nazywa żadnej wtyczki platformy Qt\n");

    // The platform Qt chose could not take the game: the ones after it
    // were not tried.
    const TPlatformPlan eglfs = PlanPlatforms(Split("-platform eglfs"), x11);
    EXPECT_EQ(StartedPlatformFailure(eglfs, QStringLiteral("eglfs"), QStringLiteral("nie ma żadnego ekranu")).toStdString(),
              "kranolit: nie można uruchomić gry: platforma Qt 'eglfs' nie ma żadnego ekranu; ekranu X ':77' nie próbowano\n");
    const TPlatformPlan two = PlanPlatforms(Split("-platform linuxfb;vnc"), Environment("", ""));
    EXPECT_EQ(StartedPlatformFailure(two, QStringLiteral("linuxfb"), QStringLiteral("nie ma żadnego ekranu")).toStdString(),
              "kranolit: nie można uruchomić gry: platforma Qt 'linuxfb' nie ma żadnego ekranu; platformy 'vnc' nie próbowano\n");
    EXPECT_EQ(StartedPlatformFailure(two, QStringLiteral("vnc"), QStringLiteral("nie ma żadnego ekranu")).toStdString(),
              "kranolit: nie można uruchomić gry: platforma Qt 'vnc' nie ma żadnego ekranu\n");
    // With no X display the X platform after it is named as a platform:
    // Qt's own choice in a Wayland session without DISPLAY, and X named
    // with DISPLAY empty.
    TStartEnvironment session = Environment("", "");
    session.SessionType = QStringLiteral("wayland");
    const TPlatformPlan own = PlanPlatforms({}, session);
    EXPECT_EQ(StartedPlatformFailure(own, QStringLiteral("wayland"), QStringLiteral("nie ma żadnego ekranu")).toStdString(),
              "kranolit: nie można uruchomić gry: platforma Qt 'wayland' nie ma żadnego ekranu; platformy 'xcb' nie próbowano\n");
    TStartEnvironment empty = Environment("", "");
    empty.DisplaySet = true;
    const TPlatformPlan named = PlanPlatforms(Split("-platform linuxfb;xcb"), empty);
    EXPECT_EQ(StartedPlatformFailure(named, QStringLiteral("linuxfb"), QStringLiteral("nie ma żadnego ekranu")).toStdString(),
              "kranolit: nie można uruchomić gry: platforma Qt 'linuxfb' nie ma żadnego ekranu; platformy 'xcb' nie próbowano\n");
}
