// The window system the game asks Qt for: the platforms handed to Qt with
// the X display as the way out, and the one line that names what could not
// be had.  The real program on those platforms: tests/platforms.sh.
#include "startup/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty display stands for a DISPLAY that is not set, so DisplaySet follows from the text; a
// test of a set but empty variable has to raise the flag itself. The fixed runtime directory makes
// the expected socket paths predictable.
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

QStringList Split(const char* text)
{
    // Skipping empty parts turns "" into an empty list and not into one empty argument.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

TEST(PlatformChoice, TheXDisplayFollowsANamedPlatform)
{
    struct Case {
        const char* Arguments;  // Qt's options, split at spaces
        const char* QpaPlatform;
        const char* Display;
        const char* Wayland;
        // Empty when the arguments must go on unchanged; `handed` below then falls back to
        // Arguments.
        const char* Handed;  // Qt's options as they go to Qt
        const char* Tried;
        // The expected answer of NoDisplayAtAll(): true for wayland or xcb with no display named,
        // false for offscreen, which needs none.
        bool NoDisplay;
    };
    // With offscreen in the environment, `-platform wayland` wins and, as :0 is present, becomes
    // wayland;xcb. A value that already lists xcb is not extended. In Tried, Wayland:foo appears
    // in lower case without its options, while Qt gets that part as typed.
    const Case cases[] = {
        // Nothing named: Qt's own choice, untouched.
        {"", "", ":0", "", "", "xcb", false},
        {"", "", ":0", "wayland-0", "", "wayland xcb", false},
        {"-style fusion", "", "", "", "-style fusion", "xcb", true},
        // Named in the environment: the X display follows when there is one.
        {"", "wayland", ":0", "", "-platform wayland;xcb", "wayland xcb", false},
        {"", "waylnd", ":1", "", "-platform waylnd;xcb", "waylnd xcb", false},
        {"", "wayland", "", "wayland-1", "", "wayland", false},
        {"", "wayland", "", "", "", "wayland", true},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Arguments) + " QT_QPA_PLATFORM=" + c.QpaPlatform + " DISPLAY=" + c.Display +
                     " WAYLAND_DISPLAY=" + c.Wayland);
        const TStartEnvironment environment = Environment(c.QpaPlatform, c.Display, c.Wayland);
        const TPlatformPlan plan = PlanPlatforms(Split(c.Arguments), environment);
        const QStringList handed = c.Handed[0] != '\0' ? Split(c.Handed) : Split(c.Arguments);
        EXPECT_EQ(plan.ToolkitArguments.join(QLatin1Char(' ')).toStdString(), handed.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(plan.Tried.join(QLatin1Char(' ')).toStdString(), c.Tried);
        EXPECT_EQ(NoDisplayAtAll(plan, environment), c.NoDisplay);
    }
}

TEST(PlatformChoice, TheLinesNameWhatCouldNotBeHad)
{
    const TStartEnvironment x11 = Environment("wayland", ":77");
    // No arguments, so the environment decides: wayland is tried first and xcb follows because
    // DISPLAY is :77.
    const TPlatformPlan wayland = PlanPlatforms({}, x11);
    // The third argument lists the plugins that are missing. With wayland in it the line blames
    // the plugin; with an empty list, as in the next check, it blames the connection, to wayland-0
    // since no socket is named.
    EXPECT_EQ(FallbackNote(wayland, QStringLiteral("xcb"), {QStringLiteral("wayland")}, x11).toStdString(),
              "kranolit: nie ma wtyczki platformy Qt 'wayland' (daje ją pakiet Debiana qt6-wayland) - "
              "gra działa na ekranie X ':77' (xcb)\n");
    EXPECT_EQ(FallbackNote(wayland, QStringLiteral("xcb"), {}, x11).toStdString(),
              "kranolit: nie można połączyć się z serwerem Wayland przez gniazdo '/run/user/1000/wayland-0' - "
              "gra działa na ekranie X ':77' (xcb)\n");
    // The first named platform started: nothing to say.
    EXPECT_TRUE(FallbackNote(wayland, QStringLiteral("wayland"), {}, x11).isEmpty());
    // With nothing started, each tried platform gives its reason, in the order tried, joined by a
    // semicolon.
    EXPECT_EQ(StartFailure(wayland, {}, x11).toStdString(),
              "kranolit: nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo "
              "'/run/user/1000/wayland-0'; nie można otworzyć ekranu X ':77' (DISPLAY)\n");

    // A socket named by its path; a misspelt plugin.
    const TStartEnvironment socket = Environment("", "", "/tmp/w-1");
    // An absolute socket path is used as it stands and is not put behind the runtime directory.
    EXPECT_EQ(StartFailure(PlanPlatforms({}, socket), {}, socket).toStdString(),
              "kranolit: nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo '/tmp/w-1'; "
              "nie można otworzyć ekranu X: zmienna DISPLAY nie jest ustawiona\n");
    const TStartEnvironment none = Environment("", "");
    const TPlatformPlan bogus = PlanPlatforms(Split("-platform bogus"), none);
    EXPECT_EQ(StartFailure(bogus, {QStringLiteral("bogus")}, none).toStdString(),
              "kranolit: nie można uruchomić gry: nie ma wtyczki platformy Qt 'bogus'\n");
    const TPlatformPlan option = PlanPlatforms(Split("-display :9"), Environment("", ":0"));
    // The option outranks DISPLAY, so the line names :9 and where it came from, not :0.
    EXPECT_EQ(StartFailure(option, {}, Environment("", ":0")).toStdString(),
              "kranolit: nie można uruchomić gry: nie można otworzyć ekranu X ':9' (opcja -display)\n");

    // DISPLAY set but empty is not called unset.
    TStartEnvironment empty = Environment("xcb", "");
    // The text is the same as for an unset variable; only this flag tells the two apart, and the
    // failure line must give the one reason and not the other.
    empty.DisplaySet = true;
    const std::string failure = StartFailure(PlanPlatforms({}, empty), {}, empty).toStdString();
    EXPECT_NE(failure.find("zmienna DISPLAY jest pusta"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("nie jest ustawiona"), std::string::npos) << failure;
}

TEST(PlatformChoice, QtsWarningNamesAMissingPlugin)
{
    // The could-not-find warning yields the quoted plugin name in lower case, like the names in
    // Tried. A plugin that was found but would not load is not missing, so the answer is empty, as
    // it is for a connection error.
    EXPECT_EQ(MissingPlatformPlugin(QStringLiteral("Could not find the Qt platform plugin \"Waylnd\" in \"\"")).toStdString(),
              "waylnd");
    EXPECT_TRUE(MissingPlatformPlugin(
                    QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."))
                    .isEmpty());
    EXPECT_TRUE(MissingPlatformPlugin(QStringLiteral("could not connect to display :77")).isEmpty());
}
